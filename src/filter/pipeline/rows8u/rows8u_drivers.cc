// The 8u16s row pass: the stage table, the plan each call is classified into once, the
// kernel by which the row engine (row_engine.h) runs that plan, and the per-type drivers.
#include <cmath>
#include <cstring>

#include "common/align.h"
#include "common/divisor.h"
#include "common/status.h"
#include "filter/pipeline/rows8u/rows8u.h"
#include "filter/pipeline/rows8u/rows8u_kernels.h"
#include "filter/pipeline/rows8u/rows8u_math.h"
#include "filter/pipeline/rows/row_engine.h"

namespace rym {
namespace {

// Where a narrow stage keeps its tap blocks in the work buffer: from the first 16-byte
// boundary after its edge buffer (edgeBytes in front), tap j at taps + tapBytes j, the
// reciprocal as four f32 at scale, the one-channel quad blocks from quads (byte offsets
// within the block). The interior kernels read the same places.
struct NarrowTapLayout {
  int64_t edgeBytes, taps, tapBytes, scale, quads;
  uint8_t* Block(uint8_t* pBuffer) const { return AlignUp(pBuffer + edgeBytes, 16); }
};
// One channel: 4 edge-buffer bytes a tap, 16-byte tap blocks.
constexpr NarrowTapLayout kNarrowK5C1 = {4 * 5, 0, 16, 16 * 5, 16 * 5 + 16};
constexpr NarrowTapLayout NarrowLayoutKNC1(int64_t K) { return {4 * K, 16, 16, 0, 16 + 16 * K}; }
// Three channels: 12 edge-buffer bytes a tap, 32-byte tap blocks (the size-3 reciprocal
// after a 16-byte gap).
constexpr NarrowTapLayout kNarrowK3C3 = {12 * 3, 0, 32, 32 * 3 + 16, 0};
constexpr NarrowTapLayout kNarrowK5C3 = {12 * 5, 0, 32, 32 * 5, 0};
constexpr NarrowTapLayout NarrowLayoutKNC3(int64_t K) { return {12 * K, 16, 32, 0, 0}; }

// The wide one-channel integer tap block: block j (32 bytes) holds tap j sixteen times,
// block K + m the taps 4m .. 4m + 3 four times over; the work area follows it.
struct WideTapBlock {
  int64_t K;
  int64_t TapAt(int64_t j) const { return 32 * j; }
  int64_t QuadAt(int64_t m) const { return 32 * (K + m); }
  int64_t Bytes() const { return 32 * (K + K / 4); }
};

// How a stage forms its outputs.
enum class RowForm {
  kExact,    // exact integer sums, scaled once (every one-channel and narrow stage)
  kSplitK5,  // one channel, five taps, wide: the interior blocks of 16 add the fifth product
             // in single precision
  kWideC3,   // three channels, wide: pre-scaled taps with fused steps in the blocks
};

// Where a stage finds its taps: the caller's (stride 1), the per-type driver's wide block
// (stride 16), or the narrow blocks it writes itself, or single-precision pre-scaled copies
// on the stack (fixed sizes) or behind the edge buffer (general size).
enum class RowTapPlace { kKernel, kWideBlock, kNarrow, kScaledStack, kScaledBuffer };

// One stage: the rows of the table below are the named stages.
struct Row8uStage {
  int C;
  RowForm form;
  RowTapPlace taps;
  bool general;    // the general-size stage (its narrow layout)
  bool checkRows;  // narrow stages stop at a null row pointer
};

// In the order of Row8uStageId.
constexpr Row8uStage kRow8uStages[] = {
    {1, RowForm::kExact, RowTapPlace::kKernel, false, false},        // K3, one channel
    {1, RowForm::kSplitK5, RowTapPlace::kWideBlock, false, false},   // K5
    {1, RowForm::kExact, RowTapPlace::kNarrow, false, true},         // K5 narrow
    {1, RowForm::kExact, RowTapPlace::kWideBlock, true, false},      // KN
    {1, RowForm::kExact, RowTapPlace::kNarrow, true, true},          // KN narrow
    {3, RowForm::kWideC3, RowTapPlace::kScaledStack, false, false},  // K3, three channels
    {3, RowForm::kExact, RowTapPlace::kNarrow, false, true},         // K3 narrow
    {3, RowForm::kWideC3, RowTapPlace::kScaledStack, false, false},  // K5
    {3, RowForm::kExact, RowTapPlace::kNarrow, false, true},         // K5 narrow
    {3, RowForm::kWideC3, RowTapPlace::kScaledBuffer, true, false},  // KN
    {3, RowForm::kExact, RowTapPlace::kNarrow, true, true},          // KN narrow
};

NarrowTapLayout NarrowLayout(int C, int64_t K, bool general) {
  if (general) return C == 3 ? NarrowLayoutKNC3(K) : NarrowLayoutKNC1(K);
  return C == 1 ? kNarrowK5C1 : K == 3 ? kNarrowK3C3 : kNarrowK5C3;
}

// How a single output (an end of a row, or what a block form leaves) is formed.
enum class RowSingle {
  kUnrolled,  // sizes 3 and 5 without a clamp: int32 sums of the gathered taps
  kWide,      // kWideC3: the pre-scaled chain of the size
  kExact32,   // no clamp: int32 sums
  kExact64,   // int64 sums, saturated
};

// The plan of one call, made once: where the taps are, the form (a stage's form gives way to
// the exact one where their values agree), the exact kernel's plan and the rule of single
// outputs. The row engine runs it through Row8uKernel.
struct Row8uPlan {
  const int16_t* taps;  // tap j at taps[j * tapStride]
  int64_t tapStride;
  int64_t K;
  const float* scaledTaps;  // kWideC3 blocks
  RowForm form;
  RowExactPlan exact;
  float s;
  RowSingle single;
  bool wideInRange;  // kWideC3: no pre-scaled chain can reach the int16 limits
  int wideKind;      // kWideC3: the fused chain of kind 3, 5 or 0 (grouped general chain)
  int32_t t5[5];
};

template <int C>
Row8uPlan PlanRow8u(const int16_t* taps, int64_t ts, int64_t K, const float* scaledTaps,
                    int divisor, RowForm form) {
  Row8uPlan p;
  p.taps = taps;
  p.tapStride = ts;
  p.K = K;
  p.scaledTaps = scaledTaps;
  p.s = FloatReciprocal(divisor);
  p.exact = PlanRowExact(taps, ts, K, C, p.s);
  // With a power-of-two divisor and sums below 2^24 every product, fused step and scaling of
  // the three-channel wide forms is exact, so they give the exact form's values.
  if (form == RowForm::kWideC3 && IsPowerOfTwoDivisor(divisor)) {
    if (255 * AbsTapSum(taps, K, ts) < (int64_t(1) << 24)) form = RowForm::kExact;
  }
  // The split five-tap blocks equal the exact sums when the four-tap partial sums do.
  if (form == RowForm::kSplitK5 && p.exact.splitIsExact) form = RowForm::kExact;
  p.form = form;
  // The taps of the common sizes gathered once, so the end outputs of a row need no strided
  // tap reads and no loop.
  const bool unrolled = (K == 3 || K == 5) && p.exact.noClamp && form != RowForm::kWideC3;
  p.single = unrolled                    ? RowSingle::kUnrolled
             : form == RowForm::kWideC3 ? RowSingle::kWide
             : p.exact.noClamp          ? RowSingle::kExact32
                                        : RowSingle::kExact64;
  for (int64_t j = 0; j < 5; ++j) p.t5[j] = j < K ? taps[j * ts] : 0;
  // The pre-scaled chains cannot reach the int16 limits when 255 * sum |ks| <= 32766 (their
  // roundings add far less than one).
  p.wideInRange = false;
  if (form == RowForm::kWideC3) {
    double bound = 0;
    for (int64_t j = 0; j < K; ++j) bound += std::fabs(double(scaledTaps[j]));
    p.wideInRange = 255.0 * bound <= 32766.0;
  }
  p.wideKind = K == 3 ? 3 : K == 5 ? 5 : 0;
  return p;
}

// The kernel of an 8u16s stage for the row engine: C-channel pixels by the plan.
template <int C>
struct Row8uKernel {
  static constexpr bool kMayMerge = false;
  const Row8uPlan& p;

  // One output pixel from window b (C elements per pixel), by the plan's single rule.
  void Single(const uint8_t* b, int16_t* out) const {
    const int64_t K = p.K, ts = p.tapStride;
    const int32_t* t5 = p.t5;
    for (int c = 0; c < C; ++c) {
      const uint8_t* q = b + c;
      switch (p.single) {
        case RowSingle::kUnrolled: {
          int32_t sum = t5[0] * q[0] + t5[1] * q[C] + t5[2] * q[2 * C];
          if (K == 5) sum += t5[3] * q[3 * C] + t5[4] * q[4 * C];
          out[c] = ScaleExactSumInRange(sum, p.s);
          break;
        }
        case RowSingle::kWide: {
          const float v = K == 3   ? WideSingleK3(p.taps, q, C, p.s)
                          : K == 5 ? WideSingleK5(p.taps, q, C, p.s)
                                   : WideSingleKN(p.taps, K, q, C, p.s);
          out[c] = ClampRoundToS16(v);
          break;
        }
        case RowSingle::kExact32: {
          int32_t sum = 0;  // exact: 255 * sum |tap| < 2^31
          for (int64_t j = 0; j < K; ++j) sum += int32_t(p.taps[j * ts]) * q[j * C];
          out[c] = ScaleExactSumInRange(sum, p.s);
          break;
        }
        case RowSingle::kExact64: {
          int64_t sum = 0;  // exact whatever the kernel; saturated below
          for (int64_t j = 0; j < K; ++j) sum += int64_t(p.taps[j * ts]) * q[j * C];
          out[c] = ScaleExactSum(sum, p.s);
          break;
        }
      }
    }
  }
  // Exact interior pixels [0, n) from src into out.
  void Exact(const uint8_t* src, int16_t* out, int64_t n) const {
    if (n <= 0) return;
    if (p.exact.fits) {
      RowExact8u16s(src, out, n * C, p.exact);
    } else {
      for (int64_t i = 0; i < n; ++i) Single(src + i * C, out + i * C);
    }
  }
  // Interior pixels [0, n) of a row by the form.
  void Middle(const uint8_t* row, int16_t* out, int64_t n) const {
    if (p.form == RowForm::kExact) {
      Exact(row, out, n);
    } else if (p.form == RowForm::kSplitK5) {
      const int64_t blocks = 16 * (n / 16);
      RowSplitK5_8u16s(row, out, blocks, p.exact);
      Exact(row + blocks, out + blocks, n - blocks);
    } else {
      // Eight-pixel blocks while at least nine interior pixels remain; kernel size 3 then
      // takes one four-pixel block when five or more remain.
      int64_t nb = n >= 9 ? 8 * ((n - 1) / 8) : 0;
      if (p.K == 3 && n - nb >= 5) nb += 4;
      RowWideBlock8u16s(row, out, nb * C, p.scaledTaps, p.K, p.wideKind, p.wideInRange);
      for (int64_t i = nb; i < n; ++i) Single(row + i * C, out + i * C);
    }
  }
  void Ends(const uint8_t* window, int16_t* out, int64_t n) const {
    for (int64_t x = 0; x < n; ++x) Single(window + x * C, out + x * C);
  }
};

// The narrow one-channel tap blocks: tap j eight times (16 bytes a tap), the reciprocal as
// four f32, and for each four taps 4m .. 4m + 3 a block of them twice over.
void WriteNarrowTapsC1(uint8_t* pBuffer, const NarrowTapLayout& at, const int16_t* k,
                       int64_t K, float s) {
  uint8_t* T = at.Block(pBuffer);
  int16_t lanes[8];
  for (int64_t j = 0; j < K; ++j) {
    for (int i = 0; i < 8; ++i) lanes[i] = k[j];
    std::memcpy(T + at.taps + at.tapBytes * j, lanes, 16);
  }
  const float sc[4] = {s, s, s, s};
  std::memcpy(T + at.scale, sc, 16);
  for (int64_t m = 0; m < K / 4; ++m) {
    for (int i = 0; i < 8; ++i) lanes[i] = k[4 * m + (i & 3)];
    std::memcpy(T + at.quads + 16 * m, lanes, 16);
  }
}

// The narrow three-channel tap blocks: every tap in its even-lane and odd-lane form (32 bytes
// a tap) and the reciprocal as four f32.
void WriteNarrowTapsC3(uint8_t* pBuffer, const NarrowTapLayout& at, const int16_t* k,
                       int64_t K, float s) {
  uint8_t* T = at.Block(pBuffer);
  int16_t even[8], odd[8];
  for (int64_t j = 0; j < K; ++j) {
    for (int i = 0; i < 8; ++i) {
      even[i] = (i & 1) ? 0 : k[j];
      odd[i] = (i & 1) ? k[j] : 0;
    }
    std::memcpy(T + at.taps + at.tapBytes * j, even, 16);
    std::memcpy(T + at.taps + at.tapBytes * j + 16, odd, 16);
  }
  const float sc[4] = {s, s, s, s};
  std::memcpy(T + at.scale, sc, 16);
}

// Runs stage `st` of the table: its taps where it wants them, then the rows.
template <int C>
RymResult RunStage(const Row8uStage& st, const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                   uint8_t* pBuffer, RymSize32 roi, const int16_t* pKernel, int64_t K,
                   int anchor, int borderType, const uint8_t* values, int divisor) {
  const float s = FloatReciprocal(divisor);
  float stackTaps[5];
  const float* scaled = nullptr;
  if (st.taps == RowTapPlace::kNarrow) {
    const NarrowTapLayout at = NarrowLayout(C, K, st.general);
    if (C == 1) WriteNarrowTapsC1(pBuffer, at, pKernel, K, s);
    else WriteNarrowTapsC3(pBuffer, at, pKernel, K, s);
  } else if (st.taps == RowTapPlace::kScaledStack || st.taps == RowTapPlace::kScaledBuffer) {
    // The general size keeps them behind the edge buffer, where the narrow stage keeps its
    // blocks.
    float* ks = st.taps == RowTapPlace::kScaledStack
                    ? stackTaps
                    : reinterpret_cast<float*>(NarrowLayoutKNC3(K).Block(pBuffer));
    for (int64_t j = 0; j < K; ++j) ks[j] = float(pKernel[j]) * s;
    scaled = ks;
  }
  const int64_t tapStride = st.taps == RowTapPlace::kWideBlock ? 16 : 1;
  auto d = MakeRowStage<Row8uPlan>(pSrc, srcStep, ppDst, roi, int(K), anchor, borderType, values,
                                   C, pBuffer, st.checkRows);
  d.plan = PlanRow8u<C>(pKernel, tapStride, K, scaled, divisor, st.form);
  return RunRows<C, uint8_t, int16_t>(d, Row8uKernel<C>{d.plan}) ? rymOk : rymErrNullPointer;
}

}  // namespace

Row8uStageId PickRow8uStage(int kernelSize, int width, int C) {
  using S = Row8uStageId;
  if (C == 1) {
    const bool wide = width >= kRow8uWideFromC1;
    if (kernelSize == 3) return S::kK3C1;
    if (kernelSize == 5) return wide ? S::kK5C1 : S::kK5C1Narrow;
    return wide ? S::kKNC1 : S::kKNC1Narrow;
  }
  const bool wide = width > kRow8uNarrowUpToC3;
  if (kernelSize == 3) return wide ? S::kK3C3 : S::kK3C3Narrow;
  if (kernelSize == 5) return wide ? S::kK5C3 : S::kK5C3Narrow;
  return wide ? S::kKNC3 : S::kKNC3Narrow;
}

RymResult RunRow8uStage(Row8uStageId id, const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                        uint8_t* pBuffer, RymSize32 roi, const int16_t* pKernel, int kernelSize,
                        int anchor, int borderType, const uint8_t* pValues, int divisor) {
  const Row8uStage& st = kRow8uStages[int(id)];
  return st.C == 3 ? RunStage<3>(st, pSrc, srcStep, ppDst, pBuffer, roi, pKernel, kernelSize,
                                 anchor, borderType, pValues, divisor)
                   : RunStage<1>(st, pSrc, srcStep, ppDst, pBuffer, roi, pKernel, kernelSize,
                                 anchor, borderType, pValues, divisor);
}

// ---- Interior kernels with the narrow tap blocks ---------------------------------------

namespace {
// The fixed-size narrow kernels read tap j (the first of its copies) and the reciprocal from
// their stage's tap block.
template <int C, int K>
void ExactFromNarrowBlock(const NarrowTapLayout& at, const uint8_t* pSrcRow, int16_t* pDst,
                          const uint8_t* pTapBlock, int64_t count) {
  int16_t taps[K];
  for (int j = 0; j < K; ++j) std::memcpy(&taps[j], pTapBlock + at.taps + at.tapBytes * j, 2);
  float s;
  std::memcpy(&s, pTapBlock + at.scale, 4);
  RowExact8u16s(pSrcRow, pDst, count * C, taps, 1, K, C, s);
}
}  // namespace

void RowKernelScaledK5_8u16s_C1(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapBlock,
                                int64_t count) {
  ExactFromNarrowBlock<1, 5>(kNarrowK5C1, pSrcRow, pDst, pTapBlock, count);
}

void RowKernelScaledKN_8u16s_C1(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapArea,
                                int64_t count, int64_t n) {
  float s;
  std::memcpy(&s, pTapArea - 16, 4);
  // Tap j is the first of eight copies, 16 bytes apart.
  RowExact8u16s(pSrcRow, pDst, count, reinterpret_cast<const int16_t*>(pTapArea), 8, n, 1, s);
}

void RowKernelScaledK3_8u16s_C3(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapBlock,
                                int64_t count) {
  ExactFromNarrowBlock<3, 3>(kNarrowK3C3, pSrcRow, pDst, pTapBlock, count);
}

void RowKernelScaledK5_8u16s_C3(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapBlock,
                                int64_t count) {
  ExactFromNarrowBlock<3, 5>(kNarrowK5C3, pSrcRow, pDst, pTapBlock, count);
}

// ---- Per-type drivers ----------------------------------------------------------------------

RymResult RowPipe_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t** ppDst, RymSize32 roiSize,
                            const int16_t* pKernel, int kernelSize, int anchor, int borderType,
                            uint8_t borderValue, int divisor, uint8_t* pBuffer) {
  RYM_RETURN_IF(divisor == 0, rymErrBadArgument);
  const Row8uStageId id = PickRow8uStage(kernelSize, roiSize.width, 1);
  const int64_t K = kernelSize;
  const int16_t* taps = pKernel;
  uint8_t* work = pBuffer;
  if (id == Row8uStageId::kK5C1 || id == Row8uStageId::kKNC1) {
    // The wide stages' integer tap block, then their work area.
    const WideTapBlock block{K};
    uint8_t* T = AlignUp(pBuffer, 16);
    int16_t lanes[16];
    for (int64_t j = 0; j < K; ++j) {
      for (int i = 0; i < 16; ++i) lanes[i] = pKernel[j];
      std::memcpy(T + block.TapAt(j), lanes, 32);
    }
    for (int64_t m = 0; m < K / 4; ++m) {
      for (int i = 0; i < 16; ++i) lanes[i] = pKernel[4 * m + (i & 3)];
      std::memcpy(T + block.QuadAt(m), lanes, 32);
    }
    taps = reinterpret_cast<const int16_t*>(T);
    work = T + block.Bytes();
  }
  return RunRow8uStage(id, pSrc, srcStep, ppDst, work, roiSize, taps, kernelSize, anchor,
                       borderType, &borderValue, divisor);
}

RymResult RowPipe_8u16s_C3R(const uint8_t* pSrc, int srcStep, int16_t** ppDst, RymSize32 roiSize,
                            const int16_t* pKernel, int kernelSize, int anchor, int borderType,
                            const uint8_t* pBorderValue, int divisor, uint8_t* pBuffer) {
  return RunRow8uStage(PickRow8uStage(kernelSize, roiSize.width, 3), pSrc, srcStep, ppDst,
                       pBuffer, roiSize, pKernel, kernelSize, anchor, borderType, pBorderValue,
                       divisor);
}

// ---- Buffer sizes ----------------------------------------------------------------------------

int64_t RowPipeBufferSize_8u16s_C1R(int kernelSize) {
  const int64_t k = kernelSize;
  const int64_t block = WideTapBlock{k}.Bytes();
  const int64_t formula = block + 2 * k + 66;
  // Wide rows: up to 15 bytes to the tap block's boundary, the block, and the edge buffer.
  const int64_t needed = 15 + block + (3 * k - 3);
  return formula > needed ? formula : needed;
}

int64_t RowPipeBufferSize_8u16s_C3R(int kernelSize) { return 60 * int64_t(kernelSize) + 144; }

}  // namespace rym
