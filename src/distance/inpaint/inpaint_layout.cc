// The one procedure that sizes and places every part of an inpainting spec block, shared by
// the size query and the Inits so that a built block always fits the reported size.
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "common/status.h"
#include "distance/inpaint/inpaint.h"
#include "morphology/dilate_erode/morph.h"
#include "rymcv.h"

namespace rym {
namespace {

// Turns a region, a rectangle, a radius and a channel count into the byte sizes, steps and offsets
// of one memory block, and those into pointers. PlanInpaint fills the layout or refuses sizes
// beyond its limits; InpaintPartsAt then walks an actual block with that layout, so its order of
// parts must match the sum in specBytes. InpaintTag derives a value from the block's address.
constexpr int64_t Align64(int64_t v) { return RoundUpTo(v, 64); }
int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }

}  // namespace

// Works on a local layout and stores it only at the end, so a failing call leaves *out untouched.
RymResult PlanInpaint(RymSize32 roi, int32_t N, RymRect32 rect, float radius, int32_t method, int32_t channels,
                      InpaintLayout* out) {
  InpaintLayout l;
  l.channels = channels;
  l.method = method;
  l.keys = N;
  // The square mask is 2R + 1 wide; the dilation takes masks up to kMorphMaxMaskWidth (this
  // also keeps the truncation of +inf and huge radii out of int32).
  RYM_RETURN_IF(!(radius < float((kMorphMaxMaskWidth + 1) / 2)), rymErrSizeOverLimit);
  // Truncation makes a radius of 3.9 give R = 3; a NaN has already failed the negated comparison
  // above.
  l.R = int32_t(radius);
  const int64_t R = l.R;
  // The band is the rectangle grown by R + 1 on each side and clipped to the region. With rect.x =
  // 10, width 5 and R = 3 it runs from 6 to 18, so bw = 13 in a wide enough region. The 64-bit
  // sums cannot wrap.
  const int64_t x0 = Max64(0, int64_t(rect.x) - R - 1), y0 = Max64(0, int64_t(rect.y) - R - 1);
  const int64_t x1 = int64_t(rect.x) + rect.width - 1 + R + 1, y1 = int64_t(rect.y) + rect.height - 1 + R + 1;
  const int64_t bw = (x1 < roi.width - 1 ? x1 : roi.width - 1) - x0 + 1;
  const int64_t bh = (y1 < roi.height - 1 ? y1 : roi.height - 1) - y0 + 1;
  RYM_RETURN_IF(bw * bh > (int64_t(1) << kInpaintIndexBits), rymErrSizeOverLimit);
  l.band = RymRect32{int32_t(x0), int32_t(y0), int32_t(bw), int32_t(bh)};

  const RymSize32 bandSize{int32_t(bw), int32_t(bh)};
  const int32_t side = int32_t(2 * R + 1);
  RYM_RETURN_IF_ERROR(rymiMorphologyBorderGetSize_8u_C1R(bandSize, RymSize32{side, side}, &l.squareSpecBytes,
                                                         &l.squareBufferBytes));
  RYM_RETURN_IF_ERROR(
      rymiMorphologyBorderGetSize_8u_C1R(bandSize, RymSize32{3, 3}, &l.crossSpecBytes, &l.crossBufferBytes));

  l.maskPlaneStep = Align64(bw);
  l.distancePlaneStep = Align64(4 * bw);
  l.gradientPlaneStep = Align64(4 * channels * bw);
  // A zero step gives this plane no bytes for the other methods.
  l.distanceGradientPlaneStep = method == rymInpaintFrontNormal ? Align64(4 * bw) : 0;
  l.squareCells = int64_t(side) * side;
  l.crossOffset = kInpaintHeaderBytes + Align16(l.squareSpecBytes);
  l.partsOffset = Align64(l.crossOffset + Align16(l.crossSpecBytes));
  l.neighbourBytes = Align64(28 * l.squareCells);
  l.keyBytes = Align64(8 * int64_t(N));
  // The closing 64 bytes pay for InpaintPartsAt rounding the parts' start up when the block itself
  // is not 64-byte aligned.
  l.specBytes = l.partsOffset + l.neighbourBytes + l.keyBytes +
                (2 * l.maskPlaneStep + l.distancePlaneStep + l.gradientPlaneStep + l.distanceGradientPlaneStep) * bh +
                64;
  l.bufferBytes = int64_t(l.squareBufferBytes) + l.crossBufferBytes + l.squareCells;
  RYM_RETURN_IF(ExceedsInt32(l.specBytes) || ExceedsInt32(l.bufferBytes), rymErrSizeOverLimit);
  // Neighbour offsets in the planes are int32 words.
  const int64_t rowReach = Max64(Max64(l.maskPlaneStep, l.distancePlaneStep / 4), l.gradientPlaneStep / 2);
  // The farthest offset is R rows plus R pixels of 2 * channels gradient elements: R = 3, 3
  // channels and a 192-byte step give 3 * 96 + 18 = 306.
  RYM_RETURN_IF(ExceedsInt32(R * rowReach + 2 * channels * R), rymErrSizeOverLimit);
  *out = l;
  return rymOk;
}

InpaintParts InpaintPartsAt(uint8_t* block, const InpaintLayout& l) {
  InpaintParts p;
  p.squareSpec = reinterpret_cast<RymMorphBorderSpec*>(block + kInpaintHeaderBytes);
  p.crossSpec = reinterpret_cast<RymMorphBorderSpec*>(block + l.crossOffset);
  uint8_t* at = AlignUp(block + l.partsOffset, 64);
  p.neighbours = reinterpret_cast<RymInpaintNeighbour*>(at);
  at += l.neighbourBytes;
  p.keys = reinterpret_cast<RymInpaintOrderKey*>(at);
  at += l.keyBytes;
  const int64_t bh = l.band.height;
  p.bandMask = at;
  at += l.maskPlaneStep * bh;
  p.workMask = at;
  at += l.maskPlaneStep * bh;
  p.distances = reinterpret_cast<float*>(at);
  at += l.distancePlaneStep * bh;
  p.gradients = reinterpret_cast<int16_t*>(at);
  at += l.gradientPlaneStep * bh;
  // Comes last because it may be empty; the pointer then marks the end of the gradients and must
  // not be dereferenced.
  p.distanceGradients = reinterpret_cast<int16_t*>(at);
  return p;
}

uint32_t InpaintTag(const void* block) {
  const uint64_t a = reinterpret_cast<uintptr_t>(block);
  // Folds both address halves in, so a block copied elsewhere generally yields a different value.
  return 0x52494E50u ^ uint32_t(a) ^ uint32_t(a >> 32);
}

}  // namespace rym
