// Hough transforms: the polar plane both transforms share, the standard transform's engine
// (a ring of three theta rows, peaks into a sorted candidate list) and the probabilistic
// transform's spec and engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// Largest rho or theta count: keeps every term of the size formulas inside int32.
constexpr int64_t kHoughMaxCells = (INT32_MAX - 296) / 16;

// nRho = trunc(f32(2(W+H)+1) / rhoStep), nTheta = trunc(3.14159 / thetaStep) in f64,
// offset = (nRho - 1) / 2. `inRange`: both counts at most kHoughMaxCells; `valid`: in range
// with at least one rho cell.
struct HoughPlane {
  int64_t nRho;
  int64_t nTheta;
  int64_t offset;
  bool inRange;
  bool valid;
};
HoughPlane MakeHoughPlane(int64_t width, int64_t height, float rhoStep, float thetaStep);

constexpr double kHoughPi = 3.14159;  // the theta range's end (not pi)

// The standard transform over the whole plane, or over a region of it.
struct HoughRegion {
  bool active;
  float rho0, rho1, theta0, theta1;  // theta bounds already clamped
};
struct HoughCall {
  const uint8_t* src;
  int64_t srcStep;
  int64_t width, height;
  float rhoStep, thetaStep;
  int32_t threshold;
  RymPointPolar* lines;
  int32_t maxLineCount;
  int32_t* lineCount;
  uint8_t* buffer;
  HoughRegion region;
};
RymResult RunHoughLines(const HoughCall& call, const HoughPlane& plane);

// Per-target votes of one theta row over the whole plane (the standard transform without a
// region): for the point lists of rows 0 .. height - 1 (count at word 0, columns from word 4,
// rows `stride` bytes apart), r = ((cvtss2si(f32(x) f32(cs) + f32(y) f32(sn)) + 512) >> 10) +
// offset under round-to-nearest-even; votes with 0 <= r < nRho add 1 to cells[r] and widen
// [*lo, *hi] to r, the others are dropped.
using HoughVoteFn = void (*)(const uint8_t* points, int64_t stride, int64_t height, int32_t cs, int32_t sn,
                             int64_t offset, int64_t nRho, int32_t* cells, int64_t* lo, int64_t* hi);
HoughVoteFn ChooseHoughVote();

// Probabilistic transform: the spec's header, its table and check word.
struct HoughProbSpecHeader {
  float rhoStep;
  float thetaStep;
  int32_t mode;
};
constexpr int64_t kHoughProbTableOffset = 12;
inline CheckedSize HoughProbSpecBytes(int64_t nTheta) { return CheckedSize(nTheta) * 8 + 24; }
// The word Init keeps in the spare bytes after the table (the reported size has four).
uint32_t HoughProbSpecTag(float rhoStep, float thetaStep);
void InitHoughProbSpec(float rhoStep, float thetaStep, int32_t mode, int64_t nTheta, uint8_t* spec);

struct HoughProbCall {
  const uint8_t* src;
  int64_t srcStep;
  int64_t width, height;
  int32_t threshold, minLength, maxGap;
  RymPoint32* lines;
  int32_t maxLineCount;
  int32_t* lineCount;
  uint8_t* buffer;
  const uint8_t* spec;
};
RymResult RunHoughProbLines(const HoughProbCall& call, const HoughPlane& plane);

// Per-target rho indices of the probabilistic transform for one point and `count` thetas
// (tables cs, sn; rho gets -1 off the plane), under the caller's rounding mode; every array
// holds count rounded up to a multiple of 16.
using HoughProbRhoFn = void (*)(const float* cs, const float* sn, size_t count, int32_t x, int32_t y,
                                int32_t offset, int32_t nRho, int32_t* rho);
HoughProbRhoFn ChooseHoughProbRho();
// The same as cell numbers base[k] + scale[k] rho (base, scale and cells padded alike);
// returns true when every cell is on the plane.
using HoughProbCellFn = bool (*)(const float* cs, const float* sn, const int32_t* base, const int32_t* scale,
                                 size_t count, int32_t x, int32_t y, int32_t offset, int32_t nRho, int32_t* cells);
HoughProbCellFn ChooseHoughProbCells();
// Per-target listing of one source row y: its mask row written whole, its edge pixels'
// records appended at `points`; returns their number.
using HoughProbListFn = int64_t (*)(const uint8_t* src, int64_t width, int64_t y, uint8_t* mask, uint8_t* points);
HoughProbListFn ChooseHoughProbList();

// The generator of the visiting order: a 64-bit multiply-with-carry step; the draw is the
// new low word. Every call starts from all bits set.
constexpr uint64_t kHoughProbSeed = ~uint64_t(0);
inline uint32_t HoughProbNextDraw(uint64_t* state) {
  *state = (*state & 0xFFFFFFFFu) * 4164903690u + (*state >> 32);
  return uint32_t(*state);
}

}  // namespace rym
