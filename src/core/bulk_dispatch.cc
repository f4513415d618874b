// Per-target instantiation of the fill and copy kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// foreach_target.h re-includes this path once per extra target, so it must keep naming this very
// file; everything outside the HWY_ONCE section is compiled each time.
#define HWY_TARGET_INCLUDE "core/bulk_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/bulk_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// HWY_EXPORT needs a function name, not a template, hence this wrapper; four 8-bit channels make
// one uint32_t lane.
void KeepAlphaMerge8u(uint8_t* dst, const uint8_t* src, size_t pixels) {
  KeepAlphaMerge<uint8_t, uint32_t>(dst, src, pixels);
}
// Here a pixel fills a uint64_t, and the mask ~0 >> 16 keeps the low 48 bits, channels 0 to 2,
// from src.
void KeepAlphaMerge16u(uint16_t* dst, const uint16_t* src, size_t pixels) {
  KeepAlphaMerge<uint16_t, uint64_t>(dst, src, pixels);
}
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/bulk_kernels.h"

namespace rym {
// Each table holds one pointer per compiled target, so the name must exist in every HWY_NAMESPACE.
HWY_EXPORT(FillForward);
HWY_EXPORT(FillRowsForward);
HWY_EXPORT(FillBackward64);
HWY_EXPORT(StreamFill64);
HWY_EXPORT(StreamFillTail);
HWY_EXPORT(CopyBackwardAny);
HWY_EXPORT(CopyForward);
HWY_EXPORT(CopyBackward64);
HWY_EXPORT(CopyStream64);
HWY_EXPORT(KeepAlphaMerge8u);
HWY_EXPORT(KeepAlphaMerge16u);

void BulkFillForward(uint8_t* dst, size_t n, const uint8_t* pattern128) {
  HWY_DYNAMIC_DISPATCH(FillForward)(dst, n, pattern128);
}
void BulkFillRowsForward(uint8_t* dst, int64_t step, size_t w, size_t h, const uint8_t* pattern128) {
  HWY_DYNAMIC_DISPATCH(FillRowsForward)(dst, step, w, h, pattern128);
}
// n64 counts bytes in multiples of 64, whereas the streaming fill below counts blocks.
void BulkFillBackward64(uint8_t* dst, size_t n64, const uint8_t* pattern128) {
  HWY_DYNAMIC_DISPATCH(FillBackward64)(dst, n64, pattern128);
}
// The kernel issues no fence, so ordering these weakly ordered stores is left to the caller.
void BulkStreamFill64(uint8_t* dst, size_t blocks, const uint8_t* pattern128) {
  HWY_DYNAMIC_DISPATCH(StreamFill64)(dst, blocks, pattern128);
}
// For r = 55, 32 and 16 bytes are streamed and 7 stored normally.
void BulkStreamFillTail(uint8_t* dst, size_t r, const uint8_t* pattern128) {
  HWY_DYNAMIC_DISPATCH(StreamFillTail)(dst, r, pattern128);
}
void BulkCopyBackwardAny(uint8_t* dst, const uint8_t* src, size_t n) {
  HWY_DYNAMIC_DISPATCH(CopyBackwardAny)(dst, src, n);
}
void BulkCopyForward(uint8_t* dst, const uint8_t* src, size_t n) {
  HWY_DYNAMIC_DISPATCH(CopyForward)(dst, src, n);
}
void BulkCopyBackward64(uint8_t* dst, const uint8_t* src, size_t n64) {
  HWY_DYNAMIC_DISPATCH(CopyBackward64)(dst, src, n64);
}
void BulkCopyStream64(uint8_t* dst, const uint8_t* src, size_t blocks) {
  HWY_DYNAMIC_DISPATCH(CopyStream64)(dst, src, blocks);
}
// Full vectors also rewrite the fourth channel with the value just read.
void BulkKeepAlpha8u(uint8_t* dst, const uint8_t* src, size_t pixels) {
  HWY_DYNAMIC_DISPATCH(KeepAlphaMerge8u)(dst, src, pixels);
}
void BulkKeepAlpha16u(uint16_t* dst, const uint16_t* src, size_t pixels) {
  HWY_DYNAMIC_DISPATCH(KeepAlphaMerge16u)(dst, src, pixels);
}
}  // namespace rym
#endif
