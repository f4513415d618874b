// The dispatched vector forms of the fused 8u rate-2 five-tap pass (fused_k5_rate2_8u_dispatch.cc). Each
// lane takes exactly the scalar form's integer steps, so every target gives the same bytes.
#pragma once

#include <cstdint>

namespace rym {

// Horizontal pass at the even columns 2j, j from jFrom (at least 1) while 2j + 3 < jEnd2 (the
// row width): F[j] = low 16 bits of (t0 p(c) + t1 (p(c-1) + p(c+1)) + t2 (p(c-2) + p(c+2))) >> 8.
// Returns the first j not done.
int64_t RowK5Rate2Even8uVec(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t t0, int32_t t1,
                            int32_t t2);

// Vertical pass of the group columns [0, blocks) by the pair-word rule, into bytes. Returns the
// number of columns done (whole vectors); the caller forms the rest.
int64_t ColK5Rate2Pairs8uVec(const int16_t* const* F, uint8_t* d, int64_t blocks, int32_t t0, int32_t t1,
                             int32_t t2, uint32_t round, int shift);
// The same for the taps 3072 2048 512 and shift 18 alone, whose row values are even and in
// [0, 8160]: the pair-word result from the high halves alone, in 16-bit lanes.
int64_t ColK5Rate2Binomial8uVec(const int16_t* const* F, uint8_t* d, int64_t blocks);

}  // namespace rym
