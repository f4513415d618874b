// Layer-up kernels, compiled once per target. Every element takes the same operations in
// the same order as the scalar form, so every target gives its bits: vector main loops, and
// tails through the one-lane form of the same formula.
#if defined(RYM_PYRAMID_UP_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_UP_KERNELS_INL_H_
#undef RYM_PYRAMID_UP_KERNELS_INL_H_
#else
#define RYM_PYRAMID_UP_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/simd-inl.h"
#include "pyramid/up/layer_up_vector.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// a * b + c rounded once, one value: the instruction where the target has it.
HWY_INLINE float FmaOne(float a, float b, float c) {
#if HWY_NATIVE_FMA
  const hn::CappedTag<float, 1> d;
  return hn::GetLane(hn::MulAdd(hn::Set(d, a), hn::Set(d, b), hn::Set(d, c)));
#else
  return FusedMulAdd(a, b, c);
#endif
}

// cvttps2dq: truncation, and 0x80000000 for NaN and values outside int32. The x86 targets
// run the instruction itself; the others form its result.
template <class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> TruncToI32X86(DF df, hn::Vec<DF> v) {
  const hn::RebindToSigned<DF> di;
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
  (void)df;
  if constexpr (sizeof(v.raw) == 16) {
    return hn::Vec<decltype(di)>{_mm_cvttps_epi32(v.raw)};
  } else if constexpr (sizeof(v.raw) == 32) {
    return hn::Vec<decltype(di)>{_mm256_cvttps_epi32(v.raw)};
  } else {
    return hn::Vec<decltype(di)>{_mm512_cvttps_epi32(v.raw)};
  }
#else
  const auto in = hn::And(hn::Gt(v, hn::Set(df, -2147483648.0f)), hn::Lt(v, hn::Set(df, 2147483648.0f)));
  const auto t = hn::ConvertTo(di, hn::IfThenElseZero(in, v));
  return hn::IfThenElse(hn::RebindMask(di, in), t, hn::Set(di, int32_t(INT32_MIN)));
#endif
}

// Integer lanes that wrap like the machine (in unsigned lanes: no signed overflow).
template <class DI>
HWY_INLINE hn::Vec<DI> WrapAddV(DI di, hn::Vec<DI> a, hn::Vec<DI> b) {
  const hn::RebindToUnsigned<DI> du;
  return hn::BitCast(di, hn::Add(hn::BitCast(du, a), hn::BitCast(du, b)));
}
template <class DI>
HWY_INLINE hn::Vec<DI> WrapMulV(DI di, hn::Vec<DI> a, hn::Vec<DI> b) {
  const hn::RebindToUnsigned<DI> du;
  return hn::BitCast(di, hn::Mul(hn::BitCast(du, a), hn::BitCast(du, b)));
}

// Runs step(d, e) over [0, n): full vectors, then one lane at a time.
template <typename T, class Step>
HWY_INLINE void RowRun(int64_t n, const Step& step) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t e = 0;
  for (; e + N <= n; e += N) step(d, e);
  const hn::CappedTag<T, 1> d1;
  for (; e < n; ++e) step(d1, e);
}

void AxpyRow32f(float* acc, const float* t, float w, int64_t n) {
  RowRun<float>(n, [&](auto d, int64_t e) {
    hn::StoreU(MulAddFused(d, hn::Set(d, w), hn::LoadU(d, t + e), hn::LoadU(d, acc + e)), d, acc + e);
  });
}

void ScaleRow32f(float* p, float s, int64_t n) {
  RowRun<float>(n, [&](auto d, int64_t e) { hn::StoreU(hn::Mul(hn::LoadU(d, p + e), hn::Set(d, s)), d, p + e); });
}

// t[z * C + c] *= scale[z].
void ScaleByTable32f(int channels, float* t, const float* scale, int64_t n) {
  if (channels == 1) {
    RowRun<float>(n, [&](auto d, int64_t z) {
      hn::StoreU(hn::Mul(hn::LoadU(d, t + z), hn::LoadU(d, scale + z)), d, t + z);
    });
    return;
  }
  RowRun<float>(n, [&](auto d, int64_t z) {
    hn::Vec<decltype(d)> a, b, c;
    hn::LoadInterleaved3(d, t + 3 * z, a, b, c);
    const auto s = hn::LoadU(d, scale + z);
    hn::StoreInterleaved3(hn::Mul(a, s), hn::Mul(b, s), hn::Mul(c, s), d, t + 3 * z);
  });
}

// t = trunc(float(t) * ninv[z] + 128, fused) >> 8.
template <class D>
HWY_INLINE hn::Vec<D> NormI32(D di, hn::Vec<D> t, hn::Vec<hn::RebindToFloat<D>> ninv) {
  const hn::RebindToFloat<D> df;
  const auto v = MulAddFused(df, hn::ConvertTo(df, t), ninv, hn::Set(df, 128.0f));
  (void)di;
  return hn::ShiftRight<8>(TruncToI32X86(df, v));
}
void NormRow8u(int channels, int32_t* t, const float* ninv, int64_t n) {
  if (channels == 1) {
    RowRun<int32_t>(n, [&](auto di, int64_t z) {
      const hn::RebindToFloat<decltype(di)> df;
      hn::StoreU(NormI32(di, hn::LoadU(di, t + z), hn::LoadU(df, ninv + z)), di, t + z);
    });
    return;
  }
  RowRun<int32_t>(n, [&](auto di, int64_t z) {
    const hn::RebindToFloat<decltype(di)> df;
    hn::Vec<decltype(di)> a, b, c;
    hn::LoadInterleaved3(di, t + 3 * z, a, b, c);
    const auto s = hn::LoadU(df, ninv + z);
    hn::StoreInterleaved3(NormI32(di, a, s), NormI32(di, b, s), NormI32(di, c, s), di, t + 3 * z);
  });
}

void AddExactRow8u(int32_t* acc, const int32_t* t, int32_t tap, int64_t n) {
  RowRun<int32_t>(n, [&](auto di, int64_t e) {
    const auto term = WrapMulV(di, hn::Set(di, tap), hn::LoadU(di, t + e));
    hn::StoreU(WrapAddV(di, hn::LoadU(di, acc + e), term), di, acc + e);
  });
}

// acc += trunc(f * (tapJm1 * u - tapJ * u, fused) + tapJ * u, fused), u = float(t).
void AddFracRow8u(int32_t* acc, const int32_t* t, float f, float tapJ, float tapJm1, int64_t n) {
  RowRun<int32_t>(n, [&](auto di, int64_t e) {
    const hn::RebindToFloat<decltype(di)> df;
    const auto u = hn::ConvertTo(df, hn::LoadU(di, t + e));
    const auto p = hn::Mul(hn::Set(df, tapJ), u);
    const auto dd = MulAddFused(df, hn::Set(df, tapJm1), u, hn::Neg(p));
    const auto term = TruncToI32X86(df, MulAddFused(df, hn::Set(df, f), dd, p));
    hn::StoreU(WrapAddV(di, hn::LoadU(di, acc + e), term), di, acc + e);
  });
}

// d = clamp(trunc(float(acc) * ninv + 2^21, fused) >> 22, 0, 255).
void StoreRow8u(uint8_t* d, const int32_t* acc, float ninv, int64_t n) {
  RowRun<int32_t>(n, [&](auto di, int64_t e) {
    const hn::RebindToFloat<decltype(di)> df;
    const hn::Rebind<uint8_t, decltype(di)> d8;
    const auto v = MulAddFused(df, hn::ConvertTo(df, hn::LoadU(di, acc + e)), hn::Set(df, ninv),
                               hn::Set(df, 2097152.0f));
    hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<22>(TruncToI32X86(df, v))), d8, d + e);
  });
}

// The 16u value of v: v > 65535 ? 65535 : low 16 bits of trunc(max(0, v)), max the ordered
// selection. That is trunc(v) saturated to 0 .. 65535 once v is held to at most 65536 (the
// selection 65536 < v ? 65536 : v keeps NaN, whose truncation, like that of every negative
// value, saturates to 0).
template <class DF>
HWY_INLINE hn::Vec<hn::Rebind<uint16_t, DF>> Store16uLanes(DF df, hn::Vec<DF> v) {
  const hn::Rebind<uint16_t, DF> d16;
  return hn::DemoteTo(d16, TruncToI32X86(df, OrderedMinV(hn::Set(df, 65536.0f), v)));
}

// d = acc * recip > 65535 ? 65535 : low 16 bits of trunc(max(0, acc * recip)).
void StoreRow16u(uint16_t* d, const float* acc, float recip, int64_t n) {
  RowRun<float>(n, [&](auto df, int64_t e) {
    const hn::Rebind<uint16_t, decltype(df)> d16;
    hn::StoreU(Store16uLanes(df, hn::Mul(hn::LoadU(df, acc + e), hn::Set(df, recip))), d16, d + e);
  });
}

// Fused vertical rows: each vector of the destination row sums its terms in registers.
template <class D>
HWY_INLINE hn::Vec<D> SumTerms8u(D di, const LayerUpRowTerms& tm, int64_t e) {
  const hn::RebindToFloat<D> df;
  auto acc = hn::Zero(di);
  for (int q = 0; q < tm.n; ++q) {
    const auto tv = hn::LoadU(di, static_cast<const int32_t*>(tm.rows[q]) + e);
    if (tm.exact[q]) {
      acc = WrapAddV(di, acc, WrapMulV(di, hn::Set(di, tm.tap[q]), tv));
      continue;
    }
    const auto u = hn::ConvertTo(df, tv);
    const auto p = hn::Mul(hn::Set(df, tm.tapJ[q]), u);
    const auto dd = MulAddFused(df, hn::Set(df, tm.tapJm1[q]), u, hn::Neg(p));
    acc = WrapAddV(di, acc, TruncToI32X86(df, MulAddFused(df, hn::Set(df, tm.f[q]), dd, p)));
  }
  return acc;
}
template <class DF>
HWY_INLINE hn::Vec<DF> SumTermsF(DF df, const LayerUpRowTerms& tm, int64_t e) {
  auto acc = hn::Zero(df);
  for (int q = 0; q < tm.n; ++q)
    acc = MulAddFused(df, hn::Set(df, tm.w[q]), hn::LoadU(df, static_cast<const float*>(tm.rows[q]) + e), acc);
  return acc;
}

// The byte of a summed 8u column value: clamp(trunc(float(v) ninv + 2^21, fused) >> 22).
template <class D>
HWY_INLINE void StoreColumn8u(D, hn::Vec<D> sum, float ninv, uint8_t* d) {
  const hn::RebindToFloat<D> df;
  const hn::Rebind<uint8_t, D> d8;
  const auto v = MulAddFused(df, hn::ConvertTo(df, sum), hn::Set(df, ninv), hn::Set(df, 2097152.0f));
  // DemoteTo saturates to 0..255.
  hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<22>(TruncToI32X86(df, v))), d8, d);
}

// K exact terms, unrolled with the taps held in registers (the usual case: integer rates).
template <int K>
void ColumnRow8uExact(uint8_t* d, const LayerUpRowTerms& tm, float ninv, int64_t n) {
  const int32_t* rows[K];
  int32_t taps[K];
  for (int q = 0; q < K; ++q) {
    rows[q] = static_cast<const int32_t*>(tm.rows[q]);
    taps[q] = tm.tap[q];
  }
  auto sum = [&](auto di, int64_t e) {
    auto acc = hn::Zero(di);
    for (int q = 0; q < K; ++q) acc = WrapAddV(di, acc, WrapMulV(di, hn::Set(di, taps[q]), hn::LoadU(di, rows[q] + e)));
    return acc;
  };
  int64_t e0 = 0;
#if HWY_TARGET == HWY_AVX2
  // 32 bytes at a time: four vectors packed together (the clamp of the two saturating packs
  // is DemoteTo's), in place of a pack chain for every 8 bytes.
  {
    const hn::ScalableTag<int32_t> di;
    const hn::RebindToFloat<decltype(di)> df;
    const auto scale = hn::Set(df, ninv), half = hn::Set(df, 2097152.0f);
    auto shifted = [&](int64_t e) {
      return hn::ShiftRight<22>(TruncToI32X86(df, MulAddFused(df, hn::ConvertTo(df, sum(di, e)), scale, half))).raw;
    };
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; e0 + 32 <= n; e0 += 32) {
      const __m256i ab = _mm256_packs_epi32(shifted(e0), shifted(e0 + 8));
      const __m256i cd = _mm256_packs_epi32(shifted(e0 + 16), shifted(e0 + 24));
      const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e0), bytes);
    }
  }
#endif
  RowRun<int32_t>(n - e0, [&](auto di, int64_t e) { StoreColumn8u(di, sum(di, e0 + e), ninv, d + e0 + e); });
}

// KE exact and KF fractional terms (an integer sum: the exact ones first), unrolled with
// the rows and taps held in registers.
template <int KE, int KF>
void ColumnRow8uMixed(uint8_t* d, const LayerUpRowTerms& tm, float ninv, int64_t n) {
  const int32_t* rows[KE + KF + 1];
  int32_t tap[KE + 1];
  float f[KF + 1], tj[KF + 1], tj1[KF + 1];
  int ne = 0, nf = 0;
  for (int q = 0; q < tm.n; ++q) {
    if (tm.exact[q]) {
      rows[ne] = static_cast<const int32_t*>(tm.rows[q]);
      tap[ne++] = tm.tap[q];
    } else {
      rows[KE + nf] = static_cast<const int32_t*>(tm.rows[q]);
      f[nf] = tm.f[q];
      tj[nf] = tm.tapJ[q];
      tj1[nf++] = tm.tapJm1[q];
    }
  }
  RowRun<int32_t>(n, [&](auto di, int64_t e) {
    const hn::RebindToFloat<decltype(di)> df;
    auto acc = hn::Zero(di);
    for (int q = 0; q < KE; ++q) acc = WrapAddV(di, acc, WrapMulV(di, hn::Set(di, tap[q]), hn::LoadU(di, rows[q] + e)));
    for (int q = 0; q < KF; ++q) {
      const auto u = hn::ConvertTo(df, hn::LoadU(di, rows[KE + q] + e));
      const auto p = hn::Mul(hn::Set(df, tj[q]), u);
      const auto dd = MulAddFused(df, hn::Set(df, tj1[q]), u, hn::Neg(p));
      acc = WrapAddV(di, acc, TruncToI32X86(df, MulAddFused(df, hn::Set(df, f[q]), dd, p)));
    }
    StoreColumn8u(di, acc, ninv, d + e);
  });
}

void ColumnRow8u(uint8_t* d, const LayerUpRowTerms& tm, float ninv, int64_t n) {
  bool exact = true;
  int ne = 0;
  for (int q = 0; q < tm.n; ++q) {
    exact = exact && tm.exact[q];
    ne += tm.exact[q] ? 1 : 0;
  }
  const int nf = tm.n - ne;
  if (!exact && ne <= 3 && nf <= 3) {
    switch (ne * 4 + nf) {
      case 1: return ColumnRow8uMixed<0, 1>(d, tm, ninv, n);
      case 2: return ColumnRow8uMixed<0, 2>(d, tm, ninv, n);
      case 3: return ColumnRow8uMixed<0, 3>(d, tm, ninv, n);
      case 5: return ColumnRow8uMixed<1, 1>(d, tm, ninv, n);
      case 6: return ColumnRow8uMixed<1, 2>(d, tm, ninv, n);
      case 7: return ColumnRow8uMixed<1, 3>(d, tm, ninv, n);
      case 9: return ColumnRow8uMixed<2, 1>(d, tm, ninv, n);
      case 10: return ColumnRow8uMixed<2, 2>(d, tm, ninv, n);
      case 11: return ColumnRow8uMixed<2, 3>(d, tm, ninv, n);
      case 13: return ColumnRow8uMixed<3, 1>(d, tm, ninv, n);
      case 14: return ColumnRow8uMixed<3, 2>(d, tm, ninv, n);
      case 15: return ColumnRow8uMixed<3, 3>(d, tm, ninv, n);
      default: break;
    }
  }
  if (exact) {
    switch (tm.n) {
      case 1: return ColumnRow8uExact<1>(d, tm, ninv, n);
      case 2: return ColumnRow8uExact<2>(d, tm, ninv, n);
      case 3: return ColumnRow8uExact<3>(d, tm, ninv, n);
      case 4: return ColumnRow8uExact<4>(d, tm, ninv, n);
      case 5: return ColumnRow8uExact<5>(d, tm, ninv, n);
      default: break;
    }
  }
  RowRun<int32_t>(n, [&](auto di, int64_t e) { StoreColumn8u(di, SumTerms8u(di, tm, e), ninv, d + e); });
}

// An f32 destination row: sum(df, e) forms the terms of elements e ..., store(df, e, sum)
// writes them. K terms (the usual counts) are unrolled with rows and weights in registers.
template <int K, class Store>
HWY_INLINE void ColumnRowFK(const LayerUpRowTerms& tm, int64_t n, const Store& store) {
  const float* rows[K];
  float w[K];
  for (int q = 0; q < K; ++q) {
    rows[q] = static_cast<const float*>(tm.rows[q]);
    w[q] = tm.w[q];
  }
  RowRun<float>(n, [&](auto df, int64_t e) {
    auto acc = hn::Zero(df);
    for (int q = 0; q < K; ++q) acc = MulAddFused(df, hn::Set(df, w[q]), hn::LoadU(df, rows[q] + e), acc);
    store(df, e, acc);
  });
}
template <class Store>
HWY_INLINE void ColumnRowF(const LayerUpRowTerms& tm, int64_t n, const Store& store) {
  switch (tm.n) {
    case 1: return ColumnRowFK<1>(tm, n, store);
    case 2: return ColumnRowFK<2>(tm, n, store);
    case 3: return ColumnRowFK<3>(tm, n, store);
    case 4: return ColumnRowFK<4>(tm, n, store);
    case 5: return ColumnRowFK<5>(tm, n, store);
    default: break;
  }
  RowRun<float>(n, [&](auto df, int64_t e) { store(df, e, SumTermsF(df, tm, e)); });
}

void ColumnRow16u(uint16_t* d, const LayerUpRowTerms& tm, float recip, int64_t n) {
  ColumnRowF(tm, n, [&](auto df, int64_t e, hn::Vec<decltype(df)> sum) {
    const hn::Rebind<uint16_t, decltype(df)> d16;
    hn::StoreU(Store16uLanes(df, hn::Mul(sum, hn::Set(df, recip))), d16, d + e);
  });
}
void ColumnRow32f(float* d, const LayerUpRowTerms& tm, float recip, int64_t n) {
  ColumnRowF(tm, n, [&](auto df, int64_t e, hn::Vec<decltype(df)> sum) {
    hn::StoreU(hn::Mul(sum, hn::Set(df, recip)), df, d + e);
  });
}

// The horizontal spread for a block of rows. Samples are taken in chunks: each sample, its
// reach and (f32) its weights are formed once for the block, then every row of the block runs
// over the chunk with contiguous T accesses. Each T value still takes its terms in ascending
// sample order. (Walking the rows innermost for each sample and position was 5 times slower:
// every term touched another cache line.)
constexpr int64_t kSpreadChunk = 64;
constexpr int64_t kSpreadMaxTaps = kLayerUpMaxPhaseTaps;  // wider kernels run sample by sample

struct SpreadChunk {
  int64_t n;
  LayerUpSample s[kSpreadChunk];
  int64_t lo[kSpreadChunk], hi[kSpreadChunk];
};
HWY_INLINE void TakeChunk(const LayerUpAxis& a, int64_t i0, SpreadChunk* c) {
  c->n = a.end - i0 < kSpreadChunk ? a.end - i0 : kSpreadChunk;
  for (int64_t k = 0; k < c->n; ++k) {
    c->s[k] = LayerUpSampleAt(i0 + k, a.rate);
    LayerUpReach(a, c->s[k], &c->lo[k], &c->hi[k]);
  }
}

template <typename E, int C>
void SpreadRowsF(const E* src, int64_t srcPitch, float* t, int64_t tPitch, int64_t rows,
                 const LayerUpAxis& a, const LayerUpTaps& tap) {
  const int64_t k = 2 * a.r + 1;
  if (k > kSpreadMaxTaps) {
    for (int64_t i = a.first; i < a.end; ++i) {
      const LayerUpSample s = LayerUpSampleAt(i, a.rate);
      int64_t lo, hi;
      LayerUpReach(a, s, &lo, &hi);
      const E* u = src + (a.r + i) * C;
      for (int64_t z = lo; z <= hi; ++z) {
        const float w = LayerUpWeight(s, tap, a.r, z);
        float* tz = t + z * C;
        for (int64_t y = 0; y < rows; ++y)
          for (int c = 0; c < C; ++c)
            tz[y * tPitch + c] = FmaOne(w, float(u[y * srcPitch + c]), tz[y * tPitch + c]);
      }
    }
    return;
  }
  SpreadChunk ch;
  float w[kSpreadChunk][kSpreadMaxTaps];
  for (int64_t i0 = a.first; i0 < a.end; i0 += kSpreadChunk) {
    TakeChunk(a, i0, &ch);
    for (int64_t q = 0; q < ch.n; ++q)
      for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z) w[q][z - ch.lo[q]] = LayerUpWeight(ch.s[q], tap, a.r, z);
    for (int64_t y = 0; y < rows; ++y) {
      const E* u = src + y * srcPitch + (a.r + i0) * C;
      float* ty = t + y * tPitch;
      for (int64_t q = 0; q < ch.n; ++q)
        for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z)
          for (int c = 0; c < C; ++c)
            ty[z * C + c] = FmaOne(w[q][z - ch.lo[q]], float(u[q * C + c]), ty[z * C + c]);
    }
  }
}

// The 8u spread: exact samples add tap * u; the others the rounded f32 fractional term.
template <int C>
void SpreadRows8uT(const uint8_t* src, int64_t srcPitch, int32_t* t, int64_t tPitch, int64_t rows,
                   const LayerUpAxis& a, const int16_t* tap16) {
  SpreadChunk ch;
  for (int64_t i0 = a.first; i0 < a.end; i0 += kSpreadChunk) {
    TakeChunk(a, i0, &ch);
    for (int64_t y = 0; y < rows; ++y) {
      const uint8_t* u = src + y * srcPitch + (a.r + i0) * C;
      int32_t* ty = t + y * tPitch;
      for (int64_t q = 0; q < ch.n; ++q) {
        const LayerUpSample& s = ch.s[q];
        const int64_t off = a.r - s.p;  // the tap at position z is tap16[z + off]
        if (s.exact) {
          for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z)
            for (int c = 0; c < C; ++c)
              ty[z * C + c] = WrapAdd32(ty[z * C + c], int32_t(tap16[z + off]) * int32_t(u[q * C + c]));
          continue;
        }
        for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z) {
          const float tj = float(tap16[z + off]), tj1 = float(tap16[z + off - 1]);
          for (int c = 0; c < C; ++c) {
            const float uv = float(u[q * C + c]);
            const float p = tj * uv;
            const float v = FmaOne(s.f, FmaOne(tj1, uv, -p), p);
            ty[z * C + c] = WrapAdd32(ty[z * C + c], CvtTruncToI32(double(v) + 0.5));
          }
        }
      }
    }
  }
}

// The spread at an integer rate R whose samples all land exactly (p = R i): output
// z = R m + ph takes the taps of its phase ph over the samples m + q, q ascending (so in
// ascending sample order, from +0 for f32), formed in registers (vectors of m for one
// channel) and stored once, so T needs no zero fill. Positions whose samples leave
// [first, end) take the same terms lane by lane. Returns false where the rate does not
// qualify (LayerUpIntegerRateAxis).
struct PhaseTaps {
  int64_t n;
  int64_t q[kSpreadMaxTaps];
  int32_t tap[kSpreadMaxTaps];  // 8u
  float w[kSpreadMaxTaps];      // 16u, 32f
};

HWY_INLINE int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Source elements as accumulator lanes.
template <class D>
HWY_INLINE hn::Vec<D> LoadAs(D di, const uint8_t* p) {
  return hn::PromoteTo(di, hn::LoadU(hn::Rebind<uint8_t, D>(), p));
}
template <class D>
HWY_INLINE hn::Vec<D> LoadAs(D df, const uint16_t* p) {
  const hn::RebindToSigned<D> di;
  return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(hn::Rebind<uint16_t, D>(), p)));
}
template <class D>
HWY_INLINE hn::Vec<D> LoadAs(D df, const float* p) {
  return hn::LoadU(df, p);
}

// Three interleaved channels of N pixels as accumulator lanes, one vector a channel.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void Load3As(D di, const uint8_t* p, V* v) {
  const hn::Rebind<uint8_t, D> d8;
  hn::Vec<decltype(d8)> a, b, c;
  hn::LoadInterleaved3(d8, p, a, b, c);
  v[0] = hn::PromoteTo(di, a);
  v[1] = hn::PromoteTo(di, b);
  v[2] = hn::PromoteTo(di, c);
}
template <class D, class V = hn::Vec<D>>
HWY_INLINE void Load3As(D df, const uint16_t* p, V* v) {
  const hn::RebindToSigned<D> di;
  const hn::Rebind<uint16_t, D> d16;
  hn::Vec<decltype(d16)> a, b, c;
  hn::LoadInterleaved3(d16, p, a, b, c);
  v[0] = hn::ConvertTo(df, hn::PromoteTo(di, a));
  v[1] = hn::ConvertTo(df, hn::PromoteTo(di, b));
  v[2] = hn::ConvertTo(df, hn::PromoteTo(di, c));
}
template <class D, class V = hn::Vec<D>>
HWY_INLINE void Load3As(D df, const float* p, V* v) {
  hn::LoadInterleaved3(df, p, v[0], v[1], v[2]);
}

// One term: 8u adds tap * u (no wrap: at most 31 terms of |tap| <= 2^15 times 255); f32
// is the fused step.
template <class D>
HWY_INLINE hn::Vec<D> AddTerm(D d, hn::Vec<D> acc, const PhaseTaps& p, int64_t e, hn::Vec<D> u) {
  if constexpr (std::is_same_v<hn::TFromD<D>, int32_t>) return hn::Add(acc, hn::Mul(hn::Set(d, p.tap[e]), u));
  else return MulAddFused(d, hn::Set(d, p.w[e]), u, acc);
}
HWY_INLINE int32_t AddTermOne(int32_t acc, const PhaseTaps& p, int64_t e, int32_t u) { return acc + p.tap[e] * u; }
HWY_INLINE float AddTermOne(float acc, const PhaseTaps& p, int64_t e, float u) { return FmaOne(p.w[e], u, acc); }

// The T normalisation of one value by its position's table entry (NormRow8u,
// ScaleByTable32f), vector and one-lane forms.
template <class D>
HWY_INLINE hn::Vec<D> NormTerm(D d, hn::Vec<D> acc, hn::Vec<hn::RebindToFloat<D>> s) {
  if constexpr (std::is_same_v<hn::TFromD<D>, int32_t>) return NormI32(d, acc, s);
  else return hn::Mul(acc, s);
}
HWY_INLINE int32_t NormOne(int32_t acc, float s) { return CvtTruncToI32(FmaOne(float(acc), s, 128.0f)) >> 8; }
HWY_INLINE float NormOne(float acc, float s) { return acc * s; }

// The table entries of the R phases of positions R m + k, lanes m .. m + N - 1.
template <class DF, class V = hn::Vec<DF>>
HWY_INLINE void PhaseScales(DF df, const float* scale, int64_t R, int64_t m, V* sv) {
  if (R == 2) {
    hn::LoadInterleaved2(df, scale + 2 * m, sv[0], sv[1]);
  } else if (R == 3) {
    hn::LoadInterleaved3(df, scale + 3 * m, sv[0], sv[1], sv[2]);
  } else {
    HWY_ALIGN float lanes[hn::MaxLanes(df)];
    for (int64_t k = 0; k < R; ++k) {
      for (size_t l = 0; l < hn::Lanes(df); ++l) lanes[l] = scale[R * (m + int64_t(l)) + k];
      sv[k] = hn::Load(df, lanes);
    }
  }
}

// Whether every partial sum of 8u values times the Q taps of either rate-2 phase stays
// below 2^24 in magnitude (then exact in f32).
template <int Q>
HWY_INLINE bool Rate2SumsExactF32(const PhaseTaps (&tp)[2]) {
  int64_t most = 0;
  for (int k = 0; k < 2; ++k) {
    int64_t sum = 0;
    for (int j = 0; j < Q; ++j) sum += tp[k].tap[j] < 0 ? -int64_t(tp[k].tap[j]) : int64_t(tp[k].tap[j]);
    most = sum > most ? sum : most;
  }
  return most * 255 < (int64_t(1) << 24);
}

// Rate 2, one channel of 8u or 16u: both phases as taps over the Q samples m + qMin ... in
// ascending order, a phase's absent terms 0 (they add nothing to an integer sum, and with
// finite non-negative values nothing to an f32 sum, which never holds -0), each source
// vector loaded once and the taps held in registers. Returns the first m not done.
template <int Q, class D, typename E>
HWY_INLINE int64_t Rate2Dense(D d, const E* s, hn::TFromD<D>* ty, const float* scale, int64_t m, int64_t mB,
                              int64_t qMin, const PhaseTaps (&tp)[2]) {
  const hn::RebindToFloat<D> df;
  const int64_t N = int64_t(hn::Lanes(d));
  constexpr bool kInt = std::is_same_v<hn::TFromD<D>, int32_t>;
  hn::Vec<D> t0[Q], t1[Q];
  for (int j = 0; j < Q; ++j) {
    t0[j] = kInt ? hn::Set(d, hn::TFromD<D>(tp[0].tap[j])) : hn::Set(d, hn::TFromD<D>(tp[0].w[j]));
    t1[j] = kInt ? hn::Set(d, hn::TFromD<D>(tp[1].tap[j])) : hn::Set(d, hn::TFromD<D>(tp[1].w[j]));
  }
  if constexpr (kInt) {
    // 8u sums whose every partial sum stays below 2^24 are exact in f32, and so is the
    // integer conversion the normalisation starts with: f32 lanes then form the same values
    // with one multiply-add a term. (Taps from Init lie in [-2^14, 2^14), so up to 4 terms
    // always qualify; the integer form stays for any other.)
    if (Rate2SumsExactF32<Q>(tp)) {
      hn::Vec<decltype(df)> f0[Q], f1[Q];
      for (int j = 0; j < Q; ++j) {
        f0[j] = hn::Set(df, float(tp[0].tap[j]));
        f1[j] = hn::Set(df, float(tp[1].tap[j]));
      }
      const auto half = hn::Set(df, 128.0f);
      for (; m + N - 1 <= mB; m += N) {
        auto a0 = hn::Zero(df), a1 = hn::Zero(df);
        for (int j = 0; j < Q; ++j) {
          const auto u = hn::ConvertTo(df, LoadAs(d, s + m + qMin + j));
          a0 = hn::MulAdd(f0[j], u, a0);  // exact: fused or not alike
          a1 = hn::MulAdd(f1[j], u, a1);
        }
        hn::Vec<decltype(df)> s0, s1;
        hn::LoadInterleaved2(df, scale + 2 * m, s0, s1);
        hn::StoreInterleaved2(hn::ShiftRight<8>(TruncToI32X86(df, MulAddFused(df, a0, s0, half))),
                              hn::ShiftRight<8>(TruncToI32X86(df, MulAddFused(df, a1, s1, half))), d, ty + 2 * m);
      }
      return m;
    }
  }
  for (; m + N - 1 <= mB; m += N) {
    auto a0 = hn::Zero(d), a1 = hn::Zero(d);
    for (int j = 0; j < Q; ++j) {
      const auto u = LoadAs(d, s + m + qMin + j);
      if constexpr (kInt) {
        a0 = hn::Add(a0, hn::Mul(t0[j], u));
        a1 = hn::Add(a1, hn::Mul(t1[j], u));
      } else {
        a0 = MulAddFused(d, t0[j], u, a0);
        a1 = MulAddFused(d, t1[j], u, a1);
      }
    }
    hn::Vec<decltype(df)> s0, s1;
    hn::LoadInterleaved2(df, scale + 2 * m, s0, s1);
    hn::StoreInterleaved2(NormTerm(d, a0, s0), NormTerm(d, a1, s1), d, ty + 2 * m);
  }
  return m;
}

// The same for three channels: each source vector deinterleaved once, each channel's two
// phases interleaved into position order (buf), then the channels into pixel order.
template <int Q, class D, typename E>
HWY_INLINE int64_t Rate2Dense3(D d, const E* s, hn::TFromD<D>* ty, const float* scale, int64_t m, int64_t mB,
                               int64_t qMin, const PhaseTaps (&tp)[2]) {
  using A = hn::TFromD<D>;
  const hn::RebindToFloat<D> df;
  const int64_t N = int64_t(hn::Lanes(d));
  constexpr bool kInt = std::is_same_v<A, int32_t>;
  hn::Vec<D> t0[Q], t1[Q];
  for (int j = 0; j < Q; ++j) {
    t0[j] = kInt ? hn::Set(d, A(tp[0].tap[j])) : hn::Set(d, A(tp[0].w[j]));
    t1[j] = kInt ? hn::Set(d, A(tp[1].tap[j])) : hn::Set(d, A(tp[1].w[j]));
  }
  HWY_ALIGN A buf[3][2 * hn::MaxLanes(d)];
  if constexpr (kInt) {
    // f32 lanes where every partial sum is exact there, as for one channel (Rate2Dense).
    if (Rate2SumsExactF32<Q>(tp)) {
      hn::Vec<decltype(df)> f0[Q], f1[Q];
      for (int j = 0; j < Q; ++j) {
        f0[j] = hn::Set(df, float(tp[0].tap[j]));
        f1[j] = hn::Set(df, float(tp[1].tap[j]));
      }
      const auto half = hn::Set(df, 128.0f);
      for (; m + N - 1 <= mB; m += N) {
        hn::Vec<decltype(df)> a0[3], a1[3];
        for (int c = 0; c < 3; ++c) a0[c] = a1[c] = hn::Zero(df);
        for (int j = 0; j < Q; ++j) {
          hn::Vec<D> u[3];
          Load3As(d, s + (m + qMin + j) * 3, u);
          for (int c = 0; c < 3; ++c) {
            const auto uf = hn::ConvertTo(df, u[c]);
            a0[c] = hn::MulAdd(f0[j], uf, a0[c]);  // exact: fused or not alike
            a1[c] = hn::MulAdd(f1[j], uf, a1[c]);
          }
        }
        hn::Vec<decltype(df)> s0, s1;
        hn::LoadInterleaved2(df, scale + 2 * m, s0, s1);
        for (int c = 0; c < 3; ++c)
          hn::StoreInterleaved2(hn::ShiftRight<8>(TruncToI32X86(df, MulAddFused(df, a0[c], s0, half))),
                                hn::ShiftRight<8>(TruncToI32X86(df, MulAddFused(df, a1[c], s1, half))), d, buf[c]);
        A* out = ty + 6 * m;
        hn::StoreInterleaved3(hn::Load(d, buf[0]), hn::Load(d, buf[1]), hn::Load(d, buf[2]), d, out);
        hn::StoreInterleaved3(hn::Load(d, buf[0] + N), hn::Load(d, buf[1] + N), hn::Load(d, buf[2] + N), d, out + 3 * N);
      }
      return m;
    }
  }
  for (; m + N - 1 <= mB; m += N) {
    hn::Vec<D> a0[3], a1[3];
    for (int c = 0; c < 3; ++c) a0[c] = a1[c] = hn::Zero(d);
    for (int j = 0; j < Q; ++j) {
      hn::Vec<D> u[3];
      Load3As(d, s + (m + qMin + j) * 3, u);
      for (int c = 0; c < 3; ++c) {
        if constexpr (kInt) {
          a0[c] = hn::Add(a0[c], hn::Mul(t0[j], u[c]));
          a1[c] = hn::Add(a1[c], hn::Mul(t1[j], u[c]));
        } else {
          a0[c] = MulAddFused(d, t0[j], u[c], a0[c]);
          a1[c] = MulAddFused(d, t1[j], u[c], a1[c]);
        }
      }
    }
    hn::Vec<decltype(df)> s0, s1;
    hn::LoadInterleaved2(df, scale + 2 * m, s0, s1);
    for (int c = 0; c < 3; ++c) hn::StoreInterleaved2(NormTerm(d, a0[c], s0), NormTerm(d, a1[c], s1), d, buf[c]);
    A* out = ty + 6 * m;
    hn::StoreInterleaved3(hn::Load(d, buf[0]), hn::Load(d, buf[1]), hn::Load(d, buf[2]), d, out);
    hn::StoreInterleaved3(hn::Load(d, buf[0] + N), hn::Load(d, buf[1] + N), hn::Load(d, buf[2] + N), d, out + 3 * N);
  }
  return m;
}

// Rate 2 with N0 and N1 terms in the two phases (f32 sums keep exactly their terms, in
// ascending order from +0), unrolled with the weights in registers; C is 1 or 3.
template <int N0, int N1, int C, class D, typename E>
HWY_INLINE int64_t Rate2Terms(D d, const E* s, float* ty, const float* scale, int64_t m, int64_t mB,
                              const PhaseTaps* ph) {
  const int64_t N = int64_t(hn::Lanes(d));
  hn::Vec<D> w0[N0], w1[N1];
  int64_t q0[N0], q1[N1];
  for (int e = 0; e < N0; ++e) {
    w0[e] = hn::Set(d, ph[0].w[e]);
    q0[e] = ph[0].q[e];
  }
  for (int e = 0; e < N1; ++e) {
    w1[e] = hn::Set(d, ph[1].w[e]);
    q1[e] = ph[1].q[e];
  }
  HWY_ALIGN float buf[3][2 * hn::MaxLanes(d)];
  for (; m + N - 1 <= mB; m += N) {
    hn::Vec<decltype(d)> s0, s1;
    hn::LoadInterleaved2(d, scale + 2 * m, s0, s1);
    if constexpr (C == 1) {
      auto a0 = hn::Zero(d), a1 = hn::Zero(d);
      for (int e = 0; e < N0; ++e) a0 = MulAddFused(d, w0[e], LoadAs(d, s + m + q0[e]), a0);
      for (int e = 0; e < N1; ++e) a1 = MulAddFused(d, w1[e], LoadAs(d, s + m + q1[e]), a1);
      hn::StoreInterleaved2(hn::Mul(a0, s0), hn::Mul(a1, s1), d, ty + 2 * m);
    } else {
      hn::Vec<D> a0[3], a1[3], u[3];
      for (int c = 0; c < 3; ++c) a0[c] = a1[c] = hn::Zero(d);
      for (int e = 0; e < N0; ++e) {
        Load3As(d, s + (m + q0[e]) * 3, u);
        for (int c = 0; c < 3; ++c) a0[c] = MulAddFused(d, w0[e], u[c], a0[c]);
      }
      for (int e = 0; e < N1; ++e) {
        Load3As(d, s + (m + q1[e]) * 3, u);
        for (int c = 0; c < 3; ++c) a1[c] = MulAddFused(d, w1[e], u[c], a1[c]);
      }
      for (int c = 0; c < 3; ++c) hn::StoreInterleaved2(hn::Mul(a0[c], s0), hn::Mul(a1[c], s1), d, buf[c]);
      float* out = ty + 6 * m;
      hn::StoreInterleaved3(hn::Load(d, buf[0]), hn::Load(d, buf[1]), hn::Load(d, buf[2]), d, out);
      hn::StoreInterleaved3(hn::Load(d, buf[0] + N), hn::Load(d, buf[1] + N), hn::Load(d, buf[2] + N), d, out + 3 * N);
    }
  }
  return m;
}
template <int C, class D, typename E>
HWY_INLINE int64_t Rate2TermsFor(D d, const E* s, float* ty, const float* scale, int64_t m, int64_t mB,
                                 const PhaseTaps* ph) {
  const int64_t n0 = ph[0].n, n1 = ph[1].n;
  if (n0 == 3 && n1 == 2) return Rate2Terms<3, 2, C>(d, s, ty, scale, m, mB, ph);
  if (n0 == 1 && n1 == 2) return Rate2Terms<1, 2, C>(d, s, ty, scale, m, mB, ph);
  if (n0 == 3 && n1 == 4) return Rate2Terms<3, 4, C>(d, s, ty, scale, m, mB, ph);
  return m;
}

template <typename E, typename A, int C>
bool SpreadIntegerRate(const E* src, int64_t srcPitch, A* t, int64_t tPitch, int64_t rows,
                       const LayerUpAxis& a, const LayerUpTaps& tap, const float* scale) {
  constexpr int64_t kMaxRate = 10;
  if (!LayerUpIntegerRateAxis(a)) return false;
  const int64_t R = int64_t(a.rate);
  PhaseTaps ph[kMaxRate];
  int64_t qMin = 0, qMax = 0;
  for (int64_t k = 0; k < R; ++k) {
    ph[k].n = 0;
    const int64_t lo = -FloorDiv(a.rho - k, R), hi = FloorDiv(k + a.rho, R);
    for (int64_t q = lo; q <= hi; ++q) {
      const int64_t j = k - R * q + a.r;
      ph[k].q[ph[k].n] = q;
      ph[k].tap[ph[k].n] = tap.i16 ? int32_t(tap.i16[j]) : 0;
      ph[k].w[ph[k].n] = tap[j];
      ++ph[k].n;
    }
    if (ph[k].n && lo < qMin) qMin = lo;
    if (ph[k].n && hi > qMax) qMax = hi;
  }
  // Output z = R m + ph from the samples m + q of its phase within [first, end).
  auto one = [&](const E* s, A* ty, int64_t z) {
    const int64_t m = FloorDiv(z, R), k = z - R * m;
    for (int c = 0; c < C; ++c) {
      A acc = A(0);
      for (int64_t e = 0; e < ph[k].n; ++e) {
        const int64_t i = m + ph[k].q[e];
        if (i >= a.first && i < a.end) acc = AddTermOne(acc, ph[k], e, A(s[(a.r + i) * C + c]));
      }
      ty[z * C + c] = NormOne(acc, scale[z]);
    }
  };
  // Blocks of m whose samples and outputs all lie inside: m + qMin >= first, m + qMax < end,
  // R m + R - 1 < limit.
  const int64_t mA = a.first - qMin > 0 ? a.first - qMin : 0;
  int64_t mB = a.end - 1 - qMax;
  const int64_t mOut = FloorDiv(a.limit - R, R);
  if (mOut < mB) mB = mOut;
  const hn::ScalableTag<A> d;
  const hn::RebindToFloat<decltype(d)> df;
  const int64_t N = int64_t(hn::Lanes(d));
  HWY_ALIGN A tmp[kMaxRate][hn::MaxLanes(d)];
  hn::Vec<decltype(df)> sv[kMaxRate];
  for (int64_t y = 0; y < rows; ++y) {
    const E* s = src + y * srcPitch;
    A* ty = t + y * tPitch;
    int64_t z = 0;
    if (C == 1 && mB - mA + 1 >= N) {
      for (; z < R * mA; ++z) one(s, ty, z);
      int64_t m = mA;
      if constexpr (!std::is_same_v<E, float>) {
        const int64_t Q = qMax - qMin + 1;
        if (R == 2 && Q >= 2 && Q <= 4) {
          PhaseTaps tp[2] = {};
          for (int64_t k = 0; k < 2; ++k)
            for (int64_t e = 0; e < ph[k].n; ++e) {
              tp[k].tap[ph[k].q[e] - qMin] = ph[k].tap[e];
              tp[k].w[ph[k].q[e] - qMin] = ph[k].w[e];
            }
          const E* sr = s + a.r;
          if (Q == 2) m = Rate2Dense<2>(d, sr, ty, scale, m, mB, qMin, tp);
          else if (Q == 3) m = Rate2Dense<3>(d, sr, ty, scale, m, mB, qMin, tp);
          else m = Rate2Dense<4>(d, sr, ty, scale, m, mB, qMin, tp);
        }
      }
      if constexpr (std::is_same_v<E, float>) {
        if (R == 2) m = Rate2TermsFor<1>(d, s + a.r, ty, scale, m, mB, ph);
      }
      for (; m + N - 1 <= mB; m += N) {
        PhaseScales(df, scale, R, m, sv);
        auto phase = [&](int64_t k) {
          auto acc = hn::Zero(d);
          for (int64_t e = 0; e < ph[k].n; ++e) acc = AddTerm(d, acc, ph[k], e, LoadAs(d, s + a.r + m + ph[k].q[e]));
          return NormTerm(d, acc, sv[k]);
        };
        A* out = ty + R * m;
        if (R == 2) {
          hn::StoreInterleaved2(phase(0), phase(1), d, out);
        } else if (R == 3) {
          hn::StoreInterleaved3(phase(0), phase(1), phase(2), d, out);
        } else {
          for (int64_t k = 0; k < R; ++k) hn::Store(phase(k), d, tmp[k]);
          for (int64_t l = 0; l < N; ++l)
            for (int64_t k = 0; k < R; ++k) out[R * l + k] = tmp[k][l];
        }
      }
      z = R * m;
    } else if (C == 3 && mB - mA + 1 >= N) {
      // Channels deinterleaved on load, each spread as one channel, the phases of each
      // channel interleaved into position order, then the channels into pixel order.
      for (; z < R * mA; ++z) one(s, ty, z);
      constexpr int64_t kMaxQ = kSpreadMaxTaps + 1;
      hn::Vec<decltype(d)> u[kMaxQ][3];
      HWY_ALIGN A buf[3][kMaxRate * hn::MaxLanes(d)];
      int64_t m = mA;
      if constexpr (!std::is_same_v<E, float>) {
        const int64_t Q = qMax - qMin + 1;
        if (R == 2 && Q >= 2 && Q <= 4) {
          PhaseTaps tp[2] = {};
          for (int64_t k = 0; k < 2; ++k)
            for (int64_t e = 0; e < ph[k].n; ++e) {
              tp[k].tap[ph[k].q[e] - qMin] = ph[k].tap[e];
              tp[k].w[ph[k].q[e] - qMin] = ph[k].w[e];
            }
          const E* sr = s + a.r * 3;
          if (Q == 2) m = Rate2Dense3<2>(d, sr, ty, scale, m, mB, qMin, tp);
          else if (Q == 3) m = Rate2Dense3<3>(d, sr, ty, scale, m, mB, qMin, tp);
          else m = Rate2Dense3<4>(d, sr, ty, scale, m, mB, qMin, tp);
        }
      }
      if constexpr (std::is_same_v<E, float>) {
        if (R == 2) m = Rate2TermsFor<3>(d, s + a.r * 3, ty, scale, m, mB, ph);
      }
      for (; m + N - 1 <= mB; m += N) {
        for (int64_t q = qMin; q <= qMax; ++q) Load3As(d, s + (a.r + m + q) * 3, u[q - qMin]);
        PhaseScales(df, scale, R, m, sv);
        for (int c = 0; c < 3; ++c) {
          auto phase = [&](int64_t k) {
            auto acc = hn::Zero(d);
            for (int64_t e = 0; e < ph[k].n; ++e) acc = AddTerm(d, acc, ph[k], e, u[ph[k].q[e] - qMin][c]);
            return NormTerm(d, acc, sv[k]);
          };
          if (R == 2) {
            hn::StoreInterleaved2(phase(0), phase(1), d, buf[c]);
          } else if (R == 3) {
            hn::StoreInterleaved3(phase(0), phase(1), phase(2), d, buf[c]);
          } else {
            for (int64_t k = 0; k < R; ++k) hn::Store(phase(k), d, tmp[k]);
            for (int64_t l = 0; l < N; ++l)
              for (int64_t k = 0; k < R; ++k) buf[c][R * l + k] = tmp[k][l];
          }
        }
        A* out = ty + 3 * R * m;
        for (int64_t h = 0; h < R; ++h)
          hn::StoreInterleaved3(hn::Load(d, buf[0] + h * N), hn::Load(d, buf[1] + h * N), hn::Load(d, buf[2] + h * N), d,
                                out + 3 * h * N);
      }
      z = R * m;
    }
    for (; z < a.limit; ++z) one(s, ty, z);
  }
  return true;
}

// The gather spread: each lane (position) takes its terms in order from gathered source
// values (or, on 8-lane targets with a permute plan, from 8 loaded ones permuted); lanes past
// their last term keep their sum (8u terms there are 0 by their zero parameters).
template <int C, int ROWS, typename A>
HWY_INLINE void GatherRows(const float* u, int64_t uPitch, int64_t plane, A* t, int64_t tPitch,
                           const LayerUpGatherPlan& p, const float* scale) {
  const bool permute = p.base && hn::Lanes(hn::ScalableTag<float>()) == size_t(kLayerUpPermuteLanes);
  const int64_t groups = p.n / kLayerUpPermuteLanes;
  RowRun<float>(p.n, [&](auto df, int64_t z) {
    const hn::RebindToSigned<decltype(df)> di;
    using VA = std::conditional_t<std::is_same_v<A, int32_t>, hn::Vec<decltype(di)>, hn::Vec<decltype(df)>>;
    constexpr bool kInt = std::is_same_v<A, int32_t>;
    const bool whole = permute && hn::Lanes(df) == size_t(kLayerUpPermuteLanes);
    VA out[ROWS][C];
    for (int c = 0; c < C; ++c) {
      VA acc[ROWS];
      for (int y = 0; y < ROWS; ++y) acc[y] = hn::Zero(hn::DFromV<VA>());
      for (int64_t q = 0; q < p.terms; ++q) {
        const int64_t e = q * p.n + z;
        hn::Vec<decltype(df)> uv[ROWS];
        hn::Vec<decltype(di)> iv;
        if (whole) {
          const auto rel = hn::IndicesFromVec(df, hn::LoadU(di, p.rel + e));
          const int64_t at = c * plane + p.base[q * groups + z / kLayerUpPermuteLanes];
          for (int y = 0; y < ROWS; ++y) uv[y] = hn::TableLookupLanes(hn::LoadU(df, u + y * uPitch + at), rel);
        } else {
          iv = hn::LoadU(di, p.idx + e);
          const auto gi = hn::Max(iv, hn::Zero(di));
          for (int y = 0; y < ROWS; ++y) uv[y] = hn::GatherIndex(df, u + y * uPitch + c * plane, gi);
        }
        const auto tj = hn::LoadU(df, p.tapJ + e);
        if constexpr (kInt) {
          const auto tj1 = hn::LoadU(df, p.tapJm1 + e), fv = hn::LoadU(df, p.f + e), hv = hn::LoadU(df, p.half + e);
          for (int y = 0; y < ROWS; ++y) {
            const auto pv = hn::Mul(tj, uv[y]);
            const auto dv = MulAddFused(df, tj1, uv[y], hn::Neg(pv));
            const auto av = MulAddFused(df, fv, dv, pv);
            acc[y] = WrapAddV(di, acc[y], TruncToI32X86(df, hn::Add(av, hv)));
          }
        } else {
          if (whole) iv = hn::LoadU(di, p.idx + e);
          const auto valid = hn::RebindMask(df, hn::Gt(iv, hn::Set(di, -1)));
          for (int y = 0; y < ROWS; ++y) acc[y] = hn::IfThenElse(valid, MulAddFused(df, tj, uv[y], acc[y]), acc[y]);
        }
      }
      const auto sv = hn::LoadU(df, scale + z);
      for (int y = 0; y < ROWS; ++y) out[y][c] = NormTerm(hn::DFromV<VA>(), acc[y], sv);
    }
    for (int y = 0; y < ROWS; ++y) {
      if constexpr (C == 1) hn::StoreU(out[y][0], hn::DFromV<VA>(), t + y * tPitch + z);
      else hn::StoreInterleaved3(out[y][0], out[y][1], out[y][2], hn::DFromV<VA>(), t + y * tPitch + 3 * z);
    }
  });
}
template <typename A>
HWY_INLINE void GatherRowsFor(int channels, int rows, const float* u, int64_t uPitch, int64_t plane, A* t,
                              int64_t tPitch, const LayerUpGatherPlan& p, const float* scale) {
  if (channels == 1 && rows == 2) GatherRows<1, 2>(u, uPitch, plane, t, tPitch, p, scale);
  else if (channels == 1) GatherRows<1, 1>(u, uPitch, plane, t, tPitch, p, scale);
  else if (rows == 2) GatherRows<3, 2>(u, uPitch, plane, t, tPitch, p, scale);
  else GatherRows<3, 1>(u, uPitch, plane, t, tPitch, p, scale);
}
void GatherRow8u(int channels, int rows, const float* u, int64_t uPitch, int64_t plane, int32_t* t, int64_t tPitch,
                 const LayerUpGatherPlan& p, const float* ninv) {
  GatherRowsFor(channels, rows, u, uPitch, plane, t, tPitch, p, ninv);
}
void GatherRowF(int channels, int rows, const float* u, int64_t uPitch, int64_t plane, float* t, int64_t tPitch,
                const LayerUpGatherPlan& p, const float* recip) {
  GatherRowsFor(channels, rows, u, uPitch, plane, t, tPitch, p, recip);
}

// The spreads leave their rows normalised: the integer-rate form as it stores each value,
// the general one in a pass over each row once it is complete.
void SpreadRows8u(int channels, const uint8_t* src, int64_t srcPitch, int32_t* t, int64_t tPitch,
                  int64_t rows, const LayerUpAxis& a, const int16_t* tap16, const float* ninv) {
  const LayerUpTaps tap{tap16, nullptr};
  const bool done = channels == 1 ? SpreadIntegerRate<uint8_t, int32_t, 1>(src, srcPitch, t, tPitch, rows, a, tap, ninv)
                                  : SpreadIntegerRate<uint8_t, int32_t, 3>(src, srcPitch, t, tPitch, rows, a, tap, ninv);
  if (done) return;
  if (channels == 1) SpreadRows8uT<1>(src, srcPitch, t, tPitch, rows, a, tap16);
  else SpreadRows8uT<3>(src, srcPitch, t, tPitch, rows, a, tap16);
  for (int64_t y = 0; y < rows; ++y) NormRow8u(channels, t + y * tPitch, ninv, a.limit);
}
template <typename E>
void SpreadRowsFloat(int channels, const E* src, int64_t srcPitch, float* t, int64_t tPitch, int64_t rows,
                     const LayerUpAxis& a, const LayerUpTaps& tap, const float* recip) {
  const bool done = channels == 1 ? SpreadIntegerRate<E, float, 1>(src, srcPitch, t, tPitch, rows, a, tap, recip)
                                  : SpreadIntegerRate<E, float, 3>(src, srcPitch, t, tPitch, rows, a, tap, recip);
  if (done) return;
  if (channels == 1) SpreadRowsF<E, 1>(src, srcPitch, t, tPitch, rows, a, tap);
  else SpreadRowsF<E, 3>(src, srcPitch, t, tPitch, rows, a, tap);
  for (int64_t y = 0; y < rows; ++y) ScaleByTable32f(channels, t + y * tPitch, recip, a.limit);
}
void SpreadRows16u(int channels, const uint16_t* src, int64_t srcPitch, float* t, int64_t tPitch,
                   int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap, const float* recip) {
  SpreadRowsFloat(channels, src, srcPitch, t, tPitch, rows, a, tap, recip);
}
void SpreadRows32f(int channels, const float* src, int64_t srcPitch, float* t, int64_t tPitch,
                   int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap, const float* recip) {
  SpreadRowsFloat(channels, src, srcPitch, t, tPitch, rows, a, tap, recip);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_UP_KERNELS_INL_H_
