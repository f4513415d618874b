// The row strategy of the plain 32f Haar application: one classifier over a chunk of pixels.
#pragma once

#include <cstdint>

namespace rym {

// A classifier of at most kHaarChunkRects rectangles, with each corner's element pointer at
// the chunk's first pixel.
inline constexpr int kHaarChunkRects = 16;
struct HaarChunkClassifier {
  int32_t count;
  float threshold, val1, val2;
  float weight[kHaarChunkRects];
  const float* corner[kHaarChunkRects][4];
};

// stage[j] += the classifier's value at each of the n pixels (norm per pixel).
void HaarClassifierChunk(const HaarChunkClassifier& k, const float* norm, float* stage, int64_t n);

}  // namespace rym
