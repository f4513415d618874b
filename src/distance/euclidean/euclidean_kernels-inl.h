// The passes of the exact Euclidean distance transform, compiled once per target. The
// column pass runs along rows, all columns side by side in vector lanes; each row's lower
// envelope is built as soon as the downward sweep has finished that row, and its roots go
// straight to the destination. Every lane does the scalar rule's integer steps and
// correctly rounded float operations, so each target writes the same bits.
#if defined(RYM_DISTANCE_EUCLIDEAN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_DISTANCE_EUCLIDEAN_KERNELS_INL_H_
#undef RYM_DISTANCE_EUCLIDEAN_KERNELS_INL_H_
#else
#define RYM_DISTANCE_EUCLIDEAN_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "distance/euclidean/euclidean_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <typename T, typename B>
HWY_INLINE T* EdtRow(B* base, int64_t step, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(y * step));
}

// Vector steps over [0, n), then the scalar rule for the rest.
template <class D, class VecBody, class ScalarBody>
HWY_INLINE void EdtColumns(D d, int32_t n, const VecBody& vec, const ScalarBody& one) {
  const int32_t N = int32_t(hn::Lanes(d));
  int32_t x = 0;
  for (; x + N <= n; x += N) vec(x);
  for (; x < n; ++x) one(x);
}

// Per-row counts as stored between the sweeps: int32, or uint16 where every count fits.
template <typename C, class D>
HWY_INLINE hn::VFromD<D> EdtLoadCounts(D d, const C* p) {
  if constexpr (sizeof(C) == 4) {
    return hn::LoadU(d, p);
  } else {
    return hn::PromoteTo(d, hn::LoadU(hn::Rebind<C, D>(), p));
  }
}
template <typename C, class D>
HWY_INLINE void EdtStoreCounts(D d, hn::VFromD<D> v, C* p) {
  if constexpr (sizeof(C) == 4) {
    hn::StoreU(v, d, p);
  } else {
    const hn::Rebind<C, D> dc;
    hn::StoreU(hn::DemoteTo(dc, v), dc, p);
  }
}

// Upward sweep of one row: the count of non-zero pixels from this one down to the nearest
// zero pixel of the column (plus the start value).
template <typename C>
HWY_INLINE void EdtCountUp(const uint8_t* s, int32_t* count, C* out, int32_t n) {
  const hn::ScalableTag<int32_t> d;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  const auto one = hn::Set(d, 1);
  EdtColumns(
      d, n,
      [&](int32_t x) {
        const auto zero = hn::Eq(hn::PromoteTo(d, hn::LoadU(d8, s + x)), hn::Zero(d));
        const auto c = hn::IfThenZeroElse(zero, hn::Add(hn::LoadU(d, count + x), one));
        hn::StoreU(c, d, count + x);
        EdtStoreCounts(d, c, out + x);
      },
      [&](int32_t x) {
        count[x] = s[x] == 0 ? 0 : count[x] + 1;
        out[x] = C(count[x]);
      });
}

// Downward sweep of one row: the run to the nearest zero pixel above or below, and its
// square as the envelope reads it (FLT_MAX for a run of height or more: no zero pixel).
template <typename C>
HWY_INLINE void EdtSquareDown(const C* up, int32_t* count, float* f, int32_t n, int32_t H) {
  const hn::ScalableTag<int32_t> d;
  const hn::RebindToFloat<decltype(d)> df;
  const auto one = hn::Set(d, 1);
  const auto height = hn::Set(d, H);
  const auto far = hn::Set(df, FLT_MAX);
  EdtColumns(
      d, n,
      [&](int32_t x) {
        const auto below = EdtLoadCounts(d, up + x);
        const auto above = hn::Add(hn::LoadU(d, count + x), one);
        const auto run = hn::IfThenElse(hn::Lt(above, below), above, below);
        hn::StoreU(run, d, count + x);
        const auto r = hn::ConvertTo(df, run);
        hn::StoreU(hn::IfThenElse(hn::RebindMask(df, hn::Lt(run, height)), hn::Mul(r, r), far), df, f + x);
      },
      [&](int32_t x) {
        const int32_t below = up[x];
        const int32_t run = count[x] + 1 < below ? count[x] + 1 : below;
        count[x] = run;
        // float(run) is exact, so the product is run^2 rounded once.
        f[x] = run < H ? float(run) * float(run) : FLT_MAX;
      });
}

// Lower envelope of the parabolas (q - p)^2 + f(p) of one row, each step in single
// precision in the stated order, then the roots of its values. vf holds f at each
// envelope column; the square of an index is float(i) * float(i). f is overwritten.
HWY_INLINE void EdtEnvelope(float* HWY_RESTRICT f, float* HWY_RESTRICT dst, int32_t n, const EdtTables& t) {
  int32_t* HWY_RESTRICT v = t.v;
  float* HWY_RESTRICT vf = t.vf;
  float* HWY_RESTRICT z = t.z;
  const float* HWY_RESTRICT half = t.half;
  float* HWY_RESTRICT vsq = dst;  // the square of each envelope column, until the roots
  int32_t k = 0;
  v[0] = 0;
  vf[0] = f[0];
  vsq[0] = 0.0f;
  z[0] = -FLT_MAX;
  z[1] = FLT_MAX;
  for (int32_t q = 1; q < n; ++q) {
    const float fq = float(q);
    const float sq = fq * fq;
    const float a = f[q] + sq;
    float s;
    for (;;) {
      s = ((a - vf[k]) - vsq[k]) * half[q - v[k]];
      if (s > z[k]) break;
      --k;
    }
    ++k;
    v[k] = q;
    vf[k] = f[q];
    vsq[k] = sq;
    z[k] = s;
    z[k + 1] = FLT_MAX;
  }

  // Parabola k serves the columns q with z[k] < q <= z[k + 1] (exact below 2^24; beyond,
  // float(q) is compared as a column-by-column walk compares it). Each column gets its
  // parabola's column (in the destination row, as int32) and value (in f), a vector at a
  // time where the row goes on: the lanes past a run are rewritten by the runs after it.
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const int32_t N = int32_t(hn::Lanes(df));
  int32_t* HWY_RESTRICT col = reinterpret_cast<int32_t*>(dst);
  constexpr int32_t kExact = 1 << 24;
  int32_t q = 0;
  for (k = 0; q < n; ++k) {
    const float zk = z[k + 1];
    int32_t end = q;
    if (n > kExact) {
      while (end < n && !(float(end) > zk)) ++end;
    } else if (!(zk < float(n))) {
      end = n;
    } else if (!(zk < float(q))) {
      end = int32_t(zk) + 1;  // the first column beyond zk (>= q >= 0), in (q, n]
    }
    const int32_t p = v[k];
    const float fp = vf[k];
    for (; q < end && q + N <= n; q += N) {
      hn::StoreU(hn::Set(di, p), di, col + q);
      hn::StoreU(hn::Set(df, fp), df, f + q);
    }
    for (; q < end; ++q) {
      col[q] = p;
      f[q] = fp;
    }
    q = end;
  }

  // dst[q] = sqrt((q - p)^2 + f(p)).
  q = 0;
  const auto stride = hn::Set(di, N);
  for (auto iq = hn::Iota(di, 0); q + N <= n; q += N, iq = hn::Add(iq, stride)) {
    const auto e = hn::ConvertTo(df, hn::Abs(hn::Sub(iq, hn::LoadU(di, col + q))));
    hn::StoreU(hn::Sqrt(hn::Add(hn::Mul(e, e), hn::LoadU(df, f + q))), df, dst + q);
  }
  for (; q < n; ++q) {
    const int32_t p = col[q];
    const float e = float(q > p ? q - p : p - q);
    dst[q] = std::sqrt(e * e + f[q]);
  }
}

template <typename C>
HWY_INLINE void EdtRows(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t W, int32_t H,
                        const EdtTables& t) {
  for (int32_t x = 0; x < W; ++x) t.count[x] = H - 1;
  for (int64_t y = H - 1; y >= 0; --y) EdtCountUp(src + y * srcStep, t.count, EdtRow<C>(dst, dstStep, y), W);
  for (int32_t x = 0; x < W; ++x) t.count[x] = H - 1;
  for (int64_t y = 0; y < H; ++y) {
    float* d = EdtRow<float>(dst, dstStep, y);
    EdtSquareDown(reinterpret_cast<const C*>(d), t.count, t.f, W, H);
    EdtEnvelope(t.f, d, W, t);
  }
}

// The counts between the sweeps reach 2H - 1: in 16 bits up to H = 32768, halving that
// traffic through the destination.
HWY_INLINE void TrueDistanceRows(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t W,
                                 int32_t H, const EdtTables& t) {
  if (H <= 32768) {
    EdtRows<uint16_t>(src, srcStep, dst, dstStep, W, H, t);
  } else {
    EdtRows<int32_t>(src, srcStep, dst, dstStep, W, H, t);
  }
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
