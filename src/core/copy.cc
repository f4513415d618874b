// Array copies.
#include <cstring>

#include "common/cache.h"
#include "common/tail_copy.h"
#include "common/status.h"
#include "core/bulk_kernels.h"
#include "core/memory.h"

namespace rym {
namespace {

// Copies arrays of 8-, 16- and 32-bit elements as bytes, choosing a method by length, overlap,
// alignment and cache size. Copy_8u checks its arguments, then sends lengths below kCopyLargeFrom
// to the small copy and the rest to CopyLarge_8u, which streams, copies backwards or moves
// strings. CopyLarge_8u also uses the small copy for the ragged ends around its 64-byte blocks.
// The wider entry points go through CopyElements, which cuts the array into pieces whose byte
// count an int32_t can hold.
constexpr int64_t kStreamAbove = 4194304;
constexpr int64_t kSmallBackwardFrom = 16384;
constexpr uint32_t kBackwardWindow = 160;
// The largest multiple of 32 below 2^31, so a piece fits int32_t and holds a whole number of 2- or
// 4-byte elements.
constexpr int64_t kPieceBytes = (int64_t(1) << 31) - 32;

// Ranges are half-open: blocks that merely touch, such as 100 and 110 with n = 10, do not overlap.
inline bool Overlap(const uint8_t* a, const uint8_t* b, int64_t n) {
  return Addr(a) < Addr(b) + uint64_t(n) && Addr(b) < Addr(a) + uint64_t(n);
}

}  // namespace

uint8_t* CopyRow_8u_Small(const uint8_t* src, uint8_t* dst, int32_t len) {
  int64_t n = len;
  if (Overlap(src, dst, n)) {
    // Overlapping ranges (only ever within a page here) are moved in the safe direction.
    if (Addr(dst) > Addr(src)) {
      BulkCopyBackwardAny(dst, src, size_t(n));
    } else if (dst != src) {
      BulkCopyForward(dst, src, size_t(n));
    }
    return dst;
  }
  uint8_t* const ret = dst;
  if (n < 256) {
    CopyTailParts(dst, src, size_t(n));
    return ret;
  }
  // Copies 32 bytes but advances just to dst's next 32-byte boundary. With dst % 32 = 20 both
  // pointers move 12 and the next 20 bytes are copied again, which is why overlapping ranges have
  // to leave earlier.
  if (const size_t mis = Addr(dst) % 32) {
    CopyTailParts(dst, src, 32);
    dst += 32 - mis;
    src += 32 - mis;
    n -= int64_t(32 - mis);
  }
  if (n >= kSmallBackwardFrom) {
    // The last 64 bytes go first so that n can be rounded down to whole 64-byte blocks: 16400
    // becomes 16384.
    if (n % 64) {
      CopyTailParts(dst + n - 64, src + n - 64, 64);
      n -= n % 64;
    }
    BulkCopyBackward64(dst, src, size_t(n));
    return ret;
  }
  BulkCopyForward(dst, src, size_t(n));
  return ret;
}

// Passes a count of 64-byte blocks and drops a remainder, so len must be a multiple of 64;
// CopyBackward_8u passes bytes instead.
void CopyStream_8u(const uint8_t* src, uint8_t* dst, int64_t len) {
  BulkCopyStream64(dst, src, size_t(len / 64));
}

void CopyBackward_8u(const uint8_t* src, uint8_t* dst, int64_t len) {
  BulkCopyBackward64(dst, src, size_t(len));
}

void CopyString_8u(const uint8_t* src, uint8_t* dst, int64_t len) {
  const uintptr_t x = Addr(src) ^ Addr(dst);
  // The widest element that can align both pointers at once. Addresses 0x1003 and 0x2005 have an
  // XOR ending in 6, so the width is 2.
  const int width = (x % 8 == 0) ? 8 : (x % 4 == 0) ? 4 : (x % 2 == 0) ? 2 : 1;
  size_t n = size_t(len);
  // Single pieces of 1, 2 and 4 bytes move the destination towards the element's alignment.
  for (int piece = 1; piece < width && n >= size_t(piece); piece <<= 1) {
    if (Addr(dst) & piece) {
      std::memcpy(dst, src, size_t(piece));
      dst += piece;
      src += piece;
      n -= size_t(piece);
    }
  }
  const size_t count = n / size_t(width);
  switch (width) {
    case 8: StringMove<8>(dst, src, count); break;
    case 4: StringMove<4>(dst, src, count); break;
    case 2: StringMove<2>(dst, src, count); break;
    default: StringMove<1>(dst, src, count); break;
  }
  const size_t done = count * size_t(width);
  dst += done;
  src += done;
  n -= done;
  // Fewer than width bytes remain, and the bits of n name the pieces: 7 is copied as 4, 2 and 1.
  for (size_t piece = 4; piece >= 1; piece >>= 1) {
    if (n & piece) {
      std::memcpy(dst, src, piece);
      dst += piece;
      src += piece;
    }
  }
}

uint8_t* CopyLarge_8u(const uint8_t* src, uint8_t* dst, int32_t len) {
  if (len < kCopyLargeFrom) return CopyRow_8u_Small(src, dst, len);
  const int64_t n = len;
  const bool overlap = Overlap(src, dst, n);
  if (n > kStreamAbove && !overlap) {
    int32_t cache = 0;
    // If the query fails or n is under half the reported size, control falls through to the
    // methods below.
    if (QueryMaxCacheSize(&cache) && n >= (cache >> 1)) {
      int64_t done = 0;
      if (const size_t mis = Addr(dst) % 64) {
        done = int64_t(64 - mis);
        CopyRow_8u_Small(src, dst, int32_t(done));
      }
      const int64_t body = (n - done) & ~int64_t(63);
      CopyStream_8u(src + done, dst + done, body);
      done += body;
      if (n > done) CopyRow_8u_Small(src + done, dst + done, int32_t(n - done));
      // Orders the stores of the streamed body before those that follow the return.
      StoreFence();
      return dst;
    }
  }
  // Unsigned wrap keeps d small only when dst's page offset is 0 to 159 bytes above src's: 100
  // against 40 gives 60, but 40 against 100 gives a huge number.
  const uint32_t d = uint32_t(Addr(dst) % 4096) - uint32_t(Addr(src) % 4096);
  // An overlapping destination above its source must go backwards whatever the page offsets.
  if (d < kBackwardWindow || (overlap && Addr(dst) > Addr(src))) {
    // Works from the top down: the e bytes past dst's last 64-byte boundary, then whole blocks,
    // then the h bytes left at the start. With n = 10000 and e = 20, h is 60 and the blocks cover
    // 9920.
    const int64_t e = int64_t((Addr(dst) + uint64_t(n)) % 64);
    if (e) CopyRow_8u_Small(src + n - e, dst + n - e, int32_t(e));
    const int64_t h = (n - e) % 64;
    if (n - e - h > 0) CopyBackward_8u(src + h, dst + h, n - e - h);
    if (h) CopyRow_8u_Small(src, dst, int32_t(h));
    return dst;
  }
  CopyString_8u(src, dst, n);
  return dst;
}

RymResult Copy_8u(const uint8_t* src, uint8_t* dst, int32_t len) {
  RYM_RETURN_IF(!src || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (len < kCopyLargeFrom) {
    CopyRow_8u_Small(src, dst, len);
  } else {
    CopyLarge_8u(src, dst, len);
  }
  return rymOk;
}

namespace {
// Element copies hand the byte copy pieces below 2^31 bytes.
template <int kElem>
void CopyElements(const uint8_t* src, uint8_t* dst, int64_t count) {
  // The greatest element count whose byte count fits int32_t. A larger count leaves at least 8
  // elements after each piece, so the final call never gets zero: 2^30 16-bit elements leave 16.
  constexpr int64_t kMaxWhole = (int64_t(1) << 31) / kElem - 1;
  while (count > kMaxWhole) {
    Copy_8u(src, dst, int32_t(kPieceBytes));
    src += kPieceBytes;
    dst += kPieceBytes;
    count -= kPieceBytes / kElem;
  }
  Copy_8u(src, dst, int32_t(count * kElem));
}
}  // namespace

RymResult Copy_16u(const uint16_t* src, uint16_t* dst, int32_t len) {
  // Checked here because CopyElements drops the statuses that Copy_8u returns.
  RYM_RETURN_IF(!src || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  CopyElements<2>(reinterpret_cast<const uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), len);
  return rymOk;
}

RymResult Copy_32s(const int32_t* src, int32_t* dst, int32_t len) {
  RYM_RETURN_IF(!src || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  CopyElements<4>(reinterpret_cast<const uint8_t*>(src), reinterpret_cast<uint8_t*>(dst), len);
  return rymOk;
}

}  // namespace rym
