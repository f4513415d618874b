// Per-target instantiation of the element-wise threshold row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Compiles the threshold row kernels once per Highway target and exports one function per element
// type that forwards to the variant for the running CPU. The calls pass through three layers: the
// exported function, the per-target wrapper and the shared template kernel. Arguments travel
// unchanged, and no layer here checks them.
#define HWY_TARGET_INCLUDE "core/elementwise_threshold_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/elementwise_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// HWY_EXPORT builds its table name from a plain function name, so each template instance gets a
// non-template wrapper like this one.
void ThresholdValRowT_8u(const uint8_t* s, uint8_t* o, size_t n, uint8_t level, uint8_t value, bool gt) {
  ThresholdValRow<uint8_t>(s, o, n, level, value, gt);
}
void ThresholdValRowT_16u(const uint16_t* s, uint16_t* o, size_t n, uint16_t level, uint16_t value, bool gt) {
  ThresholdValRow<uint16_t>(s, o, n, level, value, gt);
}
// The level forms take no separate replacement value, unlike the 8u and 16u forms above.
void ThresholdLevelRowT_32f(const float* s, float* o, size_t n, float level, bool gt) {
  ThresholdLevelRow<float>(s, o, n, level, gt);
}
void ThresholdLevelRowT_16s(const int16_t* s, int16_t* o, size_t n, int16_t level, bool gt) {
  ThresholdLevelRow<int16_t>(s, o, n, level, gt);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/elementwise_kernels.h"

namespace rym {

// The tables must stand in the namespace that encloses HWY_NAMESPACE, since they refer to the
// wrappers of each compiled target by that nested name.
HWY_EXPORT(ThresholdValRowT_8u);
HWY_EXPORT(ThresholdValRowT_16u);
HWY_EXPORT(ThresholdLevelRowT_32f);
HWY_EXPORT(ThresholdLevelRowT_16s);

void ThresholdValRow_8u(const uint8_t* s, uint8_t* o, size_t n, uint8_t level, uint8_t value, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdValRowT_8u)(s, o, n, level, value, greater);
}
void ThresholdValRow_16u(const uint16_t* s, uint16_t* o, size_t n, uint16_t level, uint16_t value, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdValRowT_16u)(s, o, n, level, value, greater);
}
void ThresholdLevelRow_32f(const float* s, float* o, size_t n, float level, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdLevelRowT_32f)(s, o, n, level, greater);
}
void ThresholdLevelRow_16s(const int16_t* s, int16_t* o, size_t n, int16_t level, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdLevelRowT_16s)(s, o, n, level, greater);
}

}  // namespace rym
#endif
