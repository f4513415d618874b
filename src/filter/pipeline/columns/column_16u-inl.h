// Column kernels from 16u rows to 16u. Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_16U_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_16U_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_16U_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_16U_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/divisor.h"
#include "filter/pipeline/columns/column_common-inl.h"
#include "filter/pipeline/columns/column_exact-inl.h"
#include "filter/pipeline/columns/column_shared.h"
#include "rymcv.h"
#include "common/fused_exact.h"

RYM_COLUMN_BEGIN

namespace column_detail {

// 16u: unscaled taps summed in float, then multiplied by r. kInRange: every r x sum stays
// below 2^31 in magnitude and, on targets without FMA, the sums are exact in f64
// (ColumnSumsExact16u).
template <int kKernel, bool kInRange>
struct Ops16u : Loads16<uint16_t> {
  using TOut = uint16_t;
  static constexpr int kK = kKernel;
  static constexpr bool kExactSums = kInRange;
  const float* block;  // tap block, eight copies of each tap
  float r;
  template <class D>
  HWY_INLINE TapVectors<kK, D> Taps(D d) const {
    return MakeTapVectors<kK>(d, block, 8, 1.0f);
  }
  template <class D>
  HWY_INLINE TapVectors<kK, D> PairTaps(D d) const {
    return Taps(d);
  }
  float Tap(int32_t i) const { return block[8 * size_t(i)]; }
  float PairTap(int32_t i) const { return Tap(i); }
  template <class D>
  HWY_INLINE void Store(D d, hn::VFromD<D> t, uint16_t* p) const {
    StoreRounded(d, hn::Mul(hn::Set(d, r), t), p);
  }
#if RYM_COLUMN_PAIRS
  template <class D>
  HWY_INLINE void StorePair(D d, hn::VFromD<D> lo, hn::VFromD<D> hi, uint16_t* p) const {
    const auto rv = hn::Set(d, r);
    if constexpr (kInRange) {
      // The unsigned saturating pack clamps to 0 .. 65535, as clamping first would.
      const hn::Repartition<uint16_t, D> du16;
      const auto ilo = CvtCurrentModeToI32(d, hn::Mul(rv, lo));
      const auto ihi = CvtCurrentModeToI32(d, hn::Mul(rv, hi));
      hn::StoreU(PackI32BlocksTo16<uint16_t>(ilo, ihi), du16, p);
    } else {
      const hn::RebindToSigned<D> di;
      const auto zero = hn::Zero(d), top = hn::Set(d, 65535.0f);
      const auto offset = hn::Set(di, 32768);
      const auto ilo = CvtCurrentModeToI32(d, ClampOrdered(hn::Mul(rv, lo), zero, top));
      const auto ihi = CvtCurrentModeToI32(d, ClampOrdered(hn::Mul(rv, hi), zero, top));
      StorePairI32(d, hn::Sub(ilo, offset), hn::Sub(ihi, offset), p);
    }
  }
#endif
};

RYM_COLUMN_KN_GROUPS_EXTERN(uint16_t, uint16_t, Ops16u<0, true>)
RYM_COLUMN_KN_GROUPS_EXTERN(uint16_t, uint16_t, Ops16u<0, false>)

// True when |r| x sum K_i x 65535 stays below 2^31 with room for the roundings, so that no
// 16u body result can leave the int32 range.
inline bool ResultsInInt32(const float* block, int32_t k, float r) {
  if (k > (1 << 20)) return false;
  double a = 0.0;
  for (int32_t i = 0; i < k; ++i) a += double(block[8 * size_t(i)]);
  return a * 65535.0 * std::fabs(double(r)) * (1.0 + double(k + 1) * 0x1p-22) < 2147483648.0;
}

// Whether the fused steps over 16u sources with these taps have exact f64 sums. Targets with
// FMA need no such proof: there every float form is exact.
inline bool ColumnSumsExact16u(const float* block, int32_t k) {
#if HWY_NATIVE_FMA
  (void)block;
  (void)k;
  return true;
#else
  return FusedSumsExact(block, 8, k, 65535.0);
#endif
}

}  // namespace column_detail

// ---- 16u to 16u -------------------------------------------------------------------------
// Body: t = K_0 S_0, fused steps in ascending order, then t x r. The last W mod 8 columns
// are tail columns. pTaps is the f32 tap block (block i: tap i eight times).
namespace column_detail {

// One 16u column call with what it needs decided once.
struct Column16uCall : ColumnRows<uint16_t, uint16_t> {
  const float* pTaps;
  int32_t k;
  int32_t divisor;
  float r;
  size_t tailStart;
};

// The one-at-a-time columns [tailStart, width) of row y.
template <int kK>
struct Tail16u {
  const Column16uCall& c;
  void operator()(int32_t y, uint16_t* out) const {
    const uint16_t* const* rows = c.ppSrc + y;
    for (size_t x = c.tailStart; x < size_t(c.size.width); ++x) {
      float t;
      if constexpr (kK == 3 || kK == 5) {
        float S[kK], K[kK];
        for (int i = 0; i < kK; ++i) {
          S[i] = float(rows[i][x]);
          K[i] = c.pTaps[8 * i];
        }
        t = kK == 3 ? TailK3(S, K, c.r) : TailK5(S, K, c.r);
      } else {
        float s = 0.0f;
        for (int32_t i = 0; i < c.k; ++i) s = std::fma(float(rows[i][x]), c.pTaps[8 * i], s);
        t = c.r * s;
      }
      StoreRoundedScalar(t, out + x);
    }
  }
};

// Every row of the call by one form (kExact: fixed sizes on the pair targets only).
template <int kK, Form kForm>
HWY_NOINLINE void Column16uRows(const Column16uCall& c) {
  const Tail16u<kK> tail{c};
  if constexpr (kForm == Form::kExact) {
#if RYM_COLUMN_PAIRS
    if constexpr (kK != 0) {
      const ExactTaps exact = ExactTaps16u(c.pTaps, kK);
      const NarrowColumn narrow =
          c.divisor > 0 ? PlanNarrowColumn(exact.k, kK, c.divisor) : NarrowColumn();
      ExactRows<kK>(c.ppSrc, c.pDst, c.step, 0, c.size.height, c.tailStart, exact, c.r, tail,
                    nullptr, narrow.use ? &narrow : nullptr);
    }
#endif
  } else {
    Ops16u<kK, kForm == Form::kFloatInRange> ops;
    ops.block = c.pTaps;
    ops.r = c.r;
    if constexpr (kK != 0) {
      FixedRows<Order::kAscending>(ops, c.ppSrc, c.pDst, c.step, 0, c.size.height, c.tailStart,
                                   tail);
    } else {
      ForRowGroupsKN(0, c.size.height, [&](auto rc, int32_t y) {
        constexpr int R = decltype(rc)::value;
        uint16_t* out[R];
        for (int o = 0; o < R; ++o) out[o] = c.Row(y + o);
        BodyRowsKN<R>(ops, c.ppSrc + y, out, c.tailStart, c.k);
        for (int o = 0; o < R; ++o) tail(y + o, out[o]);
      });
    }
  }
}

// The forms the 16u kernels take, each built in its own unit: X(kK, form).
#define RYM_COLUMN_16U_FORMS(X)                                                            \
  X(3, kExact) X(5, kExact) X(3, kFloatInRange) X(5, kFloatInRange) X(0, kFloatInRange)    \
  X(3, kFloatFull) X(5, kFloatFull) X(0, kFloatFull)
#define RYM_COLUMN_16U_SIG(K, FORM) void Column16uRows<K, Form::FORM>(const Column16uCall&)
#define RYM_COLUMN_16U_EXTERN(K, FORM) extern template RYM_COLUMN_16U_SIG(K, FORM);
RYM_COLUMN_16U_FORMS(RYM_COLUMN_16U_EXTERN)

template <int kK>
HWY_INLINE void ColumnFilter16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                                RymSize32 size, const float* pTaps, int32_t kernelSize,
                                int32_t divisor) {
  const int32_t k = kK ? kK : kernelSize;
  const Column16uCall c{{ppSrc, pDst, step, size}, pTaps, k, divisor, FloatReciprocal(divisor),
                        size_t(size.width) & ~size_t(7)};
#if RYM_COLUMN_PAIRS
  if constexpr (kK != 0) {
    if (ExactTaps16u(pTaps, kK).use) return Column16uRows<kK, Form::kExact>(c);
  }
#endif
  if (ResultsInInt32(pTaps, k, c.r) && ColumnSumsExact16u(pTaps, k)) {
    Column16uRows<kK, Form::kFloatInRange>(c);
  } else {
    Column16uRows<kK, Form::kFloatFull>(c);
  }
}

}  // namespace column_detail

RYM_COLUMN_SIZE_ENTRIES(16u, column_detail::ColumnFilter16u, RYM_COLUMN_P16U, RYM_COLUMN_DIVISOR, RYM_COLUMN_DIVISOR_ARG)

RYM_COLUMN_END

#endif  // include guard
