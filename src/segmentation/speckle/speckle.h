// Speckle marking's engine: the regions as runs of a row joined by a union-find over run
// numbers, then every run of a region of at most the maximum size overwritten. Entry points
// check; nothing here checks arguments.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

inline CheckedSize SpeckleBufferBytes(int64_t w, int64_t h) { return CheckedSize(w) * h * 13 + 64; }

// Marks the speckles of the W x H image in place; pBuffer holds SpeckleBufferBytes(W, H).
template <typename T>
void MarkSpeckles(T* image, int64_t step, RymSize32 roi, T speckleVal, int32_t maxSpeckleSize, T maxPixDiff,
                  uint8_t* pBuffer);

}  // namespace rym
