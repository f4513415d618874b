// Per-target instantiation of the accumulation passes and their dispatch, one per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "statistics/accumulate/accumulate_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/accumulate/accumulate_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

#define RYM_DEFINE_ACCUMULATE(name, op, T, masked) \
  void AccumulateT_##name(const AccumulateCall& c) { AccumulateImage<op, T, masked>(c); }
RYM_ACCUMULATE_FORMS(RYM_DEFINE_ACCUMULATE)
#undef RYM_DEFINE_ACCUMULATE

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "statistics/accumulate/accumulate_kernels.h"
namespace rym {

#define RYM_EXPORT_ACCUMULATE(name, op, T, masked) \
  HWY_EXPORT(AccumulateT_##name);                  \
  void Accumulate##name(const AccumulateCall& c) { HWY_DYNAMIC_DISPATCH(AccumulateT_##name)(c); }
RYM_ACCUMULATE_FORMS(RYM_EXPORT_ACCUMULATE)
#undef RYM_EXPORT_ACCUMULATE

}  // namespace rym
#endif
