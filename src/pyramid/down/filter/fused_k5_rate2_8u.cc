// The fused 8u rate-2 kernel for five taps: it filters only the even columns into int16 rows
// and forms only the even rows, straight into the destination bytes, with pair-word sums in
// the whole groups of eight columns. (The other 8u filter-stage kernels share the 16u engine
// in filter_int_engine.cc.)
#include <cstring>

#include "common/machine.h"
#include "pyramid/down/filter/fused_k5_rate2_8u_kernels.h"
#include "pyramid/down/filter/filter_frame.h"
#include "pyramid/down/filter/filter_taps.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

// A pair word: the even column's 16 bits low, the odd column's high.
inline uint32_t Pair(uint32_t even, uint32_t odd) { return (even & 0xFFFFu) | (odd << 16); }
inline uint8_t Byte(uint32_t v, uint32_t round, int shift) {
  const int32_t s = int32_t(v + round) >> shift;
  return uint8_t(s < 0 ? 0 : (s > 255 ? 255 : s));
}

}  // namespace

void LayerDownFilterK5Rate2_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                   const RymPyramidLayerDownTables* tb, int dstStep, RymSize32 roi, int kernelSize,
                                   int shift, int, int) {
  const int64_t W = roi.width, half = (W + 1) / 2;
  const int32_t t0 = TapI(tb, 0), t1 = TapI(tb, 1), t2 = TapI(tb, 2);
  const uint32_t round = (uint32_t(1) << (shift - 1)) + (uint32_t(1) << (shift - 2));
  const int64_t blocks = (W / 2) / 8 * 8;
  const bool binomial = t0 == 3072 && t1 == 2048 && t2 == 512 && shift == 18;  // 1 4 6 4 1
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
    const int64_t done =
        binomial ? ColK5Rate2Binomial8uVec(F, d, blocks) : ColK5Rate2Pairs8uVec(F, d, blocks, t0, t1, t2, round, shift);
    for (int64_t j = done; j < blocks; j += 2) {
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
