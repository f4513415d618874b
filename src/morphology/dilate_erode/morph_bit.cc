// Bit-image dilation and erosion: sizes and spec builders, the row kernels, the bordered
// bands and the engine, and the four exports with their size query and Init.
//
// Pixel x of a row whose first pixel is at bit offset o lies in byte (o + x) >> 3 at bit
// (o + x) & 7, bit 0 first. Only the region's bits of a destination are written, and no
// byte is read beyond those holding the pixels a result needs.
#include <cstddef>

#include "common/checks.h"
#include "common/status.h"
#include "morphology/dilate_erode/morph.h"

namespace rym {

// The builder and reader below reach spec fields by raw byte offset, not through the struct
// members, so these asserts tie the public structs to the offsets in kBit32 and kBit64. The two
// sizes equal the header lengths there, which is where the mask bytes begin.
static_assert(offsetof(RymMorphBitSpec, maskWidth) == 40);
static_assert(offsetof(RymMorphBitSpec, bandStride) == 64);
static_assert(offsetof(RymMorphBitSpec, roiWidth) == 80);
static_assert(offsetof(RymMorphBitSpec, shapeCode) == 88);
static_assert(sizeof(RymMorphBitSpec) == 112);
static_assert(offsetof(RymMorphBitSpec64, maskWidth) == 40);
static_assert(offsetof(RymMorphBitSpec64, anchorX) == 56);
static_assert(offsetof(RymMorphBitSpec64, bandStride) == 72);
static_assert(offsetof(RymMorphBitSpec64, roiWidth) == 96);
static_assert(offsetof(RymMorphBitSpec64, shapeCode) == 112);
static_assert(sizeof(RymMorphBitSpec64) == 128);

namespace {

constexpr int64_t kLimit31 = 0x7FFFFFFF;

// Sign-extends the low half: 2^32 + 5 gives 5, while 2^31 gives -2147483648, which the "less than
// 1" test in MorphBitSizes_L then refuses.
inline int64_t LowInt32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The position may be negative when a border is read from memory: -1 shifts to byte -1 and masks
// to bit 7, the pixel just before the row's first byte.
inline bool GetBit(const uint8_t* row, int64_t pos) { return (row[pos >> 3] >> (pos & 7)) & 1; }
// Changes one bit and writes the other seven back as they were, so pixels outside the region that
// share a byte with it survive.
inline void PutBit(uint8_t* row, int64_t pos, bool v) {
  const uint8_t m = uint8_t(1u << (pos & 7));
  row[pos >> 3] = v ? uint8_t(row[pos >> 3] | m) : uint8_t(row[pos >> 3] & ~m);
}

// 32-bit and 64-bit spec field offsets.
struct BitLayout {
  // In the wide form the mask size, bandStride, r2, roiWidth and r5 take eight bytes. The anchors,
  // extents, r3, r4 and shapeCode stay int32 in both forms, which is why some fields go through
  // StoreSized and others through StoreField<int32_t>.
  size_t header, maskWidth, maskHeight, anchorX, anchorY, rightExtent, bottomExtent, bandStride, r2, r3, r4,
      roiWidth, r5, shapeCode;
  bool wide;
};
constexpr BitLayout kBit32{112, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, false};
constexpr BitLayout kBit64{128, 40, 48, 56, 60, 64, 68, 72, 80, 88, 92, 96, 104, 112, true};

inline void StoreSized(uint8_t* b, size_t off, int64_t v, bool wide) {
  if (wide) {
    StoreField<int64_t>(b, off, v);
  } else {
    StoreField<int32_t>(b, off, int32_t(v));
  }
}
inline int64_t LoadSized(const void* b, size_t off, bool wide) {
  return wide ? LoadField<int64_t>(b, off) : LoadField<int32_t>(b, off);
}

// Lays out the header, then three areas of w * h bytes, each rounded up to 16: the mask copy, the
// unset table and the set table. A 5 x 3 mask has n = 15 and a = 16, so with the 112-byte header
// the tables start at 128 and 144 and the block ends at 160. The stored pointers are absolute, so
// a spec copied to another address no longer passes ReadBitSpec.
void BuildBitSpec(const BitLayout& L, int64_t roiWidth, const uint8_t* mask, int64_t w, int64_t h, RymPoint32 anchor,
                  void* pSpec) {
  uint8_t* b = static_cast<uint8_t*>(pSpec);
  const int64_t n = w * h, a = Align16(n);
  uint8_t* data = b + L.header;
  uint8_t any = 0;
  for (int64_t i = 0; i < n; ++i) any |= mask[i];
  // A mask without a set position gets its own shape: null tables, zero anchor and extents.
  // MorphBitEngine answers that shape with a plain copy of the source.
  const bool empty = any == 0;
  StoreField<uint8_t*>(b, 0, data);
  StoreField<uint8_t*>(b, 8, empty ? nullptr : data + a);
  StoreField<uint8_t*>(b, 16, empty ? nullptr : data + 2 * a);
  StoreField<uint8_t*>(b, 24, nullptr);
  StoreField<uint8_t*>(b, 32, empty ? data : nullptr);
  StoreSized(b, L.maskWidth, w, L.wide);
  StoreSized(b, L.maskHeight, h, L.wide);
  StoreField<int32_t>(b, L.anchorX, empty ? 0 : anchor.x);
  StoreField<int32_t>(b, L.anchorY, empty ? 0 : anchor.y);
  // Columns right of the anchor, so anchor.x + 1 + rightExtent is the mask width: a width of 4
  // with the anchor at 1 leaves 2. The rows below the anchor follow the same rule.
  StoreField<int32_t>(b, L.rightExtent, empty ? 0 : int32_t(w - anchor.x - 1));
  StoreField<int32_t>(b, L.bottomExtent, empty ? 0 : int32_t(h - anchor.y - 1));
  // The stride counts bytes while the band holds one bit per pixel, so a region width of 100 gives
  // 112 bytes, room for 896 pixels. That is why the engine multiplies it by 8 before comparing it
  // with the band width.
  StoreSized(b, L.bandStride, empty ? 0 : Align16(roiWidth), L.wide);
  StoreSized(b, L.r2, 0, L.wide);
  StoreField<int32_t>(b, L.r3, 0);
  StoreField<int32_t>(b, L.r4, 1);
  StoreSized(b, L.roiWidth, roiWidth, L.wide);
  StoreSized(b, L.r5, -1, L.wide);
  StoreField<int32_t>(b, L.shapeCode, empty ? rymMorphBitShapeEmpty : rymMorphBitShapeGeneral);
  if (empty) {
    std::memset(data, 0, size_t(n));
    return;
  }
  std::memcpy(data, mask, size_t(n));
  // Each table byte is a ready operand for eight pixels at once. ANDing with 0x00 of the set table
  // drops an unset position from a dilation's OR, and ORing with 0xFF of the unset table drops it
  // from an erosion's AND. Any nonzero mask byte counts as set.
  for (int64_t i = 0; i < n; ++i) {
    data[a + i] = mask[i] ? 0x00 : 0xFF;
    data[2 * a + i] = mask[i] ? 0xFF : 0x00;
  }
}

// Rebuilds what BuildBitSpec would have stored and compares. On false the view may be partly
// filled and must not be used.
bool ReadBitSpec(const BitLayout& L, const void* pSpec, MorphBitView* v) {
  const auto* b = static_cast<const uint8_t*>(pSpec);
  const auto* data = LoadField<const uint8_t*>(b, 0);
  const int64_t w = LoadSized(b, L.maskWidth, L.wide), h = LoadSized(b, L.maskHeight, L.wide);
  // The data pointer must point right behind this very header, which rejects blocks that were
  // moved or not initialised. Bounding both sizes here also keeps w * h below 2^62, so the product
  // taken next cannot overflow.
  if (data != b + L.header || w < 1 || h < 1 || w >= kLimit31 || h >= kLimit31) return false;
  const int32_t shape = LoadField<int32_t>(b, L.shapeCode);
  const int64_t a = Align16(w * h);
  v->maskData = data;
  v->maskWidth = int32_t(w);
  v->maskHeight = int32_t(h);
  v->shapeCode = shape;
  v->roiWidth = LoadSized(b, L.roiWidth, L.wide);
  // For the empty shape the tables, anchor, extents and stride are left as the caller set them, so
  // callers zero the view first.
  if (shape == rymMorphBitShapeEmpty) return true;
  if (shape != rymMorphBitShapeGeneral) return false;
  v->unsetTable = LoadField<const uint8_t*>(b, 8);
  v->setTable = LoadField<const uint8_t*>(b, 16);
  v->anchorX = LoadField<int32_t>(b, L.anchorX);
  v->anchorY = LoadField<int32_t>(b, L.anchorY);
  v->rightExtent = LoadField<int32_t>(b, L.rightExtent);
  v->bottomExtent = LoadField<int32_t>(b, L.bottomExtent);
  v->bandStride = LoadSized(b, L.bandStride, L.wide);
  // Both table pointers must lie in this block at the distance a, and the extents must agree with
  // the mask size and a non-negative anchor. The engine derives its strips and window positions
  // from these values without testing them again.
  return v->unsetTable == data + a && v->setTable == data + 2 * a && v->anchorX >= 0 && v->anchorY >= 0 &&
         v->rightExtent == w - v->anchorX - 1 && v->bottomExtent == h - v->anchorY - 1 && v->rightExtent >= 0 &&
         v->bottomExtent >= 0 && v->bandStride == Align16(v->roiWidth) && v->roiWidth >= 1;
}

// One pixel of a bit row kernel: OR (dilation) or AND (erosion) over the set positions of
// window pixel x + j of window row i, stopping at the first decisive position.
template <bool kDilate>
bool BitPixel(const uint8_t* src, int64_t step, int64_t off, int64_t x, const uint8_t* table, int32_t mw, int32_t mh) {
  // x is the window's left column, not its anchor. The two tables mark a set position differently:
  // 0xFF in the set table used for dilation, 0x00 in the unset table used for erosion.
  for (int32_t i = 0; i < mh; ++i) {
    const uint8_t* row = src + i * step;
    for (int32_t j = 0; j < mw; ++j) {
      const uint8_t t = table[int64_t(i) * mw + j];
      if (kDilate) {
        if (t == 0xFF && GetBit(row, off + x + j)) return true;
      } else {
        if (t == 0x00 && !GetBit(row, off + x + j)) return false;
      }
    }
  }
  // No set position decided the result, so it is the neutral value: 0 for dilation, 1 for erosion.
  return !kDilate;
}

// Output pixel x comes from the window whose top left is source pixel x of the row at src, so
// callers move src up and left by the anchor. Work is split into single pixels up to a source byte
// boundary, then groups of eight, then single pixels. With srcOff 3 and width 20 that is 5 pixels,
// one group of 8, and 7 pixels.
template <bool kDilate>
void BitRow(const uint8_t* src, int32_t srcStep, int32_t srcOff, uint8_t* dst, int32_t dstOff, int32_t width,
            const uint8_t* table, int32_t mw, int32_t mh) {
  if (width < 1) return;
  int64_t x = 0;
  if (srcOff != 0) {
    // A row shorter than 8 pixels is done here entirely, as 8 - srcOff could exceed its width.
    // Otherwise the head is at most 7 pixels. Both rely on srcOff being in 0..7.
    const int64_t head = width >= 8 ? 8 - srcOff : width;
    for (; x < head; ++x) PutBit(dst, dstOff + x, BitPixel<kDilate>(src, srcStep, srcOff, x, table, mw, mh));
  }
  // Now window pixel x starts on a byte boundary: byte (srcOff + x) >> 3.
  for (; x + 8 <= width; x += 8) {
    // Starts at the neutral value of the operation. Bit k of acc becomes output pixel x + k.
    uint8_t acc = kDilate ? 0x00 : 0xFF;
    const int64_t byte0 = (srcOff + x) >> 3;
    for (int32_t i = 0; i < mh; ++i) {
      const uint8_t* row = src + int64_t(i) * srcStep + byte0;
      const uint8_t* t = table + int64_t(i) * mw;
      for (int32_t j = 0; j < mw; ++j) {
        // Mask column j needs source pixels x + j to x + j + 7. For j = 3 the shift takes bits 3
        // to 7 of p[0] as the low five results and bits 0 to 2 of p[1] as the high three.
        const int32_t sh = j & 7;
        const uint8_t* p = row + (j >> 3);
        // The byte after is read only when the window reaches into it.
        const uint8_t bits = sh ? uint8_t(((unsigned(p[1]) << 8) | p[0]) >> sh) : p[0];
        if (kDilate) {
          acc = uint8_t(acc | (t[j] & bits));
        } else {
          acc = uint8_t(acc & (t[j] | bits));
        }
      }
    }
    const int64_t pos = dstOff + x;
    uint8_t* d = dst + (pos >> 3);
    const int sh = int(pos & 7);
    if (sh == 0) {
      d[0] = acc;
    } else {
      // The eight results straddle two destination bytes. With sh = 3, low is 0x07: d[0] keeps its
      // bits 0 to 2 and takes five results, and d[1] takes the last three in bits 0 to 2 and keeps
      // bits 3 to 7.
      const uint8_t low = uint8_t((1u << sh) - 1);
      d[0] = uint8_t((d[0] & low) | (acc << sh));
      d[1] = uint8_t((d[1] & ~low) | (acc >> (8 - sh)));
    }
  }
  // The last pixels go one at a time, since a whole group would write destination bits past the
  // region and could read source bytes past the last window.
  for (; x < width; ++x) PutBit(dst, dstOff + x, BitPixel<kDilate>(src, srcStep, srcOff, x, table, mw, mh));
}

// Pixel (x, y) of the extended source: the region, the memory beyond the sides in memory,
// else the clamped coordinate (replicate) or the constant bit.
struct BitSource {
  const uint8_t* src;
  int64_t step;
  int64_t off;
  int64_t w, h;
  // sides holds the in-memory flags and kind the rule for the remaining sides. Pixel clamps for
  // any kind other than constant.
  int32_t sides, kind;
  bool cbit;
  // The axes are resolved one after the other. A coordinate beyond a flagged side is left outside
  // the region, so GetBit reads the memory there. In a corner with the top in memory and a
  // constant left side, the left test still yields the constant.
  bool Pixel(int64_t x, int64_t y) const {
    if (y < 0 && !(sides & rymBorderTopInMemory)) {
      if (kind == rymBorderConstant) return cbit;
      y = 0;
    }
    if (y >= h && !(sides & rymBorderBottomInMemory)) {
      if (kind == rymBorderConstant) return cbit;
      y = h - 1;
    }
    if (x < 0 && !(sides & rymBorderLeftInMemory)) {
      if (kind == rymBorderConstant) return cbit;
      x = 0;
    }
    if (x >= w && !(sides & rymBorderRightInMemory)) {
      if (kind == rymBorderConstant) return cbit;
      x = w - 1;
    }
    return GetBit(src + y * step, off + x);
  }
};

// Band pixel (c, r) = source pixel (c - leftColumns, r - topRows) of the srcSize block at
// pSrc, beyond it from memory on the flagged sides, else by the rule.
RymResult BuildBand(const uint8_t* pSrc, int64_t srcStep, int32_t srcOff, RymSize32 srcSize, uint8_t* pBand,
                    int64_t bandStride, RymSize32 bandSize, int32_t border, uint8_t value, int32_t topRows,
                    int32_t leftColumns) {
  // Under the all-in-memory word there is no rule to apply, hence kind 0. The neutral rule is
  // refused with rymErrBadMode, so a caller has to turn it into a constant first, as
  // PrepareBitBorder does.
  const int32_t kind = border == rymBorderAllInMemory ? 0 : (border & 0x0F);
  if (kind != 0 && kind != rymBorderReplicate && kind != rymBorderConstant) return rymErrBadMode;
  const BitSource s{pSrc, srcStep, srcOff, srcSize.width, srcSize.height, border & 0xF0, kind, value != 0};
  for (int32_t r = 0; r < bandSize.height; ++r) {
    uint8_t* row = pBand + int64_t(r) * bandStride;
    // With topRows 1 and leftColumns 2, band pixel (0, 0) is source pixel (-2, -1). Band rows
    // start at bit 0 whatever srcOff was, so the row kernels read a band with offset 0. Spare bits
    // after the last column keep their old contents.
    for (int32_t c = 0; c < bandSize.width; ++c) PutBit(row, c, s.Pixel(int64_t(c) - leftColumns, int64_t(r) - topRows));
  }
  return rymOk;
}

}  // namespace

// ---- Sizes ----

RymResult MorphBitBufferSizeCore(RymSize32 roi, RymSize32 mask, int32_t elemType, int32_t channels, int32_t* pSize) {
  RYM_RETURN_IF(!pSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask.width < 1 || mask.height < 1, rymErrBadMaskSize);
  RYM_RETURN_IF(channels != 1 && channels != 3 && channels != 4, rymErrChannelCount);
  RYM_RETURN_IF(elemType != rymElem8u && elemType != rymElem16u && elemType != rymElem16s && elemType != rymElem32f,
                rymErrBadElemType);
  // Bytes per pixel, so each area below is first counted in pixels and then scaled: three float
  // channels give 12.
  const int64_t unit = int64_t(MorphElemBytes(elemType)) * channels;
  const CheckedSize a = MorphStripPixels(roi.width, roi.height, mask.width, mask.height);
  const CheckedSize size = (a * unit).AlignedUp(32) + (CheckedSize(roi.width) * unit).AlignedUp(32) * mask.height +
                           (CheckedSize(mask.width) * unit).AlignedUp(32) + (elemType == rymElem32f ? 64 : 0) + 32;
  return StoreSize32(size, pSize);
}

RymResult MorphBitBufferSize(RymSize32 roi, RymSize32 mask, int32_t elemType, int32_t channels, int32_t* pSize) {
  return MorphBitBufferSizeCore(roi, mask, elemType, channels, pSize);
}

RymResult MorphBitRowsSize(int32_t width, RymSize32 mask, int32_t n, int32_t elemType, int32_t channels,
                           int32_t* pSize) {
  // For width 10, a mask 3 rows high, n = 2 and one byte channel the formula gives (3 * 2 + 1) *
  // (10 + 32) + 40 * 3 + 40 = 454.
  const int64_t es = MorphElemBytes(elemType);
  *pSize = int32_t((int64_t(mask.height) * n + 1) * (int64_t(width) * channels * es + 32) + 40 * int64_t(mask.height) + 40);
  return rymOk;
}

CheckedSize MorphBitTablesBytes(int32_t rw, int32_t mw, int32_t mh) {
  // Converting the inputs first makes each product a checked one. For a region width of 100 and a
  // 3 x 3 mask, s is 320 + 384 + 32 + 32 = 768 and r is 10 * 132 + 120 + 40 = 1480. The larger,
  // plus 80 + 16 + 48 + 64, gives 1688.
  const CheckedSize w = rw, W = mw, H = mh;
  const CheckedSize s = (((w + W) - 1) * H).AlignedUp(32) + H * w.AlignedUp(32) + W.AlignedUp(32) + 32;
  const CheckedSize r = (H * H + 1) * (w + 32) + H * 40 + 40;
  return LargerSize(s, r) + (H * 24).AlignedUp(16) + (W * H).AlignedUp(16) + H * 16 + 64;
}

int32_t MorphBitTablesSize(const RymSize64* roi, const RymSize64* mask) {
  // The int32 size query: T's low 32 bits where T fits int64 (0 where it does not).
  const CheckedSize t = MorphBitTablesBytes(int32_t(LowInt32(roi->width)), int32_t(LowInt32(mask->width)),
                                            int32_t(LowInt32(mask->height)));
  return t.Fits() ? int32_t(uint32_t(uint64_t(t.value()))) : 0;
}

namespace {
// Room for 2 * mh rows, while a band in MorphBitEngine has at most 2 * mh - 1. For width 100 and a
// 3 x 3 mask, 412 rounds up to 416 bytes per row, and six rows plus 16 give 2512.
CheckedSize BitBandBytes(int64_t rw, int64_t mw, int64_t mh) {
  return ((CheckedSize(rw) + mw) * 4).AlignedUp(16) * (CheckedSize(mh) * 2) + 16;
}
}  // namespace

RymResult MorphBitSizes_L(const RymSize64* roi, const RymSize64* mask, int64_t* pSize, int64_t* pSizeCopy) {
  // Only the low halves count, so a width of 2^32 + 100 is sized as 100. The region height is
  // checked but does not enter the size, because the engine works in bands whose height depends on
  // the mask alone.
  const int64_t rw = LowInt32(roi->width), rh = LowInt32(roi->height), mw = LowInt32(mask->width),
                mh = LowInt32(mask->height);
  RYM_RETURN_IF(rw < 1 || rh < 1 || mw < 1 || mh < 1, rymErrBadSize);
  const CheckedSize r =
      LargerSize(BitBandBytes(rw, mw, mh), MorphBitTablesBytes(int32_t(rw), int32_t(mw), int32_t(mh)));
  RYM_RETURN_IF(!r.Fits(), rymErrSizeOverLimit);
  *pSize = r.value();
  *pSizeCopy = r.value();
  return rymOk;
}

// ---- Spec builders ----

RymResult InitMorphBorderSpec_1u(int32_t roiWidth, const uint8_t* pMask, RymSize32 maskSize, RymPoint32 anchor,
                                 void* pSpec, uint8_t*) {
  // Fills the layout that ReadMorphBitSpec expects. The work area is not touched, and the
  // arguments are used as given, so sizes must be positive and the anchor inside the mask.
  BuildBitSpec(kBit32, roiWidth, pMask, maskSize.width, maskSize.height, anchor, pSpec);
  return rymOk;
}

RymResult InitMorphBitTables_L(int64_t roiWidth, const uint8_t* pMask, const RymSize64* maskSize, RymPoint32 anchor,
                               void* pSpec, uint8_t*) {
  // Same contents in the 64-bit layout. The bit spec may sit at an unaligned address, which the
  // memcpy-based field access allows.
  BuildBitSpec(kBit64, roiWidth, pMask, maskSize->width, maskSize->height, anchor, pSpec);
  return rymOk;
}

bool ReadMorphBitSpec(const void* pSpec, MorphBitView* view) { return ReadBitSpec(kBit32, pSpec, view); }
bool ReadMorphBitSpec64(const void* pSpec, MorphBitView* view) { return ReadBitSpec(kBit64, pSpec, view); }

// ---- Row kernels and bands ----

void DilateBitRow_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, uint8_t* pDst, int32_t dstBitOffset,
                     int32_t width, const uint8_t* pSetTable, int32_t maskWidth, int32_t maskHeight) {
  // pSrc is the window's top row and its first pixel the window's left column for output 0. The
  // table must be the one with 0xFF at set positions; the unset table would reverse the mask.
  BitRow<true>(pSrc, srcStep, srcBitOffset, pDst, dstBitOffset, width, pSetTable, maskWidth, maskHeight);
}
// Needs the opposite table from dilation, with 0x00 at set positions.
void ErodeBitRow_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, uint8_t* pDst, int32_t dstBitOffset,
                    int32_t width, const uint8_t* pUnsetTable, int32_t maskWidth, int32_t maskHeight) {
  BitRow<false>(pSrc, srcStep, srcBitOffset, pDst, dstBitOffset, width, pUnsetTable, maskWidth, maskHeight);
}

RymResult BuildBitBandPlain_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, RymSize32 srcSize,
                               uint8_t* pBand, int32_t bandStride, RymSize32 bandSize, int32_t border, uint8_t value,
                               int32_t topRows, int32_t leftColumns) {
  // Masking off the side flags means that pixels beyond the source block come from the border rule
  // and not from the memory around it.
  return BuildBand(pSrc, srcStep, srcBitOffset, srcSize, pBand, bandStride, bandSize, border & 0x0F, value, topRows,
                   leftColumns);
}
RymResult BuildBitBand_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, RymSize32 srcSize,
                          uint8_t* pBand, int32_t bandStride, RymSize32 bandSize, int32_t border, uint8_t value,
                          int32_t topRows, int32_t leftColumns) {
  // Keeps the side flags, so memory before and after the source block is read on the flagged sides
  // and must exist there.
  return BuildBand(pSrc, srcStep, srcBitOffset, srcSize, pBand, bandStride, bandSize, border, value, topRows,
                   leftColumns);
}

// ---- Engine ----

RymResult MorphBitEngine(const uint8_t* pSrc, int64_t srcStep, int32_t srcOff, uint8_t* pDst, int64_t dstStep,
                         int32_t dstOff, int32_t W, int32_t H, int32_t border, uint8_t value, const MorphBitView& spec,
                         uint8_t* pBuffer, int32_t op) {
  // Both operations reduce to a bit-by-bit copy here. The tables, border and buffer are not used,
  // and the two bit offsets may differ.
  if (spec.shapeCode == rymMorphBitShapeEmpty) {
    for (int32_t y = 0; y < H; ++y) {
      const uint8_t* s = pSrc + y * srcStep;
      uint8_t* d = pDst + y * dstStep;
      for (int32_t x = 0; x < W; ++x) PutBit(d, dstOff + int64_t(x), GetBit(s, srcOff + int64_t(x)));
    }
    return rymOk;
  }
  const bool dilate = op == kMorphDilate;
  // The row kernels are told the mask only through this table, so the choice has to follow op.
  const uint8_t* table = dilate ? spec.setTable : spec.unsetTable;
  const int32_t mw = spec.maskWidth, mh = spec.maskHeight, ax = spec.anchorX, ay = spec.anchorY;
  const int32_t rx = spec.rightExtent, by = spec.bottomExtent;
  const int32_t kind = border == rymBorderAllInMemory ? 0 : (border & 0x0F);
  const int32_t sides = border & 0xF0;
  const bool plain = sides == 0;
  // The window of the last pixel reaches mw - 1 columns further than the region. A spec built for
  // width 16 has a 16-byte stride, 128 pixels; with W = 16 and mw = 200 a band row needs 215
  // pixels, so the stride below becomes 27 bytes.
  const int32_t bandWidth = W + mw - 1;
  // Band rows at the spec's stride, or wider where the mask needs more than it holds.
  const int64_t stride = spec.bandStride * 8 >= bandWidth ? spec.bandStride : (int64_t(bandWidth) + 7) >> 3;
  // Writes width pixels of destination row y from column dx on, with s at the window's top left
  // for the first of them. The kernels want a bit offset of 0 to 7, so whole bytes move into the
  // pointer: dstOff 5 and dx 6 give position 11, which is byte 1, bit 3.
  auto row = [&](const uint8_t* s, int64_t ss, int32_t so, int64_t y, int32_t dx, int32_t width) {
    const int64_t pos = dstOff + int64_t(dx);
    uint8_t* d = pDst + y * dstStep + (pos >> 3);
    if (dilate) {
      DilateBitRow_1u(s, int32_t(ss), so, d, int32_t(pos & 7), width, table, mw, mh);
    } else {
      ErodeBitRow_1u(s, int32_t(ss), so, d, int32_t(pos & 7), width, table, mw, mh);
    }
  };
  // Destination rows [y0, y0 + n) through one band of image rows y0 - ay .. y0 + n - 1 + by.
  auto viaBand = [&](int32_t y0, int32_t n) {
    // For y0 = 0, n = 2 and a 5-row mask anchored at row 2, the band has 6 rows: top = 2 border
    // rows, then image rows 0 to 3. The source block is cut short only at the region's real first
    // and last row, so its edge is crossed just where the border applies, and in-memory sides read
    // the true neighbours.
    const int32_t first = y0 - ay < 0 ? 0 : y0 - ay;
    const int32_t top = first - (y0 - ay);
    const int32_t lastPlus = y0 + n + by > H ? H : y0 + n + by;
    const RymSize32 srcSize{W, lastPlus - first};
    const RymSize32 bandSize{bandWidth, n + mh - 1};
    const uint8_t* s = pSrc + int64_t(first) * srcStep;
    if (plain) {
      BuildBitBandPlain_1u(s, int32_t(srcStep), srcOff, srcSize, pBuffer, int32_t(stride), bandSize, border, value,
                           top, ax);
    } else {
      BuildBitBand_1u(s, int32_t(srcStep), srcOff, srcSize, pBuffer, int32_t(stride), bandSize, border, value, top, ax);
    }
    // Band row 0 is image row y0 - ay and band column 0 is image column -ax, so band row k is
    // already the window top for destination row y0 + k.
    for (int32_t k = 0; k < n; ++k) row(pBuffer + int64_t(k) * stride, stride, 0, y0 + k, 0, W);
  };
  // Capping a strip at mh rows keeps its band within 2 * mh - 1 rows, which is what BitBandBytes
  // allows for. With mh = 3, seven rows go as 3, 3 and 1.
  auto viaStrips = [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; y += mh) viaBand(y, y1 - y < mh ? y1 - y : mh);
  };
  // The split below needs at least one window that fits inside the region. Since ay + by = mh - 1
  // and ax + rx = mw - 1, mh <= H keeps the top and bottom bands apart, and W >= mw does the same
  // for the side columns.
  if (mh > H || W < mw) {
    viaStrips(0, H);
    return rymOk;
  }
  // The rows whose windows leave the region above or below go through bands, ay at the top and by
  // at the bottom.
  if (ay > 0) viaBand(0, ay);
  if (by > 0) viaBand(H - by, by);
  // Middle rows: side columns pixel by pixel from the extended source, the interior from the
  // region in place.
  const BitSource ext{pSrc, srcStep, srcOff, W, H, kind == 0 ? 0xF0 : sides, kind, value != 0};
  // In these rows the window stays inside the region vertically, so only the side columns can meet
  // a border. For kind 0, ext has all side bits set and reads them from memory. With W = 100 and a
  // 5-wide mask anchored at 2, columns 0, 1, 98 and 99 are side pixels and the other 96 form the
  // interior.
  for (int32_t y = ay; y < H - by; ++y) {
    uint8_t* d = pDst + int64_t(y) * dstStep;
    // v starts at the neutral value. A pixel equal to dilate decides the result, a set one for
    // dilation and a clear one for erosion; the break leaves the row and the outer condition then
    // ends the search.
    auto side = [&](int32_t x) {
      bool v = !dilate;
      for (int32_t i = 0; i < mh && v == !dilate; ++i)
        for (int32_t j = 0; j < mw; ++j) {
          if (spec.maskData[int64_t(i) * mw + j] == 0) continue;
          const bool p = ext.Pixel(int64_t(x) - ax + j, int64_t(y) - ay + i);
          if (p == dilate) {
            v = dilate;
            break;
          }
        }
      PutBit(d, dstOff + int64_t(x), v);
    };
    for (int32_t x = 0; x < ax; ++x) side(x);
    for (int32_t x = W - rx; x < W; ++x) side(x);
    // The window's left column for destination column ax is source column 0, so the source pointer
    // needs moving by rows only. The W - mw + 1 windows stay within the region's width.
    row(pSrc + int64_t(y - ay) * srcStep, srcStep, srcOff, y, ax, W - mw + 1);
  }
  return rymOk;
}

// ---- Exports ----

namespace {

// Spec and buffer bytes of the bordered bit-image forms: the one rule by which the size
// query, Init and both operations decide "too large".
RymResult BitBorderSizes(RymSize32 roi, RymSize32 mask, int32_t* pSpecSize, int32_t* pBufferSize) {
  // Three areas as BuildBitSpec lays them out, plus the 32-bit header: a 5 x 3 mask gives 16 * 3 +
  // 112 = 160.
  const CheckedSize spec = (CheckedSize(mask.width) * mask.height).AlignedUp(16) * 3 + 112;
  // The buffer must hold the larger of two layouts. For width 100 and a 3 x 3 mask they are 1688
  // and 2512, so 2512 is reported.
  const CheckedSize buffer = LargerSize(MorphBitTablesBytes(roi.width, mask.width, mask.height),
                                        BitBandBytes(roi.width, mask.width, mask.height));
  // Returns before either output is written, so a refused query leaves both values as they were.
  RYM_RETURN_IF(!spec.FitsInt32() || !buffer.FitsInt32(), rymErrSizeOverLimit);
  *pSpecSize = int32_t(spec.value());
  *pBufferSize = int32_t(buffer.value());
  return rymOk;
}

bool BitWordOk(int word) {
  // The unsigned cast turns negative words into large ones, so one comparison rejects both ends.
  // The side flags are not examined here.
  if (uint32_t(word) > 0xFFFu) return false;
  if (word == rymBorderAllInMemory) return true;
  const int rule = word & 0x0F;
  return rule == rymBorderReplicate || rule == rymBorderNeutral || rule == rymBorderConstant;
}

// The neutral rule becomes the constant 0 (dilation) or 1 (erosion).
void PrepareBitBorder(int* word, uint8_t* value, int op) {
  // These constants are the values that cannot decide a result, so pixels beyond the region have
  // no effect. The side flags are kept, and sides in memory are still read.
  if (*word != rymBorderAllInMemory && (*word & 0x0F) == rymBorderNeutral) {
    *word = (*word & 0xF0) + rymBorderConstant;
    *value = op == kMorphDilate ? 0 : 1;
  }
}

// Larger offsets belong in the pointer. The head length in BitRow, 8 - srcOff, depends on this
// range.
inline bool OffsetBad(int o) { return o < 0 || o > 7; }

template <int kOp>
RymResult BitBorderEntry(const uint8_t* pSrc, int srcStep, int srcOff, uint8_t* pDst, int dstStep, int dstOff,
                         RymSize32 roi, int borderType, uint8_t borderValue, const RymMorphBitSpec* pSpec,
                         uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(OffsetBad(srcOff) || OffsetBad(dstOff), rymErrBadSize);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // Widened before the addition, so a width near the int32 maximum does not overflow. 17 pixels
  // take 3 bytes.
  const int64_t rowBytes = (int64_t(roi.width) + 7) >> 3;
  RYM_RETURN_IF(srcStep < rowBytes || dstStep < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(!BitWordOk(borderType), rymErrBadBorder);
  // A destination row depends on several source rows, and the engine finishes the bottom rows
  // before the middle ones, so writing over the source would feed results back in as input.
  RYM_RETURN_IF(pSrc == pDst, rymErrInPlace);
  MorphBitView view{};
  // A region may be narrower than the one the spec was built for, but not wider. The view is
  // zeroed because the reader leaves parts of it alone for an empty mask.
  RYM_RETURN_IF(!ReadMorphBitSpec(pSpec, &view) || roi.width > view.roiWidth, rymErrBadSpec);
  // A region the size query refuses has no buffer large enough for it.
  int32_t specBytes = 0, bufferBytes = 0;
  RYM_RETURN_IF_ERROR(BitBorderSizes(roi, RymSize32{view.maskWidth, view.maskHeight}, &specBytes, &bufferBytes));
  int word = borderType;
  uint8_t value = borderValue;
  PrepareBitBorder(&word, &value, kOp);
  return MorphBitEngine(pSrc, srcStep, srcOff, pDst, dstStep, dstOff, roi.width, roi.height, word, value, view, pBuffer,
                        kOp);
}

template <int kOp>
RymResult BitLargeEntry(const uint8_t* pSrc, int64_t srcStep, int srcOff, uint8_t* pDst, int64_t dstStep, int dstOff,
                        const RymSize64* roiSize, int borderType, const uint8_t* pBorderValue,
                        const RymDilateErodeSpec* pSpec, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pSpec || !pBuffer || !roiSize, rymErrNullPointer);
  RYM_RETURN_IF(OffsetBad(srcOff) || OffsetBad(dstOff), rymErrBadSize);
  const int64_t w = roiSize->width, h = roiSize->height;
  RYM_RETURN_IF(w < 1 || h < 1, rymErrBadSize);
  // Rounds up without adding 7 first, which could overflow for a width near the int64 maximum.
  const int64_t rowBytes = (w >> 3) + ((w & 7) != 0);
  RYM_RETURN_IF(srcStep < rowBytes || dstStep < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(!BitWordOk(borderType), rymErrBadBorder);
  const bool needValue = borderType != rymBorderAllInMemory && (borderType & 0x0F) == rymBorderConstant;
  // The engine takes the region size as int32 and casts the steps to int32 for the row kernels, so
  // this test must come before those conversions.
  const bool tooLarge = h >= kLimit31 || w >= kLimit31 || srcStep >= kLimit31 || dstStep >= kLimit31;
  // The same three checks run in a different order per operation, which shows when several fail.
  // With equal pointers and a missing constant, dilation returns rymErrInPlace and erosion
  // rymErrNullPointer.
  if (kOp == kMorphDilate) {
    RYM_RETURN_IF(pSrc == pDst, rymErrInPlace);
    RYM_RETURN_IF(tooLarge, rymErrSizeOverLimit);
    RYM_RETURN_IF(needValue && !pBorderValue, rymErrNullPointer);
  } else {
    RYM_RETURN_IF(needValue && !pBorderValue, rymErrNullPointer);
    RYM_RETURN_IF(pSrc == pDst, rymErrInPlace);
    RYM_RETURN_IF(tooLarge, rymErrSizeOverLimit);
  }
  const auto* base = reinterpret_cast<const uint8_t*>(pSpec);
  const auto* rec = LoadField<const uint8_t*>(base, 0);
  const auto* bits = LoadField<const uint8_t*>(base, 8);
  MorphBitView view{};
  // The first stored pointer must be the mask record right behind the two pointers, which rejects
  // a spec that was moved. The bit spec is read after that and has its own self-check.
  RYM_RETURN_IF(rec != base + kDilateErodeHeader || !bits || !ReadMorphBitSpec64(bits, &view) || w > view.roiWidth,
                rymErrBadSpec);
  // The bit part lies right behind the mask record.
  const int64_t mwOdd = LoadField<int64_t>(rec, kMaskRecordWidth), mhOdd = LoadField<int64_t>(rec, kMaskRecordHeight);
  // The record stores the odd mask size, so an even dimension grows by one: 4 | 1 is 5, while 3 |
  // 1 stays 3. For a 4 x 3 mask the bit part must start (3 * 5 + 2) * 3 + 128 = 179 bytes into the
  // record.
  RYM_RETURN_IF(mwOdd != (int64_t(view.maskWidth) | 1) || mhOdd != (int64_t(view.maskHeight) | 1) ||
                    bits != rec + (3 * mwOdd + 2) * mhOdd + int64_t(kMaskRecordHeader),
                rymErrBadSpec);
  int word = borderType;
  // The pointer is read just for the constant rule, so the other rules accept null.
  uint8_t value = needValue ? *pBorderValue : 0;
  PrepareBitBorder(&word, &value, kOp);
  return MorphBitEngine(pSrc, srcStep, srcOff, pDst, dstStep, dstOff, int32_t(w), int32_t(h), word, value, view,
                        pBuffer, kOp);
}

}  // namespace

extern "C" RYM_API RymResult rymiMorphologyBorderGetSize_1u_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                                                int* pBufferSize) {
  RYM_RETURN_IF(!pSpecSize || !pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1 || maskSize.width < 1 || maskSize.height < 1, rymErrBadSize);
  return BitBorderSizes(roiSize, maskSize, pSpecSize, pBufferSize);
}

extern "C" RYM_API RymResult rymiMorphologyBorderInit_1u_C1R(RymSize32 roiSize, const uint8_t* pMask,
                                                             RymSize32 maskSize, RymMorphBitSpec* pSpec,
                                                             uint8_t* pBuffer) {
  RYM_RETURN_IF(!pMask || !pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1 || maskSize.width < 1 || maskSize.height < 1, rymErrBadSize);
  // The query's rule: a region or mask it refuses gets no spec (and Init's scratch, the
  // query's buffer, is not written).
  int32_t specBytes = 0, bufferBytes = 0;
  RYM_RETURN_IF_ERROR(BitBorderSizes(roiSize, maskSize, &specBytes, &bufferBytes));
  // The centre, rounded towards the start: width 5 gives 2, width 4 gives 1. An even mask
  // therefore reaches one pixel further right or down than left or up.
  const RymPoint32 anchor{(maskSize.width - 1) >> 1, (maskSize.height - 1) >> 1};
  return InitMorphBorderSpec_1u(roiSize.width, pMask, maskSize, anchor, pSpec, pBuffer);
}

extern "C" RYM_API RymResult rymiDilateBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                                     int dstStep, int dstBitOffset, RymSize32 roiSize, int borderType,
                                                     uint8_t borderValue, const RymMorphBitSpec* pSpec,
                                                     uint8_t* pBuffer) {
  // The border value matters under the constant rule alone; for the neutral rule PrepareBitBorder
  // replaces it in a local copy.
  return BitBorderEntry<kMorphDilate>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset, roiSize, borderType,
                                      borderValue, pSpec, pBuffer);
}
extern "C" RYM_API RymResult rymiErodeBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                                    int dstStep, int dstBitOffset, RymSize32 roiSize, int borderType,
                                                    uint8_t borderValue, const RymMorphBitSpec* pSpec,
                                                    uint8_t* pBuffer) {
  return BitBorderEntry<kMorphErode>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset, roiSize, borderType,
                                     borderValue, pSpec, pBuffer);
}
// Takes the spec whose second pointer leads to the 64-bit bit tables, not a RymMorphBitSpec, and
// the border value by pointer.
extern "C" RYM_API RymResult rymiDilate_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset, uint8_t* pDst,
                                                 int64_t dstStep, int dstBitOffset, const RymSize64* roiSize,
                                                 int borderType, const uint8_t* pBorderValue,
                                                 const RymDilateErodeSpec* pSpec, uint8_t* pBuffer) {
  return BitLargeEntry<kMorphDilate>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset, roiSize, borderType,
                                     pBorderValue, pSpec, pBuffer);
}
extern "C" RYM_API RymResult rymiErode_1u_C1R_L(const uint8_t* pSrc, int64_t srcStep, int srcBitOffset, uint8_t* pDst,
                                                int64_t dstStep, int dstBitOffset, const RymSize64* roiSize,
                                                int borderType, const uint8_t* pBorderValue,
                                                const RymDilateErodeSpec* pSpec, uint8_t* pBuffer) {
  return BitLargeEntry<kMorphErode>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset, roiSize, borderType,
                                    pBorderValue, pSpec, pBuffer);
}

}  // namespace rym
