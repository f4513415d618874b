// Tracks corners between a photograph and a copy of it shifted by a known sub-pixel offset.
//
//   track_points [data-dir] [out-dir]
//
// Reads camera.pgm from data-dir (default examples/data), makes the shifted copy with a
// bilinear sub-pixel copy, builds a Gaussian pyramid of each image, picks the strongest FAST-9
// corners of the first and tracks them into the second with pyramidal Lucas-Kanade. Prints
// how far the tracked positions lie from the true ones, and writes the shifted copy
// (track_points_shifted.pgm) and the first image with the tracked points marked
// (track_points.ppm) into out-dir (default: the current directory).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "pnm.h"
#include "rymcv.h"
#include "status_names.h"

namespace {

constexpr float kShiftX = 1.25f, kShiftY = 0.5f;  // the second image shows (x, y) at (x - 1.25, y - 0.5)
constexpr int kLevels = 3, kWindow = 15, kMaxPoints = 300, kMargin = 24;

bool Ok(RymResult st, const char* what) {
  if (st == rymOk) return true;
  std::fprintf(stderr, "%s: %s (%d)\n", what, RymStatusName(st), int(st));
  return false;
}

// A pyramid of one 8u image: the descriptor and the level images it points to.
struct Pyramid {
  std::vector<uint8_t> descriptor;
  std::vector<std::vector<uint8_t>> levels;
  RymPyramidSpec* spec = nullptr;
};

// Level 0 is a copy of the image; every level above it is the one below, one layer down.
bool BuildPyramid(const uint8_t* image, RymSize32 size, Pyramid* pyr) {
  int descriptorSize = 0, bufferSize = 0;
  if (!Ok(rymiPyramidGetSize(&descriptorSize, &bufferSize, kLevels, size, 2.0f), "rymiPyramidGetSize"))
    return false;
  pyr->descriptor.resize(static_cast<size_t>(descriptorSize));
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
  if (!Ok(rymiPyramidInit(&pyr->spec, kLevels, size, 2.0f, pyr->descriptor.data(), buffer.data()),
          "rymiPyramidInit"))
    return false;

  int specSize = 0, initSize = 0;
  if (!Ok(rymiPyramidLayerDownGetSize_8u_C1R(size, 2.0f, 5, &specSize, &initSize),
          "rymiPyramidLayerDownGetSize_8u_C1R"))
    return false;
  std::vector<uint8_t> specMem(static_cast<size_t>(specSize)), initBuffer(static_cast<size_t>(initSize));
  const int16_t kernel[5] = {1, 4, 6, 4, 1};
  RymPyramidLayerDownSpec* down = nullptr;
  if (!Ok(rymiPyramidLayerDownInit_8u_C1R(&down, size, 2.0f, kernel, 5, rymPyramidGaussian,
                                          specMem.data(), initBuffer.data()),
          "rymiPyramidLayerDownInit_8u_C1R"))
    return false;

  const int top = pyr->spec->level;
  pyr->levels.resize(static_cast<size_t>(top) + 1);
  for (int l = 0; l <= top; ++l) {
    const RymSize32 s = pyr->spec->sizes[l];
    pyr->levels[l].resize(static_cast<size_t>(s.width) * s.height);
    pyr->spec->images[l] = pyr->levels[l].data();
    pyr->spec->steps[l] = s.width;
  }
  std::copy(image, image + pyr->levels[0].size(), pyr->levels[0].begin());
  for (int l = 1; l <= top; ++l) {
    if (!Ok(rymiPyramidLayerDown_8u_C1R(pyr->levels[l - 1].data(), pyr->spec->steps[l - 1],
                                        pyr->spec->sizes[l - 1], pyr->levels[l].data(),
                                        pyr->spec->steps[l], pyr->spec->sizes[l], down),
            "rymiPyramidLayerDown_8u_C1R"))
      return false;
  }
  return true;
}

// The strongest FAST-9 corners (threshold 20, non-maximum suppression) at least kMargin
// pixels from every edge, best first.
bool Corners(const uint8_t* image, RymSize32 size, std::vector<RymPoint32f>* points) {
  const uint32_t mode = rymFastNSegmentTest | rymFastNScore | rymFastNSuppress;
  int specSize = 0, bufferSize = 0;
  if (!Ok(rymiFastNGetSize(size, 3, 9, 1, mode, rymElem8u, 1, &specSize), "rymiFastNGetSize"))
    return false;
  std::vector<uint8_t> spec(static_cast<size_t>(specSize));
  if (!Ok(rymiFastNInit(size, 3, 9, 1, mode, 20.0f, rymElem8u, 1, spec.data()), "rymiFastNInit") ||
      !Ok(rymiFastNGetBufferSize(spec.data(), size, &bufferSize), "rymiFastNGetBufferSize"))
    return false;
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
  std::vector<uint8_t> corner(static_cast<size_t>(size.width) * size.height);
  std::vector<uint8_t> score(corner.size());
  int count = 0;
  if (!Ok(rymiFastN_8u_C1R(image, size.width, corner.data(), size.width, score.data(), size.width,
                           &count, RymPoint32{0, 0}, size, spec.data(), buffer.data()),
          "rymiFastN_8u_C1R"))
    return false;
  std::vector<RymFastNCornerRecord> list(static_cast<size_t>(std::max(count, 1)));
  if (!Ok(rymiFastN2DToVec_8u(corner.data(), size.width, score.data(), size.width, list.data(), size,
                              count, &count, spec.data()),
          "rymiFastN2DToVec_8u"))
    return false;
  list.resize(static_cast<size_t>(count));
  std::stable_sort(list.begin(), list.end(),
                   [](const RymFastNCornerRecord& a, const RymFastNCornerRecord& b) { return a.score > b.score; });
  for (const RymFastNCornerRecord& c : list) {
    if (c.x < kMargin || c.y < kMargin || c.x >= size.width - kMargin || c.y >= size.height - kMargin)
      continue;
    points->push_back(RymPoint32f{float(c.x), float(c.y)});
    if (int(points->size()) == kMaxPoints) break;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dataDir = argc > 1 ? argv[1] : "examples/data";
  const std::string outDir = argc > 2 ? argv[2] : ".";
  PnmImage photo;
  if (!ReadPnm(dataDir + "/camera.pgm", &photo) || photo.channels != 1) {
    std::fprintf(stderr, "cannot read %s/camera.pgm\n", dataDir.c_str());
    return 1;
  }

  // Both images are two pixels narrower and shorter than the photo: the first is its top-left
  // part, the second samples the photo at (x + 1.25, y + 0.5), so a point at p in the first
  // shows at p - (1.25, 0.5) in the second.
  const RymSize32 size{photo.width - 2, photo.height - 2};
  PnmImage first{size.width, size.height, 1, {}}, second = first;
  first.pixels.resize(static_cast<size_t>(size.width) * size.height);
  second.pixels.resize(first.pixels.size());
  for (int y = 0; y < size.height; ++y)
    std::copy_n(&photo.pixels[static_cast<size_t>(y) * photo.width], size.width,
                &first.pixels[static_cast<size_t>(y) * size.width]);
  const int whole = int(std::floor(kShiftX));
  if (!Ok(rymiCopySubpix_8u_C1R(photo.pixels.data() + whole, photo.width, second.pixels.data(), size.width,
                                size, kShiftX - float(whole), kShiftY),
          "rymiCopySubpix_8u_C1R"))
    return 1;

  Pyramid prev, next;
  std::vector<RymPoint32f> points;
  if (!BuildPyramid(first.pixels.data(), size, &prev) || !BuildPyramid(second.pixels.data(), size, &next) ||
      !Corners(first.pixels.data(), size, &points))
    return 1;
  if (points.empty()) {
    std::fprintf(stderr, "no corners found\n");
    return 1;
  }

  int specSize = 0;
  if (!Ok(rymiOpticalFlowPyrLKGetSize(kWindow, size, rymElem8u, 0, &specSize), "rymiOpticalFlowPyrLKGetSize"))
    return 1;
  std::vector<uint8_t> specMem(static_cast<size_t>(specSize));
  RymOpticalFlowPyrLKSpec* spec = nullptr;
  if (!Ok(rymiOpticalFlowPyrLKInit_8u_C1R(&spec, size, kWindow, 0, specMem.data()),
          "rymiOpticalFlowPyrLKInit_8u_C1R"))
    return 1;
  const int count = int(points.size());
  std::vector<RymPoint32f> tracked = points;  // the guess: no motion
  std::vector<int8_t> status(points.size());
  std::vector<float> error(points.size());
  if (!Ok(rymiOpticalFlowPyrLK_8u_C1R(prev.spec, next.spec, points.data(), tracked.data(), status.data(),
                                      error.data(), count, kWindow, prev.spec->level, 30, 0.01f, spec),
          "rymiOpticalFlowPyrLK_8u_C1R"))
    return 1;

  std::vector<double> miss;
  for (int i = 0; i < count; ++i) {
    if (status[i] != 0) continue;
    const double ex = double(tracked[i].x) - (double(points[i].x) - kShiftX);
    const double ey = double(tracked[i].y) - (double(points[i].y) - kShiftY);
    miss.push_back(std::sqrt(ex * ex + ey * ey));
  }
  if (miss.empty()) {
    std::fprintf(stderr, "every point was lost\n");
    return 1;
  }
  std::vector<double> sorted = miss;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  std::printf("tracked %zu of %d corners over %d pyramid levels, true shift (%.2f, %.2f): "
              "error median %.4f px, 90th percentile %.4f px, largest %.4f px\n",
              miss.size(), count, prev.spec->level + 1, double(kShiftX), double(kShiftY), median,
              sorted[sorted.size() * 9 / 10], sorted.back());

  // The first image in colour with each tracked point's new position marked in red.
  PnmImage marked{size.width, size.height, 3, {}};
  marked.pixels.resize(first.pixels.size() * 3);
  for (size_t i = 0; i < first.pixels.size(); ++i)
    marked.pixels[3 * i] = marked.pixels[3 * i + 1] = marked.pixels[3 * i + 2] = first.pixels[i];
  for (int i = 0; i < count; ++i) {
    if (status[i] != 0) continue;
    const int cx = int(std::lround(tracked[i].x)), cy = int(std::lround(tracked[i].y));
    for (int d = -3; d <= 3; ++d) {
      for (const auto& [x, y] : {std::pair{cx + d, cy}, std::pair{cx, cy + d}}) {
        if (x < 0 || y < 0 || x >= size.width || y >= size.height) continue;
        uint8_t* px = &marked.pixels[3 * (static_cast<size_t>(y) * size.width + x)];
        px[0] = 255, px[1] = 0, px[2] = 0;
      }
    }
  }
  const std::string shiftedPath = outDir + "/track_points_shifted.pgm", markedPath = outDir + "/track_points.ppm";
  if (!WritePnm(shiftedPath, second) || !WritePnm(markedPath, marked)) {
    std::fprintf(stderr, "cannot write into %s\n", outDir.c_str());
    return 1;
  }
  std::printf("wrote %s and %s\n", shiftedPath.c_str(), markedPath.c_str());
  return median < 0.1 ? 0 : 1;
}
