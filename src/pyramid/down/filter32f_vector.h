// The dispatched vector forms of the 32f filter stage (filter32f_kernels-inl.h).
#pragma once

#include <cstdint>

namespace rym {

// Kernel size 5, one channel: row form A over columns [from, to).
void RowK5FormA32fVec(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2);
// Kernel size 5: the paired column form over samples [0, n).
void ColK5Paired32fVec(const float* const* b, float* out, int64_t n, float c, float t1, float t2);

// Kernel size 5, one channel: the paired column form at samples 0, 2, .., 2 (nOut - 1), into
// out[0 .. nOut).
void ColK5PairedEven32fVec(const float* const* b, float* out, int64_t nOut, float c, float t1, float t2);

// Kernel size 5, one channel: row form A at the even columns 2m, m in [mFrom, mTo), into out[m].
void RowK5FormAEven32fVec(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2);

}  // namespace rym
