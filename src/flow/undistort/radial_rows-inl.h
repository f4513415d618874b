// The rows of the radial undistortion kernels, compiled once per target and run inside the
// caller's toward-zero rounding mode: every float operation below is rounded on its own in
// that mode, vector lanes and single pixels alike, so every target writes the same bits.
// A group of lanes forms its positions, the inside test, the weights and the four neighbours
// (gathers of the bytes that hold a pixel and its right neighbour) and the sums; the
// rest of a row, and rows whose source offsets leave int32, take the single-pixel path.
#if defined(RYM_FLOW_RADIAL_ROWS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOW_RADIAL_ROWS_INL_H_
#undef RYM_FLOW_RADIAL_ROWS_INL_H_
#else
#define RYM_FLOW_RADIAL_ROWS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "flow/undistort/undistort_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The terms of one row: dy, the cross factor m and the row term ay.
struct RadialRow {
  float y, dy, m, ay;
};

// t and the position of one column from its column terms, in the form's order.
template <bool kBufFloat, class V>
HWY_INLINE void RadialPosition(V x, V dx, V rx, V ax, V m, V ay, V dy, V y, V& xs, V& ys) {
  const V t = kBufFloat ? (rx * m) + (ax + ay) : ax + ((m * rx) + ay);
  xs = (dx * t) + x;
  ys = (dy * t) + y;
}

// One destination pixel, the plain way: the tail of a row and the fallback for sources
// beyond int32 offsets. `running` selects the running sum of the buffered 32f C3 tail.
template <typename T, int C, bool kBuf>
HWY_INLINE void RadialPixel(const T* src, T* out, const RymUndistortParams& p, const RadialRow& r,
                            const float* adx, const float* arx, const float* aax, int64_t j, int64_t stepElems,
                            bool running) {
  constexpr bool kFloat = std::is_same_v<T, float>;
  const float x = float(j);
  float dx, rx, ax;
  if constexpr (kBuf) {
    dx = adx[j];
    rx = arx[j];
    ax = aax[j];
  } else {
    dx = x - p.cx;
    rx = (p.invFx2 * dx) * dx;
    ax = ((p.k2 * rx) + p.k1) * rx;
  }
  float xs, ys;
  RadialPosition<kBuf && kFloat>(x, dx, rx, ax, r.m, r.ay, r.dy, r.y, xs, ys);
  // Strict upper bounds: the right and lower neighbours must exist. NaN is outside.
  if (!(xs >= 0.0f && ys >= 0.0f && xs < p.xLimit && ys < p.yLimit)) return;
  const int64_t ix = int64_t(int32_t(xs)), iy = int64_t(int32_t(ys));
  const float a = xs - float(ix), b = ys - float(iy);
  const float oma = 1.0f - a, omb = 1.0f - b;
  const float w00 = oma * omb, w10 = a * omb, w01 = oma * b, w11 = a * b;
  const T* s0 = src + iy * stepElems + C * ix;  // 64-bit offsets
  const T* s1 = s0 + stepElems;
  for (int c = 0; c < C; ++c) {
    const float p00 = float(s0[c]), p10 = float(s0[C + c]), p01 = float(s1[c]), p11 = float(s1[C + c]);
    if constexpr (kFloat) {
      out[C * j + c] = running ? ((p00 * w00 + p10 * w10) + p01 * w01) + p11 * w11
                               : (p00 * w00 + p10 * w10) + (p01 * w01 + p11 * w11);
    } else {
      const float s = (p00 * w00 + p01 * w01) + (p10 * w10 + p11 * w11);
      out[C * j + c] = T(int32_t(s + 0.5f));  // in 0..max of the four: no saturation
    }
  }
}

// Lane k receives the kBytes bytes (2 or 4) at base + off[k], zero-extended; off holds the
// byte offsets of a group, stored once and shared by all its loads. On AVX2 and SSE4 by
// scalar loads inserted into the vector: this machine's gather instruction measured slower
// than that, and a row of lane stores read back as one vector stalls store forwarding.
template <int kBytes, class DI>
HWY_INLINE hn::VFromD<DI> GatherBytes(DI di, const uint8_t* base, const int32_t* off) {
  const auto word = [&](size_t k) {
    if constexpr (kBytes == 2) {
      uint16_t v;
      std::memcpy(&v, base + off[k], 2);
      return int32_t(v);
    } else {
      int32_t v;
      std::memcpy(&v, base + off[k], 4);
      return v;
    }
  };
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
  using Raw = decltype(hn::Zero(di).raw);
  if constexpr (kBytes == 2) {
    // 16-bit pairs go straight into 16-bit lanes (one insert from memory each), then widen.
    const auto pair = [&](size_t k) {
      uint16_t v;
      std::memcpy(&v, base + off[k], 2);
      return int(v);
    };
    __m128i q = _mm_cvtsi32_si128(pair(0));
    q = _mm_insert_epi16(q, pair(1), 1);
    q = _mm_insert_epi16(q, pair(2), 2);
    q = _mm_insert_epi16(q, pair(3), 3);
    if constexpr (std::is_same_v<Raw, __m128i>) {
      return hn::VFromD<DI>{_mm_cvtepu16_epi32(q)};
#if HWY_TARGET == HWY_AVX2
    } else {
      q = _mm_insert_epi16(q, pair(4), 4);
      q = _mm_insert_epi16(q, pair(5), 5);
      q = _mm_insert_epi16(q, pair(6), 6);
      q = _mm_insert_epi16(q, pair(7), 7);
      return hn::VFromD<DI>{_mm256_cvtepu16_epi32(q)};
#endif
    }
  }
  const auto quad = [&](size_t k) {
    __m128i q = _mm_cvtsi32_si128(word(k));
    q = _mm_insert_epi32(q, word(k + 1), 1);
    q = _mm_insert_epi32(q, word(k + 2), 2);
    return _mm_insert_epi32(q, word(k + 3), 3);
  };
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return hn::VFromD<DI>{quad(0)};
#if HWY_TARGET == HWY_AVX2
  } else {
    return hn::VFromD<DI>{_mm256_inserti128_si256(_mm256_castsi128_si256(quad(0)), quad(4), 1)};
#endif
  }
#else
  constexpr size_t kMax = hn::MaxLanes(di);
  alignas(64) int32_t w[kMax];
  for (size_t k = 0; k < hn::Lanes(di); ++k) w[k] = word(k);
  return hn::Load(di, w);
#endif
}

// The C channels of the neighbour pair at byte offsets off[k] from base (the upper pair from
// the source, the lower one from a row further), as floats. Every load lies inside the
// pair's own 2 C elements.
template <typename T, int C, class DF>
HWY_INLINE void RadialPair(DF df, const uint8_t* base, const int32_t* off, hn::VFromD<DF>* left,
                           hn::VFromD<DF>* right) {
  const hn::RebindToSigned<DF> di;
  using VI = hn::VFromD<decltype(di)>;
  const auto lo8 = [&](VI w) { return hn::ConvertTo(df, hn::And(w, hn::Set(di, 0xFF))); };
  const auto lo16 = [&](VI w) { return hn::ConvertTo(df, hn::And(w, hn::Set(di, 0xFFFF))); };
  if constexpr (std::is_same_v<T, float> && C == 3 && (HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4)) {
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    // Per pixel two 4-float loads inside its 6 elements, c0 c1 c2 c0' at 0 and c2 c0' c1' c2'
    // at 2, transposed into channel vectors (on AVX2 pixel k in the low and k + 4 in the high
    // half): far fewer operations than 24 single-element loads per pixel pair.
    const auto ld = [&](size_t k, int e) { return _mm_loadu_ps(reinterpret_cast<const float*>(base + off[k]) + e); };
    using Raw = decltype(hn::Zero(df).raw);
    if constexpr (std::is_same_v<Raw, __m128>) {
      __m128 a0 = ld(0, 0), a1 = ld(1, 0), a2 = ld(2, 0), a3 = ld(3, 0);
      _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
      const __m128 h01 = _mm_unpackhi_ps(ld(0, 2), ld(1, 2)), h23 = _mm_unpackhi_ps(ld(2, 2), ld(3, 2));
      left[0] = hn::VFromD<DF>{a0};
      left[1] = hn::VFromD<DF>{a1};
      left[2] = hn::VFromD<DF>{a2};
      right[0] = hn::VFromD<DF>{a3};
      right[1] = hn::VFromD<DF>{_mm_movelh_ps(h01, h23)};
      right[2] = hn::VFromD<DF>{_mm_movehl_ps(h23, h01)};
#if HWY_TARGET == HWY_AVX2
    } else {
      const auto ld8 = [&](size_t k, int e) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(ld(k, e)), ld(k + 4, e), 1);
      };
      const __m256 a0 = ld8(0, 0), a1 = ld8(1, 0), a2 = ld8(2, 0), a3 = ld8(3, 0);
      const __m256 t0 = _mm256_unpacklo_ps(a0, a1), t1 = _mm256_unpackhi_ps(a0, a1);
      const __m256 t2 = _mm256_unpacklo_ps(a2, a3), t3 = _mm256_unpackhi_ps(a2, a3);
      const __m256 h01 = _mm256_unpackhi_ps(ld8(0, 2), ld8(1, 2)), h23 = _mm256_unpackhi_ps(ld8(2, 2), ld8(3, 2));
      left[0] = hn::VFromD<DF>{_mm256_shuffle_ps(t0, t2, 0x44)};
      left[1] = hn::VFromD<DF>{_mm256_shuffle_ps(t0, t2, 0xEE)};
      left[2] = hn::VFromD<DF>{_mm256_shuffle_ps(t1, t3, 0x44)};
      right[0] = hn::VFromD<DF>{_mm256_shuffle_ps(t1, t3, 0xEE)};
      right[1] = hn::VFromD<DF>{_mm256_shuffle_ps(h01, h23, 0x44)};
      right[2] = hn::VFromD<DF>{_mm256_shuffle_ps(h01, h23, 0xEE)};
#endif
    }
#endif
  } else if constexpr (std::is_same_v<T, float>) {
    for (int c = 0; c < C; ++c) {
      left[c] = hn::BitCast(df, GatherBytes<4>(di, base + 4 * c, off));
      right[c] = hn::BitCast(df, GatherBytes<4>(di, base + 4 * (C + c), off));
    }
  } else if constexpr (sizeof(T) == 2) {
    if constexpr (C == 1) {
      const VI w = GatherBytes<4>(di, base, off);
      left[0] = lo16(w);
      right[0] = lo16(hn::ShiftRight<16>(w));
    } else {
      const VI w0 = GatherBytes<4>(di, base, off);
      const VI w1 = GatherBytes<4>(di, base + 4, off);
      const VI w2 = GatherBytes<4>(di, base + 8, off);
      left[0] = lo16(w0);
      left[1] = lo16(hn::ShiftRight<16>(w0));
      left[2] = lo16(w1);
      right[0] = lo16(hn::ShiftRight<16>(w1));
      right[1] = lo16(w2);
      right[2] = lo16(hn::ShiftRight<16>(w2));
    }
  } else if constexpr (C == 1) {
    const VI w = GatherBytes<2>(di, base, off);
    left[0] = lo8(w);
    right[0] = lo8(hn::ShiftRight<8>(w));
  } else {
    // Bytes 0 .. 5: the word at 0 (c0 c1 c2 | c0') and the word at 2 (c2 | c0' c1' c2').
    const VI w0 = GatherBytes<4>(di, base, off);
    const VI w1 = GatherBytes<4>(di, base + 2, off);
    left[0] = lo8(w0);
    left[1] = lo8(hn::ShiftRight<8>(w0));
    left[2] = lo8(hn::ShiftRight<16>(w0));
    right[0] = lo8(hn::ShiftRight<24>(w0));
    right[1] = lo8(hn::ShiftRight<16>(w1));
    right[2] = lo8(hn::ShiftRight<24>(w1));
  }
}

// What the first half of a group leaves for the second: the weights, the inside lanes and
// the byte offsets of the upper neighbour pairs.
template <class DF>
struct RadialFront {
  hn::VFromD<DF> w00, w10, w01, w11;
  hn::Mask<DF> inside;
  bool any;
  alignas(64) int32_t off[hn::MaxLanes(DF())];
};

// Lanes j .. j + N - 1 of a row, first half: positions, inside test, weights, offsets.
template <typename T, int C, bool kBuf, class DF>
HWY_INLINE void RadialGroupFront(DF df, const RymUndistortParams& p, const RadialRow& r, const float* adx,
                                 const float* arx, const float* aax, int64_t j, int32_t step,
                                 hn::VFromD<hn::RebindToSigned<DF>> lanes, RadialFront<DF>& f) {
  constexpr bool kFloat = std::is_same_v<T, float>;
  using V = hn::VFromD<DF>;
  const hn::RebindToSigned<DF> di;
  using VI = hn::VFromD<decltype(di)>;
  // Column numbers from a lane-index vector made once: this Highway's Iota goes through
  // memory, and its narrow stores followed by a wide load stalled every group.
  const V x = hn::ConvertTo(df, hn::Add(hn::Set(di, int32_t(j)), lanes));
  V dx, rx, ax;
  if constexpr (kBuf) {
    dx = hn::LoadU(df, adx + j);
    rx = hn::LoadU(df, arx + j);
    ax = hn::LoadU(df, aax + j);
  } else {
    dx = x - hn::Set(df, p.cx);
    rx = (hn::Set(df, p.invFx2) * dx) * dx;
    ax = ((hn::Set(df, p.k2) * rx) + hn::Set(df, p.k1)) * rx;
  }
  V xs, ys;
  RadialPosition<kBuf && kFloat>(x, dx, rx, ax, hn::Set(df, r.m), hn::Set(df, r.ay), hn::Set(df, r.dy),
                                 hn::Set(df, r.y), xs, ys);
  const V zero = hn::Zero(df);
  f.inside = hn::And(hn::And(xs >= zero, ys >= zero), hn::And(xs < hn::Set(df, p.xLimit), ys < hn::Set(df, p.yLimit)));
  f.any = !hn::AllFalse(df, f.inside);
  if (!f.any) return;
  // Outside lanes sample pixel (0, 0) and are not stored.
  const V xz = hn::IfThenElseZero(f.inside, xs), yz = hn::IfThenElseZero(f.inside, ys);
  const VI ix = hn::ConvertTo(di, xz), iy = hn::ConvertTo(di, yz);
  const V a = xz - hn::ConvertTo(df, ix), b = yz - hn::ConvertTo(df, iy);
  const V one = hn::Set(df, 1.0f);
  const V oma = one - a, omb = one - b;
  f.w00 = oma * omb;
  f.w10 = a * omb;
  f.w01 = oma * b;
  f.w11 = a * b;
  // Byte offsets of the upper pairs (int32: the caller has checked the source's extent).
  const VI o = hn::Mul(hn::Add(hn::Mul(iy, hn::Set(di, step)), hn::Mul(ix, hn::Set(di, C))),
                       hn::Set(di, int32_t(sizeof(T))));
  hn::Store(o, di, f.off);
}

// Second half: the neighbours, the sums and the stores of the inside lanes.
template <typename T, int C, class DF>
HWY_INLINE void RadialGroupBack(DF df, const T* src, T* out, int64_t j, int32_t step, const RadialFront<DF>& f) {
  constexpr bool kFloat = std::is_same_v<T, float>;
  using V = hn::VFromD<DF>;
  const hn::RebindToSigned<DF> di;
  using VI = hn::VFromD<decltype(di)>;
  const uint8_t* upper = reinterpret_cast<const uint8_t*>(src);
  V p00[C], p10[C], p01[C], p11[C];
  RadialPair<T, C>(df, upper, f.off, p00, p10);
  RadialPair<T, C>(df, upper + int64_t(sizeof(T)) * step, f.off, p01, p11);

  const hn::Rebind<T, DF> dt;
  using VT = hn::VFromD<decltype(dt)>;
  VT res[C];
  for (int c = 0; c < C; ++c) {
    if constexpr (kFloat) {
      res[c] = (p00[c] * f.w00 + p10[c] * f.w10) + (p01[c] * f.w01 + p11[c] * f.w11);
    } else {
      const V s = (p00[c] * f.w00 + p01[c] * f.w01) + (p10[c] * f.w10 + p11[c] * f.w11);
      const VI q = hn::ConvertTo(di, s + hn::Set(df, 0.5f));  // truncation, 0 .. max of the four
      if constexpr (sizeof(T) == 1) {
        res[c] = hn::DemoteTo(dt, hn::DemoteTo(hn::Rebind<int16_t, DF>(), q));
      } else {
        res[c] = hn::DemoteTo(dt, q);
      }
    }
  }
  T* at = out + C * j;
  if (hn::AllTrue(df, f.inside)) {
    if constexpr (C == 1) {
      hn::StoreU(res[0], dt, at);
    } else {
      hn::StoreInterleaved3(res[0], res[1], res[2], dt, at);
    }
    return;
  }
  constexpr size_t kMax = hn::MaxLanes(df);
  alignas(64) T vals[C][kMax];
  alignas(64) int32_t keep[kMax];
  for (int c = 0; c < C; ++c) hn::Store(res[c], dt, vals[c]);
  hn::Store(hn::VecFromMask(di, hn::RebindMask(di, f.inside)), di, keep);
  const size_t n = hn::Lanes(df);
  for (size_t k = 0; k < n; ++k) {
    if (!keep[k]) continue;
    for (int c = 0; c < C; ++c) at[C * k + size_t(c)] = vals[c][k];
  }
}

template <typename T, int C, bool kBuf>
void RadialRowsImpl(const T* src, T* dst, float* buf, const RymUndistortParams* params, int64_t dstGap,
                    int64_t H, int64_t W, int64_t stepElems) {
  // A local copy: byte stores to the destination may alias the caller's record, which made
  // every pixel reload its fields.
  const RymUndistortParams p = *params;
  constexpr bool kFloat = std::is_same_v<T, float>;
  const int64_t w4 = (W + 3) & ~int64_t(3);
  float *adx = buf, *arx = kBuf ? buf + w4 : nullptr, *aax = kBuf ? buf + 2 * w4 : nullptr;
  if constexpr (kBuf) {
    for (int64_t j = 0; j < W; ++j) {
      const float dx = float(j) - p.cx;
      const float rx = (dx * dx) * p.invFx2;
      adx[j] = dx;
      arx[j] = rx;
      aax[j] = ((p.k2 * rx) + p.k1) * rx;
    }
  }
  // Width or height 1: no position passes the inside test.
  if (W < 2 || H < 2) return;
  const hn::ScalableTag<float> df;
  const int64_t N = int64_t(hn::Lanes(df));
  // Gathers take int32 byte offsets: every word they may read must lie below 2^31 bytes.
  const int64_t lastByte = int64_t(sizeof(T)) * ((H - 1) * stepElems + C * W);
  const bool gathers = lastByte < (int64_t(1) << 31) - 64;
  // The buffered 32f three-channel kernel sums the last W mod 4 pixels of a row as a
  // running sum, the groups of four pairwise.
  const int64_t groupEnd = (kBuf && kFloat && C == 3) ? W / 4 * 4 : W;
  const int64_t vectorEnd = gathers ? groupEnd : 0;
  const auto lanes = hn::Iota(hn::RebindToSigned<decltype(df)>(), 0);
  uint8_t* row = reinterpret_cast<uint8_t*>(dst);
  for (int64_t i = 0; i < H; ++i) {
    T* out = reinterpret_cast<T*>(row);
    RadialRow r;
    r.y = float(i);  // float(index): no counter that stops at 2^24
    r.dy = r.y - p.cy;
    const float ry = (kBuf && kFloat) ? (r.dy * r.dy) * p.invFy2 : (p.invFy2 * r.dy) * r.dy;
    r.m = p.twoK2 * ry;
    r.ay = ((p.k2 * ry) + p.k1) * ry;
    int64_t j = 0;
    // Each group's first half runs before the previous group's second half, so that the
    // positions of one overlap the neighbour loads of the other.
    RadialFront<hn::ScalableTag<float>> front[2];
    if (N <= vectorEnd) RadialGroupFront<T, C, kBuf>(df, p, r, adx, arx, aax, 0, int32_t(stepElems), lanes, front[0]);
    for (int cur = 0; j + N <= vectorEnd; j += N, cur ^= 1) {
      if (j + 2 * N <= vectorEnd)
        RadialGroupFront<T, C, kBuf>(df, p, r, adx, arx, aax, j + N, int32_t(stepElems), lanes, front[cur ^ 1]);
      if (front[cur].any) RadialGroupBack<T, C>(df, src, out, j, int32_t(stepElems), front[cur]);
    }
    for (; j < W; ++j) RadialPixel<T, C, kBuf>(src, out, p, r, adx, arx, aax, j, stepElems, j >= groupEnd);
    row += int64_t(sizeof(T)) * C * W + dstGap;
  }
}

#define RYM_UNDISTORT_RADIAL_ROWS(E, T, L, C)                                                              \
  void RadialRows_##E##_##L(const T* src, T* dst, float* buf, const RymUndistortParams* p, int64_t dstGap, \
                            int64_t H, int64_t W, int64_t stepElems) {                                    \
    RadialRowsImpl<T, C, false>(src, dst, buf, p, dstGap, H, W, stepElems);                               \
  }                                                                                                       \
  void RadialRowsBuf_##E##_##L(const T* src, T* dst, float* buf, const RymUndistortParams* p,             \
                               int64_t dstGap, int64_t H, int64_t W, int64_t stepElems) {                 \
    RadialRowsImpl<T, C, true>(src, dst, buf, p, dstGap, H, W, stepElems);                                \
  }
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_ROWS)
#undef RYM_UNDISTORT_RADIAL_ROWS

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FLOW_RADIAL_ROWS_INL_H_
