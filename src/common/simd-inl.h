// Vector helpers with a fixed meaning on every target; re-included once per target.
#if defined(RYM_COMMON_SIMD_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COMMON_SIMD_INL_H_
#undef RYM_COMMON_SIMD_INL_H_
#else
#define RYM_COMMON_SIMD_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// a * b + c rounded once. Highway's MulAdd fuses only where the target has FMA; elsewhere
// each lane goes through std::fma so every target gives the same bits.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFused(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  (void)d;
  return hn::MulAdd(a, b, c);
#else
  using T = hn::TFromD<D>;
  constexpr size_t kMax = hn::MaxLanes(d);
  alignas(64) T la[kMax], lb[kMax], lc[kMax];
  hn::Store(a, d, la);
  hn::Store(b, d, lb);
  hn::Store(c, d, lc);
  for (size_t i = 0; i < hn::Lanes(d); ++i) la[i] = std::fma(la[i], lb[i], lc[i]);
  return hn::Load(d, la);
#endif
}

// maxps/minps: a > b ? a : b (the second operand wins ties, NaNs and signed zeros).
template <class V>
HWY_INLINE V OrderedMaxV(V a, V b) {
  return hn::IfThenElse(hn::Gt(a, b), a, b);
}
template <class V>
HWY_INLINE V OrderedMinV(V a, V b) {
  return hn::IfThenElse(hn::Lt(a, b), a, b);
}

// Software prefetch of the line `extra` bytes past 4 KiB beyond p, for loops that stream
// rows beyond L2: the hardware streams restart at every 4 KiB page and a row spans several.
// Prefetches never fault; the address is formed as an integer.
template <typename T>
HWY_INLINE void PrefetchAhead(const T* p, uintptr_t extra = 0) {
  hwy::Prefetch(reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(p) + 4096 + extra));
}

// Lanes of two 16-bit values: `even` in the even lanes, `odd` in the odd ones (the taps of
// pairwise multiply-adds).
template <class D16>
HWY_INLINE hn::VFromD<D16> PairLanes(D16 d16, int16_t even, int16_t odd) {
  return hn::OddEven(hn::Set(d16, odd), hn::Set(d16, even));
}

// The low 16 bits of each 32-bit lane of `even` and of `odd` (results of the even and of the
// odd outputs), interleaved back into output order.
template <class D16, class V32>
HWY_INLINE hn::VFromD<D16> LowHalvesInOrder(D16 d16, V32 even, V32 odd) {
  const hn::Repartition<int32_t, D16> d32;
  const auto lowOdd = hn::ShiftLeft<16>(hn::BitCast(d32, odd));
  return hn::OddEven(hn::BitCast(d16, lowOdd), hn::BitCast(d16, even));
}

#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
// packssdw / packusdw: two int32 vectors narrowed with saturation to one vector of 16-bit
// lanes (T = int16_t or uint16_t), block by block: each 128-bit block holds the narrowed
// block of a, then that of b.
template <typename T, class VI>
HWY_INLINE auto PackI32BlocksTo16(VI a, VI b) {
  using Raw = decltype(a.raw);
  const hn::DFromV<VI> di;
  const hn::Repartition<T, decltype(di)> dt;
  constexpr bool kSigned = std::is_same_v<T, int16_t>;
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return hn::VFromD<decltype(dt)>{kSigned ? _mm_packs_epi32(a.raw, b.raw)
                                            : _mm_packus_epi32(a.raw, b.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    return hn::VFromD<decltype(dt)>{kSigned ? _mm256_packs_epi32(a.raw, b.raw)
                                            : _mm256_packus_epi32(a.raw, b.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512i>, "vector width");
    return hn::VFromD<decltype(dt)>{kSigned ? _mm512_packs_epi32(a.raw, b.raw)
                                            : _mm512_packus_epi32(a.raw, b.raw)};
#endif
  }
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
