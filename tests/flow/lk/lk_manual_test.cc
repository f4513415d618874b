// The tracker as the manual describes it, used from the public header alone: 8u and 32f
// pyramids of the bundled photo and of a copy shifted by a known sub-pixel offset (32f level
// images passed through the descriptor's byte-pointer list), the figures of how far results
// move with the Init roiSize, the value scale of the 32f tracker, and where a window of even
// side lies around its point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "pnm.h"
#include "rymcv.h"
#include "support/targets.h"

namespace {

constexpr float kShiftX = 1.25f, kShiftY = 0.5f;  // the second frame shows (x, y) at (x - 1.25, y - 0.5)
constexpr int kLevels = 3, kWindow = 15;

// The 8u or 32f layer-down exports and taps.
template <typename T>
struct Down {
  static constexpr bool k8u = std::is_same_v<T, uint8_t>;
  static constexpr std::conditional_t<k8u, int16_t, float> kTaps[5] = {1, 4, 6, 4, 1};
  static constexpr auto getSize = k8u ? rymiPyramidLayerDownGetSize_8u_C1R : rymiPyramidLayerDownGetSize_32f_C1R;
  static constexpr auto init = [] {
    if constexpr (k8u) return rymiPyramidLayerDownInit_8u_C1R;
    else return rymiPyramidLayerDownInit_32f_C1R;
  }();
  static constexpr auto run = [] {
    if constexpr (k8u) return rymiPyramidLayerDown_8u_C1R;
    else return rymiPyramidLayerDown_32f_C1R;
  }();
};

// One frame's pyramid: the descriptor (malloc-aligned, so its fields are used directly) and
// the level images made by the layer-down of T (uint8_t or float: the 8u photo converted to
// float, grey levels times a scale).
template <typename T>
struct Pyramid {
  std::vector<uint8_t> mem;
  std::vector<std::vector<T>> levels;
  RymPyramidSpec* spec = nullptr;

  Pyramid(const std::vector<T>& base, RymSize32 size) {
    int descBytes = 0, bufBytes = 0;
    EXPECT_EQ(rymiPyramidGetSize(&descBytes, &bufBytes, kLevels, size, 2.0f), rymOk);
    mem.resize(size_t(descBytes));
    std::vector<uint8_t> buf(static_cast<size_t>(bufBytes));
    EXPECT_EQ(rymiPyramidInit(&spec, kLevels, size, 2.0f, mem.data(), buf.data()), rymOk);
    int specBytes = 0, initBytes = 0;
    EXPECT_EQ(Down<T>::getSize(size, 2.0f, 5, &specBytes, &initBytes), rymOk);
    std::vector<uint8_t> downMem(static_cast<size_t>(specBytes)), init(static_cast<size_t>(initBytes));
    RymPyramidLayerDownSpec* down = nullptr;
    EXPECT_EQ(Down<T>::init(&down, size, 2.0f, Down<T>::kTaps, 5, rymPyramidGaussian, downMem.data(), init.data()),
              rymOk);
    levels.resize(size_t(spec->level) + 1);
    for (int l = 0; l <= spec->level; ++l) {
      const RymSize32 s = spec->sizes[l];
      levels[l].resize(size_t(s.width) * s.height);
      // The descriptor lists every level as bytes: a float level is cast into the list, and
      // its step is in bytes.
      spec->images[l] = reinterpret_cast<uint8_t*>(levels[l].data());
      spec->steps[l] = s.width * int(sizeof(T));
    }
    levels[0] = base;
    for (int l = 1; l <= spec->level; ++l)
      EXPECT_EQ(Down<T>::run(levels[l - 1].data(), spec->steps[l - 1], spec->sizes[l - 1], levels[l].data(),
                             spec->steps[l], spec->sizes[l], down),
                rymOk);
  }
  Pyramid(const Pyramid&) = delete;
};

struct Frames {
  RymSize32 size;
  std::vector<uint8_t> first, second;
};

// The photo's top-left part and a copy sampled at (x + 1.25, y + 0.5).
Frames ShiftedPair() {
  PnmImage photo;
  EXPECT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &photo));
  Frames f;
  f.size = {photo.width - 2, photo.height - 2};
  f.first.resize(size_t(f.size.width) * f.size.height);
  f.second.resize(f.first.size());
  for (int y = 0; y < f.size.height; ++y)
    std::copy_n(&photo.pixels[size_t(y) * photo.width], f.size.width, &f.first[size_t(y) * f.size.width]);
  EXPECT_EQ(rymiCopySubpix_8u_C1R(photo.pixels.data() + 1, photo.width, f.second.data(), f.size.width, f.size,
                                  kShiftX - 1.0f, kShiftY),
            rymOk);
  return f;
}

std::vector<float> ToFloat(const std::vector<uint8_t>& v, float scale) {
  std::vector<float> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) out[i] = float(v[i]) * scale;
  return out;
}

// A grid of points every 12 pixels, 16 pixels in from the edges.
std::vector<RymPoint32f> Grid(RymSize32 s) {
  std::vector<RymPoint32f> p;
  for (int y = 16; y < s.height - 16; y += 12)
    for (int x = 16; x < s.width - 16; x += 12) p.push_back({float(x), float(y)});
  return p;
}

// The n grid points of strongest texture: the smaller eigenvalue of the window's gradient
// covariance (central differences), largest first.
std::vector<RymPoint32f> Textured(const Frames& f, const std::vector<RymPoint32f>& grid, size_t n) {
  const int w = f.size.width;
  auto at = [&](int x, int y) { return double(f.first[size_t(y) * w + x]); };
  std::vector<std::pair<double, RymPoint32f>> scored;
  for (const RymPoint32f& p : grid) {
    double xx = 0, xy = 0, yy = 0;
    for (int y = int(p.y) - kWindow / 2; y <= int(p.y) + kWindow / 2; ++y)
      for (int x = int(p.x) - kWindow / 2; x <= int(p.x) + kWindow / 2; ++x) {
        const double gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
        xx += gx * gx;
        xy += gx * gy;
        yy += gy * gy;
      }
    const double t = (xx + yy) / 2, d = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
    scored.push_back({t - d, p});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<RymPoint32f> out;
  for (size_t i = 0; i < n && i < scored.size(); ++i) out.push_back(scored[i].second);
  return out;
}

struct Tracked {
  std::vector<RymPoint32f> at;
  std::vector<int8_t> status;
  std::vector<float> error;
};

template <typename T>
Tracked Track(const Pyramid<T>& prev, const Pyramid<T>& next, const std::vector<RymPoint32f>& points,
              RymSize32 roiSize, int winSize = kWindow, int maxLevel = kLevels, int iterations = 30,
              float threshold = 0.01f) {
  const RymElemType e = sizeof(T) == 1 ? rymElem8u : rymElem32f;
  int bytes = 0;
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(winSize, roiSize, e, 0, &bytes), rymOk);
  std::vector<uint8_t> mem(static_cast<size_t>(bytes));
  RymOpticalFlowPyrLKSpec* spec = nullptr;
  const auto init = sizeof(T) == 1 ? rymiOpticalFlowPyrLKInit_8u_C1R : rymiOpticalFlowPyrLKInit_32f_C1R;
  EXPECT_EQ(init(&spec, roiSize, winSize, 0, mem.data()), rymOk);
  Tracked t{points, std::vector<int8_t>(points.size()), std::vector<float>(points.size())};
  const auto run = sizeof(T) == 1 ? rymiOpticalFlowPyrLK_8u_C1R : rymiOpticalFlowPyrLK_32f_C1R;
  EXPECT_EQ(run(prev.spec, next.spec, points.data(), t.at.data(), t.status.data(), t.error.data(), int(points.size()),
                winSize, maxLevel, iterations, threshold, spec),
            rymOk);
  return t;
}

// Median and largest distance of the tracked points from the true positions, and how many
// were tracked.
struct Accuracy {
  double median = 0, largest = 0;
  size_t tracked = 0;
};
Accuracy Measure(const std::vector<RymPoint32f>& from, const Tracked& t) {
  std::vector<double> miss;
  for (size_t i = 0; i < from.size(); ++i) {
    if (t.status[i] != 0) continue;
    miss.push_back(std::hypot(double(t.at[i].x) - (double(from[i].x) - kShiftX),
                              double(t.at[i].y) - (double(from[i].y) - kShiftY)));
  }
  Accuracy a;
  a.tracked = miss.size();
  if (miss.empty()) return a;
  std::sort(miss.begin(), miss.end());
  a.median = miss[miss.size() / 2];
  a.largest = miss.back();
  return a;
}

// A newcomer's two pyramids, 8u and 32f, tracked on every target: most grid points are found
// within a tenth of a pixel of the true shift (the shifted copy is a bilinear resampling,
// not an exact shift).
TEST(OpticalFlowPyrLKManual, TracksShiftedPhotoOn8uAnd32fPyramids) {
  const Frames f = ShiftedPair();
  const std::vector<RymPoint32f> points = Grid(f.size);
  const Pyramid<uint8_t> p8(f.first, f.size), n8(f.second, f.size);
  const Pyramid<float> p32(ToFloat(f.first, 1.0f), f.size), n32(ToFloat(f.second, 1.0f), f.size);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const RymSize32 roi : {f.size, RymSize32{1, 1}}) {
      const Accuracy a8 = Measure(points, Track(p8, n8, points, roi));
      const Accuracy a32 = Measure(points, Track(p32, n32, points, roi));
      EXPECT_GE(a8.tracked, points.size() * 95 / 100) << target;
      EXPECT_GE(a32.tracked, points.size() * 95 / 100) << target;
      EXPECT_LT(a8.median, 0.1) << target;
      EXPECT_LT(a32.median, 0.1) << target;
    }
  });
}

// The Init roiSize moves results: the same frame pair tracked with a 1x1 roiSize (every level
// differentiates each window) and with one larger than the image (every level samples
// whole-level gradient planes), on the grid and on its 300 best-textured points. The manual
// gives these figures.
TEST(OpticalFlowPyrLKManual, RoiSizeMovesResults) {
  const Frames f = ShiftedPair();
  const std::vector<RymPoint32f> grid = Grid(f.size), best = Textured(f, grid, 300);
  const Pyramid<uint8_t> p8(f.first, f.size), n8(f.second, f.size);
  const Pyramid<float> p32(ToFloat(f.first, 1.0f), f.size), n32(ToFloat(f.second, 1.0f), f.size);
  const RymSize32 all{f.size.width + 1, f.size.height + 1};
  struct Moved {
    size_t differ = 0;
    double largest = 0;
  };
  const auto moved = [&](const auto& prev, const auto& next, const std::vector<RymPoint32f>& points) {
    const Tracked a = Track(prev, next, points, {1, 1}), b = Track(prev, next, points, all);
    Moved m;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(a.status[i], b.status[i]) << "point " << i;
      if (a.status[i] != 0 || b.status[i] != 0) continue;
      const double e = std::max(std::fabs(double(a.at[i].x) - double(b.at[i].x)),
                                std::fabs(double(a.at[i].y) - double(b.at[i].y)));
      m.differ += e != 0;
      m.largest = std::max(m.largest, e);
    }
    return m;
  };
  const Moved g8 = moved(p8, n8, grid), g32 = moved(p32, n32, grid);
  const Moved b8 = moved(p8, n8, best), b32 = moved(p32, n32, best);

  std::printf("[figures] roiSize 1x1 against %dx%d, camera.pgm %dx%d shifted by (%.2f, %.2f), window %d, levels "
              "0-%d: %zu grid points: 8u %zu moved, up to %.2g px; 32f %zu moved, up to %.2g px; the %zu "
              "best-textured: 8u up to %.2g px, 32f up to %.2g px\n",
              all.width, all.height, f.size.width, f.size.height, double(kShiftX), double(kShiftY), kWindow, kLevels,
              grid.size(), g8.differ, g8.largest, g32.differ, g32.largest, best.size(), b8.largest, b32.largest);
  EXPECT_GT(g8.differ, 0u);
  EXPECT_GT(g32.differ, 0u);
  // The manual's bounds: 32f in the last bits, 8u by its window samples' rounding.
  EXPECT_LE(g8.largest, 0.02);
  EXPECT_LE(b8.largest, 0.01);
  EXPECT_LE(g32.largest, 1e-4);
  EXPECT_LE(b32.largest, 1e-4);
}

// The 32f tracker takes levels at any value scale: a power-of-two scale leaves every position
// and status as it was and scales the errors by it (its one absolute test, the singular
// matrix, does not bite on this photo).
TEST(OpticalFlowPyrLKManual, ValueScaleOf32fLevels) {
  const Frames f = ShiftedPair();
  const std::vector<RymPoint32f> points = Grid(f.size);
  const Pyramid<float> p(ToFloat(f.first, 1.0f), f.size), n(ToFloat(f.second, 1.0f), f.size);
  const Pyramid<float> ps(ToFloat(f.first, 0x1p-8f), f.size), ns(ToFloat(f.second, 0x1p-8f), f.size);
  rymtest::ForEachTarget([&](const std::string& target) {
    const Tracked a = Track(p, n, points, f.size), b = Track(ps, ns, points, f.size);
    for (size_t i = 0; i < points.size(); ++i) {
      ASSERT_EQ(a.status[i], b.status[i]) << target << " point " << i;
      ASSERT_EQ(0, std::memcmp(&a.at[i], &b.at[i], sizeof(RymPoint32f))) << target << " point " << i;
      ASSERT_EQ(a.error[i] * 0x1p-8f, b.error[i]) << target << " point " << i;
    }
  });
}

// Where a window of even side lies: a point on a pixel centre is sampled at half-pixel
// offsets, sample k at k - (w - 1) / 2, so a side-4 window around pixel (c, c) reaches the
// pixels c - 2 .. c + 2, the outer ones with weight 1/2 per direction. The next frame equals
// the first except one pixel raised by 64; one iteration with a threshold that ends it reports
// the error of the windows at the guess, which shows which pixels the window reached.
template <typename T>
float OnePixelError(int dx, int dy, float centreOffset, int winSize) {
  const RymSize32 size{40, 40};
  std::vector<T> a(size_t(size.width) * size.height);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) a[size_t(y) * size.width + x] = T((x * 7 + y * 13 + (x * y) % 5) % 64 + 32);
  std::vector<T> b = a;
  const int c = 20;
  b[size_t(c + dy) * size.width + size_t(c + dx)] += T(64);
  const Pyramid<T> p(a, size), n(b, size);
  const std::vector<RymPoint32f> at{{float(c) + centreOffset, float(c) + centreOffset}};
  const Tracked t = Track(p, n, at, {1, 1}, winSize, 0, 1, 1e6f);
  EXPECT_EQ(t.status[0], 0);
  return t.error[0];
}

TEST(OpticalFlowPyrLKManual, EvenWindowIsCentredOnThePoint) {
  // Side 4 on a pixel centre: a corner sample holds 1/4 of a raised pixel at (c +- 2, c +- 2),
  // 16 grey levels in one of 16 samples: error sqrt(16^2 / 16) = 4.
  for (const int s : {-2, 2}) {
    EXPECT_NEAR(OnePixelError<uint8_t>(s, s, 0.0f, 4), 4.0f, 0.02f) << s;
    EXPECT_NEAR(OnePixelError<float>(s, s, 0.0f, 4), 4.0f, 1e-4f) << s;
    // One pixel further is out of reach on either side.
    EXPECT_NEAR(OnePixelError<uint8_t>(s + (s > 0 ? 1 : -1), s, 0.0f, 4), 0.0f, 0.01f) << s;
    EXPECT_NEAR(OnePixelError<float>(s + (s > 0 ? 1 : -1), s, 0.0f, 4), 0.0f, 1e-3f) << s;
  }
  // On a pixel corner (c + 0.5) side 4 samples the pixel centres c - 1 .. c + 2 with weight 1:
  // sqrt(64^2 / 16) = 16 at both ends, nothing at c - 2 or c + 3.
  for (const int s : {-1, 2}) {
    EXPECT_NEAR(OnePixelError<uint8_t>(s, s, 0.5f, 4), 16.0f, 0.02f) << s;
    EXPECT_NEAR(OnePixelError<float>(s, s, 0.5f, 4), 16.0f, 1e-4f) << s;
  }
  for (const int s : {-2, 3}) {
    EXPECT_NEAR(OnePixelError<uint8_t>(s, 0, 0.5f, 4), 0.0f, 0.01f) << s;
    EXPECT_NEAR(OnePixelError<float>(s, 0, 0.5f, 4), 0.0f, 1e-3f) << s;
  }
  // An odd side on a pixel centre samples pixel centres: side 5 reaches c - 2 .. c + 2.
  EXPECT_NEAR(OnePixelError<float>(2, -2, 0.0f, 5), 64.0f / 5.0f, 1e-4f);
  EXPECT_NEAR(OnePixelError<float>(3, 0, 0.0f, 5), 0.0f, 1e-3f);
}

}  // namespace
