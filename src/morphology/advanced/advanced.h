// Compound morphology (opening, closing, top-hat, black-hat, gradient): the layout table of
// passes and subtractions that both spec forms share, the spec header layouts and the
// bit-image row combination. The passes are the dilation and erosion exports themselves.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/arith.h"
#include "morphology/dilate_erode/morph.h"
#include "rymcv.h"

namespace rym {

enum AdvOp : int32_t { kAdvOpen, kAdvClose, kAdvTophat, kAdvBlackhat, kAdvGradient };
// The operations of an export grid: X(export name, operation, further arguments).
#define RYM_ADV_OPS(X, ...)                                                                               \
  X(Open, kAdvOpen __VA_OPT__(, ) __VA_ARGS__) X(Close, kAdvClose __VA_OPT__(, ) __VA_ARGS__)              \
  X(Tophat, kAdvTophat __VA_OPT__(, ) __VA_ARGS__) X(Blackhat, kAdvBlackhat __VA_OPT__(, ) __VA_ARGS__)    \
  X(Gradient, kAdvGradient __VA_OPT__(, ) __VA_ARGS__)

// The operation a compound runs first: erosion for opening and top-hat, dilation otherwise.
constexpr int32_t FirstPassOp(int32_t op) {
  return (op == kAdvOpen || op == kAdvTophat) ? kMorphErode : kMorphDilate;
}
constexpr int32_t OtherOp(int32_t morphOp) { return morphOp == kMorphDilate ? kMorphErode : kMorphDilate; }

// Border rules a pass accepts with any side flags.
inline bool PassRuleOk(int32_t kind) {
  return kind == rymBorderReplicate || kind == rymBorderMirror || kind == rymBorderNeutral ||
         kind == rymBorderConstant;
}

// Spec headers: RymMorphAdvSpec (32 bytes) and RymMorphSpec (64 bytes).
constexpr int64_t kAdvSpecHeader = 32;
constexpr size_t kAdvFirst = 0, kAdvSecond = 8, kAdvEngineSize = 16, kAdvRoiWidth = 20, kAdvRoiHeight = 24;
constexpr int64_t kLargeSpecHeader = 64;
constexpr size_t kLargeFirst = 0, kLargeActive = 8, kLargeReflected = 16;
// RymMorphBitSpec64: the caller's mask size.
constexpr size_t kBit64MaskWidth = 40, kBit64MaskHeight = 48;

// The intermediate image of 16-bit and float layouts starts at the next 64-byte address at or
// after `offset` bytes into the work buffer (the passes access its elements as such); the size
// queries of those layouts reserve the kInterSlack bytes this can skip.
constexpr int64_t kInterSlack = 63;
inline uint8_t* InterStart(uint8_t* buffer, int64_t offset, int64_t elemBytes) {
  if (elemBytes == 1) return buffer + offset;
  const uintptr_t p = reinterpret_cast<uintptr_t>(buffer + offset);
  return reinterpret_cast<uint8_t*>((p + uintptr_t(kInterSlack)) & ~uintptr_t(kInterSlack));
}
inline int64_t InterSlack(int64_t elemBytes) { return elemBytes == 1 ? 0 : kInterSlack; }

// The passes of a layout, called with one value pointer for every channel count.
template <typename T, int C>
struct AdvPasses;

#define RYM_ADV_VALUE_1 (pValue ? *pValue : Elem(0))
#define RYM_ADV_VALUE_3 pValue
#define RYM_ADV_VALUE_4 pValue
#define RYM_ADV_DEFINE_PASSES(N, T, C, TYPE)                                                                     \
  template <>                                                                                                    \
  struct AdvPasses<T, C> {                                                                                       \
    using Elem = T;                                                                                              \
    static constexpr int32_t kType = TYPE;                                                                       \
    static RymResult Border(int32_t op, const T* s, int32_t ss, T* d, int32_t ds, RymSize32 roi, int32_t word,   \
                            const T* pValue, const void* spec, uint8_t* buf) {                                   \
      const auto* sp = static_cast<const RymMorphBorderSpec*>(spec);                                             \
      return op == kMorphDilate ? rymiDilateBorder_##N(s, ss, d, ds, roi, word, RYM_ADV_VALUE_##C, sp, buf)      \
                                : rymiErodeBorder_##N(s, ss, d, ds, roi, word, RYM_ADV_VALUE_##C, sp, buf);      \
    }                                                                                                            \
    static RymResult Large(int32_t op, const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi,           \
                           int32_t word, const T* pValue, const RymDilateErodeSpec* sp, uint8_t* buf) {          \
      return op == kMorphDilate ? rymiDilate_##N##_L(s, ss, d, ds, roi, word, pValue, sp, buf)                   \
                                : rymiErode_##N##_L(s, ss, d, ds, roi, word, pValue, sp, buf);                   \
    }                                                                                                            \
    static RymResult Sizes(RymSize32 roi, RymSize32 mask, int32_t* spec, int32_t* buffer) {                      \
      return rymiMorphologyBorderGetSize_##N(roi, mask, spec, buffer);                                           \
    }                                                                                                            \
  };
RYM_MORPH_FORMS(RYM_ADV_DEFINE_PASSES)
#undef RYM_ADV_DEFINE_PASSES
#undef RYM_ADV_VALUE_1
#undef RYM_ADV_VALUE_3
#undef RYM_ADV_VALUE_4

// dst = minuend - subtrahend per value, saturated to the type (32f: not saturated); with
// `raise`, values below 0 then become 0 (16s and 32f; the unsigned types cannot go below).
template <typename T, int C>
RymResult SubtractImages(const T* subtrahend, int32_t subStep, const T* minuend, int32_t minStep, T* dst,
                         int32_t dstStep, RymSize32 roi, bool raise) {
  RymResult r = rymOk;
  if constexpr (std::is_same_v<T, uint8_t>) {
    if constexpr (C == 1) r = SubScaled_8u_C1R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi, 0);
    if constexpr (C == 3) r = SubScaled_8u_C3R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi, 0);
    if constexpr (C == 4) r = SubScaled_8u_C4R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi, 0);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    r = SubScaled_16u_C1R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi, 0);
  } else if constexpr (std::is_same_v<T, int16_t>) {
    r = SubScaled_16s_C1R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi, 0);
    if (r == rymOk && raise) r = ThresholdVal_16s_C1R(dst, dstStep, dst, dstStep, roi, 0);
  } else {
    if constexpr (C == 1) r = Sub_32f_C1R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi);
    if constexpr (C == 3) r = Sub_32f_C3R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi);
    if constexpr (C == 4) r = Sub_32f_C4R(subtrahend, subStep, minuend, minStep, dst, dstStep, roi);
    if (r == rymOk && raise) r = ThresholdVal_32f_C1R(dst, dstStep, dst, dstStep, RymSize32{roi.width * C, roi.height}, 0.0f);
  }
  return r;
}

// A bit-image row position: the byte holding the first pixel and the bit offset (0..7) in it.
struct BitPos {
  const uint8_t* row;
  int32_t bit;
};
// Moves a row start by `pixels` (negative: to the left), keeping the offset within 0..7.
inline BitPos MoveBits(const uint8_t* row, int64_t bitOffset, int64_t pixels) {
  const int64_t pos = bitOffset + pixels;
  return BitPos{row + (pos >> 3), int32_t(pos & 7)};
}

// True when an odd mask of `w` x `h` bytes is the full 3x3 rectangle.
inline bool IsFullRect3x3(const uint8_t* mask, int64_t w, int64_t h) {
  if (w != 3 || h != 3) return false;
  for (int i = 0; i < 9; ++i)
    if (!mask[i]) return false;
  return true;
}

// The opening (closing) of an 8u image by a full odd rectangle (the spec's mask bytes of both
// passes) with the replicate rule, in bands of rows through a band image at `inter`; engine
// is the passes' work buffer. Serve tells whether the call suits it: a region taller than a
// few bands and larger than the mask, a band image within interBytes, and a source and
// destination apart in memory.
bool MorphRectBandsServe(const uint8_t* src, int64_t srcStep, const uint8_t* dst, int64_t dstStep, RymSize32 roi,
                         RymSize32 mask, int64_t interBytes);
RymResult MorphRectBands_8u(bool closing, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                            RymSize32 roi, RymSize32 mask, const uint8_t* firstMask, const uint8_t* secondMask,
                            uint8_t* engine, uint8_t* inter);

// dst bit = a bit AND NOT b bit over width x height pixels; dst may be a or b at the same
// positions (each pixel is read before it is written).
void AndNotBits(const uint8_t* a, int64_t aStep, int32_t aBit, const uint8_t* b, int64_t bStep, int32_t bBit,
                uint8_t* dst, int64_t dstStep, int32_t dstBit, int64_t width, int64_t height);

}  // namespace rym
