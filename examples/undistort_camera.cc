// Undistorts a photograph with a camera map: radial and tangential terms, sampled bilinearly.
//
//   undistort_camera [data-dir] [out-dir]
//
// Reads coffee.ppm from data-dir (default examples/data), builds the camera map of a lens with
// barrel distortion and a slight tangential term, and forms the undistorted image by sampling
// the photo at each map position with a short bilinear loop of its own (the library has no
// remap). Writes coffee_undistorted.ppm into out-dir (default: the current directory). As a
// check it also undistorts with the radial terms alone, both through the map and through
// rymiUndistortRadial_8u_C3R, and prints how far the two differ.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pnm.h"
#include "rymcv.h"
#include "status_names.h"

namespace {

struct Camera {
  float fx, fy, cx, cy, k1, k2, p1, p2;
};

bool Ok(RymResult st, const char* what) {
  if (st == rymOk) return true;
  std::fprintf(stderr, "%s: %s (%d)\n", what, RymStatusName(st), int(st));
  return false;
}

// Where the camera shows each pixel of the undistorted image: two float planes, one row step.
bool CameraMap(const Camera& c, RymSize32 size, std::vector<float>* xMap, std::vector<float>* yMap) {
  int bufferSize = 0;
  if (!Ok(rymiUndistortGetSize(size, &bufferSize), "rymiUndistortGetSize")) return false;
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
  xMap->resize(static_cast<size_t>(size.width) * size.height);
  yMap->resize(xMap->size());
  const int step = 4 * size.width;
  return Ok(rymiCreateMapCameraUndistort_32f_C1R(xMap->data(), step, yMap->data(), step, size, c.fx, c.fy,
                                                 c.cx, c.cy, c.k1, c.k2, c.p1, c.p2, buffer.data()),
            "rymiCreateMapCameraUndistort_32f_C1R");
}

// The caller's remap: each destination pixel is the bilinear sample of the source at its map
// position, rounded; positions outside the source (or between its last two columns or rows)
// leave the pixel black.
void Remap(const PnmImage& src, const std::vector<float>& xMap, const std::vector<float>& yMap,
           PnmImage* dst) {
  *dst = PnmImage{src.width, src.height, src.channels, std::vector<uint8_t>(src.pixels.size(), 0)};
  const int ch = src.channels;
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      const size_t i = static_cast<size_t>(y) * src.width + x;
      const float sx = xMap[i], sy = yMap[i];
      if (!(sx >= 0 && sy >= 0 && sx < float(src.width - 1) && sy < float(src.height - 1))) continue;
      const int x0 = int(sx), y0 = int(sy);
      const float ax = sx - float(x0), ay = sy - float(y0);
      const uint8_t* p = &src.pixels[(static_cast<size_t>(y0) * src.width + x0) * ch];
      const uint8_t* q = p + static_cast<size_t>(src.width) * ch;
      for (int k = 0; k < ch; ++k) {
        const float top = float(p[k]) + ax * float(p[k + ch] - p[k]);
        const float bottom = float(q[k]) + ax * float(q[k + ch] - q[k]);
        dst->pixels[i * ch + k] = uint8_t(std::lround(top + ay * (bottom - top)));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dataDir = argc > 1 ? argv[1] : "examples/data";
  const std::string outDir = argc > 2 ? argv[2] : ".";
  PnmImage photo;
  if (!ReadPnm(dataDir + "/coffee.ppm", &photo) || photo.channels != 3) {
    std::fprintf(stderr, "cannot read %s/coffee.ppm\n", dataDir.c_str());
    return 1;
  }
  const RymSize32 size{photo.width, photo.height};
  const float f = 0.9f * float(photo.width);
  const Camera lens{f, f, 0.5f * float(photo.width - 1), 0.5f * float(photo.height - 1), -0.28f, 0.09f,
                    0.0015f, -0.001f};

  std::vector<float> xMap, yMap;
  PnmImage undistorted;
  if (!CameraMap(lens, size, &xMap, &yMap)) return 1;
  Remap(photo, xMap, yMap, &undistorted);
  const std::string path = outDir + "/coffee_undistorted.ppm";
  if (!WritePnm(path, undistorted)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("wrote %s: %dx%d, k1 %.2f, k2 %.2f, p1 %.4f, p2 %.4f\n", path.c_str(), size.width, size.height,
              double(lens.k1), double(lens.k2), double(lens.p1), double(lens.p2));

  // Radial terms alone: the map and the loop against the library's radial undistortion. Both
  // sample bilinearly in single precision, in other orders, so pixels differ by a unit or so.
  Camera radial = lens;
  radial.p1 = radial.p2 = 0;
  PnmImage viaMap, viaLibrary{photo.width, photo.height, 3, std::vector<uint8_t>(photo.pixels.size(), 0)};
  if (!CameraMap(radial, size, &xMap, &yMap)) return 1;
  Remap(photo, xMap, yMap, &viaMap);
  const int step = 3 * photo.width;
  if (!Ok(rymiUndistortRadial_8u_C3R(photo.pixels.data(), step, viaLibrary.pixels.data(), step, size, radial.fx,
                                     radial.fy, radial.cx, radial.cy, radial.k1, radial.k2, nullptr),
          "rymiUndistortRadial_8u_C3R"))
    return 1;
  int largest = 0;
  size_t within1 = 0;
  for (size_t i = 0; i < viaMap.pixels.size(); ++i) {
    const int d = std::abs(int(viaMap.pixels[i]) - int(viaLibrary.pixels[i]));
    largest = d > largest ? d : largest;
    within1 += d <= 1;
  }
  std::printf("radial terms alone, map and loop against rymiUndistortRadial_8u_C3R: %.2f%% of samples "
              "within one unit, largest difference %d\n",
              100.0 * double(within1) / double(viaMap.pixels.size()), largest);
  return 0;
}
