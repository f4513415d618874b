// The 16u filter-stage kernels: an integer row pass (products of the signed taps and the
// unsigned pixels, pairs added first, >> 10 arithmetic, all in wrapping 32-bit arithmetic)
// and a column pass whose form depends on the kernel size and on whether a sample lies in the
// whole groups of eight samples of the row (float sum, rounded to nearest even) or in the
// tail (truncated float sum, or for general sizes the exact integer sum, + 2^(shift-1) and
// >> shift). The groups count samples, so three channels split at 8 floor(3W / 8).
#include <cstring>

#include "common/machine.h"
#include "pyramid/down/filter_frame.h"
#include "pyramid/down/filter_taps.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

enum class Form16u { kK3, kK5, kKN };

// v = f 2^-shift saturated to int32, rounded to nearest (the current rounding mode).
inline int32_t GroupConvert(float f, float scale) {
  const float x = f * scale;
  if (!(x < 2147483648.0f)) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
  return CvtNearestToI32(x);
}
inline int32_t ShiftRound(int32_t s, int shift) {
  return int32_t(uint32_t(s) + (uint32_t(1) << (shift - 1))) >> shift;
}

template <int C>
void RowPass16u(const uint16_t* p, int32_t* out, int64_t W, int64_t a, const RymPyramidLayerDownTables* tb) {
  auto sample = [&](int64_t x, int ch) { return int32_t(p[MirrorOnce(x, W) * C + ch]); };
  const int32_t t0 = TapI(tb, 0);
  for (int64_t x = 0; x < W; ++x) {
    const bool edge = x < a || x >= W - a;
    for (int ch = 0; ch < C; ++ch) {
      uint32_t s = uint32_t(t0) * uint32_t(p[x * C + ch]);
      for (int64_t d = 1; d <= a; ++d) {
        const int32_t pair = edge ? sample(x - d, ch) + sample(x + d, ch)
                                  : int32_t(p[(x - d) * C + ch]) + int32_t(p[(x + d) * C + ch]);
        s += uint32_t(TapI(tb, d)) * uint32_t(pair);
      }
      out[x * C + ch] = int32_t(s) >> 10;
    }
  }
}

template <Form16u F>
void ColPass16u(int32_t* const* b, int32_t* out, int64_t n, int64_t k, int shift,
                const RymPyramidLayerDownTables* tb) {
  const int64_t a = k / 2;
  const float scale = PowTwoNeg_32f(shift);
  const int64_t groups = n / 8 * 8;
  for (int64_t j = 0; j < n; ++j) {
    const bool group = j < groups;
    int32_t v;
    if constexpr (F == Form16u::kK3) {
      const int32_t s = WrapAdd32(b[0][j], b[2][j]);
      const float f = FusedMulAdd(float(s), TapF(tb, 1), float(b[1][j]) * TapF(tb, 0));
      v = group ? GroupConvert(f, scale) : ShiftRound(CvtTruncToI32(f), shift);
    } else if constexpr (F == Form16u::kK5) {
      const float c = float(b[2][j]);
      const float s1 = float(WrapAdd32(b[1][j], b[3][j]));
      const float s2 = float(WrapAdd32(b[0][j], b[4][j]));
      float f;
      if (group) {
        f = FusedMulAdd(c, TapF(tb, 0), FusedMulAdd(s1, TapF(tb, 1), s2 * TapF(tb, 2)));
        v = GroupConvert(f, scale);
      } else {
        f = FusedMulAdd(c, TapF(tb, 0), FusedMulAdd(s2, TapF(tb, 2), s1 * TapF(tb, 1)));
        v = ShiftRound(CvtTruncToI32(f), shift);
      }
    } else {
      if (group) {
        float f = float(b[a][j]) * TapF(tb, 0);
        for (int64_t d = 1; d <= a; ++d)
          f = FusedMulAdd(float(WrapAdd32(b[a - d][j], b[a + d][j])), TapF(tb, d), f);
        v = GroupConvert(f, scale);
      } else {
        uint32_t S = uint32_t(TapI(tb, 0)) * uint32_t(b[a][j]);
        for (int64_t d = 1; d <= a; ++d)
          S += uint32_t(TapI(tb, d)) * (uint32_t(b[a - d][j]) + uint32_t(b[a + d][j]));
        v = ShiftRound(int32_t(S), shift);
      }
    }
    out[j] = v;
  }
}

template <int C, Form16u F>
void Filter16u(const uint16_t* pSrc, int srcStep, int32_t* pWork, const RymPyramidLayerDownTables* tb,
               int workWidth, RymSize32 roi, int k, int shift) {
  const int64_t W = roi.width, a = k / 2;
  RunLayerDownFrame<uint16_t, int32_t>(
      pSrc, srcStep, roi.height, k, tb, false,
      [&](const uint16_t* row, int32_t* buf, RowPhase) { RowPass16u<C>(row, buf, W, a, tb); },
      [&](int32_t* const* window, int64_t y) { ColPass16u<F>(window, pWork + y * workWidth, W * C, k, shift, tb); });
}

}  // namespace

#define RYM_FILTER16U(NAME, C, FORM)                                                                \
  void NAME(const uint16_t* pSrc, int srcStep, int32_t* pWork, const RymPyramidLayerDownTables* pTables, \
            int workWidth, RymSize32 roi, int kernelSize, int shift, int, int) {                      \
    Filter16u<C, FORM>(pSrc, srcStep, pWork, pTables, workWidth, roi, kernelSize, shift);             \
  }
RYM_FILTER16U(LayerDownFilterK3_16u_C1R, 1, Form16u::kK3)
RYM_FILTER16U(LayerDownFilterK5_16u_C1R, 1, Form16u::kK5)
RYM_FILTER16U(LayerDownFilterKN_16u_C1R, 1, Form16u::kKN)
RYM_FILTER16U(LayerDownFilterK3_16u_C3R, 3, Form16u::kK3)
RYM_FILTER16U(LayerDownFilterK5_16u_C3R, 3, Form16u::kK5)
RYM_FILTER16U(LayerDownFilterKN_16u_C3R, 3, Form16u::kKN)
#undef RYM_FILTER16U

float PowTwoNeg_32f(int32_t n) {
  if (n > 150) n = 150;
  if (n < -128) n = -128;
  if (n == -128) return BitCast<float>(uint32_t(0x7F800000u));
  if (n == 150) return 0.0f;
  // 2^-n exactly: normal exponents through the exponent field, subnormals through the
  // mantissa.
  if (n <= 126) return BitCast<float>(uint32_t(127 - n) << 23);
  return BitCast<float>(uint32_t(1) << (149 - n));
}

}  // namespace rym
