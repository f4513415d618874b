// The dispatched kernels of the Hough transforms (hough_vote_dispatch.cc), each chosen once
// per call so that a forced target (tests) is followed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

// Per-target votes of one theta row over the whole plane (the standard transform without a
// region): for the point lists of rows 0 .. height - 1 (count at word 0, columns from word 4,
// rows `stride` bytes apart), r = ((cvtss2si(f32(x) f32(cs) + f32(y) f32(sn)) + 512) >> 10) +
// offset under round-to-nearest-even; votes with 0 <= r < nRho add 1 to cells[r] and widen
// [*lo, *hi] to r, the others are dropped.
using HoughVoteFn = void (*)(const uint8_t* points, int64_t stride, int64_t height, int32_t cs, int32_t sn,
                             int64_t offset, int64_t nRho, int32_t* cells, int64_t* lo, int64_t* hi);
HoughVoteFn ChooseHoughVote();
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

}  // namespace rym
