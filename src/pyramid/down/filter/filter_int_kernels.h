// The dispatched vector kernels of the 8u and 16u filter stage (filter_int_kernels-inl.h,
// compiled per target in filter_int_dispatch.cc): one table per pixel type, fetched once per
// call for the target the dispatch picks.
#pragma once

#include <cstdint>

#include "pyramid/down/filter/filter_int_stage.h"

namespace rym {

// Column-pass form: kernel size 3, 5, or any other size.
enum class IntForm { kK3, kK5, kKN };

template <typename T>
struct IntStageKernels {
  using Work = typename IntStage<T>::Work;

  // Row pass at the even columns of a one-channel row of W pixels (taps t[0] centre .. t[a]):
  // R[m] = (t0 p(2m) + sum_d t_d (p(2m - d) + p(2m + d))) >> the row shift, mirrored once at
  // both ends, for m in [0, ceil(W / 2)).
  void (*rowEven)(const T* p, int32_t* R, int64_t W, int64_t a, const int32_t* t);
  // Column pass of the group rule at compact positions m in [0, count), from the k window rows
  // b (top first), to output pixels, in whole vectors and one overlapping last vector (none
  // when count is short of a vector); returns the positions done. ft: the f32 taps, centre
  // first.
  int64_t (*colEven)(IntForm form, const int32_t* const* b, T* out, int64_t count, int64_t k, const float* ft,
                     float scale);
  // The same group values where every sum is an exact integer (IntegerSumsExact), in integer
  // lanes; ti: the int32 taps, centre first.
  int64_t (*colEvenExact)(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti);
  // rowEven and colEvenExact (k 5) for the taps of 1 4 6 4 1 as Init scales them
  // (IntStage::kBinomialUnit times 6 4 1), in fewer operations, same bits.
  void (*rowEvenBinomial)(const T* p, int32_t* R, int64_t W);
  int64_t (*colEvenBinomial)(const int32_t* const* b, T* out, int64_t count);
  // Row pass at every sample of a row of W pixels of C interleaved channels.
  void (*rowFull)(const T* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t);
  // Column pass of the group rule over samples [0, count) into work values (8u: int16,
  // limited; 16u: int32, saturated), as colEven; returns the samples done.
  int64_t (*colWork)(IntForm form, const int32_t* const* b, Work* out, int64_t count, int64_t k, const float* ft,
                     float scale);
  // A three-channel row to channel planes (stride elements apart).
  void (*deinterleave3)(const T* src, T* planes, int64_t stride, int64_t W);

  // Three channels split in registers. rowEven3: rowEven (binomial: rowEvenBinomial) of each
  // channel of an interleaved row into R + c stride; false where it has no such form (the
  // caller then splits the row into planes). colEven3, colEvenExact3, colEvenBinomial3: the
  // column passes of the three planes (stride apart in each window row), stored interleaved
  // at out + 3 m + c.
  bool (*rowEven3)(const T* p, int32_t* R, int64_t stride, int64_t W, int64_t a, const int32_t* t, bool binomial);
  int64_t (*colEven3)(IntForm form, const int32_t* const* b, T* out, int64_t count, int64_t k, const float* ft,
                      float scale, int64_t stride);
  int64_t (*colEvenExact3)(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti,
                           int64_t stride);
  int64_t (*colEvenBinomial3)(const int32_t* const* b, T* out, int64_t count, int64_t stride);
};

// The kernels of the target the dispatch picks now.
template <typename T>
const IntStageKernels<T>& IntStageKernelsNow();

}  // namespace rym
