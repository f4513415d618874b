// The dispatched passes of the motion-history update (motion_history_dispatch.cc), one per
// silhouette type.
#pragma once

#include "statistics/motion/motion_history.h"

namespace rym {

void UpdateMotionHistory_8u(const MotionHistoryCall& call);
void UpdateMotionHistory_16u(const MotionHistoryCall& call);
void UpdateMotionHistory_32f(const MotionHistoryCall& call);

}  // namespace rym
