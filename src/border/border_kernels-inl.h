// Row kernels of the border extension: pattern fills (constant and replicated pixels) and
// reversed pixel runs (mirror); compiled once per target. Only bytes move, so every target
// writes the same bytes.
#if defined(RYM_BORDER_BORDER_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_BORDER_BORDER_KERNELS_INL_H_
#undef RYM_BORDER_BORDER_KERNELS_INL_H_
#else
#define RYM_BORDER_BORDER_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstring>

#include "border/border_kernels.h"
#include "common/border_index.h"
#include "core/bulk_kernels-inl.h"
#include "core/memory.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Stores the 64 pattern bytes at pat to dst, ordinary or non-temporal (dst then a multiple
// of 64).
template <bool kStream>
HWY_INLINE void BorderStoreBlock64(uint8_t* dst, const uint8_t* pat) {
#if HWY_TARGET == HWY_SCALAR
  std::memcpy(dst, pat, 64);
#else
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  for (size_t k = 0; k < 64; k += N) {
    const auto v = hn::LoadU(d, pat + k);
    if constexpr (kStream) {
      hn::Stream(v, d, dst + k);
    } else {
      hn::StoreU(v, d, dst + k);
    }
  }
#endif
}

// Fills n bytes from a pattern that repeats every `cycle` bytes (64 or 192), starting at
// pattern byte `phase`; pattern holds cycle + 64 bytes. Writes exactly [dst, dst + n).
inline void BorderRowFillPattern(uint8_t* dst, size_t n, const uint8_t* pattern, size_t phase, size_t cycle) {
  size_t ph = phase;
  while (n >= 64) {
    BorderStoreBlock64<false>(dst, pattern + ph);
    dst += 64;
    n -= 64;
    ph += 64;
    if (ph >= cycle) ph -= cycle;
  }
  std::memcpy(dst, pattern + ph, n);
}

// Non-temporal fill of whole 64-byte blocks at a 64-byte-aligned dst; no fence.
inline void BorderRowStreamPattern(uint8_t* dst, size_t blocks, const uint8_t* pattern, size_t phase, size_t cycle) {
  size_t ph = phase;
  for (size_t b = 0; b < blocks; ++b) {
    BorderStoreBlock64<true>(dst + 64 * b, pattern + ph);
    ph += 64;
    if (ph >= cycle) ph -= cycle;
  }
}

// Lane reversal for every lane size, 8-bit lanes included.
template <class D>
HWY_INLINE hn::VFromD<D> BorderReverseLanes([[maybe_unused]] D d, hn::VFromD<D> v) {
#if HWY_TARGET == HWY_SCALAR
  return v;
#else
  if constexpr (sizeof(hn::TFromD<D>) == 1) {
    alignas(64) static constexpr uint8_t kInBlock[64] = {
        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const auto idx = hn::Load(d, kInBlock);
    return hn::ReverseBlocks(d, hn::TableLookupBytes(v, idx));
  } else {
    return hn::Reverse(d, v);
  }
#endif
}

// dst pixel i = source pixel (last - i), count pixels of sizeof(L) bytes; last points at the
// first byte of the last source pixel. Source and destination do not overlap.
template <typename L>
inline void BorderReverseLanePixels(uint8_t* dst, const uint8_t* last, size_t count) {
  const hn::ScalableTag<L> d;
  const size_t N = hn::Lanes(d);
  size_t i = 0;
  if (count >= N) {
    for (; i + N <= count; i += N) {
      // Source pixels last - i - N + 1 ... last - i, reversed into dst pixels i ... i + N - 1.
      const uint8_t* from = last - (i + N - 1) * sizeof(L);
      const auto v = hn::LoadU(d, reinterpret_cast<const L*>(from));
      hn::StoreU(BorderReverseLanes(d, v), d, reinterpret_cast<L*>(dst + i * sizeof(L)));
    }
  }
  for (; i < count; ++i) std::memcpy(dst + i * sizeof(L), last - i * sizeof(L), sizeof(L));
}

inline void BorderRowReversePixels(uint8_t* dst, const uint8_t* last, size_t count, int pixelBytes) {
  switch (pixelBytes) {
    case 1: BorderReverseLanePixels<uint8_t>(dst, last, count); return;
    case 2: BorderReverseLanePixels<uint16_t>(dst, last, count); return;
    case 4: BorderReverseLanePixels<uint32_t>(dst, last, count); return;
    case 8: BorderReverseLanePixels<uint64_t>(dst, last, count); return;
    default: {
      const size_t p = size_t(pixelBytes);
      for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * p, last - i * p, p);
      return;
    }
  }
}

// The middle of a band row: short runs by overlapping words, long ones by the band's long
// copy, the others by one unaligned vector, the forward vector copy of whole vectors from
// the next destination vector boundary on, and the run's last vector (stores that straddle
// cache lines cost more than loads).
inline void BandCopyRow(uint8_t* dst, const uint8_t* src, size_t n, const BorderBand& band) {
  if (n <= 64) {
    CopyShort(dst, src, n);
  } else if (n >= size_t(kCopyLargeFrom)) {
    band.copyLong(dst, src, int64_t(n));
  } else {
    const hn::ScalableTag<uint8_t> d;
    const size_t N = hn::Lanes(d);  // at most 64 < n
    const size_t head = (N - reinterpret_cast<uintptr_t>(dst) % N) % N;
    hn::StoreU(hn::LoadU(d, src), d, dst);
    CopyForward(dst + head, src + head, (n - head) / N * N);
    hn::StoreU(hn::LoadU(d, src + n - N), d, dst + n - N);
  }
}

template <int P>
void BandBuildRows(const BorderBand& b) {
  const auto longFill = [](uint8_t* dst, size_t n, const uint8_t* pattern, size_t phase, size_t cycle) {
    BorderRowFillPattern(dst, n, pattern, phase, cycle);
  };
  const auto longReverse = [](uint8_t* dst, const uint8_t* last, size_t count, int pixelBytes) {
    BorderRowReversePixels(dst, last, count, pixelBytes);
  };
  // One side of `count` pixels at `at`: the pattern, source pixel `edge` repeated, or the
  // source pixels from `mirrorFrom` down.
  const auto side = [&](uint8_t* at, const uint8_t* s, int64_t count, int64_t edge, int64_t mirrorFrom) {
    if (count <= 0) return;
    const size_t n = size_t(count) * P;
    if (b.sides == BandSides::kPattern) {
      if (n <= 64) {
        CopyShort(at, b.pattern, n);
      } else {
        longFill(at, n, b.pattern, 0, b.cycle);
      }
    } else if (b.sides == BandSides::kReplicate) {
      FillPixelsWith<P>(at, s + edge * P, count, longFill);
    } else {
      ReversePixelsWith<P>(at, s + mirrorFrom * P, count, longReverse);
    }
  };
  const size_t leftBytes = size_t(b.left) * P, midBytes = size_t(b.srcW) * P;
  const int64_t period = MirrorPeriod(b.srcH);
  int64_t k = b.phase;
  for (int64_t y = 0; y < b.rows; ++y) {
    int64_t sy = y;
    if (b.rowRule == BandRows::kReplicate) {
      sy = ReplicateIndex(y - b.top, b.srcH);
    } else if (b.rowRule == BandRows::kMirror) {
      sy = MirrorPhaseIndex(k, b.srcH);
      k = (period == 0 || k + 1 == period) ? 0 : k + 1;
    }
    const uint8_t* s = b.src + int64_t(b.srcStep) * sy;
    uint8_t* d = b.dst + int64_t(b.dstStep) * y;
    side(d, s, b.left, 0, b.left);
    BandCopyRow(d + leftBytes, s, midBytes, b);
    side(d + leftBytes + midBytes, s, b.right, b.srcW - 1, b.srcW - 2);
  }
}

inline void BorderBandRows(const BorderBand& band) {
  switch (band.pixelBytes) {
    case 1: return BandBuildRows<1>(band);
    case 2: return BandBuildRows<2>(band);
    case 3: return BandBuildRows<3>(band);
    case 4: return BandBuildRows<4>(band);
    case 6: return BandBuildRows<6>(band);
    case 8: return BandBuildRows<8>(band);
    case 12: return BandBuildRows<12>(band);
    default: return BandBuildRows<16>(band);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
