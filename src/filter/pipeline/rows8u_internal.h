// Dispatched interior loops of the 8u16s row stages (one dispatch per row).
#pragma once

#include <cstdint>

namespace rym {

// out[e] = round(clamp(f32(sum_j taps[j] * src[e + C j]) * s)) for e < n elements; the
// sums must be exact in int32.
// taps: tap j at taps[j * stride].
void RowExact8u16s(const uint8_t* src, int16_t* dst, int64_t n, const int16_t* taps,
                   int64_t stride, int64_t K, int C, float s);
// One channel, five taps: f32(f32(t0 e0 + .. + t3 e3) + f32(t4 e4)) * s for n outputs.
void RowSplitK5_8u16s(const uint8_t* src, int16_t* dst, int64_t n, const int16_t* taps,
                      int64_t stride, float s);
// Three channels, pre-scaled taps ks with the fused chain of kind 3, 5 or 0 (grouped
// general chain), for n elements.
void RowWideBlock8u16s(const uint8_t* src, int16_t* dst, int64_t n, const float* ks, int64_t K,
                       int kind);

}  // namespace rym
