// Per-target instantiation of the element-wise maximum and minimum row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Builds the maximum and minimum row kernels for four element types once per Highway target and
// exports one plain function per operation and type. foreach_target.h includes this path again for
// each target, so the part up to HWY_AFTER_NAMESPACE is compiled repeatedly and the HWY_ONCE part
// in a single pass. An exported function goes through its dispatch table to the variant chosen for
// the running CPU.
#define HWY_TARGET_INCLUDE "core/elementwise_maxmin_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/elementwise_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// Kernels and exports both expand this list, so their types can't drift apart. Repeated passes
// redefine it with identical text, which the preprocessor accepts.
#define RYM_MAXMIN_FORMS(X) X(8u, uint8_t) X(16u, uint16_t) X(32f, float) X(64f, double)
#define RYM_DEFINE_MAXMIN(sfx, T)                                                                       \
  void MaxRowT_##sfx(const T* a, const T* b, T* o, size_t n) { MaxMinRow<T, true>(a, b, o, n); }    \
  void MinRowT_##sfx(const T* a, const T* b, T* o, size_t n) { MaxMinRow<T, false>(a, b, o, n); }
RYM_MAXMIN_FORMS(RYM_DEFINE_MAXMIN)
#undef RYM_DEFINE_MAXMIN

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/elementwise_kernels.h"

namespace rym {

#define RYM_EXPORT_MAXMIN(sfx, T)                                                        \
  HWY_EXPORT(MaxRowT_##sfx);                                                             \
  HWY_EXPORT(MinRowT_##sfx);                                                             \
  void MaxRow_##sfx(const T* a, const T* b, T* o, size_t n) {                            \
    HWY_DYNAMIC_DISPATCH(MaxRowT_##sfx)(a, b, o, n);                                     \
  }                                                                                      \
  void MinRow_##sfx(const T* a, const T* b, T* o, size_t n) {                            \
    HWY_DYNAMIC_DISPATCH(MinRowT_##sfx)(a, b, o, n);                                     \
  }
RYM_MAXMIN_FORMS(RYM_EXPORT_MAXMIN)
#undef RYM_EXPORT_MAXMIN

#undef RYM_MAXMIN_FORMS

}  // namespace rym
#endif
