// Eigen analysis exports: the checks in their documented order, then the engine. The forms
// without a border rule are their Border twins with the replicate rule and value 0; each size
// query is one routine under two names.
#include <cstdint>

#include "common/border_code.h"
#include "common/checks.h"
#include "features/corners/eigen.h"

namespace rym {
namespace {

// Derivative sizes of a kind: 3 or 5 for the Sobel kinds, 3 for Scharr; an unknown kind is
// a bad argument whatever the size.
RymResult CheckKind(int32_t kind, int32_t derivSize) {
  // The kind is settled before the size is judged, so size 5 passes for either Sobel kind but
  // gives rymErrBadSize for Scharr. The branches have no braces, so RYM_RETURN_IF must stay a
  // single statement for the else parts to bind to them.
  if (kind == rymEigenKernelSobelNegX || kind == rymEigenKernelSobel)
    RYM_RETURN_IF(derivSize != 3 && derivSize != 5, rymErrBadSize);
  else if (kind == rymEigenKernelScharr)
    RYM_RETURN_IF(derivSize != 3, rymErrBadSize);
  else
    return rymErrBadArgument;
  return rymOk;
}

// Shared by the detecting call and the size query, so both accept the same windows.
bool IsWindowSize(int32_t size) { return size == 3 || size == 5; }

// One body serves every export: T separates byte from float sources, and kOut sets both the output
// pixel size and the engine's result. The first failing check decides the code returned, so
// reordering them changes the result of a call with several bad arguments.
template <typename T, EigenOutput kOut>
RymResult Eigen(const T* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 roi, int kind, int derivSize,
                int windowSize, int border, T borderValue, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // Six floats per pixel make 24 bytes, a single eigenvalue 4. The type is 64-bit so that the
  // product with the width cannot wrap: 100,000,000 pixels of 24 bytes are 2,400,000,000, beyond
  // int32.
  const int64_t dstPixel = kOut == EigenOutput::kValsVecs ? 24 : 4;
  RYM_RETURN_IF(srcStep < RowBytes(kImageForm<T, 1>, roi.width), rymErrBadStep);
  // The width is at least 1 by now, so zero and negative steps fail here too. A width of 10 needs
  // 240 bytes for the six values and 40 for the minimum.
  RYM_RETURN_IF(dstStep < dstPixel * roi.width, rymErrBadStep);
  // Float rows must each start a whole number of floats after the last: at width 10 a step of 42
  // is long enough but stops here. Byte sources may have any sufficient step.
  RYM_RETURN_IF(sizeof(T) == 4 && srcStep % 4 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(dstStep % 4 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF_ERROR(CheckKind(kind, derivSize));
  RYM_RETURN_IF(!IsWindowSize(windowSize), rymErrBadSize);
  RYM_RETURN_IF(!IsPipelineBorderCode(border), rymErrBadBorder);
  // A region whose buffer no size query can report would take plane steps beyond int32.
  int64_t bytes = 0;
  // Any failure of the size computation becomes rymErrSizeOverLimit here, and bytes is read only
  // after it succeeded.
  RYM_RETURN_IF(EigenBufferBytes(roi, derivSize, windowSize, sizeof(T) == 1, &bytes) != rymOk ||
                    ExceedsInt32(bytes),
                rymErrSizeOverLimit);
  // The initialisers are positional and must follow the field order of EigenCall. pBuffer comes
  // without a length, so the caller must provide what the size query reports for the same region,
  // sizes and source type.
  return RunEigen(EigenCall<T>{pSrc, srcStep, pDst, dstStep, roi, kind, derivSize, windowSize, border, borderValue,
                               kOut, pBuffer});
}

// Takes neither kind nor output: size 5 is accepted even if the later call uses Scharr, and both
// analyses get the same figure, which the alias below depends on.
RymResult EigenSize(RymSize32 roi, int derivSize, int windowSize, bool src8u, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(derivSize != 3 && derivSize != 5, rymErrBadSize);
  RYM_RETURN_IF(!IsWindowSize(windowSize), rymErrBadSize);
  int64_t bytes = 0;
  // Unlike the detecting call, the query passes this error on unchanged.
  RYM_RETURN_IF_ERROR(EigenBufferBytes(roi, derivSize, windowSize, src8u, &bytes));
  return StoreQueriedSize(bytes, pBufferSize);
}

}  // namespace
}  // namespace rym

using namespace rym;

// (result name, source suffix, source element, output)
#define RYM_EIGEN_FORMS(X)                                 \
  X(EigenValsVecs, 32f, float, EigenOutput::kValsVecs)     \
  X(EigenValsVecs, 8u32f, uint8_t, EigenOutput::kValsVecs) \
  X(MinEigenVal, 32f, float, EigenOutput::kMinVal)         \
  X(MinEigenVal, 8u32f, uint8_t, EigenOutput::kMinVal)

// Each use defines a pair, for example rymiMinEigenValBorder_32f_C1R and rymiMinEigenVal_32f_C1R,
// both forwarding to the same Eigen instantiation.
#define RYM_EIGEN_EXPORTS(R, S, T, OUT)                                                                          \
  extern "C" RYM_API RymResult rymi##R##Border_##S##_C1R(const T* pSrc, int srcStep, float* pDst, int dstStep,   \
                                                         RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize, \
                                                         int windowSize, int borderType, T borderValue,          \
                                                         uint8_t* pBuffer) {                                     \
    return Eigen<T, OUT>(pSrc, srcStep, pDst, dstStep, roiSize, kernelKind, derivSize, windowSize, borderType,   \
                         borderValue, pBuffer);                                                                  \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymi##R##_##S##_C1R(const T* pSrc, int srcStep, float* pDst, int dstStep,         \
                                                   RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize, \
                                                   int windowSize, uint8_t* pBuffer) {                           \
    return Eigen<T, OUT>(pSrc, srcStep, pDst, dstStep, roiSize, kernelKind, derivSize, windowSize,               \
                         rymBorderReplicate, T(0), pBuffer);                                                     \
  }
RYM_EIGEN_FORMS(RYM_EIGEN_EXPORTS)
#undef RYM_EIGEN_EXPORTS
#undef RYM_EIGEN_FORMS

// (source suffix, 8u source)
#define RYM_EIGEN_SIZES(X) X(32f, false) X(8u32f, true)
#define RYM_EIGEN_SIZE_EXPORTS(S, IS8U)                                                                          \
  extern "C" RYM_API RymResult rymiEigenValsVecsGetBufferSize_##S##_C1R(RymSize32 roiSize, int derivSize,       \
                                                                        int windowSize, int* pBufferSize) {     \
    return EigenSize(roiSize, derivSize, windowSize, IS8U, pBufferSize);                                        \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiMinEigenValGetBufferSize_##S##_C1R(RymSize32 roiSize, int derivSize,         \
                                                                      int windowSize, int* pBufferSize)         \
      __attribute__((alias("rymiEigenValsVecsGetBufferSize_" #S "_C1R")));
RYM_EIGEN_SIZES(RYM_EIGEN_SIZE_EXPORTS)
#undef RYM_EIGEN_SIZE_EXPORTS
#undef RYM_EIGEN_SIZES
