// Layout of the Gaussian filter spec block: five packed int32 header fields, then the taps
// at the first 16-byte boundary at or after spec start + weightsOffset. The block may sit at
// any address, so the header is read and written with memcpy.
#pragma once

#include <climits>
#include <cstdint>

#include "common/spec_block.h"
#include "rymcv.h"

namespace rym {

constexpr int32_t kGaussianWeightsOffset = 20;

struct GaussianSpecHeader {
  int32_t kernelSize;
  int32_t weightsOffset;
  int32_t elemType;
  int32_t borderType;
  int32_t shift;
};
static_assert(sizeof(GaussianSpecHeader) == 20);

inline bool IsGaussianElemType(int t) {
  return t == rymElem8u || t == rymElem16u || t == rymElem16s || t == rymElem32f;
}

// Fixed-point shift of the taps: 12 for 8u, 15 for the 16-bit types, none for 32f.
inline int32_t GaussianShiftFor(int elemType) {
  return elemType == rymElem8u ? 12 : (elemType == rymElem32f ? 0 : 15);
}

// Bytes the size query reports for the spec block (64-bit; the caller checks the range).
inline int64_t GaussianSpecBytes(int elemType, int64_t k) {
  return elemType == rymElem32f ? 32 * k + 32 : 16 * k + 36;
}

inline GaussianSpecHeader ReadGaussianHeader(const void* spec) {
  return ReadSpecHeader<GaussianSpecHeader>(spec);
}

inline void WriteGaussianHeader(void* spec, const GaussianSpecHeader& h) {
  WriteSpecHeader(spec, h);
}

// Start of the taps. Normally the first 16-byte boundary at or after spec + weightsOffset.
// A 32f block whose start is not 4-byte aligned can leave too little room behind that
// boundary for its 32·k tap bytes; its taps then start at the first 4-byte boundary past the
// header, so that the block stays inside its reported size and the floats stay aligned.
// Init and every filter use this one rule.
inline uintptr_t GaussianTapAddress(const void* spec, int32_t weightsOffset, int elemType,
                                    int64_t k) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(spec);
  const uintptr_t aligned = SpecDataAddress(spec, weightsOffset, 16);
  if (elemType == rymElem32f &&
      aligned - start + uintptr_t(32 * k) > uintptr_t(GaussianSpecBytes(elemType, k))) {
    return SpecDataAddress(spec, kGaussianWeightsOffset, 4);
  }
  return aligned;
}

// Bytes of the taps: 32 per tap for 32f (eight equal floats), 2 for the integer types.
inline int64_t GaussianTapBytes(int elemType, int64_t k) {
  return elemType == rymElem32f ? 32 * k : 2 * k;
}

// Init marks each block it writes with a tag in the block's spare room, so that the filters
// can refuse a block Init never wrote (zeroed, foreign, or copied to an address whose
// remainder modulo 16 differs, which would move the taps) before trusting its fields. The
// tag carries that remainder. It lies in the gap between the header and the taps where that
// gap holds four bytes, and right after the taps otherwise: at every address and for every
// type the reported size leaves four bytes there (the spare room is 12 bytes for 32f, at
// least 14 k + 1 for the integer types), and which place is used does not depend on k.
constexpr uint32_t kGaussianTag = 0x52675370u;

inline bool GaussianTagBeforeTaps(const void* spec, int elemType) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(spec);
  // The tap address does not depend on k at this test (a 32f block falls back to its
  // 4-byte rule exactly where the 16-byte boundary lies more than 32 bytes in).
  return GaussianTapAddress(spec, kGaussianWeightsOffset, elemType, 3) - start >=
         uintptr_t(kGaussianWeightsOffset) + 4;
}

inline uintptr_t GaussianTagAddress(const void* spec, int elemType, int64_t k) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(spec);
  if (GaussianTagBeforeTaps(spec, elemType)) return start + uintptr_t(kGaussianWeightsOffset);
  return GaussianTapAddress(spec, kGaussianWeightsOffset, elemType, k) +
         uintptr_t(GaussianTapBytes(elemType, k));
}

inline uint32_t GaussianTagValue(const void* spec) {
  return kGaussianTag ^ uint32_t(reinterpret_cast<uintptr_t>(spec) & 15);
}

inline void WriteGaussianTag(void* spec, int elemType, int64_t k) {
  WriteSpecWord(GaussianTagAddress(spec, elemType, k), GaussianTagValue(spec));
}

// Whether the block is one Init wrote at this address: the header words Init writes as
// constants (the weights offset, an element type and its shift), then the tag. Where the tag
// lies behind the taps, finding it needs the kernel size; a size Init never writes is left
// to the caller's kernel-size check.
inline bool IsGaussianSpecBlock(const void* spec, const GaussianSpecHeader& h) {
  if (h.weightsOffset != kGaussianWeightsOffset || !IsGaussianElemType(h.elemType) ||
      h.shift != GaussianShiftFor(h.elemType)) {
    return false;
  }
  const bool kernelSizeOk = h.kernelSize >= 3 && h.kernelSize % 2 == 1;
  // No size query reports a block that large.
  if (kernelSizeOk && GaussianSpecBytes(h.elemType, h.kernelSize) > INT32_MAX) return false;
  if (!kernelSizeOk && !GaussianTagBeforeTaps(spec, h.elemType)) return true;
  uint32_t tag;
  const uintptr_t at = GaussianTagAddress(spec, h.elemType, h.kernelSize);
  std::memcpy(&tag, reinterpret_cast<const void*>(at), sizeof tag);
  return tag == GaussianTagValue(spec);
}

}  // namespace rym
