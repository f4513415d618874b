// The spec block of the ring filter: five int32 words, then the half kernel at the first
// 64-byte boundary at or after the header, then (in the block's spare room) a tag, the half
// kernel's offset and the kernel size, by which the filters recognise a block Init wrote at
// this address or at one a multiple of 64 bytes away.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/spec_block.h"
#include "rymcv.h"

namespace rym {

struct GaussRingSpecHeader {
  int32_t kernelSize;
  int32_t kernelAlign;
  int32_t elemType;
  int32_t word4;
  int32_t word5;
};
static_assert(sizeof(GaussRingSpecHeader) == 20);

inline constexpr uint32_t kGaussRingSpecTag = 0x4C475352u;  // "RSGL"

// The record behind the half kernel (12 bytes; the reported size leaves at least 45 spare).
struct GaussRingSpecTrailer {
  uint32_t tag;
  int32_t kernelOffset;
  int32_t kernelSize;
};

// The half kernel's address, from the block's own address.
inline float* GaussRingKernelOf(const void* spec) {
  return reinterpret_cast<float*>(SpecDataAddress(spec, sizeof(GaussRingSpecHeader), 64));
}
inline int32_t GaussRingKernelOffset(const void* spec) {
  return int32_t(reinterpret_cast<uintptr_t>(GaussRingKernelOf(spec)) - reinterpret_cast<uintptr_t>(spec));
}
// The trailer lies right after the r + 1 weights of kernel size k.
inline uintptr_t GaussRingTrailerAt(const void* spec, int32_t k) {
  return reinterpret_cast<uintptr_t>(GaussRingKernelOf(spec)) + uintptr_t(4) * uintptr_t((k >> 1) + 1);
}

inline void WriteGaussRingTrailer(void* spec, int32_t k) {
  const GaussRingSpecTrailer t{kGaussRingSpecTag, GaussRingKernelOffset(spec), k};
  std::memcpy(reinterpret_cast<void*>(GaussRingTrailerAt(spec, k)), &t, sizeof t);
}
// True when Init wrote this block for its kernel size at this address (or 64 n bytes away).
// The trailer's place follows the kernel-size word, so the header words Init writes as
// constants (the kernel alignment, a zero fifth word) are checked first: a block they do not
// match (a zeroed one) is refused from its first 20 bytes, which every block Init writes has.
inline bool GaussRingSpecValid(const void* spec, int32_t k) {
  const GaussRingSpecHeader h = ReadSpecHeader<GaussRingSpecHeader>(spec);
  if (h.kernelAlign != 64 || h.word5 != 0) return false;
  GaussRingSpecTrailer t;
  std::memcpy(&t, reinterpret_cast<const void*>(GaussRingTrailerAt(spec, k)), sizeof t);
  return t.tag == kGaussRingSpecTag && t.kernelOffset == GaussRingKernelOffset(spec) && t.kernelSize == k;
}

// Border codes: above 255 refused; a high nibble of 0xF is every side in memory, whatever the
// low nibble; otherwise the rule must be 1, 3 or 6.
inline bool GaussRingBorderAccepted(uint32_t border) {
  if (border > 255) return false;
  if ((border & 0xF0) == 0xF0) return true;
  const uint32_t rule = border & 0x0F;
  return rule == rymBorderReplicate || rule == rymBorderMirror || rule == rymBorderConstant;
}

// The bits of an enum argument as the caller passed them: a C caller may pass any int, which a
// C++ load of the enum (range 0 .. 255 here) would not represent.
template <typename E>
inline uint32_t ArgBits(const E& e) {
  static_assert(sizeof(E) == sizeof(uint32_t));
  uint32_t v;
  std::memcpy(&v, &e, sizeof v);
  return v;
}

inline bool GaussRingElemAccepted(int32_t t) {
  return t == rymElem8u || t == rymElem16u || t == rymElem16s || t == rymElem32f;
}

}  // namespace rym
