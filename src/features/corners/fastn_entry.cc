// FAST-N detector and corner list: argument checks in the documented order, the region's
// placement in the image, then the engine.
#include <cstring>

#include "common/checks.h"
#include "common/size_pick.h"
#include "features/corners/fastn.h"
#include "features/corners/fastn_kernels.h"

namespace rym {
namespace {

// The record checks shared by the detector and the list, after the tag: type, channels,
// (detector only) the image size, then mode and bins.
RymResult CheckRecord(const FastNRecord& r, bool checkImage) {
  RYM_RETURN_IF(r.elemType != rymElem8u, rymErrBadElemType);
  RYM_RETURN_IF(r.numChannels != 1, rymErrChannelCount);
  // The list passes checkImage as false, so the image size in the record has no say in whether a
  // corner image can be listed.
  RYM_RETURN_IF(checkImage && (r.width < 1 || r.height < 1), rymErrBadSize);
  return CheckFastNMode(r.mode, r.orientationBins);
}

// The region cut to the image; `empty` when nothing is left (or it starts past the image).
struct Placement {
  int32_t x0, y0, w, h;
  bool clipped, empty;
};
// Works axis by axis: a negative offset shortens the region and moves its start to 0, then the far
// side is cut. With x = -3, width 10 and W = 5, w becomes 7 at x0 = 0, then 5, and clipped is set.
Placement PlaceRoi(RymPoint32 offset, RymSize32 roi, int32_t W, int32_t H) {
  Placement p{offset.x, offset.y, roi.width, roi.height, false, false};
  // Starts at or past the far edge leave here, so W - p.x0 and H - p.y0 below are at least 1.
  if (p.x0 >= W || p.y0 >= H) return {0, 0, 0, 0, true, true};
  if (p.x0 < 0) p.w += p.x0, p.x0 = 0, p.clipped = true;
  if (p.y0 < 0) p.h += p.y0, p.y0 = 0, p.clipped = true;
  if (p.w <= 0 || p.h <= 0) return {0, 0, 0, 0, true, true};
  // The sum is formed in 64 bits because an offset and a width that each fit int32 can add up to
  // more.
  if (int64_t(p.x0) + p.w > W) p.w = W - p.x0, p.clipped = true;
  if (int64_t(p.y0) + p.h > H) p.h = H - p.y0, p.clipped = true;
  return p;
}

}  // namespace
}  // namespace rym

using namespace rym;

extern "C" {

RYM_API RymResult rymiFastN_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pCorner, int cornerStep,
                                   uint8_t* pScore, int scoreStep, int* pCount, RymPoint32 roiOffset,
                                   RymSize32 roiSize, const uint8_t* pSpec, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pCorner || !pSpec || !pBuffer || !pCount, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  FastNRecord r;
  RYM_RETURN_IF_ERROR(ReadFastNRecord(pSpec, &r));
  // A negative compare value is no threshold Init writes; the test assumes t >= 0.
  RYM_RETURN_IF(r.thresholdInt < 0, rymErrBadSpec);
  RYM_RETURN_IF_ERROR(CheckRecord(r, true));
  const bool withScore = (r.mode & rymFastNScore) != 0;
  // Whether pScore is needed is known only from the mode in the record, so this null check has to
  // wait until the record is read and checked.
  RYM_RETURN_IF(withScore && !pScore, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckFastNCircle(r.circleRadius, r.arcLength));

  const Placement at = PlaceRoi(roiOffset, roiSize, r.width, r.height);
  // The source step is held against the full image width of the record, the destination steps
  // below against the clipped width: a region 100 wide at x offset -90 in a wide image needs a
  // cornerStep of only 10.
  RYM_RETURN_IF(srcStep < r.width, rymErrBadStep);
  RYM_RETURN_IF(!at.empty && (cornerStep < at.w || (withScore && scoreStep < at.w)), rymErrBadStep);
  RYM_RETURN_IF(static_cast<const void*>(pSrc) == static_cast<const void*>(pCorner), rymErrInPlace);
  // A region the buffer query refuses has no buffer large enough for it.
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(FastNBufferBytes(roiSize)));
  // An empty region returns before the engine runs, so this function writes neither the output
  // images nor *pCount.
  if (at.empty) return rymWarnRoiClipped;

  const FastNCall call{pSrc,   srcStep,
                       pCorner, cornerStep,
                       withScore ? pScore : nullptr, scoreStep,
                       at.x0,  at.y0, at.w, at.h,
                       r.width, r.height,
                       FindFastNCircle(r.circleRadius), r.arcLength, r.thresholdInt,
                       (r.mode & rymFastNOrientation) ? r.orientationBins : 0,
                       (r.mode & rymFastNSuppress) != 0, pBuffer};
  *pCount = RunFastN(call);
  return at.clipped ? rymWarnRoiClipped : rymOk;
}

RYM_API RymResult rymiFastN2DToVec_8u(const uint8_t* pCorner, int cornerStep, const uint8_t* pScore,
                                      int scoreStep, RymFastNCornerRecord* pList, RymSize32 roiSize,
                                      int maxLen, int* pCount, const uint8_t* pSpec) {
  RYM_RETURN_IF(!pCorner || !pList || !pCount || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1 || maxLen < 0, rymErrBadSize);
  FastNRecord r;
  RYM_RETURN_IF_ERROR(ReadFastNRecord(pSpec, &r));
  RYM_RETURN_IF_ERROR(CheckRecord(r, false));
  const bool withScore = (r.mode & rymFastNScore) != 0, withBins = (r.mode & rymFastNOrientation) != 0;
  RYM_RETURN_IF(withScore && !pScore, rymErrNullPointer);
  RYM_RETURN_IF(cornerStep < roiSize.width || (withScore && scoreStep < roiSize.width), rymErrBadStep);

  const float degreesPerBin = withBins ? 360.0f / float(r.orientationBins) : 0.0f;
  const size_t W = size_t(roiSize.width);
  const FastNScanFn next = ChooseFastNNextNonZero();
  // Counted in 64 bits since width times height can exceed int32; the stored count stops at
  // INT32_MAX.
  int64_t count = 0;
  for (int32_t y = 0; y < roiSize.height; ++y) {
    const uint8_t* row = pCorner + int64_t(y) * cornerStep;
    const auto emit = [&](size_t x) {
      // Corners past maxLen are still counted but not stored, so *pCount can exceed the number of
      // records written; maxLen 0 just counts.
      if (count < maxLen) {
        const uint8_t b = row[x];
        RymFastNCornerRecord& rec = pList[count];
        rec.x = int32_t(x);
        rec.y = y;
        // Bit 7 gives the class and the low six bits hold the bin. Byte 0x85 with 8 bins gives
        // class 1, bin 5 and 5 * 45 = 225 degrees.
        rec.cornerClass = b >> 7;
        rec.orientationBin = withBins ? (b & 63) : -1;
        rec.angle = withBins ? degreesPerBin * float(b & 63) : -1.0f;
        rec.score = withScore ? float(pScore[int64_t(y) * scoreStep + int64_t(x)]) : -1.0f;
      }
      ++count;
    };
    for (size_t x = next(row, 0, W); x < W; x = next(row, x + 1, W)) emit(x);
  }
  *pCount = count > INT32_MAX ? INT32_MAX : int32_t(count);
  return rymOk;
}

}  // extern "C"
