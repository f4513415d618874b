// The low-precision 16s row pass: the plan of a stage, the kernel by which the row engine
// (row_engine.h) runs it, the per-size drivers and the fused five-tap replicate pass.
#include <cstring>

#include "common/align.h"
#include "common/divisor.h"
#include "filter/pipeline/lowp_row.h"
#include "filter/pipeline/row_engine.h"

namespace rym {
namespace {

// Writes `count` vectors of eight equal values at t.
void PutVectors(int16_t* t, const int16_t* values, int64_t count) {
  for (int64_t v = 0; v < count; ++v)
    for (int i = 0; i < 8; ++i) t[8 * v + i] = values[v];
}

// The interior kernels of the fixed sizes, one signature (the general ones take K).
using LowpFixedKernel = void (*)(const int16_t*, int16_t*, const int16_t*, int64_t);

// The choices of a low-precision stage, made once per call: where the tap table lies, whether
// the two reciprocal vectors stand in front of the taps (the general one-channel stage), and
// which interior kernel runs (null: the general kernel of the channel count).
struct LowpPlan {
  int16_t r;
  int16_t* table;
  const int16_t* taps;
  LowpFixedKernel fixed;
};

template <int C>
LowpPlan PlanLowpStage(uint8_t* pBuffer, const int16_t* k, int64_t K, int divisor,
                       bool generalC1, int64_t tableOffset) {
  LowpPlan p;
  p.r = Q14Reciprocal(divisor);
  // Tap table: K tap vectors then r, or (general one channel) the two reciprocal vectors
  // in front of the taps.
  p.table = reinterpret_cast<int16_t*>(AlignUp(pBuffer + tableOffset, 16));
  int16_t* taps = p.table;
  if (C == 1 && generalC1) {
    for (int i = 0; i < 8; ++i) {
      p.table[i] = (i & 1) ? 0 : p.r;
      p.table[8 + i] = (i & 1) ? p.r : 0;
    }
    taps = p.table + 16;
    PutVectors(taps, k, K);
  } else {
    PutVectors(taps, k, K);
    PutVectors(taps + 8 * K, &p.r, 1);
  }
  p.taps = taps;
  p.fixed = nullptr;
  if (C == 1 && K == 3) {
    const bool sym = k[0] == k[2], unscaled = divisor == 1;
    p.fixed = sym ? (unscaled ? RowKernelK3SymUnscaled_Low_16s_C1R : RowKernelK3Sym_Low_16s_C1R)
                  : (unscaled ? RowKernelK3Unscaled_Low_16s_C1R : RowKernelK3_Low_16s_C1R);
  } else if (K == 3) {
    p.fixed = RowKernelK3_Low_16s_C3R;
  } else if (K == 5) {
    p.fixed = C == 1 ? RowKernelK5_Low_16s_C1R : RowKernelK5_Low_16s_C3R;
  }
  return p;
}

// The kernel of a low-precision stage for the row engine: the edge form from the exact
// products modulo 2^32, the interior kernel of the plan.
template <int C>
struct LowpKernel {
  static constexpr bool kMayMerge = false;
  const LowpPlan& p;
  const int16_t* k;
  int64_t K;

  void Ends(const int16_t* window, int16_t* out, int64_t n) const {
    for (int64_t x = 0; x < n; ++x) {
      const int16_t* b = window + x * C;
      for (int c = 0; c < C; ++c) {
        uint32_t sum = 0;
        for (int64_t t = 0; t < K; ++t)
          sum += uint32_t(int32_t(k[t])) * uint32_t(int32_t(b[t * C + c]));
        out[x * C + c] = LowpEdgeForm(sum, p.r);
      }
    }
  }
  void Middle(const int16_t* row, int16_t* out, int64_t n) const {
    if (p.fixed) p.fixed(row, out, p.table, n);
    else if (C == 1) RowKernelKN_Low_16s_C1R(row, out, p.taps, n, K);
    else RowKernelKN_Low_16s_C3R(row, out, p.table, n, K);
  }
};

template <int C>
RymResult RunLowpStage(const int16_t* pSrc, int64_t srcStep, int16_t** ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* k, int64_t K, int64_t a, int borderType,
                       const int16_t* values, int divisor, bool generalC1,
                       int64_t tableOffset) {
  // The edge pieces start at the first even address: the buffer may sit at any byte, and
  // the room before the tap table covers the one byte this may cost.
  auto d = MakeRowStage<LowpPlan>(pSrc, srcStep, ppDst, roi, int(K), int(a), borderType, values,
                                  C, pBuffer, true);
  d.plan = PlanLowpStage<C>(pBuffer, k, K, divisor, generalC1, tableOffset);
  return RunRows<C, int16_t, int16_t>(d, LowpKernel<C>{d.plan, k, K}) ? rymOk
                                                                        : rymErrNullPointer;
}

}  // namespace

RymResult RunLowpRowStage(int C, bool general, const int16_t* pSrc, int srcStep, int16_t** ppDst,
                          uint8_t* pBuffer, RymSize32 roi, const int16_t* pKernel,
                          int kernelSize, int anchor, int borderType, const int16_t* pValues,
                          int divisor) {
  // The tap table follows the edge pieces: 8 bytes a tap and channel.
  const int64_t tableOffset = 8 * int64_t(C) * kernelSize;
  return C == 3 ? RunLowpStage<3>(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, kernelSize, anchor,
                                  borderType, pValues, divisor, false, tableOffset)
                : RunLowpStage<1>(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, kernelSize, anchor,
                                  borderType, pValues, divisor, general, tableOffset);
}

// ---- Fused five-tap replicate pass ---------------------------------------------------------

int64_t RowFilterK5SymReplicate_Low_16s_C1R(const int16_t* pSrc, int16_t** ppDst, int64_t count,
                                            int64_t height, int64_t srcGap,
                                            const int16_t* pTaps, int64_t streaming) {
  const int16_t k0 = pTaps[0], k1 = pTaps[1], k2 = pTaps[2];
  const int64_t w = count + 2;
  const int64_t blocks = 8 * (count / 8);
  const uint8_t* rowBytes = reinterpret_cast<const uint8_t*>(pSrc);
  (void)streaming;  // ordinary stores give the same values
  for (int64_t y = 0; y < height; ++y) {
    int16_t* dst = ppDst[y];
    if (!dst) return 1;
    const int16_t* s = reinterpret_cast<const int16_t*>(rowBytes);
    auto at = [&](int64_t p) { return int32_t(s[p < 0 ? 0 : p >= w ? w - 1 : p]); };
    auto exact = [&](int64_t x) {
      return uint32_t(int32_t(k0)) * uint32_t(at(x - 2) + at(x + 2)) +
             uint32_t(int32_t(k1)) * uint32_t(at(x - 1) + at(x + 1)) +
             uint32_t(int32_t(k2)) * uint32_t(at(x));
    };
    // Block outputs: the sum cut to 16 bits, shifted; the first two use the replicated
    // left border.
    for (int64_t x = 0; x < 2 && x < blocks; ++x)
      dst[x] = int16_t(int16_t(uint16_t(exact(x))) >> 4);
    LowpSym5Shift4(s, dst, 2, blocks, k0, k1, k2);
    // Single outputs and the last two: bits 4 .. 19 of the exact sum.
    for (int64_t x = blocks; x < w; ++x) dst[x] = int16_t(uint16_t(exact(x) >> 4));
    rowBytes += 2 * w + srcGap;
  }
  return 0;
}

// ---- Per-size drivers ----------------------------------------------------------------------

RymResult RowPipeK5_Low_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                int anchor, int borderType, int16_t borderValue, int divisor) {
  const bool fused = borderType == rymBorderReplicate && anchor == 2 &&
                     pKernel[0] == pKernel[4] && pKernel[1] == pKernel[3] &&
                     roiSize.width - 2 > 8 && divisor == 16;
  if (!fused)
    return RowStageK5_Low_16s_C1R(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, anchor,
                                  borderType, borderValue, divisor);
  alignas(32) int16_t taps[32] = {};
  for (int i = 0; i < 5; ++i) taps[i] = pKernel[i];
  for (int i = 0; i < 8; ++i) {
    taps[8 + i] = pKernel[0];
    taps[16 + i] = pKernel[1];
    taps[24 + i] = pKernel[2];
  }
  const int64_t w = roiSize.width, h = roiSize.height;
  const int64_t gap = (int64_t(srcStep) - w) * 2;
  const int64_t streaming = w * h > 0x80000 ? 1 : 0;
  const int64_t st = RowFilterK5SymReplicate_Low_16s_C1R(pSrc, ppDst, w - 2, h, gap, taps,
                                                         streaming);
  return st == 1 ? rymErrNullPointer : rymOk;
}

int64_t LowpRowBufferSize_C1R(int kernelSize) { return 24 * int64_t(kernelSize) + 96; }
int64_t LowpRowBufferSize_C3R(int kernelSize) { return 208 * int64_t(kernelSize) + 96; }

}  // namespace rym
