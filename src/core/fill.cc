// Array fills and zeroing.
#include <cstring>

#include "common/cache.h"
#include "common/tail_copy.h"
#include "common/status.h"
#include "core/bulk_kernels.h"
#include "core/memory.h"

namespace rym {
namespace {

// Fills arrays with a repeated 1-, 2-, 4- or 8-byte value and picks the store method by size. The
// RymResult entry points reject null pointers and lengths below 1, then choose between a vector
// fill, string stores for larger zeroing and streaming stores for larger sets. The functions
// beneath them make no such checks. The streaming fills fall back to ordinary vector stores when
// the cache size can't be read or the array is no larger than the cache.
constexpr int64_t kTwoMB = 2097152;
constexpr int64_t kStringZeroAbove = 32768;
constexpr int64_t kBackwardFrom = 32768;
constexpr int64_t kPieceBytes = (int64_t(1) << 31) - 32;  // below 2^31, a multiple of 32

// The vector fill kernel for elements of kElem bytes; bytes is a multiple of kElem.
template <int kElem>
void VectorFill(uint8_t* dst, int64_t bytes, const uint8_t* pat, bool allowBackward) {
  // The steps below advance to a vector boundary and restart the pattern there, which is right
  // only if whole elements were skipped. An address that is no multiple of kElem can't meet that,
  // so memcpy stores its elements one by one.
  if (kElem > 1 && Addr(dst) % kElem != 0) {
    for (int64_t i = 0; i < bytes; i += kElem) std::memcpy(dst + i, pat, kElem);
    return;
  }
  if (bytes < 256) {
    FillTailParts(dst, pat, size_t(bytes));
    return;
  }
  // All 32 bytes are written, but dst moves only to the next boundary, so the bulk fill rewrites
  // the overlap with equal bytes. With 4-byte elements and an address 20 past a boundary, dst
  // moves 12 bytes, three whole elements, and the pattern stays in phase.
  if (const size_t mis = Addr(dst) % 32) {
    FillTailParts(dst, pat, 32);
    dst += 32 - mis;
    bytes -= int64_t(32 - mis);
  }
  if (allowBackward && bytes >= kBackwardFrom) {
    // The backward kernel gets a multiple of 64, so the end is written first with an overlapping
    // 64-byte store. For 32800 bytes that covers the last 32, and 32768 remain.
    if (bytes % 64) {
      FillTailParts(dst + bytes - 64, pat, 64);
      bytes -= bytes % 64;
    }
    BulkFillBackward64(dst, size_t(bytes), pat);
    return;
  }
  BulkFillForward(dst, size_t(bytes), pat);
}

// Streaming rule shared by the 8u, 16-bit and 32-bit streaming fills.
template <typename T>
void StreamingFill(T val, T* dst, int32_t len) {
  const int64_t bytes = int64_t(len) * int64_t(sizeof(T));
  const Pattern<T> pat(val);
  uint8_t* p = reinterpret_cast<uint8_t*>(dst);
  if (bytes <= kTwoMB || Addr(p) % sizeof(T) != 0) {
    VectorFill<sizeof(T)>(p, bytes, pat.bytes, true);
    return;
  }
  int32_t cache = 0;
  if (!QueryMaxCacheSize(&cache) || cache <= 0 || bytes <= cache) {
    VectorFill<sizeof(T)>(p, bytes, pat.bytes, true);
    return;
  }
  int64_t rest = bytes;
  // The same overlapping head as in VectorFill, here up to a 64-byte boundary. More than 2 MB
  // remain, so it can't run past the end.
  if (const size_t mis = Addr(p) % 64) {
    FillTailParts(p, pat.bytes, 64);
    p += 64 - mis;
    rest -= int64_t(64 - mis);
  }
  BulkStreamFill64(p, size_t(rest / 64), pat.bytes);
  BulkStreamFillTail(p + (rest & ~int64_t(63)), size_t(rest & 63), pat.bytes);
  // Streaming stores are weakly ordered. The fence puts them ahead of later stores, such as a flag
  // that tells another thread the array is ready.
  StoreFence();
}

}  // namespace

void Zero_8u_Kernel(uint8_t* dst, int64_t bytes) {
  static const Pattern<uint8_t> zero(0);
  VectorFill<1>(dst, bytes, zero.bytes, false);
}

void ZeroString_8u(uint8_t* dst, int64_t bytes) { StringStoreBytes(dst, 0, size_t(bytes)); }

// The size test matters for ZeroWide, whose last piece may be small; Zero_8u calls this only above
// the threshold.
void ZeroLarge_8u(uint8_t* dst, int32_t bytes) {
  if (bytes > kStringZeroAbove) {
    ZeroString_8u(dst, bytes);
  } else {
    Zero_8u_Kernel(dst, bytes);
  }
}

void Set_8u_Kernel(uint8_t val, uint8_t* dst, int64_t len) {
  const Pattern<uint8_t> pat(val);
  VectorFill<1>(dst, len, pat.bytes, true);
}
void Set_16u_Kernel(uint16_t val, uint16_t* dst, int64_t len) {
  const Pattern<uint16_t> pat(val);
  VectorFill<2>(reinterpret_cast<uint8_t*>(dst), 2 * len, pat.bytes, true);
}
void Set_32s_Kernel(int32_t val, int32_t* dst, int64_t len) {
  const Pattern<int32_t> pat(val);
  VectorFill<4>(reinterpret_cast<uint8_t*>(dst), 4 * len, pat.bytes, true);
}

void SetStreaming_8u(uint8_t val, uint8_t* dst, int32_t len) { StreamingFill(val, dst, len); }
void SetStreaming_16u(uint16_t val, uint16_t* dst, int32_t len) { StreamingFill(val, dst, len); }
void SetStreaming_32s(int32_t val, int32_t* dst, int32_t len) { StreamingFill(val, dst, len); }

void SetStreaming_64s(int64_t val, int64_t* dst, int32_t len) {
  const Pattern<int64_t> pat(val);
  uint8_t* p = reinterpret_cast<uint8_t*>(dst);
  // 262144 elements of 8 bytes are 2 MB, the same bound as in StreamingFill. The cache size is
  // likewise shifted into elements, because len counts elements here.
  if (len > 262144 && Addr(p) % 8 == 0) {
    int32_t cache = 0;
    if (QueryMaxCacheSize(&cache) && len > (cache >> 3)) {
      int64_t rest = int64_t(len);
      // The address is a multiple of 8, so at most seven single stores reach the 64-byte boundary.
      while (Addr(p) % 64 != 0) {
        std::memcpy(p, &val, 8);
        p += 8;
        --rest;
      }
      BulkStreamFill64(p, size_t(rest / 8), pat.bytes);
      StoreFence();
      p += (rest / 8) * 64;
      for (int64_t i = 0; i < rest % 8; ++i) std::memcpy(p + 8 * i, &val, 8);
      return;
    }
  }
  BulkFillForward(p, size_t(len) * 8, pat.bytes);
}

RymResult Zero_8u(uint8_t* dst, int32_t len) {
  RYM_RETURN_IF(!dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (len <= kStringZeroAbove) {
    Zero_8u_Kernel(dst, len);
  } else {
    ZeroLarge_8u(dst, len);
  }
  return rymOk;
}

namespace {
// 16- and 32-bit zeroing: the vector kernel up to 2 MB, else string stores in pieces
// below 2^31 bytes.
void ZeroWide(uint8_t* p, int64_t bytes) {
  if (bytes <= kTwoMB) {
    Zero_8u_Kernel(p, bytes);
    return;
  }
  // A 16-bit array of 1073741824 elements has 2147483648 bytes: one piece of 2147483616 goes first
  // and 32 bytes are left for the final call. Since the loop runs only above INT32_MAX, that
  // remainder is never zero.
  while (bytes > INT32_MAX) {
    ZeroLarge_8u(p, int32_t(kPieceBytes));
    p += kPieceBytes;
    bytes -= kPieceBytes;
  }
  ZeroLarge_8u(p, int32_t(bytes));
}
}  // namespace

RymResult Zero_16u(uint16_t* dst, int32_t len) {
  RYM_RETURN_IF(!dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  ZeroWide(reinterpret_cast<uint8_t*>(dst), 2 * int64_t(len));
  return rymOk;
}

RymResult Zero_32s(int32_t* dst, int32_t len) {
  RYM_RETURN_IF(!dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  ZeroWide(reinterpret_cast<uint8_t*>(dst), 4 * int64_t(len));
  return rymOk;
}

RymResult Set_8u(uint8_t val, uint8_t* dst, int32_t len) {
  RYM_RETURN_IF(!dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (len <= kTwoMB) {
    Set_8u_Kernel(val, dst, len);
  } else {
    SetStreaming_8u(val, dst, len);
  }
  return rymOk;
}

namespace {
// The 16- and 32-bit entry forms: vector kernel up to 2 MiB, streaming rule above.
template <typename T, void (*Kernel)(T, T*, int64_t), void (*Streaming)(T, T*, int32_t)>
RymResult SetEntry(T val, T* dst, int32_t len) {
  RYM_RETURN_IF(!dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  // The product is formed in 64 bits, since len times the element size can exceed int32_t. The
  // last length for the vector kernel is 1048576 elements at 16 bits and 524288 at 32 bits.
  if (int64_t(sizeof(T)) * len <= kTwoMB) {
    Kernel(val, dst, len);
  } else {
    Streaming(val, dst, len);
  }
  return rymOk;
}
}  // namespace

RymResult Set_16u(uint16_t val, uint16_t* dst, int32_t len) {
  return SetEntry<uint16_t, Set_16u_Kernel, SetStreaming_16u>(val, dst, len);
}

RymResult Set_32s(int32_t val, int32_t* dst, int32_t len) {
  return SetEntry<int32_t, Set_32s_Kernel, SetStreaming_32s>(val, dst, len);
}

RymResult Set_32f(float val, float* dst, int32_t len) {
  // Copying the bits instead of converting the value keeps -0.0f and NaN payloads intact.
  int32_t bits;
  std::memcpy(&bits, &val, 4);
  return Set_32s(bits, reinterpret_cast<int32_t*>(dst), len);
}

}  // namespace rym
