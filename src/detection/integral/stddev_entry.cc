// Exported window standard deviations: checks in the documented order, then the engine. The
// columns N a window reaches are formed in 64 bits from the unchecked rect, so a window far
// to the right fails the step test instead of wrapping past it.
#include <cstdint>

#include "common/checks.h"
#include "detection/integral/integral_checks.h"
#include "detection/integral/stddev.h"
#include "rymcv.h"

namespace rym {
namespace {

// The rectangle is tested last, so a call with both a short step and a bad rectangle reports the
// step. Until then n comes from unchecked values, which five int32 terms cannot overflow in 64
// bits.
template <typename TS, typename TQ, typename TD>
RymResult CheckStdDev(const StdDevCall<TS, TQ, TD>& c, bool tilted) {
  RYM_RETURN_IF_ERROR(CheckPointers({c.src, c.sqr, c.dst}));
  RYM_RETURN_IF(c.roi.width < 1 || c.roi.height < 1, rymErrBadSize);
  const RymRect32 r = c.rect;
  const int64_t w = c.roi.width;
  // Elements a row must hold for the rightmost corner of the last pixel. Upright with x = 2, rect
  // width 3 and roi width 10: the right corner of pixel 9 is element 2 + 3 + 9 = 14, so n = 15.
  const int64_t n = tilted ? int64_t(r.x) + r.y + r.width + r.height + w - 1 : int64_t(r.x) + w + r.width;
  // The literal 4 fits both source types, float and int32_t; only the squared plane varies in
  // element size, 8 bytes for double and 4 for int32_t.
  RYM_RETURN_IF_ERROR(CheckSteps({{c.srcStep, 4 * n, 4},
                                  {c.dstStep, 4 * w, 4},
                                  {c.sqrStep, int64_t(sizeof(TQ)) * n, sizeof(TQ)}}));
  RYM_RETURN_IF(r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1, rymErrBadSize);
  return rymOk;
}

// Fills the struct by position, so the order here must follow the fields of StdDevCall. It reads
// nothing through the pointers and can therefore run before they are checked.
template <typename TS, typename TQ, typename TD>
StdDevCall<TS, TQ, TD> MakeCall(const TS* pSrc, int srcStep, const TQ* pSqr, int sqrStep, TD* pDst, int dstStep,
                                RymSize32 roi, RymRect32 rect) {
  return {pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roi, rect};
}

constexpr bool kUpright = false, kTilted = true;

}  // namespace
}  // namespace rym

extern "C" {

// The same tilted flag goes to the check and to the engine, because it selects both the column
// count and the corner layout.
#define RYM_STDDEV_FLOAT_EXPORT(name, TS, engine, tilted)                                                   \
  RYM_API RymResult name(const TS* pSrc, int srcStep, const double* pSqr, int sqrStep, float* pDst,        \
                         int dstStep, RymSize32 roiSize, RymRect32 rect) {                                  \
    const auto call = rym::MakeCall(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, rect);           \
    RYM_RETURN_IF_ERROR(rym::CheckStdDev(call, tilted));                                                    \
    rym::engine(call, tilted);                                                                              \
    return rymOk;                                                                                           \
  }

// scaleFactor is not checked: the engine clamps the exponent. A deviation of 10 with scaleFactor 1
// gives 10 * 0.5 + 0.5 = 5.5, stored as 5.
#define RYM_STDDEV_SFS_EXPORT(name, tilted)                                                                 \
  RYM_API RymResult name(const int32_t* pSrc, int srcStep, const int32_t* pSqr, int sqrStep, int32_t* pDst, \
                         int dstStep, RymSize32 roiSize, RymRect32 rect, int scaleFactor) {                 \
    const auto call = rym::MakeCall(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roiSize, rect);           \
    RYM_RETURN_IF_ERROR(rym::CheckStdDev(call, tilted));                                                    \
    rym::RectStdDev_32s(call, tilted, scaleFactor);                                                         \
    return rymOk;                                                                                           \
  }

RYM_STDDEV_FLOAT_EXPORT(rymiRectStdDev_32f_C1R, float, RectStdDev_32f, rym::kUpright)
RYM_STDDEV_FLOAT_EXPORT(rymiRectStdDev_32s32f_C1R, int32_t, RectStdDev_32s32f, rym::kUpright)
RYM_STDDEV_FLOAT_EXPORT(rymiTiltedRectStdDev_32f_C1R, float, RectStdDev_32f, rym::kTilted)
RYM_STDDEV_FLOAT_EXPORT(rymiTiltedRectStdDev_32s32f_C1R, int32_t, RectStdDev_32s32f, rym::kTilted)
RYM_STDDEV_SFS_EXPORT(rymiRectStdDev_32s_C1RSfs, rym::kUpright)
RYM_STDDEV_SFS_EXPORT(rymiTiltedRectStdDev_32s_C1RSfs, rym::kTilted)

}  // extern "C"
