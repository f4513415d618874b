// The two selections of a reconstruction, as ordered comparisons whose operand order is part
// of the result for floats (a NaN or a tie between zeros of opposite sign gives the second
// operand):
//   Inner(a, b): combines a value with a neighbour or the carry (dilation a > b ? a : b,
//                erosion a < b ? a : b);
//   Outer(m, t): holds the value at the mask (dilation m < t ? m : t, erosion m > t ? m : t).
// A sweep writes J[x] = Outer(I[x], Inner(S[x], carry)).
#pragma once

#include <limits>
#include <type_traits>

#include "morphology/reconstruct/reconstruct.h"

namespace rym {

template <typename T, ReconOp kOp>
struct ReconLattice {
  static constexpr bool kDilate = kOp == ReconOp::kDilate;
  static T Inner(T a, T b) {
    if constexpr (kDilate) return a > b ? a : b;
    else return a < b ? a : b;
  }
  static T Outer(T m, T t) {
    if constexpr (kDilate) return m < t ? m : t;
    else return m > t ? m : t;
  }
  // Inner(x, InnerIdentity) == x and Outer(x, OuterIdentity) == x for integer elements.
  static constexpr T InnerIdentity() {
    return kDilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
  }
  static constexpr T OuterIdentity() {
    return kDilate ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
  }
};

// An element counts as changed when its new value differs from the old one; for floats two
// NaNs count as equal (so a row that keeps its NaNs is stable) and so do -0 and +0.
template <typename T>
inline bool ElementChanged(T before, T after) {
  if constexpr (std::is_floating_point_v<T>) {
    return !(before == after) && !(before != before && after != after);
  } else {
    return before != after;
  }
}

}  // namespace rym
