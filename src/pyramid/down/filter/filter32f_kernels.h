// The dispatched vector forms of the 32f filter stage (filter32f_kernels-inl.h).
#pragma once

#include <cstdint>

namespace rym {

// Kernel size 5, one channel: row form A over columns [from, to).
void RowK5FormA32fVec(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2);
// Kernel size 5: the paired column form over samples [0, n).
void ColK5Paired32fVec(const float* const* b, float* out, int64_t n, float c, float t1, float t2);
// The same, its whole vectors from the first vector-aligned element on streamed past the caches
// (a store fence must follow before the caller returns).
void ColK5PairedStream32fVec(const float* const* b, float* out, int64_t n, float c, float t1, float t2);

// Kernel size 5, one channel: row form A at the even columns 2m, m in [mFrom, mTo), into out[m].
void RowK5FormAEven32fVec(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2);
// Kernel size 5, three interleaved channels: the middle form at pixels 2m, m in [mFrom, mTo),
// into a compact interleaved row (out[3m + ch]), the channels split in registers: reads up to
// x[6 mTo + 3] and writes out[3 mTo] too (the next pixel's value, for the caller to form);
// returns the first m not done.
int64_t RowEvenK5C3Pixels32fVec(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1,
                                float t2);

// Channel planes at their even columns 2m, m in [mFrom, mTo) (whole vectors; the caller keeps
// every read inside the row and forms the rest): each returns the first m not done.
// Kernel size 3, the sequential or the paired form.
int64_t RowEvenK3Plane32fVec(const float* P, float* out, int64_t mFrom, int64_t mTo, float c, float t1, bool seq);
// General size, one channel, the block or the three-tap middle form (T: the k taps).
int64_t RowEvenKNC1Plane32fVec(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t k, const float* T,
                               bool block);
// General size, three channels, form V (t: the taps by distance).
int64_t RowEvenKNC3Plane32fVec(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t half, const float* t);

// Column passes of compact rows over [0, n), whole vectors; return the first element not done.
int64_t ColK3Rows32fVec(const float* const* b, float* out, int64_t n, float c, float t1);
int64_t ColKNRows32fVec(const float* const* b, float* out, int64_t n, int64_t k, const float* T);

// Three-channel rows to channel planes (stride elements apart) and back.
void Deinterleave3Rows32fVec(const float* src, float* planes, int64_t stride, int64_t W);
void Interleave3Rows32fVec(const float* planes, int64_t stride, float* dst, int64_t count);

}  // namespace rym
