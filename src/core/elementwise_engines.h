// Region drivers of the element-wise family: the row loops over the dispatched kernels.
// They check nothing; the entry points have validated every argument.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// dst = saturate(round-half-even((src2 - src1) * 2^-sf)), rows `step` bytes apart;
// 8u: sf <= 8, 16-bit: sf <= 16.
void SubScaledRegion_8u(const uint8_t* src1, int32_t s1, const uint8_t* src2, int32_t s2, uint8_t* dst, int32_t sd,
                        RymSize32 roi, int32_t sf);
void SubScaledRegion_16s(const int16_t* src1, int32_t s1, const int16_t* src2, int32_t s2, int16_t* dst, int32_t sd,
                         RymSize32 roi, int32_t sf);
void SubScaledRegion_16u(const uint16_t* src1, int32_t s1, const uint16_t* src2, int32_t s2, uint16_t* dst,
                         int32_t sd, RymSize32 roi, int32_t sf);
void SubRegion_32f(const float* src1, int32_t s1, const float* src2, int32_t s2, float* dst, int32_t sd,
                   RymSize32 roi);

// Threshold regions with rows addressed in whole elements (steps srcElems, dstElems); a
// region whose rows touch is processed as one row.
void ThresholdValRegion_8u(const uint8_t* src, int64_t srcElems, uint8_t* dst, int64_t dstElems, RymSize32 roi,
                           uint8_t level, uint8_t value, bool greater);
void ThresholdValRegion_16u(const uint16_t* src, int64_t srcElems, uint16_t* dst, int64_t dstElems, RymSize32 roi,
                            uint16_t level, uint16_t value, bool greater);
void ThresholdLevelRegion_32f(const float* src, int64_t srcElems, float* dst, int64_t dstElems, RymSize32 roi,
                              float level, bool greater);
void ThresholdLevelRegion_16s(const int16_t* src, int64_t srcElems, int16_t* dst, int64_t dstElems, RymSize32 roi,
                              int16_t level, bool greater);

}  // namespace rym
