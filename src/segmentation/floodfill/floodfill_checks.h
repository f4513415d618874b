// Argument checks shared by every seed fill, in their documented order. Step products are
// formed in 64 bits, so no width passes a row bound it does not meet.
#pragma once

#include <cstdint>

#include "common/status.h"
#include "rymcv.h"

namespace rym {

// What sets the forms apart in the checks.
struct FillForm {
  int channels;   // 1 or 3
  int elemBytes;  // 1, 2 or 4; the step must be a multiple of it (8u: no test)
};

// 1 null pImage / pRegion / pBuffer, or any of `extra` (three-channel value and delta
// pointers); 2 width or height below 1; 3 imageStep below channels x element size x W;
// 4 imageStep not a multiple of the element size; 5 seed outside the region.
inline RymResult CheckFillArgs(const FillForm& form, const void* pImage, int imageStep, RymSize32 roi,
                               RymPoint32 seed, const void* pRegion, const void* pBuffer,
                               std::initializer_list<const void*> extra) {
  RYM_RETURN_IF(!pImage || !pRegion || !pBuffer, rymErrNullPointer);
  for (const void* p : extra) RYM_RETURN_IF(!p, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(imageStep) < int64_t(form.channels) * form.elemBytes * roi.width, rymErrBadStep);
  RYM_RETURN_IF(form.elemBytes > 1 && imageStep % form.elemBytes != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(seed.x < 0 || seed.x >= roi.width || seed.y < 0 || seed.y >= roi.height, rymErrOutOfRange);
  return rymOk;
}

}  // namespace rym
