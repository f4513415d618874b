// Five-by-five Laplace kernels (rows A -1 -3 -4 -3 -1, B -3 0 6 0 -3, C -4 6 20 6 -4, then B and
// A again): a row-tap pass writes the A, B and C responses of one source row; a combine pass
// adds the A, B, C, B, A tap rows of five consecutive source rows.
#include <cstdint>

#include "common/machine.h"
#include "filter/fixed/fixed.h"

namespace rym {
namespace {

// Integer taps: exact in 32 bits, stored in the tap rows' width.
template <int K, typename T, typename A>
void RowTapsInt(const T* s, A* pA, A* pB, A* pC, int len) {
  for (int i = 0; i < len; ++i) {
    const int32_t o = int32_t(s[i]) + s[i + 4 * K];
    const int32_t m = int32_t(s[i + K]) + s[i + 3 * K];
    const int32_t c = s[i + 2 * K];
    pA[i] = A(-o - 3 * m - 4 * c);
    pB[i] = A(6 * c - 3 * o);
    pC[i] = A(20 * c + 6 * m - 4 * o);
  }
}

// 32f taps with the stated grouping (n = 0 - O, so a zero pair gives +0.0).
template <int K>
void RowTaps32f(const float* s, float* pA, float* pB, float* pC, int len) {
  for (int i = 0; i < len; ++i) {
    const float o = s[i] + s[i + 4 * K];
    const float m = s[i + K] + s[i + 3 * K];
    const float c = s[i + 2 * K];
    const float n = 0.0f - o;
    const float c3 = c * 3.0f, c4 = c * 4.0f, m3 = m * 3.0f;
    pA[i] = (n - m3) - c4;
    pB[i] = n * 3.0f + (c3 + c3);
    pC[i] = (n * 4.0f + (m3 + m3)) + ((c4 + c4) + ((c3 + c3) + (c3 + c3)));
  }
}

template <bool kKeepAlpha, typename A, typename D, class Store>
void Combine(const A* r0, const A* r1, const A* r2, const A* r3, const A* r4, D* pDst, int len,
             Store&& store) {
  for (int i = 0; i < len; ++i) {
    if (kKeepAlpha && i % 4 == 3) continue;
    pDst[i] = store(r0[i], r1[i], r2[i], r3[i], r4[i]);
  }
}

template <typename A>
int64_t Sum5(A a, A b, A c, A d, A e) {
  return int64_t(a) + b + c + d + e;
}
uint8_t Store8u(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return SaturateToU8(Sum5(a, b, c, d, e));
}
int16_t Store16s(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  return SaturateToS16(Sum5(a, b, c, d, e));
}
float Store32f(float a, float b, float c, float d, float e) {
  return (((a + b) + c) + d) + e;
}

}  // namespace

#define RYM_LAPLACE5_TAPS_DEF(E, T, A, IMPL)                                                 \
  void Laplace5x5RowTaps_##E##_C1(const T* s, A* a, A* b, A* c, int len) { IMPL<1>(s, a, b, c, len); } \
  void Laplace5x5RowTaps_##E##_C3(const T* s, A* a, A* b, A* c, int len) { IMPL<3>(s, a, b, c, len); } \
  void Laplace5x5RowTaps_##E##_C4(const T* s, A* a, A* b, A* c, int len) { IMPL<4>(s, a, b, c, len); }
RYM_LAPLACE5_TAPS_DEF(8u16s, uint8_t, int16_t, RowTapsInt)
RYM_LAPLACE5_TAPS_DEF(16s32s, int16_t, int32_t, RowTapsInt)
RYM_LAPLACE5_TAPS_DEF(32f, float, float, RowTaps32f)

#define RYM_LAPLACE5_COMBINE_DEF(E, A, D, STORE)                                              \
  void Laplace5x5Combine_##E(const A* r0, const A* r1, const A* r2, const A* r3, const A* r4, \
                             D* pDst, int len) {                                              \
    Combine<false>(r0, r1, r2, r3, r4, pDst, len, STORE);                                     \
  }                                                                                           \
  void Laplace5x5Combine_##E##_C4KeepAlpha(const A* r0, const A* r1, const A* r2,            \
                                           const A* r3, const A* r4, D* pDst, int len) {      \
    Combine<true>(r0, r1, r2, r3, r4, pDst, len, STORE);                                      \
  }
RYM_LAPLACE5_COMBINE_DEF(16s8u, int16_t, uint8_t, Store8u)
RYM_LAPLACE5_COMBINE_DEF(32s16s, int32_t, int16_t, Store16s)
RYM_LAPLACE5_COMBINE_DEF(32f, float, float, Store32f)

}  // namespace rym
