// Centre-minus-window kernels: 3x3 high-pass (9c - W), 3x3 sharpen ((17c - W) / 8) and 5x5
// high-pass (25c - W), W the window sum. Column kernels build a window-sum row from the
// window's source rows (slide kernels move a five-row sum down one row); row kernels add
// three or five of its entries one pixel apart and combine them with the centre.
#include <hwy/cache_control.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "filter/fixed/fixed.h"

namespace rym {
namespace {

template <typename T>
const T* RowBelow(const T* p, int step, int rows) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) + int64_t(rows) * step);
}

// Entry x = fold of the N window rows' elements in column x (top row first).
template <int N, typename T, typename S, class Add>
void ColumnSum(const T* pSrc, S* pSums, int len, int srcStep, Add&& add) {
  for (int x = 0; x < len; ++x) {
    S acc = add(S(0), pSrc[x], true);
    for (int r = 1; r < N; ++r) acc = add(acc, RowBelow(pSrc, srcStep, r)[x], false);
    pSums[x] = acc;
  }
}

// q[x] loses the leaving row (pSrc) and gains the entering one, five rows below.
template <typename T, typename S>
void ColumnSlide(const T* pSrc, S* pSums, int len, int srcStep) {
  const T* enter = RowBelow(pSrc, srcStep, 5);
  for (int x = 0; x < len; ++x) pSums[x] = S((pSums[x] - S(pSrc[x])) + S(enter[x]));
}

// The 32f sums fill the rest of their last 16-byte block with 0.0.
void ZeroBlockTail(float* pSums, int len) {
  for (int x = len; x < ((len + 3) & ~3); ++x) pSums[x] = 0.0f;
}

enum class Layout { C1 = 1, C3 = 3, C4 = 4, C4KeepAlpha = 5 };
constexpr int Distance(Layout l) { return l == Layout::C4KeepAlpha ? 4 : int(l); }

// Per-element results. q points at the first of the element's window entries; k is the
// distance between them.
struct HighPass3x3 {
  static uint8_t At(uint8_t c, const uint16_t* q, int k) {
    return SaturateToU8(9 * int32_t(c) - (int32_t(q[0]) + q[k] + q[2 * k]));
  }
  static int16_t At(int16_t c, const int32_t* q, int k) {
    return SaturateToS16(9 * int64_t(c + 32768) - (int64_t(q[0]) + q[k] + q[2 * k]));
  }
  static float At(float c, const float* q, int k) { return ((9.0f * c - q[0]) - q[k]) - q[2 * k]; }
};
struct Sharpen3x3 {
  // Rounded to nearest, ties to even.
  static uint8_t At(uint8_t c, const uint16_t* q, int k) {
    int32_t v = 17 * int32_t(c) - (int32_t(q[0]) + q[k] + q[2 * k]);
    if (v < 0) v = 0;
    return SaturateToU8(((v + 4) >> 3) - (v % 16 == 4 ? 1 : 0));
  }
  static int16_t At(int16_t c, const int32_t* q, int k) {
    const int64_t v = 17 * int64_t(c + 32768) - (int64_t(q[0]) + q[k] + q[2 * k]) - 262144;
    return SaturateToS16((v + 3 + ((v >> 3) & 1)) >> 3);
  }
  static float At(float c, const float* q, int k) {
    return (((17.0f * c - q[0]) - q[k]) - q[2 * k]) * 0.125f;
  }
};
struct HighPass5x5 {
  static uint8_t At(uint8_t c, const uint16_t* q, int k) {
    return SaturateToU8(25 * int32_t(c) - (int32_t(q[0]) + q[k] + q[2 * k] + q[3 * k] + q[4 * k]));
  }
  static int16_t At(int16_t c, const int32_t* q, int k) {
    return SaturateToS16(25 * int64_t(c) -
                         (int64_t(q[0]) + q[k] + q[2 * k] + q[3 * k] + q[4 * k]));
  }
  static float At(float c, const float* q, int k) {
    return 25.0f * c - ((((q[0] + q[k]) + q[2 * k]) + q[3 * k]) + q[4 * k]);
  }
};

// Four-channel 32f 5x5 high-pass: a running horizontal sum per channel.
template <bool kKeepAlpha>
void HighPass5x5RunningC4(const float* pCentre, const float* pSums, float* pDst, int len) {
  const int pixels = len / 4;
  for (int ch = 0; ch < (kKeepAlpha ? 3 : 4); ++ch) {
    auto e = [&](int j) { return pSums[4 * j + ch]; };
    float s = 0.0f;
    for (int p = 0; p < pixels; ++p) {
      s = p == 0 ? (((e(0) + e(1)) + e(2)) + e(3)) + e(4) : (s - e(p - 1)) + e(p + 4);
      pDst[4 * p + ch] = 25.0f * pCentre[4 * p + ch] - s;
    }
  }
}

template <class Op, Layout kLayout, typename T, typename S>
void CentreWindowRow(const T* pCentre, const S* pSums, T* pDst, int len) {
  constexpr int k = Distance(kLayout);
  if constexpr (std::is_same_v<Op, HighPass5x5> && std::is_same_v<T, float> && k == 4) {
    HighPass5x5RunningC4<kLayout == Layout::C4KeepAlpha>(pCentre, pSums, pDst, len);
    return;
  }
  for (int i = 0; i < len; ++i) {
    if (kLayout == Layout::C4KeepAlpha && i % 4 == 3) continue;
    pDst[i] = Op::At(pCentre[i], pSums + i, k);
  }
}

}  // namespace

void ColumnSum3_8u16u(const uint8_t* pSrc, uint16_t* pSums, int len, int srcStep) {
  ColumnSum<3>(pSrc, pSums, len, srcStep,
               [](uint16_t a, uint8_t v, bool) { return uint16_t(a + v); });
}
void ColumnSum5_8u16u(const uint8_t* pSrc, uint16_t* pSums, int len, int srcStep) {
  ColumnSum<5>(pSrc, pSums, len, srcStep,
               [](uint16_t a, uint8_t v, bool) { return uint16_t(a + v); });
}
void ColumnSum3_16s32s(const int16_t* pSrc, int32_t* pSums, int len, int srcStep) {
  ColumnSum<3>(pSrc, pSums, len, srcStep,
               [](int32_t a, int16_t v, bool) { return a + (int32_t(v) + 32768); });
}
void ColumnSum5_16s32s(const int16_t* pSrc, int32_t* pSums, int len, int srcStep) {
  ColumnSum<5>(pSrc, pSums, len, srcStep, [](int32_t a, int16_t v, bool) { return a + v; });
}
// The top row starts the sum as it is (a -0.0 stays -0.0).
void ColumnSum3_32f(const float* pSrc, float* pSums, int len, int srcStep) {
  ColumnSum<3>(pSrc, pSums, len, srcStep,
               [](float a, float v, bool first) { return first ? v : a + v; });
  ZeroBlockTail(pSums, len);
}
void ColumnSum5_32f(const float* pSrc, float* pSums, int len, int srcStep) {
  ColumnSum<5>(pSrc, pSums, len, srcStep,
               [](float a, float v, bool first) { return first ? v : a + v; });
  ZeroBlockTail(pSums, len);
}
void ColumnSumSlide5_8u16u(const uint8_t* pSrc, uint16_t* pSums, int len, int srcStep) {
  ColumnSlide(pSrc, pSums, len, srcStep);
}
void ColumnSumSlide5_16s32s(const int16_t* pSrc, int32_t* pSums, int len, int srcStep) {
  ColumnSlide(pSrc, pSums, len, srcStep);
}
void ColumnSumSlide5_32f(const float* pSrc, float* pSums, int len, int srcStep) {
  ColumnSlide(pSrc, pSums, len, srcStep);
}

void StoreFence() { hwy::FlushStream(); }

#define RYM_CENTRE_WINDOW_OP_HighPass3x3Row HighPass3x3
#define RYM_CENTRE_WINDOW_OP_Sharpen3x3Row Sharpen3x3
#define RYM_CENTRE_WINDOW_OP_HighPass5x5Row HighPass5x5
#define RYM_CENTRE_WINDOW_DEF(NAME, E, S, L)                                                   \
  void NAME##_##E##_##L(const RYM_ELEM_##E* pCentre, const S* pSums, RYM_ELEM_##E* pDst,     \
                        int len) {                                                            \
    CentreWindowRow<RYM_CENTRE_WINDOW_OP_##NAME, Layout::L>(pCentre, pSums, pDst, len);       \
  }
RYM_CENTRE_WINDOW_KERNELS(RYM_CENTRE_WINDOW_DEF)

}  // namespace rym
