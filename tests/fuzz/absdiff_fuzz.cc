// Absolute differences (image-image and image-constant) under random forms, sizes, steps,
// addresses, constants and values (NaN, infinities and signed zeros included): each call's
// status against the documented check order, every element against the plain formula bit
// for bit, nothing written on error, and every buffer exactly as large as its arguments say.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/fuzz_steps.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::DrawStep;
using rymfuzz::Input;
using rymfuzz::Span;

// Turns one fuzz input into one absolute-difference call and judges it in two stages, first the
// returned status, then the bytes. The entry point draws a form, size, steps, null flags and
// constant, and the form's element size and channel count drive the buffer spans, the fill and the
// comparison. The expected status is worked out before the buffers exist because their spans
// depend on it. After the call the destination is held against a snapshot on error, or against a
// per-element reference on success. Draws consume the input in sequence, so reordering them
// changes what a saved input reproduces.
enum class Form { k8u, k8uC3, k16u, k32f, kC8u, kC16u, kC32f };
// Indexed by the numeric value of the form, so the order must match the enumerators.
const char* const kNames[] = {"8u", "8u C3", "16u", "32f", "C 8u", "C 16u", "C 32f"};

// Relies on the constant forms standing last in the enum: a new image-image form has to go before
// kC8u.
bool IsConstant(Form f) { return f >= Form::kC8u; }
int ElemBytes(Form f) {
  switch (f) {
    case Form::k16u:
    case Form::kC16u: return 2;
    case Form::k32f:
    case Form::kC32f: return 4;
    default: return 1;
  }
}
int Channels(Form f) { return f == Form::k8uC3 ? 3 : 1; }

struct Args {
  RymSize32 roi;
  int step1, step2, dstStep;
  bool null1, null2, nullDst;
};

// The documented checks, in order.
RymResult ExpectedStatus(Form f, const Args& a) {
  // A null second source is no error for a constant form, whose call has no such argument.
  if (a.null1 || (!IsConstant(f) && a.null2) || a.nullDst) return rymErrNullPointer;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  // The row in bytes, without padding: 10 pixels take 30 bytes in 8u C3 and 20 in 16u.
  const int64_t row = int64_t(a.roi.width) * Channels(f) * ElemBytes(f);
  if (a.step1 < row || (!IsConstant(f) && a.step2 < row)) return rymErrBadStep;
  if (a.dstStep < row) return rymErrBadStep;
  const int e = ElemBytes(f);
  // Reached only by steps that cover the row. For 16u at width 10, a step of 19 has already failed
  // as too short, while 21 fails here.
  if (e > 1 && ((a.step1 % e) || (!IsConstant(f) && (a.step2 % e)) || (a.dstStep % e))) return rymErrStepNotMultiple;
  return rymOk;
}

float DrawFloat(Input& in) {
  switch (in.Int(0, 7)) {
    case 0: return in.Raw<float>();
    case 1:
      // Values that stress the subtraction: 3.4e38 minus -3.4e38 overflows to infinity, infinity
      // minus itself is NaN, and 1e-40 is subnormal, so flushing subnormals to zero would show.
      return in.Pick<float>({0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             3.4e38f, -3.4e38f, 1e-40f});
    // Reads the bits as a signed number with 16 fraction bits: 0xFFFF8000 is -32768 and gives
    // -0.5.
    default: return float(int32_t(in.Bits32())) / 65536.0f;
  }
}

void Fill(Input& in, uint8_t* p, size_t bytes, int elem) {
  if (elem == 4) {
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
      const float v = DrawFloat(in);
      std::memcpy(p + i, &v, 4);
    }
  } else if (in.OneIn(4)) {
    // For 16u the two bytes are drawn separately, so 0x00FF and 0xFF00 occur beside 0 and 0xFFFF.
    for (size_t i = 0; i < bytes; ++i) p[i] = in.OneIn(2) ? 0 : 0xFF;  // the extremes
  } else {
    for (size_t i = 0; i < bytes; ++i) p[i] = in.Byte();
  }
}

// Copies instead of dereferencing a wider pointer, because the buffer may start at an address that
// is not a multiple of the element size.
uint32_t Load(const uint8_t* p, int elem) {
  if (elem == 1) return *p;
  if (elem == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// |a - b| as the element type's bits: exact for integers, the rounded difference with its
// sign bit cleared for 32f.
uint32_t Reference(int elem, uint32_t a, uint32_t b) {
  // For 2.5 and 4.0 the difference is -1.5, 0xBFC00000, and the mask leaves 0x3FC00000, which is
  // 1.5. A NaN keeps its payload and loses its sign, and the caller compares those bits too.
  if (elem == 4) return Bits(AsFloat(a) - AsFloat(b)) & 0x7FFFFFFFu;
  // Subtracts the smaller from the larger, since the operands are unsigned and 3 - 5 would wrap.
  return a > b ? a - b : b - a;
}

RymResult Call(Form f, const Args& a, const uint8_t* s1, const uint8_t* s2, uint8_t* d, int value, float fvalue) {
  const RymSize32 r = a.roi;
  const auto* s1u16 = reinterpret_cast<const uint16_t*>(s1);
  const auto* s2u16 = reinterpret_cast<const uint16_t*>(s2);
  const auto* s1f = reinterpret_cast<const float*>(s1);
  const auto* s2f = reinterpret_cast<const float*>(s2);
  switch (f) {
    case Form::k8u: return rymiAbsDiff_8u_C1R(s1, a.step1, s2, a.step2, d, a.dstStep, r);
    case Form::k8uC3: return rymiAbsDiff_8u_C3R(s1, a.step1, s2, a.step2, d, a.dstStep, r);
    case Form::k16u:
      return rymiAbsDiff_16u_C1R(s1u16, a.step1, s2u16, a.step2, reinterpret_cast<uint16_t*>(d), a.dstStep, r);
    case Form::k32f:
      return rymiAbsDiff_32f_C1R(s1f, a.step1, s2f, a.step2, reinterpret_cast<float*>(d), a.dstStep, r);
    case Form::kC8u: return rymiAbsDiffC_8u_C1R(s1, a.step1, d, a.dstStep, r, value);
    case Form::kC16u:
      return rymiAbsDiffC_16u_C1R(s1u16, a.step1, reinterpret_cast<uint16_t*>(d), a.dstStep, r, value);
    case Form::kC32f:
      return rymiAbsDiffC_32f_C1R(s1f, a.step1, reinterpret_cast<float*>(d), a.dstStep, r, fvalue);
  }
  // The switch handles all seven forms; this return serves only a form added to the enum without a
  // case.
  return rymErrBadArgument;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const Form f = Form(in.Int(0, 6));
  const char* name = kNames[int(f)];
  const int elem = ElemBytes(f);
  Args a{};
  a.roi = RymSize32{int(in.Int(1, 80)), int(in.Int(1, 5))};
  if (in.OneIn(32)) a.roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) a.roi.height = int(in.Int(-2, 0));
  a.null1 = in.OneIn(64);
  a.null2 = in.OneIn(64);
  a.nullDst = in.OneIn(64);
  const int64_t w = a.roi.width, h = a.roi.height;
  const int64_t row = w * Channels(f) * elem;
  a.step1 = DrawStep(in, row, elem);
  a.step2 = DrawStep(in, row, elem);
  a.dstStep = DrawStep(in, row, elem);
  int value = 0;
  switch (in.Int(0, 3)) {
    case 0: value = int(int32_t(in.Bits32())); break;
    case 1: value = in.Pick<int>({INT32_MIN, INT32_MAX, -1, 0, 255, 256, 65535, 65536}); break;
    // Reaches 20 past both ends of the integer range, so clamping is exercised on each side. The
    // 32f constant form ignores this value and takes fvalue.
    default: value = int(in.Int(-20, elem == 1 ? 275 : 65555)); break;
  }
  const float fvalue = DrawFloat(in);
  const RymResult expected = ExpectedStatus(f, a);
  const bool ok = expected == rymOk;
  // The flag handed to Span is false when the call must fail; for the second source it is also
  // false in constant forms, which do not read it.
  Exact s1(Span(h, a.step1, row, ok), size_t(in.Int(0, 15)));
  Exact s2(Span(h, a.step2, row, ok && !IsConstant(f)), size_t(in.Int(0, 15)));
  Exact dst(Span(h, a.dstStep, row, ok), size_t(in.Int(0, 15)));
  Fill(in, s1.data(), s1.size(), elem);
  Fill(in, s2.data(), s2.size(), elem);
  Fill(in, dst.data(), dst.size(), elem);
  const std::vector<uint8_t> before = dst.Bytes();
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    // Null flags are applied only here, so the destination buffer still exists for the check that
    // a failed call wrote nothing.
    got = Call(f, a, a.null1 ? nullptr : s1.data(), a.null2 ? nullptr : s2.data(), a.nullDst ? nullptr : dst.data(),
               value, fvalue);
  }
  RYM_FUZZ_CHECK(got == expected, "%s %dx%d steps %d %d %d: status %d, expected %d", name, a.roi.width,
                 a.roi.height, a.step1, a.step2, a.dstStep, got, expected);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), dst.data(), dst.size()) < 0, "%s wrote on error", name);
    return 0;
  }
  // The constant clamped to the element range (32f takes it as it is).
  const uint32_t top = elem == 1 ? 255u : 65535u;
  // The sign is tested before the conversion to unsigned, otherwise -20 would become a huge number
  // and clamp to the top. In 8u, -20 gives 0 and 300 gives 255.
  const uint32_t clamped = elem == 4 ? Bits(fvalue) : value < 0 ? 0u : uint32_t(value) > top ? top : uint32_t(value);
  for (int64_t y = 0; y < h; ++y) {
    // x counts bytes and moves by one element, so the three channels of 8u C3 are checked as
    // separate elements.
    for (int64_t x = 0; x < row; x += elem) {
      const uint32_t p = Load(s1.data() + y * a.step1 + x, elem);
      const uint32_t want = IsConstant(f) ? Reference(elem, clamped, p)
                                          : Reference(elem, p, Load(s2.data() + y * a.step2 + x, elem));
      const uint32_t out = Load(dst.data() + y * a.dstStep + x, elem);
      RYM_FUZZ_CHECK(out == want, "%s %dx%d at byte %lld row %lld: %08x, want %08x", name, a.roi.width, a.roi.height,
                     (long long)x, (long long)y, out, want);
    }
    // Bytes between rows stay as they were.
    if (y + 1 < h)
      for (int64_t b = row; b < a.dstStep; ++b)
        RYM_FUZZ_CHECK(dst.data()[y * a.dstStep + b] == before[size_t(y * a.dstStep + b)], "%s wrote between rows",
                       name);
  }
  return 0;
}
