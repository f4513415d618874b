// The layer-up engine: bordered source, one weight table for both axes, a horizontal pass
// into the intermediate image and a vertical pass into the destination. 16u and 32f work in
// f32; 8u in 32-bit integers with f32 fractional terms.
#include <cmath>
#include <cstring>

#include "common/machine.h"
#include "core/memory.h"
#include "pyramid/up/layer_up.h"
#include "pyramid/up/layer_up_vector.h"

namespace rym {

// An integer rate R in [2, 10] whose samples all land exactly: every i R + 100 of the axis is
// an f32 integer, so p = R i and f = 0.
bool LayerUpIntegerRateAxis(const LayerUpAxis& a) {
  const int64_t R = int64_t(a.rate);
  if (float(R) != a.rate || R < 2 || R > 10 || 2 * a.r + 1 > kLayerUpMaxPhaseTaps) return false;
  const int64_t lim = int64_t(1) << 24;
  return a.first * R + 100 > -lim && a.end * R + 100 < lim;
}

namespace {

// Rows of the bordered source spread into T per kernel call: each sample and weight is formed
// once for the block.
constexpr int64_t kSpreadRows = 16;

struct Call {
  int64_t w, h, dstW, dstH, r, rho, t, M;
  float rate;
  uint8_t* work;
  LayerUpWorkLayout layout;
  LayerUpAxis Axis(int64_t end, int64_t limit) const { return {-t, end, limit, r, rho, rate}; }
};

// Samples of [first, end) whose reach may hold position y: a superset, in ascending order.
// A sample lands within 1 + |i rate + 100| 2^-24 of i rate, and reaches r positions from there.
void CandidateSamples(const Call& q, int64_t y, int64_t end, int64_t* a, int64_t* b) {
  const double m = double(q.r) + 2.0 + (std::fabs(double(y)) + double(q.r) + 200.0) * 0x1p-22;
  const int64_t lo = int64_t(std::floor((double(y) - m) / double(q.rate))) - 1;
  const int64_t hi = int64_t(std::ceil((double(y) + m) / double(q.rate))) + 1;
  *a = lo < -q.t ? -q.t : lo;
  *b = hi > end - 1 ? end - 1 : hi;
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

void Spread(int c, const uint16_t* s, int64_t sp, float* t, int64_t tp, int64_t rows,
            const LayerUpAxis& a, const LayerUpTaps& tap) {
  LayerUpSpreadRows16u(c, s, sp, t, tp, rows, a, tap);
}
void Spread(int c, const float* s, int64_t sp, float* t, int64_t tp, int64_t rows,
            const LayerUpAxis& a, const LayerUpTaps& tap) {
  LayerUpSpreadRows32f(c, s, sp, t, tp, rows, a, tap);
}

// 16u and 32f.
template <typename E, int C>
void RunFloat(const Call& q, const LayerUpTaps& tap, const E* src, int srcStep, E* dst, int dstStep) {
  const int64_t r = q.r, hb = q.h + 2 * r, sPitch = (q.w + 2 * r) * C;
  E* S = reinterpret_cast<E*>(q.work);
  float* N = reinterpret_cast<float*>(q.work + q.layout.table);
  float* T = reinterpret_cast<float*>(q.work + q.layout.image);
  const int64_t tPitch = (q.dstW + 2 * r) * C;
  Mirror(src, srcStep, {int32_t(q.w), int32_t(q.h)}, S, C, int32_t(r));

  // Weight table: entry r + z; then the reciprocals where the sum is not (nearly) zero.
  ZeroLarge_8u(reinterpret_cast<uint8_t*>(N), int32_t((q.M + 2 * r) * 4));
  const LayerUpAxis table = q.Axis(q.M + q.t, q.M);
  for (int64_t i = table.first; i < table.end; ++i) {
    const LayerUpSample s = LayerUpSampleAt(i, q.rate);
    int64_t lo, hi;
    LayerUpReach(table, s, &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) N[r + z] += LayerUpWeight(s, tap, r, z);
  }
  float* R = N + r;
  for (int64_t z = 0; z < q.M; ++z)
    if (std::fabs(R[z]) > kLayerUpMinNormal) R[z] = 1.0f / R[z];

  // Horizontal pass over every bordered row, in blocks of rows. The integer-rate spread
  // writes every position; T's border columns are never read.
  const LayerUpAxis across = q.Axis(q.w + r, q.dstW);
  if (!LayerUpIntegerRateAxis(across)) ZeroLarge_8u(reinterpret_cast<uint8_t*>(T), int32_t(hb * tPitch * 4));
  for (int64_t y = 0; y < hb; y += kSpreadRows) {
    const int64_t rows = hb - y < kSpreadRows ? hb - y : kSpreadRows;
    float* t = T + y * tPitch + r * C;
    Spread(C, S + y * sPitch, sPitch, t, tPitch, rows, across, tap);
    for (int64_t k = 0; k < rows; ++k) LayerUpScaleByTable32f(C, t + k * tPitch, R, q.dstW);
  }

  // Vertical pass, one destination row at a time: each value takes its terms in ascending
  // sample order, starting from +0.
  const int64_t rowElems = q.dstW * C;
  const LayerUpAxis down = q.Axis(q.h + r, q.dstH);
  float* acc = reinterpret_cast<float*>(q.work + q.layout.column);
  for (int64_t y = 0; y < q.dstH; ++y) {
    int64_t i0, i1;
    CandidateSamples(q, y, down.end, &i0, &i1);
    LayerUpRowTerms tm;
    tm.n = 0;
    bool fits = true;
    for (int64_t i = i0; i <= i1 && fits; ++i) {
      const LayerUpSample sm = LayerUpSampleAt(i, q.rate);
      int64_t lo, hi;
      LayerUpReach(down, sm, &lo, &hi);
      if (y < lo || y > hi) continue;
      if (tm.n == kLayerUpMaxTerms) {
        fits = false;
        break;
      }
      tm.rows[tm.n] = T + (r + i) * tPitch + r * C;
      tm.w[tm.n++] = LayerUpWeight(sm, tap, r, y);
    }
    if (fits) {
      if constexpr (sizeof(E) == 4) LayerUpColumnRow32f(reinterpret_cast<float*>(RowAt(dst, dstStep, y)), tm, R[y], rowElems);
      else LayerUpColumnRow16u(reinterpret_cast<uint16_t*>(RowAt(dst, dstStep, y)), tm, R[y], rowElems);
      continue;
    }
    // More terms than the fused row holds: accumulate in memory, in the same order.
    float* a = sizeof(E) == 4 ? reinterpret_cast<float*>(RowAt(dst, dstStep, y)) : acc;
    ZeroLarge_8u(reinterpret_cast<uint8_t*>(a), int32_t(rowElems * 4));
    for (int64_t i = i0; i <= i1; ++i) {
      const LayerUpSample sm = LayerUpSampleAt(i, q.rate);
      int64_t lo, hi;
      LayerUpReach(down, sm, &lo, &hi);
      if (y < lo || y > hi) continue;
      LayerUpAxpyRow32f(a, T + (r + i) * tPitch + r * C, LayerUpWeight(sm, tap, r, y), rowElems);
    }
    if constexpr (sizeof(E) == 4) LayerUpScaleRow32f(a, R[y], rowElems);
    else LayerUpStoreRow16u(RowAt(dst, dstStep, y), a, R[y], rowElems);
  }
}

// 8u: integer accumulation, f32 fractional terms, 2^15-scaled normalisation.
template <int C>
void Run8u(const Call& q, const int16_t* tap16, const LayerUpTaps& tap, const uint8_t* src,
           int srcStep, uint8_t* dst, int dstStep) {
  const int64_t r = q.r, hb = q.h + 2 * r, sPitch = (q.w + 2 * r) * C;
  uint8_t* S = q.work;
  float* N = reinterpret_cast<float*>(q.work + q.layout.table);
  int32_t* acc = reinterpret_cast<int32_t*>(q.work + q.layout.column);
  int32_t* T = reinterpret_cast<int32_t*>(q.work + q.layout.image);
  const int64_t tPitch = (q.dstW + 2 * r) * C;
  Mirror(src, srcStep, {int32_t(q.w), int32_t(q.h)}, S, C, int32_t(r));

  ZeroLarge_8u(reinterpret_cast<uint8_t*>(N), int32_t((q.M + 2 * r) * 4));
  float* Ninv = N + r;
  const LayerUpAxis table = q.Axis(q.M + q.t, q.M);
  for (int64_t i = table.first; i < table.end; ++i) {
    const LayerUpSample s = LayerUpSampleAt(i, q.rate);
    int64_t lo, hi;
    LayerUpReach(table, s, &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) {
      const int64_t j = z - s.p + r;
      Ninv[z] = s.exact ? Ninv[z] + tap[j]
                        : FusedMulAdd(-s.f, tap[j] - tap[j - 1], Ninv[z] + tap[j]);
    }
  }
  for (int64_t z = 0; z < q.M; ++z)
    if (std::fabs(Ninv[z]) > kLayerUpMinNormal) Ninv[z] = float(32768.0 * (1.0 / double(Ninv[z])));

  // The integer-rate spread writes every position; T's border columns are never read.
  const LayerUpAxis across = q.Axis(q.w + r, q.dstW);
  if (!LayerUpIntegerRateAxis(across)) ZeroLarge_8u(reinterpret_cast<uint8_t*>(T), int32_t(hb * tPitch * 4));
  for (int64_t y = 0; y < hb; y += kSpreadRows) {
    const int64_t rows = hb - y < kSpreadRows ? hb - y : kSpreadRows;
    int32_t* t = T + y * tPitch + r * C;
    LayerUpSpreadRows8u(C, S + y * sPitch, sPitch, t, tPitch, rows, across, tap16);
    for (int64_t k = 0; k < rows; ++k) LayerUpNormRow8u(C, t + k * tPitch, Ninv, q.dstW);
  }

  // Vertical pass, one destination row at a time (integer sums: the order is free, the
  // ascending one is kept).
  const int64_t rowElems = q.dstW * C;
  const LayerUpAxis down = q.Axis(q.h + r, q.dstH);
  for (int64_t y = 0; y < q.dstH; ++y) {
    int64_t i0, i1;
    CandidateSamples(q, y, down.end, &i0, &i1);
    LayerUpRowTerms tm;
    tm.n = 0;
    bool fits = true;
    for (int64_t i = i0; i <= i1; ++i) {
      const LayerUpSample sm = LayerUpSampleAt(i, q.rate);
      int64_t lo, hi;
      LayerUpReach(down, sm, &lo, &hi);
      if (y < lo || y > hi) continue;
      if (tm.n == kLayerUpMaxTerms) {
        fits = false;
        break;
      }
      const int64_t j = y - sm.p + r;
      tm.rows[tm.n] = T + (r + i) * tPitch + r * C;
      tm.exact[tm.n] = sm.exact;
      tm.tap[tm.n] = tap16[j];
      tm.f[tm.n] = sm.f;
      tm.tapJ[tm.n] = tap[j];
      tm.tapJm1[tm.n] = sm.exact ? 0.0f : tap[j - 1];
      ++tm.n;
    }
    if (fits) {
      LayerUpColumnRow8u(RowAt(dst, dstStep, y), tm, Ninv[y], rowElems);
      continue;
    }
    // More terms than the fused row holds: accumulate in memory.
    ZeroLarge_8u(reinterpret_cast<uint8_t*>(acc), int32_t(rowElems * 4));
    for (int64_t i = i0; i <= i1; ++i) {
      const LayerUpSample sm = LayerUpSampleAt(i, q.rate);
      int64_t lo, hi;
      LayerUpReach(down, sm, &lo, &hi);
      if (y < lo || y > hi) continue;
      const int64_t j = y - sm.p + r;
      const int32_t* t = T + (r + i) * tPitch + r * C;
      if (sm.exact) LayerUpAddExactRow8u(acc, t, tap16[j], rowElems);
      else LayerUpAddFracRow8u(acc, t, sm.f, tap[j], tap[j - 1], rowElems);
    }
    LayerUpStoreRow8u(RowAt(dst, dstStep, y), acc, Ninv[y], rowElems);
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
  const LayerUpTaps tap{tap16, f.tapBytes == 4 ? static_cast<const float*>(spec.kernel) : nullptr};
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
