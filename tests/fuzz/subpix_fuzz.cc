// Sub-pixel copies, plain and clipped, under random forms, sizes, steps, addresses, offsets,
// centres, scale factors and values: each call's status against the documented check order,
// the window (and the clipped copy's points) against the tests' scalar model byte for byte,
// nothing written on error, and every buffer exactly as large as its arguments say (the
// plain copy's source holds (W + 1) x (H + 1) pixels, the clipped copy's only its region).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "flow/subpix/subpix_reference.h"
#include "fuzz/fuzz_steps.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::DrawStep;
using rymfuzz::Input;
using rymfuzz::Span;
using subpixref::Kind;

// Turns each fuzz input into one sub-pixel copy call and checks the outcome against predicted
// rules and a scalar model. The entry point draws the clipped flag and the Kind, and Run passes
// the pixel types on to Plain or Clipped. These draw the arguments, predict the status, size the
// buffers by that prediction, call through PlainCall or IntersectCall, and compare status, points
// and pixels. The draws share one Input, so their order decides which case an input stands for.
// These names are indexed by int(kind) and must follow Kind's numbering.
const char* const kNames[] = {"8u", "8u16u", "8u32f", "16u", "16u32f", "32f"};

// Two of the eight draws leave the ordinary range of -4 to 4 in steps of 1/1024: one picks edge
// values, the other reaches about 976 either way. Infinity and NaN must lead to rymErrBadArgument,
// while the tiny values and those next to 1 stay valid.
float DrawOffset(Input& in) {
  switch (in.Int(0, 7)) {
    case 0:
      return in.Pick<float>({0.0f, -0.0f, 1.0f, -1.0f, 1e-7f, -1e-7f, 0.99999994f, -0.99999994f, 0.5f, 1e-10f,
                             std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()});
    // Integers up to 1000000 fit a float exactly and 1024 is a power of two, so the quotient
    // carries no rounding of its own.
    case 1: return float(in.Int(-1000000, 1000000)) / 1024.0f;
    default: return float(in.Int(-4096, 4096)) / 1024.0f;
  }
}

// A centre coordinate for a window of w over a source side of n: mostly near the source,
// sometimes far outside, rarely not finite.
float DrawCentre(Input& in, int w, int n) {
  // The bad-size cases pass sides of 0 or below. Without the clamp a range could turn over: n = w
  // = -2 would ask for a number from 4 to -4 in case 2.
  w = w < 1 ? 1 : w;
  n = n < 1 ? 1 : n;
  switch (in.Int(0, 15)) {
    case 0:
      // The first two must be refused as not finite. The finite ones lie beyond int32 yet still
      // count as valid arguments, so the call has to place the window without failing.
      return in.Pick<float>({std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::quiet_NaN(),
                             -1e15f, 1e15f, -3e9f, 3e9f});
    case 1: return float(in.Int(-n - 2 * w - 8, 2 * n + 2 * w + 8));
    // Puts the centre on a half or a hair off a whole number. The hair survives only near zero: 0
    // + 1e-7 stays apart, while 2 + 1e-7 rounds back to 2 in float.
    case 2: return float(in.Int(-n - w, n + w)) + in.Pick<float>({0.5f, -0.5f, 1e-7f, -1e-7f, 0.99999994f});
    default: return float(in.Int(-(n + w + 4) * 64, (n + w + 4) * 64)) / 64.0f;
  }
}

// Writes whole elements and leaves a shorter tail alone. For the one-byte buffer of a failing call
// a 16-bit or float type therefore writes nothing.
template <typename T>
void FillPixels(Input& in, uint8_t* p, size_t bytes) {
  auto next = in.ValueSource<T>();
  for (size_t i = 0; i + sizeof(T) <= bytes; i += sizeof(T)) {
    const T v = next();
    std::memcpy(p + i, &v, sizeof v);
  }
}

// Drawn for every kind so that both callers log and pass the same arguments, but only the 8u16u
// calls take it. A quarter of the draws come from a list that goes well past the usual -2 to 16.
int DrawScale(Input& in) {
  if (in.OneIn(4)) return in.Pick<int>({-40, -15, -14, -1, 17, 18, 31, 32, 50});
  return int(in.Int(-2, 16));
}

// Picks the entry point from the two pixel types at compile time. The order of the tests matters:
// 8u to float is what remains once the 8u and 16u destinations are taken, and a float source is
// what remains at the end. The discarded branches are not instantiated, so the pointers need to
// fit just the chosen function.
template <typename S, typename D>
RymResult PlainCall(const S* s, int ss, D* d, int ds, RymSize32 r, float dx, float dy, int sf) {
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint8_t>) {
    return rymiCopySubpix_8u_C1R(s, ss, d, ds, r, dx, dy);
  } else if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>) {
    return rymiCopySubpix_8u16u_C1R_Sfs(s, ss, d, ds, r, dx, dy, sf);
  } else if constexpr (std::is_same_v<S, uint8_t>) {
    return rymiCopySubpix_8u32f_C1R(s, ss, d, ds, r, dx, dy);
  } else if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, uint16_t>) {
    return rymiCopySubpix_16u_C1R(s, ss, d, ds, r, dx, dy);
  } else if constexpr (std::is_same_v<S, uint16_t>) {
    return rymiCopySubpix_16u32f_C1R(s, ss, d, ds, r, dx, dy);
  } else {
    return rymiCopySubpix_32f_C1R(s, ss, d, ds, r, dx, dy);
  }
}

// Makes the same choice by types as PlainCall, with the source region, the window's centre and the
// two result points added.
template <typename S, typename D>
RymResult IntersectCall(const S* s, int ss, RymSize32 sr, D* d, int ds, RymSize32 r, RymPoint32f pt, RymPoint32* mn,
                        RymPoint32* mx, int sf) {
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint8_t>) {
    return rymiCopySubpixIntersect_8u_C1R(s, ss, sr, d, ds, r, pt, mn, mx);
  } else if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>) {
    return rymiCopySubpixIntersect_8u16u_C1R_Sfs(s, ss, sr, d, ds, r, pt, mn, mx, sf);
  } else if constexpr (std::is_same_v<S, uint8_t>) {
    return rymiCopySubpixIntersect_8u32f_C1R(s, ss, sr, d, ds, r, pt, mn, mx);
  } else if constexpr (std::is_same_v<S, uint16_t> && std::is_same_v<D, uint16_t>) {
    return rymiCopySubpixIntersect_16u_C1R(s, ss, sr, d, ds, r, pt, mn, mx);
  } else if constexpr (std::is_same_v<S, uint16_t>) {
    return rymiCopySubpixIntersect_16u32f_C1R(s, ss, sr, d, ds, r, pt, mn, mx);
  } else {
    return rymiCopySubpixIntersect_32f_C1R(s, ss, sr, d, ds, r, pt, mn, mx);
  }
}

// A buffer's distance past a 16-byte boundary: any whole number of elements. The scalar
// row ends of these kernels read and write elements in place, so an image that is not
// element-aligned is left out here.
template <typename T>
size_t Offset(Input& in) {
  // Gives 0 to 15 bytes for 8u, 0 to 14 in twos for 16u, and 0, 4, 8 or 12 for float.
  return sizeof(T) * size_t(in.Int(0, 15 / int64_t(sizeof(T))));
}

// Bytes of h rows of `row` bytes at `step` (one byte where the call must fail untouched).
// Compares the window's pixels with the model's and checks the gaps between rows.
void CompareWindow(const char* what, const Exact& dst, const std::vector<uint8_t>& before, const Exact& want,
                   int64_t w, int64_t h, int dstStep, int elem) {
  for (int64_t y = 0; y < h; ++y) {
    const int64_t at = y * dstStep;
    const int64_t diff = rymfuzz::FirstDifference(dst.data() + at, want.data() + at, size_t(w * elem));
    RYM_FUZZ_CHECK(diff < 0, "%s: row %lld differs from the model at byte %lld", what, (long long)y, (long long)diff);
    // The last row is left out because the destination ends with its last pixel. With w = 3, elem
    // = 2 and a step of 10, bytes 6 to 9 of each earlier row must still hold their old values.
    if (y + 1 < h)
      for (int64_t b = w * elem; b < dstStep; ++b)
        RYM_FUZZ_CHECK(dst.data()[at + b] == before[size_t(at + b)], "%s wrote between rows", what);
  }
}

// Works out the expected status before the call by testing the arguments in the documented order,
// and compares pixels only if that status is rymOk.
template <typename S, typename D>
void Plain(Input& in, Kind kind) {
  const char* name = kNames[int(kind)];
  const int se = int(sizeof(S)), de = int(sizeof(D));
  RymSize32 roi{int(in.Int(1, 64)), int(in.Int(1, 64))};
  if (in.OneIn(32)) roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) roi.height = int(in.Int(-2, 0));
  const bool nullSrc = in.OneIn(64), nullDst = in.OneIn(64);
  // Widened to 64 bits so that the row and buffer sizes below are not computed in int.
  const int64_t w = roi.width, h = roi.height;
  const int srcStep = DrawStep(in, w * se, se, 4), dstStep = DrawStep(in, w * de, de, 4);
  const float dx = DrawOffset(in), dy = DrawOffset(in);
  const int sf = DrawScale(in);
  RymResult expected = rymOk;
  // The first rule that matches wins, so a null source with a zero width expects
  // rymErrNullPointer. For 16u pixels and a width of 5, a step of 9 is too short and gives
  // rymErrBadStep although it is odd too; a step of 11 gives rymErrStepNotMultiple.
  if (nullSrc || nullDst) expected = rymErrNullPointer;
  else if (h < 1 || w < 1) expected = rymErrBadSize;
  else if (srcStep < w * se || dstStep < w * de) expected = rymErrBadStep;
  else if ((srcStep % se) || (dstStep % de)) expected = rymErrStepNotMultiple;
  else if (!std::isfinite(dx) || !std::isfinite(dy)) expected = rymErrBadArgument;
  // Also sets the buffer sizes: a call that must fail gets one byte each. A valid 3x2 copy from 8u
  // at step 8 gets 2 * 8 + 4 = 20 source bytes, two full steps and the four pixels of the extra
  // row.
  const bool ok = expected == rymOk;
  // (W + 1) x (H + 1) pixels: H full rows and W + 1 pixels of the last.
  Exact src(ok ? size_t(h * srcStep + (w + 1) * se) : 1, Offset<S>(in));
  Exact dst(Span(h, dstStep, w * de, ok), Offset<D>(in));
  FillPixels<S>(in, src.data(), src.size());
  // Taken just before the call. It shows a write after a failure and, after a success, a write
  // between the rows.
  const std::vector<uint8_t> before = dst.Bytes();
  RymResult got;
  {
    // The braces end this scope right after the call, before any check or the model runs.
    rymfuzz::TargetScope scope(in);
    got = PlainCall<S, D>(nullSrc ? nullptr : reinterpret_cast<const S*>(src.data()), srcStep,
                          nullDst ? nullptr : reinterpret_cast<D*>(dst.data()), dstStep, roi, dx, dy, sf);
  }
  // %a prints the offsets as exact hexadecimal floats, so the failing call can be repeated from
  // the message.
  RYM_FUZZ_CHECK(got == expected, "plain %s %dx%d steps %d %d d %a %a: status %d, expected %d", name, roi.width,
                 roi.height, srcStep, dstStep, double(dx), double(dy), got, expected);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), dst.data(), dst.size()) < 0, "plain %s wrote on error",
                   name);
    return;
  }
  // Same size and step as the destination, so one row offset serves both in CompareWindow.
  Exact want(dst.size());
  std::memcpy(want.data(), before.data(), before.size());
  subpixref::CopySubpix<S, D>(kind, reinterpret_cast<const S*>(src.data()), srcStep, reinterpret_cast<D*>(want.data()),
                              dstStep, roi.width, roi.height, dx, dy, sf);
  char what[160];
  std::snprintf(what, sizeof what, "plain %s %dx%d steps %d %d d %a %a sf %d", name, roi.width, roi.height, srcStep,
                dstStep, double(dx), double(dy), sf);
  CompareWindow(what, dst, before, want, w, h, dstStep, de);
}

// Follows Plain's course with a source region and a window of independent sizes. The window may
// hang over the source or miss it entirely, and the points the call reports are checked as well as
// the pixels.
template <typename S, typename D>
void Clipped(Input& in, Kind kind) {
  const char* name = kNames[int(kind)];
  const int se = int(sizeof(S)), de = int(sizeof(D));
  RymSize32 srcRoi{int(in.Int(1, 64)), int(in.Int(1, 64))};
  RymSize32 roi{int(in.Int(1, 64)), int(in.Int(1, 64))};
  if (in.OneIn(48)) srcRoi.width = int(in.Int(-2, 0));
  if (in.OneIn(48)) srcRoi.height = int(in.Int(-2, 0));
  if (in.OneIn(48)) roi.width = int(in.Int(-2, 0));
  if (in.OneIn(48)) roi.height = int(in.Int(-2, 0));
  const bool nullSrc = in.OneIn(64), nullDst = in.OneIn(64), nullMin = in.OneIn(64), nullMax = in.OneIn(64);
  const int64_t sw = srcRoi.width, sh = srcRoi.height, w = roi.width, h = roi.height;
  const int srcStep = DrawStep(in, sw * se, se, 4), dstStep = DrawStep(in, w * de, de, 4);
  // Braced initialisers run from left to right, so x is drawn before y with every compiler.
  const RymPoint32f pt{DrawCentre(in, roi.width, srcRoi.width), DrawCentre(in, roi.height, srcRoi.height)};
  const int sf = DrawScale(in);
  RymResult expected = rymOk;
  if (nullSrc || nullDst || nullMin || nullMax) expected = rymErrNullPointer;
  else if (sh < 1 || sw < 1 || h < 1 || w < 1) expected = rymErrBadSize;
  else if (srcStep < sw * se || dstStep < w * de) expected = rymErrBadStep;
  else if ((srcStep % se) || (dstStep % de)) expected = rymErrStepNotMultiple;
  else if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) expected = rymErrBadArgument;
  const bool ok = expected == rymOk;
  // Holds the region and nothing beyond it, unlike Plain's source with its extra row and column.
  // Pixels the window needs from outside must be made from those inside.
  Exact src(Span(sh, srcStep, sw * se, ok), Offset<S>(in));
  Exact dst(Span(h, dstStep, w * de, ok), Offset<D>(in));
  FillPixels<S>(in, src.data(), src.size());
  const std::vector<uint8_t> before = dst.Bytes();
  // Marker values: after a failure all four coordinates must still be -7.
  RymPoint32 mn{-7, -7}, mx{-7, -7};
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    got = IntersectCall<S, D>(nullSrc ? nullptr : reinterpret_cast<const S*>(src.data()), srcStep, srcRoi,
                              nullDst ? nullptr : reinterpret_cast<D*>(dst.data()), dstStep, roi, pt,
                              nullMin ? nullptr : &mn, nullMax ? nullptr : &mx, sf);
  }
  char what[200];
  std::snprintf(what, sizeof what, "clipped %s src %dx%d step %d, window %dx%d step %d at %a,%a sf %d", name,
                srcRoi.width, srcRoi.height, srcStep, roi.width, roi.height, dstStep, double(pt.x), double(pt.y), sf);
  RYM_FUZZ_CHECK(got == expected, "%s: status %d, expected %d", what, got, expected);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), dst.data(), dst.size()) < 0, "%s wrote on error", what);
    RYM_FUZZ_CHECK(mn.x == -7 && mn.y == -7 && mx.x == -7 && mx.y == -7, "%s wrote the points on error", what);
    return;
  }
  Exact want(dst.size());
  std::memcpy(want.data(), before.data(), before.size());
  // Filled by the model with the corner points that the call should have stored in mn and mx.
  subpixref::Placement p{};
  subpixref::CopySubpixIntersect<S, D>(kind, reinterpret_cast<const S*>(src.data()), srcStep, srcRoi.width,
                                       srcRoi.height, reinterpret_cast<D*>(want.data()), dstStep, roi.width,
                                       roi.height, pt.x, pt.y, sf, &p);
  RYM_FUZZ_CHECK(mn.x == p.minX && mn.y == p.minY && mx.x == p.maxX && mx.y == p.maxY,
                 "%s: points %d,%d %d,%d, model %d,%d %d,%d", what, mn.x, mn.y, mx.x, mx.y, p.minX, p.minY, p.maxX,
                 p.maxY);
  CompareWindow(what, dst, before, want, w, h, dstStep, de);
}

template <typename S, typename D>
void Run(Input& in, Kind kind, bool clipped) {
  if (clipped) {
    Clipped<S, D>(in, kind);
  } else {
    Plain<S, D>(in, kind);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const bool clipped = in.OneIn(2);
  // The range must cover all Kind values. A new kind needs a larger bound, a name in kNames, a
  // case below and a branch in both call helpers.
  const Kind kind = Kind(in.Int(0, 5));
  switch (kind) {
    case Kind::k8u: Run<uint8_t, uint8_t>(in, kind, clipped); break;
    case Kind::k8u16u: Run<uint8_t, uint16_t>(in, kind, clipped); break;
    case Kind::k8u32f: Run<uint8_t, float>(in, kind, clipped); break;
    case Kind::k16u: Run<uint16_t, uint16_t>(in, kind, clipped); break;
    case Kind::k16u32f: Run<uint16_t, float>(in, kind, clipped); break;
    case Kind::k32f: Run<float, float>(in, kind, clipped); break;
  }
  return 0;
}
