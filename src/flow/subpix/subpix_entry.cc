// Exports of the plain sub-pixel copies: checks in their documented order, the weight
// block from the offsets' fractions, then the kernel the patch size selects.
#include <cmath>
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "flow/subpix/subpix.h"
#include "flow/subpix/subpix_kernels.h"
#include "rymcv.h"

namespace rym {
namespace {

// Element sizes of a form and whether its steps must be multiples of them.
struct SubpixForm {
  // Bytes per element, used for the smallest legal step and for the multiple test. An entry must
  // give the sizes of its own pointer types, for example {2, 4} for 16u to 32f.
  int srcBytes;
  int dstBytes;
};

// The first failing check decides the status, so a null pointer with an empty size reports the
// null pointer. Passing also means that both steps are positive, as the size check leaves a width
// of at least one. The kernels read one column and one row beyond roi, which the caller's source
// has to provide.
RymResult CheckSubpixCall(SubpixForm f, const void* pSrc, int srcStep, const void* pDst, int dstStep,
                          RymSize32 roi, float dx, float dy) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  // The product is formed in 64 bits because a width near the int limit times four would overflow
  // an int. A width of 100 floats needs a step of at least 400.
  RYM_RETURN_IF(int64_t(srcStep) < int64_t(roi.width) * f.srcBytes, rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstStep) < int64_t(roi.width) * f.dstBytes, rymErrBadStep);
  RYM_RETURN_IF(f.srcBytes > 1 && srcStep % f.srcBytes != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(f.dstBytes > 1 && dstStep % f.dstBytes != 0, rymErrStepNotMultiple);
  // Offsets without a fraction (infinite or NaN) are refused last, after the stated checks.
  RYM_RETURN_IF(!std::isfinite(dx) || !std::isfinite(dy), rymErrBadArgument);
  return rymOk;
}

// Raises v to the floor; with floor 0 a fraction in 0..1 passes unchanged.
float AtLeast(float v, float floor) { return v < floor ? floor : v; }

// The float block with the floors of the form (0 for none).
void FloatBlock(float dx, float dy, float floorX, float floorY, bool withRatio, RymSubpixWeights32f* b) {
  // The floor on fy keeps the ratio q = (1 - fy) / fy finite when the offset is a whole number of
  // rows: fy = 0 raised to 1e-6 gives q close to 1000000 in place of a division by zero. The
  // floors are applied before the weights are formed, so q and the weights come from the same fy.
  const float fx = AtLeast(FractionOf(dx).f, floorX), fy = AtLeast(FractionOf(dy).f, floorY);
  FillSubpixWeights32f(fx, fy, withRatio, b);
}

// Only the fractions enter the weights; the whole part of an offset does not move the source
// pointer, so dx = 1.25 and dx = 0.25 give the same block. For 0.25 the share is trunc(4096.5) =
// 4096.
void Q14Block(float dx, float dy, int64_t shift, RymSubpixWeightsQ14* b) {
  FillSubpixWeightsQ14(MakeQ14Weights(Q14Share(FractionOf(dx)), Q14Share(FractionOf(dy))), shift, b);
}

// Lower bounds for fx and fy in the forms with float output. Because of them a zero offset still
// mixes in a tiny share of the next column and row, so changing a floor changes output values.
constexpr float kFloorX = 1e-6f, kFloorY8u16u = 1e-9f, kFloorY32f = 1e-6f;

}  // namespace
}  // namespace rym

using rym::SubpixForm;

extern "C" RYM_API RymResult rymiCopySubpix_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RymSize32 roiSize, float dx, float dy) {
  RYM_RETURN_IF_ERROR(rym::CheckSubpixCall(SubpixForm{1, 1}, pSrc, srcStep, pDst, dstStep, roiSize, dx, dy));
  rym::RymSubpixWeightsQ14 b;
  // Shift 14 removes exactly the Q14 scale of the weights, whose sum is 16384.
  rym::Q14Block(dx, dy, 14, &b);
  const int64_t w = roiSize.width;
  rym::CopySubpixKernel_8u_C1R(pSrc, pDst, &b, srcStep - w, dstStep - w, roiSize.height, w, srcStep);
  return rymOk;
}

extern "C" RYM_API RymResult rymiCopySubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                                          int dstStep, RymSize32 roiSize, float dx, float dy,
                                                          int scaleFactor) {
  RYM_RETURN_IF_ERROR(rym::CheckSubpixCall(SubpixForm{1, 2}, pSrc, srcStep, pDst, dstStep, roiSize, dx, dy));
  rym::RymSubpixWeightsQ14 b;
  // Widened before the addition so that a scale factor near the int limit cannot overflow. Factor
  // 2 gives shift 16, which divides the pixel value by four: 255 becomes (4177920 + 32768) >> 16 =
  // 64.
  rym::Q14Block(dx, dy, 14 + int64_t(scaleFactor), &b);
  const int64_t w = roiSize.width;
  rym::CopySubpixKernel_8u16u_C1R_Sfs(pSrc, pDst, &b, srcStep - w, dstStep - 2 * w, roiSize.height, w, srcStep);
  return rymOk;
}

extern "C" RYM_API RymResult rymiCopySubpix_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                      RymSize32 roiSize, float dx, float dy) {
  RYM_RETURN_IF_ERROR(rym::CheckSubpixCall(SubpixForm{1, 4}, pSrc, srcStep, pDst, dstStep, roiSize, dx, dy));
  rym::RymSubpixWeights32f b;
  rym::FloatBlock(dx, dy, rym::kFloorX, rym::kFloorY8u16u, true, &b);
  const int64_t w = roiSize.width, h = roiSize.height;
  // The width picks the kernel, and this can change the last bits of the result, since the direct
  // and the ratio form round differently. With two rows, width 128 takes the direct form and width
  // 129 the ratio form.
  if (w <= 128)
    rym::CopySubpixKernelNarrow_8u32f_C1R(pSrc, pDst, &b, srcStep - w, dstStep - 4 * w, h, w, srcStep, dstStep);
  else
    rym::CopySubpixKernel_8u32f_C1R(pSrc, pDst, &b, srcStep - w, dstStep - 4 * w, h, w, srcStep, dstStep);
  return rymOk;
}

extern "C" RYM_API RymResult rymiCopySubpix_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                    int dstStep, RymSize32 roiSize, float dx, float dy) {
  RYM_RETURN_IF_ERROR(rym::CheckSubpixCall(SubpixForm{2, 2}, pSrc, srcStep, pDst, dstStep, roiSize, dx, dy));
  rym::RymSubpixWeights32f b;
  // No floors and no ratio are needed, because the 16u kernel uses the direct form and never
  // divides by fy or reads q.
  rym::FloatBlock(dx, dy, 0.0f, 0.0f, false, &b);
  const int64_t w = roiSize.width;
  rym::CopySubpixKernel_16u_C1R(pSrc, pDst, &b, srcStep - 2 * w, dstStep - 2 * w, roiSize.height, w, srcStep,
                                dstStep);
  return rymOk;
}

extern "C" RYM_API RymResult rymiCopySubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, float* pDst,
                                                       int dstStep, RymSize32 roiSize, float dx, float dy) {
  RYM_RETURN_IF_ERROR(rym::CheckSubpixCall(SubpixForm{2, 4}, pSrc, srcStep, pDst, dstStep, roiSize, dx, dy));
  rym::RymSubpixWeights32f b;
  rym::FloatBlock(dx, dy, rym::kFloorX, rym::kFloorY8u16u, true, &b);
  const int64_t w = roiSize.width, h = roiSize.height;
  // The wide side is direct here, unlike the 8u source: up to 128 columns use ratio pairs from
  // four rows up, and wider patches use none.
  if (w <= 128)
    rym::CopySubpixKernelNarrow_16u32f_C1R(pSrc, pDst, &b, srcStep - 2 * w, dstStep - 4 * w, h, w, srcStep,
                                           dstStep);
  else
    rym::CopySubpixKernel_16u32f_C1R(pSrc, pDst, &b, srcStep - 2 * w, dstStep - 4 * w, h, w, srcStep, dstStep);
  return rymOk;
}

extern "C" RYM_API RymResult rymiCopySubpix_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RymSize32 roiSize, float dx, float dy) {
  RYM_RETURN_IF_ERROR(rym::CheckSubpixCall(SubpixForm{4, 4}, pSrc, srcStep, pDst, dstStep, roiSize, dx, dy));
  rym::RymSubpixWeights32f b;
  rym::FloatBlock(dx, dy, rym::kFloorX, rym::kFloorY32f, true, &b);
  const int64_t w = roiSize.width, h = roiSize.height;
  // Both dimensions must be at most 64 for the ratio form; a 64 x 65 patch already takes the
  // direct one.
  if (w <= 64 && h <= 64)
    rym::CopySubpixKernelSmall_32f_C1R(pSrc, pDst, &b, srcStep - 4 * w, dstStep - 4 * w, h, w, srcStep, dstStep);
  else
    rym::CopySubpixKernel_32f_C1R(pSrc, pDst, &b, srcStep - 4 * w, dstStep - 4 * w, h, w, srcStep);
  return rymOk;
}
