// Sub-pixel patch kernels, compiled once per target. Each output value is one chain of
// separately rounded float operations (or one exact integer sum), so the vector body and the
// scalar tail give the same bits (a row end is one more vector that ends at the row end; the
// elements it forms again get the values they have); the portable target runs the scalar form alone (its
// NearestInt rounds through x + 0.5, which is not the conversion we need).
#if defined(RYM_FLOW_SUBPIX_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOW_SUBPIX_KERNELS_INL_H_
#undef RYM_FLOW_SUBPIX_KERNELS_INL_H_
#else
#define RYM_FLOW_SUBPIX_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/machine.h"
#include "flow/subpix/subpix.h"

// Opens the region in which functions are compiled with the instruction set of the current target.
// Code using the vector types must stay between this and the matching HWY_AFTER_NAMESPACE.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// HWY_TARGET has a new value in each pass, so the test is evaluated where it is used; the macro is
// undefined at the end so that the next pass can define it again.
#define RYM_SUBPIX_VECTOR (HWY_TARGET != HWY_SCALAR)

// Steps are in bytes, so the address is formed on a byte pointer and cast back; adding the step to
// a typed pointer would scale it by the element size. Constness of the base is kept.
template <typename T, typename B>
HWY_INLINE T* SubpixRow(B* base, int64_t step, int64_t y) {
  using Byte = std::conditional_t<std::is_const_v<B>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + y * step);
}

// ---- Loads and stores of float lanes.
using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;

// Reads exactly one float vector's count of elements from an unaligned address. 8- and 16-bit
// integers are widened to int32 and then converted, which is exact because a float holds every
// integer up to 2^24.
template <typename S>
HWY_INLINE hn::Vec<DF> LoadAsFloat(DF df, const S* p) {
  if constexpr (std::is_same_v<S, float>) {
    return hn::LoadU(df, p);
  } else {
    const DI di;
    return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(hn::Rebind<S, DI>(), p)));
  }
}

// 16-bit outputs keep the low 16 bits of the nearest integer (ties to even).
template <typename D>
HWY_INLINE void StoreFromFloat(DF df, hn::Vec<DF> v, D* p) {
  if constexpr (std::is_same_v<D, float>) {
    hn::StoreU(v, df, p);
  } else {
    const DI di;
    // The mask comes before DemoteTo because that narrowing saturates: 65536 would become 65535,
    // whereas the scalar cast in FromFloat wraps it to 0. Masked first, both give 0, and -1 gives
    // 65535 in both.
    const auto i = hn::And(hn::NearestInt(v), hn::Set(di, 0xFFFF));
    const hn::Rebind<uint16_t, DI> d16;
    hn::StoreU(hn::DemoteTo(d16, i), d16, p);
  }
}
// Scalar twin of StoreFromFloat; a change of rounding or wrapping in one must be made in the
// other, or the columns would depend on the vector width.
template <typename D>
HWY_INLINE D FromFloat(float v) {
  if constexpr (std::is_same_v<D, float>) {
    return v;
  } else {
    return uint16_t(uint32_t(CvtNearestToI32(v)));
  }
}

// Plain scalar copy of the block's weights, which store the same value in all four lanes.
struct FloatWeights {
  float w00, w10, w01, w11, q;
};

// ---- Plain float kernels: the direct form A(r) + B(r+1), and the ratio form for row pairs.
template <typename S, typename D>
HWY_INLINE void DirectRow(const S* u, const S* l, D* out, int64_t W, const FloatWeights& w) {
  int64_t x = 0;
#if RYM_SUBPIX_VECTOR
  const DF df;
  const int64_t N = int64_t(hn::Lanes(df));
  const auto v00 = hn::Set(df, w.w00), v10 = hn::Set(df, w.w10), v01 = hn::Set(df, w.w01),
             v11 = hn::Set(df, w.w11);
  // Mul and Add are kept apart instead of MulAdd, because a fused step rounds once and would
  // differ from the scalar loop. The grouping, upper pair plus lower pair, must match that loop as
  // well.
  auto at = [&](int64_t i) {
    const auto top = hn::Add(hn::Mul(v00, LoadAsFloat(df, u + i)), hn::Mul(v10, LoadAsFloat(df, u + i + 1)));
    const auto bot = hn::Add(hn::Mul(v01, LoadAsFloat(df, l + i)), hn::Mul(v11, LoadAsFloat(df, l + i + 1)));
    return hn::Add(top, bot);
  };
  for (; x + N <= W; x += N) StoreFromFloat(df, at(x), out + x);
  // Finishes a row with a vector that overlaps the previous one. With W = 10 and N = 4 the loop
  // covers 0..7, then this one starts at 6 and writes 6 and 7 again. It needs W >= N, or it would
  // start before the row, and a destination apart from the source, or it would read values already
  // overwritten.
  if (x < W && W >= N) {
    StoreFromFloat(df, at(W - N), out + W - N);
    x = W;
  }
#endif
  // Handles rows shorter than a vector and the whole row on the scalar target. The last step reads
  // u[W] and l[W], one element beyond the output width.
  for (; x < W; ++x) {
    const float top = w.w00 * float(u[x]) + w.w10 * float(u[x + 1]);
    const float bot = w.w01 * float(l[x]) + w.w11 * float(l[x + 1]);
    out[x] = FromFloat<D>(top + bot);
  }
}

// Rows r and r+1 from source rows u, m, l: row r direct; row r+1 = B(r+2) + q * B(r+1).
template <typename S, typename D>
HWY_INLINE void RatioPair(const S* u, const S* m, const S* l, D* out0, D* out1, int64_t W, const FloatWeights& w) {
  // The middle row's sum t carries the factor fy, and row r+1 needs the same sum with the factor 1
  // - fy, so q * t replaces two multiplications by one. With fx = 0, fy = 0.25 and column values
  // 10, 20, 40: t = 5, q = 3, row r is 7.5 + 5 = 12.5 and row r+1 is 10 + 15 = 25, the same as
  // 0.75 * 20 + 0.25 * 40.
  int64_t x = 0;
#if RYM_SUBPIX_VECTOR
  const DF df;
  const int64_t N = int64_t(hn::Lanes(df));
  const auto v00 = hn::Set(df, w.w00), v10 = hn::Set(df, w.w10), v01 = hn::Set(df, w.w01),
             v11 = hn::Set(df, w.w11), vq = hn::Set(df, w.q);
  // Hands both results to a callback, so that the main loop and the row end share one copy of the
  // arithmetic and differ only in where they store.
  auto pair = [&](int64_t i, auto&& store) {
    const auto top = hn::Add(hn::Mul(v00, LoadAsFloat(df, u + i)), hn::Mul(v10, LoadAsFloat(df, u + i + 1)));
    const auto t = hn::Add(hn::Mul(v01, LoadAsFloat(df, m + i)), hn::Mul(v11, LoadAsFloat(df, m + i + 1)));
    const auto b2 = hn::Add(hn::Mul(v01, LoadAsFloat(df, l + i)), hn::Mul(v11, LoadAsFloat(df, l + i + 1)));
    store(hn::Add(top, t), hn::Add(b2, hn::Mul(vq, t)));
  };
  for (; x + N <= W; x += N)
    pair(x, [&](hn::Vec<DF> r0, hn::Vec<DF> r1) {
      StoreFromFloat(df, r0, out0 + x);
      StoreFromFloat(df, r1, out1 + x);
    });
  if (x < W && W >= N) {
    const int64_t xb = W - N;
    pair(xb, [&](hn::Vec<DF> r0, hn::Vec<DF> r1) {
      StoreFromFloat(df, r0, out0 + xb);
      StoreFromFloat(df, r1, out1 + xb);
    });
    x = W;
  }
#endif
  for (; x < W; ++x) {
    const float top = w.w00 * float(u[x]) + w.w10 * float(u[x + 1]);
    const float t = w.w01 * float(m[x]) + w.w11 * float(m[x + 1]);
    // These sums and the order b2 + q * t mirror the vector lambda. Computing row r+1 directly
    // here would be equal in exact arithmetic but could differ in the last bit.
    const float b2 = w.w01 * float(l[x]) + w.w11 * float(l[x + 1]);
    out0[x] = FromFloat<D>(top + t);
    out1[x] = FromFloat<D>(b2 + w.q * t);
  }
}

// A float patch: ratio-form pairs from the top when `ratio`, every other row direct.
template <typename S, typename D>
HWY_INLINE void FloatPatch(const S* src, D* dst, const RymSubpixWeights32f* b, int64_t H, int64_t W,
                           int64_t srcStep, int64_t dstStep, bool ratio) {
  // Lane 0 is enough, as the block repeats each weight. q is copied even for direct patches, which
  // never use it.
  const FloatWeights w{b->w00[0], b->w10[0], b->w01[0], b->w11[0], b->q[0]};
  int64_t y = 0;
#if RYM_SUBPIX_VECTOR
  // Direct rows of integer sources, a column run at a time down the patch: each source row's
  // converted values serve as the lower row of one output row and the upper of the next.
  if constexpr (!std::is_same_v<S, float>) {
    const DF df;
    const int64_t N = int64_t(hn::Lanes(df));
    // H > 0 is required because a run loads source row 0 before its loop tests the height; W >= N
    // keeps the last run from starting left of the patch.
    if (!ratio && W >= N && H > 0) {
      const auto v00 = hn::Set(df, w.w00), v10 = hn::Set(df, w.w10), v01 = hn::Set(df, w.w01),
                 v11 = hn::Set(df, w.w11);
      // Walks one vector-wide strip from top to bottom. After each row the lower values become the
      // upper ones, so a source row is loaded and converted once per strip. The last pass reads
      // source row H.
      auto run = [&](int64_t x) {
        const S* s0 = SubpixRow<const S>(src, srcStep, 0);
        auto u0 = LoadAsFloat(df, s0 + x), u1 = LoadAsFloat(df, s0 + x + 1);
        for (int64_t r = 0; r < H; ++r) {
          const S* s1 = SubpixRow<const S>(src, srcStep, r + 1);
          const auto l0 = LoadAsFloat(df, s1 + x), l1 = LoadAsFloat(df, s1 + x + 1);
          const auto top = hn::Add(hn::Mul(v00, u0), hn::Mul(v10, u1));
          const auto bot = hn::Add(hn::Mul(v01, l0), hn::Mul(v11, l1));
          StoreFromFloat(df, hn::Add(top, bot), SubpixRow<D>(dst, dstStep, r) + x);
          u0 = l0;
          u1 = l1;
        }
      };
      int64_t x = 0;
      for (; x + N <= W; x += N) run(x);
      if (x < W) run(W - N);  // values formed again are the same
      return;
    }
  }
#endif
  // Pairs need two output rows. With H = 5 they cover rows 0..3 and row 4 falls to the direct
  // loop; with H = 1 there is no pair. The third source row, y + 2, is at most H, the extra row
  // that the direct form reads too.
  if (ratio) {
    for (; y + 1 < H; y += 2)
      RatioPair(SubpixRow<const S>(src, srcStep, y), SubpixRow<const S>(src, srcStep, y + 1),
                SubpixRow<const S>(src, srcStep, y + 2), SubpixRow<D>(dst, dstStep, y),
                SubpixRow<D>(dst, dstStep, y + 1), W, w);
  }
  for (; y < H; ++y)
    DirectRow(SubpixRow<const S>(src, srcStep, y), SubpixRow<const S>(src, srcStep, y + 1),
              SubpixRow<D>(dst, dstStep, y), W, w);
}

// ---- Q14 kernels on 8u sources: the exact sum of the four weighted pixels.
template <typename D>
HWY_INLINE D FinishQ14(int32_t sum, int32_t round, int64_t shift, bool inRange) {
  if constexpr (std::is_same_v<D, uint8_t>) {
    (void)round;
    (void)shift;
    (void)inRange;
    // No clamp is needed: with weights that add up to 16384 the largest sum is 255 * 16384 =
    // 4177920, and (4177920 + 8192) >> 14 is 255.
    return uint8_t((sum + 8192) >> 14);
  } else {
    // At shift 6, the lowest in range, the largest sum gives 65280, which still fits 16 bits;
    // shift 5 would give 130560. At shift 31 the rounding term 2^30 plus the largest sum stays
    // below 2^31. Other shifts need the exact routine.
    return inRange ? uint16_t(uint32_t((sum + round) >> shift)) : ScaleQ14Exact(sum, shift);
  }
}

template <typename D>
HWY_INLINE void Q14Row(const uint8_t* u, const uint8_t* l, D* out, int64_t W, const Q14Weights& w,
                       int32_t round, int64_t shift) {
  const bool inRange = std::is_same_v<D, uint8_t> || Q14ShiftInRange(shift);
  int64_t x = 0;
#if RYM_SUBPIX_VECTOR
  // Shifts outside the range skip the vector body, so the scalar loop below forms the whole row
  // through ScaleQ14Exact.
  if (inRange) {
    const DI di;
    const hn::Rebind<uint8_t, DI> d8;
    const int64_t N = int64_t(hn::Lanes(di));
    const auto v00 = hn::Set(di, w.w00), v10 = hn::Set(di, w.w10), v01 = hn::Set(di, w.w01),
               v11 = hn::Set(di, w.w11), vr = hn::Set(di, round);
    const int s = int(shift);
    auto step = [&](int64_t i) {
      // Products and sums are exact in int32, so unlike in the float kernels the order of the
      // additions has no effect on the result.
      auto sum = hn::Mul(v00, hn::PromoteTo(di, hn::LoadU(d8, u + i)));
      sum = hn::Add(sum, hn::Mul(v10, hn::PromoteTo(di, hn::LoadU(d8, u + i + 1))));
      sum = hn::Add(sum, hn::Mul(v01, hn::PromoteTo(di, hn::LoadU(d8, l + i))));
      sum = hn::Add(sum, hn::Mul(v11, hn::PromoteTo(di, hn::LoadU(d8, l + i + 1))));
      if constexpr (std::is_same_v<D, uint8_t>) {
        hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<14>(hn::Add(sum, hn::Set(di, 8192)))), d8, out + i);
      } else {
        const hn::Rebind<uint16_t, DI> d16;
        // ShiftRightSame takes the count at run time, as the shift depends on the scale factor;
        // the 8u branch has the fixed count 14.
        hn::StoreU(hn::DemoteTo(d16, hn::ShiftRightSame(hn::Add(sum, vr), s)), d16, out + i);
      }
    };
    for (; x + N <= W; x += N) step(x);
    // Same overlapping row end as in the float rows, again possible only when the row holds at
    // least one full vector.
    if (x < W && W >= N) {
      step(W - N);
      x = W;
    }
  }
#endif
  for (; x < W; ++x) {
    const int32_t sum = w.w00 * u[x] + w.w10 * u[x + 1] + w.w01 * l[x] + w.w11 * l[x + 1];
    out[x] = FinishQ14<D>(sum, round, shift, inRange);
  }
}

template <typename D>
HWY_INLINE void Q14Patch(const uint8_t* src, D* dst, const RymSubpixWeightsQ14* b, int64_t H, int64_t W,
                         int64_t srcStep, int64_t dstStep) {
  // The pairs are interleaved, so elements 0 and 1 hold the x and x+1 weights of a row. The
  // initialiser is positional and relies on the member order w00, w10, w01, w11.
  const Q14Weights w{b->w00w10[0], b->w00w10[1], b->w01w11[0], b->w01w11[1]};
  // An 8u destination ignores the block's shift and rounding term and uses the constants 14 and
  // 8192.
  const int64_t shift = std::is_same_v<D, uint8_t> ? 14 : b->shift;
  for (int64_t y = 0; y < H; ++y)
    Q14Row(SubpixRow<const uint8_t>(src, srcStep, y), SubpixRow<const uint8_t>(src, srcStep, y + 1),
           SubpixRow<D>(dst, dstStep, y), W, w, b->round[0], shift);
}

// ---- Clipped band rows: left run, bilinear run, right run.
template <typename D>
HWY_INLINE void FillRun(D* p, int64_t n, D v) {
  // A count of zero or less writes nothing, so a band that touches the left or right border simply
  // has no run there.
  for (int64_t i = 0; i < n; ++i) p[i] = v;
}

// Float weights; 16u outputs take min(v, 65535) rounded to nearest.
template <typename D>
HWY_INLINE D ClipFromFloat(float v) {
  if constexpr (std::is_same_v<D, float>) {
    return v;
  } else {
    // Limits to 65535 before the conversion, so 65536 stays at the top of the range. FromFloat in
    // the plain kernels has no such limit and would wrap it to 0.
    return uint16_t(uint32_t(CvtNearestToI32(OrderedMin(v, 65535.0f))));
  }
}

template <typename S, typename D>
HWY_INLINE void IntersectFloatRow(const S* U, const S* L, D* out, int64_t dstWidth, int64_t minX, int64_t n,
                                  const RymIntersectWeights32f* w) {
  // U and L point at the first source column of the band and n + 1 pixels of each are read. For
  // dstWidth 10, minX 3 and n = 4, the left value fills 0..2, the bilinear run 3..6 and the right
  // value 7..9.
  const float wy0 = w->wy0, wy1 = w->wy1;
  // Outside the source all columns repeat the edge pixel, so the column weights drop out and only
  // the blend of the two rows remains. Both edge values are formed even if their runs are empty,
  // so U[n] and L[n] must be readable.
  const D left = ClipFromFloat<D>(wy0 * float(U[0]) + wy1 * float(L[0]));
  const D right = ClipFromFloat<D>(wy0 * float(U[n]) + wy1 * float(L[n]));
  FillRun(out, minX, left);
  D* run = out + minX;
  const float w00 = w->w00[0], w10 = w->w10[0], w01 = w->w01[0], w11 = w->w11[0];
  int64_t k = 0;
#if RYM_SUBPIX_VECTOR
  const DF df;
  const int64_t N = int64_t(hn::Lanes(df));
  const auto v00 = hn::Set(df, w00), v10 = hn::Set(df, w10), v01 = hn::Set(df, w01), v11 = hn::Set(df, w11);
  const auto vmax = hn::Set(df, 65535.0f);
  auto at = [&](int64_t i) {
    const auto top = hn::Add(hn::Mul(v00, LoadAsFloat(df, U + i)), hn::Mul(v10, LoadAsFloat(df, U + i + 1)));
    const auto bot = hn::Add(hn::Mul(v01, LoadAsFloat(df, L + i)), hn::Mul(v11, LoadAsFloat(df, L + i + 1)));
    auto v = hn::Add(top, bot);
    // Applies the upper limit before the store, whose mask would otherwise wrap larger values. The
    // comparison picks 65535 where it is false, which includes NaN.
    if constexpr (!std::is_same_v<D, float>) v = hn::IfThenElse(hn::Lt(v, vmax), v, vmax);
    return v;
  };
  for (; k + N <= n; k += N) StoreFromFloat(df, at(k), run + k);
  if (k < n && n >= N) {
    StoreFromFloat(df, at(n - N), run + n - N);
    k = n;
  }
#endif
  for (; k < n; ++k) {
    const float top = w00 * float(U[k]) + w10 * float(U[k + 1]);
    const float bot = w01 * float(L[k]) + w11 * float(L[k + 1]);
    run[k] = ClipFromFloat<D>(top + bot);
  }
  // What remains after the left and bilinear runs; minX + n must not exceed dstWidth for the row
  // to end in the right place.
  FillRun(out + minX + n, dstWidth - minX - n, right);
}

template <typename D>
HWY_INLINE void IntersectQ14Row(const uint8_t* U, const uint8_t* L, D* out, int64_t dstWidth, int64_t minX,
                                int64_t n, const RymIntersectWeightsQ14* w) {
  const int64_t shift = std::is_same_v<D, uint8_t> ? 14 : w->shift;
  // 8192 is half of 2^14, the rounding term that belongs to the fixed 8u shift.
  const int32_t round = std::is_same_v<D, uint8_t> ? 8192 : w->round[0];
  const bool inRange = std::is_same_v<D, uint8_t> || Q14ShiftInRange(shift);
  // The row weights add up to 16384, so the edge sums have the same bounds as the four-pixel sums
  // and go through the same FinishQ14.
  const int32_t wy0 = w->wy0, wy1 = w->wy1;
  FillRun(out, minX, FinishQ14<D>(wy0 * U[0] + wy1 * L[0], round, shift, inRange));
  const Q14Weights q{w->w00w10[0], w->w00w10[1], w->w01w11[0], w->w01w11[1]};
  // The middle run is the plain patch row with its output moved by minX, so both kinds of copy
  // share one Q14 arithmetic.
  Q14Row(U, L, out + minX, n, q, round, shift);
  FillRun(out + minX + n, dstWidth - minX - n, FinishQ14<D>(wy0 * U[n] + wy1 * L[n], round, shift, inRange));
}

template <typename S, typename D, typename Wt>
HWY_INLINE void IntersectBand(const S* src, D* dst, const Wt* w, int64_t srcStep, int64_t dstStep, int64_t rows,
                              int64_t dstWidth, int64_t minX, int64_t maxX) {
  // maxX is inclusive: minX 3 and maxX 6 give four bilinear columns. maxX = minX - 1 gives none,
  // and the row then consists of the left and right runs alone.
  const int64_t n = maxX - minX + 1;
  for (int64_t j = 0; j < rows; ++j) {
    const S* U = SubpixRow<const S>(src, srcStep, j);
    const S* L = SubpixRow<const S>(src, srcStep, j + 1);
    D* out = SubpixRow<D>(dst, dstStep, j);
    // The weight type selects the arithmetic at compile time, so a band entry with the Q14 block
    // never instantiates the float row, nor the reverse.
    if constexpr (std::is_same_v<Wt, RymIntersectWeightsQ14>) {
      IntersectQ14Row(U, L, out, dstWidth, minX, n, w);
    } else {
      IntersectFloatRow(U, L, out, dstWidth, minX, n, w);
    }
  }
}

// ---- The per-target entries, one per named kernel, in a uniform form: source, destination,
// block, height, width, source step, destination step (bytes).
void PatchQ14_8u(const uint8_t* s, uint8_t* d, const RymSubpixWeightsQ14* b, int64_t h, int64_t w, int64_t ss,
                 int64_t ds) {
  Q14Patch(s, d, b, h, w, ss, ds);
}
void PatchQ14_8u16u(const uint8_t* s, uint16_t* d, const RymSubpixWeightsQ14* b, int64_t h, int64_t w,
                    int64_t ss, int64_t ds) {
  Q14Patch(s, d, b, h, w, ss, ds);
}
void PatchRatio_8u32f(const uint8_t* s, float* d, const RymSubpixWeights32f* b, int64_t h, int64_t w, int64_t ss,
                      int64_t ds) {
  FloatPatch(s, d, b, h, w, ss, ds, true);
}
void PatchNarrow_8u32f(const uint8_t* s, float* d, const RymSubpixWeights32f* b, int64_t h, int64_t w,
                       int64_t ss, int64_t ds) {
  // Below four rows every row is direct; from four rows up the pairs are used, with an odd last
  // row direct.
  FloatPatch(s, d, b, h, w, ss, ds, h >= 4);
}
void PatchDirect_16u32f(const uint16_t* s, float* d, const RymSubpixWeights32f* b, int64_t h, int64_t w,
                        int64_t ss, int64_t ds) {
  FloatPatch(s, d, b, h, w, ss, ds, false);
}
void PatchNarrow_16u32f(const uint16_t* s, float* d, const RymSubpixWeights32f* b, int64_t h, int64_t w,
                        int64_t ss, int64_t ds) {
  FloatPatch(s, d, b, h, w, ss, ds, h >= 4);
}
void PatchDirect_16u(const uint16_t* s, uint16_t* d, const RymSubpixWeights32f* b, int64_t h, int64_t w,
                     int64_t ss, int64_t ds) {
  // Direct rows from an integer source, so patches at least one vector wide take the column strips
  // of FloatPatch.
  FloatPatch(s, d, b, h, w, ss, ds, false);
}
void PatchDirect_32f(const float* s, float* d, const RymSubpixWeights32f* b, int64_t h, int64_t w, int64_t ss,
                     int64_t ds) {
  // Float sources need no conversion, so they skip the column strips and go row by row through
  // DirectRow.
  FloatPatch(s, d, b, h, w, ss, ds, false);
}
void PatchRatio_32f(const float* s, float* d, const RymSubpixWeights32f* b, int64_t h, int64_t w, int64_t ss,
                    int64_t ds) {
  FloatPatch(s, d, b, h, w, ss, ds, true);
}

// Clipped bands: source at (c0, r0), destination at row minY, steps in bytes.
#define RYM_INTERSECT_BAND_ENTRY(NAME, S, D, WT)                                                        \
  void NAME(const S* s, D* d, const WT* w, int64_t ss, int64_t ds, int64_t rows, int64_t dw, int64_t mn, \
            int64_t mx) {                                                                               \
    IntersectBand(s, d, w, ss, ds, rows, dw, mn, mx);                                                   \
  }
// Each line defines one entry whose source, destination and weight types steer the templates. The
// weight block must suit the pair: Q14 blocks go with 8u sources and integer outputs, float blocks
// with the rest.
RYM_INTERSECT_BAND_ENTRY(Band_32f, float, float, RymIntersectWeights32f)
RYM_INTERSECT_BAND_ENTRY(Band_8u32f, uint8_t, float, RymIntersectWeights32f)
RYM_INTERSECT_BAND_ENTRY(Band_16u32f, uint16_t, float, RymIntersectWeights32f)
RYM_INTERSECT_BAND_ENTRY(Band_16u, uint16_t, uint16_t, RymIntersectWeights32f)
RYM_INTERSECT_BAND_ENTRY(Band_8u, uint8_t, uint8_t, RymIntersectWeightsQ14)
RYM_INTERSECT_BAND_ENTRY(Band_8u16u, uint8_t, uint16_t, RymIntersectWeightsQ14)
#undef RYM_INTERSECT_BAND_ENTRY

#undef RYM_SUBPIX_VECTOR

}  // namespace HWY_NAMESPACE
}  // namespace rym
// Ends the target-specific region opened above; without it, code that follows the include would be
// compiled for that instruction set too.
HWY_AFTER_NAMESPACE();

#endif  // RYM_FLOW_SUBPIX_KERNELS_INL_H_
