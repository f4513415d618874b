// Per-target kernels of the integral rows of 8u sources: the wrapping 32s running sum of the
// values (or their squares) added to the row above, and the 32f running sum of the values.
// Integer sums are exact in every order, so the vector form (prefix sums of four pixels, a
// carry broadcast from the last lane) gives the bits of the plain loop on every target. Four lanes: the in-block lane shifts stay within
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

// The 32f running sum of an 8u row in its groups of eight: R at the k-th pixel of a group is
// C + Pk in single precision, and each element R + the element above, rounded once. While
// every running sum is a whole number of at most 2^24 (the first 65,793 columns of any row),
// each C + Pk is exact, so R is the integer running sum converted to float: the 32s lanes
// above, then one float add of the row above. The rest of the row takes the float chain.
void IntegralRow8u32fRun(const uint8_t* s, const float* above, float* out, int64_t w) {
  int64_t x = 0;
  float c = 0.0f;
#if HWY_TARGET != HWY_SCALAR
  constexpr int64_t kExactColumns = (int64_t(1) << 24) / 255;  // 255 x 65,793 <= 2^24
  const hn::FixedTag<int32_t, 4> d;
  const hn::FixedTag<float, 4> df;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  const int64_t exactEnd = w < kExactColumns ? w : kExactColumns;
  auto carry = hn::Zero(d);
  for (; x + 4 <= exactEnd; x += 4) {
    auto v = hn::PromoteTo(d, hn::LoadU(d8, s + x));
    v = hn::Add(v, hn::ShiftLeftLanes<1>(d, v));
    v = hn::Add(v, hn::ShiftLeftLanes<2>(d, v));
    v = hn::Add(v, carry);
    hn::StoreU(hn::Add(hn::ConvertTo(df, v), hn::LoadU(df, above + x + 1)), df, out + x + 1);
    carry = hn::Broadcast<3>(v);
  }
  // Whole groups of eight so far (a row's groups start at column 0); an odd group of four is
  // redone by the chain, from the sum before it.
  if (x % 8 != 0) {
    x -= 4;
    carry = hn::Sub(carry, hn::Set(d, int32_t(s[x] + s[x + 1] + s[x + 2] + s[x + 3])));
  }
  c = float(hn::GetLane(carry));  // exact: at most 2^24
#endif
  for (; x + 8 <= w; x += 8) {
    int32_t p = 0;
    float r = c;
    for (int k = 0; k < 8; ++k) {
      p += s[x + k];
      r = c + float(p);
      out[x + k + 1] = r + above[x + k + 1];
    }
    c = r;
  }
  for (; x < w; ++x) {
    c = c + float(s[x]);
    out[x + 1] = c + above[x + 1];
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
#include "detection/integral/integral_kernels.h"
namespace rym {

HWY_EXPORT(IntegralRow32sSum);
HWY_EXPORT(IntegralRow8u32fRun);

void IntegralRow8u32f(const uint8_t* s, const float* above, float* out, int64_t w) {
  HWY_DYNAMIC_DISPATCH(IntegralRow8u32fRun)(s, above, out, w);
}
HWY_EXPORT(IntegralRow32sSquares);

void IntegralRow32s(const uint8_t* s, const int32_t* above, int32_t* out, int64_t w, bool square) {
  if (square)
    HWY_DYNAMIC_DISPATCH(IntegralRow32sSquares)(s, above, out, w);
  else
    HWY_DYNAMIC_DISPATCH(IntegralRow32sSum)(s, above, out, w);
}

}  // namespace rym
#endif  // HWY_ONCE
