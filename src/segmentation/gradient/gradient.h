// Gradient-ordered marker growing over 8u sources of one or three channels (unchecked
// engines; the entry points check).
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

CheckedSize SegmentGradientBufferBytes(int64_t w, int64_t h);
void SegmentGradient_8u_C1IR_Engine(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                    RymSize32 roi, int norm, int flag, uint8_t* pBuffer);
void SegmentGradient_8u_C3IR_Engine(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                    RymSize32 roi, int norm, int flag, uint8_t* pBuffer);

}  // namespace rym
