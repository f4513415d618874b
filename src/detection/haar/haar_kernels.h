// The row strategy of the plain 32f Haar application: a batch of classifiers over a chunk of
// pixels, the stage sums of each vector of pixels held in registers across the batch.
#pragma once

#include <cstdint>

namespace rym {

// Up to kHaarBatchClassifiers classifiers with kHaarBatchRects rectangles in all, in entry
// order; offset[r] are rectangle r's four corner offsets from a pixel's element.
inline constexpr int kHaarBatchClassifiers = 64;
inline constexpr int kHaarBatchRects = 128;
struct HaarBatch {
  int32_t classifiers;
  int32_t rects;
  int32_t count[kHaarBatchClassifiers];
  uint8_t sharedBottom[kHaarBatchClassifiers];  // two rectangles whose c0 and c1 are the same
  float threshold[kHaarBatchClassifiers], val1[kHaarBatchClassifiers], val2[kHaarBatchClassifiers];
  float weight[kHaarBatchRects];
  int32_t offset[kHaarBatchRects][4];
};

// stage[j] (0 first when `first`) += the values of the batch's classifiers, in order, at the
// n pixels whose elements start at src[j]; norm[j] is pixel j's norm.
void HaarBatchRow(const HaarBatch& b, const float* src, const float* norm, float* stage, int64_t n, bool first);

}  // namespace rym
