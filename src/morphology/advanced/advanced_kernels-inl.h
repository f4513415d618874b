// Per-target arithmetic of the fused 3x3 rectangle opening and closing of 8u images with the
// replicate rule. Each source row is reduced along the row once into ring A; three A rows
// give a first-pass row, reduced along the row into ring B; three B rows give a destination
// row. The source is read and the destination written once. Integer extremes do not depend
// on the operand order, so every target gives the bits of the two separate passes.
// Loads and stores stay inside each row: whole vectors and a last vector that ends at the
// row's end (elements computed twice get the same value), single elements for short rows.
#if defined(RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
#undef RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
#else
#define RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <bool kMax, class V>
HWY_INLINE V Extreme(V a, V b) {
  if constexpr (kMax) {
    return hn::Max(a, b);
  } else {
    return hn::Min(a, b);
  }
}
template <bool kMax, typename T>
HWY_INLINE T Extreme1(T a, T b) {
  if constexpr (kMax) {
    return a > b ? a : b;
  } else {
    return a < b ? a : b;
  }
}

// out[x] = E(a[x], b[x], c[x]) for x < n.
template <bool kMax, typename T>
HWY_INLINE void VerticalRow(const T* a, const T* b, const T* c, T* out, size_t n) {
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  if (n >= N) {
    for (size_t x = 0;; x += N) {
      if (x + N > n) x = n - N;
      const auto v = Extreme<kMax>(Extreme<kMax>(hn::LoadU(d, a + x), hn::LoadU(d, b + x)), hn::LoadU(d, c + x));
      hn::StoreU(v, d, out + x);
      if (x + N == n) break;
    }
  } else {
    for (size_t x = 0; x < n; ++x) out[x] = Extreme1<kMax>(Extreme1<kMax>(a[x], b[x]), c[x]);
  }
}

// out[x] = E(t[x - 1], t[x], t[x + 1]) for x < n, the row's edge pixels standing for the
// pixels beyond it (replicate).
template <bool kMax, typename T>
HWY_INLINE void HorizontalRow(const T* t, T* out, size_t n) {
  if (n == 1) {
    out[0] = t[0];
    return;
  }
  out[0] = Extreme1<kMax>(t[0], t[1]);
  out[n - 1] = Extreme1<kMax>(t[n - 2], t[n - 1]);
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  const size_t m = n - 2;  // interior pixels 1 .. n - 2
  if (m >= N) {
    for (size_t x = 0;; x += N) {
      if (x + N > m) x = m - N;
      const auto v = Extreme<kMax>(Extreme<kMax>(hn::LoadU(d, t + x), hn::LoadU(d, t + x + 1)), hn::LoadU(d, t + x + 2));
      hn::StoreU(v, d, out + 1 + x);
      if (x + N == m) break;
    }
  } else {
    for (size_t x = 0; x < m; ++x) out[1 + x] = Extreme1<kMax>(Extreme1<kMax>(t[x], t[x + 1]), t[x + 2]);
  }
}

inline int64_t ClampRow(int64_t r, int64_t h) { return r < 0 ? 0 : (r >= h ? h - 1 : r); }

// kFirstMax: the first pass is the dilation (closing), else the erosion (opening). work holds
// seven rows of `stride` bytes. The source may be the destination: a destination row is
// written after the last A row that reads its source row.
template <typename T, bool kFirstMax>
void Rect3x3TwoPass(const T* src, int64_t srcStep, T* dst, int64_t dstStep, int64_t w, int64_t h, uint8_t* work,
                    int64_t stride) {
  const size_t n = size_t(w);
  auto srow = [&](int64_t r) { return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + r * srcStep); };
  auto ringA = [&](int64_t r) { return reinterpret_cast<T*>(work + (ClampRow(r, h) % 3) * stride); };
  auto ringB = [&](int64_t r) { return reinterpret_cast<T*>(work + (3 + ClampRow(r, h) % 3) * stride); };
  T* tmp = reinterpret_cast<T*>(work + 6 * stride);
  int64_t nextA = 0, nextB = 0;
  auto fillA = [&](int64_t upTo) {
    for (; nextA <= upTo && nextA < h; ++nextA) HorizontalRow<kFirstMax>(srow(nextA), ringA(nextA), n);
  };
  auto fillB = [&](int64_t upTo) {
    for (; nextB <= upTo && nextB < h; ++nextB) {
      fillA(nextB + 1);
      VerticalRow<kFirstMax>(ringA(nextB - 1), ringA(nextB), ringA(nextB + 1), tmp, n);
      HorizontalRow<!kFirstMax>(tmp, ringB(nextB), n);
    }
  };
  for (int64_t y = 0; y < h; ++y) {
    fillB(y + 1);
    VerticalRow<!kFirstMax>(ringB(y - 1), ringB(y), ringB(y + 1),
                            reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(dst) + y * dstStep), n);
  }
}

inline void OpenRect3x3_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int64_t w, int64_t h,
                           uint8_t* work, int64_t stride) {
  Rect3x3TwoPass<uint8_t, false>(src, srcStep, dst, dstStep, w, h, work, stride);
}
inline void CloseRect3x3_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int64_t w,
                            int64_t h, uint8_t* work, int64_t stride) {
  Rect3x3TwoPass<uint8_t, true>(src, srcStep, dst, dstStep, w, h, work, stride);
}

// The gradient (dilation minus erosion) of an 8u image by the full K x K rectangle over a
// bordered block: origin at the top-left of pixel 0's window, every row and column the
// windows reach readable. The walk of the flat-mask rectangles (morph_kernels-inl.h): down one
// vector column at a time, each source row reduced along the row once, the middle rows'
// extremes shared by two destination rows; both extremes come from the same loads, and the
// difference is stored at once (the two passes and the subtraction read everything again).
template <int K>
HWY_INLINE void GradientRectT_8u(const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep, int64_t width,
                                 int64_t height) {
  const hn::ScalableTag<uint8_t> d;
  using V = hn::VFromD<decltype(d)>;
  const size_t N = hn::Lanes(d), n = size_t(width);
  const ptrdiff_t ss = ptrdiff_t(srcStep), ds = ptrdiff_t(dstStep);
  if (n < N) {
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* r0 = origin + ptrdiff_t(y) * ss;
      for (size_t i = 0; i < n; ++i) {
        uint8_t hi = r0[i], lo = r0[i];
        for (int r = 0; r < K; ++r)
          for (int k = 0; k < K; ++k) {
            hi = Extreme1<true>(hi, r0[ptrdiff_t(r) * ss + ptrdiff_t(i) + k]);
            lo = Extreme1<false>(lo, r0[ptrdiff_t(r) * ss + ptrdiff_t(i) + k]);
          }
        dst[ptrdiff_t(y) * ds + ptrdiff_t(i)] = uint8_t(hi - lo);
      }
    }
    return;
  }
  constexpr int64_t kBand = 32;
  struct Pair {
    V hi, lo;
  };
  const auto taps = [&](const uint8_t* r) {
    const V v0 = hn::LoadU(d, r);
    Pair p{v0, v0};
    for (int t = 1; t < K; ++t) {
      const V v = hn::LoadU(d, r + t);
      p.hi = hn::Max(p.hi, v);
      p.lo = hn::Min(p.lo, v);
    }
    return p;
  };
  const auto join = [](Pair a, Pair b) { return Pair{hn::Max(a.hi, b.hi), hn::Min(a.lo, b.lo)}; };
  const auto store = [&](Pair p, uint8_t* o) { hn::StoreU(hn::SaturatedSub(p.hi, p.lo), d, o); };
  const size_t last = n - N;
  for (int64_t y0 = 0; y0 < height; y0 += kBand) {
    const int64_t rows = height - y0 < kBand ? height - y0 : kBand;
    const uint8_t* top = origin + ptrdiff_t(y0) * ss;
    uint8_t* out = dst + ptrdiff_t(y0) * ds;
    for (size_t i = 0;; i += N) {
      if (i > last) i = last;
      const uint8_t* r = top + i;
      uint8_t* o = out + i;
      Pair h[K + 1];  // the row extremes of the window's rows and the next one
      for (int j = 0; j + 1 < K; ++j) h[j] = taps(r + j * ss);
      r += (K - 1) * ss;
      int64_t k = 0;
      for (; k + 1 < rows; k += 2) {
        h[K - 1] = taps(r);
        h[K] = taps(r + ss);
        Pair m = join(h[1], h[2]);
        for (int j = 3; j + 1 < K; j += 2) m = join(m, join(h[j], h[j + 1]));
        store(join(h[0], m), o);
        store(join(m, h[K]), o + ds);
        for (int j = 0; j + 1 < K; ++j) h[j] = h[j + 2];
        r += 2 * ss;
        o += 2 * ds;
      }
      if (k < rows) {
        Pair m = taps(r);
        for (int j = 0; j + 1 < K; ++j) m = join(m, h[j]);
        store(m, o);
      }
      if (i == last) break;
    }
  }
}

HWY_NOINLINE void GradientRect3_8u(const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                                   int64_t width, int64_t height) {
  GradientRectT_8u<3>(origin, srcStep, dst, dstStep, width, height);
}
HWY_NOINLINE void GradientRect5_8u(const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                                   int64_t width, int64_t height) {
  GradientRectT_8u<5>(origin, srcStep, dst, dstStep, width, height);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
