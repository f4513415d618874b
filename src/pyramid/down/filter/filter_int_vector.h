// The dispatched vector forms of the 8u and 16u filter stage fused with a 2:1 decimation
// (filter_int_kernels-inl.h), one dispatch per row or plane.
#pragma once

#include <cstdint>

namespace rym {

// Column-pass form: kernel size 3, 5, or any other size.
enum class IntForm { kK3, kK5, kKN };

// Row pass at the even columns of a one-channel row of W pixels (taps t[0] centre .. t[a]):
// R[m] = (t0 p(2m) + sum_d t_d (p(2m - d) + p(2m + d))) >> 8 (8u) or >> 10 (16u), mirrored
// once at both ends, for m in [0, ceil(W / 2)).
void RowEven8uVec(const uint8_t* p, int32_t* R, int64_t W, int64_t a, const int32_t* t);
void RowEven16uVec(const uint16_t* p, int32_t* R, int64_t W, int64_t a, const int32_t* t);

// Column pass of the group rule at compact positions m in [0, count - count % lanes), from
// the k window rows b (top first), to output pixels; returns the positions done. ft: the f32
// taps, centre first.
int64_t ColEven8uVec(IntForm form, const int32_t* const* b, uint8_t* out, int64_t count, int64_t k,
                     const float* ft, float scale);
int64_t ColEven16uVec(IntForm form, const int32_t* const* b, uint16_t* out, int64_t count, int64_t k,
                      const float* ft, float scale);

// The same group values where every sum is an exact integer (IntegerSumsExact), in integer
// lanes; ti: the int32 taps, centre first.
int64_t ColEvenExact8uVec(const int32_t* const* b, uint8_t* out, int64_t count, int64_t k, const int32_t* ti);
int64_t ColEvenExact16uVec(const int32_t* const* b, uint16_t* out, int64_t count, int64_t k, const int32_t* ti);

// RowEven*Vec and ColEvenExact*Vec (k 5) for the taps of 1 4 6 4 1 as Init scales them
// (BinomialUnit: 16u 1536 1024 256, 8u 3072 2048 512), in fewer operations, same bits.
void RowEvenBinomial8uVec(const uint8_t* p, int32_t* R, int64_t W);
void RowEvenBinomial16uVec(const uint16_t* p, int32_t* R, int64_t W);
int64_t ColEvenBinomial8uVec(const int32_t* const* b, uint8_t* out, int64_t count);
int64_t ColEvenBinomial16uVec(const int32_t* const* b, uint16_t* out, int64_t count);

// Row pass at every sample of a row of W pixels of C interleaved channels.
void RowFull8uVec(const uint8_t* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t);
void RowFull16uVec(const uint16_t* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t);

// Column pass of the group rule over samples [0, count - count % lanes) into work values
// (8u: int16, limited; 16u: int32, saturated); returns the samples done.
int64_t ColWork8uVec(IntForm form, const int32_t* const* b, int16_t* out, int64_t count, int64_t k,
                     const float* ft, float scale);
int64_t ColWork16uVec(IntForm form, const int32_t* const* b, int32_t* out, int64_t count, int64_t k,
                      const float* ft, float scale);

// Three-channel rows to channel planes (stride elements apart) and back.
void Deinterleave3_8uVec(const uint8_t* src, uint8_t* planes, int64_t stride, int64_t W);
void Deinterleave3_16uVec(const uint16_t* src, uint16_t* planes, int64_t stride, int64_t W);
void Interleave3_8uVec(const uint8_t* planes, int64_t stride, uint8_t* dst, int64_t count);
void Interleave3_16uVec(const uint16_t* planes, int64_t stride, uint16_t* dst, int64_t count);

}  // namespace rym
