// The size query of the bordered Gaussian filters: spec bytes and work-buffer bytes.
#include <cstdint>

#include "common/status.h"
#include "filter/gaussian/gaussian_layout.h"
#include "filter/gaussian/gaussian_members.h"
#include "filter/gaussian/gaussian_spec.h"
#include "rymcv.h"

namespace rym {
namespace {

// Turns the run-time channel count into a template argument. Any count other than 1 is taken as 3,
// so the caller must check it first.
template <typename T>
RymResult WorkSizesFor(int channels, RymSize32 roi, int k, int64_t* bufferBytes) {
  // Only inputs to the buffer total here; GaussianBorder works them out again from its own region.
  int rowSize = 0, colSize = 0;
  return channels == 1 ? GaussianWorkSizes<GaussianMember<T, 1>>(roi, k, &rowSize, &colSize, bufferBytes)
                       : GaussianWorkSizes<GaussianMember<T, 3>>(roi, k, &rowSize, &colSize, bufferBytes);
}

}  // namespace

// Both outputs are written only once both sizes pass, so an error leaves them untouched. Init
// calls this too, and builds no spec when it fails.
extern "C" RYM_API RymResult rymiFilterGaussianGetBufferSize(RymSize32 roiSize, int kernelSize,
                                                             RymElemType dataType, int numChannels,
                                                             int* pSpecSize, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize || !pSpecSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  // The frame takes k / 2 rows on either side of the centre, which spans only an odd kernel: 5
  // gives 2 + 1 + 2.
  RYM_RETURN_IF(kernelSize < 3 || kernelSize % 2 == 0, rymErrBadArgument);
  RYM_RETURN_IF(!IsGaussianElemType(dataType), rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelLayout);

  int64_t buffer = 0;
  RymResult st = rymOk;
  switch (dataType) {
    case rymElem8u: st = WorkSizesFor<uint8_t>(numChannels, roiSize, kernelSize, &buffer); break;
    case rymElem16u: st = WorkSizesFor<uint16_t>(numChannels, roiSize, kernelSize, &buffer); break;
    case rymElem16s: st = WorkSizesFor<int16_t>(numChannels, roiSize, kernelSize, &buffer); break;
    default: st = WorkSizesFor<float>(numChannels, roiSize, kernelSize, &buffer); break;
  }
  if (st != rymOk) return st;
  const int64_t spec = GaussianSpecBytes(dataType, kernelSize);
  // GaussianWorkSizes has already held the buffer total to int range, so only the spec size is
  // left to test.
  RYM_RETURN_IF(ExceedsInt32(spec), rymErrSizeOverLimit);
  *pBufferSize = int(buffer);
  *pSpecSize = int(spec);
  return rymOk;
}

}  // namespace rym
