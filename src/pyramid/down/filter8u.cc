// The 8u filter-stage kernels: an integer row pass (signed taps times pixels, pairs added
// first, >> 8 arithmetic, in wrapping 32-bit arithmetic) into int32 ring rows, and a column
// pass into the int16 work image whose form depends on the kernel size and on whether an
// element lies in the whole groups of eight elements of the row (float sum limited to the
// int16 range and rounded to nearest even) or in the tail (truncated float sum, or for general
// sizes the exact integer sum, + 2^(shift-1) and >> shift, limited). The groups count
// elements, so three channels split at 8 floor(3W / 8).
//
// The fused rate-2 kernel for five taps filters only the even columns into int16 rows and
// forms only the even rows, straight into the destination bytes.
#include <cstring>

#include "common/machine.h"
#include "pyramid/down/filter8u_vector.h"
#include "pyramid/down/filter_frame.h"
#include "pyramid/down/filter_taps.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

enum class Form8u { kK3, kK5, kKN };

inline int16_t Limit16(int32_t v) { return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// Group elements: f 2^-shift limited to [-32768, 32767] (upper bound first), nearest even.
inline int16_t GroupConvert(float f, float scale) {
  float v = f * scale;
  v = v < 32767.0f ? v : 32767.0f;
  v = v > -32768.0f ? v : -32768.0f;
  return int16_t(CvtNearestToI32(v));
}
// Tail elements: (t + 2^(shift-1)) >> shift, limited.
inline int16_t ShiftRound(int32_t t, int shift) {
  return Limit16(int32_t(uint32_t(t) + (uint32_t(1) << (shift - 1))) >> shift);
}

template <int C>
void RowPass8u(const uint8_t* p, int32_t* out, int64_t W, int64_t a, const RymPyramidLayerDownTables* tb) {
  const int32_t t0 = TapI(tb, 0);
  for (int64_t x = 0; x < W; ++x) {
    const bool edge = x < a || x >= W - a;
    for (int ch = 0; ch < C; ++ch) {
      uint32_t s = uint32_t(t0) * uint32_t(p[x * C + ch]);
      for (int64_t d = 1; d <= a; ++d) {
        const int64_t l = edge ? MirrorOnce(x - d, W) : x - d;
        const int64_t r = edge ? MirrorOnce(x + d, W) : x + d;
        s += uint32_t(TapI(tb, d)) * uint32_t(int32_t(p[l * C + ch]) + int32_t(p[r * C + ch]));
      }
      out[x * C + ch] = int32_t(s) >> 8;
    }
  }
}

template <Form8u F>
void ColPass8u(int32_t* const* b, int16_t* out, int64_t n, int64_t k, int shift, const RymPyramidLayerDownTables* tb) {
  const int64_t a = k / 2;
  const float scale = PowTwoNeg_32f(shift);
  const int64_t groups = n / 8 * 8;
  for (int64_t j = 0; j < n; ++j) {
    const bool group = j < groups;
    if constexpr (F == Form8u::kK3) {
      const int32_t s = WrapAdd32(b[0][j], b[2][j]);
      const float f = FusedMulAdd(TapF(tb, 1), float(s), TapF(tb, 0) * float(b[1][j]));
      out[j] = group ? GroupConvert(f, scale) : ShiftRound(CvtTruncToI32(f), shift);
    } else if constexpr (F == Form8u::kK5) {
      const float c = float(b[2][j]);
      const float s13 = float(WrapAdd32(b[1][j], b[3][j]));
      const float s04 = float(WrapAdd32(b[0][j], b[4][j]));
      if (group) {
        const float f = FusedMulAdd(TapF(tb, 0), c, FusedMulAdd(TapF(tb, 1), s13, TapF(tb, 2) * s04));
        out[j] = GroupConvert(f, scale);
      } else {
        const float f = FusedMulAdd(TapF(tb, 0), c, FusedMulAdd(TapF(tb, 2), s04, TapF(tb, 1) * s13));
        out[j] = ShiftRound(CvtTruncToI32(f), shift);
      }
    } else if (group) {
      float f = float(b[a][j]) * TapF(tb, 0);
      for (int64_t d = 1; d <= a; ++d) f = FusedMulAdd(float(WrapAdd32(b[a - d][j], b[a + d][j])), TapF(tb, d), f);
      out[j] = GroupConvert(f, scale);
    } else {
      uint32_t S = uint32_t(TapI(tb, 0)) * uint32_t(b[a][j]);
      for (int64_t d = 1; d <= a; ++d) S += uint32_t(TapI(tb, d)) * (uint32_t(b[a - d][j]) + uint32_t(b[a + d][j]));
      out[j] = ShiftRound(int32_t(S), shift);
    }
  }
}

template <int C, Form8u F>
void Filter8u(const uint8_t* pSrc, int srcStep, int16_t* pWork, const RymPyramidLayerDownTables* tb, int workWidth,
              RymSize32 roi, int k, int shift) {
  const int64_t W = roi.width, a = k / 2;
  RunLayerDownFrame<uint8_t, int32_t>(
      pSrc, srcStep, roi.height, k, tb, false,
      [&](const uint8_t* row, int32_t* buf, RowPhase) { RowPass8u<C>(row, buf, W, a, tb); },
      [&](int32_t* const* window, int64_t y) { ColPass8u<F>(window, pWork + y * workWidth, W * C, k, shift, tb); });
}

// A pair word: the even column's 16 bits low, the odd column's high.
inline uint32_t Pair(uint32_t even, uint32_t odd) { return (even & 0xFFFFu) | (odd << 16); }
inline uint8_t Byte(uint32_t v, uint32_t round, int shift) {
  const int32_t s = int32_t(v + round) >> shift;
  return uint8_t(s < 0 ? 0 : (s > 255 ? 255 : s));
}

}  // namespace

#define RYM_FILTER8U(NAME, C, FORM)                                                                        \
  void NAME(const uint8_t* pSrc, int srcStep, int16_t* pWork, const RymPyramidLayerDownTables* pTables,    \
            int workWidth, RymSize32 roi, int kernelSize, int shift, int, int) {                           \
    Filter8u<C, FORM>(pSrc, srcStep, pWork, pTables, workWidth, roi, kernelSize, shift);                   \
  }
RYM_FILTER8U(LayerDownFilterK3_8u_C1R, 1, Form8u::kK3)
RYM_FILTER8U(LayerDownFilterK5_8u_C1R, 1, Form8u::kK5)
RYM_FILTER8U(LayerDownFilterKN_8u_C1R, 1, Form8u::kKN)
RYM_FILTER8U(LayerDownFilterK3_8u_C3R, 3, Form8u::kK3)
RYM_FILTER8U(LayerDownFilterK5_8u_C3R, 3, Form8u::kK5)
RYM_FILTER8U(LayerDownFilterKN_8u_C3R, 3, Form8u::kKN)
#undef RYM_FILTER8U

void LayerDownFilterK5Rate2_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                   const RymPyramidLayerDownTables* tb, int dstStep, RymSize32 roi, int kernelSize,
                                   int shift, int, int) {
  const int64_t W = roi.width, half = (W + 1) / 2;
  const int32_t t0 = TapI(tb, 0), t1 = TapI(tb, 1), t2 = TapI(tb, 2);
  const uint32_t round = (uint32_t(1) << (shift - 1)) + (uint32_t(1) << (shift - 2));
  const int64_t blocks = (W / 2) / 8 * 8;
  // Even columns only; a horizontal value outside int16 keeps its low 16 bits.
  auto rowPass = [&](const uint8_t* p, int16_t* F, RowPhase) {
    auto px = [&](int64_t x) { return uint32_t(p[MirrorOnce(x, W)]); };
    auto scalar = [&](int64_t j) {
      const int64_t c = 2 * j;
      const uint32_t s = uint32_t(t0) * px(c) + uint32_t(t1) * (px(c - 1) + px(c + 1)) +
                         uint32_t(t2) * (px(c - 2) + px(c + 2));
      F[j] = Wrap16(int32_t(s) >> 8);
    };
    scalar(0);
    for (int64_t j = RowK5Rate2Even8uVec(p, F, 1, W, t0, t1, t2); j < half; ++j) scalar(j);
  };
  auto colPass = [&](int16_t* const* F, int64_t y) {
    uint8_t* d = pDst + y / 2 * int64_t(dstStep);
    // Block columns in pairs: the outer sums and the low and high product halves are added
    // as 32-bit pair words, so a carry out of the even half enters the odd half.
    for (int64_t j = ColK5Rate2Pairs8uVec(F, d, blocks, t0, t1, t2, round, shift); j < blocks; j += 2) {
      const int64_t o = j + 1;
      const uint32_t b1 = Pair(uint16_t(F[1][j]), uint16_t(F[1][o])) + Pair(uint16_t(F[3][j]), uint16_t(F[3][o]));
      const uint32_t b2 = Pair(uint16_t(F[0][j]), uint16_t(F[0][o])) + Pair(uint16_t(F[4][j]), uint16_t(F[4][o]));
      uint32_t lo = 0, hi = 0;
      auto add = [&](int32_t pe, int32_t po) {
        lo += Pair(uint32_t(pe), uint32_t(po) & 0xFFFFu);
        hi += Pair(uint32_t(pe) >> 16, uint32_t(po) >> 16);
      };
      add(t0 * F[2][j], t0 * F[2][o]);
      add(t1 * int16_t(b1 & 0xFFFFu), t1 * int16_t(b1 >> 16));
      add(t2 * int16_t(b2 & 0xFFFFu), t2 * int16_t(b2 >> 16));
      d[j] = Byte((hi << 16) | (lo & 0xFFFFu), round, shift);
      d[o] = Byte((hi & 0xFFFF0000u) | (lo >> 16), round, shift);
    }
    for (int64_t j = blocks; j < half; ++j) {
      const uint32_t v = uint32_t(t0) * uint32_t(int32_t(F[2][j])) +
                         uint32_t(t1) * uint32_t(int32_t(F[1][j]) + F[3][j]) +
                         uint32_t(t2) * uint32_t(int32_t(F[0][j]) + F[4][j]);
      d[j] = Byte(v, round, shift);
    }
  };
  RunLayerDownFrame<uint8_t, int16_t>(pSrc, srcStep, roi.height, kernelSize, tb, true, rowPass, colPass);
}

}  // namespace rym
