// Per-target instantiation of the seed fills' run scans and their dispatch.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the name must
// stay this file's own path. The kernels -inl header has to come after that include to be compiled
// for each target, while the part under HWY_ONCE is compiled a single time.
#define HWY_TARGET_INCLUDE "segmentation/floodfill/floodfill_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <utility>

#include "segmentation/floodfill/floodfill_kernels-inl.h"

#if HWY_ONCE
#include "segmentation/floodfill/floodfill_kernels.h"

namespace rym {

// The pointers are taken at the start of every fill, so a forced target (tests) is followed.
#define RYM_FLOODFILL_SCAN_DISPATCH(tag, T)                                                   \
  HWY_EXPORT(EqualPrefix_##tag);                                                             \
  HWY_EXPORT(FirstEqual_##tag);                                                              \
  HWY_EXPORT(RangePrefix_##tag);                                                             \
  HWY_EXPORT(FirstInRange_##tag);                                                            \
  template <>                                                                                \
  RunScans<T> ChooseRunScans<T>() {                                                          \
    return RunScans<T>{&HWY_DYNAMIC_DISPATCH(EqualPrefix_##tag), &HWY_DYNAMIC_DISPATCH(FirstEqual_##tag), \
                       &HWY_DYNAMIC_DISPATCH(RangePrefix_##tag), &HWY_DYNAMIC_DISPATCH(FirstInRange_##tag)}; \
  }
// Each line defines the ChooseRunScans specialization for one element type. The four pointers fill
// RunScans by position, so their order in the macro must follow the order of its fields.
RYM_FLOODFILL_SCAN_DISPATCH(8u, uint8_t)
RYM_FLOODFILL_SCAN_DISPATCH(16u, uint16_t)
RYM_FLOODFILL_SCAN_DISPATCH(32s, int32_t)
RYM_FLOODFILL_SCAN_DISPATCH(32f, float)
#undef RYM_FLOODFILL_SCAN_DISPATCH

HWY_EXPORT(GradGrow_8u);
// Only the 8u and 16u forms have growth kernels. The engine asks for them just for one-channel
// integer fills and grows float and three-channel runs pixel by pixel.
HWY_EXPORT(GradGrow_16u);
template <>
GradGrowFn<uint8_t> ChooseGradGrow<uint8_t>() {
  return &HWY_DYNAMIC_DISPATCH(GradGrow_8u);
}
template <>
GradGrowFn<uint16_t> ChooseGradGrow<uint16_t>() {
  return &HWY_DYNAMIC_DISPATCH(GradGrow_16u);
}

HWY_EXPORT(GradGrow8_8u);
HWY_EXPORT(GradGrow8_16u);
template <>
GradGrow8Fn<uint8_t> ChooseGradGrow8<uint8_t>() {
  return &HWY_DYNAMIC_DISPATCH(GradGrow8_8u);
}
template <>
GradGrow8Fn<uint16_t> ChooseGradGrow8<uint16_t>() {
  return &HWY_DYNAMIC_DISPATCH(GradGrow8_16u);
}

HWY_EXPORT(GradFirstJoin_8u);
HWY_EXPORT(GradFirstJoin_16u);
HWY_EXPORT(GradFirstJoin8_8u);
HWY_EXPORT(GradFirstJoin8_16u);
// The bool argument is the connectivity: false picks the 4-connected search, true the 8-connected
// one. Both share one function type, so a swapped pair would still compile.
template <>
GradFirstJoinFn<uint8_t> ChooseGradFirstJoin<uint8_t, false>() {
  return &HWY_DYNAMIC_DISPATCH(GradFirstJoin_8u);
}
template <>
GradFirstJoinFn<uint16_t> ChooseGradFirstJoin<uint16_t, false>() {
  return &HWY_DYNAMIC_DISPATCH(GradFirstJoin_16u);
}
template <>
GradFirstJoinFn<uint8_t> ChooseGradFirstJoin<uint8_t, true>() {
  return &HWY_DYNAMIC_DISPATCH(GradFirstJoin8_8u);
}
template <>
GradFirstJoinFn<uint16_t> ChooseGradFirstJoin<uint16_t, true>() {
  return &HWY_DYNAMIC_DISPATCH(GradFirstJoin8_16u);
}

HWY_EXPORT(MarkNonZeroRow_8u32s);
// Looks up the target on each call instead of handing out a pointer.
size_t MarkNonZero_8u32s(const uint8_t* s, int32_t* d, size_t n) {
  return HWY_DYNAMIC_DISPATCH(MarkNonZeroRow_8u32s)(s, d, n);
}

}  // namespace rym
#endif
