// Per-target instantiation of the 32f box filter's driver and row kernels, and their dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/gradient/box_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>

#include "core/bulk_kernels-inl.h"
#include "features/gradient/box_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// The whole 64-byte lines of n floats at p: elements [begin, end), begin <= n.
struct BoxLines {
  int64_t begin, end;
};
inline BoxLines BoxWholeLines(const float* p, int64_t n) {
  const int64_t begin = std::min<int64_t>(n, int64_t((0 - reinterpret_cast<uintptr_t>(p)) & 63) >> 2);
  return {begin, begin + (n - begin) / 16 * 16};
}

// Copies n floats into a row, its whole 64-byte lines with streaming stores (around the
// caches), the rest lane by lane.
HWY_INLINE void BoxStreamRow(const float* from, float* to, int64_t n) {
  const BoxLines lines = BoxWholeLines(to, n);
  std::copy(from, from + lines.begin, to);
  CopyStream64(reinterpret_cast<uint8_t*>(to + lines.begin), reinterpret_cast<const uint8_t*>(from + lines.begin),
               size_t(lines.end - lines.begin) / 16);
  std::copy(from + lines.end, from + n, to + lines.end);
}

// Steps in elements. The ring holds kh rows of ringStride floats; the running vertical sum
// lives in the destination, recomputed from the ring every 35 rows (and every row for kh = 1).
// With `run` (a row of w floats) the running sum lives there instead and each row is streamed
// to the destination, which is then not read back. KW > 0: the mask width fixed at compile
// time.
template <int KW>
void BoxDriverOf(const float* src, int64_t srcStride, float* dst, int64_t dstStride, int64_t w, int64_t h, int32_t kw,
                 int32_t kh, float* ring, int64_t ringStride, float* run) {
  const float s = 1.0f / float(int64_t(kw) * kh);
  const float* window = src - ((kh - 1) >> 1) * srcStride - ((kw - 1) >> 1);
  for (int32_t r = 0; r + 1 < kh; ++r) BoxRowSum<KW>(window + r * srcStride, ring + r * ringStride, w, kw, 1, s);
  int32_t c = kh - 1;
  for (int64_t y = 0; y < h; ++y) {
    const float* entering = window + (y + kh - 1) * srcStride;
    float* out = dst + y * dstStride;
    float* sum = run ? run : out;
    if (y % 35 == 0 || kh == 1) {
      BoxRowSum<KW>(entering, ring + c * ringStride, w, kw, 1, s);
      BoxColumnSum(ring, ringStride, kh, sum, w);
    } else {
      BoxRowSumUpdate<KW>(entering, ring + c * ringStride, run ? run : out - dstStride, sum, w, kw, 1, s);
    }
    if (run) BoxStreamRow(run, out, w);
    if (++c == kh) c = 0;
  }
  if (run) hwy::FlushStream();
}

// The common widths 3 and 5 unrolled; the rest through the general loop.
HWY_NOINLINE void BoxDriverRun(const float* src, int64_t srcStride, float* dst, int64_t dstStride, int64_t w,
                               int64_t h, int32_t kw, int32_t kh, float* ring, int64_t ringStride, float* run) {
  if (kw == 3) return BoxDriverOf<3>(src, srcStride, dst, dstStride, w, h, kw, kh, ring, ringStride, run);
  if (kw == 5) return BoxDriverOf<5>(src, srcStride, dst, dstStride, w, h, kw, kh, ring, ringStride, run);
  BoxDriverOf<0>(src, srcStride, dst, dstStride, w, h, kw, kh, ring, ringStride, run);
}

HWY_NOINLINE void BoxRowSumRun(const float* src, float* out, int64_t n, int32_t kw, int64_t tapStride, float s) {
  BoxRowSum(src, out, n, kw, tapStride, s);
}

HWY_NOINLINE void BoxRowSumUpdateRun(const float* src, float* ring, const float* prev, float* out, int64_t n,
                                     int32_t kw, int64_t tapStride, float s) {
  BoxRowSumUpdate(src, ring, prev, out, n, kw, tapStride, s);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "features/gradient/box_kernels.h"
#include "common/align.h"
#include "features/gradient/gradient.h"

namespace rym {

HWY_EXPORT(BoxDriverRun);
HWY_EXPORT(BoxRowSumRun);
HWY_EXPORT(BoxRowSumUpdateRun);

void BoxFilterDriverStreamed_32f_C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                     RymSize32 roiSize, RymSize32 maskSize, uint8_t* pBuffer, float* pRunRow) {
  HWY_DYNAMIC_DISPATCH(BoxDriverRun)
  (pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize.width, roiSize.height, maskSize.width, maskSize.height,
   reinterpret_cast<float*>(pBuffer), RoundUpTo(roiSize.width, 16), pRunRow);
}

void BoxFilterDriver_32f_C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, RymSize32 roiSize,
                             RymSize32 maskSize, uint8_t* pBuffer) {
  BoxFilterDriverStreamed_32f_C1R(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, pBuffer, nullptr);
}

void BoxRowSum_32f(const float* pSrcRow, float* pOut, int32_t width, int32_t kw, int32_t tapStride,
                   const float* pScale) {
  HWY_DYNAMIC_DISPATCH(BoxRowSumRun)(pSrcRow, pOut, width, kw, tapStride, *pScale);
}

void BoxRowSumUpdate_32f(const float* pSrcRow, float* pRingRow, const float* pPrevOut, float* pOut, int32_t width,
                         int32_t kw, int32_t tapStride, const float* pScale) {
  HWY_DYNAMIC_DISPATCH(BoxRowSumUpdateRun)(pSrcRow, pRingRow, pPrevOut, pOut, width, kw, tapStride, *pScale);
}

}  // namespace rym
#endif  // HWY_ONCE
