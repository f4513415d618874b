// Gaussian-mixture background model of three-channel 8u video: the spec block layout, the
// per-call view of the model and the routines the exports call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// The first 128 bytes of the spec, at the first 32-byte boundary of the caller's block. The
// documented fields come first; the rest records what Init built, so a call with another
// region, or on a block that Init did not write or that was moved, is refused.
struct FgmmHeader {
  uint32_t frameCount;
  uint32_t reserved0;
  uint8_t* countPlane;
  int32_t historyLength;
  float initialVariance;
  float minVariance;
  float maxVariance;
  float backgroundFactor;
  float backgroundWeight;
  float matchFactor;
  float pruneFactor;
  int32_t gaussianCount;
  uint8_t shadowValue;
  uint8_t shadowDetection;
  uint8_t reserved1[2];
  float shadowRatio;
  int32_t maxGaussians;
  float** weightPlanes;
  float** meanPlanes;
  int32_t** orderPlanes;
  // Recorded by Init in the spare bytes.
  uint32_t tag;
  int32_t width;
  int32_t height;
  int32_t builtGaussians;
  uint64_t self;  // the address of this header
  uint8_t reserved2[16];
};
static_assert(sizeof(FgmmHeader) == 128, "the header is 128 bytes");
static_assert(offsetof(FgmmHeader, gaussianCount) == 48 && offsetof(FgmmHeader, maxGaussians) == 60 &&
                  offsetof(FgmmHeader, weightPlanes) == 64 && offsetof(FgmmHeader, tag) == 88,
              "documented field offsets");

inline constexpr uint32_t kFgmmTag = 0x4D4D4746u;  // "FGMM"
inline constexpr int32_t kFgmmMaxGaussians = 255;   // counts are bytes

// The block bytes for a region and a Gaussian count (both at least 1).
CheckedSize FgmmBlockBytes(RymSize32 roi, int32_t maxGaussians);

// The model as one call sees it. Plane s of pixel p: weights[s * pixels + p],
// orders[s * pixels + p]; mean-plane record m of pixel p: means + 4 * (m * pixels + p).
struct FgmmModel {
  uint8_t* counts;
  float* weights;
  float* means;
  int32_t* orders;
  int64_t pixels;
  int32_t width;
  int32_t height;
};

// The per-frame values of the learning rate.
struct FgmmRates {
  float a;      // the rate in f32
  float keep;   // 1 - a
  float prune;  // pruneFactor times the rate, rounded once
};

// The parameters as the update reads them.
struct FgmmParams {
  float initialVariance, minVariance, maxVariance, backgroundFactor, backgroundWeight, matchFactor;
  int32_t gaussianCount;
  uint8_t shadowValue, shadowDetection;
  float shadowRatio;
};

FgmmRates FgmmFrameRates(uint32_t frameCount, int32_t historyLength, float pruneFactor, double learningRate);

}  // namespace rym
