// Per-target instantiation of the 32f filter-stage vector forms: one dispatch per row.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each enabled target, so the code up to
// HWY_AFTER_NAMESPACE is compiled repeatedly, each time into a different HWY_NAMESPACE. The
// HWY_ONCE part is compiled a single time and picks one of those copies at run time. The macro has
// to name this same file and be set before foreach_target.h is included.
#define HWY_TARGET_INCLUDE "pyramid/down/filter/filter32f_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "pyramid/down/filter/filter32f_kernels-inl.h"
#include "common/pack-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// Reads x[from - 2] to x[to + 1], so the caller keeps two columns clear at each end. Leftover
// columns are formed one at a time with the same nesting, which is why nothing is returned.
void RowK5FormA32fT(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2) {
  RowK5FormA32f(x, out, from, to, c, t1, t2);
}
void ColK5Paired32fT(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  ColK5Paired32f(b, out, n, c, t1, t2);
}
// With kStream the elements before the first aligned address are formed singly. For 32-byte
// vectors and out 12 bytes past a boundary, that is (32 - 12) / 4 = 5 elements.
void ColK5PairedStream32fT(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  ColK5Paired32f<true>(b, out, n, c, t1, t2);
}
// The vectors load whole even/odd pairs, so they may read x[2 mTo + 1], one past what the last
// output needs.
void RowK5FormAEven32fT(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2) {
  RowK5FormAEven32f(x, out, mFrom, mTo, c, t1, t2);
}
// There is no scalar tail: with 8 lanes, mFrom = 1 and mTo = 20, the vectors start at 1 and 9 and
// the result is 17. seq selects the rounding order, so it can change the result bits.
int64_t RowEvenK3Plane32fT(const float* P, float* out, int64_t mFrom, int64_t mTo, float c, float t1, bool seq) {
  return RowEvenK3Plane32f(P, out, mFrom, mTo, c, t1, seq);
}
int64_t RowEvenKNC1Plane32fT(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t k, const float* T,
                             bool block) {
  // Sizes 7 and 9 get constant loop bounds; the arithmetic order is the same as in the general
  // form.
  if (k == 7) return RowEvenKNC1Plane32f<7>(P, out, mFrom, mTo, k, T, block);
  if (k == 9) return RowEvenKNC1Plane32f<9>(P, out, mFrom, mTo, k, T, block);
  return RowEvenKNC1Plane32f(P, out, mFrom, mTo, k, T, block);
}
// half must be at least 2, because the pairs at distances 1 and 2 are read unconditionally. For
// half = 4 the order is 1, 2, centre, 4, 3.
int64_t RowEvenKNC3Plane32fT(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t half, const float* t) {
  return RowEvenKNC3Plane32f(P, out, mFrom, mTo, half, t);
}
int64_t ColK3Rows32fT(const float* const* b, float* out, int64_t n, float c, float t1) {
  return ColK3Rows32f(b, out, n, c, t1);
}
int64_t ColKNRows32fT(const float* const* b, float* out, int64_t n, int64_t k, const float* T) {
  if (k == 7) return ColKNRows32f<7>(b, out, n, k, T);
  if (k == 9) return ColKNRows32f<9>(b, out, n, k, T);
  return ColKNRows32f(b, out, n, k, T);
}
// On the HWY_SCALAR target this returns mFrom with nothing written, so the caller must be able to
// form the whole range.
int64_t RowEvenK5C3Pixels32fT(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2) {
  return RowEvenK5C3Pixels32f(x, out, mFrom, mTo, c, t1, t2);
}
void Deinterleave3Rows32fT(const float* src, float* planes, int64_t stride, int64_t W) {
  Deinterleave3Rows(src, planes, stride, W);
}
void Interleave3Rows32fT(const float* planes, int64_t stride, float* dst, int64_t count) {
  Interleave3Rows(planes, stride, dst, count);
}
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "pyramid/down/filter/filter32f_kernels.h"

namespace rym {
// Each export builds a table of pointers to the per-target copies, and must come before the
// dispatch that uses it.
HWY_EXPORT(RowK5FormA32fT);
HWY_EXPORT(ColK5Paired32fT);
HWY_EXPORT(ColK5PairedStream32fT);
HWY_EXPORT(RowK5FormAEven32fT);

void RowK5FormA32fVec(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(RowK5FormA32fT)(x, out, from, to, c, t1, t2);
}
void ColK5Paired32fVec(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(ColK5Paired32fT)(b, out, n, c, t1, t2);
}
// Streamed stores are weakly ordered and no fence is issued here, so one fence can serve many
// rows.
void ColK5PairedStream32fVec(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(ColK5PairedStream32fT)(b, out, n, c, t1, t2);
}
void RowK5FormAEven32fVec(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2) {
  HWY_DYNAMIC_DISPATCH(RowK5FormAEven32fT)(x, out, mFrom, mTo, c, t1, t2);
}
HWY_EXPORT(RowEvenK3Plane32fT);
HWY_EXPORT(RowEvenKNC1Plane32fT);
HWY_EXPORT(RowEvenKNC3Plane32fT);
HWY_EXPORT(ColK3Rows32fT);
HWY_EXPORT(ColKNRows32fT);
HWY_EXPORT(RowEvenK5C3Pixels32fT);
HWY_EXPORT(Deinterleave3Rows32fT);
HWY_EXPORT(Interleave3Rows32fT);

// The returned position depends on the vector width of the chosen target, so callers must continue
// from it and not from a computed one.
int64_t RowEvenK3Plane32fVec(const float* P, float* out, int64_t mFrom, int64_t mTo, float c, float t1, bool seq) {
  return HWY_DYNAMIC_DISPATCH(RowEvenK3Plane32fT)(P, out, mFrom, mTo, c, t1, seq);
}
int64_t RowEvenKNC1Plane32fVec(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t k, const float* T,
                               bool block) {
  return HWY_DYNAMIC_DISPATCH(RowEvenKNC1Plane32fT)(P, out, mFrom, mTo, k, T, block);
}
// t holds half + 1 taps with the centre at t[0], unlike T of the one-channel form, which holds all
// k taps in order.
int64_t RowEvenKNC3Plane32fVec(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t half, const float* t) {
  return HWY_DYNAMIC_DISPATCH(RowEvenKNC3Plane32fT)(P, out, mFrom, mTo, half, t);
}
int64_t ColK3Rows32fVec(const float* const* b, float* out, int64_t n, float c, float t1) {
  return HWY_DYNAMIC_DISPATCH(ColK3Rows32fT)(b, out, n, c, t1);
}
int64_t ColKNRows32fVec(const float* const* b, float* out, int64_t n, int64_t k, const float* T) {
  return HWY_DYNAMIC_DISPATCH(ColKNRows32fT)(b, out, n, k, T);
}
int64_t RowEvenK5C3Pixels32fVec(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1,
                                 float t2) {
  return HWY_DYNAMIC_DISPATCH(RowEvenK5C3Pixels32fT)(x, out, mFrom, mTo, c, t1, t2);
}
void Deinterleave3Rows32fVec(const float* src, float* planes, int64_t stride, int64_t W) {
  HWY_DYNAMIC_DISPATCH(Deinterleave3Rows32fT)(src, planes, stride, W);
}
void Interleave3Rows32fVec(const float* planes, int64_t stride, float* dst, int64_t count) {
  HWY_DYNAMIC_DISPATCH(Interleave3Rows32fT)(planes, stride, dst, count);
}
}  // namespace rym
#endif
