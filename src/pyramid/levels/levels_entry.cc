// Exported level-size rules: checks in the documented order, then the rules of
// level_sizes.h. Nothing is written on an error.
#include "common/status.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

using rym::IsPyramidRate;

RYM_API RymResult rymiGetPyramidUpROI(RymSize32 srcRoi, RymSize32* pDstRoiMin, RymSize32* pDstRoiMax,
                                      float rate) {
  RYM_RETURN_IF(!pDstRoiMin || !pDstRoiMax, rymErrNullPointer);
  RYM_RETURN_IF(srcRoi.height < 1 || srcRoi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(!IsPyramidRate(rate), rymErrBadArgument);
  // Beyond this limit the smallest size could exceed the largest. Within it a product is at most
  // 2^23 * 10 = 83886080, so the int32 casts below lose nothing.
  RYM_RETURN_IF(srcRoi.width > rym::kPyramidUpSideLimit || srcRoi.height > rym::kPyramidUpSideLimit,
                rymErrSizeOverLimit);
  // Width and height are independent. At rate 2 a side of 3 gives 5 to 6, and a side of 1 gives 1
  // to 2.
  const rym::SideRange w = rym::PyramidUpSide(srcRoi.width, rate);
  const rym::SideRange h = rym::PyramidUpSide(srcRoi.height, rate);
  *pDstRoiMin = {int32_t(w.smallest), int32_t(h.smallest)};
  *pDstRoiMax = {int32_t(w.largest), int32_t(h.largest)};
  return rymOk;
}

RYM_API RymResult rymiGetPyramidDownROI(RymSize32 srcRoi, RymSize32* pDstRoi, float rate) {
  RYM_RETURN_IF(!pDstRoi, rymErrNullPointer);
  RYM_RETURN_IF(srcRoi.height < 1 || srcRoi.width < 1, rymErrBadSize);
  // No upper side limit is needed here, because a down size always fits int32. At rate 2 a side of
  // 5 becomes 3.
  RYM_RETURN_IF(!IsPyramidRate(rate), rymErrBadArgument);
  *pDstRoi = rym::PyramidDownSize(srcRoi, rate);
  return rymOk;
}
