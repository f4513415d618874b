// How a kernel walks a row of n elements in vectors of N, written once; re-included once per
// target. Three policies, each with the forms its callers need:
//   overlapping last vector   VectorRun, VectorRunFrom, VectorRunRange, VectorRunCovering:
//                             whole vectors, then one vector that ends at the row's end (it
//                             overlaps the one before), for kernels that give every element
//                             one formula, so an element formed twice gets the same value;
//   aligned stores            VectorRunAlignedStores: the same elements, every store after
//                             the first at a vector-aligned address;
//   scalar tail               VectorRunWhole, VectorRunScalarTail: whole vectors, then one
//                             element at a time (by the caller, or through the same step on a
//                             one-lane tag), for rows where no element may be formed twice.
// Every vector step starts at an element in [0, n - N] and every one-lane step in [0, n), so a
// body that touches only its own elements stays inside the row. The one exception is
// VectorRunCovering's single step for n < N, which its comment states.
#if defined(RYM_COMMON_LOOP_POLICY_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COMMON_LOOP_POLICY_INL_H_
#undef RYM_COMMON_LOOP_POLICY_INL_H_
#else
#define RYM_COMMON_LOOP_POLICY_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Software prefetch of the line `extra` bytes past 4 KiB beyond p, for loops that stream
// rows beyond L2: the hardware streams restart at every 4 KiB page and a row spans several.
// Prefetches never fault; the address is formed as an integer.
template <typename T>
HWY_INLINE void PrefetchAhead(const T* p, uintptr_t extra = 0) {
  hwy::Prefetch(reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(p) + 4096 + extra));
}

// Runs body(e) over [0, n) in steps of N and finishes with one step that ends at n, for
// kernels that give every element one formula (an element formed twice gets the same
// value). Returns the elements done (0 when n < N).
template <class Body>
HWY_INLINE size_t VectorRun(size_t n, size_t N, const Body& body) {
  if (n < N) return 0;
  size_t e = 0;
  for (; e + N <= n; e += N) body(e);
  if (e < n) body(n - N);
  return n;
}

// VectorRun over [begin, end) for a kernel whose caller forms what is left: whole vectors from
// begin, then one that ends at end; returns the first element not done (end, or begin when
// the range is shorter than a vector or empty). Written as its own loop on the kernel's
// indices, against the last start: through VectorRun's offsets and bound the fused 8u row
// pass ran 15% more instructions (three more a vector).
template <class Body>
HWY_INLINE int64_t VectorRunFrom(int64_t begin, int64_t end, int64_t N, const Body& body) {
  const int64_t last = end - N;
  if (last < begin) return begin;
  int64_t e = begin;
  for (; e <= last; e += N) body(e);
  if (e < end) body(last);
  return end;
}

// VectorRun over [begin, end), with a range shorter than one vector done one element at a
// time by one(i).
template <class VecBody, class OneBody>
HWY_INLINE void VectorRunRange(size_t begin, size_t end, size_t N, const VecBody& vec,
                               const OneBody& one) {
  if (end <= begin) return;
  if (end - begin < N) {
    for (size_t i = begin; i < end; ++i) one(i);
    return;
  }
  VectorRun(end - begin, N, [&](size_t e) { vec(begin + e); });
}

// body(e) over [0, n) in steps of N, the last step ending at n, or for n < N one step at 0
// that also forms the elements [n, N): for a lead-in whose body may form those (the steps
// after it write them again with the same values), such as the unaligned vectors before the
// first aligned store. One body call site for the last step, as the loop above it.
template <class Body>
HWY_INLINE void VectorRunCovering(size_t n, size_t N, const Body& body) {
  size_t e = 0;
  for (; e + N <= n; e += N) body(e);
  if (e < n) body(e == 0 ? 0 : n - N);
}

// VectorRun whose steps after the first store to dst + e at vector-aligned addresses: the
// first step covers the elements before the first aligned one. The same elements as
// VectorRun, some formed twice. Stores split across cache lines made the 8u16s three-tap
// rows at 1920 x 1082 about 12% slower on AVX2.
template <class T, class Body>
HWY_INLINE size_t VectorRunAlignedStores(size_t n, size_t N, const T* dst, const Body& body) {
  if (n < N) return 0;
  const size_t vecBytes = N * sizeof(T) < 64 ? N * sizeof(T) : 64;
  const size_t head = ((0 - reinterpret_cast<uintptr_t>(dst)) & (vecBytes - 1)) / sizeof(T);
  if (head == 0 || n < head + N) return VectorRun(n, N, body);
  body(0);
  return head + VectorRun(n - head, N, [&](size_t e) { body(head + e); });
}

// body(i) at i = begin, begin + N, ... for every whole vector inside [begin, end); returns
// the first i not done: the whole-vector part of VectorRunScalarTail, for kernels whose
// remainder another form of the caller's takes (edge positions, one lane at a time).
template <class Body>
HWY_INLINE int64_t VectorRunWhole(int64_t begin, int64_t end, int64_t N, const Body& body) {
  int64_t i = begin;
  for (; i + N <= end; i += N) body(i);
  return i;
}

// step(d, e) over [0, n): whole vectors of T on d, then each remaining element on a one-lane
// tag of the same type.
template <typename T, class Step>
HWY_INLINE void VectorRunScalarTail(int64_t n, const Step& step) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t e = 0;
  for (; e + N <= n; e += N) step(d, e);
  const hn::CappedTag<T, 1> d1;
  for (; e < n; ++e) step(d1, e);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
