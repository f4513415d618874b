// The dispatched kernels of the compound morphology: the fused 3x3 rectangle opening and
// closing and the gradient by the full 3x3 and 5x5 rectangles (per-target arithmetic:
// advanced_kernels-inl.h; dispatch: advanced_dispatch.cc). Nothing here checks arguments.
#pragma once

#include <cstdint>

#include "morphology/dilate_erode/morph.h"

namespace rym {

// The fused opening (closing) of an 8u image by the full 3x3 rectangle with the replicate
// rule: the bits of the two passes, with one read of the source and one write of the
// destination (also in place). work holds Rect3x3WorkBytes(width) bytes.
void MorphRect3x3TwoPass_8u(bool closing, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                            int64_t width, int64_t height, uint8_t* work);
inline int64_t Rect3x3RowStride(int64_t width) { return Align32(width); }
inline int64_t Rect3x3WorkBytes(int64_t width) { return 7 * Rect3x3RowStride(width); }

// The 8u gradient (dilation minus erosion) by the full k x k rectangle, k = 3 or 5, of a
// bordered block: origin at the top-left of pixel 0's window, steps in bytes.
void MorphGradientRect_8u(int32_t k, const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                          int64_t width, int64_t height);

}  // namespace rym
