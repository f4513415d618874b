// Motion-history updates under random silhouette types, sizes, steps, addresses, times and
// values (NaN, infinities, signed zeros and values next to the threshold included): each
// call's status against the documented check order, every history value against the three
// rules bit for bit, nothing written on error, and every buffer exactly as large as its
// arguments say.
#include <cmath>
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

// Draws one call of a motion-history update, predicts its status, makes the call and recomputes
// each history value from copies of the inputs. ExpectedStatus decides the path: an error ends the
// run once the history is shown unchanged, while success leads to a comparison of every pixel and
// of the bytes between rows. The silhouette is handled as raw bytes throughout, with the element
// size telling Moving how to read it. The drawn form indexes this table, so its order must match
// the order of the calls below.
const char* const kNames[] = {"8u32f", "16u32f", "32f"};

// Steps are in bytes. The null flags replace a pointer only at the call itself, so the buffers
// exist in any case.
struct Args {
  RymSize32 roi;
  int silStep, histStep;
  float timestamp, duration;
  bool nullSil, nullHist;
};

// The documented checks, in order.
RymResult ExpectedStatus(int elem, const Args& a) {
  if (a.nullSil || a.nullHist) return rymErrNullPointer;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  // The 64-bit width keeps the products in the step checks from overflowing.
  const int64_t w = a.roi.width;
  if (a.silStep < w * elem) return rymErrBadStep;
  // Both steps are checked for length before either is checked for alignment. For 16-bit elements
  // and width 3, steps 7 and 8 give rymErrBadStep, because 8 is below 12, and the odd 7 is never
  // looked at.
  if (a.histStep < 4 * w) return rymErrBadStep;
  if (a.silStep % elem) return rymErrStepNotMultiple;
  if (a.histStep % 4) return rymErrStepNotMultiple;
  // A NaN duration fails this comparison and so counts as accepted, as does -0.0.
  if (a.duration < 0.0f) return rymErrOutOfRange;
  return rymOk;
}

float DrawFloat(Input& in) {
  switch (in.Int(0, 7)) {
    case 0: return in.Raw<float>();
    case 1:
      return in.Pick<float>({0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             3.4e38f, 1e-40f, -1.0f});
    // A signed 32-bit integer scaled down gives ordinary values from about -32768 to 32768 with
    // fractions.
    default: return float(int32_t(in.Bits32())) / 65536.0f;
  }
}

// Compares floats by representation: == would reject equal NaNs and would not tell -0.0 from 0.0.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// The values are copied out because the buffers start at arbitrary byte offsets, where a direct
// load of a wider type could be misaligned.
bool Moving(const uint8_t* p, int elem) {
  if (elem == 1) return *p != 0;
  if (elem == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v != 0;
  }
  float v;
  std::memcpy(&v, p, 4);
  return v != 0.0f;  // -0.0 is still, NaN moves
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const int form = int(in.Int(0, 2));
  const int elem = form == 0 ? 1 : form == 1 ? 2 : 4;
  const char* name = kNames[form];
  Args a{};
  a.roi = RymSize32{int(in.Int(1, 80)), int(in.Int(1, 5))};
  if (in.OneIn(32)) a.roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) a.roi.height = int(in.Int(-2, 0));
  a.nullSil = in.OneIn(64);
  a.nullHist = in.OneIn(64);
  const int64_t w = a.roi.width, h = a.roi.height;
  a.silStep = DrawStep(in, w * elem, elem);
  a.histStep = DrawStep(in, 4 * w, 4);
  // Quarter steps in a small range subtract exactly, for example 5.25 - 2.5 = 2.75, so most
  // thresholds are plain values that the history can hit exactly.
  a.timestamp = in.OneIn(4) ? DrawFloat(in) : float(in.Int(0, 64)) / 4.0f;
  a.duration = in.OneIn(4) ? DrawFloat(in) : float(in.Int(0, 32)) / 4.0f;
  const float t = a.timestamp - a.duration;
  const RymResult expected = ExpectedStatus(elem, a);
  const bool ok = expected == rymOk;
  Exact sil(Span(h, a.silStep, w * elem, ok), size_t(in.Int(0, 15)));
  Exact hist(Span(h, a.histStep, 4 * w, ok), size_t(in.Int(0, 15)));
  const int stillOneIn = int(in.Int(1, 4));
  // The fill runs over the whole block, including the padding between rows, so a read at a wrong
  // step meets plausible data.
  for (size_t i = 0; i + size_t(elem) <= sil.size(); i += size_t(elem)) {
    if (elem == 4) {
      const float v = in.OneIn(stillOneIn) ? in.Pick<float>({0.0f, -0.0f}) : DrawFloat(in);
      std::memcpy(sil.data() + i, &v, 4);
    } else {
      // Bytes are drawn one at a time, so a 16-bit element can have just one nonzero byte and must
      // still count as moving.
      for (int b = 0; b < elem; ++b) sil.data()[i + size_t(b)] = in.OneIn(stillOneIn) ? 0 : in.Byte();
    }
  }
  for (size_t i = 0; i + 4 <= hist.size(); i += 4) {
    float v;
    switch (in.Int(0, 3)) {
      // The closest float below the threshold has to be cleared at a still pixel; the next case
      // draws the threshold itself and values above it, which must stay.
      case 0: v = std::nextafter(t, -std::numeric_limits<float>::infinity()); break;
      case 1: v = in.Pick<float>({t, std::nextafter(t, std::numeric_limits<float>::infinity()), a.timestamp}); break;
      default: v = DrawFloat(in); break;
    }
    std::memcpy(hist.data() + i, &v, 4);
  }
  const std::vector<uint8_t> before = hist.Bytes();
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    const uint8_t* s = a.nullSil ? nullptr : sil.data();
    float* hp = a.nullHist ? nullptr : reinterpret_cast<float*>(hist.data());
    if (form == 0) {
      got = rymiUpdateMotionHistory_8u32f_C1IR(s, a.silStep, hp, a.histStep, a.roi, a.timestamp, a.duration);
    } else if (form == 1) {
      got = rymiUpdateMotionHistory_16u32f_C1IR(reinterpret_cast<const uint16_t*>(s), a.silStep, hp, a.histStep,
                                                a.roi, a.timestamp, a.duration);
    } else {
      got = rymiUpdateMotionHistory_32f_C1IR(reinterpret_cast<const float*>(s), a.silStep, hp, a.histStep, a.roi,
                                             a.timestamp, a.duration);
    }
  }
  RYM_FUZZ_CHECK(got == expected, "%s %dx%d steps %d %d duration %a: status %d, expected %d", name, a.roi.width,
                 a.roi.height, a.silStep, a.histStep, double(a.duration), got, expected);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), hist.data(), hist.size()) < 0, "%s wrote on error", name);
    return 0;
  }
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      float old, out;
      std::memcpy(&old, before.data() + y * a.histStep + 4 * x, 4);
      std::memcpy(&out, hist.data() + y * a.histStep + 4 * x, 4);
      // With a threshold of 2.75, a still pixel holding 2.5 becomes 0 and one holding 2.75 is
      // kept. If either the old value or the threshold is NaN, the comparison is false and the old
      // bits stay.
      const float want = Moving(sil.data() + y * a.silStep + x * elem, elem) ? a.timestamp : old < t ? 0.0f : old;
      RYM_FUZZ_CHECK(Bits(out) == Bits(want), "%s %dx%d at %lld,%lld: %a, want %a (ts %a, duration %a)", name,
                     a.roi.width, a.roi.height, (long long)x, (long long)y, double(out), double(want),
                     double(a.timestamp), double(a.duration));
    }
    // Only a row with another one after it has a gap to check.
    if (y + 1 < h)
      for (int64_t b = 4 * w; b < a.histStep; ++b)
        RYM_FUZZ_CHECK(hist.data()[y * a.histStep + b] == before[size_t(y * a.histStep + b)], "%s wrote between rows",
                       name);
  }
  return 0;
}
