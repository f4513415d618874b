// Dispatched row kernels of the array mathematics. Nothing here checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

bool SqrtRow_32f(const float* s, float* o, size_t n);  // true when some element is below zero
void MagnitudeRow_32f(const float* x, const float* y, float* o, size_t n);
void MagnitudeRow_16s(const int16_t* x, const int16_t* y, int16_t* o, size_t n, int32_t sf);  // -14..15
void Atan2Row_32f(const float* y, const float* x, float* o, size_t n);
// mode 0 truncation, 1 nearest even, 2 floor(v + 0.5); scaled: multiply by factor first.
void ConvertRow_32f16u(const float* s, uint16_t* o, size_t n, int32_t mode, bool scaled, float factor);
void ConvertRow_32f8u(const float* s, uint8_t* o, size_t n, int32_t mode, bool scaled, float factor);

}  // namespace rym
