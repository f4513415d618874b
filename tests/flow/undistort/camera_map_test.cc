// The undistortion buffer size and the camera maps: check order, a bit-exact sweep against
// the model on every target (with and without the buffer, aligned and shifted rows, guarded
// maps and buffer), identities, and columns beyond 2^24.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "flow/undistort/undistort_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/reservation.h"
#include "support/targets.h"

namespace {

using undistortref::Camera;
using undistortref::CameraMaps;

template <typename T>
std::vector<T> Pixels(const rymtest::GuardedImage<T>& img) {
  std::vector<T> out(size_t(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y) std::memcpy(&out[size_t(y) * img.width()], img.row(y), img.rowBytes());
  return out;
}

TEST(UndistortGetSize, SizesAndChecks) {
  struct Case {
    int w, h;
    RymResult r;
    int size;
  } const cases[] = {
      {1, 1, rymOk, 128},      {4, 1000, rymOk, 128},       {5, 1, rymOk, 224},
      {8, 3, rymOk, 224},      {0, 5, rymErrBadSize, -1},   {5, 0, rymErrBadSize, -1},
      {89478480, 1, rymOk, 2147483552}, {89478481, 1, rymErrSizeOverLimit, -1},
      {INT32_MAX, 1, rymErrSizeOverLimit, -1},
  };
  for (const Case& c : cases) {
    int size = -1;
    EXPECT_EQ(rymiUndistortGetSize({c.w, c.h}, &size), c.r) << c.w;
    EXPECT_EQ(size, c.size) << c.w;
  }
  EXPECT_EQ(rymiUndistortGetSize({0, 0}, nullptr), rymErrNullPointer);
}

TEST(CameraMap, ChecksInDocumentedOrder) {
  std::vector<float> x(64 * 4, 7.0f), y(64 * 4, 7.0f);
  struct Args {
    float* px;
    int xs;
    float* py;
    int ys;
    RymSize32 roi;
    float fx, fy;
  };
  struct Case {
    const char* what;
    std::function<void(Args&)> spoil;
    RymResult want;
  } const cases[] = {
      {"null x map", [](Args& a) { a.px = nullptr; a.roi.width = 0; }, rymErrNullPointer},
      {"null y map", [](Args& a) { a.py = nullptr; a.fx = 0; }, rymErrNullPointer},
      {"zero width", [](Args& a) { a.roi.width = 0; a.xs = 1; }, rymErrBadSize},
      {"zero height", [](Args& a) { a.roi.height = 0; a.xs = 1; }, rymErrBadSize},
      {"x step 4W - 4", [](Args& a) { a.xs = 4 * 10 - 4; a.ys = 3; }, rymErrBadStep},
      {"y step short", [](Args& a) { a.ys = 39; a.xs = 42; }, rymErrBadStep},
      {"x step 4W + 2", [](Args& a) { a.xs = 4 * 10 + 2; a.fx = 0; }, rymErrStepNotMultiple},
      {"y step odd", [](Args& a) { a.ys = 41; }, rymErrStepNotMultiple},
      {"fx -0.0", [](Args& a) { a.fx = -0.0f; }, rymErrBadArgument},
      {"fy 0", [](Args& a) { a.fy = 0.0f; }, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    Args a{x.data(), 64, y.data(), 64, {10, 4}, 500.0f, 400.0f};
    c.spoil(a);
    EXPECT_EQ(rymiCreateMapCameraUndistort_32f_C1R(a.px, a.xs, a.py, a.ys, a.roi, a.fx, a.fy, 5, 2, 0.1f, 0.01f,
                                                   0.001f, 0.0f, nullptr),
              c.want)
        << c.what;
    for (float v : x) ASSERT_EQ(v, 7.0f) << c.what;
    for (float v : y) ASSERT_EQ(v, 7.0f) << c.what;
  }
}

TEST(CameraMap, MatchesModelOnEveryTarget) {
  const Camera cams[] = {
      {1000.0f, 900.0f, 959.5f, 539.5f, 0.1f, 0.01f, 0.0f, 0.0f},      // radial
      {-700.0f, 650.0f, 3.25f, 1.0f, -0.3f, 0.07f, 0.0f, 1e-3f},      // full: p1 = 0 alone is not radial
      {12.0f, 7.5f, 6.0f, 2.0f, 0.25f, -0.125f, 0.01f, -0.02f},       // strong distortion
      {5.0f, 5.0f, 1.0f, 1.0f, 0.0f, 0.0f, -0.0f, 0.0f},              // -0.0 counts as zero
  };
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const Camera& c : cams)
      for (int W : {1, 2, 3, 4, 5, 7, 8, 13, 64, 67})
        for (int H : {1, 3})
          for (int pad : {0, 4, 12})
            for (int bufOffset : {-1, 1, 31}) {  // -1: no buffer
              rymtest::GuardedImage<float> mx(W, H, 1, pad), my(W, H, 1, pad);
              int size = 0;
              ASSERT_EQ(rymiUndistortGetSize({W, H}, &size), rymOk);
              rymtest::GuardedBuffer buf(size_t(size), size_t(bufOffset < 0 ? 0 : bufOffset));
              std::memset(buf.data(), 0x5A, buf.size());
              const int xStep = mx.step(), yStep = my.step();
              ASSERT_EQ(rymiCreateMapCameraUndistort_32f_C1R(mx.data(), xStep, my.data(), yStep, {W, H}, c.fx, c.fy,
                                                             c.cx, c.cy, c.k1, c.k2, c.p1, c.p2,
                                                             bufOffset < 0 ? nullptr : buf.data()),
                        rymOk);
              std::vector<float> wx, wy;
              CameraMaps(c, W, H, wx, wy);
              const std::string where = target + " W=" + std::to_string(W) + " H=" + std::to_string(H) + " pad=" +
                                        std::to_string(pad) + " buf=" + std::to_string(bufOffset);
              ASSERT_TRUE(mx.GuardsIntact() && my.GuardsIntact() && buf.GuardsIntact()) << where;
              ASSERT_EQ(0, std::memcmp(Pixels(mx).data(), wx.data(), wx.size() * 4)) << where;
              ASSERT_EQ(0, std::memcmp(Pixels(my).data(), wy.data(), wy.size() * 4)) << where;
              if (bufOffset >= 0) {
                // Only entries 0..W-1 of arrays 0..2, from the next 32-byte boundary, change.
                const size_t skip = (32 - (reinterpret_cast<uintptr_t>(buf.data()) & 31)) & 31;
                const size_t w4 = size_t(W + 3) & ~size_t(3);
                for (size_t b = 0; b < buf.size(); ++b) {
                  const bool used = b >= skip && (b - skip) / 4 / w4 < 3 && (b - skip) / 4 % w4 < size_t(W);
                  if (!used) {
                    ASSERT_EQ(buf.data()[b], 0x5A) << where << " byte " << b;
                  }
                }
              }
            }
  });
}

// Above the streaming size, with aligned and shifted rows: the same maps as the model, with
// and without the buffer; an identity camera gives the exact coordinates, and the principal
// point maps to itself.
TEST(CameraMap, LargeMapsAndIdentities) {
  const int W = 517, H = 256;  // 132352 pixels
  const Camera c{800.0f, 820.0f, 200.0f, 100.0f, 0.2f, -0.05f, 1e-3f, -2e-3f};
  std::vector<float> wx, wy;
  CameraMaps(c, W, H, wx, wy);
  for (int pad : {12, 16}) {  // 16: rows alternate between aligned and not
    rymtest::GuardedImage<float> mx(W, H, 1, pad), my(W, H, 1, pad);
    std::vector<uint8_t> buf(size_t(24 * 520 + 32));
    for (uint8_t* b : {static_cast<uint8_t*>(nullptr), buf.data()}) {
      ASSERT_EQ(rymiCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(), {W, H}, c.fx, c.fy,
                                                     c.cx, c.cy, c.k1, c.k2, c.p1, c.p2, b),
                rymOk);
      EXPECT_EQ(Pixels(mx), wx);
      EXPECT_EQ(Pixels(my), wy);
      EXPECT_TRUE(mx.GuardsIntact() && my.GuardsIntact());
      EXPECT_EQ(mx.at(200, 100), 200.0f);
      EXPECT_EQ(my.at(200, 100), 100.0f);
    }
  }
  std::vector<float> x(size_t(W) * 3), y(size_t(W) * 3);
  ASSERT_EQ(rymiCreateMapCameraUndistort_32f_C1R(x.data(), 4 * W, y.data(), 4 * W, {W, 3}, 600, 600, 250.5f, 1.5f, 0,
                                                 0, 0, 0, nullptr),
            rymOk);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < W; ++j) {
      ASSERT_EQ(x[size_t(i) * W + j], float(j));
      ASSERT_EQ(y[size_t(i) * W + j], float(i));
    }
}

// Columns are float(j), not a float counter that stops at 2^24.
TEST(CameraMap, ColumnsBeyond2To24) {
  const int W = 16777300;
  std::vector<float> x(static_cast<size_t>(W)), y(static_cast<size_t>(W));
  ASSERT_EQ(rymiCreateMapCameraUndistort_32f_C1R(x.data(), 4 * W, y.data(), 4 * W, {W, 1}, 1000, 1000, 0, 0, 0, 0, 0,
                                                 0, nullptr),
            rymOk);
  for (int j = (1 << 24) - 8; j < W; ++j) ASSERT_EQ(x[size_t(j)], float(j)) << j;
  EXPECT_EQ(x[(1 << 24) + 2], 16777218.0f);
}

// A width whose work buffer the size query cannot report: with a buffer the map is refused
// before anything is written (inaccessible reservations of the claimed size).
TEST(CameraMap, WidthsTheSizeQueryRefusesAreRefusedWithABuffer) {
  for (const int W : {89478481, 1 << 27}) {
    int size = 7;
    ASSERT_EQ(rymiUndistortGetSize({W, 2}, &size), rymErrSizeOverLimit);
    const rymtest::Reservation x(rymtest::ImageBytes(4 * int64_t(W), 2)), y(rymtest::ImageBytes(4 * int64_t(W), 2));
    ASSERT_TRUE(x.data() && y.data());
    rymtest::GuardedBuffer buffer(4096);
    std::memset(buffer.data(), rymtest::kGuardByte, buffer.size());
    for (float p1 : {0.0f, 0.01f})
      EXPECT_EQ(rymiCreateMapCameraUndistort_32f_C1R(x.as<float>(), 4 * W, y.as<float>(), 4 * W, {W, 2}, 1000, 1000, 0,
                                                     0, 0.1f, 0, p1, 0, buffer.data()),
                rymErrSizeOverLimit)
          << W;
    EXPECT_TRUE(buffer.GuardsIntact() && std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size()) ==
                                             std::vector<uint8_t>(buffer.size(), rymtest::kGuardByte));
  }
}

// The buffered kernels read a column array only where its loads would not run 4 KiB-aliased
// behind the row's map stores, and form the terms again elsewhere: map rows at every 16-byte
// offset modulo 4 KiB from the buffer (x and y apart), for widths whose three arrays lie far
// apart or within a few bytes of each other modulo 4 KiB, give the model's bits on every
// target. Guard bytes follow each map.
TEST(CameraMap, EveryPlacementAgainstTheBufferOnEveryTarget) {
  const Camera cams[] = {{90, 70, 40.5f, 3.0f, -0.3f, 0.1f, 2e-3f, -1e-3f}, {90, 70, 40.5f, 3.0f, -0.3f, 0.1f, 0, 0}};
  rymtest::ForEachTarget([&](const std::string& target) {
    SCOPED_TRACE(target);
    for (int W : {77, 1027})  // arrays 320 bytes apart modulo 4 KiB; 16 bytes apart
      for (const Camera& c : cams) {
        const int H = 3, step = 4 * W + 16;
        std::vector<float> wantX, wantY;
        CameraMaps(c, W, H, wantX, wantY);
        int size = 0;
        ASSERT_EQ(rymiUndistortGetSize({W, H}, &size), rymOk);
        const size_t mapBytes = size_t(step) * H, guard = 64;
        const size_t span = (mapBytes + guard + 4095) / 4096 * 4096, bufSpan = (size_t(size) + 4095) / 4096 * 4096;
        std::vector<uint8_t> arena(bufSpan + 2 * span + 2 * 4096 + 4096);
        uint8_t* base = arena.data() + (4096 - reinterpret_cast<uintptr_t>(arena.data()) % 4096);
        for (int off = 0; off < 4096; off += 16) {
          uint8_t* buf = base;
          uint8_t* xb = base + bufSpan + size_t(off);
          uint8_t* yb = base + bufSpan + span + 4096 + size_t((off * 7 + 1024) % 4096);
          std::memset(xb, 0xA5, mapBytes + guard);
          std::memset(yb, 0x5A, mapBytes + guard);
          float* x = reinterpret_cast<float*>(xb);
          float* y = reinterpret_cast<float*>(yb);
          ASSERT_EQ(rymiCreateMapCameraUndistort_32f_C1R(x, step, y, step, {W, H}, c.fx, c.fy, c.cx, c.cy, c.k1,
                                                         c.k2, c.p1, c.p2, buf),
                    rymOk);
          for (int i = 0; i < H; ++i)
            ASSERT_TRUE(std::memcmp(xb + size_t(i) * step, &wantX[size_t(i) * W], 4 * size_t(W)) == 0 &&
                        std::memcmp(yb + size_t(i) * step, &wantY[size_t(i) * W], 4 * size_t(W)) == 0)
                << "W=" << W << " offset " << off << " row " << i << " radial " << (c.p1 == 0);
          for (size_t g = 0; g < guard; ++g)
            ASSERT_TRUE(xb[mapBytes + g] == 0xA5 && yb[mapBytes + g] == 0x5A) << "guard, offset " << off;
        }
      }
  });
}

}  // namespace
