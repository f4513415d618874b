// The 16s five-tap interior row kernels for rows narrower than 256 pixels, and their tap
// tables. Each writes dst[j] for j < count from src[j .. j + 4] and reads nothing beyond
// src[count + 3]; a count of 0 or less writes nothing. No alignment is needed of src or dst;
// the tables start on a 16-byte boundary.
#pragma once

#include <cstdint>

namespace rym {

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
