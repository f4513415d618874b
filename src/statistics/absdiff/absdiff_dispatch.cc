// Per-target instantiation of the absolute-difference passes and their dispatch, one per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "statistics/absdiff/absdiff_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/absdiff/absdiff_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

#define RYM_DEFINE_ABSDIFF(name, T, constant) \
  void AbsDiffT_##name(const AbsDiffCall& c) { AbsDiffImage<T, constant>(c); }
RYM_ABSDIFF_FORMS(RYM_DEFINE_ABSDIFF)
#undef RYM_DEFINE_ABSDIFF

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "statistics/absdiff/absdiff_kernels.h"
namespace rym {

#define RYM_EXPORT_ABSDIFF(name, T, constant) \
  HWY_EXPORT(AbsDiffT_##name);                \
  void AbsDiff##name(const AbsDiffCall& c) { HWY_DYNAMIC_DISPATCH(AbsDiffT_##name)(c); }
RYM_ABSDIFF_FORMS(RYM_EXPORT_ABSDIFF)
#undef RYM_EXPORT_ABSDIFF

}  // namespace rym
#endif
