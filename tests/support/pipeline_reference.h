// Plain scalar references of the row pipeline: the bordered row e(p) of one row under every
// border code the pipeline accepts, and exact row sums. Written from the border table
// directly (reflections folded one step at a time), independent of the library's builders.
#pragma once

#include <cstdint>
#include <vector>

namespace rymtest {

// Source index of e(p) in a row of width w (may lie outside [0, w) on a side in memory), or
// kBorderConstant. code: 0xF0, or low nibble 1, 3, 6 with any side flags.
constexpr int64_t kBorderConstant = INT64_MIN;

inline int64_t BorderedIndex(int64_t w, int code, int64_t p) {
  const bool lf = (code & 0x40) != 0, rf = (code & 0x80) != 0;
  int rule = code & 0x0F;
  if (w == 1 && !lf && !rf && rule != 6) rule = 1;
  int64_t q = p;
  for (;;) {
    if (q >= 0 && q < w) return q;
    if (q < 0 && lf) return q;
    if (q >= w && rf) return q;
    if (rule == 6) return kBorderConstant;
    if (rule == 1) return q < 0 ? 0 : w - 1;
    // mirror: reflect about the edge pixel without repeating it, again and again
    q = q < 0 ? -q : 2 * (w - 1) - q;
  }
}

// e(-a) .. e(w + K - 2 - a) for channel-interleaved rows of C elements per pixel; element
// (p + a) * C + c of the result is channel c of e(p).
template <typename T>
std::vector<T> BorderedRow(const T* row, int w, int C, int K, int a, int code, const T* value) {
  std::vector<T> e;
  e.reserve(size_t(w + K - 1) * C);
  for (int64_t p = -a; p < int64_t(w) + K - 1 - a; ++p) {
    const int64_t s = BorderedIndex(w, code, p);
    for (int c = 0; c < C; ++c) e.push_back(s == kBorderConstant ? value[c] : row[s * C + c]);
  }
  return e;
}

// The exact sum over j of tap j x e(x - a + j) for channel c (double: exact for 16-bit data
// and moderate kernel sizes).
template <typename T, typename Tap>
double ExactRowSum(const std::vector<T>& e, int C, int x, int c, const Tap* taps, int K) {
  double s = 0;
  for (int j = 0; j < K; ++j) s += double(taps[j]) * double(e[size_t(x + j) * C + c]);
  return s;
}

}  // namespace rymtest
