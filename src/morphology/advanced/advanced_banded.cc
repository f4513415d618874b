// The opening and closing of 8u images by a full rectangle with the replicate rule, in bands
// of rows: each band's first pass goes to a bordered band image that stays in cache, whose
// edges are then replicated as the second pass's rule would make them up, and the second
// pass reads it wholly from memory. Integer extremes do not depend on their operand order, so
// the result has the bits of the two whole-image passes.
#include <cstring>

#include "common/checks.h"
#include "morphology/advanced/advanced.h"

namespace rym {
namespace {

// Destination rows of a band. At 1080p the whole-image intermediate (2 MB) left L2 between
// the passes; bands of this height keep the band image (under 150 kB) there and redo only the
// 2 ay rows of the first pass the bands share.
constexpr int64_t kBandRows = 64;

// A band image: rows [y0 - ay, y1 + ay) of the first pass, ax columns on each side.
struct BandImage {
  uint8_t* base;
  int64_t step;
  uint8_t* Row(int64_t r) const { return base + r * step; }
};

}  // namespace

bool MorphRectBandsServe(const uint8_t* src, int64_t srcStep, const uint8_t* dst, int64_t dstStep, RymSize32 roi,
                         RymSize32 mask, int64_t interBytes) {
  if (mask.width >= roi.width || mask.height >= roi.height || roi.height <= 2 * kBandRows) return false;
  const int64_t ay = (mask.height - 1) / 2;
  if (4 * ay > kBandRows) return false;
  const int64_t bandBytes = (kBandRows + 2 * ay + mask.height) * Align32(int64_t(roi.width) + mask.width - 1);
  if (bandBytes > interBytes) return false;
  // Later bands read source rows that earlier bands' results would have overwritten.
  const auto lo = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
  const uintptr_t srcEnd = lo(src) + uintptr_t((roi.height - 1) * srcStep + roi.width);
  const uintptr_t dstEnd = lo(dst) + uintptr_t((roi.height - 1) * dstStep + roi.width);
  return srcEnd <= lo(dst) || dstEnd <= lo(src);
}

RymResult MorphRectBands_8u(bool closing, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                            RymSize32 roi, RymSize32 mask, const uint8_t* firstMask, const uint8_t* secondMask,
                            uint8_t* engine, uint8_t* inter) {
  const int64_t W = roi.width, H = roi.height;
  const int64_t ax = (mask.width - 1) / 2, ay = (mask.height - 1) / 2;
  const int32_t op1 = closing ? kMorphDilate : kMorphErode, op2 = OtherOp(op1);
  const BandImage band{inter, Align32(W + 2 * ax)};
  const uint8_t value = 0;  // read by no rule here
  for (int64_t y0 = 0; y0 < H;) {
    // An inner band edge lies 2 ay rows or more from the region's edges, so the first pass of
    // every band reads inner source rows only.
    int64_t y1 = y0 + kBandRows < H ? y0 + kBandRows : H;
    if (H - y1 < 2 * ay) y1 = H;
    const int64_t q0 = y0 - ay > 0 ? y0 - ay : 0, q1 = y1 + ay < H ? y1 + ay : H;
    const int32_t sides = (q0 > 0 ? rymBorderTopInMemory : 0) | (q1 < H ? rymBorderBottomInMemory : 0);
    // Band row r holds first-pass row y0 - ay + r.
    const int64_t first = q0 - (y0 - ay), last = q1 - (y0 - ay);
    RYM_RETURN_IF_ERROR(MorphEngine(src + q0 * srcStep, int32_t(srcStep), band.Row(first) + ax, int32_t(band.step),
                                    RymSize32{roi.width, int32_t(q1 - q0)}, mask, rymBorderReplicate | sides, &value,
                                    engine, rymElem8u, 1, op1, firstMask));
    for (int64_t r = first; r < last; ++r) {
      uint8_t* row = band.Row(r);
      std::memset(row, row[ax], size_t(ax));
      std::memset(row + ax + W, row[ax + W - 1], size_t(ax));
    }
    for (int64_t r = 0; r < first; ++r) std::memcpy(band.Row(r), band.Row(first), size_t(W + 2 * ax));
    for (int64_t r = last; r < y1 - y0 + 2 * ay; ++r) std::memcpy(band.Row(r), band.Row(last - 1), size_t(W + 2 * ax));
    RYM_RETURN_IF_ERROR(MorphEngine(band.Row(ay) + ax, int32_t(band.step), dst + y0 * dstStep, int32_t(dstStep),
                                    RymSize32{roi.width, int32_t(y1 - y0)}, mask, rymBorderAllInMemory, &value,
                                    engine, rymElem8u, 1, op2, secondMask));
    y0 = y1;
  }
  return rymOk;
}

}  // namespace rym
