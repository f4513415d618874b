// Exact Euclidean distance transform: the size query, checks in their order with nothing
// written on failure, the worked examples, and every pixel against a brute-force search over
// the zero pixels of the region (a frame of zero pixels around it must not count), on every
// target, with guard bytes around the destination and the work buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "distance/distance_checks.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;

int BufferSize(int W, int H) {
  int size = -1;
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({W, H}, &size), rymOk);
  return size;
}

// Runs the transform on a W x H region of `px` (row-major, 0 = zero pixel) that sits inside
// a frame of zero pixels one pixel wide on the left, top and bottom, and returns the
// destination.
std::vector<float> Transform(const std::vector<uint8_t>& px, int W, int H, size_t bufferOffset = 0,
                             rymtest::Guard paged = rymtest::Guard::kPageAfterEachRow) {
  // The frame's right column gives way to an inaccessible page after every row (or, for
  // images too tall for that, after the last).
  GuardedImage<uint8_t> src(W + 1, H + 2, 1, paged);
  for (int y = 0; y < H + 2; ++y) std::memset(src.row(y), 0, size_t(W + 1));
  for (int y = 0; y < H; ++y) std::memcpy(src.row(y + 1) + 1, &px[size_t(y) * W], size_t(W));
  GuardedImage<float> dst(W, H, 1, paged);
  GuardedBuffer buf(size_t(BufferSize(W, H)), bufferOffset);
  EXPECT_EQ(rymiTrueDistanceTransform_8u32f_C1R(src.row(1) + 1, src.step(), dst.data(), dst.step(), {W, H},
                                                buf.data()),
            rymOk);
  return distancetest::CheckedPixels(dst, buf);
}

// sqrt of the smallest squared distance to a zero pixel, FLT_MAX's root without one.
std::vector<float> BruteForce(const std::vector<uint8_t>& px, int W, int H) {
  std::vector<float> out(px.size());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int64_t best = -1;
      for (int v = 0; v < H; ++v)
        for (int u = 0; u < W; ++u) {
          if (px[size_t(v) * W + u]) continue;
          const int64_t d = int64_t(x - u) * (x - u) + int64_t(y - v) * (y - v);
          if (best < 0 || d < best) best = d;
        }
      out[size_t(y) * W + x] = std::sqrt(best < 0 ? FLT_MAX : float(best));
    }
  return out;
}

TEST(TrueDistanceTransform, BufferSizes) {
  EXPECT_EQ(BufferSize(640, 480), 15416);
  EXPECT_EQ(BufferSize(5, 3), 248);
  EXPECT_EQ(BufferSize(1, 1), 152);
  int size = 7;
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({0, 0}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({0, 5}, &size), rymErrBadSize);
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({5, 0}, &size), rymErrBadSize);
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({INT32_MAX, 1}, &size), rymErrSizeOverLimit);
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({1, 89478484}, &size), rymErrSizeOverLimit);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({1, 89478480}, &size), rymOk);
  EXPECT_EQ(size, 89478480 * 24 + 56);
}

TEST(TrueDistanceTransform, ChecksInOrderWriteNothing) {
  const int W = 4, H = 3;
  distancetest::ExpectChecks(distancetest::SharedCases(W, H), size_t(BufferSize(W, H)),
                             [](const uint8_t* s, int ss, float* d, int ds, RymSize32 roi, float, uint8_t* b) {
                               return rymiTrueDistanceTransform_8u32f_C1R(s, ss, d, ds, roi, b);
                             });
  // The source step may equal the width.
  std::vector<uint8_t> src(size_t(W) * H, 1), buf(size_t(BufferSize(W, H)));
  std::vector<float> dst(size_t(W) * H);
  EXPECT_EQ(rymiTrueDistanceTransform_8u32f_C1R(src.data(), W, dst.data(), 4 * W, {W, H}, buf.data()), rymOk);
}

TEST(TrueDistanceTransform, WorkedExamples) {
  std::vector<uint8_t> a(15, 1);
  a[0] = 0;
  const std::vector<float> da = Transform(a, 5, 3);
  EXPECT_EQ(da[2 * 5 + 4], std::sqrt(20.0f));
  EXPECT_FLOAT_EQ(da[2 * 5 + 4], 4.472136f);
  EXPECT_EQ(da[1 * 5 + 1], std::sqrt(2.0f));
  EXPECT_EQ(da[0], 0.0f);

  std::vector<uint8_t> b(9, 1);
  b[1 * 3 + 0] = 0;
  const std::vector<float> db = Transform(b, 3, 3);
  EXPECT_EQ(db[0 * 3 + 2], std::sqrt(5.0f));
  EXPECT_EQ(db[1 * 3 + 2], 2.0f);

  for (float v : Transform(std::vector<uint8_t>(12, 0), 4, 3)) EXPECT_EQ(v, 0.0f);
  for (float v : Transform(std::vector<uint8_t>(12, 200), 4, 3)) EXPECT_EQ(v, std::sqrt(FLT_MAX));
  EXPECT_NEAR(std::sqrt(FLT_MAX), 0x1p64f, 0x1p41f);
}

TEST(TrueDistanceTransform, BruteForceOnEveryTarget) {
  const int sizes[] = {1, 2, 3, 4, 5, 8, 9, 17, 33};
  rymtest::Rng rng(204);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (int W : sizes)
      for (int H : sizes) {
        SCOPED_TRACE(target + " " + std::to_string(W) + "x" + std::to_string(H));
        // Sparse sites, dense sites and none at all (the last size pair only).
        const int density = (W + H) % 3 == 0 ? 40 : 3;
        std::vector<uint8_t> px(size_t(W) * H);
        for (auto& p : px) p = rng.Int(0, 99) < density ? 0 : uint8_t(rng.Int(1, 255));
        if (W == 33 && H == 33) std::fill(px.begin(), px.end(), uint8_t(1));
        ASSERT_EQ(Transform(px, W, H, size_t(W + H) % 16), BruteForce(px, W, H));
      }
    // Wide rows with few sites: envelope runs that span several vectors and end mid-vector.
    for (const auto& [W, H, density] : {std::tuple{131, 37, 1}, {203, 5, 2}, {77, 61, 0}}) {
      SCOPED_TRACE(target + " " + std::to_string(W) + "x" + std::to_string(H));
      std::vector<uint8_t> px(size_t(W) * H);
      for (auto& p : px) p = rng.Int(0, 199) < density ? 0 : 1;
      px[size_t(H / 2) * W + W / 3] = 0;
      ASSERT_EQ(Transform(px, W, H, 5), BruteForce(px, W, H));
    }
  });
}

// Tall columns: the counts kept between the two column sweeps reach 2H - 1, past 16 bits
// beyond H = 32768. One column's value is the root of the rounded square of its run.
TEST(TrueDistanceTransform, TallColumnsOnEveryTarget) {
  rymtest::ForEachTarget([&](const std::string& target) {
    for (int H : {32768, 32769, 40000})
      for (int zeroRow : {-1, 3, H - 1}) {
        SCOPED_TRACE(target + " H " + std::to_string(H) + " zero row " + std::to_string(zeroRow));
        std::vector<uint8_t> px(size_t(H), 1);
        if (zeroRow >= 0) px[size_t(zeroRow)] = 0;
        const std::vector<float> d = Transform(px, 1, H, 0, rymtest::Guard::kPageAfterImage);
        for (int y = 0; y < H; ++y) {
          const float run = float(std::abs(y - zeroRow));
          const float want = zeroRow < 0 ? std::sqrt(FLT_MAX) : std::sqrt(run * run);
          ASSERT_EQ(d[size_t(y)], want) << y;
        }
      }
  });
}

}  // namespace
