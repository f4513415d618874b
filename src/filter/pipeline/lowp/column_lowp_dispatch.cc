// Per-target instantiation of the low-precision 16s column kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Builds the 16s low-precision column kernels for each target and exposes them as ordinary
// functions that choose a target at run time. foreach_target.h includes the file named here again
// for each extra target, so the path must stay this file's own. The kernels header toggles its
// guard to be compiled in every pass, while the HWY_ONCE block emits the dispatch tables and
// public functions in one pass only.
#define HWY_TARGET_INCLUDE "filter/pipeline/lowp/column_lowp_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/lowp/column_lowp_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/columns/column_dispatch.h"

namespace rym {

// Sizes 3 and 5 go to fixed-size kernels that test the taps for symmetry on each call; the KN
// entry covers other sizes and so also passes the kernel size.
RYM_COLUMN_DISPATCH_DIV(ColumnFilterK3_Low_16s, RYM_COLUMN_P16S)
RYM_COLUMN_DISPATCH_DIV(ColumnFilterK5_Low_16s, RYM_COLUMN_P16S)
RYM_COLUMN_DISPATCH_K_DIV(ColumnFilterKN_Low_16s, RYM_COLUMN_P16S)

// The symmetric five-tap kernels (no result), by their parameter lists.
#define RYM_LOWP_DISPATCH(NAME, PARAMS, ARGS) \
  HWY_EXPORT(NAME);                           \
  void NAME PARAMS { HWY_DYNAMIC_DISPATCH(NAME) ARGS; }
#define RYM_SYM5_PARAMS                                                                  \
  (const int16_t* const* ppSrc, int16_t* pDst, int32_t step, int32_t width, int32_t height, \
   const int16_t* pKernel, uint8_t* pBuffer)
#define RYM_SYM5_ARGS (ppSrc, pDst, step, width, height, pKernel, pBuffer)
#define RYM_SLOT_PARAMS                                                                      \
  (const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap, int64_t width, int64_t height, \
   const int16_t* pTaps, int16_t* pBuffer)
#define RYM_SLOT_ARGS (ppSrc, pDst, dstGap, width, height, pTaps, pBuffer)
#define RYM_LOWP_SYM5(SUFFIX) \
  RYM_LOWP_DISPATCH(ColumnFilterSym5Div16_Low_16s##SUFFIX, RYM_SYM5_PARAMS, RYM_SYM5_ARGS)
RYM_LOWP_SYM5(_AlignedStream) RYM_LOWP_SYM5(_Aligned) RYM_LOWP_SYM5(_Stream) RYM_LOWP_SYM5()
RYM_LOWP_DISPATCH(ColumnKernelK5Sym_Low_16s, RYM_SLOT_PARAMS, RYM_SLOT_ARGS)
RYM_LOWP_DISPATCH(ColumnKernelK5SymAligned_Low_16s, RYM_SLOT_PARAMS, RYM_SLOT_ARGS)
#undef RYM_LOWP_SYM5
#undef RYM_SYM5_PARAMS
#undef RYM_SYM5_ARGS
#undef RYM_SLOT_PARAMS
#undef RYM_SLOT_ARGS
#undef RYM_LOWP_DISPATCH

}  // namespace rym
#endif
