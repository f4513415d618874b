// The dispatched vector forms of the layer-down interpolation (resample_kernels-inl.h).
#pragma once

#include <cstdint>

namespace rym {

// One channel: the work values at destination columns [0, n) of one work row of W elements
// (every column's source pair inside the row). Returns the columns done; the caller forms the rest.
int64_t RowLerpC1Vec(const int16_t* row, int16_t* out, int64_t n, int64_t W, float rate);
int64_t RowLerpC1Vec(const int32_t* row, int32_t* out, int64_t n, int64_t W, float rate);
int64_t RowLerpC1Vec(const float* row, float* out, int64_t n, int64_t W, float rate);

// A destination row of n elements from work rows a and b at fraction f (b null: a taken
// unchanged), through the output rule. Returns the elements done.
int64_t ColLerpVec(const int16_t* a, const int16_t* b, uint8_t* dst, int64_t n, float f);
int64_t ColLerpVec(const int32_t* a, const int32_t* b, uint16_t* dst, int64_t n, float f);
int64_t ColLerpVec(const float* a, const float* b, float* dst, int64_t n, float f);

}  // namespace rym
