// Region copies and fills.
#include <bit>
#include <cstring>

#include "common/cache.h"
#include "common/tail_copy.h"
#include "common/status.h"
#include "core/bulk_kernels.h"
#include "core/memory.h"

namespace rym {
namespace {

// Copies and fills rectangles of pixels whose rows lie a given number of bytes apart. Plain copies
// of every pixel type become byte widths and meet in one dispatcher, which picks a routine from
// the total size, the row width and the alignment; the chosen routine relies on those tests. Fills
// choose in a similar way between ordinary and non-temporal stores. The function that picks a
// streaming path also issues one StoreFence after the last row. Keep-alpha copies run apart from
// this and write only the first three of four channels.
constexpr int64_t kNarrowBelow = 512;
constexpr int64_t kRegionQueryAbove = 3145728;
constexpr int64_t kSixMiB = 6291456;
// Counts 16-bit elements, not bytes: 3145728 of them fill 6 MiB, the same amount as kSixMiB in the
// 8-bit fill.
constexpr int64_t kSet16PlainElems = 3145728;

// The product is taken in 64 bits, so the offset of a far row in a large region cannot wrap.
inline const uint8_t* RowPtr(const uint8_t* p, int32_t step, int64_t i) { return p + i * int64_t(step); }
inline uint8_t* RowPtr(uint8_t* p, int32_t step, int64_t i) { return p + i * int64_t(step); }

// Needs w >= kP, because the last piece is measured back from the row end and may rewrite bytes: w
// = 13 with kP = 8 copies bytes 0 to 7, then 5 to 12.
template <int kP>
void NarrowPieces(const uint8_t* s, uint8_t* d, int64_t w) {
  const int64_t whole = w / kP * kP;
  for (int64_t i = 0; i < whole; i += kP) std::memcpy(d + i, s + i, kP);
  if (whole != w) std::memcpy(d + w - kP, s + w - kP, kP);  // ends exactly at the row end
}

// One streamed row: ordinary head up to the next multiple of 64, a body of whole 64-byte
// blocks with non-temporal stores, an ordinary tail.
void StreamFillRow(uint8_t* row, int64_t bytes, const uint8_t* pat) {
  // The outer % 64 turns the 64 of an aligned row into 0; an address 10 past a boundary gives 54.
  int64_t head = int64_t((64 - Addr(row) % 64) % 64);
  if (head > bytes) head = bytes;
  FillTailParts(row, pat, size_t(head));
  const int64_t body = (bytes - head) & ~int64_t(63);
  // All three parts get the same pattern pointer, so head must be a whole number of elements; the
  // 16-bit fill keeps odd addresses away from here.
  BulkStreamFill64(row + head, size_t(body / 64), pat);
  FillTailParts(row + head + body, pat, size_t(bytes - head - body));
}

int BitLength(uint32_t v) { return 32 - std::countl_zero(v); }

}  // namespace

// Each width class uses a piece no longer than the row, as NarrowPieces requires. Nothing past
// byte w is written, so row padding survives.
void CopyRowsNarrow_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                       int32_t h) {
  for (int64_t i = 0; i < h; ++i) {
    const uint8_t* s = RowPtr(pSrc, srcStep, i);
    uint8_t* d = RowPtr(pDst, dstStep, i);
    if (w == 1) {
      d[0] = s[0];
    } else if (w == 2) {
      std::memcpy(d, s, 2);
    } else if (w == 3) {
      std::memcpy(d, s, 2);
      d[2] = s[2];
    } else if (w < 8) {
      NarrowPieces<4>(s, d, w);
    } else if (w < 16) {
      NarrowPieces<8>(s, d, w);
    } else if (w < 32) {
      NarrowPieces<16>(s, d, w);
    } else if (w < 64) {
      NarrowPieces<32>(s, d, w);
    } else {
      NarrowPieces<64>(s, d, w);
    }
  }
}

void CopyRowsAligned_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                        int32_t h) {
  for (int64_t i = 0; i < h; ++i) BulkCopyForward(RowPtr(pDst, dstStep, i), RowPtr(pSrc, srcStep, i), size_t(w));
}

void CopyRowsUnaligned_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                          int32_t h) {
  for (int64_t i = 0; i < h; ++i) {
    const uint8_t* s = RowPtr(pSrc, srcStep, i);
    uint8_t* d = RowPtr(pDst, dstStep, i);
    int64_t head = 0;
    if (const size_t mis = Addr(d) % 64) {
      // Copies a full 64 bytes, though the body restarts at head and rewrites the surplus; this
      // needs w >= 64. With a misalignment of 10 and w = 600, head is 54, the body is 512 and the
      // closing 64 bytes start at 536.
      CopyTailParts(d, s, 64);
      head = int64_t(64 - mis);
    }
    const int64_t body = (w - head) & ~int64_t(63);
    BulkCopyForward(d + head, s + head, size_t(body));
    if (head + body < w) CopyTailParts(d + w - 64, s + w - 64, 64);
  }
}

void CopyRowsBackward_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                         int32_t h) {
  const int64_t lead = w % 64;  // 0 or 32: the piece at the row start
  // Rows go last to first and each row from its high end down, which is why the lead piece at the
  // row start is copied last.
  for (int64_t i = int64_t(h) - 1; i >= 0; --i) {
    const uint8_t* s = RowPtr(pSrc, srcStep, i);
    uint8_t* d = RowPtr(pDst, dstStep, i);
    BulkCopyBackward64(d + lead, s + lead, size_t(w - lead));
    if (lead) CopyTailParts(d, s, size_t(lead));
  }
}

void CopyRowsStreamAligned_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              int64_t w, int32_t h) {
  const int64_t body = w & ~int64_t(63);
  for (int64_t i = 0; i < h; ++i) {
    const uint8_t* s = RowPtr(pSrc, srcStep, i);
    uint8_t* d = RowPtr(pDst, dstStep, i);
    // No head is needed: the dispatcher has checked that pDst and dstStep are multiples of 64, so
    // each row starts on a boundary. A rest of 32 bytes may follow.
    BulkCopyStream64(d, s, size_t(body / 64));
    if (w > body) CopyTailParts(d + body, s + body, size_t(w - body));
  }
}

void CopyRowsStream_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                       int32_t h) {
  for (int64_t i = 0; i < h; ++i) {
    const uint8_t* s = RowPtr(pSrc, srcStep, i);
    uint8_t* d = RowPtr(pDst, dstStep, i);
    int64_t head = int64_t((64 - Addr(d) % 64) % 64);
    if (head > w) head = w;
    CopyTailParts(d, s, size_t(head));
    const int64_t body = (w - head) & ~int64_t(63);
    BulkCopyStream64(d + head, s + head, size_t(body / 64));
    const int64_t done = head + body;
    // The rest can reach 63 + 63 bytes only when head was cut by the row end; it is below 64.
    CopyTailParts(d + done, s + done, size_t(w - done));
  }
}

void CopyRows_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w, int32_t h) {
  const int64_t total = w * int64_t(h);
  // Without padding on either side the region is one run. The INT32_MAX bound is there because
  // CopyLarge_8u takes a 32-bit length; longer runs go on row by row.
  if (total <= INT32_MAX && w == srcStep && w == dstStep) {
    CopyLarge_8u(pSrc, pDst, int32_t(total));
    return;
  }
  // Must precede the choices below: the unaligned routine copies 64-byte ends and would leave a
  // shorter row's bounds.
  if (w < kNarrowBelow) {
    CopyRowsNarrow_8u(pSrc, srcStep, pDst, dstStep, w, h);
    return;
  }
  bool stream = total > INT32_MAX;
  if (!stream && total > kRegionQueryAbove) {
    int32_t cache = 0;
    // A failed query means no streaming, and && keeps the zero in cache from being compared. With
    // a cache of 8 MiB, streaming starts at a total of 4 MiB.
    stream = QueryMaxCacheSize(&cache) && total >= (cache >> 1);
  }
  if (stream) {
    if (Addr(pDst) % 64 == 0 && dstStep % 64 == 0 && w % 32 == 0) {
      CopyRowsStreamAligned_8u(pSrc, srcStep, pDst, dstStep, w, h);
    } else {
      CopyRowsStream_8u(pSrc, srcStep, pDst, dstStep, w, h);
    }
    // Non-temporal stores are weakly ordered; the fence puts them before later stores, and one for
    // the whole region is enough.
    StoreFence();
    return;
  }
  if (Addr(pDst) % 32 == 0 && dstStep % 32 == 0 && w % 32 == 0) {
    // Compares offsets within a 4096-byte page, not whole addresses, so buffers far apart can
    // match too: destination offset 128 and source offset 32 give 96 and go backward.
    const int64_t d = int64_t(Addr(pDst) % 4096) - int64_t(Addr(pSrc) % 4096);
    if (srcStep == dstStep && d >= 0 && d < 160) {
      CopyRowsBackward_8u(pSrc, srcStep, pDst, dstStep, w, h);
    } else {
      CopyRowsAligned_8u(pSrc, srcStep, pDst, dstStep, w, h);
    }
  } else {
    CopyRowsUnaligned_8u(pSrc, srcStep, pDst, dstStep, w, h);
  }
}

namespace {
// kPixelBytes covers all channels of a pixel, while T only types the pointers: three floats pass
// 12. Steps are already in bytes and go through unscaled and unchecked.
template <int kPixelBytes, typename T>
RymResult PlainRegionCopy(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, RymSize32 roi) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  CopyRows_8u(reinterpret_cast<const uint8_t*>(pSrc), srcStep, reinterpret_cast<uint8_t*>(pDst), dstStep,
              int64_t(roi.width) * kPixelBytes, roi.height);
  return rymOk;
}
}  // namespace

RymResult Copy_8u_C1R(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<1>(s, ss, d, ds, roi);
}
RymResult Copy_8u_C3R(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<3>(s, ss, d, ds, roi);
}
RymResult Copy_8u_C4R(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<4>(s, ss, d, ds, roi);
}
RymResult Copy_16u_C1R(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<2>(s, ss, d, ds, roi);
}
RymResult Copy_16u_C1R_Entry(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, RymSize32 roi) {
  return Copy_16u_C1R(s, ss, d, ds, roi);
}
RymResult Copy_16u_C3R(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<6>(s, ss, d, ds, roi);
}
RymResult Copy_16u_C4R(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<8>(s, ss, d, ds, roi);
}
// The floats move as raw bytes, so NaN patterns arrive unchanged.
RymResult Copy_32f_C3R(const float* s, int32_t ss, float* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<12>(s, ss, d, ds, roi);
}
RymResult Copy_32f_C4R(const float* s, int32_t ss, float* d, int32_t ds, RymSize32 roi) {
  return PlainRegionCopy<16>(s, ss, d, ds, roi);
}

// ---- Keep-alpha copies ----

void CopyKeepAlpha_8u_C4(const uint8_t* src, uint8_t* dst, int64_t countBytes) {
  int64_t pixels = countBytes / 4;
  // Steps of 4 bytes can never bring such an address to a multiple of 16, so the whole run goes
  // pixel by pixel, three bytes each.
  if (Addr(dst) % 4 != 0) {
    for (int64_t i = 0; i < pixels; ++i) std::memcpy(dst + 4 * i, src + 4 * i, 3);
    return;
  }
  // Takes at most three pixels before dst is 16-byte aligned; the pixels test ends it early on a
  // short run.
  while (pixels > 0 && Addr(dst) % 16 != 0) {
    std::memcpy(dst, src, 3);
    dst += 4;
    src += 4;
    --pixels;
  }
  BulkKeepAlpha8u(dst, src, size_t(pixels));
}

// countElems counts 16-bit elements, four to a pixel; a remainder below four is dropped. Unlike
// the 8-bit form, it hands over any 8-byte aligned dst without stepping on to 16.
void CopyKeepAlpha_16u_C4(const uint16_t* src, uint16_t* dst, int64_t countElems) {
  int64_t pixels = countElems / 4;
  if (Addr(dst) % 8 != 0) {
    for (int64_t i = 0; i < pixels; ++i) std::memcpy(dst + 4 * i, src + 4 * i, 6);
    return;
  }
  BulkKeepAlpha16u(dst, src, size_t(pixels));
}

namespace {
template <typename T, typename RunFn>
RymResult KeepAlphaRegion(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, RymSize32 roi, RunFn run) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t rowBytes = int64_t(roi.width) * 4 * int64_t(sizeof(T));
  const int64_t runCount = int64_t(roi.width) * roi.height * 4;  // elements of one whole run
  // Joins the rows only when neither side has padding and the run stays below 2^31 elements;
  // otherwise each row is its own run. run takes its length in pixels.
  if (srcStep == rowBytes && dstStep == rowBytes && runCount < (int64_t(1) << 31)) {
    run(pSrc, pDst, int64_t(roi.width) * roi.height);
    return rymOk;
  }
  for (int64_t i = 0; i < roi.height; ++i) {
    run(reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(pSrc) + i * srcStep),
        reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pDst) + i * dstStep), int64_t(roi.width));
  }
  return rymOk;
}
}  // namespace

// The kernel counts bytes, so pixels are multiplied by 4 here.
RymResult CopyKeepAlpha_8u_C4R(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, RymSize32 roi) {
  return KeepAlphaRegion(s, ss, d, ds, roi, [](const uint8_t* a, uint8_t* b, int64_t px) {
    CopyKeepAlpha_8u_C4(a, b, px * 4);
  });
}
RymResult CopyKeepAlpha_16u_C4R(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, RymSize32 roi) {
  return KeepAlphaRegion(s, ss, d, ds, roi, [](const uint16_t* a, uint16_t* b, int64_t px) {
    CopyKeepAlpha_16u_C4(a, b, px * 4);
  });
}
RymResult CopyKeepAlpha_32f_C4R(const float* s, int32_t ss, float* d, int32_t ds, RymSize32 roi) {
  // Channels 0 to 2 move as 32-bit patterns (NaNs unchanged); channel 3 is never written.
  return KeepAlphaRegion(s, ss, d, ds, roi, [](const float* a, float* b, int64_t px) {
    for (int64_t i = 0; i < px; ++i) std::memcpy(b + 4 * i, a + 4 * i, 12);
  });
}

// ---- Region fills ----

void Set_8u_C1R_Kernel(uint8_t value, uint8_t* pDst, int32_t dstStep, RymSize32 roi) {
  const Pattern<uint8_t> pat(value);
  int64_t w = roi.width, h = roi.height;
  bool stream;
  // Bit lengths summing to 31 or less keep w * h below 2^31. From 32 on the area is at least 2^30,
  // and the region streams row by row without a cache query: 65536 x 32768 gives 17 + 16 = 33.
  if (BitLength(uint32_t(roi.width)) + BitLength(uint32_t(roi.height)) >= 32) {
    stream = true;
  } else {
    const int64_t n = w * h;
    // Rows that touch become one long row, so head and tail work is done once rather than per row.
    if (w == dstStep) {
      w = n;
      h = 1;
    }
    stream = false;
    if (n > kSixMiB) {
      int32_t cache = 0;
      // Streams from the full cache size on, where the region copies already start at half of it.
      stream = QueryMaxCacheSize(&cache) && n >= cache;
    }
  }
  if (!stream) {
    BulkFillRowsForward(pDst, dstStep, size_t(w), size_t(h), pat.bytes);
    return;
  }
  for (int64_t i = 0; i < h; ++i) StreamFillRow(RowPtr(pDst, dstStep, i), w, pat.bytes);
  StoreFence();
}

void Set_16u_C1R_Kernel(uint16_t value, uint16_t* pDst, int32_t dstStep, RymSize32 roi) {
  const Pattern<uint16_t> pat(value);
  uint8_t* base = reinterpret_cast<uint8_t*>(pDst);
  int64_t w = roi.width, h = roi.height;
  // An odd address or step would put elements across the pattern's 2-byte grid, and an odd step
  // makes every other row odd. memcpy stores each element at any address; nothing is streamed, so
  // no fence follows.
  if (Addr(base) % 2 != 0 || dstStep % 2 != 0) {
    for (int64_t i = 0; i < h; ++i) {
      uint8_t* row = RowPtr(base, dstStep, i);
      for (int64_t x = 0; x < w; ++x) std::memcpy(row + 2 * x, &value, 2);
    }
    return;
  }
  bool stream;
  if (BitLength(uint32_t(roi.width)) + BitLength(uint32_t(roi.height)) >= 32) {
    stream = true;
  } else {
    const int64_t n = w * h;
    // dstStep is in bytes and w in elements, hence the factor 2 here and in the fill calls below.
    if (2 * w == dstStep) {
      w = n;
      h = 1;
    }
    stream = false;
    if (n > kSet16PlainElems) {
      int32_t cache = 0;
      // n counts elements, so half the cache size in elements is the full size in bytes, the same
      // rule as in the 8-bit fill.
      stream = QueryMaxCacheSize(&cache) && n >= (cache >> 1);
    }
  }
  if (!stream) {
    BulkFillRowsForward(base, dstStep, size_t(2 * w), size_t(h), pat.bytes);
    return;
  }
  for (int64_t i = 0; i < h; ++i) StreamFillRow(RowPtr(base, dstStep, i), 2 * w, pat.bytes);
  StoreFence();
}

RymResult Set_8u_C1R(uint8_t value, uint8_t* pDst, int32_t dstStep, RymSize32 roi) {
  RYM_RETURN_IF(!pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  Set_8u_C1R_Kernel(value, pDst, dstStep, roi);
  return rymOk;
}

// dstStep is not checked here; the kernel accepts odd values through its element loop.
RymResult Set_16u_C1R(uint16_t value, uint16_t* pDst, int32_t dstStep, RymSize32 roi) {
  RYM_RETURN_IF(!pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  Set_16u_C1R_Kernel(value, pDst, dstStep, roi);
  return rymOk;
}

}  // namespace rym
