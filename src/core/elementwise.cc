// Entry points of the element-wise family: argument checks in the documented order, then
// the region drivers (or, for arrays, the dispatched row kernels).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/status.h"
#include "core/arith.h"
#include "core/elementwise_engines.h"
#include "core/elementwise_kernels.h"
#include "core/memory.h"

namespace rym {
namespace {

// Checks the arguments of the maximum, minimum, subtraction, threshold and constant-scaling
// functions, then hands the work to row kernels or region drivers. Array functions call a row
// kernel directly, while image functions pass byte steps (subtraction) or element steps
// (thresholds) to a region driver. Three- and four-channel subtractions widen the region and call
// the one-channel form, which makes the remaining checks. Threshold functions share
// ThresholdEngine, and the GTVal and Val forms merely fix the comparison. Division becomes
// multiplication by a reciprocal, so DivC_32f also gets the copy and zero-fill shortcuts of
// MulC_32f.
template <typename T, typename Row>
RymResult MaxMinEntry(const T* src1, const T* src2, T* dst, uint32_t len, Row row) {
  RYM_RETURN_IF(!src1 || !src2 || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len == 0, rymErrBadSize);
  row(src1, src2, dst, size_t(len));
  return rymOk;
}

// Multi-channel forms run the one-channel form over width x channels samples.
inline RymResult WidenRoi(RymSize32 roi, int32_t channels, RymSize32* out) {
  // The width is tested before the caller looks at pointers, so a multi-channel call with both a
  // null pointer and a zero width reports rymErrBadSize. The height is passed on untested for the
  // one-channel form to check.
  RYM_RETURN_IF(roi.width < 1, rymErrBadSize);
  // The product is formed in 64 bits so that overflow can be seen: 800000000 pixels of 3 channels
  // make 2400000000 samples, which int32_t cannot hold.
  const int64_t w = int64_t(roi.width) * channels;
  RYM_RETURN_IF(ExceedsInt32(w), rymErrBadSize);
  *out = RymSize32{int32_t(w), roi.height};
  return rymOk;
}

// Above the zero-fill factor (8u: 8, 16-bit: 16) every result is 0: the destination is
// filled without reading the sources.
template <typename T>
RymResult SubScaledEntry(const T* src1, int32_t s1, const T* src2, int32_t s2, T* dst, int32_t sd, RymSize32 roi,
                         int32_t sf,
                         void (*region)(const T*, int32_t, const T*, int32_t, T*, int32_t, RymSize32, int32_t)) {
  // These limits are the last factors that can still give a non-zero result. For 8u the largest
  // difference is 255: 255 / 2^8 rounds to 1, but 255 / 2^9 is below one half and rounds to 0. For
  // 16 bits, 65535 / 2^16 rounds to 1 and 65535 / 2^17 to 0.
  constexpr int32_t kZeroAbove = sizeof(T) == 1 ? 8 : 16;
  // The 16u form takes its shortcut before the common checks: it tests just the source pointers
  // here and returns whatever status Set_16u_C1R gives for dst, step and region. The other types
  // pass the full pointer and size checks first, so the order of these tests decides which error a
  // caller sees.
  if (std::is_same_v<T, uint16_t> && sf > kZeroAbove) {
    RYM_RETURN_IF(!src1 || !src2, rymErrNullPointer);
    return Set_16u_C1R(0, reinterpret_cast<uint16_t*>(dst), sd, roi);
  }
  RYM_RETURN_IF(!src1 || !src2 || !dst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  if (sf > kZeroAbove) {
    if constexpr (sizeof(T) == 1) {
      return Set_8u_C1R(0, reinterpret_cast<uint8_t*>(dst), sd, roi);
    } else {
      // Reached for int16_t too; zero has the same bits in both 16-bit types, so the unsigned fill
      // serves.
      return Set_16u_C1R(0, reinterpret_cast<uint16_t*>(dst), sd, roi);
    }
  }
  region(src1, s1, src2, s2, dst, sd, roi, sf);
  return rymOk;
}

// Checks of the threshold engines; rows are then addressed in whole elements (the step
// rounded down).
template <typename T, typename Region>
RymResult ThresholdEngine(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RymSize32 roi,
                          int32_t compareCode, Region region) {
  // The order of the four checks fixes which error wins when several arguments are bad: pointer,
  // size, step, then mode.
  RYM_RETURN_IF(!src || !dst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < 1 || dstStep < 1, rymErrBadStep);
  RYM_RETURN_IF(compareCode != kCmpGreater && compareCode != kCmpLess, rymErrBadMode);
  // The kernels count rows in elements, so a float step of 10 bytes becomes 2 elements. The mode
  // was limited to two values above, so false here can only mean kCmpLess.
  region(src, int64_t(srcStep / int32_t(sizeof(T))), dst, int64_t(dstStep / int32_t(sizeof(T))), roi,
         compareCode == kCmpGreater);
  return rymOk;
}

}  // namespace

// ---- Element-wise maximum and minimum ----
#define RYM_MAXMIN_ENTRY(sfx, T)                                                        \
  RymResult MaxEvery_##sfx(const T* src1, const T* src2, T* dst, uint32_t len) {        \
    return MaxMinEntry(src1, src2, dst, len, MaxRow_##sfx);                             \
  }                                                                                     \
  RymResult MinEvery_##sfx(const T* src1, const T* src2, T* dst, uint32_t len) {        \
    return MaxMinEntry(src1, src2, dst, len, MinRow_##sfx);                             \
  }
// Each use defines a MaxEvery and a MinEvery function that pass their row kernel to MaxMinEntry.
// The length is unsigned, so zero is the one size to reject.
RYM_MAXMIN_ENTRY(8u, uint8_t)
RYM_MAXMIN_ENTRY(16u, uint16_t)
RYM_MAXMIN_ENTRY(32f, float)
RYM_MAXMIN_ENTRY(64f, double)
#undef RYM_MAXMIN_ENTRY

// ---- Subtraction ----
RymResult SubScaled_8u_C1R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  // The kernels compute src2 - src1, so src1 is the amount taken away: src1 = 10, src2 = 200 and a
  // factor of 1 give 95. Swapping the sources changes the result.
  return SubScaledEntry<uint8_t>(src1, src1Step, src2, src2Step, dst, dstStep, roi, scaleFactor, SubScaledRegion_8u);
}
RymResult SubScaled_8u_C3R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  RymSize32 wide;
  // The test relies on rymOk converting to false; another status is returned before wide is read.
  if (RymResult r = WidenRoi(roi, 3, &wide)) return r;
  // Steps are in bytes and stay as they are; only the width is counted in samples.
  return SubScaled_8u_C1R(src1, src1Step, src2, src2Step, dst, dstStep, wide, scaleFactor);
}
RymResult SubScaled_8u_C4R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  RymSize32 wide;
  // With four channels the widest accepted region is 536870911 pixels.
  if (RymResult r = WidenRoi(roi, 4, &wide)) return r;
  return SubScaled_8u_C1R(src1, src1Step, src2, src2Step, dst, dstStep, wide, scaleFactor);
}
RymResult SubScaled_16s_C1R(const int16_t* src1, int32_t src1Step, const int16_t* src2, int32_t src2Step,
                            int16_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  // A negative difference is kept when it fits int16_t, whereas the unsigned forms saturate it to
  // 0.
  return SubScaledEntry<int16_t>(src1, src1Step, src2, src2Step, dst, dstStep, roi, scaleFactor, SubScaledRegion_16s);
}
RymResult SubScaled_16u_C1R(const uint16_t* src1, int32_t src1Step, const uint16_t* src2, int32_t src2Step,
                            uint16_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  return SubScaledEntry<uint16_t>(src1, src1Step, src2, src2Step, dst, dstStep, roi, scaleFactor,
                                  SubScaledRegion_16u);
}
RymResult Sub_32f_C1R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi) {
  RYM_RETURN_IF(!src1 || !src2 || !dst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // Floats have neither a scale factor nor saturation, so no zero-fill shortcut applies.
  SubRegion_32f(src1, src1Step, src2, src2Step, dst, dstStep, roi);
  return rymOk;
}
RymResult Sub_32f_C3R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi) {
  RymSize32 wide;
  if (RymResult r = WidenRoi(roi, 3, &wide)) return r;
  return Sub_32f_C1R(src1, src1Step, src2, src2Step, dst, dstStep, wide);
}
RymResult Sub_32f_C4R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi) {
  RymSize32 wide;
  if (RymResult r = WidenRoi(roi, 4, &wide)) return r;
  return Sub_32f_C1R(src1, src1Step, src2, src2Step, dst, dstStep, wide);
}

// ---- Threshold engines and entries ----
RymResult ThresholdCmpVal_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                 RymSize32 roi, uint8_t level, uint8_t value, int32_t compareCode) {
  // The lambda adds level and value to the engine's common argument list, so one set of checks
  // serves kernels with different parameters.
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const uint8_t* s, int64_t se, uint8_t* o, int64_t de, RymSize32 r, bool gt) {
                           ThresholdValRegion_8u(s, se, o, de, r, level, value, gt);
                         });
}
RymResult ThresholdCmpVal_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                  RymSize32 roi, uint16_t level, uint16_t value, int32_t compareCode) {
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const uint16_t* s, int64_t se, uint16_t* o, int64_t de, RymSize32 r, bool gt) {
                           ThresholdValRegion_16u(s, se, o, de, r, level, value, gt);
                         });
}
RymResult ThresholdCmp_32f_C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi,
                               float level, int32_t compareCode) {
  // Here the level is also the replacement: kCmpGreater caps pixels at it and kCmpLess raises them
  // to it. With level 5, a pixel of 7 becomes 5 in the first case and stays 7 in the second. A NaN
  // pixel stays NaN.
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const float* s, int64_t se, float* o, int64_t de, RymSize32 r, bool gt) {
                           ThresholdLevelRegion_32f(s, se, o, de, r, level, gt);
                         });
}
RymResult ThresholdCmp_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                               RymSize32 roi, int16_t level, int32_t compareCode) {
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const int16_t* s, int64_t se, int16_t* o, int64_t de, RymSize32 r, bool gt) {
                           ThresholdLevelRegion_16s(s, se, o, de, r, level, gt);
                         });
}
RymResult ThresholdGTVal_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                RymSize32 roi, uint8_t level, uint8_t value) {
  // The comparison is strict: with level 100 and value 0, a pixel of 100 is copied and 101 becomes
  // 0.
  return ThresholdCmpVal_8u_C1R(src, srcStep, dst, dstStep, roi, level, value, kCmpGreater);
}
RymResult ThresholdGTVal_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                 RymSize32 roi, uint16_t level, uint16_t value) {
  return ThresholdCmpVal_16u_C1R(src, srcStep, dst, dstStep, roi, level, value, kCmpGreater);
}
RymResult ThresholdVal_32f_C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi,
                               float level) {
  // kCmpLess makes the level a lower bound, so the output is max(level, pixel).
  return ThresholdCmp_32f_C1R(src, srcStep, dst, dstStep, roi, level, kCmpLess);
}
RymResult ThresholdVal_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                               RymSize32 roi, int16_t level) {
  return ThresholdCmp_16s_C1R(src, srcStep, dst, dstStep, roi, level, kCmpLess);
}

// ---- Division by a constant ----
RymResult MulC_32f(const float* pSrc, float val, float* pDst, int32_t len) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  // Multiplying by one is done as a copy of 32-bit patterns, with no float arithmetic on the
  // elements.
  if (val == 1.0f) {
    if (pSrc == pDst) return rymOk;  // the copy would rewrite every element with itself
    return Copy_32s(reinterpret_cast<const int32_t*>(pSrc), reinterpret_cast<int32_t*>(pDst), len);
  }
  // Negative zero also compares equal to 0.0f and lands here. The sources are not read, so
  // infinities and NaNs give zero too, unlike in a real multiplication.
  if (val == 0.0f) return Zero_32s(reinterpret_cast<int32_t*>(pDst), len);
  MulC32fRow(pSrc, val, pDst, size_t(len));
  return rymOk;
}
RymResult DivC_32f(const float* pSrc, float val, float* pDst, int32_t len) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  // Rejects both signs of zero. A NaN divisor compares unequal, passes, and makes the reciprocal
  // NaN.
  RYM_RETURN_IF(val == 0.0f, rymErrDivByZero);
  // The reciprocal correctly rounded to single precision (NaN and infinities included).
  const float reciprocal = 1.0f / val;
  // A divisor of 4 multiplies by 0.25. An infinite divisor has a zero reciprocal and so ends in
  // the zero fill. Rounding happens twice, once in the reciprocal and once in the product, so a
  // result can differ in its last bits from a direct division.
  return MulC_32f(pSrc, reciprocal, pDst, len);
}
RymResult DivC_32f_I(float val, float* pSrcDst, int32_t len) {
  RYM_RETURN_IF(!pSrcDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  // Passing the same pointer twice makes a divisor of 1 return without touching the array.
  return DivC_32f(pSrcDst, val, pSrcDst, len);
}

}  // namespace rym
