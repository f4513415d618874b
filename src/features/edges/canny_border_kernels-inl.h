// Row kernels of Canny with border, compiled once per target: 3x3 and 5x5 gradient rows with
// the magnitude, the low threshold and the direction code of each pixel, and the whole vector
// groups of a suppression row. Exactly CannyBorderPixel per column on every target.
#if defined(RYM_FEATURES_EDGES_CANNY_BORDER_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FEATURES_EDGES_CANNY_BORDER_KERNELS_INL_H_
#undef RYM_FEATURES_EDGES_CANNY_BORDER_KERNELS_INL_H_
#else
#define RYM_FEATURES_EDGES_CANNY_BORDER_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "common/fused_step-inl.h"
#include "features/edges/canny.h"
#include "features/edges/canny_border_rows.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Columns x0 .. x1-1 of a 3x3 gradient row whose window rows r0, r1, r2 (column 0) are in
// memory at every column read, in vector groups (the last one overlapping the one before where
// the columns do not fill it), with the bound of the eight-column blocks or (kFused) the fused
// one, 2 ax + t rounded once, which an f32 addition is (2 ax exact); returns the first column
// not done (x0 where the columns fill no group). Exactly CannyBorderPixel per column:
// integer gradients; L1 their sum, the squares form the exact sum of squares, L2 the fused sum
// of squares rounded once and its correctly rounded square root (the f64 root rounded to f32
// is the same number).
enum class GradForm { kL1, kSquares, kRoot };

// The pixel rule of one vector group of integer gradients gx, gy (exactly CannyBorderPixel):
// magnitude above the low threshold or 0, and the direction code.
template <GradForm F, bool kFused>
struct GradPixels {
  using DI = hn::ScalableTag<int32_t>;
  using DF = hn::Rebind<float, DI>;
  using DU = hn::RebindToUnsigned<DI>;
  using D8 = hn::Rebind<uint8_t, DI>;
  DI di;
  DF df;
  hn::Vec<DF> vlow, tan22, tan67;
  hn::Vec<DI> horizontal, vertical, opposite, same;

  explicit GradPixels(float low)
      : vlow(hn::Set(df, low)),
        tan22(hn::Set(df, 0.41421357f)),
        tan67(hn::Set(df, 2.4142137f)),
        horizontal(hn::Set(di, kCannyHorizontal)),
        vertical(hn::Set(di, kCannyVertical)),
        opposite(hn::Set(di, kCannyDiagonalOpp)),
        same(hn::Set(di, kCannyDiagonalSame)) {}

  HWY_INLINE void Store(hn::Vec<DI> gx, hn::Vec<DI> gy, float* mag, uint8_t* codes) const {
    const auto ax = hn::ConvertTo(df, hn::Abs(gx)), ay = hn::ConvertTo(df, hn::Abs(gy));
    hn::Vec<DF> m;
    if constexpr (F == GradForm::kL1) {
      m = hn::Add(ax, ay);
    } else if constexpr (F == GradForm::kSquares) {
      m = hn::Add(hn::Mul(ax, ax), hn::Mul(ay, ay));  // exact: integers below 2^22
    } else {
      m = hn::Sqrt(MulAddFused(df, ax, ax, hn::Mul(ay, ay)));
    }
    const auto keep = hn::Gt(m, vlow);
    const auto diag = hn::IfNegativeThenElse(hn::Xor(gx, gy), opposite, same);
    const auto t = hn::Mul(ax, tan22);
    const auto bound = kFused ? hn::Add(hn::Add(ax, ax), t) : hn::Mul(ax, tan67);
    const auto horiz = hn::IfThenElse(hn::RebindMask(di, hn::Gt(t, ay)), horizontal, diag);
    const auto code = hn::IfThenElse(hn::RebindMask(di, hn::Gt(ay, bound)), vertical, horiz);
    hn::StoreU(hn::IfThenElseZero(keep, m), df, mag);
    const auto kept = hn::BitCast(DU(), hn::IfThenElse(hn::RebindMask(di, keep), code, same));
    hn::StoreU(hn::U8FromU32(kept), D8(), codes);
  }
};

// Runs group(x) over x0 .. x1-1 in whole vector groups, the last one overlapping the one
// before where the columns do not fill it (the same values again); returns the first column
// not done (x0 where the columns fill no group).
template <class Group>
HWY_INLINE int64_t GradGroups(int64_t x0, int64_t x1, const Group& group,
                              int64_t lanes = int64_t(hn::Lanes(hn::ScalableTag<int32_t>()))) {
  if (x1 - x0 < lanes) return x0;
  int64_t x = x0;
  for (; x + lanes <= x1; x += lanes) group(x);
  if (x < x1) group(x1 - lanes);
  return x1;
}

// Columns x0 .. x1-1 of a 3x3 gradient row whose window rows r0, r1, r2 (column 0) are in
// memory at every column read, in vector groups, with the bound of the eight-column blocks or
// (kFused) the fused one, 2 ax + t rounded once, which an f32 addition is (2 ax exact).
// Exactly CannyBorderPixel per column: integer gradients; L1 their sum, the squares form the
// exact sum of squares, L2 the fused sum of squares rounded once and its correctly rounded
// square root (the f64 root rounded to f32 is the same number).
template <bool kSobel, GradForm F, bool kFused>
HWY_INLINE int64_t GradRow3x3Groups(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side,
                                    int32_t middle, float low, float* mag, uint8_t* codes, int64_t x0, int64_t x1) {
  const hn::ScalableTag<int32_t> di;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const auto s0 = hn::Set(di, side), s1 = hn::Set(di, middle);
  // side (a + c) + middle b, exact in int32; the Sobel taps 1, 2, 1 as additions.
  auto taps = [&](hn::Vec<decltype(di)> a, hn::Vec<decltype(di)> b, hn::Vec<decltype(di)> c) {
    if constexpr (kSobel) {
      return hn::Add(hn::Add(a, c), hn::Add(b, b));
    } else {
      return hn::Add(hn::Mul(s0, hn::Add(a, c)), hn::Mul(s1, b));
    }
  };
  const GradPixels<F, kFused> pixels(low);
  auto at = [&](const uint8_t* r, int64_t x) { return hn::PromoteTo(di, hn::LoadU(d8, r + x)); };
  return GradGroups(x0, x1, [&](int64_t x) {
    const auto a0 = at(r0, x - 1), a1 = at(r0, x), a2 = at(r0, x + 1);
    const auto c0 = at(r2, x - 1), c1 = at(r2, x), c2 = at(r2, x + 1);
    const auto gx = taps(hn::Sub(a2, a0), hn::Sub(at(r1, x + 1), at(r1, x - 1)), hn::Sub(c2, c0));
    const auto gy = taps(hn::Sub(c0, a0), hn::Sub(c1, a1), hn::Sub(c2, a2));
    pixels.Store(gx, gy, mag + x, codes + x);
  });
}

// The same for the 5x5 Sobel window of rows r[0] .. r[4]: with the column sums
// S = (p0 + p4) + 4 (p1 + p3) + 6 p2 and differences D = (p4 - p0) + 2 (p3 - p1) of the window
// columns x-2 .. x+2, gx = (S(x+2) - S(x-2)) + 2 (S(x+1) - S(x-1)) and
// gy = (D(x-2) + D(x+2)) + 4 (D(x-1) + D(x+1)) + 6 D(x), exact integers. V the lane type:
// int16 holds every value (|S| <= 4080, |D| <= 765, |gx|, |gy| <= 12240) in groups of twice
// the int32 lanes, which the pixel rule then takes half by half.
template <class D>
HWY_INLINE void Sobel5x5Group(D d, const uint8_t* const* r, int64_t x, hn::Vec<D>* gx, hn::Vec<D>* gy) {
  const hn::Rebind<uint8_t, D> d8;
  const hn::RebindToUnsigned<D> du;
  using V = hn::Vec<D>;
  V sum[5], diff[5];
  for (int j = 0; j < 5; ++j) {
    const int64_t c = x + j - 2;
    const V a = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[0] + c)));
    const V b = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[1] + c)));
    const V m = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[2] + c)));
    const V e = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[3] + c)));
    const V f = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[4] + c)));
    const V m2 = hn::Add(m, m);
    sum[j] = hn::Add(hn::Add(hn::Add(a, f), hn::ShiftLeft<2>(hn::Add(b, e))), hn::Add(m2, hn::Add(m2, m2)));
    const V inner = hn::Sub(e, b);
    diff[j] = hn::Add(hn::Sub(f, a), hn::Add(inner, inner));
  }
  const V n = hn::Sub(sum[3], sum[1]);
  *gx = hn::Add(hn::Sub(sum[4], sum[0]), hn::Add(n, n));
  const V m2 = hn::Add(diff[2], diff[2]);
  *gy = hn::Add(hn::Add(hn::Add(diff[0], diff[4]), hn::ShiftLeft<2>(hn::Add(diff[1], diff[3]))),
                hn::Add(m2, hn::Add(m2, m2)));
}

// The groups as plain loops (a group lambda was compiled out of line, a call per group).
template <GradForm F, bool kFused>
HWY_INLINE int64_t GradRow5x5Groups(const uint8_t* const* r, float low, float* mag, uint8_t* codes, int64_t x0,
                                    int64_t x1) {
  const hn::ScalableTag<int32_t> di;
  const GradPixels<F, kFused> pixels(low);
  const int64_t lanes = int64_t(hn::Lanes(di));
#if HWY_TARGET != HWY_SCALAR
  const hn::Repartition<int16_t, decltype(di)> d16;
  const hn::Half<decltype(d16)> dh;
  if (x1 - x0 >= 2 * lanes) {
    for (int64_t x = x0;; x += 2 * lanes) {
      // The last group ends at x1, overlapping the one before where the columns do not fill it.
      if (x + 2 * lanes > x1) x = x1 - 2 * lanes;
      hn::Vec<decltype(d16)> gx, gy;
      Sobel5x5Group(d16, r, x, &gx, &gy);
      pixels.Store(hn::PromoteTo(di, hn::LowerHalf(dh, gx)), hn::PromoteTo(di, hn::LowerHalf(dh, gy)), mag + x,
                   codes + x);
      pixels.Store(hn::PromoteTo(di, hn::UpperHalf(dh, gx)), hn::PromoteTo(di, hn::UpperHalf(dh, gy)),
                   mag + x + lanes, codes + x + lanes);
      if (x + 2 * lanes >= x1) break;
    }
    return x1;
  }
#endif
  if (x1 - x0 < lanes) return x0;
  for (int64_t x = x0;; x += lanes) {
    if (x + lanes > x1) x = x1 - lanes;
    hn::Vec<decltype(di)> gx, gy;
    Sobel5x5Group(di, r, x, &gx, &gy);
    pixels.Store(gx, gy, mag + x, codes + x);
    if (x + lanes >= x1) break;
  }
  return x1;
}

template <bool kSobel, bool kFused>
HWY_INLINE int64_t GradRow3x3GroupsOf(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side,
                                      int32_t middle, int32_t norm, float low, float* mag, uint8_t* codes, int64_t x0,
                                      int64_t x1) {
  if (norm == rymMagnitudeL1)
    return GradRow3x3Groups<kSobel, GradForm::kL1, kFused>(r0, r1, r2, side, middle, low, mag, codes, x0, x1);
  if (norm == kCannyNormSquares)
    return GradRow3x3Groups<kSobel, GradForm::kSquares, kFused>(r0, r1, r2, side, middle, low, mag, codes, x0, x1);
  return GradRow3x3Groups<kSobel, GradForm::kRoot, kFused>(r0, r1, r2, side, middle, low, mag, codes, x0, x1);
}

HWY_INLINE int64_t CannyGradRow3x3Groups(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side,
                                         int32_t middle, int32_t norm, bool fusedBound, float low, float* mag,
                                         uint8_t* codes, int64_t x0, int64_t x1) {
  const bool sobel = side == 1 && middle == 2;
  auto* const run = sobel ? (fusedBound ? GradRow3x3GroupsOf<true, true> : GradRow3x3GroupsOf<true, false>)
                          : (fusedBound ? GradRow3x3GroupsOf<false, true> : GradRow3x3GroupsOf<false, false>);
  return run(r0, r1, r2, side, middle, norm, low, mag, codes, x0, x1);
}

HWY_INLINE int64_t CannyGradRow5x5Groups(const uint8_t* const* rows, int32_t norm, bool fusedBound, float low,
                                         float* mag, uint8_t* codes, int64_t x0, int64_t x1) {
  if (norm == rymMagnitudeL1)
    return fusedBound ? GradRow5x5Groups<GradForm::kL1, true>(rows, low, mag, codes, x0, x1)
                      : GradRow5x5Groups<GradForm::kL1, false>(rows, low, mag, codes, x0, x1);
  return fusedBound ? GradRow5x5Groups<GradForm::kRoot, true>(rows, low, mag, codes, x0, x1)
                    : GradRow5x5Groups<GradForm::kRoot, false>(rows, low, mag, codes, x0, x1);
}

// Whole vector groups of a suppression row (the rules of CannyNonMaxRowBounded_32f8u_C1R,
// codes 1 to 4 on entry; with a null stack strong survivors get code 0xA0 instead of a pair);
// returns the first column not done.
HWY_INLINE int64_t CannyNonMaxGroups_32f8u(const float* above, const float* cur, const float* below, uint8_t* codes,
                                           int64_t width, int32_t* stack, int64_t* count, int64_t capacity,
                                           bool* missed, float highThreshold, int32_t stackedRow) {
  const hn::ScalableTag<int32_t> di;
  const hn::Rebind<float, decltype(di)> df;
  const hn::RebindToUnsigned<decltype(di)> du;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const int64_t lanes = int64_t(hn::Lanes(di));
  const auto high = hn::Set(df, highThreshold);
  const auto survivor = hn::Set(di, kCannySurvivor);
  int64_t n = *count;
  int64_t x = 0;
  for (; x + lanes <= width; x += lanes) {
    const auto m = hn::LoadU(df, cur + x);
    // Nothing above the low threshold: the codes stay.
    if (hn::AllTrue(df, hn::Eq(m, hn::Zero(df)))) continue;
    const auto code = hn::PromoteTo(di, hn::LoadU(d8, codes + x));
    const auto horiz = hn::RebindMask(df, hn::Eq(code, hn::Set(di, kCannyHorizontal)));
    const auto vert = hn::RebindMask(df, hn::Eq(code, hn::Set(di, kCannyVertical)));
    const auto opp = hn::RebindMask(df, hn::Eq(code, hn::Set(di, kCannyDiagonalOpp)));
    const auto first = hn::IfThenElse(
        horiz, hn::LoadU(df, cur + x - 1),
        hn::IfThenElse(vert, hn::LoadU(df, above + x),
                       hn::IfThenElse(opp, hn::LoadU(df, above + x + 1), hn::LoadU(df, above + x - 1))));
    const auto second = hn::IfThenElse(
        horiz, hn::LoadU(df, cur + x + 1),
        hn::IfThenElse(vert, hn::LoadU(df, below + x),
                       hn::IfThenElse(opp, hn::LoadU(df, below + x - 1), hn::LoadU(df, below + x + 1))));
    const auto tieOk = hn::Or(horiz, vert);
    const auto secondOk = hn::Or(hn::And(tieOk, hn::Ge(m, second)), hn::AndNot(tieOk, hn::Gt(m, second)));
    const auto survives = hn::And(hn::Gt(m, first), secondOk);
    const auto strong = hn::And(survives, hn::Gt(m, high));
    auto out = hn::IfThenElse(hn::RebindMask(di, survives), survivor, code);
    if (!stack) out = hn::IfThenElse(hn::RebindMask(di, strong), hn::Set(di, kCannyStrongSurvivor), out);
    hn::StoreU(hn::U8FromU32(hn::BitCast(du, out)), d8, codes + x);
    if (stack && HWY_UNLIKELY(!hn::AllFalse(df, strong))) {
      uint8_t bits[8] = {0};
      hn::StoreMaskBits(df, strong, bits);
      uint64_t set;
      std::memcpy(&set, bits, 8);
      for (; set; set &= set - 1) {
        const int64_t i = x + int64_t(__builtin_ctzll(set));
        if (n + 2 > capacity) {
          codes[i] = kCannySurvivor | 0x40;
          *missed = true;
          continue;
        }
        stack[n] = stackedRow;
        stack[n + 1] = int32_t(i);
        n += 2;
      }
    }
  }
  *count = n;
  return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
