// The stack tables and weight blocks that the chamfer transforms fill once per call and hand
// to the row routines, with the rules that fill them.
#pragma once

#include <cstdint>
#include <cstring>

namespace rym {

// The unreached value of 32f results, the largest finite float (0x7F7FFFFF).
constexpr float kChamferFar = 3.4028235e38f;

// Forward tables of the 32f routines: start values of a group of four pixels by zero pattern
// (bit j set when source pixel j of the group is 0), then the weights four times each.
struct alignas(16) RymChamferRowTable32f {
  float start[16][4];
  float side[4];
  float diag[4];   // diagonal; the 5x5 transform stores min(2 * side, diagonal)
  float steps[4];  // side, side + side, (side + side) + side, 4 * side
  float knight[4]; // 5x5 only
};
static_assert(sizeof(RymChamferRowTable32f) == 80 * sizeof(float));

// Weights of the 3x3 backward routine: side, diagonal and the skip threshold min(side, diagonal).
struct RymChamferBackwardWeights3x3 {
  float side, diag, threshold;
};

// Weights of the regular 5x5 backward routine: one mask row {knight, diagonal, side, diagonal,
// knight} in slots 0-4, the threshold (the side weight) in slot 8, the side weight in slot 12.
struct RymChamferBackwardWeights5x5 {
  float w[13];
};

// The twelve-neighbour weights of irregular 5x5 weights, slot by slot:
//   0-3  row y-1, columns x-2..x+1: knight, eff. diagonal, eff. side, eff. diagonal
//   4-7  row y-2, columns x-2..x+1: double diagonal, knight, double side, knight
//   8 eff. side (left), 9 double side (two left), 10 threshold, 11 eff. side
//   12-15 scratch of the backward routine
//   16-19 row y-1, columns x-1..x+2: eff. diagonal, eff. side, eff. diagonal, knight
//   20-23 row y-2, columns x-1..x+2: knight, double side, knight, double diagonal
// The backward routine may overwrite slots 12-19, so it runs after the last forward call.
struct alignas(16) RymChamferGeneralWeights5x5 {
  float w[24];
};

// Forward and backward tables of the 8u routines: 256 start-value entries of 16 bytes (8 used)
// for a group of eight pixels, then weight bytes saturated at 255.
//   3x3: side x8, diagonal x8, steps min(k * side, 255) k = 1..8, threshold (one byte)
//   5x5: side x8, min(2 * side, diagonal) x8, knight x8, steps k = 1..8
struct alignas(16) RymChamferRowTable8u {
  uint8_t start[256][16];
  uint8_t side[8];
  uint8_t diag[8];
  uint8_t third[8];
  uint8_t fourth[8];
};
static_assert(sizeof(RymChamferRowTable8u) == 4096 + 32);

// Irregular 5x5 weights of the 8u forward routine, each 16 times, saturated at 255.
struct alignas(16) RymChamferGeneralWeights8u {
  uint8_t knight[16], diag[16], side[16], side2[16], diag2[16];
};
static_assert(sizeof(RymChamferGeneralWeights8u) == 80);

// Start values of four-pixel groups: 0 at a zero pixel, then the side weight added once per
// pixel to its right (sums one after the other), FAR before the first zero pixel.
inline void FillChamferStarts32f(RymChamferRowTable32f& t, float side) {
  for (int p = 0; p < 16; ++p) {
    float v = kChamferFar;
    bool seen = false;
    for (int j = 0; j < 4; ++j) {
      if (p & (1 << j)) {
        v = 0.0f;
        seen = true;
      } else if (seen) {
        v = v + side;
      }
      t.start[p][j] = seen ? v : kChamferFar;
    }
  }
}

inline void FillChamferRowTable32f(RymChamferRowTable32f& t, float side, float diag, float knight) {
  FillChamferStarts32f(t, side);
  const float two = side + side;
  const float k[4] = {side, two, two + side, side * 4.0f};
  for (int j = 0; j < 4; ++j) {
    t.side[j] = side;
    t.diag[j] = diag;
    t.steps[j] = k[j];
    t.knight[j] = knight;
  }
}

inline uint8_t ChamferByte(int64_t w) { return uint8_t(w < 255 ? w : 255); }

// 8u start values: min((k - j) * side, 255) from the nearest zero pixel j to the left.
inline void FillChamferStarts8u(RymChamferRowTable8u& t, int64_t side) {
  std::memset(t.start, 0, sizeof(t.start));
  for (int p = 0; p < 256; ++p) {
    int last = -1;
    for (int k = 0; k < 8; ++k) {
      if (p & (1 << k)) last = k;
      t.start[p][k] = last < 0 ? 255 : ChamferByte(int64_t(k - last) * side);
    }
  }
}

inline void FillChamferRowTable8u_3x3(RymChamferRowTable8u& t, int64_t side, int64_t diag, int64_t threshold) {
  FillChamferStarts8u(t, side);
  std::memset(t.fourth, 0, sizeof(t.fourth));
  for (int k = 0; k < 8; ++k) {
    t.side[k] = ChamferByte(side);
    t.diag[k] = ChamferByte(diag);
    t.third[k] = ChamferByte(int64_t(k + 1) * side);
  }
  t.fourth[0] = ChamferByte(threshold);
}

inline void FillChamferRowTable8u_5x5(RymChamferRowTable8u& t, int64_t side, int64_t diag, int64_t knight) {
  FillChamferStarts8u(t, side);
  for (int k = 0; k < 8; ++k) {
    t.side[k] = ChamferByte(side);
    t.diag[k] = ChamferByte(diag);
    t.third[k] = ChamferByte(knight);
    t.fourth[k] = ChamferByte(int64_t(k + 1) * side);
  }
}

// The names the 8u and 32f transforms use for these records.
using RymChamferGroupTable_32f = RymChamferRowTable32f;
using RymChamferWeightList_32f = RymChamferGeneralWeights5x5;
using RymChamferGroupTable = RymChamferRowTable8u;
using RymChamferWeightBlock = RymChamferGeneralWeights8u;

}  // namespace rym
