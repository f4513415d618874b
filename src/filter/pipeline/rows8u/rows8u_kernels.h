// The dispatched kernels of the 8u rows (one dispatch per call): the exact-sum 8u-to-16s
// rows by their plan (rows8u_internal.h), and the 16s five-tap interior row kernels for rows
// narrower than 256 pixels with their tap tables.
#pragma once

#include <cstdint>

#include "filter/pipeline/rows8u/rows8u_internal.h"

namespace rym {

// out[e] = round(clamp(f32(sum_j taps[j] * src[e + C j]) * s)) for e < n elements, by the
// plan (whose sums must be exact in int32: plan.fits).
void RowExact8u16s(const uint8_t* src, int16_t* dst, int64_t n, const RowExactPlan& plan);
// The same for a single call without a plan (interior kernels called on their own).
void RowExact8u16s(const uint8_t* src, int16_t* dst, int64_t n, const int16_t* taps,
                   int64_t stride, int64_t K, int C, float s);
// One channel, five taps: f32(f32(t0 e0 + .. + t3 e3) + f32(t4 e4)) * s for n outputs.
void RowSplitK5_8u16s(const uint8_t* src, int16_t* dst, int64_t n, const RowExactPlan& plan);
// Three channels, pre-scaled taps ks with the fused chain of kind 3, 5 or 0 (grouped
// general chain), for n elements. inRange: 255 * sum |ks| <= 32766, so no output can
// reach the clamp.
void RowWideBlock8u16s(const uint8_t* src, int16_t* dst, int64_t n, const float* ks, int64_t K,
                       int kind, bool inRange);

// ---- 16s five-tap interior rows ------------------------------------------------------------
// Each writes dst[j] for j < count from src[j .. j + 4] and reads nothing beyond
// src[count + 3]; a count of 0 or less writes nothing. No alignment is needed of src or dst;
// the tables start on a 16-byte boundary.

// TapTableK5Int, 112 bytes: taps 0..4 as eight int16 each (bytes 0..79), the scale as four
// f32 (80..95), taps 0, 1, 2, 3 twice (96..111).
void BuildTapTableK5Int(const int16_t* taps, float scale, uint8_t* table);
// TapTableK5Float, 80 bytes: at 16 t four copies of f32(tap t) * scale.
void BuildTapTableK5Float(const int16_t* taps, float scale, uint8_t* table);

// Exact int32 sum (the caller keeps sum |tap| below 65535), times the scale, rounded to
// nearest even, saturated.
void RowKernelK5IntSum_16s_C1R(const int16_t* src, int16_t* dst, const uint8_t* table,
                               int64_t count);
// Pre-scaled float taps. Four-output steps (while at least 8 outputs remain) add
// ((w0 s0 + w3 s3) + w4 s4) + (w1 s1 + w2 s2); the 4 .. 7 outputs after them, or all of
// them when count < 8, add (w3 s3 + w2 s2) + ((w0 s0 + w1 s1) + w4 s4). Clamped, rounded.
void RowKernelK5Float_16s_C1R(const int16_t* src, int16_t* dst, const uint8_t* table,
                              int64_t count);
// Symmetric taps: the four-output steps add (s0 + s4) w4 + ((s1 + s3) w3 + s2 w2); the
// single outputs as RowKernelK5Float_16s_C1R.
void RowKernelK5FloatSym_16s_C1R(const int16_t* src, int16_t* dst, const uint8_t* table,
                                 int64_t count);

}  // namespace rym
