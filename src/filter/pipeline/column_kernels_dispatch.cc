// Per-target instantiation of the 32f, 16-bit and 16s-to-8-bit column kernels and their
// dispatch.
#undef HWY_TARGET_INCLUDE
// Compiles the column kernels once for each SIMD target and gives each kernel a plain function in
// rym that picks the best compiled version at run time. foreach_target.h re-includes the path
// defined here for the other targets, so it must name this very file. The kernel header therefore
// sits outside HWY_ONCE, while the dispatch tables and wrappers sit inside it and are defined a
// single time. A call passes its arguments straight to the chosen kernel and returns that kernel's
// int32_t unchanged.
#define HWY_TARGET_INCLUDE "filter/pipeline/column_kernels_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_kernels.h"

namespace rym {

// Each name is the dispatched kernel of the same name; one dispatch per call.
#define RYM_COLUMN_DISPATCH(NAME, PARAMS, ARGS) \
  HWY_EXPORT(NAME);                             \
  int32_t NAME PARAMS { return HWY_DYNAMIC_DISPATCH(NAME) ARGS; }

// Holds the parameters shared by the float kernels. The parentheses around each use keep its
// commas inside one macro argument, so (RYM_P32F, int32_t k) becomes a six-parameter list ending
// in k.
#define RYM_P32F const float* const* a, float* b, int32_t c, RymSize32 d, const float* e
// ARGS must repeat the names of PARAMS in the kernel's own order. Where k and f are both int32_t,
// swapping them would still compile.
RYM_COLUMN_DISPATCH(ColumnFilterK3_32f, (RYM_P32F), (a, b, c, d, e))
RYM_COLUMN_DISPATCH(ColumnFilterK5_32f, (RYM_P32F), (a, b, c, d, e))
RYM_COLUMN_DISPATCH(ColumnFilterKN_32f, (RYM_P32F, int32_t k), (a, b, c, d, e, k))

#define RYM_P16S const int16_t* const* a, int16_t* b, int32_t c, RymSize32 d, const int16_t* e
RYM_COLUMN_DISPATCH(ColumnFilterK3_16s, (RYM_P16S, int32_t f), (a, b, c, d, e, f))
RYM_COLUMN_DISPATCH(ColumnFilterK5_16s, (RYM_P16S, int32_t f), (a, b, c, d, e, f))
RYM_COLUMN_DISPATCH(ColumnFilterKN_16s, (RYM_P16S, int32_t k, int32_t f), (a, b, c, d, e, k, f))

#define RYM_P16U const uint16_t* const* a, uint16_t* b, int32_t c, RymSize32 d, const float* e
RYM_COLUMN_DISPATCH(ColumnFilterK3_16u, (RYM_P16U, int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK5_16u, (RYM_P16U, int32_t f), (a, b, c, d, e, f))
RYM_COLUMN_DISPATCH(ColumnFilterKN_16u, (RYM_P16U, int32_t k, int32_t f), (a, b, c, d, e, k, f))

#define RYM_P8(T) const int16_t* const* a, T* b, int32_t c, RymSize32 d, const int16_t* e
RYM_COLUMN_DISPATCH(ColumnFilterK3_16s8s, (RYM_P8(int8_t), int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK3_16s8u, (RYM_P8(uint8_t), int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK3_16s8u_Wide, (RYM_P8(uint8_t), int32_t f, uint8_t* g),
                    (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK5_16s8s, (RYM_P8(int8_t), int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK5_16s8u, (RYM_P8(uint8_t), int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterKN_16s8s, (RYM_P8(int8_t), int32_t k, int32_t f, uint8_t* g),
                    (a, b, c, d, e, k, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterKN_16s8u, (RYM_P8(uint8_t), int32_t k, int32_t f, uint8_t* g),
                    (a, b, c, d, e, k, f, g))

#undef RYM_P32F
#undef RYM_P16S
#undef RYM_P16U
#undef RYM_P8
#undef RYM_COLUMN_DISPATCH

}  // namespace rym
#endif
