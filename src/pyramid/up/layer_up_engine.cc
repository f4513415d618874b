// The layer-up engine: bordered source, one weight table for both axes, a horizontal pass
// into the intermediate image and a vertical pass into the destination. 16u and 32f work in
// f32; 8u in 32-bit integers with f32 fractional terms.
#include <cmath>
#include <cstring>

#include "common/machine.h"
#include "core/memory.h"
#include "pyramid/up/layer_up.h"

namespace rym {
namespace {

constexpr float kMinNormal = 1.17549435e-38f;  // 2^-126

// Where sample i lands: position p and fraction f; an exact sample has |f| <= 2^-126.
struct Sample {
  int64_t p;
  float f;
  bool exact;
};
Sample SampleAt(int64_t i, float rate) {
  const float fi = float(i);
  const int64_t p = int64_t(CvtTruncToI32(FusedMulAdd(fi, rate, 100.0f))) - 100;
  const float f = FusedMulAdd(fi, rate, -float(p));
  return {p, f, std::fabs(f) <= kMinNormal};
}

// The stored taps read as f32.
struct Taps {
  const int16_t* i16;  // 8u, 16u specs
  const float* f32;    // 32f specs
  float operator[](int64_t j) const { return i16 ? float(i16[j]) : f32[j]; }
};

struct Call {
  int64_t w, h, dstW, dstH, r, rho, t, M;
  float rate;
  uint8_t* work;
  LayerUpWorkLayout layout;
};

// The first and last position in [0, limit) that sample i reaches.
inline void ReachOf(const Call& q, const Sample& s, int64_t limit, int64_t* lo, int64_t* hi) {
  int64_t a = s.exact ? s.p - q.rho : s.p - q.r + 1;
  int64_t b = s.exact ? s.p + q.rho : s.p + q.r;
  *lo = a < 0 ? 0 : a;
  *hi = b > limit - 1 ? limit - 1 : b;
}

// Weight of sample s at position z within its reach, the taps read as f32.
inline float WeightAt(const Sample& s, const Taps& tap, int64_t r, int64_t z) {
  const int64_t j = z - s.p + r;
  if (s.exact) return tap[j];
  return FusedMulAdd(-s.f, tap[j] - tap[j - 1], tap[j]);
}

void Mirror(const uint8_t* s, int step, RymSize32 roi, uint8_t* d, int c, int32_t r) {
  if (c == 1) LayerUpMirrorCopy_8u_C1R(s, step, roi, d, 3, 0, r, r, r, r);
  else LayerUpMirrorCopy_8u_C3R(s, step, roi, d, 3, 0, 0, 0, r, r, r, r);
}
void Mirror(const uint16_t* s, int step, RymSize32 roi, uint16_t* d, int c, int32_t r) {
  if (c == 1) LayerUpMirrorCopy_16u_C1R(s, step, roi, d, 3, 0, r, r, r, r);
  else LayerUpMirrorCopy_16u_C3R(s, step, roi, d, 3, 0, 0, 0, r, r, r, r);
}
void Mirror(const float* s, int step, RymSize32 roi, float* d, int c, int32_t r) {
  if (c == 1) LayerUpMirrorCopy_32f_C1R(s, step, roi, d, 3, 0.0f, r, r, r, r);
  else LayerUpMirrorCopy_32f_C3R(s, step, roi, d, 3, 0.0f, 0.0f, 0.0f, r, r, r, r);
}

template <typename E>
E* RowAt(E* base, int step, int64_t y) {
  return reinterpret_cast<E*>(reinterpret_cast<uint8_t*>(base) + y * int64_t(step));
}

// 16u and 32f.
template <typename E, int C>
void RunFloat(const Call& q, const Taps& tap, const E* src, int srcStep, E* dst, int dstStep) {
  const int64_t r = q.r, hb = q.h + 2 * r, sPitch = (q.w + 2 * r) * C;
  E* S = reinterpret_cast<E*>(q.work);
  float* N = reinterpret_cast<float*>(q.work + q.layout.table);
  float* T = reinterpret_cast<float*>(q.work + q.layout.image);
  const int64_t tPitch = (q.dstW + 2 * r) * C;
  Mirror(src, srcStep, {int32_t(q.w), int32_t(q.h)}, S, C, int32_t(r));

  // Weight table: entry r + z; then the reciprocals where the sum is not (nearly) zero.
  ZeroLarge_8u(reinterpret_cast<uint8_t*>(N), int32_t((q.M + 2 * r) * 4));
  for (int64_t i = -q.t; i < q.M + q.t; ++i) {
    const Sample s = SampleAt(i, q.rate);
    int64_t lo, hi;
    ReachOf(q, s, q.M, &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) N[r + z] += WeightAt(s, tap, r, z);
  }
  float* R = N + r;
  for (int64_t z = 0; z < q.M; ++z)
    if (std::fabs(R[z]) > kMinNormal) R[z] = 1.0f / R[z];

  // Horizontal pass over every bordered row.
  ZeroLarge_8u(reinterpret_cast<uint8_t*>(T), int32_t(hb * tPitch * 4));
  for (int64_t y = 0; y < hb; ++y) {
    const E* s = S + y * sPitch;
    float* t = T + y * tPitch + r * C;
    for (int64_t i = -q.t; i < q.w + r; ++i) {
      const Sample sm = SampleAt(i, q.rate);
      int64_t lo, hi;
      ReachOf(q, sm, q.dstW, &lo, &hi);
      const E* u = s + (r + i) * C;
      for (int64_t z = lo; z <= hi; ++z) {
        const float wt = WeightAt(sm, tap, r, z);
        for (int c = 0; c < C; ++c) t[z * C + c] = FusedMulAdd(wt, float(u[c]), t[z * C + c]);
      }
    }
    for (int64_t z = 0; z < q.dstW; ++z)
      for (int c = 0; c < C; ++c) t[z * C + c] *= R[z];
  }

  // Vertical pass. Each output value takes its terms in ascending sample order, so running
  // the samples outermost over whole rows gives the bits of a column-by-column walk.
  const int64_t rowElems = q.dstW * C;
  if constexpr (sizeof(E) == 4) {
    for (int64_t y = 0; y < q.dstH; ++y)
      ZeroLarge_8u(reinterpret_cast<uint8_t*>(RowAt(dst, dstStep, y)), int32_t(rowElems * 4));
    for (int64_t i = -q.t; i < q.h + r; ++i) {
      const Sample sm = SampleAt(i, q.rate);
      int64_t lo, hi;
      ReachOf(q, sm, q.dstH, &lo, &hi);
      const float* t = T + (r + i) * tPitch + r * C;
      for (int64_t y = lo; y <= hi; ++y) {
        const float wt = WeightAt(sm, tap, r, y);
        float* d = RowAt(dst, dstStep, y);
        for (int64_t e = 0; e < rowElems; ++e) d[e] = FusedMulAdd(wt, t[e], d[e]);
      }
    }
    for (int64_t y = 0; y < q.dstH; ++y) {
      float* d = RowAt(dst, dstStep, y);
      for (int64_t e = 0; e < rowElems; ++e) d[e] *= R[y];
    }
  } else {
    float* acc = reinterpret_cast<float*>(q.work + q.layout.column);
    for (int64_t z = 0; z < q.dstW; ++z) {
      ZeroLarge_8u(reinterpret_cast<uint8_t*>(acc), int32_t(q.dstH * C * 4));
      for (int64_t i = -q.t; i < q.h + r; ++i) {
        const Sample sm = SampleAt(i, q.rate);
        int64_t lo, hi;
        ReachOf(q, sm, q.dstH, &lo, &hi);
        const float* t = T + (r + i) * tPitch + (r + z) * C;
        for (int64_t y = lo; y <= hi; ++y) {
          const float wt = WeightAt(sm, tap, r, y);
          for (int c = 0; c < C; ++c) acc[y * C + c] = FusedMulAdd(wt, t[c], acc[y * C + c]);
        }
      }
      for (int64_t y = 0; y < q.dstH; ++y) {
        E* d = RowAt(dst, dstStep, y) + z * C;
        for (int c = 0; c < C; ++c) {
          const float v = acc[y * C + c] * R[y];
          d[c] = v > 65535.0f ? E(65535) : E(uint32_t(CvtTruncToI32(OrderedMax(0.0f, v))));
        }
      }
    }
  }
}

// 8u: integer accumulation, f32 fractional terms, 2^15-scaled normalisation.
template <int C>
void Run8u(const Call& q, const int16_t* tap16, const Taps& tap, const uint8_t* src, int srcStep,
           uint8_t* dst, int dstStep) {
  const int64_t r = q.r, hb = q.h + 2 * r, sPitch = (q.w + 2 * r) * C;
  uint8_t* S = q.work;
  float* N = reinterpret_cast<float*>(q.work + q.layout.table);
  int32_t* Cacc = reinterpret_cast<int32_t*>(q.work + q.layout.column);
  int32_t* T = reinterpret_cast<int32_t*>(q.work + q.layout.image);
  const int64_t tPitch = (q.dstW + 2 * r) * C;
  Mirror(src, srcStep, {int32_t(q.w), int32_t(q.h)}, S, C, int32_t(r));

  ZeroLarge_8u(reinterpret_cast<uint8_t*>(N), int32_t((q.M + 2 * r) * 4));
  float* Ninv = N + r;
  for (int64_t i = -q.t; i < q.M + q.t; ++i) {
    const Sample s = SampleAt(i, q.rate);
    int64_t lo, hi;
    ReachOf(q, s, q.M, &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) {
      const int64_t j = z - s.p + r;
      Ninv[z] = s.exact ? Ninv[z] + tap[j]
                        : FusedMulAdd(-s.f, tap[j] - tap[j - 1], Ninv[z] + tap[j]);
    }
  }
  for (int64_t z = 0; z < q.M; ++z)
    if (std::fabs(Ninv[z]) > kMinNormal) Ninv[z] = float(32768.0 * (1.0 / double(Ninv[z])));

  // The fractional term of a value u between taps j - 1 and j.
  auto frac = [&tap](const Sample& s, int64_t j, float u) {
    const float p = tap[j] * u;
    const float d = FusedMulAdd(tap[j - 1], u, -p);
    return FusedMulAdd(s.f, d, p);
  };

  ZeroLarge_8u(reinterpret_cast<uint8_t*>(T), int32_t(hb * tPitch * 4));
  for (int64_t y = 0; y < hb; ++y) {
    const uint8_t* s = S + y * sPitch;
    int32_t* t = T + y * tPitch + r * C;
    for (int64_t i = -q.t; i < q.w + r; ++i) {
      const Sample sm = SampleAt(i, q.rate);
      int64_t lo, hi;
      ReachOf(q, sm, q.dstW, &lo, &hi);
      const uint8_t* u = s + (r + i) * C;
      for (int64_t z = lo; z <= hi; ++z) {
        const int64_t j = z - sm.p + r;
        for (int c = 0; c < C; ++c) {
          const int32_t add = sm.exact ? int32_t(tap16[j]) * int32_t(u[c])
                                       : CvtTruncToI32(double(frac(sm, j, float(u[c]))) + 0.5);
          t[z * C + c] = WrapAdd32(t[z * C + c], add);
        }
      }
    }
    for (int64_t z = 0; z < q.dstW; ++z)
      for (int c = 0; c < C; ++c)
        t[z * C + c] = CvtTruncToI32(FusedMulAdd(float(t[z * C + c]), Ninv[z], 128.0f)) >> 8;
  }

  for (int64_t z = 0; z < q.dstW; ++z) {
    ZeroLarge_8u(reinterpret_cast<uint8_t*>(Cacc), int32_t(q.dstH * C * 4));
    for (int64_t i = -q.t; i < q.h + r; ++i) {
      const Sample sm = SampleAt(i, q.rate);
      int64_t lo, hi;
      ReachOf(q, sm, q.dstH, &lo, &hi);
      const int32_t* t = T + (r + i) * tPitch + (r + z) * C;
      for (int64_t y = lo; y <= hi; ++y) {
        const int64_t j = y - sm.p + r;
        for (int c = 0; c < C; ++c) {
          const int32_t add = sm.exact ? WrapMul32(tap16[j], t[c])
                                       : CvtTruncToI32(frac(sm, j, float(t[c])));
          Cacc[y * C + c] = WrapAdd32(Cacc[y * C + c], add);
        }
      }
    }
    for (int64_t y = 0; y < q.dstH; ++y) {
      uint8_t* d = RowAt(dst, dstStep, y) + z * C;
      for (int c = 0; c < C; ++c) {
        const int32_t v = CvtTruncToI32(FusedMulAdd(float(Cacc[y * C + c]), Ninv[y], 2097152.0f)) >> 22;
        d[c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
}

}  // namespace

RymResult LayerUpRun(const LayerUpForm& f, const void* pSrc, int srcStep, RymSize32 srcRoi,
                     void* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec& spec) {
  const int64_t k = spec.kernelSize, r = k >> 1;
  const float rate = spec.rate;
  Call q;
  q.w = srcRoi.width;
  q.h = srcRoi.height;
  q.dstW = dstRoi.width;
  q.dstH = dstRoi.height;
  q.r = r;
  q.rate = rate;
  q.M = q.dstW > q.dstH ? q.dstW : q.dstH;
  q.work = static_cast<uint8_t*>(spec.work);
  q.layout = LayerUpWorkNeed(f, q.w, q.h, q.dstW, q.dstH, k);
  q.t = int64_t(double(float(r) / rate) + 0.5);

  const int16_t* tap16 = f.tapBytes == 2 ? static_cast<const int16_t*>(spec.kernel) : nullptr;
  const Taps tap{tap16, f.tapBytes == 4 ? static_cast<const float*>(spec.kernel) : nullptr};
  const bool zeroEnd = tap16 ? tap16[0] == 0 : tap.f32[0] == 0.0f;
  q.rho = zeroEnd ? r - 1 : r;

  const bool c3 = f.channels == 3;
  if (f.elemType == rymElem32f) {
    const float* s = static_cast<const float*>(pSrc);
    float* d = static_cast<float*>(pDst);
    if (c3) RunFloat<float, 3>(q, tap, s, srcStep, d, dstStep);
    else RunFloat<float, 1>(q, tap, s, srcStep, d, dstStep);
  } else if (f.elemType == rymElem16u) {
    const uint16_t* s = static_cast<const uint16_t*>(pSrc);
    uint16_t* d = static_cast<uint16_t*>(pDst);
    if (c3) RunFloat<uint16_t, 3>(q, tap, s, srcStep, d, dstStep);
    else RunFloat<uint16_t, 1>(q, tap, s, srcStep, d, dstStep);
  } else {
    const uint8_t* s = static_cast<const uint8_t*>(pSrc);
    uint8_t* d = static_cast<uint8_t*>(pDst);
    if (c3) Run8u<3>(q, tap16, tap, s, srcStep, d, dstStep);
    else Run8u<1>(q, tap16, tap, s, srcStep, d, dstStep);
  }
  return rymOk;
}

}  // namespace rym
