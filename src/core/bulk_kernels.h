// Dispatched byte kernels under the fills and copies. Nothing here checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

// pattern128: 128 bytes of the fill value repeated, phase 0 at dst.
void BulkFillForward(uint8_t* dst, size_t n, const uint8_t* pattern128);
void BulkFillRowsForward(uint8_t* dst, int64_t step, size_t w, size_t h, const uint8_t* pattern128);
void BulkFillBackward64(uint8_t* dst, size_t n64, const uint8_t* pattern128);
void BulkStreamFill64(uint8_t* dst64, size_t blocks, const uint8_t* pattern128);
void BulkStreamFillTail(uint8_t* dst64, size_t r, const uint8_t* pattern128);
void BulkCopyBackwardAny(uint8_t* dst, const uint8_t* src, size_t n);
void BulkCopyForward(uint8_t* dst, const uint8_t* src, size_t n);
void BulkCopyBackward64(uint8_t* dst, const uint8_t* src, size_t n64);
void BulkCopyStream64(uint8_t* dst64, const uint8_t* src, size_t blocks);
void BulkKeepAlpha8u(uint8_t* dst, const uint8_t* src, size_t pixels);
void BulkKeepAlpha16u(uint16_t* dst, const uint16_t* src, size_t pixels);

}  // namespace rym
