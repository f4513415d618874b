// The background model's learning rates (the frame update and the background image run per
// target, in fgmm_kernels-inl.h).
#include <cstdint>

#include "common/machine.h"
#include "detection/fgmm/fgmm.h"
#include "detection/fgmm/fgmm_pixel.h"

namespace rym {

FgmmRates FgmmFrameRates(uint32_t frameCount, int32_t historyLength, float pruneFactor, double learningRate) {
  double rate = learningRate;
  if (!(learningRate >= 0.0 && uint32_t(frameCount + 1) > 1u)) {
    // 2n + 2 in 64 bits, against the history length as an unsigned number; a divisor of 0
    // (history length 0) counts as 1.
    const uint64_t doubled = 2 * uint64_t(frameCount) + 2, history = uint32_t(historyLength);
    const uint64_t divisor = doubled < history ? doubled : history;
    rate = 1.0 / double(divisor == 0 ? 1 : divisor);
  }
  FgmmRates r;
  r.a = float(rate);
  r.keep = 1.0f - r.a;
  r.prune = float(double(pruneFactor) * rate);
  return r;
}

}  // namespace rym
