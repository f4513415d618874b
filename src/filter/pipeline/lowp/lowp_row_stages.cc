// The low-precision 16s row pass: its stage table and pick, the plan of a stage, the kernel by
// which the row engine (row_engine.h) runs it, and the fused five-tap replicate pass.
#include <cstring>

#include "common/align.h"
#include "common/divisor.h"
#include "filter/pipeline/lowp/lowp_kernels.h"
#include "filter/pipeline/lowp/lowp_row.h"
#include "filter/pipeline/rows/row_engine.h"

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
  // The fixed-size kernels read the fixed layout: the general one-channel stage runs the
  // general kernel at every size.
  if (C == 1 && generalC1) return p;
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

// A row of the stage table: channels, the general size (its one-channel table layout), and
// whether the stage takes the fused replicate pass where the call allows it.
struct LowpStage {
  int C;
  bool general;
  bool fused;
};

// In the order of LowpStageId.
constexpr LowpStage kLowpStages[] = {
    {1, false, false}, {1, false, false}, {1, false, true}, {1, true, false},
    {3, false, false}, {3, false, false}, {3, true, false},
};

// The fused pass fits symmetric taps, anchor 2, replicate, divisor 16 and more than eight
// outputs between the two at each end.
bool FusedPassFits(const int16_t* k, int width, int anchor, int borderType, int divisor) {
  return borderType == rymBorderReplicate && anchor == 2 && k[0] == k[4] && k[1] == k[3] &&
         width - 2 > 8 && divisor == 16;
}

// The fused pass over the whole region (srcStep in elements), its taps on the stack.
RymResult RunFusedPass(const int16_t* pSrc, int srcStep, int16_t** ppDst, RymSize32 roi,
                       const int16_t* k) {
  alignas(32) int16_t taps[32] = {};
  for (int i = 0; i < 5; ++i) taps[i] = k[i];
  for (int i = 0; i < 8; ++i) {
    taps[8 + i] = k[0];
    taps[16 + i] = k[1];
    taps[24 + i] = k[2];
  }
  const int64_t w = roi.width, h = roi.height;
  const int64_t gap = (int64_t(srcStep) - w) * 2;
  const int64_t streaming = w * h > 0x80000 ? 1 : 0;
  return RowFilterK5SymReplicate_Low_16s_C1R(pSrc, ppDst, w - 2, h, gap, taps, streaming) == 1
             ? rymErrNullPointer
             : rymOk;
}

}  // namespace

LowpStageId PickLowpStage(int kernelSize, int, int C) {
  using S = LowpStageId;
  if (C == 3) return kernelSize == 3 ? S::kK3C3 : kernelSize == 5 ? S::kK5C3 : S::kKNC3;
  return kernelSize == 3 ? S::kK3C1 : kernelSize == 5 ? S::kK5C1Fused : S::kKNC1;
}

RymResult RunLowpRowStage(LowpStageId id, const int16_t* pSrc, int srcStep, int16_t** ppDst,
                          uint8_t* pBuffer, RymSize32 roi, const int16_t* pKernel,
                          int kernelSize, int anchor, int borderType, const int16_t* pValues,
                          int divisor) {
  const LowpStage& st = kLowpStages[int(id)];
  if (st.fused && FusedPassFits(pKernel, roi.width, anchor, borderType, divisor))
    return RunFusedPass(pSrc, srcStep, ppDst, roi, pKernel);
  // The tap table follows the edge pieces: 8 bytes a tap and channel.
  const int64_t tableOffset = 8 * int64_t(st.C) * kernelSize;
  return st.C == 3
             ? RunLowpStage<3>(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, kernelSize, anchor,
                               borderType, pValues, divisor, false, tableOffset)
             : RunLowpStage<1>(pSrc, srcStep, ppDst, pBuffer, roi, pKernel, kernelSize, anchor,
                               borderType, pValues, divisor, st.general, tableOffset);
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

int64_t LowpRowBufferSize_C1R(int kernelSize) { return 24 * int64_t(kernelSize) + 96; }
int64_t LowpRowBufferSize_C3R(int kernelSize) { return 208 * int64_t(kernelSize) + 96; }

}  // namespace rym
