// The dispatched kernels of the background model (fgmm_dispatch.cc), once per frame.
#pragma once

#include <cstdint>

#include "detection/fgmm/fgmm.h"

namespace rym {

// Feeds one frame: updates every pixel and writes the mask.
void FgmmUpdateFrame(const FgmmModel& m, const FgmmParams& p, const FgmmRates& r, const uint8_t* src,
                     int64_t srcStep, uint8_t* dst, int64_t dstStep);
// Writes the background image.
void FgmmBackgroundFrame(const FgmmModel& m, float backgroundWeight, uint8_t* dst, int64_t dstStep);

}  // namespace rym
