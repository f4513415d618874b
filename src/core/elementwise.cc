// Entry points of the element-wise family: argument checks in the documented order, then
// the row loop over the dispatched kernels.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/status.h"
#include "core/arith.h"
#include "core/elementwise_rows.h"
#include "core/memory.h"

namespace rym {
namespace {

template <typename T>
inline T* RowAt(T* base, int32_t step, int32_t y) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + int64_t(y) * int64_t(step));
}

template <typename T, typename Row>
RymResult MaxMinEntry(const T* src1, const T* src2, T* dst, uint32_t len, Row row) {
  RYM_RETURN_IF(!src1 || !src2 || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len == 0, rymErrBadSize);
  row(src1, src2, dst, size_t(len));
  return rymOk;
}

// Multi-channel forms run the one-channel form over width x channels samples.
inline RymResult WidenRoi(RymSize32 roi, int32_t channels, RymSize32* out) {
  RYM_RETURN_IF(roi.width < 1, rymErrBadSize);
  const int64_t w = int64_t(roi.width) * channels;
  RYM_RETURN_IF(ExceedsInt32(w), rymErrBadSize);
  *out = RymSize32{int32_t(w), roi.height};
  return rymOk;
}

template <typename T, typename Row>
void SubRows(const T* src1, int32_t s1, const T* src2, int32_t s2, T* dst, int32_t sd, RymSize32 roi, Row row) {
  for (int32_t y = 0; y < roi.height; ++y) {
    row(RowAt(src1, s1, y), RowAt(src2, s2, y), RowAt(dst, sd, y), size_t(roi.width));
  }
}

// Factor limits above which every result is 0 (filled) or saturates from the sign alone.
template <typename T>
RymResult SubScaledEntry(const T* src1, int32_t s1, const T* src2, int32_t s2, T* dst, int32_t sd, RymSize32 roi,
                         int32_t sf, void (*row)(const T*, const T*, T*, size_t, int32_t)) {
  constexpr int32_t kZeroAbove = sizeof(T) == 1 ? 8 : 16;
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
      return Set_16u_C1R(0, reinterpret_cast<uint16_t*>(dst), sd, roi);
    }
  }
  for (int32_t y = 0; y < roi.height; ++y) {
    row(RowAt(src1, s1, y), RowAt(src2, s2, y), RowAt(dst, sd, y), size_t(roi.width), sf);
  }
  return rymOk;
}

// Rows addressed in whole elements (the step rounded down); a contiguous region is one row.
template <typename T, typename Row>
RymResult ThresholdEngine(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RymSize32 roi,
                          int32_t compareCode, Row row) {
  RYM_RETURN_IF(!src || !dst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < 1 || dstStep < 1, rymErrBadStep);
  const int64_t srcElems = srcStep / int32_t(sizeof(T));
  const int64_t dstElems = dstStep / int32_t(sizeof(T));
  const int64_t pixels = int64_t(roi.width) * roi.height;
  const bool contiguous = srcElems == roi.width && dstElems == roi.width && pixels < INT32_MAX;
  RYM_RETURN_IF(compareCode != kCmpGreater && compareCode != kCmpLess, rymErrBadMode);
  const bool greater = compareCode == kCmpGreater;
  if (contiguous) {
    row(src, dst, size_t(pixels), greater);
    return rymOk;
  }
  for (int32_t y = 0; y < roi.height; ++y) {
    row(src + int64_t(y) * srcElems, dst + int64_t(y) * dstElems, size_t(roi.width), greater);
  }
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
RYM_MAXMIN_ENTRY(8u, uint8_t)
RYM_MAXMIN_ENTRY(16u, uint16_t)
RYM_MAXMIN_ENTRY(32f, float)
RYM_MAXMIN_ENTRY(64f, double)
#undef RYM_MAXMIN_ENTRY

// ---- Subtraction ----
RymResult SubScaled_8u_C1R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  return SubScaledEntry<uint8_t>(src1, src1Step, src2, src2Step, dst, dstStep, roi, scaleFactor, SubScaledRow_8u);
}
RymResult SubScaled_8u_C3R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  RymSize32 wide;
  if (RymResult r = WidenRoi(roi, 3, &wide)) return r;
  return SubScaled_8u_C1R(src1, src1Step, src2, src2Step, dst, dstStep, wide, scaleFactor);
}
RymResult SubScaled_8u_C4R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  RymSize32 wide;
  if (RymResult r = WidenRoi(roi, 4, &wide)) return r;
  return SubScaled_8u_C1R(src1, src1Step, src2, src2Step, dst, dstStep, wide, scaleFactor);
}
RymResult SubScaled_16s_C1R(const int16_t* src1, int32_t src1Step, const int16_t* src2, int32_t src2Step,
                            int16_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  return SubScaledEntry<int16_t>(src1, src1Step, src2, src2Step, dst, dstStep, roi, scaleFactor, SubScaledRow_16s);
}
RymResult SubScaled_16u_C1R(const uint16_t* src1, int32_t src1Step, const uint16_t* src2, int32_t src2Step,
                            uint16_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor) {
  return SubScaledEntry<uint16_t>(src1, src1Step, src2, src2Step, dst, dstStep, roi, scaleFactor,
                                  SubScaledRow_16u);
}
RymResult Sub_32f_C1R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi) {
  RYM_RETURN_IF(!src1 || !src2 || !dst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  SubRows(src1, src1Step, src2, src2Step, dst, dstStep, roi, SubRow_32f);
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
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const uint8_t* s, uint8_t* o, size_t n, bool gt) {
                           ThresholdValRow_8u(s, o, n, level, value, gt);
                         });
}
RymResult ThresholdCmpVal_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                  RymSize32 roi, uint16_t level, uint16_t value, int32_t compareCode) {
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const uint16_t* s, uint16_t* o, size_t n, bool gt) {
                           ThresholdValRow_16u(s, o, n, level, value, gt);
                         });
}
RymResult ThresholdCmp_32f_C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi,
                               float level, int32_t compareCode) {
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const float* s, float* o, size_t n, bool gt) { ThresholdLevelRow_32f(s, o, n, level, gt); });
}
RymResult ThresholdCmp_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                               RymSize32 roi, int16_t level, int32_t compareCode) {
  return ThresholdEngine(src, srcStep, dst, dstStep, roi, compareCode,
                         [=](const int16_t* s, int16_t* o, size_t n, bool gt) {
                           ThresholdLevelRow_16s(s, o, n, level, gt);
                         });
}
RymResult ThresholdGTVal_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                RymSize32 roi, uint8_t level, uint8_t value) {
  return ThresholdCmpVal_8u_C1R(src, srcStep, dst, dstStep, roi, level, value, kCmpGreater);
}
RymResult ThresholdGTVal_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                 RymSize32 roi, uint16_t level, uint16_t value) {
  return ThresholdCmpVal_16u_C1R(src, srcStep, dst, dstStep, roi, level, value, kCmpGreater);
}
RymResult ThresholdVal_32f_C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi,
                               float level) {
  return ThresholdCmp_32f_C1R(src, srcStep, dst, dstStep, roi, level, kCmpLess);
}
RymResult ThresholdVal_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                               RymSize32 roi, int16_t level) {
  return ThresholdCmp_16s_C1R(src, srcStep, dst, dstStep, roi, level, kCmpLess);
}

// ---- 16s rows times a constant ----
void MulC_16s_Sat(const int16_t* src, int16_t c, int16_t* dst, int32_t len) {
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 0, 0);
}
void MulC_16s_Scale1(const int16_t* src, int16_t c, int16_t* dst, int32_t len) {
  // An even constant halves exactly; an odd one needs the rounded shift.
  if (len <= 0) return;
  if ((c & 1) == 0) {
    MulC_16s_Sat(src, int16_t(c >> 1), dst, len);
  } else {
    MulC16sRow(src, c, dst, size_t(len), 1, 1);
  }
}
void MulC_16s_PosScaled(const int16_t* src, int16_t c, int16_t* dst, int32_t len, int32_t sf) {
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 1, sf);
}
void MulC_16s_NegScaled(const int16_t* src, int16_t c, int16_t* dst, int32_t len, int32_t n) {
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 2, n);
}
void SignC_16s(const int16_t* src, int16_t c, int16_t* dst, int32_t len) {
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 3, 0);
}

// ---- Division by a constant ----
RymResult MulC_32f(const float* pSrc, float val, float* pDst, int32_t len) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (val == 1.0f) {
    if (pSrc == pDst) return rymOk;  // the copy would rewrite every element with itself
    return Copy_32s(reinterpret_cast<const int32_t*>(pSrc), reinterpret_cast<int32_t*>(pDst), len);
  }
  if (val == 0.0f) return Zero_32s(reinterpret_cast<int32_t*>(pDst), len);
  MulC32fRow(pSrc, val, pDst, size_t(len));
  return rymOk;
}
RymResult DivC_32f(const float* pSrc, float val, float* pDst, int32_t len) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  RYM_RETURN_IF(val == 0.0f, rymErrDivByZero);
  // The reciprocal correctly rounded to single precision (NaN and infinities included).
  const float reciprocal = 1.0f / val;
  return MulC_32f(pSrc, reciprocal, pDst, len);
}
RymResult DivC_32f_I(float val, float* pSrcDst, int32_t len) {
  RYM_RETURN_IF(!pSrcDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  return DivC_32f(pSrcDst, val, pSrcDst, len);
}

}  // namespace rym
