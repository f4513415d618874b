// The sweeps of the fast-marching distance, compiled once per target: a full downward
// sweep, a full upward sweep, then gated sweeps in turn that visit only flagged rows and, in
// them, pixels whose pending bit is set or that follow a changed pixel. All arithmetic in
// f32 scalar steps (the fused step is the instruction where the target has one, the exact
// emulation elsewhere), so every target writes the same bits; every pass reads the value it
// wrote just before.
#if defined(RYM_DISTANCE_FASTMARCH_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_DISTANCE_FASTMARCH_KERNELS_INL_H_
#undef RYM_DISTANCE_FASTMARCH_KERNELS_INL_H_
#else
#define RYM_DISTANCE_FASTMARCH_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/align.h"
#include "common/fused_step-inl.h"
#include "common/machine.h"
#include "core/memory.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
namespace {


constexpr float kFront = -1e-10f;
constexpr float kTopLeftStart = 999999.0f;
constexpr float kBandSlack = 1e-5f;

enum class Kind { kNone, kFront, kValue };
struct Candidate {
  Kind kind;
  float v;
};

// 0.5 ((a + b) +- sqrt(2 - d d)), the fused 2 - d d, for |a - b| below 1. Adding the
// negated root is subtracting it: no multiply by the sign on the chain.
template <bool kMinus>
inline float Blend(float a, float b) {
  const float d = a - b;
  const float r = std::sqrt(FmaOne(-d, d, 2.0f));
  return 0.5f * (kMinus ? (a + b) - r : (a + b) + r);
}

template <bool kBanded>
inline float InsideOne(float v) {
  return 1.0f + (kBanded ? OrderedMax(v, 0.0f) : v);
}

// A branch, not a select of both forms: measured about a quarter faster on the camera mask
// (the root stays off the chain of the pixels that take the steep form).
template <bool kBanded>
inline float InsideTwo(float a, float b) {
  if (kBanded) {
    a = OrderedMax(a, 0.0f);
    b = OrderedMax(b, 0.0f);
  }
  if (std::fabs(a - b) >= 1.0f) return 1.0f + OrderedMin(a, b);
  return Blend<false>(a, b);
}

inline Candidate OutsideOne(float n) {
  if (n > 0.0f) return {Kind::kFront, 0.0f};
  if (n < 0.0f) return {Kind::kValue, n - 1.0f};
  return {Kind::kNone, 0.0f};
}

inline Candidate OutsideTwo(float n, float h) {
  if (n > 0.0f || h > 0.0f) return {Kind::kFront, 0.0f};
  if (n >= 0.0f && h >= 0.0f) return {Kind::kNone, 0.0f};
  if (n == 0.0f || h == 0.0f) return {Kind::kValue, OrderedMin(n, h) - 1.0f};
  if (std::fabs(n - h) >= 1.0f) return {Kind::kValue, OrderedMax(n, h) - 1.0f};
  // (n + h) - sqrt(2 - d d) is the blend with the root subtracted.
  return {Kind::kValue, Blend<true>(n, h)};
}

// The candidate of a pixel from its vertical neighbour and, where it has one, its
// horizontal neighbour (inside pixels always have a value).
template <bool kBanded>
inline Candidate CandidateOf(bool inside, float vert, const float* horiz) {
  if (inside) return {Kind::kValue, horiz ? InsideTwo<kBanded>(vert, *horiz) : InsideOne<kBanded>(vert)};
  return horiz ? OutsideTwo(vert, *horiz) : OutsideOne(vert);
}

// Set form: the first left-to-right pass writes every pixel.
inline float SetForm(bool inside, Candidate c, float cutoff) {
  if (inside) return c.v;
  if (c.kind == Kind::kFront) return kFront;
  if (c.kind == Kind::kValue && c.v >= cutoff) return c.v;
  return 0.0f;
}

enum class Outcome { kKept, kFront, kImproved };

// Improve form: inside values only fall, outside values take a first value or one nearer 0
// within the cut-off, front pixels are rewritten.
inline Outcome Improve(bool inside, Candidate c, float cutoff, float& D) {
  if (inside) {
    if (c.v < D) {
      D = c.v;
      return Outcome::kImproved;
    }
    return Outcome::kKept;
  }
  if (c.kind == Kind::kFront) {
    D = kFront;
    return Outcome::kFront;
  }
  if (c.kind == Kind::kValue && (D == 0.0f || c.v > D) && c.v >= cutoff) {
    D = c.v;
    return Outcome::kImproved;
  }
  return Outcome::kKept;
}

struct Grid {
  const uint8_t* mask;
  int64_t maskStep;
  float* dist;
  int64_t distStep;
  uint8_t* plane;
  int64_t planeStep;
  int32_t W;
  uint8_t* rowFlags;
  const uint8_t* MaskRow(int64_t y) const { return mask + y * maskStep; }
  float* DistRow(int64_t y) const { return dist + y * distStep; }
  uint8_t* PlaneRow(int64_t y) const { return plane + y * planeStep; }
};

// Pending bits a change sets: on the left and right pixel, on the row already swept and on
// the row still to sweep.
struct Marks {
  uint8_t left, right, swept, ahead;
  uint8_t passLtr, passRtl;
};
constexpr Marks kDownMarks{8, 4, 4 | 8, 1 | 2, 1, 2};
constexpr Marks kUpMarks{2, 1, 1 | 2, 4 | 8, 4, 8};
constexpr Marks kFirstUpMarks{2, 1, 1 | 2, 0, 0, 0};

// The first pixel at or after x (before, right to left) whose pending byte holds passBit,
// eight bytes at a time where the whole word lies in the row; end when there is none.
template <bool kLtr>
inline int32_t NextPending(const uint8_t* prow, int32_t x, int32_t end, uint8_t passBit) {
  const uint64_t bits = 0x0101010101010101ull * passBit;
  uint64_t w;
  if constexpr (kLtr) {
    while (x + 8 <= end && (std::memcpy(&w, prow + x, 8), (w & bits) == 0)) x += 8;
    while (x != end && !(prow[x] & passBit)) ++x;
  } else {
    while (x - 7 > end && (std::memcpy(&w, prow + x - 7, 8), (w & bits) == 0)) x -= 8;
    while (x != end && !(prow[x] & passBit)) --x;
  }
  return x;
}

// Whole vectors of pixels from x on (kLtr) or down from x that lie outside the mask with a
// zero vertical neighbour and, kKept, a zero value: after a zero horizontal neighbour each
// of them takes no candidate and passes its zero on (the set form writes +0 there). Returns
// the first pixel not passed over; the lanes stay within [0, W).
template <bool kLtr, bool kKept>
HWY_INLINE int32_t PassFarOutside(const uint8_t* mrow, const float* vrow, float* drow, int32_t x, int32_t W) {
  const hn::ScalableTag<float> df;
  const hn::RebindToUnsigned<decltype(df)> du;
  const hn::Rebind<uint8_t, decltype(df)> d8;
  const int32_t N = int32_t(hn::Lanes(df));
  const auto zero = hn::Zero(df);
  for (;;) {
    const int32_t x0 = kLtr ? x : x - N + 1;
    if (kLtr ? x0 + N > W : x0 < 0) return x;
    auto far = hn::RebindMask(df, hn::Eq(hn::PromoteTo(du, hn::LoadU(d8, mrow + x0)), hn::Zero(du)));
    far = hn::And(far, hn::Eq(hn::LoadU(df, vrow + x0), zero));
    if (kKept) far = hn::And(far, hn::Eq(hn::LoadU(df, drow + x0), zero));
    if (!hn::AllTrue(df, far)) return x;
    if (!kKept) hn::StoreU(zero, df, drow + x0);
    x += kLtr ? N : -N;
  }
}

// Moves x past such pixels, h to the value of the last one passed; true at the row's end.
template <bool kLtr, bool kKept>
HWY_INLINE bool PassFar(const uint8_t* mrow, const float* vrow, float* drow, int32_t& x, float& h, int32_t W) {
  const int32_t next = PassFarOutside<kLtr, kKept>(mrow, vrow, drow, x, W);
  if (next != x) h = drow[kLtr ? next - 1 : next + 1];
  x = next;
  return kLtr ? x == W : x < 0;
}

// One pass along row y: left to right, or right to left from W - 2. The horizontal
// neighbour's value stays in a register from the pixel just before. kGated: visit only
// pixels with the pass bit or the carry, and a rewritten front pixel is no change; otherwise
// every pixel is visited and front writes count.
template <bool kBanded, bool kGated, bool kLtr>
inline bool RowPass(const Grid& g, int32_t y, int32_t dir, const Marks& m, float cutoff, bool& carry) {
  const uint8_t* mrow = g.MaskRow(y);
  float* drow = g.DistRow(y);
  const float* vrow = g.DistRow(y - dir);
  uint8_t* prow = g.PlaneRow(y);
  uint8_t* swept = g.PlaneRow(y - dir);
  uint8_t* ahead = g.PlaneRow(y + dir);
  const uint8_t passBit = kLtr ? m.passLtr : m.passRtl;
  constexpr int32_t kStep = kLtr ? 1 : -1;
  const int32_t end = kLtr ? g.W : -1;
  bool changed = false, haveH = false;
  float h = 0.0f;
  for (int32_t x = kLtr ? 0 : g.W - 2; x != end; x += kStep) {
    if constexpr (kGated) {
      if (!carry) {
        const int32_t next = NextPending<kLtr>(prow, x, end, passBit);
        if (next == end) break;
        haveH &= next == x;
        x = next;
      }
      prow[x] = uint8_t(prow[x] & ~passBit);
      carry = false;
    }
    if constexpr (kBanded && !kGated) {
      if (haveH && h == 0.0f && PassFar<kLtr, true>(mrow, vrow, drow, x, h, g.W)) break;
    }
    const bool inside = mrow[x] != 0;
    if (!kBanded && !inside) {
      haveH = false;
      continue;
    }
    const bool hasH = !kLtr || x > 0;
    if (hasH && !haveH) h = drow[x - kStep];
    float D = drow[x];
    const Outcome o = Improve(inside, CandidateOf<kBanded>(inside, vrow[x], hasH ? &h : nullptr), cutoff, D);
    h = D;
    haveH = true;
    if (o == Outcome::kKept) continue;
    drow[x] = D;
    if (kGated && o == Outcome::kFront) continue;
    changed = true;
    carry = kGated;
    if (x > 0) prow[x - 1] |= m.left;
    if (x < g.W - 1) prow[x + 1] |= m.right;
    swept[x] |= m.swept;
    ahead[x] |= m.ahead;
  }
  return changed;
}

// Rows start, start + dir, ... up to end (excluded), the vertical neighbour in row y - dir;
// the carry runs on across passes and rows.
template <bool kBanded, bool kGated>
int32_t SweepRows(const Grid& g, int32_t start, int32_t end, int32_t dir, float cutoff) {
  const Marks m = kGated ? (dir > 0 ? kDownMarks : kUpMarks) : kFirstUpMarks;
  bool any = false, carry = false;
  for (int32_t y = start; y != end; y += dir) {
    if (kGated && !g.rowFlags[y]) continue;
    bool rowChanged = RowPass<kBanded, kGated, true>(g, y, dir, m, cutoff, carry);
    rowChanged |= RowPass<kBanded, kGated, false>(g, y, dir, m, cutoff, carry);
    g.rowFlags[y] = rowChanged;
    g.rowFlags[y - 1] |= uint8_t(rowChanged);
    g.rowFlags[y + 1] |= uint8_t(rowChanged);
    any |= rowChanged;
  }
  return any ? 1 : 0;
}

// The first downward sweep: every pixel, left to right in set form, right to left in
// improve form; row 0 starts from the top-left pixel and has only horizontal neighbours.
template <bool kBanded>
void FirstSweepDown(const Grid& g, int32_t H, float cutoff) {
  for (int32_t y = 0; y < H; ++y) {
    const uint8_t* mrow = g.MaskRow(y);
    float* drow = g.DistRow(y);
    const float* vrow = y > 0 ? g.DistRow(y - 1) : nullptr;
    float h = 0.0f;
    for (int32_t x = 0; x < g.W; ++x) {
      if (kBanded && vrow && x > 0 && h == 0.0f && PassFar<true, false>(mrow, vrow, drow, x, h, g.W)) break;
      const bool inside = mrow[x] != 0;
      float v = 0.0f;
      if (!vrow && x == 0) {
        v = inside ? kTopLeftStart : 0.0f;
      } else if (kBanded || inside) {
        const Candidate c = !vrow ? CandidateOf<kBanded>(inside, h, nullptr)
                                  : CandidateOf<kBanded>(inside, vrow[x], x > 0 ? &h : nullptr);
        v = SetForm(inside, c, cutoff);
      }
      drow[x] = v;
      h = v;
    }
    for (int32_t x = g.W - 2; x >= 0; --x) {
      if (kBanded && vrow && h == 0.0f && PassFar<false, true>(mrow, vrow, drow, x, h, g.W)) break;
      const bool inside = mrow[x] != 0;
      float D = drow[x];
      if (kBanded || inside) {
        const Candidate c = !vrow ? CandidateOf<kBanded>(inside, h, nullptr) : CandidateOf<kBanded>(inside, vrow[x], &h);
        Improve(inside, c, cutoff, D);
        drow[x] = D;
      }
      h = D;
    }
  }
  for (int32_t y = -1; y <= H; ++y) g.rowFlags[y] = uint8_t(y >= 0);
}

Grid MakeGrid(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, uint8_t* pPlane,
              int64_t planeStep, int32_t width, uint8_t* pRowFlags) {
  return Grid{pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags};
}

int32_t Direction(int32_t start, int32_t end) { return start > end ? -1 : 1; }

}  // namespace

int32_t FastMarchingFirstSweepUp_8u32f_C1R(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep,
                                           uint8_t* pPlane, int64_t planeStep, int32_t width, uint8_t* pRowFlags,
                                           int32_t startRow, float bound) {
  const Grid g = MakeGrid(pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags);
  return SweepRows<true, false>(g, startRow, -1, -1, -bound);
}

int32_t FastMarchingSweep_8u32f_C1R(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep,
                                    uint8_t* pPlane, int64_t planeStep, int32_t width, uint8_t* pRowFlags,
                                    int32_t startRow, int32_t endRow, float bound) {
  const Grid g = MakeGrid(pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags);
  return SweepRows<true, true>(g, startRow, endRow, Direction(startRow, endRow), -bound);
}

int32_t FastMarchingSweepInside_8u32f_C1R(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep,
                                          uint8_t* pPlane, int64_t planeStep, int32_t width, uint8_t* pRowFlags,
                                          int32_t startRow, int32_t endRow) {
  const Grid g = MakeGrid(pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags);
  return SweepRows<false, true>(g, startRow, endRow, Direction(startRow, endRow), 0.0f);
}

void FastMarching(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, int32_t width,
                  int32_t height, float radius, uint8_t* pBuffer) {
  const bool banded = !(radius == 0.0f);  // a NaN radius runs the banded mode
  const float bound = radius + kBandSlack;
  const int64_t A = RoundUpTo(width, 32), H = height;
  uint8_t* base = AlignUp(pBuffer, 32);
  uint8_t* plane = base + A;  // row 0; rows -1 and H are guard rows
  uint8_t* flags = base + (H + 34) * A + 4 * H + 1;  // entry 0
  // Both lengths fit int32: the buffer size does.
  Zero_8u(base, int32_t((H + 2) * A));
  Zero_8u(flags - 1, int32_t(H + 2));
  const Grid g{pMask, maskStep, pDist, distStep, plane, A, width, flags};
  if (banded) {
    FirstSweepDown<true>(g, height, -bound);
  } else {
    FirstSweepDown<false>(g, height, 0.0f);
  }
  if (height == 1) return;
  flags[height - 1] = 0;
  const int32_t first = banded ? FastMarchingFirstSweepUp_8u32f_C1R(pMask, maskStep, pDist, distStep, plane, A,
                                                                    width, flags, height - 2, bound)
                               : SweepRows<false, false>(g, height - 2, -1, -1, 0.0f);
  if (!first) return;
  for (;;) {
    flags[0] = 0;
    const int32_t down = banded ? FastMarchingSweep_8u32f_C1R(pMask, maskStep, pDist, distStep, plane, A, width,
                                                              flags, 1, height, bound)
                                : FastMarchingSweepInside_8u32f_C1R(pMask, maskStep, pDist, distStep, plane, A,
                                                                    width, flags, 1, height);
    if (!down) return;
    flags[height - 1] = 0;
    const int32_t up = banded ? FastMarchingSweep_8u32f_C1R(pMask, maskStep, pDist, distStep, plane, A, width,
                                                            flags, height - 2, -1, bound)
                              : FastMarchingSweepInside_8u32f_C1R(pMask, maskStep, pDist, distStep, plane, A,
                                                                  width, flags, height - 2, -1);
    if (!up) return;
  }
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
