// The Gaussian weights of a spec: raw weights, their normalisation and the tap formats.
#pragma once

#include <cstdint>

namespace rym {

// Writes the k raw weights exp(-(i*i) / (2 sigma^2)), i = j - k/2, into w (single precision,
// d = sigma * (sigma + sigma)) and returns their sum, accumulated in order from 0.
float GaussianRawWeights(float sigma, int32_t k, float* w);

// 32f taps: w[j] / sum, each stored 8 times from taps (32 bytes per tap); w[j] is replaced by
// the normalised weight. taps must be 4-byte aligned.
void WriteGaussianTaps_32f(float* w, float sum, int32_t k, float* taps);

// 16-bit fixed-point taps: (scale * (w[j] / sum)) + 0.5 in double, truncated, low 16 bits.
// taps must be 2-byte aligned.
void WriteGaussianTaps_16(const float* w, float sum, int32_t k, float scale, uint16_t* taps);

}  // namespace rym
