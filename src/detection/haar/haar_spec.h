// The Haar classifier spec block: a 64-byte header at the block address, 32-byte classifier
// entries, 36-byte rectangle entries and a work area at the next 64-byte boundary. The block
// may sit at any address, so every record is read and written with memcpy. The reserved
// header bytes keep a tag (the spec kind and the block's own address at build time), so an
// unbuilt, moved or wrong-kind block is refused instead of misread.
#pragma once

#include <cstdint>
#include <cstring>

#include "rymcv.h"

namespace rym {

enum class HaarKind : uint32_t { k32f = 0x48415246u, k32s = 0x48415253u };

struct HaarHeader {
  int32_t n;          // classifiers
  int32_t rects;      // F, the feature rectangles
  uint64_t entries;   // address of the first classifier entry
  int32_t flags;      // bit 0: holds tilted classifiers, may not be tilted again
  int32_t count2;     // classifiers with exactly two rectangles (upright Init)
  int32_t count23;    // ... with two or three
  int32_t reserved0;
  uint64_t work;      // address of the work area
  uint32_t kind;      // tag: HaarKind
  uint32_t reserved1;
  uint64_t self;      // tag: the block address when built
  uint64_t reserved2;
};
static_assert(sizeof(HaarHeader) == 64);

// A classifier: threshold and values hold f32 or int32 bits by spec kind.
struct HaarEntry {
  int32_t count;
  int32_t reserved;
  uint64_t firstRect;
  uint32_t threshold, val1, val2;
  int32_t tag;  // caller position * 256, + 1 when tilted
};
static_assert(sizeof(HaarEntry) == 32);

// A rectangle: corners c0..c3 as (x, y) pairs, then the weight's bits.
struct HaarRect {
  int32_t corner[4][2];
  uint32_t weight;
};
static_assert(sizeof(HaarRect) == 36);

inline constexpr int64_t kHaarFlagTilted = 1;
inline constexpr int32_t kHaarTagTilted = 1;

template <typename T>
inline T LoadAt(uintptr_t at) {
  T v;
  std::memcpy(&v, reinterpret_cast<const void*>(at), sizeof v);
  return v;
}
template <typename T>
inline void StoreAt(uintptr_t at, const T& v) {
  std::memcpy(reinterpret_cast<void*>(at), &v, sizeof v);
}

inline HaarHeader ReadHaarHeader(const void* spec) { return LoadAt<HaarHeader>(reinterpret_cast<uintptr_t>(spec)); }
inline HaarEntry ReadHaarEntry(const HaarHeader& h, int64_t i) {
  return LoadAt<HaarEntry>(uintptr_t(h.entries) + uintptr_t(i) * sizeof(HaarEntry));
}
inline HaarRect ReadHaarRect(uint64_t firstRect, int64_t r) {
  return LoadAt<HaarRect>(uintptr_t(firstRect) + uintptr_t(r) * sizeof(HaarRect));
}

// True when the block was built by an Init at this address (of the given kind, if any).
inline bool HaarSpecBuiltHere(const void* spec, const HaarHeader& h) {
  return (h.kind == uint32_t(HaarKind::k32f) || h.kind == uint32_t(HaarKind::k32s)) &&
         h.self == uint64_t(reinterpret_cast<uintptr_t>(spec));
}
inline bool HaarSpecIs(const void* spec, const HaarHeader& h, HaarKind kind) {
  return HaarSpecBuiltHere(spec, h) && h.kind == uint32_t(kind);
}

// Byte offsets of the block parts for n classifiers and F rectangles (64 bits).
inline int64_t HaarRectsEnd(int64_t n, int64_t rects) { return 64 + 32 * n + 36 * rects; }

}  // namespace rym
