// Accumulation into 32f images under random forms, sizes, steps, addresses, weights and
// values (NaN, infinities and signed zeros included): each call's status against the
// documented check order, the accumulator against the tests' formula bit for bit (NaNs as
// one class), nothing written on error, and every buffer exactly as large as its arguments say.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_steps.h"
#include "fuzz/fuzz_support.h"
#include "statistics/accumulate_forms.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::DrawStep;
using rymfuzz::Input;
using rymfuzz::Span;
using rymtest::Args;
using rymtest::Form;
using rymtest::Op;

// Runs one randomly chosen accumulation form per fuzz input and checks it against a scalar
// reference. The form table supplies the operation, element size, mask flag and call, and
// everything else follows from that entry: which sources matter, how large the buffers are and
// which checks apply. The accumulator is both input and output, so it is copied just before the
// call, and that copy serves three purposes: the old values for the reference, proof that an error
// wrote nothing, and proof that row padding survived.
bool TwoSources(const Form& f) { return f.op == Op::kProduct || f.op == Op::kWeighted3; }

// The documented checks, in order.
RymResult ExpectedStatus(const Form& f, const Args& a, bool nullSrc1, bool nullSrc2, bool nullMask, bool nullAcc) {
  if (nullSrc1 || (TwoSources(f) && nullSrc2) || (f.masked && nullMask) || nullAcc) return rymErrNullPointer;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  const int64_t w = a.roi.width;
  const int64_t row = w * f.elemBytes;
  if (a.src1Step < row || (TwoSources(f) && a.src2Step < row)) return rymErrBadStep;
  // Combining the steps with OR lets one mask test both: 40 | 42 is 42, and 42 & 3 is 2, so a
  // single misaligned step is enough to fail.
  const int64_t sourceOr = a.src1Step | (TwoSources(f) ? a.src2Step : 0);
  // The place of this check matters: a 16-bit source with an odd step reports it even when the
  // mask or accumulator step is too short as well. For 4-byte sources the multiple check comes
  // after those two.
  if (f.elemBytes == 2 && (sourceOr & 1)) return rymErrStepNotMultiple;
  if (f.masked && a.maskStep < w) return rymErrBadStep;
  if (a.accStep < 4 * w) return rymErrBadStep;
  if (f.elemBytes == 4 && ((sourceOr | a.accStep) & 3)) return rymErrStepNotMultiple;
  // Still needed for 8-bit and 16-bit sources: at width 10 an accumulator step of 42 covers the
  // 40-byte row but is no multiple of 4.
  if (a.accStep & 3) return rymErrStepNotMultiple;
  return rymOk;
}

float DrawFloat(Input& in) {
  switch (in.Int(0, 7)) {
    case 0: return in.Raw<float>();
    case 1: return in.Pick<float>({0.0f, -0.0f, 1.0f / 0.0f, -1.0f / 0.0f, 3.4e38f, 1e-40f});
    default: return float(int32_t(in.Bits32())) / 65536.0f;
  }
}

// Also fills the accumulator, which is passed with an element size of 4 whatever the source type
// is.
void FillSource(Input& in, uint8_t* p, size_t bytes, int elem) {
  if (elem == 4) {
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
      const float v = DrawFloat(in);
      std::memcpy(p + i, &v, 4);
    }
  } else {
    for (size_t i = 0; i < bytes; ++i) p[i] = in.Byte();
  }
}

template <typename T>
float ElementAsFloat(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  // Exact for 8-bit and 16-bit values, since a float holds every integer up to 2^24.
  return float(v);
}

float SourceAt(const Form& f, const uint8_t* p) {
  return f.elemBytes == 1 ? ElementAsFloat<uint8_t>(p) : f.elemBytes == 2 ? ElementAsFloat<uint16_t>(p)
                                                                           : ElementAsFloat<float>(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // The upper bound is the last index because Int includes both ends; new table entries are picked
  // up without a change here.
  const Form& f = rymtest::kAccumulateForms[in.Int(0, int64_t(std::size(rymtest::kAccumulateForms)) - 1)];
  RymSize32 roi{int(in.Int(1, 300)), int(in.Int(1, 4))};
  if (in.OneIn(32)) roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) roi.height = int(in.Int(-2, 0));
  const bool nullSrc1 = in.OneIn(64), nullSrc2 = in.OneIn(64), nullMask = in.OneIn(64), nullAcc = in.OneIn(64);
  const int64_t w = roi.width, h = roi.height;
  Args a{};
  a.src1Step = DrawStep(in, w * f.elemBytes, f.elemBytes);
  a.src2Step = DrawStep(in, w * f.elemBytes, f.elemBytes);
  a.maskStep = DrawStep(in, w, 1);
  a.accStep = DrawStep(in, 4 * w, 4);
  a.roi = roi;
  // Mostly a weight from 0 to 1 in steps of 1/16, such as 5/16 = 0.3125, and otherwise an
  // arbitrary float that may be NaN, infinite or outside that range.
  a.alpha = in.OneIn(4) ? DrawFloat(in) : float(in.Int(0, 16)) / 16.0f;
  const RymResult expected = ExpectedStatus(f, a, nullSrc1, nullSrc2, nullMask, nullAcc);
  const bool ok = expected == rymOk;
  const int64_t row = w * f.elemBytes;
  Exact s1(Span(h, a.src1Step, row, ok), size_t(in.Int(0, 15)));
  // The second source and the mask count as used only if the form reads them; a null pointer for
  // an unused one is likewise not an error.
  Exact s2(Span(h, a.src2Step, row, ok && TwoSources(f)), size_t(in.Int(0, 15)));
  Exact mask(Span(h, a.maskStep, w, ok && f.masked), size_t(in.Int(0, 15)));
  Exact acc(Span(h, a.accStep, 4 * w, ok), size_t(in.Int(0, 15)));
  FillSource(in, s1.data(), s1.size(), f.elemBytes);
  FillSource(in, s2.data(), s2.size(), f.elemBytes);
  // Forces many zeros, so masked forms meet skipped and accumulated pixels in the same row.
  for (size_t i = 0; i < mask.size(); ++i) mask.data()[i] = in.OneIn(2) ? 0 : in.Byte();
  FillSource(in, acc.data(), acc.size(), 4);
  const std::vector<uint8_t> before = acc.Bytes();
  a.src1 = nullSrc1 ? nullptr : s1.data();
  a.src2 = nullSrc2 ? nullptr : s2.data();
  a.mask = nullMask ? nullptr : mask.data();
  a.acc = nullAcc ? nullptr : reinterpret_cast<float*>(acc.data());
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    got = f.call(a);
  }
  RYM_FUZZ_CHECK(got == expected, "%s %dx%d: status %d, expected %d", f.name, roi.width, roi.height, got, expected);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), acc.data(), acc.size()) < 0, "%s wrote on error", f.name);
    return 0;
  }
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x) {
      const float x1 = SourceAt(f, s1.data() + y * a.src1Step + x * f.elemBytes);
      float d, out;
      // Stays zero for operations with a single source.
      float x2 = 0.0f;
      if (f.op == Op::kProduct) x2 = SourceAt(f, s2.data() + y * a.src2Step + x * f.elemBytes);
      if (f.op == Op::kWeighted3) {
        // Read directly as a float at 4 * x, which relies on this operation having 4-byte
        // elements.
        std::memcpy(&x2, s2.data() + y * a.src2Step + 4 * x, 4);
      }
      // The old value has to come from the snapshot, since the call has already overwritten the
      // accumulator.
      std::memcpy(&d, before.data() + y * a.accStep + 4 * x, 4);
      std::memcpy(&out, acc.data() + y * a.accStep + 4 * x, 4);
      const uint8_t m = f.masked ? mask.data()[y * a.maskStep + x] : 0;
      const float want = rymtest::AccumulateReference(f.op, f.masked, x1, x2, d, m, a.alpha);
      RYM_FUZZ_CHECK(rymtest::ResultBits(out) == rymtest::ResultBits(want), "%s %dx%d at %lld,%lld: %a, want %a",
                     f.name, roi.width, roi.height, (long long)x, (long long)y, double(out), double(want));
    }
  // Bytes between rows stay as they were.
  for (int64_t y = 0; y + 1 < h; ++y)
    for (int64_t b = 4 * w; b < a.accStep; ++b)
      RYM_FUZZ_CHECK(acc.data()[y * a.accStep + b] == before[size_t(y * a.accStep + b)], "%s wrote between rows",
                     f.name);
  return 0;
}
