// Per-target instantiation of the motion-history passes and their dispatch, one per call.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for the enabled targets, so it must keep naming this
// very file; after a move or rename, a stale path breaks the build or compiles another source.
#define HWY_TARGET_INCLUDE "statistics/motion/motion_history_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/motion/motion_history_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// These plain functions give each silhouette type a name that HWY_EXPORT can take, which a
// template instance would not.
void UpdateMotionHistoryT_8u(const MotionHistoryCall& c) { UpdateMotionHistoryImage<uint8_t>(c); }
void UpdateMotionHistoryT_16u(const MotionHistoryCall& c) { UpdateMotionHistoryImage<uint16_t>(c); }
void UpdateMotionHistoryT_32f(const MotionHistoryCall& c) { UpdateMotionHistoryImage<float>(c); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "statistics/motion/motion_history_kernels.h"
namespace rym {

// The pointer tables sit under HWY_ONCE because the file body is compiled several times, and a
// second definition would clash.
HWY_EXPORT(UpdateMotionHistoryT_8u);
HWY_EXPORT(UpdateMotionHistoryT_16u);
HWY_EXPORT(UpdateMotionHistoryT_32f);
// The target is picked here once per image, so the row loops below it run without an indirect
// call.
void UpdateMotionHistory_8u(const MotionHistoryCall& c) { HWY_DYNAMIC_DISPATCH(UpdateMotionHistoryT_8u)(c); }
void UpdateMotionHistory_16u(const MotionHistoryCall& c) { HWY_DYNAMIC_DISPATCH(UpdateMotionHistoryT_16u)(c); }
void UpdateMotionHistory_32f(const MotionHistoryCall& c) { HWY_DYNAMIC_DISPATCH(UpdateMotionHistoryT_32f)(c); }

}  // namespace rym
#endif
