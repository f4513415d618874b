// Per-target instantiation of the low-precision 16s column kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Builds the low-precision 16-bit column kernels for each SIMD target and exposes them in rym
// through run-time dispatch. The path must be this file's own, because foreach_target.h includes
// it again for each further target. Only the wrappers under HWY_ONCE are limited to one pass.
#define HWY_TARGET_INCLUDE "filter/pipeline/column_lowp_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_lowp_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_kernels.h"

namespace rym {

// RET is a parameter because some kernels return int32_t and others void. Returning a void call
// from a void function is valid C++, so one body serves both.
#define RYM_LOWP_DISPATCH(RET, NAME, PARAMS, ARGS) \
  HWY_EXPORT(NAME);                                \
  RET NAME PARAMS { return HWY_DYNAMIC_DISPATCH(NAME) ARGS; }

// These are the parameters shared by the K3, K5 and KN kernels.
#define RYM_PLOW const int16_t* const* a, int16_t* b, int32_t c, RymSize32 d, const int16_t* e
// f is the divisor of the kernel being called, and it must not be 0.
RYM_LOWP_DISPATCH(int32_t, ColumnFilterK3_Low_16s, (RYM_PLOW, int32_t f), (a, b, c, d, e, f))
RYM_LOWP_DISPATCH(int32_t, ColumnFilterK5_Low_16s, (RYM_PLOW, int32_t f), (a, b, c, d, e, f))
RYM_LOWP_DISPATCH(int32_t, ColumnFilterKN_Low_16s, (RYM_PLOW, int32_t k, int32_t f),
                  (a, b, c, d, e, k, f))

#define RYM_PSYM                                                                      \
  const int16_t* const* a, int16_t* b, int32_t c, int32_t w, int32_t h, const int16_t* e, \
      uint8_t* g
RYM_LOWP_DISPATCH(void, ColumnFilterSym5Div16_Low_16s_AlignedStream, (RYM_PSYM), (a, b, c, w, h, e, g))
RYM_LOWP_DISPATCH(void, ColumnFilterSym5Div16_Low_16s_Aligned, (RYM_PSYM), (a, b, c, w, h, e, g))
RYM_LOWP_DISPATCH(void, ColumnFilterSym5Div16_Low_16s_Stream, (RYM_PSYM), (a, b, c, w, h, e, g))
RYM_LOWP_DISPATCH(void, ColumnFilterSym5Div16_Low_16s, (RYM_PSYM), (a, b, c, w, h, e, g))

#define RYM_PSLOT                                                                     \
  const int16_t* const* a, int16_t* b, int64_t gap, int64_t w, int64_t h, const int16_t* e, \
      int16_t* g
RYM_LOWP_DISPATCH(void, ColumnKernelK5Sym_Low_16s, (RYM_PSLOT), (a, b, gap, w, h, e, g))
RYM_LOWP_DISPATCH(void, ColumnKernelK5SymAligned_Low_16s, (RYM_PSLOT), (a, b, gap, w, h, e, g))

#undef RYM_PLOW
#undef RYM_PSYM
#undef RYM_PSLOT
#undef RYM_LOWP_DISPATCH

}  // namespace rym
#endif
