// Flat-mask dilation and erosion: the forms table, the spec layouts, the engines, the kernel
// table and the routines other folders (compound morphology, inpainting) may use.
//
// Names follow the roles: MorphGetSizes* and Init* build specs, AnalyzeMorphMask classifies
// masks, MorphEngine / MorphEngine_L cut a region into bordered strips and an interior and
// run one entry of MorphKernelTable per block. Nothing below the exports checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/size_pick.h"
#include "rymcv.h"

namespace rym {

// Export grid of the byte, 16-bit and float forms: name, element type, channels, type code.
#define RYM_MORPH_FORMS(X)             \
  X(8u_C1R, uint8_t, 1, rymElem8u)     \
  X(8u_C3R, uint8_t, 3, rymElem8u)     \
  X(8u_C4R, uint8_t, 4, rymElem8u)     \
  X(16u_C1R, uint16_t, 1, rymElem16u)  \
  X(16s_C1R, int16_t, 1, rymElem16s)   \
  X(32f_C1R, float, 1, rymElem32f)     \
  X(32f_C3R, float, 3, rymElem32f)     \
  X(32f_C4R, float, 4, rymElem32f)

enum MorphOp : int32_t { kMorphDilate = 0, kMorphErode = 1 };

// Mask flags of AnalyzeMorphMask.
constexpr int32_t morphMaskAllSet = 2;
constexpr int32_t morphMaskAllZero = 4;
constexpr int32_t morphMaskEdgeEmpty = 8;

// Row lists hold uint16 counts and columns.
constexpr int64_t kMorphMaxMaskWidth = 65535;

inline int64_t Align32(int64_t v) { return (v + 31) & ~int64_t(31); }
inline int64_t Align16(int64_t v) { return (v + 15) & ~int64_t(15); }

// Element bytes of a type code: 2 for 16u and 16s, 4 for 32f, 1 for any other code.
inline int32_t MorphElemBytes(int32_t elemType) {
  return (elemType == rymElem16u || elemType == rymElem16s) ? 2 : (elemType == rymElem32f ? 4 : 1);
}

// ---- Spec layouts (blocks at any address: fields are read and written with memcpy) ----

// RymMorphBorderSpec
constexpr size_t kBorderSpecHeader = 104;
constexpr size_t kBorderSpecMaskData = 0, kBorderSpecMaskWidth = 40, kBorderSpecMaskHeight = 44,
                 kBorderSpecAnchorX = 48, kBorderSpecAnchorY = 52, kBorderSpecRowLists = 96;
// RymDilateErodeSpec: two pointers, then the mask record.
constexpr size_t kDilateErodeHeader = 16;
constexpr size_t kMaskRecordHeader = 128;
constexpr size_t kMaskRecordMaskData = 0, kMaskRecordWidth = 40, kMaskRecordHeight = 48,
                 kMaskRecordAnchorX = 56, kMaskRecordAnchorY = 60, kMaskRecordGridWidth = 96,
                 kMaskRecordGridHeight = 104, kMaskRecordRowLists = 120;

template <typename V>
inline V LoadField(const void* block, size_t offset) {
  V v;
  std::memcpy(&v, static_cast<const uint8_t*>(block) + offset, sizeof v);
  return v;
}
template <typename V>
inline void StoreField(void* block, size_t offset, V v) {
  std::memcpy(static_cast<uint8_t*>(block) + offset, &v, sizeof v);
}

// ---- Sizes, mask analysis and spec builders ----

void AnalyzeMorphMask(const uint8_t* pMask, RymSize32 maskSize, int32_t* pFlags);
// The ring area of the separable path, in 64 bits (the int32 size queries give these values
// truncated; the engines place their strips with the 64-bit value).
int64_t MorphSeparableBytes(int64_t roiWidth, int64_t maskWidth, int64_t maskHeight, int32_t elemType,
                            int32_t channels);
int32_t MorphSeparableBufferSize(RymSize32 roiSize, RymSize32 maskSize, int32_t elemType, int32_t channels);
int32_t MorphSeparableBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize, int32_t elemType,
                                   int32_t channels);
// Bytes of the bordered strip area for the odd mask (whole bordered region when the mask is
// not smaller than the region).
CheckedSize MorphStripPixels(int64_t roiWidth, int64_t roiHeight, int64_t maskWidth, int64_t maskHeight);
// The 32-bit-size sizes; rymErrSizeOverLimit when a size does not fit int32.
RymResult MorphGetSizes(RymSize32 roiSize, RymSize32 maskSize, int32_t elemType, int32_t channels,
                        int32_t* pSpecSize, int32_t* pBufferSize);
RymResult MorphGetSizes_L(const RymSize64* roiSize, const RymSize64* maskSize, int32_t elemType,
                          int32_t channels, int64_t* pSpecSize, int64_t* pBufferSize);
RymResult InitMorphBorderSpec(const uint8_t* pMask, RymSize32 maskSize, void* pSpec, int32_t padAtEnd);
RymResult InitMorphMask_L(const uint8_t* pMask, const RymSize64* maskSize, void* pRecord, int32_t padAtEnd = 0);
// A RymDilateErodeSpec for a region: the mask record (an even dimension's zero column or row
// at the start, or at the end when padAtEnd is 1) and the bit tables with their anchor. The
// sizes must have passed rymiErodeGetSpecSize_L.
RymResult InitDilateErodeSpec_L(const RymSize64* roiSize, const uint8_t* pMask, const RymSize64* maskSize,
                                void* pSpec, int32_t padAtEnd, RymPoint32 bitAnchor);

// ---- Bit-image sizes and builders ----

RymResult MorphBitBufferSizeCore(RymSize32 roiSize, RymSize32 maskSize, int32_t elemType, int32_t channels,
                                 int32_t* pSize);
RymResult MorphBitBufferSize(RymSize32 roiSize, RymSize32 maskSize, int32_t elemType, int32_t channels,
                             int32_t* pSize);
RymResult MorphBitRowsSize(int32_t width, RymSize32 maskSize, int32_t rowsPerMaskRow, int32_t elemType,
                           int32_t channels, int32_t* pSize);
// The T of the bit-image sizes, from the low 32 bits of the region width and mask size; over
// the limit where the products leave int64.
CheckedSize MorphBitTablesBytes(int32_t roiWidth, int32_t maskWidth, int32_t maskHeight);
int32_t MorphBitTablesSize(const RymSize64* roiSize, const RymSize64* maskSize);
// max(band, T) for the low 32 bits of the sizes; rymErrBadSize when one is not positive,
// rymErrSizeOverLimit when it leaves int64.
RymResult MorphBitSizes_L(const RymSize64* roiSize, const RymSize64* maskSize, int64_t* pSize,
                          int64_t* pSizeCopy);
RymResult InitMorphBorderSpec_1u(int32_t roiWidth, const uint8_t* pMask, RymSize32 maskSize, RymPoint32 anchor,
                                 void* pSpec, uint8_t* pWork);
RymResult InitMorphBitTables_L(int64_t roiWidth, const uint8_t* pMask, const RymSize64* maskSize,
                               RymPoint32 anchor, void* pSpec, uint8_t* pWork);

// ---- Engines ----

// How a table entry is called: source at the anchor of block pixel (0, 0), steps in bytes, the
// block size, the odd mask size, the mask or null for a full rectangle, the mask flags, the
// 32-byte-aligned work start (the ring area may be used).
using MorphKernelFn = void (*)(const void* pSrc, int32_t srcStep, void* pDst, int32_t dstStep, RymSize32 roiSize,
                               RymSize32 maskSize, const uint8_t* pMask, int32_t maskFlags, uint8_t* pWork);
// Indexed by op * 16 + typeSlot * 4 + channelSlot (8u, 16s, 16u, 32f; one, four, three
// channels; slot 3 repeats the three-channel entry).
extern const MorphKernelFn MorphKernelTable[32];
int32_t MorphKernelIndex(int32_t op, int32_t elemType, int32_t channels);

RymResult MorphEngine(const void* pSrc, int32_t srcStep, void* pDst, int32_t dstStep, RymSize32 roiSize,
                      RymSize32 maskSize, int32_t borderType, const void* pBorderValue, uint8_t* pBuffer,
                      int32_t elemType, int32_t channels, int32_t op, const uint8_t* pMask);
RymResult MorphEngine_L(const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep, const RymSize64* roiSize,
                        const RymSize64* maskSize, int32_t borderType, const void* pBorderValue, uint8_t* pBuffer,
                        int32_t elemType, int32_t channels, int32_t op, const uint8_t* pMask);

// Copy-with-border layout index: 3 x (8u, 16-bit, 32f) + (one, three, four channels).
int32_t MorphCopyLayoutIndex(int32_t elemType, int32_t channels);
RymResult MorphTopBorderRows(const void* pSrc, int32_t srcStep, void* pStrip, RymSize32 roiSize, RymSize32 maskSize,
                             const void* pBorderValue, int32_t sides, int32_t kind, int32_t layoutIndex,
                             int32_t pixelBytes);
RymResult MorphBottomBorderRows(const void* pSrc, int32_t srcStep, void* pStrip, RymSize32 roiSize,
                                RymSize32 maskSize, const void* pBorderValue, int32_t sides, int32_t kind,
                                int32_t layoutIndex, int32_t pixelBytes);

// ---- Bit images ----

struct MorphBitView {  // the fields the bit-image operations read, from either spec form
  const uint8_t* maskData;
  const uint8_t* unsetTable;
  const uint8_t* setTable;
  int32_t maskWidth, maskHeight, anchorX, anchorY, rightExtent, bottomExtent;
  int64_t bandStride;
  int64_t roiWidth;
  int32_t shapeCode;
};
// Reads and checks a spec's own fields; false when they do not hold.
bool ReadMorphBitSpec(const void* pSpec, MorphBitView* view);
bool ReadMorphBitSpec64(const void* pSpec, MorphBitView* view);
// The bit-image engine after the exports' checks: op 0 dilation, 1 erosion; the border word
// with the neutral rule already turned into a constant.
RymResult MorphBitEngine(const uint8_t* pSrc, int64_t srcStep, int32_t srcBitOffset, uint8_t* pDst, int64_t dstStep,
                         int32_t dstBitOffset, int32_t width, int32_t height, int32_t borderType, uint8_t value,
                         const MorphBitView& spec, uint8_t* pBuffer, int32_t op);
void DilateBitRow_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, uint8_t* pDst, int32_t dstBitOffset,
                     int32_t width, const uint8_t* pSetTable, int32_t maskWidth, int32_t maskHeight);
void ErodeBitRow_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, uint8_t* pDst, int32_t dstBitOffset,
                    int32_t width, const uint8_t* pUnsetTable, int32_t maskWidth, int32_t maskHeight);
RymResult BuildBitBandPlain_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, RymSize32 srcSize,
                               uint8_t* pBand, int32_t bandStride, RymSize32 bandSize, int32_t border, uint8_t value,
                               int32_t topRows, int32_t leftColumns);
RymResult BuildBitBand_1u(const uint8_t* pSrc, int32_t srcStep, int32_t srcBitOffset, RymSize32 srcSize,
                          uint8_t* pBand, int32_t bandStride, RymSize32 bandSize, int32_t border, uint8_t value,
                          int32_t topRows, int32_t leftColumns);

}  // namespace rym
