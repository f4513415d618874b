// The row stages: for each stage, which outputs of a row take which chain (by index) and
// where its taps live; the row loop itself is the per-target engine.
#include <cstdlib>
#include <cstring>

#include "common/divisor.h"
#include "filter/pipeline/row_pass.h"
#include "filter/pipeline/rows8u_k5_16s.h"
#include "filter/pipeline/row_stage.h"

namespace rym {
namespace {


// Every integer partial sum of these taps over 16-bit pixels fits 32 bits.
bool IntSumsFit(const int16_t* k, int K) {
  int64_t s = 0;
  for (int j = 0; j < K; ++j) s += std::abs(int32_t(k[j]));
  return s <= 65535;
}

// Middle pixels of a row (width - K + 1, or 0).
int64_t Middle(int w, int K) { return w - K + 1 > 0 ? w - K + 1 : 0; }
// Blocks of P while more than P middle pixels remain: the last 1 .. P go singly.
int32_t BlocksLeavingOne(int64_t n, int P) { return n > 0 ? int32_t((n - 1) / P * P) : 0; }

// Ends and rest by one chain, the first n1 middle outputs by another.
RowZonePlan Zones(RowChain ends, RowChain mid1, int64_t n1) {
  RowZonePlan z;
  z.edge = z.rest = ends;
  z.mid1 = mid1;
  z.n1 = int32_t(n1);
  return z;
}

// The one-channel 16s stages: integer taps k, float copies f, the reciprocal, the zones.
int RowStage16sC1(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                  RymSize32 roi, const int16_t* pKernel, const float* f, int K, int anchor,
                  int borderType, int16_t borderValue, int divisor, const RowZonePlan& zones) {
  if (roi.height < 1) return 0;
  RowStageDesc d =
      MakeRowStageDesc(pSrc, srcStep, ppDst, roi, K, anchor, borderType, &borderValue, 1, pBuffer);
  d.plan.taps.f = f;
  d.plan.taps.k = pKernel;
  d.plan.taps.r = FloatReciprocal(divisor);
  d.plan.taps.intSafe = IntSumsFit(pKernel, K);
  d.plan.zones = zones;
  return RowStageRun_16s(d);
}

}  // namespace

// ---- 16s, one channel ----

int RowStageK3_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, RymSize32 roi,
                       const int16_t* pKernel, int anchor, int borderType, int16_t borderValue,
                       int divisor, uint8_t* pBuffer) {
  const float f[3] = {float(pKernel[0]), float(pKernel[1]), float(pKernel[2])};
  // Vector blocks only from width 17 on, then for every middle output.
  const bool blocks = roi.width >= 17;
  const RowChain mid = blocks ? Chain(kRowIntSum, false, true) : RowChain();
  return RowStage16sC1(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, f, 3, anchor, borderType,
                       borderValue, divisor,
                       Zones(Chain(kRowK3Split), mid, blocks ? roi.width - 2 : 0));
}

int RowStageK5_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* pKernel, int anchor, int borderType,
                       int16_t borderValue, int divisor) {
  float f[5];
  for (int j = 0; j < 5; ++j) f[j] = float(pKernel[j]);
  return RowStage16sC1(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, f, 5, anchor, borderType,
                       borderValue, divisor,
                       Zones(Chain(kRowK5Pair, false, true), Chain(kRowK5IntPlus, false, true),
                             Middle(roi.width, 5) / 16 * 16));
}

int RowStageKN_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* pKernel, int kernelSize, int anchor,
                       int borderType, int16_t borderValue, int divisor) {
  const int K = kernelSize;
  // Float copies of the taps after the edge buffer (8K bytes) and a reserved area (16K + 16).
  float* f = AlignUp<float>(pBuffer + 8 * int64_t(K), 16) + 4 * int64_t(K) + 4;
  for (int j = 0; j < K; ++j) f[j] = float(pKernel[j]);
  return RowStage16sC1(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, f, K, anchor, borderType,
                       borderValue, divisor,
                       Zones(Chain(kRowFma, false, true), Chain(kRowQuads, false, true),
                             Middle(roi.width, K) / 16 * 16));
}

// ---- 16s, three channels: float taps f and pre-scaled taps s = f r ----

namespace {
// Fills f and s from the kernel and returns r.
float ScaledTaps(const int16_t* pKernel, int K, int divisor, float* f, float* s) {
  const float r = FloatReciprocal(divisor);
  for (int j = 0; j < K; ++j) {
    f[j] = float(pKernel[j]);
    s[j] = f[j] * r;
  }
  return r;
}

int RowStage16sC3(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                  RymSize32 roi, const float* f, const float* s, float r, int K, int anchor,
                  int borderType, const int16_t* pBorderValue, const RowZonePlan& zones) {
  if (roi.height < 1) return 0;
  RowStageDesc d =
      MakeRowStageDesc(pSrc, srcStep, ppDst, roi, K, anchor, borderType, pBorderValue, 3, pBuffer);
  d.plan.taps.f = f;
  d.plan.taps.s = s;
  d.plan.taps.r = r;
  d.plan.zones = zones;
  return RowStageRun_16s(d);
}

// Sizes 3 and 5: 8-pixel blocks while fewer than width - (K + 7) are done, then for kernel
// size 3 one 4-pixel block while fewer than width - 6 are done.
int RowStage16sC3Small(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* pKernel, int K, int anchor, int borderType,
                       const int16_t* pBorderValue, int divisor) {
  const int64_t w = roi.width;
  int64_t blockPixels = 0;
  while (blockPixels < w - (K + 7)) blockPixels += 8;
  if (K == 3 && blockPixels < w - 6) blockPixels += 4;
  float f[5], s[5];
  const float r = ScaledTaps(pKernel, K, divisor, f, s);
  return RowStage16sC3(pSrc, srcStep, ppDst, pBuffer, roi, f, s, r, K, anchor, borderType,
                       pBorderValue,
                       Zones(Chain(kRowMidFirst, false, true), Chain(kRowUp, true, false),
                             blockPixels));
}
}  // namespace

int RowStageK3_16s_C3R(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* pKernel, int anchor, int borderType,
                       const int16_t* pBorderValue, int divisor) {
  return RowStage16sC3Small(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, 3, anchor, borderType,
                            pBorderValue, divisor);
}

int RowStageK5_16s_C3R(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* pKernel, int anchor, int borderType,
                       const int16_t* pBorderValue, int divisor) {
  return RowStage16sC3Small(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, 5, anchor, borderType,
                            pBorderValue, divisor);
}

int RowStageKN_16s_C3R(const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* pKernel, int kernelSize, int anchor,
                       int borderType, const int16_t* pBorderValue, int divisor) {
  const int K = kernelSize;
  // Pre-scaled taps at the first 16-byte boundary after the edge area (24K bytes), then
  // plain float copies.
  float* s = AlignUp<float>(pBuffer + 24 * int64_t(K), 16);
  float* f = AlignUp<float>(s + K, 16);
  const float r = ScaledTaps(pKernel, K, divisor, f, s);
  const int64_t wk = int64_t(roi.width) - K;
  return RowStage16sC3(pSrc, srcStep, ppDst, pBuffer, roi, f, s, r, K, anchor, borderType,
                       pBorderValue,
                       Zones(Chain(kRowProdSum, false, true), Chain(kRowGrouped3, true, false),
                             wk >= 8 ? wk / 8 * 8 : 0));
}

// ---- 16u ----

namespace {
int RowStage16uC1(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                  const float* pTaps, int K, int anchor, int borderType, uint16_t borderValue,
                  int divisor, uint8_t* pBuffer, RowChain ends, RowChain blocks) {
  if (roi.height < 1) return 0;
  RowStageDesc d = MakeRowStageDesc(pSrc, srcStep, ppDst, roi, K, anchor, borderType,
                                    &borderValue, 1, pBuffer);
  d.plan.taps.f = pTaps;
  d.plan.taps.fs = 4;
  d.plan.taps.r = FloatReciprocal(divisor);
  d.plan.zones.edge = d.plan.zones.rest = ends;
  d.plan.zones.mid1 = blocks;
  d.plan.zones.n1 = int32_t(Middle(roi.width, K) / 4 * 4);
  return RowStageRun_16u(d);
}
}  // namespace

int RowStageK3_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                       const float* pTaps, int anchor, int borderType, uint16_t borderValue,
                       int divisor, uint8_t* pBuffer) {
  return RowStage16uC1(pSrc, srcStep, ppDst, roi, pTaps, 3, anchor, borderType, borderValue,
                       divisor, pBuffer, Chain(kRowK3Split), Chain(kRowMidFirst, false, true));
}

int RowStageK5_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                       const float* pTaps, int anchor, int borderType, uint16_t borderValue,
                       int divisor, uint8_t* pBuffer) {
  return RowStage16uC1(pSrc, srcStep, ppDst, roi, pTaps, 5, anchor, borderType, borderValue,
                       divisor, pBuffer, Chain(kRowK5Pair, false, true),
                       Chain(kRowDownFirst, false, true));
}

namespace {
int RowStage16uC3(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                  const float* pTaps, int copies, int K, int anchor, int borderType,
                  const uint16_t* pBorderValue, int divisor, uint8_t* pBuffer, int P,
                  RowChain single, RowChain block) {
  if (roi.height < 1) return 0;
  RowStageDesc d =
      MakeRowStageDesc(pSrc, srcStep, ppDst, roi, K, anchor, borderType, pBorderValue, 3, pBuffer);
  d.plan.taps.f = pTaps;
  d.plan.taps.fs = copies;
  d.plan.taps.r = FloatReciprocal(divisor);
  d.plan.zones.edge = d.plan.zones.rest = single;
  d.plan.zones.mid1 = block;
  d.plan.zones.n1 = BlocksLeavingOne(Middle(roi.width, K), P);
  return RowStageRun_16u(d);
}
}  // namespace

int RowStageK3_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                       const float* pTaps, int anchor, int borderType,
                       const uint16_t* pBorderValue, int divisor, uint8_t* pBuffer) {
  return RowStage16uC3(pSrc, srcStep, ppDst, roi, pTaps, 8, 3, anchor, borderType, pBorderValue,
                       divisor, pBuffer, 8, Chain(kRowUp, false, true),
                       Chain(kRowMidFirst, false, true));
}
int RowStageK3_16u_C3R_Narrow(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst,
                              RymSize32 roi, const float* pTaps, int anchor, int borderType,
                              const uint16_t* pBorderValue, int divisor, uint8_t* pBuffer) {
  return RowStage16uC3(pSrc, srcStep, ppDst, roi, pTaps, 4, 3, anchor, borderType, pBorderValue,
                       divisor, pBuffer, 4, Chain(kRowUp, false, true),
                       Chain(kRowMidFirst, false, true));
}
int RowStageK5_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                       const float* pTaps, int anchor, int borderType,
                       const uint16_t* pBorderValue, int divisor, uint8_t* pBuffer) {
  return RowStage16uC3(pSrc, srcStep, ppDst, roi, pTaps, 8, 5, anchor, borderType, pBorderValue,
                       divisor, pBuffer, 8, Chain(kRowUp, false, true),
                       Chain(kRowMidFirst, false, true));
}
int RowStageKN_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,
                       const float* pTaps, int kernelSize, int anchor, int borderType,
                       const uint16_t* pBorderValue, int divisor, uint8_t* pBuffer) {
  return RowStage16uC3(pSrc, srcStep, ppDst, roi, pTaps, 8, kernelSize, anchor, borderType,
                       pBorderValue, divisor, pBuffer, 8, Chain(kRowLanes16, false, true),
                       Chain(kRowGrouped3, false, true));
}

// ---- 32f: tap j at pTaps[8 j] ----

namespace {
int RowStage32f(const float* pSrc, int srcStep, float* const* ppDst, float* pWork, RymSize32 roi,
                const float* pTaps, int K, int anchor, int borderType, const float* values,
                int C, const RowZonePlan& zones) {
  if (roi.height < 1) return 0;
  RowStageDesc d =
      MakeRowStageDesc(pSrc, srcStep, ppDst, roi, K, anchor, borderType, values, C, pWork);
  d.plan.taps.f = pTaps;
  d.plan.taps.fs = 8;
  d.plan.zones = zones;
  return RowStageRun_32f(d);
}
}  // namespace

int RowStageK3_32f_C1R(const float* pSrc, int srcStep, float* const* ppDst, float* pWork,
                       RymSize32 roi, const float* pTaps, int anchor, int borderType,
                       float borderValue) {
  return RowStage32f(pSrc, srcStep, ppDst, pWork, roi, pTaps, 3, anchor, borderType,
                     &borderValue, 1, Zones(Chain(kRowMidFirst), Chain(kRowMidFirst), 0));
}

int RowStageK5_32f_C1R(const float* pSrc, int srcStep, float* const* ppDst, float* pWork,
                       RymSize32 roi, const float* pTaps, int anchor, int borderType,
                       float borderValue) {
  // The first 16b interior outputs, b = floor((q - 1) / 2) with q = floor((w - 3) / 8), take
  // the last-tap-first chain when b >= 2.
  const int64_t q = (int64_t(roi.width) - 3) >= 0 ? (int64_t(roi.width) - 3) / 8 : -1;
  const int64_t b = q >= 1 ? (q - 1) / 2 : -1;
  return RowStage32f(pSrc, srcStep, ppDst, pWork, roi, pTaps, 5, anchor, borderType,
                     &borderValue, 1,
                     Zones(Chain(kRowMidFirst), Chain(kRowDownFirst), b >= 2 ? 16 * b : 0));
}

RymResult RowPipeKN_32f_C1R(const float* pSrc, int srcStep, float** ppDst, float* pWork,
                            RymSize32 roi, const float* pTaps, int kernelSize, int anchor,
                            int borderType, float borderValue) {
  const int K = kernelSize;
  RowZonePlan z = Zones(Chain(kRowFma), Chain(kRowFma), 0);
  const int64_t w = roi.width;
  if (w >= 33 && w > K) {
    // Interior kernel: 16-output blocks while more than 16 remain, then 8-output blocks
    // while more than 8 remain, then single outputs.
    int64_t rem = w - K + 1, n1 = 0, n2 = 0;
    while (rem > 16) n1 += 16, rem -= 16;
    while (rem > 8) n2 += 8, rem -= 8;
    z.mid1 = Chain(kRowG5);
    z.n1 = int32_t(n1);
    z.mid2 = Chain(kRowG6);
    z.n2 = int32_t(n2);
    z.rest = Chain(kRowG3);
  }
  RowStage32f(pSrc, srcStep, ppDst, pWork, roi, pTaps, K, anchor, borderType, &borderValue, 1, z);
  return rymOk;
}

int RowStageK3_32f_C3R(const float* pSrc, int srcStep, float* const* ppDst, float* pWork,
                       RymSize32 roi, const float* pTaps, int anchor, int borderType,
                       const float* pBorderValue) {
  const int64_t w = roi.width;
  const int64_t b16 = w >= 19 ? (w - 3) / 16 : 0;
  const int64_t b8 = 16 * b16 < w - 10 ? (w - 3 - 16 * b16) / 8 : 0;
  return RowStage32f(pSrc, srcStep, ppDst, pWork, roi, pTaps, 3, anchor, borderType,
                     pBorderValue, 3, Zones(Chain(kRowUp), Chain(kRowMidFirst), 16 * b16 + 8 * b8));
}

int RowStageK5_32f_C3R(const float* pSrc, int srcStep, float* const* ppDst, float* pWork,
                       RymSize32 roi, const float* pTaps, int anchor, int borderType,
                       const float* pBorderValue) {
  const int64_t w = roi.width;
  const int64_t b16 = w >= 21 ? (3 * w - 13) / 48 : 0;
  const int64_t b8 = 48 * b16 < 3 * w - 36 ? (3 * w - 48 * b16 - 13) / 24 : 0;
  return RowStage32f(pSrc, srcStep, ppDst, pWork, roi, pTaps, 5, anchor, borderType,
                     pBorderValue, 3, Zones(Chain(kRowUp), Chain(kRowMidFirst), 16 * b16 + 8 * b8));
}

int RowStageKN_32f_C3R(const float* pSrc, int srcStep, float* const* ppDst, float* pWork,
                       RymSize32 roi, const float* pTaps, int kernelSize, int anchor,
                       int borderType, const float* pBorderValue) {
  const int64_t wk = int64_t(roi.width) - kernelSize;
  const int64_t b16 = wk >= 16 ? wk / 16 : 0;
  const int64_t b8 = 16 * b16 < wk - 7 ? (wk - 16 * b16) / 8 : 0;
  return RowStage32f(pSrc, srcStep, ppDst, pWork, roi, pTaps, kernelSize, anchor, borderType,
                     pBorderValue, 3,
                     Zones(Chain(kRowLanes32), Chain(kRowGrouped3), 16 * b16 + 8 * b8));
}

// ---- interior kernels ----

void RowInteriorKN_32f_C1R(const float* pSrcRow, float* pDstRow, int count, const float* pTaps,
                           int kernelSize) {
  if (count <= 0) return;
  RowTaps t;
  t.f = pTaps;
  t.fs = 8;
  t.K = kernelSize;
  int64_t rem = count, n16 = 0, n8 = 0;
  while (rem > 16) n16 += 16, rem -= 16;
  while (rem > 8) n8 += 8, rem -= 8;
  RowChainRun_32f(Chain(kRowG5), pSrcRow, pDstRow, size_t(n16), t);
  RowChainRun_32f(Chain(kRowG6), pSrcRow + n16, pDstRow + n16, size_t(n8), t);
  RowChainRun_32f(Chain(kRowG3), pSrcRow + n16 + n8, pDstRow + n16 + n8, size_t(rem), t);
}

void RowInteriorKN_16u_C1R(const uint16_t* pSrcRow, uint16_t* pDstRow, int count,
                           const float* pTaps, int kernelSize, int divisor) {
  if (count <= 0) return;
  RowTaps t;
  t.f = pTaps;
  t.fs = 4;
  t.K = kernelSize;
  t.r = FloatReciprocal(divisor);
  const int64_t nb = (int64_t(count) - 1) / 8 * 8;
  RowChainRun_16u(Chain(kRowG6, false, true), pSrcRow, pDstRow, size_t(nb), t);
  RowChainRun_16u(Chain(kRowFma, false, true), pSrcRow + nb, pDstRow + nb, size_t(count - nb), t);
}

}  // namespace rym
