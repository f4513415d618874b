// Exports of the background model's frame and background calls: the checks in their
// documented order, then the check of the spec against the call, then the engine.
#include "common/checks.h"
#include "common/spec_block.h"
#include "detection/fgmm/fgmm.h"
#include "detection/fgmm/fgmm_kernels.h"
#include "detection/fgmm/fgmm_spec.h"

namespace rym {
namespace {

// The initialiser is positional and must follow the member order of FgmmParams. historyLength and
// pruneFactor are absent because FgmmFrameRates has already worked them into the rates.
FgmmParams ParamsOf(const FgmmHeader& h) {
  return FgmmParams{h.initialVariance, h.minVariance,  h.maxVariance,   h.backgroundFactor,
                    h.backgroundWeight, h.matchFactor, h.gaussianCount, h.shadowValue,
                    h.shadowDetection,  h.shadowRatio};
}

// Leaves frameCount and maxGaussians alone: new parameters neither restart the learning nor change
// the number of slots.
void TakeParams(FgmmHeader& h, const RymFGMMParams& p) {
  h.historyLength = p.historyLength;
  h.gaussianCount = p.gaussianCount;
  h.initialVariance = p.initialVariance;
  h.minVariance = p.minVariance;
  h.maxVariance = p.maxVariance;
  h.backgroundFactor = p.backgroundFactor;
  h.backgroundWeight = p.backgroundWeight;
  h.matchFactor = p.matchFactor;
  h.pruneFactor = p.pruneFactor;
  h.shadowValue = p.shadowValue;
  h.shadowDetection = p.shadowDetection;
  h.shadowRatio = p.shadowRatio;
}

}  // namespace
}  // namespace rym

using namespace rym;

extern "C" {

RYM_API RymResult rymiFGMMForeground_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                            RymSize32 roiSize, RymFGMMSpec* pSpec, const RymFGMMParams* pParams,
                                            double learningRate) {
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec, rymErrNullPointer);
  // Steps are tested against 1 only, and before the size.
  RYM_RETURN_IF(srcStep < 1 || dstStep < 1, rymErrBadStep);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  // The source may overlap its rows (it is only read); the mask rows must not.
  RYM_RETURN_IF(dstStep < RowBytes(kImageForm<uint8_t, 1>, roiSize.width), rymErrBadStep);
  const uintptr_t at = FgmmHeaderAddress(pSpec);
  if (pParams) {
    const FgmmHeader current = ReadSpecHeader<FgmmHeader>(reinterpret_cast<const void*>(at));
    // Slots beyond maxGaussians have no planes, so a larger count is refused before the spec is
    // opened; 0 is accepted.
    RYM_RETURN_IF(pParams->gaussianCount > current.maxGaussians || pParams->gaussianCount < 0, rymErrBadArgument);
  }
  FgmmHeader h;
  FgmmModel m;
  RYM_RETURN_IF_ERROR(OpenFgmmSpec(pSpec, roiSize, &h, &m));
  // Changes only the local copy. It reaches the spec with the final header write, after which
  // calls without pParams keep using these values.
  if (pParams) TakeParams(h, *pParams);

  // The rates need the count before this frame is added. On the first frame it is 0, so
  // learningRate is ignored and a history length of 2 or more gives the rate 1 / 2.
  const FgmmRates rates = FgmmFrameRates(h.frameCount, h.historyLength, h.pruneFactor, learningRate);
  h.frameCount = h.frameCount + 1;
  FgmmUpdateFrame(m, ParamsOf(h), rates, pSrc, srcStep, pDst, dstStep);
  WriteSpecHeader(reinterpret_cast<void*>(at), h);
  return rymOk;
}

RYM_API RymResult rymiFGMMBackground_8u_C3R(uint8_t* pDst, int dstStep, RymSize32 roiSize,
                                            const RymFGMMSpec* pSpec) {
  RYM_RETURN_IF(!pDst || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(dstStep < 1, rymErrBadStep);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  // The output has three bytes a pixel here, unlike the one-byte mask of the foreground call.
  RYM_RETURN_IF(dstStep < RowBytes(kImageForm<uint8_t, 3>, roiSize.width), rymErrBadStep);
  FgmmHeader h;
  FgmmModel m;
  RYM_RETURN_IF_ERROR(OpenFgmmSpec(pSpec, roiSize, &h, &m));
  // Uses the weight stored in the header, which an earlier foreground call may have replaced. No
  // header is written back, so the frame count stays as it was.
  FgmmBackgroundFrame(m, h.backgroundWeight, pDst, dstStep);
  return rymOk;
}

}  // extern "C"
