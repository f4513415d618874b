// Probabilistic Hough transform: the size query, the spec, the generator's order, the worked
// segments, the statuses, the rounding mode kept for the caller on every return, and the
// segments' own invariants on random images.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/fp_control.h"
#include "common/machine.h"
#include "features/edges/hough.h"
#include "features/edges/hough_kernels.h"
#include "features/edges/hough_reference.h"
#include "pnm.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

const float kDegree = float(3.14159265358979323846 / 180.0);

struct Image {
  int w, h;
  std::vector<uint8_t> px;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height, 0) {}
  void Set(int x, int y, uint8_t v = 255) { px[size_t(y) * w + x] = v; }
  bool Edge(int x, int y) const { return px[size_t(y) * w + x] != 0; }
};

struct Segment {
  RymPoint32 a, b;
};

struct Outcome {
  RymResult status;
  std::vector<Segment> segments;
};

// Runs the transform with a spec and a buffer of exactly the reported sizes.
Outcome Transform(const Image& img, RymPointPolar d, int threshold, int minLength, int maxGap, int maxLines) {
  int specSize = 0, bufSize = 0;
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({img.w, img.h}, d, &specSize, &bufSize), rymOk);
  rymtest::GuardedBuffer spec(size_t(specSize), 3), buffer(size_t(bufSize), 1);
  EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({img.w, img.h}, d, 0, reinterpret_cast<RymHoughProbSpec*>(spec.data())),
            rymOk);
  const size_t slots = size_t(maxLines > 0 ? maxLines : 0);
  rymtest::GuardedBuffer lines(2 * sizeof(RymPoint32) * slots);
  int count = -1;
  Outcome o;
  o.status = rymiHoughProbLine_8u32f_C1R(img.px.data(), img.w, {img.w, img.h}, threshold, minLength, maxGap,
                                         reinterpret_cast<RymPoint32*>(lines.data()), maxLines, &count, buffer.data(),
                                         reinterpret_cast<const RymHoughProbSpec*>(spec.data()));
  EXPECT_TRUE(spec.GuardsIntact());
  EXPECT_TRUE(buffer.GuardsIntact());
  EXPECT_TRUE(lines.GuardsIntact());
  const RymPoint32* p = reinterpret_cast<const RymPoint32*>(lines.data());
  for (int i = 0; i < count; ++i) o.segments.push_back({p[2 * i], p[2 * i + 1]});
  return o;
}

TEST(HoughProbTest, Sizes) {
  int spec = 0, buf = 0;
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({100, 100}, {1.0f, kDegree}, &spec, &buf), rymOk);
  EXPECT_EQ(spec, 1456);
  EXPECT_EQ(buf, 330020);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({640, 480}, {1.0f, kDegree}, &spec, &buf), rymOk);
  EXPECT_EQ(buf, 2881200);
  spec = buf = 7;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({1, 1}, {1.0f, kDegree}, nullptr, &buf), rymErrNullPointer);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({1, 1}, {1.0f, kDegree}, &spec, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({0, 1}, {1.0f, kDegree}, &spec, &buf), rymErrBadSize);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({1, 0}, {1.0f, kDegree}, &spec, &buf), rymErrBadSize);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({1, 1}, {nan, kDegree}, &spec, &buf), rymErrBadArgument);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({1, 1}, {1.0f, -1.0f}, &spec, &buf), rymErrBadArgument);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({1, 1}, {9.0f, kDegree}, &spec, &buf), rymErrBadArgument);
  EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R({40000, 40000}, {1.0f, kDegree}, &spec, &buf), rymErrSizeOverLimit);
  EXPECT_EQ(spec, 7);
  EXPECT_EQ(buf, 7);
  // Init: the size, then the steps, then the pointer.
  EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({0, 1}, {1.0f, kDegree}, 0, nullptr), rymErrBadSize);
  EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({1, 1}, {0.0f, kDegree}, 0, nullptr), rymErrBadArgument);
  EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({1, 1}, {1.0f, nan}, 0, nullptr), rymErrBadArgument);
  EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({1, 1}, {1.0f, kDegree}, 0, nullptr), rymErrNullPointer);
  // A region whose sizes the query cannot report gets no spec either; nothing is written.
  std::vector<uint8_t> block(8 * 181 + 24, 0x5A);
  EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({40000, 40000}, {1.0f, kDegree}, 0,
                                            reinterpret_cast<RymHoughProbSpec*>(block.data())),
            rymErrSizeOverLimit);
  EXPECT_EQ(block, std::vector<uint8_t>(8 * 181 + 24, 0x5A));
}

TEST(HoughProbTest, SpecTable) {
  int specSize = 0, bufSize = 0;
  const RymPointPolar d{2.0f, 0.5f};
  ASSERT_EQ(rymiHoughProbLineGetSize_8u_C1R({10, 10}, d, &specSize, &bufSize), rymOk);
  ASSERT_EQ(specSize, 8 * 6 + 24);  // nTheta = 6
  std::vector<uint8_t> spec(size_t(specSize) + 1);
  ASSERT_EQ(rymiHoughProbLineInit_8u32f_C1R({10, 10}, d, 42, reinterpret_cast<RymHoughProbSpec*>(spec.data() + 1)),
            rymOk);
  float head[2];
  int32_t mode;
  std::memcpy(head, spec.data() + 1, 8);
  std::memcpy(&mode, spec.data() + 9, 4);
  EXPECT_EQ(head[0], 2.0f);
  EXPECT_EQ(head[1], 0.5f);
  EXPECT_EQ(mode, 42);
  float a = 0.0f;
  for (int t = 0; t <= 6; ++t, a += 0.5f) {
    float pair[2];
    std::memcpy(pair, spec.data() + 1 + 12 + 8 * t, 8);
    EXPECT_EQ(pair[0], float(std::cos(double(a)) * 0.5)) << t;
    EXPECT_EQ(pair[1], float(std::sin(double(a)) * 0.5)) << t;
  }
}

// With 10 pixels the first ten draws pick the list indices 5, 4, 4, 1, 3, 2, 1, 2, 1, 0.
TEST(HoughProbTest, GeneratorOrder) {
  uint64_t state = rym::kHoughProbSeed;
  std::vector<uint32_t> picks;
  for (uint32_t n = 10; n >= 1; --n) picks.push_back(rym::HoughProbNextDraw(&state) % n);
  EXPECT_EQ(picks, (std::vector<uint32_t>{5, 4, 4, 1, 3, 2, 1, 2, 1, 0}));
}

TEST(HoughProbTest, WorkedSegments) {
  Image img(64, 64);
  for (int y = 5; y <= 34; ++y) img.Set(12, y);
  rymtest::ForEachTarget([&](const std::string&) {
    Outcome o = Transform(img, {1.0f, kDegree}, 10, 10, 2, 4);
    EXPECT_EQ(o.status, rymOk);
    ASSERT_EQ(o.segments.size(), 1u);
    EXPECT_EQ(o.segments[0].a.x, 12);
    EXPECT_EQ(o.segments[0].a.y, 34);
    EXPECT_EQ(o.segments[0].b.x, 12);
    EXPECT_EQ(o.segments[0].b.y, 5);
    o = Transform(img, {1.0f, kDegree}, 10, 10, 2, 0);
    EXPECT_EQ(o.status, rymWarnTooManyLines);
    EXPECT_TRUE(o.segments.empty());
    o = Transform(Image(64, 64), {1.0f, kDegree}, 10, 10, 2, 4);
    EXPECT_EQ(o.status, rymOk);
    EXPECT_TRUE(o.segments.empty());
  });
}

// A gap of 3 pixels in a column is bridged by a maximum gap of 3 and not by 2.
TEST(HoughProbTest, Gaps) {
  Image img(40, 40);
  for (int y = 2; y <= 15; ++y) img.Set(20, y, 9);
  for (int y = 19; y <= 30; ++y) img.Set(20, y, 9);
  Outcome o = Transform(img, {1.0f, kDegree}, 8, 0, 3, 8);
  ASSERT_EQ(o.status, rymOk);
  ASSERT_EQ(o.segments.size(), 1u);
  EXPECT_EQ(o.segments[0].a.y, 30);
  EXPECT_EQ(o.segments[0].b.y, 2);
  o = Transform(img, {1.0f, kDegree}, 8, 0, 2, 8);
  ASSERT_EQ(o.status, rymOk);
  ASSERT_EQ(o.segments.size(), 2u);
  for (const Segment& s : o.segments) EXPECT_EQ(s.a.x, 20);
  EXPECT_EQ(std::abs(o.segments[0].a.y - o.segments[0].b.y) + std::abs(o.segments[1].a.y - o.segments[1].b.y), 13 + 11);
}

// Segments of random images: both ends are edge pixels on the image, the length rule holds,
// every target gives the same segments, and a second call repeats them.
TEST(HoughProbTest, RandomImagesAreDeterministic) {
  rymtest::Rng rng(11);
  for (int round = 0; round < 8; ++round) {
    Image img(int(rng.Int(8, 90)), int(rng.Int(8, 70)));
    for (auto& p : img.px) p = rng.Int(0, 30) == 0 ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
      const double th = rng.Real(0.0, 3.14159);
      const double x0 = rng.Real(0, img.w), y0 = rng.Real(0, img.h);
      for (int i = -60; i <= 60; ++i) {
        const int x = int(std::floor(x0 + i * std::cos(th))), y = int(std::floor(y0 + i * std::sin(th)));
        if (x >= 0 && y >= 0 && x < img.w && y < img.h && rng.Int(0, 9) > 0) img.Set(x, y);
      }
    }
    const int minLength = int(rng.Int(0, 12)), maxGap = int(rng.Int(0, 3));
    const float thetaStep = kDegree * float(rng.Int(1, 3));
    const auto runs = rymtest::ResultsPerTarget([&] {
      const Outcome o = Transform(img, {1.0f, thetaStep}, 6, minLength, maxGap, 40);
      std::vector<int32_t> flat{int32_t(o.status)};
      for (const Segment& s : o.segments) {
        EXPECT_TRUE(img.Edge(s.a.x, s.a.y));
        EXPECT_TRUE(img.Edge(s.b.x, s.b.y));
        EXPECT_TRUE(std::abs(s.a.x - s.b.x) >= minLength || std::abs(s.a.y - s.b.y) >= minLength);
        flat.insert(flat.end(), {s.a.x, s.a.y, s.b.x, s.b.y});
      }
      return flat;
    });
    for (const auto& r : runs) EXPECT_EQ(r, runs[0]);
  }
  // Fixed parameters so that the targets and the repeats must agree.
  Image img(50, 40);
  for (int i = 0; i < 40; ++i) img.Set(i, i / 2), img.Set(45 - i, 39 - i);
  const auto runs = rymtest::ResultsPerTarget([&] {
    const Outcome o = Transform(img, {1.0f, kDegree}, 5, 5, 1, 40);
    std::vector<int32_t> flat{int32_t(o.status)};
    for (const Segment& s : o.segments) flat.insert(flat.end(), {s.a.x, s.a.y, s.b.x, s.b.y});
    return flat;
  });
  ASSERT_FALSE(runs.empty());
  EXPECT_GT(runs[0].size(), 1u);
  for (const auto& r : runs) EXPECT_EQ(r, runs[0]);
  const Outcome again = Transform(img, {1.0f, kDegree}, 5, 5, 1, 40);
  EXPECT_EQ(int(again.segments.size()) * 4 + 1, int(runs[0].size()));
}

// Theta steps that give more than 512 theta rows, so the votes of a point run over several
// chunks of the table: a line of 200 pixels whose normal lies in the second, third or fourth
// chunk is found as one segment between two of its pixels, on every target. (Neighbouring
// thetas share the peak at fine steps, so the walk may leave the line before its end.)
TEST(HoughProbTest, LinesBeyondTheFirstThetaChunk) {
  struct Case {
    double divisor;      // theta step pi / divisor
    int x0, y0, dx, dy;  // the line's pixels: (x0, y0) + i (dx, dy), i = 0 .. 199
  };
  const Case cases[] = {
      {700.0, 10, 20, 1, 1},     // normal 3 pi / 4: theta row 525
      {2100.0, 20, 30, 1, 0},    // normal pi / 2: row 1050
      {2100.0, 10, 20, 1, 1},    // row 1575
      {2100.0, 15, 230, 1, -1},  // normal pi / 4: row 525
  };
  for (const Case& c : cases) {
    Image img(256, 256);
    for (int i = 0; i < 200; ++i) img.Set(c.x0 + i * c.dx, c.y0 + i * c.dy);
    const auto onLine = [&](RymPoint32 p) {
      const int i = p.x - c.x0;
      return i >= 0 && i < 200 && p.y == c.y0 + i * c.dy;
    };
    const float step = float(3.14159265358979323846 / c.divisor);
    int specSize = 0, bufSize = 0;
    ASSERT_EQ(rymiHoughProbLineGetSize_8u_C1R({img.w, img.h}, {1.0f, step}, &specSize, &bufSize), rymOk);
    ASSERT_GT((specSize - 24) / 8 + 1, 512) << "theta rows";  // 8 bytes a row past the first
    rymtest::ForEachTarget([&](const std::string& target) {
      SCOPED_TRACE(target + " pi/" + std::to_string(int(c.divisor)) + " from " + std::to_string(c.x0) + "," +
                   std::to_string(c.y0));
      const Outcome o = Transform(img, {1.0f, step}, 60, 100, 1, 4);
      EXPECT_EQ(o.status, rymOk);
      ASSERT_EQ(o.segments.size(), 1u);
      const Segment& s = o.segments[0];
      EXPECT_TRUE(onLine(s.a) && onLine(s.b)) << "(" << s.a.x << "," << s.a.y << ")-(" << s.b.x << "," << s.b.y << ")";
    });
  }
}

// The transform's status and segments are the reference's, in order.
void ExpectReference(const Outcome& o, RymResult status, const std::vector<RymPoint32>& want, const std::string& what) {
  EXPECT_EQ(o.status, status) << what;
  ASSERT_EQ(2 * o.segments.size(), want.size()) << what;
  for (size_t i = 0; i < o.segments.size(); ++i) {
    const Segment& s = o.segments[i];
    ASSERT_TRUE(s.a.x == want[2 * i].x && s.a.y == want[2 * i].y && s.b.x == want[2 * i + 1].x &&
                s.b.y == want[2 * i + 1].y)
        << what << " segment " << i;
  }
}

// The Canny edges (3x3 Sobel, L2, thresholds 50 and 150, replicated border) of the camera
// photo scaled to w x h by nearest sample.
Image CameraEdges(int w, int h) {
  PnmImage cam;
  EXPECT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &cam));
  Image scaled(w, h), edges(w, h);
  if (cam.pixels.empty()) return edges;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      scaled.Set(x, y, cam.pixels[size_t(int64_t(y) * cam.height / h) * cam.width + size_t(int64_t(x) * cam.width / w)]);
  int size = 0;
  EXPECT_EQ(rymiCannyBorderGetSize({w, h}, rymGradFilterSobel, rymMask3x3, rymElem8u, &size), rymOk);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  EXPECT_EQ(rymiCannyBorder_8u_C1R(scaled.px.data(), w, edges.px.data(), w, {w, h}, rymGradFilterSobel, rymMask3x3,
                                   rymBorderReplicate, 0, 50.0f, 150.0f, rymMagnitudeL2, buffer.data()),
            rymOk);
  return edges;
}

// Every segment of a photo's edge map, in order, against the transform written out, on every
// target: the photo at its own size and at 1920 x 1080 (more than 32766 edge pixels), with a
// coarse rho step whose cells gather many pixels each, and with a line array that fills up.
// The count and a hash of every end point pin the output too, so a fault the reference
// shared would show.
TEST(HoughProbTest, PhotoEdgesMatchReference) {
  struct Case {
    int w, h;
    float rhoStep;
    int threshold, minLength, maxGap, maxLines;
    RymResult status;
    size_t segments;
    uint64_t hash;
  };
  const Case cases[] = {
      {512, 512, 1.0f, 30, 20, 2, 4096, rymOk, 87, 947083977620067321u},
      {1920, 1080, 1.0f, 80, 60, 5, 4096, rymOk, 66, 5804333297852477624u},
      {1920, 1080, 8.0f, 150, 60, 5, 4096, rymOk, 20, 711080901982077631u},
      {1920, 1080, 1.0f, 40, 30, 3, 50, rymWarnTooManyLines, 50, 7002156890670397069u},
  };
  for (const Case& c : cases) {
    const Image img = CameraEdges(c.w, c.h);
    const RymPointPolar d{c.rhoStep, kDegree};
    int specSize = 0, bufSize = 0;
    ASSERT_EQ(rymiHoughProbLineGetSize_8u_C1R({c.w, c.h}, d, &specSize, &bufSize), rymOk);
    std::vector<uint8_t> spec(static_cast<size_t>(specSize));
    ASSERT_EQ(rymiHoughProbLineInit_8u32f_C1R({c.w, c.h}, d, 0, reinterpret_cast<RymHoughProbSpec*>(spec.data())),
              rymOk);
    std::vector<RymPoint32> want;
    const RymResult wantStatus = houghtest::ProbReference(c.w, c.h, img.px.data(), spec.data(), c.threshold,
                                                          c.minLength, c.maxGap, c.maxLines, &want);
    uint64_t hash = 14695981039346656037u;
    for (const RymPoint32& p : want)
      for (const int32_t v : {p.x, p.y}) hash = (hash ^ uint32_t(v)) * 1099511628211u;
    EXPECT_EQ(wantStatus, c.status) << c.w;
    EXPECT_EQ(want.size(), 2 * c.segments) << c.w;
    EXPECT_EQ(hash, c.hash) << c.w;
    rymtest::ForEachTarget([&](const std::string& target) {
      ExpectReference(Transform(img, d, c.threshold, c.minLength, c.maxGap, c.maxLines), wantStatus, want,
                      target + " width " + std::to_string(c.w));
    });
  }
}

// Small random images against the transform written out, on every target: widths 1 to 70
// (every tail of the mask rows), three images each, one with rho step 1 and two with steps
// so coarse that the plane has one to four cells and votes fall off it.
TEST(HoughProbTest, SmallImagesMatchReference) {
  rymtest::Rng rng(23);
  for (int w = 1; w <= 70; ++w)
    for (int cells = 0; cells < 3; ++cells) {
      Image img(w, int(rng.Int(1, 9)));
      for (auto& p : img.px) p = rng.Int(0, 1) == 0 ? uint8_t(rng.Int(1, 255)) : 0;
      const float rhoStep = cells == 0 ? 1.0f : float(2 * (w + img.h) + 1) / (float(rng.Int(1, 4)) + 0.5f);
      const RymPointPolar d{rhoStep, kDegree * float(rng.Int(1, 4))};
      int specSize = 0, bufSize = 0;
      ASSERT_EQ(rymiHoughProbLineGetSize_8u_C1R({img.w, img.h}, d, &specSize, &bufSize), rymOk);
      std::vector<uint8_t> spec(static_cast<size_t>(specSize));
      ASSERT_EQ(
          rymiHoughProbLineInit_8u32f_C1R({img.w, img.h}, d, 0, reinterpret_cast<RymHoughProbSpec*>(spec.data())),
          rymOk);
      const int threshold = int(rng.Int(1, 2)), minLength = int(rng.Int(0, 2)), maxGap = int(rng.Int(0, 2));
      std::vector<RymPoint32> want;
      const RymResult wantStatus = houghtest::ProbReference(img.w, img.h, img.px.data(), spec.data(), threshold,
                                                            minLength, maxGap, 200, &want);
      rymtest::ForEachTarget([&](const std::string& target) {
        ExpectReference(Transform(img, d, threshold, minLength, maxGap, 200), wantStatus, want,
                        target + " width " + std::to_string(w));
      });
    }
}

// The vector rho indices of one point against the scalar form, under rounding toward zero:
// theta counts with a lane tail and across the 512-theta chunks, points at the corners of the
// largest image, planes small enough for votes off both ends, and a rho step whose values
// leave int32.
TEST(HoughProbTest, RhoIndicesMatchScalarForm) {
  struct Case {
    float rhoStep, thetaStep;
    int64_t width, height;
  };
  const Case cases[] = {{1.0f, kDegree, 65536, 65536}, {1.0f, 3.14159f / 1030.0f, 640, 480},
                        {0.37f, 3.14159f / 37.0f, 9, 7}, {1e-6f, 3.14159f / 21.0f, 65536, 2}};
  rymtest::Rng rng(5);
  for (const Case& c : cases) {
    rym::HoughPlane plane = rym::MakeHoughPlane(c.width, c.height, c.rhoStep, c.thetaStep);
    if (!plane.valid) {  // the tiny rho step: its table on a plane of 1001 cells
      plane.nTheta = int64_t(rym::kHoughPi / double(c.thetaStep));
      plane.nRho = 1001;
      plane.offset = 500;
    }
    const int64_t nT = plane.nTheta + 1, padded = (nT + 15) & ~int64_t(15);
    std::vector<uint8_t> spec(size_t(rym::HoughProbSpecBytes(plane.nTheta).value()));
    rym::InitHoughProbSpec(c.rhoStep, c.thetaStep, 0, plane.nTheta, spec.data());
    std::vector<float> cs(size_t(padded), 0.0f), sn(size_t(padded), 0.0f);
    for (int64_t t = 0; t < nT; ++t) {
      std::memcpy(&cs[size_t(t)], spec.data() + rym::kHoughProbTableOffset + 8 * t, 4);
      std::memcpy(&sn[size_t(t)], spec.data() + rym::kHoughProbTableOffset + 8 * t + 4, 4);
    }
    std::vector<std::pair<int32_t, int32_t>> points = {
        {0, 0}, {int32_t(c.width - 1), 0}, {0, int32_t(c.height - 1)}, {int32_t(c.width - 1), int32_t(c.height - 1)}};
    for (int k = 0; k < 6; ++k)
      points.push_back({int32_t(rng.Int(0, c.width - 1)), int32_t(rng.Int(0, c.height - 1))});
    rymtest::ForEachTarget([&](const std::string& target) {
      rym::FpControlGuard guard;
      guard.SetRoundingTowardZero();
      const rym::HoughProbRhoFn row = rym::ChooseHoughProbRho();
      std::vector<int32_t> got(static_cast<size_t>(padded));
      for (const auto& [x, y] : points) {
        row(cs.data(), sn.data(), size_t(nT), x, y, int32_t(plane.offset), int32_t(plane.nRho), got.data());
        for (int64_t t = 0; t < nT; ++t) {
          const float ys = float(y) * sn[size_t(t)];
          const float v = float(double(float(x)) * double(cs[size_t(t)]) + double(ys));
          const int64_t r = int64_t(rym::CvtTruncToI32(v)) + plane.offset;
          ASSERT_EQ(got[size_t(t)], r >= 0 && r < plane.nRho ? r : -1)
              << target << " step " << c.rhoStep << " t " << t << " at " << x << "," << y;
        }
      }
    });
  }
}

// The caller's rounding mode comes back on every return after the checks.
TEST(HoughProbTest, RoundingModeRestored) {
  Image line(32, 32), empty(32, 32);
  for (int y = 0; y < 32; ++y) line.Set(7, y);
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TONEAREST}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(Transform(line, {1.0f, kDegree}, 5, 5, 1, 4).status, rymOk);
    EXPECT_EQ(std::fegetround(), mode);
    EXPECT_EQ(Transform(line, {1.0f, kDegree}, 5, 5, 1, 0).status, rymWarnTooManyLines);
    EXPECT_EQ(std::fegetround(), mode);
    EXPECT_EQ(Transform(empty, {1.0f, kDegree}, 5, 5, 1, 4).status, rymOk);
    EXPECT_EQ(std::fegetround(), mode);
  }
  std::fesetround(FE_TONEAREST);
}

struct ProbArgs {
  const uint8_t* src;
  RymSize32 roi;
  int threshold, minLength, maxGap;
  RymPoint32* lines;
  int* count;
  uint8_t* buffer;
  const RymHoughProbSpec* spec;
};

TEST(HoughProbTest, ArgumentChecksInOrder) {
  std::vector<uint8_t> src(64, 255), buffer(1 << 16), spec(4096), garbage(4096, 0);
  ASSERT_EQ(rymiHoughProbLineInit_8u32f_C1R({8, 8}, {1.0f, kDegree}, 0, reinterpret_cast<RymHoughProbSpec*>(spec.data())),
            rymOk);
  RymPoint32 lines[8];
  int count = 0;
  const auto* good = reinterpret_cast<const RymHoughProbSpec*>(spec.data());
  const auto* zeroed = reinterpret_cast<const RymHoughProbSpec*>(garbage.data());
  struct Case {
    const char* what;
    RymResult expected;
    std::function<void(ProbArgs&)> spoil;
  };
  const Case cases[] = {
      {"null source", rymErrNullPointer, [](ProbArgs& a) { a.src = nullptr; a.roi.width = 0; }},
      {"null lines", rymErrNullPointer, [](ProbArgs& a) { a.lines = nullptr; a.roi.width = 0; }},
      {"null buffer", rymErrNullPointer, [](ProbArgs& a) { a.buffer = nullptr; a.roi.width = 0; }},
      {"null spec", rymErrNullPointer, [](ProbArgs& a) { a.spec = nullptr; a.roi.width = 0; }},
      {"null count", rymErrNullPointer, [](ProbArgs& a) { a.count = nullptr; a.roi.width = 0; }},
      {"zero width", rymErrBadSize, [](ProbArgs& a) { a.roi.width = 0; a.threshold = 0; }},
      {"zero height", rymErrBadSize, [](ProbArgs& a) { a.roi.height = 0; a.threshold = 0; }},
      {"width above 65536", rymErrBadSize, [](ProbArgs& a) { a.roi.width = 65537; a.threshold = 0; }},
      {"threshold 0", rymErrBadArgument, [](ProbArgs& a) { a.threshold = 0; }},
      {"negative length", rymErrBadArgument, [](ProbArgs& a) { a.minLength = -1; }},
      {"negative gap", rymErrBadArgument, [](ProbArgs& a) { a.maxGap = -1; }},
      {"spec never written", rymErrBadSpec, [zeroed](ProbArgs& a) { a.spec = zeroed; }},
  };
  for (const Case& k : cases) {
    ProbArgs a{src.data(), {8, 8}, 3, 2, 1, lines, &count, buffer.data(), good};
    k.spoil(a);
    count = 77;
    EXPECT_EQ(rymiHoughProbLine_8u32f_C1R(a.src, 8, a.roi, a.threshold, a.minLength, a.maxGap, a.lines, 4, a.count,
                                          a.buffer, a.spec),
              k.expected)
        << k.what;
    EXPECT_EQ(count, 77) << k.what;
  }
  // A spec whose rho step leaves no cell for this region holds no vote: nothing is found.
  ASSERT_EQ(rymiHoughProbLineInit_8u32f_C1R({100, 100}, {60.0f, kDegree}, 0,
                                            reinterpret_cast<RymHoughProbSpec*>(spec.data())),
            rymOk);
  EXPECT_EQ(rymiHoughProbLine_8u32f_C1R(src.data(), 8, {8, 8}, 1, 0, 0, lines, 4, &count, buffer.data(), good), rymOk);
  EXPECT_EQ(count, 0);
}

}  // namespace
