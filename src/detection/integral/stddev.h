// Window standard deviations: the call as the engines see it, after the checks.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

template <typename TS, typename TQ, typename TD>
struct StdDevCall {
  const TS* src;
  int64_t srcStep;
  const TQ* sqr;
  int64_t sqrStep;
  TD* dst;
  int64_t dstStep;
  RymSize32 roi;
  RymRect32 rect;
};

// tilted: the window is the rotated rectangle over tilted integral images.
void RectStdDev_32f(const StdDevCall<float, double, float>& c, bool tilted);
void RectStdDev_32s32f(const StdDevCall<int32_t, double, float>& c, bool tilted);
void RectStdDev_32s(const StdDevCall<int32_t, int32_t, int32_t>& c, bool tilted, int32_t scaleFactor);

}  // namespace rym
