// Vector kernels of the fills and copies; compiled once per target.
#if defined(RYM_CORE_BULK_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_CORE_BULK_KERNELS_INL_H_
#undef RYM_CORE_BULK_KERNELS_INL_H_
#else
#define RYM_CORE_BULK_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include "common/tail_copy.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The pattern as it stands at byte offset `at` from the fill's start. A vector of at least
// 8 lanes starts at multiples of its width, where every element pattern is in phase; the
// one-lane scalar target needs the byte of the position.
template <class D>
HWY_INLINE hn::VFromD<D> PatternAt(D d, const uint8_t* pattern128, size_t at) {
  return hn::LoadU(d, pattern128 + (at & 63));
}

// Forward fill: 256-byte blocks while 256 bytes remain, then the binary tail parts.
inline void FillForward(uint8_t* dst, size_t n, const uint8_t* pattern128) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  size_t i = 0;
  if (N >= 8) {
    const auto v = hn::LoadU(d, pattern128);  // every vector start is a multiple of N
    for (; i + 256 <= n; i += 256) {
      for (size_t k = 0; k < 256; k += N) hn::StoreU(v, d, dst + i + k);
    }
  } else {
    for (; i + 256 <= n; i += 256) {
      for (size_t k = 0; k < 256; k += N) hn::StoreU(PatternAt(d, pattern128, k), d, dst + i + k);
    }
  }
  FillTailParts(dst + i, pattern128, n - i);
}

// Forward fill of h rows of w bytes, step bytes apart (one dispatch for a whole region).
inline void FillRowsForward(uint8_t* dst, int64_t step, size_t w, size_t h, const uint8_t* pattern128) {
  for (size_t y = 0; y < h; ++y) FillForward(dst + int64_t(y) * step, w, pattern128);
}

// Backward fill of whole 64-byte blocks, from the highest address down.
inline void FillBackward64(uint8_t* dst, size_t n64, const uint8_t* pattern128) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  size_t i = n64;
  if (N >= 8) {
    const auto v = hn::LoadU(d, pattern128);
    for (; i >= 256; i -= 256) {
      for (size_t k = 0; k < 256; k += N) hn::StoreU(v, d, dst + i - 256 + k);
    }
    for (; i >= 64; i -= 64) {
      for (size_t k = 0; k < 64; k += N) hn::StoreU(v, d, dst + i - 64 + k);
    }
    return;
  }
  for (; i >= 64; i -= 64) {
    for (size_t k = 0; k < 64; k += N) hn::StoreU(PatternAt(d, pattern128, k), d, dst + i - 64 + k);
  }
}

// Non-temporal fill of whole 64-byte blocks; dst is a multiple of 64.
inline void StreamFill64(uint8_t* dst, size_t blocks, const uint8_t* pattern128) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  if (N >= 8) {
    const auto v = hn::LoadU(d, pattern128);
    size_t b = 0;
    for (; b + 2 <= blocks; b += 2) {
      for (size_t k = 0; k < 128; k += N) hn::Stream(v, d, dst + b * 64 + k);
    }
    for (; b < blocks; ++b) {
      for (size_t k = 0; k < 64; k += N) hn::Stream(v, d, dst + b * 64 + k);
    }
    return;
  }
  for (size_t b = 0; b < blocks; ++b) {
    for (size_t k = 0; k < 64; k += N) hn::Stream(PatternAt(d, pattern128, k), d, dst + b * 64 + k);
  }
}

// Non-temporal 32- and 16-byte parts of a remainder below 64 bytes at a 64-aligned dst;
// the parts below 16 bytes use ordinary stores.
inline void StreamFillTail(uint8_t* dst, size_t r, const uint8_t* pattern128) {
  const hn::CappedTag<uint8_t, 16> d;
  const size_t N = hn::Lanes(d);
  size_t off = 0;
  for (size_t part : {size_t(32), size_t(16)}) {
    if (!(r & part)) continue;
    for (size_t k = 0; k < part; k += N) hn::Stream(PatternAt(d, pattern128, off + k), d, dst + off + k);
    off += part;
  }
  FillTailParts(dst + off, pattern128, r & 15);
}

// Backward copy of any length, the highest vector first; each vector is loaded before it is
// stored, so a destination above an overlapping source is copied correctly.
inline void CopyBackwardAny(uint8_t* dst, const uint8_t* src, size_t n) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  size_t i = n;
  for (; i >= N; i -= N) hn::StoreU(hn::LoadU(d, src + i - N), d, dst + i - N);
  while (i > 0) {
    --i;
    dst[i] = src[i];
  }
}

// Forward copy in blocks of 4 vectors, then single vectors, then the binary tail parts.
// Every vector is loaded before it is stored, so a destination below an overlapping source
// is still copied correctly.
inline void CopyForward(uint8_t* dst, const uint8_t* src, size_t n) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  size_t i = 0;
  for (; i + 4 * N <= n; i += 4 * N) {
    const auto a = hn::LoadU(d, src + i);
    const auto b = hn::LoadU(d, src + i + N);
    const auto c = hn::LoadU(d, src + i + 2 * N);
    const auto e = hn::LoadU(d, src + i + 3 * N);
    hn::StoreU(a, d, dst + i);
    hn::StoreU(b, d, dst + i + N);
    hn::StoreU(c, d, dst + i + 2 * N);
    hn::StoreU(e, d, dst + i + 3 * N);
  }
  for (; i + N <= n; i += N) hn::StoreU(hn::LoadU(d, src + i), d, dst + i);
  CopyTailParts(dst + i, src + i, n - i);
}

// Backward copy of whole 64-byte blocks, the last block first; each block is loaded whole
// before it is stored.
inline void CopyBackward64(uint8_t* dst, const uint8_t* src, size_t n64) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  for (size_t i = n64; i >= 64; i -= 64) {
    const size_t at = i - 64;
    if (N >= 64) {
      hn::StoreU(hn::LoadU(d, src + at), d, dst + at);
    } else if (N >= 16) {
      decltype(hn::Zero(d)) v[4];
      for (size_t k = 0; k < 64 / N; ++k) v[k] = hn::LoadU(d, src + at + k * N);
      for (size_t k = 0; k < 64 / N; ++k) hn::StoreU(v[k], d, dst + at + k * N);
    } else {
      uint8_t tmp[64];
      std::memcpy(tmp, src + at, 64);
      std::memcpy(dst + at, tmp, 64);
    }
  }
}

// Non-temporal copy of whole 64-byte blocks to a destination that is a multiple of 64.
inline void CopyStream64(uint8_t* dst, const uint8_t* src, size_t blocks) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  for (size_t b = 0; b < blocks; ++b) {
    for (size_t k = 0; k < 64; k += N) hn::Stream(hn::LoadU(d, src + b * 64 + k), d, dst + b * 64 + k);
  }
}

// Four-channel copies that keep the destination's fourth channel: the whole pixel is read
// from both sides, merged and written back (count in pixels).
template <typename T, typename U>
inline void KeepAlphaMerge(T* dst, const T* src, size_t pixels) {
  static_assert(sizeof(U) == 4 * sizeof(T));
  const hn::ScalableTag<U> d;
  const size_t N = hn::Lanes(d);
  const U low = U(~U(0)) >> (8 * sizeof(T));  // channels 0 to 2 of a little-endian pixel
  const auto m = hn::Set(d, low);
  // Loads and stores through U pointers go through unaligned vector moves.
  U* pd = reinterpret_cast<U*>(dst);
  const U* ps = reinterpret_cast<const U*>(src);
  size_t i = 0;
  for (; i + N <= pixels; i += N) {
    const auto s = hn::LoadU(d, ps + i);
    const auto t = hn::LoadU(d, pd + i);
    hn::StoreU(hn::Or(hn::And(s, m), hn::AndNot(m, t)), d, pd + i);
  }
  for (; i < pixels; ++i) {
    std::memcpy(dst + 4 * i, src + 4 * i, 3 * sizeof(T));
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
