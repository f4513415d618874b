// Entry points of the border extension: argument checks in their documented order, the
// in-place switch, then the rule's engine.
#include "border/border.h"
#include "border/border_engine.h"
#include "common/status.h"

namespace rym {
namespace {

// Sizes of at least 1, borders of at least 0, and a source that fits at (left, top); the
// sums are exact, so a sum beyond the int32 range counts as too large.
inline bool GeometryFits(RymSize32 s, RymSize32 d, int32_t top, int32_t left) {
  // The size tests come first, and the casts widen each sum before it is compared. With a source
  // width of 100 and left 20, a destination width of 120 passes with a right border of 0, while
  // 119 fails. A width of 2147483647 with left 1 sums to 2147483648 and is refused, where a 32-bit
  // sum would overflow. Passing means that the right and bottom borders the engines derive are
  // never negative and that a last source row and column exist to replicate or mirror.
  return s.width >= 1 && s.height >= 1 && d.width >= 1 && d.height >= 1 && top >= 0 && left >= 0 &&
         int64_t(s.width) + left <= d.width && int64_t(s.height) + top <= d.height;
}

// Two null pointers also compare equal, so that call takes the in-place form, whose own null check
// then reports rymErrNullPointer.
inline bool SameAddress(const void* a, const void* b) { return a == b; }

}  // namespace

#define RYM_BORDER_VALUE_CHECK_1
// The semicolon belongs to the expansion because the one-channel check expands to nothing and the
// place of use adds none.
#define RYM_BORDER_VALUE_CHECK_3 RYM_RETURN_IF(!pValue, rymErrNullPointer);
#define RYM_BORDER_VALUE_CHECK_4 RYM_RETURN_IF(!pValue, rymErrNullPointer);
// The engine takes a pointer for every channel count, so one channel passes the address of its
// by-value parameter, which lives until the engine returns.
#define RYM_BORDER_VALUE_PTR_1 (&value)
#define RYM_BORDER_VALUE_PTR_3 pValue
#define RYM_BORDER_VALUE_PTR_4 pValue

// The order decides which error a call with several bad arguments gets: a null pDst with a zero
// step reports the null pointer. The last check has no semicolon, as the place of use supplies it.
// The macro reads the parameters by name, so an entry point using it must keep these spellings.
#define RYM_BORDER_OUT_OF_PLACE_CHECKS                           \
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);               \
  RYM_RETURN_IF(srcStep < 1 || dstStep < 1, rymErrBadStep);       \
  RYM_RETURN_IF(!GeometryFits(srcSize, dstSize, top, left), rymErrBadSize)

// The engines step back from pSrcDst by top rows and left pixels to find the destination's first
// byte, so both must be known to be non-negative. For three 8-bit channels with step 64, top 2 and
// left 3, that is 2 * 64 + 3 * 3 = 137 bytes.
#define RYM_BORDER_IN_PLACE_CHECKS                          \
  RYM_RETURN_IF(!pSrcDst, rymErrNullPointer);                \
  RYM_RETURN_IF(step < 1, rymErrBadStep);                    \
  RYM_RETURN_IF(!GeometryFits(srcSize, dstSize, top, left), rymErrBadSize)

// Replicate and mirror compare addresses before any check, so an in-place call drops srcStep
// unread and even a zero there causes no error. The constant rule has no such switch. Its value
// check follows the shared ones, so a null pValue with a bad size reports rymErrBadSize.
#define RYM_BORDER_DEFINE_ENTRY(E, T, C)                                                                  \
  RymResult CopyConstBorder_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst,     \
                                          int32_t dstStep, RymSize32 dstSize, int32_t top, int32_t left,  \
                                          RYM_BORDER_VALUE_ARG_##C(T)) {                                   \
    RYM_BORDER_OUT_OF_PLACE_CHECKS;                                                                        \
    RYM_BORDER_VALUE_CHECK_##C                                                                             \
    return ConstBorderEngine<T, C>(pSrc, srcStep, srcSize, pDst, dstStep, dstSize, top, left,             \
                                   RYM_BORDER_VALUE_PTR_##C);                                              \
  }                                                                                                        \
  RymResult CopyReplicateBorder_##E##_C##C##IR(T* pSrcDst, int32_t step, RymSize32 srcSize,               \
                                               RymSize32 dstSize, int32_t top, int32_t left) {             \
    RYM_BORDER_IN_PLACE_CHECKS;                                                                            \
    return ReplicateBorderInPlaceEngine<T, C>(pSrcDst, step, srcSize, dstSize, top, left);                \
  }                                                                                                        \
  RymResult CopyReplicateBorder_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, \
                                              int32_t dstStep, RymSize32 dstSize, int32_t top,            \
                                              int32_t left) {                                              \
    if (SameAddress(pSrc, pDst)) {                                                                         \
      return CopyReplicateBorder_##E##_C##C##IR(pDst, dstStep, srcSize, dstSize, top, left);              \
    }                                                                                                      \
    RYM_BORDER_OUT_OF_PLACE_CHECKS;                                                                        \
    return ReplicateBorderEngine<T, C>(pSrc, srcStep, srcSize, pDst, dstStep, dstSize, top, left);        \
  }                                                                                                        \
  RymResult CopyMirrorBorder_##E##_C##C##IR(T* pSrcDst, int32_t step, RymSize32 srcSize,                  \
                                            RymSize32 dstSize, int32_t top, int32_t left) {                \
    RYM_BORDER_IN_PLACE_CHECKS;                                                                            \
    return MirrorBorderKernel_##E##_C##C##IR(pSrcDst, step, srcSize, dstSize, top, left);                 \
  }                                                                                                        \
  RymResult CopyMirrorBorder_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst,    \
                                           int32_t dstStep, RymSize32 dstSize, int32_t top, int32_t left) { \
    if (SameAddress(pSrc, pDst)) {                                                                         \
      return CopyMirrorBorder_##E##_C##C##IR(pDst, dstStep, srcSize, dstSize, top, left);                 \
    }                                                                                                      \
    RYM_BORDER_OUT_OF_PLACE_CHECKS;                                                                        \
    return MirrorBorderKernel_##E##_C##C##R(pSrc, srcStep, srcSize, pDst, dstStep, dstSize, top, left);   \
  }

// Nine forms times five functions give 45 entry points. The engine source instantiates its
// templates from the same list, so a new row there reaches both, but a new channel count also
// needs its own value argument, check and pointer macros.
RYM_BORDER_FORMS(RYM_BORDER_DEFINE_ENTRY)

#undef RYM_BORDER_DEFINE_ENTRY

}  // namespace rym
