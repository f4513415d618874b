// Layout of the Gaussian filter spec block: five packed int32 header fields, then the taps
// at the first 16-byte boundary at or after spec start + weightsOffset. The block may sit at
// any address, so the header is read and written with memcpy.
#pragma once

#include <cstdint>
#include <cstring>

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
  GaussianSpecHeader h;
  std::memcpy(&h, spec, sizeof h);
  return h;
}

inline void WriteGaussianHeader(void* spec, const GaussianSpecHeader& h) {
  std::memcpy(spec, &h, sizeof h);
}

// Start of the taps. Normally the first 16-byte boundary at or after spec + weightsOffset.
// A 32f block whose start is not 4-byte aligned can leave too little room behind that
// boundary for its 32·k tap bytes; its taps then start at the first 4-byte boundary past the
// header, so that the block stays inside its reported size and the floats stay aligned.
// Init and every filter use this one rule.
inline uintptr_t GaussianTapAddress(const void* spec, int32_t weightsOffset, int elemType,
                                    int64_t k) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(spec);
  const uintptr_t aligned = (start + uintptr_t(weightsOffset) + 15) & ~uintptr_t(15);
  if (elemType == rymElem32f &&
      aligned - start + uintptr_t(32 * k) > uintptr_t(GaussianSpecBytes(elemType, k))) {
    return (start + uintptr_t(kGaussianWeightsOffset) + 3) & ~uintptr_t(3);
  }
  return aligned;
}

}  // namespace rym
