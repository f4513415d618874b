// The column drivers with work of their own: the bounded size-3 driver to 8u takes its exact
// form where it applies; the low-precision five-tap driver picks the slot, streaming or
// aligned kernel of a symmetric divisor-16 call. The drivers that only route a
// call are generated in column_names.cc.
#include <cstdint>

#include "common/align.h"
#include "filter/pipeline/columns/column_drivers.h"
#include "filter/pipeline/columns/column_kernels.h"
#include "filter/pipeline/columns/column_names.h"

namespace rym {

// The exact form where the bound allows it, else the plain kernel (the same bits).
int32_t ColumnPipeK3Bounded_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst,
                                      int32_t dstStep, RymSize32 size, const int16_t* pKernel,
                                      int32_t divisor, int32_t inputBound) {
  if (ColumnFilterK3Bounded_16s8u(ppSrc, pDst, dstStep, size, pKernel, divisor, inputBound)) {
    return 0;
  }
  return ColumnPipeK3_16s8u_C1R(ppSrc, pDst, dstStep, size, pKernel, divisor, nullptr);
}

int32_t ColumnPipeK5_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t divisor,
                                 uint8_t* pBuffer) {
  uint8_t* work = AlignUp(pBuffer, 32);
  const int32_t W = size.width, H = size.height;
  const bool symmetric = pKernel[0] == pKernel[4] && pKernel[1] == pKernel[3];
  if (!(symmetric && divisor == 16 && H >= 3)) {
    return ColumnFilterK5_Low_16s(ppSrc, pDst, dstStep, size, pKernel, divisor);
  }
  bool allAligned = true;
  for (int64_t i = 0; allAligned && i < int64_t(H) + 4; ++i) allAligned = IsAligned(ppSrc[i], 16);
  if (IsAligned(pDst, 16) && (dstStep & 7) == 0) {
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
  const int64_t gap = (int64_t(dstStep) - W) * 2;
  int16_t* slots = reinterpret_cast<int16_t*>(work);
  if (allAligned) ColumnKernelK5SymAligned_Low_16s(ppSrc, pDst, gap, W, H, pKernel, slots);
  else ColumnKernelK5Sym_Low_16s(ppSrc, pDst, gap, W, H, pKernel, slots);
  return 0;
}

}  // namespace rym
