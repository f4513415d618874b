// The border index rule: which element of a row or column of n elements stands at a
// position p outside [0, n), by the border rule and the sides whose elements are in memory.
// Every family that makes up border elements (the border copies, the row pass's edges, the
// rows above and below a band) follows this one rule.
#pragma once

#include <cstdint>

#include "common/border_code.h"
#include "rymcv.h"

namespace rym {

// The mirror repeats with period 2(n - 1) (the edge element is not repeated). Its phase is
// p modulo that period, in [0, 2n - 2); consecutive positions have consecutive phases, so a
// border can be walked as runs. A lone element (n = 1) has phase 0 everywhere.
inline int64_t MirrorPeriod(int64_t n) { return n > 1 ? 2 * n - 2 : 0; }
inline int64_t MirrorPhase(int64_t p, int64_t n) {
  if (n == 1) return 0;
  const int64_t period = MirrorPeriod(n);
  const int64_t q = p % period;
  return q < 0 ? q + period : q;
}
// The element of phase k: k on the rising half, 2n - 2 - k on the falling one.
inline int64_t MirrorPhaseIndex(int64_t k, int64_t n) {
  return n == 1 ? 0 : (k < n ? k : MirrorPeriod(n) - k);
}
inline int64_t MirrorIndex(int64_t p, int64_t n) { return MirrorPhaseIndex(MirrorPhase(p, n), n); }

// One reflection about the nearer edge: where the side beyond the other edge is in memory,
// a reflection that leaves [0, n) there reads memory (one reflection always suffices).
inline int64_t MirrorOnce(int64_t p, int64_t n) { return p < 0 ? -p : 2 * (n - 1) - p; }

inline int64_t ReplicateIndex(int64_t p, int64_t n) { return p < 0 ? 0 : (p >= n ? n - 1 : p); }

// One axis of a border code: its rule and which of its two sides (before 0, after n - 1)
// are in memory. A lone element with neither side in memory is replicated under every
// rule but the constant one.
struct BorderAxis {
  static constexpr int64_t kConstant = INT64_MIN;

  int64_t n;
  int rule;  // rymBorderReplicate, rymBorderMirror or rymBorderConstant
  bool before, after;

  BorderAxis(int64_t extent, int borderRule, bool beforeInMemory, bool afterInMemory)
      : n(extent), rule(borderRule), before(beforeInMemory), after(afterInMemory) {
    if (n == 1 && !before && !after && rule != rymBorderConstant) rule = rymBorderReplicate;
  }
  // The horizontal and the vertical axis of a code.
  static BorderAxis Horizontal(int64_t width, int code) {
    return BorderAxis(width, BorderRule(code), LeftInMemory(code), RightInMemory(code));
  }
  static BorderAxis Vertical(int64_t height, int code) {
    return BorderAxis(height, BorderRule(code), TopInMemory(code), BottomInMemory(code));
  }

  // The index of the element that gives position p (outside [0, n) on a side in memory),
  // or kConstant.
  int64_t Source(int64_t p) const {
    if (p >= 0 && p < n) return p;
    if ((p < 0 && before) || (p >= n && after)) return p;
    if (rule == rymBorderConstant) return kConstant;
    if (rule == rymBorderReplicate) return ReplicateIndex(p, n);
    return before || after ? MirrorOnce(p, n) : MirrorIndex(p, n);
  }
};

}  // namespace rym
