// The standard Hough transform (whole plane and region form) and the probabilistic one under
// random images, steps (overlapping rows too), steps of rho and theta, thresholds and line
// counts. The standard forms against a plain accumulator written out per cell, with their
// statuses and counts; the probabilistic one by its rules: the same segments on two dispatch
// targets and under any caller rounding mode, the rounding mode restored, a count within the
// array, segments inside the image and long enough, the spec working from a copy. Every
// buffer exactly as large as the arguments say, and nothing written on an error.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "features/edges/hough_reference.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

const float kDegree = float(3.14159265358979323846 / 180.0);

// Pixel (x, y) is px[y * w + x], with no padding whatever the step of the source was.
struct Image {
  int w, h;
  int64_t step;
  std::vector<uint8_t> px;  // the pixels as the transform reads them, row by row
};

// A source of exactly the bytes the region spans with `step`; rows overlap when step < w.
Image Fill(Input& in, Exact& src, int w, int h, int64_t step) {
  // One 32-bit word of input seeds the generator, so the picture follows from that word rather
  // than from a byte of input per pixel.
  rymtest::Rng rng(in.Bits32());
  const int density = in.Pick<int>({2, 8, 30, 200});
  const int lines = int(in.Int(0, 3));
  // The density is a reciprocal: 8 leaves about one byte in eight nonzero. The gaps between rows
  // are filled too when step > w. They never reach px, so votes cast from them would show up
  // against the reference.
  for (size_t i = 0; i < src.size(); ++i) src.data()[i] = rng.Int(0, density - 1) == 0 ? uint8_t(rng.Int(1, 255)) : 0;
  // A few straight runs, so that cells pass their thresholds.
  for (int k = 0; k < lines; ++k) {
    const int x0 = int(rng.Int(0, w - 1)), y0 = int(rng.Int(0, h - 1));
    // A run with ddx 0 gets ddy 1, because a (0, 0) step would never leave the image and the loop
    // would not end.
    const int ddx = int(rng.Int(-1, 1)), ddy = ddx == 0 ? 1 : int(rng.Int(-1, 1));
    for (int x = x0, y = y0; x >= 0 && y >= 0 && x < w && y < h; x += ddx, y += ddy)
      src.data()[size_t(y) * size_t(step) + size_t(x)] = 255;
  }
  // The copy is taken after the last write, since overlapping rows share bytes: with w 5 and step
  // 3, pixel (3, 0) and pixel (0, 1) are both byte 3, and a run drawn through one also sets the
  // other.
  Image img{w, h, step, std::vector<uint8_t>(size_t(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.px[size_t(y) * w + x] = src.data()[size_t(y) * size_t(step) + size_t(x)];
  return img;
}

// Draws the steps of rho and theta, either from common values or as binary fractions (rho 0.25 to
// 4 in sixteenths, theta 0.03125 to 0.78125 in 1/256). One time in twelve, one of the two is then
// replaced by a value the standard forms must refuse.
RymPointPolar Delta(Input& in, int w, int h) {
  RymPointPolar d;
  d.rho = in.OneIn(4) ? float(in.Int(4, 64)) / 16.0f : in.Pick<float>({0.5f, 1.0f, 1.5f, 2.0f, 3.0f});
  d.theta = in.OneIn(4) ? float(in.Int(8, 200)) / 256.0f
                        : in.Pick<float>({kDegree, 2 * kDegree, 5 * kDegree, 0.1f, 0.25f, 3.14159f});
  if (in.OneIn(12))
    switch (in.Int(0, 3)) {
      case 0: d.rho = in.Pick<float>({0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}); break;
      // Just past the inclusive bound w + h. Unlike a zero, negative or NaN step, this one and the
      // theta of 3.2 below must still pass the probabilistic size query.
      case 1: d.rho = float(w + h) + 0.5f; break;
      case 2: d.theta = in.Pick<float>({0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}); break;
      default: d.theta = 3.2f; break;
    }
  return d;
}

// The rule the standard forms are held to. A NaN fails since its comparisons are false. Widening
// theta matters: 3.14159f is about 3.14159012 as a double, just above the bound, so that value
// from Delta counts as invalid, while a comparison in float would accept it.
bool DeltaValid(RymPointPolar d, int w, int h) {
  return d.rho > 0 && d.rho <= float(w + h) && d.theta > 0 && double(d.theta) <= 3.14159;  // the bound in f64
}

using houghtest::Region;

// A null region asks for the whole plane.
std::vector<RymPointPolar> Reference(const Image& img, RymPointPolar d, int threshold, int maxLines,
                                     const Region* region, bool* tooMany) {
  return houghtest::Reference(img.w, img.h, img.px.data(), d, threshold, maxLines, region, tooMany);
}

// Predicts the status from the arguments alone, asks the reference for lines only when the call
// should succeed, then compares status, count, lines, untouched entries and, for the region form,
// the theta bounds handed back.
void Standard(Input& in) {
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 40));
  const int64_t step = in.OneIn(8) ? in.Int(1, w) : w + in.Int(0, 5);
  // The last row ends at its last pixel, without padding: w 5, h 3 and step 3 take 2 * 3 + 5 = 11
  // bytes.
  Exact src(size_t(h - 1) * size_t(step) + size_t(w), size_t(in.Int(0, 15)));
  const Image img = Fill(in, src, w, h, step);
  const RymPointPolar d = Delta(in, w, h);
  int threshold = int(in.Int(1, 24));
  const int maxLines = int(in.Int(1, 40));
  const bool useRegion = in.OneIn(3);
  // Theta runs from -0.5 to 3.5, past both ends of the valid range, so that the clamping checked
  // at the end has work to do.
  Region region{float(in.Int(-80, 80)) / 2.0f, float(in.Int(-16, 112)) / 32.0f, float(in.Int(-80, 80)) / 2.0f,
                float(in.Int(-16, 112)) / 32.0f};
  if (!in.OneIn(4)) {  // mostly an ordered region
    if (region.theta1 < region.theta0) std::swap(region.theta0, region.theta1);
    if (region.rho1 < region.rho0) std::swap(region.rho0, region.rho1);
  }
  if (in.OneIn(16)) threshold = in.Pick<int>({0, -1});

  int bytes = 0;
  const RymResult sized = rymiHoughLineGetSize_8u_C1R(RymSize32{w, h}, d, maxLines, &bytes);
  const bool valid = DeltaValid(d, w, h);
  // The query may refuse only a step that is not positive. Steps that are too large may pass it
  // and are left for the transform to refuse. After a refusal there is no size to use, so a small
  // buffer stands in and the transform is still called, to check that it refuses by itself.
  if (sized != rymOk) {
    RYM_FUZZ_CHECK(sized == rymErrBadArgument && !(d.rho > 0 && d.theta > 0),
                   "HoughLineGetSize %dx%d delta %g %g: status %d", w, h, double(d.rho), double(d.theta), int(sized));
    bytes = 16;
  }
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  Exact lines(sizeof(RymPointPolar) * size_t(maxLines), size_t(in.Int(0, 3)) * 4);
  rymtest::Rng rng(in.Bits32());
  // Random bytes, kept in a snapshot, make a write to an entry that should stay untouched visible.
  rng.FillBytes(lines.data(), lines.size());
  const std::vector<uint8_t> before = lines.Bytes();
  // No call can report -7 lines, so finding it afterwards means the count was not written.
  int count = -7;
  // The region form writes clamped theta bounds back into this array; region keeps the values as
  // drawn for the later comparison.
  RymPointPolar corners[2] = {{region.rho0, region.theta0}, {region.rho1, region.theta1}};
  const bool isOrdered = !(region.theta1 < region.theta0) && !(region.rho1 < region.rho0);

  // The order of the tests is the precedence of the errors: a bad step or threshold wins over an
  // unordered region. Equal bounds count as ordered.
  RymResult expect;
  if (!valid || threshold < 1)
    expect = rymErrBadArgument;
  else if (useRegion && !isOrdered)
    expect = rymErrBadRange;
  else
    expect = rymOk;
  bool tooMany = false;
  std::vector<RymPointPolar> want;
  if (expect == rymOk) {
    want = Reference(img, d, threshold, maxLines, useRegion ? &region : nullptr, &tooMany);
    // Too many lines is a warning, not a refusal, so the lines delivered are still compared below.
    if (tooMany) expect = rymWarnTooManyLines;
  }

  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    auto* out = reinterpret_cast<RymPointPolar*>(lines.data());
    got = useRegion ? rymiHoughLine_Region_8u32f_C1R(src.data(), int(step), RymSize32{w, h}, out, corners, maxLines,
                                                     &count, d, threshold, buffer.data())
                    : rymiHoughLine_8u32f_C1R(src.data(), int(step), RymSize32{w, h}, d, threshold, out, maxLines,
                                              &count, buffer.data());
  }
  const char* what = useRegion ? "HoughLine_Region" : "HoughLine";
  RYM_FUZZ_CHECK(got == expect, "%s %dx%d step %lld delta %g %g threshold %d max %d on %s: status %d, expected %d",
                 what, w, h, (long long)step, double(d.rho), double(d.theta), threshold, maxLines, target, int(got),
                 int(expect));
  if (expect != rymOk && expect != rymWarnTooManyLines) {
    // The two refusals differ in the count: an unordered region sets it to 0, a bad argument
    // leaves it alone.
    RYM_FUZZ_CHECK(count == (expect == rymErrBadRange ? 0 : -7), "%s: status %d, count %d", what, int(got), count);
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(lines.data(), before.data(), lines.size()) < 0,
                   "%s: status %d, yet lines were written", what, int(got));
    return;
  }
  RYM_FUZZ_CHECK(count == int(want.size()), "%s %dx%d delta %g %g threshold %d on %s: %d lines, the reference %d", what,
                 w, h, double(d.rho), double(d.theta), threshold, target, count, int(want.size()));
  const auto* out = reinterpret_cast<const RymPointPolar*>(lines.data());
  // Bytes are compared, so the order of the lines must match as well, and no rounding difference
  // is tolerated.
  for (int i = 0; i < count; ++i)
    RYM_FUZZ_CHECK(std::memcmp(&out[i], &want[size_t(i)], sizeof(RymPointPolar)) == 0,
                   "%s %dx%d delta %g %g threshold %d on %s: line %d is (%g, %g), the reference (%g, %g)", what, w, h,
                   double(d.rho), double(d.theta), threshold, target, i, double(out[i].rho), double(out[i].theta),
                   double(want[size_t(i)].rho), double(want[size_t(i)].theta));
  RYM_FUZZ_CHECK(std::memcmp(lines.data() + sizeof(RymPointPolar) * size_t(count),
                             before.data() + sizeof(RymPointPolar) * size_t(count),
                             lines.size() - sizeof(RymPointPolar) * size_t(count)) == 0,
                 "%s: entries past the count changed", what);
  if (useRegion)
    for (int k = 0; k < 2; ++k) {
      const float given = k == 0 ? region.theta0 : region.theta1;
      // The minimum is taken in double and then rounded to float: 3.5 becomes about 3.14159012,
      // -0.5 becomes 0, and 3.125 stays as it is.
      const float clamped = std::max(0.0f, float(std::min(double(given), 3.14159)));
      RYM_FUZZ_CHECK(corners[k].theta == clamped, "%s: theta bound %d is %g after the call, not %g", what, k,
                     double(corners[k].theta), double(clamped));
    }
}

// What one run left behind; lines holds the whole array, including the entries past count.
struct ProbRun {
  RymResult status;
  int count;
  std::vector<uint8_t> lines;
};

// Has no reference to compare with, so it runs the same arguments twice, checks each result
// against the rules, then the two against each other.
void Probabilistic(Input& in) {
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 40));
  const int64_t step = w + in.Int(0, 5);
  Exact src(size_t(h - 1) * size_t(step) + size_t(w), size_t(in.Int(0, 15)));
  const Image img = Fill(in, src, w, h, step);
  const RymPointPolar d = Delta(in, w, h);
  int threshold = int(in.Int(1, 16)), lineLength = int(in.Int(0, 24)), lineGap = int(in.Int(0, 6));
  const int maxLines = int(in.Int(0, 24));
  switch (in.OneIn(10) ? int(in.Int(1, 3)) : 0) {
    case 1: threshold = in.Pick<int>({0, -1}); break;
    case 2: lineLength = -1; break;
    case 3: lineGap = -1; break;
    default: break;
  }
  int specSize = 0, bufSize = 0;
  const RymResult sized = rymiHoughProbLineGetSize_8u_C1R(RymSize32{w, h}, d, &specSize, &bufSize);
  // Only the sign counts here: a rho above w + h or a theta of 3.2 is valid, unlike in DeltaValid.
  const bool valid = d.rho > 0 && d.theta > 0;
  RYM_FUZZ_CHECK(sized == (valid ? rymOk : rymErrBadArgument), "HoughProbLineGetSize %dx%d delta %g %g: status %d", w,
                 h, double(d.rho), double(d.theta), int(sized));
  if (!valid) return;
  Exact first(size_t(specSize), size_t(in.Int(0, 15)));
  RYM_FUZZ_CHECK(rymiHoughProbLineInit_8u32f_C1R(RymSize32{w, h}, d, int(in.Int(0, 3)),
                                                 reinterpret_cast<RymHoughProbSpec*>(first.data())) == rymOk,
                 "HoughProbLineInit refused %dx%d delta %g %g", w, h, double(d.rho), double(d.theta));
  // The transform reads a copy at another address.
  Exact spec(size_t(specSize), size_t(in.Int(0, 15)));
  std::memcpy(spec.data(), first.data(), size_t(specSize));
  // Both runs share this buffer and it is not cleared in between, so the result must not depend on
  // what the first run left in it.
  Exact buffer(size_t(bufSize), size_t(in.Int(0, 15)));
  const size_t lineBytes = 2 * sizeof(RymPoint32) * size_t(maxLines);
  rymtest::Rng rng(in.Bits32());
  std::vector<uint8_t> before(lineBytes);
  rng.FillBytes(before.data(), lineBytes);

  const RymResult expect = threshold < 1 || lineLength < 0 || lineGap < 0 ? rymErrBadArgument : rymOk;
  const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
  ProbRun runs[2];
  const char* targets[2];
  for (int k = 0; k < 2; ++k) {
    Exact lines(lineBytes, size_t(in.Int(0, 3)) * 4);
    // Both runs start from the same bytes, without which the final comparison of whole arrays
    // would fail on unwritten entries. With maxLines 0 there is nothing to copy.
    if (lineBytes) std::memcpy(lines.data(), before.data(), lineBytes);
    const int mode = modes[in.Int(0, 3)];
    int count = -7;
    {
      rymfuzz::TargetScope scope(in);
      targets[k] = scope.Name();
      // The mode is set right before the call and read right after it. Rounding to nearest is
      // restored before the check, so that nothing later runs under the drawn mode.
      std::fesetround(mode);
      runs[k].status = rymiHoughProbLine_8u32f_C1R(src.data(), int(step), RymSize32{w, h}, threshold, lineLength,
                                                   lineGap, reinterpret_cast<RymPoint32*>(lines.data()), maxLines,
                                                   &count, buffer.data(),
                                                   reinterpret_cast<const RymHoughProbSpec*>(spec.data()));
      const int after = std::fegetround();
      std::fesetround(FE_TONEAREST);
      RYM_FUZZ_CHECK(after == mode, "HoughProbLine on %s: rounding mode %d on return, the caller's %d", targets[k],
                     after, mode);
    }
    runs[k].count = count;
    runs[k].lines = lines.Bytes();
  }
  for (int k = 0; k < 2; ++k) {
    const ProbRun& r = runs[k];
    const bool accepted = r.status == rymOk || r.status == rymWarnTooManyLines;
    // Which of the two accepted statuses is due cannot be predicted without a reference, so either
    // passes.
    RYM_FUZZ_CHECK(expect == rymOk ? accepted : r.status == expect,
                   "HoughProbLine %dx%d threshold %d length %d gap %d on %s: status %d, expected %d", w, h, threshold,
                   lineLength, lineGap, targets[k], int(r.status), int(expect));
    if (!accepted) {
      RYM_FUZZ_CHECK(r.count == -7 && r.lines == before, "HoughProbLine: status %d, yet something was written",
                     int(r.status));
      continue;
    }
    RYM_FUZZ_CHECK(r.count >= 0 && r.count <= maxLines, "HoughProbLine: count %d for %d slots", r.count, maxLines);
    // The warning requires a full array, but a full array does not require the warning.
    RYM_FUZZ_CHECK(r.status != rymWarnTooManyLines || r.count == maxLines,
                   "HoughProbLine: too many lines with %d of %d slots", r.count, maxLines);
    const auto* p = reinterpret_cast<const RymPoint32*>(r.lines.data());
    for (int i = 0; i < r.count; ++i) {
      const RymPoint32 a = p[2 * i], b = p[2 * i + 1];
      RYM_FUZZ_CHECK(a.x >= 0 && a.x < w && a.y >= 0 && a.y < h && b.x >= 0 && b.x < w && b.y >= 0 && b.y < h,
                     "HoughProbLine %dx%d: segment %d (%d,%d)-(%d,%d) leaves the image", w, h, i, a.x, a.y, b.x, b.y);
      // The length is measured along the longer axis: for a lineLength of 5, (2,3)-(7,4) passes,
      // while (0,0)-(4,4) fails although it is about 5.66 long.
      RYM_FUZZ_CHECK(std::abs(a.x - b.x) >= lineLength || std::abs(a.y - b.y) >= lineLength,
                     "HoughProbLine: segment %d (%d,%d)-(%d,%d) shorter than %d", i, a.x, a.y, b.x, b.y, lineLength);
    }
    RYM_FUZZ_CHECK(std::equal(r.lines.begin() + std::ptrdiff_t(2 * sizeof(RymPoint32) * size_t(r.count)),
                              r.lines.end(), before.begin() + std::ptrdiff_t(2 * sizeof(RymPoint32) * size_t(r.count))),
                   "HoughProbLine: entries past the count changed");
  }
  RYM_FUZZ_CHECK(runs[0].status == runs[1].status && runs[0].count == runs[1].count && runs[0].lines == runs[1].lines,
                 "HoughProbLine %dx%d: %s and %s differ (status %d / %d, count %d / %d)", w, h, targets[0], targets[1],
                 int(runs[0].status), int(runs[1].status), runs[0].count, runs[1].count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(2))
    Standard(in);
  else
    Probabilistic(in);
  return 0;
}
