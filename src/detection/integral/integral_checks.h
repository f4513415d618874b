// The shared argument checks of the integral-image and window families: null pointers, the
// region, then every step against the bytes its row needs (all of them before any multiple
// test), then every step against its element size. Row bytes are formed in 64 bits, so a
// width whose row leaves int32 still fails the step test instead of wrapping.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/checks.h"
#include "common/status.h"
#include "rymcv.h"

namespace rym {

// A step, the bytes a row of its image needs, and the element size it must be a multiple of
// (1: any step).
struct StepNeed {
  int64_t step;
  int64_t rowBytes;
  int64_t elemBytes;
};

inline RymResult CheckPointers(std::initializer_list<const void*> pointers) {
  for (const void* p : pointers) RYM_RETURN_IF(!p, rymErrNullPointer);
  return rymOk;
}

inline RymResult CheckSteps(std::initializer_list<StepNeed> steps) {
  for (const StepNeed& s : steps) RYM_RETURN_IF(s.step < s.rowBytes, rymErrBadStep);
  for (const StepNeed& s : steps) RYM_RETURN_IF(s.step % s.elemBytes != 0, rymErrStepNotMultiple);
  return rymOk;
}

}  // namespace rym
