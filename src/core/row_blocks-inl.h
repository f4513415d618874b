// Block drivers of the core's element-wise kernels; re-included once per target.
// A body handles one block of N elements through plain pointers; the drivers run it over
// whole blocks in place and once over a zero-padded stack copy of the remainder, so no
// element outside the caller's arrays is read or written. A body loads every input of its
// block before it stores, so a destination equal to a source is allowed.
#if defined(RYM_CORE_ROW_BLOCKS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_CORE_ROW_BLOCKS_INL_H_
#undef RYM_CORE_ROW_BLOCKS_INL_H_
#else
#define RYM_CORE_ROW_BLOCKS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

template <size_t kMax, typename TA, typename TO, class Body>
HWY_INLINE void ForBlocks1(const TA* a, TO* o, size_t n, size_t N, const Body& body) {
  size_t i = 0;
  for (; i + 2 * N <= n; i += 2 * N) {
    body(a + i, o + i);
    body(a + i + N, o + i + N);
  }
  for (; i + N <= n; i += N) body(a + i, o + i);
  if (i < n) {
    alignas(64) TA ta[kMax] = {};
    alignas(64) TO to[kMax] = {};
    const size_t r = n - i;
    std::memcpy(ta, a + i, r * sizeof(TA));
    body(ta, to);
    std::memcpy(o + i, to, r * sizeof(TO));
  }
}

template <size_t kMax, typename TA, typename TB, typename TO, class Body>
HWY_INLINE void ForBlocks2(const TA* a, const TB* b, TO* o, size_t n, size_t N, const Body& body) {
  size_t i = 0;
  for (; i + 2 * N <= n; i += 2 * N) {
    body(a + i, b + i, o + i);
    body(a + i + N, b + i + N, o + i + N);
  }
  for (; i + N <= n; i += N) body(a + i, b + i, o + i);
  if (i < n) {
    alignas(64) TA ta[kMax] = {};
    alignas(64) TB tb[kMax] = {};
    alignas(64) TO to[kMax] = {};
    const size_t r = n - i;
    std::memcpy(ta, a + i, r * sizeof(TA));
    std::memcpy(tb, b + i, r * sizeof(TB));
    body(ta, tb, to);
    std::memcpy(o + i, to, r * sizeof(TO));
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
