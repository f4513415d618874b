// Exports of the byte, 16-bit and float dilation and erosion: size queries, Init, the
// bordered forms and the forms with 64-bit sizes. Checks run in their documented order and
// come from one table of member traits; nothing is written before they pass.
#include <cfloat>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "common/checks.h"
#include "common/status.h"
#include "morphology/dilate_erode/morph.h"

namespace rym {

// Checks the arguments of the dilation and erosion exports, unpacks the prepared spec and hands
// the work to MorphEngine or MorphEngine_L. A caller first asks for the spec and buffer sizes,
// then has the spec filled, then passes spec and buffer to a dilate or erode call. BorderEntry
// serves the 32-bit forms and LargeEntry the 64-bit ones, and the macro grid at the end stamps out
// their exports for each listed form. The spec carries the mask from one call to the next; it
// holds pointers into itself, so it is valid only at the address where it was filled.
static_assert(offsetof(RymMorphBorderSpec, maskWidth) == kBorderSpecMaskWidth);
static_assert(offsetof(RymMorphBorderSpec, anchorY) == kBorderSpecAnchorY);
static_assert(offsetof(RymMorphBorderSpec, rowLists) == kBorderSpecRowLists);
// ReadBorderSpec expects the mask bytes exactly kBorderSpecHeader bytes after the start of the
// spec, so the struct may not grow without that constant.
static_assert(sizeof(RymMorphBorderSpec) == kBorderSpecHeader);
// The 64-bit reader takes the record apart by byte offset through LoadField, not through the
// struct. These asserts stop the build if a field moves away from its offset constant.
static_assert(offsetof(RymDilateErodeMaskRecord, maskWidth) == kMaskRecordWidth);
static_assert(offsetof(RymDilateErodeMaskRecord, anchorY) == kMaskRecordAnchorY);
static_assert(offsetof(RymDilateErodeMaskRecord, gridHeight) == kMaskRecordGridHeight);
static_assert(offsetof(RymDilateErodeMaskRecord, rowLists) == kMaskRecordRowLists);
static_assert(sizeof(RymDilateErodeMaskRecord) == kMaskRecordHeader);

namespace {

// 2^31 - 1. The tests use >=, so this value itself is refused and 2147483646 is the largest size
// or step that passes.
constexpr int64_t kLimit31 = 0x7FFFFFFF;

// Per-member differences of the checks, indexed by op.
struct MorphMember {
  bool refusesInPlace[2];    // 16s both, 16u erosion
  // With false, the same size gives rymErrBadSize and the same step rymErrBadStep; the call is
  // refused either way.
  bool largeIsOverLimit[2];  // _L: sizes and steps of 2^31 - 1 or more give rymErrSizeOverLimit
};

// Each inner pair is ordered dilation, erosion. An element type without a branch of its own falls
// through to the 8u row, so a new type needs its line above the last return.
template <typename T, int C>
constexpr MorphMember MemberOf() {
  if constexpr (std::is_same_v<T, int16_t>) return {{true, true}, {false, true}};
  if constexpr (std::is_same_v<T, uint16_t>) return {{false, true}, {false, true}};
  if constexpr (std::is_same_v<T, float>) return {{false, false}, {C != 1, true}};
  // With one channel both operations report the plain errors, with three only dilation reports the
  // limit error, and with four both do.
  return {{false, false}, {C != 1, C == 4}};  // 8u
}

// The value that cannot win against an ordinary operand: for bytes 0 under dilation and 255 under
// erosion. For float it is the finite extreme and not an infinity, the same value that
// MorphExt::Start gives the kernels.
template <typename T>
T NeutralValue(int op) {
  if constexpr (std::is_same_v<T, float>) return op == kMorphDilate ? -FLT_MAX : FLT_MAX;
  return op == kMorphDilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

// Words up to 0xFFF with rule 1, 3 (when allowed), 5 or 6, and the word 0xF0 itself.
bool MorphBorderWordOk(int word, bool allowMirror) {
  // The unsigned cast also turns a negative word into a large one, so a single comparison refuses
  // both ends.
  if (uint32_t(word) > 0xFFFu) return false;
  // This word has a zero low nibble, which matches none of the rules below, so it has to be
  // accepted before the nibble is looked at.
  if (word == rymBorderAllInMemory) return true;
  const int rule = word & 0x0F;
  return rule == rymBorderReplicate || (allowMirror && rule == rymBorderMirror) || rule == rymBorderNeutral ||
         rule == rymBorderConstant;
}

// The prepared border values and word: the neutral rule becomes the constant rule with the
// operation's neutral value; the other rules take 0 (read only by rule 6).
template <typename T, int C>
struct PreparedBorder {
  // One value per channel, held in the object itself, so the caller's array is not needed after
  // construction. The constructor reads pValue only under the constant rule; for the other rules
  // it may be null.
  T values[C];
  int32_t word;
  PreparedBorder(int borderType, const T* pValue, int op) : word(borderType) {
    const int rule = borderType == rymBorderAllInMemory ? 0 : (borderType & 0x0F);
    for (int c = 0; c < C; ++c) values[c] = T(0);
    if (rule == rymBorderNeutral) {
      // Keeps bits 4 to 7 of the word and swaps the rule in the low nibble; bits 8 to 11 are
      // dropped here, while the other rules keep the whole word. With neutral as 5 and constant as
      // 6, the word 0x125 becomes 0x26.
      word = (borderType & 0xF0) + rymBorderConstant;
      for (int c = 0; c < C; ++c) values[c] = NeutralValue<T>(op);
    } else if (rule == rymBorderConstant) {
      for (int c = 0; c < C; ++c) values[c] = pValue[c];
    }
  }
};

// The 32-bit spec's own fields, as Init writes them.
bool ReadBorderSpec(const void* spec, RymSize32* mask, const uint8_t** bytes) {
  // The outputs are set only when every test has passed, so a caller must not use them after
  // false.
  const auto* base = static_cast<const uint8_t*>(spec);
  const auto* data = LoadField<const uint8_t*>(spec, kBorderSpecMaskData);
  const int32_t w = LoadField<int32_t>(spec, kBorderSpecMaskWidth), h = LoadField<int32_t>(spec, kBorderSpecMaskHeight);
  // The mask must start right behind this very header. A spec copied byte by byte to another
  // address still points at the old place and is refused. Both sides must also be odd, which gives
  // the mask a true centre.
  if (data != base + kBorderSpecHeader || w < 1 || h < 1 || !(w & 1) || !(h & 1) || w > kMorphMaxMaskWidth) return false;
  // Only the centre is accepted as anchor: a 5 x 3 mask must carry (2, 1).
  if (LoadField<int32_t>(spec, kBorderSpecAnchorX) != (w - 1) >> 1 ||
      LoadField<int32_t>(spec, kBorderSpecAnchorY) != (h - 1) >> 1)
    return false;
  // The row lists follow the w * h mask bytes without a gap. The product is formed in 64 bits
  // because only the width has an upper bound here.
  if (LoadField<const uint8_t*>(spec, kBorderSpecRowLists) != data + int64_t(w) * h) return false;
  *mask = RymSize32{w, h};
  *bytes = data;
  return true;
}

// The 64-bit spec's header and mask record.
bool ReadDilateErodeSpec(const void* spec, RymSize64* mask, const uint8_t** bytes) {
  // Walks from the spec header to the mask record and checks each stored pointer against the place
  // it must have inside the same block.
  const auto* base = static_cast<const uint8_t*>(spec);
  const auto* rec = LoadField<const uint8_t*>(spec, 0);
  // Tested before anything is read through rec, so a stored pointer that does not lead to the
  // record's fixed place is not followed.
  if (rec != base + kDilateErodeHeader) return false;
  const auto* data = LoadField<const uint8_t*>(rec, kMaskRecordMaskData);
  const int64_t w = LoadField<int64_t>(rec, kMaskRecordWidth), h = LoadField<int64_t>(rec, kMaskRecordHeight);
  if (data != rec + kMaskRecordHeader || w < 1 || h < 1 || !(w & 1) || !(h & 1) || w > kMorphMaxMaskWidth ||
      h >= kLimit31)
    return false;
  // The grid size stored in the record has to repeat the mask size.
  if (LoadField<int64_t>(rec, kMaskRecordGridWidth) != w || LoadField<int64_t>(rec, kMaskRecordGridHeight) != h)
    return false;
  if (LoadField<const uint8_t*>(rec, kMaskRecordRowLists) != data + w * h) return false;
  // The second header pointer must lead just past the record, which takes (3 * w + 2) * h bytes
  // after its header. For a 3 x 3 mask that is 11 * 3 = 33 bytes. InitDilateErodeSpec_L places the
  // pointer by the queried record size, so the query and this formula must agree.
  if (LoadField<const uint8_t*>(spec, 8) != rec + (3 * w + 2) * h + int64_t(kMaskRecordHeader)) return false;
  *mask = RymSize64{w, h};
  *bytes = data;
  return true;
}

// w x c x e bytes against a step, exact for any width (a product beyond int64 exceeds every
// step).
inline bool StepTooSmall(int64_t step, int64_t w, int64_t rowUnit) {
  // Dividing first avoids the overflow that w * rowUnit could cause. Callers have already refused
  // a width below 1.
  if (w > INT64_MAX / rowUnit) return true;
  // A row of 100 pixels with three 16-bit channels has a rowUnit of 6 and needs a step of at least
  // 600. The product is positive, so a zero or negative step is refused too.
  return step < w * rowUnit;
}

// The order of the checks decides which error a call with several bad arguments gets, so moving
// one changes visible results. kType must name the element type T, because the size query works
// from kType and the step checks from T.
template <typename T, int C, int kType, int kOp>
RymResult BorderEntry(const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi, int borderType,
                      const T* pValue, const RymMorphBorderSpec* pSpec, uint8_t* pBuffer) {
  constexpr MorphMember m = MemberOf<T, C>();
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec || !pBuffer, rymErrNullPointer);
  // One-channel exports pass the address of their own by-value parameter, so only the
  // multi-channel forms can arrive here with a null value.
  RYM_RETURN_IF(C > 1 && (borderType & 0x0F) == rymBorderConstant && !pValue, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(StepTooSmall(srcStep, roi.width, int64_t(sizeof(T)) * C), rymErrBadStep);
  RYM_RETURN_IF(StepTooSmall(dstStep, roi.width, int64_t(sizeof(T)) * C), rymErrBadStep);
  // Steps are in bytes but must hold whole elements: 602 is fine for 16-bit data and refused for
  // float. Byte images skip the test.
  RYM_RETURN_IF(sizeof(T) > 1 && (srcStep % int(sizeof(T)) || dstStep % int(sizeof(T))), rymErrStepNotMultiple);
  RYM_RETURN_IF(!MorphBorderWordOk(borderType, true), rymErrBadBorder);
  // In place means equal start pointers here. Which operations refuse it depends on the element
  // type, as MemberOf lists.
  RYM_RETURN_IF(m.refusesInPlace[kOp] && static_cast<const void*>(pSrc) == static_cast<const void*>(pDst),
                rymErrInPlace);
  RymSize32 mask;
  const uint8_t* bytes;
  // The spec is read only after the plain arguments have passed, so their errors come before
  // rymErrBadSpec.
  RYM_RETURN_IF(!ReadBorderSpec(pSpec, &mask, &bytes), rymErrBadSpec);
  // A region the size query refuses has no buffer large enough for it.
  RYM_RETURN_IF_ERROR(MorphGetSizes(roi, mask, kType, C, nullptr, nullptr));
  const PreparedBorder<T, C> border(borderType, pValue, kOp);
  // The engine gets border.word and not borderType, so a neutral border reaches it as a constant
  // one. From the spec only the mask size and the mask bytes are handed on.
  return MorphEngine(pSrc, srcStep, pDst, dstStep, roi, mask, border.word, border.values, pBuffer, kType, C, kOp,
                     bytes);
}

// The 64-bit counterpart of BorderEntry, with its own limits on sizes and steps. The border value
// is a pointer for one channel as well, which adds a null check further down.
template <typename T, int C, int kType, int kOp>
RymResult LargeEntry(const T* pSrc, int64_t srcStep, T* pDst, int64_t dstStep, const RymSize64* roiSize,
                     int borderType, const T* pValue, const RymDilateErodeSpec* pSpec, uint8_t* pBuffer) {
  constexpr MorphMember m = MemberOf<T, C>();
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec || !pBuffer || !roiSize, rymErrNullPointer);
  // Taken from the low nibble before the word is validated. With three channels, the word 0x1006
  // and a null value, the call gives rymErrNullPointer, not rymErrBadBorder.
  const bool ruleConstant = (borderType & 0x0F) == rymBorderConstant;
  RYM_RETURN_IF(C > 1 && ruleConstant && !pValue, rymErrNullPointer);
  const int64_t w = roiSize->width, h = roiSize->height;
  RYM_RETURN_IF(w < 1 || h < 1, rymErrBadSize);
  RYM_RETURN_IF(StepTooSmall(srcStep, w, int64_t(sizeof(T)) * C), rymErrBadStep);
  RYM_RETURN_IF(StepTooSmall(dstStep, w, int64_t(sizeof(T)) * C), rymErrBadStep);
  RYM_RETURN_IF(sizeof(T) > 1 && (srcStep % int64_t(sizeof(T)) || dstStep % int64_t(sizeof(T))),
                rymErrStepNotMultiple);
  RYM_RETURN_IF(!MorphBorderWordOk(borderType, true), rymErrBadBorder);
  RYM_RETURN_IF(m.refusesInPlace[kOp] && static_cast<const void*>(pSrc) == static_cast<const void*>(pDst),
                rymErrInPlace);
  const bool overLimit = m.largeIsOverLimit[kOp];
  // Comes after the step, border and in-place checks, so an oversized region with too small a step
  // still reports rymErrBadStep. A width of 2^31 - 1 with a fitting step gives rymErrBadSize for
  // one-channel byte dilation and rymErrSizeOverLimit for four-channel byte erosion.
  RYM_RETURN_IF(h >= kLimit31 || w >= kLimit31, overLimit ? rymErrSizeOverLimit : rymErrBadSize);
  RYM_RETURN_IF(srcStep >= kLimit31 || dstStep >= kLimit31, overLimit ? rymErrSizeOverLimit : rymErrBadStep);
  // The one-channel null value is reported only here, after the limits, while the multi-channel
  // forms report it near the top. Merging the two checks would change which error wins.
  RYM_RETURN_IF(C == 1 && ruleConstant && !pValue, rymErrNullPointer);
  RymSize64 mask;
  const uint8_t* bytes;
  RYM_RETURN_IF(!ReadDilateErodeSpec(pSpec, &mask, &bytes), rymErrBadSpec);
  // The copy gives the query and the engine the same region.
  const RymSize64 roi = *roiSize;
  // A region the size query refuses has no buffer large enough for it.
  RYM_RETURN_IF_ERROR(MorphGetSizes_L(&roi, &mask, kType, C, nullptr, nullptr));
  const PreparedBorder<T, C> border(borderType, pValue, kOp);
  return MorphEngine_L(pSrc, srcStep, pDst, dstStep, &roi, &mask, border.word, border.values, pBuffer, kType, C, kOp,
                       bytes);
}

// Null pointers are reported first, then sizes below 1, then a mask that is too wide, then
// whatever the size query refuses.
template <int kType, int C>
RymResult GetSizeEntry(RymSize32 roi, RymSize32 mask, int* pSpecSize, int* pBufferSize) {
  RYM_RETURN_IF(!pSpecSize || !pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask.width > kMorphMaxMaskWidth, rymErrBadMaskSize);
  // The query fills locals, so a refusal leaves both of the caller's values untouched.
  int32_t spec = 0, buffer = 0;
  const RymResult r = MorphGetSizes(roi, mask, kType, C, &spec, &buffer);
  if (r != rymOk) return r;
  *pSpecSize = spec;
  *pBufferSize = buffer;
  return rymOk;
}

// Takes the same size checks as GetSizeEntry in the same order, so a region and mask refused there
// are refused here with the same code.
template <int kType, int C>
RymResult InitEntry(RymSize32 roi, const uint8_t* pMask, RymSize32 mask, RymMorphBorderSpec* pSpec, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pMask || !pSpec || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask.width > kMorphMaxMaskWidth, rymErrBadMaskSize);
  // The query's rule: a region or mask it refuses gets no spec.
  const RymResult r = MorphGetSizes(roi, mask, kType, C, nullptr, nullptr);
  if (r != rymOk) return r;
  return InitMorphBorderSpec(pMask, mask, pSpec, 0);
}

}  // namespace

// ---- Sizes and Init with 64-bit sizes ----

RymResult InitDilateErodeSpec_L(const RymSize64* roiSize, const uint8_t* pMask, const RymSize64* maskSize,
                                void* pSpec, int32_t padAtEnd, RymPoint32 bitAnchor) {
  // Lays out one block: the header with two pointers, the mask record, then the bit tables. The
  // total equals what rymiErodeGetSpecSize_L reports. Pointers are not tested for null here;
  // rymiErodeInit_L does that before calling.
  int64_t record = 0, bits = 0, copy = 0;
  // The query is made for one-channel bytes whatever the later data type is. The 64-bit spec takes
  // no element type or channel count, so one spec fits all the forms of LargeEntry.
  RymResult r = MorphGetSizes_L(roiSize, maskSize, rymElem8u, 1, &record, nullptr);
  if (r != rymOk) return r;
  r = MorphBitSizes_L(roiSize, maskSize, &bits, &copy);
  if (r != rymOk) return r;
  uint8_t* base = static_cast<uint8_t*>(pSpec);
  uint8_t* rec = base + kDilateErodeHeader;
  uint8_t* bitTables = rec + record;
  // Nothing is written to the spec until both size queries have succeeded.
  StoreField<uint8_t*>(base, 0, rec);
  InitMorphMask_L(pMask, maskSize, rec, padAtEnd);
  StoreField<uint8_t*>(base, 8, bitTables);
  // The last argument points at the final MorphBitTablesBytes bytes of the bit part: with bits at
  // 1000 and a table size of 300 it would be bitTables + 700. The casts keep the low 32 bits of
  // each size.
  return InitMorphBitTables_L(roiSize->width, pMask, maskSize, bitAnchor, bitTables,
                              bitTables + bits -
                                  MorphBitTablesBytes(int32_t(uint32_t(uint64_t(roiSize->width))),
                                                      int32_t(uint32_t(uint64_t(maskSize->width))),
                                                      int32_t(uint32_t(uint64_t(maskSize->height))))
                                      .value());
}

// The two queries here match those in InitDilateErodeSpec_L. If one of them changes, the other
// must follow, or the block a caller allocates no longer fits what Init writes.
extern "C" RYM_API RymResult rymiErodeGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                                    int64_t* pSpecSize) {
  RYM_RETURN_IF(!pSpecSize || !roiSize || !maskSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize->width < 1 || roiSize->height < 1 || maskSize->width < 1 || maskSize->height < 1,
                rymErrBadSize);
  RYM_RETURN_IF(maskSize->width > kMorphMaxMaskWidth, rymErrBadMaskSize);
  int64_t record = 0, bits = 0, copy = 0;
  RymResult r = MorphGetSizes_L(roiSize, maskSize, rymElem8u, 1, &record, nullptr);
  if (r != rymOk) return r;
  r = MorphBitSizes_L(roiSize, maskSize, &bits, &copy);
  if (r != rymOk) return r;
  return StoreSize64(CheckedSize(int64_t(kDilateErodeHeader)) + record + bits, pSpecSize);
}
extern "C" RYM_API RymResult rymiDilateGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                                     int64_t* pSpecSize) {
  // Null sizes go straight on because the copies below would dereference them; the erosion form
  // then returns the null error. Otherwise both operations share one calculation and give the same
  // size.
  if (!roiSize || !maskSize) return rymiErodeGetSpecSize_L(roiSize, maskSize, pSpecSize);
  const RymSize64 roi = *roiSize, mask = *maskSize;
  return rymiErodeGetSpecSize_L(&roi, &mask, pSpecSize);
}

// The type and the channel count are tested after the sizes, so a zero width together with an
// unsupported type gives rymErrBadSize.
extern "C" RYM_API RymResult rymiErodeGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                                      RymElemType dataType, int numChannels, int64_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize || !roiSize || !maskSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize->width < 1 || roiSize->height < 1 || maskSize->width < 1 || maskSize->height < 1,
                rymErrBadSize);
  // One-bit data is accepted too, next to the byte, 16-bit and float types.
  RYM_RETURN_IF(dataType != rymElem1u && dataType != rymElem8u && dataType != rymElem16u &&
                    dataType != rymElem16s && dataType != rymElem32f,
                rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3 && numChannels != 4, rymErrChannelLayout);
  int64_t engine = 0, bits = 0, copy = 0;
  RymResult r = MorphGetSizes_L(roiSize, maskSize, dataType, numChannels, nullptr, &engine);
  if (r != rymOk) return r;
  // The bit part is found before anything is written.
  r = MorphBitSizes_L(roiSize, maskSize, &bits, &copy);
  if (r != rymOk) return r;
  *pBufferSize = engine > bits ? engine : bits;
  return rymOk;
}
extern "C" RYM_API RymResult rymiDilateGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                                       RymElemType dataType, int numChannels, int64_t* pBufferSize) {
  if (!roiSize || !maskSize) return rymiErodeGetBufferSize_L(roiSize, maskSize, dataType, numChannels, pBufferSize);
  const RymSize64 roi = *roiSize, mask = *maskSize;
  return rymiErodeGetBufferSize_L(&roi, &mask, dataType, numChannels, pBufferSize);
}

// The spec records no operation: the dilation form calls this one, and both fill the block in the
// same way.
extern "C" RYM_API RymResult rymiErodeInit_L(const RymSize64* roiSize, const uint8_t* pMask,
                                             const RymSize64* maskSize, RymDilateErodeSpec* pSpec) {
  RYM_RETURN_IF(!pMask || !pSpec || !roiSize || !maskSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize->width < 1 || roiSize->height < 1 || maskSize->width < 1 || maskSize->height < 1,
                rymErrBadSize);
  RYM_RETURN_IF(maskSize->width > kMorphMaxMaskWidth, rymErrBadMaskSize);
  // The centre of the mask: 5 x 3 gives (2, 1). MorphBlockKernel finds its window origin with the
  // same formula.
  const RymPoint32 anchor{int32_t((maskSize->width - 1) >> 1), int32_t((maskSize->height - 1) >> 1)};
  return InitDilateErodeSpec_L(roiSize, pMask, maskSize, pSpec, 0, anchor);
}
extern "C" RYM_API RymResult rymiDilateInit_L(const RymSize64* roiSize, const uint8_t* pMask,
                                              const RymSize64* maskSize, RymDilateErodeSpec* pSpec) {
  // The null test has to come before the two copies; the erosion form reports the error.
  if (!roiSize || !maskSize) return rymiErodeInit_L(roiSize, pMask, maskSize, pSpec);
  const RymSize64 roi = *roiSize, mask = *maskSize;
  return rymiErodeInit_L(&roi, pMask, &mask, pSpec);
}

// ---- The export grid ----

#define RYM_MORPH_VALUE_1(T) T borderValue
// The multi-channel 32-bit forms take a pointer to one value per channel, which BorderEntry checks
// for null when the constant rule is set.
#define RYM_MORPH_VALUE_3(T) const T* pBorderValue
#define RYM_MORPH_VALUE_4(T) const T* pBorderValue
// The address of the by-value parameter stays valid for the whole call, and PreparedBorder copies
// the value from it.
#define RYM_MORPH_VALUE_PTR_1 &borderValue
#define RYM_MORPH_VALUE_PTR_3 pBorderValue
#define RYM_MORPH_VALUE_PTR_4 pBorderValue

// C is pasted into the RYM_MORPH_VALUE names, so it must be a literal 1, 3 or 4. Each form gets a
// single size query and a single Init for its 32-bit calls, and the operation is fixed only by the
// template argument of the dilate and erode calls. The 64-bit calls take their spec from the _L
// functions above.
#define RYM_MORPH_DEFINE_EXPORTS(N, T, C, TYPE)                                                                  \
  extern "C" RYM_API RymResult rymiMorphologyBorderGetSize_##N(RymSize32 roiSize, RymSize32 maskSize,           \
                                                                int* pSpecSize, int* pBufferSize) {             \
    return GetSizeEntry<TYPE, C>(roiSize, maskSize, pSpecSize, pBufferSize);                                    \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiMorphologyBorderInit_##N(RymSize32 roiSize, const uint8_t* pMask,            \
                                                             RymSize32 maskSize, RymMorphBorderSpec* pSpec,      \
                                                             uint8_t* pBuffer) {                                 \
    return InitEntry<TYPE, C>(roiSize, pMask, maskSize, pSpec, pBuffer);                                    \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiDilateBorder_##N(const T* pSrc, int srcStep, T* pDst, int dstStep,            \
                                                     RymSize32 roiSize, int borderType, RYM_MORPH_VALUE_##C(T), \
                                                     const RymMorphBorderSpec* pSpec, uint8_t* pBuffer) {        \
    return BorderEntry<T, C, TYPE, kMorphDilate>(pSrc, srcStep, pDst, dstStep, roiSize, borderType,             \
                                                 RYM_MORPH_VALUE_PTR_##C, pSpec, pBuffer);                       \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiErodeBorder_##N(const T* pSrc, int srcStep, T* pDst, int dstStep,             \
                                                    RymSize32 roiSize, int borderType, RYM_MORPH_VALUE_##C(T),  \
                                                    const RymMorphBorderSpec* pSpec, uint8_t* pBuffer) {         \
    return BorderEntry<T, C, TYPE, kMorphErode>(pSrc, srcStep, pDst, dstStep, roiSize, borderType,              \
                                                RYM_MORPH_VALUE_PTR_##C, pSpec, pBuffer);                        \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiDilate_##N##_L(const T* pSrc, int64_t srcStep, T* pDst, int64_t dstStep,      \
                                                   const RymSize64* roiSize, int borderType,                     \
                                                   const T* pBorderValue, const RymDilateErodeSpec* pSpec,       \
                                                   uint8_t* pBuffer) {                                           \
    return LargeEntry<T, C, TYPE, kMorphDilate>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pBorderValue, \
                                                pSpec, pBuffer);                                                 \
  }                                                                                                              \
  extern "C" RYM_API RymResult rymiErode_##N##_L(const T* pSrc, int64_t srcStep, T* pDst, int64_t dstStep,       \
                                                  const RymSize64* roiSize, int borderType,                      \
                                                  const T* pBorderValue, const RymDilateErodeSpec* pSpec,        \
                                                  uint8_t* pBuffer) {                                            \
    return LargeEntry<T, C, TYPE, kMorphErode>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, pBorderValue,  \
                                               pSpec, pBuffer);                                                  \
  }
// Stamps out the exports for each form in the list. A form with another channel count first needs
// its own pair of RYM_MORPH_VALUE macros, and one with a new element type needs a row in MemberOf.
RYM_MORPH_FORMS(RYM_MORPH_DEFINE_EXPORTS)
#undef RYM_MORPH_DEFINE_EXPORTS

}  // namespace rym
