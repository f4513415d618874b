// Per-target instantiation of the FAST-N row kernel and its dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/corners/fastn_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/corners/fastn_kernels-inl.h"

#if HWY_ONCE
#include "features/corners/fastn_kernels.h"
namespace rym {

HWY_EXPORT(FastNRow16);
// Taken once per call, so a forced target (tests) is followed.
FastNRowFn ChooseFastNRow16() { return &HWY_DYNAMIC_DISPATCH(FastNRow16); }
HWY_EXPORT(FastNSuppressRow);
FastNSuppressFn ChooseFastNSuppress() { return &HWY_DYNAMIC_DISPATCH(FastNSuppressRow); }
HWY_EXPORT(FastNNextNonZero);
FastNScanFn ChooseFastNNextNonZero() { return &HWY_DYNAMIC_DISPATCH(FastNNextNonZero); }

}  // namespace rym
#endif
