// The edge pieces of one bordered row, for any element type, channel count and kernel size.
//
// e(p) is pixel p of the row for 0 <= p < w; beyond the row a side flagged in memory
// (0x40 left, 0x80 right; 0xF0 sets both) reads the pixel there, otherwise the low nibble
// decides: 1 replicates the end pixel, 3 mirrors without repeating it (a mirrored position
// that falls beyond the other side is read from memory when that side is flagged, else
// reflected again, period 2(w - 1)), 6 gives the border value. A row one pixel wide with
// neither side flag acts as rule 1 unless the rule is 6.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

// Position of the pixel that stands for e(p), p outside [0, w), as a signed pixel index
// into the row (negative or >= w: memory beyond the row), or -2^62 for the border value.
constexpr int64_t kEdgeUseValue = INT64_MIN / 2;

struct RowEdgeRule {
  int rule;   // 1, 3 or 6 (after the width-1 rule)
  bool left;  // left side in memory
  bool right; // right side in memory

  RowEdgeRule(int borderType, int64_t w) {
    const int code = borderType & 0xFF;
    rule = code & 0x0F;
    left = (code & 0x40) != 0;
    right = (code & 0x80) != 0;
    if (w == 1 && rule != 6 && !left && !right) rule = 1;
  }

  static int64_t Fold(int64_t p, int64_t w) {
    if (w == 1) return 0;
    const int64_t period = 2 * (w - 1);
    int64_t q = p % period;
    if (q < 0) q += period;
    return q >= w ? period - q : q;
  }

  int64_t Source(int64_t p, int64_t w) const {
    if (p < 0) {
      if (left) return p;
      if (rule == 6) return kEdgeUseValue;
      if (rule == 1) return 0;
      const int64_t m = -p;  // mirror
      if (m < w || right) return m;
      return Fold(p, w);
    }
    if (right) return p;
    if (rule == 6) return kEdgeUseValue;
    if (rule == 1) return w - 1;
    const int64_t m = 2 * (w - 1) - p;
    if (m >= 0 || left) return m;
    return Fold(p, w);
  }
};

// Writes the pieces for kernel size k and anchor a at work (C elements per pixel) and
// returns the offset of the right piece in elements. values: C border values.
template <typename T>
inline int32_t BuildEdgePieces(const T* row, T* work, int64_t w, int C, int64_t k, int64_t a,
                             int borderType, const T* values) {
  const RowEdgeRule rule(borderType, w);
  auto put = [&](int64_t slot, int64_t p) {
    T* out = work + slot * C;
    if (p >= 0 && p < w) {
      for (int c = 0; c < C; ++c) out[c] = row[p * C + c];
      return;
    }
    const int64_t src = rule.Source(p, w);
    for (int c = 0; c < C; ++c) out[c] = src == kEdgeUseValue ? values[c] : row[src * C + c];
  };
  const int64_t r = k - 1 - a;
  if (w >= k) {
    const int64_t leftCount = a + k - 1;
    for (int64_t i = 0; i < leftCount; ++i) put(i, i - a);
    const int64_t rightCount = 2 * k - a - 2;
    for (int64_t i = 0; i < rightCount; ++i) put(leftCount + i, w - k + 1 + i);
    return int32_t(leftCount * C);
  }
  const int64_t total = w + k - 1;
  for (int64_t i = 0; i < total; ++i) put(i, i - a);
  (void)r;
  return int32_t(a * C);
}

}  // namespace rym
