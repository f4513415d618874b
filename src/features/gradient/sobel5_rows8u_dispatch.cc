// The 5x5 Sobel rows of the 8u gradient-vector filter in vector form, compiled once per
// target: every value is an exact integer below 2^14 in magnitude, so 16-bit lanes hold the
// column sums and the results, and every target gives the scalar form's values.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/gradient/sobel5_rows8u_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Source row p (rows p - 2 step .. p + 2 step and columns -2 .. w + 1 readable): with the
// column smoothing S = (r0 + r4) + 6 r2 + 4 (r1 + r3) and difference D = (r4 - r0) + 2 (r3 - r1),
// dx = (S(x-2) - S(x+2)) + 2 (S(x-1) - S(x+1)) and dy = (D(x-2) + D(x+2)) + 6 D(x) + 4 (D(x-1) + D(x+1)).
HWY_INLINE void SobelRows5x5_8u16s(const uint8_t* p, int64_t step, int16_t* dx, int16_t* dy, int64_t w) {
  const uint8_t* const r0 = p - 2 * step;
  const uint8_t* const r1 = p - step;
  const uint8_t* const r3 = p + step;
  const uint8_t* const r4 = p + 2 * step;
  const hn::ScalableTag<int16_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  using V = hn::Vec<decltype(d)>;
  const int64_t n = int64_t(hn::Lanes(d));
  const V six = hn::Set(d, int16_t(6));
  auto column = [&](int64_t c, V* s, V* diff) HWY_ATTR {
    const auto at = [&](const uint8_t* row) HWY_ATTR { return hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, row + c))); };
    const V a = at(r0), b = at(r1), m = at(p), e = at(r3), f = at(r4);
    *s = hn::Add(hn::Add(hn::Add(a, f), hn::Mul(six, m)), hn::ShiftLeft<2>(hn::Add(b, e)));
    const V inner = hn::Sub(e, b);
    *diff = hn::Add(hn::Sub(f, a), hn::Add(inner, inner));
  };
  int64_t x = 0;
  for (; x + n <= w; x += n) {
    V s0, s1, s2, s3, s4, d0, d1, d2, d3, d4;
    column(x - 2, &s0, &d0);
    column(x - 1, &s1, &d1);
    column(x, &s2, &d2);
    column(x + 1, &s3, &d3);
    column(x + 2, &s4, &d4);
    (void)s2;
    const V inner = hn::Sub(s1, s3);
    hn::StoreU(hn::Add(hn::Sub(s0, s4), hn::Add(inner, inner)), d, dx + x);
    hn::StoreU(hn::Add(hn::Add(hn::Add(d0, d4), hn::Mul(six, d2)), hn::ShiftLeft<2>(hn::Add(d1, d3))), d, dy + x);
  }
  const auto S = [&](int64_t c) -> int32_t {
    return (r0[c] + r4[c]) + 6 * p[c] + 4 * (r1[c] + r3[c]);
  };
  const auto D = [&](int64_t c) -> int32_t { return (r4[c] - r0[c]) + 2 * (r3[c] - r1[c]); };
  for (; x < w; ++x) {
    dx[x] = int16_t((S(x - 2) - S(x + 2)) + 2 * (S(x - 1) - S(x + 1)));
    dy[x] = int16_t((D(x - 2) + D(x + 2)) + 6 * D(x) + 4 * (D(x - 1) + D(x + 1)));
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "features/gradient/deriv_kernels.h"

namespace rym {

HWY_EXPORT(SobelRows5x5_8u16s);

void SobelRows5x5_8u16s(const uint8_t* p, int64_t step, int16_t* dx, int16_t* dy, int64_t w) {
  HWY_DYNAMIC_DISPATCH(SobelRows5x5_8u16s)(p, step, dx, dy, w);
}

}  // namespace rym
#endif
