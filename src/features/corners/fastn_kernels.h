// The dispatched kernels of the FAST-N detector (fastn_dispatch.cc), each chosen once per call
// so that a forced target (tests) is followed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

// Per-target row kernel of the 16-point circle with N = 9: for the n pixels from `centre`
// (all at least 3 from every image edge), writes the class byte (0x80, 0x40 or 0) and, when
// `score` is not null, the score; returns the number of corners. t is 0 to 254.
using FastNRowFn = size_t (*)(const uint8_t* centre, int64_t step, size_t n, uint8_t t, uint8_t* cls,
                              uint8_t* score);
FastNRowFn ChooseFastNRow16();

// Per-target suppression of one row of n corners: score rows up, mid and dn and the class
// row cls hold columns -1 to n (index k + 1 is column k). Corner k is kept when its score s
// is not 0 and none of its eight neighbours' scores exceeds s; outC[k] and outS[k] get its
// class byte and s, or 0 when it is not kept. Returns the number kept.
using FastNSuppressFn = size_t (*)(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, const uint8_t* cls,
                                   size_t n, uint8_t* outC, uint8_t* outS);
FastNSuppressFn ChooseFastNSuppress();

// Per-target scan of a class row: the index of its first non-zero byte in [i, n), or n.
using FastNScanFn = size_t (*)(const uint8_t* row, size_t i, size_t n);
FastNScanFn ChooseFastNNextNonZero();

}  // namespace rym
