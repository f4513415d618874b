// The table-entry blocks by table index: indices 0 to 15 are dilations, 16 to 31 erosions,
// each built in the unit of its extreme (morph_dilate_dispatch.cc, morph_erode_dispatch.cc).
#include "morphology/dilate_erode/morph_kernels.h"

namespace rym {

void MorphRunBlock(int32_t index, const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep, RymSize32 roi,
                   RymSize32 mask, const uint8_t* pMask, int32_t flags, uint8_t* pWork) {
  if (index < 16) {
    MorphRunBlockDilate(index, pSrc, srcStep, pDst, dstStep, roi, mask, pMask, flags, pWork);
  } else {
    MorphRunBlockErode(index, pSrc, srcStep, pDst, dstStep, roi, mask, pMask, flags, pWork);
  }
}

}  // namespace rym
