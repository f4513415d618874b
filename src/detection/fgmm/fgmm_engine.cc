// The background model's frame loop (in fgmm_kernels-inl.h, per target), rates and
// background image.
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

void FgmmBackgroundFrame(const FgmmModel& m, float backgroundWeight, uint8_t* dst, int64_t dstStep) {
  for (int64_t y = 0; y < m.height; ++y) {
    uint8_t* d = dst + RowOffset(y, dstStep);
    for (int64_t x = 0; x < m.width; ++x) {
      const int64_t p = y * m.width + x;
      const PixelSlots ps = SlotsOf(m, p);
      float wsum = 0.0f, acc[3] = {0.0f, 0.0f, 0.0f};
      for (int s = 0; s < m.counts[p]; ++s) {
        const float w = ps.W(s);
        const float* rec = ps.R(s);
        wsum = wsum + w;
        for (int c = 0; c < 3; ++c) acc[c] = FusedMulAdd(w, rec[c], acc[c]);
        if (wsum > backgroundWeight) break;
      }
      for (int c = 0; c < 3; ++c)
        d[3 * x + c] = wsum == 0.0f ? 0 : SaturateToU8(CvtNearestToI32(acc[c] / wsum));
    }
  }
}

}  // namespace rym
