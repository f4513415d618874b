// Multi-channel region fills: one pixel value over a rectangular region, with non-temporal
// stores for regions that would otherwise evict the caller's data from the caches.
#include <bit>
#include <cstring>

#include "border/border.h"
#include "border/border_kernels.h"
#include "common/cache.h"
#include "common/tail_copy.h"

namespace rym {
namespace {

constexpr int64_t kPlainUpTo = 0x600000;  // 6 MiB

int BitLength(uint64_t v) { return 64 - std::countl_zero(v); }

// A region whose unit count may not fit in 31 bits.
bool IsHuge(int64_t unitsPerRow, int32_t height) {
  return BitLength(uint64_t(unitsPerRow)) + BitLength(uint64_t(uint32_t(height))) >= 32;
}

// One row: an ordinary head up to the first 64-byte boundary, whole 64-byte blocks
// (non-temporal when streaming), an ordinary tail. Row starts are pixel boundaries, so the
// pattern starts at phase 0.
void FillRow(uint8_t* row, int64_t bytes, const PixelPattern& pat, bool stream) {
  if (!stream) {
    BorderFillPattern(row, size_t(bytes), pat.bytes, 0, pat.cycle);
    return;
  }
  int64_t head = int64_t((64 - Addr(row) % 64) % 64);
  if (head > bytes) head = bytes;
  BorderFillPattern(row, size_t(head), pat.bytes, 0, pat.cycle);
  const int64_t blocks = (bytes - head) / 64;
  BorderStreamPattern(row + head, size_t(blocks), pat.bytes, size_t(head) % pat.cycle, pat.cycle);
  const int64_t done = head + 64 * blocks;
  BorderFillPattern(row + done, size_t(bytes - done), pat.bytes, size_t(done % int64_t(pat.cycle)), pat.cycle);
}

// kUnit: bytes of the counting unit; kElem: element bytes; kPixel: pixel bytes;
// kUnitsPerPixel: 1 (four 16-bit channels) or 3 (three channels).
template <int kUnit, int kElem, int kPixel, int kUnitsPerPixel>
void RegionFill(const void* pValue, void* pDst, int32_t dstStep, RymSize32 roi) {
  if (roi.width <= 0 || roi.height <= 0) return;  // nothing to write, and no query
  const int64_t unitsPerRow = int64_t(roi.width) * kUnitsPerPixel;
  const RegionFillPath path = ChooseRegionFillPath(pDst, dstStep, unitsPerRow, roi.height, kUnit, kElem);
  const PixelPattern pat(pValue, kPixel);
  uint8_t* dst = static_cast<uint8_t*>(pDst);
  int64_t rowBytes = int64_t(roi.width) * kPixel;
  int64_t rows = roi.height;
  // Contiguous rows of whole pixels form one long row, so the body runs across row ends.
  if (path != RegionFillPath::kOrdinary && !IsHuge(unitsPerRow, roi.height) && rowBytes == dstStep) {
    rowBytes *= rows;
    rows = 1;
  }
  const bool stream = path == RegionFillPath::kStreaming;
  for (int64_t r = 0; r < rows; ++r) FillRow(RowAt(dst, dstStep, r), rowBytes, pat, stream);
  if (stream) StoreFence();
}

}  // namespace

RegionFillPath ChooseRegionFillPath(const void* pDst, int32_t dstStep, int64_t unitsPerRow, int32_t height,
                                    int unitBytes, int elemBytes) {
  if (Addr(pDst) % uint64_t(elemBytes) != 0 || dstStep % elemBytes != 0) return RegionFillPath::kOrdinary;
  if (IsHuge(unitsPerRow, height)) return RegionFillPath::kStreaming;
  const int64_t n = unitsPerRow * height;
  if (n * unitBytes <= kPlainUpTo) return RegionFillPath::kPlain;
  int32_t cache = 0;
  if (!QueryMaxCacheSize(&cache)) return RegionFillPath::kPlain;
  const int shift = unitBytes == 8 ? 3 : (unitBytes == 2 ? 1 : 2);
  return n >= int64_t(cache >> shift) ? RegionFillPath::kStreaming : RegionFillPath::kPlain;
}

void Set_16u_C4R(const uint16_t* pValue, uint16_t* pDst, int32_t dstStep, RymSize32 roiSize) {
  RegionFill<8, 2, 8, 1>(pValue, pDst, dstStep, roiSize);
}

void Set_16u_C3R(const uint16_t* pValue, uint16_t* pDst, int32_t dstStep, RymSize32 roiSize) {
  RegionFill<2, 2, 6, 3>(pValue, pDst, dstStep, roiSize);
}

void Set_32f_C3R(const uint32_t* pValue, uint32_t* pDst, int32_t dstStep, RymSize32 roiSize) {
  RegionFill<4, 4, 12, 3>(pValue, pDst, dstStep, roiSize);
}

}  // namespace rym
