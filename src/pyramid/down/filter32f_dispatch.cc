// Per-target instantiation of the 32f filter-stage vector forms: one dispatch per row.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it must be defined before
// that header and must name this file.
#define HWY_TARGET_INCLUDE "pyramid/down/filter32f_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "pyramid/down/filter32f_kernels-inl.h"

// Code up to HWY_AFTER_NAMESPACE is compiled with the current target's instruction set enabled;
// the kernels must be instantiated inside this region.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// A plain function per target gives the dispatch table an address to hold; the inline kernel does
// the work.
void RowK5FormA32fT(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2) {
  RowK5FormA32f(x, out, from, to, c, t1, t2);
}
void ColK5Paired32fT(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  ColK5Paired32f(b, out, n, c, t1, t2);
}
void RowK5FormAEven32fT(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2) {
  RowK5FormAEven32f(x, out, mFrom, mTo, c, t1, t2);
}
void ColK5PairedEven32fT(const float* const* b, float* out, int64_t nOut, float c, float t1, float t2) {
  ColK5PairedEven32f(b, out, nOut, c, t1, t2);
}
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "pyramid/down/filter32f_vector.h"

namespace rym {
// The tables are built in the single HWY_ONCE pass, in the namespace that encloses the per-target
// ones, and must precede the dispatch calls below.
HWY_EXPORT(RowK5FormA32fT);
HWY_EXPORT(ColK5Paired32fT);
HWY_EXPORT(ColK5PairedEven32fT);
HWY_EXPORT(RowK5FormAEven32fT);

// The target is picked at run time. Bounds pass through unchecked, so the caller keeps to the
// kernel's column range.
void RowK5FormA32fVec(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(RowK5FormA32fT)(x, out, from, to, c, t1, t2);
}
void ColK5Paired32fVec(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(ColK5Paired32fT)(b, out, n, c, t1, t2);
}
// mFrom and mTo count even columns: m stands for column 2m.
void RowK5FormAEven32fVec(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(RowK5FormAEven32fT)(x, out, mFrom, mTo, c, t1, t2);
}
void ColK5PairedEven32fVec(const float* const* b, float* out, int64_t nOut, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(ColK5PairedEven32fT)(b, out, nOut, c, t1, t2);
}
}  // namespace rym
#endif
