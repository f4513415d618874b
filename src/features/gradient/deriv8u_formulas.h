// The forms of the 8u-to-16s derivative filters (their formulas: deriv8u_formulas.inc) and
// the frame of one checked call.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

#define RYM_DERIV8U_FORMS(X) \
  X(kSobelXNeg3, SobelXNeg3) \
  X(kSobelX3, SobelX3)       \
  X(kSobelY3, SobelY3)       \
  X(kSobelXNeg5, SobelXNeg5) \
  X(kSobelX5, SobelX5)       \
  X(kSobelY5, SobelY5)       \
  X(kScharrX3, ScharrX3)     \
  X(kScharrY3, ScharrY3)

enum class Deriv8uForm : int32_t {
#define RYM_FORM_ID(id, F) id,
  RYM_DERIV8U_FORMS(RYM_FORM_ID)
#undef RYM_FORM_ID
};

// One checked call: the source (any step), the destination (even step), the rule (1, 3, 6,
// or 0xF0 with every side in memory), the side flags and the value.
struct Deriv8uFrame {
  const uint8_t* src;
  int64_t srcStep;
  int16_t* dst;
  int64_t dstStep;
  RymSize32 roi;
  int32_t rule, flags;
  uint8_t value;
};

// One output row of `width` outputs from 2r + 1 window rows (top first) that point at the
// column of output 0. Bit k of constMask: window row k is a constant row, read at its first
// byte only. left/right: r side-column entries a window row for the pixels beyond the first
// and last output (null: read from the rows). The dispatched rows are in deriv_kernels.h.
struct Deriv8uRowWindow {
  const uint8_t* rows[5];
  uint32_t constMask;
  const uint8_t* left;
  const uint8_t* right;
  int64_t width;
  int16_t* out;
};

}  // namespace rym
