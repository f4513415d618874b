// Per-target arithmetic of the flat-mask dilation and erosion: the table-entry block
// kernels with their mask, 3x3 and separable paths, and the row and column passes (their
// per-target entries: morph_op_dispatch-inl.h).
//
// Every extreme is the select E(a, b) = a > b ? a : b (dilation) or a < b ? a : b (erosion):
// the later operand wins ties and NaNs. For the integer types the order of the operands does
// not matter; for 32f it is part of the result, and where it changes with the position in a
// row it is tied to the element index (never to an address or the vector width), so every
// target gives the same bits:
//  - row and column passes: for three taps (rows) the elements below count & ~31 take
//    E(E(v0, v1), v2); every other element starts from -FLT_MAX (+FLT_MAX) and takes the
//    operands in order;
//  - 3x3 kernels: vertical V = E(E(R0, R1), R2); elements below n & ~7 take
//    E(V[j + 2c], E(V[j + c], V[j])), the last n mod 8 take E(E(V[j], V[j + c]), V[j + 2c]);
//  - mask loops: with an empty outer row or column every position is visited and a clear one
//    contributes the start value; otherwise the elements below n & ~15 skip the clear
//    positions and the last n mod 16 treat them as the start value.
// Rows are walked by VectorRun and VectorRunRange (common/loop_policy-inl.h), the integer
// rectangles by MorphBandWalk (morph_band_walk-inl.h).
#if defined(RYM_MORPHOLOGY_MORPH_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_MORPHOLOGY_MORPH_KERNELS_INL_H_
#undef RYM_MORPHOLOGY_MORPH_KERNELS_INL_H_
#else
#define RYM_MORPHOLOGY_MORPH_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/loop_policy-inl.h"
#include "morphology/dilate_erode/morph_band_walk-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// S: one element; Vec: lane by lane; Start: the value every extreme starts from where no
// operand is set (-FLT_MAX and +FLT_MAX for 32f, the type's limits otherwise).
template <typename T, bool kMax>
struct MorphExt {
  static constexpr bool kFloat = std::is_floating_point_v<T>;
  static T Start() {
    if constexpr (kFloat) return kMax ? -FLT_MAX : FLT_MAX;
    return kMax ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
  }
  static HWY_INLINE T S(T a, T b) {
    if constexpr (kMax) return a > b ? a : b;
    return a < b ? a : b;
  }
  template <class V>
  static HWY_INLINE V Vec(V a, V b) {
    if constexpr (kFloat) {
      if constexpr (kMax) return hn::IfThenElse(hn::Gt(a, b), a, b);
      return hn::IfThenElse(hn::Lt(a, b), a, b);
    } else {
      if constexpr (kMax) return hn::Max(a, b);
      return hn::Min(a, b);
    }
  }
};

// One source row reduced along the row: the extreme of its K taps, C elements apart.
template <int K, class D, typename T, int C, bool kMax>
HWY_INLINE hn::VFromD<D> MorphRowTaps(D d, const T* HWY_RESTRICT r) {
  using X = MorphExt<T, kMax>;
  auto acc = hn::LoadU(d, r);
  for (int t = 1; t < K; ++t) acc = X::Vec(acc, hn::LoadU(d, r + t * C));
  return acc;
}

// dst[i] = extreme of src[i + k * tapStep], k = 0 .. taps - 1, i < count.
template <typename T, bool kMax>
HWY_NOINLINE void MorphRowPass(const T* HWY_RESTRICT src, T* HWY_RESTRICT dst, size_t count, int32_t taps,
                               size_t tapStep) {
  using X = MorphExt<T, kMax>;
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  if constexpr (X::kFloat) {
    const size_t fastEnd = taps == 3 ? (count & ~size_t(31)) : 0;
    VectorRunRange(
        0, fastEnd, N,
        [&](size_t i) {
          const auto a = X::Vec(hn::LoadU(d, src + i), hn::LoadU(d, src + i + tapStep));
          hn::StoreU(X::Vec(a, hn::LoadU(d, src + i + 2 * tapStep)), d, dst + i);
        },
        [&](size_t i) { dst[i] = X::S(X::S(src[i], src[i + tapStep]), src[i + 2 * tapStep]); });
    const auto start = hn::Set(d, X::Start());
    VectorRunRange(
        fastEnd, count, N,
        [&](size_t i) {
          auto acc = start;
          for (int32_t k = 0; k < taps; ++k) acc = X::Vec(acc, hn::LoadU(d, src + i + size_t(k) * tapStep));
          hn::StoreU(acc, d, dst + i);
        },
        [&](size_t i) {
          T acc = X::Start();
          for (int32_t k = 0; k < taps; ++k) acc = X::S(acc, src[i + size_t(k) * tapStep]);
          dst[i] = acc;
        });
  } else {
    auto gen = [&](auto kTaps) {
      constexpr int kT = decltype(kTaps)::value;
      const int32_t nt = kT > 0 ? kT : taps;
      VectorRunRange(
          0, count, N,
          [&](size_t i) {
            auto acc = hn::LoadU(d, src + i);
            for (int32_t k = 1; k < nt; ++k) acc = X::Vec(acc, hn::LoadU(d, src + i + size_t(k) * tapStep));
            hn::StoreU(acc, d, dst + i);
          },
          [&](size_t i) {
            T acc = src[i];
            for (int32_t k = 1; k < nt; ++k) acc = X::S(acc, src[i + size_t(k) * tapStep]);
            dst[i] = acc;
          });
    };
    if (taps == 3) {
      gen(std::integral_constant<int, 3>());
    } else if (taps == 5) {
      gen(std::integral_constant<int, 5>());
    } else {
      gen(std::integral_constant<int, 0>());
    }
  }
}

// dst[i] = extreme of ring[r * stride + i], r = 0 .. rows - 1 (storage order), i < count:
// the row pass with the ring's rows as its taps.
template <typename T, bool kMax>
HWY_INLINE void MorphColPass(const T* HWY_RESTRICT ring, size_t stride, T* HWY_RESTRICT dst, size_t count,
                             int32_t rows) {
  MorphRowPass<T, kMax>(ring, dst, count, rows, stride);
}

// Integer KW x KH rectangle (KW = 1, 3 or 5 wide, KH = 3 or 5 high) by the band walk: each
// source row is reduced along the row once per column (KW loads), and the extreme of the
// KH - 1 middle rows serves two destination rows; no ring buffer (a one-wide mask through
// the ring copied every row once).
template <int KW, int KH, typename T, int C, bool kMax>
HWY_NOINLINE void MorphRectInt(const T* origin, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, size_t n,
                               int32_t height) {
  using X = MorphExt<T, kMax>;
  MorphBandWalk<KH>(
      origin, srcStep, dst, dstStep, n, height,
      [](auto d, const T* r) { return MorphRowTaps<KW, decltype(d), T, C, kMax>(d, r); },
      [](auto a, auto b) { return X::Vec(a, b); }, [](auto d, auto v, T* o) { hn::StoreU(v, d, o); });
}

// Float 3x3 rectangle, two destination rows at a time in chunks of a row: the vertical
// extremes V = E(E(R0, R1), R2) of both rows go to a stack block first (the rows' four source
// rows are each loaded once), then the row extremes are taken from the block. Computing the
// three vertical extremes of every output again from the source cost twice the loads and
// extremes.
template <typename T, int C, bool kMax>
HWY_INLINE void Morph3x3Float(const T* origin, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, size_t n,
                              int32_t height) {
  using X = MorphExt<T, kMax>;
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  constexpr size_t kChunk = 512;
  constexpr size_t kSpan = kChunk + 2 * C;
  alignas(64) T va[kSpan], vb[kSpan];
  const size_t bodyEnd = n & ~size_t(7);
  const auto one = [](const T* v, size_t j) { return X::S(v[j + 2 * C], X::S(v[j + C], v[j])); };
  const auto tail = [](const T* v, size_t j) { return X::S(X::S(v[j], v[j + C]), v[j + 2 * C]); };
  for (int32_t y = 0; y < height; y += 2) {
    const bool pair = y + 1 < height;
    const T* r0 = origin + ptrdiff_t(y) * srcStep;
    const T* r1 = r0 + srcStep;
    const T* r2 = r1 + srcStep;
    const T* r3 = r2 + srcStep;  // read only for a pair
    T* outA = dst + ptrdiff_t(y) * dstStep;
    T* outB = outA + dstStep;
    for (size_t j0 = 0; j0 < n; j0 += kChunk) {
      const size_t count = n - j0 < kChunk ? n - j0 : kChunk;
      const size_t span = count + 2 * C;
      const T* a0 = r0 + j0;
      const T* a1 = r1 + j0;
      const T* a2 = r2 + j0;
      const T* a3 = r3 + j0;
      if (pair) {
        VectorRunRange(
            0, span, N,
            [&](size_t i) {
              const auto v1 = hn::LoadU(d, a1 + i), v2 = hn::LoadU(d, a2 + i);
              hn::StoreU(X::Vec(X::Vec(hn::LoadU(d, a0 + i), v1), v2), d, va + i);
              hn::StoreU(X::Vec(X::Vec(v1, v2), hn::LoadU(d, a3 + i)), d, vb + i);
            },
            [&](size_t i) {
              va[i] = X::S(X::S(a0[i], a1[i]), a2[i]);
              vb[i] = X::S(X::S(a1[i], a2[i]), a3[i]);
            });
      } else {
        VectorRunRange(
            0, span, N,
            [&](size_t i) {
              hn::StoreU(X::Vec(X::Vec(hn::LoadU(d, a0 + i), hn::LoadU(d, a1 + i)), hn::LoadU(d, a2 + i)), d,
                        va + i);
            },
            [&](size_t i) { va[i] = X::S(X::S(a0[i], a1[i]), a2[i]); });
      }
      const size_t fastEnd = bodyEnd > j0 ? (bodyEnd - j0 < count ? bodyEnd - j0 : count) : 0;
      const auto row = [&](const T* v, T* out) {
        VectorRunRange(
            0, fastEnd, N,
            [&](size_t i) {
              hn::StoreU(X::Vec(hn::LoadU(d, v + i + 2 * C), X::Vec(hn::LoadU(d, v + i + C), hn::LoadU(d, v + i))),
                         d, out + j0 + i);
            },
            [&](size_t i) { out[j0 + i] = one(v, i); });
        for (size_t i = fastEnd; i < count; ++i) out[j0 + i] = tail(v, i);
      };
      row(va, outA);
      if (pair) row(vb, outB);
    }
  }
}

// Full 3x3 rectangle: origin is the top-left element of pixel 0's window; steps in elements.
template <typename T, int C, bool kMax>
HWY_NOINLINE void Morph3x3(const T* origin, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, size_t n, int32_t height) {
  if constexpr (!MorphExt<T, kMax>::kFloat) {
    MorphRectInt<3, 3, T, C, kMax>(origin, srcStep, dst, dstStep, n, height);
  } else {
    Morph3x3Float<T, C, kMax>(origin, srcStep, dst, dstStep, n, height);
  }
}

// Extreme over the set positions of the mask (pMask[r * maskWidth + m] != 0) of
// origin[(y + r) * srcStep + i + m * c].
template <typename T, bool kMax>
HWY_NOINLINE void MorphMaskLoop(const T* origin, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, size_t n,
                                int32_t height, int32_t maskWidth, int32_t maskHeight, const uint8_t* pMask,
                                int32_t maskFlags, size_t c) {
  using X = MorphExt<T, kMax>;
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  const auto start = hn::Set(d, X::Start());
  if constexpr (!X::kFloat) {
    // Integer extremes do not depend on the order of their operands: the set positions are
    // listed once, as element offsets from the window's origin, and each output takes them
    // without a test per position (the test per position cost the cross mask more than the
    // full 3x3 rectangle's nine loads).
    constexpr int32_t kMaxListed = 64;
    ptrdiff_t offsets[kMaxListed];
    int32_t count = 0;
    for (int32_t r = 0; r < maskHeight && count <= kMaxListed; ++r)
      for (int32_t m = 0; m < maskWidth && count <= kMaxListed; ++m)
        if (pMask[ptrdiff_t(r) * maskWidth + m]) {
          if (count < kMaxListed) offsets[count] = ptrdiff_t(r) * srcStep + ptrdiff_t(m) * ptrdiff_t(c);
          ++count;
        }
    if (count >= 1 && count <= kMaxListed) {
      for (int32_t y = 0; y < height; ++y) {
        const T* top = origin + ptrdiff_t(y) * srcStep;
        T* out = dst + ptrdiff_t(y) * dstStep;
        auto one = [&](size_t i) {
          T acc = top[ptrdiff_t(i) + offsets[0]];
          for (int32_t k = 1; k < count; ++k) acc = X::S(acc, top[ptrdiff_t(i) + offsets[k]]);
          out[i] = acc;
        };
        auto vec = [&](size_t i) {
          const T* p = top + i;
          auto a = hn::LoadU(d, p + offsets[0]);
          for (int32_t k = 1; k < count; ++k) a = X::Vec(a, hn::LoadU(d, p + offsets[k]));
          hn::StoreU(a, d, out + i);
        };
        // Two vectors a step, so that the two chains of extremes overlap.
        auto pair = [&](size_t i) {
          const T* p = top + i;
          auto a0 = hn::LoadU(d, p + offsets[0]), a1 = hn::LoadU(d, p + offsets[0] + N);
          for (int32_t k = 1; k < count; ++k) {
            a0 = X::Vec(a0, hn::LoadU(d, p + offsets[k]));
            a1 = X::Vec(a1, hn::LoadU(d, p + offsets[k] + N));
          }
          hn::StoreU(a0, d, out + i);
          hn::StoreU(a1, d, out + i + N);
        };
        if (VectorRun(n, 2 * N, pair) == 0) VectorRunRange(0, n, N, vec, one);
      }
      return;
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    const T* top = origin + ptrdiff_t(y) * srcStep;
    T* out = dst + ptrdiff_t(y) * dstStep;
    // Skips the clear positions.
    auto skipVec = [&](size_t i) {
      auto acc = start;
      for (int32_t r = 0; r < maskHeight; ++r) {
        const T* row = top + ptrdiff_t(r) * srcStep + i;
        const uint8_t* mrow = pMask + ptrdiff_t(r) * maskWidth;
        for (int32_t m = 0; m < maskWidth; ++m)
          if (mrow[m]) acc = X::Vec(acc, hn::LoadU(d, row + size_t(m) * c));
      }
      hn::StoreU(acc, d, out + i);
    };
    auto skipOne = [&](size_t i) {
      T acc = X::Start();
      for (int32_t r = 0; r < maskHeight; ++r) {
        const T* row = top + ptrdiff_t(r) * srcStep + i;
        const uint8_t* mrow = pMask + ptrdiff_t(r) * maskWidth;
        for (int32_t m = 0; m < maskWidth; ++m)
          if (mrow[m]) acc = X::S(acc, row[size_t(m) * c]);
      }
      out[i] = acc;
    };
    if constexpr (!X::kFloat) {
      VectorRunRange(0, n, N, skipVec, skipOne);
    } else {
      // A clear position contributes the start value.
      auto allVec = [&](size_t i) {
        auto acc = start;
        for (int32_t r = 0; r < maskHeight; ++r) {
          const T* row = top + ptrdiff_t(r) * srcStep + i;
          const uint8_t* mrow = pMask + ptrdiff_t(r) * maskWidth;
          for (int32_t m = 0; m < maskWidth; ++m)
            acc = X::Vec(acc, mrow[m] ? hn::LoadU(d, row + size_t(m) * c) : start);
        }
        hn::StoreU(acc, d, out + i);
      };
      auto allOne = [&](size_t i) {
        T acc = X::Start();
        for (int32_t r = 0; r < maskHeight; ++r) {
          const T* row = top + ptrdiff_t(r) * srcStep + i;
          const uint8_t* mrow = pMask + ptrdiff_t(r) * maskWidth;
          for (int32_t m = 0; m < maskWidth; ++m) acc = X::S(acc, mrow[m] ? row[size_t(m) * c] : X::Start());
        }
        out[i] = acc;
      };
      if (maskFlags & 8) {
        VectorRunRange(0, n, N, allVec, allOne);
      } else {
        const size_t vecEnd = n & ~size_t(15);
        VectorRunRange(0, vecEnd, N, skipVec, skipOne);
        for (size_t i = vecEnd; i < n; ++i) allOne(i);
      }
    }
  }
}

// A table-entry kernel: the mask path, the 3x3 path (not 16s) or the separable ring.
template <typename T, int C, bool kMax>
HWY_NOINLINE void MorphBlockKernel(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst, int64_t dstStep,
                                   int32_t width, int32_t height, int32_t maskWidth, int32_t maskHeight,
                                   const uint8_t* pMask, int32_t maskFlags, uint8_t* pWork) {
  if (width < 1 || height < 1) return;
  const ptrdiff_t ss = ptrdiff_t(srcStep / int64_t(sizeof(T))), ds = ptrdiff_t(dstStep / int64_t(sizeof(T)));
  const int32_t ax = (maskWidth - 1) >> 1, ay = (maskHeight - 1) >> 1;
  const T* origin = reinterpret_cast<const T*>(pSrc) - ptrdiff_t(ax) * C - ptrdiff_t(ay) * ss;
  T* dst = reinterpret_cast<T*>(pDst);
  const size_t n = size_t(width) * C;
  if (pMask) {
    MorphMaskLoop<T, kMax>(origin, ss, dst, ds, n, height, maskWidth, maskHeight, pMask, maskFlags, C);
    return;
  }
  if (maskWidth == 3 && maskHeight == 3 && !std::is_same_v<T, int16_t>) {
    Morph3x3<T, C, kMax>(origin, ss, dst, ds, n, height);
    return;
  }
  if constexpr (!std::is_floating_point_v<T>) {
    if (maskWidth == 5 && maskHeight == 5) {
      MorphRectInt<5, 5, T, C, kMax>(origin, ss, dst, ds, n, height);
      return;
    }
    if (maskWidth == 1 && (maskHeight == 3 || maskHeight == 5)) {
      if (maskHeight == 3) {
        MorphRectInt<1, 3, T, C, kMax>(origin, ss, dst, ds, n, height);
      } else {
        MorphRectInt<1, 5, T, C, kMax>(origin, ss, dst, ds, n, height);
      }
      return;
    }
  }
  // Separable ring of maskHeight rows; slot k holds the row pass of the source rows
  // congruent to k modulo maskHeight.
  const size_t stride = size_t(((int64_t(n) * int64_t(sizeof(T)) + 31) & ~int64_t(31)) / int64_t(sizeof(T)));
  T* ring = reinterpret_cast<T*>(pWork);
  for (int32_t k = 0; k + 1 < maskHeight; ++k)
    MorphRowPass<T, kMax>(origin + ptrdiff_t(k) * ss, ring + size_t(k) * stride, n, maskWidth, C);
  int32_t slot = maskHeight - 1;
  for (int32_t y = 0; y < height; ++y) {
    MorphRowPass<T, kMax>(origin + ptrdiff_t(y + maskHeight - 1) * ss, ring + size_t(slot) * stride, n, maskWidth,
                          C);
    MorphColPass<T, kMax>(ring, stride, dst + ptrdiff_t(y) * ds, n, maskHeight);
    if (++slot == maskHeight) slot = 0;
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_MORPHOLOGY_MORPH_KERNELS_INL_H_
