// Test pieces of the compound morphology: calls of every layout through one signature, the
// plain two-pass reference over planes of known pixels, the saturating differences, and bit
// packing for comparing the bit forms with the byte forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "morphology/dilate_erode/morph_harness.h"
#include "rymcv.h"
#include "support/targets.h"

namespace advtest {

enum Op { kOpen, kClose, kTophat, kBlackhat, kGradient };
constexpr Op kOps[] = {kOpen, kClose, kTophat, kBlackhat, kGradient};
inline const char* OpName(Op op) {
  static const char* names[] = {"open", "close", "tophat", "blackhat", "gradient"};
  return names[op];
}

// ---- Calls ----

template <typename T, int C>
struct AdvApi;

#define ADV_TEST_API(T, C, N, VALUE_ARG)                                                                          \
  template <>                                                                                                     \
  struct AdvApi<T, C> {                                                                                           \
    static RymResult GetSize(RymSize32 r, RymSize32 m, int* s, int* b) { return rymiMorphAdvGetSize_##N(r, m, s, b); } \
    static RymResult Init(RymSize32 r, const uint8_t* m, RymSize32 ms, RymMorphAdvSpec* s, uint8_t* b) {          \
      return rymiMorphAdvInit_##N(r, m, ms, s, b);                                                                \
    }                                                                                                             \
    static RymResult Border(Op op, const T* s, int ss, T* d, int ds, RymSize32 r, int w, const T* v,              \
                            const RymMorphAdvSpec* sp, uint8_t* b) {                                              \
      switch (op) {                                                                                               \
        case kOpen: return rymiMorphOpenBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b);                         \
        case kClose: return rymiMorphCloseBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b);                       \
        case kTophat: return rymiMorphTophatBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b);                     \
        case kBlackhat: return rymiMorphBlackhatBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b);                 \
        default: return rymiMorphGradientBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b);                        \
      }                                                                                                           \
    }                                                                                                             \
    static RymResult Large(Op op, const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* r, int w,            \
                           const T* v, const RymMorphSpec* sp, uint8_t* b) {                                      \
      switch (op) {                                                                                               \
        case kOpen: return rymiMorphOpen_##N##_L(s, ss, d, ds, r, w, v, sp, b);                                   \
        case kClose: return rymiMorphClose_##N##_L(s, ss, d, ds, r, w, v, sp, b);                                 \
        case kTophat: return rymiMorphTophat_##N##_L(s, ss, d, ds, r, w, v, sp, b);                               \
        case kBlackhat: return rymiMorphBlackhat_##N##_L(s, ss, d, ds, r, w, v, sp, b);                           \
        default: return rymiMorphGradient_##N##_L(s, ss, d, ds, r, w, v, sp, b);                                  \
      }                                                                                                           \
    }                                                                                                             \
  };
MORPH_TEST_LAYOUTS(ADV_TEST_API)
#undef ADV_TEST_API

inline RymResult BitBorder(Op op, const uint8_t* s, int ss, int so, uint8_t* d, int ds, int dof, RymSize32 r, int w,
                           uint8_t v, const RymMorphAdvSpec* sp, uint8_t* b) {
  switch (op) {
    case kOpen: return rymiMorphOpenBorder_1u_C1R(s, ss, so, d, ds, dof, r, w, v, sp, b);
    case kClose: return rymiMorphCloseBorder_1u_C1R(s, ss, so, d, ds, dof, r, w, v, sp, b);
    case kTophat: return rymiMorphTophatBorder_1u_C1R(s, ss, so, d, ds, dof, r, w, v, sp, b);
    case kBlackhat: return rymiMorphBlackhatBorder_1u_C1R(s, ss, so, d, ds, dof, r, w, v, sp, b);
    default: return rymiMorphGradientBorder_1u_C1R(s, ss, so, d, ds, dof, r, w, v, sp, b);
  }
}
inline RymResult BitLarge(Op op, const uint8_t* s, int64_t ss, int so, uint8_t* d, int64_t ds, int dof,
                          const RymSize64* r, int w, const uint8_t* v, const RymMorphSpec* sp, uint8_t* b) {
  switch (op) {
    case kOpen: return rymiMorphOpen_1u_C1R_L(s, ss, so, d, ds, dof, r, w, v, sp, b);
    case kClose: return rymiMorphClose_1u_C1R_L(s, ss, so, d, ds, dof, r, w, v, sp, b);
    case kTophat: return rymiMorphTophat_1u_C1R_L(s, ss, so, d, ds, dof, r, w, v, sp, b);
    case kBlackhat: return rymiMorphBlackhat_1u_C1R_L(s, ss, so, d, ds, dof, r, w, v, sp, b);
    default: return rymiMorphGradient_1u_C1R_L(s, ss, so, d, ds, dof, r, w, v, sp, b);
  }
}

// A bordered-form spec (at `offset` bytes into its block) and a work buffer of exactly the
// reported sizes.
struct AdvSpecBlock {
  using SizeFn = RymResult (*)(RymSize32, RymSize32, int*, int*);
  using InitFn = RymResult (*)(RymSize32, const uint8_t*, RymSize32, RymMorphAdvSpec*, uint8_t*);
  std::vector<uint8_t> spec, buf;
  size_t offset;
  RymMorphAdvSpec* sp() { return reinterpret_cast<RymMorphAdvSpec*>(spec.data() + offset); }
  AdvSpecBlock(SizeFn size, InitFn init, RymSize32 roi, const uint8_t* mask, RymSize32 maskSize, size_t off = 0)
      : offset(off) {
    int s = 0, b = 0;
    EXPECT_EQ(size(roi, maskSize, &s, &b), rymOk);
    spec.resize(static_cast<size_t>(s) + off);
    buf.resize(static_cast<size_t>(b));
    EXPECT_EQ(init(roi, mask, maskSize, sp(), buf.data()), rymOk);
  }
};

// ---- The reference ----

// Pixels known on [x0, x1) x [y0, y1), in region coordinates.
template <typename T>
struct Plane {
  int x0, x1, y0, y1, c;
  std::vector<T> v;
  Plane(int ax0, int ax1, int ay0, int ay1, int ch)
      : x0(ax0), x1(ax1), y0(ay0), y1(ay1), c(ch), v(size_t(ax1 - ax0) * (ay1 - ay0) * ch) {}
  T& at(int x, int y, int k) { return v[(size_t(y - y0) * (x1 - x0) + (x - x0)) * c + k]; }
  T at(int x, int y, int k) const { return v[(size_t(y - y0) * (x1 - x0) + (x - x0)) * c + k]; }
};

// The canvas pixels the call may read: the region and `reach` beyond it.
template <typename T>
Plane<T> FromCanvas(const morphtest::Canvas<T>& src, int w, int h, int c, morphtest::Reach r) {
  Plane<T> p(-r.left, w + r.right, -r.top, h + r.bottom, c);
  for (int y = p.y0; y < p.y1; ++y)
    for (int x = p.x0; x < p.x1; ++x)
      for (int k = 0; k < c; ++k) p.at(x, y, k) = src.at(x, y, k);
  return p;
}

// An odd mask anchored at its centre: an even dimension gains a zero column or row at the
// start, or at the end.
struct OddMask {
  int w, h;
  std::vector<uint8_t> set;
};
inline OddMask Pad(const std::vector<uint8_t>& m, int mw, int mh, bool atEnd) {
  OddMask o{mw | 1, mh | 1, {}};
  o.set.assign(size_t(o.w) * o.h, 0);
  const int dx = atEnd ? 0 : o.w - mw, dy = atEnd ? 0 : o.h - mh;
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) o.set[size_t(y + dy) * o.w + x + dx] = m[size_t(y) * mw + x] ? 1 : 0;
  return o;
}
inline std::vector<uint8_t> Turn(const std::vector<uint8_t>& m) { return std::vector<uint8_t>(m.rbegin(), m.rend()); }

using morphtest::AxisRef;

// One dilation or erosion pass over [ox0, ox1) x [oy0, oy1); rule 5 is the neutral constant.
template <typename T>
Plane<T> RefPass(const Plane<T>& in, int ox0, int ox1, int oy0, int oy1, const OddMask& m, int rule, const T* value,
                 bool dilate) {
  Plane<T> out(ox0, ox1, oy0, oy1, in.c);
  bool any = false;
  for (uint8_t b : m.set) any |= b != 0;
  const bool copy = !any || (m.w == 1 && m.h == 1);
  const int ax = m.w / 2, ay = m.h / 2;
  for (int y = oy0; y < oy1; ++y)
    for (int x = ox0; x < ox1; ++x)
      for (int k = 0; k < in.c; ++k) {
        if (copy) {
          out.at(x, y, k) = in.at(x, y, k);
          continue;
        }
        const T neutral = morphtest::NeutralOf<T>(dilate);
        T acc = neutral;
        for (int i = 0; i < m.h; ++i)
          for (int j = 0; j < m.w; ++j) {
            if (!m.set[size_t(i) * m.w + j]) continue;
            const int64_t sx = AxisRef(rule == 5 ? 6 : rule, x + j - ax, in.x0, in.x1);
            const int64_t sy = AxisRef(rule == 5 ? 6 : rule, y + i - ay, in.y0, in.y1);
            const T v = (sx != INT64_MIN && sy != INT64_MIN) ? in.at(int(sx), int(sy), k)
                                                              : (rule == 5 ? neutral : value[k]);
            acc = dilate ? (v > acc ? v : acc) : (v < acc ? v : acc);
          }
        out.at(x, y, k) = acc;
      }
  return out;
}

// minuend - subtrahend as the layouts store it: 8u, 16u at least 0; 16s saturated (raised to
// 0 with `raise`); 32f plain, raised to 0 with `raise`.
template <typename T>
T Difference(T minuend, T subtrahend, bool raise) {
  if constexpr (std::is_same_v<T, float>) {
    const float d = minuend - subtrahend;
    return raise && d < 0.0f ? 0.0f : d;
  } else {
    int64_t d = int64_t(minuend) - int64_t(subtrahend);
    if (raise && d < 0) d = 0;
    const int64_t lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
    return T(d < lo ? lo : (d > hi ? hi : d));
  }
}

// The op's result from the source and the two-pass result over the region: top-hat source -
// result, black-hat result - source, else the result itself.
template <typename T>
std::vector<T> FinishHat(Op op, const Plane<T>& src, const Plane<T>& res, bool raise) {
  std::vector<T> out(res.v.size());
  for (int y = res.y0; y < res.y1; ++y)
    for (int x = res.x0; x < res.x1; ++x)
      for (int k = 0; k < res.c; ++k) {
        const size_t i = (size_t(y - res.y0) * (res.x1 - res.x0) + (x - res.x0)) * res.c + k;
        const T s = src.at(x, y, k), r = res.at(x, y, k);
        out[i] = op == kTophat ? Difference(s, r, raise) : op == kBlackhat ? Difference(r, s, raise) : r;
      }
  return out;
}

// The destination holds exactly these pixels.
template <typename T>
void ExpectPixels(const morphtest::Target<T>& dst, const std::vector<T>& px, const std::string& what) {
  std::vector<uint8_t> bytes(px.size() * sizeof(T));
  std::memcpy(bytes.data(), px.data(), bytes.size());
  EXPECT_EQ(dst.Bytes(), bytes) << what;
}

// The reference sweep: on every dispatch target, run(op, mask index, word index, seed, target)
// for every op, mask and word; a run that returns true has taken the seed, and the next run
// gets the next one (seeds start at 1 on each target).
template <typename Run>
void SweepCases(size_t masks, size_t words, Run&& run) {
  rymtest::ForEachTarget([&](const std::string& target) {
    uint64_t seed = 1;
    for (Op op : kOps)
      for (size_t mi = 0; mi < masks; ++mi)
        for (size_t wi = 0; wi < words; ++wi)
          if (run(op, mi, wi, seed, target)) ++seed;
  });
}

// Border rules a pass takes with any side flags.
inline bool RuleOk(int kind) { return kind == 1 || kind == 3 || kind == 5 || kind == 6; }

// The op's result over the region from the plain passes (the second pass makes up the
// intermediate's outside by the word's rule, or the neutral one).
template <typename T>
std::vector<T> Expected(Op op, const Plane<T>& src, int w, int h, const std::vector<uint8_t>& mask, int mw, int mh,
                        int word, const T* value) {
  const OddMask first = Pad(mask, mw, mh, false);
  const OddMask turned = Pad(Turn(mask), mw, mh, true);
  const int kind = word & 15, rule1 = word == 0xF0 ? 1 : kind, rule2 = RuleOk(kind) ? kind : 5;
  const bool isFloat = std::is_same_v<T, float>;
  auto pass = [&](const Plane<T>& in, const OddMask& mk, int rule, bool dilate) {
    return RefPass(in, 0, w, 0, h, mk, rule, value, dilate);
  };
  if (op == kGradient) {
    const Plane<T> d = pass(src, first, rule1, true), e = pass(src, first, rule1, false);
    std::vector<T> out(d.v.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = Difference(d.v[i], e.v[i], isFloat);
    return out;
  }
  const bool openLike = op == kOpen || op == kTophat;
  const Plane<T> mid = pass(src, first, rule1, !openLike);
  return FinishHat(op, src, pass(mid, turned, rule2, openLike), isFloat);
}

// ---- Bit images ----

inline bool GetBit(const uint8_t* row, int64_t pos) { return (row[pos >> 3] >> (pos & 7)) & 1; }
inline void PutBit(uint8_t* row, int64_t pos, bool v) {
  const uint8_t m = uint8_t(1u << (pos & 7));
  row[pos >> 3] = v ? uint8_t(row[pos >> 3] | m) : uint8_t(row[pos >> 3] & ~m);
}

// The names both compound tests use unqualified.
namespace names {
using advtest::AdvApi;
using advtest::Op;
using advtest::Plane;
using advtest::RuleOk;
using morphtest::Canvas;
using morphtest::MaskCase;
using morphtest::Reach;
using morphtest::Target;
}  // namespace names

}  // namespace advtest
