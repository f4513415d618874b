// The 8u-source watershed exports chosen by marker type, for tests written once for both.
#pragma once

#include <gtest/gtest.h>

#include "rymcv.h"

namespace rymtest {

template <typename L>
int WatershedBufferSize(int w, int h) {
  int size = 0;
  if constexpr (sizeof(L) == 1) {
    EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{w, h}, &size), rymOk);
  } else {
    EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{w, h}, &size), rymOk);
  }
  return size;
}

template <typename L>
RymResult Watershed(const uint8_t* s, int ss, L* m, int ms, RymSize32 r, int norm, int flag, uint8_t* b) {
  if constexpr (sizeof(L) == 1) {
    return rymiSegmentWatershed_8u_C1IR(s, ss, m, ms, r, static_cast<RymNormCode>(norm), flag, b);
  } else {
    return rymiSegmentWatershed_8u16u_C1IR(s, ss, m, ms, r, static_cast<RymNormCode>(norm), flag, b);
  }
}

}  // namespace rymtest
