// The fixed-kernel separable engine: a row pass filters source rows into a ring of 2k + 15
// intermediate rows, a column pass combines consecutive ring rows into destination rows, 16
// output rows at a time (or fewer, where the call asks for it). The rows above and below the
// region are filtered from memory (side flags) or made up by the rule. Also the 3x3 path over three ring rows (the cross
// Sobel, and the 8u 3x3 Laplacian and low-pass).
// Three instances: 8u to 16s, 8u to 8u (16-bit ring rows) and 32f.
#pragma once

#include <cstdint>

#include "filter/fixed/fixed.h"
#include "rymcv.h"

namespace rym {

// One engine run: the caller's images and border, the kernel side k (3 or 5), the sum of the
// row taps (the constant border row is value x that sum) and the two stage slots.
template <typename Src, typename Dst, typename Value>
struct FixedEngineCall {
  const Src* src;
  int srcStep;  // bytes
  Dst* dst;
  int dstStep;  // bytes
  RymSize32 roi;
  int k;
  Value rowTapSum;
  int border;
  Value value;
  uint8_t* buffer;
  int rowMode, columnMode;
  int chunkRows = 16;  // output rows per row-pass/column-pass round, 1 to 16
};
using FixedEngineCall32f = FixedEngineCall<float, float, float>;
using FixedEngineCall8u16s = FixedEngineCall<uint8_t, int16_t, int32_t>;
using FixedEngineCall8u = FixedEngineCall<uint8_t, uint8_t, int32_t>;

RymResult FixedKernelEngine_32f_C1R(const FixedEngineCall32f& call);
RymResult FixedKernelEngine_8u16s_C1R(const FixedEngineCall8u16s& call);
RymResult FixedKernelEngine_8u_C1R(const FixedEngineCall8u& call);

// 3x3 runs of the 8u instances over a ring of three rows (k = 3; the same output as the
// engine): each source row filtered once, its three output rows formed while it is cached.
RymResult Ring3x3Path_8u16s_C1R(const FixedEngineCall8u16s& call);
RymResult Ring3x3Path_8u_C1R(const FixedEngineCall8u& call);

// The 3x3 cross Sobel through the fused cross drivers.
RymResult CrossSobel3x3Path_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 roi,
                                int border, float value, uint8_t* pBuffer);
RymResult CrossSobel3x3Path_8u16s(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, RymSize32 roi,
                                  int border, uint8_t value, uint8_t* pBuffer);

}  // namespace rym
