#include "filter/gaussian/gaussian_weights.h"

#include "common/machine.h"
#include "core/arith.h"

namespace rym {

float GaussianRawWeights(float sigma, int32_t k, float* w) {
  const int32_t r = k / 2;
  const float d = sigma * (sigma + sigma);
  float sum = 0.0f;
  for (int32_t j = 0; j < k; ++j) {
    const int32_t i = j - r;
    // The centre weight is exactly 1. Taking it as such (rather than exp(-0 / d)) keeps it 1
    // when d underflows to 0 for a tiny sigma, where -0 / 0 would be NaN.
    float wj = 1.0f;
    if (i != 0) {
      const float fi = float(i);
      wj = Exp_32f(-(fi * fi) / d);
    }
    w[j] = wj;
    sum += wj;
  }
  return sum;
}

void WriteGaussianTaps_32f(float* w, float sum, int32_t k, float* taps) {
  for (int32_t j = 0; j < k; ++j) {
    const float t = w[j] / sum;
    for (int c = 0; c < 8; ++c) taps[8 * int64_t(j) + c] = t;
    w[j] = t;
  }
}

void WriteGaussianTaps_16(const float* w, float sum, int32_t k, float scale, uint16_t* taps) {
  for (int32_t j = 0; j < k; ++j) {
    const float t = w[j] / sum;
    const float p = scale * t;
    // Round half up through the truncating conversion (x86 meaning: NaN gives 0x80000000).
    taps[j] = uint16_t(uint32_t(CvtTruncToI32(double(p) + 0.5)) & 0xFFFFu);
  }
}

}  // namespace rym
