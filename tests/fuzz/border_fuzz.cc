// Copies with border (constant, replicate, mirror; out of place and in place) under random
// sizes, borders, steps and values: each call's status against the documented checks, the
// image against the tests' reference, nothing written on error, the source never written,
// and every buffer exactly as large as the call's arguments say.
#include <cstdint>
#include <cstring>
#include <vector>

#include "border/border.h"
#include "fuzz/fuzz_support.h"
#include "support/border_reference.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;
using rymtest::Border;

// One call shape for every entry point; value holds one element per channel.
using FormFn = RymResult (*)(const void* src, int srcStep, RymSize32 s, void* dst, int dstStep,
                             RymSize32 d, int top, int left, const void* value);

// Drives the border copies through a table of forms that share one type-erased call shape. Each
// run picks a form, builds an image with random margins, and computes the expected picture before
// the call, because in place the source lies inside the destination. One argument may then be
// spoiled, and the status model is applied to the arguments as finally passed. The result is
// checked in order: status, untouched source, then either an unchanged destination or matching
// rows and intact padding.
struct Form {
  const char* name;
  Border rule;
  int elem, channels;
  FormFn fn;
  int pixel() const { return elem * channels; }
};

// Reads the constant for the single-channel forms, which take it by value; a null pointer yields
// zero instead of being read.
template <typename T>
T ValueOf(const void* p) {
  T v{};
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

// The leading comma belongs to the argument. Replicate and mirror pass nothing for VALUE, so their
// calls end after the left margin with no stray comma.
#define FUZZ_VALUE_ARG_1(T) , ValueOf<T>(value)
#define FUZZ_VALUE_ARG_3(T) , static_cast<const T*>(value)
#define FUZZ_VALUE_ARG_4(T) , static_cast<const T*>(value)
// Pastes the entry point's name from its parts: CopyMirrorBorder with E 8u and C 3 becomes
// rym::CopyMirrorBorder_8u_C3R. The lambda captures nothing, so it converts to the plain function
// pointer in the table.
#define FUZZ_FORM(RULE, NAME, E, T, C, VALUE)                                                      \
  Form{#NAME "_" #E "_C" #C "R", RULE, int(sizeof(T)), C,                                        \
       [](const void* s, int ss, RymSize32 sz, void* d, int ds, RymSize32 dz, int t, int l,      \
          const void* value) {                                                                   \
         (void)value;                                                                            \
         return rym::NAME##_##E##_C##C##R(static_cast<const T*>(s), ss, sz, static_cast<T*>(d),  \
                                          ds, dz, t, l VALUE);                                   \
       }},
// Adds one entry per border rule for an element type and channel count. A new channel count also
// needs its own FUZZ_VALUE_ARG macro, as the name is pasted from C.
#define FUZZ_FORMS(E, T, C)                                                            \
  FUZZ_FORM(Border::kConstant, CopyConstBorder, E, T, C, FUZZ_VALUE_ARG_##C(T))        \
  FUZZ_FORM(Border::kReplicate, CopyReplicateBorder, E, T, C, )                         \
  FUZZ_FORM(Border::kMirror, CopyMirrorBorder, E, T, C, )

const Form kForms[] = {RYM_BORDER_FORMS(FUZZ_FORMS)};

// The documented checks, in order (the in-place form is chosen before them).
RymResult ExpectedStatus(const Form& f, bool inPlace, const void* src, int srcStep, RymSize32 s,
                         const void* dst, int dstStep, RymSize32 d, int top, int left,
                         const void* value) {
  // In place only the destination pointer and step count; the source step is not looked at.
  if (inPlace) {
    if (!dst) return rymErrNullPointer;
    if (dstStep < 1) return rymErrBadStep;
  } else {
    if (!src || !dst) return rymErrNullPointer;
    if (srcStep < 1 || dstStep < 1) return rymErrBadStep;
  }
  // The sums are taken in 64 bits: a left margin of INT32_MAX plus a width of 10 would overflow an
  // int, but here it simply exceeds the destination width.
  const bool fits = s.width >= 1 && s.height >= 1 && d.width >= 1 && d.height >= 1 && top >= 0 &&
                    left >= 0 && int64_t(s.width) + left <= d.width &&
                    int64_t(s.height) + top <= d.height;
  if (!fits) return rymErrBadSize;
  // Comes last, so a bad size wins over a missing constant. Replicate and mirror never need the
  // value.
  if (f.rule == Border::kConstant && f.channels > 1 && !value) return rymErrNullPointer;
  return rymOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const Form& f = kForms[in.Int(0, int64_t(std::size(kForms)) - 1)];
  // The constant border is run only out of place.
  const bool inPlace = f.rule != Border::kConstant && in.OneIn(2);
  const int P = f.pixel();
  int srcW = int(in.Int(1, 64)), srcH = int(in.Int(1, 64));
  const int top = int(in.Int(0, 48)), left = int(in.Int(0, 48));
  const int right = int(in.Int(0, 48)), bottom = int(in.Int(0, 48));
  RymSize32 s{srcW, srcH};
  RymSize32 d{left + srcW + right, top + srcH + bottom};
  // Steps of at least a row (the source's may also be shorter, when out of place: its rows
  // then overlap, which reading allows).
  int srcStep = srcW * P + int(in.Int(0, 20));
  // With 4 pixels of 3 bytes, 2 rows and a step of 5, the rows overlap and the source spans 5 + 12
  // = 17 bytes.
  if (!inPlace && in.OneIn(8)) srcStep = int(in.Int(1, srcW * P));
  const int dstStep = d.width * P + int(in.Int(0, 20));
  const size_t srcBytes = size_t(srcH - 1) * size_t(srcStep) + size_t(srcW) * P;
  // The last row ends at its last pixel, without padding, so the buffer stops exactly where the
  // image does.
  const size_t dstBytes = size_t(d.height - 1) * size_t(dstStep) + size_t(d.width) * P;

  rymtest::Rng rng(in.Bits32());
  Exact dst(dstBytes, size_t(in.Int(0, 15)));
  Exact src(inPlace ? 1 : srcBytes, size_t(in.Int(0, 15)));
  Exact value{size_t(P)};
  // Must precede the reference: in place, these bytes are also the source image.
  rng.FillBytes(dst.data(), dst.size());
  rng.FillBytes(src.data(), src.size());
  rng.FillBytes(value.data(), value.size());
  // Where the source region sits in the destination: with top 2, left 3, a step of 100 and 4-byte
  // pixels, 212 bytes in.
  uint8_t* inner = dst.data() + int64_t(top) * dstStep + int64_t(left) * P;

  // The source as the reference reads it: in place, the region inside the destination.
  const uint8_t* refSrc = inPlace ? inner : src.data();
  const int refStep = inPlace ? dstStep : srcStep;
  std::vector<uint8_t> expected(size_t(d.width) * P * d.height);
  // Treats a pixel as P separate bytes, which works for every element type because a border copy
  // moves values without arithmetic. The expected image is packed, with no padding.
  rymtest::ReferenceBorderImage<uint8_t>(f.rule, P, refSrc, refStep, srcW, srcH, expected.data(),
                                         int64_t(d.width) * P, d.width, d.height, top, left,
                                         value.data());

  // Now and then one argument spoiled; the call must then fail and write nothing.
  const void* pSrc = inPlace ? static_cast<const void*>(inner) : src.data();
  void* pDst = inPlace ? static_cast<void*>(inner) : dst.data();
  const void* pValue = value.data();
  int callSrcStep = inPlace ? int(in.Int(-5, 5)) : srcStep;  // ignored in place
  int callDstStep = dstStep;
  int callTop = top, callLeft = left;
  if (in.OneIn(4)) {
    switch (in.Int(0, 9)) {
      // In place both pointers are cleared together, so that they stay equal; clearing one would
      // turn the call into an out-of-place one.
      case 0: pSrc = nullptr; if (inPlace) pDst = nullptr; break;
      case 1: pDst = nullptr; if (inPlace) pSrc = nullptr; break;
      // Spoils only an out-of-place call. In place the step is ignored, and the status model then
      // still expects success.
      case 2: callSrcStep = int(in.Int(-3, 0)); break;
      case 3: callDstStep = int(in.Int(-3, 0)); break;
      case 4: s.width = int(in.Int(-2, 0)); break;
      case 5: s.height = int(in.Int(-2, 0)); break;
      case 6:
        if (in.OneIn(2)) {
          // One pixel too narrow for the margin and the source; the other branch does the same for
          // the height.
          d.width = left + srcW - 1;
        } else {
          d.height = top + srcH - 1;
        }
        break;
      case 7: (in.OneIn(2) ? callTop : callLeft) = int(in.Pick<int>({-1, -7, INT32_MIN})); break;
      case 8: if (f.channels > 1) pValue = nullptr; break;  // one channel: by value
      // Both values are at the limit, so the margin plus any positive width fits only if the sum
      // wraps in 32 bits.
      case 9: callLeft = INT32_MAX; d.width = INT32_MAX; break;
    }
  }
  const RymResult want = ExpectedStatus(f, inPlace, pSrc, callSrcStep, s, pDst, callDstStep, d,
                                        callTop, callLeft, pValue);
  // Taken after the expected image and right before the call, so any later difference comes from
  // the call.
  const std::vector<uint8_t> dstBefore = dst.Bytes(), srcBefore = src.Bytes();
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = f.fn(pSrc, callSrcStep, s, pDst, callDstStep, d, callTop, callLeft, pValue);
  }
  RYM_FUZZ_CHECK(got == want, "%s on %s%s: status %d, expected %d (src %dx%d, dst %dx%d, top %d, left %d)",
                 f.name, target, inPlace ? " in place" : "", int(got), int(want), s.width,
                 s.height, d.width, d.height, callTop, callLeft);
  // Checked whatever the status was. In place this buffer is a single unused byte, and the row
  // comparison covers the real source.
  RYM_FUZZ_CHECK(src.Bytes() == srcBefore, "%s on %s wrote its source", f.name, target);
  if (want != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == dstBefore, "%s on %s: status %d but the destination changed",
                   f.name, target, int(got));
    return 0;
  }
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* row = dst.data() + int64_t(y) * dstStep;
    const size_t rowBytes = size_t(d.width) * P;
    const uint8_t* want = expected.data() + y * rowBytes;
    const int64_t at = rymfuzz::FirstDifference(row, want, rowBytes);
    RYM_FUZZ_CHECK(at < 0,
                   "%s on %s%s: row %d byte %lld is 0x%02X, the reference 0x%02X (src %dx%d at "
                   "%d,%d in %dx%d)",
                   f.name, target, inPlace ? " in place" : "", y, (long long)at, row[at], want[at],
                   srcW, srcH, left, top, d.width, d.height);
    // The last row has no padding to check, and reading past it would leave the buffer.
    if (y + 1 < d.height) {
      RYM_FUZZ_CHECK(std::memcmp(row + rowBytes, dstBefore.data() + y * size_t(dstStep) + rowBytes,
                                 size_t(dstStep) - rowBytes) == 0,
                     "%s on %s: the padding after row %d changed", f.name, target, y);
    }
  }
  return 0;
}
