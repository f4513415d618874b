// Absolute differences: the checked call and the forms of the dispatched image passes
// (absdiff_kernels.h).
#pragma once

#include <cstdint>

namespace rym {

// One checked call; pointers are bytes (rows may start at any address). `width` counts
// elements of a row (3 W for the three-channel form). The constant forms read no src2 and
// use `value`, already clamped to the element range (32f: the value itself).
struct AbsDiffCall {
  const uint8_t* src1;
  int64_t src1Step;
  const uint8_t* src2;
  int64_t src2Step;
  uint8_t* dst;
  int64_t dstStep;
  int64_t width;
  int64_t height;
  float value32f;
  uint32_t valueInt;
};

// (name suffix, element, constant form)
#define RYM_ABSDIFF_FORMS(X) \
  X(8u, uint8_t, false) X(16u, uint16_t, false) X(32f, float, false) \
  X(C_8u, uint8_t, true) X(C_16u, uint16_t, true) X(C_32f, float, true)

}  // namespace rym
