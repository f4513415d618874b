// The row routines that only route a call (row_names.h), defined from its tables: each name
// is a thin wrapper whose body is its table row's routine and arguments.
#include <cstdint>

#include "common/align.h"
#include "filter/pipeline/lowp/lowp_row.h"
#include "filter/pipeline/row_names.h"
#include "filter/pipeline/row_stages.h"
#include "filter/pipeline/rows8u/rows8u.h"
#include "filter/pipeline/rows8u/rows8u_kernels.h"

namespace rym {

// Argument lists of the routines the names run.

#define RYM_ROW_KERNEL_K5_16S_ARGS (pSrcRow, pDstRow, pTapBlock, count)
// A stage table's runner: the stage, the call with its taps (KERNEL), K and values; the
// per-type drivers' form converts the step from bytes to 16-bit elements.
#define RYM_ROW_STAGE_ARGS(STAGE, KERNEL, K, VALUES)                                             \
  (STAGE, pSrc, srcStep, ppDst, pBuffer, roi, KERNEL, K, anchor, borderType, VALUES, divisor)
#define RYM_ROW8U_ARGS(STAGE, K, VALUES) RYM_ROW_STAGE_ARGS(STAGE, pKernel, K, VALUES)
#define RYM_ROW_BYTES_ARGS(STAGE, KERNEL, VALUES)                                                \
  (STAGE, pSrc, srcStep >> 1, ppDst, pBuffer, roi, KERNEL, kernelSize, anchor, borderType,       \
   VALUES, divisor)
// The 32f stages: the work area in place of the buffer (the per-type drivers' at its first
// 32-byte boundary, with the step in bytes), no divisor.
#define RYM_ROW32F_ARGS(STAGE, K, VALUES)                                                        \
  (STAGE, pSrc, srcStep, ppDst, pWork, roi, pTaps, K, anchor, borderType, VALUES, 1)
#define RYM_ROW32F_BYTES_ARGS(STAGE, VALUES)                                                     \
  (STAGE, pSrc, srcStep >> 2, ppDst, AlignUp<float>(pWork, 32), roi, pTaps, kernelSize, anchor,  \
   borderType, VALUES, 1)
#define RYM_KSIZE kernelSize,

#define RYM_ROW_THIN(R, NAME, PARAMS, ROUTINE, ARGS)                                             \
  R NAME PARAMS { return R(ROUTINE ARGS); }
RYM_ROW_NAMES(RYM_ROW_THIN)
#undef RYM_ROW_THIN

}  // namespace rym
