// Fixed-kernel border filters: the Laplacian, low-pass (box mean) and cross Sobel
// filters on 32f and 8u images and their work-buffer sizes. Checks as data, then the engine the mask selects.
#include <cstdint>

#include "common/border_code.h"
#include "common/checks.h"
#include "common/size_pick.h"
#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_engine.h"

namespace rym {
namespace {

int MaskSide(int maskCode) { return maskCode == rymMask5x5 ? 5 : 3; }
bool IsFixedMask(int maskCode) { return maskCode == rymMask3x3 || maskCode == rymMask5x5; }

// The byte range the filter reads (the region, widened by a pixels on each side whose flag
// says its pixels are in memory) meets the range it writes.
bool Overlaps(const void* src, int64_t srcStep, const void* dst, int64_t dstStep, RymSize32 roi, int64_t elemBytes,
              int64_t dstElemBytes, int a, int border) {
  const int64_t above = TopInMemory(border) ? a : 0, below = BottomInMemory(border) ? a : 0;
  const int64_t left = LeftInMemory(border) ? a : 0, right = RightInMemory(border) ? a : 0;
  const int64_t lo = -above * srcStep - left * elemBytes;
  const int64_t hi = (roi.height - 1 + below) * srcStep + (roi.width + right) * elemBytes;
  const intptr_t s = reinterpret_cast<intptr_t>(src), d = reinterpret_cast<intptr_t>(dst);
  const intptr_t dEnd = d + intptr_t((roi.height - 1) * dstStep + roi.width * dstElemBytes);
  return d < s + intptr_t(hi) && s + intptr_t(lo) < dEnd;
}

// The checks of the filters, in their order: pointers, the work buffer, the size, the steps
// (each covers its row; 32f steps multiples of 4, a 16s destination step even), the border
// code, the mask, then an overlap of the destination with what the filter reads.
template <typename Src, typename Dst>
RymResult CheckFilter(const Src* pSrc, int srcStep, const Dst* pDst, int dstStep, RymSize32 roi, int maskCode,
                      int border, const uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < RowBytes(kImageForm<Src, 1>, roi.width), rymErrBadStep);
  RYM_RETURN_IF(dstStep < RowBytes(kImageForm<Dst, 1>, roi.width), rymErrBadStep);
  if constexpr (sizeof(Src) > 1) RYM_RETURN_IF(srcStep % int(sizeof(Src)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(dstStep % int(sizeof(Dst)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(!IsPipelineBorderCode(border), rymErrBadBorder);
  RYM_RETURN_IF(!IsFixedMask(maskCode), rymErrBadMaskSize);
  RYM_RETURN_IF(Overlaps(pSrc, srcStep, pDst, dstStep, roi, sizeof(Src), sizeof(Dst), MaskSide(maskCode) / 2,
                         border),
                rymErrInPlace);
  return rymOk;
}

RymResult CheckSizeArgs(RymSize32 roi, int maskCode, const int* pSize) {
  RYM_RETURN_IF_ERROR(CheckSizeQuery(pSize, roi, 1));
  RYM_RETURN_IF(!IsFixedMask(maskCode), rymErrBadMaskSize);
  return rymOk;
}

int64_t AlignTo(int64_t v, int64_t n) { return (v + n - 1) / n * n; }

// The engines' buffers: ring (rows of elemBytes-sized elements), pointer array and the
// pipeline scratch (32f rows, or 8u rows into 16s).
int64_t EngineBytes(RymSize32 roi, int k, int64_t elemBytes, int64_t pointerPart, bool floatRows) {
  const int64_t scratch = floatRows ? (96 * k + 96) + (32 * k + 32)
                                    : (32 * (k + k / 4) + 2 * k + 66) + (AlignTo(roi.width, 4) * 12 + 64);
  return AlignTo(roi.width, 16) * elemBytes * (2 * k + 15) + pointerPart + scratch;
}

// One call of a filter, as its export received it (after the checks).
template <typename Src, typename Dst, typename Value>
struct FilterCall {
  const Src* src;
  int srcStep;
  Dst* dst;
  int dstStep;
  RymSize32 roi;
  int maskCode;
  int border;
  Value value;
  uint8_t* buffer;
};
using FilterCall32f = FilterCall<float, float, float>;
using FilterCall8u16s = FilterCall<uint8_t, int16_t, uint8_t>;
using FilterCall8u = FilterCall<uint8_t, uint8_t, uint8_t>;

// The engine call of a filter with the given ring rows' tap sum and row and column modes.
template <typename Src, typename Dst, typename Value, typename EngineValue>
FixedEngineCall<Src, Dst, EngineValue> EngineCall(const FilterCall<Src, Dst, Value>& c, int k, EngineValue tapSum,
                                                  int rowMode, int columnMode) {
  return {c.src, c.srcStep, c.dst, c.dstStep, c.roi, k, tapSum, c.border, c.value, c.buffer, rowMode, columnMode};
}

RymResult Laplacian32f(const FilterCall32f& c) {
  const float value = c.value;
  return LaplacianDriver_32f_C1R(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.maskCode, c.border, &value, c.buffer,
                                 rymElem32f, 1, 0);
}

RymResult Lowpass32f(const FilterCall32f& c) {
  const int k = MaskSide(c.maskCode);
  const float tapSum = k == 3 ? (1.0f + 1.0f) + 1.0f : (((1.0f + 1.0f) + 1.0f) + 1.0f) + 1.0f;
  return FixedKernelEngine_32f_C1R(EngineCall(c, k, tapSum, k == 3 ? 4 : 5, k == 3 ? 5 : 6));
}

RymResult SobelCross32f(const FilterCall32f& c) {
  if (c.maskCode == rymMask3x3)
    return CrossSobel3x3Path_32f(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.border, c.value, c.buffer);
  // Taps 1, 2, 0, -2, -1: their sum, 0, forms the constant border rows. Row by row, as the
  // 3x3 path: each source row is filtered and used by its five output rows from the nearest
  // cache (both passes are per-row, so the chunking changes no value).
  FixedEngineCall32f call = EngineCall(c, 5, 0.0f, 1, 1);
  call.chunkRows = 1;
  return FixedKernelEngine_32f_C1R(call);
}

RymResult Laplacian8u16s(const FilterCall8u16s& c) {
  if (c.maskCode == rymMask3x3) return Ring3x3Path_8u16s_C1R(EngineCall(c, 3, 2, 6, 3));  // row taps 1, 0, 1
  // Two runs on one buffer: (1 4 6 4 1 across, 1 0 -2 0 1 down), then the transposed pair added.
  const RymResult first = FixedKernelEngine_8u16s_C1R(EngineCall(c, 5, 16, 3, 2));
  if (first != rymOk) return first;
  return FixedKernelEngine_8u16s_C1R(EngineCall(c, 5, 0, 2, 4));
}

RymResult Lowpass8u(const FilterCall8u& c) {
  if (c.maskCode == rymMask3x3) return Ring3x3Path_8u_C1R(EngineCall(c, 3, 3, 4, 0));
  return FixedKernelEngine_8u_C1R(EngineCall(c, 5, 5, 5, 1));
}

RymResult SobelCross8u16s(const FilterCall8u16s& c) {
  // Row taps 1, 2, 0, -2, -1 or 1, 0, -1: their sum, 0, forms the constant border rows.
  if (c.maskCode == rymMask5x5) return FixedKernelEngine_8u16s_C1R(EngineCall(c, 5, 0, 1, 1));
  if (int64_t(c.roi.width) * c.roi.height >= 0x100000) return FixedKernelEngine_8u16s_C1R(EngineCall(c, 3, 0, 0, 0));
  return CrossSobel3x3Path_8u16s(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.border, c.value, c.buffer);
}

// Work-buffer bytes for mask side k.
int64_t LaplacianBytes32f(RymSize32 roi, int side) {
  const int64_t k = side, W = roi.width, H = roi.height;
  const int64_t n = (k < W && k < H) ? ((W > H ? W : H) + k - 1) * (k + k / 4) : (W + k - 1) * (H + k - 1);
  const int64_t bytes = AlignTo(4 * n, 32) + (k == 3 ? 3 : 12) * AlignTo(4 * W, 32) + 32;
  // The driver's own carving never needs more; the larger of the two is reported.
  const int64_t needed = LaplacianDriverBufferBytes(roi, side);
  return bytes > needed ? bytes : needed;
}
int64_t LowpassBytes32f(RymSize32 roi, int k) { return EngineBytes(roi, k, 4, 24 * k + 304, true); }
int64_t SobelCrossBytes32f(RymSize32 roi, int k) { return EngineBytes(roi, k, 4, 24 * k + 368, true); }
int64_t LaplacianBytes8u16s(RymSize32 roi, int k) { return EngineBytes(roi, k, 4, 48 * k + 576, false); }
int64_t LowpassBytes8u(RymSize32 roi, int k) { return EngineBytes(roi, k, 2, 24 * k + 368, false); }
// The 8u16s cross Sobel works in the 8u low-pass buffer.
int64_t SobelCrossBytes8u16s(RymSize32 roi, int k) { return LowpassBytes8u(roi, k); }

// The one rule for "too large" of a filter, its size query and its operation alike: a region
// and mask whose work-buffer bytes do not fit an int (rymErrSizeOverLimit).
using FixedBytesFn = int64_t (*)(RymSize32, int);
RymResult FixedBufferSize(FixedBytesFn bytes, RymSize32 roi, int maskCode, int32_t* pSize) {
  const CheckedSize size = bytes(roi, MaskSide(maskCode));
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(size));
  if (pSize) *pSize = int32_t(size.value());
  return rymOk;
}

}  // namespace
}  // namespace rym

using namespace rym;

// The exports: (filter, types, source, destination and border value types). Each checks its
// arguments, then runs the routine of the filter's name; its size query checks its own and
// reports the routine's bytes.
#define RYM_FIXED_FILTERS(X)                                      \
  X(Laplacian, 32f, float, float, float)                          \
  X(Lowpass, 32f, float, float, float)                            \
  X(SobelCross, 32f, float, float, float)                         \
  X(Laplacian, 8u16s, uint8_t, int16_t, uint8_t)                  \
  X(Lowpass, 8u, uint8_t, uint8_t, uint8_t)                       \
  X(SobelCross, 8u16s, uint8_t, int16_t, uint8_t)
#define RYM_FIXED_FILTER_EXPORT(NAME, TYPES, SRC, DST, VALUE)                                                   \
  extern "C" RYM_API RymResult rymiFilter##NAME##Border_##TYPES##_C1R(                                         \
      const SRC* pSrc, int srcStep, DST* pDst, int dstStep, RymSize32 roiSize, RymMaskCode maskSize, int borderType, \
      VALUE borderValue, uint8_t* pBuffer) {                                                                   \
    RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));    \
    RYM_RETURN_IF_ERROR(FixedBufferSize(NAME##Bytes##TYPES, roiSize, maskSize, nullptr));                      \
    return NAME##TYPES({pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, borderValue, pBuffer});   \
  }
RYM_FIXED_FILTERS(RYM_FIXED_FILTER_EXPORT)
#undef RYM_FIXED_FILTER_EXPORT

// The size queries; the 8u16s cross Sobel shares the 8u low-pass buffer.
#define RYM_FIXED_SIZE_QUERIES(X) \
  X(Laplacian, 32f) X(Lowpass, 32f) X(SobelCross, 32f) X(Laplacian, 8u16s) X(Lowpass, 8u)
#define RYM_FIXED_SIZE_EXPORT(NAME, TYPES)                                                                     \
  extern "C" RYM_API RymResult rymiFilter##NAME##GetBufferSize_##TYPES##_C1R(RymSize32 roiSize, RymMaskCode maskSize, \
                                                                          int* pBufferSize) {                \
    RYM_RETURN_IF_ERROR(CheckSizeArgs(roiSize, maskSize, pBufferSize));                                        \
    return FixedBufferSize(NAME##Bytes##TYPES, roiSize, maskSize, pBufferSize);                                \
  }
RYM_FIXED_SIZE_QUERIES(RYM_FIXED_SIZE_EXPORT)
#undef RYM_FIXED_SIZE_EXPORT
#undef RYM_FIXED_SIZE_QUERIES
#undef RYM_FIXED_FILTERS

// One routine, exported under both names.
extern "C" RYM_API RymResult rymiFilterSobelCrossGetBufferSize_8u16s_C1R(RymSize32 roiSize, RymMaskCode maskSize,
                                                                         int* pBufferSize)
    __attribute__((alias("rymiFilterLowpassGetBufferSize_8u_C1R")));
