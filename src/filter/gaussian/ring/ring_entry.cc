// The eight filters with 64-bit sizes: checks in their documented order, the streaming
// decision, then the ring engine.
#include <cstdint>

#include "common/cache.h"
#include "common/status.h"
#include "filter/gaussian/ring/ring_engine.h"
#include "filter/gaussian/ring/ring_kernels.h"
#include "filter/gaussian/ring/ring_spec.h"
#include "rymcv.h"

namespace rym {
namespace {

// Bytes factor of the streaming decision.
template <typename T> constexpr int64_t kStreamFactor = 4;
template <> inline constexpr int64_t kStreamFactor<uint8_t> = 1;
template <> inline constexpr int64_t kStreamFactor<float> = 8;

// a * b, or INT64_MAX where the product leaves int64 (operands are positive).
int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t p;
  return __builtin_mul_overflow(a, b, &p) ? INT64_MAX : p;
}

// Images of 0x80000 bytes and more ask for the cache size (its status unread: a slot left at
// 0 streams) and are streamed from that size on.
int32_t StreamFlag(int64_t bytes) {
  if (bytes < 0x80000) return 0;
  int32_t slot = 0;
  (void)QueryMaxCacheSize(&slot);
  return bytes >= int64_t(slot) ? 1 : 0;
}

// True when some destination row meets a source row the call reads. Rows of both images are
// disjoint byte ranges in ascending order (steps at least one row), so each source row needs
// only the first destination row that ends past its start.
bool OverlapsSource(const uint8_t* src, int64_t srcStep, int64_t rowLo, int64_t rowHi, int64_t colLo,
                    int64_t colHi, const uint8_t* dst, int64_t dstStep, int64_t rows, int64_t dstRowBytes) {
  using I = __int128;
  const I dstBase = I(reinterpret_cast<uintptr_t>(dst));
  const I srcBase = I(reinterpret_cast<uintptr_t>(src));
  const I dstEnd = dstBase + I(rows - 1) * dstStep + dstRowBytes;
  for (int64_t y = rowLo; y <= rowHi; ++y) {
    const I a = srcBase + I(y) * srcStep + colLo, b = srcBase + I(y) * srcStep + colHi;
    if (b <= dstBase || a >= dstEnd) continue;
    // The first destination row j whose end dstBase + j step + dstRowBytes lies past a.
    const I num = a - dstBase - dstRowBytes;
    I j = num < 0 ? 0 : num / dstStep + 1;
    if (j >= rows) continue;
    if (dstBase + j * dstStep < b) return true;
  }
  return false;
}

template <typename T, int C>
RymResult GaussRingFilter(const T* pSrc, int64_t srcStep, T* pDst, int64_t dstStep, const RymSize64* roiSize,
                          RymBorderKind borderKind, const T* pBorderValue, const RymFilterGaussianSpec_L* pSpec,
                          uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(!roiSize, rymErrNullPointer);
  const RymSize64 roi = *roiSize;
  const int64_t unit = int64_t(sizeof(T)) * C;
  // A row longer than int64 bytes cannot be covered by any step.
  int64_t rowBytes = 0;
  const bool rowFits = !__builtin_mul_overflow(roi.width, unit, &rowBytes);
  RYM_RETURN_IF(!rowFits || srcStep < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(dstStep < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  if constexpr (sizeof(T) > 1) {
    RYM_RETURN_IF(srcStep % int64_t(sizeof(T)) != 0 || dstStep % int64_t(sizeof(T)) != 0,
                  rymErrStepNotMultiple);
  }
  uint32_t border = ArgBits(borderKind);
  RYM_RETURN_IF(border > 255, rymErrBadBorder);
  if ((border & 0xF0) == 0xF0) {
    border = rymBorderAllInMemory;
  } else {
    RYM_RETURN_IF((border & 0x0F) == rymBorderConstant && !pBorderValue, rymErrNullPointer);
    RYM_RETURN_IF(!GaussRingBorderAccepted(border), rymErrBadBorder);
  }
  const GaussRingSpecHeader hdr = ReadSpecHeader<GaussRingSpecHeader>(pSpec);
  const int32_t k = hdr.kernelSize;
  RYM_RETURN_IF(k < 3 || (k & 1) == 0, rymErrBadArgument);
  RYM_RETURN_IF(!GaussRingSpecValid(pSpec, k), rymErrBadSpec);
  RYM_RETURN_IF(!GaussRingBufferBytes(roi.width, C, k).Fits(), rymErrSizeOverLimit);

  const int64_t r = k >> 1;
  const bool all = border == rymBorderAllInMemory;
  const int64_t rowLo = (all || (border & rymBorderTopInMemory)) ? -r : 0;
  const int64_t rowHi = roi.height - 1 + ((all || (border & rymBorderBottomInMemory)) ? r : 0);
  const int64_t colLo = (all || (border & rymBorderLeftInMemory)) ? -r * unit : 0;
  const int64_t colHi = rowBytes + ((all || (border & rymBorderRightInMemory)) ? r * unit : 0);
  RYM_RETURN_IF(OverlapsSource(reinterpret_cast<const uint8_t*>(pSrc), srcStep, rowLo, rowHi, colLo, colHi,
                               reinterpret_cast<const uint8_t*>(pDst), dstStep, roi.height, rowBytes),
                rymErrInPlace);

  const int64_t bytes = SaturatingMul(SaturatingMul(roi.width * C, roi.height), kStreamFactor<T>);
  GaussRingCall<T> call{pSrc, srcStep, pDst, dstStep, roi, int32_t(border), pBorderValue,
                        GaussRingKernelOf(pSpec), k, pBuffer, StreamFlag(bytes)};
  GaussRingRun<T, C>(call);
  if (call.streamFlag) GaussRingStoreFence();
  return rymOk;
}

}  // namespace
}  // namespace rym

#define RYM_GAUSS_RING_EXPORT(tn, T, C)                                                          \
  extern "C" RYM_API RymResult rymiFilterGaussian_##tn##_C##C##R_L(                             \
      const T* pSrc, int64_t srcStep, T* pDst, int64_t dstStep, const RymSize64* roiSize,        \
      RymBorderKind border, const T* pBorderValue, const RymFilterGaussianSpec_L* pSpec,         \
      uint8_t* pBuffer) {                                                                        \
    return rym::GaussRingFilter<T, C>(pSrc, srcStep, pDst, dstStep, roiSize, border, pBorderValue, \
                                      pSpec, pBuffer);                                           \
  }
RYM_GAUSS_RING_ENGINE_FORMS(RYM_GAUSS_RING_EXPORT)
#undef RYM_GAUSS_RING_EXPORT
