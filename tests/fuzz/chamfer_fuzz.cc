// Chamfer distance transforms (3x3 and 5x5; 16u, 8u, 8u in place and 32f) and the chamfer
// mask tables under random regions, steps, weights and zero densities: the integer forms
// against the cheapest chain of mask steps, saturated, the 32f forms against the tests' scalar
// model of the passes, bit for bit, on a dispatch target the input picks; the source exactly
// as large as the region reaches, the padding between destination rows kept, and nothing
// written on an error.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "distance/chamfer/chamfer_reference.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// Each input drives either one distance transform call or one mask table call, and the status that
// call must return is worked out beforehand. A transform's image is kept twice: packed for the
// reference, and laid out with its step for the library, so the reference still has the source
// after an in-place run overwrites it. The status is checked first. After a refusal the
// destination must equal the snapshot taken before the call; otherwise pixels and row padding are
// checked.
enum class Form { k16u, k8u, k8uInPlace, k32f };

// Counts from the first pixel to the last, so the last row has no padding: 10 x 3 one-byte pixels
// with step 12 take 2 * 12 + 10 = 34 bytes, not 36. h must be at least 1, or h - 1 becomes a huge
// size_t.
size_t Span(int w, int h, int64_t step, int elem) { return size_t(h - 1) * size_t(step) + size_t(w) * size_t(elem); }

void Transform(Input& in) {
  const Form form = in.Pick<Form>({Form::k16u, Form::k8u, Form::k8uInPlace, Form::k32f});
  const bool five = in.OneIn(2);
  const bool wide = in.OneIn(6);
  const int w = int(wide ? in.Int(1, 150) : in.Int(1, 40)), h = int(wide ? in.Int(1, 3) : in.Int(1, 40));
  const int elem = form == Form::k16u ? 2 : form == Form::k32f ? 4 : 1;
  const int64_t srcStep = w + in.Int(0, 7), dstStep = form == Form::k8uInPlace ? srcStep : elem * (w + in.Int(0, 5));
  const int zeroPercent = in.Pick<int>({0, 1, 5, 20, 60, 100});

  int32_t im[3];
  float fm[3];
  if (form == Form::k32f) {
    for (float& v : fm) v = in.OneIn(4) ? in.Pick<float>({1.0f, 0.955f, 1.3693f, 1.4f, 2.1969f}) : float(in.Int(1, 1024)) / 64.0f;
  } else {
    // A weight of up to 600 lets a single step pass the 255 cap of the 8-bit forms, while weights
    // of 1 to 8 leave room for long chains below it.
    for (int32_t& v : im) v = in.OneIn(3) ? int32_t(in.Int(1, 8)) : int32_t(in.Int(1, 600));
  }
  // Now and then one refused argument.
  RymResult expect = rymOk;
  int64_t callSrcStep = srcStep, callDstStep = dstStep;
  // A drawn fault may not apply to the form or step at hand; expect then stays rymOk and the call
  // is checked as an ordinary one.
  switch (in.OneIn(6) ? int(in.Int(1, 4)) : 0) {
    case 1: {
      // Only a weight the mask uses is spoiled: the first two for 3x3, any of three for 5x5.
      const int k = int(in.Int(0, five ? 2 : 1));
      if (form == Form::k32f)
        fm[k] = in.Pick<float>({0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()});
      else
        im[k] = in.Pick<int32_t>({0, -1, INT32_MIN});
      expect = rymErrBadMetrics;
      break;
    }
    case 2: callSrcStep = w - 1; expect = rymErrBadStep; break;
    case 3:
      if (form != Form::k8uInPlace) {
        callDstStep = int64_t(elem) * w - 1;
        expect = rymErrBadStep;
      }
      break;
    case 4:
      // The step must stay long enough after losing a byte, or the refusal would be the one for a
      // short step. With 32f and w = 10, 44 becomes 43, which still holds the 40-byte row but is
      // no multiple of 4; 40 would become 39 and is skipped.
      if (elem > 1 && dstStep > int64_t(elem) * w) {
        callDstStep = dstStep - 1;
        expect = rymErrStepNotMultiple;
      }
      break;
    default: break;
  }
  // The in-place calls take one step, so a spoiled source step is also the one to report for the
  // destination.
  if (form == Form::k8uInPlace) callDstStep = callSrcStep;

  // The seed comes from the input, so the same input bytes rebuild the same image and padding.
  rymtest::Rng rng(in.Bits32());
  std::vector<uint8_t> px(size_t(w) * h);
  for (uint8_t& p : px) p = rng.Int(0, 99) < zeroPercent ? 0 : uint8_t(rng.Int(1, 255));
  const size_t srcBytes = Span(w, h, srcStep, 1), dstBytes = Span(w, h, dstStep, elem);
  Exact src(srcBytes, size_t(in.Int(0, 15)));
  // Noise goes in first and the pixel rows over it, which leaves random bytes in the padding. A
  // transform that read past a row's end would then be likely to disagree with the reference,
  // which sees only px.
  rng.FillBytes(src.data(), srcBytes);
  for (int y = 0; y < h; ++y) std::memcpy(src.data() + size_t(y) * srcStep, &px[size_t(y) * w], size_t(w));
  Exact own(form == Form::k8uInPlace ? 0 : dstBytes, size_t(in.Int(0, 3)) * size_t(elem));
  // In place, dst is the source buffer itself, so the snapshot below holds the source pixels and
  // their padding, and own stays empty.
  Exact& dst = form == Form::k8uInPlace ? src : own;
  if (form != Form::k8uInPlace) rng.FillBytes(dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();

  RymResult got;
  // Declared outside the block because the failure messages still need the name after the target
  // scope has ended.
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    const RymSize32 roi{w, h};
    const int ss = int(callSrcStep), ds = int(callDstStep);
    switch (form) {
      case Form::k16u: {
        auto* out = reinterpret_cast<uint16_t*>(dst.data());
        got = five ? rymiDistanceTransform_5x5_8u16u_C1R(src.data(), ss, out, ds, roi, im)
                   : rymiDistanceTransform_3x3_8u16u_C1R(src.data(), ss, out, ds, roi, im);
        break;
      }
      case Form::k8u:
        got = five ? rymiDistanceTransform_5x5_8u_C1R(src.data(), ss, dst.data(), ds, roi, im)
                   : rymiDistanceTransform_3x3_8u_C1R(src.data(), ss, dst.data(), ds, roi, im);
        break;
      case Form::k8uInPlace:
        got = five ? rymiDistanceTransform_5x5_8u_C1IR(src.data(), ss, roi, im)
                   : rymiDistanceTransform_3x3_8u_C1IR(src.data(), ss, roi, im);
        break;
      default: {
        auto* out = reinterpret_cast<float*>(dst.data());
        got = five ? rymiDistanceTransform_5x5_8u32f_C1R(src.data(), ss, out, ds, roi, fm)
                   : rymiDistanceTransform_3x3_8u32f_C1R(src.data(), ss, out, ds, roi, fm);
        break;
      }
    }
  }
  const int formIndex = int(form);
  RYM_FUZZ_CHECK(got == expect, "chamfer form %d %s %dx%d steps %lld/%lld on %s: status %d, expected %d", formIndex,
                 five ? "5x5" : "3x3", w, h, (long long)callSrcStep, (long long)callDstStep, target, int(got),
                 int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(dst.data(), before.data(), dst.size()) < 0,
                   "chamfer form %d: status %d, yet the destination changed", formIndex, int(got));
    return;
  }

  std::vector<float> model;
  std::vector<int64_t> exact;
  // The integer reference takes a third weight of 0 for 3x3, because im[2] holds a drawn value
  // even when the mask has no such step.
  if (form == Form::k32f)
    model = five ? chamfertest::Model5x5(w, h, px, fm[0], fm[1], fm[2]) : chamfertest::Model3x3(w, h, px, fm[0], fm[1]);
  else
    exact = chamfertest::ShortestChains(px, w, h, im[0], im[1], five ? im[2] : 0);
  // Used by the integer forms only; the 32f branch compares without a cap.
  const int64_t cap = form == Form::k16u ? 65535 : 255;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = dst.data() + size_t(y) * dstStep + size_t(x) * elem;
      if (form == Form::k32f) {
        const float want = model[size_t(y) * w + x];
        float have;
        std::memcpy(&have, p, 4);
        // Comparing bytes rather than values also tells -0.0 from 0.0.
        RYM_FUZZ_CHECK(std::memcmp(&have, &want, 4) == 0,
                       "chamfer 32f %s %dx%d (%g,%g,%g) on %s: (%d,%d) is %.9g, the model %.9g", five ? "5x5" : "3x3",
                       w, h, double(fm[0]), double(fm[1]), double(fm[2]), target, x, y, double(have), double(want));
      } else {
        const int64_t e = exact[size_t(y) * w + x];
        // An image without zeros leaves every pixel unreached, which must read as the cap. A chain
        // of 600 reads as 255 in the 8-bit forms and stays 600 in 16u.
        const int64_t want = e == chamfertest::kUnreached || e > cap ? cap : e;
        // One byte is enough for the 8-bit forms; for 16u both bytes are then loaded over it.
        uint16_t have16 = *p;
        if (elem == 2) std::memcpy(&have16, p, 2);
        const int64_t have = have16;
        RYM_FUZZ_CHECK(have == want, "chamfer form %d %s %dx%d (%d,%d,%d) on %s: (%d,%d) is %lld, the chain %lld",
                       formIndex, five ? "5x5" : "3x3", w, h, im[0], im[1], im[2], target, x, y, (long long)have,
                       (long long)want);
      }
    }
    const size_t row = size_t(w) * elem;
    // The buffer ends with the last row's pixels, so that row has no padding to compare.
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 size_t(dstStep) - row) == 0,
                     "chamfer form %d %dx%d: the padding after row %d changed", formIndex, w, h, y);
  }
}

// The mask tables: the documented weights, exactly two or three elements written.
void Masks(Input& in) {
  const int kernel = in.OneIn(6) ? in.Pick<int>({0, 1, 4, 7, -3}) : in.Pick<int>({3, 5});
  const int norm = in.OneIn(6) ? in.Pick<int>({-1, 3, 4, 100}) : in.Pick<int>({0, 1, 2});
  const int which = int(in.Int(0, 2));
  const bool null = in.OneIn(16);
  // The code packs both arguments in decimal, so kernel 5 with norm 2 gives 52. Odd draws can land
  // elsewhere: kernel 3 with norm -1 gives 29, which splits into 2 and 9.
  const int code = in.OneIn(8) ? in.Pick<int>({-31, 33, 29, 53, 0, 2}) : kernel * 10 + norm;
  float f[4];
  int32_t s[4];
  // The longest table has three elements, so a fourth marker shows a write past the end, and all
  // four show a write on refusal.
  for (int i = 0; i < 4; ++i) {
    f[i] = -123.0f;
    s[i] = -123;
  }
  const float f3[3][2] = {{1, 1}, {1, 2}, {0.955f, 1.3693f}};
  const float f5[3][3] = {{1, 1, 2}, {1, 2, 3}, {1.0f, 1.4f, 2.1969f}};
  const int32_t s3[3][2] = {{1, 1}, {1, 2}, {2, 3}};
  const int32_t s5[3][3] = {{1, 1, 2}, {1, 2, 3}, {5, 7, 11}};

  int k = kernel, n = norm;
  RymResult got;
  if (which == 2) {
    // Division truncates toward zero and the remainder keeps the sign: -31 gives k = -3 and n =
    // -1, so the norm check below catches it.
    k = code / 10;
    n = code % 10;
    got = rymiGetDistanceTransformMask(static_cast<RymDistanceMaskCode>(code), null ? nullptr : f);
  } else if (which == 1) {
    got = rymiGetDistanceTransformMask_32s(kernel, static_cast<RymNormCode>(norm), null ? nullptr : s);
  } else {
    got = rymiGetDistanceTransformMask_32f(kernel, static_cast<RymNormCode>(norm), null ? nullptr : f);
  }
  RymResult expect = rymOk;
  // The order of these tests is the order in which errors win. In the code form a bad norm digit
  // comes before a null pointer, so 33 with null expects rymErrBadArgument; the other two forms
  // report the null first, then the kernel, then the norm.
  if (which == 2 && (n < 0 || n > 2))
    expect = rymErrBadArgument;
  else if (null)
    expect = rymErrNullPointer;
  else if (k != 3 && k != 5)
    expect = rymErrBadSize;
  else if (n < 0 || n > 2)
    expect = rymErrBadArgument;
  RYM_FUZZ_CHECK(got == expect, "mask table form %d kernel %d norm %d code %d: status %d, expected %d", which, k, n,
                 code, int(got), int(expect));
  // A count of 0 on refusal also guards the lookups below, since k and n index the tables only
  // when both are valid.
  const int written = expect == rymOk ? (k == 3 ? 2 : 3) : 0;
  for (int i = 0; i < 4; ++i) {
    if (which == 1) {
      const int32_t want = i < written ? (k == 3 ? s3[n][i] : s5[n][i]) : -123;
      RYM_FUZZ_CHECK(s[i] == want, "mask table 32s %d norm %d: element %d is %d, not %d", k, n, i, s[i], want);
    } else {
      const float want = i < written ? (k == 3 ? f3[n][i] : f5[n][i]) : -123.0f;
      RYM_FUZZ_CHECK(f[i] == want, "mask table 32f %d norm %d: element %d is %g, not %g", k, n, i, double(f[i]),
                     double(want));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(8))
    Masks(in);
  else
    Transform(in);
  return 0;
}
