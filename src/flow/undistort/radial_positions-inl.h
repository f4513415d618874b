// The source positions of a run of columns of one radial-undistortion row, compiled once per
// target: the column terms, t and (xs, ys) in the form's order, each operation rounded on its
// own in the current (toward-zero) mode, vector body and scalar tail alike.
#if defined(RYM_FLOW_RADIAL_POSITIONS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOW_RADIAL_POSITIONS_INL_H_
#undef RYM_FLOW_RADIAL_POSITIONS_INL_H_
#else
#define RYM_FLOW_RADIAL_POSITIONS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

#include "flow/undistort/undistort.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One column: t from the column terms (arrays or formed here), then the position.
template <class V>
HWY_INLINE void RadialPosition(V x, V dx, V rx, V ax, V m, V ay, V dy, V y, bool bufferedFloat, V& xs, V& ys) {
  const V t = bufferedFloat ? (rx * m) + (ax + ay) : ax + ((m * rx) + ay);
  xs = (dx * t) + x;
  ys = (dy * t) + y;
}

void RadialRowPositions(const RadialRowTerms& r, int64_t j0, int64_t n, float* xs, float* ys) {
  const RymUndistortParams& p = *r.p;
  const hn::ScalableTag<float> d;
  const hn::RebindToSigned<decltype(d)> di;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto cx = hn::Set(d, p.cx), invFx2 = hn::Set(d, p.invFx2), k1 = hn::Set(d, p.k1), k2 = hn::Set(d, p.k2);
  const auto m = hn::Set(d, r.m), ay = hn::Set(d, r.ay), dy = hn::Set(d, r.dy), y = hn::Set(d, r.y);
  int64_t k = 0;
  for (; k + N <= n; k += N) {
    const int64_t j = j0 + k;
    const auto x = hn::ConvertTo(d, hn::Iota(di, int32_t(j)));
    hn::Vec<decltype(d)> dx, rx, ax, vx, vy;
    if (r.adx) {
      dx = hn::LoadU(d, r.adx + j);
      rx = hn::LoadU(d, r.arx + j);
      ax = hn::LoadU(d, r.aax + j);
    } else {
      dx = x - cx;
      rx = (invFx2 * dx) * dx;
      ax = ((k2 * rx) + k1) * rx;
    }
    RadialPosition(x, dx, rx, ax, m, ay, dy, y, r.bufferedFloat, vx, vy);
    hn::StoreU(vx, d, xs + k);
    hn::StoreU(vy, d, ys + k);
  }
  for (; k < n; ++k) {
    const int64_t j = j0 + k;
    const float x = float(j);
    float dx, rx, ax;
    if (r.adx) {
      dx = r.adx[j];
      rx = r.arx[j];
      ax = r.aax[j];
    } else {
      dx = x - p.cx;
      rx = (p.invFx2 * dx) * dx;
      ax = ((p.k2 * rx) + p.k1) * rx;
    }
    RadialPosition(x, dx, rx, ax, r.m, r.ay, r.dy, r.y, r.bufferedFloat, xs[k], ys[k]);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FLOW_RADIAL_POSITIONS_INL_H_
