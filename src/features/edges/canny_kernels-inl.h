// Row kernels of Canny from derivatives, compiled once per target: magnitude rows with the low
// threshold and suppression rows. Lanes are independent pixels; the saturation of the 16s L1
// sum follows the column (the groups of eight), so every target writes the same bits. The
// hysteresis is in canny_hysteresis_kernels-inl.h, the rows of Canny with border in
// canny_border_kernels-inl.h.
#if defined(RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_
#undef RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_
#else
#define RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "features/edges/canny.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A threshold as an int32 lane compares with it (magnitudes stay below INT32_MAX).
HWY_INLINE int32_t LaneThreshold(IntThreshold t) { return t.trunc > INT32_MAX ? INT32_MAX : int32_t(t.trunc); }

HWY_INLINE int32_t CannyAbs16(int16_t v) { return v < 0 ? -int32_t(v) : int32_t(v); }
HWY_INLINE int32_t CannySquares16(int16_t dx, int16_t dy) {
  const int32_t a = dx == INT16_MIN ? -32767 : dx, b = dy == INT16_MIN ? -32767 : dy;
  return a * a + b * b;
}
HWY_INLINE float CannyAbsF(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u &= 0x7FFFFFFFu;
  std::memcpy(&v, &u, 4);
  return v;
}

enum class MagForm { kL1Saturated, kSquares };

// Columns 0 .. end-1 of a 16s row (end a multiple of 8).
template <MagForm F>
HWY_INLINE void MagnitudeRow16s(const int16_t* dx, const int16_t* dy, int32_t* mag, int32_t low, int64_t end) {
  const hn::ScalableTag<int32_t> d;
  const hn::Rebind<int16_t, decltype(d)> d16;
  const int64_t n = int64_t(hn::Lanes(d));
  const auto vlow = hn::Set(d, low);
  int64_t x = 0;
#if HWY_TARGET != HWY_SCALAR
  if constexpr (F == MagForm::kL1Saturated) {
    // Twice the lanes in u16: |v| of -32768 is 32768 there, and the saturating sum is the
    // sum clamped at 65535; m > low as m - low saturating at 0 being nonzero.
    const hn::ScalableTag<int16_t> dw;
    const hn::RebindToUnsigned<decltype(dw)> du16;
    const hn::Half<decltype(du16)> dh;
    const hn::Rebind<uint32_t, decltype(dh)> du32;
    const int64_t wide = int64_t(hn::Lanes(dw));
    const auto low16 = hn::Set(du16, uint16_t(low < 65535 ? low : 65535));
    for (; x + wide <= end; x += wide) {
      const auto a = hn::BitCast(du16, hn::Abs(hn::LoadU(dw, dx + x)));
      const auto b = hn::BitCast(du16, hn::Abs(hn::LoadU(dw, dy + x)));
      const auto m = hn::SaturatedAdd(a, b);
      const auto kept = hn::IfThenZeroElse(hn::Eq(hn::SaturatedSub(m, low16), hn::Zero(du16)), m);
      uint32_t* out = reinterpret_cast<uint32_t*>(mag + x);
      hn::StoreU(hn::PromoteTo(du32, hn::LowerHalf(dh, kept)), du32, out);
      hn::StoreU(hn::PromoteTo(du32, hn::UpperHalf(dh, kept)), du32, out + wide / 2);
    }
  }
#endif
  for (; x + n <= end; x += n) {
    auto a = hn::PromoteTo(d, hn::LoadU(d16, dx + x));
    auto b = hn::PromoteTo(d, hn::LoadU(d16, dy + x));
    hn::Vec<decltype(d)> m;
    if constexpr (F == MagForm::kL1Saturated) {
      m = hn::Min(hn::Add(hn::Abs(a), hn::Abs(b)), hn::Set(d, 65535));
    } else {
      a = hn::Max(a, hn::Set(d, -32767));
      b = hn::Max(b, hn::Set(d, -32767));
      m = hn::Add(hn::Mul(a, a), hn::Mul(b, b));
    }
    hn::StoreU(hn::IfThenElseZero(hn::Gt(m, vlow), m), d, mag + x);
  }
  for (; x < end; ++x) {
    int32_t m;
    if constexpr (F == MagForm::kL1Saturated) {
      m = CannyAbs16(dx[x]) + CannyAbs16(dy[x]);
      m = m > 65535 ? 65535 : m;
    } else {
      m = CannySquares16(dx[x], dy[x]);
    }
    mag[x] = m > low ? m : 0;
  }
}

HWY_INLINE void CannyMagnitudeRow_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                         int64_t lastStart) {
  if (lastStart < 0) return;
  MagnitudeRow16s<MagForm::kL1Saturated>(dx, dy, mag, LaneThreshold(low), lastStart / 8 * 8 + 8);
}

HWY_INLINE void CannyMagnitudeRowNorm_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                             int64_t lastStart, int32_t norm) {
  if (lastStart < 0) return;
  const int64_t end = lastStart / 8 * 8 + 8;
  if (norm == rymMagnitudeL1) {
    MagnitudeRow16s<MagForm::kL1Saturated>(dx, dy, mag, LaneThreshold(low), end);
  } else {
    MagnitudeRow16s<MagForm::kSquares>(dx, dy, mag, LaneThreshold(low), end);
  }
}

HWY_INLINE void CannyMagnitudeRow_32f(const float* dx, const float* dy, float* mag, float low, int64_t width) {
  const hn::ScalableTag<float> d;
  const int64_t n = int64_t(hn::Lanes(d));
  const auto vlow = hn::Set(d, low);
  int64_t x = 0;
  for (; x + n <= width; x += n) {
    const auto s = hn::Add(hn::Abs(hn::LoadU(d, dx + x)), hn::Abs(hn::LoadU(d, dy + x)));
    hn::StoreU(hn::IfThenZeroElse(hn::Lt(s, vlow), s), d, mag + x);
  }
  for (; x < width; ++x) {
    const float s = CannyAbsF(dx[x]) + CannyAbsF(dy[x]);
    mag[x] = s < low ? 0.0f : s;
  }
}

// One pixel of the suppression: the sector of (dx, dy) picks the two neighbours; returns the
// candidate decision.
template <typename D, typename M>
HWY_INLINE bool CannyCandidate(D dx, D dy, M m, const M* above, const M* mag, const M* below, int64_t x) {
  float a, b;
  bool same;
  if constexpr (sizeof(D) == 2) {
    a = float(CannyAbs16(dx));
    b = float(CannyAbs16(dy));
    same = (dx >= 0) == (dy >= 0);
  } else {
    a = CannyAbsF(dx);
    b = CannyAbsF(dy);
    uint32_t ux, uy;
    std::memcpy(&ux, &dx, 4);
    std::memcpy(&uy, &dy, 4);
    same = ((ux ^ uy) >> 31) == 0;
  }
  if (b > a * 2.4142137f) return m > above[x] && m >= below[x];
  if (b < a * 0.41421357f) return m > mag[x - 1] && m >= mag[x + 1];
  if (same) return m > above[x - 1] && m > below[x + 1];
  return m > above[x + 1] && m > below[x - 1];
}

// a >= b as an ordered comparison (false with a NaN), for float and int32 lanes.
template <class V>
HWY_INLINE auto AtLeast(V a, V b) {
  if constexpr (hwy::IsFloat<hn::TFromV<V>>()) {
    return hn::Ge(a, b);
  } else {
    return hn::Not(hn::Lt(a, b));
  }
}

// Columns x0 .. x1-1 of one row. Vector groups decide all four sectors at once and select.
template <typename D>
HWY_INLINE void SuppressRow(const D* dx, const D* dy, const void* aboveRow, const void* magRow, const void* belowRow,
                            uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  using M = std::conditional_t<sizeof(D) == 2, int32_t, float>;
  const M* above = static_cast<const M*>(aboveRow);
  const M* mag = static_cast<const M*>(magRow);
  const M* below = static_cast<const M*>(belowRow);
  const M strongAbove = [&] {
    if constexpr (sizeof(D) == 2) {
      return LaneThreshold(high.trunc);
    } else {
      return high.value;
    }
  }();
  int64_t x = x0;
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<M> dm;
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(dm)> di;
  const hn::RebindToUnsigned<decltype(dm)> du;
  const hn::Rebind<uint8_t, decltype(dm)> d8;
  const int64_t lanes = int64_t(hn::Lanes(dm));
  const auto vhigh = hn::Set(dm, strongAbove);
  const auto tan22 = hn::Set(df, 0.41421357f), tan67 = hn::Set(df, 2.4142137f);
  for (; x + lanes <= x1; x += lanes) {
    const auto m = hn::LoadU(dm, mag + x);
    // Flat ground: the map bytes keep the 0 of the initial fill.
    if (hn::AllTrue(dm, hn::Eq(m, hn::Zero(dm)))) continue;
    hn::Vec<decltype(df)> a, b;
    hn::Vec<decltype(di)> signs;
    if constexpr (sizeof(D) == 2) {
      const hn::Rebind<int16_t, decltype(di)> d16;
      const auto ix = hn::PromoteTo(di, hn::LoadU(d16, dx + x));
      const auto iy = hn::PromoteTo(di, hn::LoadU(d16, dy + x));
      a = hn::ConvertTo(df, hn::Abs(ix));
      b = hn::ConvertTo(df, hn::Abs(iy));
      signs = hn::Xor(ix, iy);
    } else {
      const auto fx = hn::LoadU(df, dx + x), fy = hn::LoadU(df, dy + x);
      a = hn::Abs(fx);
      b = hn::Abs(fy);
      signs = hn::Xor(hn::BitCast(di, fx), hn::BitCast(di, fy));
    }
    const auto vert = hn::RebindMask(dm, hn::Gt(b, hn::Mul(a, tan67)));
    const auto horiz = hn::RebindMask(dm, hn::Lt(b, hn::Mul(a, tan22)));
    // Signs differ: above-right and below-left; else above-left and below-right.
    const auto diagFirst = hn::BitCast(
        dm, hn::IfNegativeThenElse(signs, hn::BitCast(di, hn::LoadU(dm, above + x + 1)),
                                   hn::BitCast(di, hn::LoadU(dm, above + x - 1))));
    const auto diagSecond = hn::BitCast(
        dm, hn::IfNegativeThenElse(signs, hn::BitCast(di, hn::LoadU(dm, below + x - 1)),
                                   hn::BitCast(di, hn::LoadU(dm, below + x + 1))));
    const auto first = hn::IfThenElse(vert, hn::LoadU(dm, above + x),
                                      hn::IfThenElse(horiz, hn::LoadU(dm, mag + x - 1), diagFirst));
    const auto second = hn::IfThenElse(vert, hn::LoadU(dm, below + x),
                                       hn::IfThenElse(horiz, hn::LoadU(dm, mag + x + 1), diagSecond));
    // Horizontal and vertical sectors accept a tie on the second side: for the integer
    // magnitudes (0 .. 2 * 32767^2) m >= s is m > s - 1.
    const auto tieOk = hn::Or(vert, horiz);
    hn::Mask<decltype(dm)> secondOk;
    if constexpr (sizeof(D) == 2) {
      secondOk = hn::Gt(m, hn::Add(second, hn::VecFromMask(dm, tieOk)));
    } else {
      secondOk = hn::Or(hn::And(tieOk, AtLeast(m, second)), hn::AndNot(tieOk, hn::Gt(m, second)));
    }
    const auto cand = hn::And(hn::Gt(m, first), secondOk);
    const auto strong = hn::And(cand, hn::Lt(vhigh, m));
    const auto bytes = hn::IfThenElse(hn::RebindMask(du, strong), hn::Set(du, kCannyStrong),
                                      hn::IfThenElseZero(hn::RebindMask(du, cand), hn::Set(du, kCannyCandidate)));
    hn::StoreU(hn::U8FromU32(bytes), d8, map + x);
  }
#endif
  for (; x < x1; ++x) {
    const M m = mag[x];
    if (!(m != M(0))) continue;
    if (!CannyCandidate(dx[x], dy[x], m, above, mag, below, x)) continue;
    map[x] = strongAbove < m ? kCannyStrong : kCannyCandidate;
  }
}

HWY_INLINE void CannySuppressRow_16s(const int16_t* dx, const int16_t* dy, const void* above, const void* mag,
                                     const void* below, uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  SuppressRow(dx, dy, above, mag, below, map, high, x0, x1);
}
HWY_INLINE void CannySuppressRow_32f(const float* dx, const float* dy, const void* above, const void* mag,
                                     const void* below, uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  SuppressRow(dx, dy, above, mag, below, map, high, x0, x1);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
