// The camera map as the manual writes it out, used from the public header alone: the model
// in its stated order of single-precision operations (bit for bit) and in its textbook form
// (to float precision), the pixel-centre convention, and a caller's own bilinear loop over
// the map against the radial undistortion, which it matches where the two should agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pnm.h"
#include "rymcv.h"
#include "support/targets.h"

namespace {

struct Camera {
  float fx, fy, cx, cy, k1, k2, p1, p2;
};

struct Maps {
  int w, h;
  std::vector<float> x, y;
};

Maps Make(const Camera& c, int w, int h) {
  Maps m{w, h, std::vector<float>(size_t(w) * h), std::vector<float>(size_t(w) * h)};
  EXPECT_EQ(rymiCreateMapCameraUndistort_32f_C1R(m.x.data(), 4 * w, m.y.data(), 4 * w, {w, h}, c.fx, c.fy, c.cx, c.cy,
                                                 c.k1, c.k2, c.p1, c.p2, nullptr),
            rymOk);
  return m;
}

// The manual's order of operations, each rounded to float (the build keeps a * b + c unfused).
void ManualOrder(const Camera& c, float x, float y, float* mx, float* my) {
  const float du = x - c.cx, dv = y - c.cy;
  if (c.p1 == 0.0f && c.p2 == 0.0f) {
    const float u2 = (du * du) * (1.0f / (c.fx * c.fx)), v2 = (dv * dv) * (1.0f / (c.fy * c.fy));
    const float t = u2 * ((c.k2 + c.k2) * v2) + (((c.k2 * u2) + c.k1) * u2 + ((c.k2 * v2) + c.k1) * v2);
    *mx = du * t + x;
    *my = dv * t + y;
    return;
  }
  const float u = du * (1.0f / c.fx), v = dv * (1.0f / c.fy);
  const float r2 = u * u + v * v;
  const float t = ((((c.k2 * r2) + c.k1) * r2) + (c.p2 + c.p2) * u) + (c.p1 + c.p1) * v;
  *mx = t * du + ((c.fx * c.p2) * r2 + x);
  *my = t * dv + ((c.fy * c.p1) * r2 + y);
}

// The textbook form in double: the distorted normalised point, back through the same matrix.
void Textbook(const Camera& c, double x, double y, double* mx, double* my) {
  const double u = (x - c.cx) / c.fx, v = (y - c.cy) / c.fy, r2 = u * u + v * v;
  const double radial = 1 + c.k1 * r2 + c.k2 * r2 * r2;
  const double xd = u * radial + 2 * c.p1 * u * v + c.p2 * (r2 + 2 * u * u);
  const double yd = v * radial + c.p1 * (r2 + 2 * v * v) + 2 * c.p2 * u * v;
  *mx = c.cx + c.fx * xd;
  *my = c.cy + c.fy * yd;
}

const Camera kCameras[] = {
    {500.0f, 480.0f, 255.5f, 240.25f, -0.28f, 0.09f, 0.0f, 0.0f},           // radial only
    {500.0f, 480.0f, 255.5f, 240.25f, -0.28f, 0.09f, 0.0012f, -0.0007f},    // and tangential
    {650.0f, 650.0f, 300.0f, 200.0f, 0.12f, -0.03f, -0.002f, 0.0015f},
};

TEST(CameraMapManual, TheWrittenModelOnEveryTarget) {
  const int w = 61, h = 37;
  for (const Camera& c : kCameras)
    rymtest::ForEachTarget([&](const std::string& target) {
      const Maps m = Make(c, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const size_t i = size_t(y) * w + x;
          float ox, oy;
          ManualOrder(c, float(x), float(y), &ox, &oy);
          ASSERT_EQ(0, std::memcmp(&ox, &m.x[i], 4)) << target << " " << x << "," << y;
          ASSERT_EQ(0, std::memcmp(&oy, &m.y[i], 4)) << target << " " << x << "," << y;
          double tx, ty;
          Textbook(c, x, y, &tx, &ty);
          ASSERT_NEAR(m.x[i], tx, 1e-3) << x << "," << y;
          ASSERT_NEAR(m.y[i], ty, 1e-3) << x << "," << y;
        }
    });
}

TEST(CameraMapManual, PixelCentresAndThePrincipalPoint) {
  // Integer map coordinates are pixel centres: the principal point on a pixel centre maps to
  // itself, and with no distortion every pixel maps to its own centre.
  const Camera c{400.0f, 400.0f, 10.0f, 7.0f, -0.3f, 0.1f, 0.001f, 0.002f};
  const Maps m = Make(c, 21, 15);
  EXPECT_EQ(m.x[7 * 21 + 10], 10.0f);
  EXPECT_EQ(m.y[7 * 21 + 10], 7.0f);
  const Maps id = Make({400.0f, 400.0f, 10.0f, 7.0f, 0, 0, 0, 0}, 21, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 21; ++x) {
      EXPECT_EQ(id.x[size_t(y) * 21 + x], float(x));
      EXPECT_EQ(id.y[size_t(y) * 21 + x], float(y));
    }
}

// A caller's undistortion through the map, sampling as the manual says the radial
// undistortion does: inside when 0 <= xs < width - 1 and 0 <= ys < height - 1, the four
// neighbours weighted by the fractions, 8u results plus 0.5 truncated; other pixels keep
// what they held.
template <typename T>
void Remap(const std::vector<T>& src, int w, int h, const Maps& m, std::vector<T>* dst) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float xs = m.x[size_t(y) * w + x], ys = m.y[size_t(y) * w + x];
      if (!(xs >= 0.0f && ys >= 0.0f && xs < float(w - 1) && ys < float(h - 1))) continue;
      const int ix = int(xs), iy = int(ys);
      const float a = xs - float(ix), b = ys - float(iy);
      const T* s = &src[size_t(iy) * w + ix];
      const float v = (1 - a) * (1 - b) * float(s[0]) + a * (1 - b) * float(s[1]) + (1 - a) * b * float(s[w]) +
                      a * b * float(s[w + 1]);
      (*dst)[size_t(y) * w + x] = sizeof(T) == 1 ? T(int(v + 0.5f)) : T(v);
    }
}

TEST(CameraMapManual, OwnBilinearLoopMatchesTheRadialUndistortion) {
  PnmImage photo;
  ASSERT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &photo));
  const int w = photo.width, h = photo.height;
  const std::vector<uint8_t>& src = photo.pixels;
  std::vector<float> srcF(src.begin(), src.end());
  constexpr uint8_t kUnset = 7;

  // No distortion: both sample every pixel at its own centre and leave the last column and
  // row unwritten (a position there is outside); the written pixels are the source's.
  {
    const Camera c{float(w), float(w), w / 2.0f, h / 2.0f, 0, 0, 0, 0};
    std::vector<uint8_t> mine(src.size(), kUnset), lib(src.size(), kUnset);
    Remap(src, w, h, Make(c, w, h), &mine);
    ASSERT_EQ(rymiUndistortRadial_8u_C1R(src.data(), w, lib.data(), w, {w, h}, c.fx, c.fy, c.cx, c.cy, 0, 0, nullptr),
              rymOk);
    EXPECT_EQ(mine, lib);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool edge = x == w - 1 || y == h - 1;
        EXPECT_EQ(lib[size_t(y) * w + x], edge ? kUnset : src[size_t(y) * w + x]) << x << "," << y;
      }
  }

  // Radial distortion: the map's positions and the radial undistortion's agree to float
  // rounding (the radial form rounds toward zero and orders two products otherwise), so the
  // images agree within one grey level (32f: the positions' rounding times the image's slope,
  // below 0.01 grey levels here), and only pixels whose position
  // lies within rounding of an edge of the inside region are written by one and not the other.
  for (const Camera& c : {Camera{float(w), float(w), w / 2.0f - 0.5f, h / 2.0f - 0.5f, -0.25f, 0.05f, 0, 0},
                          Camera{0.8f * w, 0.9f * w, 200.0f, 300.0f, 0.2f, -0.02f, 0, 0}}) {
    const Maps m = Make(c, w, h);
    std::vector<uint8_t> mine(src.size(), kUnset), lib(src.size(), kUnset);
    std::vector<float> mineF(src.size(), -1.0f), libF(src.size(), -1.0f);
    Remap(src, w, h, m, &mine);
    Remap(srcF, w, h, m, &mineF);
    ASSERT_EQ(rymiUndistortRadial_8u_C1R(src.data(), w, lib.data(), w, {w, h}, c.fx, c.fy, c.cx, c.cy, c.k1, c.k2,
                                         nullptr),
              rymOk);
    ASSERT_EQ(rymiUndistortRadial_32f_C1R(srcF.data(), 4 * w, libF.data(), 4 * w, {w, h}, c.fx, c.fy, c.cx, c.cy,
                                          c.k1, c.k2, nullptr),
              rymOk);
    long written = 0, onlyOne = 0;
    for (size_t i = 0; i < src.size(); ++i) {
      const bool a = mineF[i] != -1.0f, b = libF[i] != -1.0f;
      if (a != b) {
        ++onlyOne;
        continue;
      }
      if (!a) continue;
      ++written;
      EXPECT_LE(std::abs(int(mine[i]) - int(lib[i])), 1) << i;
      EXPECT_NEAR(mineF[i], libF[i], 0.01f) << i;
    }
    EXPECT_GT(written, long(src.size()) / 2);
    EXPECT_LE(onlyOne, 4);
  }
}

}  // namespace
