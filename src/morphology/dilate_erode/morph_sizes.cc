// Spec and buffer sizes, mask analysis and the flat-mask spec builders. Every size is formed
// in 64 bits; the 32-bit queries refuse what does not fit their int32 outputs.
#include "common/status.h"
#include "morphology/dilate_erode/morph.h"

namespace rym {

// Works out how much memory a flat-mask dilation or erosion needs, classifies masks, and lays a
// mask out in caller memory for later use. Even mask sides are first raised to the next odd
// number, and the size queries and the builders must apply the same rule. A caller sizes a block
// with MorphGetSizes and fills it with InitMorphBorderSpec, or uses the _L pair with 64-bit sizes.
// Both block kinds hold a header, then the odd mask bytes, then the per-row column lists, so a
// layout change has to be made in query and builder together.
void AnalyzeMorphMask(const uint8_t* pMask, RymSize32 maskSize, int32_t* pFlags) {
  const int64_t w = maskSize.width, h = maskSize.height, n = w * h;
  int32_t flags = morphMaskAllSet | morphMaskAllZero;
  // Both flags start set and each byte clears one of them, so the scan stops at the first byte
  // that differs in kind from those before it. An empty mask keeps both.
  for (int64_t i = 0; i < n && (flags & (morphMaskAllSet | morphMaskAllZero)); ++i) {
    flags &= pMask[i] ? ~morphMaskAllZero : ~morphMaskAllSet;
  }
  auto rowEmpty = [&](int64_t y) {
    for (int64_t x = 0; x < w; ++x)
      if (pMask[y * w + x]) return false;
    return true;
  };
  auto colEmpty = [&](int64_t x) {
    for (int64_t y = 0; y < h; ++y)
      if (pMask[y * w + x]) return false;
    return true;
  };
  // A mask of zeros gets this flag besides morphMaskAllZero. For a 3 x 1 mask, 0 1 1 sets it
  // because column 0 is empty, while 1 0 1 does not. The n test keeps h - 1 and w - 1 from
  // indexing an empty mask.
  if (n >= 1 && (rowEmpty(0) || rowEmpty(h - 1) || colEmpty(0) || colEmpty(w - 1))) flags |= morphMaskEdgeEmpty;
  *pFlags = flags;
}

namespace {

// One aligned ROI row per mask row, one aligned mask row, and 16 spare elements. With one-byte
// elements, one channel, ROI width 100 and a 5 x 3 mask this is 128 * 3 + 32 + 16 = 432.
CheckedSize SeparableBytes(int64_t roiWidth, int64_t maskWidth, int64_t maskHeight, int32_t elemType,
                           int32_t channels) {
  const int64_t unit = int64_t(MorphElemBytes(elemType)) * channels;
  return (CheckedSize(roiWidth) * unit).AlignedUp(32) * maskHeight + (CheckedSize(maskWidth) * unit).AlignedUp(32) +
         16 * int64_t(MorphElemBytes(elemType));
}

}  // namespace

int64_t MorphSeparableBytes(int64_t roiWidth, int64_t maskWidth, int64_t maskHeight, int32_t elemType,
                            int32_t channels) {
  return SeparableBytes(roiWidth, maskWidth, maskHeight, elemType, channels).value();
}

int32_t MorphSeparableBufferSize(RymSize32 roiSize, RymSize32 maskSize, int32_t elemType, int32_t channels) {
  return int32_t(uint32_t(MorphSeparableBytes(roiSize.width, maskSize.width, maskSize.height, elemType, channels)));
}

int32_t MorphSeparableBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize, int32_t elemType,
                                   int32_t channels) {
  return int32_t(uint32_t(
      uint64_t(MorphSeparableBytes(roiSize->width, maskSize->width, maskSize->height, elemType, channels))));
}

// Pixels of the largest bordered piece: the whole extended image when the mask reaches the ROI
// size in either direction, otherwise the larger of a full-width and a full-height strip. ROI 100
// x 50 with a 5 x 5 mask gives 104 * 6 = 624 against 54 * 6 = 324, so 624.
CheckedSize MorphStripPixels(int64_t roiWidth, int64_t roiHeight, int64_t maskWidth, int64_t maskHeight) {
  const CheckedSize spanW = (CheckedSize(roiWidth) + maskWidth) - 1, spanH = (CheckedSize(roiHeight) + maskHeight) - 1;
  if (maskWidth >= roiWidth || maskHeight >= roiHeight) return spanW * spanH;
  const int64_t ax = (maskWidth - 1) >> 1, ay = (maskHeight - 1) >> 1;
  // The factor equals (maskHeight - 1) + (maskHeight - ay - 1), the rows a mask of this height
  // reads to produce maskHeight - ay - 1 output rows. A mask one row high needs no such strip.
  CheckedSize area = (maskHeight - ay - 1 > 0) ? spanW * (2 * maskHeight - ay - 2) : CheckedSize(0);
  if (maskWidth - ax - 1 > 0) area = LargerSize(area, spanH * (2 * maskWidth - ax - 2));
  return area;
}


namespace {

CheckedSize EngineBufferBytes(int64_t w, int64_t h, int64_t wodd, int64_t hodd, int32_t elemType,
                              int32_t channels) {
  const int64_t unit = int64_t(MorphElemBytes(elemType)) * channels;
  return (MorphStripPixels(w, h, wodd, hodd) * unit).AlignedUp(32) + SeparableBytes(w, wodd, hodd, elemType, channels) +
         64;
}

// Stored byte (x, y) of the odd mask from the caller's W x H mask: placement start puts the
// caller's mask at the bottom right, placement end at the top left.
void FillOddMask(const uint8_t* pMask, int64_t w, int64_t h, uint8_t* out, bool padAtEnd) {
  const int64_t wodd = w | 1, hodd = h | 1;
  // An even side gains one zero line. A width of 4 becomes 5, and with padding at the start dx is
  // 1, so stored column 0 is zero and column 1 holds the caller's column 0.
  const int64_t dx = padAtEnd ? 0 : wodd - w, dy = padAtEnd ? 0 : hodd - h;
  for (int64_t y = 0; y < hodd; ++y) {
    for (int64_t x = 0; x < wodd; ++x) {
      const int64_t cx = x - dx, cy = y - dy;
      const bool inside = cx >= 0 && cy >= 0 && cx < w && cy < h;
      // The inside test has to come first, since cx or cy may lie outside the caller's mask. Any
      // nonzero byte is stored as 255.
      out[y * wodd + x] = (inside && pMask[cy * w + cx]) ? 255 : 0;
    }
  }
}

// Per stored row: the count, then the set columns in increasing order (unaligned uint16).
void WriteRowLists(const uint8_t* mask, int64_t wodd, int64_t hodd, uint8_t* lists) {
  for (int64_t y = 0; y < hodd; ++y) {
    // Each row has a fixed slot of wodd + 1 entries, enough for the count and a full row, so a
    // row's list is found without reading the earlier ones. The row 255 0 255 is stored as 2, 0,
    // 2.
    uint8_t* list = lists + y * (wodd + 1) * 2;
    uint16_t n = 0;
    for (int64_t x = 0; x < wodd; ++x) {
      if (!mask[y * wodd + x]) continue;
      ++n;
      const uint16_t col = uint16_t(x);
      std::memcpy(list + 2 * n, &col, 2);
    }
    std::memcpy(list, &n, 2);
  }
}

}  // namespace

RymResult MorphGetSizes(RymSize32 roiSize, RymSize32 maskSize, int32_t elemType, int32_t channels,
                        int32_t* pSpecSize, int32_t* pBufferSize) {
  const int64_t wodd = int64_t(maskSize.width) | 1, hodd = int64_t(maskSize.height) | 1;
  // Per row, wodd mask bytes and 2 * (wodd + 1) list bytes. A 4 x 3 mask is stored as 5 x 3 and
  // takes 17 * 3 = 51 bytes after the header.
  const CheckedSize spec = CheckedSize(hodd) * (3 * wodd + 2) + int64_t(kBorderSpecHeader);
  const CheckedSize buffer = EngineBufferBytes(roiSize.width, roiSize.height, wodd, hodd, elemType, channels);
  // Both sizes are tested before either output is written, so a refusal leaves both untouched.
  RYM_RETURN_IF(!spec.FitsInt32() || !buffer.FitsInt32(), rymErrSizeOverLimit);
  if (pSpecSize) *pSpecSize = int32_t(spec.value());
  if (pBufferSize) *pBufferSize = int32_t(buffer.value());
  return rymOk;
}

RymResult MorphGetSizes_L(const RymSize64* roiSize, const RymSize64* maskSize, int32_t elemType, int32_t channels,
                          int64_t* pSpecSize, int64_t* pBufferSize) {
  const int64_t wodd = maskSize->width | 1, hodd = maskSize->height | 1;
  // Products beyond int64 cannot be asked for: every factor is at most 2^62 / 16 here.
  constexpr int64_t kLimit = int64_t(1) << 29;
  // The bound is 2^31 for each side. It is tested before the sizes are formed because 3 * wodd + 2
  // below is plain int64 arithmetic.
  RYM_RETURN_IF(roiSize->width > kLimit * 4 || roiSize->height > kLimit * 4 || wodd > kLimit * 4 ||
                    hodd > kLimit * 4,
                rymErrSizeOverLimit);
  const CheckedSize spec = CheckedSize(3 * wodd + 2) * hodd + int64_t(kMaskRecordHeader);
  const CheckedSize buffer = EngineBufferBytes(roiSize->width, roiSize->height, wodd, hodd, elemType, channels);
  RYM_RETURN_IF(!spec.Fits() || !buffer.Fits(), rymErrSizeOverLimit);
  if (pSpecSize) *pSpecSize = spec.value();
  if (pBufferSize) *pBufferSize = buffer.value();
  return rymOk;
}

// Performs no checks of its own: pSpec must have room for the size MorphGetSizes reports for the
// same mask. The anchor is the centre of the odd mask, so for a width of 4 it falls on the
// caller's column 2 with padding at the end and on column 1 with padding at the start.
RymResult InitMorphBorderSpec(const uint8_t* pMask, RymSize32 maskSize, void* pSpec, int32_t padAtEnd) {
  uint8_t* block = static_cast<uint8_t*>(pSpec);
  const int32_t wodd = maskSize.width | 1, hodd = maskSize.height | 1;
  uint8_t* mask = block + kBorderSpecHeader;
  // The block keeps absolute pointers to its own mask and lists, so a bytewise copy still refers
  // to the original block.
  uint8_t* lists = mask + int64_t(wodd) * hodd;
  StoreField<const uint8_t*>(block, kBorderSpecMaskData, mask);
  StoreField<int32_t>(block, kBorderSpecAnchorX, (wodd - 1) >> 1);
  StoreField<int32_t>(block, kBorderSpecAnchorY, (hodd - 1) >> 1);
  FillOddMask(pMask, maskSize.width, maskSize.height, mask, padAtEnd != 0);
  StoreField<int32_t>(block, kBorderSpecMaskWidth, wodd);
  StoreField<int32_t>(block, kBorderSpecMaskHeight, hodd);
  StoreField<const uint8_t*>(block, kBorderSpecRowLists, lists);
  // Reads the stored mask, so it must run after FillOddMask.
  WriteRowLists(mask, wodd, hodd, lists);
  return rymOk;
}

// Counterpart of InitMorphBorderSpec for the record that MorphGetSizes_L sizes. The sides are kept
// in 64 bits and written twice, as mask size and as grid size, while the anchors stay int32.
RymResult InitMorphMask_L(const uint8_t* pMask, const RymSize64* maskSize, void* pRecord, int32_t padAtEnd) {
  uint8_t* rec = static_cast<uint8_t*>(pRecord);
  const int64_t wodd = maskSize->width | 1, hodd = maskSize->height | 1;
  uint8_t* mask = rec + kMaskRecordHeader;
  uint8_t* lists = mask + wodd * hodd;
  StoreField<const uint8_t*>(rec, kMaskRecordMaskData, mask);
  StoreField<int64_t>(rec, kMaskRecordWidth, wodd);
  StoreField<int64_t>(rec, kMaskRecordHeight, hodd);
  StoreField<int32_t>(rec, kMaskRecordAnchorX, int32_t((wodd - 1) >> 1));
  StoreField<int32_t>(rec, kMaskRecordAnchorY, int32_t((hodd - 1) >> 1));
  FillOddMask(pMask, maskSize->width, maskSize->height, mask, padAtEnd != 0);
  StoreField<int64_t>(rec, kMaskRecordGridWidth, wodd);
  StoreField<int64_t>(rec, kMaskRecordGridHeight, hodd);
  StoreField<const uint8_t*>(rec, kMaskRecordRowLists, lists);
  WriteRowLists(mask, wodd, hodd, lists);
  return rymOk;
}

}  // namespace rym
