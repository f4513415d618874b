// Block drivers of the core's element-wise kernels; re-included once per target.
// A body handles one block of N elements through plain pointers; the drivers run it over
// whole blocks in place (from the first output address on a vector boundary) and over
// zero-padded stack copies of the head before it and the remainder, so no element outside
// the caller's arrays is read or written. A body loads every input of its
// block before it stores, so a destination equal to a source is allowed.
#if defined(RYM_CORE_ROW_BLOCKS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_CORE_ROW_BLOCKS_INL_H_
#undef RYM_CORE_ROW_BLOCKS_INL_H_
#else
#define RYM_CORE_ROW_BLOCKS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// Elements before the output reaches a whole-vector boundary (0 when it is not even
// element-aligned), at most n.
template <typename TO>
HWY_INLINE size_t HeadToAlign(const TO* o, size_t n, size_t N) {
  const size_t vecBytes = N * sizeof(TO);
  const uintptr_t addr = reinterpret_cast<uintptr_t>(o);
  if (N == 1 || addr % sizeof(TO) != 0 || addr % vecBytes == 0) return 0;
  const size_t head = (vecBytes - addr % vecBytes) / sizeof(TO);
  return head < n ? head : n;
}

template <size_t kMax, typename TA, typename TO, class Body>
HWY_INLINE void PaddedBlock1(const TA* a, TO* o, size_t r, const Body& body) {
  alignas(64) TA ta[kMax] = {};
  alignas(64) TO to[kMax] = {};
  std::memcpy(ta, a, r * sizeof(TA));
  body(ta, to);
  std::memcpy(o, to, r * sizeof(TO));
}

template <size_t kMax, typename TA, typename TB, typename TO, class Body>
HWY_INLINE void PaddedBlock2(const TA* a, const TB* b, TO* o, size_t r, const Body& body) {
  alignas(64) TA ta[kMax] = {};
  alignas(64) TB tb[kMax] = {};
  alignas(64) TO to[kMax] = {};
  std::memcpy(ta, a, r * sizeof(TA));
  std::memcpy(tb, b, r * sizeof(TB));
  body(ta, tb, to);
  std::memcpy(o, to, r * sizeof(TO));
}

template <size_t kMax, typename TA, typename TO, class Body>
HWY_INLINE void ForBlocks1(const TA* a, TO* o, size_t n, size_t N, const Body& body) {
  size_t i = HeadToAlign(o, n, N);
  if (i) PaddedBlock1<kMax>(a, o, i, body);
  for (; i + 2 * N <= n; i += 2 * N) {
    body(a + i, o + i);
    body(a + i + N, o + i + N);
  }
  for (; i + N <= n; i += N) body(a + i, o + i);
  if (i < n) PaddedBlock1<kMax>(a + i, o + i, n - i, body);
}

template <size_t kMax, typename TA, typename TB, typename TO, class Body>
HWY_INLINE void ForBlocks2(const TA* a, const TB* b, TO* o, size_t n, size_t N, const Body& body) {
  size_t i = HeadToAlign(o, n, N);
  if (i) PaddedBlock2<kMax>(a, b, o, i, body);
  for (; i + 2 * N <= n; i += 2 * N) {
    body(a + i, b + i, o + i);
    body(a + i + N, b + i + N, o + i + N);
  }
  for (; i + N <= n; i += N) body(a + i, b + i, o + i);
  if (i < n) PaddedBlock2<kMax>(a + i, b + i, o + i, n - i, body);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
