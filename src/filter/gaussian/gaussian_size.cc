// The size query of the bordered Gaussian filters: spec bytes and work-buffer bytes.
#include <cstdint>

#include "common/status.h"
#include "filter/gaussian/gaussian_layout.h"
#include "filter/gaussian/gaussian_members.h"
#include "filter/gaussian/gaussian_spec.h"
#include "rymcv.h"

namespace rym {
namespace {

// The pipeline's work-area sizes of one member for the band {W, min(H, k)}.
template <typename M>
RymResult PipelineSizes(RymSize32 band, int k, int64_t* rowSize, int64_t* colSize) {
  int rs = 0, cs = 0;
  const RymResult a = M::RowSize(band, k, &rs);
  if (a != rymOk) return a;
  const RymResult b = M::ColSize(band, k, &cs);
  if (b != rymOk) return b;
  *rowSize = rs;
  *colSize = cs;
  return rymOk;
}

template <typename T>
RymResult PipelineSizesFor(int channels, RymSize32 band, int k, int64_t* rowSize,
                           int64_t* colSize) {
  return channels == 1 ? PipelineSizes<GaussianMember<T, 1>>(band, k, rowSize, colSize)
                       : PipelineSizes<GaussianMember<T, 3>>(band, k, rowSize, colSize);
}

}  // namespace

extern "C" RYM_API RymResult rymiFilterGaussianGetBufferSize(RymSize32 roiSize, int kernelSize,
                                                             RymElemType dataType, int numChannels,
                                                             int* pSpecSize, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize || !pSpecSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  RYM_RETURN_IF(kernelSize < 3 || kernelSize % 2 == 0, rymErrBadArgument);
  RYM_RETURN_IF(!IsGaussianElemType(dataType), rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelLayout);

  const int64_t W = roiSize.width, H = roiSize.height, k = kernelSize;
  const RymSize32 band{roiSize.width, int32_t(std::min(H, k))};
  int64_t rowSize = 0, colSize = 0;
  RymResult st = rymOk;
  switch (dataType) {
    case rymElem8u: st = PipelineSizesFor<uint8_t>(numChannels, band, kernelSize, &rowSize, &colSize); break;
    case rymElem16u: st = PipelineSizesFor<uint16_t>(numChannels, band, kernelSize, &rowSize, &colSize); break;
    case rymElem16s: st = PipelineSizesFor<int16_t>(numChannels, band, kernelSize, &rowSize, &colSize); break;
    default: st = PipelineSizesFor<float>(numChannels, band, kernelSize, &rowSize, &colSize); break;
  }
  RYM_RETURN_IF(st != rymOk, rymErrSizeOverLimit);
  const bool isFloat = dataType == rymElem32f;
  const int64_t buffer = GaussianBufferBytes(isFloat, W, H, k, numChannels, rowSize, colSize);
  const int64_t spec = GaussianSpecBytes(dataType, k);
  RYM_RETURN_IF(ExceedsInt32(buffer) || ExceedsInt32(spec), rymErrSizeOverLimit);
  *pBufferSize = int(buffer);
  *pSpecSize = int(spec);
  return rymOk;
}

}  // namespace rym
