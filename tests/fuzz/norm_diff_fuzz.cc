// Norms of an image, of a difference, and relative norms (Inf, L1, L2; 8u, 16u, 32f; C1MR and C3CMR with
// a channel of interest) under random regions, steps, masks and values: both sources and the
// mask allocated exactly as far as the region reaches, every result against the tests'
// references (exact integer sums, the 32f lane groupings, the quotient rule), on a dispatch
// target the input picks. Calls with a null pointer, a bad size, step or channel get the
// first documented status and write nothing.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "statistics/norm/norm_pair_models.h"
#include "statistics/stat_reference.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;
using rymtest::NormKind;
using rymtest::StatImage;

// The plain norm of one image, in the forms of the pair calls.
#define RYM_FUZZ_NORM_CALL(sfx, T)                                                                          \
  RymResult CallPlain(NormKind n, bool three, const T* s, int ss, const uint8_t* m, int ms, RymSize32 roi, \
                      int coi, double* out) {                                                               \
    switch (n) {                                                                                            \
      case NormKind::kInf:                                                                                  \
        return three ? rymiNorm_Inf_##sfx##_C3CMR(s, ss, m, ms, roi, coi, out)                              \
                     : rymiNorm_Inf_##sfx##_C1MR(s, ss, m, ms, roi, out);                                   \
      case NormKind::kL1:                                                                                   \
        return three ? rymiNorm_L1_##sfx##_C3CMR(s, ss, m, ms, roi, coi, out)                               \
                     : rymiNorm_L1_##sfx##_C1MR(s, ss, m, ms, roi, out);                                    \
      default:                                                                                              \
        return three ? rymiNorm_L2_##sfx##_C3CMR(s, ss, m, ms, roi, coi, out)                               \
                     : rymiNorm_L2_##sfx##_C1MR(s, ss, m, ms, roi, out);                                    \
    }                                                                                                       \
  }
RYM_FUZZ_NORM_CALL(8u, uint8_t)
RYM_FUZZ_NORM_CALL(16u, uint16_t)
RYM_FUZZ_NORM_CALL(32f, float)
#undef RYM_FUZZ_NORM_CALL

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
bool Same(double a, double b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

// The first failing check in the documented order, or rymOk.
RymResult ExpectedCheck(bool nulls, int w, int h, int s1, int s2, int ms, int e, int c, bool three, int coi) {
  if (nulls) return rymErrNullPointer;
  if (w < 1 || h < 1) return rymErrBadSize;
  const int64_t row = int64_t(w) * c * e;
  if (s1 < row || s2 < row || ms < w) return rymErrBadStep;
  if (e > 1 && (s1 % e != 0 || s2 % e != 0)) return rymErrStepNotMultiple;
  if (three && (coi < 1 || coi > 3)) return rymErrChannelOfInterest;
  return rymOk;
}

// A step the input draws: mostly a whole row and a few elements more, sometimes anything
// near the row.
int DrawStep(Input& in, bool valid, int64_t row, int e) {
  if (valid) return int(row + e * in.Int(0, 5));
  return int(in.Pick<int64_t>({row - 1, row - e, row + 1, 0, -e, -1, row + e - 1, std::numeric_limits<int>::min()}));
}

template <typename T>
void Run(Input& in) {
  const int family = int(in.Int(0, 2));  // a difference, a relative norm, one image
  const bool rel = family == 1, plain = family == 2;
  const NormKind n = rymtest::kNorms[in.Int(0, 2)];
  const bool three = in.OneIn(2);
  const int c = three ? 3 : 1, e = int(sizeof(T));
  const bool wide = in.OneIn(6);
  int W = int(wide ? in.Int(1, 300) : in.Int(1, 70)), H = int(wide ? in.Int(1, 3) : in.Int(1, 8));
  const int spoil = in.OneIn(10) ? int(in.Int(1, 6)) : 0;  // 0: a valid call
  if (spoil == 2) (in.OneIn(2) ? W : H) = int(in.Pick<int64_t>({0, -1, std::numeric_limits<int>::min()}));
  const int64_t row = int64_t(std::max(W, 1)) * c * e;
  const bool same = spoil == 0 && in.OneIn(8);  // both sources one image
  const int s1 = DrawStep(in, spoil != 3, row, e);
  const int s2 = same || plain ? s1 : DrawStep(in, spoil != 4, row, e);  // a plain norm reads one image
  const int ms = spoil == 5 ? std::max(W, 1) - 1 : std::max(W, 1) + int(in.Int(0, 6));
  const int coi = spoil == 6 ? in.Pick<int>({0, 4, -1}) : three ? int(in.Int(1, 3)) : 1;
  int nullWhich = spoil == 1 ? int(in.Int(0, 3)) : -1;
  if (plain && nullWhich == 1) nullWhich = 0;  // one source only
  const RymResult check = ExpectedCheck(nullWhich >= 0, W, H, s1, s2, ms, e, c, three, coi);

  // Exactly the bytes a valid call may read; a refused one gets a token buffer.
  const bool sized = check == rymOk;
  auto bytes = [&](int step, int64_t last) { return sized ? size_t(H - 1) * size_t(step) + size_t(last) : size_t(16); };
  Exact a(bytes(s1, row), size_t(e * in.Int(0, 3))), b(bytes(s2, row), size_t(e * in.Int(0, 3)));
  Exact mask(bytes(ms, W), size_t(in.Int(0, 15)));
  rymtest::Rng rng(in.Bits32());
  const int density = in.Pick<int>({0, 1, 2, 4, 50});
  const bool special = in.OneIn(3);
  auto values = in.ValueSource<T>();
  if (sized) {
    for (int y = 0; y < H; ++y) {
      T* ra = reinterpret_cast<T*>(a.data() + size_t(y) * s1);
      T* rb = reinterpret_cast<T*>(b.data() + size_t(y) * s2);
      for (int i = 0; i < W * c; ++i) {
        T u, v;
        if constexpr (!std::is_floating_point_v<T>) {
          u = values(), v = values();
        } else {
          // Mixed magnitudes, equal pairs, and now and then a NaN or an infinity.
          u = float(std::ldexp(rng.Real(-1.0, 1.0), int(rng.Int(-20, 20))));
          v = rng.Int(0, 3) ? float(std::ldexp(rng.Real(-1.0, 1.0), int(rng.Int(-20, 20)))) : u;
          if (rng.Int(0, 5) == 0) v = 0.0f;
          if (special && rng.Int(0, 30) == 0)
            (rng.Int(0, 1) ? u : v) =
                rng.Int(0, 2) ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
        }
        std::memcpy(ra + i, &u, sizeof u);
        std::memcpy(rb + i, &v, sizeof v);
      }
      for (int x = 0; x < W; ++x)
        mask.data()[size_t(y) * ms + x] = density && rng.Int(0, density - 1) == 0 ? uint8_t(rng.Int(1, 255)) : 0;
    }
  }
  const T* pa = reinterpret_cast<const T*>(a.data());
  const T* pb = same ? pa : reinterpret_cast<const T*>(b.data());
  double out = -7.0;
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    const T* x1 = nullWhich == 0 ? nullptr : pa;
    const T* x2 = nullWhich == 1 ? nullptr : pb;
    const uint8_t* m = nullWhich == 2 ? nullptr : mask.data();
    double* o = nullWhich == 3 ? nullptr : &out;
    got = plain ? CallPlain(n, three, x1, s1, m, ms, RymSize32{W, H}, coi, o)
          : rel ? rymtest::CallRel(n, three, x1, s1, x2, s2, m, ms, RymSize32{W, H}, coi, o)
              : rymtest::CallDiff(n, three, x1, s1, x2, s2, m, ms, RymSize32{W, H}, coi, o);
  }
  const char* what = plain ? "Norm" : rel ? "NormRel" : "NormDiff";
  const int kind = int(n);
  if (check != rymOk) {
    RYM_FUZZ_CHECK(got == check, "%s norm %d C%d elem %d %dx%d steps %d %d mask %d coi %d on %s: status %d, want %d",
                   what, kind, c, e, W, H, s1, s2, ms, coi, target, int(got), int(check));
    RYM_FUZZ_CHECK(out == -7.0, "%s: status %d, yet the result was written", what, int(got));
    return;
  }

  // The references over the selected pixels of the chosen channel.
  const StatImage<T> av{pa, s1, mask.data(), ms, W, H, c, coi}, bv{pb, s2, mask.data(), ms, W, H, c, coi};
  double nd, nr = 0;
  if (plain) {
    // The plain norm groups as the three-channel difference norms do, in both layouts.
    if constexpr (std::is_floating_point_v<T>) {
      nd = n == NormKind::kInf ? rymtest::GroupedInf32f(av) : rymtest::GroupedNorm32f(av, n == NormKind::kL2);
    } else {
      uint64_t s[3] = {};
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (av.selected(x, y)) {
            const uint64_t v = av.at(x, y);
            s[0] = std::max(s[0], v), s[1] += v, s[2] += v * v;
          }
      nd = double(s[kind]);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    std::vector<float> diff(size_t(W) * c * H);
    for (int y = 0; y < H; ++y)
      for (int i = 0; i < W * c; ++i) {
        const float* ra = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(pa) + size_t(y) * s1);
        const float* rb = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(pb) + size_t(y) * s2);
        diff[size_t(y) * W * c + i] = ra[i] - rb[i];
      }
    const StatImage<float> dv{diff.data(), W * c * 4, mask.data(), ms, W, H, c, coi};
    const bool l2 = n == NormKind::kL2;
    if (n == NormKind::kInf) {
      nd = three ? rymtest::GroupedInf32f(dv) : rymtest::ModelInf1(dv);
      nr = three ? rymtest::GroupedInf32f(bv) : rymtest::ModelInf1(bv);
    } else if (rel) {
      nd = rymtest::ModelRelSum(dv, l2);
      nr = rymtest::ModelRelSum(bv, l2);
    } else {
      nd = three ? rymtest::GroupedNorm32f(dv, l2) : rymtest::ModelSum1(dv, l2);
    }
  } else {
    uint64_t d[3] = {}, r[3] = {};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (!av.selected(x, y)) continue;
        const uint64_t dd = uint64_t(std::llabs(int64_t(av.at(x, y)) - int64_t(bv.at(x, y)))), rr = bv.at(x, y);
        d[0] = std::max(d[0], dd), r[0] = std::max(r[0], rr);
        d[1] += dd, r[1] += rr;
        d[2] += dd * dd, r[2] += rr * rr;
      }
    nd = double(d[kind]), nr = double(r[kind]);
  }
  rymtest::RelOutcome want{rymOk, nd};
  if (rel) {
    want = rymtest::RelQuotient(nd, nr, n == NormKind::kL2);
  } else if (n == NormKind::kL2) {
    want.v = std::sqrt(nd);
  }
  RYM_FUZZ_CHECK(got == want.status, "%s norm %d C%d elem %d %dx%d coi %d on %s: status %d, want %d", what, kind, c, e,
                 W, H, coi, target, int(got), int(want.status));
  // The zero-by-zero value is one NaN; other NaN results may carry any payload.
  const bool exactBits = rel && want.status == rymWarnDivByZero;
  RYM_FUZZ_CHECK(exactBits ? Bits(out) == Bits(want.v) : Same(out, want.v),
                 "%s norm %d C%d elem %d %dx%d coi %d%s on %s: %.17g, want %.17g", what, kind, c, e, W, H, coi,
                 same ? " same image" : "", target, out, want.v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: Run<uint8_t>(in); break;
    case 1: Run<uint16_t>(in); break;
    default: Run<float>(in); break;
  }
  return 0;
}
