// The exact Euclidean distance transform: the work buffer carved into the pass rows. The
// buffer holds six rows of max(A, B) floats and 56 bytes: count, half, f, z (one longer),
// v and vf take 6B + 1 floats after the 16-byte alignment.
#include <cstdint>

#include "common/align.h"
#include "distance/euclidean/euclidean.h"
#include "distance/euclidean/euclidean_kernels.h"

namespace rym {

void TrueDistanceTransform(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t width,
                           int32_t height, uint8_t* buffer) {
  const int64_t B = RoundUpTo(width, 4);
  float* e = reinterpret_cast<float*>(AlignUp(buffer, 16));
  const EdtTables t{reinterpret_cast<int32_t*>(e), e + B, e + 2 * B, e + 3 * B,
                    reinterpret_cast<int32_t*>(e + 4 * B + 1), e + 5 * B + 1};
  t.half[0] = 0.0f;
  for (int32_t d = 1; d < width; ++d) t.half[d] = 0.5f / float(d);
  TrueDistanceRows(src, srcStep, dst, dstStep, width, height, t);
}

}  // namespace rym
