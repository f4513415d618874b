// Scalar reference of the low-precision 16s row pass: tap sums modulo 2^16, the Q14
// reciprocal of the divisor, the edge and interior forms and the fused five-tap case, over
// the bordered row of the shared pipeline reference.
#pragma once

#include <cstdint>
#include <vector>

#include "support/pipeline_reference.h"

namespace lowpref {

inline int16_t Recip(int divisor) { return int16_t(16384 / divisor); }

// Edge outputs: bits 14 .. 29 of S * r, S and the product taken modulo 2^32.
inline int16_t EdgeForm(int64_t S, int16_t r) {
  const uint32_t p = uint32_t(uint64_t(S)) * uint32_t(int32_t(r));
  return int16_t(uint16_t(p >> 14));
}
// Interior outputs: S cut to int16, times r exactly, floor shift by 14, saturated.
inline int16_t VectorForm(int64_t S, int16_t r) {
  const int64_t s16 = int16_t(uint16_t(uint64_t(S)));
  int64_t v = s16 * r;
  v = v >= 0 ? v / 16384 : -((-v + 16383) / 16384);  // floor
  return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

inline bool FusedCase(int C, int K, int a, int code, const int16_t* k, int w, int divisor) {
  return C == 1 && K == 5 && code == 1 && a == 2 && k[0] == k[4] && k[1] == k[3] && w >= 11 &&
         divisor == 16;
}

inline std::vector<int16_t> ReferenceRow(const int16_t* row, int w, int C, const int16_t* k, int K, int a,
                                  int code, const int16_t* value, int divisor) {
  const std::vector<int16_t> e = rymtest::BorderedRow(row, w, C, K, a, code, value);
  const int16_t r = Recip(divisor);
  const bool fused = FusedCase(C, K, a, code, k, w, divisor);
  const int n = w >= K ? w - K + 1 : 0;
  const int blocks = 8 * ((w - 2) / 8);
  std::vector<int16_t> out(size_t(w) * C);
  for (int x = 0; x < w; ++x) {
    for (int c = 0; c < C; ++c) {
      int64_t S = 0;
      for (int j = 0; j < K; ++j) S += int64_t(k[j]) * e[size_t(x + j) * C + c];
      int16_t v;
      if (fused) {
        v = x < blocks ? int16_t(int16_t(uint16_t(uint64_t(S))) >> 4)
                       : int16_t(uint16_t(uint64_t(S) >> 4));
      } else {
        const bool interior = w >= K && x >= a && x < a + n;
        v = interior ? VectorForm(S, r) : EdgeForm(S, r);
      }
      out[size_t(x) * C + c] = v;
    }
  }
  return out;
}

}  // namespace lowpref
