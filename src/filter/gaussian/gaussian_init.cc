// Entry points that build the Gaussian spec: the checks in their documented order, then the
// weights and the header.
#include <cstdint>

#include "common/align.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "common/status.h"
#include "filter/gaussian/gaussian_spec.h"
#include "filter/gaussian/gaussian_weights.h"
#include "rymcv.h"

namespace rym {

extern "C" RYM_API RymResult rymiFilterGaussianInit(RymSize32 roiSize, int kernelSize,
                                                    float sigma, int borderType, RymElemType dataType,
                                                    int numChannels, RymFilterGaussianSpec* pSpec,
                                                    uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  RYM_RETURN_IF(kernelSize < 3 || kernelSize % 2 == 0, rymErrBadArgument);
  RYM_RETURN_IF(!IsGaussianElemType(dataType), rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelLayout);
  RYM_RETURN_IF(!(sigma > 0.0f), rymErrBadArgument);
  RYM_RETURN_IF(!IsPipelineBorderCode(borderType), rymErrBadBorder);
  // A kernel whose spec and buffer the size query cannot report has no room to be built in.
  int specBytes = 0, bufferBytes = 0;
  RYM_RETURN_IF_ERROR(
      rymiFilterGaussianGetBufferSize(roiSize, kernelSize, dataType, numChannels, &specBytes, &bufferBytes));

  const int32_t k = kernelSize;
  float* w = AlignUp<float>(pBuffer, 16);
  const float sum = GaussianRawWeights(sigma, k, w);

  const uintptr_t tapAt = GaussianTapAddress(pSpec, kGaussianWeightsOffset, dataType, k);
  if (dataType == rymElem32f) {
    WriteGaussianTaps_32f(w, sum, k, reinterpret_cast<float*>(tapAt));
  } else {
    const float scale = dataType == rymElem8u ? 4096.0f : 32768.0f;
    WriteGaussianTaps_16(w, sum, k, scale, reinterpret_cast<uint16_t*>(tapAt));
  }
  WriteGaussianTag(pSpec, dataType, k);
  const GaussianSpecHeader h{k, kGaussianWeightsOffset, dataType, borderType,
                             GaussianShiftFor(dataType)};
  WriteGaussianHeader(pSpec, h);
  return rymOk;
}

}  // namespace rym
