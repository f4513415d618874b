// Per-type and per-size row drivers: step conversion, the choice of stage by kernel size and
// row width, and the tap blocks the 16u stages and the narrow 16s kernel-size-5 path read.
#include <cstring>

#include "common/divisor.h"
#include "filter/pipeline/row_pass.h"
#include "filter/pipeline/row_stage.h"

namespace rym {
namespace {

// The tap blocks of the 16-bit stages follow the edge buffer: from the first 16-byte boundary
// after 8 bytes a tap (one channel) or 48 (three channels).
uint8_t* TapBlockAt(uint8_t* pBuffer, int64_t K, int C) {
  return AlignUp(pBuffer + (C == 3 ? 48 : 8) * K, 16);
}

// The narrow 16s size-5 block (the interior kernels read it): integer form, tap j eight
// times from 16 j, the reciprocal four times at kScale and the taps 0 .. 3 twice over at
// kQuad; float form, tap j times the reciprocal four times from 16 j.
struct K5Block16s {
  static constexpr int64_t kScale = 80, kQuad = 96;
};

}  // namespace

const float* FloatTapBlock16u(uint8_t* pBuffer, const uint16_t* pKernel, int K, int C,
                              int copies) {
  float* t = reinterpret_cast<float*>(TapBlockAt(pBuffer, K, C));
  for (int j = 0; j < K; ++j)
    for (int c = 0; c < copies; ++c) t[int64_t(j) * copies + c] = float(pKernel[j]);
  return t;
}

// ---- 16s, one channel ----

RymResult RowPipeK5_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst, uint8_t* pBuffer,
                            RymSize32 roi, const int16_t* pKernel, int anchor, int borderType,
                            int16_t borderValue, int divisor) {
  if (roi.width >= 256)
    return RymResult(RowStageK5_16s_C1R(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, anchor,
                                        borderType, borderValue, divisor));
  // Narrow rows: filtered here. The interior takes exact integer sums when the absolute taps
  // sum below 65535, otherwise taps pre-multiplied by the reciprocal.
  const float rd = FloatReciprocal(divisor);
  float t[5];
  for (int j = 0; j < 5; ++j) t[j] = float(pKernel[j]);
  uint8_t* S = TapBlockAt(pBuffer, 5, 1);
  const bool intForm = AbsTapSum(pKernel, 5) < 65535;
  if (intForm) {
    int16_t* blocks = reinterpret_cast<int16_t*>(S);
    for (int j = 0; j < 5; ++j)
      for (int c = 0; c < 8; ++c) blocks[8 * j + c] = pKernel[j];
    float* rv = reinterpret_cast<float*>(S + K5Block16s::kScale);
    for (int c = 0; c < 4; ++c) rv[c] = rd;
    int16_t* quad = reinterpret_cast<int16_t*>(S + K5Block16s::kQuad);
    for (int c = 0; c < 8; ++c) quad[c] = pKernel[c & 3];
  } else {
    float* u = reinterpret_cast<float*>(S);
    for (int j = 0; j < 5; ++j)
      for (int c = 0; c < 4; ++c) u[4 * j + c] = t[j] * rd;
  }
  RowStageDesc d =
      MakeRowStageDesc(pSrc, srcStep, ppDst, roi, 5, anchor, borderType, &borderValue, 1, pBuffer);
  d.nullRowStops = true;
  d.plan.taps.f = t;
  d.plan.taps.k = pKernel;
  d.plan.taps.r = rd;
  d.plan.taps.intSafe = intForm;
  d.plan.taps.s = reinterpret_cast<const float*>(S);
  d.plan.taps.ss = 4;
  d.plan.zones.edge = Chain(kRowK5NarrowEdge, false, true);
  if (intForm) {
    d.plan.zones.mid1 = Chain(kRowIntSum, false, true);
    d.plan.zones.n1 = roi.width;  // the whole interior
  } else {
    // The float kernels make four outputs per step while at least eight remain, the rest
    // one at a time with their own order of additions.
    const int64_t M = int64_t(roi.width) - 4;
    const bool sym = pKernel[0] == pKernel[4] && pKernel[1] == pKernel[3];
    d.plan.zones.mid1 = Chain(sym ? kRowK5FloatSym : kRowK5Float, true, false);
    d.plan.zones.n1 = M >= 8 ? int32_t(4 * ((M - 8) / 4 + 1)) : 0;
    d.plan.zones.mid2 = Chain(kRowK5FloatOne, true, false);
    d.plan.zones.n2 = roi.width;
  }
  return RymResult(RowStageRun_16s(d));
}

// ---- 16s, three channels ----

// ---- 16u ----

RymResult RowPipeKN_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t** ppDst, RymSize32 roi,
                            const uint16_t* pKernel, int kernelSize, int anchor, int borderType,
                            uint16_t borderValue, int divisor, uint8_t* pBuffer) {
  const int K = kernelSize;
  const float* t = FloatTapBlock16u(pBuffer, pKernel, K, 1, 4);
  if (roi.height < 1) return rymOk;
  RowStageDesc d =
      MakeRowStageDesc(pSrc, srcStep, ppDst, roi, K, anchor, borderType, &borderValue, 1, pBuffer);
  d.plan.taps.f = t;
  d.plan.taps.fs = 4;
  d.plan.taps.r = FloatReciprocal(divisor);
  // Edge outputs: 16-lane sums; interior: blocks of eight while more than eight remain
  // (groups of six taps), the last 1 .. 8 by the plain fused chain.
  d.plan.zones.edge = Chain(kRowLanes16, false, true);
  const int64_t n = int64_t(roi.width) - K + 1;
  d.plan.zones.mid1 = Chain(kRowG6, false, true);
  d.plan.zones.n1 = n > 0 ? int32_t((n - 1) / 8 * 8) : 0;
  d.plan.zones.rest = Chain(kRowFma, false, true);
  RowStageRun_16u(d);
  return rymOk;
}
RymResult RowPipeK3_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t** ppDst, RymSize32 roi,
                            const uint16_t* pKernel, int anchor, int borderType,
                            const uint16_t* pBorderValue, int divisor, uint8_t* pBuffer) {
  if (roi.width >= 256) {
    const float* t = FloatTapBlock16u(pBuffer, pKernel, 3, 3, 8);
    return RymResult(RowStageK3_16u_C3R(pSrc, srcStep, ppDst, roi, t, anchor, borderType,
                                        pBorderValue, divisor, pBuffer));
  }
  const float* t = FloatTapBlock16u(pBuffer, pKernel, 3, 3, 4);
  return RymResult(RowStageK3_16u_C3R_Narrow(pSrc, srcStep, ppDst, roi, t, anchor, borderType,
                                             pBorderValue, divisor, pBuffer));
}

}  // namespace rym
