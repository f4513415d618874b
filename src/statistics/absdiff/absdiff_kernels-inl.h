// Per-target passes of the absolute differences; re-included once per target.
#if defined(RYM_STATISTICS_ABSDIFF_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_ABSDIFF_KERNELS_INL_H_
#undef RYM_STATISTICS_ABSDIFF_KERNELS_INL_H_
#else
#define RYM_STATISTICS_ABSDIFF_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/size_math.h"
#include "statistics/absdiff/absdiff.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// |a - b|: integers exactly, without wrap-around; floats as the rounded difference with its
// sign bit cleared (a NaN stays NaN, positive).
template <typename T>
HWY_INLINE T AbsDiffElement(T a, T b) {
  if constexpr (std::is_same_v<T, float>) {
    const float diff = a - b;
    uint32_t bits;
    std::memcpy(&bits, &diff, 4);
    bits &= 0x7FFFFFFFu;
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
  } else {
    return a >= b ? T(a - b) : T(b - a);
  }
}

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V AbsDiffLanes(D d, V a, V b) {
  if constexpr (std::is_same_v<hn::TFromD<D>, float>) {
    const hn::RebindToUnsigned<D> du;
    return hn::BitCast(d, hn::And(hn::BitCast(du, hn::Sub(a, b)), hn::Set(du, 0x7FFFFFFFu)));
  } else {
    return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
  }
}

template <typename T>
HWY_INLINE T LoadElement(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

// One row of n elements. The constant forms take the difference as value - s for 32f.
template <typename T, bool kConstant>
HWY_INLINE void AbsDiffRow(const uint8_t* s1, const uint8_t* s2, uint8_t* o, size_t n, T value) {
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  const auto vv = hn::Set(d, value);
  const auto scalar = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const T a = LoadElement<T>(s1 + i * sizeof(T));
      const T r = kConstant ? AbsDiffElement(value, a) : AbsDiffElement(a, LoadElement<T>(s2 + i * sizeof(T)));
      std::memcpy(o + i * sizeof(T), &r, sizeof(T));
    }
  };
  // Scalar head up to a whole-vector boundary of the destination (long, element-aligned rows
  // only): performance only.
  size_t i = 0;
  const uintptr_t addr = reinterpret_cast<uintptr_t>(o);
  if (N > 1 && n >= 4 * N && addr % sizeof(T) == 0) {
    i = ((0 - addr) & (N * sizeof(T) - 1)) / sizeof(T);
    scalar(0, i);
  }
  for (; i + N <= n; i += N) {
    const auto a = hn::LoadU(d, reinterpret_cast<const T*>(s1 + i * sizeof(T)));
    const auto r = kConstant ? AbsDiffLanes(d, vv, a)
                             : AbsDiffLanes(d, a, hn::LoadU(d, reinterpret_cast<const T*>(s2 + i * sizeof(T))));
    hn::StoreU(r, d, reinterpret_cast<T*>(o + i * sizeof(T)));
  }
  scalar(i, n);
}

template <typename T, bool kConstant>
void AbsDiffImage(const AbsDiffCall& c) {
  T value{};
  if constexpr (std::is_same_v<T, float>) {
    value = c.value32f;
  } else {
    value = T(c.valueInt);
  }
  for (int64_t y = 0; y < c.height; ++y) {
    const uint8_t* s2 = nullptr;
    if constexpr (!kConstant) s2 = c.src2 + RowOffset(y, c.src2Step);
    AbsDiffRow<T, kConstant>(c.src1 + RowOffset(y, c.src1Step), s2, c.dst + RowOffset(y, c.dstStep),
                             size_t(c.width), value);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
