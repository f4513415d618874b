/* rymCV: computer-vision primitives on 2-D images held in the caller's memory.
 *
 * This header is the library's manual. What holds for every function:
 *
 * - Every function returns a RymResult (below). It checks its arguments in the order its
 *   family lists and stops at the first failure; on an error nothing has been written: no
 *   output, no work buffer, no spec block.
 * - An image is a pointer to the first pixel of its region of interest, a row step in bytes
 *   (int; signed, so a negative step fails the step test) and a RymSize32 {width, height} in
 *   pixels. Channels are interleaved: a C3 pixel is three elements. An image of 16-bit or
 *   32-bit elements starts on its element's alignment (as C requires of such a pointer); no
 *   other pointer needs any alignment unless its family says so.
 * - The library never allocates. Spec blocks and work buffers are caller memory of the sizes
 *   the family's size query reports; the library keeps no pointer beyond a call. It starts no
 *   threads and keeps no mutable global state: calls that share no output, work buffer or spec
 *   block being written may run at once on any threads; a spec block may be read by many
 *   calls at once.
 * - Results are bit-exact, the same bits on every processor, under the default floating-point
 *   environment: rounding to nearest, no flush-to-zero and no denormals-are-zero. The library
 *   never changes that environment: its arithmetic runs in the caller's rounding mode, so a
 *   directed mode changes integer results too (integer outputs are formed in single precision
 *   and rounded in the current mode: a row pass's 12.5 gives 12 to nearest, 13 rounding up).
 *   One exception: a float result that is NaN (an operation met a NaN, or infinities of both
 *   signs met in one sum) is NaN on every processor, but its sign and payload may differ
 *   between processors, since they follow each one's order of operations. A NaN whose bits
 *   a family documents (the relative norm's zero division, 0xFFF8000000000000) has those bits
 *   on every processor.
 * - A function runs in place (a destination that is also its source) only where its family
 *   says so; elsewhere outputs must not overlap inputs.
 *
 * Spec blocks. A family with a spec block has a size query, an Init function that writes the
 * block, and operations that read it. An operation checks the block against the call before
 * it reads the block's fields: a block that its Init did not write (never initialised,
 * zeroed, overwritten, or copied where its layout does not hold) gives rymErrBadSpec; so does a block
 * that Init wrote for a call the operation cannot serve. Each family says which blocks it
 * takes. Fields that a caller edits after Init are checked as the family lists.
 *
 * Steps, sizes and moved blocks: the rules every family follows (its block points here).
 * - Steps. A row step that is negative, or shorter than one row of the region (width x
 *   channels x element bytes; bit images: the row's bytes), gets the family's step status
 *   (rymErrBadStep) before anything is read, at the place its check order gives steps. A
 *   family that accepts shorter steps (overlapping rows, read only) says so.
 * - Sizes. A size query whose true value does not fit its output (int, or int64 for the _L
 *   forms) returns rymErrSizeOverLimit and writes nothing; the one query that documents
 *   rymWarnSizeOverflow still reports its wrapped value. An operation refuses every region,
 *   mask or kernel size for which its query gives no size (or only a wrapped one), with
 *   rymErrSizeOverLimit, before it reads or writes anything; its family's list shows where.
 * - Moved blocks. Every block an Init writes, by family:
 *     must stay where Init wrote it (a copy elsewhere gives rymErrBadSpec): the flat-mask and
 *       bit-image morphology specs, both sizes (RymMorphBorderSpec, RymMorphBitSpec,
 *       RymMorphBitSpec64, RymDilateErodeSpec), compound morphology (RymMorphAdvSpec,
 *       RymMorphSpec), grayscale morphology (RymMorphGraySpec), inpainting (RymInpaintSpec),
 *       which hold addresses into themselves; the pyramid layer-down and layer-up specs, the
 *       Haar classifier spec and the background model (RymFGMMSpec), which record their own
 *       address;
 *     may be copied with a constraint: the Gaussian spec (RymFilterGaussianSpec) to an address
 *       with the same remainder modulo 16, the Gaussian spec with 64-bit sizes
 *       (RymFilterGaussianSpec_L) by a multiple of 64 bytes; elsewhere they are refused;
 *     may be copied to any address and then work exactly as where Init wrote them: FAST-N
 *       (RymFastNSpec), the probabilistic Hough transform (RymHoughProbSpec) and the tracking
 *       spec (RymOpticalFlowPyrLKSpec), which hold only values and offsets;
 *     must not be moved, and cannot be checked: the pyramid descriptor (RymPyramidSpec) is a
 *       plain record whose arrays point into the memory Init was given; a copy still reads
 *       (and its caller fills) the original's arrays, so keep the descriptor where Init wrote
 *       it and its memory alive while any copy is used.
 *   No checked block is ever misread.
 * - Size queries. Their parameter order follows no single rule: most take the outputs last,
 *   rymiPyramidGetSize takes them first, the tracking query takes the window before the
 *   region; follow each prototype. Every spec and buffer size a query reports already covers
 *   the alignment padding its block or buffer needs, wherever the caller's memory starts: a
 *   block of the reported size serves at any address.
 *
 * Bands. A caller may cut an image into bands of rows and make one call per band (on its own
 * thread, say), with the side flags of the border code (rymBorderTopInMemory,
 * rymBorderBottomInMemory) telling each call to read its neighbours' rows from memory instead
 * of making them up. Where every output pixel is a function of the source pixels its kernel
 * or mask reaches, the bands give the bytes of one whole-image call: the Gaussian filter with
 * border, the Laplacian, low-pass and cross Sobel filters and flat-mask dilation and erosion.
 * Where sums are continued down the region from its first row, or a stage makes up pixels
 * the band's neighbours hold, or a result links pixels across the region, a banded result
 * differs from the whole-image one: Harris (window sums run down the region: the last bits
 * differ), the eigen analysis (its averaging makes up the rows beyond the band), compound
 * morphology (the second pass sees only the band's intermediate image), Canny (edges are
 * linked across the region), and every family without side flags. Each family's section says which it is where
 * it takes side flags; examples/banded_filter.cc bands the Gaussian.
 *
 * Placement. A result never depends on the addresses of the caller's buffers, but some
 * depend on where a pixel lies in its region: forms that treat whole groups of elements and
 * the tail of a row differently (the family's section names them) give a crop of an image
 * other bits than the same pixels of the full image (8u pyramid layer-down, 32f sums of the
 * statistics, the 32f integral planes of 8u images).
 *
 * Empty masks. The masked families report a mask that selects no pixel as follows:
 *   rymiMean_*                          rymOk, mean 0.0
 *   rymiMean_StdDev_* (masked forms)    rymOk, mean 0.0 and deviation 0.0
 *   rymiMinMaxIndx_* (masked forms)     rymWarnNoMaskPixel, values 0.0, positions (0, 0)
 *   rymiNorm_*, rymiNormDiff_*          rymOk, norm 0.0
 *   rymiNormRel_*                       rymWarnDivByZero, a negative quiet NaN (Nd and Nr 0)
 *   accumulation (the C1IMR forms)      rymOk, every pixel receives d + 0 (see its section)
 *   Haar classifier application         rymOk, no position evaluated, *pPositive 0
 *   inpainting                          rymOk, the destination a copy of the source
 * rymWarnNoMaskPixel is returned by rymiMinMaxIndx_* alone. */
#ifndef RYMCV_H_
#define RYMCV_H_

#include <stddef.h>
#include <stdint.h>

#if defined(RYMCV_BUILDING)
#define RYM_API __attribute__((visibility("default")))
#else
#define RYM_API
#endif

/* Parameters that take the values of one of the enums below are declared with that enum, so a
 * C++ caller cannot pass another enum's value (C callers are unchanged: every enum is passed
 * as a 32-bit int). In C++ the enums are based on int, so any int a C caller passes stays a
 * defined value, which the function checks. Words that combine flags (border codes with side
 * flags, mode and flag words) stay int.
 * Beware: several enums share values, so in C a value of the wrong enum compiles (clang warns,
 * GCC with -Wextra) and is read as the parameter's own: 2 is rymNormL2, rymMagnitudeL1,
 * rymGradFilterSobel and rymEigenKernelSobel; 0 and 1 are rymNormInf and rymNormL1 but also
 * rymEigenKernelSobelNegX, rymEigenKernelScharr and rymInpaintFrontNormal, rymInpaintIsophote.
 * Pass the enum that the prototype names. */
#ifdef __cplusplus
#define RYM_ENUM_BASE : int
#else
#define RYM_ENUM_BASE
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status ------------------------------------------------------------------------------ */

/* Zero is success, a negative value an error (nothing was written), a positive value a
 * warning (the result was computed; the warning says what to know about it). */
typedef enum RymResult RYM_ENUM_BASE {
  rymOk = 0,                      /* success */
  rymErrOutOfBuffer = -2,         /* a caller buffer is too small for what the call must write */
  rymErrBadArgument = -5,         /* a parameter value the function does not take (divisor,
                                     sigma, a kernel size in a spec block, ...) */
  rymErrBadSize = -6,             /* a width, height, length, count or kernel size too small */
  rymErrBadRange = -7,            /* a range whose lower bound exceeds its upper bound */
  rymErrNullPointer = -8,         /* a required pointer, or an entry of a pointer array, is
                                     null */
  rymErrDivByZero = -10,          /* a divisor that must not be zero is zero */
  rymErrOutOfRange = -11,         /* a value (position, count, delta) outside its allowed range */
  rymErrBadElemType = -12,        /* an element-type code (RymElemType) the function does not take */
  rymErrBadStep = -14,            /* a row step shorter than one row of the region, or negative */
  rymErrBadSpec = -17,            /* a spec block its Init did not write, or one that does not
                                     fit the call (see Spec blocks above) */
  rymErrNegativeThreshold = -18,  /* a threshold that must not be negative is negative */
  rymErrBadMaskSize = -33,        /* a mask size or RymMaskCode the function does not take */
  rymErrBadAnchor = -34,          /* an anchor outside the kernel or mask */
  rymErrChannelLayout = -47,      /* a channel count the function does not take (numChannels) */
  rymErrChannelOfInterest = -52,  /* a channel of interest outside the image's channels */
  rymErrChannelCount = -53,       /* a channel count that does not fit the other arguments */
  rymErrBadMetrics = -56,         /* distance weights (metrics) that are not positive */
  rymErrStepNotMultiple = -108,   /* a row step that is not a multiple of the element size */
  rymErrBadBorder = -225,         /* a border code (RymBorderKind) the function does not take */
  rymErrBadNorm = -229,           /* a norm code the function does not take */
  rymErrBadFilterKind = -230,     /* a filter or derivative kind the function does not take */
  rymErrSizeOverLimit = -232,     /* a size, step or buffer beyond what int32 can express */
  rymErrInPlace = -9997,          /* a destination that is the source where that is not allowed */
  rymErrBadMode = -9999,          /* a mode code the function does not take */
  rymWarnNoMaskPixel = 1,         /* rymiMinMaxIndx_* only: the mask selected no pixel; the
                                     results hold 0.0 and (0, 0) (other masked families: see
                                     Empty masks above) */
  rymWarnSqrtNegative = 3,        /* a square root met a negative argument (that result is NaN) */
  rymWarnDivByZero = 6,           /* a division met a zero divisor; its documented substitute
                                     (such as an infinity) was written */
  rymWarnSizeOverflow = 12,       /* a size query's true result exceeds int32; the written value
                                     wrapped */
  rymWarnTooManyLines = 33,       /* more lines were found than the output holds; it is full */
  rymWarnKernelNotSymmetric = 38, /* the caller's kernel is not symmetric; the spec is usable */
  /* rymWarnRoiClipped and rymWarnRoiTooSmall are two names of one status (48): a region that
   * did not lie wholly inside its image was cut to it, or had nothing left, in which case
   * nothing was written. A C switch can list only one of the two names. */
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

typedef enum RymElemType RYM_ENUM_BASE {
  rymElem1u = 0,
  rymElem8u = 1,
  rymElem16u = 5,
  rymElem16s = 7,
  rymElem32s = 11,
  rymElem32f = 13,
  rymElem64f = 19
} RymElemType;

/* The border code (int borderType, or the borderType field of a spec block): how a filter
 * makes up the pixels beyond the edges of the region, which its kernel reaches.
 *
 * Bits 0-3, the rule, for the pixels of a side that is not in memory; e is the region's
 * row (or, for the rows above and below, its column) p0 .. p(n-1), extended:
 *   rymBorderReplicate (1): the edge pixel repeated: e(-1) = e(-2) = p0, e(n) = p(n-1).
 *   rymBorderMirror (3): reflection about the edge pixel, which is not repeated:
 *     e(-1) = p1, e(-2) = p2, e(n) = p(n-2). Where the kernel reaches farther than the
 *     region is long and neither side is in memory, the reflection goes back and forth
 *     between both edges (period 2n - 2); where the other side is in memory, a reflection
 *     that passes it reads the pixels there.
 *   rymBorderConstant (6): the caller's border value (one per channel).
 *   A region one pixel long in a direction, with neither side of that direction in memory,
 *   takes rule 1 in that direction under every rule but 6.
 *   rymBorderWrap (2), rymBorderMirrorRepeat (4) and rymBorderNeutral (5) name rules of other
 *   families; none of the families below accepts them.
 * Bits 4-7, the side flags: the pixels beyond that side of the region are in the caller's
 * memory and are read instead of made up (each family says how far it reads). With all four
 * flags no rule is used, and 0xF0 (rymBorderAllInMemory) is the one code accepted with rule
 * nibble 0. Bits 8 and above are zero except where a family gives them a meaning (below).
 *
 * Which codes a function accepts is its family's own, and the family's section is the
 * authority. In brief (0xF0: every side in memory, no rule; "flags": any of the four side
 * flags with an accepted rule; the rest is refused with rymErrBadBorder unless noted):
 *
 *   family                                   rules        flags            bits 0x100-0x800
 *   row passes of the pipeline               1, 3, 6      0x40, 0x80 only  refused
 *   Gaussian filter with border              1, 3, 6      all, 0xF0        refused
 *   Laplacian, low-pass, cross Sobel         1, 3, 6      all, 0xF0        refused
 *   Canny with border                        1, 6         all, 0xF0        refused
 *   Harris, eigen analysis                   1, 3, 6      all, 0xF0        refused
 *   line suppression                         1, 6         all, 0xF0        refused
 *   flat-mask dilation and erosion           1, 3, 5, 6   all, 0xF0        accepted, ignored
 *   bit-image dilation and erosion           1, 5, 6      all, 0xF0        accepted, ignored
 *   compound morphology (bordered)           1, 3, 5, 6   all, 0xF0        to the first pass
 *     its gradient                           1, 3, 6      all, 0xF0        refused
 *     its bit-image forms                    1, 5, 6      all, 0xF0        as bit images
 *       (their gradient: 1, 6)
 *   compound morphology, 64-bit sizes        1, 3, 5, 6   all, 0xF0        to the first pass
 *   grayscale (valued) morphology            1 only       none             (other codes:
 *                                                                          rymErrBadArgument)
 *
 * Never accepted anywhere: rule nibbles 0 (but 0xF0), 2, 4 and 7 to 15; codes above 0xFFF;
 * negative codes. The column passes take no border code. */
typedef enum RymBorderKind RYM_ENUM_BASE {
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

typedef enum RymMaskCode RYM_ENUM_BASE {
  rymMask3x3 = 33,
  rymMask5x5 = 55
} RymMaskCode;

typedef enum RymNormCode RYM_ENUM_BASE {
  rymNormInf = 0,
  rymNormL1 = 1,
  rymNormL2 = 2,
  rymNormFastMarching = 3
} RymNormCode;

typedef enum RymMagnitudeNorm RYM_ENUM_BASE {
  rymMagnitudeL1 = 2,
  rymMagnitudeL2 = 4
} RymMagnitudeNorm;
/* Beware: rymMagnitudeL1 (2) equals rymNormL2, and rymNormL1 (1) is no magnitude norm. The
 * gradient-magnitude parameters (Canny) take RymMagnitudeNorm values only. */

/* The gradient filter of Canny with border, Harris, line suppression and the eigen analysis
 * (filterKind). Canny with border takes Sobel and Scharr. */
typedef enum RymGradFilterKind RYM_ENUM_BASE {
  rymGradFilterSobel = 2,   /* Sobel gradient, mask rymMask3x3 or rymMask5x5 */
  rymGradFilterScharr = 5,  /* Scharr gradient, rymMask3x3 */
  rymGradFilterCentral = 8  /* central differences p(x+1) - p(x-1), p(y-1) - p(y+1), rymMask3x3 */
} RymGradFilterKind;

/* ---- Core services: the version record --------------------------------------------------- */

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

/* The library's one constant version record: major, minor, update and build numbers, the
 * processor-target code "q7", and texts for the name, the version and the build date. Takes
 * nothing, cannot fail, never returns null, and returns the same address on every call.
 * The name ("rymCV AVX-512F/CD/ER/PF (q7)") and the target code are constants of the build,
 * the same on every machine: they report no property of the processor that runs the code,
 * which picks its vector instructions (AVX-512, AVX2, SSE4 or none) at each call with the
 * same results (examples/version_and_crop.cc names the path a processor runs from its own
 * CPUID and XGETBV features). */
RYM_API const RymVersionRecord* rymcvGetLibVersion(void);

/* ---- Separable filter pipeline: row passes (16s, 16u, 32f) ------------------------------- */
/* Row passes with border (these, the 8u16s and the Low_16s forms below). For every row y of
 * the region, ppDst[y] receives width x channels elements and nothing else is written: output
 * x of a channel is S(x) = sum over j < kernelSize of pKernel[j] x e(x - anchor + j), the
 * kernel not reversed, e the source row extended at both ends by borderType; a C3 row's
 * channels are filtered apart with the same taps. 32f: S in single precision. 16s, 16u and
 * 8u16s: S times the single-precision reciprocal of divisor, clamped to the destination type
 * and rounded to nearest, ties to even, at every position (a negative divisor negates).
 *
 * Border: rules 1, 3 and 6 and the flags 0x40 (left) and 0x80 (right) of RymBorderKind; the
 * flags 0x10 and 0x20 are ignored. Under 0x40 a pass reads up to anchor pixels before each
 * row, under 0x80 up to kernelSize - 1 - anchor pixels after it. Under the mirror rule a row
 * narrower than the kernel with one of these flags reads the reflections that fall beyond
 * the flagged side: up to kernelSize - 1 pixels beyond it, not only anchor (left) or
 * kernelSize - 1 - anchor (right). The border value is read under rule 6 only, but a C3
 * pass needs a non-null pBorderValue under every rule.
 *
 * Checks, in order:
 *   1  pSrc, ppDst, pKernel or pBuffer null                          rymErrNullPointer
 *   2  width or height below 1                                       rymErrBadSize
 *   3  a null ppDst[y], y = 0 .. height - 1 in order                 rymErrNullPointer
 *   4  C3: pBorderValue null                                         rymErrNullPointer
 *   5  kernelSize below 1                                            rymErrBadSize
 *   6  anchor below 0, or not below kernelSize                       rymErrBadAnchor
 *   7  srcStep below width x channels x element bytes                rymErrBadStep
 *   8  16-bit sources: srcStep odd; 32f: not a multiple of 4         rymErrStepNotMultiple
 *   9  divisor 0 (16u: below 1)                                      rymErrBadArgument
 *   10 borderType not accepted (see RymBorderKind)                   rymErrBadBorder
 *   11 a kernel size the buffer-size function refuses                rymErrSizeOverLimit
 *   Checks 9 and 10 swap places for 16s C3R and 8u16s C1R (8u16s C1R: 10, 11, then 9); 32f
 *   has no divisor.
 * Not in place: the ppDst rows must not overlap the source rows. pBuffer: at least the bytes
 * the form's buffer-size function reports for kernelSize, at any alignment; it is scratch.
 *
 * Buffer sizes depend on the kernel size only (the region is checked, not used). Checks:
 * pBufferSize null rymErrNullPointer; width, height or kernelSize below 1 rymErrBadSize; a
 * size beyond int32 rymErrSizeOverLimit. */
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
/* Column passes (these and the Low_16s forms). Output row y (0 .. height - 1) is, element by
 * element, the sum over i < kernelSize of pKernel[i] times row ppSrc[y + i]: height +
 * kernelSize - 1 row pointers, each row holding width x channels elements (a C3 row is
 * filtered as one row of 3 x width values). There is no anchor and no border code: to extend
 * the image above and below, repeat or add row pointers (pointers may repeat, and rows need
 * no common step). Integer forms scale by 1/divisor in single precision, round to nearest
 * (ties to even) and saturate; 32f sums in single precision, without a divisor. Only the
 * destination region is written; it must not overlap a source row.
 *
 * Checks, in order:
 *   1 ppSrc, pDst or pKernel null                                    rymErrNullPointer
 *   2 width or height below 1                                        rymErrBadSize
 *   3 a null ppSrc[i], i = 0 .. height + kernelSize - 2 in order     rymErrNullPointer
 *   4 kernelSize below 1                                             rymErrBadSize
 *   5 dstStep below width x channels x destination element bytes     rymErrBadStep
 *   6 dstStep not a multiple of the destination element size         rymErrStepNotMultiple
 *   7 pBuffer null                                                   rymErrNullPointer
 *   8 integer forms: divisor 0                                       rymErrBadArgument
 *   9 a width or kernel size the buffer-size function refuses       rymErrSizeOverLimit
 * pBuffer: at least what the matching buffer-size function reports for the same width and
 * kernel size, at any alignment; it is scratch (32f: the pass writes its tap block there).
 *
 * Buffer sizes depend on the width (16s8s, 16s8u, 16s and Low_16s), on the width and the
 * kernel size (16u), or on the kernel size alone (32f); the height is checked, not used.
 * Checks as for the row passes' buffer sizes. */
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
 * (truncated): the result is the sum for divisor 1, else (sum x M) >> 14 saturated. Checks
 * as for the column passes above. */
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

/* ---- Separable filter pipeline: 8u rows and the low-precision 16s pipeline --------------- */
/* Row pass 8u to 16s: 16s outputs round(clamp(S / divisor)) of 8u pixels and 16s taps, with
 * the row passes' border rules, reads beyond the row and checks (above); the C1R form tests
 * its divisor after the border code, the C3R form before it. */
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
 * reciprocal 16384 / divisor (truncated) followed by a floor shift by 14 (divisor 1: the sum
 * itself). Where a sum leaves the int16 range, outputs at different positions of a row (near
 * its ends, in its interior) may wrap differently. Border rules, reads beyond the row and checks
 * as for the row passes above (divisor 0 refused before the border code). */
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
/* Use: rymiFilterGaussianGetBufferSize for the two sizes, one rymiFilterGaussianInit into the
 * spec block, then any number of rymiFilterGaussianBorder_* calls. One spec serves every
 * region size and both channel counts (the region and channels given to Init are checked,
 * not stored); each call needs a work buffer sized for its own region. Bands of rows whose
 * specs carry the side flags give the bytes of one whole-image call (see Bands above).
 *
 * Spec block, written by rymiFilterGaussianInit into caller memory of the size the query
 * reports. The k taps follow the header at the first 16-byte boundary at or after (spec
 * start + weightsOffset): for 32f each tap is one normalised float stored 8 times (32 bytes);
 * for 8u, 16u and 16s each tap is a 16-bit fixed-point weight scaled by 1 << shift and
 * rounded, not corrected to sum exactly to 1 << shift (k = 3, sigma 1: 1123, 1851, 1123 for
 * 8u, summing to 4097). A weight that rounds to 1 << 15 is stored as 0x8000 and means +1.0.
 * Place a 32f block on a 4-byte boundary; where it is not and the 16-byte boundary would
 * leave too little room, its taps start at the first 4-byte boundary past the header.
 * Init also keeps a tag in the block's spare room (the reported size is unchanged), by
 * which the filters recognise the block: a block may be copied only to an address with the
 * same remainder modulo 16, where its taps lie at the same offset. */
typedef struct RymFilterGaussianSpec {
  int32_t kernelSize;    /* odd, at least 3 */
  int32_t weightsOffset; /* 20: the bytes of this header */
  int32_t elemType;      /* RymElemType the spec was built for: 8u, 16u, 16s or 32f */
  int32_t borderType;    /* RymBorderKind: rule 1, 3 or 6 with any side flags, or 0xF0 */
  int32_t shift;         /* 12 for 8u, 15 for 16u and 16s, 0 for 32f */
} RymFilterGaussianSpec;

/* Bytes of the spec block (16 k + 36 for 8u, 16u and 16s; 32 k + 32 for 32f) and of the work
 * buffer for a region, an odd kernel size k of at least 3, a data type (rymElem8u,
 * rymElem16u, rymElem16s, rymElem32f) and 1 or 3 channels. The work buffer also serves as the
 * scratch of rymiFilterGaussianInit. Checks, in order: pBufferSize null, then pSpecSize null
 * rymErrNullPointer; width or height below 1 rymErrBadSize; kernelSize below 3 or even
 * rymErrBadArgument; dataType rymErrBadElemType; numChannels rymErrChannelLayout; a size
 * beyond int32 rymErrSizeOverLimit. */
RYM_API RymResult rymiFilterGaussianGetBufferSize(RymSize32 roiSize, int kernelSize, RymElemType dataType,
                                                  int numChannels, int* pSpecSize,
                                                  int* pBufferSize);
/* Fills the spec: kernel size, border code (kept as given) and the normalised Gaussian taps
 * of sigma in the form of dataType. pBuffer is scratch (4 k + 15 bytes; the work buffer will
 * do). Checks, in order: pSpec null, then pBuffer null rymErrNullPointer; width or height
 * below 1 rymErrBadSize; kernelSize below 3 or even rymErrBadArgument; dataType
 * rymErrBadElemType; numChannels not 1 or 3 rymErrChannelLayout; sigma not above 0 (NaN too)
 * rymErrBadArgument; borderType not accepted (see RymBorderKind) rymErrBadBorder; a kernel
 * whose sizes rymiFilterGaussianGetBufferSize cannot report rymErrSizeOverLimit. */
RYM_API RymResult rymiFilterGaussianInit(RymSize32 roiSize, int kernelSize, float sigma,
                                         int borderType, RymElemType dataType, int numChannels,
                                         RymFilterGaussianSpec* pSpec, uint8_t* pBuffer);

/* Smooths a region with the spec's kernel: the row pass and then the column pass of the
 * pipeline above, of the filter's own types (integer members: each pass divides by
 * 1 << shift, rounds to nearest, ties to even, and saturates; 32f: single-precision sums, no
 * rounding step). The border code is the spec's borderType (the filters take none of their
 * own): rules 1, 3 and 6 at all four sides and all four side flags (0xF0: every side in
 * memory). A flag lets the filter read r = kernelSize / 2 rows above (0x10) or below (0x20)
 * the source region, or r pixels left (0x40) or right (0x80) of each of its rows, the mirror
 * rule on a region narrower or shorter than the kernel included; nothing farther. The border
 * value is read under rule 6 only; the C3 members accept a null pBorderValue under rules 1
 * and 3. In place: pDst may be pSrc with dstStep equal to srcStep. pBuffer: at least what
 * rymiFilterGaussianGetBufferSize reports for the same region, kernel size and channel count
 * and the filter's own element type (a filter cannot check the size it was given).
 *
 * Specs of other element types: the integer members take a spec built for any integer type
 * as it stands, its taps over 1 << shift: a 16u or 16s member given an 8u spec divides by
 * 4096 with the coarser 8u taps; 16u and 16s specs differ only in elemType and give the same
 * results in either member; an 8u member given a 16-bit spec divides by 32768. The 32f
 * members take only 32f specs, and the integer members no 32f spec.
 *
 * Checks, in order:
 *   1  pSrc, pDst or pBuffer null; then pSpec null                     rymErrNullPointer
 *   2  srcStep, then dstStep, below width x channels x element bytes   rymErrBadStep
 *   3  width or height below 1 (the steps come first: a zero width is  rymErrBadSize
 *      this whatever its non-negative steps)
 *   4  16u, 16s: a step odd; 32f: a step not a multiple of 4           rymErrStepNotMultiple
 *   5  pSpec is not a block that rymiFilterGaussianInit wrote at this  rymErrBadSpec
 *      address (zeroed, never initialised, foreign, or copied to another remainder modulo
 *      16), or holds a weightsOffset or shift that Init does not write
 *   6  a 32f spec in an integer member, an integer spec in a 32f one   rymErrBadSpec
 *   7  the spec's borderType edited to a code not accepted             rymErrBadBorder
 *   8  the spec's kernelSize edited to below 3 or to an even size      rymErrBadArgument
 *   9  C3 under rule 6: pBorderValue null                              rymErrNullPointer
 *   10 8u, 16s: a tap edited to 0x8000 beside an odd tap               rymErrBadSpec
 *   11 a region whose work buffer no size query can report             rymErrSizeOverLimit */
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
 * not overlap. Bands of rows with the side flags give the bytes of one whole-image call
 * (see Bands above). */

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
typedef enum RymMorphBitShape RYM_ENUM_BASE {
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
RYM_API RymResult rymiMorphologyBorderGetSize_8u_C1R(RymSize32 roiSize, RymSize32 maskSize,
                                                     int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_8u_C3R(RymSize32 roiSize, RymSize32 maskSize,
                                                     int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_8u_C4R(RymSize32 roiSize, RymSize32 maskSize,
                                                     int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_16u_C1R(RymSize32 roiSize, RymSize32 maskSize,
                                                      int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_16s_C1R(RymSize32 roiSize, RymSize32 maskSize,
                                                      int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_32f_C1R(RymSize32 roiSize, RymSize32 maskSize,
                                                      int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_32f_C3R(RymSize32 roiSize, RymSize32 maskSize,
                                                      int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_32f_C4R(RymSize32 roiSize, RymSize32 maskSize,
                                                      int* pSpecSize, int* pBufferSize);
RYM_API RymResult rymiMorphologyBorderGetSize_1u_C1R(RymSize32 roiSize, RymSize32 maskSize,
                                                     int* pSpecSize, int* pBufferSize);

/* Builds the spec from maskSize.width x maskSize.height mask bytes (row after row). Statuses
 * in order: rymErrNullPointer (pMask, pSpec, pBuffer), rymErrBadSize, rymErrBadMaskSize (not
 * for 1u), rymErrSizeOverLimit (a region or mask the size query refuses). pBuffer is only checked (1u: scratch). The 1u spec serves
 * regions up to roiSize.width wide. */
RYM_API RymResult rymiMorphologyBorderInit_8u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                                  RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_8u_C3R(RymSize32 roiSize, const uint8_t* pMask,
                                                  RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_8u_C4R(RymSize32 roiSize, const uint8_t* pMask,
                                                  RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_16u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                                   RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_16s_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                                   RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_32f_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                                   RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_32f_C3R(RymSize32 roiSize, const uint8_t* pMask,
                                                   RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_32f_C4R(RymSize32 roiSize, const uint8_t* pMask,
                                                   RymSize32 maskSize, RymMorphBorderSpec* pSpec,
                                                   uint8_t* pBuffer);
RYM_API RymResult rymiMorphologyBorderInit_1u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                                  RymSize32 maskSize, RymMorphBitSpec* pSpec,
                                                  uint8_t* pBuffer);

/* Bordered dilation and erosion. Border rules 1, 3, 5, 6 and the word 0xF0. Statuses in
 * order, nothing written on failure: rymErrNullPointer (pSrc, pDst, pSpec, pBuffer; then, for
 * three and four channels, rule nibble 6 with a null pBorderValue), rymErrBadSize (width or
 * height below 1), rymErrBadStep (a step below the row's bytes, source first),
 * rymErrStepNotMultiple (16u, 16s, 32f: a step not a multiple of the element size),
 * rymErrBadBorder, rymErrInPlace (16s dilation and erosion, 16u erosion: pSrc == pDst),
 * rymErrBadSpec (a spec whose own fields do not hold), rymErrSizeOverLimit (a region whose
 * sizes the size query cannot report for the spec's mask; bordered blocks beyond 32-bit steps). pBuffer holds the size reported for this region. */
RYM_API RymResult rymiDilateBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RymSize32 roiSize, int borderType,
                                          uint8_t borderValue, const RymMorphBorderSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RymSize32 roiSize, int borderType,
                                          const uint8_t* pBorderValue,
                                          const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                          int dstStep, RymSize32 roiSize, int borderType,
                                          const uint8_t* pBorderValue,
                                          const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                           int dstStep, RymSize32 roiSize, int borderType,
                                           uint16_t borderValue, const RymMorphBorderSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                           int dstStep, RymSize32 roiSize, int borderType,
                                           int16_t borderValue, const RymMorphBorderSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                           RymSize32 roiSize, int borderType, float borderValue,
                                           const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                           RymSize32 roiSize, int borderType,
                                           const float* pBorderValue,
                                           const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiDilateBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                           RymSize32 roiSize, int borderType,
                                           const float* pBorderValue,
                                           const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                         int dstStep, RymSize32 roiSize, int borderType,
                                         uint8_t borderValue, const RymMorphBorderSpec* pSpec,
                                         uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                         int dstStep, RymSize32 roiSize, int borderType,
                                         const uint8_t* pBorderValue,
                                         const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                         int dstStep, RymSize32 roiSize, int borderType,
                                         const uint8_t* pBorderValue,
                                         const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                          int dstStep, RymSize32 roiSize, int borderType,
                                          uint16_t borderValue, const RymMorphBorderSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                          int dstStep, RymSize32 roiSize, int borderType,
                                          int16_t borderValue, const RymMorphBorderSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                          RymSize32 roiSize, int borderType, float borderValue,
                                          const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                          RymSize32 roiSize, int borderType,
                                          const float* pBorderValue,
                                          const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiErodeBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                          RymSize32 roiSize, int borderType,
                                          const float* pBorderValue,
                                          const RymMorphBorderSpec* pSpec, uint8_t* pBuffer);

/* Bit images: pixel x of a row lies in byte (offset + x) >> 3 at bit (offset + x) & 7, bit 0
 * first; only the region's bits are written. Border rules 1, 5, 6 and the word 0xF0 (mirror
 * refused); a non-zero borderValue is a 1 pixel. Statuses in order: rymErrNullPointer (pSrc,
 * pDst; then pSpec, pBuffer), rymErrBadSize (a bit offset outside 0..7, source first; width or
 * height below 1), rymErrBadStep (a step below (width + 7) >> 3), rymErrBadBorder,
 * rymErrInPlace (pSrc == pDst), rymErrBadSpec (a spec whose fields do not hold, or a region
 * wider than the spec was built for), rymErrSizeOverLimit (a region whose sizes
 * rymiMorphologyBorderGetSize_1u_C1R cannot report for the spec's mask). */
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
 * are not positive), rymErrBadElemType (buffer size: dataType not rymElem1u, 8u, 16u, 16s, 32f),
 * rymErrChannelLayout (numChannels not 1, 3, 4), rymErrBadMaskSize (a mask wider than 65535),
 * rymErrSizeOverLimit (a size beyond int64, the bit-image tables' (H H + 1)(W + 32) among
 * them, or a spec beyond 32-bit tables). Sizes: see the header's general part. */
RYM_API RymResult rymiDilateGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                          int64_t* pSpecSize);
RYM_API RymResult rymiErodeGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                         int64_t* pSpecSize);
RYM_API RymResult rymiDilateGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                            RymElemType dataType, int numChannels,
                                            int64_t* pBufferSize);
RYM_API RymResult rymiErodeGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                           RymElemType dataType, int numChannels,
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
 * rymErrSizeOverLimit (a region whose buffer the size query cannot report for the spec's
 * mask; bordered blocks beyond 32-bit steps). */
RYM_API RymResult rymiDilate_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiDilate_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiDilate_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiDilate_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                       int64_t dstStep, const RymSize64* roiSize, int borderType,
                                       const uint16_t* pBorderValue,
                                       const RymDilateErodeSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiDilate_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                       int64_t dstStep, const RymSize64* roiSize, int borderType,
                                       const int16_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                       uint8_t* pBuffer);
RYM_API RymResult rymiDilate_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                       int64_t dstStep, const RymSize64* roiSize, int borderType,
                                       const float* pBorderValue, const RymDilateErodeSpec* pSpec,
                                       uint8_t* pBuffer);
RYM_API RymResult rymiDilate_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                       int64_t dstStep, const RymSize64* roiSize, int borderType,
                                       const float* pBorderValue, const RymDilateErodeSpec* pSpec,
                                       uint8_t* pBuffer);
RYM_API RymResult rymiDilate_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                       int64_t dstStep, const RymSize64* roiSize, int borderType,
                                       const float* pBorderValue, const RymDilateErodeSpec* pSpec,
                                       uint8_t* pBuffer);
RYM_API RymResult rymiErode_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                     int64_t dstStep, const RymSize64* roiSize, int borderType,
                                     const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                     uint8_t* pBuffer);
RYM_API RymResult rymiErode_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                     int64_t dstStep, const RymSize64* roiSize, int borderType,
                                     const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                     uint8_t* pBuffer);
RYM_API RymResult rymiErode_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                     int64_t dstStep, const RymSize64* roiSize, int borderType,
                                     const uint8_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                     uint8_t* pBuffer);
RYM_API RymResult rymiErode_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const uint16_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiErode_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const int16_t* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiErode_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const float* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiErode_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const float* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);
RYM_API RymResult rymiErode_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                      int64_t dstStep, const RymSize64* roiSize, int borderType,
                                      const float* pBorderValue, const RymDilateErodeSpec* pSpec,
                                      uint8_t* pBuffer);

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

/* ---- Chamfer distance transforms ---------------------------------------------------------- */
/* Chamfer weights of a norm, for pMetrics of the transforms below: {side, diagonal} for the 3x3
 * mask, {side, diagonal, knight} for the 5x5 mask (knight: one pixel one way, two the other).
 * Exactly two or three elements are written; later elements of the array stay untouched.
 * kernelSize is 3 or 5, norm a RymNormCode (rymNormInf, rymNormL1 or rymNormL2).
 *   3x3: Inf 1, 1; L1 1, 2; L2 0.955, 1.3693 (32s: 2, 3)
 *   5x5: Inf 1, 1, 2; L1 1, 2, 3; L2 1.0, 1.4, 2.1969 (32s: 5, 7, 11)
 * Statuses, in the order checked: rymErrNullPointer (pMetrics), rymErrBadSize (kernelSize),
 * rymErrBadArgument (norm), rymOk. */
RYM_API RymResult rymiGetDistanceTransformMask_32f(int kernelSize, RymNormCode norm, float* pMetrics);
RYM_API RymResult rymiGetDistanceTransformMask_32s(int kernelSize, RymNormCode norm, int32_t* pMetrics);
/* Kernel size and norm in one code: kernelSize * 10 + norm. */
typedef enum RymDistanceMaskCode RYM_ENUM_BASE {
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
RYM_API RymResult rymiGetDistanceTransformMask(RymDistanceMaskCode maskCode, float* pMetrics);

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
 * not a multiple of 4), rymErrOutOfRange (seed outside the region), rymErrSizeOverLimit (a
 * region whose buffer the matching query cannot report), then the family's own check below,
 * then rymOk. Steps, sizes: see the header's general part.
 *
 * The region record: a fill that returns rymOk without filling (a value fill whose seed
 * already holds the new value) leaves *pRegion as it was, so a caller that reads it after
 * every call initialises it first (area 0 marks "nothing filled").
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
 * than rymNormInf, rymNormL1), rymErrSizeOverLimit (a region whose buffer the query cannot
 * report), rymOk. Steps, sizes: see the header's general part. */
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
 * size), rymErrStepNotMultiple (imageStep not a multiple of the element size),
 * rymErrSizeOverLimit (a region whose buffer the query cannot report), rymOk. Steps, sizes:
 * see the header's general part. */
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

/* ---- Morphological reconstruction by dilation and by erosion ------------------------------- */

/* Reconstruction of a marker image under (dilation) or above (erosion) a mask image, in place,
 * for one-channel images of the same W x H region:
 *   by dilation: the marker becomes the limit of J := min(I, dilation of J), starting from
 *     J = min(marker, mask); every pixel rises to the highest value that reaches it from a
 *     marker pixel along a path of neighbours whose mask values all stay at or above it;
 *   by erosion: the dual, J := max(I, erosion of J) from J = max(marker, mask).
 * I is the mask (pSrc, srcStep), J the marker (pSrcDst, srcDstStep), steps in bytes. norm selects
 * the neighbourhood: rymNormL1 (1) the 4 neighbours that share an edge, rymNormInf (0) all 8.
 * The marker is not compared with the mask, and pSrc may equal pSrcDst. pBuf is a work buffer of
 * at least the size that rymiMorphReconstructGetBufferSize reports for the region and element
 * type (any alignment); it carries nothing between calls. Calls on distinct markers and buffers
 * may run concurrently; a mask may be shared.
 * Floats compare as ordered selections (a NaN or a tie between -0 and +0 gives the second
 * operand of each selection, in a fixed order); a row whose values are kept, NaNs included,
 * counts as unchanged, so every image comes to an end.
 * Returns, checked in this order, with nothing written on an error:
 *   rymErrNullPointer     pSrc, pSrcDst or pBuf is null;
 *   rymErrBadSize         W or H below 1;
 *   rymErrBadStep         srcStep or srcDstStep below W x element size (negative steps too);
 *   rymErrStepNotMultiple 16u, 32f, 64f: a step that is not a multiple of the element size;
 *   rymErrBadArgument     norm other than 0 and 1;
 *   rymErrSizeOverLimit   a region whose buffer rymiMorphReconstructGetBufferSize cannot report;
 *   rymOk                 the marker holds the reconstruction.
 * Steps, sizes: see the header's general part. */
RYM_API RymResult rymiMorphReconstructDilate_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst,
                                                     int srcDstStep, RymSize32 roiSize, uint8_t* pBuf,
                                                     RymNormCode norm);
RYM_API RymResult rymiMorphReconstructDilate_16u_C1IR(const uint16_t* pSrc, int srcStep,
                                                      uint16_t* pSrcDst, int srcDstStep,
                                                      RymSize32 roiSize, uint8_t* pBuf, RymNormCode norm);
RYM_API RymResult rymiMorphReconstructDilate_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
                                                      int srcDstStep, RymSize32 roiSize, uint8_t* pBuf,
                                                      RymNormCode norm);
RYM_API RymResult rymiMorphReconstructDilate_64f_C1IR(const double* pSrc, int srcStep, double* pSrcDst,
                                                      int srcDstStep, RymSize32 roiSize, uint8_t* pBuf,
                                                      RymNormCode norm);
RYM_API RymResult rymiMorphReconstructErode_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pSrcDst,
                                                    int srcDstStep, RymSize32 roiSize, uint8_t* pBuffer,
                                                    RymNormCode norm);
RYM_API RymResult rymiMorphReconstructErode_16u_C1IR(const uint16_t* pSrc, int srcStep,
                                                     uint16_t* pSrcDst, int srcDstStep,
                                                     RymSize32 roiSize, uint8_t* pBuffer, RymNormCode norm);
RYM_API RymResult rymiMorphReconstructErode_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst,
                                                     int srcDstStep, RymSize32 roiSize, uint8_t* pBuffer,
                                                     RymNormCode norm);
RYM_API RymResult rymiMorphReconstructErode_64f_C1IR(const double* pSrc, int srcStep, double* pSrcDst,
                                                     int srcDstStep, RymSize32 roiSize, uint8_t* pBuffer,
                                                     RymNormCode norm);

/* Work-buffer bytes of both reconstructions for a region and an element type: rymElem8u
 * 4W + H + 161, rymElem16u 8W + 2H + 322, rymElem32f 16W + H + 164, rymElem64f 32W + H + 168.
 * Returns, checked in this order, with *pBufSize written only on success:
 *   rymErrNullPointer   pBufSize is null;
 *   rymErrBadSize       W or H below 1;
 *   rymErrBadElemType   dataType other than rymElem8u, rymElem16u, rymElem32f, rymElem64f;
 *   rymErrChannelCount  numChannels other than 1;
 *   rymErrSizeOverLimit the size does not fit an int;
 *   rymOk. */
RYM_API RymResult rymiMorphReconstructGetBufferSize(RymSize32 roiSize, RymElemType dataType, int numChannels,
                                                    int* pBufSize);
/* (end of reconstruction declarations) */

/* ---- Edge and line detection: Canny from derivatives, Hough lines and segments --------------- */

/* A point of the polar plane: rho in pixels, theta in radians. The polar step of the Hough
 * transforms, each line the standard transform returns, and the corners of its region form. */
typedef struct RymPointPolar {
  float rho;
  float theta;
} RymPointPolar;

/* Canny edges from derivatives dx (horizontal) and dy (vertical), both 16s or both 32f, into
 * an 8u map: 255 at edge pixels, 0 elsewhere in the region (nothing outside it is written).
 * Magnitude m = |dx| + |dy| (16s: exact integer, saturating at 65535 in the columns below
 * 8 * floor(W / 8); 32f: one f32 addition); with rymMagnitudeL2 in the _L form dx^2 + dy^2 as
 * an exact integer (-32768 counted as -32767, no square root: the thresholds compare with
 * squared magnitudes, so pass the squares of the L2 thresholds you mean).
 * 16s keeps m > lowThresh, 32f keeps m >= lowThresh. A kept pixel is a candidate when it beats
 * its neighbours along its sector (b = |dy|, a = |dx|, f32 products): b > 2.4142137a vertical
 * (m > above, m >= below); b < 0.41421357a horizontal (m > left, m >= right); otherwise
 * diagonal (same signs: m > above-left and m > below-right; else above-right and below-left).
 * Neighbours outside the region count as 0. Candidates with m > highThresh are strong; the
 * result holds the candidates 8-connected to a strong one. pBuffer: at least the bytes that
 * rymiCannyGetSize (rymiCannyGetSize_L) reports for the region, any alignment; it carries
 * nothing between calls. Steps in bytes.
 * Returns, checked in this order, with nothing written on an error:
 *   rymErrNullPointer     pSrcDx, pSrcDy, pDst, pBuffer (then, _L, pRoiSize) is null;
 *   rymErrBadSize         W, then H, below 1 (_L also: W or H of 2^31 or more);
 *   rymErrBadStep         dxStep, then dyStep, below W elements; then dstStep below W
 *                         (_L also: a step of 2^31 or more);
 *   rymErrStepNotMultiple dxStep, then dyStep, not a multiple of the element size;
 *   rymErrBadArgument     lowThresh negative or NaN, then lowThresh above highThresh (or a
 *                         NaN highThresh);
 *   rymErrBadNorm         _L: norm other than rymMagnitudeL1 and rymMagnitudeL2;
 *   rymErrSizeOverLimit   a region whose buffer rymiCannyGetSize (_L) cannot report;
 *   rymOk. Steps, sizes: see the header's general part. */
RYM_API RymResult rymiCanny_16s8u_C1R(const int16_t* pSrcDx, int dxStep, const int16_t* pSrcDy, int dyStep,
                                      uint8_t* pDst, int dstStep, RymSize32 roiSize, float lowThresh,
                                      float highThresh, uint8_t* pBuffer);
RYM_API RymResult rymiCanny_32f8u_C1R(const float* pSrcDx, int dxStep, const float* pSrcDy, int dyStep,
                                      uint8_t* pDst, int dstStep, RymSize32 roiSize, float lowThresh,
                                      float highThresh, uint8_t* pBuffer);
RYM_API RymResult rymiCanny_16s8u_C1R_L(const int16_t* pSrcDx, int64_t dxStep, const int16_t* pSrcDy,
                                        int64_t dyStep, uint8_t* pDst, int64_t dstStep,
                                        const RymSize64* pRoiSize, float lowThresh, float highThresh,
                                        RymMagnitudeNorm norm, uint8_t* pBuffer);

/* Work-buffer bytes of the Canny detectors, P = (W + 2)(H + 2): 5P + 16W + 160 when W and H
 * are below 65533, else 9P + 16W + 160.
 * Returns, checked in this order, with the size written only on success:
 *   rymErrNullPointer   pBufferSize (then, _L, pRoiSize) is null;
 *   rymErrBadSize       W or H below 1;
 *   rymErrSizeOverLimit the size does not fit the output (int; _L: int64);
 *   rymOk. */
RYM_API RymResult rymiCannyGetSize(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiCannyGetSize_L(const RymSize64* pRoiSize, int64_t* pBufferSize);

/* Canny edges of an 8u image with its own gradient: filterKind 2 (Sobel; mask rymMask3x3 or
 * rymMask5x5) or 5 (Scharr; rymMask3x3 only), dx right minus left and dy below minus above;
 * magnitude |dx| + |dy| (rymMagnitudeL1) or the f32 square root of dx^2 + dy^2 (rymMagnitudeL2),
 * kept when above lowThresh; direction codes by the single-precision bounds of 22.5 and 67.5
 * degrees; suppression along the code (magnitudes beyond the region count as 0); the result
 * holds the survivors 8-connected to one above highThresh: 255 there, 0 elsewhere.
 * Border: the pixels beyond a side whose flag is set are read (one pixel for 3x3, two for
 * 5x5); on the other sides rymBorderReplicate repeats the edge pixel and rymBorderConstant
 * takes borderValue; rymBorderAllInMemory reads every side. pSrc may equal pDst. pBuffer:
 * the bytes rymiCannyBorderGetSize reports, any alignment.
 * Thresholds are on the scale of that magnitude, which grows with the mask: |dx| and |dy|
 * reach 1020 (Sobel 3x3: weights 1 2 1 across, -1 0 1 along), 12240 (Sobel 5x5: 1 4 6 4 1
 * and -1 -2 0 2 1) and 4080 (Scharr: 3 10 3 and -1 0 1) on 8u data; the L1 magnitude twice
 * that, L2 up to sqrt(2) times. Values: filterKind rymGradFilterSobel (2) or
 * rymGradFilterScharr (5); mask rymMask3x3 (33) or rymMask5x5 (55); norm rymMagnitudeL1 (2)
 * or rymMagnitudeL2 (4), not the RymNormCode values.
 * Returns, checked in this order, with nothing written on an error:
 *   rymErrBadMaskSize  filterKind 5 with rymMask5x5; then a mask other than 33 and 55;
 *   rymErrNullPointer  pSrc, pDst or pBuffer is null;
 *   rymErrBadSize      W, then H, below 1;
 *   rymErrBadArgument  filterKind other than 2 and 5; norm other than 2 and 4; lowThresh
 *                      negative or NaN, then above highThresh (or highThresh NaN);
 *   rymErrBadBorder    a code above 0xFF, or a rule other than 1 and 6 (but 0xF0);
 *   rymErrSizeOverLimit the size rymiCannyBorderGetSize reports would not fit an int;
 *   rymErrBadStep      srcStep, then dstStep, negative or below W;
 *   rymOk. Steps, sizes: see the header's general part. */
RYM_API RymResult rymiCannyBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                         RymSize32 roiSize, RymGradFilterKind filterKind, RymMaskCode mask,
                                         int borderType, uint8_t borderValue, float lowThresh,
                                         float highThresh, RymMagnitudeNorm norm, uint8_t* pBuffer);

/* Work-buffer bytes of rymiCannyBorder_8u_C1R, k = 3 or 5 by mask, A = (W+k-1)(H+k-1):
 * align32(16(W+k-1)) + align32(A) + align32(4A) + (align32(A) when W or H is below k) + 64, or
 * more for images of three rows or fewer when their road needs it. The size depends on the
 * region and the mask only: pass the filterKind of the call (rymGradFilterSobel or
 * rymGradFilterScharr) and rymElem8u as dataType; neither is examined.
 * Returns, checked in this order, with the size written only on success:
 *   rymErrNullPointer   pBufferSize is null;
 *   rymErrBadSize       W or H below 1;
 *   rymErrBadMaskSize   mask other than 33 and 55;
 *   rymErrSizeOverLimit the size does not fit an int;
 *   rymOk. */
RYM_API RymResult rymiCannyBorderGetSize(RymSize32 roiSize, RymGradFilterKind filterKind, RymMaskCode mask,
                                         RymElemType dataType, int* pBufferSize);

/* Standard Hough transform of a binary 8u image (any non-zero pixel is an edge pixel). With
 * nRho = trunc(f32(2(W + H) + 1) / delta.rho), nTheta = trunc(3.14159 / delta.theta) and
 * offset = (nRho - 1) / 2, every edge pixel (x, y) votes in each theta row t = 0 .. nTheta for
 * the rho index of x cos(t delta.theta) + y sin(t delta.theta) (Q10 tables, rounded to the
 * nearest rho step); a cell with more than `threshold` votes that beats its neighbours (lower
 * rho and lower theta strictly, higher ones or equal) is a line: rho = delta.rho (r - offset),
 * theta = delta.theta t. Lines come strongest first, equal counts in theta-then-rho order.
 * Votes outside the plane are dropped. pBuffer: the bytes rymiHoughLineGetSize_8u_C1R reports.
 * The region form votes and searches only theta rows with theta0 <= t delta.theta <= theta1
 * and rho indices from trunc(rho0 / delta.rho + offset) to trunc(rho1 / delta.rho + offset);
 * it first writes the clamped theta bounds max(0, min(theta, 3.14159)) back into pRegion.
 * Returns, checked in this order, with nothing written on an error:
 *   rymErrNullPointer  pSrc, pLine, pLineCount, pBuffer (then, region form, pRegion) is null;
 *   rymErrBadStep      srcStep below 1;
 *   rymErrBadSize      W, then H, below 1; then maxLineCount below 1;
 *   rymErrBadArgument  delta.rho not above 0 or above W + H; delta.theta not above 0 or above
 *                      3.14159; a plane of more than 134217709 rho or theta cells; a threshold
 *                      below 1;
 *   rymErrSizeOverLimit a buffer beyond int (rymiHoughLineGetSize_8u_C1R warns and wraps);
 *   rymErrBadRange     region form: theta1 < theta0 or rho1 < rho0 (a NaN bound too); the
 *                      line count is set to 0;
 *   rymWarnTooManyLines more lines passed than maxLineCount: the strongest maxLineCount;
 *   rymOk.
 * srcStep is read as given from 1 up: rows may overlap (they are only read). Sizes: see the
 * header's general part. */
RYM_API RymResult rymiHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize,
                                          RymPointPolar delta, int threshold, RymPointPolar* pLine,
                                          int maxLineCount, int* pLineCount, uint8_t* pBuffer);
RYM_API RymResult rymiHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize,
                                                 RymPointPolar* pLine, RymPointPolar pRegion[2],
                                                 int maxLineCount, int* pLineCount, RymPointPolar delta,
                                                 int threshold, uint8_t* pBuffer);

/* Work-buffer bytes of both standard transforms: H (4W + 64) + 16 maxLineCount + 8 nTheta +
 * 16 nRho + 296.
 * Returns, checked in this order:
 *   rymErrNullPointer   pBufSize is null;
 *   rymErrBadSize       W, then H, below 1; then a negative maxLineCount;
 *   rymErrBadArgument   delta.rho, then delta.theta, not above 0 (NaN too); then a plane of
 *                       no rho cell or of more than 134217709 rho or theta cells;
 *   rymWarnSizeOverflow the size exceeds int: the value written is the size wrapped to 32 bits;
 *   rymOk. */
RYM_API RymResult rymiHoughLineGetSize_8u_C1R(RymSize32 roiSize, RymPointPolar delta, int maxLineCount,
                                              int* pBufSize);

/* Spec of the probabilistic Hough transform, written by rymiHoughProbLineInit_8u32f_C1R at any
 * address: the steps, the mode (stored, not read), then for t = 0 .. nTheta the pair
 * f32(cos(a_t) / delta.rho), f32(sin(a_t) / delta.rho), a_t the running f32 sum of
 * delta.theta. Its size is the one rymiHoughProbLineGetSize_8u_C1R reports. */
typedef struct RymHoughProbSpec {
  float rhoStep;
  float thetaStep;
  int32_t mode;
  float trig[2]; /* the pair of t = 0; the pairs of the other theta rows follow */
} RymHoughProbSpec;

/* Sizes of the probabilistic transform: spec 8 nTheta + 24 bytes; work buffer
 * H ((W >> 3) + 1) + 4 nRho (nTheta + 1) + 4WH bytes (nRho, nTheta as for the standard one).
 * Returns, checked in this order, with the sizes written only on success:
 *   rymErrNullPointer   pSpecSize, then pBufSize, is null;
 *   rymErrBadSize       W, then H, below 1;
 *   rymErrBadArgument   delta.rho, then delta.theta, not above 0 (NaN too); then a plane of more
 *                       than 134217709 rho or theta cells;
 *   rymErrSizeOverLimit a size does not fit an int;
 *   rymOk. */
RYM_API RymResult rymiHoughProbLineGetSize_8u_C1R(RymSize32 roiSize, RymPointPolar delta, int* pSpecSize,
                                                  int* pBufSize);

/* Writes the spec for the steps; the region is only checked.
 * Returns, checked in this order: rymErrBadSize (W, then H, below 1); rymErrBadArgument
 * (delta.rho, then delta.theta, not above 0, NaN too; a plane of more than 134217709 rho or
 * theta cells); rymErrNullPointer (pSpec); rymErrSizeOverLimit (a size
 * rymiHoughProbLineGetSize_8u_C1R cannot report); rymOk. */
RYM_API RymResult rymiHoughProbLineInit_8u32f_C1R(RymSize32 roiSize, RymPointPolar delta, int mode,
                                                  RymHoughProbSpec* pSpec);

/* Progressive probabilistic Hough transform: segments of a binary 8u image. Edge pixels are
 * visited in a fixed pseudo-random order (the generator restarts at every call); each votes in
 * every theta row, and when its strongest cell reaches `threshold` the line of that cell is
 * followed from the pixel both ways through edge pixels not yet taken, bridging gaps of at
 * most lineGap; the walked pixels are taken, and when the segment spans lineLength in x or y
 * it is kept (its votes withdrawn) and stored as two RymPoint32, first end then second end.
 * Runs with rounding toward zero and restores the caller's rounding mode on every return.
 * pBuffer and pSpec: the sizes rymiHoughProbLineGetSize_8u_C1R reports for this region and
 * the spec's steps; the spec is only read.
 * Returns, checked in this order, with nothing written on an error:
 *   rymErrNullPointer   pSrc, pLine, pBuffer, pSpec, then pLineCount is null;
 *   rymErrBadSize       W, then H, below 1; W or H above 65536; then maxLineCount negative
 *                       (0 is taken: the first kept segment finds the array full);
 *   rymErrBadStep       srcStep negative or below W;
 *   rymErrBadArgument   threshold below 1, then lineLength negative, then lineGap negative;
 *   rymErrBadSpec       a spec its Init did not write;
 *   rymErrSizeOverLimit a region whose buffer rymiHoughProbLineGetSize_8u_C1R cannot report;
 *   rymWarnTooManyLines a segment was kept while the array already held maxLineCount; the
 *                       stored segments and the count are valid;
 *   rymOk               every edge pixel was visited.
 * The spec holds no address: a copy works anywhere. Steps, sizes, moved blocks: see the
 * header's general part. */
RYM_API RymResult rymiHoughProbLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize,
                                              int threshold, int lineLength, int lineGap, RymPoint32* pLine,
                                              int maxLineCount, int* pLineCount, uint8_t* pBuffer,
                                              const RymHoughProbSpec* pSpec);
/* (end of edge and line detection declarations) */

/* ---- Sobel kernel generator ------------------------------------------------------------------
 * Writes a one-dimensional Sobel kernel of kernelSize taps to pDst: tap j is the coefficient of
 * z^(kernelSize - 1 - j) in (1 + z)^(kernelSize - 1 - dx) * (1 - z)^dx, so the taps run from the
 * highest power down (kernelSize 3, dx 1: -1, 0, 1; dx 0: 1, 2, 1). A negative sign negates every
 * tap (the 32f form flips the sign bit: a zero tap becomes -0.0); zero or positive leaves them.
 * The 32f form runs the smoothing and differencing steps in single precision, each sum or
 * difference rounded to nearest, ties to even: every kernel up to kernelSize 27 is exact (all
 * its partial sums stay within 2^24); from 29 on a partial sum beyond 2^24 can round (29, dx 0:
 * taps 12 and 16 are 30421756, not 30421755), and a rounded partial sum can leave a tap wrong
 * that is itself far below 2^24 (31, dx 2: tap 12 is 596506, not 596505). The 16s form
 * computes exactly and writes the taps only when every one fits int16 (kernelSize 19, dx 0 has
 * 48620 and is refused). pDst needs room for kernelSize values; nothing else is touched.
 * Returns, checked in this order, with nothing written on an error:
 *   rymErrNullPointer   pDst is null;
 *   rymErrBadSize       kernelSize below 1 or even; dx below 0 or not below kernelSize;
 *   rymErrOutOfRange    (16s) a tap outside -32768..32767;
 *   rymOk. */
RYM_API RymResult rymiGenSobelKernel_16s(int16_t* pDst, int kernelSize, int dx, int sign);
RYM_API RymResult rymiGenSobelKernel_32f(float* pDst, int kernelSize, int dx, int sign);
/* (end of Sobel kernel generator declarations) */

/* ---- Fixed-kernel border filters -----------------------------------------------------------
 * One-channel filters with a fixed 3x3 (maskSize rymMask3x3) or 5x5 (rymMask5x5) kernel,
 * dst(x, y) = sum of K[j][i] * src(x + i - a, y + j - a), a = 1 or 2:
 *   Laplacian    3x3 [2 0 2; 0 -8 0; 2 0 2]; 5x5 rows [2 4 4 4 2], [4 0 -8 0 4],
 *                [4 -8 -24 -8 4], [4 0 -8 0 4], [2 4 4 4 2];
 *   Lowpass      the mean of the window: 32f the sum of the row sums times the float nearest
 *                1/9 or 1/25; 8u ((S + 5) * 7280) >> 16 (3x3) or S / 25 rounded to nearest
 *                (5x5), S the window sum;
 *   SobelCross   3x3 [-1 0 1; 0 0 0; 1 0 -1]; 5x5 the product of the column taps -1 -2 0 2 1
 *                and the row taps 1 2 0 -2 -1.
 * The 8u-to-16s results are exact (they never leave int16).
 * borderType: exactly rymBorderAllInMemory (0xF0), or a code below 256 whose low nibble is
 * rymBorderReplicate, rymBorderMirror or rymBorderConstant (value borderValue), with any side
 * flags: a flagged side's pixels (a rows or columns beyond the region) are read from memory,
 * so bands of rows with the flags give the bytes of one whole-image call (see Bands above).
 * Steps in bytes. pBuffer: at least the bytes the matching GetBufferSize reports (any
 * alignment). The destination must not overlap the bytes the filter reads: from the region's
 * first to its last pixel, widened by a rows or columns on each side in memory. Returns,
 * checked in this order, with nothing written on an error:
 *   rymErrNullPointer     pSrc or pDst is null; then pBuffer is null;
 *   rymErrBadSize         width or height below 1;
 *   rymErrBadStep         a step below the row's bytes (32f: 4 x width for both; 8u16s: width
 *                         for the source, 2 x width for the destination; 8u: width for both);
 *   rymErrStepNotMultiple 32f: a step not a multiple of 4; 8u16s: an odd destination step;
 *   rymErrBadBorder       borderType not one of the codes above;
 *   rymErrBadMaskSize     maskSize other than rymMask3x3 and rymMask5x5;
 *   rymErrInPlace         the destination overlaps what the filter reads;
 *   rymErrSizeOverLimit   a region and mask whose work buffer the size query cannot report;
 *   rymOk. */
RYM_API RymResult rymiFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RymSize32 roiSize, RymMaskCode maskSize, int borderType,
                                                    float borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                      int dstStep, RymSize32 roiSize, RymMaskCode maskSize,
                                                      int borderType, uint8_t borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                  RymSize32 roiSize, RymMaskCode maskSize, int borderType,
                                                  float borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                 RymSize32 roiSize, RymMaskCode maskSize, int borderType,
                                                 uint8_t borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                     RymSize32 roiSize, RymMaskCode maskSize, int borderType,
                                                     float borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                       int dstStep, RymSize32 roiSize, RymMaskCode maskSize,
                                                       int borderType, uint8_t borderValue, uint8_t* pBuffer);
/* Work-buffer bytes of the filters above for a region and mask, whatever the border code
 * (W = 100, H = 50, 3x3 and 5x5: Laplacian 32f 2528 and 7520, 8u16s 11560 and 13548; Lowpass
 * 32f 10296 and 12392; Lowpass 8u and SobelCross 8u16s, one function under two names, 6576
 * and 7620; SobelCross 32f 10360 and 12456). Returns, checked in this order, with
 * *pBufferSize written only on success: rymErrNullPointer (pBufferSize null); rymErrBadSize
 * (width or height below 1); rymErrBadMaskSize (maskSize other than rymMask3x3 and
 * rymMask5x5); rymErrSizeOverLimit (the size does not fit an int); rymOk. */
RYM_API RymResult rymiFilterLaplacianGetBufferSize_32f_C1R(RymSize32 roiSize, RymMaskCode maskSize, int* pBufferSize);
RYM_API RymResult rymiFilterLaplacianGetBufferSize_8u16s_C1R(RymSize32 roiSize, RymMaskCode maskSize, int* pBufferSize);
RYM_API RymResult rymiFilterLowpassGetBufferSize_32f_C1R(RymSize32 roiSize, RymMaskCode maskSize, int* pBufferSize);
RYM_API RymResult rymiFilterLowpassGetBufferSize_8u_C1R(RymSize32 roiSize, RymMaskCode maskSize, int* pBufferSize);
RYM_API RymResult rymiFilterSobelCrossGetBufferSize_8u16s_C1R(RymSize32 roiSize, RymMaskCode maskSize,
                                                              int* pBufferSize);
RYM_API RymResult rymiFilterSobelCrossGetBufferSize_32f_C1R(RymSize32 roiSize, RymMaskCode maskSize, int* pBufferSize);
/* (end of fixed-kernel border filter declarations) */

/* ---- Exact Euclidean distance, fast-marching distance, inpainting -------------------- */

/* Work-buffer bytes of the exact Euclidean distance transform: max(A, B) x 24 + 56, A and B
 * the height and width raised to a multiple of 4 (640x480: 15416). Statuses in order:
 * rymErrNullPointer (pBufferSize), rymErrBadSize (width or height below 1),
 * rymErrSizeOverLimit (a size beyond int32; nothing written). */
RYM_API RymResult rymiTrueDistanceTransformGetBufferSize_8u32f_C1R(RymSize32 roiSize, int* pBufferSize);
/* dst = Euclidean distance of each pixel to the nearest zero pixel of the source region
 * (exact while (W - 1)^2 + (H - 1)^2 stays below 2^24); a region without a zero pixel gives
 * sqrt(FLT_MAX) everywhere. No border rule: pixels outside the region are never read.
 * Statuses in order, nothing written on failure: rymErrNullPointer (pSrc, pDst, pBuffer),
 * rymErrBadSize (width, then height, below 1), rymErrBadStep (srcStep below the width, then
 * dstStep below 4 x width), rymErrStepNotMultiple (dstStep not a multiple of 4),
 * rymErrSizeOverLimit (a region whose buffer size does not fit int32); else rymOk. */
RYM_API RymResult rymiTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                                      int dstStep, RymSize32 roiSize, uint8_t* pBuffer);

/* Work-buffer bytes of the fast-marching distance: (H + 34) x (A + 5) + 40, A the width
 * raised to a multiple of 32. Statuses: rymErrNullPointer, rymErrBadSize (width, then height),
 * rymErrSizeOverLimit (beyond int32; nothing written). */
RYM_API RymResult rymiFastMarchingGetBufferSize_8u32f_C1R(RymSize32 roiSize, int* pBufferSize);
/* Signed distance to the front (the zero pixels 4-adjacent to a non-zero mask pixel), by
 * upwind raster sweeps: inside pixels get a positive distance, front pixels -1e-10 and the
 * other zero pixels -(distance) while it stays within radius + 1e-5, 0 beyond. radius 0 (+0
 * or -0) gives distances inside only, every zero pixel 0; a NaN radius keeps only the front
 * marks. A mask without zero pixels gives 999999 plus the distance from the top-left pixel.
 * No border rule: only the region is read. Statuses in order, nothing written on failure:
 * rymErrNullPointer (pSrc, pDst, pBuffer), rymErrBadSize, rymErrBadStep (srcStep below the
 * width, then dstStep below 4 x width), rymErrStepNotMultiple (dstStep), rymErrBadArgument
 * (radius below 0), rymErrSizeOverLimit (a buffer size beyond int32); else rymOk. */
RYM_API RymResult rymiFastMarching_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                             RymSize32 roiSize, float radius, uint8_t* pBuffer);

/* Inpainting weightings. */
typedef enum RymInpaintMethod RYM_ENUM_BASE {
  rymInpaintFrontNormal = 0, /* weights 1/d^3, the distance map's gradient and level */
  rymInpaintIsophote = 1     /* weights 1/(d (d^4 + 1)) and the isophote at each neighbour */
} RymInpaintMethod;

/* One neighbour offset (dx, dy) of the disc of the radius, seven 32-bit words. */
typedef struct RymInpaintNeighbour {
  int32_t toCentreX;      /* -dx */
  int32_t toCentreY;      /* -dy */
  float weight;           /* distance weight of the method */
  int32_t maskOffset;     /* bytes in the mask planes */
  int32_t distanceOffset; /* f32 elements in the distance plane */
  int32_t gradientOffset; /* int16 elements in the gradient plane */
  int32_t imageOffset;    /* destination bytes; rewritten by every inpainting call */
} RymInpaintNeighbour;

/* Fill-order key: the f64 bit pattern of the pixel's distance with its band index in the
 * 28 low bits; keys sort as f64 values. */
typedef uint64_t RymInpaintOrderKey;

/* The inpainting spec: this 144-byte header at the start of the caller's block, then the
 * two dilation specs and the planes it points at. The block must stay where its Init built
 * it (the header holds addresses into it); one call at a time may use it. */
typedef struct RymInpaintSpec {
  uint8_t* bandMask;          /* 255 at mask pixels of the band */
  uint8_t* workMask;          /* working plane of every call */
  int16_t* gradients;         /* image gradients, 2 x channels int16 per pixel */
  int16_t* distanceGradients; /* front normal: 4096 x the distance map's gradient */
  float* distances;           /* the caller's distance map over the band */
  RymInpaintOrderKey* orderKeys;
  RymInpaintNeighbour* neighbours;
  RymMorphBorderSpec* squareSpec; /* (2R + 1)^2 square, R the radius truncated */
  RymMorphBorderSpec* crossSpec;  /* 3x3 cross */
  RymSize32 roiSize;
  RymSize32 bandSize;
  int32_t channels;
  int32_t method;
  int32_t keyCount;
  RymRect32 bandRect; /* the band: the mask's bounding box grown by R + 1, clipped */
  float radius;
  int32_t neighbourCount;
  int32_t maskPlaneStep;
  int32_t distancePlaneStep;
  int32_t gradientPlaneStep;
  int32_t distanceGradientPlaneStep;
  uint32_t tag; /* written by the Init, checked by the operations */
} RymInpaintSpec;

/* Spec and work-buffer bytes for a mask, radius, method and channel count (the sizes depend
 * on the mask's content; an empty mask gives 192 and 0). Statuses in order, nothing written
 * on failure: rymErrNullPointer (pMask), rymErrBadStep (maskStep below the width: before the
 * size), rymErrBadSize (width or height below 1), rymErrNullPointer (pSpecSize, pBufferSize),
 * rymErrBadArgument (radius below 1 or NaN; method not rymInpaintFrontNormal (0) or
 * rymInpaintIsophote (1)), rymErrChannelLayout
 * (channels not 1 or 3), rymErrSizeOverLimit (a non-empty mask whose radius, band or sizes
 * do not fit: a band over 2^28 pixels, a square beyond 65535, a size beyond int32). */
RYM_API RymResult rymiInpaintGetSize(const uint8_t* pMask, int maskStep, RymSize32 roiSize, float radius,
                                     RymInpaintMethod method, int channels, int* pSpecSize, int* pBufferSize);
/* Builds the spec at pSpecBuf (any alignment; *ppSpec = pSpecBuf) from the mask and a
 * distance map that is positive exactly at the mask pixels (as rymiFastMarching_8u32f_C1R
 * gives); pBuffer is scratch of the reported size. Statuses in order, nothing written on
 * failure: rymErrNullPointer (pMask), rymErrBadSize, rymErrBadStep (maskStep),
 * rymErrNullPointer (pDist, ppSpec), rymErrBadStep (distStep below 4 x width),
 * rymErrStepNotMultiple (distStep), rymErrNullPointer (pSpecBuf; then pBuffer, for a
 * non-empty mask), rymErrBadArgument (radius below 1 or NaN; method), rymErrSizeOverLimit
 * (as rymiInpaintGetSize), rymErrBadArgument (a distance in the band that is not finite). */
RYM_API RymResult rymiInpaintInit_8u_C1R(RymInpaintSpec** ppSpec, const float* pDist, int distStep,
                                         const uint8_t* pMask, int maskStep, RymSize32 roiSize, float radius,
                                         RymInpaintMethod method, uint8_t* pSpecBuf, uint8_t* pBuffer);
RYM_API RymResult rymiInpaintInit_8u_C3R(RymInpaintSpec** ppSpec, const float* pDist, int distStep,
                                         const uint8_t* pMask, int maskStep, RymSize32 roiSize, float radius,
                                         RymInpaintMethod method, uint8_t* pSpecBuf, uint8_t* pBuffer);
/* Copies the source into the destination and fills the spec's mask pixels in ascending
 * distance order, each from the known pixels of its disc. Border: the fill never reads
 * beyond the band; the dilations inside use the replicate rule. Statuses in order, nothing
 * written on failure: rymErrNullPointer (pSrc, pDst, pSpec), rymErrBadSize (width, then
 * height, below 1), rymErrBadSpec (a block its Init did not write at this address, or an
 * unknown method), rymErrChannelCount (a spec of the other channel count), rymErrBadSize (a
 * region other than the spec's), rymErrBadStep (srcStep, then dstStep, below width x
 * channels), rymErrSizeOverLimit (neighbour offsets in the destination beyond int32),
 * rymErrNullPointer (pBuffer, when the spec has pixels to fill). In place (pSrc == pDst with
 * equal steps) gives the same result; other overlaps are not allowed. */
RYM_API RymResult rymiInpaint_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                     RymSize32 roiSize, RymInpaintSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiInpaint_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                     RymSize32 roiSize, RymInpaintSpec* pSpec, uint8_t* pBuffer);
/* (end of distance and inpainting declarations) */
/* ---- Compound morphology: opening, closing, top-hat, black-hat, gradient ---------------- */
/* Opening = erosion by the mask, then dilation by the mask turned by 180 degrees about its
 * anchor; closing = dilation, then erosion by the turned mask. Top-hat = source - opening,
 * black-hat = closing - source, gradient = dilation - erosion (both by the mask itself).
 * Differences saturate to the type (8u, 16u: at 0; 16s keeps negatives in the bordered forms,
 * the _L top-hat and black-hat raise them to 0); 32f results are raised to 0 (bordered forms
 * all three, _L forms top-hat and black-hat); bit images take a AND NOT b. Layouts: 8u C1, C3,
 * C4, 16u C1, 16s C1, 32f C1, C3, C4, 1u C1. Masks of even size are turned exactly about their
 * anchor, so away from made-up border pixels an opening never exceeds its source and a closing
 * never falls below it. Work buffers: the size reported for the region of the call, any
 * alignment. Source and destination may be one image for opening and closing; the top-hat,
 * black-hat and gradient refuse pSrc == pDst with rymErrInPlace. Specs hold pointers into
 * themselves: they must not be moved or copied after Init. */

/* Spec of the bordered forms: this 32-byte header, the spec of the mask, the spec of the
 * turned mask (RymMorphBorderSpec each; 1u: RymMorphBitSpec), then the turned mask bytes. */
typedef struct RymMorphAdvSpec {
  const void* firstSpec;    /* the mask's dilation and erosion spec: this block + 32 */
  const void* secondSpec;   /* the turned mask's spec */
  int32_t engineBufferSize; /* 1u: the pass buffer size for the region given to Init */
  int32_t roiWidth;         /* the region given to Init */
  int32_t roiHeight;
  int32_t reserved;
} RymMorphAdvSpec;

/* Spec and work-buffer sizes: spec 7 * Wodd * Hodd + 4 * Hodd + 240 (Wodd = width | 1, Hodd =
 * height | 1; 1u: Wodd * Hodd + 2 * the bit spec size + 32), buffer (Hodd + H - 1) rows of
 * (Wodd + W - 1) pixels aligned up to 32 bytes (1u: a byte a pixel) plus twice the pass buffer
 * (16-bit and float layouts: 63 bytes more, to start the intermediate image on 64 bytes).
 * Statuses in order: rymErrNullPointer (pSpecSize, pBufferSize), rymErrBadSize (a region or
 * mask dimension below 1), rymErrBadMaskSize (a mask wider than 65535; not 1u),
 * rymErrSizeOverLimit (a size beyond int32), rymOk.
 * Init: rymErrNullPointer (pMask, pSpec, pBuffer), rymErrBadSize, rymErrBadMaskSize (not 1u),
 * rymErrSizeOverLimit (a region or mask the size query refuses), rymOk. pBuffer is only checked. */
RYM_API RymResult rymiMorphAdvGetSize_8u_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                             int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_8u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                          RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_8u_C3R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                             int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_8u_C3R(RymSize32 roiSize, const uint8_t* pMask,
                                          RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_8u_C4R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                             int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_8u_C4R(RymSize32 roiSize, const uint8_t* pMask,
                                          RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_16u_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                              int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_16u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                           RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_16s_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                              int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_16s_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                           RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_32f_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                              int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_32f_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                           RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_32f_C3R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                              int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_32f_C3R(RymSize32 roiSize, const uint8_t* pMask,
                                           RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_32f_C4R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                              int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_32f_C4R(RymSize32 roiSize, const uint8_t* pMask,
                                           RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiMorphAdvGetSize_1u_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                             int* pBufferSize);
RYM_API RymResult rymiMorphAdvInit_1u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                          RymSize32 maskSize, RymMorphAdvSpec* pSpec,
                                          uint8_t* pBuffer);

/* Bordered operations. Border words as the dilation and erosion: rules 1, 3, 5, 6 with side
 * flags 0x10..0x80 (sides in memory are read by the first pass only; the intermediate has no
 * pixels beyond the region, so the second pass makes them up by the rule: bands of rows differ
 * from one whole-image call near their edges) and bits 0x100 to
 * 0x800 handed to the first pass; a word with all four side flags and another rule passes
 * the operation's own check and takes the neutral rule in the second pass (only 0xF0 itself
 * is then accepted by the first pass). The gradient takes words up to 0xFF, rules 1, 3, 6 and
 * 0xF0. Statuses in order, nothing written on failure:
 *   rymErrNullPointer  pSrc, pDst, then pSpec, pBuffer; then (three and four channels) rule 6
 *                      with a null pBorderValue;
 *   rymErrBadSize      width or height below 1;
 *   rymErrBadStep      a step below the row (gradient: below W values of one channel; the
 *                      dilation pass then refuses a step below the whole row);
 *   rymErrStepNotMultiple  16-bit and 32f: a step not a multiple of the element size;
 *   rymErrBadBorder    the border word;
 *   rymErrInPlace      top-hat, black-hat, gradient: pSrc == pDst;
 *   rymErrBadSpec      a spec whose header Init did not write;
 *   rymErrSizeOverLimit  a region whose sizes rymiMorphAdvGetSize_* cannot report;
 *   then the first nonzero status of a pass (the first pass writes nothing on failure). */
RYM_API RymResult rymiMorphOpenBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                             int dstStep, RymSize32 roiSize, int borderType,
                                             uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                             uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                              uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                               uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RymSize32 roiSize, int borderType,
                                                 uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                                 uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RymSize32 roiSize, int borderType,
                                                 uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                                 uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                             int dstStep, RymSize32 roiSize, int borderType,
                                             const uint8_t* pBorderValue,
                                             const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              const uint8_t* pBorderValue,
                                              const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               const uint8_t* pBorderValue,
                                               const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RymSize32 roiSize, int borderType,
                                                 const uint8_t* pBorderValue,
                                                 const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RymSize32 roiSize, int borderType,
                                                 const uint8_t* pBorderValue,
                                                 const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                             int dstStep, RymSize32 roiSize, int borderType,
                                             const uint8_t* pBorderValue,
                                             const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              const uint8_t* pBorderValue,
                                              const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               const uint8_t* pBorderValue,
                                               const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RymSize32 roiSize, int borderType,
                                                 const uint8_t* pBorderValue,
                                                 const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                 int dstStep, RymSize32 roiSize, int borderType,
                                                 const uint8_t* pBorderValue,
                                                 const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              uint16_t borderValue, const RymMorphAdvSpec* pSpec,
                                              uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               uint16_t borderValue, const RymMorphAdvSpec* pSpec,
                                               uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                int dstStep, RymSize32 roiSize, int borderType,
                                                uint16_t borderValue, const RymMorphAdvSpec* pSpec,
                                                uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  uint16_t borderValue,
                                                  const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  uint16_t borderValue,
                                                  const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              int16_t borderValue, const RymMorphAdvSpec* pSpec,
                                              uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               int16_t borderValue, const RymMorphAdvSpec* pSpec,
                                               uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                                int dstStep, RymSize32 roiSize, int borderType,
                                                int16_t borderValue, const RymMorphAdvSpec* pSpec,
                                                uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  int16_t borderValue, const RymMorphAdvSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  int16_t borderValue, const RymMorphAdvSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              float borderValue, const RymMorphAdvSpec* pSpec,
                                              uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               float borderValue, const RymMorphAdvSpec* pSpec,
                                               uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                int dstStep, RymSize32 roiSize, int borderType,
                                                float borderValue, const RymMorphAdvSpec* pSpec,
                                                uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  float borderValue, const RymMorphAdvSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  float borderValue, const RymMorphAdvSpec* pSpec,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              const float* pBorderValue,
                                              const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               const float* pBorderValue,
                                               const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                int dstStep, RymSize32 roiSize, int borderType,
                                                const float* pBorderValue,
                                                const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  const float* pBorderValue,
                                                  const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  const float* pBorderValue,
                                                  const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpenBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                              int dstStep, RymSize32 roiSize, int borderType,
                                              const float* pBorderValue,
                                              const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                               int dstStep, RymSize32 roiSize, int borderType,
                                               const float* pBorderValue,
                                               const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                int dstStep, RymSize32 roiSize, int borderType,
                                                const float* pBorderValue,
                                                const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  const float* pBorderValue,
                                                  const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst,
                                                  int dstStep, RymSize32 roiSize, int borderType,
                                                  const float* pBorderValue,
                                                  const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);

/* Bit images: pixel x of a row lies in byte (offset + x) >> 3 at bit (offset + x) & 7 (bit
 * offsets of 8 and more move the row start by whole bytes). Rules 1, 5, 6 and the word 0xF0
 * (mirror refused; gradient: 1, 6, 0xF0). Statuses in order: rymErrNullPointer (pSrc, pDst,
 * pSpec, pBuffer), rymErrBadSize (a negative bit offset, width or height below 1; the closing
 * checks the size and the steps before the offsets), rymErrBadStep (a step below
 * (W + 7) >> 3), rymErrBadBorder, rymErrBadSize (closing: a region wider or taller than the
 * one given to Init), rymErrInPlace (top-hat, black-hat, gradient: the same first byte),
 * rymErrBadSpec, rymErrSizeOverLimit (a region whose sizes rymiMorphAdvGetSize_1u_C1R cannot
 * report), then the passes' statuses. Steps, sizes, moved blocks: see the header's general
 * part. */
RYM_API RymResult rymiMorphOpenBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                             uint8_t* pDst, int dstStep, int dstBitOffset,
                                             RymSize32 roiSize, int borderType, uint8_t borderValue,
                                             const RymMorphAdvSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphCloseBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                              uint8_t* pDst, int dstStep, int dstBitOffset,
                                              RymSize32 roiSize, int borderType,
                                              uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                              uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophatBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                               uint8_t* pDst, int dstStep, int dstBitOffset,
                                               RymSize32 roiSize, int borderType,
                                               uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                               uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhatBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                                 uint8_t* pDst, int dstStep, int dstBitOffset,
                                                 RymSize32 roiSize, int borderType,
                                                 uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                                 uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradientBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                                 uint8_t* pDst, int dstStep, int dstBitOffset,
                                                 RymSize32 roiSize, int borderType,
                                                 uint8_t borderValue, const RymMorphAdvSpec* pSpec,
                                                 uint8_t* pBuffer);

/* Spec of the forms with 64-bit sizes: this 64-byte header, two RymDilateErodeSpec (the mask
 * and the turned mask, both built for the Init region widened by the mask: W + Wodd - 1,
 * H + Hodd - 1), then the turned mask bytes. One spec serves every type and channel count. */
typedef struct RymMorphSpec {
  const RymDilateErodeSpec* firstSpec;        /* first pass of every operation, gradient both */
  const RymDilateErodeSpec* activeSecondSpec; /* second pass of opening and closing */
  const RymDilateErodeSpec* reflectedSpec;    /* the turned mask */
  uint8_t reserved[40];
} RymMorphSpec;

/* Sizes and Init. dataType rymElem1u, 8u, 16u, 16s or 32f; numChannels 1, 3 or 4 (they select
 * the buffer size only). Buffer: the intermediate image for the region widened by twice the
 * mask reach (rows of numChannels * width elements aligned up to 32 bytes) plus twice the
 * largest dilation and erosion buffer of the region, widened once and twice (16-bit and float:
 * 63 bytes more). Statuses in order: rymErrNullPointer (the output, size records;
 * Init: pMask, then pSpec), rymErrBadSize (a region or mask dimension below 1), rymErrBadElemType,
 * rymErrChannelLayout, then the statuses of the dilation and erosion sizes for the region
 * widened by twice the mask (rymErrBadMaskSize, rymErrSizeOverLimit), rymOk.
 * SetMode: rymErrNullPointer, rymErrBadMode (a bit other than bit 0 set); mode 1: the second
 * pass of opening and closing uses the mask itself, 0: the turned mask (the state after
 * Init). SetMode must not run while an operation uses the spec. */
RYM_API RymResult rymiMorphGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize, RymElemType dataType,
                                         int numChannels, int64_t* pSpecSize);
RYM_API RymResult rymiMorphGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize, RymElemType dataType,
                                           int numChannels, int64_t* pBufferSize);
RYM_API RymResult rymiMorphInit_L(const RymSize64* roiSize, const uint8_t* pMask, const RymSize64* maskSize,
                                  RymElemType dataType, int numChannels, RymMorphSpec* pSpec);
RYM_API RymResult rymiMorphSetMode_L(int mode, RymMorphSpec* pSpec);

/* Operations with 64-bit sizes and steps (sizes and steps below 2^31 - 1). Border words up to
 * 0xFFF with rules 1, 3, 5, 6, or all four side flags with another rule and no bit above 0xFF
 * (then the neutral rule 5). Opening and closing: where a side is in memory the first pass
 * runs over the region widened by the second mask's reach there, so the second pass reads
 * true first-pass values; bits 0x100 to 0x800 let the first pass read the source beyond every
 * side without widening. Statuses, nothing written on failure:
 *   opening, closing: rymErrNullPointer (pSrc, pDst, pSpec, pBuffer, roiSize; rule 6 with a
 *     null pBorderValue), rymErrBadSize (width, then height), rymErrBadStep (below the row),
 *     rymErrStepNotMultiple, rymErrBadBorder, rymErrSizeOverLimit (a size, then a step, of
 *     2^31 - 1 or more), rymErrBadSpec, then the passes' statuses;
 *   top-hat, black-hat: rymErrSizeOverLimit first, then those of opening or closing,
 *     rymErrInPlace (pSrc == pDst);
 *   gradient: rymErrSizeOverLimit, rymErrNullPointer (rule 6 with a null value: 8u, 16-bit
 *     here, 32f from the dilation pass), rymErrBadBorder (32f C3, C4 here), rymErrBadSize,
 *     rymErrBadStep (below W values of one channel), rymErrStepNotMultiple, rymErrBadBorder
 *     (the others), rymErrInPlace, rymErrBadSpec, then the passes' statuses. The gradient
 *     drops bits 0x100 to 0x800 and ignores the mode. */
RYM_API RymResult rymiMorphOpen_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                         int64_t dstStep, const RymSize64* roiSize, int borderType,
                                         const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                         uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const uint8_t* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                             int64_t dstStep, const RymSize64* roiSize,
                                             int borderType, const uint8_t* pBorderValue,
                                             const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                             int64_t dstStep, const RymSize64* roiSize,
                                             int borderType, const uint8_t* pBorderValue,
                                             const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                         int64_t dstStep, const RymSize64* roiSize, int borderType,
                                         const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                         uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const uint8_t* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                             int64_t dstStep, const RymSize64* roiSize,
                                             int borderType, const uint8_t* pBorderValue,
                                             const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                             int64_t dstStep, const RymSize64* roiSize,
                                             int borderType, const uint8_t* pBorderValue,
                                             const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                         int64_t dstStep, const RymSize64* roiSize, int borderType,
                                         const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                         uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const uint8_t* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                             int64_t dstStep, const RymSize64* roiSize,
                                             int borderType, const uint8_t* pBorderValue,
                                             const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_8u_C4R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                             int64_t dstStep, const RymSize64* roiSize,
                                             int borderType, const uint8_t* pBorderValue,
                                             const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const uint16_t* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const uint16_t* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                            int64_t dstStep, const RymSize64* roiSize,
                                            int borderType, const uint16_t* pBorderValue,
                                            const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const uint16_t* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const uint16_t* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const int16_t* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const int16_t* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                            int64_t dstStep, const RymSize64* roiSize,
                                            int borderType, const int16_t* pBorderValue,
                                            const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const int16_t* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const int16_t* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const float* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const float* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                            int64_t dstStep, const RymSize64* roiSize,
                                            int borderType, const float* pBorderValue,
                                            const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const float* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const float* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const float* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const float* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                            int64_t dstStep, const RymSize64* roiSize,
                                            int borderType, const float* pBorderValue,
                                            const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const float* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const float* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphOpen_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                          int64_t dstStep, const RymSize64* roiSize, int borderType,
                                          const float* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                           int64_t dstStep, const RymSize64* roiSize,
                                           int borderType, const float* pBorderValue,
                                           const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                            int64_t dstStep, const RymSize64* roiSize,
                                            int borderType, const float* pBorderValue,
                                            const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const float* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_32f_C4R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              int borderType, const float* pBorderValue,
                                              const RymMorphSpec* pSpec, uint8_t* pBuffer);

/* Bit images with 64-bit sizes: bit offsets as the bordered bit forms; steps below W bytes are
 * refused (rymErrBadStep) by opening, closing, top-hat and black-hat; the gradient checks
 * (W + 7) >> 3 and refuses a negative bit offset before the size. Mirror refused. */
RYM_API RymResult rymiMorphOpen_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                         uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                         const RymSize64* roiSize, int borderType,
                                         const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                         uint8_t* pBuffer);
RYM_API RymResult rymiMorphClose_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                          uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                          const RymSize64* roiSize, int borderType,
                                          const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                          uint8_t* pBuffer);
RYM_API RymResult rymiMorphTophat_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                           uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                           const RymSize64* roiSize, int borderType,
                                           const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                           uint8_t* pBuffer);
RYM_API RymResult rymiMorphBlackhat_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                             uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                             const RymSize64* roiSize, int borderType,
                                             const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                             uint8_t* pBuffer);
RYM_API RymResult rymiMorphGradient_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset,
                                             uint8_t* pDst, int64_t dstStep, int dstBitOffset,
                                             const RymSize64* roiSize, int borderType,
                                             const uint8_t* pBorderValue, const RymMorphSpec* pSpec,
                                             uint8_t* pBuffer);
/* (end of compound morphology declarations) */

/* ---- Grayscale morphology: dilation and erosion with valued structuring elements -------- */
/* dst(x, y) = max (dilation) or min (erosion) over every element position (i, j) of
 * src(x + j - anchorX, y + i - anchorY) + value(i, j); the element is not reflected and every
 * position takes part. 8u: int32 values, the exact sum limited to 0..255; 32f: float values,
 * single-precision sums, a NaN sum never wins, results bounded by -FLT_MAX (dilation) and
 * +FLT_MAX (erosion) from the start value. Border: replicate only (the region's own edge
 * pixels; nothing outside the region is read). No work buffer; source and destination must
 * not overlap. */
typedef struct RymMorphGraySpec {
  const void* values; /* the maskWidth * maskHeight values behind this 32-byte header */
  int32_t maskWidth, maskHeight;
  int32_t anchorX, anchorY;
  int32_t maxRoiWidth, maxRoiHeight; /* the region given to Init: the largest accepted */
} RymMorphGraySpec;

/* Spec size maskWidth * maskHeight * 4 + 32. Statuses in order: rymErrNullPointer (pMask,
 * pSize), rymErrBadSize (a region or mask dimension below 1), rymErrSizeOverLimit (beyond
 * int32), rymOk. Init: rymErrNullPointer (pMask, pSpec), rymErrBadSize, rymErrBadAnchor (an
 * anchor outside the mask), rymErrSizeOverLimit, rymOk. */
RYM_API RymResult rymiMorphGrayGetSize_8u_C1R(RymSize32 roiSize, const int32_t* pMask, RymSize32 maskSize,
                                              int* pSize);
RYM_API RymResult rymiMorphGrayGetSize_32f_C1R(RymSize32 roiSize, const float* pMask, RymSize32 maskSize,
                                               int* pSize);
RYM_API RymResult rymiMorphGrayInit_8u_C1R(RymMorphGraySpec* pSpec, RymSize32 roiSize, const int32_t* pMask,
                                           RymSize32 maskSize, RymPoint32 anchor);
RYM_API RymResult rymiMorphGrayInit_32f_C1R(RymMorphGraySpec* pSpec, RymSize32 roiSize, const float* pMask,
                                            RymSize32 maskSize, RymPoint32 anchor);

/* Statuses in order, nothing written on failure: rymErrNullPointer (pSrc, pDst, pSpec),
 * rymErrBadSize (width or height below 1), rymErrBadStep (a step below the row),
 * rymErrStepNotMultiple (32f: a step not a multiple of 4), rymErrBadArgument (borderType
 * other than exactly rymBorderReplicate), rymErrBadSize (a region wider or taller than the one
 * given to Init), rymErrBadSpec (fields Init did not write, or a block moved or copied after
 * Init: its values pointer still names the original), rymOk. Moved blocks: see the header's
 * general part. */
RYM_API RymResult rymiGrayDilateBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                              RymSize32 roiSize, RymBorderKind borderType,
                                              const RymMorphGraySpec* pSpec);
RYM_API RymResult rymiGrayErodeBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                             RymSize32 roiSize, RymBorderKind borderType,
                                             const RymMorphGraySpec* pSpec);
RYM_API RymResult rymiGrayDilateBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                               RymSize32 roiSize, RymBorderKind borderType,
                                               const RymMorphGraySpec* pSpec);
RYM_API RymResult rymiGrayErodeBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                              RymSize32 roiSize, RymBorderKind borderType,
                                              const RymMorphGraySpec* pSpec);
/* (end of grayscale morphology declarations) */

/* ---- Marker segmentation: watershed, gradient-ordered growing, segment boundaries ---- */

/* Bits of the flag argument of the marker-segmentation functions; other bits are ignored.
 * Which bit wins when several are set is each function's own (see below). */
typedef enum RymSegmentFlag RYM_ENUM_BASE {
  rymSegmentQueue = 0x1,    /* flood in the order of the source values (8u sources only) */
  rymSegmentDistance = 0x2, /* raster sweeps of path costs until stable */
  rymSegmentBorder4 = 0x40, /* mark the pixels where segments meet, over the 4-neighbourhood */
  rymSegmentBorder8 = 0x80  /* the same over the 8-neighbourhood */
} RymSegmentFlag;

/* Work-buffer bytes of the watershed for a W x H region, P8 = W and P16 = 2W rounded up to
 * a multiple of 32, A = W rounded up to a multiple of 4:
 *   8u:    max(16WH + (W+2)(H+2) + 48,  H + 6H*P8 + 2*P8 + 66)    (1x1: 323)
 *   8u16u: max(16WH + 2(W+2)(H+2) + 48, H + 6H*P16 + 2*P16 + 66)
 *   32f16u: H + 9H*A + 66.
 * The buffer may start at any address. Returns, in this order, *pBufferSize written only on
 * success: rymErrNullPointer (pBufferSize null); rymErrBadSize (W, then H, below 1);
 * rymErrSizeOverLimit (the size does not fit an int); rymOk. */
RYM_API RymResult rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiSegmentWatershedGetBufferSize_32f16u_C1R(RymSize32 roiSize, int* pBufferSize);

/* Watershed of an 8u source grown from the labels of a marker image, in place. On entry 0 is
 * unlabelled and every other value is a seed. On return every reached pixel holds a label;
 * with a boundary bit the pixels where segments meet hold the boundary value (255 for 8u,
 * 65535 for 16u markers). Pixels no seed can reach stay 0.
 *   Queue mode (rymSegmentQueue, which wins over rymSegmentDistance): flooding level by
 *   level of the source value; norm rymNormInf (8-connected) or rymNormL1 (4-connected).
 *   Boundaries are marked while flooding: seeds touching another label are judged over the
 *   8-neighbourhood when rymSegmentBorder8 is set (else 4), reached pixels over the
 *   4-neighbourhood when rymSegmentBorder4 is set (else 8).
 *   Distance mode (rymSegmentDistance): sweeps of path keys (highest level, then cost since
 *   it was reached) under rymNormInf, rymNormL1, rymNormL2 (axial 11, diagonal 15) or
 *   rymNormFastMarching; a region one pixel wide always runs rymNormL1. Boundaries are marked
 *   afterwards on the side with the larger key (on a tie the later pixel in raster order);
 *   rymSegmentBorder4 wins over rymSegmentBorder8.
 * pBuffer: at least the size the matching query reports.
 * Returns, checked in this order, nothing written on failure:
 *   rymErrNullPointer     pSrc, pMarker or pBuffer null;
 *   rymErrBadSize         W or H below 1;
 *   rymErrBadStep         srcStep below W; markerStep below W (8u) or 2W (16u markers);
 *   rymErrStepNotMultiple 16u markers with an odd markerStep;
 *   rymErrBadArgument     queue mode with a norm other than rymNormInf, rymNormL1; distance
 *                         mode with a norm outside 0..3; neither mode bit set;
 *   rymErrSizeOverLimit   a region whose buffer the matching query cannot report;
 *   rymOk. Steps, sizes: see the header's general part. */
RYM_API RymResult rymiSegmentWatershed_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                               RymSize32 roiSize, RymNormCode norm, int flag, uint8_t* pBuffer);
RYM_API RymResult rymiSegmentWatershed_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker,
                                                  int markerStep, RymSize32 roiSize, RymNormCode norm, int flag,
                                                  uint8_t* pBuffer);

/* Watershed of a 32f source in distance mode (the only mode): path costs are pairs (highest
 * source value met, distance along that level), compared in that order. Norms as for the 8u
 * sources (rymNormFastMarching in steps of 256). Boundaries get 65535; rymSegmentBorder8 wins
 * over rymSegmentBorder4. Sources holding NaN, infinities or FLT_MAX return rymOk with
 * labels left undefined.
 * Returns, checked in this order, nothing written on failure:
 *   rymErrNullPointer     pSrc, pMarker or pBuffer null;
 *   rymErrBadSize         W or H below 1;
 *   rymErrBadStep         srcStep below 4W, then markerStep below 2W;
 *   rymErrStepNotMultiple markerStep odd, then srcStep not a multiple of 4;
 *   rymErrBadMode         rymSegmentQueue set;
 *   rymErrBadArgument     rymSegmentDistance clear, then a norm outside 0..3;
 *   rymErrSizeOverLimit   a region whose buffer the query cannot report;
 *   rymOk. */
RYM_API RymResult rymiSegmentWatershed_32f16u_C1IR(const float* pSrc, int srcStep, uint16_t* pMarker,
                                                   int markerStep, RymSize32 roiSize, RymNormCode norm, int flag,
                                                   uint8_t* pBuffer);

/* Work-buffer bytes of the gradient-ordered growing: 17WH + 115, for both layouts. Returns
 * rymErrNullPointer, rymErrBadSize (W or H below 1), rymErrSizeOverLimit, rymOk. */
RYM_API RymResult rymiSegmentGradientGetBufferSize_8u_C1R(RymSize32 roiSize, int* pBufferSize);
RYM_API RymResult rymiSegmentGradientGetBufferSize_8u_C3R(RymSize32 roiSize, int* pBufferSize);

/* Marker growing ordered by contrast, in place: a free pixel is served in increasing order of
 * its difference (one channel: absolute difference; three: largest channel difference) to
 * the pixel that reached it, and takes the label of its most similar labelled neighbour.
 * Marker values: 0 free, 1..253 labels, 254 boundary, 255 fixed (never grown into). norm
 * rymNormL1 or rymNormInf sets the neighbourhood of growth; rymSegmentBorder8 (else
 * rymSegmentBorder4) marks 254 where labels meet. The outermost ring of the region is never
 * grown from or into: when anything was grown, its zero pixels come back as 255 and its other
 * values are kept. Regions below 3 x 3 come back unchanged.
 * Returns, checked in this order, nothing written on failure:
 *   rymErrNullPointer  pSrc, pMarker or pBuffer null;
 *   rymErrBadSize      W or H below 1;
 *   rymErrBadStep      srcStep below W (C1) or 3W (C3), or markerStep below W;
 *   rymErrBadArgument  norm other than rymNormInf, rymNormL1;
 *   rymErrSizeOverLimit a region whose buffer the query cannot report;
 *   rymOk. Steps, sizes: see the header's general part. */
RYM_API RymResult rymiSegmentGradient_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                              RymSize32 roiSize, RymNormCode norm, int flag, uint8_t* pBuffer);
RYM_API RymResult rymiSegmentGradient_8u_C3IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                              RymSize32 roiSize, RymNormCode norm, int flag, uint8_t* pBuffer);

/* Marks, in place, each pixel whose earlier neighbour in raster order (left, and above under
 * rymNormL1; also upper left and upper right under rymNormInf) holds a value other than its
 * own and other than value; such pixels become value. A region one pixel wide uses the pixel
 * above only. Returns, checked in this order, nothing written on failure:
 *   rymErrNullPointer     pMarker null;
 *   rymErrBadSize         W or H below 1;
 *   rymErrBadStep         markerStep below W (8u) or 2W (16u);
 *   rymErrStepNotMultiple (16u) markerStep odd;
 *   rymErrBadArgument     norm other than rymNormInf, rymNormL1;
 *   rymOk. */
RYM_API RymResult rymiBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, RymSize32 roiSize, uint8_t value,
                                            RymNormCode norm);
RYM_API RymResult rymiBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, RymSize32 roiSize, uint16_t value,
                                             RymNormCode norm);
/* (end of marker segmentation declarations) */

/* ---- Corner and feature detection: FAST-N corners and 3x3 peaks -------------------------- */

/* FAST-N mode word: rymFastNSegmentTest must be set; the accepted words are 0x4, 0x5, 0x24,
 * 0x25, 0x26 and 0x27. */
typedef enum RymFastNMode RYM_ENUM_BASE {
  rymFastNOrientation = 0x1, /* an orientation bin per corner (orientationBins 1 to 64) */
  rymFastNSuppress = 0x2,    /* keep corners whose score no neighbour exceeds; needs Score */
  rymFastNSegmentTest = 0x4, /* the segment test on the circle */
  rymFastNScore = 0x20       /* a score image beside the corner image */
} RymFastNMode;

/* The FAST-N corner byte: bit 7 the arc is darker than the centre, bit 6 brighter (exactly
 * one of them at a corner), bits 0 to 5 the orientation bin (0 without rymFastNOrientation).
 * 0 is no corner. */
enum { rymFastNArcDarker = 0x80, rymFastNArcBrighter = 0x40 };

/* Public view of the FAST-N spec record. rymiFastNInit stores in byte 0 of the caller's block
 * the distance d (1 to 8) to the first multiple of 8 after it and writes this record at block
 * + d; every function takes the block's address and finds the record through byte 0. The block
 * may be copied to any address: its fields are read with byte copies and hold no address the
 * functions follow, so a copy works exactly as the original (see the header's general part).
 * Behind the record,
 * written only with rymFastNOrientation: float sinTable[P], float cosTable[P] (sin and cos of
 * the angles a_i = (6.2831855f / P) * i) and float binScale = orientationBins * 0.15915494f.
 * The functions read the fields below and rebuild the circle from circleRadius; they never
 * follow circleOffsets. */
typedef struct RymFastNSpec {
  uint32_t tag;            /* 0x4B617390 */
  int32_t elemType;        /* rymElem8u */
  int32_t numChannels;     /* 1 */
  int32_t width;           /* size of the whole source image */
  int32_t height;
  int32_t circleRadius;    /* 1, 2, 3, 5, 7 or 9: circles of P = 8, 12, 16, 28, 40, 52 points */
  int32_t arcLength;       /* N, P/2 < N <= P */
  int32_t orientationBins; /* as given; 1 to 64 with rymFastNOrientation */
  uint32_t mode;           /* RymFastNMode word */
  uint32_t reserved;       /* neither written nor read */
  float threshold;         /* as given */
  int32_t thresholdInt;    /* threshold truncated toward zero: what the test compares with */
  const void* circleOffsets; /* the library's circle table of the radius */
} RymFastNSpec;

/* One corner of rymiFastN2DToVec_8u, 24 bytes. */
typedef struct RymFastNCornerRecord {
  int32_t x;              /* column in the corner image */
  int32_t y;              /* row in the corner image */
  int32_t cornerClass;    /* 1 arc darker, 0 arc brighter */
  int32_t orientationBin; /* 0 to 63 with rymFastNOrientation, else -1 */
  float angle;            /* orientationBin * (360 / orientationBins) degrees, else -1.0 */
  float score;            /* the score byte with rymFastNScore, else -1.0 */
} RymFastNCornerRecord;

/* Bytes of a FAST-N spec block: 8 P + 68 (132, 164, 196, 292, 388, 484 for radius 1, 2, 3, 5,
 * 7, 9). Returns, checked in this order, with *pSpecSize written only on success:
 *   rymErrNullPointer  pSpecSize null;
 *   rymErrBadSize      roiSize width or height below 1;
 *   rymErrBadElemType  elemType not rymElem8u;
 *   rymErrChannelCount numChannels not 1;
 *   rymErrBadArgument  mode without rymFastNSegmentTest, with bits outside 0x27, or with
 *                      rymFastNSuppress but not rymFastNScore;
 *   rymErrOutOfRange   rymFastNOrientation with orientationBins outside 1 to 64;
 *   rymErrBadArgument  circleRadius not 1, 2, 3, 5, 7 or 9;
 *   rymErrOutOfRange   arcLength not above P/2 or above P. */
RYM_API RymResult rymiFastNGetSize(RymSize32 roiSize, int circleRadius, int arcLength, int orientationBins,
                                   uint32_t mode, RymElemType elemType, int numChannels, int* pSpecSize);
/* Writes the spec for a whole source image of roiSize (the detector's W x H) at pSpec, which
 * needs the bytes rymiFastNGetSize reports. Checks, in order, with the block untouched on
 * error: pSpec null rymErrNullPointer; roiSize below 1 rymErrBadSize; threshold below 0
 * rymErrNegativeThreshold; threshold NaN or 2^31 or more rymErrBadArgument; then those of
 * rymiFastNGetSize from elemType on. */
RYM_API RymResult rymiFastNInit(RymSize32 roiSize, int circleRadius, int arcLength, int orientationBins,
                                uint32_t mode, float threshold, RymElemType elemType, int numChannels,
                                uint8_t* pSpec);
/* Work-buffer bytes of the detector for a region of interest roiSize.width wide: 6 w + 636.
 * The spec is not read. Checks: pSpec or pBufferSize null rymErrNullPointer; roiSize below 1
 * rymErrBadSize; a size beyond int32 rymErrSizeOverLimit. */
RYM_API RymResult rymiFastNGetBufferSize(const uint8_t* pSpec, RymSize32 roiSize, int* pBufferSize);
/* FAST-N corners in the region roiSize at roiOffset of the W x H image pSrc (W, H from the
 * spec). A pixel is a corner when arcLength contiguous points of its circle are all brighter
 * than it by more than thresholdInt, or all darker. Writes the corner byte (see above) and,
 * with rymFastNScore, the score (the largest s such that arcLength contiguous points differ
 * from the centre by at least s in the corner's direction; 0 at non-corners) for every pixel
 * of the region; pixels closer than circleRadius to an image edge are 0. rymFastNSuppress
 * keeps only corners whose score is not below any of their eight neighbours' (neighbours
 * beyond the region are tested for real). *pCount receives the number of corners written.
 * The region is cut to the image: pCorner and pScore are the first pixel of the cut region.
 * Returns, checked in this order, with nothing written on error:
 *   rymErrNullPointer    pSrc, pCorner, pSpec, pBuffer or pCount null;
 *   rymErrBadSize        roiSize below 1;
 *   rymErrBadSpec        a block rymiFastNInit did not write (byte 0 not 1 to 8, tag, or a
 *                        thresholdInt below 0);
 *   rymErrBadElemType, rymErrChannelCount (the spec's type and channels);
 *   rymErrBadSize        the spec's width or height below 1;
 *   rymErrBadArgument, rymErrOutOfRange (the spec's mode and bins, as rymiFastNGetSize);
 *   rymErrNullPointer    rymFastNScore with pScore null;
 *   rymErrBadArgument, rymErrOutOfRange (the spec's radius and arc length);
 *   rymErrBadStep        srcStep below W, or cornerStep (scoreStep with rymFastNScore) below
 *                        the width of the cut region;
 *   rymErrInPlace        pCorner equal to pSrc;
 *   rymErrSizeOverLimit  a region rymiFastNGetBufferSize refuses;
 *   rymWarnRoiClipped    the region did not lie wholly inside the image: it was cut and
 *                        processed, or (nothing left of it) nothing was written, pCount
 *                        included;
 *   rymOk. */
RYM_API RymResult rymiFastN_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pCorner, int cornerStep,
                                   uint8_t* pScore, int scoreStep, int* pCount, RymPoint32 roiOffset,
                                   RymSize32 roiSize, const uint8_t* pSpec, uint8_t* pBuffer);
/* The corners (non-zero bytes) of a corner image in raster order as records; the first
 * min(count, maxLen) are written, *pCount receives count. Orientation and score fields come
 * from the images when the spec's mode has rymFastNOrientation and rymFastNScore. Returns,
 * checked in this order, with nothing written on error: pCorner, pList, pCount or pSpec null
 * rymErrNullPointer; roiSize below 1 or maxLen below 0 rymErrBadSize; rymErrBadSpec,
 * rymErrBadElemType, rymErrChannelCount, rymErrBadArgument, rymErrOutOfRange from the spec as
 * for the detector; rymFastNScore with pScore null rymErrNullPointer; cornerStep (scoreStep
 * with rymFastNScore) below roiSize.width rymErrBadStep; rymOk. */
RYM_API RymResult rymiFastN2DToVec_8u(const uint8_t* pCorner, int cornerStep, const uint8_t* pScore,
                                      int scoreStep, RymFastNCornerRecord* pList, RymSize32 roiSize,
                                      int maxLen, int* pCount, const uint8_t* pSpec);

/* 3x3 peaks: the pixels of the region, at least margin pixels from its edges, whose magnitude
 * exceeds threshold and which are the largest value of their neighbourhood (positive pixels)
 * or the smallest (zero and negative pixels), as RymPoint32 {x, y} in raster order, at most
 * maxPoints of them. norm rymNormInf takes the 3x3 neighbourhood, rymNormL1 the pixel and its
 * four direct neighbours. 32f: equal within 2^-126 counts as the extreme; a neighbourhood
 * holding a NaN gives no peak. 32s: |v| in two's complement (-2147483648 is never a peak).
 * Ties: every pixel equal to its neighbourhood's extreme is a peak. No border rule is used.
 * Returns, checked in this order, with nothing written on error:
 *   rymErrNullPointer     pSrc, pPoints, pPointCount or pBuffer null;
 *   rymErrBadSize         height, width, maxPoints or margin below 1; margin above half the
 *                         width, then above half the height;
 *   rymErrBadStep         srcStep below 4 W;
 *   rymErrStepNotMultiple srcStep not a multiple of 4;
 *   rymErrBadArgument     norm not rymNormInf or rymNormL1;
 *   rymErrSizeOverLimit   a width rymiFindPeaks3x3GetBufferSize refuses;
 *   rymOk                 (a full list is no error: *pPointCount is maxPoints).
 * A full list holds the first maxPoints peaks in raster order, not the strongest: asking for
 * the 200 strongest corners with maxPoints 200 gives peaks from the top of the image. For the
 * strongest, pass maxPoints large enough for every peak ((W - 2 margin)(H - 2 margin), the
 * pixels inside the margins, always suffices: ties make every pixel of a plateau a peak), or
 * raise threshold until *pPointCount is below maxPoints, then sort the list by the values at
 * the points. */
RYM_API RymResult rymiFindPeaks3x3_32f_C1R(const float* pSrc, int srcStep, RymSize32 roiSize, float threshold,
                                           RymPoint32* pPoints, int maxPoints, int* pPointCount, RymNormCode norm,
                                           int margin, uint8_t* pBuffer);
RYM_API RymResult rymiFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RymSize32 roiSize,
                                           int32_t threshold, RymPoint32* pPoints, int maxPoints,
                                           int* pPointCount, RymNormCode norm, int margin, uint8_t* pBuffer);
/* Work-buffer bytes of both peak searches for regions up to roiWidth wide:
 * ((roiWidth + 5) >> 2) * 128 + 32. Checks: pBufferSize null rymErrNullPointer; roiWidth below 1
 * rymErrBadSize; a size beyond int32 rymErrSizeOverLimit. */
RYM_API RymResult rymiFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize);
RYM_API RymResult rymiFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize);
/* (end of corner and feature detection declarations) */

/* ---- Harris corner response and line suppression ----
 * Gradient filter of both operations: a RymGradFilterKind (with the Codes above). */

/* Work-buffer bytes of rymiHarrisCorner_8u32f_C1R (dataType rymElem8u) or
 * rymiHarrisCorner_32f_C1R (rymElem32f) for a region, mask and window, covering every filter
 * kind and border code; rymiLineSuppressionGetBufferSize is the same query (rymElem8u for
 * rymiLineSuppression_8u_C1R). Returns, checked in this order, the size written only on
 * success: pBufferSize null rymErrNullPointer; width or height below 1 rymErrBadSize;
 * filterMask not rymMask3x3 or rymMask5x5 rymErrBadMaskSize; dataType not rymElem8u or
 * rymElem32f rymErrBadElemType; numChannels not 1 rymErrChannelCount; avgWndSize 0 or
 * 2^31 and more rymErrBadSize; a size beyond int32 rymErrSizeOverLimit; rymOk. */
RYM_API RymResult rymiHarrisCornerGetBufferSize(RymSize32 roiSize, RymMaskCode filterMask, uint32_t avgWndSize,
                                                RymElemType dataType, int numChannels, int* pBufferSize);
RYM_API RymResult rymiLineSuppressionGetBufferSize(RymSize32 roiSize, RymMaskCode filterMask, uint32_t avgWndSize,
                                                   RymElemType dataType, int numChannels, int* pBufferSize);

/* Harris corner response of every region pixel: the gradient (dx, dy) by filterKind, the
 * means Sxx, Sxy, Syy of dx dx, dx dy, dy dy over the A x A window (A = avgWndSize; columns
 * x - (A-1)/2 to x + A/2, rows likewise), then, in float with the fused steps rounded once,
 * t = Sxx + Syy, d = fma(Sxx, Syy, -Sxy Sxy), u = k t, pDst = c fma(-u, t, d), where
 * c = A^4 scale rounded once to float. Beyond the image the gradient takes its pixels from
 * the border rule (rymBorderReplicate, rymBorderMirror, rymBorderConstant with borderValue,
 * with any side flags; 0xF0: all in memory) and the products are continued by the rule
 * (0.0 under the constant rule); flagged sides are read from memory, (A-1)/2 + r pixels
 * above and left of the region and A/2 + r below and right (r = 1 for rymMask3x3, 2 for
 * rymMask5x5). The work buffer (any address) needs the bytes the size query reports.
 * Bands of rows with the side flags do not give the bytes of one whole-image call: the
 * window sums run down the region from its first row, so the last bits differ.
 * Returns, checked in this order, with nothing written on error:
 *   rymErrNullPointer     pSrc, pDst or pBuffer null;
 *   rymErrBadSize         width or height below 1;
 *   rymErrStepNotMultiple dstStep (32f: srcStep or dstStep) not a multiple of 4;
 *   rymErrBadMaskSize     Sobel with a mask other than 33 and 55, Scharr or central with one
 *                         other than 33; rymErrBadFilterKind any other filterKind;
 *   rymErrBadBorder       borderType above 255, or other than 0xF0 with a rule other than
 *                         1, 3, 6;
 *   rymErrBadSize         avgWndSize below 1 as a signed int;
 *   rymErrBadStep         srcStep or dstStep shorter than the region's row;
 *   rymErrInPlace         pSrc equal to pDst;
 *   rymErrSizeOverLimit   a region whose work buffer the size query cannot report, or a
 *                         work-buffer layout beyond int32 bytes;
 *   rymOk. */
RYM_API RymResult rymiHarrisCorner_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                           RymSize32 roiSize, RymGradFilterKind filterKind,
                                           RymMaskCode filterMask, uint32_t avgWndSize, float k, float scale,
                                           int borderType, float borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiHarrisCorner_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                             RymSize32 roiSize, RymGradFilterKind filterKind,
                                             RymMaskCode filterMask, uint32_t avgWndSize, float k,
                                             float scale, int borderType, uint8_t borderValue,
                                             uint8_t* pBuffer);

/* Line suppression: pDst is pFeature except where the averaged gradient covariance of pSrc
 * (as rymiHarrisCorner_8u32f_C1R forms it) has one dominant direction: with t = Sxx + Syy and
 * d = fma(Sxx, Syy, -Sxy Sxy), the pixel is 0 when t t > threshold d (a NaN or equality
 * keeps the feature pixel). Border rules: rymBorderReplicate, rymBorderConstant with
 * borderValue, with any side flags, or 0xF0; not the mirror rule.
 * Returns, checked in this order, with nothing written on error:
 *   rymErrNullPointer     pSrc, pDst, pFeature or pBuffer null;
 *   rymErrBadSize         width or height below 1;
 *   rymErrBadMaskSize, rymErrBadFilterKind  as rymiHarrisCorner_8u32f_C1R;
 *   rymErrBadBorder       borderType above 255, or other than 0xF0 with a rule other than 1, 6;
 *   rymErrBadSize         avgWndSize below 1 as a signed int;
 *   rymErrBadStep         srcStep, featureStep or dstStep shorter than the region's row;
 *   rymErrInPlace         pFeature equal to pDst, then pSrc equal to pDst;
 *   rymErrSizeOverLimit   a region whose work buffer the size query cannot report, or a
 *                         work-buffer layout beyond int32 bytes;
 *   rymOk. */
RYM_API RymResult rymiLineSuppression_8u_C1R(const uint8_t* pSrc, int srcStep, const uint8_t* pFeature,
                                             int featureStep, uint8_t* pDst, int dstStep, RymSize32 roiSize,
                                             RymGradFilterKind filterKind, RymMaskCode filterMask,
                                             uint32_t avgWndSize, float threshold, int borderType,
                                             uint8_t borderValue, uint8_t* pBuffer);
/* (end of Harris and line suppression declarations) */

/* ---- Corner and feature detection: eigen analysis of the gradient covariance -------------
 * At every pixel of a one-channel region: the x and y derivatives gx, gy (kernelKind below,
 * derivSize 3 or 5), the products gx gx, gx gy, gy gy averaged over a windowSize x windowSize
 * box (windowSize 3 or 5) into Sxx, Sxy, Syy, and the eigen-decomposition of
 * s [[Sxx, Sxy], [Sxy, Syy]], s = 1 / (255 * 2^(2 derivSize - 2)) as a float (1/4080 or
 * 1/65280), times 0.6125f for Scharr. 8u sources take 16-bit derivatives; the factor is the
 * same for both source types.
 *   EigenValsVecs: six floats per pixel (24 bytes): l1 >= l2, then the unit eigenvectors
 *   (x1, y1) of l1 and (x2, y2) of l2 of the matrix with Sxy replaced by sigma Sxy (sigma -1
 *   for the Sobel kinds, +1 for Scharr). Six zeros where the matrix is degenerate:
 *   0.001 max(a, c) above min(a, c) or above a c - b b (a = s Sxx, b = s Sxy, c = s Syy).
 *   Where 0.001 max(a, c) is above |b| the vectors are (0, 1) and (1, 0) whichever of a and c
 *   is larger. The pixels of whole groups of four from the row start form their sums as
 *   fused multiply-adds, the last 1 to 3 pixels of a row as separate steps.
 *   MinEigenVal: one float per pixel, (s / 2) ((Sxx + Syy) - sqrt((Sxx - Syy)^2 + 4 Sxy^2)),
 *   the sum under the root one fused step; not clamped at 0.
 * The forms without Border are their Border twins with borderType rymBorderReplicate and
 * borderValue 0. borderType: exactly rymBorderAllInMemory (0xF0), or a code below 256 whose
 * low nibble is rymBorderReplicate, rymBorderMirror or rymBorderConstant, with any side
 * flags: the derivatives read a flagged side's pixels (1 or 2 rows or columns) from memory
 * and make up the others by the rule; the averaging uses the rule alone (mirror for 0xF0)
 * with borderValue, so bands of rows differ from one whole-image call near their edges. pBuffer: at least the bytes the GetBufferSize of the source type reports
 * for the region, derivSize and windowSize (any alignment; holds nothing between calls).
 * Returns, checked in this order, with the destination untouched on every error:
 *   rymErrNullPointer     pSrc, pDst or pBuffer null;
 *   rymErrBadSize         width or height below 1;
 *   rymErrBadStep         srcStep below the source row (4 W for 32f, W for 8u), dstStep
 *                         below 24 W (EigenValsVecs) or 4 W (MinEigenVal);
 *   rymErrStepNotMultiple dstStep, or a 32f srcStep, not a multiple of 4;
 *   rymErrBadSize         derivSize not 3 or 5 for the Sobel kinds, not 3 for Scharr;
 *   rymErrBadArgument     kernelKind not a RymEigenKernelKind;
 *   rymErrBadSize         windowSize not 3 or 5;
 *   rymErrBadBorder       (Border forms) borderType not one of the codes above;
 *   rymErrSizeOverLimit   the work buffer the region needs exceeds 2^31 - 1 bytes (no size
 *                         query can report it);
 *   rymErrInPlace         (32f sources) the work buffer overlaps the source pixels the
 *                         derivatives read;
 *   rymOk. */
typedef enum RymEigenKernelKind RYM_ENUM_BASE {
  rymEigenKernelSobelNegX = 0, /* Sobel, x derivative left minus right; derivSize 3 or 5 */
  rymEigenKernelScharr = 1,    /* Scharr, right minus left; derivSize 3 */
  rymEigenKernelSobel = 2      /* Sobel, right minus left; derivSize 3 or 5 */
} RymEigenKernelKind;

RYM_API RymResult rymiEigenValsVecsBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                  RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                                  int windowSize, int borderType, float borderValue,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiEigenValsVecsBorder_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                                    int windowSize, int borderType, uint8_t borderValue,
                                                    uint8_t* pBuffer);
RYM_API RymResult rymiEigenValsVecs_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                            RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                            int windowSize, uint8_t* pBuffer);
RYM_API RymResult rymiEigenValsVecs_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                              RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                              int windowSize, uint8_t* pBuffer);
RYM_API RymResult rymiMinEigenValBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                RymSize32 roiSize, RymEigenKernelKind kernelKind,
                                                int derivSize, int windowSize, int borderType,
                                                float borderValue, uint8_t* pBuffer);
RYM_API RymResult rymiMinEigenValBorder_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                  RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                                  int windowSize, int borderType, uint8_t borderValue,
                                                  uint8_t* pBuffer);
RYM_API RymResult rymiMinEigenVal_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                          RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                          int windowSize, uint8_t* pBuffer);
RYM_API RymResult rymiMinEigenVal_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                            RymSize32 roiSize, RymEigenKernelKind kernelKind, int derivSize,
                                            int windowSize, uint8_t* pBuffer);
/* Work-buffer bytes of both results for a source type (each size under two names), with
 * A = (W + 15) & ~15 and L the bytes rymiFilterLowpassGetBufferSize_32f_C1R reports for
 * windowSize: L + 20 A H + 224 for 32f sources, L + 16 A H + 224 for 8u (W = 100, H = 50:
 * 122520 for 32f with windowSize 3, 124616 with 5, 100120 for 8u with 3; W = H = 1: 2776 for
 * 32f with 3); derivSize does not change it. Returns, checked in this order, with
 * *pBufferSize written only on success: rymErrNullPointer (pBufferSize null); rymErrBadSize
 * (width or height below 1, derivSize not 3 or 5, windowSize not 3 or 5);
 * rymErrSizeOverLimit (the size does not fit an int); rymOk. */
RYM_API RymResult rymiEigenValsVecsGetBufferSize_32f_C1R(RymSize32 roiSize, int derivSize, int windowSize,
                                                         int* pBufferSize);
RYM_API RymResult rymiMinEigenValGetBufferSize_32f_C1R(RymSize32 roiSize, int derivSize, int windowSize,
                                                       int* pBufferSize);
RYM_API RymResult rymiEigenValsVecsGetBufferSize_8u32f_C1R(RymSize32 roiSize, int derivSize, int windowSize,
                                                           int* pBufferSize);
RYM_API RymResult rymiMinEigenValGetBufferSize_8u32f_C1R(RymSize32 roiSize, int derivSize, int windowSize,
                                                         int* pBufferSize);
/* (end of eigen analysis declarations) */

/* ---- Image pyramids: level sizes, descriptor, layer-down spec ---------------------------- */
/* A Gaussian pyramid: level 0 is the image, each level above it the one below filtered and
 * resampled at the rate (usually 2) by rymiPyramidLayerDown_*, with the kernel 1 4 6 4 1 (five
 * int16 taps for 8u and 16u, any scale: the spec normalises them; 1 4 6 4 1 or their sixteenths
 * as f32 taps for 32f); rymiPyramidLayerUp_* goes one level the other way. The sequence: level
 * sizes (rymiGetPyramidDownROI), a descriptor that lists the levels (rymiPyramidInit; the
 * caller fills in each level's image and step), one layer-down spec per element type and
 * channel count, one call per level. The descriptor is what the tracker reads.
 *
 * Pyramid mode: the mode argument of the layer-down and layer-up Init functions. It is an int
 * word (see the note on enums above); its one value is rymPyramidGaussian: filter with the
 * caller's kernel, the pixels beyond every edge mirrored, then resample at the rate. Any other
 * value gives rymErrBadArgument. */
typedef enum RymPyramidMode RYM_ENUM_BASE {
  rymPyramidGaussian = 2
} RymPyramidMode;

/* Level sizes. Each side is treated alone, in single precision on the side converted to float
 * and the rate, conversions truncating toward zero; a product of 2^31 or more counts as
 * INT32_MAX. With M(n) = max(trunc(n * rate), n + 1), the up range of a side n is [1, M(1)]
 * for n = 1 and [M(n - 1) + 1, M(n)] otherwise; the ranges tile the positive integers, and the
 * down size of a side s is the one d whose up range holds s (rate 2: 640x480 -> 320x240 ->
 * ... -> 3x2 -> 2x1 -> 1x1; 15 -> 8, 5 -> 3, 4 -> 2; rate 10: 11 -> 2). A side longer than 1
 * always shrinks, so a region reaches 1x1 after at most max(width, height) - 1 down steps.
 * Rates are (1, 10]: 1.0 and NaN are refused, 10.0 is accepted.
 * Domain of UpROI: sides up to 2^23 (8388608). There the single-precision products are close
 * enough that every side's range holds at least one size; above it, consecutive sides can
 * give the same product (at rate 2 from 2^24 + 1: a smallest size above the largest), so
 * UpROI refuses those sides. DownROI takes every side.
 * Checks, in order: a null output (UpROI: the smallest, then the largest) rymErrNullPointer;
 * height, then width below 1 rymErrBadSize; a rate outside (1, 10] rymErrBadArgument; UpROI:
 * a side above 2^23 rymErrSizeOverLimit. */
RYM_API RymResult rymiGetPyramidUpROI(RymSize32 srcRoi, RymSize32* pDstRoiMin, RymSize32* pDstRoiMax,
                                      float rate);
RYM_API RymResult rymiGetPyramidDownROI(RymSize32 srcRoi, RymSize32* pDstRoi, float rate);

/* The pyramid descriptor lists levels 0 (the base) to `level`: each level's size (the down size
 * of the one before), scale (1.0, then times 1/rate computed in double) and the caller's image
 * pointer and row step in bytes (Init writes null and 0; the caller fills them in). The 48-byte
 * header sits at the first byte of the caller's memory; its last four bytes are left as they
 * were. Init takes memory at any address, but to use the header as the struct
 * (pyr->sizes[i], pyr->images[i] = ...) the memory must be 8-byte aligned, the struct's
 * alignment (memory from malloc or new is); elsewhere read and write the header with memcpy.
 * The arrays follow at 8-byte alignment wherever the memory starts (their entries may be used
 * directly), sizes first, then images, scales and steps, each with room for level + 2 entries
 * of 8 bytes. The requested level is clamped to the number of down steps
 * to 1x1 (640x480 at rate 2: 10). The descriptor holds pointers into its own memory: it must
 * not be moved or copied after Init. The work buffer is scratch for Init only.
 * Sizes: descriptor 152 + 52 * (stored level) bytes (640x480, rate 2: level 3 -> 308, level
 * 20 -> 672), work buffer 8 * max(width, height) (5120).
 * GetSize checks, in order: pPyrSize null, then pBufSize null rymErrNullPointer; height, then
 * width below 1 rymErrBadSize; level below 1, then a rate outside (1, 10] rymErrBadArgument; a
 * size beyond int32 rymErrSizeOverLimit. Init: ppPyr, pPyrMem, then pBuffer null
 * rymErrNullPointer; height, then width below 1 rymErrBadSize; a rate outside (1, 10] or level
 * below 1 rymErrBadArgument; a region whose sizes GetSize refuses rymErrSizeOverLimit. */
typedef struct RymPyramidSpec {
  uint8_t** images;  /* level + 1 image pointers, filled by the caller */
  RymSize32* sizes;  /* level + 1 sizes, the base first */
  double* scales;    /* level + 1 scales, 1.0 first */
  int32_t* steps;    /* level + 1 row steps in bytes, filled by the caller */
  void* state;       /* null */
  int32_t level;     /* the top level */
  int32_t reserved;  /* not written by Init */
} RymPyramidSpec;

RYM_API RymResult rymiPyramidGetSize(int* pPyrSize, int* pBufSize, int level, RymSize32 roiSize,
                                     float rate);
RYM_API RymResult rymiPyramidInit(RymPyramidSpec** ppPyr, int level, RymSize32 roiSize, float rate,
                                  uint8_t* pPyrMem, uint8_t* pBuffer);

/* The layer-down spec serves the layer-down operations of one element type and channel count
 * (8u, 16u, 32f; one channel or three interleaved) for sources no larger than the region given
 * to Init: a normalised symmetric copy of the caller's kernel (odd size k >= 3; only the left
 * half and the centre are used, mirrored; int16 taps scaled to a sum of 2^13 for 8u and 2^12
 * for 16u in fixed point, f32 taps divided by their sum; taps summing to zero are kept
 * unscaled), a work area, and, when both sides of the region exceed k, the level sizes from
 * the region down to 1x1 and the filter stage's tables. Its 64-byte header sits at the first
 * byte of the caller's memory (any alignment; read it with memcpy where needed); the areas
 * behind it are 32-byte aligned. The spec holds pointers into itself: it must not be moved or
 * copied after Init. Every layer-down call writes scratch into its spec, so one spec serves
 * one call at a time.
 * GetSize reports the spec bytes and the bytes of a work buffer (8 * max(width, height)) that
 * Init uses as scratch only and that may be null when a side is not larger than k (16u C1,
 * 100x80, rate 2, k 5: 36058 and 800; 8u C1: 20638; 5x5, k 5: 16u C1 1486 and 40, 8u C1 1416,
 * 8u C3 2196, 16u C3 2406, 32f C1 1636, 32f C3 2836). The work area covers what a call on any
 * source no larger than the region writes there, so some regions report more than the plain
 * formula (32f C1, 4x1000, k 5).
 * GetSize checks, in order: pSpecSize, then pBufSize null rymErrNullPointer; height, then
 * width below 1 rymErrBadSize; a rate outside (1, 10] rymErrBadArgument; kernelSize below 3,
 * then even, rymErrBadArgument; a size beyond int32 rymErrSizeOverLimit.
 * Init checks, in order: mode other than rymPyramidGaussian rymErrBadArgument (before any
 * pointer); ppSpec,
 * pKernel or pSpecMem null rymErrNullPointer; pBuffer null while width and height both exceed
 * kernelSize rymErrNullPointer; height, then width below 1 rymErrBadSize; a rate outside
 * (1, 10] rymErrBadArgument; kernelSize below 3 or even rymErrBadArgument; a size beyond
 * int32 rymErrSizeOverLimit. Init returns rymOk, or rymWarnKernelNotSymmetric when the right
 * half of the kernel differs from the left (the spec is complete either way), and stores
 * pSpecMem in *ppSpec. */
typedef struct RymPyramidLayerDownSpec {
  void* kernel;           /* the kernel copy: k int16 taps (8u, 16u) or f32 taps (32f) */
  void* work;             /* the work area */
  void* tables;           /* the filter stage's tables (internal layout) */
  RymSize32* levelSizes;  /* levelCount + 1 level sizes, the region first and 1x1 last; null
                             when a side of the region is not larger than k */
  int32_t levelCount;     /* the down steps to 1x1 (not written with levelSizes null) */
  int32_t kernelSize;     /* k */
  int32_t elemType;       /* RymElemType of the variant */
  int32_t width;          /* the region given to Init */
  int32_t height;
  int32_t mode;           /* rymPyramidGaussian */
  float rate;             /* the rate given to Init */
  int32_t ready;          /* 1 once Init has finished */
} RymPyramidLayerDownSpec;

RYM_API RymResult rymiPyramidLayerDownGetSize_8u_C1R(RymSize32 roiSize, float rate, int kernelSize,
                                                     int* pSpecSize, int* pBufSize);
RYM_API RymResult rymiPyramidLayerDownGetSize_8u_C3R(RymSize32 roiSize, float rate, int kernelSize,
                                                     int* pSpecSize, int* pBufSize);
RYM_API RymResult rymiPyramidLayerDownGetSize_16u_C1R(RymSize32 roiSize, float rate, int kernelSize,
                                                      int* pSpecSize, int* pBufSize);
RYM_API RymResult rymiPyramidLayerDownGetSize_16u_C3R(RymSize32 roiSize, float rate, int kernelSize,
                                                      int* pSpecSize, int* pBufSize);
RYM_API RymResult rymiPyramidLayerDownGetSize_32f_C1R(RymSize32 roiSize, float rate, int kernelSize,
                                                      int* pSpecSize, int* pBufSize);
RYM_API RymResult rymiPyramidLayerDownGetSize_32f_C3R(RymSize32 roiSize, float rate, int kernelSize,
                                                      int* pSpecSize, int* pBufSize);
RYM_API RymResult rymiPyramidLayerDownInit_8u_C1R(RymPyramidLayerDownSpec** ppSpec, RymSize32 roiSize,
                                                  float rate, const int16_t* pKernel, int kernelSize,
                                                  int mode, uint8_t* pSpecMem, uint8_t* pBuffer);
RYM_API RymResult rymiPyramidLayerDownInit_8u_C3R(RymPyramidLayerDownSpec** ppSpec, RymSize32 roiSize,
                                                  float rate, const int16_t* pKernel, int kernelSize,
                                                  int mode, uint8_t* pSpecMem, uint8_t* pBuffer);
RYM_API RymResult rymiPyramidLayerDownInit_16u_C1R(RymPyramidLayerDownSpec** ppSpec,
                                                   RymSize32 roiSize, float rate,
                                                   const int16_t* pKernel, int kernelSize, int mode,
                                                   uint8_t* pSpecMem, uint8_t* pBuffer);
RYM_API RymResult rymiPyramidLayerDownInit_16u_C3R(RymPyramidLayerDownSpec** ppSpec,
                                                   RymSize32 roiSize, float rate,
                                                   const int16_t* pKernel, int kernelSize, int mode,
                                                   uint8_t* pSpecMem, uint8_t* pBuffer);
RYM_API RymResult rymiPyramidLayerDownInit_32f_C1R(RymPyramidLayerDownSpec** ppSpec,
                                                   RymSize32 roiSize, float rate,
                                                   const float* pKernel, int kernelSize, int mode,
                                                   uint8_t* pSpecMem, uint8_t* pBuffer);
RYM_API RymResult rymiPyramidLayerDownInit_32f_C3R(RymPyramidLayerDownSpec** ppSpec,
                                                   RymSize32 roiSize, float rate,
                                                   const float* pKernel, int kernelSize, int mode,
                                                   uint8_t* pSpecMem, uint8_t* pBuffer);
/* One pyramid level down, 16u and 32f: the source is filtered with the spec's kernel in both
 * directions, the pixels beyond every edge mirrored without repeating the edge pixel, into the
 * spec's work area, then resampled into the destination: every second pixel of every second
 * row when the spec's rate lies in [1.99998, 2.00002] and the destination is the source halved
 * and rounded up, else bilinearly at the positions x * rate, rows first. 16u works at eight
 * times the pixel scale with truncating fixed-point steps and writes (v + 4) >> 3 clamped to
 * 0..65535. The destination must be the next level: the entry after the source's in the spec's
 * level table, or else rymiGetPyramidDownROI of the source at the spec's rate. The spec must
 * come from the Init of the same type and channel count, at its own address, for a region at
 * least as large as the source. The call writes scratch into the spec block, so only one call
 * at a time may use a given block.
 * Checks, in order: pSrc, pDst or pSpec null rymErrNullPointer; source height or width below 1
 * rymErrBadSize; srcStep below a source row, then dstStep below a destination row,
 * rymErrBadStep; a step not a multiple of the element size rymErrStepNotMultiple; the spec's
 * rate outside (1, 10] rymErrBadArgument (so a zeroed block fails here); a spec its Init did
 * not write for this type and channel count at this address rymErrBadSpec; a source wider or taller than the spec's region
 * rymErrBadSize; a destination other than the next level rymErrBadSize; a source that is not
 * one of the table's levels with the spec's ready field not 1 rymErrBadArgument. */
RYM_API RymResult rymiPyramidLayerDown_16u_C1R(const uint16_t* pSrc, int srcStep, RymSize32 srcRoi,
                                               uint16_t* pDst, int dstStep, RymSize32 dstRoi,
                                               const RymPyramidLayerDownSpec* pSpec);
RYM_API RymResult rymiPyramidLayerDown_16u_C3R(const uint16_t* pSrc, int srcStep, RymSize32 srcRoi,
                                               uint16_t* pDst, int dstStep, RymSize32 dstRoi,
                                               const RymPyramidLayerDownSpec* pSpec);
RYM_API RymResult rymiPyramidLayerDown_32f_C1R(const float* pSrc, int srcStep, RymSize32 srcRoi,
                                               float* pDst, int dstStep, RymSize32 dstRoi,
                                               const RymPyramidLayerDownSpec* pSpec);
RYM_API RymResult rymiPyramidLayerDown_32f_C3R(const float* pSrc, int srcStep, RymSize32 srcRoi,
                                               float* pDst, int dstStep, RymSize32 dstRoi,
                                               const RymPyramidLayerDownSpec* pSpec);
/* One pyramid level down, 8u: as the 16u and 32f operations above, with a work image of int16
 * values at eight times the pixel scale (row pass >> 8, column pass scaled by 2^-15, limited
 * to the int16 range); a work value v becomes the byte clamp((v + 4) >> 3, 0, 255). One channel
 * with a spec built for a rate in (1.99998, 2.00002), a source larger than the kernel in both
 * sides, a five-tap kernel and the destination the source halved and rounded up: one fused pass
 * filters the even rows and columns straight into the destination, rounding once with the
 * offset 3 * 2^16 before >> 18, so pixels may differ by one from the two-stage route. Every
 * other case takes the work image and the resampling of the 16u and 32f operations.
 * Neither 8u route is the correctly rounded 1 4 6 4 1 value. On the bundled photos
 * (examples/data: camera.pgm, 512x512 grey; coffee.ppm, 600x400 colour), rate 2, kernel
 * 1 4 6 4 1, each level made from the library's level below it, against the exact 1 4 6 4 1
 * level of the same 8u input rounded half up: the two-stage route (three channels: coffee.ppm,
 * and camera.pgm with its value in all three) gives one more at 5.6-6.3% of the samples of
 * levels 1 to 3 (never one less; at exact fractions 0.4375 to 0.496), the fused one-channel
 * route (camera.pgm) one more or one less at 8.0-8.2%; no sample is off by two. Against the
 * exact pyramid of the 8u photo, rounded once, chained levels drift further: level 2 11.2%
 * (fused) and 12.6-13.1% (two-stage) of the samples, level 3 12.4% and 17.8-20.1%
 * (tests/pyramid/down/layer_down_8u_rounding_test.cc prints these figures). 16u and 32f give
 * correctly rounded levels; use them where the last unit matters.
 * Placement: both 8u routes round by a pixel's column in the region. The fused pass forms the
 * destination columns that lie in whole groups of eight (the first 8 floor(floor(W / 2) / 8))
 * in pairs whose carry passes from the even into the odd column, and the rest exactly; the
 * two-stage route rounds the work elements in whole groups of eight to nearest even and
 * truncates the row's tail. So a crop and its full image can differ by one where the same
 * source pixels land in another group or in the tail, even where the crop starts at an even
 * column.
 * Checks, in the order of the 16u and 32f operations; 8u has no step-multiple test. */
RYM_API RymResult rymiPyramidLayerDown_8u_C1R(const uint8_t* pSrc, int srcStep, RymSize32 srcRoi,
                                              uint8_t* pDst, int dstStep, RymSize32 dstRoi,
                                              const RymPyramidLayerDownSpec* pSpec);
RYM_API RymResult rymiPyramidLayerDown_8u_C3R(const uint8_t* pSrc, int srcStep, RymSize32 srcRoi,
                                              uint8_t* pDst, int dstStep, RymSize32 dstRoi,
                                              const RymPyramidLayerDownSpec* pSpec);
/* (end of pyramid declarations) */
/* ---- Image statistics: mean, mean and standard deviation, minimum and maximum ----------- */

/* Statistics of one image region. Layouts: C1R (every pixel of a one-channel region), C1MR
 * (the pixels whose 8u mask byte is nonzero; the mask has the region's size and its own
 * step), C3CR (every pixel of a three-channel region, through the channel of interest coi,
 * 1..3: element 3x + coi - 1 of the row) and C3CMR (both). A pixel whose mask byte is zero
 * takes no part, whatever its value (a NaN there reaches no result). Rows start y * step bytes
 * after the pointer; steps are in bytes. The images are only read; results are written only
 * on rymOk or a warning, never on an error. Sums of 8u and 16u images are exact for any size;
 * 32f images are summed in single precision within a row, in a fixed grouping that is part of
 * the result (the same bits on every processor), and in double precision across rows.
 *
 * rymiMean_*: the mean of the selected pixels into *pMean (0.0 when the mask selects none).
 * Returns, checked in this order: rymErrNullPointer (pSrc, pMask or pMean null);
 * rymErrBadSize (width or height below 1); then by type: 8u: rymErrBadStep (srcStep below
 * the row's bytes, maskStep below the width); 16u: rymErrBadStep (srcStep),
 * rymErrStepNotMultiple (srcStep odd), rymErrBadStep (maskStep); 32f: rymErrBadStep (srcStep
 * or maskStep), rymErrStepNotMultiple (srcStep not a multiple of 4); then (C3CMR)
 * rymErrChannelOfInterest (coi outside 1..3); rymOk. */
RYM_API RymResult rymiMean_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                  RymSize32 roiSize, double* pMean);
RYM_API RymResult rymiMean_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                  RymSize32 roiSize, double* pMean);
RYM_API RymResult rymiMean_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                  RymSize32 roiSize, double* pMean);
RYM_API RymResult rymiMean_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                   RymSize32 roiSize, int coi, double* pMean);
RYM_API RymResult rymiMean_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                   RymSize32 roiSize, int coi, double* pMean);
RYM_API RymResult rymiMean_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                   RymSize32 roiSize, int coi, double* pMean);

/* rymiMean_StdDev_*: the mean and the population standard deviation (dividing by the count)
 * of the selected pixels. Both result pointers are optional (a null one is skipped; one
 * pointer for both ends with the deviation); an empty mask gives 0.0 and 0.0. The deviation
 * is the root of |E[x^2] - mean^2|; for 32f, when (mean * 0.05) * mean > sd * sd, a second pass
 * sums the squared deviations from the mean rounded to single precision. Returns, checked
 * in this order: rymErrNullPointer (pSrc, or pMask in the masked forms); rymErrBadSize; the
 * step tests in the order of rymiMean_* for the type (the unmasked forms have no mask step);
 * (C3C forms) rymErrChannelOfInterest; rymOk. */
RYM_API RymResult rymiMean_StdDev_8u_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize, double* pMean,
                                        double* pStdDev);
RYM_API RymResult rymiMean_StdDev_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RymSize32 roiSize, double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_8u_C3CR(const uint8_t* pSrc, int srcStep, RymSize32 roiSize, int coi,
                                         double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          RymSize32 roiSize, int coi, double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_16u_C1R(const uint16_t* pSrc, int srcStep, RymSize32 roiSize, double* pMean,
                                        double* pStdDev);
RYM_API RymResult rymiMean_StdDev_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RymSize32 roiSize, double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_16u_C3CR(const uint16_t* pSrc, int srcStep, RymSize32 roiSize, int coi,
                                         double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          RymSize32 roiSize, int coi, double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_32f_C1R(const float* pSrc, int srcStep, RymSize32 roiSize, double* pMean,
                                        double* pStdDev);
RYM_API RymResult rymiMean_StdDev_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RymSize32 roiSize, double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_32f_C3CR(const float* pSrc, int srcStep, RymSize32 roiSize, int coi,
                                         double* pMean, double* pStdDev);
RYM_API RymResult rymiMean_StdDev_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          RymSize32 roiSize, int coi, double* pMean, double* pStdDev);

/* rymiMinMaxIndx_*: the smallest and the largest selected value (as float) and the position
 * (x in pixels, y in rows, relative to the region) of the first pixel in row-major order that
 * holds each. All four result pointers are optional. A NaN takes no part; when every selected
 * value is NaN both values and positions are those of the first selected pixel. -0 equals +0;
 * the value reported is the element at the reported position. Returns, checked in this
 * order: rymErrNullPointer (pSrc, or pMask in the masked forms); rymErrBadSize;
 * rymErrBadStep (srcStep below the row's bytes, then maskStep below the width);
 * rymErrStepNotMultiple (16u, 32f: srcStep not a multiple of the element size); (C3C forms)
 * rymErrChannelOfInterest; then rymWarnNoMaskPixel when a mask selects no pixel (the results
 * asked for receive 0.0 and (0, 0)), else rymOk. */
RYM_API RymResult rymiMinMaxIndx_8u_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize, float* pMinVal,
                                       float* pMaxVal, RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                        RymSize32 roiSize, float* pMinVal, float* pMaxVal,
                                        RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_8u_C3CR(const uint8_t* pSrc, int srcStep, RymSize32 roiSize, int coi,
                                        float* pMinVal, float* pMaxVal, RymPoint32* pMinIndex,
                                        RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RymSize32 roiSize, int coi, float* pMinVal, float* pMaxVal,
                                         RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_16u_C1R(const uint16_t* pSrc, int srcStep, RymSize32 roiSize, float* pMinVal,
                                       float* pMaxVal, RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                        RymSize32 roiSize, float* pMinVal, float* pMaxVal,
                                        RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_16u_C3CR(const uint16_t* pSrc, int srcStep, RymSize32 roiSize, int coi,
                                        float* pMinVal, float* pMaxVal, RymPoint32* pMinIndex,
                                        RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RymSize32 roiSize, int coi, float* pMinVal, float* pMaxVal,
                                         RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_32f_C1R(const float* pSrc, int srcStep, RymSize32 roiSize, float* pMinVal,
                                       float* pMaxVal, RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                        RymSize32 roiSize, float* pMinVal, float* pMaxVal,
                                        RymPoint32* pMinIndex, RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_32f_C3CR(const float* pSrc, int srcStep, RymSize32 roiSize, int coi,
                                        float* pMinVal, float* pMaxVal, RymPoint32* pMinIndex,
                                        RymPoint32* pMaxIndex);
RYM_API RymResult rymiMinMaxIndx_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RymSize32 roiSize, int coi, float* pMinVal, float* pMaxVal,
                                         RymPoint32* pMinIndex, RymPoint32* pMaxIndex);

/* rymiNorm_{Inf,L1,L2}_*: a norm of the selected pixels into *pNorm: Inf the largest
 * absolute value, L1 the sum of the absolute values, L2 the root of the sum of squares (0.0
 * when the mask selects none). 8u and 16u norms are exact for any size. 32f: absolute values
 * by clearing the sign bit; squares fused into their single-precision partial sum; partial
 * maxima kept by m = (m > t) ? m : t, so a NaN term replaces the running maximum and is
 * replaced by the next term it meets. Returns, checked in this order: rymErrNullPointer
 * (pSrc, pMask or pNorm null); rymErrBadSize; rymErrBadStep (srcStep below the row's bytes);
 * then 8u: rymErrBadStep (maskStep below the width); 16u, 32f: rymErrStepNotMultiple
 * (srcStep not a multiple of the element size), then rymErrBadStep (maskStep); (C3CMR)
 * rymErrChannelOfInterest (coi outside 1..3); rymOk. */
RYM_API RymResult rymiNorm_Inf_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_Inf_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_Inf_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_Inf_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_Inf_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_Inf_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_L1_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_L1_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_L1_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_L1_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_L1_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_L1_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_L2_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_L2_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_L2_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_L2_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNorm_L2_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNorm_L2_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       RymSize32 roiSize, int coi, double* pNorm);
/* (end of image statistics declarations) */
/* ---- Colour gradient to gray ------------------------------------------------------------ */
/* A three-channel gradient image (s0, s1, s2 interleaved) folded into one channel of the same
 * element type by the norm code (RymNormCode) across the channels of each pixel:
 *   rymNormInf: max(s0, s1, s2); 32f: max(|s2|, max(|s1|, |s0|)) as ordered selections, so
 *     a NaN in s0 gives NaN and one in s1 or s2 is passed over.
 *   rymNormL1: 8u ((s0 + s1 + s2) * 1365 + 2048) >> 12 (the sum / 3 rounded half up);
 *     16u ((s0 + s1 + s2) * 5461 + 8192) >> 14 (slightly below 1/3: white gives 65531);
 *     32f (|s0| + |s1|) + |s2|, not divided by 3.
 *   rymNormL2: sqrt((s0^2 + s1^2 + s2^2) / 3); 8u and 16u form the sum exactly, round it to
 *     float, divide by 3, take the root and round to nearest (ties to even) with saturation;
 *     32f adds s0^2 and s2^2 to s1^2 by fused steps.
 * Returns, checked in this order: rymErrNullPointer (pSrc or pDst null); rymErrBadSize (width
 * or height below 1); rymErrBadStep (srcStep below 3 * width elements or dstStep below width
 * elements, in bytes); rymErrStepNotMultiple (16u, 32f: a step not a multiple of the element
 * size); rymErrBadArgument (norm not 0, 1 or 2); rymOk. */
RYM_API RymResult rymiGradientColorToGray_8u_C3C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RymSize32 roiSize, RymNormCode norm);
RYM_API RymResult rymiGradientColorToGray_16u_C3C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                    int dstStep, RymSize32 roiSize, RymNormCode norm);
RYM_API RymResult rymiGradientColorToGray_32f_C3C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RymSize32 roiSize, RymNormCode norm);
/* (end of colour gradient declarations) */

/* ---- Gaussian-mixture background model ------------------------------------------------- */
/* Keeps, for every pixel of a three-channel 8u video frame, a mixture of weighted Gaussians
 * (a mean per channel and one variance shared by the channels) and updates it with each frame:
 * rymiFGMMForeground_8u_C3R classifies every pixel and writes a one-channel 8u mask (0
 * background, 255 foreground, shadowValue for a shadow when shadowDetection is nonzero);
 * rymiFGMMBackground_8u_C3R writes the model's background image (three bytes a pixel).
 *
 * The spec is built by rymiFGMMInit_8u_C3R in a caller block of the size
 * rymiFGMMGetBufferSize_8u_C3R reports (any alignment; the spec starts at its first 32-byte
 * boundary). It holds pointers into itself and records the region and maxGaussians it was
 * built for: a block that was moved or copied, or that Init did not write, gives
 * rymErrBadSpec, and a call with another region rymErrBadSize. Foreground changes the spec; it
 * must not run at once with another call on the same spec. To restart the model call Init
 * again. Parameter ranges are not checked; a gaussianCount of 0 leaves unmatched pixels
 * without a Gaussian (count 0, mask 255 unless the pixel is background).
 *
 * Block size, with r(x) = x rounded up to a multiple of 32, W x H the region and G =
 * maxGaussians: 416 + r(W H) + 3 r(8 G) + 2 r(4 W H G) + r(16 W H G) (1 x 1 with 1 Gaussian:
 * 640; 4 x 1 with 3: 864; 640 x 480 with 5: 37171808).
 *
 * Statuses, checked in this order:
 *   GetBufferSize: rymErrNullPointer (pSize), rymErrBadSize (width or height below 1),
 *     rymErrBadArgument (maxGaussians below 1 or above 255), rymErrSizeOverLimit (the size
 *     does not fit an int; *pSize is then untouched), rymOk.
 *   Init: rymErrNullPointer (pParams, then pMem), rymErrBadSize, rymErrBadArgument and
 *     rymErrSizeOverLimit as GetBufferSize, rymOk. Init takes every parameter but
 *     gaussianCount, which starts at maxGaussians.
 *   Foreground: rymErrNullPointer (pSrc, pDst, pSpec), rymErrBadStep (srcStep or dstStep
 *     below 1), rymErrBadSize (width or height below 1), rymErrBadStep (dstStep below W: mask
 *     rows must not overlap; srcStep is not compared with the row), rymErrBadArgument (pParams given and its gaussianCount negative or above the
 *     spec's maxGaussians), rymErrBadSpec, rymErrBadSize (another region than Init's), rymOk.
 *     pParams may be null; when given, all its fields replace the spec's for this and later
 *     calls. A negative or NaN learningRate, and the first frame after Init, take the
 *     automatic rate 1 / min(2 n + 2, historyLength) for the n-th frame (historyLength compared
 *     as unsigned, so a negative one never caps; 0 counts as 1).
 *   Background: rymErrNullPointer (pDst, pSpec), rymErrBadStep (dstStep below 1),
 *     rymErrBadSize, rymErrBadStep (dstStep below 3 W), rymErrBadSpec, rymErrBadSize (another region), rymOk. It does not change
 *     the spec; a pixel whose weight sum is 0 gives 0 in all three channels. Each channel
 *     is acc / wsum rounded to the nearest integer (ties to even) and saturated to 0 .. 255:
 *     a quotient of 255.5 or more (2^31 and more and +inf included) gives 255, one below 0.5
 *     (-inf included) gives 0; a NaN quotient gives 0, the integer-indefinite value of the
 *     rounding conversion saturated. */
typedef struct RymFGMMParams {
  int32_t historyLength;  /* caps the divisor of the automatic rate (unsigned) */
  int32_t gaussianCount;  /* Gaussians a pixel may hold (read by Foreground only) */
  float initialVariance;  /* variance of a new Gaussian */
  float minVariance;      /* clamps of an updated variance */
  float maxVariance;
  float backgroundFactor; /* background: squared distance below this times the variance */
  float backgroundWeight; /* weight sum that bounds the leading Gaussians */
  float matchFactor;      /* match: squared distance below this times the variance */
  float pruneFactor;      /* times the rate: subtracted from every weight, and the cut level */
  uint8_t shadowValue;    /* mask value of a shadow pixel */
  uint8_t shadowDetection; /* nonzero: foreground pixels are tested for shadow */
  float shadowRatio;      /* least brightness ratio that can count as shadow */
} RymFGMMParams;

typedef struct RymFGMMSpec RymFGMMSpec; /* opaque: the caller's block */

RYM_API RymResult rymiFGMMGetBufferSize_8u_C3R(RymSize32 roi, int maxGaussians, int* pSize);
RYM_API RymResult rymiFGMMInit_8u_C3R(RymSize32 roi, int maxGaussians, const RymFGMMParams* pParams,
                                      uint8_t* pMem);
RYM_API RymResult rymiFGMMForeground_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                            RymSize32 roiSize, RymFGMMSpec* pSpec, const RymFGMMParams* pParams,
                                            double learningRate);
RYM_API RymResult rymiFGMMBackground_8u_C3R(uint8_t* pDst, int dstStep, RymSize32 roiSize,
                                            const RymFGMMSpec* pSpec);
/* (end of background model declarations) */
/* ---- Accumulation into 32f images, absolute differences, motion history -------------------
 * Accumulation: a frame is added into a 32f accumulator in place, element by element, from
 * 8u, 16u or 32f sources (x, x1, x2 the sources as floats, d the accumulator before the call,
 * fma one rounding, all else single precision to nearest):
 *   Add            d + x (no unmasked 32f form)
 *   AddSquare      fma(x, x, d)
 *   AddProduct     fma(x1, x2, d)
 *   AddWeighted    fma(alpha, x - d, d), x - d rounded first; any alpha is accepted
 *   AddWeighted_32f_C1R writes fma(alpha, x1 - x2, x2) into pDst, which may be either source.
 * The masked (C1IMR) forms rewrite every pixel with a factor m = 1 where the mask byte is
 * nonzero and +0.0 elsewhere: fma(m, x, d), fma(m, round(x x), d), fma(round(x1 x2), m, d),
 * fma(m alpha, x - d, d). An unselected pixel so receives d + 0 t: it keeps its value for a
 * finite term t (-0.0 becomes +0.0 unless t is negative) and becomes NaN for an infinite or
 * NaN one. For 16u and 32f sources a full mask need not match the unmasked (fused) square
 * and product bit for bit. Every path gives these bits at any accumulator address.
 * Returns, checked in this order, with the accumulator (destination) untouched on error:
 *   rymErrNullPointer     any pointer null;
 *   rymErrBadSize         width or height below 1;
 *   8u sources:  rymErrBadStep a source step below W, the mask step below W or the
 *                accumulator step below 4 W; rymErrStepNotMultiple the accumulator step
 *                not a multiple of 4;
 *   16u sources: rymErrBadStep a source step below 2 W; rymErrStepNotMultiple a source step
 *                odd (two sources: their steps or-ed); rymErrBadStep the mask step below W,
 *                then the accumulator step below 4 W; rymErrStepNotMultiple the accumulator
 *                step not a multiple of 4;
 *   32f sources: rymErrBadStep a source step below 4 W, the mask step below W or the
 *                accumulator (destination) step below 4 W; rymErrStepNotMultiple any 32f
 *                step not a multiple of 4;
 *   rymOk (overflow, NaN and any alpha are computed as the formulas give). */
RYM_API RymResult rymiAdd_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                     RymSize32 roiSize);
RYM_API RymResult rymiAdd_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                      RymSize32 roiSize);
RYM_API RymResult rymiAdd_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                      float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAdd_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                       float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAdd_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                    float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddSquare_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                           RymSize32 roiSize);
RYM_API RymResult rymiAddSquare_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                            int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddSquare_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                         RymSize32 roiSize);
RYM_API RymResult rymiAddSquare_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                            int maskStep, float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddSquare_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
                                             int maskStep, float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddSquare_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddProduct_8u32f_C1IR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                            int src2Step, float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddProduct_16u32f_C1IR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                             int src2Step, float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddProduct_32f_C1IR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                          float* pSrcDst, int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddProduct_8u32f_C1IMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
                                             int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddProduct_16u32f_C1IMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                              int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
                                              int srcDstStep, RymSize32 roiSize);
RYM_API RymResult rymiAddProduct_32f_C1IMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep,
                                           RymSize32 roiSize);
RYM_API RymResult rymiAddWeighted_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                             RymSize32 roiSize, float alpha);
RYM_API RymResult rymiAddWeighted_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst,
                                              int srcDstStep, RymSize32 roiSize, float alpha);
RYM_API RymResult rymiAddWeighted_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                           RymSize32 roiSize, float alpha);
RYM_API RymResult rymiAddWeighted_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                              int maskStep, float* pSrcDst, int srcDstStep, RymSize32 roiSize,
                                              float alpha);
RYM_API RymResult rymiAddWeighted_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
                                               int maskStep, float* pSrcDst, int srcDstStep, RymSize32 roiSize,
                                               float alpha);
RYM_API RymResult rymiAddWeighted_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                            float* pSrcDst, int srcDstStep, RymSize32 roiSize, float alpha);
RYM_API RymResult rymiAddWeighted_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                          float* pDst, int dstStep, RymSize32 roiSize, float alpha);

/* Absolute differences: pDst = |pSrc1 - pSrc2| per element, or |pSrc - value| for the C forms.
 * Integer forms are exact (no wrap-around, no saturation needed); the C forms clamp the int
 * value to the element range first (300 acts as 255 for 8u, -5 as 0). 32f forms round the
 * difference (value - pSrc for AbsDiffC) and clear its sign bit, so a NaN stays NaN. The C3
 * form is the 8u one over rows of 3 W bytes. Returns, checked in this order, with pDst
 * untouched on error: rymErrNullPointer (an image pointer null); rymErrBadSize (width or
 * height below 1); rymErrBadStep (a source step, then the destination step, below the row's
 * bytes); rymErrStepNotMultiple (16u, 32f: any step not a multiple of the element size);
 * rymOk. */
RYM_API RymResult rymiAbsDiff_8u_C1R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                     uint8_t* pDst, int dstStep, RymSize32 roiSize);
RYM_API RymResult rymiAbsDiff_8u_C3R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                     uint8_t* pDst, int dstStep, RymSize32 roiSize);
RYM_API RymResult rymiAbsDiff_16u_C1R(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                      uint16_t* pDst, int dstStep, RymSize32 roiSize);
RYM_API RymResult rymiAbsDiff_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                      float* pDst, int dstStep, RymSize32 roiSize);
RYM_API RymResult rymiAbsDiffC_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                      RymSize32 roiSize, int value);
RYM_API RymResult rymiAbsDiffC_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                       RymSize32 roiSize, int value);
RYM_API RymResult rymiAbsDiffC_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                       RymSize32 roiSize, float value);

/* Motion history: with t = timestamp - duration (single precision), each history pixel
 * becomes timestamp where the silhouette is nonzero (a 32f -0.0 counts as zero, a NaN as
 * nonzero), 0 where the history is below t (strictly), and stays otherwise. Returns, checked
 * in this order, with pHistory untouched on error: rymErrNullPointer (a pointer null);
 * rymErrBadSize (width or height below 1); rymErrBadStep (silhouetteStep below the row's
 * bytes, then historyStep below 4 W); rymErrStepNotMultiple (a 16u or 32f silhouetteStep
 * not a multiple of its element size, then historyStep not a multiple of 4);
 * rymErrOutOfRange (duration below 0; a NaN duration is accepted and clears nothing); rymOk. */
RYM_API RymResult rymiUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette, int silhouetteStep,
                                                     float* pHistory, int historyStep, RymSize32 roiSize,
                                                     float timestamp, float duration);
RYM_API RymResult rymiUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette, int silhouetteStep,
                                                      float* pHistory, int historyStep, RymSize32 roiSize,
                                                      float timestamp, float duration);
RYM_API RymResult rymiUpdateMotionHistory_32f_C1IR(const float* pSilhouette, int silhouetteStep,
                                                   float* pHistory, int historyStep, RymSize32 roiSize,
                                                   float timestamp, float duration);
/* (end of accumulation, absolute difference and motion history declarations) */
/* ---- Gaussian filter with 64-bit sizes --------------------------------------------------- */
/* Use: rymiFilterGaussianGetSpecSize_L and rymiFilterGaussianGetBufferSize_L for the sizes,
 * one rymiFilterGaussianInit_L into the spec block, then any number of
 * rymiFilterGaussian_*_L calls. Sizes and steps are 64-bit and may exceed int32. Every source
 * row is filtered horizontally once into a ring of k float rows in the work buffer, and every
 * output row is made from the k ring rows around it; all arithmetic is single precision,
 * and integer outputs are rounded to nearest (the current mode) and saturated.
 *
 * Spec block: the five words below, then the half kernel h[0] .. h[r] (r = kernelSize / 2,
 * h[0] the outermost weight, h[r] the centre weight) at the first 64-byte boundary at or after
 * the block start + 20. Init also keeps a tag behind the half kernel (the reported size is
 * unchanged), by which the filters recognise the block: a block may be moved only by a
 * multiple of 64 bytes, where it works exactly as in place; moved otherwise, never written by
 * Init, or with an edited kernelSize, it is refused with rymErrBadSpec. The filters read the
 * tag at the place the kernelSize word gives. elemType is not read: a spec built for any
 * element type and channel count filters alike.
 *
 * Border codes (see RymBorderKind): above 255 rymErrBadBorder; a code whose high nibble is 0xF
 * means every side in memory, whatever its low nibble (0xF6 needs no border value); any other
 * code needs rule 1, 3 or 6. A side flag lets the filter read r rows above (0x10) or below
 * (0x20) the region, or r pixels left (0x40) or right (0x80) of each row it reads. Under rule
 * 6 the rows made up above and below the region hold the border value itself (not filtered).
 *
 * Weights: exp(-i^2 / (2 sigma^2)) for i = r .. 1, centre 1, each times the single-precision
 * reciprocal of 1 + 2 (h[0] + .. + h[r-1]). k = 3, sigma 1: e^-0.5 / (1 + 2 e^-0.5) and
 * 1 / (1 + 2 e^-0.5). A NaN sigma passes and gives NaN weights; an infinite one equal weights. */
typedef struct RymFilterGaussianSpec_L {
  int32_t kernelSize; /* odd, at least 3 */
  int32_t kernelAlign; /* 64 (checked by the filters, as reserved5) */
  int32_t elemType;    /* RymElemType given to Init; not read */
  int32_t reserved4;   /* left as the caller's block held it */
  int32_t reserved5;   /* 0 */
} RymFilterGaussianSpec_L;

/* Spec bytes 4 ((k + 1) / 2) + 128 (k = 3: 136, k = 5: 140) and init-buffer bytes 64.
 * Checks, in order: pInitBufferSize or pSpecSize null rymErrNullPointer; kernelSize below 3 or
 * even rymErrBadArgument; dataType not rymElem8u, rymElem16u, rymElem16s, rymElem32f
 * rymErrBadElemType; numChannels not 1 or 3 rymErrChannelLayout. */
RYM_API RymResult rymiFilterGaussianGetSpecSize_L(int32_t kernelSize, RymElemType dataType,
                                                  int32_t numChannels, int64_t* pSpecSize,
                                                  int64_t* pInitBufferSize);
/* Work-buffer bytes (k + 1) S + 12 k + 64 with S = (width x numChannels x 4 + 63) & ~63 (width
 * 100, one channel, k = 5: 2812). Checks, in order: pBufferSize null, then roiSize null
 * rymErrNullPointer; height or width below 1 rymErrBadSize; kernelSize below 3 or even
 * rymErrBadArgument; dataType rymErrBadElemType; numChannels rymErrChannelLayout; border code
 * not accepted rymErrBadBorder; a size beyond int64 rymErrSizeOverLimit. */
RYM_API RymResult rymiFilterGaussianGetBufferSize_L(const RymSize64* roiSize, int32_t kernelSize,
                                                    RymElemType dataType, RymBorderKind border,
                                                    int32_t numChannels, int64_t* pBufferSize);
/* Writes the spec (kernelSize, kernelAlign, elemType, word 5 and the half kernel; word 4 is
 * left as it was). pInitBuffer (64 bytes) must not be null and is not otherwise touched.
 * Checks, in order: pSpec null, then pInitBuffer null, then roiSize null rymErrNullPointer;
 * height or width below 1 rymErrBadSize; kernelSize below 3 or even rymErrBadArgument;
 * dataType rymErrBadElemType; numChannels rymErrChannelLayout; sigma not above 0 (a NaN
 * passes) rymErrBadArgument; border code not accepted rymErrBadBorder. */
RYM_API RymResult rymiFilterGaussianInit_L(const RymSize64* roiSize, int32_t kernelSize, float sigma,
                                           RymBorderKind border, RymElemType dataType,
                                           int32_t numChannels, RymFilterGaussianSpec_L* pSpec,
                                           uint8_t* pInitBuffer);

/* Filters a region into a region of the same size and type. pBorderValue: one value per
 * channel, read under rule 6 only. pBuffer: at least what rymiFilterGaussianGetBufferSize_L
 * reports for the same width, kernel size and channel count (a filter cannot check it).
 * Images of width x channels x height x F bytes (F = 1 for 8u, 4 for 16u and 16s, 8 for 32f)
 * of 0x80000 and more ask rymGetMaxCacheSizeB; from the size it reports on (or when it
 * reports nothing) the output rows are written with non-temporal stores, followed by one store
 * fence before the call returns. In place is refused: the destination must not overlap the
 * source rows the call reads.
 *
 * Checks, in order:
 *   1  pSrc, pDst, pBuffer, then pSpec null; then roiSize null       rymErrNullPointer
 *   2  srcStep, then dstStep, below width x channels x element bytes  rymErrBadStep
 *   3  height, then width, below 1                                    rymErrBadSize
 *   4  16u, 16s: a step odd; 32f: a step not a multiple of 4          rymErrStepNotMultiple
 *   5  border above 255                                               rymErrBadBorder
 *      (a high nibble of 0xF then skips 6 and 7)
 *   6  rule 6 and pBorderValue null                                   rymErrNullPointer
 *   7  rule not 1, 3 or 6                                             rymErrBadBorder
 *   8  the spec's kernelSize below 3 or even                          rymErrBadArgument
 *   9  a spec block Init did not write at this address (see above)    rymErrBadSpec
 *   10 a region whose work buffer size leaves int64                   rymErrSizeOverLimit
 *   11 the destination overlaps the source rows read                  rymErrInPlace */
RYM_API RymResult rymiFilterGaussian_8u_C1R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              RymBorderKind border, const uint8_t* pBorderValue,
                                              const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_8u_C3R_L(const uint8_t* pSrc, int64_t srcStep, uint8_t* pDst,
                                              int64_t dstStep, const RymSize64* roiSize,
                                              RymBorderKind border, const uint8_t* pBorderValue,
                                              const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_16u_C1R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                               int64_t dstStep, const RymSize64* roiSize,
                                               RymBorderKind border, const uint16_t* pBorderValue,
                                               const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_16u_C3R_L(const uint16_t* pSrc, int64_t srcStep, uint16_t* pDst,
                                               int64_t dstStep, const RymSize64* roiSize,
                                               RymBorderKind border, const uint16_t* pBorderValue,
                                               const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_16s_C1R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                               int64_t dstStep, const RymSize64* roiSize,
                                               RymBorderKind border, const int16_t* pBorderValue,
                                               const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_16s_C3R_L(const int16_t* pSrc, int64_t srcStep, int16_t* pDst,
                                               int64_t dstStep, const RymSize64* roiSize,
                                               RymBorderKind border, const int16_t* pBorderValue,
                                               const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_32f_C1R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                               int64_t dstStep, const RymSize64* roiSize,
                                               RymBorderKind border, const float* pBorderValue,
                                               const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
RYM_API RymResult rymiFilterGaussian_32f_C3R_L(const float* pSrc, int64_t srcStep, float* pDst,
                                               int64_t dstStep, const RymSize64* roiSize,
                                               RymBorderKind border, const float* pBorderValue,
                                               const RymFilterGaussianSpec_L* pSpec, uint8_t* pBuffer);
/* (end of Gaussian filter with 64-bit sizes declarations) */
/* ---- Integral images: plain, squared and tilted ------------------------------------------ */
/* A plain integral image of a W x H one-channel source has W + 1 columns and H + 1 rows:
 * element (r, c) holds val plus the sum of the source pixels of rows [0, r) and columns
 * [0, c) (row 0 and column 0 hold val alone; rymiIntegral_32f_C1R uses +0.0). The SqrIntegral
 * forms also write the integral of the squared pixels, with valSqr, to pSqr. Type codes: the
 * second names the pDst plane, the third the pSqr plane (8u32s: both 32s). 32s planes wrap
 * modulo 2^32; a four-corner rectangle sum by wrapping subtraction is exact while the
 * rectangle's own sum fits in int32. 32f planes of 8u sources run the row sum in groups of
 * eight pixels (exact integer partial sums added to a float carry), the last W mod 8 pixels
 * one at a time; the 32f source forms its partial sums of a group in a fixed order, so the
 * bits are the same on every processor.
 * Precision: a 32f plane holds integers exactly only up to 2^24 (16777216). The integral of
 * an ordinary photo passes that within the image (a 512x512 image of mean 64 already does),
 * and from there its elements are rounded, so a box sum from four 32f corners can be off by
 * a few units, more far from the origin. For exact box sums of 8u images take the 32s planes
 * (exact while the box's own sum fits in int32; rymiIntegral_8u32s_C1R,
 * rymiSqrIntegral_8u32s_C1R) and the 64f squared planes (rymiSqrIntegral_8u32f64f_C1R,
 * rymiSqrIntegral_8u32s64f_C1R).
 *
 * A tilted integral image has W + 2 columns and H + 2 rows: rows 0 and 1 hold val, and row
 * r >= 2 is T(r, 0) = T(r-1, 1); T(r, c) = T(r-1, c-1) - T(r-2, c) + T(r-1, c+1)
 * + src(r-2, c-1) + src(r-2, c) for 1 <= c < W; column W without the src(r-2, W) term;
 * T(r, W+1) = T(r-1, W). The squared plane adds squares. A rotated window with top corner
 * (r0, c0), w steps down-right and h steps down-left gives the sum of its 2wh positions as
 * T(r0, c0) - T(r0+h, c0-h) - T(r0+w, c0+w) + T(r0+w+h, c0+w-h). 32f tilted elements are
 * evaluated in double and rounded once.
 *
 * Returns, checked in this order (steps in 64 bits): rymErrNullPointer (a pointer null);
 * rymErrBadSize (width or height below 1); rymErrBadStep (srcStep below the source row,
 * dstStep below 4(W + 1), or 4(W + 2) when tilted, sqrStep below its element size times the
 * same columns); rymErrStepNotMultiple (a 32f source step, dstStep or sqrStep not a multiple
 * of its element size; 8u source steps may be odd); rymOk. Nothing is written on error. The
 * source must not overlap a plane. */
RYM_API RymResult rymiIntegral_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                       RymSize32 roiSize);
RYM_API RymResult rymiIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                         RymSize32 roiSize, float val);
RYM_API RymResult rymiIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                         RymSize32 roiSize, int32_t val);
RYM_API RymResult rymiSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                               double* pSqr, int sqrStep, RymSize32 roiSize, float val,
                                               double valSqr);
RYM_API RymResult rymiSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                               double* pSqr, int sqrStep, RymSize32 roiSize, int32_t val,
                                               double valSqr);
RYM_API RymResult rymiSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                            int32_t* pSqr, int sqrStep, RymSize32 roiSize, int32_t val,
                                            int32_t valSqr);
RYM_API RymResult rymiTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                               RymSize32 roiSize, float val);
RYM_API RymResult rymiTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                               RymSize32 roiSize, int32_t val);
RYM_API RymResult rymiTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                     double* pSqr, int sqrStep, RymSize32 roiSize, float val,
                                                     double valSqr);
RYM_API RymResult rymiTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                                     int dstStep, double* pSqr, int sqrStep, RymSize32 roiSize,
                                                     int32_t val, double valSqr);
RYM_API RymResult rymiTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                  int32_t* pSqr, int sqrStep, RymSize32 roiSize, int32_t val,
                                                  int32_t valSqr);
/* (end of integral image declarations) */

/* ---- Window standard deviation over integral images -------------------------------------- */
/* At every pixel (i, j) of a W x H result, the population standard deviation of the n source
 * pixels of a window, from eight elements of an integral image (pSrc) and of its integral of
 * squares (pSqr), both addressed with the same (row, column) offsets from the element that
 * serves pixel (0, 0). Upright window (Rect forms, plain images): corners at rows i + y and
 * i + y + height and columns j + x and j + x + width, n = width * height. Tilted window
 * (TiltedRect forms, tilted images): corners top (i+x+y, j+x-y), right (+width, +width), left
 * (+height, -height) and bottom from the top one, n = 2 * width * height; the left corner may
 * lie left of the pointer. Only the columns are checked against the steps: the caller's
 * images hold every row a window reaches.
 *
 * 32f results: v = S/n and Q/n in double, m2 - m*m as one fused multiply-add, rounded to f32,
 * a negative v becomes +0 (NaN stays), then the f32 square root. C1RSfs results: the same in
 * single precision, then d * 2^-scaleFactor + 0.5 as one fused multiply-add, truncated; the
 * multiplier is exact for every scaleFactor (clamped to the float range) and a result of 2^31
 * or more gives INT32_MAX. 32s images wrap; their four-corner sums are exact while the
 * window's own sum fits in int32.
 *
 * Returns, checked in this order, with N = x + W + width (upright) or
 * x + y + width + height + W - 1 (tilted) formed in 64 bits from the unchecked rect:
 * rymErrNullPointer; rymErrBadSize (W or H below 1); rymErrBadStep (srcStep below 4N,
 * dstStep below 4W, sqrStep below N times its element size); rymErrStepNotMultiple (srcStep
 * or dstStep not a multiple of 4, sqrStep not one of its element size); rymErrBadSize (rect
 * x or y negative, width or height below 1); rymOk. Nothing is written on error. */
RYM_API RymResult rymiRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                         float* pDst, int dstStep, RymSize32 roiSize, RymRect32 rect);
RYM_API RymResult rymiRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                            float* pDst, int dstStep, RymSize32 roiSize, RymRect32 rect);
RYM_API RymResult rymiRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pSqr, int sqrStep,
                                            int32_t* pDst, int dstStep, RymSize32 roiSize, RymRect32 rect,
                                            int scaleFactor);
RYM_API RymResult rymiTiltedRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                               float* pDst, int dstStep, RymSize32 roiSize, RymRect32 rect);
RYM_API RymResult rymiTiltedRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr,
                                                  int sqrStep, float* pDst, int dstStep, RymSize32 roiSize,
                                                  RymRect32 rect);
RYM_API RymResult rymiTiltedRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pSqr,
                                                  int sqrStep, int32_t* pDst, int dstStep, RymSize32 roiSize,
                                                  RymRect32 rect, int scaleFactor);
/* (end of window standard deviation declarations) */

/* ---- Haar classifier stages: spec and application --------------------------------------- */
/* A RymHaarClassifierSpec holds one stage in caller memory of the size
 * rymiHaarClassifierGetSize reports: a 64-byte header at the block address, one 32-byte entry
 * per classifier, one 36-byte entry per feature rectangle (four integral-image corners and a
 * weight) and a work area at the next 64-byte boundary. Sizes: 32s 64 + 32n + 52F + 64;
 * 32f the same + 16 + 2 * ((4W + 15) & ~15), n classifiers, F rectangles, W the region
 * width (n = 1, F = 2: 264 bytes for 32s, 376 for 32f with W = 10). The block holds pointers
 * into itself and a tag of its kind and address: a spec that has been moved or copied, or
 * memory no Init has built, is refused with rymErrBadSpec by every function that reads it.
 *
 * Init (upright) places the classifiers with two rectangles first, then those with three,
 * then the rest, each group in caller order; corners (x+w, y+h), (x, y+h), (x+w, y), (x, y).
 * The tilted Init keeps the caller order; corners (x+w-h, y+w+h), (x-h, y+h), (x+w, y+w),
 * (x, y) and needs h <= x + 1. TiltHaarFeatures turns the classifiers whose mask byte is set
 * (caller order) into tilted ones, once for a block: flag != 0 hangs the rotated rectangle from
 * its top corner (x, y) as the tilted Init does, flag 0 stands it on its bottom corner.
 * GetHaarClassifierSize reports the largest right-corner column and bottom-corner row.
 *
 * GetSize returns, in order: rymErrNullPointer (pNum, pSize); rymErrBadSize (length, then
 * width, then height below 1; a count below 1); rymErrBadElemType (type not rymElem32s or
 * rymElem32f); rymErrSizeOverLimit (the size leaves int32); rymOk. Init: rymErrNullPointer;
 * rymErrBadSize (length or a count below 1); rymErrSizeOverLimit (a block beyond int32);
 * rymErrBadArgument (a rectangle with x or y negative, width or height below 1, a tilted
 * height above x + 1, or a corner beyond int32); rymOk. Every rectangle is checked before
 * the block is written: on error the block is unchanged. TiltHaarFeatures:
 * rymErrNullPointer (pState, then pMask); rymErrBadArgument (already tilted, or built
 * tilted); rymErrBadSpec; rymOk (an all-zero mask changes nothing). GetHaarClassifierSize:
 * rymErrNullPointer; rymErrBadSpec; rymOk. */
typedef struct RymHaarClassifierSpec RymHaarClassifierSpec;

RYM_API RymResult rymiHaarClassifierGetSize(RymElemType type, RymSize32 roiSize, const int32_t* pNum,
                                            int32_t length, int32_t* pSize);
RYM_API RymResult rymiHaarClassifierInit_32f(RymHaarClassifierSpec* pState, const RymRect32* pFeature,
                                             const float* pWeight, const float* pThreshold, const float* pVal1,
                                             const float* pVal2, const int32_t* pNum, int32_t length);
RYM_API RymResult rymiHaarClassifierInit_32s(RymHaarClassifierSpec* pState, const RymRect32* pFeature,
                                             const int32_t* pWeight, const int32_t* pThreshold,
                                             const int32_t* pVal1, const int32_t* pVal2, const int32_t* pNum,
                                             int32_t length);
RYM_API RymResult rymiTiltedHaarClassifierInit_32f(RymHaarClassifierSpec* pState, const RymRect32* pFeature,
                                                   const float* pWeight, const float* pThreshold,
                                                   const float* pVal1, const float* pVal2, const int32_t* pNum,
                                                   int32_t length);
RYM_API RymResult rymiTiltedHaarClassifierInit_32s(RymHaarClassifierSpec* pState, const RymRect32* pFeature,
                                                   const int32_t* pWeight, const int32_t* pThreshold,
                                                   const int32_t* pVal1, const int32_t* pVal2,
                                                   const int32_t* pNum, int32_t length);
RYM_API RymResult rymiTiltHaarFeatures_32f(const uint8_t* pMask, int flag, RymHaarClassifierSpec* pState);
RYM_API RymResult rymiTiltHaarFeatures_32s(const uint8_t* pMask, int flag, RymHaarClassifierSpec* pState);
RYM_API RymResult rymiGetHaarClassifierSize_32f(const RymHaarClassifierSpec* pState, RymSize32* pSize);
RYM_API RymResult rymiGetHaarClassifierSize_32s(const RymHaarClassifierSpec* pState, RymSize32* pSize);
/* Application: at every position (col, row) of a W x H region whose mask byte is non-zero,
 * the stage sum S adds each classifier's val1 when its feature sum F is below
 * threshold * norm(row, col), else val2, in entry order; S below the stage threshold clears
 * the mask byte, otherwise the byte is left as it was and the position counted in
 * *pPositive. Rectangle sums are I(c0) - I(c1) - I(c2) + I(c3) of pSrc at element
 * (row + c.y, col + c.x); the mixed forms read classifiers marked tilted from pTilt at
 * (row + 1 + c.y, col + 1 + c.x). Arithmetic: plain 32f F = w0 S0, then fused w_r S_r + F,
 * with S_r as ((a - b) - c) + d, or (a - b) - (c - d) in the columns a sparse strategy takes
 * one at a time (from W & ~3 when A/8 <= *pPositive < A/4, from W & ~15 below A/8, A = W H;
 * *pPositive is read on entry by this form only); the other float forms sixteen fused
 * partial sums and a fixed tree; C1RSfs exact 64-bit terms, shifted left by -scaleFactor
 * (mod 64) and compared with the exact 64-bit threshold * norm. The plain forms rewrite the
 * spec's work area (corner offsets, 16F bytes, and 16 more for 32f specs), so a spec serves
 * one plain call at a time; the mixed forms only read it.
 *
 * Returns, checked in this order: rymErrNullPointer (pSrc, pNorm, pMask, pPositive, pState,
 * pTilt); rymErrBadSize (height, then width below 1); rymErrBadStep (srcStep, tiltStep or
 * normStep below 4W, maskStep below W); rymErrStepNotMultiple (srcStep, tiltStep or normStep
 * not a multiple of 4); rymErrBadArgument (C1RSfs: scaleFactor above 0); rymErrNullPointer
 * (plain forms: no work area); rymErrBadSpec (not built here, or the wrong kind: 32f specs for
 * the 32f and 32s32f forms, 32s specs for C1RSfs); rymErrSizeOverLimit (W H beyond int32, or
 * a plain form's corner offset c.y (srcStep / 4) + c.x beyond int32); rymOk. Nothing is
 * written on error. Corner positions are not checked against the images. */
RYM_API RymResult rymiApplyHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pNorm, int normStep,
                                                  uint8_t* pMask, int maskStep, RymSize32 roiSize, int* pPositive,
                                                  float threshold, RymHaarClassifierSpec* pState);
RYM_API RymResult rymiApplyHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const float* pNorm,
                                                     int normStep, uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                     int* pPositive, float threshold,
                                                     RymHaarClassifierSpec* pState);
RYM_API RymResult rymiApplyHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pNorm,
                                                     int normStep, uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                     int* pPositive, int32_t threshold,
                                                     RymHaarClassifierSpec* pState, int scaleFactor);
RYM_API RymResult rymiApplyMixedHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pTilt,
                                                       int tiltStep, const float* pNorm, int normStep, uint8_t* pMask,
                                                       int maskStep, RymSize32 roiSize, int* pPositive,
                                                       float threshold, const RymHaarClassifierSpec* pState);
RYM_API RymResult rymiApplyMixedHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                          int tiltStep, const float* pNorm, int normStep,
                                                          uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                          int* pPositive, float threshold,
                                                          const RymHaarClassifierSpec* pState);
RYM_API RymResult rymiApplyMixedHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                          int tiltStep, const int32_t* pNorm, int normStep,
                                                          uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                          int* pPositive, int32_t threshold,
                                                          const RymHaarClassifierSpec* pState, int scaleFactor);
/* (end of Haar classifier declarations) */
/* ---- Sub-pixel patch copies ------------------------------------------------------------- */
/* Bilinear copies of a one-channel patch at one sub-pixel offset. The source points at the
 * patch origin and must hold (width + 1) x (height + 1) pixels; only the fractions of dx and
 * dy count (dx = 2.25 copies as 0.25, -0.25 as 0.75, -1.0 as 0). 8u and 8u16u work with Q14
 * weights that sum to 16384 (16381, 1, 1, 1 at zero offsets, so 8u copies exactly); the
 * 8u16u result is the Q14 sum divided by 2^(14 + scaleFactor), rounded half up and
 * saturated to 0..65535. The float forms raise the fractions to small floors (8u32f and
 * 16u32f: 1e-6 in x, 1e-9 in y; 32f: 1e-6 in both; 16u: none) and take some rows by a
 * row-ratio form, which differs from the direct form in the last bits. 16u rounds to
 * nearest. Returns, checked in this order, nothing written on error: rymErrNullPointer
 * (pSrc or pDst null); rymErrBadSize (height, then width below 1); rymErrBadStep (srcStep,
 * then dstStep below a row); rymErrStepNotMultiple (for 16u and 32f images, srcStep, then
 * dstStep not a multiple of the element size); rymErrBadArgument (dx or dy infinite or
 * NaN); rymOk. */
RYM_API RymResult rymiCopySubpix_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                        RymSize32 roiSize, float dx, float dy);
RYM_API RymResult rymiCopySubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                               RymSize32 roiSize, float dx, float dy, int scaleFactor);
RYM_API RymResult rymiCopySubpix_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                           RymSize32 roiSize, float dx, float dy);
RYM_API RymResult rymiCopySubpix_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                         RymSize32 roiSize, float dx, float dy);
RYM_API RymResult rymiCopySubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, float* pDst, int dstStep,
                                            RymSize32 roiSize, float dx, float dy);
RYM_API RymResult rymiCopySubpix_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                         RymSize32 roiSize, float dx, float dy);

/* Clipped sub-pixel copies: a window of dstRoiSize centred on point (source coordinates,
 * (0, 0) the first source pixel) sampled bilinearly from the source extended by repeating
 * its edge pixels; every destination pixel is written and only source pixels are read.
 * *pMin and *pMax receive the inclusive window columns and rows interpolated from source
 * pixels alone (an empty direction has max = min - 1: min = W when the window lies wholly
 * left or above, 0 when wholly right or below). 8u and 8u16u use Q14 weights; 16u rounds to
 * nearest inside the intersection rows and truncates in the rows above and below it; the
 * 8u16u result is the Q14 value divided by 2^scaleFactor, rounded half up, saturated to
 * 0..65535. A finite centre however far outside gives the edge-filled window. Returns,
 * checked in this order, nothing written on error (neither the window nor the points):
 * rymErrNullPointer (pSrc or pDst, then pMin or pMax null); rymErrBadSize (source height,
 * width, then window height, width below 1); rymErrBadStep (srcStep, then dstStep below a
 * row); rymErrStepNotMultiple (for 16u and 32f images, srcStep, then dstStep not a multiple
 * of the element size); rymErrBadArgument (a centre coordinate infinite or NaN); rymOk. */
RYM_API RymResult rymiCopySubpixIntersect_8u_C1R(const uint8_t* pSrc, int srcStep, RymSize32 srcRoiSize,
                                                 uint8_t* pDst, int dstStep, RymSize32 dstRoiSize,
                                                 RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax);
RYM_API RymResult rymiCopySubpixIntersect_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, RymSize32 srcRoiSize,
                                                        uint16_t* pDst, int dstStep, RymSize32 dstRoiSize,
                                                        RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax,
                                                        int scaleFactor);
RYM_API RymResult rymiCopySubpixIntersect_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 srcRoiSize,
                                                    float* pDst, int dstStep, RymSize32 dstRoiSize,
                                                    RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax);
RYM_API RymResult rymiCopySubpixIntersect_16u_C1R(const uint16_t* pSrc, int srcStep, RymSize32 srcRoiSize,
                                                  uint16_t* pDst, int dstStep, RymSize32 dstRoiSize,
                                                  RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax);
RYM_API RymResult rymiCopySubpixIntersect_16u32f_C1R(const uint16_t* pSrc, int srcStep, RymSize32 srcRoiSize,
                                                     float* pDst, int dstStep, RymSize32 dstRoiSize,
                                                     RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax);
RYM_API RymResult rymiCopySubpixIntersect_32f_C1R(const float* pSrc, int srcStep, RymSize32 srcRoiSize,
                                                  float* pDst, int dstStep, RymSize32 dstRoiSize,
                                                  RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax);
/* (end of sub-pixel copy declarations) */

/* ---- Undistortion ----------------------------------------------------------------------- */
/* Work-buffer bytes of the undistortion functions and the camera map:
 * ((width + 3) & ~3) * 24 + 32 (128 for widths 1 to 4, 224 for 5 to 8); the height is only
 * checked. Returns, checked in this order, *pBufferSize written only on success:
 * rymErrNullPointer (pBufferSize null); rymErrBadSize (width or height below 1);
 * rymErrSizeOverLimit (the size does not fit an int: widths from 89478481); rymOk. */
RYM_API RymResult rymiUndistortGetSize(RymSize32 roiSize, int* pBufferSize);

/* Camera undistortion maps: for every pixel (x, y) of the undistorted image, *pxMap and
 * *pyMap receive where the camera shows it in the distorted image. Coordinates count pixel
 * centres: integer (x, y) is the centre of pixel (x, y), (0, 0) that of the first pixel (as
 * in the radial undistortion and the tracker), and both images use the one camera matrix
 * (focal lengths fx, fy, principal point cx, cy). The model has two radial coefficients k1,
 * k2 (no k3 or higher) and two tangential ones p1, p2: with u = (x - cx) / fx,
 * v = (y - cy) / fy and r2 = u^2 + v^2, the distorted normalised point is
 *   xd = u (1 + k1 r2 + k2 r2^2) + 2 p1 u v + p2 (r2 + 2 u^2),
 *   yd = v (1 + k1 r2 + k2 r2^2) + p1 (r2 + 2 v^2) + 2 p2 u v,
 * and the maps hold *pxMap = cx + fx xd, *pyMap = cy + fy yd. They are formed in single
 * precision, every operation rounded on its own, in this order (du = x - cx, dv = y - cy):
 *   u = du (1 / fx), v = dv (1 / fy), r2 = u u + v v,
 *   t = (((k2 r2 + k1) r2) + (p2 + p2) u) + (p1 + p1) v,
 *   *pxMap = t du + ((fx p2) r2 + x),  *pyMap = t dv + ((fy p1) r2 + y);
 * when p1 and p2 both equal 0, the radial-only order:
 *   u2 = (du du) (1 / (fx fx)), v2 = (dv dv) (1 / (fy fy)),
 *   t = u2 ((k2 + k2) v2) + ((k2 u2 + k1) u2 + (k2 v2 + k1) v2),
 *   *pxMap = du t + x,  *pyMap = dv t + y.
 * So the principal point on a pixel centre maps to itself, and all-zero coefficients give
 * every pixel its own centre. pBuffer (may be null; rymiUndistortGetSize bytes, used from its
 * next 32-byte boundary) only caches column terms: maps with and without it are
 * bit-identical. Infinite and NaN parameters are not refused and reach the maps. Returns,
 * checked in this order, nothing written on error: rymErrNullPointer (pxMap or pyMap null);
 * rymErrBadSize (width, then height below 1); rymErrBadStep (xStep, then yStep below
 * 4 * width); rymErrStepNotMultiple (xStep, then yStep not a multiple of 4);
 * rymErrBadArgument (fx, then fy zero, -0.0 included); rymErrSizeOverLimit (with pBuffer: a
 * width rymiUndistortGetSize refuses); rymOk.
 * The library has no remap: the maps only say where to sample. To undistort an image, the
 * caller samples the source at each map position itself (examples/undistort_camera.cc does it
 * in a short loop). Sampling as the radial undistortion below does means: a position
 * (xs, ys) is inside when 0 <= xs < width - 1 and 0 <= ys < height - 1, and there, with
 * ix = trunc(xs), a = xs - ix (iy, b likewise), the value is (1 - a)(1 - b) p(ix, iy) +
 * a (1 - b) p(ix + 1, iy) + (1 - a) b p(ix, iy + 1) + a b p(ix + 1, iy + 1); a position
 * outside is not sampled and its pixel not written. That rule never takes a pixel of the
 * last column or row as its left or upper neighbour, so a position on the last column or
 * row is outside: even with all-zero coefficients a loop that copies it leaves the last
 * column and row of its image as they were (clamp such positions to the last pixel, say,
 * where they should be filled). The one function that writes an undistorted image,
 * rymiUndistortRadial_*, takes k1 and k2 alone; with p1 = p2 = 0 a caller's loop over the
 * map gives its image within one unit (8u) and within the positions' rounding times the
 * image's slope (32f), since it rounds toward zero and orders two products otherwise; the
 * pixels one writes and the other does not are those whose position lies within rounding of
 * the inside region's edge. */
RYM_API RymResult rymiCreateMapCameraUndistort_32f_C1R(float* pxMap, int xStep, float* pyMap, int yStep,
                                                       RymSize32 roiSize, float fx, float fy, float cx, float cy,
                                                       float k1, float k2, float p1, float p2, uint8_t* pBuffer);
/* Radial undistortion: for every destination pixel (x, y), with dx = x - cx, dy = y - cy,
 * r2 = (dx/fx)^2 + (dy/fy)^2 and t = k1 r2 + k2 r2^2, the bilinear sample of the source at
 * (x + dx t, y + dy t), all in single precision rounded toward zero (the caller's rounding
 * mode is restored on return); 8u and 16u results are the weighted sum plus 0.5,
 * truncated. A position is inside when 0 <= xs < width - 1 and 0 <= ys < height - 1;
 * pixels whose position is outside (or NaN) are not written, so k1 = k2 = 0 leaves the last
 * column and row unwritten and a 1-wide or 1-high region nothing. pBuffer (may be null;
 * rymiUndistortGetSize bytes, used from its next 32-byte boundary) caches column terms;
 * results with and without it may differ in rare pixels by one unit (8u, 16u) or in the
 * last bits (32f), since some products are taken in another order. Returns, checked in
 * this order, nothing written on error: rymErrNullPointer (pSrc, then pDst null);
 * rymErrBadSize (width, then height below 1); rymErrBadStep (srcStep, then dstStep below a
 * row); rymErrStepNotMultiple (16u and 32f: srcStep, then dstStep not a multiple of the
 * element size); rymErrBadArgument (fx, then fy zero, -0.0 included; NaN is accepted and
 * writes nothing); rymErrSizeOverLimit (with pBuffer: a width rymiUndistortGetSize refuses);
 * rymOk. */
RYM_API RymResult rymiUndistortRadial_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                             RymSize32 roiSize, float fx, float fy, float cx, float cy, float k1,
                                             float k2, uint8_t* pBuffer);
RYM_API RymResult rymiUndistortRadial_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                              RymSize32 roiSize, float fx, float fy, float cx, float cy, float k1,
                                              float k2, uint8_t* pBuffer);
RYM_API RymResult rymiUndistortRadial_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                              RymSize32 roiSize, float fx, float fy, float cx, float cy, float k1,
                                              float k2, uint8_t* pBuffer);
RYM_API RymResult rymiUndistortRadial_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                             RymSize32 roiSize, float fx, float fy, float cx, float cy, float k1,
                                             float k2, uint8_t* pBuffer);
RYM_API RymResult rymiUndistortRadial_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                              RymSize32 roiSize, float fx, float fy, float cx, float cy, float k1,
                                              float k2, uint8_t* pBuffer);
RYM_API RymResult rymiUndistortRadial_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                              RymSize32 roiSize, float fx, float fy, float cx, float cy, float k1,
                                              float k2, uint8_t* pBuffer);
/* (end of undistortion declarations) */

/* ---- Line sampling ---------------------------------------------------------------------- */
/* Copies the pixels of the digital line from start to end (the integer midpoint rule
 * between the two pixel centres; halves round toward the start, so A to B and B to A may
 * differ) into pDst, in walk order, whole pixels, all channels, 32f bit for bit. pDst holds
 * max(|dx|, |dy|) + 1 pixels and is not checked. Returns, checked in this order, nothing
 * written on error: rymErrNullPointer (pSrc or pDst null); rymErrBadSize (width or height
 * below 1); rymErrBadStep (srcStep below a row); rymErrStepNotMultiple (16u and 32f: srcStep
 * not a multiple of the element size); rymErrOutOfRange (a coordinate of either point
 * outside the region); rymOk. */
RYM_API RymResult rymiSampleLine_8u_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize, uint8_t* pDst,
                                        RymPoint32 start, RymPoint32 end);
RYM_API RymResult rymiSampleLine_8u_C3R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize, uint8_t* pDst,
                                        RymPoint32 start, RymPoint32 end);
RYM_API RymResult rymiSampleLine_16u_C1R(const uint16_t* pSrc, int srcStep, RymSize32 roiSize, uint16_t* pDst,
                                         RymPoint32 start, RymPoint32 end);
RYM_API RymResult rymiSampleLine_16u_C3R(const uint16_t* pSrc, int srcStep, RymSize32 roiSize, uint16_t* pDst,
                                         RymPoint32 start, RymPoint32 end);
RYM_API RymResult rymiSampleLine_32f_C1R(const float* pSrc, int srcStep, RymSize32 roiSize, float* pDst,
                                         RymPoint32 start, RymPoint32 end);
RYM_API RymResult rymiSampleLine_32f_C3R(const float* pSrc, int srcStep, RymSize32 roiSize, float* pDst,
                                         RymPoint32 start, RymPoint32 end);
/* (end of line sampling declarations) */

/* ---- Image statistics: norms of a difference --------------------------------------------- */
/* rymiNormDiff_{Inf,L1,L2}_*: a norm of the difference of two images of one type and layout
 * over the pixels one mask selects (through the same channel of interest in C3CMR), into
 * *pNorm: Inf the largest absolute difference, L1 the sum of the absolute differences, L2 the
 * root of the sum of the squared differences (0.0 when the mask selects none). 8u and 16u
 * norms are exact for any size. 32f: each difference is rounded to single precision before its
 * absolute value (sign bit cleared) or its square (fused into the partial sum) is taken, so
 * +inf against +inf gives NaN; partial maxima kept by m = (m > t) ? m : t. The sources may be
 * the same image or overlap. Returns, checked in this order: rymErrNullPointer (pSrc1, pSrc2,
 * pMask or pNorm null); rymErrBadSize (width or height below 1); rymErrBadStep (src1Step below
 * the row's bytes), rymErrBadStep (src2Step below them), rymErrBadStep (maskStep below the
 * width); 16u, 32f: rymErrStepNotMultiple (either source step not a multiple of the element
 * size); (C3CMR) rymErrChannelOfInterest (coi outside 1..3); rymOk. */
RYM_API RymResult rymiNormDiff_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                            const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                            const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_Inf_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                             int src2Step, const uint8_t* pMask, int maskStep,
                                             RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                           int src2Step, const uint8_t* pMask, int maskStep,
                                           RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                           int src2Step, const uint8_t* pMask, int maskStep,
                                           RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormDiff_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormDiff_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);

/* ---- Image statistics: relative norms ---------------------------------------------------- */
/* rymiNormRel_{Inf,L1,L2}_*: over the pixels one mask selects (through the same channel of
 * interest in C3CMR), the norm Nd of pSrc1 - pSrc2 divided by the same norm Nr of pSrc2, into
 * *pNorm: Inf maxima of |d| and |b|, L1 sums of them, L2 the root of the quotient of the sums
 * of squares. Both norms are formed in one pass; 8u and 16u norms are exact for any size. 32f:
 * differences rounded to single precision, absolute values by clearing the sign bit, squares
 * fused into their single-precision partial sums, maxima kept by m = (m > t) ? m : t. A
 * nonzero Nr (or a NaN) gives the IEEE quotient and rymOk. A zero Nr (an empty mask included)
 * gives rymWarnDivByZero with a negative quiet NaN (0xFFF8000000000000) when Nd is 0, +inf when
 * Nd is above 0 and -inf when Nd is NaN, and no root. Returns, checked in this order:
 * rymErrNullPointer (pSrc1, pSrc2, pMask or pNorm null); rymErrBadSize (width or height below
 * 1); rymErrBadStep (src1Step, then src2Step below the row's bytes, then maskStep below the
 * width); 16u, 32f: rymErrStepNotMultiple (either source step not a multiple of the element
 * size); (C3CMR) rymErrChannelOfInterest (coi outside 1..3); rymOk or rymWarnDivByZero. */
RYM_API RymResult rymiNormRel_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                           int src2Step, const uint8_t* pMask, int maskStep,
                                           RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormRel_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormRel_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_Inf_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2,
                                            int src2Step, const uint8_t* pMask, int maskStep,
                                            RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormRel_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                         const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                          int src2Step, const uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                          int coi, double* pNorm);
RYM_API RymResult rymiNormRel_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                           int src2Step, const uint8_t* pMask, int maskStep,
                                           RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormRel_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, int coi,
                                           double* pNorm);
RYM_API RymResult rymiNormRel_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                         const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                          int src2Step, const uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                          int coi, double* pNorm);
RYM_API RymResult rymiNormRel_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                           int src2Step, const uint8_t* pMask, int maskStep,
                                           RymSize32 roiSize, int coi, double* pNorm);
RYM_API RymResult rymiNormRel_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                          const uint8_t* pMask, int maskStep, RymSize32 roiSize, double* pNorm);
RYM_API RymResult rymiNormRel_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                           const uint8_t* pMask, int maskStep, RymSize32 roiSize, int coi,
                                           double* pNorm);

/* ---- Pyramid level up ----
 * One pyramid level up at any rate in (1, 10]: source pixel i is a sample at destination
 * position i * rate that spreads its value over the positions around it with the spec's
 * kernel (interpolated linearly between taps when it falls between positions); each position
 * divides what it received by the sum of the weights that reach it (a position no sample
 * reaches is 0). Rows first into the spec's work area, then columns. Beyond every source edge
 * the pixels are mirrored without repeating the edge pixel. 32f works in f32; 16u in f32 and
 * truncates into 0..65535; 8u in fixed point (7 fraction bits, 2^15-scaled normalisation) and
 * rounds halves upward into 0..255.
 * The spec header has the layer-down spec's layout; the stored taps are the caller's kernel
 * made symmetric from its left half and centre and normalised (f32 to sum 1, int16 to 8192;
 * a kernel summing to zero is stored unscaled). The block must stay where Init built it (a
 * moved block is refused) and serves one call at a time.
 * GetSize checks, in order: height or width below 1 rymErrBadSize; rate outside (1, 10] (a NaN
 * rate passes), kernelSize below 3 or even rymErrBadArgument; pSpecSize null
 * rymErrNullPointer; a size beyond int32 rymErrSizeOverLimit. The size covers every call
 * whose source is the region and whose destination lies in its up range at the given rate.
 * Init checks the same first two, then ppSpec, pKernel or pMemory null rymErrNullPointer, mode
 * other than rymPyramidGaussian rymErrBadArgument, a region or kernel size GetSize refuses
 * rymErrSizeOverLimit (before the kernel is read); it returns rymOk, or
 * rymWarnKernelNotSymmetric when the right half of the kernel differs from the left, and
 * stores pMemory in *ppSpec.
 * Operation checks, in order: pSrc, pDst or pSpec null rymErrNullPointer; source height or
 * width below 1 rymErrBadSize; srcStep below a source row, then dstStep below a destination
 * row, rymErrBadStep; 16u and 32f: a step not a multiple of the element size
 * rymErrStepNotMultiple; the spec's rate outside (1, 10] or NaN rymErrBadArgument; a
 * destination outside rymiGetPyramidUpROI of the source at the spec's rate rymErrBadSize; a
 * spec not built by the Init of this type and channel count at this address rymErrBadSpec; a
 * call whose work area does not fit the spec's block rymErrBadSize. */
typedef RymPyramidLayerDownSpec RymPyramidLayerUpSpec;

RYM_API RymResult rymiPyramidLayerUpGetSize_8u_C1R(RymSize32 roiSize, float rate, int kernelSize,
    int* pSpecSize);
RYM_API RymResult rymiPyramidLayerUpGetSize_8u_C3R(RymSize32 roiSize, float rate, int kernelSize,
    int* pSpecSize);
RYM_API RymResult rymiPyramidLayerUpGetSize_16u_C1R(RymSize32 roiSize, float rate, int kernelSize,
    int* pSpecSize);
RYM_API RymResult rymiPyramidLayerUpGetSize_16u_C3R(RymSize32 roiSize, float rate, int kernelSize,
    int* pSpecSize);
RYM_API RymResult rymiPyramidLayerUpGetSize_32f_C1R(RymSize32 roiSize, float rate, int kernelSize,
    int* pSpecSize);
RYM_API RymResult rymiPyramidLayerUpGetSize_32f_C3R(RymSize32 roiSize, float rate, int kernelSize,
    int* pSpecSize);
RYM_API RymResult rymiPyramidLayerUpInit_8u_C1R(RymPyramidLayerUpSpec** ppSpec, RymSize32 roiSize,
    float rate, const int16_t* pKernel, int kernelSize, int mode, uint8_t* pMemory);
RYM_API RymResult rymiPyramidLayerUpInit_8u_C3R(RymPyramidLayerUpSpec** ppSpec, RymSize32 roiSize,
    float rate, const int16_t* pKernel, int kernelSize, int mode, uint8_t* pMemory);
RYM_API RymResult rymiPyramidLayerUpInit_16u_C1R(RymPyramidLayerUpSpec** ppSpec, RymSize32 roiSize,
    float rate, const int16_t* pKernel, int kernelSize, int mode, uint8_t* pMemory);
RYM_API RymResult rymiPyramidLayerUpInit_16u_C3R(RymPyramidLayerUpSpec** ppSpec, RymSize32 roiSize,
    float rate, const int16_t* pKernel, int kernelSize, int mode, uint8_t* pMemory);
RYM_API RymResult rymiPyramidLayerUpInit_32f_C1R(RymPyramidLayerUpSpec** ppSpec, RymSize32 roiSize,
    float rate, const float* pKernel, int kernelSize, int mode, uint8_t* pMemory);
RYM_API RymResult rymiPyramidLayerUpInit_32f_C3R(RymPyramidLayerUpSpec** ppSpec, RymSize32 roiSize,
    float rate, const float* pKernel, int kernelSize, int mode, uint8_t* pMemory);
RYM_API RymResult rymiPyramidLayerUp_8u_C1R(const uint8_t* pSrc, int srcStep, RymSize32 srcRoi,
    uint8_t* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec);
RYM_API RymResult rymiPyramidLayerUp_8u_C3R(const uint8_t* pSrc, int srcStep, RymSize32 srcRoi,
    uint8_t* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec);
RYM_API RymResult rymiPyramidLayerUp_16u_C1R(const uint16_t* pSrc, int srcStep, RymSize32 srcRoi,
    uint16_t* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec);
RYM_API RymResult rymiPyramidLayerUp_16u_C3R(const uint16_t* pSrc, int srcStep, RymSize32 srcRoi,
    uint16_t* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec);
RYM_API RymResult rymiPyramidLayerUp_32f_C1R(const float* pSrc, int srcStep, RymSize32 srcRoi,
    float* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec);
RYM_API RymResult rymiPyramidLayerUp_32f_C3R(const float* pSrc, int srcStep, RymSize32 srcRoi,
    float* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec);
/* (end of pyramid level-up declarations) */

/* ---- Pyramidal Lucas-Kanade tracking ------------------------------------------------------
 * Tracks `count` points from a previous to a next image, each given as a pyramid descriptor
 * (RymPyramidSpec) whose level images and steps the caller has filled in; levels maxLevel
 * down to 0 are tracked, the result of a level being the guess for the next finer one. Of
 * the previous descriptor the images, sizes, scales and steps are read; of the next only
 * its images and steps (both pyramids must have the same level sizes). The descriptor lists
 * level images as uint8_t*: a 16u or 32f caller casts each level's pointer into the list,
 * pyr->images[l] = (uint8_t*)level, with its row step in bytes, and the tracker reads them
 * as the elements its name gives.
 * The 32f tracker takes levels at any value scale: grey levels (0..255, the 8u levels
 * converted) or 0..1 alike. Its steps depend only on ratios of window sums, so levels scaled
 * by a power of two track to the same bits, with errors scaled by it. error is in the levels'
 * own units. The one absolute test, the singular matrix below, sees the determinant scaled by
 * the fourth power of the value scale (levels in 0..1 make it 255^4 times smaller than in
 * 0..255), so at small scales nearly flat windows are lost sooner.
 * nextPoints is read as well as written: on entry it holds the caller's initial guess of each
 * point's position in the next image (copy prevPoints into it when there is no better guess),
 * on return the tracked positions. A zeroed array guesses (0, 0) for every point: the call
 * returns rymOk with most points lost or far off.
 * Points are RymPoint32f in level-0 pixel coordinates, pixel (x, y) centred on the integer
 * position (x, y): (0, 0) is the centre of the first pixel, (-0.5, -0.5) its top-left corner.
 * A point enters level L as its coordinates times the level's scale (no half-pixel shift).
 * maxIterations counts the steps of one level (each level starts again from 0); threshold
 * ends a level's iterations at the first step shorter than it, in pixels of that level
 * (dx^2 + dy^2 < threshold^2; 0 ends a level only by the other rules). The window is winSize
 * pixels square, centred on the point at every level, whatever the parity of winSize: its
 * sample k (k = 0 .. winSize - 1) lies at offset k - (winSize - 1) / 2 from the point in each
 * direction, sampled bilinearly. An even side thus samples a point on a pixel centre at
 * half-pixel offsets (winSize 4: -1.5, -0.5, 0.5 and 1.5, reaching two pixels either side with
 * weight 1/2 for the outer ones) and a point on a pixel corner at pixel centres.
 * Lost points (status k >= 1, lost at level k - 1, error 0): a point whose windows no longer
 * overlap inside the images gets its last guess in nextPoints (level-0 coordinates); a point
 * lost to a singular gradient matrix (a flat or one-directional window: determinant below
 * 2^-52), a position that is not finite, or an unusable level image keeps what nextPoints
 * held at that level (the caller's guess, or the result a coarser whole-level-gradient level
 * wrote there). status and error do not tell these kinds apart.
 * A level image that is null, or whose step is shorter than its row, does not fail the call:
 * the points treated at that level are lost there and the call returns rymOk. A call that
 * returns rymOk with every point lost points to the descriptors' images and steps.
 * The spec block binds one element type and one window side winSize. Its 32-byte header sits
 * at the first byte of the caller's memory (read it with memcpy where it is not 8-aligned);
 * the work area starts at the next 16-byte boundary after it and is scratch for one call at
 * a time. A spec block moved after Init works exactly as in place (the work area is found
 * from the block's own address). The Init roiSize is a memory and speed setting, not the
 * image size: levels smaller than roiSize in both sides are tracked with whole-level gradient
 * images held in the spec (3x3 Scharr, the level's edge pixels replicated), made once per
 * level and shared by every point; the others differentiate each point's window at each
 * level. Those planes cost the W5 H5 terms of the sizes below (8u 4 W5 H5 bytes, 32f 8 W5 H5,
 * 16u 12 W5 H5: 1.3, 2.5 and 3.8 MB for 640x480); a 1x1 roiSize gives the smallest spec and
 * differentiates every window, one larger than level 0 in both sides puts every level on
 * planes. Many points per level favour a large roiSize, a few points a small one.
 * The two ways are equal in exact arithmetic, image edges included (the planes replicate a
 * level's edge pixels as the windows repeat their edge samples), but round differently: 32f
 * and 16u sample a derivative in one case and differentiate samples in the other, and 8u
 * windows hold samples rounded to 1/128 grey level before they are differentiated, while its
 * planes hold exact Scharr sums; at rates other than 2 a level's result also passes to the
 * next one by another rounding. So results change with roiSize, 32f in their last bits and
 * 8u by more: on examples/data/camera.pgm (510x510 of it) and a copy shifted by (1.25, 0.5),
 * window 15, levels 0 to 3, 30 iterations, threshold 0.01, roiSize 1x1 against 511x511
 * moved tracked positions of a grid of 1600 points by up to 3.2e-5 px (32f) and 0.016 px
 * (8u; 0.0068 px on its 300 best-textured points), statuses unchanged
 * (tests/flow/lk/lk_manual_test.cc prints these figures).
 * hint is reserved for a speed or accuracy choice: GetSize ignores it and Init stores it in
 * the spec, where no call reads it, so any value gives the same sizes and results.
 * Sizes: 8u max(40t + 2n + 4 W5 H5 + 130, the 8u work area), 16u 48t + 4n + 12 W5 H5 + 124,
 * 32f 48t + 4n + 8 W5 H5 + 124, with t = (winSize + 3)^2, W5 H5 = (width + 5)(height + 5) and
 * n the Scharr filters' work buffer for a W5 x H5 region (32 for 8u, 12 align16(W5) + 32 for
 * 16u and 32f): 32f, 640x480, window 15: 2,549,892 bytes.
 * GetSize checks, in order: winSize, then roiSize height, then width below 1 rymErrBadSize;
 * elemType other than rymElem8u, rymElem16u, rymElem32f rymErrBadElemType; pSize null
 * rymErrNullPointer; a size beyond int32 rymErrSizeOverLimit. hint is not used.
 * Init checks: winSize, height, width below 1 rymErrBadSize; ppSpec, then pMem null
 * rymErrNullPointer; a size GetSize refuses rymErrSizeOverLimit.
 * Tracking checks, in order: prevPyramid, nextPyramid, spec, prevPoints, nextPoints, status,
 * error null rymErrNullPointer; count below 1, then winSize below 1 or unlike the spec's
 * rymErrBadSize; maxLevel below 0, maxIterations below 1, threshold below 0 rymErrBadArgument
 * (a NaN threshold passes); maxLevel above either descriptor's level or above 126
 * rymErrBadArgument; a descriptor array that is read but null rymErrNullPointer; a spec of
 * another element type or not made by Init rymErrBadSpec. Then rymOk (also when level images
 * are null or have short steps: their points are lost, as above), with per point:
 * status 0 (tracked to level 0; nextPoints the position, error the root-mean-square window
 * difference in grey levels) or k in 1..maxLevel + 1 (lost at level k - 1; error 0). A point
 * lost because its windows no longer overlap inside the images gets its last guess in
 * nextPoints; a point lost because a level image is unusable, its position is not finite
 * or its gradient matrix is singular (determinant below 2^-52) keeps nextPoints. */
typedef struct RymOpticalFlowPyrLKSpec {
  RymSize32 roiSize; /* the region given to Init */
  int32_t slotCount; /* 1 */
  int32_t elemType;  /* RymElemType of the Init variant */
  int32_t hint;      /* stored, not read */
  int32_t winSize;   /* side of the square window */
  void* work;        /* the work area as Init placed it */
} RymOpticalFlowPyrLKSpec;

RYM_API RymResult rymiOpticalFlowPyrLKGetSize(int winSize, RymSize32 roiSize, RymElemType elemType, int hint,
                                              int* pSize);
RYM_API RymResult rymiOpticalFlowPyrLKInit_8u_C1R(RymOpticalFlowPyrLKSpec** ppSpec, RymSize32 roiSize,
                                                  int winSize, int hint, uint8_t* pMem);
RYM_API RymResult rymiOpticalFlowPyrLKInit_16u_C1R(RymOpticalFlowPyrLKSpec** ppSpec, RymSize32 roiSize,
                                                   int winSize, int hint, uint8_t* pMem);
RYM_API RymResult rymiOpticalFlowPyrLKInit_32f_C1R(RymOpticalFlowPyrLKSpec** ppSpec, RymSize32 roiSize,
                                                   int winSize, int hint, uint8_t* pMem);
RYM_API RymResult rymiOpticalFlowPyrLK_8u_C1R(const RymPyramidSpec* prevPyramid,
                                              const RymPyramidSpec* nextPyramid, const RymPoint32f* prevPoints,
                                              RymPoint32f* nextPoints, int8_t* status, float* error, int count,
                                              int winSize, int maxLevel, int maxIterations, float threshold,
                                              RymOpticalFlowPyrLKSpec* spec);
RYM_API RymResult rymiOpticalFlowPyrLK_16u_C1R(const RymPyramidSpec* prevPyramid,
                                               const RymPyramidSpec* nextPyramid, const RymPoint32f* prevPoints,
                                               RymPoint32f* nextPoints, int8_t* status, float* error, int count,
                                               int winSize, int maxLevel, int maxIterations, float threshold,
                                               RymOpticalFlowPyrLKSpec* spec);
RYM_API RymResult rymiOpticalFlowPyrLK_32f_C1R(const RymPyramidSpec* prevPyramid,
                                               const RymPyramidSpec* nextPyramid, const RymPoint32f* prevPoints,
                                               RymPoint32f* nextPoints, int8_t* status, float* error, int count,
                                               int winSize, int maxLevel, int maxIterations, float threshold,
                                               RymOpticalFlowPyrLKSpec* spec);
/* (end of optical-flow declarations) */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* RYMCV_H_ */
