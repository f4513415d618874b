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

/* ---- Morphology core: flat-mask dilation and erosion ------------------------------------- */
/* Dilation writes at every pixel the maximum, erosion the minimum, of the source pixels under
 * the set positions of a flat mask (any non-zero mask byte is set), channel by channel; bit
 * images (1u) take the OR and the AND. Specs are built by the Init functions in caller memory
 * of the reported size, hold pointers into themselves and must not be moved or copied; one
 * spec serves any number of calls, also at once from several threads, each with its own work
 * buffer and destination. Work buffers need no alignment.
 *
 * Masks: a mask of even width or height is stored with one zero column (row) in front, so
 * the anchor is caller column W/2 - 1 for an even width W and (W - 1)/2 for an odd one (the
 * same for rows); bit-image specs keep the caller's size with anchor ((W-1)>>1, (H-1)>>1).
 * A mask of one pixel or without a set byte copies the source.
 *
 * Border words: the low nibble is the rule for pixels beyond a side that is not in memory:
 * 1 replicate, 3 mirror (not for bit images), 5 neutral (a value that cannot win: the type's
 * minimum for dilation, its maximum for erosion, -FLT_MAX / +FLT_MAX for 32f, 0 / 1 for bit
 * images), 6 constant (the caller's value; all channels' values, the fourth included). Bits
 * 0x10, 0x20, 0x40, 0x80 declare the pixels above, below, left and right of the region to be
 * readable memory (up to the mask's reach); the word 0xF0 alone needs no rule. Bits 0x100 to
 * 0x800 are accepted and ignored; words above 0xFFF are refused. Source and destination must
 * not overlap. */

/* Spec of the bordered (32-bit-size) dilation and erosion of 8u, 16u, 16s and 32f images:
 * a 104-byte header, the odd mask as 0/255 bytes, then per stored row a list of uint16 (the
 * count of set bytes, then their columns). Hodd * (3 * Wodd + 2) + 104 bytes, at any address. */
typedef struct RymMorphBorderSpec {
  const uint8_t* maskData;   /* the stored mask: this block + 104 */
  uint8_t reserved0[32];
  int32_t maskWidth;         /* Wodd = caller width | 1 */
  int32_t maskHeight;        /* Hodd = caller height | 1 */
  int32_t anchorX;           /* (Wodd - 1) >> 1 */
  int32_t anchorY;           /* (Hodd - 1) >> 1 */
  uint8_t reserved1[40];
  const uint16_t* rowLists;  /* maskData + Wodd * Hodd */
} RymMorphBorderSpec;

/* Shape of a bit-image spec. */
typedef enum RymMorphBitShape {
  rymMorphBitShapeGeneral = 0, /* some mask byte is set: the tables are built */
  rymMorphBitShapeEmpty = 3    /* no mask byte is set: the operations copy the source */
} RymMorphBitShape;

/* Spec of the bordered bit-image dilation and erosion: this header, then from byte 112 the
 * mask copy, unsetTable and setTable, A = (W * H + 15) & ~15 bytes each (0xFF / 0 per
 * position). 3 * A + 112 bytes. */
typedef struct RymMorphBitSpec {
  const uint8_t* maskData;   /* byte 112 */
  const uint8_t* unsetTable; /* 0xFF where the mask byte is zero, else 0 (null when empty) */
  const uint8_t* setTable;   /* 0xFF where the mask byte is set, else 0 (null when empty) */
  const void* reserved0;
  const void* reserved1;
  int32_t maskWidth, maskHeight;
  int32_t anchorX, anchorY;
  int32_t rightExtent, bottomExtent;
  int32_t bandStride;        /* (roiWidth + 15) & ~15: bytes between band rows */
  int32_t reserved2, reserved3, reserved4;
  int32_t roiWidth;          /* the widest region the spec serves */
  int32_t reserved5;
  int32_t shapeCode;         /* RymMorphBitShape */
  uint8_t reserved6[20];
} RymMorphBitSpec;

/* The bit-image spec with 64-bit size fields, inside a RymDilateErodeSpec; the mask copy
 * starts at byte 128. */
typedef struct RymMorphBitSpec64 {
  const uint8_t* maskData;
  const uint8_t* unsetTable;
  const uint8_t* setTable;
  const void* reserved0;
  const void* reserved1;
  int64_t maskWidth, maskHeight;
  int32_t anchorX, anchorY;
  int32_t rightExtent, bottomExtent;
  int64_t bandStride;
  int64_t reserved2;
  int32_t reserved3, reserved4;
  int64_t roiWidth;
  int64_t reserved5;
  int32_t shapeCode;
  uint8_t reserved6[12];
} RymMorphBitSpec64;

/* Mask record of a RymDilateErodeSpec: this header, the odd mask as 0/255 bytes, the row
 * lists as in RymMorphBorderSpec; (3 * Wodd + 2) * Hodd + 128 bytes. */
typedef struct RymDilateErodeMaskRecord {
  const uint8_t* maskData;   /* this record + 128 */
  uint8_t reserved0[32];
  int64_t maskWidth, maskHeight; /* Wodd, Hodd */
  int32_t anchorX, anchorY;
  uint8_t reserved1[32];
  int64_t gridWidth, gridHeight; /* Wodd, Hodd again */
  uint8_t reserved2[8];
  const uint16_t* rowLists;
} RymDilateErodeMaskRecord;

/* Spec of the dilation and erosion with 64-bit sizes, every type and bit images: these two
 * pointers, the mask record at byte 16, then the bit-image spec. */
typedef struct RymDilateErodeSpec {
  RymDilateErodeMaskRecord* maskRecord;
  RymMorphBitSpec64* bitTables;
} RymDilateErodeSpec;

/* Spec and work-buffer sizes. Statuses in order: rymErrNullPointer (a null output),
 * rymErrBadSize (a region or mask dimension below 1), rymErrBadMaskSize (a mask wider than
 * 65535: the row lists cannot index it; not for 1u), rymErrSizeOverLimit (a size beyond the
 * int32 output). */
#define RYM_MORPH_GETSIZE_DECL(N) \
  RYM_API RymResult rymiMorphologyBorderGetSize_##N(RymSize32 roiSize, RymSize32 maskSize, \
                                                    int* pSpecSize, int* pBufferSize);
RYM_MORPH_GETSIZE_DECL(8u_C1R)
RYM_MORPH_GETSIZE_DECL(8u_C3R)
RYM_MORPH_GETSIZE_DECL(8u_C4R)
RYM_MORPH_GETSIZE_DECL(16u_C1R)
RYM_MORPH_GETSIZE_DECL(16s_C1R)
RYM_MORPH_GETSIZE_DECL(32f_C1R)
RYM_MORPH_GETSIZE_DECL(32f_C3R)
RYM_MORPH_GETSIZE_DECL(32f_C4R)
RYM_MORPH_GETSIZE_DECL(1u_C1R)
#undef RYM_MORPH_GETSIZE_DECL

/* Builds the spec from maskSize.width x maskSize.height mask bytes (row after row). Statuses
 * in order: rymErrNullPointer (pMask, pSpec, pBuffer), rymErrBadSize, rymErrBadMaskSize (not
 * for 1u), rymErrSizeOverLimit. pBuffer is only checked (1u: scratch). The 1u spec serves
 * regions up to roiSize.width wide. */
#define RYM_MORPH_INIT_DECL(N, S) \
  RYM_API RymResult rymiMorphologyBorderInit_##N(RymSize32 roiSize, const uint8_t* pMask, \
                                                 RymSize32 maskSize, S* pSpec, uint8_t* pBuffer);
RYM_MORPH_INIT_DECL(8u_C1R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(8u_C3R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(8u_C4R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(16u_C1R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(16s_C1R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(32f_C1R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(32f_C3R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(32f_C4R, RymMorphBorderSpec)
RYM_MORPH_INIT_DECL(1u_C1R, RymMorphBitSpec)
#undef RYM_MORPH_INIT_DECL

/* Bordered dilation and erosion. Border rules 1, 3, 5, 6 and the word 0xF0. Statuses in
 * order, nothing written on failure: rymErrNullPointer (pSrc, pDst, pSpec, pBuffer; then, for
 * three and four channels, rule nibble 6 with a null pBorderValue), rymErrBadSize (width or
 * height below 1), rymErrBadStep (a step below the row's bytes, source first),
 * rymErrStepNotMultiple (16u, 16s, 32f: a step not a multiple of the element size),
 * rymErrBadBorder, rymErrInPlace (16s dilation and erosion, 16u erosion: pSrc == pDst),
 * rymErrBadSpec (a spec whose own fields do not hold), rymErrSizeOverLimit (bordered blocks
 * beyond 32-bit steps). pBuffer holds the size reported for this region. */
#define RYM_MORPH_BORDER_DECL1(Op, N, T) \
  RYM_API RymResult rymi##Op##Border_##N(const T* pSrc, int srcStep, T* pDst, int dstStep, \
                                         RymSize32 roiSize, int borderType, T borderValue, \
                                         const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
#define RYM_MORPH_BORDER_DECLN(Op, N, T) \
  RYM_API RymResult rymi##Op##Border_##N(const T* pSrc, int srcStep, T* pDst, int dstStep, \
                                         RymSize32 roiSize, int borderType, \
                                         const T* pBorderValue, \
                                         const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_MORPH_BORDER_DECL1(Dilate, 8u_C1R, uint8_t)
RYM_MORPH_BORDER_DECLN(Dilate, 8u_C3R, uint8_t)
RYM_MORPH_BORDER_DECLN(Dilate, 8u_C4R, uint8_t)
RYM_MORPH_BORDER_DECL1(Dilate, 16u_C1R, uint16_t)
RYM_MORPH_BORDER_DECL1(Dilate, 16s_C1R, int16_t)
RYM_MORPH_BORDER_DECL1(Dilate, 32f_C1R, float)
RYM_MORPH_BORDER_DECLN(Dilate, 32f_C3R, float)
RYM_MORPH_BORDER_DECLN(Dilate, 32f_C4R, float)
RYM_MORPH_BORDER_DECL1(Erode, 8u_C1R, uint8_t)
RYM_MORPH_BORDER_DECLN(Erode, 8u_C3R, uint8_t)
RYM_MORPH_BORDER_DECLN(Erode, 8u_C4R, uint8_t)
RYM_MORPH_BORDER_DECL1(Erode, 16u_C1R, uint16_t)
RYM_MORPH_BORDER_DECL1(Erode, 16s_C1R, int16_t)
RYM_MORPH_BORDER_DECL1(Erode, 32f_C1R, float)
RYM_MORPH_BORDER_DECLN(Erode, 32f_C3R, float)
RYM_MORPH_BORDER_DECLN(Erode, 32f_C4R, float)
#undef RYM_MORPH_BORDER_DECL1
#undef RYM_MORPH_BORDER_DECLN

/* Bit images: pixel x of a row lies in byte (offset + x) >> 3 at bit (offset + x) & 7, bit 0
 * first; only the region's bits are written. Border rules 1, 5, 6 and the word 0xF0 (mirror
 * refused); a non-zero borderValue is a 1 pixel. Statuses in order: rymErrNullPointer (pSrc,
 * pDst; then pSpec, pBuffer), rymErrBadSize (a bit offset outside 0..7, source first; width or
 * height below 1), rymErrBadStep (a step below (width + 7) >> 3), rymErrBadBorder,
 * rymErrInPlace (pSrc == pDst), rymErrBadSpec (a spec whose fields do not hold, or a region
 * wider than the spec was built for). */
RYM_API RymResult rymiDilateBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                          uint8_t* pDst, int dstStep, int dstBitOffset,
                                          RymSize32 roiSize, int borderType, uint8_t borderValue,
                                          const RymMorphBitSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                         uint8_t* pDst, int dstStep, int dstBitOffset,
                                         RymSize32 roiSize, int borderType, uint8_t borderValue,
                                         const RymMorphBitSpec* pSpec, uint8_t* pBuffer);

/* Sizes and Init with 64-bit sizes; one spec serves dilation, erosion, every type and bit
 * images (the bit part for regions up to roiSize->width wide). The Dilate and Erode forms are
 * the same. Statuses in order: rymErrNullPointer (the output or spec, pMask for Init, a null
 * size record), rymErrBadSize (a dimension below 1, or one whose low 32 bits read as int32
 * are not positive), rymErrBadElemType (buffer size: dataType not 0, 1, 5, 7, 13),
 * rymErrChannelLayout (numChannels not 1, 3, 4), rymErrBadMaskSize (a mask wider than 65535),
 * rymErrSizeOverLimit (a size beyond int64 or a spec beyond 32-bit tables). */
RYM_API RymResult rymiDilateGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                          int64_t* pSpecSize);
RYM_API RymResult rymiErodeGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                         int64_t* pSpecSize);
RYM_API RymResult rymiDilateGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                            int dataType, int numChannels,
                                            int64_t* pBufferSize);
RYM_API RymResult rymiErodeGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                           int dataType, int numChannels,
                                           int64_t* pBufferSize);
RYM_API RymResult rymiDilateInit_L(const RymSize64* roiSize, const uint8_t* pMask,
                                   const RymSize64* maskSize, RymDilateErodeSpec* pSpec);
RYM_API RymResult rymiErodeInit_L(const RymSize64* roiSize, const uint8_t* pMask,
                                  const RymSize64* maskSize, RymDilateErodeSpec* pSpec);

/* Dilation and erosion with 64-bit sizes and steps (values below 2^31 - 1). Border rules 1,
 * 3, 5, 6 and the word 0xF0; pBorderValue holds one value per channel and is read only for
 * rule 6. Statuses in order: rymErrNullPointer (pSrc, pDst, pSpec, pBuffer, roiSize; for
 * three and four channels then rule nibble 6 with a null pBorderValue), rymErrBadSize,
 * rymErrBadStep, rymErrStepNotMultiple, rymErrBadBorder, rymErrInPlace (16s both, 16u
 * erosion), then a size of 2^31 - 1 or more (rymErrBadSize, or rymErrSizeOverLimit for
 * 8u C3 and C4 dilation, 8u C4 erosion, 32f C3 and C4, 16s and 16u erosion, 32f erosion) and
 * a step of 2^31 - 1 or more (rymErrBadStep, or rymErrSizeOverLimit for the same members),
 * then (one channel) rule 6 with a null pBorderValue rymErrNullPointer, rymErrBadSpec,
 * rymErrSizeOverLimit (bordered blocks beyond 32-bit steps). */
#define RYM_MORPH_L_DECL(Op, N, T) \
  RYM_API RymResult rymi##Op##_##N##_L(const T* pSrc, int64_t srcStep, T* pDst, int64_t dstStep, \
                                       const RymSize64* roiSize, int borderType, \
                                       const T* pBorderValue, const RymDilateErodeSpec* pSpec, \
                                       uint8_t* pBuffer);
RYM_MORPH_L_DECL(Dilate, 8u_C1R, uint8_t)
RYM_MORPH_L_DECL(Dilate, 8u_C3R, uint8_t)
RYM_MORPH_L_DECL(Dilate, 8u_C4R, uint8_t)
RYM_MORPH_L_DECL(Dilate, 16u_C1R, uint16_t)
RYM_MORPH_L_DECL(Dilate, 16s_C1R, int16_t)
RYM_MORPH_L_DECL(Dilate, 32f_C1R, float)
RYM_MORPH_L_DECL(Dilate, 32f_C3R, float)
RYM_MORPH_L_DECL(Dilate, 32f_C4R, float)
RYM_MORPH_L_DECL(Erode, 8u_C1R, uint8_t)
RYM_MORPH_L_DECL(Erode, 8u_C3R, uint8_t)
RYM_MORPH_L_DECL(Erode, 8u_C4R, uint8_t)
RYM_MORPH_L_DECL(Erode, 16u_C1R, uint16_t)
RYM_MORPH_L_DECL(Erode, 16s_C1R, int16_t)
RYM_MORPH_L_DECL(Erode, 32f_C1R, float)
RYM_MORPH_L_DECL(Erode, 32f_C3R, float)
RYM_MORPH_L_DECL(Erode, 32f_C4R, float)
#undef RYM_MORPH_L_DECL

/* Bit images with 64-bit sizes: statuses as the bordered bit-image forms, then (dilation)
 * rymErrInPlace, rymErrSizeOverLimit (a size or step of 2^31 - 1 or more), rule 6 with a null
 * pBorderValue rymErrNullPointer; (erosion) the null pBorderValue, rymErrInPlace,
 * rymErrSizeOverLimit; then rymErrBadSpec. */
RYM_API RymResult rymiDilate_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                      uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                      const RymSize64* roiSize, int borderType,
                                      const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiErode_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                     uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                     const RymSize64* roiSize, int borderType,
                                     const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                     uint8_t* pBuffer);
/* (end of morphology core declarations) */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* RYMCV_H_ */
