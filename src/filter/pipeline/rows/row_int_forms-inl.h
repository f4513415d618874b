// Which exact integer sum a row chain takes on its taps, decided once per call from the taps
// alone (RowIntForm), and the finish of the one-sum form where the scaling allows it
// (RowMagicFor); compiled once per target (vector targets).
#if defined(RYM_FILTER_PIPELINE_ROWS_ROW_INT_FORMS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS_ROW_INT_FORMS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS_ROW_INT_FORMS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS_ROW_INT_FORMS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/divisor.h"
#include "common/fp_control.h"
#include "filter/pipeline/rows/row_stage.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

#if HWY_TARGET != HWY_SCALAR
// Forms of the exact integer sums: one sum of all products; the sum of the first four and
// the fifth product (kRowK5IntPlus); quads then single products, each rounded once and added
// in order (kRowQuads).
enum RowIntForm : int { kRowFormSum, kRowFormK5Plus, kRowFormQuads };
constexpr int kRowMaxIntK = 64;

// Chains made only of tap-element products, their sums and fused multiply-adds (no scaling
// inside): with integer taps and every partial sum an integer of magnitude at most 2^24, each
// gives the float of the exact integer sum of the products.
inline bool RowExactWhenSmall(int32_t shape) {
  switch (shape) {
    case kRowFma: case kRowProdSum: case kRowMidFirst: case kRowUp: case kRowDownFirst:
    case kRowGrouped3: case kRowLanes16: case kRowLanes32: case kRowG5: case kRowG6:
    case kRowG3: case kRowK5Pair: case kRowK5NarrowEdge: case kRowK5Float: case kRowK5FloatOne:
      return true;
    default:
      return false;
  }
}

// The one-sum form finished without float-to-int conversion, packing or saturation (kMagic
// above): where the scaling is a power of two, every output of every possible row lies inside
// the output range, and rounding is to nearest (the mode the conversion would round in).
struct RowMagic {
  bool use = false;
  float r = 1.0f, add = 0.0f;
  // The 16-bit sums of RowNarrowSum (16u rows only: for 16s the pairwise form measured as
  // fast, its finish being one fused step, while 16u elements need their top bit flipped
  // there first): |r| = 2^-narrowShift, sources within narrowBound; narrowShift -1 where
  // they do not apply.
  int narrowShift = -1;
  uint16_t narrowBound = 0;
};

template <typename T>
inline RowMagic RowMagicFor(const int16_t* k, int K, bool timesR, float r) {
  RowMagic m;
  if (!std::is_same_v<T, int16_t> && !std::is_same_v<T, uint16_t>) return m;
  if (K != 3 && K != 5) return m;
  if (!RoundsToNearest()) return m;
  const double rs = timesR ? double(r) : 1.0;
  int ex = 0;
  const double frac = std::frexp(rs < 0 ? -rs : rs, &ex);
  if (frac != 0.5 || ex > 1) return m;  // |r| a power of two, at most 1
  constexpr bool kUnsigned = std::is_same_v<T, uint16_t>;
  const int64_t lo = kUnsigned ? 0 : -32768, hi = kUnsigned ? 65535 : 32767;
  int64_t smin = 0, smax = 0, tapSum = 0;
  for (int j = 0; j < K; ++j) {
    const int64_t a = int64_t(k[j]) * lo, b = int64_t(k[j]) * hi;
    smin += a < b ? a : b;
    smax += a < b ? b : a;
    tapSum += k[j];
  }
  const double q0 = double(smin) * rs, q1 = double(smax) * rs;
  if ((q0 < q1 ? q0 : q1) < double(lo) || (q0 < q1 ? q1 : q0) > double(hi)) return m;
  // 16u sums are taken over e - 32768: the 32768 x tap sum they leave out comes back in the
  // added constant, which must then be an integer.
  const double bias = kUnsigned ? double(tapSum) * 32768.0 * rs : 0.0;
  if (bias != std::floor(bias)) return m;
  m.use = true;
  m.r = float(rs);
  m.add = float(12582912.0 + bias);  // 1.5 x 2^23: integers in the low mantissa bits
  if constexpr (kUnsigned) {
    const int shift = 1 - ex;  // |r| = 2^-shift
    m.narrowBound = NarrowSourceBound(AbsTapSum(k, K));
    if (m.narrowBound > 0 && shift >= 0 && shift <= 14) m.narrowShift = shift;
  }
  return m;
}

// The exact integer form a chain takes on these taps (decided from the taps alone), or -1.
// k receives the integer taps.
template <typename T>
HWY_INLINE int RowIntForm(const RowChain& c, const RowTaps& t, int16_t* k) {
  if (t.K > kRowMaxIntK || t.K < 2) return -1;
  if constexpr (std::is_same_v<T, int16_t>) {
    const bool intShape = c.shape == kRowIntSum || c.shape == kRowK5IntPlus || c.shape == kRowQuads;
    if (!t.k) return -1;
    // With the absolute taps summing to at most 512 every partial sum of every chain is an
    // integer of at most 2^24, exact in single precision: each chain is the one exact sum.
    // That holds for the float chains too when their taps are the integer taps.
    int32_t a = 0;
    for (int j = 0; j < t.K; ++j) {
      a += t.k[j] < 0 ? -int32_t(t.k[j]) : int32_t(t.k[j]);
      k[j] = t.k[j];
    }
    if (!intShape) {
      if (a > 512 || c.scaled || !RowExactWhenSmall(c.shape) || !t.f) return -1;
      for (int j = 0; j < t.K; ++j)
        if (t.f[ptrdiff_t(j) * t.fs] != float(t.k[j])) return -1;
      return kRowFormSum;
    }
    if (!t.intSafe) return -1;
    if (c.shape == kRowIntSum || a <= 512) return kRowFormSum;
    if (c.shape == kRowK5IntPlus) return t.K == 5 ? kRowFormK5Plus : -1;
    return kRowFormQuads;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    // Integer float taps whose absolute values sum to at most 256: every partial sum over 16u
    // elements is an integer of at most 256 * 65535 < 2^24.
    if (c.scaled || !RowExactWhenSmall(c.shape) || !t.f) return -1;
    float a = 0.0f;
    for (int j = 0; j < t.K; ++j) {
      const float f = t.f[ptrdiff_t(j) * t.fs];
      if (!(f >= -256.0f && f <= 256.0f) || f != float(int32_t(f))) return -1;
      a += f < 0.0f ? -f : f;
      k[j] = int16_t(f);
    }
    return a <= 256.0f ? kRowFormSum : -1;
  } else {
    return -1;
  }
}
#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
