// Dispatched run scans of the seed fills and of marker labelling. Each takes n elements from
// p and returns a count; none reads outside [p, p + n) (the floating-range growth also reads
// q[-1], which the caller guarantees). Nothing here checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

// The run scans of one element type, chosen once per call.
template <typename T>
struct RunScans {
  // Leading elements equal to v (ordered equality for floats).
  size_t (*equalPrefix)(const T* p, size_t n, T v);
  // Index of the first element equal to v, n when none is.
  size_t (*firstEqual)(const T* p, size_t n, T v);
  // Leading elements inside [lo, hi] (ordered comparisons for floats).
  size_t (*rangePrefix)(const T* p, size_t n, T lo, T hi);
  // Index of the first element inside [lo, hi], n when none is.
  size_t (*firstInRange)(const T* p, size_t n, T lo, T hi);
};
template <typename T>
RunScans<T> ChooseRunScans();

// Floating-range growth to the right, one channel, 4-connected, 8u and 16u: candidate i
// (row q, i = 0..n-1) joins while map[i] is 0 and q[i] lies in [c - minDelta, c + maxDelta]
// for c = q[i - 1] or, when i < nPop, for c = p[i] (the popped run's pixel beside it).
// Returns the number that join in a row and sets their map bytes to 1.
template <typename T>
using GradGrowFn = size_t (*)(const T* q, const T* p, uint8_t* map, size_t n, size_t nPop, T minDelta,
                              T maxDelta);
template <typename T>
GradGrowFn<T> ChooseGradGrow();

// The same growth, 8-connected: candidate i also joins from the popped run's pixel i - 1, i or
// i + 1 where that pixel's relative column lies in first..last (first <= 0); p[-1] and q[-1]
// must be readable.
template <typename T>
using GradGrow8Fn = size_t (*)(const T* q, const T* p, uint8_t* map, size_t n, ptrdiff_t first, ptrdiff_t last,
                               T minDelta, T maxDelta);
template <typename T>
GradGrow8Fn<T> ChooseGradGrow8();

// The first candidate of a floating-range scan, one channel, 8u and 16u: the smallest i in
// 0..n-1 with map[i] == 0 whose pixel q[i] lies in [c - minDelta, c + maxDelta] for c = p[i]
// (4-connected) or one of p[i - 1], p[i], p[i + 1] (8-connected), counting only the popped
// run's pixels, at relative columns first..last; n when none. With n of a vector or more,
// q[0..n-1] and p[-1..n] must be readable.
template <typename T>
using GradFirstJoinFn = size_t (*)(const T* q, const T* p, const uint8_t* map, size_t n, ptrdiff_t first,
                                   ptrdiff_t last, T minDelta, T maxDelta);
template <typename T, bool k8>
GradFirstJoinFn<T> ChooseGradFirstJoin();

// Marking of the 8u32s labelling: d[i] = s[i] != 0 ? 2147483647 : 0; returns the number of
// non-zero s[i].
size_t MarkNonZero_8u32s(const uint8_t* s, int32_t* d, size_t n);

}  // namespace rym
