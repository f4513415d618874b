// Per-target kernel of the 32s integral rows: the wrapping running sum of 8u values (or
// their squares) added to the row above. Integer sums are exact in every order, so the
// vector form (prefix sums of four pixels, a carry broadcast from the last lane) gives the
// bits of the plain loop on every target. Four lanes: the in-block lane shifts stay within
// one 128-bit block on every target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "detection/integral/integral_row_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#include "detection/integral/integral.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <bool kSquare>
void IntegralRow32sRun(const uint8_t* s, const int32_t* above, int32_t* out, int64_t w) {
  uint32_t r = 0;
  int64_t x = 0;
#if HWY_TARGET != HWY_SCALAR
  const hn::FixedTag<int32_t, 4> d;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  auto carry = hn::Zero(d);
  for (; x + 4 <= w; x += 4) {
    auto v = hn::PromoteTo(d, hn::LoadU(d8, s + x));
    if constexpr (kSquare) v = hn::Mul(v, v);
    v = hn::Add(v, hn::ShiftLeftLanes<1>(d, v));
    v = hn::Add(v, hn::ShiftLeftLanes<2>(d, v));
    v = hn::Add(v, carry);  // lane adds wrap like the scalar sum
    hn::StoreU(hn::Add(v, hn::LoadU(d, above + x + 1)), d, out + x + 1);
    carry = hn::Broadcast<3>(v);
  }
  r = uint32_t(hn::GetLane(carry));
#endif
  for (; x < w; ++x) {
    const uint32_t v = s[x];
    r += kSquare ? v * v : v;
    out[x + 1] = int32_t(r + uint32_t(above[x + 1]));
  }
}

void IntegralRow32sSum(const uint8_t* s, const int32_t* above, int32_t* out, int64_t w) {
  IntegralRow32sRun<false>(s, above, out, w);
}
void IntegralRow32sSquares(const uint8_t* s, const int32_t* above, int32_t* out, int64_t w) {
  IntegralRow32sRun<true>(s, above, out, w);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {

HWY_EXPORT(IntegralRow32sSum);
HWY_EXPORT(IntegralRow32sSquares);

void IntegralRow32s(const uint8_t* s, const int32_t* above, int32_t* out, int64_t w, bool square) {
  if (square)
    HWY_DYNAMIC_DISPATCH(IntegralRow32sSquares)(s, above, out, w);
  else
    HWY_DYNAMIC_DISPATCH(IntegralRow32sSum)(s, above, out, w);
}

}  // namespace rym
#endif  // HWY_ONCE
