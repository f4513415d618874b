// Region drivers of the element-wise family (one dispatched kernel call per row) and the
// row kernels of the 16s constant multiplication.
#include "core/elementwise_engines.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/arith.h"
#include "core/elementwise_kernels.h"

namespace rym {
namespace {

// Walks image regions row by row over the dispatched kernels, and offers the 16-bit constant
// multiplications as small wrappers around one kernel. SubRows steps in bytes through RowAt,
// whereas ThresholdRows steps in elements and can join touching rows into a single call. The
// region functions bind their scale, level or value in a lambda, so both loops see a uniform row
// signature. The MulC_16s and SignC_16s functions each choose a form and shift for MulC16sRow.
template <typename T>
inline T* RowAt(T* base, int32_t step, int32_t y) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + int64_t(y) * int64_t(step));
}

template <typename T, typename Row>
void SubRows(const T* src1, int32_t s1, const T* src2, int32_t s2, T* dst, int32_t sd, RymSize32 roi, Row row) {
  for (int32_t y = 0; y < roi.height; ++y) {
    // RowAt adds the offset in bytes and in 64 bits, so a step need not be a multiple of the
    // element size, and row 50000 at a step of 50000 does not overflow.
    row(RowAt(src1, s1, y), RowAt(src2, s2, y), RowAt(dst, sd, y), size_t(roi.width));
  }
}

template <typename T, typename Row>
void ThresholdRows(const T* src, int64_t srcElems, T* dst, int64_t dstElems, RymSize32 roi, Row row) {
  // Widened before multiplying, as a region of 65536 by 32768 already has 2^31 pixels.
  const int64_t pixels = int64_t(roi.width) * roi.height;
  // Both images must have no gap between rows, or the single call would read or write padding. A
  // 1920 by 1080 region with steps of 1920 elements becomes one call of 2073600 pixels; counts of
  // INT32_MAX or more go row by row.
  if (srcElems == roi.width && dstElems == roi.width && pixels < INT32_MAX) {
    row(src, dst, size_t(pixels));
    return;
  }
  for (int32_t y = 0; y < roi.height; ++y) {
    row(src + int64_t(y) * srcElems, dst + int64_t(y) * dstElems, size_t(roi.width));
  }
}

}  // namespace

void SubScaledRegion_8u(const uint8_t* src1, int32_t s1, const uint8_t* src2, int32_t s2, uint8_t* dst, int32_t sd,
                        RymSize32 roi, int32_t sf) {
  // The lambda carries sf into each row call; the row loop itself knows nothing of scaling.
  SubRows(src1, s1, src2, s2, dst, sd, roi,
          [sf](const uint8_t* a, const uint8_t* b, uint8_t* o, size_t n) { SubScaledRow_8u(a, b, o, n, sf); });
}
void SubScaledRegion_16s(const int16_t* src1, int32_t s1, const int16_t* src2, int32_t s2, int16_t* dst, int32_t sd,
                         RymSize32 roi, int32_t sf) {
  SubRows(src1, s1, src2, s2, dst, sd, roi,
          [sf](const int16_t* a, const int16_t* b, int16_t* o, size_t n) { SubScaledRow_16s(a, b, o, n, sf); });
}
void SubScaledRegion_16u(const uint16_t* src1, int32_t s1, const uint16_t* src2, int32_t s2, uint16_t* dst,
                         int32_t sd, RymSize32 roi, int32_t sf) {
  SubRows(src1, s1, src2, s2, dst, sd, roi,
          [sf](const uint16_t* a, const uint16_t* b, uint16_t* o, size_t n) { SubScaledRow_16u(a, b, o, n, sf); });
}
void SubRegion_32f(const float* src1, int32_t s1, const float* src2, int32_t s2, float* dst, int32_t sd,
                   RymSize32 roi) {
  // SubRow_32f already has the signature SubRows expects, so no lambda is needed.
  SubRows(src1, s1, src2, s2, dst, sd, roi, SubRow_32f);
}

void ThresholdValRegion_8u(const uint8_t* src, int64_t srcElems, uint8_t* dst, int64_t dstElems, RymSize32 roi,
                           uint8_t level, uint8_t value, bool greater) {
  // The kernel handles each pixel by itself, so joining rows cannot change the result.
  ThresholdRows(src, srcElems, dst, dstElems, roi,
                [=](const uint8_t* s, uint8_t* o, size_t n) { ThresholdValRow_8u(s, o, n, level, value, greater); });
}
void ThresholdValRegion_16u(const uint16_t* src, int64_t srcElems, uint16_t* dst, int64_t dstElems, RymSize32 roi,
                            uint16_t level, uint16_t value, bool greater) {
  ThresholdRows(src, srcElems, dst, dstElems, roi, [=](const uint16_t* s, uint16_t* o, size_t n) {
    ThresholdValRow_16u(s, o, n, level, value, greater);
  });
}
void ThresholdLevelRegion_32f(const float* src, int64_t srcElems, float* dst, int64_t dstElems, RymSize32 roi,
                              float level, bool greater) {
  ThresholdRows(src, srcElems, dst, dstElems, roi,
                [=](const float* s, float* o, size_t n) { ThresholdLevelRow_32f(s, o, n, level, greater); });
}
void ThresholdLevelRegion_16s(const int16_t* src, int64_t srcElems, int16_t* dst, int64_t dstElems, RymSize32 roi,
                              int16_t level, bool greater) {
  ThresholdRows(src, srcElems, dst, dstElems, roi,
                [=](const int16_t* s, int16_t* o, size_t n) { ThresholdLevelRow_16s(s, o, n, level, greater); });
}

// ---- Row kernels of the 16s constant multiplication (forms of MulC16sRow) ----
void MulC_16s_Sat(const int16_t* src, int16_t c, int16_t* dst, int32_t len) {
  // A negative length converted to size_t would become huge, hence the test before the cast.
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 0, 0);
}
void MulC_16s_Scale1(const int16_t* src, int16_t c, int16_t* dst, int32_t len) {
  // An even constant halves exactly; an odd one needs the rounded shift.
  if (len <= 0) return;
  // With c = 6 the source is multiplied by 3 and nothing is rounded. With c = 3 and a source of 1
  // the exact result is 1.5, which the rounded shift turns into 2.
  if ((c & 1) == 0) {
    MulC_16s_Sat(src, int16_t(c >> 1), dst, len);
  } else {
    MulC16sRow(src, c, dst, size_t(len), 1, 1);
  }
}
void MulC_16s_PosScaled(const int16_t* src, int16_t c, int16_t* dst, int32_t len, int32_t sf) {
  // The rounding step forms 1 << (sf - 1), so sf must be from 1 to 30.
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 1, sf);
}
void MulC_16s_NegScaled(const int16_t* src, int16_t c, int16_t* dst, int32_t len, int32_t n) {
  // Here n is the size of a negative scale factor, so products are multiplied by 2^n. With n = 3 a
  // product of 4095 gives 32760, while 4096 exceeds 32767 >> 3 and gives 32767.
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 2, n);
}
void SignC_16s(const int16_t* src, int16_t c, int16_t* dst, int32_t len) {
  // Only the sign of the product counts: positive gives 32767, negative gives -32768 and zero
  // stays 0.
  if (len > 0) MulC16sRow(src, c, dst, size_t(len), 3, 0);
}

}  // namespace rym
