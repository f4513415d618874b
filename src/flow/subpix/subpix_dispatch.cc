// Per-target instantiation of the sub-pixel kernels and the named kernels over them: each
// named kernel turns its argument form into the uniform one and dispatches once per call.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the path must
// resolve to this same file and the define must come before that include. Each pass compiles the
// kernels into that target's own namespace, while the HWY_ONCE part below is compiled in a single
// pass.
#define HWY_TARGET_INCLUDE "flow/subpix/subpix_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "flow/subpix/subpix_kernels-inl.h"

#if HWY_ONCE
#include "flow/subpix/subpix_kernels.h"
#include "flow/subpix/subpix.h"

namespace rym {

// Each export builds the table of per-target function pointers that HWY_DYNAMIC_DISPATCH indexes
// by the same name. A kernel must therefore exist under that name in every target namespace, and a
// new one needs an export here before a wrapper can call it.
HWY_EXPORT(PatchQ14_8u);
HWY_EXPORT(PatchQ14_8u16u);
HWY_EXPORT(PatchRatio_8u32f);
HWY_EXPORT(PatchNarrow_8u32f);
HWY_EXPORT(PatchDirect_16u32f);
HWY_EXPORT(PatchNarrow_16u32f);
HWY_EXPORT(PatchDirect_16u);
HWY_EXPORT(PatchDirect_32f);
HWY_EXPORT(PatchRatio_32f);
HWY_EXPORT(Band_32f);
HWY_EXPORT(Band_8u32f);
HWY_EXPORT(Band_16u32f);
HWY_EXPORT(Band_16u);
HWY_EXPORT(Band_8u);
HWY_EXPORT(Band_8u16u);

// Plain patches. A row advances by the row's bytes plus the skip, which is the step.
void CopySubpixKernel_8u_C1R(const uint8_t* src, uint8_t* dst, const RymSubpixWeightsQ14* block, int64_t srcSkip,
                             int64_t dstSkip, int64_t height, int64_t width, int64_t /*srcStep*/) {
  // The step is rebuilt from the skip, so the separate source step argument is ignored. With width
  // 5 and a step of 16 the caller passes skip 11, and 5 + 11 gives 16 again.
  HWY_DYNAMIC_DISPATCH(PatchQ14_8u)(src, dst, block, height, width, width + srcSkip, width + dstSkip);
}
void CopySubpixKernel_8u16u_C1R_Sfs(const uint8_t* src, uint16_t* dst, const RymSubpixWeightsQ14* block,
                                    int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                    int64_t /*srcStep*/) {
  // The destination row takes two bytes per element, hence 2 * width there and plain width for the
  // source. Width 5 with a destination step of 32 arrives as skip 22, and 10 + 22 = 32.
  HWY_DYNAMIC_DISPATCH(PatchQ14_8u16u)(src, dst, block, height, width, width + srcSkip, 2 * width + dstSkip);
}
void CopySubpixKernel_8u32f_C1R(const uint8_t* src, float* dst, RymSubpixWeights32f* block, int64_t /*srcSkip*/,
                                int64_t /*dstSkip*/, int64_t height, int64_t width, int64_t srcStep,
                                int64_t dstStep) {
  // Here the byte steps are passed through and the skips are ignored. The ratio form reads q from
  // the block whenever there are two rows or more, so the block must have been filled with the
  // ratio.
  HWY_DYNAMIC_DISPATCH(PatchRatio_8u32f)(src, dst, block, height, width, srcStep, dstStep);
}
void CopySubpixKernelNarrow_8u32f_C1R(const uint8_t* src, float* dst, RymSubpixWeights32f* block,
                                      int64_t /*srcSkip*/, int64_t /*dstSkip*/, int64_t height, int64_t width,
                                      int64_t srcStep, int64_t dstStep) {
  // Differs from the wide kernel in patches of fewer than four rows, which take the direct form.
  // The row caches of the block are neither read nor written.
  HWY_DYNAMIC_DISPATCH(PatchNarrow_8u32f)(src, dst, block, height, width, srcStep, dstStep);
}
void CopySubpixKernel_16u32f_C1R(const uint16_t* src, float* dst, RymSubpixWeights32f* block, int64_t /*srcSkip*/,
                                 int64_t /*dstSkip*/, int64_t height, int64_t width, int64_t srcStep,
                                 int64_t dstStep) {
  // Direct form for every row, so q is not read; the narrow variant below switches to the ratio
  // form from four rows up.
  HWY_DYNAMIC_DISPATCH(PatchDirect_16u32f)(src, dst, block, height, width, srcStep, dstStep);
}
void CopySubpixKernelNarrow_16u32f_C1R(const uint16_t* src, float* dst, RymSubpixWeights32f* block,
                                       int64_t /*srcSkip*/, int64_t /*dstSkip*/, int64_t height, int64_t width,
                                       int64_t srcStep, int64_t dstStep) {
  HWY_DYNAMIC_DISPATCH(PatchNarrow_16u32f)(src, dst, block, height, width, srcStep, dstStep);
}
void CopySubpixKernel_16u_C1R(const uint16_t* src, uint16_t* dst, RymSubpixWeights32f* block, int64_t /*srcSkip*/,
                              int64_t /*dstSkip*/, int64_t height, int64_t width, int64_t srcStep,
                              int64_t dstStep) {
  HWY_DYNAMIC_DISPATCH(PatchDirect_16u)(src, dst, block, height, width, srcStep, dstStep);
}
void CopySubpixKernel_32f_C1R(const float* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                              int64_t dstSkip, int64_t height, int64_t width, int64_t /*srcStep*/) {
  // Float elements are four bytes, so the skip is added to 4 * width to get the byte step. The
  // source step argument is not used.
  HWY_DYNAMIC_DISPATCH(PatchDirect_32f)(src, dst, block, height, width, 4 * width + srcSkip, 4 * width + dstSkip);
}
void CopySubpixKernelSmall_32f_C1R(const float* src, float* dst, RymSubpixWeights32f* block, int64_t /*srcSkip*/,
                                   int64_t /*dstSkip*/, int64_t height, int64_t width, int64_t srcStep,
                                   int64_t dstStep) {
  HWY_DYNAMIC_DISPATCH(PatchRatio_32f)(src, dst, block, height, width, srcStep, dstStep);
}

// Clipped bands. Form A: int32 steps in elements of each image (bytes for 8u).
void CopySubpixIntersectKernel_32f_C1R(const float* src, float* dst, const RymIntersectWeights32f* w,
                                       int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                       int32_t minX, int32_t maxX) {
  // Steps come in elements and are widened before the multiplication, since a step of 600000000
  // floats is 2400000000 bytes and does not fit an int32. lastRow is the index of the last row, so
  // the count is one more: 0 means one row and -1 means none.
  HWY_DYNAMIC_DISPATCH(Band_32f)(src, dst, w, 4 * int64_t(srcStep), 4 * int64_t(dstStep), int64_t(lastRow) + 1,
                                 dstWidth, minX, maxX);
}
void CopySubpixIntersectKernelWide_8u32f_C1R(const uint8_t* src, float* dst, const RymIntersectWeights32f* w,
                                             int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                             int32_t minX, int32_t maxX) {
  // Only the destination step is scaled by four; an 8u source step in elements is already in
  // bytes.
  HWY_DYNAMIC_DISPATCH(Band_8u32f)(src, dst, w, srcStep, 4 * int64_t(dstStep), int64_t(lastRow) + 1, dstWidth,
                                   minX, maxX);
}
void CopySubpixIntersectKernelWide_8u_C1R(const uint8_t* src, uint8_t* dst, const RymIntersectWeightsQ14* w,
                                          int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                          int32_t minX, int32_t maxX) {
  HWY_DYNAMIC_DISPATCH(Band_8u)(src, dst, w, srcStep, dstStep, int64_t(lastRow) + 1, dstWidth, minX, maxX);
}
// Form B: byte skips and steps.
void CopySubpixIntersectKernelNarrow_8u32f_C1R(const uint8_t* src, float* dst, const RymIntersectWeights32f* w,
                                               int64_t /*srcSkip*/, int64_t /*dstSkip*/, int64_t rows,
                                               int64_t dstWidth, int64_t srcStep, int64_t dstStep, int64_t minX,
                                               int64_t maxX) {
  // Runs the same band kernel as the wide 8u32f wrapper. The arguments differ: rows is already a
  // count and both steps are bytes, so adding one or scaling by four here would run past the band.
  HWY_DYNAMIC_DISPATCH(Band_8u32f)(src, dst, w, srcStep, dstStep, rows, dstWidth, minX, maxX);
}
void CopySubpixIntersectKernel_16u32f_C1R(const uint16_t* src, float* dst, const RymIntersectWeights32f* w,
                                          int64_t /*srcSkip*/, int64_t /*dstSkip*/, int64_t rows, int64_t dstWidth,
                                          int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX) {
  HWY_DYNAMIC_DISPATCH(Band_16u32f)(src, dst, w, srcStep, dstStep, rows, dstWidth, minX, maxX);
}
void CopySubpixIntersectKernel_16u_C1R(const uint16_t* src, uint16_t* dst, const RymIntersectWeights32f* w,
                                       int64_t /*srcSkip*/, int64_t /*dstSkip*/, int64_t rows, int64_t dstWidth,
                                       int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX) {
  HWY_DYNAMIC_DISPATCH(Band_16u)(src, dst, w, srcStep, dstStep, rows, dstWidth, minX, maxX);
}
// Form C: the destination advances by its row plus the skip.
void CopySubpixIntersectKernelNarrow_8u_C1R(const uint8_t* src, uint8_t* dst, const RymIntersectWeightsQ14* w,
                                            int64_t /*srcSkip*/, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                            int64_t srcStep, int64_t minX, int64_t maxX) {
  // The destination step is rebuilt from dstWidth and its skip, but the source step is passed in
  // bytes. It could not be rebuilt from dstWidth, because a band row reads maxX - minX + 2 source
  // pixels, whatever the width of the destination.
  HWY_DYNAMIC_DISPATCH(Band_8u)(src, dst, w, srcStep, dstWidth + dstSkip, rows, dstWidth, minX, maxX);
}
void CopySubpixIntersectKernel_8u16u_C1R_Sfs(const uint8_t* src, uint16_t* dst, const RymIntersectWeightsQ14* w,
                                             int64_t /*srcSkip*/, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                             int64_t srcStep, int64_t minX, int64_t maxX) {
  // As in the 8u form, but with two bytes per destination element: dstWidth 10 and dstSkip 12 give
  // a step of 32 bytes.
  HWY_DYNAMIC_DISPATCH(Band_8u16u)(src, dst, w, srcStep, 2 * dstWidth + dstSkip, rows, dstWidth, minX, maxX);
}

}  // namespace rym
#endif
