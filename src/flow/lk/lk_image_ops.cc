// Whole-image operations of the gradient-image levels: the 16u-to-32f conversion (ordinary
// or non-temporal stores by the data size and the cache size), the float scaling and the
// 16-bit multiplication with a scale factor, routed to fills, copies and row kernels.
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <immintrin.h>
#endif

#include "common/cache.h"
#include "common/tail_copy.h"
#include "common/status.h"
#include "core/arith.h"
#include "core/memory.h"
#include "flow/lk/lk.h"

namespace rym {
namespace {

// Writes 16 floats, 64 bytes. The SSE streaming stores need a 16-byte aligned dst, which
// ConvertRow_16u32f arranges before its first block.
inline void StoreBlock16(const uint16_t* src, float* dst) {
#if defined(__SSE__)
  // _mm_set_ps takes the highest lane first, hence the order k + 3 down to k.
  for (int k = 0; k < 16; k += 4)
    _mm_stream_ps(dst + k, _mm_set_ps(float(src[k + 3]), float(src[k + 2]), float(src[k + 1]), float(src[k])));
#else
  for (int k = 0; k < 16; ++k) dst[k] = float(src[k]);
#endif
}

}  // namespace

// The streaming flag is only a request: a row that is too short or a dst not aligned to a float is
// converted wholly with ordinary stores.
void ConvertRow_16u32f(const uint16_t* src, float* dst, int64_t length, int32_t streaming) {
  if (length < 1) return;
  int64_t head = length;  // pixels written with ordinary stores before the blocks
  if (streaming) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(dst);
    // Floats up to the next 64-byte boundary: an address ending in 48 gives lead 4. With length
    // 40, pixels 0..3 go first, two blocks cover 4..35 and the last loop does 36..39.
    const int64_t lead = int64_t(((64 - (a & 63)) & 63) / 4);
    if (length >= 16 && (a & 3) == 0 && length - lead >= 16) head = lead;
  }
  for (int64_t i = 0; i < head; ++i) dst[i] = float(src[i]);
  if (head == length) return;
  int64_t i = head;
  for (; i + 16 <= length; i += 16) StoreBlock16(src + i, dst + i);
  for (; i < length; ++i) dst[i] = float(src[i]);
  // Streaming stores are weakly ordered, so the fence puts them before whatever the caller stores
  // next.
  StoreFence();
}

RymResult Convert_16u32f_C1R(const uint16_t* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                             RymSize32 roiSize) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1, rymErrBadSize);
  RYM_RETURN_IF(roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < 1, rymErrBadStep);
  RYM_RETURN_IF(dstStep < 1, rymErrBadStep);
  const int64_t w = roiSize.width, h = roiSize.height;
  const int64_t bytes = 6 * w * h;  // two read and four written per pixel
  int32_t streaming = 0;
  // Up to 512 KiB the cache size is not queried; when the query fails, ordinary stores stay
  // selected.
  if (bytes > 0x80000) {
    int32_t cache = 0;
    if (QueryMaxCacheSize(&cache) && bytes >= cache) streaming = 1;
  }
  // Neither image has row padding, so all pixels form one long row with a single alignment head
  // and a single fence.
  if (int64_t(dstStep) == 2 * int64_t(srcStep) && int64_t(srcStep) == 2 * w) {
    ConvertRow_16u32f(pSrc, pDst, w * h, streaming);
    return rymOk;
  }
  for (int64_t r = 0; r < h; ++r) ConvertRow_16u32f(RowOf(pSrc, srcStep, r), RowOf(pDst, dstStep, r), w, streaming);
  return rymOk;
}

RymResult MulC_32f_C1R(const float* pSrc, int32_t srcStep, float value, float* pDst, int32_t dstStep,
                       RymSize32 roiSize) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  for (int64_t r = 0; r < roiSize.height; ++r)
    MulC_32f(RowOf(pSrc, srcStep, r), value, RowOf(pDst, dstStep, r), roiSize.width);
  return rymOk;
}

RymResult MulC_16s_C1R_Sfs(const int16_t* pSrc, int32_t srcStep, int16_t value, int16_t* pDst, int32_t dstStep,
                           RymSize32 roiSize, int32_t scaleFactor) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  uint16_t* dst16 = reinterpret_cast<uint16_t*>(pDst);
  // A product is at most 2^30 in magnitude, so dividing by 2^31 or more leaves at most 0.5, which
  // is taken as zero.
  if (value == 0 || scaleFactor > 30) return Set_16u_C1R(0, dst16, dstStep, roiSize);
  if (scaleFactor == 0 && value == 1) {
    // In place the copy changes nothing (and a copy onto itself is not a copy).
    if (pSrc == pDst && srcStep == dstStep) return rymOk;
    return Copy_16u_C1R(reinterpret_cast<const uint16_t*>(pSrc), srcStep, dst16, dstStep, roiSize);
  }
  const int32_t w = roiSize.width;
  for (int64_t r = 0; r < roiSize.height; ++r) {
    const int16_t* s = RowOf(pSrc, srcStep, r);
    int16_t* d = RowOf(pDst, dstStep, r);
    if (scaleFactor == 0)
      MulC_16s_Sat(s, value, d, w);
    else if (scaleFactor == 1)
      MulC_16s_Scale1(s, value, d, w);
    else if (scaleFactor >= 2)
      MulC_16s_PosScaled(s, value, d, w, scaleFactor);
    else if (scaleFactor >= -14)
      MulC_16s_NegScaled(s, value, d, w, -scaleFactor);
    else
      SignC_16s(s, value, d, w);
  }
  return rymOk;
}

}  // namespace rym
