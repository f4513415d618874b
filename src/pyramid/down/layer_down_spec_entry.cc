// Exported GetSize and Init of the six layer-down spec variants, and one internal builder per
// variant (LayerDownSpecBuild_8u_C1R to LayerDownSpecBuild_32f_C3R, declared in
// layer_down_spec.h), which both exports of a variant call: thin wrappers over the one builder
// LayerDownSpecBuild, generated from the forms table.
#include "pyramid/down/layer_down_spec.h"
#include "rymcv.h"

namespace rym {
// FORM and TAP must agree: pTaps becomes a const void pointer here, and the shared builder reads
// it back by FORM's tapBytes, 2 as int16_t and 4 as float. A mismatched table row would still
// compile.
#define RYM_LAYER_DOWN_BUILDER(T, L, FORM, TAP)                                                     \
  RymResult LayerDownSpecBuild_##T##_##L(RymPyramidLayerDownSpec** ppSpec, RymSize32 roi,         \
                                         float rate, const TAP* pTaps, int kernelSize, int mode,  \
                                         int* pSpecSize, int* pBufSize, uint8_t* pSpecMem,        \
                                         uint8_t* pBuffer, int init) {                            \
    return LayerDownSpecBuild(ppSpec, roi, rate, FORM, pTaps, kernelSize, mode, pSpecSize,        \
                              pBufSize, pSpecMem, pBuffer, init);                                 \
  }
// Expanded inside rym so that the definitions match the header's declarations, which come from the
// same table.
RYM_LAYER_DOWN_SPEC_FORMS(RYM_LAYER_DOWN_BUILDER)
#undef RYM_LAYER_DOWN_BUILDER
}  // namespace rym

// GetSize passes init 0, which returns once both sizes are written, so the null spec, taps and
// memory and the mode of 0 are never looked at; a 10 x 6 region reports a buffer of 8 * 10 = 80
// bytes. Init passes no sizes, so callers must repeat the region, rate and kernel size given to
// GetSize.
#define RYM_LAYER_DOWN_EXPORTS(T, L, FORM, TAP)                                                     \
  RYM_API RymResult rymiPyramidLayerDownGetSize_##T##_##L(RymSize32 roiSize, float rate,          \
                                                          int kernelSize, int* pSpecSize,         \
                                                          int* pBufSize) {                        \
    return rym::LayerDownSpecBuild_##T##_##L(nullptr, roiSize, rate, nullptr, kernelSize, 0,      \
                                             pSpecSize, pBufSize, nullptr, nullptr, 0);           \
  }                                                                                               \
  RYM_API RymResult rymiPyramidLayerDownInit_##T##_##L(                                           \
      RymPyramidLayerDownSpec** ppSpec, RymSize32 roiSize, float rate, const TAP* pKernel,        \
      int kernelSize, int mode, uint8_t* pSpecMem, uint8_t* pBuffer) {                            \
    return rym::LayerDownSpecBuild_##T##_##L(ppSpec, roiSize, rate, pKernel, kernelSize, mode,    \
                                             nullptr, nullptr, pSpecMem, pBuffer, 1);             \
  }
// Expanded outside rym, hence the qualified builder calls.
RYM_LAYER_DOWN_SPEC_FORMS(RYM_LAYER_DOWN_EXPORTS)
