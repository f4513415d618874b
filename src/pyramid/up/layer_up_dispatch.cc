// The one per-target unit of the layer-up kernels: the export table and the dispatching
// wrappers declared in layer_up_kernels.h.
#undef HWY_TARGET_INCLUDE
// Compiles the layer-up kernels for each enabled target and gives the engine ordinary functions
// that choose among them at run time. Highway includes the file named here again for every target,
// so the path must keep naming this file; the HWY_ONCE part is compiled a single time and holds
// the tables and wrappers. Each wrapper forwards its arguments unchanged, so preconditions on
// buffers and plans rest with the caller.
#define HWY_TARGET_INCLUDE "pyramid/up/layer_up_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "pyramid/up/column_kernels-inl.h"
#include "pyramid/up/gather_kernels-inl.h"
#include "pyramid/up/pair_kernels-inl.h"
#include "pyramid/up/spread_kernels-inl.h"

#if HWY_ONCE
#include "pyramid/up/layer_up_kernels.h"

namespace rym {
// Each export builds a table of one function pointer per target, so the kernel must exist under
// this name in every target's namespace, and the table must come before the dispatch that uses it.
HWY_EXPORT(SpreadRows8u);
HWY_EXPORT(GatherRow8u);
HWY_EXPORT(GatherRowF);
HWY_EXPORT(SpreadRows16u);
HWY_EXPORT(SpreadRows32f);
HWY_EXPORT(AxpyRow32f);
HWY_EXPORT(ScaleRow32f);
HWY_EXPORT(AddExactRow8u);
HWY_EXPORT(AddFracRow8u);
HWY_EXPORT(StoreRow8u);
HWY_EXPORT(StoreRow16u);
HWY_EXPORT(ColumnRow8u);
HWY_EXPORT(ColumnRow16u);
HWY_EXPORT(ColumnRow32f);
HWY_EXPORT(PairSpread8u);
HWY_EXPORT(PairSpread16u);
HWY_EXPORT(PairSpread32f);
HWY_EXPORT(PairColumns8u);
HWY_EXPORT(PairColumns16u);
HWY_EXPORT(PairColumns32f);

// A is both what the spread writes and what the columns read, so one expansion keeps the two
// passes of a type in agreement.
#define RYM_LAYER_UP_PAIR_WRAP(T, E, A)                                                              \
  void LayerUpPairSpread##T(int channels, const E* src, int64_t w, A* t, int64_t plane, int64_t dstW, \
                            const LayerUpPairPlan& p) {                                               \
    HWY_DYNAMIC_DISPATCH(PairSpread##T)(channels, src, w, t, plane, dstW, p);                         \
  }                                                                                                  \
  void LayerUpPairColumns##T(int channels, const A* const* rows, int64_t plane, E* d0, E* d1,         \
                             int64_t dstW, const LayerUpPairPlan& p) {                                \
    HWY_DYNAMIC_DISPATCH(PairColumns##T)(channels, rows, plane, d0, d1, dstW, p);                     \
  }
// The 8u pair form uses int16_t rows, while the general engine's 8u rows are int32_t; the two are
// not interchangeable.
RYM_LAYER_UP_PAIR_WRAP(8u, uint8_t, int16_t)
RYM_LAYER_UP_PAIR_WRAP(16u, uint16_t, int32_t)
RYM_LAYER_UP_PAIR_WRAP(32f, float, float)
#undef RYM_LAYER_UP_PAIR_WRAP

void LayerUpColumnRow8u(uint8_t* d, const LayerUpRowTerms& terms, float ninv, int64_t n) {
  // One scale serves the whole row, since the vertical position is fixed; n counts elements, that
  // is, width times channels.
  HWY_DYNAMIC_DISPATCH(ColumnRow8u)(d, terms, ninv, n);
}
void LayerUpColumnRow16u(uint16_t* d, const LayerUpRowTerms& terms, float recip, int64_t n) {
  HWY_DYNAMIC_DISPATCH(ColumnRow16u)(d, terms, recip, n);
}
void LayerUpColumnRow32f(float* d, const LayerUpRowTerms& terms, float recip, int64_t n) {
  HWY_DYNAMIC_DISPATCH(ColumnRow32f)(d, terms, recip, n);
}

// The engine clears t first at fractional rates only; at integer rates t may still hold an older
// row of the ring.
void LayerUpSpreadRows8u(int channels, const uint8_t* src, int64_t srcPitch, int32_t* t,
                         int64_t tPitch, int64_t rows, const LayerUpAxis& a, const int16_t* tap16,
                         const float* ninv) {
  HWY_DYNAMIC_DISPATCH(SpreadRows8u)(channels, src, srcPitch, t, tPitch, rows, a, tap16, ninv);
}
void LayerUpSpreadRows16u(int channels, const uint16_t* src, int64_t srcPitch, float* t,
                          int64_t tPitch, int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap,
                          const float* recip) {
  HWY_DYNAMIC_DISPATCH(SpreadRows16u)(channels, src, srcPitch, t, tPitch, rows, a, tap, recip);
}
void LayerUpSpreadRows32f(int channels, const float* src, int64_t srcPitch, float* t,
                          int64_t tPitch, int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap,
                          const float* recip) {
  HWY_DYNAMIC_DISPATCH(SpreadRows32f)(channels, src, srcPitch, t, tPitch, rows, a, tap, recip);
}
// tPitch can be negative, because the second row may wrap round the ring: with 5 slots, rows 4 and
// 5 go to slots 4 and 0, giving -4 row pitches.
void LayerUpGatherRow8u(int channels, int rows, const float* u, int64_t uPitch, int64_t plane,
                        int32_t* t, int64_t tPitch, const LayerUpGatherPlan& p, const float* ninv) {
  HWY_DYNAMIC_DISPATCH(GatherRow8u)(channels, rows, u, uPitch, plane, t, tPitch, p, ninv);
}
void LayerUpGatherRowF(int channels, int rows, const float* u, int64_t uPitch, int64_t plane,
                       float* t, int64_t tPitch, const LayerUpGatherPlan& p, const float* recip) {
  HWY_DYNAMIC_DISPATCH(GatherRowF)(channels, rows, u, uPitch, plane, t, tPitch, p, recip);
}
// Used when a destination row has more terms than LayerUpRowTerms holds: the engine zeroes acc,
// adds one row per call in ascending sample order, then scales or stores.
void LayerUpAxpyRow32f(float* acc, const float* t, float w, int64_t n) {
  HWY_DYNAMIC_DISPATCH(AxpyRow32f)(acc, t, w, n);
}
// Works in place, as the 32f sums build up in the destination row itself.
void LayerUpScaleRow32f(float* d, float s, int64_t n) { HWY_DYNAMIC_DISPATCH(ScaleRow32f)(d, s, n); }
void LayerUpAddExactRow8u(int32_t* acc, const int32_t* t, int32_t tap, int64_t n) {
  HWY_DYNAMIC_DISPATCH(AddExactRow8u)(acc, t, tap, n);
}
// Fractional samples need two neighbouring taps and f; exact ones go to LayerUpAddExactRow8u with
// a single integer tap.
void LayerUpAddFracRow8u(int32_t* acc, const int32_t* t, float f, float tapJ, float tapJm1,
                         int64_t n) {
  HWY_DYNAMIC_DISPATCH(AddFracRow8u)(acc, t, f, tapJ, tapJm1, n);
}
// ninv is 32768 over the weight sum, so a sum of 256 gives 128.
void LayerUpStoreRow8u(uint8_t* d, const int32_t* acc, float ninv, int64_t n) {
  HWY_DYNAMIC_DISPATCH(StoreRow8u)(d, acc, ninv, n);
}
void LayerUpStoreRow16u(uint16_t* d, const float* acc, float recip, int64_t n) {
  HWY_DYNAMIC_DISPATCH(StoreRow16u)(d, acc, recip, n);
}
}  // namespace rym
#endif
