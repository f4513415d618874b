// Compound morphology with 64-bit sizes: the spec of two dilation and erosion specs (the mask
// and its exact 180-degree turn), its size queries and mode, and the operations. Opening and
// closing run MorphTwoPass_L (bit images MorphTwoPass_1u_L): where a side is in memory the
// first pass covers the region widened by the second mask's reach, so the second pass reads
// true first-pass values there.
#include <cstring>

#include "common/checks.h"
#include "common/status.h"
#include "morphology/advanced/advanced.h"
#include "morphology/advanced/advanced_kernels.h"

namespace rym {
namespace {

// Sizes and steps must stay strictly below this limit, so 2147483646 is the largest value that
// passes. The narrowing of sizes and caller steps to int32_t before SubtractImages relies on it.
constexpr int64_t kLimit31 = 0x7FFFFFFF;

// Types not named here, rymElem1u among them, count one byte. For bit images that agrees with the
// intermediate image, whose rows get a byte of space per pixel.
inline int64_t ElemBytesOf(int32_t type) { return type == rymElem32f ? 4 : (type == rymElem16u || type == rymElem16s) ? 2 : 1; }

bool TypeOk(int32_t t) {
  return t == rymElem1u || t == rymElem8u || t == rymElem16u || t == rymElem16s || t == rymElem32f;
}

// The checks the two size queries and Init share, after their pointer checks.
RymResult CheckSpecArgs(const RymSize64& roi, const RymSize64& mask, int32_t type, int32_t channels) {
  // The order decides the status when several arguments are wrong: size, then element type, then
  // channel count. Past this point sizes are at least 1, which the overflow tests in Widened
  // depend on.
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || mask.width < 1 || mask.height < 1, rymErrBadSize);
  RYM_RETURN_IF(!TypeOk(type), rymErrBadElemType);
  RYM_RETURN_IF(channels != 1 && channels != 3 && channels != 4, rymErrChannelLayout);
  return rymOk;
}

// The region widened `times` times by the odd mask's reach (Wodd - 1, Hodd - 1).
RymResult Widened(const RymSize64& roi, const RymSize64& mask, int times, RymSize64* out) {
  // `| 1` rounds an even side up to the next odd one, so a mask 4 wide counts as 5 and dw is 4. A
  // region 100 wide widened twice by it becomes 108.
  const int64_t dw = (mask.width | 1) - 1, dh = (mask.height | 1) - 1;
  // Halving the remaining room reserves space for two widenings whatever `times` is, so a region
  // is accepted or refused alike for 0, 1 and 2. The additions that follow then cannot overflow.
  RYM_RETURN_IF(dw > (INT64_MAX - roi.width) / 2 || dh > (INT64_MAX - roi.height) / 2, rymErrSizeOverLimit);
  *out = RymSize64{roi.width + times * dw, roi.height + times * dh};
  return rymOk;
}

// The largest pass buffer over the region, the region widened once and widened twice: the
// intermediate image starts after twice this, so no pass (widened or not) reaches it.
RymResult EngineArea(const RymSize64& roi, const RymSize64& mask, int32_t type, int32_t channels, int64_t* area) {
  // Taking the maximum over the three regions, instead of the value for the widest, keeps the
  // result valid even if the engine's buffer size does not grow steadily with the region.
  int64_t best = 0;
  for (int times = 0; times <= 2; ++times) {
    RymSize64 region;
    RYM_RETURN_IF_ERROR(Widened(roi, mask, times, &region));
    int64_t b = 0;
    // The erosion's query stands for both operations: dilation passes are later handed the same
    // scratch area.
    RYM_RETURN_IF_ERROR(rymiErodeGetBufferSize_L(&region, &mask, static_cast<RymElemType>(type), channels, &b));
    if (b > best) best = b;
  }
  *area = best;
  return rymOk;
}

// The spec block is a header, two dilation and erosion specs of equal size and the bytes of the
// turned mask. Init places the parts using the spec size for the region widened once, so that size
// must not exceed the one taken here for the region widened twice.
RymResult SpecBytes(const RymSize64& roi, const RymSize64& mask, int64_t* bytes) {
  RymSize64 region;
  RYM_RETURN_IF_ERROR(Widened(roi, mask, 2, &region));
  int64_t s2 = 0;
  RYM_RETURN_IF_ERROR(rymiErodeGetSpecSize_L(&region, &mask, &s2));
  // Room for the turned copy, with sides rounded up to odd. A 4 x 2 mask reserves 5 * 3 = 15
  // bytes, of which Init fills 8.
  const int64_t turned = (mask.width | 1) * (mask.height | 1);
  // The test is solved for s2, so neither the doubling nor the sum can overflow before it is
  // refused.
  RYM_RETURN_IF(s2 > (INT64_MAX - turned - kLargeSpecHeader) / 2, rymErrSizeOverLimit);
  *bytes = turned + 2 * s2 + kLargeSpecHeader;
  return rymOk;
}

// ---- ParseMorphBorder and the widening of the first pass ----

struct BorderParts {
  // The three groups of bits stay in their places in the border word, unshifted, so that
  // PlanTwoPass can OR them back into the words for the passes.
  int32_t kind, sides, high;
};

// Splits a border word and settles which rule applies beyond the region. On success `kind` is
// either a rule that passes PassRuleOk or defaultKind.
RymResult ParseMorphBorder(int32_t word, BorderParts* parts, int32_t defaultKind) {
  // The unsigned cast makes a negative word a huge value, so one comparison refuses both negative
  // words and bits above the low twelve.
  RYM_RETURN_IF(uint32_t(word) > 0xFFFu, rymErrBadBorder);
  *parts = BorderParts{word & 0x0F, word & 0xF0, word & 0xF00};
  if (PassRuleOk(parts->kind)) return rymOk;
  // A kind that is no pass rule is tolerated only when all four sides are in memory and no high
  // bits are set. No side then needs a rule, and the default kind fills the gap.
  RYM_RETURN_IF(parts->high != 0 || parts->sides != rymBorderAllInMemory, rymErrBadBorder);
  parts->kind = defaultKind;
  return rymOk;
}

// Words and geometry of the two passes of opening and closing.
struct TwoPassPlan {
  // Set when any side bit or high bit is present. The region can still equal the caller's, since
  // high bits alone change the words but add no rows or columns.
  bool widened;
  int32_t word1, word2;
  int64_t left, top;  // pixels of the widened region left of and above the region
  RymSize64 region;   // the first pass's region
};

// ax, ay, mw, mh: the second mask's anchor and size.
TwoPassPlan PlanTwoPass(int32_t word, const BorderParts& b, const RymSize64& roi, int64_t ax, int64_t ay, int64_t mw,
                        int64_t mh) {
  // The plain plan: both passes run over the caller's region. With no side or high bits the word
  // equals its kind, so the two passes get the same border rule.
  TwoPassPlan p{false, word, b.kind, 0, 0, roi};
  if (b.sides == 0 && b.high == 0) return p;
  p.widened = true;
  // High bits make the first pass read its surroundings from memory on all sides. They are not
  // carried into word2, so the second pass applies the kind on the sides that are not in memory.
  p.word1 = b.high ? (b.kind | rymBorderAllInMemory) : b.kind;
  // Left and right growth depend on the anchor and add up to mw - 1. With a mask 5 wide anchored
  // at 2 and both sides in memory, a region 100 wide becomes 104 and `left` is 2. Rows follow the
  // same scheme with ay and mh.
  if (b.sides & rymBorderLeftInMemory) {
    p.left = ax;
    p.region.width += ax;
  }
  if (b.sides & rymBorderRightInMemory) p.region.width += mw - ax - 1;
  if (b.sides & rymBorderTopInMemory) {
    p.top = ay;
    p.region.height += ay;
  }
  if (b.sides & rymBorderBottomInMemory) p.region.height += mh - ay - 1;
  // The side bits go into both words: the first pass reads source pixels beyond the widened
  // region, the second reads first-pass results from the margin added above.
  p.word1 |= b.sides;
  p.word2 |= b.sides;
  return p;
}

// ---- Spec access ----

struct LargeSpecView {
  // Both pointers refer into the caller's spec block and own nothing, so the view is valid only as
  // long as that block.
  const RymDilateErodeSpec* first;
  const RymDilateErodeSpec* second;  // the active one
  RymSize64 callerMask;              // the mask size given to Init (the bit tables keep it)
};

// Turns the caller's opaque block into a view, returning false when the stored pointers do not fit
// the layout Init writes. It reads the header first and goes through `first` only after that
// pointer has been compared.
bool ReadLargeSpec(const RymMorphSpec* pSpec, LargeSpecView* v) {
  const auto* base = reinterpret_cast<const uint8_t*>(pSpec);
  const auto* first = LoadField<const uint8_t*>(pSpec, kLargeFirst);
  const auto* active = LoadField<const uint8_t*>(pSpec, kLargeActive);
  const auto* reflected = LoadField<const uint8_t*>(pSpec, kLargeReflected);
  // The header holds absolute addresses, so a spec copied byte for byte to another place is
  // refused: its `first` still points into the old block. The active spec has to be one of the two
  // that Init built.
  if (first != base + kLargeSpecHeader || reflected <= first || (active != first && active != reflected)) return false;
  const auto* bits = LoadField<const uint8_t*>(first, 8);
  // Offset 0 of a spec holds its mask record, which must follow the spec's header directly; offset
  // 8 holds the bit tables, from which the caller's mask size is read next.
  if (LoadField<const uint8_t*>(first, 0) != first + kDilateErodeHeader || !bits) return false;
  v->first = reinterpret_cast<const RymDilateErodeSpec*>(first);
  v->second = reinterpret_cast<const RymDilateErodeSpec*>(active);
  v->callerMask = RymSize64{LoadField<int64_t>(bits, kBit64MaskWidth), LoadField<int64_t>(bits, kBit64MaskHeight)};
  return v->callerMask.width >= 1 && v->callerMask.height >= 1;
}

// The anchor and size the second pass's mask has (bit images: of the bit tables).
void SecondMaskGeometry(const RymDilateErodeSpec* spec, bool bits, int64_t* ax, int64_t* ay, int64_t* mw, int64_t* mh) {
  // One set of field offsets serves both blocks, so choosing the pointer is enough. The assertion
  // below guards that shared layout.
  const auto* rec = LoadField<const uint8_t*>(spec, bits ? 8 : 0);
  *ax = LoadField<int32_t>(rec, kMaskRecordAnchorX);
  *ay = LoadField<int32_t>(rec, kMaskRecordAnchorY);
  *mw = LoadField<int64_t>(rec, kMaskRecordWidth);
  *mh = LoadField<int64_t>(rec, kMaskRecordHeight);
}
static_assert(kMaskRecordAnchorX == 56 && kMaskRecordWidth == 40 && kMaskRecordHeight == 48,
              "the mask record and the bit tables keep sizes and anchors at the same places");

// The mask record holds the full 3x3 rectangle.
bool RectMask3x3(const RymDilateErodeSpec* spec) {
  const auto* rec = LoadField<const uint8_t*>(spec, 0);
  // Size and contents are both tested, as the 3x3 shortcut ignores the mask and would give wrong
  // pixels for a cross or any other partial 3x3 mask.
  return IsFullRect3x3(LoadField<const uint8_t*>(rec, kMaskRecordMaskData), LoadField<int64_t>(rec, kMaskRecordWidth),
                       LoadField<int64_t>(rec, kMaskRecordHeight));
}

// The division comes first so that w * unit is evaluated only when it fits; a row too long for 64
// bits counts as a step that is too small. Needs unit of at least 1. With w at least 1, zero and
// negative steps are refused too.
inline bool StepTooSmall(int64_t step, int64_t w, int64_t unit) { return w > INT64_MAX / unit || step < w * unit; }

// ---- Byte, 16-bit and float layouts ----

template <typename T, int C>
struct LargeCall {
  // The arguments as the caller passed them, unchecked, with steps in bytes. C appears in no
  // field; it carries the channel count in the type so that the templates below can deduce it.
  const T* src;
  int64_t srcStep;
  T* dst;
  int64_t dstStep;
  const RymSize64* roi;
  int32_t word;
  const T* value;
  const RymMorphSpec* spec;
  uint8_t* buffer;
};

// The checks of MorphTwoPass_L (and, with one-byte pixels, MorphTwoPass_1u_L) in their order.
RymResult CheckTwoPass(const void* src, int64_t srcStep, const void* dst, int64_t dstStep, const RymSize64* roi,
                       int32_t word, const void* value, const void* spec, const void* buffer, int64_t elemBytes,
                       int64_t channels, BorderParts* parts) {
  // Pointers are tested before the region is read through `roi`. A constant border without a value
  // is also a null pointer error and is reported ahead of bad sizes, steps and border words.
  RYM_RETURN_IF(!src || !dst || !spec || !buffer || !roi, rymErrNullPointer);
  RYM_RETURN_IF((word & 0x0F) == rymBorderConstant && !value, rymErrNullPointer);
  const int64_t w = roi->width, h = roi->height;
  RYM_RETURN_IF(w < 1, rymErrBadSize);
  RYM_RETURN_IF(h < 1, rymErrBadSize);
  // Bit images come here with elemBytes and channels of 1, so opening, closing and the hats ask
  // for a byte of step per pixel: 100 pixels need a step of 100.
  RYM_RETURN_IF(StepTooSmall(srcStep, w, elemBytes * channels) || StepTooSmall(dstStep, w, elemBytes * channels),
                rymErrBadStep);
  // Element sizes are powers of two, so elemBytes - 1 masks the remainder of both steps at once.
  // For 16-bit pixels a step of 201 leaves 1 and is refused; for bytes the mask is 0 and the test
  // passes.
  RYM_RETURN_IF((srcStep | dstStep) & (elemBytes - 1), rymErrStepNotMultiple);
  RYM_RETURN_IF_ERROR(ParseMorphBorder(word, parts, rymBorderNeutral));
  // The limits come last here, so opening and closing report a bad step or border first. The hats
  // run CheckLimitsFirst beforehand, which reverses that order for them.
  RYM_RETURN_IF(h >= kLimit31 || w >= kLimit31, rymErrSizeOverLimit);
  RYM_RETURN_IF(srcStep >= kLimit31 || dstStep >= kLimit31, rymErrSizeOverLimit);
  return rymOk;
}

// Runs firstOp with the first spec from the source into the intermediate image, then the other
// operation with the active spec from there into the destination. The source has been read
// completely before the destination is written, so opening and closing can work in place.
// Arguments must have passed CheckTwoPass.
template <typename T, int C>
RymResult MorphTwoPass_L(const LargeCall<T, C>& a, int32_t firstOp, const BorderParts& parts,
                         const LargeSpecView& view) {
  using P = AdvPasses<T, C>;
  constexpr int64_t kPixel = int64_t(sizeof(T)) * C;
  const RymSize64 roi = *a.roi;
  int64_t area = 0;
  RYM_RETURN_IF_ERROR(EngineArea(roi, view.callerMask, P::kType, C, &area));
  uint8_t* inter = InterStart(a.buffer, 2 * area, sizeof(T));
  int64_t ax, ay, mw, mh;
  SecondMaskGeometry(view.second, false, &ax, &ay, &mw, &mh);
  const TwoPassPlan plan = PlanTwoPass(a.word, parts, roi, ax, ay, mw, mh);
  // The fused path needs plain replicate with no side or high bits, and room for its seven rows in
  // the engine part of the buffer. Both masks are tested, since the mode decides which one the
  // second pass uses.
  if (std::is_same_v<T, uint8_t> && C == 1 && a.word == rymBorderReplicate &&
      Rect3x3WorkBytes(roi.width) <= 2 * area && RectMask3x3(view.first) && RectMask3x3(view.second)) {
    // This is an ordinary `if`, so the call is compiled for every T, and the casts are what let it
    // compile for the other types. Dilation first means closing.
    MorphRect3x3TwoPass_8u(firstOp == kMorphDilate, reinterpret_cast<const uint8_t*>(a.src), a.srcStep,
                           reinterpret_cast<uint8_t*>(a.dst), a.dstStep, roi.width, roi.height, a.buffer);
    return rymOk;
  }
  // Widened rows are packed without padding. Whichever step is chosen, the first pass writes with
  // it and the second must read with it.
  const int64_t interStep = plan.widened ? plan.region.width * kPixel : Align32(roi.width * kPixel);
  // Steps back to the first pixel of the widened region, which the side bits declare readable.
  // With three 8u channels, left 2, top 1 and a step of 300, the start moves back 2 * 3 + 300 =
  // 306 bytes.
  const T* src = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(a.src) - plan.left * kPixel -
                                            plan.top * a.srcStep);
  RYM_RETURN_IF_ERROR(P::Large(firstOp, src, a.srcStep, reinterpret_cast<T*>(inter), interStep, &plan.region,
                               plan.word1, a.value, view.first, a.buffer));
  // Skips the margin, so `mid` is the intermediate value of the caller's first pixel. The margin
  // remains reachable at negative offsets from it.
  const T* mid = reinterpret_cast<const T*>(inter + plan.left * kPixel + plan.top * interStep);
  return P::Large(OtherOp(firstOp), mid, interStep, a.dst, a.dstStep, &roi, plan.word2, a.value, view.second,
                  a.buffer);
}

// Reads through `roi`, so the caller has to rule out null first. Negative sizes and steps get past
// this test and are left to the later checks.
inline bool OverLimit(const RymSize64* roi, int64_t s1, int64_t s2) {
  return roi->height >= kLimit31 || roi->width >= kLimit31 || s1 >= kLimit31 || s2 >= kLimit31;
}

// What the hats and the gradient check first, on any layout's call: the region pointer,
// then the 31-bit limits of the size and the steps.
template <class Call>
RymResult CheckLimitsFirst(const Call& a) {
  RYM_RETURN_IF(!a.roi, rymErrNullPointer);
  RYM_RETURN_IF(OverLimit(a.roi, a.srcStep, a.dstStep), rymErrSizeOverLimit);
  return rymOk;
}

constexpr bool IsHat(int op) { return op == kAdvTophat || op == kAdvBlackhat; }

// Dilates the source into the destination, erodes it into the intermediate image and leaves their
// difference in the destination. Both passes use the first spec, so the mode set by
// rymiMorphSetMode_L has no effect here.
template <typename T, int C>
RymResult LargeGradient(const LargeCall<T, C>& a) {
  using P = AdvPasses<T, C>;
  constexpr int64_t kElem = sizeof(T);
  constexpr bool kFloat = std::is_same_v<T, float>;
  constexpr bool kMultiFloat = kFloat && C > 1;
  RYM_RETURN_IF_ERROR(CheckLimitsFirst(a));
  RYM_RETURN_IF(!a.src || !a.dst || !a.spec || !a.buffer, rymErrNullPointer);
  // The float layouts leave a missing value to their dilation pass.
  RYM_RETURN_IF(!kFloat && (a.word & 0x0F) == rymBorderConstant && !a.value, rymErrNullPointer);
  BorderParts parts;
  // Multi-channel float parses the border word before the size checks, the other layouts after the
  // step checks. A call with both a bad word and a zero width thus gives rymErrBadBorder for three
  // float channels but rymErrBadSize for one.
  if (kMultiFloat) RYM_RETURN_IF_ERROR(ParseMorphBorder(a.word, &parts, rymBorderNeutral));
  const int64_t w = a.roi->width, h = a.roi->height;
  RYM_RETURN_IF(w < 1, rymErrBadSize);
  RYM_RETURN_IF(h < 1, rymErrBadSize);
  RYM_RETURN_IF(a.srcStep < w * kElem || a.dstStep < w * kElem, rymErrBadStep);
  RYM_RETURN_IF((a.srcStep | a.dstStep) & (kElem - 1), rymErrStepNotMultiple);
  if (!kMultiFloat) RYM_RETURN_IF_ERROR(ParseMorphBorder(a.word, &parts, rymBorderNeutral));
  // The erosion reads the source after the dilation has filled the destination, so a shared image
  // would feed it dilated pixels.
  RYM_RETURN_IF(static_cast<const void*>(a.src) == static_cast<const void*>(a.dst), rymErrInPlace);
  LargeSpecView view;
  RYM_RETURN_IF(!ReadLargeSpec(a.spec, &view), rymErrBadSpec);
  const RymSize64 roi = *a.roi;
  int64_t area = 0;
  RYM_RETURN_IF_ERROR(EngineArea(roi, view.callerMask, P::kType, C, &area));
  T* inter = reinterpret_cast<T*>(InterStart(a.buffer, 2 * area, sizeof(T)));
  const int64_t interStep = Align32(roi.width * kElem * C);
  // The high bits are accepted by the parser but removed here; the passes see the kind and the
  // sides.
  const int32_t word = a.word & 0xFF;
  RYM_RETURN_IF_ERROR(P::Large(kMorphDilate, a.src, a.srcStep, a.dst, a.dstStep, &roi, word, a.value, view.first,
                               a.buffer));
  RYM_RETURN_IF_ERROR(
      P::Large(kMorphErode, a.src, a.srcStep, inter, interStep, &roi, word, a.value, view.first, a.buffer));
  const RymSize32 r32{int32_t(roi.width), int32_t(roi.height)};
  // The first operand is subtracted from the second: the erosion from the dilation. The
  // destination serves as operand and result.
  return SubtractImages<T, C>(inter, int32_t(interStep), a.dst, int32_t(a.dstStep), a.dst, int32_t(a.dstStep), r32,
                              false);
}

template <typename T, int C, int kOp>
RymResult LargeOp(const LargeCall<T, C>& a) {
  // `if constexpr` compiles just the branch for kOp. The gradient has its own order of checks and
  // needs no second spec, so it does not share the path below.
  if constexpr (kOp == kAdvGradient) {
    return LargeGradient(a);
  } else {
    constexpr bool kHat = IsHat(kOp);
    if (kHat) RYM_RETURN_IF_ERROR(CheckLimitsFirst(a));
    BorderParts parts;
    RYM_RETURN_IF_ERROR(CheckTwoPass(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.word, a.value, a.spec, a.buffer,
                                     sizeof(T), C, &parts));
    LargeSpecView view;
    RYM_RETURN_IF(!ReadLargeSpec(a.spec, &view), rymErrBadSpec);
    // A hat combines the source with the finished opening or closing, so the source must survive
    // the second pass. A bad spec is reported before this error, whereas bit images test for
    // in-place use first.
    RYM_RETURN_IF(kHat && static_cast<const void*>(a.src) == static_cast<const void*>(a.dst), rymErrInPlace);
    RYM_RETURN_IF_ERROR(MorphTwoPass_L(a, FirstPassOp(kOp), parts, view));
    if (!kHat) return rymOk;
    const RymSize32 r32{int32_t(a.roi->width), int32_t(a.roi->height)};
    const int32_t ss = int32_t(a.srcStep), ds = int32_t(a.dstStep);
    // The destination holds the opening here and is taken from the source. For the black-hat the
    // roles swap and the source is taken from the closing.
    if (kOp == kAdvTophat) return SubtractImages<T, C>(a.dst, ds, a.src, ss, a.dst, ds, r32, true);
    return SubtractImages<T, C>(a.src, ss, a.dst, ds, a.dst, ds, r32, true);
  }
}

// ---- Bit images ----

// A byte-image call with the bit offsets of the first pixels.
struct BitCall : LargeCall<uint8_t, 1> {
  // Offsets count bits from the start of the row. They stay raw here and are checked for negative
  // values before SetUpBitCall uses them.
  int32_t srcBit;
  int32_t dstBit;
};

// Anything other than kMorphDilate runs the erosion, so callers must pass one of the two
// operations.
RymResult BitPassL(int32_t op, const uint8_t* s, int64_t ss, int32_t so, uint8_t* d, int64_t ds, int32_t dof,
                   const RymSize64* roi, int32_t word, const uint8_t* value, const RymDilateErodeSpec* spec,
                   uint8_t* buf) {
  return op == kMorphDilate ? rymiDilate_1u_C1R_L(s, ss, so, d, ds, dof, roi, word, value, spec, buf)
                            : rymiErode_1u_C1R_L(s, ss, so, d, ds, dof, roi, word, value, spec, buf);
}

// A bit call's first pixels, spec and intermediate image, once its own checks have passed;
// then (in this order) an in-place call where refused, and a bad spec.
struct BitSetup {
  BitPos src, dstPos;
  uint8_t* dst;
  LargeSpecView view;
  RymSize64 roi;
  uint8_t* inter;
};
RymResult SetUpBitCall(const BitCall& a, bool refuseInPlace, BitSetup* s) {
  s->src = MoveBits(a.src, a.srcBit, 0);
  s->dstPos = MoveBits(a.dst, a.dstBit, 0);
  s->dst = const_cast<uint8_t*>(s->dstPos.row);
  // Row pointers are compared without the bit positions, so images that start in the same byte are
  // refused even at different bits.
  RYM_RETURN_IF(refuseInPlace && s->src.row == s->dst, rymErrInPlace);
  RYM_RETURN_IF(!ReadLargeSpec(a.spec, &s->view), rymErrBadSpec);
  s->roi = *a.roi;
  int64_t area = 0;
  RYM_RETURN_IF_ERROR(EngineArea(s->roi, s->view.callerMask, rymElem1u, 1, &area));
  // The intermediate image of bits is addressed as bytes, so it starts right after the engine's
  // area with no alignment step.
  s->inter = a.buffer + 2 * area;
  return rymOk;
}

// The bit counterpart of MorphTwoPass_L, with the hats finished in the same function. `hat` both
// refuses in-place calls and selects the final combination, while firstOp tells the top-hat from
// the black-hat.
RymResult MorphTwoPass_1u_L(const BitCall& a, int32_t firstOp, bool hat) {
  BorderParts parts;
  RYM_RETURN_IF_ERROR(CheckTwoPass(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.word, a.value, a.spec, a.buffer, 1, 1,
                                   &parts));
  const int64_t w = a.roi->width, h = a.roi->height;
  // The passes refuse these before writing; the widened source start needs them sound.
  RYM_RETURN_IF(a.srcBit < 0 || a.dstBit < 0, rymErrBadSize);
  BitSetup s;
  RYM_RETURN_IF_ERROR(SetUpBitCall(a, hat, &s));
  int64_t ax, ay, mw, mh;
  SecondMaskGeometry(s.view.second, true, &ax, &ay, &mw, &mh);
  const TwoPassPlan plan = PlanTwoPass(a.word, parts, s.roi, ax, ay, mw, mh);
  // One byte of row space a pixel.
  const int64_t interStep = plan.widened ? plan.region.width : Align32(s.roi.width);
  // Rows are moved by bytes and columns by bits: the start goes up plan.top steps, then left by
  // plan.left pixels, which may lead into an earlier byte.
  const BitPos start = MoveBits(s.src.row - plan.top * a.srcStep, s.src.bit, -plan.left);
  RYM_RETURN_IF_ERROR(BitPassL(firstOp, start.row, a.srcStep, start.bit, s.inter, interStep, 0, &plan.region,
                               plan.word1, a.value, s.view.first, a.buffer));
  const BitPos mid = MoveBits(s.inter + plan.top * interStep, 0, plan.left);
  RYM_RETURN_IF_ERROR(BitPassL(OtherOp(firstOp), mid.row, interStep, mid.bit, s.dst, a.dstStep, s.dstPos.bit,
                               &s.roi, plan.word2, a.value, s.view.second, a.buffer));
  // On bits the subtraction becomes AND NOT. The top-hat keeps source bits absent from the
  // opening: source 1 and opening 0 give 1. The black-hat below keeps closing bits absent from the
  // source.
  if (hat && firstOp == kMorphErode)
    AndNotBits(s.src.row, a.srcStep, s.src.bit, s.dst, a.dstStep, s.dstPos.bit, s.dst, a.dstStep, s.dstPos.bit, w,
               h);
  if (hat && firstOp == kMorphDilate)
    AndNotBits(s.dst, a.dstStep, s.dstPos.bit, s.src.row, a.srcStep, s.src.bit, s.dst, a.dstStep, s.dstPos.bit, w,
               h);
  return rymOk;
}

// Works like the byte gradient, with the dilation in the destination and the erosion in the
// intermediate image, but with its own checks: negative bit offsets are reported before a missing
// constant value.
RymResult BitGradient_L(const BitCall& a) {
  RYM_RETURN_IF_ERROR(CheckLimitsFirst(a));
  RYM_RETURN_IF(!a.src || !a.dst || !a.spec || !a.buffer, rymErrNullPointer);
  RYM_RETURN_IF(a.srcBit < 0 || a.dstBit < 0, rymErrBadSize);
  RYM_RETURN_IF((a.word & 0x0F) == rymBorderConstant && !a.value, rymErrNullPointer);
  const int64_t w = a.roi->width, h = a.roi->height;
  RYM_RETURN_IF(w < 1 || h < 1, rymErrBadSize);
  // The step must hold the row's bits rounded up to whole bytes, so 9 pixels need 2. This is
  // looser than the byte per pixel that CheckTwoPass asks of the other bit operations.
  RYM_RETURN_IF(a.srcStep < (w + 7) >> 3 || a.dstStep < (w + 7) >> 3, rymErrBadStep);
  BorderParts parts;
  RYM_RETURN_IF_ERROR(ParseMorphBorder(a.word, &parts, rymBorderNeutral));
  // The parser alone would not settle this: the mirror rule is refused explicitly for the bit
  // gradient.
  RYM_RETURN_IF(parts.kind == rymBorderMirror, rymErrBadBorder);
  BitSetup s;
  RYM_RETURN_IF_ERROR(SetUpBitCall(a, true, &s));
  const int64_t interStep = Align32(w);
  RYM_RETURN_IF_ERROR(BitPassL(kMorphDilate, s.src.row, a.srcStep, s.src.bit, s.dst, a.dstStep, s.dstPos.bit, &s.roi,
                               a.word, a.value, s.view.first, a.buffer));
  // The erosion is written at the destination's bit position rather than at bit 0, so both
  // operands of the AND NOT below have the same alignment within their bytes.
  RYM_RETURN_IF_ERROR(BitPassL(kMorphErode, s.src.row, a.srcStep, s.src.bit, s.inter, interStep, s.dstPos.bit,
                               &s.roi, a.word, a.value, s.view.first, a.buffer));
  // Keeps the bits set in the dilation but not in the erosion, the one-bit form of dilation minus
  // erosion.
  AndNotBits(s.dst, a.dstStep, s.dstPos.bit, s.inter, interStep, s.dstPos.bit, s.dst, a.dstStep, s.dstPos.bit, w, h);
  return rymOk;
}

template <int kOp>
RymResult BitLargeOp(const BitCall& a) {
  if constexpr (kOp == kAdvGradient) {
    return BitGradient_L(a);
  } else {
    constexpr bool kHat = IsHat(kOp);
    if (kHat) RYM_RETURN_IF_ERROR(CheckLimitsFirst(a));
    return MorphTwoPass_1u_L(a, FirstPassOp(kOp), kHat);
  }
}

}  // namespace

// ---- Spec, sizes and mode ----

extern "C" RYM_API RymResult rymiMorphGetSpecSize_L(const RymSize64* roiSize, const RymSize64* maskSize, RymElemType dataType,
                                                    int numChannels, int64_t* pSpecSize) {
  RYM_RETURN_IF(!pSpecSize || !roiSize || !maskSize, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckSpecArgs(*roiSize, *maskSize, dataType, numChannels));
  int64_t bytes = 0;
  RYM_RETURN_IF_ERROR(SpecBytes(*roiSize, *maskSize, &bytes));
  *pSpecSize = bytes;
  return rymOk;
}

namespace {
// Work-buffer bytes of the compound forms with 64-bit sizes (after the argument checks): the
// one rule by which the buffer query and Init decide "too large".
RymResult LargeBufferBytes(const RymSize64& roi, const RymSize64& mask, int32_t dataType, int32_t numChannels,
                           int64_t* pBytes) {
  int64_t area = 0;
  RYM_RETURN_IF_ERROR(EngineArea(roi, mask, dataType, numChannels, &area));
  RymSize64 region;
  // Opening and closing widen the intermediate image by at most the mask size less one per axis,
  // so a region widened twice bounds it.
  RYM_RETURN_IF_ERROR(Widened(roi, mask, 2, &region));
  const int64_t unit = ElemBytesOf(dataType) * numChannels;
  int64_t rowBytes = 0, interBytes = 0, total = 0;
  // The order matters because `||` stops at the first failure: rowBytes is known to leave room for
  // rounding before Align32, and area is known to be doublable before 2 * area. For 100 x 50
  // one-channel 8u pixels and a 3x3 mask the image part is 104 x 54, with rows rounded to 128
  // bytes: 6912 bytes.
  RYM_RETURN_IF(__builtin_mul_overflow(region.width, unit, &rowBytes) || rowBytes > INT64_MAX - 31 ||
                    __builtin_mul_overflow(region.height, Align32(rowBytes), &interBytes) || area > INT64_MAX / 2 ||
                    __builtin_add_overflow(interBytes, 2 * area + InterSlack(ElemBytesOf(dataType)), &total),
                rymErrSizeOverLimit);
  *pBytes = total;
  return rymOk;
}
}  // namespace

extern "C" RYM_API RymResult rymiMorphGetBufferSize_L(const RymSize64* roiSize, const RymSize64* maskSize,
                                                      RymElemType dataType, int numChannels, int64_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize || !roiSize || !maskSize, rymErrNullPointer);
  const RymSize64 roi = *roiSize, mask = *maskSize;
  RYM_RETURN_IF_ERROR(CheckSpecArgs(roi, mask, dataType, numChannels));
  int64_t total = 0;
  RYM_RETURN_IF_ERROR(LargeBufferBytes(roi, mask, dataType, numChannels, &total));
  *pBufferSize = total;
  return rymOk;
}

// Builds both specs inside the caller's block, which must have the size given by
// rymiMorphGetSpecSize_L. The order is header, first spec, reflected spec, turned mask. The block
// must stay at its address, since the header stores pointers into it.
extern "C" RYM_API RymResult rymiMorphInit_L(const RymSize64* roiSize, const uint8_t* pMask, const RymSize64* maskSize,
                                             RymElemType dataType, int numChannels, RymMorphSpec* pSpec) {
  RYM_RETURN_IF(!pMask, rymErrNullPointer);
  RYM_RETURN_IF(!pSpec || !roiSize || !maskSize, rymErrNullPointer);
  const RymSize64 roi = *roiSize, mask = *maskSize;
  RYM_RETURN_IF_ERROR(CheckSpecArgs(roi, mask, dataType, numChannels));
  int64_t total = 0;
  RYM_RETURN_IF_ERROR(SpecBytes(roi, mask, &total));
  // The buffer query's rule too: a region it refuses gets no spec.
  int64_t bufferBytes = 0;
  RYM_RETURN_IF_ERROR(LargeBufferBytes(roi, mask, dataType, numChannels, &bufferBytes));
  // One widening is enough for the specs, as the first pass covers at most the region plus one
  // reach of the mask.
  RymSize64 region;
  RYM_RETURN_IF_ERROR(Widened(roi, mask, 1, &region));
  int64_t s = 0;
  RYM_RETURN_IF_ERROR(rymiErodeGetSpecSize_L(&region, &mask, &s));
  uint8_t* base = reinterpret_cast<uint8_t*>(pSpec);
  uint8_t* first = base + kLargeSpecHeader;
  uint8_t* reflected = first + s;
  uint8_t* turned = first + 2 * s;
  const int64_t n = mask.width * mask.height;
  // For even sides the anchor is the lower of the two middle positions: width 4 gives 1. The
  // turned anchor below is then 4 - 1 - 1 = 2, the same mask element after the turn.
  const RymPoint32 anchor{int32_t((mask.width - 1) >> 1), int32_t((mask.height - 1) >> 1)};
  RYM_RETURN_IF_ERROR(InitDilateErodeSpec_L(&region, pMask, &mask, first, 0, anchor));
  // Reversing the whole row-major array turns the mask by 180 degrees: rows a b c and d e f become
  // f e d and c b a.
  for (int64_t i = 0; i < n; ++i) turned[i] = pMask[n - 1 - i];
  // The turned mask takes its zero column or row at the end and the turned bit anchor: the
  // exact 180-degree turn about the common anchor, also for even sizes.
  const RymPoint32 turnedAnchor{int32_t(mask.width - 1 - anchor.x), int32_t(mask.height - 1 - anchor.y)};
  RYM_RETURN_IF_ERROR(InitDilateErodeSpec_L(&region, turned, &mask, reflected, 1, turnedAnchor));
  // The header is filled after both specs have been built, so a failure above returns before any
  // of its pointers are stored. The reflected spec starts as the active one, which equals mode 0.
  std::memset(base, 0, size_t(kLargeSpecHeader));
  StoreField<uint8_t*>(base, kLargeFirst, first);
  StoreField<uint8_t*>(base, kLargeActive, reflected);
  StoreField<uint8_t*>(base, kLargeReflected, reflected);
  return rymOk;
}

extern "C" RYM_API RymResult rymiMorphSetMode_L(int mode, RymMorphSpec* pSpec) {
  RYM_RETURN_IF(!pSpec, rymErrNullPointer);
  // Any bit besides the lowest is refused, leaving modes 0 and 1.
  RYM_RETURN_IF(mode & ~1, rymErrBadMode);
  // Mode 1 makes the second pass reuse the first mask, mode 0 returns to the turned one. Just the
  // pointer changes, so the mode can be switched repeatedly after Init; the header is read
  // unchecked here.
  StoreField<const uint8_t*>(pSpec, kLargeActive,
                             LoadField<const uint8_t*>(pSpec, (mode & 1) ? kLargeFirst : kLargeReflected));
  return rymOk;
}

// ---- The export grid ----

#define RYM_LARGE_DEFINE_OP(Name, Op, N, T, C)                                                                   \
  extern "C" RYM_API RymResult rymiMorph##Name##_##N##_L(const T* pSrc, int64_t srcStep, T* pDst,                \
                                                         int64_t dstStep, const RymSize64* roiSize,              \
                                                         int borderType, const T* pBorderValue,                  \
                                                         const RymMorphSpec* pSpec, uint8_t* pBuffer) {          \
    return LargeOp<T, C, Op>(                                                                                    \
        LargeCall<T, C>{pSrc, srcStep, pDst, dstStep, roiSize, borderType, pBorderValue, pSpec, pBuffer});       \
  }
// Produces one function per operation for a single pixel layout. TYPE is part of the form list's
// signature and is not used here.
#define RYM_LARGE_DEFINE_EXPORTS(N, T, C, TYPE) RYM_ADV_OPS(RYM_LARGE_DEFINE_OP, N, T, C)
RYM_MORPH_FORMS(RYM_LARGE_DEFINE_EXPORTS)
#undef RYM_LARGE_DEFINE_EXPORTS
#undef RYM_LARGE_DEFINE_OP

#define RYM_LARGE_DEFINE_BIT_OP(Name, Op)                                                                        \
  extern "C" RYM_API RymResult rymiMorph##Name##_1u_C1R_L(                                                       \
      const uint8_t* pSrc, int64_t srcStep, int srcBitOffset, uint8_t* pDst, int64_t dstStep, int dstBitOffset,  \
      const RymSize64* roiSize, int borderType, const uint8_t* pBorderValue, const RymMorphSpec* pSpec,          \
      uint8_t* pBuffer) {                                                                                        \
    return BitLargeOp<Op>(                                                                                      \
        BitCall{{pSrc, srcStep, pDst, dstStep, roiSize, borderType, pBorderValue, pSpec, pBuffer}, srcBitOffset, \
                dstBitOffset});                                                                                  \
  }
RYM_ADV_OPS(RYM_LARGE_DEFINE_BIT_OP)
#undef RYM_LARGE_DEFINE_BIT_OP

}  // namespace rym
