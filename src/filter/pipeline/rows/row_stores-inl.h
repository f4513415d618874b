// The round-and-pack stores of the row kernels, compiled once per target: the chains' store
// of one vector or lane (clamped, rounded to nearest even), the fast paths' stores of one and
// of two vectors (the processor's rounding, saturating packs in lane order), and the walk that
// ends a run by its last block.
#if defined(RYM_FILTER_PIPELINE_ROWS_ROW_STORES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS_ROW_STORES_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS_ROW_STORES_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS_ROW_STORES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/convert-inl.h"
#include "common/pack-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The chains' store of one vector of outputs: float as is, 16-bit clamped to the type's range
// and rounded to nearest, ties to even; RowStoreOne the same for one output.
template <class DF, typename T>
HWY_INLINE void RowStoreOut(DF df, hn::VFromD<DF> v, T* out) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v, df, out);
  } else {
    constexpr float kLo = std::is_same_v<T, int16_t> ? -32768.0f : 0.0f;
    constexpr float kHi = std::is_same_v<T, int16_t> ? 32767.0f : 65535.0f;
    v = OrderedMinV(OrderedMaxV(v, hn::Set(df, kLo)), hn::Set(df, kHi));
    // Round to nearest, ties to even: adding 1.5 * 2^23 leaves the rounded integer in the low
    // mantissa bits (exact for |v| < 2^22 under the default rounding mode).
    const hn::Rebind<int32_t, DF> di;
    const hn::Rebind<T, DF> dt;
    const auto bits = hn::BitCast(di, hn::Add(v, hn::Set(df, 12582912.0f)));
    const auto vi = hn::Sub(bits, hn::Set(di, int32_t(0x4B400000)));
    hn::StoreU(hn::DemoteTo(dt, vi), dt, out);
  }
}

template <typename T>
HWY_INLINE void RowStoreOne(float v, T* out) {
  const hn::CappedTag<float, 1> d1;
  RowStoreOut(d1, hn::Set(d1, v), out);
}

// Whole blocks of B outputs from output i on, then the last outputs by the last block again
// (ending at the run's end), or for a run shorter than a block through a zero-padded copy of
// its windows (each ext elements past its output); step(p, o) forms the block whose windows
// start at p into o. kWin, kOut: the copies' capacities (ext + B, B).
template <size_t kWin, size_t kOut, typename TS, typename T, class Step>
HWY_INLINE void RowBlocksToEnd(const TS* src, T* out, size_t i, size_t n, size_t B, size_t ext,
                               const Step& step) {
  for (; i + B <= n; i += B) step(src + i, out + i);
  if (i == n) return;
  if (n >= B) return step(src + n - B, out + n - B);
  HWY_ALIGN TS win[kWin];
  HWY_ALIGN T res[kOut];
  std::memcpy(win, src, (n + ext) * sizeof(TS));
  std::memset(win + n + ext, 0, (B - n) * sizeof(TS));
  step(static_cast<const TS*>(win), static_cast<T*>(res));
  std::memcpy(out, res, n * sizeof(T));
}

#if HWY_TARGET != HWY_SCALAR
// cvtps2dq of the lower of hi and v: above hi gives hi; values below -2^31 and NaN give
// INT32_MIN, which the saturating narrowing then maps to the lower bound, exactly as clamping
// to both bounds first would. The rounding is the processor's, as in RowStoreOut.
// kCap = false leaves out the upper bound, for values known to lie below 2^31.
template <bool kCap = true, class V>
HWY_INLINE auto RowRoundUnderCap(V v, float hi) {
  const hn::DFromV<V> df;
  // Highway's Min is minps(hi, v) on these x86 targets: hi < v ? hi : v, NaN kept.
  if constexpr (kCap) v = hn::Min(hn::Set(df, hi), v);
  return CvtCurrentModeToI32(df, v);
}

template <typename T>
constexpr float kRowOutHi = std::is_same_v<T, int16_t> ? 32767.0f : 65535.0f;

// One vector of outputs (float stored as is, 16-bit rounded and saturated).
template <class DF, typename T>
HWY_INLINE void RowFastStore(DF df, hn::VFromD<DF> v, T* out) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v, df, out);
  } else {
    const hn::Rebind<T, DF> dt;
    hn::StoreU(hn::DemoteTo(dt, RowRoundUnderCap(v, kRowOutHi<T>)), dt, out);
  }
}

// Two vectors of outputs stored at out.
template <class DF, typename T>
HWY_INLINE void RowFastStore2(DF df, hn::VFromD<DF> v0, hn::VFromD<DF> v1, T* out) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v0, df, out);
    hn::StoreU(v1, df, out + hn::Lanes(df));
  } else {
    const hn::Repartition<T, hn::Rebind<int32_t, DF>> dt;
    hn::StoreU(PackInOrder<T>(RowRoundUnderCap(v0, kRowOutHi<T>),
                                 RowRoundUnderCap(v1, kRowOutHi<T>)),
               dt, out);
  }
}
#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
