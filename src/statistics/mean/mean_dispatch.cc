// Per-target instantiation of the mean and standard-deviation row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the path has to
// name this very file and has to be defined before that include.
#define HWY_TARGET_INCLUDE "statistics/mean/mean_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "statistics/mean/mean_kernels-inl.h"
#include "statistics/mean/mean_kernels.h"

// From here to HWY_AFTER_NAMESPACE the code is compiled once per target with that target's
// instructions enabled. Each pass lands in its own HWY_NAMESPACE, which lets the same function
// names exist side by side.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {

// IntRowForm is defined below this macro but above its expansion, which is what counts. The second
// source is null because the kValues terms never read it.
#define RYM_DEFINE_INT_ROW(T, C, M, S)                                                        \
  void IntRow_##T##_##C##_##M##_##S(const T* src, const uint8_t* mask, int64_t w,           \
                                    IntRowSums* out) {                                      \
    IntRowForm<T, C, bool(M), bool(S)>(src, nullptr, mask, w, out);                         \
  }

// The one-channel 8u rows take the byte-wide kernel where the target has vectors.
template <typename T, int C, bool kMasked, bool kSquares, IntTerms kTerms = IntTerms::kValues>
HWY_INLINE void IntRowForm(const T* src, const T* src2, const uint8_t* mask, int64_t w, IntRowSums* out) {
#if HWY_TARGET != HWY_SCALAR
  // Three-channel 8u rows stay with the general kernel, since the byte-wide one reads adjacent
  // bytes as adjacent pixels.
  if constexpr (sizeof(T) == 1 && C == 1) {
    // Both kernels give the same exact sums, so this choice changes speed alone. With 16-byte
    // vectors a row of 20 pixels takes one step of 16 and four scalar pixels here, against five
    // steps of 4 in the general kernel.
    IntRowSums8uC1<kMasked, kSquares, kTerms>(src, src2, mask, w, out);
    return;
  }
#endif
  // Serves 16u, three-channel 8u and, on the scalar target, every integer row.
  IntRowSumsRow<T, C, kMasked, kSquares, kTerms>(src, src2, mask, w, out);
}
// The same list is expanded again for the exports, so each dispatch table finds its row function
// in each compiled target.
RYM_STAT_INT_ROW_FORMS(RYM_DEFINE_INT_ROW)
#undef RYM_DEFINE_INT_ROW

#define RYM_DEFINE_INT_PAIR_ROW(T, C, S, TERMS)                                                       \
  void IntPairRow_##T##_##C##_##S##_##TERMS(const T* a, const T* b, const uint8_t* mask, int64_t w, \
                                            IntRowSums* out) {                                      \
    IntRowForm<T, C, true, bool(S), IntTerms::TERMS>(a, b, mask, w, out);                          \
  }
RYM_STAT_INT_PAIR_ROW_FORMS(RYM_DEFINE_INT_PAIR_ROW)
#undef RYM_DEFINE_INT_PAIR_ROW

#define RYM_DEFINE_32F_ROW(C, M, G, TERMS)                                                     \
  void Row32f_##C##_##M##_##G##_##TERMS(const float* src, const uint8_t* mask, int64_t w,    \
                                        float m, Partials32f* out) {                         \
    Partials32fRow<C, bool(M), bool(G), Terms32f::TERMS>(src, mask, w, m, out);              \
  }
RYM_STAT_32F_ROW_FORMS(RYM_DEFINE_32F_ROW)
#undef RYM_DEFINE_32F_ROW

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
// Ends the per-target code. The exports that follow are compiled in a single pass, after the row
// functions of all targets have been declared.
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym::stats {

// HWY_EXPORT builds a table of the per-target functions and must stand in the namespace that
// directly encloses HWY_NAMESPACE. The specialization is what SumInt calls, so the target is
// looked up once per row and not per pixel.
#define RYM_EXPORT_INT_ROW(T, C, M, S)                                                          \
  HWY_EXPORT(IntRow_##T##_##C##_##M##_##S);                                                   \
  template <>                                                                                 \
  void IntRow<T, C, bool(M), bool(S)>(const T* src, const uint8_t* mask, int64_t w,          \
                                      IntRowSums* out) {                                      \
    HWY_DYNAMIC_DISPATCH(IntRow_##T##_##C##_##M##_##S)(src, mask, w, out);                    \
  }
RYM_STAT_INT_ROW_FORMS(RYM_EXPORT_INT_ROW)
#undef RYM_EXPORT_INT_ROW

#define RYM_EXPORT_INT_PAIR_ROW(T, C, S, TERMS)                                                      \
  HWY_EXPORT(IntPairRow_##T##_##C##_##S##_##TERMS);                                                \
  template <>                                                                                      \
  void IntPairRow<T, C, bool(S), IntTerms::TERMS>(const T* a, const T* b, const uint8_t* mask,     \
                                                  int64_t w, IntRowSums* out) {                    \
    HWY_DYNAMIC_DISPATCH(IntPairRow_##T##_##C##_##S##_##TERMS)(a, b, mask, w, out);                \
  }
RYM_STAT_INT_PAIR_ROW_FORMS(RYM_EXPORT_INT_PAIR_ROW)
#undef RYM_EXPORT_INT_PAIR_ROW

#define RYM_EXPORT_32F_ROW(C, M, G, TERMS)                                                      \
  HWY_EXPORT(Row32f_##C##_##M##_##G##_##TERMS);                                               \
  template <>                                                                                 \
  void Row32f<C, bool(M), bool(G), Terms32f::TERMS>(const float* src, const uint8_t* mask,    \
                                                    int64_t w, float m, Partials32f* out) {   \
    HWY_DYNAMIC_DISPATCH(Row32f_##C##_##M##_##G##_##TERMS)(src, mask, w, m, out);             \
  }
RYM_STAT_32F_ROW_FORMS(RYM_EXPORT_32F_ROW)
#undef RYM_EXPORT_32F_ROW

}  // namespace rym::stats
#endif
