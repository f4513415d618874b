// Column drivers: route a call to its kernel by kernel size, width and tap pattern, and
// lay out what the kernels keep in the work buffer.
#include <cstdint>

#include "common/align.h"
#include "filter/pipeline/column_kernels.h"
#include "filter/pipeline/column_pass.h"

namespace rym {
namespace {

// Block i of the tap block: tap i as eight equal f32, at pBuffer rounded up to 16.
const float* WriteTapBlock16u(const uint16_t* pKernel, int32_t kernelSize, uint8_t* pBuffer) {
  // Rounding up can skip up to 15 bytes, so pBuffer needs 32 x kernelSize + 15 bytes: 175 for five
  // taps.
  float* block = reinterpret_cast<float*>(AlignUp(pBuffer, 16));
  // Tap i fills block[8 * i] to block[8 * i + 7], exactly, as f32 holds any uint16. The 16u
  // kernels read the taps with a stride of 8, so writer and readers must keep the same spacing.
  for (int32_t i = 0; i < kernelSize; ++i)
    for (int j = 0; j < 8; ++j) block[8 * i + j] = float(pKernel[i]);
  return block;
}

}  // namespace

// ---- 16s to 8s / 8u ---------------------------------------------------------------------
int32_t ColumnPipeK3_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst, int32_t dstStep,
                               RymSize32 size, const int16_t* pKernel, int32_t divisor,
                               uint8_t* pBuffer) {
  // dstStep counts destination elements, not bytes. Output row y reads source rows y to y + 2, so
  // ppSrc needs size.height + 2 entries.
  return ColumnFilterK3_16s8s(ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer);
}
int32_t ColumnPipeK5_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst, int32_t dstStep,
                               RymSize32 size, const int16_t* pKernel, int32_t divisor,
                               uint8_t* pBuffer) {
  // Body columns end at a multiple of 4 in every row and sum from the last tap down: at width 15,
  // columns 0 to 11 are body and 12 to 14 are tail.
  return ColumnFilterK5_16s8s(ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer);
}
int32_t ColumnPipeKN_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst, int32_t dstStep,
                               RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                               int32_t divisor, uint8_t* pBuffer) {
  return ColumnFilterKN_16s8s(ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor, pBuffer);
}

int32_t ColumnPipeK3_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                               RymSize32 size, const int16_t* pKernel, int32_t divisor,
                               uint8_t* pBuffer) {
  // The two kernels add the taps in different orders and end their body columns at different
  // places, so moving this limit can change output bits. Width 256 still takes the first one.
  if (size.width <= 256)
    return ColumnFilterK3_16s8u(ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer);
  // At width 300 the first row's body ends at 288. Later rows have 12 columns left over, which is
  // at least 5, so with small taps their body runs to 300.
  return ColumnFilterK3_16s8u_Wide(ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer);
}
int32_t ColumnPipeK5_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                               RymSize32 size, const int16_t* pKernel, int32_t divisor,
                               uint8_t* pBuffer) {
  return ColumnFilterK5_16s8u(ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer);
}
int32_t ColumnPipeK5Bounded_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst,
                                      int32_t dstStep, RymSize32 size, const int16_t* pKernel,
                                      int32_t divisor, int32_t inputBound) {
  // The caller promises |source| <= inputBound. With symmetric taps and a power-of-two divisor the
  // kernel may then add source pairs in int16, where an understated bound can wrap. Bounds above
  // 16383 or below 0 turn that form off.
  return ColumnFilterK5Bounded_16s8u(ppSrc, pDst, dstStep, size, pKernel, divisor, inputBound);
}
int32_t ColumnPipeKN_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                               RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                               int32_t divisor, uint8_t* pBuffer) {
  return ColumnFilterKN_16s8u(ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor, pBuffer);
}

// ---- 16s to 16s -------------------------------------------------------------------------
int32_t ColumnPipeK3_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                             RymSize32 size, const int16_t* pKernel, int32_t divisor,
                             uint8_t* /*pBuffer*/) {
  // No work buffer is needed, so pBuffer may be anything. With small taps, width 21 is all body
  // (remainder 5), while width 20 leaves 4 tail columns.
  return ColumnFilterK3_16s(ppSrc, pDst, dstStep, size, pKernel, divisor);
}
int32_t ColumnPipeK5_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                             RymSize32 size, const int16_t* pKernel, int32_t divisor,
                             uint8_t* /*pBuffer*/) {
  return ColumnFilterK5_16s(ppSrc, pDst, dstStep, size, pKernel, divisor);
}
int32_t ColumnPipeKN_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                             RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                             int32_t divisor, uint8_t* /*pBuffer*/) {
  return ColumnFilterKN_16s(ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor);
}

// ---- 16u to 16u -------------------------------------------------------------------------
int32_t ColumnPipeK3_16u_C1R(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t dstStep,
                             RymSize32 size, const uint16_t* pKernel, int32_t divisor,
                             uint8_t* pBuffer) {
  const float* taps = WriteTapBlock16u(pKernel, 3, pBuffer);
  // taps lies inside pBuffer, and both are passed on. This works because the kernel leaves its
  // pBuffer argument unused; scratch written there would overwrite the taps.
  return ColumnFilterK3_16u(ppSrc, pDst, dstStep, size, taps, divisor, pBuffer);
}
int32_t ColumnPipeK5_16u_C1R(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t dstStep,
                             RymSize32 size, const uint16_t* pKernel, int32_t divisor,
                             uint8_t* pBuffer) {
  const float* taps = WriteTapBlock16u(pKernel, 5, pBuffer);
  return ColumnFilterK5_16u(ppSrc, pDst, dstStep, size, taps, divisor);
}
int32_t ColumnPipeKN_16u_C1R(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t dstStep,
                             RymSize32 size, const uint16_t* pKernel, int32_t kernelSize,
                             int32_t divisor, uint8_t* pBuffer) {
  const float* taps = WriteTapBlock16u(pKernel, kernelSize, pBuffer);
  // The taps go in unscaled and the sum is multiplied by 1 / divisor afterwards, unlike the 16s
  // kernels, which scale the taps first on their float path.
  return ColumnFilterKN_16u(ppSrc, pDst, dstStep, size, taps, kernelSize, divisor);
}

// ---- 32f --------------------------------------------------------------------------------
int32_t ColumnPipeK3_32f_C1R(const float* const* ppSrc, float* pDst, int32_t dstStep,
                             RymSize32 size, const float* pTaps) {
  // pTaps must already be in tap block form, with tap i at pTaps[8 * i]; a packed array of three
  // floats would be read out of bounds. Any divisor must already be in the taps.
  return ColumnFilterK3_32f(ppSrc, pDst, dstStep, size, pTaps);
}
int32_t ColumnPipeK5_32f_C1R(const float* const* ppSrc, float* pDst, int32_t dstStep,
                             RymSize32 size, const float* pTaps) {
  return ColumnFilterK5_32f(ppSrc, pDst, dstStep, size, pTaps);
}
int32_t ColumnPipeKN_32f_C1R(const float* const* ppSrc, float* pDst, int32_t dstStep,
                             RymSize32 size, const float* pTaps, int32_t kernelSize) {
  return ColumnFilterKN_32f(ppSrc, pDst, dstStep, size, pTaps, kernelSize);
}

// ---- Low-precision 16s ------------------------------------------------------------------
int32_t ColumnPipeK3_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  return ColumnFilterK3_Low_16s(ppSrc, pDst, dstStep, size, pKernel, divisor);
}

int32_t ColumnPipeK5_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t divisor,
                                 uint8_t* pBuffer) {
  // Up to 31 bytes of pBuffer go to this alignment, on top of what the symmetric kernels use.
  uint8_t* work = AlignUp(pBuffer, 32);
  const int32_t W = size.width, H = size.height;
  const bool symmetric = pKernel[0] == pKernel[4] && pKernel[1] == pKernel[3];
  // The special kernels need exactly these conditions: taps 1 4 6 4 1 with divisor 16 qualify, but
  // divisor -16 or a height of 2 takes the general path.
  if (!(symmetric && divisor == 16 && H >= 3)) {
    return ColumnFilterK5_Low_16s(ppSrc, pDst, dstStep, size, pKernel, divisor);
  }
  bool allAligned = true;
  // Five taps over H output rows read H + 4 source rows, so H = 3 checks ppSrc[0] to ppSrc[6]. The
  // 64-bit sum cannot overflow for a large H.
  for (int64_t i = 0; allAligned && i < int64_t(H) + 4; ++i) allAligned = IsAligned(ppSrc[i], 16);
  // dstStep is in int16 elements, so a multiple of 8 is a multiple of 16 bytes, and an aligned
  // first row makes every output row aligned.
  if (IsAligned(pDst, 16) && (dstStep & 7) == 0) {
    // The limit is exclusive: 512 x 512 is not large, 512 x 513 is. The product is formed in 64
    // bits because it can exceed int32.
    const bool large = int64_t(W) * int64_t(H) > 262144;
    if (allAligned) {
      if (large) ColumnFilterSym5Div16_Low_16s_AlignedStream(ppSrc, pDst, dstStep, W, H, pKernel, work);
      else ColumnFilterSym5Div16_Low_16s_Aligned(ppSrc, pDst, dstStep, W, H, pKernel, work);
    } else {
      if (large) ColumnFilterSym5Div16_Low_16s_Stream(ppSrc, pDst, dstStep, W, H, pKernel, work);
      else ColumnFilterSym5Div16_Low_16s(ppSrc, pDst, dstStep, W, H, pKernel, work);
    }
    return 0;
  }
  // Bytes from the end of one output row to the start of the next: width 100 with step 112 gives
  // 24.
  const int64_t gap = (int64_t(dstStep) - W) * 2;
  int16_t* slots = reinterpret_cast<int16_t*>(work);
  // Here the destination start or step is unaligned, so source alignment alone picks the kernel.
  if (allAligned) ColumnKernelK5SymAligned_Low_16s(ppSrc, pDst, gap, W, H, pKernel, slots);
  else ColumnKernelK5Sym_Low_16s(ppSrc, pDst, gap, W, H, pKernel, slots);
  return 0;
}

int32_t ColumnPipeKN_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                 int32_t divisor) {
  return ColumnFilterKN_Low_16s(ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor);
}

// Second names of the slot kernels.
void ColumnKernelSym5Div16_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap,
                                   int64_t width, int64_t height, const int16_t* pTaps,
                                   int16_t* pBuffer) {
  // Arguments pass through unchanged: dstGap is in bytes, and pBuffer is not rounded up here as
  // the driver does.
  ColumnKernelK5Sym_Low_16s(ppSrc, pDst, dstGap, width, height, pTaps, pBuffer);
}
void ColumnKernelSym5Div16_Low_16s_Aligned(const int16_t* const* ppSrc, int16_t* pDst,
                                           int64_t dstGap, int64_t width, int64_t height,
                                           const int16_t* pTaps, int16_t* pBuffer) {
  // The driver picks this kernel only after finding all height + 4 source rows 16-byte aligned;
  // direct callers must ensure the same.
  ColumnKernelK5SymAligned_Low_16s(ppSrc, pDst, dstGap, width, height, pTaps, pBuffer);
}

}  // namespace rym
