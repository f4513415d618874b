// Per-target instantiation of the 32f norm row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// The path must match this file's own location, because foreach_target.h includes it to compile
// the kernels for the other targets.
#define HWY_TARGET_INCLUDE "statistics/norm/norm_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/norm/norm_kernels-inl.h"
#include "statistics/norm/norm_kernels.h"

// Turns on the current target's instruction set for the functions up to HWY_AFTER_NAMESPACE. The
// wrappers have to lie between the two, as the inlined vector code needs the same target
// attributes as its caller.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {

// Pastes a grouping and a term into one plain name: kS1 with kValue gives NormSumRow_kS1_kValue,
// an identifier that HWY_EXPORT can use where a template instance would not do.
#define RYM_DEFINE_NORM_SUM_ROW(G, T)                                                                \
  void NormSumRow_##G##_##T(const float* src, const float* src2, const uint8_t* mask, int64_t w,   \
                            NormSums32f* out) {                                                    \
    NormSumRowKernel<NormGrouping::G, NormTerm::T>(src, src2, mask, w, out);                       \
  }
// The same form list expands the definitions here and the exports below, so both cover the same
// pairs. Sum forms overwrite all of out for one row, whereas max forms read and update state,
// which must be zeroed before the first row and passed on from row to row.
RYM_STAT_NORM_SUM_ROW_FORMS(RYM_DEFINE_NORM_SUM_ROW)
#undef RYM_DEFINE_NORM_SUM_ROW
#define RYM_DEFINE_NORM_MAX_ROW(G, T)                                                                \
  void NormMaxRow_##G##_##T(const float* src, const float* src2, const uint8_t* mask, int64_t w,   \
                            NormMaxima32f* state) {                                                \
    NormMaxRowKernel<NormMaxGrouping::G, NormTerm::T>(src, src2, mask, w, state);                  \
  }
RYM_STAT_NORM_MAX_ROW_FORMS(RYM_DEFINE_NORM_MAX_ROW)
#undef RYM_DEFINE_NORM_MAX_ROW

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym::stats {

// Callers name the grouping and term as template arguments, and these specializations lead them to
// the table of per-target wrappers. The dispatch happens once per row, not per image.
#define RYM_EXPORT_NORM_SUM_ROW(G, T)                                                               \
  HWY_EXPORT(NormSumRow_##G##_##T);                                                               \
  template <>                                                                                     \
  void NormSumRow<NormGrouping::G, NormTerm::T>(const float* src, const float* src2, const uint8_t* mask, \
                                                int64_t w, NormSums32f* out) {                    \
    HWY_DYNAMIC_DISPATCH(NormSumRow_##G##_##T)(src, src2, mask, w, out);                          \
  }
// A new grouping and term pair has to be added to the form list; without an entry it gets neither
// a wrapper nor a specialization here.
RYM_STAT_NORM_SUM_ROW_FORMS(RYM_EXPORT_NORM_SUM_ROW)
#undef RYM_EXPORT_NORM_SUM_ROW
#define RYM_EXPORT_NORM_MAX_ROW(G, T)                                                                 \
  HWY_EXPORT(NormMaxRow_##G##_##T);                                                                 \
  template <>                                                                                       \
  void NormMaxRow<NormMaxGrouping::G, NormTerm::T>(const float* src, const float* src2, const uint8_t* mask, \
                                                   int64_t w, NormMaxima32f* state) {               \
    HWY_DYNAMIC_DISPATCH(NormMaxRow_##G##_##T)(src, src2, mask, w, state);                          \
  }
RYM_STAT_NORM_MAX_ROW_FORMS(RYM_EXPORT_NORM_MAX_ROW)
#undef RYM_EXPORT_NORM_MAX_ROW

}  // namespace rym::stats
#endif
