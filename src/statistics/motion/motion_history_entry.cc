// Exported motion-history updates: argument checks in the documented order, then one pass.
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "rymcv.h"
#include "statistics/motion/motion_history.h"
#include "statistics/motion/motion_history_kernels.h"

namespace rym {
namespace {

using MotionHistoryPass = void (*)(const MotionHistoryCall&);

// T is deduced from pSilhouette alone, while the pass receives only bytes. The caller must
// therefore hand in the pass built for the same T; a mismatch would still compile and read the
// rows with the wrong element size.
template <typename T>
RymResult UpdateMotionHistory(MotionHistoryPass pass, const T* pSilhouette, int silhouetteStep, float* pHistory,
                              int historyStep, RymSize32 roi, float timestamp, float duration) {
  // The first failing check decides the result, so the order is visible to callers: a null pointer
  // together with a zero width gives rymErrNullPointer.
  RYM_RETURN_IF(!pSilhouette || !pHistory, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t w = roi.width;
  // The product is formed in 64 bits: a 32f width of 600000000 needs 2400000000 bytes, more than
  // an int holds. As w is at least 1 here, zero and negative steps are rejected too.
  RYM_RETURN_IF(silhouetteStep < w * int64_t(sizeof(T)), rymErrBadStep);
  RYM_RETURN_IF(historyStep < 4 * w, rymErrBadStep);
  // This can't fire for 8u, where the remainder is by 1. For 16u, width 5 and step 11 pass the
  // minimum of 10 but fail here, since 11 % 2 is 1.
  RYM_RETURN_IF(silhouetteStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(historyStep % 4 != 0, rymErrStepNotMultiple);
  // Asked as 0 > duration, so a NaN duration passes (and then clears nothing).
  RYM_RETURN_IF(0.0f > duration, rymErrOutOfRange);
  // With timestamp 100 and duration 30 the threshold is 70: an unset pixel holding 69 is cleared
  // and one holding 70 stays. Both the vector and the scalar loop compare against this one rounded
  // value.
  const float threshold = timestamp - duration;
  // The struct is a temporary that lives until the pass returns, so a pass must not keep a
  // reference to it.
  pass(MotionHistoryCall{reinterpret_cast<const uint8_t*>(pSilhouette), silhouetteStep,
                         reinterpret_cast<uint8_t*>(pHistory), historyStep, roi.width, roi.height, timestamp,
                         threshold});
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette, int silhouetteStep,
                                                     float* pHistory, int historyStep, RymSize32 roi,
                                                     float timestamp, float duration) {
  return rym::UpdateMotionHistory(rym::UpdateMotionHistory_8u, pSilhouette, silhouetteStep, pHistory,
                                  historyStep, roi, timestamp, duration);
}
RYM_API RymResult rymiUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette, int silhouetteStep,
                                                      float* pHistory, int historyStep, RymSize32 roi,
                                                      float timestamp, float duration) {
  return rym::UpdateMotionHistory(rym::UpdateMotionHistory_16u, pSilhouette, silhouetteStep, pHistory,
                                  historyStep, roi, timestamp, duration);
}
RYM_API RymResult rymiUpdateMotionHistory_32f_C1IR(const float* pSilhouette, int silhouetteStep,
                                                   float* pHistory, int historyStep, RymSize32 roi,
                                                   float timestamp, float duration) {
  return rym::UpdateMotionHistory(rym::UpdateMotionHistory_32f, pSilhouette, silhouetteStep, pHistory,
                                  historyStep, roi, timestamp, duration);
}

}  // extern "C"
