// Exported column passes and their buffer sizes: argument checks in the documented order,
// then the driver for kernel size 3, 5 or any other. Nothing is written before every check
// has passed.
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "common/size_pick.h"
#include "common/status.h"
#include "filter/pipeline/columns/column_drivers.h"
#include "filter/pipeline/columns/column_names.h"
#include "rymcv.h"

namespace rym {
namespace {

// Each integer form: element types and its drivers for kernel size 3, 5 and any other, each
// with its argument list (the low-precision sizes 3 and N take no buffer).
#define RYM_COL_BUFFER (ppSrc, pDst, step, size, pKernel, divisor, pBuffer)
// The _K lists add kernelSize ahead of divisor for the drivers that take any tap count. The names
// bind to the parameters of Run, where the lists are finally pasted.
#define RYM_COL_BUFFER_K (ppSrc, pDst, step, size, pKernel, kernelSize, divisor, pBuffer)
#define RYM_COL_NO_BUFFER (ppSrc, pDst, step, size, pKernel, divisor)
#define RYM_COL_NO_BUFFER_K (ppSrc, pDst, step, size, pKernel, kernelSize, divisor)
// Each row gives the form name, the source, destination and tap types, then three pairs of driver
// and argument list. The lists are parenthesised, so each stays one macro argument despite its
// commas.
#define RYM_COLUMN_FORMS(X)                                                                      \
  X(Form16s8s, int16_t, int8_t, int16_t, ColumnPipeK3_16s8s_C1R, RYM_COL_BUFFER,                 \
    ColumnPipeK5_16s8s_C1R, RYM_COL_BUFFER, ColumnPipeKN_16s8s_C1R, RYM_COL_BUFFER_K)            \
  X(Form16s8u, int16_t, uint8_t, int16_t, ColumnPipeK3_16s8u_C1R, RYM_COL_BUFFER,                \
    ColumnPipeK5_16s8u_C1R, RYM_COL_BUFFER, ColumnPipeKN_16s8u_C1R, RYM_COL_BUFFER_K)            \
  X(Form16s, int16_t, int16_t, int16_t, ColumnPipeK3_16s_C1R, RYM_COL_BUFFER,                    \
    ColumnPipeK5_16s_C1R, RYM_COL_BUFFER, ColumnPipeKN_16s_C1R, RYM_COL_BUFFER_K)                \
  X(Form16u, uint16_t, uint16_t, uint16_t, ColumnPipeK3_16u_C1R, RYM_COL_BUFFER,                 \
    ColumnPipeK5_16u_C1R, RYM_COL_BUFFER, ColumnPipeKN_16u_C1R, RYM_COL_BUFFER_K)                \
  X(FormLow16s, int16_t, int16_t, int16_t, ColumnPipeK3_Low_16s_C1R, RYM_COL_NO_BUFFER,          \
    ColumnPipeK5_Low_16s_C1R, RYM_COL_BUFFER, ColumnPipeKN_Low_16s_C1R, RYM_COL_NO_BUFFER_K)

// Builds a stateless type that RunIntegerColumnPass uses both for its element types and to reach a
// driver. Run expects checked arguments, with step and size.width already counted in elements.
// Sizes such as 1, 2, 4 and 7 go to the KN driver.
#define RYM_COLUMN_FORM(FORM, S, D, P, K3, K3_ARGS, K5, K5_ARGS, KN, KN_ARGS)                    \
  struct FORM {                                                                                  \
    using Src = S;                                                                               \
    using Dst = D;                                                                               \
    using Tap = P;                                                                               \
    static int32_t Run(const Src* const* ppSrc, Dst* pDst, int32_t step, RymSize32 size,         \
                       const Tap* pKernel, int32_t kernelSize, int32_t divisor,                  \
                       [[maybe_unused]] uint8_t* pBuffer) {                                      \
      if (kernelSize == 3) return K3 K3_ARGS;                                                    \
      if (kernelSize == 5) return K5 K5_ARGS;                                                    \
      return KN KN_ARGS;                                                                         \
    }                                                                                            \
  };
// The argument-list macros are expanded only here, so the #undef lines must stay below.
RYM_COLUMN_FORMS(RYM_COLUMN_FORM)
#undef RYM_COLUMN_FORM
#undef RYM_COLUMN_FORMS
#undef RYM_COL_BUFFER
#undef RYM_COL_BUFFER_K
#undef RYM_COL_NO_BUFFER
#undef RYM_COL_NO_BUFFER_K

enum class SizeRule { k16s, k16u, k32f, kLow };

// Work-buffer bytes of a form for a region and kernel size (both at least 1): the one rule by
// which the size query and the pass decide "too large".
CheckedSize ColumnBufferBytes(RymSize32 roi, int32_t kernelSize, SizeRule rule, int channels) {
  // The 64-bit copies keep w * channels from overflowing: a width of 2^31 - 1 with three channels
  // exceeds int32.
  const int64_t w = roi.width, k = kernelSize;
  switch (rule) {
    // The width is rounded in pixels and the channels are in the factor; kernelSize plays no part.
    // Width 10 with three channels gives 36 * 12 + 64 = 496 bytes.
    case SizeRule::k16s: return CheckedSize(12 * channels) * RoundUpTo(w, 4) + 64;
    // Here the rounding is done on elements, after the channels are multiplied in. Width 10, three
    // channels and five taps give 8 * 32 + 32 * 5 + 64 = 480 bytes.
    case SizeRule::k16u: return CheckedSize(8) * RoundUpTo(w * channels, 4) + CheckedSize(32) * k + 64;
    // Only the tap block lives in this buffer, so width and channels do not matter. Each tap takes
    // eight floats, and the extra 32 bytes cover the at most 31 lost when Run32fColumnPass aligns
    // the pointer.
    case SizeRule::k32f: return CheckedSize(32) * k + 32;
    // Twelve bytes per element is room for six int16_t slots, the layout ColumnKernelK5SymImpl
    // uses with its slot width rounded up to 8. Width 10 with one channel gives 12 * 16 + 64 = 256
    // bytes.
    case SizeRule::kLow: return CheckedSize(12 * channels) * RoundUpTo(w, 8) + 64;
  }
  return CheckedSize::Over();
}

RymResult ColumnBufferSize(RymSize32 roi, int32_t kernelSize, int32_t* pBufferSize,
                           SizeRule rule, int channels) {
  // This comes first because the size formulas assume a region and kernel size of at least 1.
  RYM_RETURN_IF_ERROR(CheckSizeQuery(pBufferSize, roi, kernelSize));
  return StoreSize32(ColumnBufferBytes(roi, kernelSize, rule, channels), pBufferSize);
}

// Checks 1 to 7 (the divisor, where there is one, is the caller's eighth).
template <typename Src, typename Dst>
RymResult CheckColumnPass(const Src* const* ppSrc, const Dst* pDst, int32_t dstStep,
                          RymSize32 roi, const void* pKernel, int32_t kernelSize,
                          const uint8_t* pBuffer, int channels) {
  // ppSrc must be known non-null before the row loop reads through it. A null pBuffer is reported
  // only at the end.
  RYM_RETURN_IF(!ppSrc || !pDst || !pKernel, rymErrNullPointer);
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  // Row pointers come before the kernel size: a kernel size below 1 shortens the range.
  const int64_t rows = int64_t(roi.height) + int64_t(kernelSize) - 1;
  // Output row y reads source rows y to y + kernelSize - 1, so height 4 with three taps needs 6
  // pointers. With kernelSize 0 just 3 are examined, and a null among them wins over the size
  // error.
  for (int64_t i = 0; i < rows; ++i) RYM_RETURN_IF(!ppSrc[i], rymErrNullPointer);
  RYM_RETURN_IF(kernelSize < 1, rymErrBadSize);
  // 64-bit: a three-channel width whose element count leaves int32 fails here.
  const ImageForm image{int(sizeof(Dst)), channels};
  // A negative step fails here too, since a row takes a positive number of bytes. Ten
  // three-channel 16-bit pixels need a step of at least 60.
  RYM_RETURN_IF(int64_t(dstStep) < RowBytes(image, roi.width), rymErrBadStep);
  // The callers later divide the step by the element size, which is exact only for a multiple. A
  // step of 61 is refused for 16-bit output, while 8-bit output accepts any step.
  RYM_RETURN_IF(dstStep % int32_t(sizeof(Dst)) != 0, rymErrStepNotMultiple);
  // The buffer is required even for the low-precision sizes whose drivers do not take one.
  RYM_RETURN_IF(!pBuffer, rymErrNullPointer);
  return rymOk;
}

// Runs the shared checks, then the divisor and buffer-size checks, converts pixels and bytes to
// elements, and calls the driver through F::Run. The rule must be the one the matching size query
// uses.
template <class F>
RymResult RunIntegerColumnPass(const typename F::Src* const* ppSrc, typename F::Dst* pDst,
                               int32_t dstStep, RymSize32 roi, const typename F::Tap* pKernel,
                               int32_t kernelSize, int32_t divisor, uint8_t* pBuffer,
                               int channels, SizeRule rule) {
  const RymResult st =
      CheckColumnPass(ppSrc, pDst, dstStep, roi, pKernel, kernelSize, pBuffer, channels);
  if (st != rymOk) return st;
  // The divisor really is divided by: the low-precision kernels compute 16384 / divisor.
  RYM_RETURN_IF(divisor == 0, rymErrBadArgument);
  // A region or kernel the size query refuses has no buffer large enough for it.
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(ColumnBufferBytes(roi, kernelSize, rule, channels)));
  // Filtering runs down columns, so interleaved channels never mix and a row can be treated as one
  // wider channel: 10 pixels of three channels become 30 elements. The step check has already
  // bounded this product.
  const RymSize32 size{roi.width * channels, roi.height};
  // Drivers advance by elements, not bytes: 64 bytes of 16-bit output become a step of 32.
  const int32_t step = dstStep / int32_t(sizeof(typename F::Dst));
  return RymResult(F::Run(ppSrc, pDst, step, size, pKernel, kernelSize, divisor, pBuffer));
}

// The float pass has no divisor. Its drivers receive the expanded taps built in the caller's
// buffer, not pKernel itself.
RymResult Run32fColumnPass(const float* const* ppSrc, float* pDst, int32_t dstStep,
                           RymSize32 roi, const float* pKernel, int32_t kernelSize,
                           uint8_t* pBuffer, int channels) {
  const RymResult st =
      CheckColumnPass(ppSrc, pDst, dstStep, roi, pKernel, kernelSize, pBuffer, channels);
  if (st != rymOk) return st;
  // This must precede the tap writes, which would otherwise start for a kernel no buffer can hold.
  // It also keeps the index 8 * i within int.
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(ColumnBufferBytes(roi, kernelSize, SizeRule::k32f, channels)));
  // The tap block at pBuffer rounded up to 32: block i holds tap i eight times.
  float* taps = AlignUp<float>(pBuffer, 32);
  // Three taps fill taps[0..7], taps[8..15] and taps[16..23], 96 bytes in all, within the 128 that
  // the size rule asks for.
  for (int32_t i = 0; i < kernelSize; ++i)
    for (int j = 0; j < 8; ++j) taps[8 * i + j] = pKernel[i];
  const RymSize32 size{roi.width * channels, roi.height};
  const int32_t step = dstStep / 4;
  // The tap count is passed on only in the default case; the other two drivers have it fixed.
  switch (kernelSize) {
    case 3: return RymResult(ColumnPipeK3_32f_C1R(ppSrc, pDst, step, size, taps));
    case 5: return RymResult(ColumnPipeK5_32f_C1R(ppSrc, pDst, step, size, taps));
    default: return RymResult(ColumnPipeKN_32f_C1R(ppSrc, pDst, step, size, taps, kernelSize));
  }
}

}  // namespace
}  // namespace rym

// One line per exported integer form: name suffix, form, channels.
#define RYM_COLUMN_INTEGER_FORMS(X)                                                              \
  X(16s8s_C1R, Form16s8s, 1, k16s) X(16s8s_C3R, Form16s8s, 3, k16s)                              \
  X(16s8u_C1R, Form16s8u, 1, k16s) X(16s8u_C3R, Form16s8u, 3, k16s)                              \
  X(16s_C1R, Form16s, 1, k16s) X(16s_C3R, Form16s, 3, k16s)                                      \
  X(16u_C1R, Form16u, 1, k16u) X(16u_C3R, Form16u, 3, k16u)                                      \
  X(Low_16s_C1R, FormLow16s, 1, kLow) X(Low_16s_C3R, FormLow16s, 3, kLow)

// Defines one C entry point, whose dstStep is in bytes and dstRoiSize in pixels. RULE and CH must
// agree with the size-query row of the same suffix, or callers would allocate by a different
// formula than the pass checks.
#define RYM_COLUMN_INTEGER_PASS(SUFFIX, FORM, CH, RULE)                                          \
  extern "C" RYM_API RymResult rymiFilterColumnPipeline_##SUFFIX(                                \
      const rym::FORM::Src* const* ppSrc, rym::FORM::Dst* pDst, int32_t dstStep,                 \
      RymSize32 dstRoiSize, const rym::FORM::Tap* pKernel, int32_t kernelSize,                   \
      int32_t divisor, uint8_t* pBuffer) {                                                       \
    return rym::RunIntegerColumnPass<rym::FORM>(ppSrc, pDst, dstStep, dstRoiSize, pKernel,       \
                                                kernelSize, divisor, pBuffer, CH,                \
                                                rym::SizeRule::RULE);                            \
  }
RYM_COLUMN_INTEGER_FORMS(RYM_COLUMN_INTEGER_PASS)
#undef RYM_COLUMN_INTEGER_PASS
#undef RYM_COLUMN_INTEGER_FORMS

extern "C" RYM_API RymResult rymiFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst,
                                                             int32_t dstStep, RymSize32 dstRoiSize,
                                                             const float* pKernel, int32_t kernelSize,
                                                             uint8_t* pBuffer) {
  return rym::Run32fColumnPass(ppSrc, pDst, dstStep, dstRoiSize, pKernel, kernelSize, pBuffer, 1);
}
extern "C" RYM_API RymResult rymiFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst,
                                                             int32_t dstStep, RymSize32 dstRoiSize,
                                                             const float* pKernel, int32_t kernelSize,
                                                             uint8_t* pBuffer) {
  // Three channels triple the row width and the minimum step, but the buffer is the same size as
  // for one channel.
  return rym::Run32fColumnPass(ppSrc, pDst, dstStep, dstRoiSize, pKernel, kernelSize, pBuffer, 3);
}

// Buffer sizes: name suffix, rule, channels.
#define RYM_COLUMN_SIZE_FORMS(X)                                                                 \
  X(16s8s_C1R, k16s, 1) X(16s8s_C3R, k16s, 3) X(16s8u_C1R, k16s, 1) X(16s8u_C3R, k16s, 3)        \
  X(16s_C1R, k16s, 1) X(16s_C3R, k16s, 3) X(16u_C1R, k16u, 1) X(16u_C3R, k16u, 3)                \
  X(32f_C1R, k32f, 1) X(32f_C3R, k32f, 3) X(Low_16s_C1R, kLow, 1) X(Low_16s_C3R, kLow, 3)

// Defines the size query paired by suffix with a pass. It needs only the region and kernel size,
// so callers can allocate before they have any image pointers.
#define RYM_COLUMN_SIZE_FN(SUFFIX, RULE, CH)                                                     \
  extern "C" RYM_API RymResult rymiFilterColumnPipelineGetBufferSize_##SUFFIX(                   \
      RymSize32 dstRoiSize, int32_t kernelSize, int32_t* pBufferSize) {                          \
    return rym::ColumnBufferSize(dstRoiSize, kernelSize, pBufferSize, rym::SizeRule::RULE, CH);  \
  }
// Gives twelve queries, one for each of the ten integer passes and the two float passes.
RYM_COLUMN_SIZE_FORMS(RYM_COLUMN_SIZE_FN)
#undef RYM_COLUMN_SIZE_FN
#undef RYM_COLUMN_SIZE_FORMS
