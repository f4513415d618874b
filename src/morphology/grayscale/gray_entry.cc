// Exports of the grayscale dilation and erosion: the size query, Init and the operations.
// Checks run in their documented order; nothing is written before they pass.
#include <cstring>
#include <type_traits>

#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "morphology/dilate_erode/morph.h"
#include "morphology/grayscale/gray.h"

namespace rym {
namespace {

// Validates and runs grayscale dilation and erosion through a caller-owned spec block. The caller
// asks for the size, lets Init copy the element values and limits into the block, then passes it
// to any number of operations, which only read it. GrayOp rebuilds a GrayElement from the stored
// fields, checks it again and hands it to GrayMorph. The fields are reached by byte offset, so the
// public struct must be exactly as large as the header in front of the values.
static_assert(sizeof(RymMorphGraySpec) == kGraySpecHeader);
// An 8-byte pointer and six int32 fields fill bytes 0 to 31, so the values begin right at
// kGraySpecHeader.
constexpr size_t kGrayValues = 0, kGrayMaskWidth = 8, kGrayMaskHeight = 12, kGrayAnchorX = 16, kGrayAnchorY = 20,
                 kGrayMaxWidth = 24, kGrayMaxHeight = 28;

// Spec bytes: four bytes a value and the header.
inline CheckedSize GraySpecBytes(RymSize32 mask) {
  // Both value types, int32 and float, take four bytes, so one formula serves both. A 5 x 3
  // element needs 60 + 32 = 92 bytes.
  return CheckedSize(mask.width) * mask.height * 4 + int64_t(kGraySpecHeader);
}

// The ROI is validated but does not affect the size, and pMask is only tested for null, never
// read.
RymResult GrayGetSize(RymSize32 roi, const void* pMask, RymSize32 mask, int* pSize) {
  RYM_RETURN_IF(!pMask || !pSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  return StoreSize32(GraySpecBytes(mask), pSize);
}

RymResult GrayInit(RymMorphGraySpec* pSpec, RymSize32 roi, const void* pMask, RymSize32 mask, RymPoint32 anchor) {
  RYM_RETURN_IF(!pMask || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  // The anchor is a zero-based position inside the element: for a width of 5, x may be 0 to 4.
  RYM_RETURN_IF(anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height, rymErrBadAnchor);
  const CheckedSize bytes = GraySpecBytes(mask);
  // Refused before the copy, so nothing is written to a block whose size the query could not have
  // reported as an int.
  RYM_RETURN_IF(!bytes.FitsInt32(), rymErrSizeOverLimit);
  uint8_t* base = reinterpret_cast<uint8_t*>(pSpec);
  // The values are copied as 32-bit words, whatever they hold.
  std::memcpy(base + kGraySpecHeader, pMask, size_t(bytes.value()) - kGraySpecHeader);
  StoreField<uint8_t*>(base, kGrayValues, base + kGraySpecHeader);
  StoreField<int32_t>(base, kGrayMaskWidth, mask.width);
  StoreField<int32_t>(base, kGrayMaskHeight, mask.height);
  StoreField<int32_t>(base, kGrayAnchorX, anchor.x);
  StoreField<int32_t>(base, kGrayAnchorY, anchor.y);
  // The ROI is stored as an upper limit for later operations, not as their exact size.
  StoreField<int32_t>(base, kGrayMaxWidth, roi.width);
  StoreField<int32_t>(base, kGrayMaxHeight, roi.height);
  return rymOk;
}

constexpr ImageCheck kGrayChecks[] = {ImageCheck::kNull, ImageCheck::kSize, ImageCheck::kStepCoversRow,
                                      ImageCheck::kStepMultiple};

// Shared body of the operations; P selects the pixel type and kDilate the maximum or the minimum.
// The null test comes first because the spec fields are loaded further down.
template <typename P, bool kDilate>
RymResult GrayOp(const P* pSrc, int srcStep, P* pDst, int dstStep, RymSize32 roi, int borderType,
                 const RymMorphGraySpec* pSpec) {
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckImageCall(kGrayChecks, kImageForm<P, 1>, roi, {{pSrc, srcStep}, {pDst, dstStep}}));
  // Replicate is the one border accepted, as GrayMorph has no other way to handle positions
  // outside the region than clamping to the edge.
  RYM_RETURN_IF(borderType != rymBorderReplicate, rymErrBadArgument);
  const GrayElement e{LoadField<const void*>(pSpec, kGrayValues), LoadField<int32_t>(pSpec, kGrayMaskWidth),
                      LoadField<int32_t>(pSpec, kGrayMaskHeight), LoadField<int32_t>(pSpec, kGrayAnchorX),
                      LoadField<int32_t>(pSpec, kGrayAnchorY)};
  // Width and height are compared separately. After Init with 640 x 480, a 320 x 240 call passes,
  // while 641 x 100 fails although its area is smaller.
  RYM_RETURN_IF(roi.width > LoadField<int32_t>(pSpec, kGrayMaxWidth) ||
                    roi.height > LoadField<int32_t>(pSpec, kGrayMaxHeight),
                rymErrBadSize);
  // Fields Init cannot have written would send the engine outside the values; a block moved
  // after Init still points at the values of the original.
  const void* ownValues = reinterpret_cast<const uint8_t*>(pSpec) + kGraySpecHeader;
  RYM_RETURN_IF(e.values != ownValues || e.maskWidth < 1 || e.maskHeight < 1 || e.anchorX < 0 || e.anchorX >= e.maskWidth ||
                    e.anchorY < 0 || e.anchorY >= e.maskHeight,
                rymErrBadSpec);
  // Steps are passed on in bytes. The engine writes output while it still has source pixels to
  // read, so with overlapping images finished results can feed back into the filter.
  GrayMorph<P, kDilate>(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, e);
  return rymOk;
}

}  // namespace

// N is the name suffix, P the pixel type and V the element value type. V has to match
// GrayArith<P>::Value, the type in which the engine reads the stored values back.
#define RYM_GRAY_DEFINE_EXPORTS(N, P, V)                                                                         \
  extern "C" RYM_API RymResult rymiMorphGrayGetSize_##N(RymSize32 roiSize, const V* pMask, RymSize32 maskSize,   \
                                                        int* pSize) {                                            \
    return GrayGetSize(roiSize, pMask, maskSize, pSize);                                                         \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiMorphGrayInit_##N(RymMorphGraySpec* pSpec, RymSize32 roiSize, const V* pMask, \
                                                     RymSize32 maskSize, RymPoint32 anchor) {                    \
    return GrayInit(pSpec, roiSize, pMask, maskSize, anchor);                                                    \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiGrayDilateBorder_##N(const P* pSrc, int srcStep, P* pDst, int dstStep,        \
                                                        RymSize32 roiSize, RymBorderKind borderType,             \
                                                        const RymMorphGraySpec* pSpec) {                         \
    return GrayOp<P, true>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pSpec);                            \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiGrayErodeBorder_##N(const P* pSrc, int srcStep, P* pDst, int dstStep,         \
                                                       RymSize32 roiSize, RymBorderKind borderType,              \
                                                       const RymMorphGraySpec* pSpec) {                          \
    return GrayOp<P, false>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pSpec);                           \
  }
// Each use defines four exports. The spec does not record its value type, so a block filled by the
// 8u Init must go to the 8u operations: the 32f ones would take the int32 bits for floats.
RYM_GRAY_DEFINE_EXPORTS(8u_C1R, uint8_t, int32_t)
RYM_GRAY_DEFINE_EXPORTS(32f_C1R, float, float)
#undef RYM_GRAY_DEFINE_EXPORTS

}  // namespace rym
