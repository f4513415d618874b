// The fixed-kernel separable engine: a row pass filters source rows into a ring of 2k + 15
// intermediate rows, a column pass combines consecutive ring rows into destination rows, 16
// output rows at a time. The rows above and below the region are filtered from memory
// (side flags) or made up by the rule. Also the 3x3 cross Sobel path over three ring rows.
#pragma once

#include <cstdint>

#include "filter/fixed/fixed.h"
#include "rymcv.h"

namespace rym {

// One engine run: the caller's images and border, the kernel side k (3 or 5), the two stage
// slots and the sum of the row taps (the constant border row is value x that sum).
struct FixedEngineCall32f {
  const float* src;
  int srcStep;  // bytes
  float* dst;
  int dstStep;  // bytes
  RymSize32 roi;
  int k;
  float rowTapSum;
  int border;
  float value;
  uint8_t* buffer;
  int rowMode, columnMode;
};

RymResult FixedKernelEngine_32f_C1R(const FixedEngineCall32f& call);
// The 3x3 cross Sobel: the fused cross driver over three ring rows.
RymResult CrossSobel3x3Path_32f(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                RymSize32 roi, int border, float value, uint8_t* pBuffer);

}  // namespace rym
