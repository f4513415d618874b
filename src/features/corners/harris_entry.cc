// Harris corner response, 32f and 8u sources, and the work-buffer size of both.
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "features/corners/harris.h"

namespace rym {
namespace {

// Funnels the exported C calls for both source types into one template, which checks the
// arguments, derives the window geometry and final factor, and hands a source and an output
// description to the piece runner. The Run overloads let the source's element type choose that
// runner. The size query comes first, with the same region, mask and window, because the buffer's
// length is not an argument and cannot be checked.
RymResult Run(const HarrisSource<float>& s, const HarrisResponseStep& out) { return RunHarris_32f(s, out); }
RymResult Run(const HarrisSource<uint8_t>& s, const HarrisResponseStep& out) { return RunHarris_8u32f(s, out); }

template <typename T>
RymResult HarrisCorner(const T* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 roi, int filterKind,
                       int filterMask, uint32_t avgWndSize, float k, float scale, int borderType, T borderValue,
                       uint8_t* pBuffer) {
  constexpr bool k32f = sizeof(T) == 4;
  // No feature plane here, hence nullptr, 0, false. The closing flags demand a source step
  // divisible by 4 for float sources only, a destination step divisible by 4 for both, and admit
  // the mirror rule.
  RYM_RETURN_IF_ERROR(CheckHarrisCall(HarrisCheckArgs{pSrc, srcStep, int32_t(sizeof(T)), nullptr, 0, false, pDst,
                                                      dstStep, 4, roi, filterKind, filterMask, borderType,
                                                      avgWndSize, pBuffer, k32f, true, true}));
  const HarrisGeometry g = MakeHarrisGeometry(filterMask, avgWndSize);
  // A^4 scale in double (A^2 exact), rounded once: the means become window sums.
  const double a2 = double(g.A) * double(g.A);
  // The response is quadratic in the window means, so dividing by A^2 per mean equals A^4 overall:
  // a window of 5 with scale 0.5 gives 625 * 0.5 = 312.5.
  const HarrisResponseStep out{k, float(a2 * a2 * double(scale)), pDst, dstStep};
  // Aligning can skip up to 63 bytes of the caller's buffer; the queried size includes 64 spare
  // bytes for this.
  const HarrisSource<T> s{pSrc,     srcStep,   roi,         filterKind, filterMask,
                          g,        borderType, borderValue, AlignUp(pBuffer, 64)};
  return Run(s, out);
}

}  // namespace
}  // namespace rym

using namespace rym;

extern "C" {

RYM_API RymResult rymiHarrisCornerGetBufferSize(RymSize32 roiSize, RymMaskCode filterMask, uint32_t avgWndSize,
                                                RymElemType dataType, int numChannels, int* pBufferSize) {
  // Covers all 16 combinations of in-memory sides, so the query needs no border type.
  return HarrisBufferSize(roiSize, filterMask, avgWndSize, dataType, numChannels, pBufferSize);
}

RYM_API RymResult rymiHarrisCorner_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                           RymSize32 roiSize, RymGradFilterKind filterKind, RymMaskCode filterMask, uint32_t avgWndSize,
                                           float k, float scale, int borderType, float borderValue,
                                           uint8_t* pBuffer) {
  return HarrisCorner(pSrc, srcStep, pDst, dstStep, roiSize, filterKind, filterMask, avgWndSize, k, scale,
                      borderType, borderValue, pBuffer);
}

RYM_API RymResult rymiHarrisCorner_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                             RymSize32 roiSize, RymGradFilterKind filterKind, RymMaskCode filterMask, uint32_t avgWndSize,
                                             float k, float scale, int borderType, uint8_t borderValue,
                                             uint8_t* pBuffer) {
  // T becomes uint8_t, so the source step may be any byte count not shorter than a row.
  return HarrisCorner(pSrc, srcStep, pDst, dstStep, roiSize, filterKind, filterMask, avgWndSize, k, scale,
                      borderType, borderValue, pBuffer);
}

}  // extern "C"
