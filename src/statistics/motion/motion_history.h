// Motion-history update: the checked call (the dispatched passes: motion_history_kernels.h).
#pragma once

#include <cstdint>

namespace rym {

// One checked call; pointers are bytes (rows may start at any address). `threshold` is
// timestamp - duration, formed once in single precision.
struct MotionHistoryCall {
  const uint8_t* silhouette;
  int64_t silhouetteStep;
  uint8_t* history;
  int64_t historyStep;
  int64_t width;
  int64_t height;
  float timestamp;
  float threshold;
};

}  // namespace rym
