// Gradient-vector filters (32f entry points, 8u engine) against a plain reference on the
// bordered block the strip driver builds, with every combination of outputs, guards around
// every output plane, and every dispatch target.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/arith.h"
#include "features/gradient/gradient.h"
#include "gradient_harness.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using gradtest::Canvas;

// Checks gradient filters by computing the expected planes pixel by pixel and comparing them with
// what the library writes. A border code is split into a rule and four side flags, which turn a
// coordinate outside the region into a source pixel or the constant. The reference builders apply
// the operator formulas to those pixels; float magnitudes (except the absolute sum) and angles
// come from the library's own core rows, so those planes test the filter's plumbing rather than
// the core math. For 32f, most tests go through one checker that runs the filter between guards
// and compares bits. Its fatal assertions leave only the checker, so looping callers test for
// failure themselves.
enum class Kind { kScharr, kSobel3, kSobel5 };
// The mask is the size code handed to the filters, and the radius is derived from it too: 33 means
// reach 1, 55 means reach 2.
struct KindCase {
  const char* name;
  Kind kind;
  int mask;
};
// The order matters: tests pick entries by position, such as kKinds[1] for the 3x3 Sobel, and the
// slope table of the ramp test runs parallel to this array.
const KindCase kKinds[] = {{"Scharr", Kind::kScharr, 33}, {"Sobel33", Kind::kSobel3, 33}, {"Sobel55", Kind::kSobel5, 55}};

// Index along one axis of n pixels: memory inside [lo, hi) (lo = -r on a side in memory, hi
// = n + r likewise), else the rule: mirror back and forth across [lo, hi), replicate the ROI
// edge, constant: -1 (the border value).
int64_t AxisIndex(int64_t i, int64_t n, int64_t r, bool lowInMemory, bool highInMemory, int rule) {
  // Pixels in memory widen the valid range by the kernel radius. With n = 5, r = 2 and only the
  // low side in memory, the range is [-2, 5).
  const int64_t lo = lowInMemory ? -r : 0, hi = highInMemory ? n + r : n;
  if (i >= lo && i < hi) return i;
  // The constant rule needs a marker that cannot be an index; small negative values such as -1 and
  // -2 are real positions when the low side is in memory.
  if (rule == 6) return INT64_MIN;
  // Replication goes to the region's own edge. An index that gets here lies beyond a side not in
  // memory, because the kernels reach no further than r.
  if (rule == 1) return i < 0 ? 0 : n - 1;
  const int64_t len = hi - lo;
  // A single valid pixel would make the period 0 and the remainder below a division by zero.
  if (len == 1) return lo;
  // The mirror does not repeat the edge pixel. For n = 4 with nothing in memory the period is 6:
  // index -1 becomes 5 and folds to 1, and index 4 folds to 2.
  const int64_t period = 2 * (len - 1);
  int64_t t = (i - lo) % period;
  // The remainder takes the sign of the dividend in C++, so positions below lo come out negative
  // and need one period added.
  if (t < 0) t += period;
  if (t >= len) t = period - t;
  return lo + t;
}

// Resolves x and y independently, so a corner can come from memory on one axis and from the rule
// on the other. The low four bits hold the rule; flags 0x10, 0x20, 0x40 and 0x80 put the top,
// bottom, left and right side in memory.
template <typename T>
int64_t BlockPixel(Canvas<T>& src, int64_t x, int64_t y, int r, int code, T value) {
  const int rule = code & 0x0F;
  // With all four flags set the coordinates are used as they stand and the rule no longer matters,
  // which is why 0xF0 can carry rule 0.
  const bool all = (code & 0xF0) == 0xF0;
  const int64_t xi = all ? x : AxisIndex(x, src.width, r, code & 0x40, code & 0x80, rule);
  const int64_t yi = all ? y : AxisIndex(y, src.height, r, code & 0x10, code & 0x20, rule);
  // One axis outside under the constant rule is enough to give the border value, even where the
  // other axis is inside.
  if (xi == INT64_MIN || yi == INT64_MIN) return int64_t(value);
  return int64_t(src.at(int(xi), int(yi)));
}
// The same lookup without the trip through int64_t, which would drop fractions and could not hold
// infinities.
float BlockPixelF(Canvas<float>& src, int64_t x, int64_t y, int r, int code, float value) {
  const int rule = code & 0x0F;
  const bool all = (code & 0xF0) == 0xF0;
  const int64_t xi = all ? x : AxisIndex(x, src.width, r, code & 0x40, code & 0x80, rule);
  const int64_t yi = all ? y : AxisIndex(y, src.height, r, code & 0x10, code & 0x20, rule);
  if (xi == INT64_MIN || yi == INT64_MIN) return value;
  return src.at(int(xi), int(yi));
}

// Planes are row-major, w * h values with no padding between rows, the same layout Plane()
// produces for the filter's output.
struct Planes32f {
  std::vector<float> dx, dy, mag, angle;
};

// dx and dy by the formulas of each operator, then the magnitude and angle by the core rows.
Planes32f Reference32f(const KindCase& kc, Canvas<float>& src, int code, float value, int norm) {
  const int w = src.width, h = src.height, r = kc.mask == 33 ? 1 : 2;
  Planes32f p;
  p.dx.resize(size_t(w) * h);
  p.dy.resize(p.dx.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Offsets are relative to the current pixel, and each read goes through the border lookup,
      // so interior and edge pixels share one formula.
      auto P = [&](int dx, int dy) { return BlockPixelF(src, x + dx, y + dy, r, code, value); };
      auto S = [&](int c) {
        // S smooths down column c. The fused operations and the grouping of the sums are part of
        // the expected result: results are compared bit for bit, and another order could round
        // differently.
        if (kc.kind == Kind::kScharr) return std::fma(10.0f, P(c, 0), 3.0f * (P(c, -1) + P(c, 1)));
        if (kc.kind == Kind::kSobel3) return (P(c, -1) + P(c, 0)) + (P(c, 0) + P(c, 1));
        return std::fma(4.0f, P(c, -1) + P(c, 1), std::fma(6.0f, P(c, 0), P(c, -2) + P(c, 2)));
      };
      auto D = [&](int c) {
        // D is the lower rows minus the upper rows in column c, so dy is positive where values
        // grow downwards for all three operators.
        if (kc.kind == Kind::kSobel5) return (P(c, 2) - P(c, -2)) + 2.0f * (P(c, 1) - P(c, -1));
        return P(c, 1) - P(c, -1);
      };
      float gx, gy;
      if (kc.kind == Kind::kScharr) {
        // Scharr takes right minus left, while both Sobel branches take left minus right, so their
        // dx signs are opposite on the same image.
        gx = S(1) - S(-1);
        gy = std::fma(10.0f, D(0), 3.0f * (D(-1) + D(1)));
      } else if (kc.kind == Kind::kSobel3) {
        gx = S(-1) - S(1);
        gy = (D(-1) + D(1)) + 2.0f * D(0);
      } else {
        gx = (S(-2) - S(2)) + 2.0f * (S(-1) - S(1));
        gy = std::fma(4.0f, D(-1) + D(1), std::fma(6.0f, D(0), D(-2) + D(2)));
      }
      p.dx[size_t(y) * w + x] = gx;
      p.dy[size_t(y) * w + x] = gy;
    }
  p.mag.resize(p.dx.size());
  p.angle.resize(p.dx.size());
  // Norm 2 is the sum of absolute values; the other value the tests pass, 4, takes the square-root
  // magnitude.
  if (norm == 2) {
    for (size_t i = 0; i < p.dx.size(); ++i) p.mag[i] = std::fabs(p.dx[i]) + std::fabs(p.dy[i]);
  } else {
    rym::Magnitude_32f(p.dx.data(), p.dy.data(), p.mag.data(), int32_t(p.dx.size()));
  }
  // The arguments are dy first, then dx, as in atan2.
  rym::Atan2Vec_32f(p.dy.data(), p.dx.data(), p.angle.data(), int32_t(p.dx.size()));
  return p;
}

// Copies only the visible width of each row, so planes with different steps and offsets become
// comparable with the packed reference.
template <typename T>
std::vector<T> Plane(const rymtest::GuardedImage<T>& img) {
  std::vector<T> v;
  for (int y = 0; y < img.height(); ++y) v.insert(v.end(), img.row(y), img.row(y) + img.width());
  return v;
}

// Comparing bits lets a NaN match the same NaN and tells -0 from +0, neither of which == on floats
// would do.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!gradtest::Same(a[i], b[i])) return false;
  return true;
}

// Runs the 32f filter with the outputs of `outputs` (bit 1 dx, 2 dy, 4 magnitude, 8 angle)
// and compares each with the reference; guards around every plane.
void Check32f(const KindCase& kc, Canvas<float>& src, int code, float value, int norm, int outputs,
              const Planes32f& want, const std::string& what, int sharedOffset = -1) {
  const int w = src.width, h = src.height;
  // Planes at different offsets, or (sharedOffset >= 0) one offset and step for all.
  const bool shared = sharedOffset >= 0;
  const size_t so = shared ? size_t(sharedOffset) : 0;
  rymtest::GuardedImage<float> dx(w, h, 1, shared ? 20 : 12, shared ? so : 4), dy(w, h, 1, 20, shared ? so : 8),
      mag(w, h, 1, shared ? 20 : 8, shared ? so : 12), angle(w, h, 1, shared ? 20 : 16, so);
  int32_t size = 0;
  // The scratch size is asked for per image and the buffer is guarded, so a filter that uses more
  // than it announced fails the guard check below.
  ASSERT_EQ(rym::GradientBorderGetBufferSize({w, h}, kc.mask, rymElem32f, 1, &size), rymOk);
  rymtest::GuardedBuffer buf{size_t(size)};
  const auto fn = kc.kind == Kind::kScharr ? rym::ScharrGradientBorder_32f_C1R : rym::SobelGradientBorder_32f_C1R;
  // The canvas in rows that end at an inaccessible page, with the region unless the right side
  // is in memory.
  const int m = src.margin;
  // The copy starts at the canvas corner, m rows and m pixels before the region. For w = 5 and m =
  // 3 it is 8 pixels wide, ending with the region, or 11 when flag 0x80 allows reads on the right;
  // without that flag a read past the last column faults.
  const auto mem = rymtest::PageGuardedCopy(src.region() - m - int64_t(m) * src.stride, src.step(),
                                            w + ((code & 0x80) ? 2 * m : m), h + 2 * m);
  // An output that is not requested gets a null pointer but still a valid step. Magnitude and
  // angle must come out right even when dx and dy are null.
  ASSERT_EQ(fn(mem.row(m) + m, mem.step(), outputs & 1 ? dx.data() : nullptr, dx.step(), outputs & 2 ? dy.data() : nullptr,
               dy.step(), outputs & 4 ? mag.data() : nullptr, mag.step(), outputs & 8 ? angle.data() : nullptr,
               angle.step(), {w, h}, kc.mask, norm, code, value, buf.data()),
            rymOk)
      << what;
  // Guards are checked before the contents, so a write outside a plane is reported as such and not
  // as a wrong pixel.
  ASSERT_TRUE(dx.GuardsIntact() && dy.GuardsIntact() && mag.GuardsIntact() && angle.GuardsIntact() &&
              buf.GuardsIntact())
      << what;
  if (outputs & 1) {
    ASSERT_TRUE(SameBits(Plane(dx), want.dx)) << what << " dx";
  }
  if (outputs & 2) {
    ASSERT_TRUE(SameBits(Plane(dy), want.dy)) << what << " dy";
  }
  if (outputs & 4) {
    ASSERT_TRUE(SameBits(Plane(mag), want.mag)) << what << " magnitude";
  }
  if (outputs & 8) {
    ASSERT_TRUE(SameBits(Plane(angle), want.angle)) << what << " angle";
  }
  // Planes not asked for stay as they were.
  const std::vector<float> untouched = Plane(rymtest::GuardedImage<float>(w, h));
  if (!(outputs & 1)) {
    ASSERT_TRUE(Plane(dx) == untouched) << what;
  }
}

// Sizes 1 and 2 are smaller than the 5x5 kernel's reach on both sides together; the others sit on
// and next to multiples of 4, 8 and 16.
const int kSizes[] = {1, 2, 3, 4, 5, 8, 9, 16, 17, 20, 21, 50};

TEST(GradientVector, MatchesReference32f) {
  uint64_t seed = 1;
  for (const KindCase& kc : kKinds)
    for (int w : kSizes)
      for (int h : kSizes)
        for (int code : gradtest::SomeBorderCodes()) {
          Canvas<float> src(w, h, ++seed);
          // The seed goes up by one per case, so neighbouring border codes alternate between the
          // two norms.
          const int norm = seed % 2 ? 2 : 4;
          const Planes32f want = Reference32f(kc, src, code, 4.5f, norm);
          Check32f(kc, src, code, 4.5f, norm, 15, want,
                   std::string(kc.name) + " " + std::to_string(w) + "x" + std::to_string(h) + " code " +
                       std::to_string(code));
          if (HasFatalFailure()) return;
        }
}

// Every side-flag combination and every set of requested outputs, on the strip path and
// the whole-image block.
TEST(GradientVector, EveryFlagAndOutputCombination) {
  uint64_t seed = 500;
  for (const KindCase& kc : kKinds)
    for (auto [w, h] : {std::pair{23, 11}, std::pair{6, 30}})
      for (int code : gradtest::AllBorderCodes()) {
        Canvas<float> src(w, h, ++seed);
        // The reference does not depend on which outputs are requested, so one set of planes
        // serves all 16 combinations, including 0, where every output pointer is null.
        const Planes32f want = Reference32f(kc, src, code, -2.0f, 4);
        for (int outputs = 0; outputs < 16; ++outputs) {
          Check32f(kc, src, code, -2.0f, 4, outputs, want,
                   std::string(kc.name) + " code " + std::to_string(code) + " outputs " + std::to_string(outputs));
          if (HasFatalFailure()) return;
        }
      }
}

TEST(GradientVector, EveryTarget32f) {
  for (const KindCase& kc : kKinds)
    for (int code : {0x01, 0x03, 0x86, 0xF0}) {
      Canvas<float> src(77, 13, uint64_t(code) + 9);
      // Built once before the target loop, so every target has to reproduce the same bits. Code
      // 0x86 is the constant rule with the right side in memory.
      const Planes32f want = Reference32f(kc, src, code, 1.0f, 4);
      rymtest::ForEachTarget([&](const std::string& target) {
        Check32f(kc, src, code, 1.0f, 4, 15, want, std::string(kc.name) + " " + target);
      });
    }
}

// Outputs written past the cache (forced by a small cache answer): planes sharing an offset
// within a vector (the head before the first whole vector) and planes that do not.
TEST(GradientVector, StreamedOutputsEveryTarget32f) {
  // A 37x130 float plane takes 19240 bytes, well above this answer, while a 9x3 plane takes 108
  // and stays below it.
  const rymtest::CacheAnswer small = rymtest::CacheAnswer::Value(4096);
  for (const KindCase& kc : kKinds)
    for (auto [w, h] : {std::pair{9, 3}, std::pair{37, 130}, std::pair{77, 61}}) {
      Canvas<float> src(w, h, uint64_t(w * h));
      const Planes32f want = Reference32f(kc, src, 0x01, 0.0f, 4);
      rymtest::ForEachTarget([&](const std::string& target) {
        for (int offset : {-1, 0, 4, 12, 28})
          for (int outputs : {15, 12, 9}) {
            // Offset -1 selects the separate plane offsets, the others one common offset. Output
            // sets 12 and 9 leave out dx and dy, or dy and magnitude, so the rows mix requested
            // and missing planes.
            Check32f(kc, src, 0x01, 0.0f, 4, outputs, want,
                     std::string(kc.name) + " " + target + " offset " + std::to_string(offset) + " outputs " +
                         std::to_string(outputs),
                     offset);
            if (HasFatalFailure()) return;
          }
      });
    }
}

// Flat areas (0 / 0 in the angle) and infinities, with every exception unmasked: nothing
// traps and the control and status register is as it was.
TEST(GradientVector, AnglesLeaveTheFloatingPointEnvironment32f) {
  // Columns 0 to 18 are flat, so both gradients are 0 there. Around the infinite column 30, dy is
  // infinity minus infinity, a NaN in columns 29 to 31, which the bit comparison can still match.
  Canvas<float> src(40, 9, 3);
  for (int y = -2; y < 11; ++y)
    for (int x = -2; x < 42; ++x) src.at(x, y) = x < 20 ? 5.0f : (x == 30 ? std::numeric_limits<float>::infinity() : 1.0f);
  // Must be computed before the exceptions are unmasked, since the plain arithmetic here would
  // itself trap on infinity minus infinity.
  const Planes32f want = Reference32f(kKinds[1], src, 0xF0, 0.0f, 4);
  const uint32_t saved = _mm_getcsr();
  // The mask covers the sticky flags (bits 0 to 5) and the exception masks (bits 7 to 12). It
  // skips bit 6, so denormals-are-zero, like rounding and flush-to-zero, keeps its setting.
  _mm_setcsr(saved & ~0x1FBFu);  // flags clear, every exception unmasked
  const uint32_t entry = _mm_getcsr();
  Check32f(kKinds[1], src, 0xF0, 0.0f, 4, 12, want, "unmasked");
  const uint32_t after = _mm_getcsr();
  // Restored before the expectation, and reached even if the checker failed. The comparison
  // includes the sticky flags, so an exception flag left raised would also fail.
  _mm_setcsr(saved);
  EXPECT_EQ(after, entry);
}

// Ramps: x gives dx 32 (Scharr), -8 and -128 (Sobel, left minus right); y gives dy 32, 8, 128.
TEST(GradientVector, Ramps32f) {
  // The smoothing taps sum to 16, 4 and 16. Scharr gives 16 * 2 = 32, Sobel 3x3 gives 4 * 2 = 8,
  // and Sobel 5x5 gives 16 * (4 + 2 * 2) = 128.
  const float slopes[3][2] = {{32, 32}, {-8, 8}, {-128, 128}};
  for (int k = 0; k < 3; ++k)
    for (bool vertical : {false, true}) {
      Canvas<float> src(30, 12, 1);
      // The ramp continues through the margin and code 0xF0 reads it from there, so edge pixels
      // have the same slope as the interior.
      for (int y = -3; y < 15; ++y)
        for (int x = -3; x < 33; ++x) src.at(x, y) = float(vertical ? y : x);
      rymtest::GuardedImage<float> dx(30, 12), dy(30, 12);
      std::vector<uint8_t> buf(65536);
      const auto fn = k == 0 ? rym::ScharrGradientBorder_32f_C1R : rym::SobelGradientBorder_32f_C1R;
      ASSERT_EQ(fn(src.region(), src.step(), dx.data(), dx.step(), dy.data(), dy.step(), nullptr, 0, nullptr, 0, {30, 12},
                   kKinds[k].mask, 2, 0xF0, 0, buf.data()),
                rymOk);
      // Equality by value accepts -0 as 0 here, unlike the bit comparison used against the
      // reference.
      for (float v : Plane(dx)) ASSERT_EQ(v, vertical ? 0.0f : slopes[k][0]) << kKinds[k].name;
      for (float v : Plane(dy)) ASSERT_EQ(v, vertical ? slopes[k][1] : 0.0f) << kKinds[k].name;
    }
}

// The 8u filters: exact integers, the 16s magnitude (L1 or rounded L2) and the angle.
TEST(GradientVector, Engine8uMatchesReference) {
  uint64_t seed = 900;
  for (const KindCase& kc : kKinds)
    for (int w : {1, 3, 4, 8, 17, 50})
      for (int h : {1, 2, 7, 9, 40})
        for (int code : gradtest::SomeBorderCodes()) {
          Canvas<uint8_t> src(w, h, ++seed);
          const uint8_t value = 200;
          const int r = kc.mask == 33 ? 1 : 2;
          const int norm = seed % 2 ? 2 : 4;
          std::vector<int16_t> wx(size_t(w) * h), wy(wx.size()), wm(wx.size());
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              auto P = [&](int dx, int dy) { return int32_t(BlockPixel<uint8_t>(src, x + dx, y + dy, r, code, value)); };
              auto S = [&](int c) {
                if (kc.kind == Kind::kScharr) return 3 * (P(c, -1) + P(c, 1)) + 10 * P(c, 0);
                if (kc.kind == Kind::kSobel3) return P(c, -1) + 2 * P(c, 0) + P(c, 1);
                return P(c, -2) + 4 * P(c, -1) + 6 * P(c, 0) + 4 * P(c, 1) + P(c, 2);
              };
              auto D = [&](int c) {
                return kc.kind == Kind::kSobel5 ? (P(c, 2) - P(c, -2)) + 2 * (P(c, 1) - P(c, -1)) : P(c, 1) - P(c, -1);
              };
              int32_t gx, gy;
              if (kc.kind == Kind::kScharr) {
                gx = S(1) - S(-1);
                gy = 3 * (D(-1) + D(1)) + 10 * D(0);
              } else if (kc.kind == Kind::kSobel3) {
                gx = S(-1) - S(1);
                gy = D(-1) + 2 * D(0) + D(1);
              } else {
                gx = (S(-2) - S(2)) + 2 * (S(-1) - S(1));
                gy = D(-2) + 4 * D(-1) + 6 * D(0) + 4 * D(1) + D(2);
              }
              const size_t i = size_t(y) * w + x;
              // No sum exceeds 16 * 3 * 255 = 12240 in absolute value, so the narrowing loses
              // nothing.
              wx[i] = int16_t(gx);
              wy[i] = int16_t(gy);
              // The absolute sum is at most 24480 and fits int16_t; the squares add up to less
              // than 2^31. The root of an integer never ends in exactly .5, so how ties round
              // makes no difference.
              wm[i] = int16_t(norm == 2 ? std::abs(gx) + std::abs(gy) : std::lround(std::sqrt(double(gx * gx + gy * gy))));
            }
          rymtest::GuardedImage<int16_t> dx(w, h, 1, 6, 2), dy(w, h, 1, 10), mag(w, h, 1, 4);
          rymtest::GuardedImage<float> angle(w, h, 1, 8);
          int32_t size = 0;
          ASSERT_EQ(rym::GradientBorderGetBufferSize({w, h}, kc.mask, rymElem8u, 1, &size), rymOk);
          rymtest::GuardedBuffer buf{size_t(size)};
          const auto fn = kc.kind == Kind::kScharr ? rym::ScharrGradientBorder_8u16s_C1R : rym::SobelGradientBorder_8u16s_C1R;
          ASSERT_EQ(fn(src.region(), src.step(), dx.data(), dx.step(), dy.data(), dy.step(), mag.data(), mag.step(),
                       angle.data(), angle.step(), {w, h}, kc.mask, norm, code, value, buf.data()),
                    rymOk);
          const std::string what = std::string(kc.name) + " " + std::to_string(w) + "x" + std::to_string(h) + " code " +
                                   std::to_string(code);
          ASSERT_TRUE(dx.GuardsIntact() && dy.GuardsIntact() && mag.GuardsIntact() && angle.GuardsIntact() &&
                      buf.GuardsIntact())
              << what;
          ASSERT_EQ(Plane(dx), wx) << what;
          ASSERT_EQ(Plane(dy), wy) << what;
          ASSERT_EQ(Plane(mag), wm) << what;
          // Every int16_t is exact as a float, so the angle reference starts from the same values
          // as the integer gradients.
          std::vector<float> fx(wx.begin(), wx.end()), fy(wy.begin(), wy.end()), fa(fx.size());
          rym::Atan2Vec_32f(fy.data(), fx.data(), fa.data(), int32_t(fa.size()));
          ASSERT_TRUE(SameBits(Plane(angle), fa)) << what;
        }
}

// The 8u 5x5 Sobel rows are vector code: on every target, rows of several vectors and a tail,
// against the kernel as the outer product of its taps (1 4 6 4 1 down, 1 2 0 -2 -1 across for
// dx; transposed and negated for dy), on images that reach the extreme sums.
TEST(GradientVector, Sobel5x5Rows8uOnEveryTarget) {
  const int kSmooth[5] = {1, 4, 6, 4, 1}, kLeftMinusRight[5] = {1, 2, 0, -2, -1};
  // Lives outside the target loop, so each target gets new images, and the reference is rebuilt
  // for each of them.
  uint64_t seed = 77;
  rymtest::ForEachTarget([&](const std::string& target) {
    for (int w : {31, 32, 33, 64, 97, 130})
      for (int code : {0x01, 0x96, 0xF3}) {
        const int h = 6;
        // The overwritten pixels reach two into the margin, as far as the kernel does. In row 1,
        // for example, x = 12 and 13 become 255 and x = 14 becomes 0; pixels not picked stay
        // random.
        Canvas<uint8_t> src(w, h, ++seed);
        // Extreme columns in places: 0 and 255 runs.
        for (int y = -2; y < h + 2; ++y)
          for (int x = -2; x < w + 2; ++x)
            if ((x / 3 + y) % 5 == 0) src.at(x, y) = (x / 7) % 2 ? 255 : 0;
        std::vector<int16_t> wx(size_t(w) * h), wy(wx.size());
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            int32_t gx = 0, gy = 0;
            for (int i = 0; i < 5; ++i)
              for (int j = 0; j < 5; ++j) {
                // i runs down and j across, both shifted by 2 to centre the kernel. Code 0x96
                // takes the top and right from memory and the constant 9 elsewhere; 0xF3 reads all
                // sides from memory.
                const int32_t p = int32_t(BlockPixel<uint8_t>(src, x + j - 2, y + i - 2, 2, code, uint8_t(9)));
                gx += kSmooth[i] * kLeftMinusRight[j] * p;
                // Subtracting turns the upper-minus-lower taps into lower minus upper, the sign
                // the filter uses for dy.
                gy -= kLeftMinusRight[i] * kSmooth[j] * p;
              }
            wx[size_t(y) * w + x] = int16_t(gx);
            wy[size_t(y) * w + x] = int16_t(gy);
          }
        rymtest::GuardedImage<int16_t> dx(w, h, 1, 6, 2), dy(w, h, 1, 10);
        int32_t size = 0;
        ASSERT_EQ(rym::GradientBorderGetBufferSize({w, h}, 55, rymElem8u, 1, &size), rymOk);
        rymtest::GuardedBuffer buf{size_t(size)};
        ASSERT_EQ(rym::SobelGradientBorder_8u16s_C1R(src.region(), src.step(), dx.data(), dx.step(), dy.data(),
                                                     dy.step(), nullptr, 0, nullptr, 0, {w, h}, 55, 2, code, 9,
                                                     buf.data()),
                  rymOk);
        const std::string what = target + " " + std::to_string(w) + " code " + std::to_string(code);
        ASSERT_TRUE(dx.GuardsIntact() && dy.GuardsIntact() && buf.GuardsIntact()) << what;
        ASSERT_EQ(Plane(dx), wx) << what;
        ASSERT_EQ(Plane(dy), wy) << what;
      }
  });
}

// A vertical step edge 0 to 255: 4080 (Scharr) and -12240 (Sobel 5x5) beside it.
TEST(GradientVector, StepEdge8u) {
  Canvas<uint8_t> src(20, 10, 3);
  for (int y = -3; y < 13; ++y)
    for (int x = -3; x < 23; ++x) src.at(x, y) = x < 10 ? 0 : 255;
  // These index kKinds: 0 is Scharr and 2 is the 5x5 Sobel.
  for (int k : {0, 2}) {
    rymtest::GuardedImage<int16_t> dx(20, 10), mag(20, 10);
    std::vector<uint8_t> buf(4096);
    // Calls the strip driver directly with the kernel as an argument, instead of going through the
    // entry points the other tests use.
    rym::GradientStripDriver_8u16s(src.region(), src.step(), dx.data(), dx.step(), nullptr, 0, mag.data(), mag.step(),
                                   nullptr, 0, {20, 10}, kKinds[k].mask, 4, 1, 0, buf.data(),
                                   k == 0 ? rym::ScharrGradientKernel_8u16s : rym::SobelGradientKernel_8u16s);
    // Each smoothed column right of the edge is 16 * 255 = 4080. Scharr sees one such difference;
    // Sobel 5x5 sees -4080 from the outer pair and -8160 from the doubled inner pair, at both x =
    // 9 and x = 10.
    const int16_t edge = k == 0 ? 4080 : -12240;
    EXPECT_EQ(dx.at(9, 5), edge);
    EXPECT_EQ(dx.at(10, 5), edge);
    // Rows are identical, so dy is 0 and the square-root magnitude is just the absolute dx.
    EXPECT_EQ(mag.at(9, 5), std::abs(edge));
  }
}

}  // namespace
