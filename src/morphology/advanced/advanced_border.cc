// Compound morphology with 32-bit sizes: the size queries, Init and the bordered operations
// of every layout. Checks run in their documented order and nothing is written before they
// pass; then two passes of the dilation and erosion exports run through an intermediate image
// in the work buffer, and the top-hat, black-hat and gradient subtract.
#include <cstring>

#include "border/border.h"
#include "common/checks.h"
#include "common/status.h"
#include "morphology/advanced/advanced.h"
#include "morphology/advanced/advanced_kernels.h"

namespace rym {

void AndNotBits(const uint8_t* a, int64_t aStep, int32_t aBit, const uint8_t* b, int64_t bStep, int32_t bBit,
                uint8_t* dst, int64_t dstStep, int32_t dstBit, int64_t width, int64_t height) {
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* ra = a + y * aStep;
    const uint8_t* rb = b + y * bStep;
    uint8_t* rd = dst + y * dstStep;
    for (int64_t x = 0; x < width; ++x) {
      const int64_t pa = aBit + x, pb = bBit + x, pd = dstBit + x;
      const bool v = ((ra[pa >> 3] >> (pa & 7)) & 1) && !((rb[pb >> 3] >> (pb & 7)) & 1);
      const uint8_t m = uint8_t(1u << (pd & 7));
      rd[pd >> 3] = v ? uint8_t(rd[pd >> 3] | m) : uint8_t(rd[pd >> 3] & ~m);
    }
  }
}

namespace {

constexpr int64_t kOddSpecHeader = 104;  // RymMorphBorderSpec
constexpr int64_t kBitSpecHeader = 112;  // RymMorphBitSpec

inline CheckedSize OddSpecBytes(int64_t wodd, int64_t hodd) {
  return CheckedSize(hodd) * (CheckedSize(wodd) * 3 + 2) + kOddSpecHeader;
}
inline CheckedSize BitSpecBytes(int64_t w, int64_t h) {
  return (CheckedSize(w) * h).AlignedUp(16) * 3 + kBitSpecHeader;
}

// The header's sub-spec pointers as Init writes them; the mask size of the first sub-spec.
bool ReadAdvSpec(const void* pSpec, bool bits, const uint8_t** first, const uint8_t** second, RymSize32* mask) {
  const auto* base = static_cast<const uint8_t*>(pSpec);
  *first = LoadField<const uint8_t*>(pSpec, kAdvFirst);
  *second = LoadField<const uint8_t*>(pSpec, kAdvSecond);
  if (*first != base + kAdvSpecHeader) return false;
  const int32_t w = LoadField<int32_t>(*first, bits ? 40 : kBorderSpecMaskWidth);
  const int32_t h = LoadField<int32_t>(*first, bits ? 44 : kBorderSpecMaskHeight);
  if (w < 1 || h < 1) return false;
  *mask = RymSize32{w, h};
  const CheckedSize s = bits ? BitSpecBytes(w, h) : OddSpecBytes(w, h);
  return s.Fits() && reinterpret_cast<uintptr_t>(*second) - reinterpret_cast<uintptr_t>(*first) == uint64_t(s.value());
}

// Writes the turned mask: byte i is byte n - 1 - i of the mask.
void TurnMask(const uint8_t* mask, int64_t n, uint8_t* out) {
  for (int64_t i = 0; i < n; ++i) out[i] = mask[n - 1 - i];
}

// Both sizes, stored only when both fit.
RymResult StoreSizes(CheckedSize spec, CheckedSize buffer, int32_t* pSpecSize, int32_t* pBufferSize) {
  RYM_RETURN_IF(!spec.FitsInt32() || !buffer.FitsInt32(), rymErrSizeOverLimit);
  *pSpecSize = int32_t(spec.value());
  *pBufferSize = int32_t(buffer.value());
  return rymOk;
}

// The header, written once both sub-specs stand; the region given to Init in its spare room.
RymResult WriteAdvHeader(uint8_t* base, uint8_t* first, uint8_t* second, int32_t engineBytes, RymSize32 roi) {
  StoreField<uint8_t*>(base, kAdvFirst, first);
  StoreField<uint8_t*>(base, kAdvSecond, second);
  StoreField<int32_t>(base, kAdvEngineSize, engineBytes);
  StoreField<int32_t>(base, kAdvRoiWidth, roi.width);
  StoreField<int32_t>(base, kAdvRoiHeight, roi.height);
  StoreField<int32_t>(base, kAdvRoiHeight + 4, 0);
  return rymOk;
}

// The mask bytes of a pass's spec when they sit where Init puts them, the mask has the
// given size and every byte is set; null otherwise (the passes themselves then judge the spec).
const uint8_t* FullRectMask(const uint8_t* sub, RymSize32 size) {
  const uint8_t* data = LoadField<const uint8_t*>(sub, kBorderSpecMaskData);
  if (data != sub + kBorderSpecHeader || LoadField<int32_t>(sub, kBorderSpecMaskWidth) != size.width ||
      LoadField<int32_t>(sub, kBorderSpecMaskHeight) != size.height)
    return nullptr;
  for (int64_t i = 0; i < int64_t(size.width) * size.height; ++i)
    if (!data[i]) return nullptr;
  return data;
}

inline CheckedSize InterBytes(RymSize32 roi, RymSize32 mask, int64_t pixelBytes) {
  const int64_t wodd = mask.width | 1, hodd = mask.height | 1;
  return ((CheckedSize(hodd) + roi.height) - 1) * (((CheckedSize(wodd) + roi.width) - 1) * pixelBytes).AlignedUp(32);
}

// ---- Byte, 16-bit and float layouts ----

// Spec and buffer bytes of a byte, 16-bit or float layout for a region and mask that passed
// the argument checks: the one rule by which the size query, Init and every operation decide
// "too large" (rymErrSizeOverLimit).
template <typename T, int C>
RymResult AdvSizes(RymSize32 roi, RymSize32 mask, int32_t* pSpecSize, int32_t* pBufferSize) {
  using P = AdvPasses<T, C>;
  int32_t s = 0, b = 0, sOdd = 0, bOdd = 0;
  RYM_RETURN_IF_ERROR(MorphGetSizes(roi, mask, P::kType, C, &s, &b));
  // The operations size their passes for the odd mask; reserve the larger of the two.
  RYM_RETURN_IF_ERROR(MorphGetSizes(roi, RymSize32{mask.width | 1, mask.height | 1}, P::kType, C, &sOdd, &bOdd));
  const int64_t wodd = mask.width | 1, hodd = mask.height | 1;
  const int64_t engine = b > bOdd ? b : bOdd;
  return StoreSizes(CheckedSize(wodd) * hodd + 2 * int64_t(s) + kAdvSpecHeader,
                    InterBytes(roi, mask, int64_t(sizeof(T)) * C) + 2 * engine + InterSlack(sizeof(T)), pSpecSize,
                    pBufferSize);
}

template <typename T, int C>
RymResult AdvGetSize(RymSize32 roi, RymSize32 mask, int* pSpecSize, int* pBufferSize) {
  RYM_RETURN_IF(!pSpecSize || !pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask.width > kMorphMaxMaskWidth, rymErrBadMaskSize);
  return AdvSizes<T, C>(roi, mask, pSpecSize, pBufferSize);
}

template <typename T, int C>
RymResult AdvInit(RymSize32 roi, const uint8_t* pMask, RymSize32 mask, RymMorphAdvSpec* pSpec, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pMask || !pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask.width > kMorphMaxMaskWidth, rymErrBadMaskSize);
  int32_t advSpec = 0, advBuffer = 0;
  RYM_RETURN_IF_ERROR((AdvSizes<T, C>(roi, mask, &advSpec, &advBuffer)));
  const int64_t wodd = mask.width | 1, hodd = mask.height | 1, n = int64_t(mask.width) * mask.height;
  const int64_t s = OddSpecBytes(wodd, hodd).value();
  uint8_t* base = reinterpret_cast<uint8_t*>(pSpec);
  uint8_t* first = base + kAdvSpecHeader;
  uint8_t* second = first + s;
  uint8_t* turned = first + 2 * s;
  RYM_RETURN_IF_ERROR(InitMorphBorderSpec(pMask, mask, first, 0));
  TurnMask(pMask, n, turned);
  // The turned mask gains its zero column or row at the end: the exact turn about the anchor.
  RYM_RETURN_IF_ERROR(InitMorphBorderSpec(turned, mask, second, 1));
  return WriteAdvHeader(base, first, second, 0, roi);
}

// The gradient of an integer layout in bands of rows: each band's dilation goes to the
// destination and its erosion to the top of the intermediate image, and the band is
// subtracted while both are in cache (at 1080p the whole-image passes and the subtraction
// each streamed 2 MB from beyond L2). An inner band edge takes the rows beyond it from memory
// (the side flags), so every band reads the source rows and border the whole-image passes
// read; integer extremes do not depend on their operand order, so the result has their bits.
// Bands serve regions taller than two bands and wider than the mask, with source and
// destination apart in memory (a later band reads source rows above its first row).
constexpr int64_t kGradientBandRows = 64;

template <typename T, int C>
bool GradientBandsServe(const T* src, int64_t srcStep, const T* dst, int64_t dstStep, RymSize32 roi,
                        RymSize32 mask) {
  if (!std::is_integral_v<T>) return false;
  if (roi.height <= 2 * kGradientBandRows || mask.height >= kGradientBandRows || mask.width >= roi.width)
    return false;
  const auto lo = [](const T* p) { return reinterpret_cast<uintptr_t>(p); };
  const int64_t rowBytes = int64_t(roi.width) * C * int64_t(sizeof(T));
  const uintptr_t srcEnd = lo(src) + uintptr_t((roi.height - 1) * srcStep + rowBytes);
  const uintptr_t dstEnd = lo(dst) + uintptr_t((roi.height - 1) * dstStep + rowBytes);
  return srcEnd <= lo(dst) || dstEnd <= lo(src);
}

// The rows [y0, y1) of the 8u gradient by the full k x k rectangle (k = 3 or 5): the source
// rows and columns the band's windows reach, in memory where the side flags say so and made
// up by the rule elsewhere, are copied to a bordered band image, which the fused kernel reads.
RymResult GradientRectBand_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, RymSize32 roi,
                              int32_t borderType, uint8_t value, int32_t k, int64_t y0, int64_t y1, uint8_t* band) {
  const int32_t kind = borderType & 0x0F, sides = borderType & 0xF0;
  const int64_t W = roi.width, H = roi.height, a = (k - 1) / 2;
  const int64_t bx0 = (sides & rymBorderLeftInMemory) ? -a : 0, bx1 = (sides & rymBorderRightInMemory) ? W + a : W;
  int64_t by0 = y0 - a, by1 = y1 + a;
  if (by0 < 0 && !(sides & rymBorderTopInMemory)) by0 = 0;
  if (by1 > H && !(sides & rymBorderBottomInMemory)) by1 = H;
  const int32_t bandStep = int32_t(Align32(W + k - 1));
  const RymSize32 block{int32_t(bx1 - bx0), int32_t(by1 - by0)}, bordered{int32_t(W + k - 1), int32_t(y1 - y0 + k - 1)};
  const int32_t top = int32_t(by0 - (y0 - a)), left = int32_t(bx0 + a);
  const uint8_t* from = src + by0 * srcStep + bx0;
  // With every side in memory no rule applies; the copy then makes up nothing.
  RymResult r;
  if (kind == rymBorderMirror) {
    r = CopyMirrorBorder_8u_C1R(from, int32_t(srcStep), block, band, bandStep, bordered, top, left);
  } else if (kind == rymBorderConstant) {
    r = CopyConstBorder_8u_C1R(from, int32_t(srcStep), block, band, bandStep, bordered, top, left, value);
  } else {
    r = CopyReplicateBorder_8u_C1R(from, int32_t(srcStep), block, band, bandStep, bordered, top, left);
  }
  RYM_RETURN_IF_ERROR(r);
  MorphGradientRect_8u(k, band, bandStep, dst + y0 * dstStep, dstStep, W, y1 - y0);
  return rymOk;
}

template <typename T, int C>
RymResult GradientBands(const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi, int borderType,
                        const T* pValue, const uint8_t* spec, uint8_t* pBuffer, T* inter, int32_t interStep,
                        RymSize32 mask) {
  using P = AdvPasses<T, C>;
  const auto* src = reinterpret_cast<const uint8_t*>(pSrc);
  auto* dst = reinterpret_cast<uint8_t*>(pDst);
  const int64_t H = roi.height;
  // The full 3x3 and 5x5 rectangles of one-channel 8u images take the fused kernel.
  const bool fused = std::is_same_v<T, uint8_t> && C == 1 && mask.width == mask.height &&
                     (mask.width == 3 || mask.width == 5) && FullRectMask(spec, mask);
  for (int64_t y0 = 0; y0 < H;) {
    int64_t y1 = y0 + kGradientBandRows;
    if (H - y1 <= mask.height) y1 = H;  // no last band as short as the mask
    if (fused) {
      RYM_RETURN_IF_ERROR(GradientRectBand_8u(src, srcStep, dst, dstStep, roi, borderType,
                                              pValue ? uint8_t(*pValue) : uint8_t(0), mask.width, y0, y1,
                                              reinterpret_cast<uint8_t*>(inter)));
      y0 = y1;
      continue;
    }
    const int32_t word = borderType | (y0 > 0 ? rymBorderTopInMemory : 0) | (y1 < H ? rymBorderBottomInMemory : 0);
    const RymSize32 band{roi.width, int32_t(y1 - y0)};
    const T* s = reinterpret_cast<const T*>(src + y0 * srcStep);
    T* d = reinterpret_cast<T*>(dst + y0 * dstStep);
    RYM_RETURN_IF_ERROR(P::Border(kMorphDilate, s, srcStep, d, dstStep, band, word, pValue, spec, pBuffer));
    RYM_RETURN_IF_ERROR(P::Border(kMorphErode, s, srcStep, inter, interStep, band, word, pValue, spec, pBuffer));
    RYM_RETURN_IF_ERROR((SubtractImages<T, C>(inter, interStep, d, dstStep, d, dstStep, band, false)));
    y0 = y1;
  }
  return rymOk;
}

template <typename T, int C, int kOp>
RymResult AdvBorderOp(const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi, int borderType,
                      const T* pValue, const RymMorphAdvSpec* pSpec, uint8_t* pBuffer) {
  using P = AdvPasses<T, C>;
  constexpr bool kGradient = kOp == kAdvGradient;
  constexpr int64_t kElem = sizeof(T), kPixel = kElem * C;
  const int32_t kind = borderType & 0x0F, sides = borderType & 0xF0;
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(C > 1 && kind == rymBorderConstant && !pValue, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // The gradient compares the steps with one channel's values; its dilation pass checks the row.
  const int64_t row = int64_t(roi.width) * (kGradient ? kElem : kPixel);
  RYM_RETURN_IF(srcStep < row || dstStep < row, rymErrBadStep);
  RYM_RETURN_IF(kElem > 1 && (srcStep % kElem || dstStep % kElem), rymErrStepNotMultiple);
  if (kGradient) {
    RYM_RETURN_IF(uint32_t(borderType) > 0xFFu, rymErrBadBorder);
    RYM_RETURN_IF(borderType != rymBorderAllInMemory && kind != rymBorderReplicate && kind != rymBorderMirror &&
                      kind != rymBorderConstant,
                  rymErrBadBorder);
  } else {
    RYM_RETURN_IF(uint32_t(borderType) > 0xFFFu, rymErrBadBorder);
    RYM_RETURN_IF(!PassRuleOk(kind) && sides != rymBorderAllInMemory, rymErrBadBorder);
  }
  // In place the subtraction would read a source the first result overwrote.
  RYM_RETURN_IF(kOp >= kAdvTophat && static_cast<const void*>(pSrc) == static_cast<const void*>(pDst),
                rymErrInPlace);
  const uint8_t *first, *second;
  RymSize32 mask;
  RYM_RETURN_IF(!ReadAdvSpec(pSpec, false, &first, &second, &mask), rymErrBadSpec);
  // A region the size query refuses has no buffer large enough for it.
  int32_t advSpecBytes = 0, advBufSize = 0;
  RYM_RETURN_IF_ERROR((AdvSizes<T, C>(roi, mask, &advSpecBytes, &advBufSize)));
  int32_t specBytes = 0, bufSize = 0;
  RYM_RETURN_IF_ERROR(P::Sizes(roi, mask, &specBytes, &bufSize));
  const int64_t interStep = Align32(roi.width * kPixel);
  RYM_RETURN_IF(ExceedsInt32(interStep), rymErrSizeOverLimit);
  T* inter = reinterpret_cast<T*>(InterStart(pBuffer, 2 * int64_t(bufSize), kElem));
  const int32_t is = int32_t(interStep);
  // Float differences are raised to 0; 16s keeps its negatives here.
  constexpr bool kRaise = std::is_same_v<T, float>;

  if constexpr (kGradient) {
    if (GradientBandsServe<T, C>(pSrc, srcStep, pDst, dstStep, roi, mask))
      return GradientBands<T, C>(pSrc, srcStep, pDst, dstStep, roi, borderType, pValue, first, pBuffer, inter, is,
                                 mask);
    RYM_RETURN_IF_ERROR(P::Border(kMorphDilate, pSrc, srcStep, pDst, dstStep, roi, borderType, pValue, first, pBuffer));
    RYM_RETURN_IF_ERROR(P::Border(kMorphErode, pSrc, srcStep, inter, is, roi, borderType, pValue, first, pBuffer));
    return SubtractImages<T, C>(inter, is, pDst, dstStep, pDst, dstStep, roi, kRaise);
  } else {
    constexpr int32_t op1 = FirstPassOp(kOp);
    if (std::is_same_v<T, uint8_t> && C == 1 && borderType == rymBorderReplicate &&
        Rect3x3WorkBytes(roi.width) <= 2 * int64_t(bufSize) &&
        IsFullRect3x3(LoadField<const uint8_t*>(first, kBorderSpecMaskData), mask.width, mask.height) &&
        IsFullRect3x3(LoadField<const uint8_t*>(second, kBorderSpecMaskData), mask.width, mask.height)) {
      MorphRect3x3TwoPass_8u(op1 == kMorphDilate, reinterpret_cast<const uint8_t*>(pSrc), srcStep,
                             reinterpret_cast<uint8_t*>(pDst), dstStep, roi.width, roi.height, pBuffer);
    } else if (std::is_same_v<T, uint8_t> && C == 1 && borderType == rymBorderReplicate &&
               FullRectMask(first, mask) && FullRectMask(second, mask) &&
               MorphRectBandsServe(reinterpret_cast<const uint8_t*>(pSrc), srcStep,
                                   reinterpret_cast<const uint8_t*>(pDst), dstStep, roi, mask,
                                   InterBytes(roi, mask, kPixel).value())) {
      RYM_RETURN_IF_ERROR(MorphRectBands_8u(op1 == kMorphDilate, reinterpret_cast<const uint8_t*>(pSrc), srcStep,
                                            reinterpret_cast<uint8_t*>(pDst), dstStep, roi, mask,
                                            FullRectMask(first, mask), FullRectMask(second, mask), pBuffer,
                                            reinterpret_cast<uint8_t*>(inter)));
    } else {
      RYM_RETURN_IF_ERROR(P::Border(op1, pSrc, srcStep, inter, is, roi, borderType, pValue, first, pBuffer));
      const int32_t word2 = PassRuleOk(kind) ? kind : rymBorderNeutral;
      RYM_RETURN_IF_ERROR(P::Border(OtherOp(op1), inter, is, pDst, dstStep, roi, word2, pValue, second, pBuffer));
    }
    if (kOp == kAdvTophat) return SubtractImages<T, C>(pDst, dstStep, pSrc, srcStep, pDst, dstStep, roi, kRaise);
    if (kOp == kAdvBlackhat) return SubtractImages<T, C>(pSrc, srcStep, pDst, dstStep, pDst, dstStep, roi, kRaise);
    return rymOk;
  }
}

// ---- Bit images ----

// Spec and buffer bytes of the bit-image layout for a region and mask that passed the
// argument checks: the one rule of the query, Init and every operation for "too large".
RymResult BitSizes(RymSize32 roi, RymSize32 mask, int32_t* pSpecSize, int32_t* pBufferSize) {
  int32_t s = 0, b = 0;
  RYM_RETURN_IF_ERROR(rymiMorphologyBorderGetSize_1u_C1R(roi, mask, &s, &b));
  const int64_t wodd = mask.width | 1, hodd = mask.height | 1;
  // (The widened row, W + w - 1, is within int32 wherever the intermediate image is.)
  RYM_RETURN_IF(!((CheckedSize(roi.width) + mask.width) - 1).FitsInt32(), rymErrSizeOverLimit);
  return StoreSizes(CheckedSize(wodd) * hodd + 2 * int64_t(s) + kAdvSpecHeader,
                    InterBytes(roi, mask, 1) + 2 * int64_t(b), pSpecSize, pBufferSize);
}

RymResult BitGetSize(RymSize32 roi, RymSize32 mask, int* pSpecSize, int* pBufferSize) {
  RYM_RETURN_IF(!pSpecSize || !pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  return BitSizes(roi, mask, pSpecSize, pBufferSize);
}

RymResult BitInit(RymSize32 roi, const uint8_t* pMask, RymSize32 mask, RymMorphAdvSpec* pSpec, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pMask || !pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  int32_t advSpec = 0, advBuffer = 0;
  RYM_RETURN_IF_ERROR(BitSizes(roi, mask, &advSpec, &advBuffer));
  int32_t s = 0, b = 0;
  RYM_RETURN_IF_ERROR(rymiMorphologyBorderGetSize_1u_C1R(roi, mask, &s, &b));
  const int64_t n = int64_t(mask.width) * mask.height;
  uint8_t* base = reinterpret_cast<uint8_t*>(pSpec);
  uint8_t* first = base + kAdvSpecHeader;
  uint8_t* second = first + s;
  uint8_t* turned = first + 2 * int64_t(s);
  const RymPoint32 anchor{(mask.width - 1) >> 1, (mask.height - 1) >> 1};
  RYM_RETURN_IF_ERROR(InitMorphBorderSpec_1u(roi.width + mask.width - 1, pMask, mask, anchor, first, pBuffer));
  TurnMask(LoadField<const uint8_t*>(first, 0), n, turned);
  const RymPoint32 turnedAnchor{mask.width - 1 - anchor.x, mask.height - 1 - anchor.y};
  RYM_RETURN_IF_ERROR(InitMorphBorderSpec_1u(roi.width, turned, mask, turnedAnchor, second, pBuffer + b));
  return WriteAdvHeader(base, first, second, b, roi);
}

RymResult BitPass(int32_t op, const uint8_t* s, int32_t ss, int32_t so, uint8_t* d, int32_t ds, int32_t dof,
                  RymSize32 roi, int32_t word, uint8_t value, const void* spec, uint8_t* buf) {
  const auto* sp = static_cast<const RymMorphBitSpec*>(spec);
  return op == kMorphDilate ? rymiDilateBorder_1u_C1R(s, ss, so, d, ds, dof, roi, word, value, sp, buf)
                            : rymiErodeBorder_1u_C1R(s, ss, so, d, ds, dof, roi, word, value, sp, buf);
}

template <int kOp>
RymResult BitBorderOp(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst, int dstStep,
                      int dstBitOffset, RymSize32 roi, int borderType, uint8_t value, const RymMorphAdvSpec* pSpec,
                      uint8_t* pBuffer) {
  constexpr bool kGradient = kOp == kAdvGradient;
  constexpr bool kClosing = kOp == kAdvClose || kOp == kAdvBlackhat;
  const int32_t kind = borderType & 0x0F, sides = borderType & 0xF0;
  const bool sizeBad = roi.width < 1 || roi.height < 1;
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pSpec || !pBuffer, rymErrNullPointer);
  if (kGradient) {
    RYM_RETURN_IF(srcBitOffset < 0, rymErrBadSize);
    RYM_RETURN_IF(dstBitOffset < 0 || sizeBad, rymErrBadSize);
  } else if (!kClosing) {
    RYM_RETURN_IF(srcBitOffset < 0 || dstBitOffset < 0 || sizeBad, rymErrBadSize);
  } else {
    RYM_RETURN_IF(sizeBad, rymErrBadSize);
  }
  const int64_t rowBytes = (int64_t(roi.width) + 7) >> 3;
  RYM_RETURN_IF(srcStep < rowBytes || dstStep < rowBytes, rymErrBadStep);
  if (kClosing) RYM_RETURN_IF(srcBitOffset < 0 || dstBitOffset < 0, rymErrBadSize);
  if (kGradient) {
    RYM_RETURN_IF(uint32_t(borderType) > 0xFFu ||
                      (borderType != rymBorderAllInMemory && kind != rymBorderReplicate && kind != rymBorderConstant),
                  rymErrBadBorder);
  } else {
    RYM_RETURN_IF(uint32_t(borderType) > 0xFFFu || kind == rymBorderMirror, rymErrBadBorder);
    RYM_RETURN_IF(!PassRuleOk(kind) && sides != rymBorderAllInMemory, rymErrBadBorder);
  }
  // The closing's second pass works behind the engine area recorded for Init's region; a
  // larger region would need more than that area holds.
  if (kClosing)
    RYM_RETURN_IF(roi.width > LoadField<int32_t>(pSpec, kAdvRoiWidth) ||
                      roi.height > LoadField<int32_t>(pSpec, kAdvRoiHeight),
                  rymErrBadSize);
  // Offsets of 8 and more move the row start by whole bytes.
  const BitPos src = MoveBits(pSrc, srcBitOffset, 0);
  const BitPos dstPos = MoveBits(pDst, dstBitOffset, 0);
  uint8_t* dst = const_cast<uint8_t*>(dstPos.row);
  RYM_RETURN_IF(kOp >= kAdvTophat && src.row == dst, rymErrInPlace);
  const uint8_t *first, *second;
  RymSize32 mask;
  RYM_RETURN_IF(!ReadAdvSpec(pSpec, true, &first, &second, &mask), rymErrBadSpec);
  // A region the size query refuses has no buffer large enough for it.
  int32_t advSpecBytes = 0, advBufSize = 0;
  RYM_RETURN_IF_ERROR(BitSizes(roi, mask, &advSpecBytes, &advBufSize));
  int32_t specBytes = 0, bufSize = 0;
  RYM_RETURN_IF_ERROR(rymiMorphologyBorderGetSize_1u_C1R(roi, mask, &specBytes, &bufSize));
  const int64_t interStep = Align32(roi.width);
  RYM_RETURN_IF(ExceedsInt32(interStep), rymErrSizeOverLimit);
  const int32_t is = int32_t(interStep);
  uint8_t* inter = pBuffer + 2 * int64_t(bufSize);

  if constexpr (kGradient) {
    RYM_RETURN_IF_ERROR(BitPass(kMorphDilate, src.row, srcStep, src.bit, dst, dstStep, dstPos.bit, roi, borderType,
                                value, first, pBuffer));
    // The erosion sits at the destination's bit positions.
    RYM_RETURN_IF_ERROR(BitPass(kMorphErode, src.row, srcStep, src.bit, inter, is, dstPos.bit, roi, borderType, value,
                                first, pBuffer));
    AndNotBits(dst, dstStep, dstPos.bit, inter, is, dstPos.bit, dst, dstStep, dstPos.bit, roi.width, roi.height);
    return rymOk;
  } else {
    constexpr int32_t op1 = FirstPassOp(kOp);
    RYM_RETURN_IF_ERROR(BitPass(op1, src.row, srcStep, src.bit, inter, is, 0, roi, borderType, value, first, pBuffer));
    const int32_t word2 = PassRuleOk(kind) ? kind : rymBorderNeutral;
    // The closing's erosion works behind the first engine area (never past 2 x bufSize, where
    // the intermediate starts).
    const int32_t recorded = LoadField<int32_t>(pSpec, kAdvEngineSize);
    uint8_t* work2 = kClosing ? pBuffer + (recorded < bufSize ? recorded : bufSize) : pBuffer;
    RYM_RETURN_IF_ERROR(
        BitPass(OtherOp(op1), inter, is, 0, dst, dstStep, dstPos.bit, roi, word2, value, second, work2));
    if (kOp == kAdvTophat)
      AndNotBits(src.row, srcStep, src.bit, dst, dstStep, dstPos.bit, dst, dstStep, dstPos.bit, roi.width, roi.height);
    if (kOp == kAdvBlackhat)
      AndNotBits(dst, dstStep, dstPos.bit, src.row, srcStep, src.bit, dst, dstStep, dstPos.bit, roi.width, roi.height);
    return rymOk;
  }
}

}  // namespace

// ---- The export grid ----

#define RYM_ADV_VALUE_1(T) T borderValue
#define RYM_ADV_VALUE_3(T) const T* pBorderValue
#define RYM_ADV_VALUE_4(T) const T* pBorderValue
#define RYM_ADV_VALUE_PTR_1 &borderValue
#define RYM_ADV_VALUE_PTR_3 pBorderValue
#define RYM_ADV_VALUE_PTR_4 pBorderValue

#define RYM_ADV_DEFINE_OP(Name, Op, N, T, C)                                                                     \
  extern "C" RYM_API RymResult rymiMorph##Name##Border_##N(const T* pSrc, int srcStep, T* pDst, int dstStep,     \
                                                           RymSize32 roiSize, int borderType,                    \
                                                           RYM_ADV_VALUE_##C(T), const RymMorphAdvSpec* pSpec,   \
                                                           uint8_t* pBuffer) {                                   \
    return AdvBorderOp<T, C, Op>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, RYM_ADV_VALUE_PTR_##C,       \
                                 pSpec, pBuffer);                                                                \
  }
#define RYM_ADV_DEFINE_EXPORTS(N, T, C, TYPE)                                                                    \
  extern "C" RYM_API RymResult rymiMorphAdvGetSize_##N(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,     \
                                                       int* pBufferSize) {                                       \
    return AdvGetSize<T, C>(roiSize, maskSize, pSpecSize, pBufferSize);                                          \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiMorphAdvInit_##N(RymSize32 roiSize, const uint8_t* pMask, RymSize32 maskSize, \
                                                    RymMorphAdvSpec* pSpec, uint8_t* pBuffer) {                  \
    return AdvInit<T, C>(roiSize, pMask, maskSize, pSpec, pBuffer);                                             \
  }                                                                                                              \
  RYM_ADV_OPS(RYM_ADV_DEFINE_OP, N, T, C)
RYM_MORPH_FORMS(RYM_ADV_DEFINE_EXPORTS)
#undef RYM_ADV_DEFINE_EXPORTS
#undef RYM_ADV_DEFINE_OP

extern "C" RYM_API RymResult rymiMorphAdvGetSize_1u_C1R(RymSize32 roiSize, RymSize32 maskSize, int* pSpecSize,
                                                        int* pBufferSize) {
  return BitGetSize(roiSize, maskSize, pSpecSize, pBufferSize);
}
extern "C" RYM_API RymResult rymiMorphAdvInit_1u_C1R(RymSize32 roiSize, const uint8_t* pMask, RymSize32 maskSize,
                                                     RymMorphAdvSpec* pSpec, uint8_t* pBuffer) {
  return BitInit(roiSize, pMask, maskSize, pSpec, pBuffer);
}
#define RYM_ADV_DEFINE_BIT_OP(Name, Op)                                                                          \
  extern "C" RYM_API RymResult rymiMorph##Name##Border_1u_C1R(                                                   \
      const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst, int dstStep, int dstBitOffset,          \
      RymSize32 roiSize, int borderType, uint8_t borderValue, const RymMorphAdvSpec* pSpec, uint8_t* pBuffer) {  \
    return BitBorderOp<Op>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset, roiSize, borderType,        \
                           borderValue, pSpec, pBuffer);                                                         \
  }
RYM_ADV_OPS(RYM_ADV_DEFINE_BIT_OP)
#undef RYM_ADV_DEFINE_BIT_OP

}  // namespace rym
