// Packs and lane pairings with a fixed lane order on every target: tap pairs for pairwise
// multiply-adds, narrowing packs and the reorders that undo their block order, the split
// and merge of three interleaved channels, and loads that widen as they split; re-included
// once per target.
#if defined(RYM_COMMON_PACK_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COMMON_PACK_INL_H_
#undef RYM_COMMON_PACK_INL_H_
#else
#define RYM_COMMON_PACK_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/loop_policy-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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

// Lanes of two 8-bit taps: `even` in the even bytes, `odd` in the odd ones (the signed
// operand of MulAddBytePairs).
template <class D8>
HWY_INLINE hn::VFromD<D8> BytePairLanes(D8 d8, int8_t even, int8_t odd) {
  const hn::Repartition<uint16_t, D8> d16;
  return hn::BitCast(d8, hn::Set(d16, uint16_t(uint8_t(even) | (uint16_t(uint8_t(odd)) << 8))));
}

// pmaddubsw: 16-bit lane i is u[2i] * s[2i] + u[2i + 1] * s[2i + 1], the bytes of u unsigned
// and those of s signed, the sum saturated to int16.
template <class D16, class VU8, class VI8>
HWY_INLINE hn::VFromD<D16> MulAddBytePairs(D16 d16, VU8 u, VI8 s) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_SSSE3
  using Raw = decltype(u.raw);
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return hn::VFromD<D16>{_mm_maddubs_epi16(u.raw, s.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    return hn::VFromD<D16>{_mm256_maddubs_epi16(u.raw, s.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512i>, "vector width");
    return hn::VFromD<D16>{_mm512_maddubs_epi16(u.raw, s.raw)};
#endif
  }
#else
  const hn::RebindToUnsigned<D16> du16;
  const auto uw = hn::BitCast(du16, u);
  const auto sw = hn::BitCast(d16, s);
  const auto uEven = hn::BitCast(d16, hn::And(uw, hn::Set(du16, uint16_t(0xFF))));
  const auto uOdd = hn::BitCast(d16, hn::ShiftRight<8>(uw));
  // 255 x 128 fits int16: only the sum can saturate.
  return hn::SaturatedAdd(hn::Mul(uEven, hn::ShiftRight<8>(hn::ShiftLeft<8>(sw))),
                          hn::Mul(uOdd, hn::ShiftRight<8>(sw)));
#endif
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

// planes[c * stride + x] = src[3x + c], x in [0, W): three interleaved channels split into
// planes, the whole vectors in registers.
template <typename T>
HWY_INLINE void Deinterleave3Rows(const T* src, T* planes, int64_t stride, int64_t W) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + N <= W; x += N) {
    hn::Vec<decltype(d)> v0, v1, v2;
    PrefetchAhead(src + 3 * x, 4096);  // three-channel rows outrun the hardware's stream
    hn::LoadInterleaved3(d, src + 3 * x, v0, v1, v2);
    hn::StoreU(v0, d, planes + x);
    hn::StoreU(v1, d, planes + stride + x);
    hn::StoreU(v2, d, planes + 2 * stride + x);
  }
  for (; x < W; ++x)
    for (int c = 0; c < 3; ++c) planes[c * stride + x] = src[3 * x + c];
}

// dst[3m + c] = planes[c * stride + m], m in [0, count): the reverse of Deinterleave3Rows.
template <typename T>
HWY_INLINE void Interleave3Rows(const T* planes, int64_t stride, T* dst, int64_t count) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t m = 0;
  for (; m + N <= count; m += N)
    hn::StoreInterleaved3(hn::LoadU(d, planes + m), hn::LoadU(d, planes + stride + m),
                          hn::LoadU(d, planes + 2 * stride + m), d, dst + 3 * m);
  for (; m < count; ++m)
    for (int c = 0; c < 3; ++c) dst[3 * m + c] = planes[c * stride + m];
}

// ---- Narrowing packs in lane order ----
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
// packsswb / packuswb: two int16 vectors narrowed with saturation to one vector of 8-bit
// lanes (T = int8_t or uint8_t), block by block as PackI32BlocksTo16.
template <typename T, class VI>
HWY_INLINE auto PackI16BlocksTo8(VI a, VI b) {
  static_assert(sizeof(T) == 1, "8-bit lanes");
  const hn::Repartition<T, hn::DFromV<VI>> dt;
  constexpr bool kS = std::is_signed_v<T>;
  using Raw = decltype(a.raw);
  Raw p;
  if constexpr (std::is_same_v<Raw, __m128i>)
    p = kS ? _mm_packs_epi16(a.raw, b.raw) : _mm_packus_epi16(a.raw, b.raw);
#if HWY_TARGET <= HWY_AVX2
  if constexpr (std::is_same_v<Raw, __m256i>)
    p = kS ? _mm256_packs_epi16(a.raw, b.raw)
           : _mm256_packus_epi16(a.raw, b.raw);
#endif
#if HWY_TARGET <= HWY_AVX3
  if constexpr (std::is_same_v<Raw, __m512i>)
    p = kS ? _mm512_packs_epi16(a.raw, b.raw)
           : _mm512_packus_epi16(a.raw, b.raw);
#endif
  return hn::VFromD<decltype(dt)>{p};
}

// The lanes of a and then of b narrowed with saturation to T (half their width: int16_t or
// uint16_t from int32 lanes, int8_t or uint8_t from int16 lanes), in lane order: the
// per-block pack leaves the two in alternating 8-byte pieces, which one 64-bit permute puts
// back (on 128-bit vectors the pack alone is in order).
template <typename T, class VI>
HWY_INLINE auto PackInOrder(VI a, VI b) {
  static_assert(sizeof(T) * 2 == sizeof(hn::TFromV<VI>), "narrows to half the lane width");
  const auto p = [&] {
    if constexpr (sizeof(T) == 2) {
      return PackI32BlocksTo16<T>(a, b);
    } else {
      return PackI16BlocksTo8<T>(a, b);
    }
  }();
  using Raw = decltype(p.raw);
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return p;
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    return decltype(p){_mm256_permute4x64_epi64(p.raw, 0xD8)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    return decltype(p){_mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), p.raw)};
#endif
  }
}
#endif

// ---- widening loads and the four-vector byte pack ------------------------------------------

// Lanes(d) elements of type E at p as lanes of D: integers promoted, f32 lanes converted from
// the promoted int32 (exact for 8- and 16-bit elements), f32 loaded as they are.
template <class D, typename E>
HWY_INLINE hn::Vec<D> LoadPromoted(D d, const E* p) {
  using A = hn::TFromD<D>;
  if constexpr (std::is_same_v<A, E>) {
    return hn::LoadU(d, p);
  } else if constexpr (std::is_floating_point_v<A>) {
    const hn::RebindToSigned<D> di;
    return hn::ConvertTo(d, hn::PromoteTo(di, hn::LoadU(hn::Rebind<E, D>(), p)));
  } else {
    return hn::PromoteTo(d, hn::LoadU(hn::Rebind<E, D>(), p));
  }
}

// Three interleaved channels of Lanes(d) pixels at p as lanes of D, one vector a channel
// (v[c] channel c), each widened as LoadPromoted does.
template <class D, typename E, class V = hn::Vec<D>>
HWY_INLINE void LoadInterleaved3Promoted(D d, const E* p, V* v) {
  using A = hn::TFromD<D>;
  if constexpr (std::is_same_v<A, E>) {
    hn::LoadInterleaved3(d, p, v[0], v[1], v[2]);
  } else {
    const hn::Rebind<E, D> de;
    hn::Vec<decltype(de)> u[3];
    hn::LoadInterleaved3(de, p, u[0], u[1], u[2]);
    for (int c = 0; c < 3; ++c) {
      if constexpr (std::is_floating_point_v<A>) v[c] = hn::ConvertTo(d, hn::PromoteTo(hn::RebindToSigned<D>(), u[c]));
      else v[c] = hn::PromoteTo(d, u[c]);
    }
  }
}

#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
// Four int32 vectors narrowed with saturation to 0 .. 255 (DemoteTo's clamp) into one vector
// of bytes in order: a, then b, c and d. Two packs per 128-bit block, then one dword permute
// puts the blocks' pieces back in order, in place of a demotion chain per quarter vector.
template <class VI>
HWY_INLINE auto PackFourI32ToU8InOrder(VI a, VI b, VI c, VI d) {
  using Raw = decltype(a.raw);
  const hn::DFromV<VI> di;
  const hn::Repartition<uint8_t, decltype(di)> d8;
  using V8 = hn::VFromD<decltype(d8)>;
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return V8{_mm_packus_epi16(_mm_packs_epi32(a.raw, b.raw), _mm_packs_epi32(c.raw, d.raw))};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a.raw, b.raw), _mm256_packs_epi32(c.raw, d.raw));
    return V8{_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7))};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512i>, "vector width");
    const __m512i bytes = _mm512_packus_epi16(_mm512_packs_epi32(a.raw, b.raw), _mm512_packs_epi32(c.raw, d.raw));
    return V8{_mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), bytes)};
#endif
  }
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
