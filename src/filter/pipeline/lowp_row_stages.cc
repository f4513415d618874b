// Engines of the low-precision 16s row pass: per-size drivers, row stages and the fused
// five-tap replicate pass.
#include <cstring>

#include "common/align.h"
#include "common/divisor.h"
#include "filter/pipeline/lowp_row.h"
#include "filter/pipeline/row_edges.h"
#include "filter/pipeline/rows8u_edges.h"

namespace rym {
namespace {

// Writes `count` vectors of eight equal values at t.
void PutVectors(int16_t* t, const int16_t* values, int64_t count) {
  for (int64_t v = 0; v < count; ++v)
    for (int i = 0; i < 8; ++i) t[8 * v + i] = values[v];
}

enum class LowpBuilder { kOwnK5, kK3C1, kKNC1, kK3C3, kK5C3, kKNC3 };
enum class LowpKernel { kK3, kK3Sym, kK3Unscaled, kK3SymUnscaled, kK5, kKN };

template <int C>
RymResult RunLowpStage(const int16_t* pSrc, int64_t srcStep, int16_t** ppDst, uint8_t* pBuffer,
                       RymSize32 roi, const int16_t* k, int64_t K, int64_t a, int borderType,
                       const int16_t* values, int divisor, LowpBuilder builder,
                       int64_t tableOffset) {
  const int16_t r = Q14Reciprocal(divisor);
  const int64_t w = roi.width;
  // Tap table: K tap vectors then r, or (general one channel) the two reciprocal vectors
  // in front of the taps.
  int16_t* table = reinterpret_cast<int16_t*>(AlignUp(pBuffer + tableOffset, 16));
  int16_t* taps = table;
  if (C == 1 && builder == LowpBuilder::kKNC1) {
    for (int i = 0; i < 8; ++i) {
      table[i] = (i & 1) ? 0 : r;
      table[8 + i] = (i & 1) ? r : 0;
    }
    taps = table + 16;
    PutVectors(taps, k, K);
  } else {
    PutVectors(taps, k, K);
    PutVectors(taps + 8 * K, &r, 1);
  }
  LowpKernel kernel = LowpKernel::kKN;
  if (K == 5) kernel = LowpKernel::kK5;
  if (C == 1 && K == 3) {
    const bool sym = k[0] == k[2], unscaled = divisor == 1;
    kernel = sym ? (unscaled ? LowpKernel::kK3SymUnscaled : LowpKernel::kK3Sym)
                 : (unscaled ? LowpKernel::kK3Unscaled : LowpKernel::kK3);
  } else if (K == 3) {
    kernel = LowpKernel::kK3;
  }

  // The pieces start at the first even address: the buffer may sit at any byte, and the
  // room before the tap table covers the one byte this may cost.
  int16_t* pieces = reinterpret_cast<int16_t*>(pBuffer + (reinterpret_cast<uintptr_t>(pBuffer) & 1));
  auto edge = [&](const int16_t* b, int16_t* out) {
    for (int c = 0; c < C; ++c) {
      uint32_t sum = 0;
      for (int64_t t = 0; t < K; ++t)
        sum += uint32_t(int32_t(k[t])) * uint32_t(int32_t(b[t * C + c]));
      out[c] = LowpEdgeForm(sum, r);
    }
  };
  const int64_t rr = K - 1 - a;
  // Every builder writes the same pieces, so their sources are found once for the call
  // (while they fit the plan) and each row only gathers them.
  const RowEdgePlan edges(roi.width, int(K), int(a), borderType);
  for (int64_t y = 0; y < roi.height; ++y) {
    int16_t* dst = ppDst[y];
    if (!dst) return rymErrNullPointer;
    const int16_t* row = pSrc + y * srcStep;
    const uint16_t* row16 = reinterpret_cast<const uint16_t*>(row);
    uint16_t* work16 = reinterpret_cast<uint16_t*>(pieces);
    const uint16_t* v16 = reinterpret_cast<const uint16_t*>(values);
    const int iw = roi.width, iK = int(K), ia = int(a);
    int64_t R = 0;
    if (edges.usable()) {
      edges.GatherLeft<int16_t, C>(row, pieces, values);
      R = C * int64_t(edges.right);
    } else switch (builder) {
      case LowpBuilder::kOwnK5:
        R = BuildEdgePieces<int16_t>(row, pieces, w, 1, 5, a, borderType, values);
        break;
      case LowpBuilder::kK3C1:
        R = BorderRowFilterK3_16_C1R(row16, work16, iw, 3, ia, borderType, v16[0]);
        break;
      case LowpBuilder::kKNC1:
        R = BorderRowFilterKN_16_C1R(row16, work16, iw, iK, ia, borderType, v16[0]);
        break;
      case LowpBuilder::kK3C3:
        R = BorderRowFilterK3_16_C3R(row16, work16, iw, 3, ia, borderType, v16);
        break;
      case LowpBuilder::kK5C3:
        R = BorderRowFilterK5_16_C3R(row16, work16, iw, 5, ia, borderType, v16);
        break;
      case LowpBuilder::kKNC3:
        R = BorderRowFilterKN_16_C3R(row16, work16, iw, iK, ia, borderType, v16);
        break;
    }
    R /= C;
    const int64_t left = a < w ? a : w;
    for (int64_t x = 0; x < left; ++x) edge(pieces + x * C, dst + x * C);
    int64_t done = left;
    if (w >= K) {
      const int64_t n = w - K + 1;
      int16_t* out = dst + a * C;
      if (C == 1) {
        switch (kernel) {
          case LowpKernel::kK3: RowKernelK3_Low_16s_C1R(row, out, table, n); break;
          case LowpKernel::kK3Sym: RowKernelK3Sym_Low_16s_C1R(row, out, table, n); break;
          case LowpKernel::kK3Unscaled: RowKernelK3Unscaled_Low_16s_C1R(row, out, table, n); break;
          case LowpKernel::kK3SymUnscaled:
            RowKernelK3SymUnscaled_Low_16s_C1R(row, out, table, n);
            break;
          case LowpKernel::kK5: RowKernelK5_Low_16s_C1R(row, out, table, n); break;
          case LowpKernel::kKN: RowKernelKN_Low_16s_C1R(row, out, taps, n, K); break;
        }
      } else {
        if (K == 3) RowKernelK3_Low_16s_C3R(row, out, table, n);
        else if (K == 5) RowKernelK5_Low_16s_C3R(row, out, table, n);
        else RowKernelKN_Low_16s_C3R(row, out, table, n, K);
      }
      done = a + n;
    }
    if (edges.usable()) edges.GatherRest<int16_t, C>(row, pieces, values);
    const int64_t rest = rr < w - a ? rr : w - a;
    for (int64_t t = 0; t < rest; ++t) edge(pieces + (R + t) * C, dst + (done + t) * C);
  }
  return rymOk;
}

}  // namespace

// ---- Stages --------------------------------------------------------------------------------

RymResult RowStageK3_Low_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                 uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                 int anchor, int borderType, int16_t borderValue, int divisor) {
  return RunLowpStage<1>(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, 3, anchor, borderType,
                         &borderValue, divisor, LowpBuilder::kK3C1, 24);
}

RymResult RowStageK5_Low_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                 uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                 int anchor, int borderType, int16_t borderValue, int divisor) {
  return RunLowpStage<1>(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, 5, anchor, borderType,
                         &borderValue, divisor, LowpBuilder::kOwnK5, 40);
}

RymResult RowStageKN_Low_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                 uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                 int kernelSize, int anchor, int borderType, int16_t borderValue,
                                 int divisor) {
  return RunLowpStage<1>(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, kernelSize, anchor,
                         borderType, &borderValue, divisor, LowpBuilder::kKNC1,
                         8 * int64_t(kernelSize));
}

RymResult RowStageK3_Low_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                 uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                 int anchor, int borderType, const int16_t* pBorderValue,
                                 int divisor) {
  return RunLowpStage<3>(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, 3, anchor, borderType,
                         pBorderValue, divisor, LowpBuilder::kK3C3, 72);
}

RymResult RowStageK5_Low_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                 uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                 int anchor, int borderType, const int16_t* pBorderValue,
                                 int divisor) {
  return RunLowpStage<3>(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, 5, anchor, borderType,
                         pBorderValue, divisor, LowpBuilder::kK5C3, 120);
}

RymResult RowStageKN_Low_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                 uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                 int kernelSize, int anchor, int borderType,
                                 const int16_t* pBorderValue, int divisor) {
  return RunLowpStage<3>(pSrc, srcStep, ppDst, pBuffer, roiSize, pKernel, kernelSize, anchor,
                         borderType, pBorderValue, divisor, LowpBuilder::kKNC3,
                         24 * int64_t(kernelSize));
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
