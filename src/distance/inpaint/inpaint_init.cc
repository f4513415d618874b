// Exports of the inpainting size query and Inits: checks in their documented order, the
// mask scan between them, then the shared layout and the parts of the block.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/machine.h"
#include "common/spec_block.h"
#include "common/status.h"
#include "core/arith.h"
#include "core/memory.h"
#include "distance/inpaint/inpaint.h"
#include "rymcv.h"

namespace rym {

// One pass finds the count of nonzero pixels and the tight rectangle around them: nonzero pixels
// at (2, 1) and (5, 3) give count 2 and {2, 1, 4, 3}. Rows ascend, so maxY needs no comparison. An
// empty mask gives {-1, -1, 0, 0}, and callers branch on the count.
void InpaintMaskBounds_8u_C1R(const uint8_t* pMask, int32_t step, RymSize32 size, int32_t* pCount, RymRect32* pRect) {
  int32_t count = 0, minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
  for (int32_t y = 0; y < size.height; ++y) {
    const uint8_t* row = pMask + int64_t(y) * step;
    for (int32_t x = 0; x < size.width; ++x) {
      if (!row[x]) continue;
      ++count;
      minX = x < minX ? x : minX;
      maxX = x > maxX ? x : maxX;
      minY = y < minY ? y : minY;
      maxY = y;
    }
  }
  *pCount = count;
  *pRect = count ? RymRect32{minX, minY, maxX - minX + 1, maxY - minY + 1} : RymRect32{-1, -1, 0, 0};
}

int32_t InpaintCollectKeys_32f_C1R(const float* pDist, int32_t step, RymSize32 bandSize, RymInpaintOrderKey* pKeys,
                                   int32_t maxCount) {
  int32_t n = 0;
  // Stopping both loops at maxCount keeps the writes inside the key array, which is sized for N
  // keys.
  for (int32_t y = 0; y < bandSize.height && n < maxCount; ++y) {
    const float* row = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(pDist) + int64_t(y) * step);
    for (int32_t x = 0; x < bandSize.width && n < maxCount; ++x) {
      // Zero, negative and NaN distances get no key. The distance alone decides here, not the
      // mask.
      if (!(row[x] > 0.0f)) continue;
      uint64_t bits;
      const double d = row[x];
      std::memcpy(&bits, &d, sizeof bits);
      // A float widened to double leaves at least 28 low mantissa bits zero, so the band index
      // fits there without disturbing the distance. At width 10, pixel (3, 2) with distance 1.0
      // has index 23 and key 0x3FF0000000000017.
      pKeys[n++] = (bits & ~kInpaintIndexMask) | uint64_t(uint32_t(y) * uint32_t(bandSize.width) + uint32_t(x));
    }
  }
  return n;
}

namespace {

// Checks 5 to 7 of the size query and 9, 10 of the Inits.
RymResult CheckRadiusAndMethod(float radius, int method) {
  RYM_RETURN_IF(!(radius >= 1.0f), rymErrBadArgument);  // NaN too
  RYM_RETURN_IF(method != rymInpaintFrontNormal && method != rymInpaintIsophote, rymErrBadArgument);
  return rymOk;
}

// Looks at the band only, since no distance outside it is copied into the block.
bool BandFinite(const float* pDist, int distStep, const RymRect32& band) {
  for (int64_t y = 0; y < band.height; ++y) {
    const float* row = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(pDist) +
                                                      (band.y + y) * int64_t(distStep)) + band.x;
    for (int32_t x = 0; x < band.width; ++x)
      if (!std::isfinite(row[x])) return false;
  }
  return true;
}

constexpr uint8_t kCross3x3[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};

// Works out everything in a local header and writes it last, so a failing call may leave parts of
// the block filled but sets neither the header nor *ppSpec.
template <int C>
RymResult InpaintInit(RymInpaintSpec** ppSpec, const float* pDist, int distStep, const uint8_t* pMask, int maskStep,
                      RymSize32 roi, float radius, RymInpaintMethod method, uint8_t* pSpecBuf, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pMask, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(maskStep) < roi.width, rymErrBadStep);
  int32_t N = 0;
  RymRect32 rect;
  InpaintMaskBounds_8u_C1R(pMask, maskStep, roi, &N, &rect);
  RYM_RETURN_IF(!pDist || !ppSpec, rymErrNullPointer);
  RYM_RETURN_IF(int64_t(distStep) < 4 * int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(distStep % 4 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(!pSpecBuf, rymErrNullPointer);
  // An empty mask needs no work buffer, so null is accepted then.
  RYM_RETURN_IF(N > 0 && !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckRadiusAndMethod(radius, method));

  RymInpaintSpec h;
  // The zeroed fields serve the empty mask: keyCount 0 makes a later run return right after
  // copying the source.
  std::memset(&h, 0, sizeof h);
  h.roiSize = roi;
  h.channels = C;
  h.method = method;
  h.radius = radius;
  // The tag depends on the block's address, so the run rejects a block that was moved after its
  // Init.
  h.tag = InpaintTag(pSpecBuf);
  if (N == 0) {
    WriteSpecHeader(pSpecBuf, h);
    *ppSpec = reinterpret_cast<RymInpaintSpec*>(pSpecBuf);
    return rymOk;
  }
  InpaintLayout l;
  RYM_RETURN_IF_ERROR(PlanInpaint(roi, N, rect, radius, method, C, &l));
  // A non-finite distance would make a key that is not a number, or a NaN level term.
  RYM_RETURN_IF(!BandFinite(pDist, distStep, l.band), rymErrBadArgument);

  const InpaintParts p = InpaintPartsAt(pSpecBuf, l);
  const RymSize32 bandSize{l.band.width, l.band.height};
  const int32_t side = 2 * l.R + 1;
  // The square's cells sit behind both morphology buffers, so the two border Inits can use their
  // own areas without overwriting the kernel. R = 3 gives side 7 and 49 cells.
  uint8_t* square = pBuffer + l.squareBufferBytes + l.crossBufferBytes;
  RYM_RETURN_IF_ERROR(Set_8u(1, square, int32_t(l.squareCells)));
  RYM_RETURN_IF_ERROR(rymiMorphologyBorderInit_8u_C1R(bandSize, square, RymSize32{side, side}, p.squareSpec, pBuffer));
  RYM_RETURN_IF_ERROR(rymiMorphologyBorderInit_8u_C1R(bandSize, kCross3x3, RymSize32{3, 3}, p.crossSpec,
                                                      pBuffer + l.squareBufferBytes));
  const int32_t mps = int32_t(l.maskPlaneStep), dps = int32_t(l.distancePlaneStep);
  const int32_t gps = int32_t(l.gradientPlaneStep);
  // Every nonzero mask value becomes 255, whatever it was. The fill counts known neighbours as
  // (1020 - flag sum) / 255, which holds only for flags of 0 and 255.
  RYM_RETURN_IF_ERROR(ThresholdGTVal_8u_C1R(pMask + int64_t(l.band.y) * maskStep + l.band.x, maskStep, p.bandMask,
                                            mps, bandSize, 0, 255));
  // Each float moves as four bytes, hence the factor 4 on band.x.
  RYM_RETURN_IF_ERROR(Copy_8u_C4R(reinterpret_cast<const uint8_t*>(pDist) + int64_t(l.band.y) * distStep +
                                      4 * int64_t(l.band.x),
                                  distStep, reinterpret_cast<uint8_t*>(p.distances), dps, bandSize));

  int32_t count = 0;
  // RunInpaint repeats this walk with the same radius and writes imageOffset by position, so both
  // must visit the offsets in the same order.
  ForEachInpaintOffset(l.R, radius, [&](int32_t dx, int32_t dy) {
    const float d2 = float(dx * dx + dy * dy), d = std::sqrt(d2);
    // For offset (3, 4), d2 = 25 and d = 5: front normal gives 1 / 125 = 0.008, isophote 1 / (5 x
    // 626), about 0.00032. The centre is left out of the walk, so d is never 0.
    const float w = method == rymInpaintFrontNormal ? 1.0f / (d2 * d) : 1.0f / (d * FusedMulAdd(d2, d2, 1.0f));
    // The vector points from neighbour to centre, hence the minus signs. Offsets count elements of
    // their own plane: bytes for the mask, floats for distances, int16 for gradients with an x, y
    // pair per channel. The image offset stays 0 because the destination step is known only at the
    // run.
    p.neighbours[count++] = RymInpaintNeighbour{-dx, -dy, w, dy * mps + dx, dy * (dps / 4) + dx,
                                                dy * (gps / 2) + 2 * C * dx, 0};
  });

  const int32_t keys = InpaintCollectKeys_32f_C1R(p.distances, dps, bandSize, p.keys, N);
  // The keys are positive finite doubles, so a numeric sort puts the smallest distance first and
  // settles equal distances by row-major index. The fill follows this order, and later pixels draw
  // on those already filled.
  if (keys > 0) RYM_RETURN_IF_ERROR(SortAscend_64f_I(reinterpret_cast<double*>(p.keys), keys));

  h.bandMask = p.bandMask;
  h.workMask = p.workMask;
  h.gradients = p.gradients;
  h.distanceGradients = p.distanceGradients;
  h.distances = p.distances;
  h.orderKeys = p.keys;
  h.neighbours = p.neighbours;
  h.squareSpec = p.squareSpec;
  h.crossSpec = p.crossSpec;
  h.bandSize = bandSize;
  h.keyCount = keys;
  h.bandRect = l.band;
  h.neighbourCount = count;
  h.maskPlaneStep = mps;
  h.distancePlaneStep = dps;
  h.gradientPlaneStep = gps;
  h.distanceGradientPlaneStep = int32_t(l.distanceGradientPlaneStep);
  WriteSpecHeader(pSpecBuf, h);
  *ppSpec = reinterpret_cast<RymInpaintSpec*>(pSpecBuf);
  return rymOk;
}

}  // namespace
}  // namespace rym

// The Init plans the layout again from its own arguments and receives no sizes to compare, so
// mask, size, radius, method and channels must match this query.
extern "C" RYM_API RymResult rymiInpaintGetSize(const uint8_t* pMask, int maskStep, RymSize32 roiSize, float radius,
                                                RymInpaintMethod method, int channels, int* pSpecSize, int* pBufferSize) {
  RYM_RETURN_IF(!pMask, rymErrNullPointer);
  RYM_RETURN_IF(int64_t(maskStep) < roiSize.width, rymErrBadStep);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  int32_t N = 0;
  RymRect32 rect;
  rym::InpaintMaskBounds_8u_C1R(pMask, maskStep, roiSize, &N, &rect);
  RYM_RETURN_IF(!pSpecSize || !pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(rym::CheckRadiusAndMethod(radius, method));
  RYM_RETURN_IF(channels != 1 && channels != 3, rymErrChannelLayout);
  rym::InpaintLayout l;
  // With an empty mask the layout keeps its defaults: 192 bytes for the block and 0 for the
  // buffer.
  if (N > 0) RYM_RETURN_IF_ERROR(rym::PlanInpaint(roiSize, N, rect, radius, method, channels, &l));
  *pSpecSize = int32_t(l.specBytes);
  *pBufferSize = int32_t(l.bufferBytes);
  return rymOk;
}

#define RYM_INPAINT_INIT_EXPORT(C)                                                                                 \
  extern "C" RYM_API RymResult rymiInpaintInit_8u_C##C##R(RymInpaintSpec** ppSpec, const float* pDist,            \
                                                          int distStep, const uint8_t* pMask, int maskStep,       \
                                                          RymSize32 roiSize, float radius, RymInpaintMethod method, \
                                                          uint8_t* pSpecBuf, uint8_t* pBuffer) {                  \
    return rym::InpaintInit<C>(ppSpec, pDist, distStep, pMask, maskStep, roiSize, radius, method, pSpecBuf,      \
                               pBuffer);                                                                          \
  }
RYM_INPAINT_INIT_EXPORT(1)
RYM_INPAINT_INIT_EXPORT(3)
#undef RYM_INPAINT_INIT_EXPORT
