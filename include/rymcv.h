/* rymCV: computer-vision primitives on 2-D images held in the caller's memory.
 *
 * Every function checks its arguments in a fixed order and returns a RymResult before it
 * touches any output. The library never allocates, starts no threads and keeps no mutable
 * global state: calls on distinct outputs, spec blocks and work buffers may run concurrently. */
#ifndef RYMCV_H_
#define RYMCV_H_

#include <stddef.h>
#include <stdint.h>

#if defined(RYMCV_BUILDING)
#define RYM_API __attribute__((visibility("default")))
#else
#define RYM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status ------------------------------------------------------------------------------ */

/* Zero is success, a negative value an error (nothing was written), a positive value a
 * warning (the result was computed). */
typedef enum RymResult {
  rymOk = 0,
  rymErrOutOfBuffer = -2,
  rymErrBadArgument = -5,
  rymErrBadSize = -6,
  rymErrBadRange = -7,
  rymErrNullPointer = -8,
  rymErrDivByZero = -10,
  rymErrOutOfRange = -11,
  rymErrBadElemType = -12,
  rymErrBadStep = -14,
  rymErrBadSpec = -17,
  rymErrNegativeThreshold = -18,
  rymErrBadMaskSize = -33,
  rymErrBadAnchor = -34,
  rymErrChannelLayout = -47,
  rymErrChannelOfInterest = -52,
  rymErrChannelCount = -53,
  rymErrBadMetrics = -56,
  rymErrStepNotMultiple = -108,
  rymErrBadBorder = -225,
  rymErrBadNorm = -229,
  rymErrBadFilterKind = -230,
  rymErrSizeOverLimit = -232,
  rymErrInPlace = -9997,
  rymErrBadMode = -9999,
  rymWarnNoMaskPixel = 1,
  rymWarnSqrtNegative = 3,
  rymWarnDivByZero = 6,
  rymWarnSizeOverflow = 12,
  rymWarnTooManyLines = 33,
  rymWarnKernelNotSymmetric = 38,
  rymWarnRoiClipped = 48,
  rymWarnRoiTooSmall = 48
} RymResult;

/* ---- Geometry ---------------------------------------------------------------------------- */

typedef struct RymSize32 {
  int32_t width;
  int32_t height;
} RymSize32;

typedef struct RymSize64 {
  int64_t width;
  int64_t height;
} RymSize64;

typedef struct RymPoint32 {
  int32_t x;
  int32_t y;
} RymPoint32;

typedef struct RymPoint32f {
  float x;
  float y;
} RymPoint32f;

typedef struct RymRect32 {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} RymRect32;

/* ---- Codes ------------------------------------------------------------------------------- */

typedef enum RymElemType {
  rymElem1u = 0,
  rymElem8u = 1,
  rymElem16u = 5,
  rymElem16s = 7,
  rymElem32s = 11,
  rymElem32f = 13,
  rymElem64f = 19
} RymElemType;

/* Low nibble: the rule for pixels beyond the image. High bits: sides whose pixels are
 * already in memory and may be read. Codes 2 and 4 are accepted by no function. */
typedef enum RymBorderKind {
  rymBorderReplicate = 1,
  rymBorderWrap = 2,
  rymBorderMirror = 3,
  rymBorderMirrorRepeat = 4,
  rymBorderNeutral = 5,
  rymBorderConstant = 6,
  rymBorderTopInMemory = 0x10,
  rymBorderBottomInMemory = 0x20,
  rymBorderLeftInMemory = 0x40,
  rymBorderRightInMemory = 0x80,
  rymBorderAllInMemory = 0xF0
} RymBorderKind;

typedef enum RymMaskCode {
  rymMask3x3 = 33,
  rymMask5x5 = 55
} RymMaskCode;

typedef enum RymNormCode {
  rymNormInf = 0,
  rymNormL1 = 1,
  rymNormL2 = 2,
  rymNormFastMarching = 3
} RymNormCode;

typedef enum RymMagnitudeNorm {
  rymMagnitudeL1 = 2,
  rymMagnitudeL2 = 4
} RymMagnitudeNorm;

/* ---- Version ----------------------------------------------------------------------------- */

typedef struct RymVersionRecord {
  int32_t major;
  int32_t minor;
  int32_t update;
  int32_t build;
  char targetCode[4]; /* zero-padded, not a zero-terminated text of four characters */
  const char* name;
  const char* version;   /* "major.minor.update (rBUILD)" */
  const char* buildDate; /* "Mon D YYYY" */
} RymVersionRecord;

/* The library's one constant version record; never null, the same address on every call. */
RYM_API const RymVersionRecord* rymcvGetLibVersion(void);

/* ---- Separable filter pipeline: row passes (16s, 16u, 32f) ------------------------------- */
/* Row pass with border: for every row y of the region, ppDst[y] receives width x channels
 * elements, output x being the sum over j of tap j x e(x - anchor + j) (the kernel is not
 * reversed), e the row extended by the border rule (borderType: low nibble 1 replicate,
 * 3 mirror, 6 constant, with side flags 0x40 / 0x80 to read beyond the left / right end, or
 * exactly 0xF0). Integer forms multiply by the single-precision reciprocal of divisor, clamp
 * and round to nearest, ties to even. pBuffer holds at least the reported buffer size. */
RYM_API RymResult rymiFilterRowBorderPipeline_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                                      RymSize32 roiSize, const int16_t* pKernel,
                                                      int kernelSize, int anchor, int borderType,
                                                      int16_t borderValue, int divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                                      RymSize32 roiSize, const int16_t* pKernel,
                                                      int kernelSize, int anchor, int borderType,
                                                      const int16_t* pBorderValue, int divisor,
                                                      uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t** ppDst,
                                                      RymSize32 roiSize, const uint16_t* pKernel,
                                                      int kernelSize, int anchor, int borderType,
                                                      uint16_t borderValue, int divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t** ppDst,
                                                      RymSize32 roiSize, const uint16_t* pKernel,
                                                      int kernelSize, int anchor, int borderType,
                                                      const uint16_t* pBorderValue, int divisor,
                                                      uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_32f_C1R(const float* pSrc, int srcStep, float** ppDst,
                                                      RymSize32 roiSize, const float* pKernel,
                                                      int kernelSize, int anchor, int borderType,
                                                      float borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_32f_C3R(const float* pSrc, int srcStep, float** ppDst,
                                                      RymSize32 roiSize, const float* pKernel,
                                                      int kernelSize, int anchor, int borderType,
                                                      const float* pBorderValue, uint8_t* pBuffer);
/* Buffer sizes of the row passes; they depend on the kernel size only. */
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_16s_C1R(RymSize32 roiSize, int kernelSize,
                                                                   int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_16s_C3R(RymSize32 roiSize, int kernelSize,
                                                                   int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_16u_C1R(RymSize32 roiSize, int kernelSize,
                                                                   int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_16u_C3R(RymSize32 roiSize, int kernelSize,
                                                                   int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_32f_C1R(RymSize32 roiSize, int kernelSize,
                                                                   int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_32f_C3R(RymSize32 roiSize, int kernelSize,
                                                                   int* pBufferSize);
/* (end of row pass declarations) */

/* ---- Separable filter pipeline: column passes -------------------------------------------- */
/* Column pass: output row y of height rows is the sum over i < kernelSize of pKernel[i] times
 * row ppSrc[y + i] (height + kernelSize - 1 row pointers, each row holding width x channels
 * elements; pointers may repeat). Integer forms scale by 1/divisor, round to nearest (ties to
 * even) and saturate. The work buffer holds what the matching buffer-size function reports. */
RYM_API RymResult rymiFilterColumnPipeline_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16s8s_C1R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16s8s_C3R(const int16_t* const* ppSrc, int8_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16s8s_C3R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16s8u_C1R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16s8u_C3R(const int16_t* const* ppSrc, uint8_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16s8u_C3R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16s_C1R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16s_C3R(const int16_t* const* ppSrc, int16_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16s_C3R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16u_C1R(const uint16_t* const* ppSrc, uint16_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const uint16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16u_C1R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_16u_C3R(const uint16_t* const* ppSrc, uint16_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const uint16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_16u_C3R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
/* Low-precision 16s: tap sums wrap modulo 2^16; the divisor enters as M = 16384 / divisor
 * (truncated): the result is the sum for divisor 1, else (sum x M) >> 14 saturated. */
RYM_API RymResult rymiFilterColumnPipeline_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_Low_16s_C1R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipeline_Low_16s_C3R(const int16_t* const* ppSrc, int16_t* pDst,
    int32_t dstStep, RymSize32 dstRoiSize, const int16_t* pKernel, int32_t kernelSize,
    int32_t divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_Low_16s_C3R(RymSize32 dstRoiSize,
    int32_t kernelSize, int32_t* pBufferSize);
/* 32f: no divisor; the pass writes a tap block into pBuffer. */
RYM_API RymResult rymiFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst,
                                                   int32_t dstStep, RymSize32 dstRoiSize,
                                                   const float* pKernel, int32_t kernelSize,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst,
                                                   int32_t dstStep, RymSize32 dstRoiSize,
                                                   const float* pKernel, int32_t kernelSize,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_32f_C1R(RymSize32 dstRoiSize,
                                                                int32_t kernelSize,
                                                                int32_t* pBufferSize);
RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_32f_C3R(RymSize32 dstRoiSize,
                                                                int32_t kernelSize,
                                                                int32_t* pBufferSize);
/* (end of column pass declarations) */

/* ---- Separable filter pipeline: 8u rows and the low-precision 16s pipeline -------------- */
/* Row pass 8u to 16s: out = round(clamp(sum_j kernel[j] * e(x - anchor + j) / divisor)),
 * e the row extended by the border rule; one 16s row through ppDst[y] per region row. */
RYM_API RymResult rymiFilterRowBorderPipeline_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                        int16_t** ppDst, RymSize32 roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int anchor, int borderType,
                                                        uint8_t borderValue, int divisor,
                                                        uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_8u16s_C3R(const uint8_t* pSrc, int srcStep,
                                                        int16_t** ppDst, RymSize32 roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int anchor, int borderType,
                                                        const uint8_t* pBorderValue, int divisor,
                                                        uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(RymSize32 roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(RymSize32 roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize);
/* Low-precision 16s row pass: tap sums wrap modulo 2^16 and the divisor enters as the Q14
 * reciprocal 16384 / divisor (truncated) followed by a floor shift by 14. */
RYM_API RymResult rymiFilterRowBorderPipeline_Low_16s_C1R(const int16_t* pSrc, int srcStep,
                                                          int16_t** ppDst, RymSize32 roiSize,
                                                          const int16_t* pKernel, int kernelSize,
                                                          int anchor, int borderType,
                                                          int16_t borderValue, int divisor,
                                                          uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipeline_Low_16s_C3R(const int16_t* pSrc, int srcStep,
                                                          int16_t** ppDst, RymSize32 roiSize,
                                                          const int16_t* pKernel, int kernelSize,
                                                          int anchor, int borderType,
                                                          const int16_t* pBorderValue,
                                                          int divisor, uint8_t* pBuffer);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(RymSize32 roiSize,
                                                                       int kernelSize,
                                                                       int* pBufferSize);
RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(RymSize32 roiSize,
                                                                       int kernelSize,
                                                                       int* pBufferSize);
/* (end of 8u and low-precision declarations) */

/* ---- Gaussian filter with border --------------------------------------------------------- */
/* Spec block of the bordered Gaussian filters, written by rymiFilterGaussianInit into caller
 * memory of the size rymiFilterGaussianGetBufferSize reports. The k taps follow the header at
 * the first 16-byte boundary at or after (spec start + weightsOffset): for 32f each tap is
 * one normalised float stored 8 times (32 bytes); for 8u, 16u and 16s each tap is a 16-bit
 * fixed-point weight scaled by 1 << shift and rounded, not corrected to sum exactly to
 * 1 << shift. Place the block on a 4-byte boundary. */
typedef struct RymFilterGaussianSpec {
  int32_t kernelSize;    /* odd, at least 3 */
  int32_t weightsOffset; /* 20: the bytes of this header */
  int32_t elemType;      /* RymElemType the spec was built for: 8u, 16u, 16s or 32f */
  int32_t borderType;    /* RymBorderKind: rule 1, 3 or 6 with any side flags, or 0xF0 */
  int32_t shift;         /* 12 for 8u, 15 for 16u and 16s, 0 for 32f */
} RymFilterGaussianSpec;

/* Bytes of the spec block and of the work buffer for a region, an odd kernel size of at least
 * 3, a data type (rymElem8u, rymElem16u, rymElem16s, rymElem32f) and 1 or 3 channels. The work
 * buffer also serves as the scratch of rymiFilterGaussianInit. */
RYM_API RymResult rymiFilterGaussianGetBufferSize(RymSize32 roiSize, int kernelSize, int dataType,
                                                  int numChannels, int* pSpecSize,
                                                  int* pBufferSize);
/* Fills the spec: kernel size, border code (RymBorderKind) and the normalised Gaussian taps of
 * the given sigma (> 0) in the form of dataType. pBuffer is scratch (the work buffer). */
RYM_API RymResult rymiFilterGaussianInit(RymSize32 roiSize, int kernelSize, float sigma,
                                         int borderType, int dataType, int numChannels,
                                         RymFilterGaussianSpec* pSpec, uint8_t* pBuffer);

/* Smooths a region with the spec's Gaussian kernel and border code. The border value is read
 * only under the constant rule (6); a side flag promises the kernel radius of readable pixels
 * beyond that side of the source region. Steps are in bytes; pBuffer holds at least what
 * rymiFilterGaussianGetBufferSize reports for the same region, kernel size, type and
 * channels, and the spec must have been built for the filter's element type. */
RYM_API RymResult rymiFilterGaussianBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                  int dstStep, RymSize32 roiSize,
                                                  uint8_t borderValue,
                                                  const RymFilterGaussianSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                  int dstStep, RymSize32 roiSize,
                                                  const uint8_t* pBorderValue,
                                                  const RymFilterGaussianSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_16u_C1R(const uint16_t* pSrc, int srcStep,
                                                   uint16_t* pDst, int dstStep,
                                                   RymSize32 roiSize, uint16_t borderValue,
                                                   const RymFilterGaussianSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_16u_C3R(const uint16_t* pSrc, int srcStep,
                                                   uint16_t* pDst, int dstStep,
                                                   RymSize32 roiSize,
                                                   const uint16_t* pBorderValue,
                                                   const RymFilterGaussianSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_16s_C1R(const int16_t* pSrc, int srcStep,
                                                   int16_t* pDst, int dstStep,
                                                   RymSize32 roiSize, int16_t borderValue,
                                                   const RymFilterGaussianSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_16s_C3R(const int16_t* pSrc, int srcStep,
                                                   int16_t* pDst, int dstStep,
                                                   RymSize32 roiSize,
                                                   const int16_t* pBorderValue,
                                                   const RymFilterGaussianSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RymSize32 roiSize,
                                                   float borderValue,
                                                   const RymFilterGaussianSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussianBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                   int dstStep, RymSize32 roiSize,
                                                   const float* pBorderValue,
                                                   const RymFilterGaussianSpec* pSpec,
                                                   uint8_t* pBuffer);
/* (end of gaussian declarations) */

/* ---- Chamfer distance transforms ---------------------------------------------------------- */
/* Chamfer weights of a norm, for pMetrics of the transforms below: {side, diagonal} for the 3x3
 * mask, {side, diagonal, knight} for the 5x5 mask (knight: one pixel one way, two the other).
 * Exactly two or three elements are written; later elements of the array stay untouched.
 * kernelSize is 3 or 5, norm a RymNormCode (rymNormInf, rymNormL1 or rymNormL2).
 *   3x3: Inf 1, 1; L1 1, 2; L2 0.955, 1.3693 (32s: 2, 3)
 *   5x5: Inf 1, 1, 2; L1 1, 2, 3; L2 1.0, 1.4, 2.1969 (32s: 5, 7, 11)
 * Statuses, in the order checked: rymErrNullPointer (pMetrics), rymErrBadSize (kernelSize),
 * rymErrBadArgument (norm), rymOk. */
RYM_API RymResult rymiGetDistanceTransformMask_32f(int kernelSize, int norm, float* pMetrics);
RYM_API RymResult rymiGetDistanceTransformMask_32s(int kernelSize, int norm, int32_t* pMetrics);
/* Kernel size and norm in one code: kernelSize * 10 + norm. */
typedef enum RymDistanceMaskCode {
  rymDistanceMask3x3Inf = 30,
  rymDistanceMask3x3L1 = 31,
  rymDistanceMask3x3L2 = 32,
  rymDistanceMask5x5Inf = 50,
  rymDistanceMask5x5L1 = 51,
  rymDistanceMask5x5L2 = 52
} RymDistanceMaskCode;
/* maskCode: a RymDistanceMaskCode. Statuses, in the order checked:
 * rymErrBadArgument (maskCode % 10, truncated toward zero, not 0, 1 or 2; tested before the
 * pointer), then those of rymiGetDistanceTransformMask_32f for (maskCode / 10, maskCode % 10). */
RYM_API RymResult rymiGetDistanceTransformMask(int maskCode, float* pMetrics);

/* Chamfer distance of every pixel of a one-channel 8u image to the nearest zero pixel: the
 * length of the cheapest chain of mask steps that stays inside the region, each step costing
 * pMetrics[0] (side), pMetrics[1] (diagonal) and, for 5x5, pMetrics[2] (knight). Zero pixels
 * get 0. Integer results saturate at 65535 (16u) or 255 (8u); a 32f pixel that no chain reaches
 * (the image has no zero pixel) reads 3.4028235e38 (0x7F7FFFFF), and no 32f value exceeds it.
 * Only whether a source pixel is zero matters; bytes beyond the width of each destination row
 * are not touched. Steps are in bytes. 32f sums are single-precision additions in a fixed
 * order, the same on every processor. The C1IR forms transform the image in place and give
 * what the C1R form gives with a separate destination.
 * Statuses, in the order checked: rymErrNullPointer (pSrc, pDst, pMetrics), rymErrBadSize
 * (width or height below 1), rymErrBadStep (srcStep below the width; dstStep below the width
 * times the element size), rymErrStepNotMultiple (16u: odd dstStep; 32f: dstStep not a multiple
 * of 4), rymErrBadMetrics (side, then diagonal, then knight: below 1 for integer weights, not
 * above 0 for float weights (NaN included)), rymOk. */
RYM_API RymResult rymiDistanceTransform_3x3_8u16u_C1R(const uint8_t* pSrc, int srcStep,
                                                      uint16_t* pDst, int dstStep,
                                                      RymSize32 roiSize, const int32_t* pMetrics);
RYM_API RymResult rymiDistanceTransform_5x5_8u16u_C1R(const uint8_t* pSrc, int srcStep,
                                                      uint16_t* pDst, int dstStep,
                                                      RymSize32 roiSize, const int32_t* pMetrics);
RYM_API RymResult rymiDistanceTransform_3x3_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                      float* pDst, int dstStep, RymSize32 roiSize,
                                                      const float* pMetrics);
RYM_API RymResult rymiDistanceTransform_5x5_8u32f_C1R(const uint8_t* pSrc, int srcStep,
                                                      float* pDst, int dstStep, RymSize32 roiSize,
                                                      const float* pMetrics);
RYM_API RymResult rymiDistanceTransform_3x3_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                   uint8_t* pDst, int dstStep, RymSize32 roiSize,
                                                   const int32_t* pMetrics);
RYM_API RymResult rymiDistanceTransform_5x5_8u_C1R(const uint8_t* pSrc, int srcStep,
                                                   uint8_t* pDst, int dstStep, RymSize32 roiSize,
                                                   const int32_t* pMetrics);
RYM_API RymResult rymiDistanceTransform_3x3_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                    RymSize32 roiSize, const int32_t* pMetrics);
RYM_API RymResult rymiDistanceTransform_5x5_8u_C1IR(uint8_t* pSrcDst, int srcDstStep,
                                                    RymSize32 roiSize, const int32_t* pMetrics);
/* (end of chamfer distance declarations) */

/* ---- Flood fill and connected components ---------------------------------------------- */
/* The record a seed fill writes into pRegion when it returns rymOk after filling: the number
 * of pixels set (the seed included), the new value (one-channel fills: element 0, elements 1
 * and 2 are 0; three-channel fills: channel c in element c) and the bounding box of the filled
 * pixels. 48 bytes; the fills write it with byte copies, so it may lie at any address. */
typedef struct RymConnectedCompRecord {
  double area;
  double value[3];
  RymRect32 rect;
} RymConnectedCompRecord;

/* Work-buffer sizes of the seed fills for a region of roiSize: the value and fixed-range fills
 * (and marker labelling) need 6 x W x H + 32 bytes, the floating-range (Grad) fills
 * (W + 2) x (H + 2) + 16 x W x H + 64. Statuses, in order: rymErrNullPointer (pBufferSize),
 * rymErrBadSize (width or height below 1), rymErrSizeOverLimit (the size exceeds the int32
 * range; nothing is written), rymOk. */
RYM_API RymResult rymiFloodFillGetSize(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiFloodFillGetSize_Grad(RymSize32 roiSize, int* pBufferSize);

/* Seed fills, in place. Row r of the region begins r x imageStep bytes after pImage; seed is
 * (column, row) inside the region; three-channel pixels are interleaved. 4Con joins pixels
 * that share an edge, 8Con also pixels that share a corner. The work buffer holds at least
 * the size the matching size query reports for roiSize, at any alignment; its contents
 * before and after a call do not matter. A fill always completes: regions that keep many
 * runs pending at once cost time, never pixels. Statuses, in order (nothing is written when
 * one fails): rymErrNullPointer (pImage, pRegion, pBuffer; three channels: pNewVal and the
 * delta pointers), rymErrBadSize (width or height below 1), rymErrBadStep (imageStep below
 * channels x element size x width), rymErrStepNotMultiple (16u: odd imageStep; 32s, 32f:
 * not a multiple of 4), rymErrOutOfRange (seed outside the region), then the family's own
 * check below, then rymOk.
 *
 * Value fills: every pixel connected to the seed that equals the seed pixel's value in every
 * channel becomes the new value. 32f compares with ordered equality (NaN equals nothing,
 * +0 equals -0). When the seed pixel already holds the new value the fill returns rymOk at
 * once and writes nothing, pRegion included. */
RYM_API RymResult rymiFloodFill_4Con_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint8_t newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_4Con_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint16_t newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_4Con_32s_C1IR(int32_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, int32_t newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_4Con_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, float newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_4Con_8u_C3IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint8_t* pNewVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_4Con_16u_C3IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint16_t* pNewVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_4Con_32f_C3IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const float* pNewVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint8_t newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint16_t newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_32s_C1IR(int32_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, int32_t newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, float newVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_8u_C3IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint8_t* pNewVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_16u_C3IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint16_t* pNewVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_8Con_32f_C3IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const float* pNewVal, RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
/* Fixed-range fills: the pixels connected to the seed whose every channel c lies in
 * [s_c - minDelta_c, s_c + maxDelta_c], s the seed pixel's value, become the new value (the
 * seed pixel always does). 8u and 16u bounds are clamped to the type's range; 32f bounds are
 * one f32 subtraction and addition each, unclamped (a range with lower bound above the upper
 * one fills the seed alone; NaN never lies in a range). After the shared checks:
 * rymErrBadArgument when the new value lies inside the range in every channel. */
RYM_API RymResult rymiFloodFill_Range4Con_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range4Con_8u_C3IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint8_t* pNewVal, const uint8_t* pMinDelta, const uint8_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range4Con_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range4Con_16u_C3IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint16_t* pNewVal, const uint16_t* pMinDelta, const uint16_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range4Con_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, float newVal, float minDelta, float maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range4Con_32f_C3IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const float* pNewVal, const float* pMinDelta, const float* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range8Con_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range8Con_8u_C3IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint8_t* pNewVal, const uint8_t* pMinDelta, const uint8_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range8Con_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range8Con_16u_C3IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint16_t* pNewVal, const uint16_t* pMinDelta, const uint16_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range8Con_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, float newVal, float minDelta, float maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Range8Con_32f_C3IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const float* pNewVal, const float* pMinDelta, const float* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
/* Floating-range fills: a pixel joins when it is a neighbour of a pixel of value c already in
 * the region and its own value n lies in [c - minDelta, c + maxDelta], in every channel with
 * that channel's deltas; every comparison reads the values from before the call, and the fill
 * never returns early. 8u and 16u test exactly; 32f tests |(n + h) - c| <= r with
 * h = (minDelta - maxDelta) x 0.5 and r = (minDelta + maxDelta) x 0.5 in f32, so NaN joins
 * nothing, except along the seed's own row, where a pixel is refused only when
 * |(n + h) - c| > r (NaN deltas fill the seed's row). The work buffer is sized by
 * rymiFloodFillGetSize_Grad. After the shared checks, 32f only: rymErrOutOfRange when a
 * delta is below 0 (in the order minDelta, maxDelta, channel by channel; -0 and NaN pass). */
RYM_API RymResult rymiFloodFill_Grad4Con_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad4Con_8u_C3IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint8_t* pNewVal, const uint8_t* pMinDelta, const uint8_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad4Con_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad4Con_16u_C3IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint16_t* pNewVal, const uint16_t* pMinDelta, const uint16_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad4Con_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, float newVal, float minDelta, float maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad4Con_32f_C3IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const float* pNewVal, const float* pMinDelta, const float* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad8Con_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint8_t newVal, uint8_t minDelta, uint8_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad8Con_8u_C3IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint8_t* pNewVal, const uint8_t* pMinDelta, const uint8_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad8Con_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, uint16_t newVal, uint16_t minDelta, uint16_t maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad8Con_16u_C3IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const uint16_t* pNewVal, const uint16_t* pMinDelta, const uint16_t* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad8Con_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, float newVal, float minDelta, float maxDelta, RymConnectedCompRecord* pRegion,
    uint8_t* pBuffer);
RYM_API RymResult rymiFloodFill_Grad8Con_32f_C3IR(float* pImage, int imageStep, RymSize32 roiSize,
    RymPoint32 seed, const float* pNewVal, const float* pMinDelta, const float* pMaxDelta,
    RymConnectedCompRecord* pRegion, uint8_t* pBuffer);

/* Marker labelling: every connected component of the non-zero pixels gets a label, in the
 * raster order of its first pixel (topmost row, then leftmost column): minLabel, minLabel + 1,
 * ..., maxLabel, then minLabel again. *pNumber receives the number of components; a count
 * above maxLabel - minLabel + 1 means that components share labels. Non-zero pixels of
 * different values that touch form one component; zero pixels stay 0. norm rymNormL1 joins
 * 4-neighbours, rymNormInf 8-neighbours. The 8u32s form reads pSrc and writes every pixel of
 * pDst (0 for background). The work buffer holds the size its GetBufferSize reports (the
 * value-fill size, 6 x W x H + 32; statuses as rymiFloodFillGetSize). Statuses, in order:
 * rymErrNullPointer (pMarker or pSrc, pDst, then pBuffer, pNumber), rymErrBadSize (width or
 * height below 1), rymErrBadStep (markerStep below W x element size; 8u32s: srcStep below W
 * or dstStep / 4 below W), rymErrStepNotMultiple (16u: odd markerStep; 8u32s: dstStep not a
 * multiple of 4), rymErrBadArgument (minLabel below 1, maxLabel at or above 255, 65535 or
 * 2147483647 for 8u, 16u, 8u32s, or minLabel above maxLabel), rymErrBadArgument (norm other
 * than rymNormInf, rymNormL1), rymOk. */
RYM_API RymResult rymiLabelMarkersGetBufferSize_8u_C1R(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiLabelMarkersGetBufferSize_16u_C1R(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RymSize32 roiSize,
                                           int minLabel, int maxLabel, RymNormCode norm,
                                           int* pNumber, uint8_t* pBuffer);
RYM_API RymResult rymiLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RymSize32 roiSize,
                                            int minLabel, int maxLabel, RymNormCode norm,
                                            int* pNumber, uint8_t* pBuffer);
RYM_API RymResult rymiLabelMarkers_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                             int dstStep, RymSize32 roiSize, int minLabel,
                                             int maxLabel, RymNormCode norm, int* pNumber,
                                             uint8_t* pBuffer);

/* Speckle marking, in place: a region is a 4-connected set of pixels that differ from
 * speckleVal, 4-adjacent pixels of one region differing by at most maxPixDiff (32f: ordered,
 * so NaN connects nothing and never equals speckleVal; 16s: a negative maxPixDiff connects
 * nothing). Every pixel of a region of at most maxSpeckleSize pixels becomes speckleVal.
 * rymiMarkSpecklesGetBufferSize reports 13 x W x H + 64 bytes; statuses, in order:
 * rymErrNullPointer, rymErrBadSize, rymErrBadElemType (dataType not 8u, 16u, 16s or 32f),
 * rymErrChannelCount (numChannels not 1), rymErrSizeOverLimit (above the int32 range), rymOk.
 * The marking functions return, in order: rymErrNullPointer (pImage, pBuffer), rymErrBadSize,
 * rymErrBadNorm (norm other than rymNormL1), rymErrBadStep (imageStep below W x element
 * size), rymErrStepNotMultiple (imageStep not a multiple of the element size), rymOk. */
RYM_API RymResult rymiMarkSpecklesGetBufferSize(RymSize32 roiSize, RymElemType dataType,
                                                int numChannels, int* pBufferSize);
RYM_API RymResult rymiMarkSpeckles_8u_C1IR(uint8_t* pImage, int imageStep, RymSize32 roiSize,
    uint8_t speckleVal, int maxSpeckleSize, uint8_t maxPixDiff, RymNormCode norm, uint8_t* pBuffer);
RYM_API RymResult rymiMarkSpeckles_16u_C1IR(uint16_t* pImage, int imageStep, RymSize32 roiSize,
    uint16_t speckleVal, int maxSpeckleSize, uint16_t maxPixDiff, RymNormCode norm, uint8_t* pBuffer);
RYM_API RymResult rymiMarkSpeckles_16s_C1IR(int16_t* pImage, int imageStep, RymSize32 roiSize,
    int16_t speckleVal, int maxSpeckleSize, int16_t maxPixDiff, RymNormCode norm, uint8_t* pBuffer);
RYM_API RymResult rymiMarkSpeckles_32f_C1IR(float* pImage, int imageStep, RymSize32 roiSize,
    float speckleVal, int maxSpeckleSize, float maxPixDiff, RymNormCode norm, uint8_t* pBuffer);
/* (end of flood fill and connected components declarations) */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* RYMCV_H_ */
