// Exports of the trackers: the argument checks in their documented order, then the limits
// that keep the call inside the descriptors' arrays and the spec's work area, then the engine.
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/status.h"
#include "flow/lk/lk.h"
#include "rymcv.h"

namespace rym {
namespace {

// int8 status values run up to maxLevel + 1.
constexpr int32_t kMaxTrackLevel = 126;

RymResult CheckTrackCall(int32_t elemType, const LkCall& c) {
  RYM_RETURN_IF(!c.prev || !c.next || !c.spec, rymErrNullPointer);
  RYM_RETURN_IF(!c.prevPoints || !c.nextPoints || !c.status || !c.error, rymErrNullPointer);
  RYM_RETURN_IF(c.count <= 0, rymErrBadSize);
  RymOpticalFlowPyrLKSpec h;
  std::memcpy(&h, c.spec, sizeof(h));  // the header need not be aligned
  RYM_RETURN_IF(c.winSize <= 0 || c.winSize != h.winSize, rymErrBadSize);
  RYM_RETURN_IF(c.maxLevel < 0, rymErrBadArgument);
  RYM_RETURN_IF(c.maxIterations <= 0, rymErrBadArgument);
  RYM_RETURN_IF(c.threshold < 0.0f, rymErrBadArgument);  // a NaN threshold passes
  RymPyramidSpec prev, next;
  std::memcpy(&prev, c.prev, sizeof(prev));
  std::memcpy(&next, c.next, sizeof(next));
  // Levels 0..maxLevel must exist in both descriptors, and the status must hold maxLevel + 1.
  RYM_RETURN_IF(c.maxLevel > prev.level || c.maxLevel > next.level || c.maxLevel > kMaxTrackLevel,
                rymErrBadArgument);
  RYM_RETURN_IF(!prev.images || !prev.sizes || !prev.scales || !prev.steps, rymErrNullPointer);
  RYM_RETURN_IF(!next.images || !next.steps, rymErrNullPointer);
  // A spec of this element type, as Init wrote it (its size query accepts its sizes).
  RYM_RETURN_IF(h.elemType != elemType || h.slotCount != 1, rymErrBadSpec);
  RYM_RETURN_IF(h.roiSize.width < 1 || h.roiSize.height < 1, rymErrBadSpec);
  RYM_RETURN_IF(!LkSpecSize(elemType, h.winSize, h.roiSize).FitsInt32(), rymErrBadSpec);
  return rymOk;
}

using TrackFn = RymResult (*)(const LkCall&);

RymResult RunTrack(int32_t elemType, TrackFn fn, const RymPyramidSpec* prevPyramid,
                   const RymPyramidSpec* nextPyramid, const RymPoint32f* prevPoints, RymPoint32f* nextPoints,
                   int8_t* status, float* error, int count, int winSize, int maxLevel, int maxIterations,
                   float threshold, RymOpticalFlowPyrLKSpec* spec) {
  const LkCall c{prevPyramid, nextPyramid, prevPoints, nextPoints, status,   error,
                 count,       winSize,     maxLevel,   maxIterations, threshold, spec};
  RYM_RETURN_IF_ERROR(CheckTrackCall(elemType, c));
  return fn(c);
}

}  // namespace
}  // namespace rym

#define RYM_LK_TRACKER(SUFFIX, ELEM, FN)                                                                         \
  extern "C" RYM_API RymResult rymiOpticalFlowPyrLK_##SUFFIX(                                                   \
      const RymPyramidSpec* prevPyramid, const RymPyramidSpec* nextPyramid, const RymPoint32f* prevPoints,      \
      RymPoint32f* nextPoints, int8_t* status, float* error, int count, int winSize, int maxLevel,              \
      int maxIterations, float threshold, RymOpticalFlowPyrLKSpec* spec) {                                     \
    return rym::RunTrack(ELEM, rym::FN, prevPyramid, nextPyramid, prevPoints, nextPoints, status, error, count, \
                         winSize, maxLevel, maxIterations, threshold, spec);                                    \
  }
RYM_LK_TRACKER(8u_C1R, rymElem8u, TrackPyrLK_8u)
RYM_LK_TRACKER(16u_C1R, rymElem16u, TrackPyrLK_16u)
RYM_LK_TRACKER(32f_C1R, rymElem32f, TrackPyrLK_32f)
#undef RYM_LK_TRACKER
