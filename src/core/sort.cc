// In-place ascending sort of doubles: quicksort without recursion (median-of-three pivot,
// equal run set aside, selection sort for short ranges) over a fixed stack of pending ranges.
#include <cmath>
#include <cstdint>
#include <utility>

#include "common/status.h"
#include "core/arith.h"

namespace rym {
namespace {

// Selection sort: the largest (leftmost among equals) goes to the end, repeatedly.
void SelectionSort(double* lo, double* hi) {
  for (; hi > lo; --hi) {
    double* best = lo;
    for (double* q = lo + 1; q <= hi; ++q)
      if (*q > *best) best = q;
    std::swap(*best, *hi);
  }
}

// Ordered comparisons only; the range holds no NaN.
void QuickSortNumbers(double* first, double* last, int32_t* maxPending) {
  double* startOf[64];
  double* endOf[64];
  int32_t pending = 1;  // the current range; stored ranges use slots 1 upward
  int32_t deepest = 0;
  double* lo = first;
  double* hi = last;
  while (pending != 0) {
    const int64_t n = hi - lo + 1;
    if (n <= 9) {
      SelectionSort(lo, hi);
      if (--pending != 0) {
        lo = startOf[pending];
        hi = endOf[pending];
      }
      continue;
    }
    if (*lo > *hi) std::swap(*lo, *hi);
    double* mid = lo + (n >> 1);
    if (*mid > *hi) std::swap(*mid, *hi);
    if (*lo > *mid) std::swap(*lo, *mid);
    const double p = *mid;

    double* i = lo + 1;
    double* j = hi;
    for (;;) {
      if (j <= i) break;
      if (*i <= p) {
        while (i < j && *i <= p) ++i;
        if (j <= i) break;
      }
      if (*j > p) {
        while (j > i && *j > p) --j;
      }
      if (i < j) {
        std::swap(*i, *j);
        ++i;
        --j;
      } else {
        break;
      }
    }
    // The run equal to the pivot between the parts is in its final place.
    double* li = i;
    while (li > lo && *li >= p) --li;
    double* rj = j;
    while (rj < hi && *rj <= p) ++rj;

    if ((li - lo) < (hi - rj)) {
      if (li == lo) {
        lo = rj;
      } else {
        startOf[pending] = rj;
        endOf[pending] = hi;
        ++pending;
        hi = li;
      }
    } else {
      if (rj == hi) {
        hi = li;
      } else {
        startOf[pending] = lo;
        endOf[pending] = li;
        ++pending;
        lo = rj;
      }
    }
    if (pending - 1 > deepest) deepest = pending - 1;
  }
  if (maxPending) *maxPending = deepest;
}

}  // namespace

void SortAscend_64f_Kernel(double* p, int32_t len, int32_t* maxPending) {
  if (maxPending) *maxPending = 0;
  // NaNs compare false with everything and could stall the partition: they are moved to
  // the end first, and the numbers before them are sorted.
  int64_t numbers = 0;
  for (int64_t i = 0; i < len; ++i) {
    if (!std::isnan(p[i])) {
      if (i != numbers) std::swap(p[numbers], p[i]);
      ++numbers;
    }
  }
  if (numbers >= 2) QuickSortNumbers(p, p + numbers - 1, maxPending);
}

RymResult SortAscend_64f_I(double* pSrcDst, int32_t len) {
  RYM_RETURN_IF(!pSrcDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (len == 1) return rymOk;
  SortAscend_64f_Kernel(pSrcDst, len, nullptr);
  return rymOk;
}

}  // namespace rym
