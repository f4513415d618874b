// Per-target instantiation of the minimum-and-maximum row kernel and its dispatch.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each extra target, so this must be set
// before that include and must keep matching this file's path.
#define HWY_TARGET_INCLUDE "statistics/minmax/minmax_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/minmax/minmax_kernels-inl.h"
#include "statistics/minmax/minmax_kernels.h"

// Functions from here to HWY_AFTER_NAMESPACE are compiled with the current target's instruction
// set.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {

// HWY_EXPORT takes a plain function name, not a template instantiation, so each form gets a pasted
// name: (uint8_t, 3, 1) defines ExtremaRow_uint8_t_3_1, which calls ExtremaRowKernel<uint8_t, 3,
// true>. M must stay a literal 0 or 1 for the pasting.
#define RYM_DEFINE_EXTREMA_ROW(T, C, M)                                                      \
  void ExtremaRow_##T##_##C##_##M(const T* src, const uint8_t* mask, int64_t w, T* rowMin,  \
                                  T* rowMax) {                                              \
    ExtremaRowKernel<T, C, bool(M)>(src, mask, w, rowMin, rowMax);                          \
  }
// The export pass below expands the same list, so each exported name has a definition in each
// compiled target.
RYM_STAT_EXTREMA_ROW_FORMS(RYM_DEFINE_EXTREMA_ROW)
#undef RYM_DEFINE_EXTREMA_ROW

#define RYM_DEFINE_PAIR_MAX_ROW(T, C, TERMS)                                                             \
  void PairMaxRow_##T##_##C##_##TERMS(const T* a, const T* b, const uint8_t* mask, int64_t w, T* maxima) { \
    PairMaxRowKernel<T, C, IntTerms::TERMS>(a, b, mask, w, maxima);                                      \
  }
RYM_STAT_PAIR_MAX_ROW_FORMS(RYM_DEFINE_PAIR_MAX_ROW)
#undef RYM_DEFINE_PAIR_MAX_ROW

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym::stats {

// HWY_EXPORT builds the table of per-target pointers that HWY_DYNAMIC_DISPATCH indexes by the
// running CPU's support, so it comes first. The specialization is what callers of ExtremaRow link
// to.
#define RYM_EXPORT_EXTREMA_ROW(T, C, M)                                                        \
  HWY_EXPORT(ExtremaRow_##T##_##C##_##M);                                                    \
  template <>                                                                                \
  void ExtremaRow<T, C, bool(M)>(const T* src, const uint8_t* mask, int64_t w, T* rowMin,    \
                                 T* rowMax) {                                                \
    HWY_DYNAMIC_DISPATCH(ExtremaRow_##T##_##C##_##M)(src, mask, w, rowMin, rowMax);          \
  }
// Expanded in rym::stats, the namespace directly around HWY_NAMESPACE, because the table names
// each target's function relative to it.
RYM_STAT_EXTREMA_ROW_FORMS(RYM_EXPORT_EXTREMA_ROW)
#undef RYM_EXPORT_EXTREMA_ROW

#define RYM_EXPORT_PAIR_MAX_ROW(T, C, TERMS)                                                             \
  HWY_EXPORT(PairMaxRow_##T##_##C##_##TERMS);                                                          \
  template <>                                                                                          \
  void PairMaxRow<T, C, IntTerms::TERMS>(const T* a, const T* b, const uint8_t* mask, int64_t w, T* maxima) { \
    HWY_DYNAMIC_DISPATCH(PairMaxRow_##T##_##C##_##TERMS)(a, b, mask, w, maxima);                         \
  }
RYM_STAT_PAIR_MAX_ROW_FORMS(RYM_EXPORT_PAIR_MAX_ROW)
#undef RYM_EXPORT_PAIR_MAX_ROW

}  // namespace rym::stats
#endif
