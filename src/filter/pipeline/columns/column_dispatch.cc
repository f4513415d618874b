// Per-target fronts of the column kernels and their dispatch, one dispatch per call. A front
// classifies the call and runs the kernel form it chose; the forms are built in units of
// their own (columns/forms/), so this unit stays small.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/column_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/columns/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_PLAIN(ColumnFilterK3_32f, RYM_COLUMN_P32F)
RYM_COLUMN_DISPATCH_PLAIN(ColumnFilterK5_32f, RYM_COLUMN_P32F)
RYM_COLUMN_DISPATCH_K(ColumnFilterKN_32f, RYM_COLUMN_P32F)

RYM_COLUMN_DISPATCH_DIV(ColumnFilterK3_16s, RYM_COLUMN_P16S)
RYM_COLUMN_DISPATCH_DIV(ColumnFilterK5_16s, RYM_COLUMN_P16S)
RYM_COLUMN_DISPATCH_K_DIV(ColumnFilterKN_16s, RYM_COLUMN_P16S)

RYM_COLUMN_DISPATCH_DIV(ColumnFilterK3_16u, RYM_COLUMN_P16U)
RYM_COLUMN_DISPATCH_DIV(ColumnFilterK5_16u, RYM_COLUMN_P16U)
RYM_COLUMN_DISPATCH_K_DIV(ColumnFilterKN_16u, RYM_COLUMN_P16U)

RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK3_16s8s, RYM_COLUMN_P8S)
RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK5_16s8s, RYM_COLUMN_P8S)
RYM_COLUMN_DISPATCH_K_DIV_BUF(ColumnFilterKN_16s8s, RYM_COLUMN_P8S)

RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK3_16s8u, RYM_COLUMN_P8U)
RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK3_16s8u_Wide, RYM_COLUMN_P8U)
RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK5_16s8u, RYM_COLUMN_P8U)
RYM_COLUMN_DISPATCH_DIV_BOUND(ColumnFilterK5Bounded_16s8u, RYM_COLUMN_P8U)
RYM_COLUMN_DISPATCH_K_DIV_BUF(ColumnFilterKN_16s8u, RYM_COLUMN_P8U)

}  // namespace rym
#endif
