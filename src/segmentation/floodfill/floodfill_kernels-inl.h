// Per-target run scans of the seed fills (re-included once per target).
#if defined(RYM_FLOODFILL_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FLOODFILL_KERNELS_INL_H_
#undef RYM_FLOODFILL_KERNELS_INL_H_
#else
#define RYM_FLOODFILL_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Index of the first element whose membership (test.Vec on whole vectors, test.One on the
// tail elements) equals kStopInside; n when there is none.
template <bool kStopInside, class D, class Test>
HWY_INLINE size_t FirstStop(D d, const hn::TFromD<D>* p, size_t n, const Test& test) {
  const size_t N = hn::Lanes(d);
  size_t i = 0;
  for (; i + 4 * N <= n; i += 4 * N) {
    const auto m0 = test.Vec(hn::LoadU(d, p + i));
    const auto m1 = test.Vec(hn::LoadU(d, p + i + N));
    const auto m2 = test.Vec(hn::LoadU(d, p + i + 2 * N));
    const auto m3 = test.Vec(hn::LoadU(d, p + i + 3 * N));
    if (kStopInside) {
      if (!hn::AllFalse(d, hn::Or(hn::Or(m0, m1), hn::Or(m2, m3)))) break;
    } else {
      if (!hn::AllTrue(d, hn::And(hn::And(m0, m1), hn::And(m2, m3)))) break;
    }
  }
  for (; i + N <= n; i += N) {
    auto m = test.Vec(hn::LoadU(d, p + i));
    if (!kStopInside) m = hn::Not(m);
    const intptr_t k = hn::FindFirstTrue(d, m);
    if (k >= 0) return i + size_t(k);
  }
  for (; i < n; ++i) {
    if (test.One(p[i]) == kStopInside) return i;
  }
  return n;
}

template <typename T>
struct EqualTest {
  using D = hn::ScalableTag<T>;
  explicit EqualTest(T value) : v(value), vv(hn::Set(D(), value)) {}
  HWY_INLINE auto Vec(hn::Vec<D> x) const { return hn::Eq(x, vv); }
  HWY_INLINE bool One(T x) const { return x == v; }
  T v;
  hn::Vec<D> vv;
};

// Unsigned lanes test lo <= x <= hi through exact Min/Max; signed and float lanes compare
// (ordered: NaN is inside no range).
template <typename T>
struct RangeTest {
  using D = hn::ScalableTag<T>;
  RangeTest(T low, T high) : lo(low), hi(high), vl(hn::Set(D(), low)), vh(hn::Set(D(), high)) {}
  HWY_INLINE auto Vec(hn::Vec<D> x) const {
    if constexpr (hwy::IsFloat<T>()) {
      return hn::And(hn::Ge(x, vl), hn::Le(x, vh));
    } else if constexpr (hwy::IsSigned<T>()) {
      return hn::Not(hn::Or(hn::Lt(x, vl), hn::Gt(x, vh)));
    } else {
      return hn::And(hn::Eq(hn::Max(x, vl), x), hn::Eq(hn::Min(x, vh), x));
    }
  }
  HWY_INLINE bool One(T x) const { return lo <= x && x <= hi; }
  T lo, hi;
  hn::Vec<D> vl, vh;
};

template <typename T>
size_t EqualPrefixT(const T* p, size_t n, T v) {
  return FirstStop<false>(hn::ScalableTag<T>(), p, n, EqualTest<T>(v));
}
template <typename T>
size_t FirstEqualT(const T* p, size_t n, T v) {
  return FirstStop<true>(hn::ScalableTag<T>(), p, n, EqualTest<T>(v));
}
template <typename T>
size_t RangePrefixT(const T* p, size_t n, T lo, T hi) {
  return FirstStop<false>(hn::ScalableTag<T>(), p, n, RangeTest<T>(lo, hi));
}
template <typename T>
size_t FirstInRangeT(const T* p, size_t n, T lo, T hi) {
  return FirstStop<true>(hn::ScalableTag<T>(), p, n, RangeTest<T>(lo, hi));
}

#define RYM_FLOODFILL_SCAN_NAMES(tag, T)                                                       \
  size_t EqualPrefix_##tag(const T* p, size_t n, T v) { return EqualPrefixT(p, n, v); }        \
  size_t FirstEqual_##tag(const T* p, size_t n, T v) { return FirstEqualT(p, n, v); }          \
  size_t RangePrefix_##tag(const T* p, size_t n, T lo, T hi) { return RangePrefixT(p, n, lo, hi); } \
  size_t FirstInRange_##tag(const T* p, size_t n, T lo, T hi) { return FirstInRangeT(p, n, lo, hi); }
RYM_FLOODFILL_SCAN_NAMES(8u, uint8_t)
RYM_FLOODFILL_SCAN_NAMES(16u, uint16_t)
RYM_FLOODFILL_SCAN_NAMES(32s, int32_t)
RYM_FLOODFILL_SCAN_NAMES(32f, float)
#undef RYM_FLOODFILL_SCAN_NAMES

// c - minDelta <= n <= c + maxDelta, exactly: unsigned saturation only widens a bound past
// the type's range, where it restricts nothing anyway.
template <typename T>
HWY_INLINE bool GradPassScalar(T n, T c, T minDelta, T maxDelta) {
  return uint32_t(int32_t(n) + int32_t(minDelta) - int32_t(c)) <= uint32_t(minDelta) + uint32_t(maxDelta);
}

template <class D>
HWY_INLINE auto GradPass(hn::Vec<D> x, hn::Vec<D> c, hn::Vec<D> vMin, hn::Vec<D> vMax) {
  const auto lo = hn::SaturatedSub(c, vMin), hi = hn::SaturatedAdd(c, vMax);
  return hn::And(hn::Eq(hn::Max(x, lo), x), hn::Eq(hn::Min(x, hi), x));
}

// Grows the run and marks the map bytes of the pixels that join (value 1). Candidate i joins
// from its left neighbour q[i - 1] or from the popped run's pixel p[i] (4-connected) or one
// of p[i - 1], p[i], p[i + 1] (8-connected) whose relative column lies in first..last; the
// 4-connected run is the columns 0..last (first = 0). 8-connected, whole vectors are taken
// only while the parent pixel right of the last lane is inside the row, and only with
// first <= 0.
template <bool k8, typename T>
size_t GradGrowT(const T* q, const T* p, uint8_t* map, size_t n, ptrdiff_t first, ptrdiff_t last, T minDelta,
                 T maxDelta) {
  using D = hn::ScalableTag<T>;
  const D d;
  const hn::Rebind<uint8_t, D> d8;
  const size_t N = hn::Lanes(d);
  const ptrdiff_t iN = ptrdiff_t(N);
  const auto vMin = hn::Set(d, minDelta), vMax = hn::Set(d, maxDelta);
  const auto ones = hn::Set(d8, uint8_t{1});
  // Lanes of the vector at i whose index j satisfies j <= bound.
  auto upTo = [&](ptrdiff_t bound, size_t i) {
    const ptrdiff_t k = bound - ptrdiff_t(i) + 1;
    return hn::FirstN(d, size_t(k < 0 ? 0 : k > iN ? iN : k));
  };
  auto unvisited = [&](size_t i) {
    if constexpr (sizeof(T) == 1) {
      return hn::Eq(hn::LoadU(d, map + i), hn::Zero(d));
    } else {
      return hn::Eq(hn::PromoteTo(d, hn::LoadU(d8, map + i)), hn::Zero(d));
    }
  };
  // Lanes of x (the candidates at i) that pass against the popped run; the run is read only
  // where some lane of the vector has a parent in it.
  auto fromRun = [&](hn::Vec<D> x, size_t i) {
    if (ptrdiff_t(i) > last + (k8 ? 1 : 0)) return hn::FirstN(d, 0);
    auto ok = hn::And(GradPass<D>(x, hn::LoadU(d, p + i), vMin, vMax), upTo(last, i));
    if constexpr (k8) {
      auto left = hn::And(GradPass<D>(x, hn::LoadU(d, p + i - 1), vMin, vMax), upTo(last + 1, i));
      if (i == 0 && first == 0) left = hn::AndNot(hn::FirstN(d, 1), left);
      const auto right = hn::And(GradPass<D>(x, hn::LoadU(d, p + i + 1), vMin, vMax), upTo(last - 1, i));
      ok = hn::Or(left, hn::Or(ok, right));
    }
    return ok;
  };
  auto joins = [&](size_t i) {
    const auto x = hn::LoadU(d, q + i);
    const auto ok = hn::Or(GradPass<D>(x, hn::LoadU(d, q + i - 1), vMin, vMax), fromRun(x, i));
    return hn::And(ok, unvisited(i));
  };
  size_t i = 0;
  if constexpr (!k8) {
    for (; i + 4 * N <= n; i += 4 * N) {
      const auto ok0 = joins(i), ok1 = joins(i + N), ok2 = joins(i + 2 * N), ok3 = joins(i + 3 * N);
      if (!hn::AllTrue(d, hn::And(hn::And(ok0, ok1), hn::And(ok2, ok3)))) break;
      for (size_t k = 0; k < 4; ++k) hn::StoreU(ones, d8, map + i + k * N);
    }
  }
  if (!k8 || first <= 0) {
    for (; i + N + (k8 ? 1 : 0) <= n; i += N) {
      hn::Mask<D> ok;
      if constexpr (k8) {
        const auto x = hn::LoadU(d, q + i);
        const auto open = unvisited(i);
        ok = GradPass<D>(x, hn::LoadU(d, q + i - 1), vMin, vMax);
        // Inside a smooth region every lane joins from its left neighbour: the popped run is
        // then not needed.
        if (hn::AllTrue(d, hn::And(ok, open))) {
          hn::StoreU(ones, d8, map + i);
          continue;
        }
        ok = hn::And(hn::Or(ok, fromRun(x, i)), open);
      } else {
        ok = joins(i);
      }
      const intptr_t k = hn::FindFirstTrue(d, hn::Not(ok));
      if (k >= 0) {
        hn::BlendedStore(ones, hn::FirstN(d8, size_t(k)), d8, map + i);  // the k lanes that joined
        return i + size_t(k);
      }
      hn::StoreU(ones, d8, map + i);
    }
  }
  if constexpr (!k8) {
    if (i < n && n >= N) {
      // The last vector ends at n; its lanes before i have joined already.
      const size_t j = n - N;
      const auto ok = hn::Or(joins(j), hn::FirstN(d, i - j));
      const intptr_t k = hn::FindFirstTrue(d, hn::Not(ok));
      const size_t end = k >= 0 ? j + size_t(k) : n;
      std::memset(map + i, 1, end - i);
      return end;
    }
  }
  for (; i < n; ++i) {
    if (map[i] != 0) return i;
    // The left neighbour of column 0 is the caller's pixel before q: a signed offset.
    const ptrdiff_t c = ptrdiff_t(i);
    bool ok = GradPassScalar(q[i], q[c - 1], minDelta, maxDelta);
    for (ptrdiff_t k = k8 ? c - 1 : c; !ok && k <= (k8 ? c + 1 : c); ++k)
      ok = k >= first && k <= last && GradPassScalar(q[i], p[k], minDelta, maxDelta);
    if (!ok) return i;
    map[i] = 1;
  }
  return n;
}
// The first candidate of a scan that joins from the popped run: the smallest i in 0..n-1 with
// map[i] == 0 whose pixel q[i] passes against the run's pixel p[i] (4-connected) or one of
// p[i - 1], p[i], p[i + 1] (8-connected) whose relative column lies in first..last; n when
// none does. Whole vectors read p[-1] to p[n] (8-connected); with fewer than a vector of
// candidates only the pixels the test names are read.
template <bool k8, typename T>
size_t GradFirstJoinT(const T* q, const T* p, const uint8_t* map, size_t n, ptrdiff_t first, ptrdiff_t last,
                      T minDelta, T maxDelta) {
  using D = hn::ScalableTag<T>;
  const D d;
  const hn::Rebind<uint8_t, D> d8;
  const size_t N = hn::Lanes(d);
  const ptrdiff_t iN = ptrdiff_t(N);
  const auto vMin = hn::Set(d, minDelta), vMax = hn::Set(d, maxDelta);
  // Lanes of the vector at i whose relative column j + shift lies in first..last.
  auto inRun = [&](size_t i, ptrdiff_t shift) {
    ptrdiff_t a = first - shift - ptrdiff_t(i), b = last - shift - ptrdiff_t(i) + 1;  // lanes a..b-1
    a = a < 0 ? 0 : a > iN ? iN : a;
    b = b < 0 ? 0 : b > iN ? iN : b;
    return hn::AndNot(hn::FirstN(d, size_t(a)), hn::FirstN(d, size_t(b)));
  };
  auto joins = [&](size_t i) {
    const auto x = hn::LoadU(d, q + i);
    auto ok = hn::And(GradPass<D>(x, hn::LoadU(d, p + i), vMin, vMax), inRun(i, 0));
    if constexpr (k8) {
      ok = hn::Or(ok, hn::And(GradPass<D>(x, hn::LoadU(d, p + i - 1), vMin, vMax), inRun(i, -1)));
      ok = hn::Or(ok, hn::And(GradPass<D>(x, hn::LoadU(d, p + i + 1), vMin, vMax), inRun(i, 1)));
    }
    if constexpr (sizeof(T) == 1) {
      return hn::And(ok, hn::Eq(hn::LoadU(d, map + i), hn::Zero(d)));
    } else {
      return hn::And(ok, hn::Eq(hn::PromoteTo(d, hn::LoadU(d8, map + i)), hn::Zero(d)));
    }
  };
  if (n >= N) {
    size_t i = 0;
    for (; i + N <= n; i += N) {
      const intptr_t k = hn::FindFirstTrue(d, joins(i));
      if (k >= 0) return i + size_t(k);
    }
    if (i < n) {
      // The last vector ends at n; its lanes before i are known not to join.
      const size_t j = n - N;
      const intptr_t k = hn::FindFirstTrue(d, hn::AndNot(hn::FirstN(d, i - j), joins(j)));
      if (k >= 0) return j + size_t(k);
    }
    return n;
  }
  for (size_t i = 0; i < n; ++i) {
    if (map[i] != 0) continue;
    const ptrdiff_t c = ptrdiff_t(i);
    for (ptrdiff_t k = k8 ? c - 1 : c; k <= (k8 ? c + 1 : c); ++k)
      if (k >= first && k <= last && GradPassScalar(q[i], p[k], minDelta, maxDelta)) return i;
  }
  return n;
}
size_t GradFirstJoin_8u(const uint8_t* q, const uint8_t* p, const uint8_t* map, size_t n, ptrdiff_t first,
                        ptrdiff_t last, uint8_t mn, uint8_t mx) {
  return GradFirstJoinT<false>(q, p, map, n, first, last, mn, mx);
}
size_t GradFirstJoin_16u(const uint16_t* q, const uint16_t* p, const uint8_t* map, size_t n, ptrdiff_t first,
                         ptrdiff_t last, uint16_t mn, uint16_t mx) {
  return GradFirstJoinT<false>(q, p, map, n, first, last, mn, mx);
}
size_t GradFirstJoin8_8u(const uint8_t* q, const uint8_t* p, const uint8_t* map, size_t n, ptrdiff_t first,
                         ptrdiff_t last, uint8_t mn, uint8_t mx) {
  return GradFirstJoinT<true>(q, p, map, n, first, last, mn, mx);
}
size_t GradFirstJoin8_16u(const uint16_t* q, const uint16_t* p, const uint8_t* map, size_t n, ptrdiff_t first,
                          ptrdiff_t last, uint16_t mn, uint16_t mx) {
  return GradFirstJoinT<true>(q, p, map, n, first, last, mn, mx);
}
size_t GradGrow8_8u(const uint8_t* q, const uint8_t* p, uint8_t* map, size_t n, ptrdiff_t first, ptrdiff_t last,
                    uint8_t mn, uint8_t mx) {
  return GradGrowT<true>(q, p, map, n, first, last, mn, mx);
}
size_t GradGrow8_16u(const uint16_t* q, const uint16_t* p, uint8_t* map, size_t n, ptrdiff_t first,
                     ptrdiff_t last, uint16_t mn, uint16_t mx) {
  return GradGrowT<true>(q, p, map, n, first, last, mn, mx);
}
size_t GradGrow_8u(const uint8_t* q, const uint8_t* p, uint8_t* map, size_t n, size_t nPop, uint8_t mn,
                   uint8_t mx) {
  return GradGrowT<false>(q, p, map, n, 0, ptrdiff_t(nPop) - 1, mn, mx);
}
size_t GradGrow_16u(const uint16_t* q, const uint16_t* p, uint8_t* map, size_t n, size_t nPop, uint16_t mn,
                    uint16_t mx) {
  return GradGrowT<false>(q, p, map, n, 0, ptrdiff_t(nPop) - 1, mn, mx);
}

size_t MarkNonZeroRow_8u32s(const uint8_t* s, int32_t* o, size_t n) {
  const hn::ScalableTag<int32_t> d32;
  const hn::Rebind<uint8_t, decltype(d32)> d8;
  const size_t N = hn::Lanes(d32);
  const auto big = hn::Set(d32, 2147483647);
  size_t zeros = 0;
  size_t i = 0;
  for (; i + N <= n; i += N) {
    const auto zero = hn::Eq(hn::PromoteTo(d32, hn::LoadU(d8, s + i)), hn::Zero(d32));
    zeros += hn::CountTrue(d32, zero);
    hn::StoreU(hn::IfThenZeroElse(zero, big), d32, o + i);
  }
  for (; i < n; ++i) {
    zeros += s[i] == 0;
    o[i] = s[i] != 0 ? 2147483647 : 0;
  }
  return n - zeros;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FLOODFILL_KERNELS_INL_H_
