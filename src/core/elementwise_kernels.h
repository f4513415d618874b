// Dispatched row kernels of the element-wise family. Nothing here checks arguments; every
// pointer covers n elements and the forms take their parameters in the documented ranges.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

void MaxRow_8u(const uint8_t* a, const uint8_t* b, uint8_t* o, size_t n);
void MaxRow_16u(const uint16_t* a, const uint16_t* b, uint16_t* o, size_t n);
void MaxRow_32f(const float* a, const float* b, float* o, size_t n);
void MaxRow_64f(const double* a, const double* b, double* o, size_t n);
void MinRow_8u(const uint8_t* a, const uint8_t* b, uint8_t* o, size_t n);
void MinRow_16u(const uint16_t* a, const uint16_t* b, uint16_t* o, size_t n);
void MinRow_32f(const float* a, const float* b, float* o, size_t n);
void MinRow_64f(const double* a, const double* b, double* o, size_t n);

// o = saturate(round-half-even((s2 - s1) * 2^-sf)); 8u: sf <= 8, 16-bit: sf <= 16.
void SubScaledRow_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* o, size_t n, int32_t sf);
void SubScaledRow_16s(const int16_t* s1, const int16_t* s2, int16_t* o, size_t n, int32_t sf);
void SubScaledRow_16u(const uint16_t* s1, const uint16_t* s2, uint16_t* o, size_t n, int32_t sf);
void SubRow_32f(const float* s1, const float* s2, float* o, size_t n);

void ThresholdValRow_8u(const uint8_t* s, uint8_t* o, size_t n, uint8_t level, uint8_t value, bool greater);
void ThresholdValRow_16u(const uint16_t* s, uint16_t* o, size_t n, uint16_t level, uint16_t value, bool greater);
void ThresholdLevelRow_32f(const float* s, float* o, size_t n, float level, bool greater);
void ThresholdLevelRow_16s(const int16_t* s, int16_t* o, size_t n, int16_t level, bool greater);

// form: 0 saturate(p), 1 rounded p / 2^k (1 <= k <= 30), 2 saturate(p * 2^k) (1 <= k <= 14),
// 3 the sign of p at full scale.
void MulC16sRow(const int16_t* s, int16_t c, int16_t* o, size_t n, int32_t form, int32_t k);
void MulC32fRow(const float* s, float c, float* o, size_t n);

}  // namespace rym
