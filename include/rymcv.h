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
/* (end of row pass declarations) */

/* ---- Separable filter pipeline: column passes -------------------------------------------- */
/* (end of column pass declarations) */

/* ---- Separable filter pipeline: 8u rows and the low-precision 16s pipeline -------------- */
/* (end of 8u and low-precision declarations) */

/* ---- Gaussian filter with border --------------------------------------------------------- */
/* (end of gaussian declarations) */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* RYMCV_H_ */
