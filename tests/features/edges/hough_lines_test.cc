// Standard Hough transform, whole plane and region form: checks in order, the size query,
// the worked examples, and agreement with a plain full-accumulator reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "features/edges/hough_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Computed in double and rounded to float once. The tests compare angles such as 90.0f * kDegree
// for exact equality, so the step passed in and the angle expected must come from this same float.
// With this step the last theta row is 179, since 180 steps would pass the upper theta bound of
// 3.14159.
const float kDegree = float(3.14159265358979323846 / 180.0);

// Rows are packed without padding, so w is also the step passed to the library. Set does no bounds
// check; callers keep x and y inside the image.
struct Image {
  int w, h;
  std::vector<uint8_t> px;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height, 0) {}
  void Set(int x, int y, uint8_t v = 255) { px[size_t(y) * w + x] = v; }
};

using houghtest::Region;

// Binds the shared reference to an Image. A null region means the whole plane, and tooMany tells
// the caller whether to expect rymOk or rymWarnTooManyLines.
std::vector<RymPointPolar> Reference(const Image& img, RymPointPolar d, int threshold, int maxLines,
                                     const Region* region, bool* tooMany) {
  return houghtest::Reference(img.w, img.h, img.px.data(), d, threshold, maxLines, region, tooMany);
}

struct Outcome {
  RymResult status;
  std::vector<RymPointPolar> lines;
};

// Runs one of the two forms, chosen by whether region is null, with a work buffer of exactly the
// queried size and room for exactly maxLines results. A write past either end therefore lands in
// the guards checked after the call.
Outcome Transform(const Image& img, RymPointPolar d, int threshold, int maxLines, Region* region = nullptr) {
  int size = 0;
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({img.w, img.h}, d, maxLines, &size), rymOk);
  rymtest::GuardedBuffer buffer(size_t(size), 5);
  rymtest::GuardedBuffer lines(sizeof(RymPointPolar) * size_t(maxLines));
  RymPointPolar* out = reinterpret_cast<RymPointPolar*>(lines.data());
  int count = -1;
  Outcome r;
  if (region) {
    // The region form writes clamped theta bounds back into its corners. This local copy takes
    // those writes, so the caller's Region keeps its values.
    RymPointPolar corners[2] = {{region->rho0, region->theta0}, {region->rho1, region->theta1}};
    r.status = rymiHoughLine_Region_8u32f_C1R(img.px.data(), img.w, {img.w, img.h}, out, corners, maxLines, &count, d,
                                              threshold, buffer.data());
  } else {
    r.status = rymiHoughLine_8u32f_C1R(img.px.data(), img.w, {img.w, img.h}, d, threshold, out, maxLines, &count,
                                       buffer.data());
  }
  EXPECT_TRUE(buffer.GuardsIntact());
  EXPECT_TRUE(lines.GuardsIntact());
  // A call that fails its checks leaves count at -1; taking the maximum with 0 turns that into an
  // empty list instead of an inverted range.
  r.lines.assign(out, out + std::max(count, 0));
  return r;
}

// Order matters and floats must be equal to the bit. The size assertion returns before the loop
// could index past the shorter list, but it leaves only this helper, so the calling test goes on.
void ExpectLines(const std::vector<RymPointPolar>& got, const std::vector<RymPointPolar>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].rho, want[i].rho) << i;
    EXPECT_EQ(got[i].theta, want[i].theta) << i;
  }
}

TEST(HoughLinesTest, SizeQuery) {
  int n = 0;
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({100, 100}, {1.0f, kDegree}, 10, &n), rymOk);
  // H * (4W + 64) + 16 * maxLines + 8 * 179 + 16 * (2 (W + H) + 1) + 296. Here that is 46400 + 160
  // + 1432 + 6416 + 296 = 54704.
  EXPECT_EQ(n, 54704);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({640, 480}, {1.0f, kDegree}, 100, &n), rymOk);
  EXPECT_EQ(n, 1298704);
  // A size beyond int32 is written wrapped, with the warning.
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({30000, 30000}, {1.0f, kDegree}, 10, &n), rymWarnSizeOverflow);
  // The same sum in 64 bits gives 3603841904, above the int32 maximum of 2147483647. Its low 32
  // bits read as signed are -691125392, which is the value the query must store.
  const int64_t big = int64_t(30000) * (4 * 30000 + 64) + 160 + 8 * 179 + 16 * 120001 + 296;
  EXPECT_EQ(n, int32_t(uint32_t(big)));
  // A marker value: none of the refused queries below may write the size, which is checked once
  // after the last of them.
  n = 7;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {1.0f, kDegree}, 1, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({0, 1}, {1.0f, kDegree}, 1, &n), rymErrBadSize);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 0}, {1.0f, kDegree}, 1, &n), rymErrBadSize);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {1.0f, kDegree}, -1, &n), rymErrBadSize);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {0.0f, kDegree}, 1, &n), rymErrBadArgument);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {nan, kDegree}, 1, &n), rymErrBadArgument);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {1.0f, nan}, 1, &n), rymErrBadArgument);
  // No rho cell (a step beyond 2 (W + H) + 1), or more cells than the sizes can count.
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {6.0f, kDegree}, 1, &n), rymErrBadArgument);
  // A 1 x 1 image spans 2 (1 + 1) + 1 = 5 in rho, so a step of 1e-9 asks for about 5e9 cells. The
  // theta step on the next line asks for about 3e12 rows.
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {1e-9f, kDegree}, 1, &n), rymErrBadArgument);
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {1.0f, 1e-12f}, 1, &n), rymErrBadArgument);
  EXPECT_EQ(n, 7);
  // The limits of what the query accepts: a rho step of exactly 5 leaves one cell, and zero line
  // slots are allowed here although the transform itself refuses them.
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({1, 1}, {5.0f, 1e-3f}, 0, &n), rymOk);
}

TEST(HoughLinesTest, WorkedExamples) {
  const RymPointPolar d{1.0f, kDegree};
  Image column(64, 64), row(64, 64), empty(64, 64);
  // 50 pixels, one more than the threshold of 49 used below. At 179 degrees rho drifts from about
  // -10.0 to -9.1 along the column, so its votes split between two cells and no mirrored second
  // line appears.
  for (int y = 0; y <= 49; ++y) column.Set(10, y);
  for (int x = 5; x <= 59; ++x) row.Set(x, 20, 7);  // any non-zero value is an edge pixel
  rymtest::ForEachTarget([&](const std::string&) {
    Outcome r = Transform(column, d, 49, 8);
    EXPECT_EQ(r.status, rymOk);
    ExpectLines(r.lines, {{10.0f, 0.0f}});
    r = Transform(row, d, 50, 8);
    EXPECT_EQ(r.status, rymOk);
    // All 55 pixels of the row share rho 20 at 90 degrees. One degree away rho changes by almost 1
    // over the row, which splits the votes and keeps both neighbours below the threshold of 50.
    ExpectLines(r.lines, {{20.0f, 90.0f * kDegree}});
    r = Transform(empty, d, 1, 8);
    EXPECT_EQ(r.status, rymOk);
    EXPECT_TRUE(r.lines.empty());
  });
}

// Random sparse images with line pieces, several steps (the widest rho step sends votes off
// the plane), lists that overflow and lists that do not.
TEST(HoughLinesTest, MatchesReference) {
  rymtest::Rng rng(7);
  const RymPointPolar steps[] = {{1.0f, kDegree}, {2.0f, 0.05f}, {0.7f, 0.3f}, {70.0f, 1.0f}, {3.0f, 3.1415898f}};
  int warned = 0, plain = 0;
  for (int round = 0; round < 6; ++round) {
    Image img(int(rng.Int(1, 40)), int(rng.Int(1, 30)));
    for (auto& p : img.px) p = rng.Int(0, 9) == 0 ? 255 : 0;
    for (int k = 0; k < 3; ++k) {
      const int64_t x0 = rng.Int(0, img.w - 1), y0 = rng.Int(0, img.h - 1), dx = rng.Int(-1, 1), dy = rng.Int(0, 1);
      // y never decreases, so it needs no lower check. When dx and dy are both 0 the walk stays on
      // one pixel, and the bound on i is what ends it.
      for (int64_t i = 0, x = x0, y = y0; i < 30 && x >= 0 && x < img.w && y < img.h; ++i, x += dx, y += dy)
        img.Set(int(x), int(y));
    }
    for (const RymPointPolar& d : steps) {
      // The transform refuses a rho step above W + H, although the size query accepts steps up to
      // 2 (W + H) + 1, so such pairs have no result to compare.
      if (d.rho > float(img.w + img.h)) continue;
      // Three slots make the list overflow easily, while 500 leave room for the full list. The two
      // counters checked at the end prove that both outcomes occurred.
      for (int maxLines : {3, 500}) {
        const int threshold = int(rng.Int(1, 6));
        bool tooMany = false;
        const auto want = Reference(img, d, threshold, maxLines, nullptr, &tooMany);
        const Outcome r = Transform(img, d, threshold, maxLines);
        EXPECT_EQ(r.status, tooMany ? rymWarnTooManyLines : rymOk);
        ExpectLines(r.lines, want);
        (tooMany ? warned : plain)++;
        // The region of the whole plane gives the same lines.
        Region all{-float(img.w + img.h), 0.0f, float(img.w + img.h), 3.14159f};
        // With a rho step of 1 the bounds -(W + H) and W + H are the first and last of the 2 (W +
        // H) + 1 cells; a 40 x 30 image has 141 cells, from -70 to 70.
        if (d.rho == 1.0f) {
          const Outcome g = Transform(img, d, threshold, maxLines, &all);
          EXPECT_EQ(g.status, r.status);
          ExpectLines(g.lines, want);
        }
        // A part of the plane.
        Region part{float(rng.Int(-20, 5)), float(rng.Real(-1.0, 1.5)), float(rng.Int(6, 30)),
                    float(rng.Real(1.5, 5.0))};
        // The ranges drawn for part keep each lower bound at or below its upper one, so the call
        // is not refused, while theta may start below 0 or end above pi and need clamping. This
        // call reuses tooMany, so the tally above has to come first.
        const auto wantPart = Reference(img, d, threshold, maxLines, &part, &tooMany);
        const Outcome p = Transform(img, d, threshold, maxLines, &part);
        EXPECT_EQ(p.status, tooMany ? rymWarnTooManyLines : rymOk);
        ExpectLines(p.lines, wantPart);
      }
    }
  }
  EXPECT_GT(warned, 0);
  EXPECT_GT(plain, 0);
}

// Dense rows of up to a few vectors of points, with every count of points left over, on
// every target: the vector votes, their last partial vector, and votes off the plane.
TEST(HoughLinesTest, DenseRowsMatchReference) {
  rymtest::Rng rng(19);
  Image img(150, 24);
  for (int y = 0; y < img.h; ++y) {
    // Row 0 takes each pixel, row 4 one in five, and the start shifts by y % 3. The random drop of
    // about one pixel in eight then varies the number of points per row further.
    const int64_t every = 1 + y % 5;  // rows from full to one pixel in five
    for (int x = int(y % 3); x < img.w; x += int(every))
      if (rng.Int(0, 7) != 0) img.Set(x, y);
  }
  const RymPointPolar steps[] = {{1.0f, kDegree}, {0.7f, 0.3f}, {70.0f, 1.0f}};
  for (const RymPointPolar& d : steps) {
    bool tooMany = false;
    const auto want = Reference(img, d, 20, 200, nullptr, &tooMany);
    // Without at least one expected line, the comparisons below could pass on empty lists.
    EXPECT_FALSE(want.empty());
    rymtest::ForEachTarget([&](const std::string& target) {
      const Outcome r = Transform(img, d, 20, 200);
      EXPECT_EQ(r.status, tooMany ? rymWarnTooManyLines : rymOk) << target;
      ExpectLines(r.lines, want);
    });
  }
}

// Exactly maxLineCount peaks: no warning; one fewer slot: the strongest, with the warning.
TEST(HoughLinesTest, FullListStatus) {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y) img.Set(10, y), img.Set(40, y);
  bool tooMany = false;
  // 1000 slots let the reference list the peaks in full, so the size of its result is the exact
  // capacity to test.
  const auto want = Reference(img, {1.0f, kDegree}, 20, 1000, nullptr, &tooMany);
  // The second call passes n - 1 slots, which must be at least 1 because zero slots are refused
  // with rymErrBadSize. The two full columns, 64 votes each at theta 0, supply the peaks.
  ASSERT_GE(want.size(), 2u);
  const int n = int(want.size());
  EXPECT_EQ(Transform(img, {1.0f, kDegree}, 20, n).status, rymOk);
  const Outcome r = Transform(img, {1.0f, kDegree}, 20, n - 1);
  EXPECT_EQ(r.status, rymWarnTooManyLines);
  EXPECT_EQ(int(r.lines.size()), n - 1);
}

TEST(HoughLinesTest, RegionBoundsAndClamp) {
  Image img(16, 16);
  for (int y = 0; y < 16; ++y) img.Set(3, y);
  int size = 0;
  ASSERT_EQ(rymiHoughLineGetSize_8u_C1R({16, 16}, {1.0f, kDegree}, 4, &size), rymOk);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  RymPointPolar lines[4];
  int count = 9;
  // Rho ascends from 0 to 5 but theta descends from 1.0 to 0.5, so one reversed axis is enough for
  // the refusal.
  RymPointPolar reversed[2] = {{0.0f, 1.0f}, {5.0f, 0.5f}};
  EXPECT_EQ(rymiHoughLine_Region_8u32f_C1R(img.px.data(), 16, {16, 16}, lines, reversed, 4, &count, {1.0f, kDegree}, 5,
                                           buffer.data()),
            rymErrBadRange);
  // A bad range sets the count to 0, unlike the argument checks, which leave it as the caller had
  // it.
  EXPECT_EQ(count, 0);
  count = 9;
  // The theta bounds are in order here, so only the NaN can cause the refusal. Comparisons with
  // NaN are false, so a plain test for low > high would let it through.
  RymPointPolar nanRho[2] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f}, {5.0f, 0.5f}};
  EXPECT_EQ(rymiHoughLine_Region_8u32f_C1R(img.px.data(), 16, {16, 16}, lines, nanRho, 4, &count, {1.0f, kDegree}, 5,
                                           buffer.data()),
            rymErrBadRange);
  EXPECT_EQ(count, 0);
  RymPointPolar wide[2] = {{-100.0f, -1.0f}, {100.0f, 5.0f}};
  EXPECT_EQ(rymiHoughLine_Region_8u32f_C1R(img.px.data(), 16, {16, 16}, lines, wide, 4, &count, {1.0f, kDegree}, 15,
                                           buffer.data()),
            rymOk);
  // Theta is clamped in the caller's own array, to 0 and 3.14159. The rho bounds are left as
  // given, even though ±100 lies outside this image's ±32.
  EXPECT_EQ(wide[0].theta, 0.0f);
  EXPECT_EQ(wide[1].theta, 3.14159f);
  EXPECT_EQ(wide[0].rho, -100.0f);
  EXPECT_EQ(wide[1].rho, 100.0f);
  // The column at theta 0 and, with the same count, its mirror image at the last theta row.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(lines[0].rho, 3.0f);
  EXPECT_EQ(lines[0].theta, 0.0f);
  EXPECT_EQ(lines[1].rho, -3.0f);
  EXPECT_EQ(lines[1].theta, 179.0f * kDegree);
  // Bounds far beyond the plane in either direction: nothing is voted.
  RymPointPolar far[2] = {{1e30f, 0.0f}, {std::numeric_limits<float>::infinity(), 3.0f}};
  EXPECT_EQ(rymiHoughLine_Region_8u32f_C1R(img.px.data(), 16, {16, 16}, lines, far, 4, &count, {1.0f, kDegree}, 1,
                                           buffer.data()),
            rymOk);
  EXPECT_EQ(count, 0);
}

// One set of arguments that serves both forms; the plain form ignores region.
struct LineArgs {
  const uint8_t* src;
  int srcStep;
  RymSize32 roi;
  RymPointPolar delta;
  int threshold;
  RymPointPolar* lines;
  int maxLines;
  int* count;
  uint8_t* buffer;
  RymPointPolar* region;
};

TEST(HoughLinesTest, ArgumentChecksInOrder) {
  std::vector<uint8_t> src(64, 255), buffer(1 << 16);
  RymPointPolar lines[4];
  RymPointPolar region[2] = {{-5.0f, 0.0f}, {5.0f, 1.0f}};
  int count = 0;
  struct Case {
    const char* what;
    RymResult expected;
    std::function<void(LineArgs&)> spoil;
  };
  // The checks run in the order pointers, step, sizes, then delta and threshold. Where a case
  // spoils two arguments, the second fault belongs to a later stage, so the expected status proves
  // the order. For instance, a null source with step 0 must report the pointer. The rho step of
  // 16.5 is just above W + H = 16.
  const Case cases[] = {
      {"null source", rymErrNullPointer, [](LineArgs& a) { a.src = nullptr; a.srcStep = 0; }},
      {"null lines", rymErrNullPointer, [](LineArgs& a) { a.lines = nullptr; a.srcStep = 0; }},
      {"null count", rymErrNullPointer, [](LineArgs& a) { a.count = nullptr; a.srcStep = 0; }},
      {"null buffer", rymErrNullPointer, [](LineArgs& a) { a.buffer = nullptr; a.srcStep = 0; }},
      {"step 0", rymErrBadStep, [](LineArgs& a) { a.srcStep = 0; a.roi.width = 0; }},
      {"zero width", rymErrBadSize, [](LineArgs& a) { a.roi.width = 0; a.maxLines = 0; }},
      {"zero height", rymErrBadSize, [](LineArgs& a) { a.roi.height = 0; a.maxLines = 0; }},
      {"no line slot", rymErrBadSize, [](LineArgs& a) { a.maxLines = 0; a.delta.rho = 0; }},
      {"rho step 0", rymErrBadArgument, [](LineArgs& a) { a.delta.rho = 0.0f; }},
      {"rho step above W+H", rymErrBadArgument, [](LineArgs& a) { a.delta.rho = 16.5f; }},
      {"theta step 0", rymErrBadArgument, [](LineArgs& a) { a.delta.theta = 0.0f; }},
      {"theta step pi", rymErrBadArgument, [](LineArgs& a) { a.delta.theta = 3.14159274f; }},
      {"theta step NaN", rymErrBadArgument,
       [](LineArgs& a) { a.delta.theta = std::numeric_limits<float>::quiet_NaN(); }},
      {"threshold 0", rymErrBadArgument, [](LineArgs& a) { a.threshold = 0; }},
  };
  for (const Case& k : cases)
    for (int form = 0; form < 2; ++form) {
      // Built afresh for each form, so one case's spoiled values never reach the next call.
      LineArgs a{src.data(), 8, {8, 8}, {1.0f, kDegree}, 3, lines, 4, &count, buffer.data(), region};
      k.spoil(a);
      // None of these refusals may touch the count, so 77 must survive the call.
      count = 77;
      const RymResult got =
          form == 0 ? rymiHoughLine_8u32f_C1R(a.src, a.srcStep, a.roi, a.delta, a.threshold, a.lines, a.maxLines,
                                              a.count, a.buffer)
                    : rymiHoughLine_Region_8u32f_C1R(a.src, a.srcStep, a.roi, a.lines, a.region, a.maxLines, a.count,
                                                     a.delta, a.threshold, a.buffer);
      EXPECT_EQ(got, k.expected) << k.what << " form " << form;
      EXPECT_EQ(count, 77) << k.what;
    }
  // Only this form takes a region, so its null check is tested apart from the table; the step of 0
  // shows that the pointer check comes first.
  EXPECT_EQ(rymiHoughLine_Region_8u32f_C1R(src.data(), 0, {8, 8}, lines, nullptr, 4, &count, {1.0f, kDegree}, 3,
                                           buffer.data()),
            rymErrNullPointer);
  // The largest theta step accepted, and a step smaller than the row.
  EXPECT_EQ(rymiHoughLine_8u32f_C1R(src.data(), 1, {8, 8}, {1.0f, 3.14158988f}, 3, lines, 4, &count, buffer.data()),
            rymOk);
}

}  // namespace
