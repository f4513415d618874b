// Row steps and buffer spans for the fuzz targets of the image families.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

namespace rymfuzz {

// A step for rows of `minimum` bytes: now and then too short, or any byte count past the row,
// else the row plus 0 to maxPad elements of `elem` bytes.
inline int DrawStep(Input& in, int64_t minimum, int elem, int64_t maxPad = 5) {
  if (in.OneIn(16)) return int(minimum - in.Int(1, 3));
  if (in.OneIn(16)) return int(minimum + in.Int(0, 3));  // any multiple
  return int(minimum + elem * in.Int(0, maxPad));
}

// Bytes an image of h rows of `row` bytes at `step` bytes a row spans (a small buffer where
// the call must fail before touching it).
inline size_t Span(int64_t h, int64_t step, int64_t row, bool valid) {
  if (!valid) return 1;
  return size_t((h - 1) * step + row);
}

}  // namespace rymfuzz
