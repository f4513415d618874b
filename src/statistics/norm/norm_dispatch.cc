// Per-target instantiation of the 32f norm row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "statistics/norm/norm_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/norm/norm_kernels-inl.h"
#include "statistics/norm/norm_rows.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {

#define RYM_DEFINE_NORM_SUM_ROW(G, C)                                                          \
  void NormSumRow_##G(const float* src, const uint8_t* mask, int64_t w, NormSums32f* out) {    \
    NormSumRowKernel<NormGrouping::G>(src, mask, w, out);                                      \
  }
RYM_STAT_NORM_SUM_ROW_FORMS(RYM_DEFINE_NORM_SUM_ROW)
#undef RYM_DEFINE_NORM_SUM_ROW
#define RYM_DEFINE_NORM_MAX_ROW(C)                                                                \
  void NormMaxRow_##C(const float* src, const uint8_t* mask, int64_t w, NormMaxima32f* state) {   \
    NormMaxRowKernel<C>(src, mask, w, state);                                                     \
  }
RYM_STAT_NORM_MAX_ROW_FORMS(RYM_DEFINE_NORM_MAX_ROW)
#undef RYM_DEFINE_NORM_MAX_ROW

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym::stats {

#define RYM_EXPORT_NORM_SUM_ROW(G, C)                                                               \
  HWY_EXPORT(NormSumRow_##G);                                                                     \
  template <>                                                                                     \
  void NormSumRow<NormGrouping::G>(const float* src, const uint8_t* mask, int64_t w, NormSums32f* out) { \
    HWY_DYNAMIC_DISPATCH(NormSumRow_##G)(src, mask, w, out);                                      \
  }
RYM_STAT_NORM_SUM_ROW_FORMS(RYM_EXPORT_NORM_SUM_ROW)
#undef RYM_EXPORT_NORM_SUM_ROW
#define RYM_EXPORT_NORM_MAX_ROW(C)                                                                    \
  HWY_EXPORT(NormMaxRow_##C);                                                                       \
  template <>                                                                                       \
  void NormMaxRow<C>(const float* src, const uint8_t* mask, int64_t w, NormMaxima32f* state) {      \
    HWY_DYNAMIC_DISPATCH(NormMaxRow_##C)(src, mask, w, state);                                      \
  }
RYM_STAT_NORM_MAX_ROW_FORMS(RYM_EXPORT_NORM_MAX_ROW)
#undef RYM_EXPORT_NORM_MAX_ROW

}  // namespace rym::stats
#endif
