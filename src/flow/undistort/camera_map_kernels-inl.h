// Camera-map kernels, compiled once per target. One chain of separately rounded float
// operations per pixel, written once over a value type that is a vector of four lanes or a
// plain float, so the groups of four and the last width mod 4 pixels give the same bits.
#if defined(RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
#undef RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
#else
#define RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>

#include "flow/undistort/undistort.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The constants of a call as values of type V.
template <class V>
struct CameraConsts {
  V cx, invFx, invFx2, k1, k2, twoP2, fxP2, fyP1;
};
// The terms of one row.
template <class V>
struct CameraRow {
  V i, dv, a, b;  // full: yn*yn, twoP1*yn; radial: twoK2*y2, ((k2*y2)+k1)*y2
};

// Column terms: du and two values (full: twoP2*xn and xn*xn; radial: x2 and
// ((k2*x2)+k1)*x2), the contents of buffer arrays 0..2.
template <bool kFull, class V>
HWY_INLINE void CameraColumn(V j, const CameraConsts<V>& c, V& du, V& c1, V& c2) {
  du = j - c.cx;
  if constexpr (kFull) {
    const V xn = du * c.invFx;
    c1 = c.twoP2 * xn;
    c2 = xn * xn;
  } else {
    const V x2 = (du * du) * c.invFx2;
    c1 = x2;
    c2 = ((c.k2 * x2) + c.k1) * x2;
  }
}

template <bool kFull, class V>
HWY_INLINE void CameraPixel(V j, V du, V c1, V c2, const CameraRow<V>& r, const CameraConsts<V>& c, V& xm, V& ym) {
  if constexpr (kFull) {
    const V r2 = c2 + r.a;
    const V t = ((((c.k2 * r2) + c.k1) * r2) + c1) + r.b;
    xm = (t * du) + ((c.fxP2 * r2) + j);
    ym = (t * r.dv) + ((c.fyP1 * r2) + r.i);
  } else {
    const V t = (c1 * r.a) + (c2 + r.b);
    xm = (du * t) + j;
    ym = (r.dv * t) + r.i;
  }
}

template <bool kFull>
HWY_INLINE CameraRow<float> CameraRowTerms(float i, const RymUndistortParams& p) {
  CameraRow<float> r;
  r.i = i;
  r.dv = i - p.cy;
  if constexpr (kFull) {
    const float yn = r.dv * p.invFy;
    r.a = yn * yn;
    r.b = p.twoP1 * yn;
  } else {
    const float y2 = (r.dv * r.dv) * p.invFy2;
    r.a = p.twoK2 * y2;
    r.b = ((p.k2 * y2) + p.k1) * y2;
  }
  return r;
}

template <bool kFull, bool kBuf>
HWY_INLINE void CameraMap(float* buffer, float* pxMap, float* pyMap, const RymUndistortParams& p, int64_t xGap,
                          int64_t yGap, int64_t H, int64_t W) {
  const hn::CappedTag<float, 4> d;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  const int64_t N = int64_t(hn::Lanes(d));
  const int64_t groups = W / 4 * 4;  // the groups of four; the rest one at a time
  const CameraConsts<float> cs{p.cx, p.invFx, p.invFx2, p.k1, p.k2, p.twoP2, p.fxP2, p.fyP1};
  const CameraConsts<V> cv{hn::Set(d, p.cx),   hn::Set(d, p.invFx), hn::Set(d, p.invFx2), hn::Set(d, p.k1),
                           hn::Set(d, p.k2),   hn::Set(d, p.twoP2), hn::Set(d, p.fxP2),   hn::Set(d, p.fyP1)};
  // Columns as float(index): exact below 2^24, and no counter that stops there.
  auto colV = [&](int64_t j) { return hn::ConvertTo(d, hn::Iota(di, int32_t(j))); };
  float *a0 = buffer, *a1 = nullptr, *a2 = nullptr;
  if constexpr (kBuf) {
    const int64_t w4 = (W + 3) & ~int64_t(3);
    a1 = buffer + w4;
    a2 = buffer + 2 * w4;
    for (int64_t j = 0; j < W; ++j) CameraColumn<kFull>(float(j), cs, a0[j], a1[j], a2[j]);
  }
  const bool stream = W * H >= 131072;
  uint8_t* xRow = reinterpret_cast<uint8_t*>(pxMap);
  uint8_t* yRow = reinterpret_cast<uint8_t*>(pyMap);
  for (int64_t i = 0; i < H; ++i) {
    float* xm = reinterpret_cast<float*>(xRow);
    float* ym = reinterpret_cast<float*>(yRow);
    const CameraRow<float> rs = CameraRowTerms<kFull>(float(i), p);
    const CameraRow<V> rv{hn::Set(d, rs.i), hn::Set(d, rs.dv), hn::Set(d, rs.a), hn::Set(d, rs.b)};
    const bool aligned = (reinterpret_cast<uintptr_t>(xm) & 15) == 0 && (reinterpret_cast<uintptr_t>(ym) & 15) == 0;
    const bool streamRow = stream && aligned && N == 4;
    int64_t j = 0;
    for (; j + N <= groups; j += N) {
      const V jv = colV(j);
      V du, c1, c2, vx, vy;
      if constexpr (kBuf) {
        du = hn::LoadU(d, a0 + j);
        c1 = hn::LoadU(d, a1 + j);
        c2 = hn::LoadU(d, a2 + j);
      } else {
        CameraColumn<kFull>(jv, cv, du, c1, c2);
      }
      CameraPixel<kFull>(jv, du, c1, c2, rv, cv, vx, vy);
      if (streamRow) {
        hn::Stream(vx, d, xm + j);
        hn::Stream(vy, d, ym + j);
      } else {
        hn::StoreU(vx, d, xm + j);
        hn::StoreU(vy, d, ym + j);
      }
    }
    for (; j < W; ++j) {
      const float jf = float(j);
      float du, c1, c2;
      if constexpr (kBuf) {
        du = a0[j];
        c1 = a1[j];
        c2 = a2[j];
      } else {
        CameraColumn<kFull>(jf, cs, du, c1, c2);
      }
      CameraPixel<kFull>(jf, du, c1, c2, rs, cs, xm[j], ym[j]);
    }
    xRow += 4 * W + xGap;
    yRow += 4 * W + yGap;
  }
  hwy::FlushStream();  // the store fence that ends every call
}

void CameraMapFull(float* b, float* x, float* y, const RymUndistortParams* p, int64_t xg, int64_t yg, int64_t h,
                   int64_t w) {
  if (b)
    CameraMap<true, true>(b, x, y, *p, xg, yg, h, w);
  else
    CameraMap<true, false>(b, x, y, *p, xg, yg, h, w);
}
void CameraMapRadial(float* b, float* x, float* y, const RymUndistortParams* p, int64_t xg, int64_t yg, int64_t h,
                     int64_t w) {
  if (b)
    CameraMap<false, true>(b, x, y, *p, xg, yg, h, w);
  else
    CameraMap<false, false>(b, x, y, *p, xg, yg, h, w);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
