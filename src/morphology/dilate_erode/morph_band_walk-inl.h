// The band walk of the flat KH-row rectangles, written once for every kernel that reduces a
// window by (row extreme, join, store): the integer dilations and erosions by rectangles of
// morph_kernels-inl.h and the 8u gradient of advanced_kernels-inl.h. Re-included once per
// target.
//
// The block is cut into bands of MorphBandRows<KH>() destination rows; each band is walked
// down one vector column at a time (the columns of VectorRun: whole vectors, the last one
// ending at the row's end; one-lane columns for a block narrower than a vector). Down a
// column each source row is reduced along the row once, by taps, and the join of the KH - 1
// middle rows serves two destination rows. The joins are taken in a fixed order, but a result must not
// depend on it: every user joins with an integer extreme.
#if defined(RYM_MORPHOLOGY_MORPH_BAND_WALK_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_MORPHOLOGY_MORPH_BAND_WALK_INL_H_
#undef RYM_MORPHOLOGY_MORPH_BAND_WALK_INL_H_
#else
#define RYM_MORPHOLOGY_MORPH_BAND_WALK_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Destination rows per band for a mask KH rows high. The walk down a column keeps KH + rows - 1
// row streams in flight; with 34 (more than the hardware prefetchers follow) the 16u 3x3
// dilation took 1.2x to 1.8x the time on a loaded machine, and the 8u 3x3 gradient at
// 3840 x 2160 1.35x. Five-row masks keep 32, as each band reads KH - 1 rows again.
template <int KH>
constexpr int64_t MorphBandRows() {
  return KH == 3 ? 8 : 32;
}

// One column of a band: `rows` destination rows from o, the first window's top row at r.
// taps(d, p) is the row extreme of the source row at p, join(a, b) joins two of them and
// store(d, v, o) writes a destination vector.
template <int KH, class D, typename T, class Taps, class Join, class Store>
HWY_INLINE void MorphBandColumn(D d, const T* r, ptrdiff_t srcStep, T* o, ptrdiff_t dstStep, int64_t rows,
                                const Taps& taps, const Join& join, const Store& store) {
  using P = decltype(taps(d, r));
  P h[KH + 1];  // the row extremes of the window's rows and the next one
  for (int j = 0; j + 1 < KH; ++j) h[j] = taps(d, r + j * srcStep);
  r += (KH - 1) * srcStep;
  int64_t k = 0;
  for (; k + 1 < rows; k += 2) {
    h[KH - 1] = taps(d, r);
    h[KH] = taps(d, r + srcStep);
    P m = join(h[1], h[2]);  // pairwise, so the middle rows' extremes form a short chain
    for (int j = 3; j + 1 < KH; j += 2) m = join(m, join(h[j], h[j + 1]));
    store(d, join(h[0], m), o);
    store(d, join(m, h[KH]), o + dstStep);
    for (int j = 0; j + 1 < KH; ++j) h[j] = h[j + 2];
    r += 2 * srcStep;
    o += 2 * dstStep;
  }
  if (k < rows) {
    P m = taps(d, r);
    for (int j = 0; j + 1 < KH; ++j) m = join(m, h[j]);
    store(d, m, o);
  }
}

// dst[y * dstStep + i], i < n, y < height: the join over r < KH of the row extremes at
// origin + (y + r) * srcStep + i. Every row and column the windows reach is readable; loads
// and stores stay inside them.
template <int KH, typename T, class Taps, class Join, class Store>
HWY_INLINE void MorphBandWalk(const T* origin, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, size_t n,
                              int64_t height, const Taps& taps, const Join& join, const Store& store) {
  static_assert(KH >= 3, "two destination rows share the middle rows");
  constexpr int64_t kBand = MorphBandRows<KH>();
  const hn::ScalableTag<T> d;
  const hn::CappedTag<T, 1> d1;
  const size_t N = hn::Lanes(d);
  for (int64_t y0 = 0; y0 < height; y0 += kBand) {
    const int64_t rows = height - y0 < kBand ? height - y0 : kBand;
    const T* top = origin + ptrdiff_t(y0) * srcStep;
    T* out = dst + ptrdiff_t(y0) * dstStep;
    if (n < N) {
      for (size_t i = 0; i < n; ++i)
        MorphBandColumn<KH>(d1, top + i, srcStep, out + i, dstStep, rows, taps, join, store);
      continue;
    }
    // The columns of VectorRun in one loop body. Run by VectorRun itself, whose index counts
    // up cleanly, the compiler hoisted every row address of the unrolled column out of the
    // loop, more than the registers hold, and the 8u 1 x 5 dilation took about 1.15x the time.
    for (size_t i = 0;; i += N) {
      if (i > n - N) i = n - N;
      MorphBandColumn<KH>(d, top + i, srcStep, out + i, dstStep, rows, taps, join, store);
      if (i == n - N) break;
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
