// Single-precision interior kernels of the 8u16s row stages (the split five-tap blocks and
// the pre-scaled three-channel chains) and the 16s five-tap row kernels; compiled once per
// target. The vector loop and its scalar tail compute the same formula.
#if defined(RYM_FILTER_PIPELINE_ROWS8U_FLOAT_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS8U_FLOAT_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS8U_FLOAT_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS8U_FLOAT_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include "filter/pipeline/rows8u/rows8u_internal.h"
#include "filter/pipeline/rows8u/rows8u_math.h"
#include "filter/pipeline/rows8u/rows8u_simd-inl.h"
#include "common/fused_step-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Five taps, one channel: f32(f32(t0 e0 + .. + t3 e3) + f32(t4 e4)) * s.
HWY_NOINLINE void SplitK5Row8u16s(const uint8_t* src, int16_t* dst, size_t n,
                                  const RowExactPlan& p) {
  const size_t stride = size_t(p.stride);
  auto taps = [&](size_t j) { return int32_t(p.taps[j * stride]); };
  const float s = p.s;
  const D32 d;
  const DF df;
  const size_t N = hn::Lanes(d);
  const auto sv = hn::Set(df, s);
  hn::Vec<D32> t[5];
  for (size_t j = 0; j < 5; ++j) t[j] = hn::Set(d, taps(j));
  size_t e = 0;
  for (; e + N <= n; e += N) {
    const auto four = IntTapSum<4>(4, [&](size_t j) { return t[j]; },
                                   [&](size_t j) { return LoadWide8u(src + e + j); });
    const auto last = hn::Mul(t[4], LoadWide8u(src + e + 4));
    const auto sum = hn::Add(hn::ConvertTo(df, four), hn::ConvertTo(df, last));
    StoreClampRound(hn::Mul(sum, sv), dst + e);
  }
  for (; e < n; ++e) {
    const uint8_t* q = src + e;
    const int32_t four = taps(0) * q[0] + taps(1) * q[1] + taps(2) * q[2] + taps(3) * q[3];
    const float sum = float(four) + float(taps(4) * int32_t(q[4]));
    dst[e] = ClampRoundToS16(sum * s);
  }
}

// Wide three-channel block outputs: pre-scaled taps ks with the fused chain of the kernel
// size (kind 3, 5, or 0 for the grouped general chain).
// The pre-scaled chain of the kernel size on kU vectors of N elements at once (independent
// chains side by side, so the fused steps overlap), the pixels of vector u at element offset
// o read by load(u, o).
template <size_t kU, class Load>
HWY_INLINE void WideBlockChains(const float* ks, size_t K, int kind, const Load& load,
                                hn::Vec<DF>* acc) {
  const DF df;
  const size_t C = 3;
  const auto k0 = hn::Set(df, ks[0]);
  for (size_t u = 0; u < kU; ++u) acc[u] = hn::Mul(k0, load(u, 0));
  size_t first = 1;
  if (kind == 0) {
    const size_t G = (K - 1) / 3;
    for (size_t g = 0; g < G; ++g) {
      const size_t j = 3 * g;
      const auto k3 = hn::Set(df, ks[j + 3]), k2 = hn::Set(df, ks[j + 2]);
      const auto k1 = hn::Set(df, ks[j + 1]);
      for (size_t u = 0; u < kU; ++u) {
        auto t = hn::Mul(k3, load(u, (j + 3) * C));
        t = MulAddFused(df, k2, load(u, (j + 2) * C), t);
        t = MulAddFused(df, k1, load(u, (j + 1) * C), t);
        acc[u] = hn::Add(acc[u], t);
      }
    }
    first = 3 * G + 1;
  }
  for (size_t j = first; j < K; ++j) {
    const auto kj = hn::Set(df, ks[j]);
    for (size_t u = 0; u < kU; ++u) acc[u] = MulAddFused(df, kj, load(u, j * C), acc[u]);
  }
}

HWY_NOINLINE void WideBlockRow8u16s(const uint8_t* src, int16_t* dst, size_t n, const float* ks,
                                    size_t K, int kind, bool inRange) {
  const DF df;
  // In range, adding 1.5 * 2^23 rounds to nearest even in the low mantissa bits, which is
  // what the clamp and the conversion give there.
  const D32 d32;
  const auto magic = hn::Set(df, 12582912.0f);
  const auto magicBits = hn::BitCast(d32, magic);
  auto store = [&](hn::Vec<DF> v, int16_t* out) {
    if (inRange) {
      const auto q = hn::Sub(hn::BitCast(d32, hn::Add(v, magic)), magicBits);
      hn::StoreU(hn::DemoteTo(DS16(), q), DS16(), out);
    } else {
      StoreClampRound(v, out);
    }
  };
  const size_t N = hn::Lanes(df);
  const size_t C = 3;
  const size_t span = (K - 1) * C;  // elements a window reaches past its first
  constexpr size_t kChunk = 1024, kBuffer = 4096;
  size_t e = 0;
  if (span + kChunk <= kBuffer) {
    // Each source element converted to f32 once, a chunk of outputs at a time.
    HWY_ALIGN float buffer[kBuffer];
    while (e + N <= n) {
      const size_t m = n - e < kChunk ? n - e : kChunk;
      const size_t need = m + span;
      size_t i = 0;
      for (; i + N <= need; i += N) hn::Store(LoadFloat8u(src + e + i), df, buffer + i);
      for (; i < need; ++i) buffer[i] = float(src[e + i]);
      size_t done = 0;
      hn::Vec<DF> acc[4];
      for (; done + 4 * N <= m; done += 4 * N) {
        const float* b = buffer + done;
        auto load = [&](size_t u, size_t offset) { return hn::LoadU(df, b + u * N + offset); };
        WideBlockChains<4>(ks, K, kind, load, acc);
        for (size_t u = 0; u < 4; ++u) store(acc[u], dst + e + done + u * N);
      }
      for (; done + N <= m; done += N) {
        const float* b = buffer + done;
        auto load = [&](size_t, size_t offset) { return hn::LoadU(df, b + offset); };
        WideBlockChains<1>(ks, K, kind, load, acc);
        store(acc[0], dst + e + done);
      }
      e += done;
      if (done < m) break;
    }
  } else {
    hn::Vec<DF> acc[1];
    for (; e + N <= n; e += N) {
      const uint8_t* p = src + e;
      auto load = [&](size_t, size_t offset) { return LoadFloat8u(p + offset); };
      WideBlockChains<1>(ks, K, kind, load, acc);
      store(acc[0], dst + e);
    }
  }
  for (; e < n; ++e) {
    const uint8_t* p = src + e;
    const float v = kind == 3   ? WideBlockK3(ks, p, int(C))
                    : kind == 5 ? WideBlockK5(ks, p, int(C))
                                : WideBlockKN(ks, int64_t(K), p, int(C));
    dst[e] = ClampRoundToS16(v);
  }
}

// ---- 16s five-tap row kernels ------------------------------------------------------------
using DS16H = hn::Rebind<int16_t, D32>;

HWY_INLINE hn::Vec<D32> LoadWide16s(const int16_t* p) {
  return hn::PromoteTo(D32(), hn::LoadU(DS16H(), p));
}
HWY_INLINE hn::Vec<DF> LoadFloat16s(const int16_t* p) {
  return hn::ConvertTo(DF(), LoadWide16s(p));
}

// Exact int32 sum of five products, times the scale.
HWY_NOINLINE void K5IntSum16s(const int16_t* src, int16_t* dst, const int16_t* taps, float scale,
                              size_t n) {
  const D32 d;
  const DF df;
  const size_t N = hn::Lanes(d);
  const auto sv = hn::Set(df, scale);
  hn::Vec<D32> t[5];
  for (size_t j = 0; j < 5; ++j) t[j] = hn::Set(d, taps[j]);
  size_t e = 0;
  for (; e + N <= n; e += N) {
    const auto acc = IntTapSum<5>(5, [&](size_t j) { return t[j]; },
                                  [&](size_t j) { return LoadWide16s(src + e + j); });
    StoreClampRound(hn::Mul(hn::ConvertTo(df, acc), sv), dst + e);
  }
  for (; e < n; ++e) {
    int32_t acc = 0;
    for (int j = 0; j < 5; ++j) acc += int32_t(taps[j]) * int32_t(src[e + j]);
    dst[e] = ScaleExactSum(acc, scale);
  }
}

// Float kernels: outputs [0, nVector) in the four-output form, the rest one at a time.
HWY_NOINLINE void K5Float16s(const int16_t* src, int16_t* dst, const float* w, size_t nVector,
                             size_t n, bool symmetric) {
  const DF df;
  const size_t N = hn::Lanes(df);
  const auto w0 = hn::Set(df, w[0]), w1 = hn::Set(df, w[1]), w2 = hn::Set(df, w[2]);
  const auto w3 = hn::Set(df, w[3]), w4 = hn::Set(df, w[4]);
  size_t e = 0;
  for (; e + N <= nVector; e += N) {
    const auto s0 = LoadFloat16s(src + e), s1 = LoadFloat16s(src + e + 1);
    const auto s2 = LoadFloat16s(src + e + 2), s3 = LoadFloat16s(src + e + 3);
    const auto s4 = LoadFloat16s(src + e + 4);
    hn::Vec<DF> v;
    if (symmetric) {
      v = hn::Add(hn::Mul(hn::Add(s0, s4), w4),
                  hn::Add(hn::Mul(hn::Add(s1, s3), w3), hn::Mul(s2, w2)));
    } else {
      v = hn::Add(hn::Add(hn::Add(hn::Mul(w0, s0), hn::Mul(w3, s3)), hn::Mul(w4, s4)),
                  hn::Add(hn::Mul(w1, s1), hn::Mul(w2, s2)));
    }
    StoreClampRound(v, dst + e);
  }
  for (; e < nVector; ++e) {
    const float v = symmetric ? K5FloatSymVectorForm(w, src + e) : K5FloatVectorForm(w, src + e);
    dst[e] = ClampRoundToS16(v);
  }
  for (; e < n; ++e) dst[e] = ClampRoundToS16(K5FloatSingleForm(w, src + e));
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
