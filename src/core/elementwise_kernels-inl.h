// Row kernels of the element-wise family (maxima, minima, subtraction, thresholds, constant
// multiplication); compiled once per target. Each output element depends only on the inputs
// at its own index, so every target gives the same bits whatever its vector width.
#if defined(RYM_CORE_ELEMENTWISE_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_CORE_ELEMENTWISE_KERNELS_INL_H_
#undef RYM_CORE_ELEMENTWISE_KERNELS_INL_H_
#else
#define RYM_CORE_ELEMENTWISE_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/convert-inl.h"
#include "core/row_blocks-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// a > b ? a : b and a < b ? a : b (the second operand wins NaNs and equal zeros). The x86
// max and min instructions have exactly this meaning, so those targets use them directly.
template <class V>
HWY_INLINE V SelectMax(V a, V b) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
  return hn::Max(a, b);
#else
  return OrderedMaxV(a, b);
#endif
}
template <class V>
HWY_INLINE V SelectMin(V a, V b) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
  return hn::Min(a, b);
#else
  return OrderedMinV(a, b);
#endif
}

// Float rule: the second source wins whatever the strict comparison leaves open.
template <typename T, bool kMax>
HWY_INLINE void MaxMinRow(const T* a, const T* b, T* o, size_t n) {
  const hn::ScalableTag<T> d;
  ForBlocks2<hn::MaxLanes(d)>(a, b, o, n, hn::Lanes(d), [d](const T* pa, const T* pb, T* po) {
    const auto va = hn::LoadU(d, pa);
    const auto vb = hn::LoadU(d, pb);
    if constexpr (std::is_floating_point_v<T>) {
      hn::StoreU(kMax ? SelectMax(va, vb) : SelectMin(va, vb), d, po);
    } else {
      hn::StoreU(kMax ? hn::Max(va, vb) : hn::Min(va, vb), d, po);
    }
  });
}

// Saturates the exact value of every 32-bit lane to T and stores it.
template <typename T, class D32, class V32>
HWY_INLINE void StoreSaturated(D32 /*d32*/, V32 v, T* p) {
  const hn::Rebind<T, D32> dt;
  hn::StoreU(hn::DemoteTo(dt, v), dt, p);
}

// round-half-even(v / 2^sf) for 1 <= sf <= 30 with flooring shifts.
template <class V>
HWY_INLINE V RoundShiftHalfEven(V v, int sf) {
  const hn::DFromV<V> d;
  const V odd = hn::And(hn::ShiftRightSame(v, sf), hn::Set(d, 1));
  const V bias = hn::Set(d, int32_t((uint32_t(1) << (sf - 1)) - 1));
  return hn::ShiftRightSame(hn::Add(hn::Add(v, odd), bias), sf);
}

// dst = saturate(round-half-even((src2 - src1) * 2^-sf)) for the factors that read the
// sources (8u: sf <= 8, 16-bit: sf <= 16).
template <typename T>
HWY_INLINE void SubScaledRow(const T* s1, const T* s2, T* o, size_t n, int sf) {
  if (sf == 0) {
    const hn::ScalableTag<T> d;
    ForBlocks2<hn::MaxLanes(d)>(s1, s2, o, n, hn::Lanes(d), [d](const T* p1, const T* p2, T* po) {
      hn::StoreU(hn::SaturatedSub(hn::LoadU(d, p2), hn::LoadU(d, p1)), d, po);
    });
    return;
  }
  const hn::ScalableTag<int32_t> d32;
  const hn::Rebind<T, decltype(d32)> dt;
  const auto diff = [d32, dt](const T* p1, const T* p2) {
    return hn::Sub(hn::PromoteTo(d32, hn::LoadU(dt, p2)), hn::PromoteTo(d32, hn::LoadU(dt, p1)));
  };
  constexpr int kBits = int(sizeof(T) * 8);
  if (sf > 0) {
    ForBlocks2<hn::MaxLanes(d32)>(s1, s2, o, n, hn::Lanes(d32), [&](const T* p1, const T* p2, T* po) {
      StoreSaturated(d32, RoundShiftHalfEven(diff(p1, p2), sf), po);
    });
  } else if (sf > -kBits) {
    const auto m = hn::Set(d32, int32_t(1) << (-sf));
    ForBlocks2<hn::MaxLanes(d32)>(s1, s2, o, n, hn::Lanes(d32), [&](const T* p1, const T* p2, T* po) {
      StoreSaturated(d32, hn::Mul(diff(p1, p2), m), po);
    });
  } else {
    // Every non-zero difference saturates.
    const auto hi = hn::Set(d32, int32_t(std::numeric_limits<T>::max()));
    const auto lo = hn::Set(d32, int32_t(std::numeric_limits<T>::min()));
    const auto zero = hn::Zero(d32);
    ForBlocks2<hn::MaxLanes(d32)>(s1, s2, o, n, hn::Lanes(d32), [&](const T* p1, const T* p2, T* po) {
      const auto v = diff(p1, p2);
      StoreSaturated(d32, hn::IfThenElse(hn::Gt(v, zero), hi, hn::IfThenElse(hn::Lt(v, zero), lo, zero)), po);
    });
  }
}

HWY_INLINE void Sub32fRow(const float* s1, const float* s2, float* o, size_t n) {
  const hn::ScalableTag<float> d;
  ForBlocks2<hn::MaxLanes(d)>(s1, s2, o, n, hn::Lanes(d), [d](const float* p1, const float* p2, float* po) {
    hn::StoreU(hn::Sub(hn::LoadU(d, p2), hn::LoadU(d, p1)), d, po);
  });
}

// Value thresholds: pixels passing the strict test take `value`, the others are copied.
template <typename T>
HWY_INLINE void ThresholdValRow(const T* s, T* o, size_t n, T level, T value, bool greater) {
  const hn::ScalableTag<T> d;
  const auto vl = hn::Set(d, level);
  const auto vv = hn::Set(d, value);
  if (greater) {
    ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const T* ps, T* po) {
      const auto v = hn::LoadU(d, ps);
      hn::StoreU(hn::IfThenElse(hn::Gt(v, vl), vv, v), d, po);
    });
  } else {
    ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const T* ps, T* po) {
      const auto v = hn::LoadU(d, ps);
      hn::StoreU(hn::IfThenElse(hn::Lt(v, vl), vv, v), d, po);
    });
  }
}

// Level thresholds: greater writes min(level, pixel), less writes max(level, pixel), with the
// level as first operand (for floats the pixel wins NaNs and equal zeros).
template <typename T>
HWY_INLINE void ThresholdLevelRow(const T* s, T* o, size_t n, T level, bool greater) {
  const hn::ScalableTag<T> d;
  const auto vl = hn::Set(d, level);
  if (greater) {
    ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const T* ps, T* po) {
      const auto v = hn::LoadU(d, ps);
      if constexpr (std::is_floating_point_v<T>) {
        hn::StoreU(SelectMin(vl, v), d, po);
      } else {
        hn::StoreU(hn::Min(vl, v), d, po);
      }
    });
  } else {
    ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const T* ps, T* po) {
      const auto v = hn::LoadU(d, ps);
      if constexpr (std::is_floating_point_v<T>) {
        hn::StoreU(SelectMax(vl, v), d, po);
      } else {
        hn::StoreU(hn::Max(vl, v), d, po);
      }
    });
  }
}

// Forms of the 16s constant multiplication; the product p = src * c is exact in 32 bits.
enum MulC16sForm : int32_t { kMulSat = 0, kMulPosScaled = 1, kMulNegScaled = 2, kMulSign = 3 };

HWY_INLINE void MulC16sRow(const int16_t* s, int16_t c, int16_t* o, size_t n, int32_t form, int32_t k) {
  const hn::ScalableTag<int32_t> d32;
  const hn::Rebind<int16_t, decltype(d32)> d16;
  const auto vc = hn::Set(d32, int32_t(c));
  const auto product = [&](const int16_t* ps) { return hn::Mul(hn::PromoteTo(d32, hn::LoadU(d16, ps)), vc); };
  constexpr size_t kMax = hn::MaxLanes(d32);
  const size_t N = hn::Lanes(d32);
  if (form == kMulSat) {
    ForBlocks1<kMax>(s, o, n, N, [&](const int16_t* ps, int16_t* po) { StoreSaturated(d32, product(ps), po); });
  } else if (form == kMulPosScaled) {
    ForBlocks1<kMax>(s, o, n, N, [&](const int16_t* ps, int16_t* po) {
      StoreSaturated(d32, RoundShiftHalfEven(product(ps), k), po);
    });
  } else if (form == kMulNegScaled) {
    // Clamp first, then values whose shift would leave the range saturate.
    const auto hi = hn::Set(d32, 32767), lo = hn::Set(d32, -32768);
    const auto hiLimit = hn::Set(d32, 32767 >> k), loLimit = hn::Set(d32, -32768 >> k);
    const auto m = hn::Set(d32, int32_t(1) << k);
    ForBlocks1<kMax>(s, o, n, N, [&](const int16_t* ps, int16_t* po) {
      const auto q = hn::Min(hn::Max(product(ps), lo), hi);
      const auto r = hn::IfThenElse(hn::Gt(q, hiLimit), hi, hn::IfThenElse(hn::Lt(q, loLimit), lo, hn::Mul(q, m)));
      StoreSaturated(d32, r, po);
    });
  } else {
    const auto hi = hn::Set(d32, 32767), lo = hn::Set(d32, -32768), zero = hn::Zero(d32);
    ForBlocks1<kMax>(s, o, n, N, [&](const int16_t* ps, int16_t* po) {
      const auto p = product(ps);
      StoreSaturated(d32, hn::IfThenElse(hn::Gt(p, zero), hi, hn::IfThenElse(hn::Lt(p, zero), lo, zero)), po);
    });
  }
}

HWY_INLINE void MulC32fRow(const float* s, float c, float* o, size_t n) {
  const hn::ScalableTag<float> d;
  const auto vc = hn::Set(d, c);
  ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const float* ps, float* po) {
    hn::StoreU(hn::Mul(hn::LoadU(d, ps), vc), d, po);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
