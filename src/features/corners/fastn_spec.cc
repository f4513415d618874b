// FAST-N spec block: the circle tables, the size queries and the set-up.
#include <cmath>
#include <cstring>

#include "common/checks.h"
#include "common/machine.h"
#include "core/arith.h"
#include "features/corners/fastn.h"

namespace rym {
namespace {

// In these tables the entries follow the circle, the last one next to the first, and entry i + P/2
// is the negative of entry i.
constexpr int32_t kCircle1[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
constexpr int32_t kCircle2[12][2] = {{0, 2},  {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2},
                                     {0, -2}, {1, -2}, {2, -1}, {2, 0},  {2, 1},   {1, 2}};
constexpr int32_t kCircle5[28][2] = {{0, 5},   {-1, 5},  {-2, 5},  {-3, 4}, {-4, 3}, {-5, 2}, {-5, 1},
                                     {-5, 0},  {-5, -1}, {-5, -2}, {-4, -3}, {-3, -4}, {-2, -5}, {-1, -5},
                                     {0, -5},  {1, -5},  {2, -5},  {3, -4}, {4, -3}, {5, -2}, {5, -1},
                                     {5, 0},   {5, 1},   {5, 2},   {4, 3},  {3, 4},  {2, 5},  {1, 5}};
constexpr int32_t kCircle7[40][2] = {
    {0, 7},   {-1, 7},  {-2, 7},  {-3, 6},  {-4, 6},  {-5, 5},  {-6, 4},  {-6, 3},  {-7, 2}, {-7, 1},
    {-7, 0},  {-7, -1}, {-7, -2}, {-6, -3}, {-6, -4}, {-5, -5}, {-4, -6}, {-3, -6}, {-2, -7}, {-1, -7},
    {0, -7},  {1, -7},  {2, -7},  {3, -6},  {4, -6},  {5, -5},  {6, -4},  {6, -3},  {7, -2},  {7, -1},
    {7, 0},   {7, 1},   {7, 2},   {6, 3},   {6, 4},   {5, 5},   {4, 6},   {3, 6},   {2, 7},   {1, 7}};
constexpr int32_t kCircle9[52][2] = {
    {0, 9},   {-1, 9},  {-2, 9},  {-3, 9},  {-4, 8},  {-5, 8},  {-6, 7},  {-7, 6},  {-8, 5},  {-8, 4},
    {-9, 3},  {-9, 2},  {-9, 1},  {-9, 0},  {-9, -1}, {-9, -2}, {-9, -3}, {-8, -4}, {-8, -5}, {-7, -6},
    {-6, -7}, {-5, -8}, {-4, -8}, {-3, -9}, {-2, -9}, {-1, -9}, {0, -9},  {1, -9},  {2, -9},  {3, -9},
    {4, -8},  {5, -8},  {6, -7},  {7, -6},  {8, -5},  {8, -4},  {9, -3},  {9, -2},  {9, -1},  {9, 0},
    {9, 1},   {9, 2},   {9, 3},   {8, 4},   {8, 5},   {7, 6},   {6, 7},   {5, 8},   {4, 8},   {3, 9},
    {2, 9},   {1, 9}};

// Each entry is radius, point count and offsets; the count must match the length of its table. A
// radius without an entry, such as 4, is refused by CheckFastNCircle.
constexpr FastNCircle kCircles[] = {{1, 8, kCircle1},   {2, 12, kCircle2}, {3, 16, kFastNCircle16},
                                    {5, 28, kCircle5},  {7, 40, kCircle7}, {9, 52, kCircle9}};

// The checks every spec-taking function shares, from the element type on.
RymResult CheckFastNParameters(int32_t elemType, int32_t numChannels, uint32_t mode, int32_t bins,
                               int32_t radius, int32_t arc) {
  RYM_RETURN_IF(elemType != rymElem8u, rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1, rymErrChannelCount);
  RYM_RETURN_IF_ERROR(CheckFastNMode(mode, bins));
  return CheckFastNCircle(radius, arc);
}

}  // namespace

// Returns a pointer into the static table, or null for an unlisted radius. The callers that use
// the result without a test run CheckFastNCircle first.
const FastNCircle* FindFastNCircle(int32_t radius) {
  for (const FastNCircle& c : kCircles)
    if (c.radius == radius) return &c;
  return nullptr;
}

RymResult CheckFastNMode(uint32_t mode, int32_t orientationBins) {
  RYM_RETURN_IF(!(mode & rymFastNSegmentTest) || (mode & ~kFastNModeBits), rymErrBadArgument);
  // Suppression compares the scores of neighbours, so it cannot be asked for without them.
  RYM_RETURN_IF((mode & rymFastNSuppress) && !(mode & rymFastNScore), rymErrBadArgument);
  // 64 bins are the most that fit the six low bits of a corner byte. Without the orientation flag
  // the bin count is not checked and can be 0, so it must not be used as a divisor then.
  RYM_RETURN_IF((mode & rymFastNOrientation) && (orientationBins < 1 || orientationBins > 64), rymErrOutOfRange);
  return rymOk;
}

RymResult CheckFastNCircle(int32_t radius, int32_t arcLength) {
  const FastNCircle* c = FindFastNCircle(radius);
  RYM_RETURN_IF(!c, rymErrBadArgument);
  // An arc must cover more than half the circle: 9 to 16 of 16 points, 7 to 12 of 12. Two such
  // arcs always share a point, so a pixel cannot have both a darker and a brighter one.
  RYM_RETURN_IF(arcLength <= c->points / 2 || arcLength > c->points, rymErrOutOfRange);
  return rymOk;
}

// The distance to the record is read from the first byte, not worked out from the address, so a
// block copied to another alignment still reads. The record is copied out before its tag is
// tested, so rec is overwritten even when the tag is wrong.
RymResult ReadFastNRecord(const uint8_t* block, FastNRecord* rec) {
  const uint8_t lead = block[0];
  RYM_RETURN_IF(lead < 1 || lead > 8, rymErrBadSpec);
  std::memcpy(rec, block + lead, sizeof *rec);
  RYM_RETURN_IF(rec->tag != kFastNTag, rymErrBadSpec);
  return rymOk;
}

int32_t FastNBin(float angle, float binScale, int32_t bins) {
  // Rounding can bring an angle just below a full turn up to the bin count, which wraps to bin 0:
  // with 8 bins a product of 8.0 gives 8, then 0; with 64 bins the mask already turns 64 into 0.
  const int32_t bin = CvtTruncToI32(angle * binScale) & 63;
  return bin >= bins ? 0 : bin;
}

}  // namespace rym

using namespace rym;

extern "C" {

RYM_API RymResult rymiFastNGetSize(RymSize32 roiSize, int circleRadius, int arcLength, int orientationBins,
                                   uint32_t mode, RymElemType elemType, int numChannels, int* pSpecSize) {
  RYM_RETURN_IF(!pSpecSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  // Has to come before the lookup below, whose result is used without a null test. The region size
  // is checked but does not enter the spec size, which depends only on the point count.
  RYM_RETURN_IF_ERROR(CheckFastNParameters(elemType, numChannels, mode, orientationBins, circleRadius, arcLength));
  *pSpecSize = FastNSpecBytes(FindFastNCircle(circleRadius)->points);
  return rymOk;
}

RYM_API RymResult rymiFastNInit(RymSize32 roiSize, int circleRadius, int arcLength, int orientationBins,
                                uint32_t mode, float threshold, RymElemType elemType, int numChannels, uint8_t* pSpec) {
  RYM_RETURN_IF(!pSpec, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  // A NaN compares false here and is caught by the negated comparison that follows, with
  // rymErrBadArgument.
  RYM_RETURN_IF(threshold < 0.0f, rymErrNegativeThreshold);
  // Truncation has no int32 form for these; every pixel would pass a wrapped threshold.
  RYM_RETURN_IF(!(threshold < 2147483648.0f), rymErrBadArgument);
  RYM_RETURN_IF_ERROR(CheckFastNParameters(elemType, numChannels, mode, orientationBins, circleRadius, arcLength));

  const FastNCircle* circle = FindFastNCircle(circleRadius);
  const int32_t P = circle->points;
  // The lead is 1 to 8, never 0, so byte 0 stays free to hold it and the record starts on a
  // multiple of 8. An address ending in 3 gives 5; an aligned one gives 8.
  const uint8_t lead = uint8_t(8 - (reinterpret_cast<uintptr_t>(pSpec) & 7));
  pSpec[0] = lead;
  uint8_t* record = pSpec + lead;

  FastNRecord r;
  std::memcpy(&r, record, sizeof r);  // keeps the reserved word as the block held it
  r.tag = kFastNTag;
  r.elemType = rymElem8u;
  r.numChannels = 1;
  r.width = roiSize.width;
  r.height = roiSize.height;
  r.circleRadius = circleRadius;
  r.arcLength = arcLength;
  r.orientationBins = orientationBins;
  r.mode = mode;
  r.threshold = threshold;
  // The detector gets this truncated value for its comparisons, so a threshold of 10.7 acts as 10.
  r.thresholdInt = CvtTruncToI32(threshold);
  // This points into the static tables. rymiFastN_8u_C1R does not follow it but finds the circle
  // again by radius.
  r.circleOffsets = circle->offsets;
  std::memcpy(record, &r, sizeof r);

  // P sines, P cosines and the bin scale follow one another as 4-byte floats: for 16 points at 0,
  // 64 and 128 bytes from kFastNSinOffset. Without orientation these bytes are left as they were.
  if (mode & rymFastNOrientation) {
    const float step = 6.2831855f / float(P);
    for (int32_t i = 0; i < P; ++i) {
      // The product is rounded to float before it is widened; forming it in double could change
      // the last bits of the table.
      const double a = double(step * float(i));
      const float s = float(Sin_64f(a)), c = float(Cos_64f(a));
      std::memcpy(record + kFastNSinOffset + 4 * size_t(i), &s, 4);
      std::memcpy(record + kFastNSinOffset + 4 * size_t(P + i), &c, 4);
    }
    const float binScale = FastNBinScale(orientationBins);
    std::memcpy(record + kFastNSinOffset + 8 * size_t(P), &binScale, 4);
  }
  return rymOk;
}

RYM_API RymResult rymiFastNGetBufferSize(const uint8_t* pSpec, RymSize32 roiSize, int* pBufferSize) {
  RYM_RETURN_IF(!pSpec || !pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  // The size comes from the region alone, by the same FastNBufferBytes that the detector checks;
  // the spec is only tested for null.
  return StoreSize32(FastNBufferBytes(roiSize), pBufferSize);
}

}  // extern "C"
