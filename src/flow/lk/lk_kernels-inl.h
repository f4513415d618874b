// Window kernels of the trackers, compiled once per target: the window derivatives, the
// bilinear gradient windows and the sums of the window solve. Every output keeps the order
// of operations of the scalar form (the portable target runs that form itself):
// - the element-wise kernels give each element one chain of separately rounded float
//   operations, so a row end is done by one more vector that ends at the row end;
// - the 8u sums are exact integers (pairwise 16-bit products, 64-bit totals);
// - the float sums run each row's pixels left to right from 0.0 and add the row sums to the
//   totals row by row from the top; a vector holds the running sums of several rows (the
//   rows' pixels brought into lanes by a small transpose), never two pixels of one row.
#if defined(RYM_FLOW_LK_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOW_LK_KERNELS_INL_H_
#undef RYM_FLOW_LK_KERNELS_INL_H_
#else
#define RYM_FLOW_LK_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "flow/lk/lk.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#define RYM_LK_VECTOR (HWY_TARGET != HWY_SCALAR)

constexpr float kLkOuter = 0.09375f;   // 3/32
constexpr float kLkCentre = 0.3125f;   // 10/32

// Rounded to nearest, ties to even, saturated: the conversion of the 16-bit results.
inline int16_t LkToInt16Even(float v) { return SaturateToS16(CvtNearestToI32(v)); }

template <typename T>
HWY_INLINE T LkPut(float v) {
  if constexpr (std::is_same_v<T, float>) {
    return v;
  } else {
    return LkToInt16Even(v);
  }
}

#if RYM_LK_VECTOR
using LkDF = hn::ScalableTag<float>;
using LkDI = hn::RebindToSigned<LkDF>;
using LkD16 = hn::Rebind<int16_t, LkDI>;

template <typename T>
HWY_INLINE hn::Vec<LkDF> LkLoad(const T* p) {
  const LkDF df;
  if constexpr (std::is_same_v<T, float>) {
    return hn::LoadU(df, p);
  } else {
    return hn::ConvertTo(df, hn::PromoteTo(LkDI(), hn::LoadU(LkD16(), p)));
  }
}

// Floats as they are; 16-bit results rounded to nearest even and saturated (DemoteTo
// saturates, and INT32_MIN becomes -32768 as the scalar form gives).
template <typename T>
HWY_INLINE void LkStore(hn::Vec<LkDF> v, T* p) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v, LkDF(), p);
  } else {
    hn::StoreU(hn::DemoteTo(LkD16(), CvtCurrentModeToI32(LkDF(), v)), LkD16(), p);
  }
}

// body(x) over [0, n) in steps of N, the last step ending at n; false when n < N.
template <class Body>
HWY_INLINE bool LkRun(int64_t n, int64_t N, const Body& body) {
  if (n < N) return false;
  int64_t x = 0;
  for (; x + N <= n; x += N) body(x);
  if (x < n) body(n - N);
  return true;
}
#endif

// ---- Window derivatives ----
template <typename T>
HWY_INLINE void ScharrWindowT(const T* src, int64_t srcStep, int64_t height, int64_t width, T* dx, int64_t dxStep,
                              T* dy, int64_t dyStep, float* diff, float* smooth) {
  if (height < 3 || width < 3) return;
  const int64_t n = width - 2;
#if RYM_LK_VECTOR
  const LkDF df;
  const int64_t N = int64_t(hn::Lanes(df));
  const auto vo = hn::Set(df, kLkOuter), vc = hn::Set(df, kLkCentre);
#endif
  for (int64_t r = 0; r < height; ++r) {
    const T* s = RowOf(src, srcStep, r);
    float* d = diff + r * n;
    float* m = smooth + r * n;
    bool done = false;
#if RYM_LK_VECTOR
    done = LkRun(n, N, [&](int64_t c) {
      const auto a = LkLoad(s + c), b = LkLoad(s + c + 1), e = LkLoad(s + c + 2);
      hn::StoreU(hn::Sub(e, a), df, d + c);
      hn::StoreU(hn::Add(hn::Add(hn::Mul(vc, b), hn::Mul(vo, a)), hn::Mul(vo, e)), df, m + c);
    });
#endif
    if (!done) {
      for (int64_t c = 0; c < n; ++c) {
        const float a = float(s[c]), b = float(s[c + 1]), e = float(s[c + 2]);
        d[c] = e - a;
        // The centre product first, then the left, then the right outer product.
        m[c] = (kLkCentre * b + kLkOuter * a) + kLkOuter * e;
      }
    }
  }
  for (int64_t r = 0; r + 2 < height; ++r) {
    const float* d0 = diff + r * n;
    const float* m0 = smooth + r * n;
    T* ox = RowOf(dx, dxStep, r);
    T* oy = RowOf(dy, dyStep, r);
    bool done = false;
#if RYM_LK_VECTOR
    done = LkRun(n, N, [&](int64_t c) {
      const auto gx = hn::Add(hn::Add(hn::Mul(vc, hn::LoadU(df, d0 + n + c)), hn::Mul(vo, hn::LoadU(df, d0 + c))),
                              hn::Mul(vo, hn::LoadU(df, d0 + 2 * n + c)));
      LkStore(gx, ox + c);
      LkStore(hn::Sub(hn::LoadU(df, m0 + 2 * n + c), hn::LoadU(df, m0 + c)), oy + c);
    });
#endif
    if (!done) {
      for (int64_t c = 0; c < n; ++c) {
        ox[c] = LkPut<T>((kLkCentre * d0[n + c] + kLkOuter * d0[c]) + kLkOuter * d0[2 * n + c]);
        oy[c] = LkPut<T>(m0[2 * n + c] - m0[c]);
      }
    }
  }
}

void LkScharrWindow_16s(const int16_t* src, int64_t srcStep, int64_t height, int64_t width, int16_t* dx,
                        int64_t dxStep, int16_t* dy, int64_t dyStep, float* diff, float* smooth) {
  ScharrWindowT(src, srcStep, height, width, dx, dxStep, dy, dyStep, diff, smooth);
}
void LkScharrWindow_32f(const float* src, int64_t srcStep, int64_t height, int64_t width, float* dx,
                        int64_t dxStep, float* dy, int64_t dyStep, float* diff, float* smooth) {
  ScharrWindowT(src, srcStep, height, width, dx, dxStep, dy, dyStep, diff, smooth);
}

// ---- Bilinear 16s window: (s00 w00 + s01 w01) + (s10 w10 + s11 w11), rounded to even.
void LkBilinearWindow_16s(const int16_t* src, int16_t* dst, const float* weights, int64_t srcGap, int64_t dstGap,
                          int64_t height, int64_t width, int64_t srcStep) {
  const float w0 = weights[0], w1 = weights[4], w2 = weights[8], w3 = weights[12];
  const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
#if RYM_LK_VECTOR
  const LkDF df;
  const int64_t N = int64_t(hn::Lanes(df));
  const auto v0 = hn::Set(df, w0), v1 = hn::Set(df, w1), v2 = hn::Set(df, w2), v3 = hn::Set(df, w3);
#endif
  for (int64_t y = 0; y < height; ++y) {
    const int16_t* u = reinterpret_cast<const int16_t*>(s);
    const int16_t* l = reinterpret_cast<const int16_t*>(s + srcStep);
    int16_t* o = reinterpret_cast<int16_t*>(d);
    bool done = false;
#if RYM_LK_VECTOR
    done = LkRun(width, N, [&](int64_t x) {
      const auto a = hn::Add(hn::Mul(v0, LkLoad(u + x)), hn::Mul(v1, LkLoad(u + x + 1)));
      const auto b = hn::Add(hn::Mul(v2, LkLoad(l + x)), hn::Mul(v3, LkLoad(l + x + 1)));
      LkStore(hn::Add(a, b), o + x);
    });
#endif
    if (!done) {
      for (int64_t x = 0; x < width; ++x) {
        const float a = w0 * float(u[x]) + w1 * float(u[x + 1]);
        const float b = w2 * float(l[x]) + w3 * float(l[x + 1]);
        o[x] = LkToInt16Even(a + b);
      }
    }
    // The gaps are the bytes after a row's width elements.
    s += 2 * width + srcGap;
    d += 2 * width + dstGap;
  }
}

// ---- 8u sums: exact integer totals over the rectangle (x0..x1, y0..y1 inclusive) of the
// windows with row step w2 elements. sums: xx, xy, yy (when `matrix`), bx, by; the error
// form gives the sum of d^2 in sums[0]. Products of two int16 values; pairs of them fit
// int32 because every window sample lies in 0..32640 and every gradient in -16320..16320.
template <bool kError>
HWY_INLINE void Sums8uT(const int16_t* I, const int16_t* J, const int16_t* ix, const int16_t* iy, int64_t w2,
                        int64_t x0, int64_t x1, int64_t y0, int64_t y1, bool matrix, int64_t* sums) {
  int64_t t[5] = {0, 0, 0, 0, 0};
  const int64_t W = x1 - x0 + 1;
  (void)W;
  bool done = false;
#if RYM_LK_VECTOR
  // As many 16-bit lanes as the window copies and gradient kernels store per vector (one per
  // 32-bit lane), so that every load meets one earlier store of the same columns.
  const hn::Rebind<int16_t, hn::ScalableTag<int32_t>> d16;
  const hn::Repartition<int32_t, decltype(d16)> d32;
  const hn::Rebind<int64_t, decltype(d32)> d64;
  const int64_t N = int64_t(hn::Lanes(d16));
  if (W >= N) {
    using V64 = hn::Vec<decltype(d64)>;
    V64 a[5] = {hn::Zero(d64), hn::Zero(d64), hn::Zero(d64), hn::Zero(d64), hn::Zero(d64)};
    auto widen = [&](V64& acc, hn::Vec<decltype(d16)> p, hn::Vec<decltype(d16)> q) {
      auto odd = hn::Zero(d32);
      const auto m = hn::Add(hn::ReorderWidenMulAccumulate(d32, p, q, hn::Zero(d32), odd), odd);
      acc = hn::Add(acc, hn::PromoteTo(d64, m));
    };
    for (int64_t y = y0; y <= y1; ++y) {
      const int64_t row = y * w2;
      for (int64_t xs = x0; xs <= x1; xs += N) {
        const int64_t xb = xs + N <= x1 + 1 ? xs : x1 + 1 - N;
        const auto d = hn::Sub(hn::LoadU(d16, I + row + xb), hn::LoadU(d16, J + row + xb));
        if constexpr (kError) {
          const auto dm = xb < xs ? hn::IfThenElseZero(hn::Not(hn::FirstN(d16, size_t(xs - xb))), d) : d;
          widen(a[0], dm, dm);
        } else {
          auto gx = hn::LoadU(d16, ix + row + xb), gy = hn::LoadU(d16, iy + row + xb);
          if (xb < xs) {
            const auto keep = hn::Not(hn::FirstN(d16, size_t(xs - xb)));
            gx = hn::IfThenElseZero(keep, gx);
            gy = hn::IfThenElseZero(keep, gy);
          }
          if (matrix) {
            widen(a[0], gx, gx);
            widen(a[1], gx, gy);
            widen(a[2], gy, gy);
          }
          widen(a[3], d, gx);
          widen(a[4], d, gy);
        }
      }
    }
    for (int k = 0; k < 5; ++k) t[k] = hn::GetLane(hn::SumOfLanes(d64, a[k]));
    done = true;
  }
#endif
  if (!done) {
    for (int64_t y = y0; y <= y1; ++y) {
      const int64_t row = y * w2;
      for (int64_t x = x0; x <= x1; ++x) {
        const int32_t d = int32_t(I[row + x]) - int32_t(J[row + x]);
        if constexpr (kError) {
          t[0] += d * d;
        } else {
          const int32_t gx = ix[row + x], gy = iy[row + x];
          if (matrix) {
            t[0] += gx * gx;
            t[1] += gx * gy;
            t[2] += gy * gy;
          }
          t[3] += d * gx;
          t[4] += d * gy;
        }
      }
    }
  }
  for (int k = 0; k < 5; ++k) sums[k] = t[k];
}

void LkSums_8u(const int16_t* I, const int16_t* J, const int16_t* ix, const int16_t* iy, int64_t w2, int64_t x0,
               int64_t x1, int64_t y0, int64_t y1, bool matrix, int64_t* sums) {
  Sums8uT<false>(I, J, ix, iy, w2, x0, x1, y0, y1, matrix, sums);
}
int64_t LkErrorSum_8u(const int16_t* I, const int16_t* J, int64_t w2, int64_t x0, int64_t x1, int64_t y0,
                      int64_t y1) {
  int64_t s[5];
  Sums8uT<true>(I, J, nullptr, nullptr, w2, x0, x1, y0, y1, false, s);
  return s[0];
}

// ---- Float sums. The gradients come transposed (gxT[x * ld + y]) so that a vector load
// gives one column of several rows; the differences I - J are transposed in registers.
#if RYM_LK_VECTOR
using LkDD = hn::CappedTag<double, 4>;
using LkDFK = hn::Rebind<float, LkDD>;
constexpr int64_t kLkRows = int64_t(hn::MaxLanes(LkDD()));

// Rows v[0..K) of K lanes become columns: v[c] lane k = old v[k] lane c.
template <class VD>
HWY_INLINE void LkTranspose(VD* v) {
  const LkDD dd;
  if constexpr (kLkRows == 4) {
    const auto t0 = hn::InterleaveLower(dd, v[0], v[1]), t1 = hn::InterleaveUpper(dd, v[0], v[1]);
    const auto t2 = hn::InterleaveLower(dd, v[2], v[3]), t3 = hn::InterleaveUpper(dd, v[2], v[3]);
    v[0] = hn::ConcatLowerLower(dd, t2, t0);
    v[1] = hn::ConcatLowerLower(dd, t3, t1);
    v[2] = hn::ConcatUpperUpper(dd, t2, t0);
    v[3] = hn::ConcatUpperUpper(dd, t3, t1);
  } else {
    static_assert(kLkRows == 2 && sizeof(VD) > 0, "lane count");
    const auto t0 = hn::InterleaveLower(dd, v[0], v[1]), t1 = hn::InterleaveUpper(dd, v[0], v[1]);
    v[0] = t0;
    v[1] = t1;
  }
}

// 2K columns of K rows of f32 (v[k]: row k) become 2K columns of K doubles (c[j]: column j).
template <class VF, class VD>
HWY_INLINE void LkColumnsOf(const VF* v, VD* c) {
  const LkDD dd;
  const hn::Repartition<float, LkDD> df2;
  const LkDFK dh;  // K f32 lanes: half of df2
  if constexpr (kLkRows == 4) {
    const auto t0 = hn::BitCast(dd, hn::InterleaveLower(df2, v[0], v[1]));
    const auto t1 = hn::BitCast(dd, hn::InterleaveUpper(df2, v[0], v[1]));
    const auto t2 = hn::BitCast(dd, hn::InterleaveLower(df2, v[2], v[3]));
    const auto t3 = hn::BitCast(dd, hn::InterleaveUpper(df2, v[2], v[3]));
    // Each u holds column j in its lower half and column j + 4 in its upper half.
    const VF u[4] = {hn::BitCast(df2, hn::InterleaveLower(dd, t0, t2)), hn::BitCast(df2, hn::InterleaveUpper(dd, t0, t2)),
                     hn::BitCast(df2, hn::InterleaveLower(dd, t1, t3)), hn::BitCast(df2, hn::InterleaveUpper(dd, t1, t3))};
    for (int j = 0; j < 4; ++j) {
      c[j] = hn::PromoteTo(dd, hn::LowerHalf(dh, u[j]));
      c[j + 4] = hn::PromoteTo(dd, hn::UpperHalf(dh, u[j]));
    }
  } else {
    static_assert(kLkRows == 2 && sizeof(VD) > 0, "lane count");
    const VF u[2] = {hn::InterleaveLower(df2, v[0], v[1]), hn::InterleaveUpper(df2, v[0], v[1])};
    for (int j = 0; j < 2; ++j) {
      c[2 * j] = hn::PromoteTo(dd, hn::LowerHalf(dh, u[j]));
      c[2 * j + 1] = hn::PromoteTo(dd, hn::UpperHalf(dh, u[j]));
    }
  }
}
#endif

// Mode: 0 the mismatch vector (sums[3], sums[4]), 2 the error sum of d^2 (sums[0]), 3 the
// matrix (sums[0..2]).
template <int kMode>
HWY_INLINE void SumsFloatT(const float* I, const float* J, const double* gxT, const double* gyT, int64_t ld,
                           int64_t w2, int64_t x0, int64_t x1, int64_t y0, int64_t y1, double* sums) {
  double t[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  const int64_t W = x1 - x0 + 1, H = y1 - y0 + 1;
  (void)W;
  (void)H;
  bool done = false;
#if RYM_LK_VECTOR
  constexpr int64_t K = kLkRows;
  if (W >= K && H >= K) {
    const LkDD dd;
    const LkDFK df;
    using VD = hn::Vec<LkDD>;
    for (int64_t rs = y0; rs <= y1; rs += K) {
      const int64_t rb = rs + K <= y1 + 1 ? rs : y1 + 1 - K;
      VD a[5] = {hn::Zero(dd), hn::Zero(dd), hn::Zero(dd), hn::Zero(dd), hn::Zero(dd)};
      if constexpr (kMode == 3) {
        // The matrix alone needs no differences: one column at a time.
        for (int64_t x = x0; x <= x1; ++x) {
          const auto gx = hn::LoadU(dd, gxT + x * ld + rb);
          const auto gy = hn::LoadU(dd, gyT + x * ld + rb);
          // The f32 product: exact in double, then rounded once to f32.
          a[0] = hn::Add(a[0], hn::PromoteTo(dd, hn::DemoteTo(df, hn::Mul(gx, gx))));
          a[1] = hn::Add(a[1], hn::PromoteTo(dd, hn::DemoteTo(df, hn::Mul(gx, gy))));
          a[2] = hn::Add(a[2], hn::PromoteTo(dd, hn::DemoteTo(df, hn::Mul(gy, gy))));
        }
      } else {
      // Column groups of 2K (K where the rectangle is narrower).
      const int64_t G = W >= 2 * K ? 2 * K : K;
      for (int64_t xs = x0; xs <= x1; xs += G) {
        const int64_t xb = xs + G <= x1 + 1 ? xs : x1 + 1 - G;
        VD d[2 * K];
        if (G == 2 * K) {
          const hn::Repartition<float, LkDD> df2;
          hn::Vec<decltype(df2)> rows[K];
          for (int64_t k = 0; k < K; ++k) {
            const int64_t at = (rb + k) * w2 + xb;
            rows[k] = hn::Sub(hn::LoadU(df2, I + at), hn::LoadU(df2, J + at));
          }
          LkColumnsOf(rows, d);
        } else {
          for (int64_t k = 0; k < K; ++k) {
            const int64_t at = (rb + k) * w2 + xb;
            d[k] = hn::PromoteTo(dd, hn::Sub(hn::LoadU(df, I + at), hn::LoadU(df, J + at)));
          }
          LkTranspose(d);
        }
        // Column xb + c, whose row-lane values are dc, joins the running sums.
        auto column = [&](const VD& dc, int64_t c) {
          if constexpr (kMode == 2) {
            a[0] = hn::Add(a[0], hn::Mul(dc, dc));
          } else {
            const auto gx = hn::LoadU(dd, gxT + (xb + c) * ld + rb);
            const auto gy = hn::LoadU(dd, gyT + (xb + c) * ld + rb);
            a[3] = hn::Add(a[3], hn::Mul(gx, dc));
            a[4] = hn::Add(a[4], hn::Mul(gy, dc));
          }
        };
        const int64_t c0 = xs - xb;
        if (c0 == 0 && G == 2 * K) {
          for (int64_t c = 0; c < 2 * K; ++c) column(d[c], c);
        } else {
          for (int64_t c = c0; c < G; ++c) column(d[c], c);
        }
      }
      }
      // The row sums of rows rs.. join the totals in row order.
      constexpr int kFirst = kMode == 0 ? 3 : 0, kLast = kMode == 0 ? 4 : (kMode == 3 ? 2 : 0);
      alignas(32) double lanes[5][K];
      for (int i = kFirst; i <= kLast; ++i) hn::Store(a[i], dd, lanes[i]);
      for (int64_t k = rs - rb; k < K; ++k)
        for (int i = kFirst; i <= kLast; ++i) t[i] += lanes[i][k];
    }
    done = true;
  }
#endif
  if (!done) {
    for (int64_t y = y0; y <= y1; ++y) {
      const int64_t row = y * w2;
      double r[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
      for (int64_t x = x0; x <= x1; ++x) {
        const double d = double(I[row + x] - J[row + x]);
        if constexpr (kMode == 2) {
          r[0] += d * d;
        } else {
          const float gx = float(gxT[x * ld + y]), gy = float(gyT[x * ld + y]);
          if constexpr (kMode == 3) {
            r[0] += double(gx * gx);
            r[1] += double(gx * gy);
            r[2] += double(gy * gy);
          }
          r[3] += double(gx) * d;
          r[4] += double(gy) * d;
        }
      }
      for (int i = 0; i < 5; ++i) t[i] += r[i];
    }
  }
  for (int i = 0; i < 5; ++i) sums[i] = t[i];
}

void LkSums_32f(const float* I, const float* J, const double* gxT, const double* gyT, int64_t ld, int64_t w2,
                int64_t x0, int64_t x1, int64_t y0, int64_t y1, bool matrix, double* sums) {
  // The matrix and the mismatch vector in separate passes (independent sums, each in its
  // order): fewer live vectors in each.
  SumsFloatT<0>(I, J, gxT, gyT, ld, w2, x0, x1, y0, y1, sums);
  if (matrix) {
    double g[5];
    SumsFloatT<3>(I, J, gxT, gyT, ld, w2, x0, x1, y0, y1, g);
    sums[0] = g[0];
    sums[1] = g[1];
    sums[2] = g[2];
  }
}
double LkErrorSum_32f(const float* I, const float* J, int64_t w2, int64_t x0, int64_t x1, int64_t y0,
                      int64_t y1) {
  double s[5];
  SumsFloatT<2>(I, J, nullptr, nullptr, 0, w2, x0, x1, y0, y1, s);
  return s[0];
}

// gxT[x * ld + y] = ix[y * w2 + x] (and gyT from iy) over the rectangle, widened to double.
void LkTransposeGradients_32f(const float* ix, const float* iy, int64_t w2, int64_t x0, int64_t x1, int64_t y0,
                              int64_t y1, double* gxT, double* gyT, int64_t ld) {
  bool done = false;
#if RYM_LK_VECTOR
  constexpr int64_t K = kLkRows;
  if (x1 - x0 + 1 >= K && y1 - y0 + 1 >= K) {
    const LkDD dd;
    const LkDFK df;
    for (int64_t rs = y0; rs <= y1; rs += K) {
      const int64_t rb = rs + K <= y1 + 1 ? rs : y1 + 1 - K;
      // Column groups of 2K where the rectangle allows (columns formed twice get the same
      // values), else of K.
      const int64_t G = x1 - x0 + 1 >= 2 * K ? 2 * K : K;
      for (int64_t xs = x0; xs <= x1; xs += G) {
        const int64_t xb = xs + G <= x1 + 1 ? xs : x1 + 1 - G;
        // One plane at a time: the 2K columns stay in registers.
        auto block = [&](const float* in, double* out) {
          hn::Vec<LkDD> col[2 * K];
          if (G == 2 * K) {
            const hn::Repartition<float, LkDD> df2;
            hn::Vec<decltype(df2)> rows[K];
            for (int64_t k = 0; k < K; ++k) rows[k] = hn::LoadU(df2, in + (rb + k) * w2 + xb);
            LkColumnsOf(rows, col);
            for (int64_t c = 0; c < 2 * K; ++c) hn::StoreU(col[c], dd, out + (xb + c) * ld + rb);
          } else {
            for (int64_t k = 0; k < K; ++k) col[k] = hn::PromoteTo(dd, hn::LoadU(df, in + (rb + k) * w2 + xb));
            LkTranspose(col);
            for (int64_t c = 0; c < K; ++c) hn::StoreU(col[c], dd, out + (xb + c) * ld + rb);
          }
        };
        block(ix, gxT);
        block(iy, gyT);
      }
    }
    done = true;
  }
#endif
  if (!done) {
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t x = x0; x <= x1; ++x) {
        gxT[x * ld + y] = double(ix[y * w2 + x]);
        gyT[x * ld + y] = double(iy[y * w2 + x]);
      }
  }
}

#undef RYM_LK_VECTOR

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FLOW_LK_KERNELS_INL_H_
