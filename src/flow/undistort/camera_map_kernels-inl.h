// Camera-map kernels, compiled once per target. One chain of separately rounded float
// operations per pixel, written once over a value type that is a vector or a plain float, so
// the groups of lanes and the last pixels of a row give the same bits.
#if defined(RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
#undef RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
#else
#define RYM_FLOW_CAMERA_MAP_KERNELS_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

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

// The column terms of lanes j.. : read from array k where bit k of kUse is set, formed
// from j otherwise (array 1 and 2 of the full model both start from xn).
template <bool kFull, int kUse, class D, class V>
HWY_INLINE void CameraColumnTerms(D d, V jv, int64_t j, const CameraConsts<V>& c, const float* a0,
                                  const float* a1, const float* a2, V& du, V& c1, V& c2) {
  if constexpr (kUse == 7) {
    du = hn::LoadU(d, a0 + j);
    c1 = hn::LoadU(d, a1 + j);
    c2 = hn::LoadU(d, a2 + j);
  } else {
    V fdu, fc1, fc2;
    CameraColumn<kFull>(jv, c, fdu, fc1, fc2);
    du = (kUse & 1) ? hn::LoadU(d, a0 + j) : fdu;
    c1 = (kUse & 2) ? hn::LoadU(d, a1 + j) : fc1;
    c2 = (kUse & 4) ? hn::LoadU(d, a2 + j) : fc2;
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

// Bytes behind a map store within which a later load of a column term at the same address
// modulo 4 KiB waits for that store. Measured: map rows 16 to 176 bytes above an array
// (modulo 4 KiB) made the full model up to 10x slower, 16 to about 300 the radial model,
// whose shorter loop keeps more stores in flight; the store queue's 64 entries of 16 bytes
// reach 512 bytes behind a map when two maps share it, and 576 leaves a margin.
constexpr uint64_t kAliasWindow = 576;

// True when a load from `array` runs up to kAliasWindow bytes behind the stores of a row
// starting at `store`, modulo 4 KiB: the row would wait on its own stores.
inline bool Aliases(const void* store, const void* array) {
  const uint64_t d = (reinterpret_cast<uintptr_t>(store) - reinterpret_cast<uintptr_t>(array)) & 4095u;
  return d != 0 && d <= kAliasWindow;
}

// Writes groups of lanes: ordinary stores, or (rows with 16-byte aligned starts of large
// maps) non-temporal stores of 16 bytes each, whatever the vector width.
template <class D>
HWY_INLINE void CameraStore(D d, hn::VFromD<D> v, float* at, bool stream) {
  if (!stream) {
    hn::StoreU(v, d, at);
  } else if constexpr (hn::MaxLanes(d) == 4) {
    hn::Stream(v, d, at);
#if HWY_TARGET != HWY_SCALAR
  } else if constexpr (hn::MaxLanes(d) == 8) {
    const hn::Half<D> dh;
    hn::Stream(hn::LowerHalf(dh, v), dh, at);
    hn::Stream(hn::UpperHalf(dh, v), dh, at + 4);
#endif
  } else {
    hn::StoreU(v, d, at);
  }
}

template <bool kFull, bool kBuf>
HWY_INLINE void CameraMap(float* buffer, float* pxMap, float* pyMap, const RymUndistortParams& p, int64_t xGap,
                          int64_t yGap, int64_t H, int64_t W) {
  // Up to eight lanes; a pixel's value depends only on (j, i) and the constants, so the
  // grouping changes no bit.
  const hn::CappedTag<float, 8> d;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  const int64_t N = int64_t(hn::Lanes(d));
  const CameraConsts<float> cs{p.cx, p.invFx, p.invFx2, p.k1, p.k2, p.twoP2, p.fxP2, p.fyP1};
  const CameraConsts<V> cv{hn::Set(d, p.cx),   hn::Set(d, p.invFx), hn::Set(d, p.invFx2), hn::Set(d, p.k1),
                           hn::Set(d, p.k2),   hn::Set(d, p.twoP2), hn::Set(d, p.fxP2),   hn::Set(d, p.fyP1)};
  // Columns as float(index): exact below 2^24, and no counter that stops there. The lane
  // indices are made once: this Highway's Iota goes through memory, and its narrow stores
  // followed by a wide load stalled every group.
  const auto lanes = hn::Iota(di, 0);
  auto colV = [&](int64_t j) { return hn::ConvertTo(d, hn::Add(hn::Set(di, int32_t(j)), lanes)); };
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
    const bool streamRow = stream && aligned && N >= 4;
    // An array whose loads would sit 4 KiB-aliased behind this row's map stores is not read:
    // its column terms are formed again from j with the same operations (the same bits).
    int use = 0;  // bit k: array k is read
    if constexpr (kBuf) {
      const float* arrays[3] = {a0, a1, a2};
      for (int k = 0; k < 3; ++k) use |= (!Aliases(xm, arrays[k]) && !Aliases(ym, arrays[k])) << k;
    }
    const auto row = [&](auto bits) {
      constexpr int kUse = decltype(bits)::value;
      int64_t j = 0;
      for (; j + N <= W; j += N) {
        const V jv = colV(j);
        V du, c1, c2, vx, vy;
        CameraColumnTerms<kFull, kUse>(d, jv, j, cv, a0, a1, a2, du, c1, c2);
        CameraPixel<kFull>(jv, du, c1, c2, rv, cv, vx, vy);
        CameraStore(d, vx, xm + j, streamRow);
        CameraStore(d, vy, ym + j, streamRow);
      }
      // The last width mod N pixels one at a time, with ordinary stores.
      const hn::CappedTag<float, 1> d1;
      const CameraConsts<hn::Vec<decltype(d1)>> c1v{
          hn::Set(d1, p.cx), hn::Set(d1, p.invFx), hn::Set(d1, p.invFx2), hn::Set(d1, p.k1),
          hn::Set(d1, p.k2), hn::Set(d1, p.twoP2), hn::Set(d1, p.fxP2),  hn::Set(d1, p.fyP1)};
      const CameraRow<hn::Vec<decltype(d1)>> r1v{hn::Set(d1, rs.i), hn::Set(d1, rs.dv), hn::Set(d1, rs.a),
                                                 hn::Set(d1, rs.b)};
      for (; j < W; ++j) {
        const auto jv = hn::Set(d1, float(j));
        hn::Vec<decltype(d1)> du, c1, c2, vx, vy;
        CameraColumnTerms<kFull, kUse>(d1, jv, j, c1v, a0, a1, a2, du, c1, c2);
        CameraPixel<kFull>(jv, du, c1, c2, r1v, c1v, vx, vy);
        hn::StoreU(vx, d1, xm + j);
        hn::StoreU(vy, d1, ym + j);
      }
    };
    if constexpr (!kBuf) {
      row(std::integral_constant<int, 0>());
    } else {
      switch (use) {
      case 0: row(std::integral_constant<int, 0>()); break;
      case 1: row(std::integral_constant<int, 1>()); break;
      case 2: row(std::integral_constant<int, 2>()); break;
      case 3: row(std::integral_constant<int, 3>()); break;
      case 4: row(std::integral_constant<int, 4>()); break;
      case 5: row(std::integral_constant<int, 5>()); break;
      case 6: row(std::integral_constant<int, 6>()); break;
      default: row(std::integral_constant<int, 7>()); break;
      }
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
