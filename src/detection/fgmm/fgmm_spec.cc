// The background model's block: its size, its set-up by Init, and the check of a block
// against later calls.
#include "detection/fgmm/fgmm_spec.h"

#include <cstring>

#include "common/align.h"
#include "common/checks.h"
#include "common/spec_block.h"
#include "core/memory.h"

namespace rym {
namespace {

// Lays the background model out in one block supplied by the caller: a header aligned to 32 bytes,
// the per-pixel counts, three pointer tables, then the weight, mean and order planes. Init checks
// the size, zeroes the block, fills the tables and order planes, and writes the header last.
// OpenFgmmSpec later accepts the block by that header and rebuilds the same view of the planes,
// because both go through ModelAt and LayoutOf.
constexpr int64_t kFgmmAlign = 32;

// Byte offsets from the header of the parts Init lays out.
struct FgmmLayout {
  int64_t counts, pointerArrays, weights, means, orders;
};

// With 100 pixels and 5 Gaussians the counts take 128 bytes, the tables 3 * 64, and the weights,
// means and orders 2000, 8000 and 2000. A change to these offsets must be matched in
// FgmmBlockBytes, which adds up the sizes separately.
FgmmLayout LayoutOf(int64_t pixels, int64_t gaussians) {
  FgmmLayout l;
  l.counts = int64_t(sizeof(FgmmHeader));
  l.pointerArrays = l.counts + RoundUpTo(pixels, kFgmmAlign);
  l.weights = l.pointerArrays + 3 * RoundUpTo(8 * gaussians, kFgmmAlign);
  l.means = l.weights + 4 * pixels * gaussians;
  // A mean record is four floats, three channel means and the variance, hence 16 bytes per pixel
  // and Gaussian.
  l.orders = l.means + 16 * pixels * gaussians;
  return l;
}

FgmmModel ModelAt(uintptr_t at, int32_t width, int32_t height, int32_t gaussians) {
  const int64_t pixels = int64_t(width) * height;
  const FgmmLayout l = LayoutOf(pixels, gaussians);
  uint8_t* base = reinterpret_cast<uint8_t*>(at);
  return FgmmModel{base + l.counts, reinterpret_cast<float*>(base + l.weights), reinterpret_cast<float*>(base + l.means),
                   reinterpret_cast<int32_t*>(base + l.orders), pixels, width, height};
}

RymResult CheckRegionAndCount(RymSize32 roi, int32_t maxGaussians) {
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(maxGaussians < 1 || maxGaussians > kFgmmMaxGaussians, rymErrBadArgument);
  return rymOk;
}

}  // namespace

// For 100 pixels and 5 Gaussians this gives 416 + 128 + 192 + 2 * 2016 + 8000 = 12768 bytes, each
// plane group being rounded up to 32.
CheckedSize FgmmBlockBytes(RymSize32 roi, int32_t maxGaussians) {
  const CheckedSize pixels = CheckedSize(roi.width) * CheckedSize(roi.height);
  const CheckedSize planes = pixels * CheckedSize(maxGaussians);
  return CheckedSize(416) + pixels.AlignedUp(kFgmmAlign) + CheckedSize(3) * (CheckedSize(8) * maxGaussians).AlignedUp(kFgmmAlign) +
         CheckedSize(2) * (CheckedSize(4) * planes).AlignedUp(kFgmmAlign) + (CheckedSize(16) * planes).AlignedUp(kFgmmAlign);
}

// The block itself may start at any address: one at 100 has its header at 128.
uintptr_t FgmmHeaderAddress(const void* block) {
  return AlignUpAddress(reinterpret_cast<uintptr_t>(block), uintptr_t(kFgmmAlign));
}

// The outputs are written only after all checks have passed, so a failed call leaves them as they
// were.
RymResult OpenFgmmSpec(const void* block, RymSize32 roi, FgmmHeader* header, FgmmModel* model) {
  const uintptr_t at = FgmmHeaderAddress(block);
  const FgmmHeader h = ReadSpecHeader<FgmmHeader>(reinterpret_cast<const void*>(at));
  // Init stores the header's own address in self. A block copied elsewhere fails here, since its
  // pointer tables would still lead into the old one.
  RYM_RETURN_IF(h.tag != kFgmmTag || h.self != uint64_t(at), rymErrBadSpec);
  // gaussianCount, the count in force, may be below the built count and even 0. The plane offsets
  // depend on builtGaussians, so that is what ModelAt is given.
  RYM_RETURN_IF(h.builtGaussians < 1 || h.builtGaussians > kFgmmMaxGaussians || h.maxGaussians != h.builtGaussians ||
                    h.gaussianCount < 0 || h.gaussianCount > h.builtGaussians || h.width < 1 || h.height < 1,
                rymErrBadSpec);
  RYM_RETURN_IF(roi.width != h.width || roi.height != h.height, rymErrBadSize);
  *header = h;
  *model = ModelAt(at, h.width, h.height, h.builtGaussians);
  return rymOk;
}

}  // namespace rym

using namespace rym;

extern "C" {

RYM_API RymResult rymiFGMMGetBufferSize_8u_C3R(RymSize32 roi, int maxGaussians, int* pSize) {
  RYM_RETURN_IF(!pSize, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckRegionAndCount(roi, maxGaussians));
  return StoreSize32(FgmmBlockBytes(roi, maxGaussians), pSize);
}

RYM_API RymResult rymiFGMMInit_8u_C3R(RymSize32 roi, int maxGaussians, const RymFGMMParams* pParams,
                                      uint8_t* pMem) {
  RYM_RETURN_IF(!pParams || !pMem, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckRegionAndCount(roi, maxGaussians));
  const CheckedSize bytes = FgmmBlockBytes(roi, maxGaussians);
  // Must come before the first write: the zeroing lengths below are cast to int32, and the pixel
  // count is smaller than this total.
  RYM_RETURN_IF(!bytes.FitsInt32(), rymErrSizeOverLimit);

  // A zero count means that a pixel has no Gaussian yet. Its first frame then visits no slot, and
  // AddGaussian fills slot 0 with weight 1.
  uint8_t* block = pMem;
  (void)Zero_8u(block, int32_t(bytes.value()));
  const uintptr_t at = FgmmHeaderAddress(block);
  const FgmmModel m = ModelAt(at, roi.width, roi.height, maxGaussians);
  (void)Zero_8u(m.counts, int32_t(m.pixels));

  FgmmHeader h{};
  h.frameCount = 0;
  h.countPlane = m.counts;
  h.historyLength = pParams->historyLength;
  h.initialVariance = pParams->initialVariance;
  h.minVariance = pParams->minVariance;
  h.maxVariance = pParams->maxVariance;
  h.backgroundFactor = pParams->backgroundFactor;
  h.backgroundWeight = pParams->backgroundWeight;
  h.matchFactor = pParams->matchFactor;
  h.pruneFactor = pParams->pruneFactor;
  h.gaussianCount = maxGaussians;
  h.shadowValue = pParams->shadowValue;
  h.shadowDetection = pParams->shadowDetection;
  h.shadowRatio = pParams->shadowRatio;
  h.maxGaussians = maxGaussians;
  const FgmmLayout l = LayoutOf(m.pixels, maxGaussians);
  const int64_t arrayBytes = RoundUpTo(8 * int64_t(maxGaussians), kFgmmAlign);
  uint8_t* base = reinterpret_cast<uint8_t*>(at);
  // The three tables lie one after another, each arrayBytes long: 64 bytes for 5 Gaussians, of
  // which 40 are used.
  h.weightPlanes = reinterpret_cast<float**>(base + l.pointerArrays);
  h.meanPlanes = reinterpret_cast<float**>(base + l.pointerArrays + arrayBytes);
  h.orderPlanes = reinterpret_cast<int32_t**>(base + l.pointerArrays + 2 * arrayBytes);
  h.tag = kFgmmTag;
  h.width = roi.width;
  h.height = roi.height;
  h.builtGaussians = maxGaussians;
  h.self = uint64_t(at);

  for (int32_t s = 0; s < maxGaussians; ++s) {
    float* weight = m.weights + int64_t(s) * m.pixels;
    float* mean = m.means + 4 * int64_t(s) * m.pixels;
    int32_t* order = m.orders + int64_t(s) * m.pixels;
    std::memcpy(base + l.pointerArrays + 8 * s, &weight, sizeof weight);
    std::memcpy(base + l.pointerArrays + arrayBytes + 8 * s, &mean, sizeof mean);
    std::memcpy(base + l.pointerArrays + 2 * arrayBytes + 8 * s, &order, sizeof order);
    // Slot s starts out on mean plane s. Later swaps exchange weights and order entries only, so
    // the records stay in place; with zeros here, all slots of a pixel would share plane 0.
    Set_32s_Kernel(s, order, m.pixels);
  }
  WriteSpecHeader(reinterpret_cast<void*>(at), h);
  return rymOk;
}

}  // extern "C"
