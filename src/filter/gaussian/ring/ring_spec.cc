// The spec and size queries of the ring filter and the half kernel's initialisation.
#include <cstdint>
#include <cstring>

#include "common/machine.h"
#include "common/size_math.h"
#include "common/status.h"
#include "core/arith.h"
#include "filter/gaussian/ring/ring_engine.h"
#include "filter/gaussian/ring/ring_spec.h"
#include "rymcv.h"

namespace rym {

// Sized for k + 1 rows of the padded stride, 12 bytes per kernel tap and 64 spare bytes. For width
// 10, 3 channels and k = 5 this is 6 * 128 + 60 + 64 = 892. k is widened before the 1 is added, so
// the largest int32 does not overflow.
CheckedSize GaussRingBufferBytes(int64_t width, int32_t numChannels, int32_t k) {
  const CheckedSize stride = GaussRingStride(width, numChannels);
  return (CheckedSize(int64_t(k) + 1) * stride) + CheckedSize(12) * CheckedSize(k) + CheckedSize(64);
}

// Bytes of one float row, rounded up to a multiple of 64: 10 pixels of 3 channels take 120 bytes
// and get 128.
CheckedSize GaussRingStride(int64_t width, int32_t numChannels) {
  return (CheckedSize(width) * CheckedSize(numChannels) * CheckedSize(4)).AlignedUp(64);
}

}  // namespace rym

using rym::CheckedSize;

namespace {
bool KernelSizeBad(int32_t k) { return k < 3 || (k & 1) == 0; }
}  // namespace

extern "C" {

// The 128 bytes beyond the r + 1 weights must hold the header, up to 63 bytes of alignment padding
// and the 12-byte trailer. For kernel size 5 the result is 4 * 3 + 128 = 140.
RYM_API RymResult rymiFilterGaussianGetSpecSize_L(int32_t kernelSize, RymElemType dataType,
                                                  int32_t numChannels, int64_t* pSpecSize,
                                                  int64_t* pInitBufferSize) {
  RYM_RETURN_IF(!pInitBufferSize || !pSpecSize, rymErrNullPointer);
  RYM_RETURN_IF(KernelSizeBad(kernelSize), rymErrBadArgument);
  RYM_RETURN_IF(!rym::GaussRingElemAccepted(int32_t(rym::ArgBits(dataType))), rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelLayout);
  *pSpecSize = 4 * ((int64_t(kernelSize) + 1) >> 1) + 128;
  *pInitBufferSize = 64;
  return rymOk;
}

// The height is checked but does not enter the size, because the ring's row count depends on the
// kernel size alone.
RYM_API RymResult rymiFilterGaussianGetBufferSize_L(const RymSize64* roiSize, int32_t kernelSize,
                                                    RymElemType dataType, RymBorderKind border,
                                                    int32_t numChannels, int64_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize || !roiSize, rymErrNullPointer);
  const RymSize64 roi = *roiSize;
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(KernelSizeBad(kernelSize), rymErrBadArgument);
  RYM_RETURN_IF(!rym::GaussRingElemAccepted(int32_t(rym::ArgBits(dataType))), rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelLayout);
  RYM_RETURN_IF(!rym::GaussRingBorderAccepted(rym::ArgBits(border)), rymErrBadBorder);
  return rym::StoreSize64(rym::GaussRingBufferBytes(roi.width, numChannels, kernelSize), pBufferSize);
}

// The ROI, the border and the init buffer are only validated here; none of them is stored in the
// spec.
RYM_API RymResult rymiFilterGaussianInit_L(const RymSize64* roiSize, int32_t kernelSize, float sigma,
                                           RymBorderKind border, RymElemType dataType,
                                           int32_t numChannels, RymFilterGaussianSpec_L* pSpec,
                                           uint8_t* pInitBuffer) {
  RYM_RETURN_IF(!pSpec, rymErrNullPointer);
  RYM_RETURN_IF(!pInitBuffer, rymErrNullPointer);
  RYM_RETURN_IF(!roiSize, rymErrNullPointer);
  const RymSize64 roi = *roiSize;
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(KernelSizeBad(kernelSize), rymErrBadArgument);
  RYM_RETURN_IF(!rym::GaussRingElemAccepted(int32_t(rym::ArgBits(dataType))), rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelLayout);
  RYM_RETURN_IF(0.0f >= sigma, rymErrBadArgument);  // a NaN sigma passes
  RYM_RETURN_IF(!rym::GaussRingBorderAccepted(rym::ArgBits(border)), rymErrBadBorder);

  const int32_t r = kernelSize >> 1;
  float* h = rym::GaussRingKernelOf(pSpec);
  const float d = sigma * (sigma + sigma);
  float sum = 0.0f;
  // Weights run from the outermost tap inwards, h[0] being r pixels from the centre. With k = 5
  // and sigma = 1, d is 2 and the exponents are -2 and -0.5, giving about 0.1353 and 0.6065.
  for (int32_t m = 0; m < r; ++m) {
    const float fi = float(r - m);
    const float t = fi * fi;
    const float x = (-t) / d;
    const float w = rym::Exp_32f(x);
    std::memcpy(h + m, &w, sizeof w);
  }
  // Each stored weight stands for two mirrored taps, so it counts twice. The example sums to
  // 1.4837; with the centre's 1 the divisor is 2.4837, and the weights become about 0.0545, 0.2442
  // and 0.4026.
  for (int32_t m = 0; m < r; ++m) {
    float w;
    std::memcpy(&w, h + m, sizeof w);
    sum = rym::FusedMulAdd(2.0f, w, sum);
  }
  h[r] = 1.0f;
  const float divisor = 1.0f + sum;
  (void)rym::DivC_32f_I(divisor, h, r + 1);  // the divisor is at least 1: cannot fail

  rym::GaussRingSpecHeader hdr;
  std::memcpy(&hdr, pSpec, sizeof hdr);  // word 4 keeps what the block held
  // GaussRingSpecValid compares the alignment and the zero fifth word before it looks for the
  // trailer, so these constants must change together with it.
  hdr.kernelSize = kernelSize;
  hdr.kernelAlign = 64;
  hdr.elemType = int32_t(rym::ArgBits(dataType));
  hdr.word5 = 0;
  std::memcpy(pSpec, &hdr, sizeof hdr);
  // The trailer starts right behind h[r] and records the kernel's offset, so a block copied to an
  // address with a different remainder modulo 64 no longer validates.
  rym::WriteGaussRingTrailer(pSpec, kernelSize);
  return rymOk;
}

}  // extern "C"
