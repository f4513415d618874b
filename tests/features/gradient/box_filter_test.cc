// The 32f box filter with border: check order, the impulse values, a plain ring-and-running-sum
// reference on the in-memory path (bit-exact), exact means on integer data with power-of-two
// mask areas for every rule, flag set and band layout, close means elsewhere, in place, the
// guard page, the work buffer's guards, and every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/align.h"
#include "features/gradient/gradient.h"
#include "features/gradient/box_kernels.h"
#include "gradient_harness.h"
#include "support/border_reference.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using gradtest::Canvas;
constexpr int kMargin = 9;

int BufferSize(int w, int h, int kw, int kh) {
  int32_t size = 0;
  EXPECT_EQ(rym::BoxFilterBorderGetBufferSize({w, h}, {kw, kh}, rymElem32f, 1, &size), rymOk);
  return size;
}

// Runs the filter from the canvas into a guarded destination with an exactly sized, guarded
// work buffer; empty on a failed status or damaged guards.
std::vector<float> RunBox(Canvas<float>& src, int kw, int kh, int code, float value, size_t offset = 0,
                          int padBytes = 12) {
  const int w = src.width, h = src.height;
  rymtest::GuardedImage<float> dst(w, h, 1, padBytes, offset);
  rymtest::GuardedBuffer buf(size_t(BufferSize(w, h, kw, kh)), offset * 3 % 64);
  const RymResult st = rym::BoxFilterBorder_32f_C1R(src.region(), src.step(), dst.data(), dst.step(), {w, h},
                                                    {kw, kh}, code, &value, buf.data());
  EXPECT_EQ(st, rymOk);
  EXPECT_TRUE(dst.GuardsIntact() && buf.GuardsIntact()) << w << "x" << h << " mask " << kw << "x" << kh;
  if (st != rymOk || !dst.GuardsIntact() || !buf.GuardsIntact()) return {};
  std::vector<float> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), dst.row(y), dst.row(y) + w);
  return out;
}

// Index along an axis of n pixels, the rule's for offsets outside. When the mask is at least as
// large as the image the whole image is bordered in one copy, whose source includes the
// in-memory sides (lo pixels before, hi after): the mirror rule then reflects across that
// wider source.
int64_t AxisIndex(rymtest::Border rule, int64_t i, int64_t n, bool lowIn, bool highIn, int64_t lo, int64_t hi,
                  bool whole) {
  if (!whole || rule != rymtest::Border::kMirror) return rymtest::BorderIndex(rule, i, n, lowIn, highIn);
  const int64_t first = lowIn ? -lo : 0, end = highIn ? n + hi : n;
  if (i >= first && i < end) return i;
  return first + rymtest::MirrorIndex(i - first, end - first);
}

// The pixel at (x, y) of the region extended by the rule, or from memory on the in-memory sides.
float Pixel(Canvas<float>& src, int kw, int kh, int x, int y, int code, float value) {
  const rymtest::Border rule = rymtest::BorderFromCode(code);
  const rymtest::BorderSides in = rymtest::BorderSides::FromCode(code);
  if (rymtest::IsConstantPixel(rule, x, src.width, in.left, in.right) ||
      rymtest::IsConstantPixel(rule, y, src.height, in.top, in.bottom))
    return value;
  const bool whole = kw >= src.width || kh >= src.height;
  const int aw = (kw - 1) / 2, ah = (kh - 1) / 2;
  return src.at(int(AxisIndex(rule, x, src.width, in.left, in.right, aw, kw - aw - 1, whole)),
                int(AxisIndex(rule, y, src.height, in.top, in.bottom, ah, kh - ah - 1, whole)));
}

// The mean under the mask at every pixel, summed in double.
std::vector<double> MeanReference(Canvas<float>& src, int kw, int kh, int code, float value) {
  const int aw = (kw - 1) / 2, ah = (kh - 1) / 2;
  std::vector<double> out;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      double sum = 0;
      for (int j = y - ah; j < y - ah + kh; ++j)
        for (int i = x - aw; i < x - aw + kw; ++i) sum += Pixel(src, kw, kh, i, j, code, value);
      out.push_back(sum / (double(kw) * kh));
    }
  return out;
}

// The filter's arithmetic written plainly: scaled row sums in a ring of kh rows, a running
// vertical sum in the output, recomputed from the ring at rows 0, 35, 70, ... (every row for
// kh = 1). Every neighbour read from memory.
std::vector<float> RingReference(Canvas<float>& src, int kw, int kh) {
  const int w = src.width, h = src.height, aw = (kw - 1) / 2, ah = (kh - 1) / 2;
  const float s = 1.0f / float(kw * kh);
  auto rowSum = [&](int j, int x) {
    float acc = src.at(x - aw, j);
    for (int k = 1; k < kw; ++k) acc += src.at(x - aw + k, j);
    return acc;
  };
  std::vector<std::vector<float>> ring(size_t(kh), std::vector<float>(size_t(w), 0.0f));
  std::vector<float> out(size_t(w) * h);
  for (int r = 0; r + 1 < kh; ++r)
    for (int x = 0; x < w; ++x) ring[size_t(r)][size_t(x)] = s * rowSum(r - ah, x);
  int c = kh - 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float sum = rowSum(y + kh - 1 - ah, x);
      float& slot = ring[size_t(c)][size_t(x)];
      float& o = out[size_t(y) * w + x];
      if (y % 35 == 0 || kh == 1) {
        slot = s * sum;
        o = ring[0][size_t(x)];
        for (int r = 1; r < kh; ++r) o += ring[size_t(r)][size_t(x)];
      } else {
        const float prev = out[size_t(y - 1) * w + x];
        o = kw == 3 ? std::fma(s, sum, prev - slot) : std::fma(s, sum, -slot) + prev;
        slot = sum * s;
      }
    }
    c = (c + 1) % kh;
  }
  return out;
}

std::vector<int> BoxBorderCodes() {
  std::vector<int> codes;
  for (int rule : {1, 3, 6})
    for (int flags : {0x00, 0x10, 0x20, 0x40, 0x80, 0x30, 0xC0, 0x90, 0x60, 0xF0}) codes.push_back(rule | flags);
  codes.push_back(0xF0);
  return codes;
}

TEST(BoxFilter, ChecksInDocumentedOrder) {
  std::vector<float> src(64 * 8), dst(64 * 8, 7.0f);
  std::vector<uint8_t> buf(1 << 16);
  const float value = 1;
  struct Case {
    const char* what;
    const float* src;
    int srcStep;
    float* dst;
    int dstStep;
    RymSize32 roi, mask;
    int code;
    const float* value;
    uint8_t* buf;
    RymResult want;
  };
  float* d = dst.data();
  const float* s = src.data();
  uint8_t* b = buf.data();
  const Case cases[] = {
      {"null src first", nullptr, 0, d, 256, {4, 4}, {0, 0}, 0, nullptr, b, rymErrNullPointer},
      {"null dst", s, 256, nullptr, 256, {4, 4}, {3, 3}, 1, &value, b, rymErrNullPointer},
      {"null buffer", s, 256, d, 256, {4, 4}, {3, 3}, 1, &value, nullptr, rymErrNullPointer},
      {"step below 1 before size", s, 0, d, 256, {0, 4}, {3, 3}, 1, &value, b, rymErrBadStep},
      {"step not a multiple of 4", s, 258, d, 256, {0, 4}, {3, 3}, 1, &value, b, rymErrStepNotMultiple},
      {"size", s, 256, d, 256, {4, 0}, {0, 3}, 1, &value, b, rymErrBadSize},
      {"step below the row", s, 256, d, 12, {4, 4}, {0, 3}, 1, &value, b, rymErrBadStep},
      {"mask width", s, 256, d, 256, {4, 4}, {0, 3}, 6, nullptr, b, rymErrBadMaskSize},
      {"mask height", s, 256, d, 256, {4, 4}, {3, 0}, 1, &value, b, rymErrBadMaskSize},
      {"constant without value", s, 256, d, 256, {4, 4}, {3, 3}, 0xF6, nullptr, b, rymErrNullPointer},
      {"wrap rule", s, 256, d, 256, {4, 4}, {3, 3}, 2, nullptr, b, rymErrBadBorder},
      {"mirror repeat rule", s, 256, d, 256, {4, 4}, {3, 3}, 0xF4, nullptr, b, rymErrBadBorder},
      {"no rule, a side made up", s, 256, d, 256, {4, 4}, {3, 3}, 0x70, nullptr, b, rymErrBadBorder},
      {"bits above the flags", s, 256, d, 256, {4, 4}, {3, 3}, 0x1F1, nullptr, b, rymErrBadBorder},
      {"in place, unequal steps", d, 256, d, 512, {4, 4}, {3, 3}, 1, nullptr, b, rymErrInPlace},
      {"tile beyond int32", s, 256, d, 256, {4, 4}, {70000, 70000}, 1, nullptr, b, rymErrSizeOverLimit},
      {"layout beyond int32 bytes", s, 256, d, 256, {1, 1}, {600000000, 1}, 1, nullptr, b, rymErrSizeOverLimit},
      {"mask area beyond int32, so its tile too", s, 256, d, 256, {4, 4}, {50000, 50000}, 0xF1, nullptr, b, rymErrSizeOverLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rym::BoxFilterBorder_32f_C1R(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.mask, c.code, c.value,
                                           c.buf),
              c.want)
        << c.what;
    for (float v : dst) ASSERT_EQ(v, 7.0f) << c.what;
  }
}

TEST(BoxFilter, ImpulseInTheCornerWithReplicate) {
  Canvas<float> src(4, 4, 1, true, kMargin);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.at(x, y) = (x == 0 && y == 0) ? 1.0f : 0.0f;
  const std::vector<float> got = RunBox(src, 3, 3, 1, 0);
  const float s = 1.0f / 9.0f;
  const float want[16] = {4 * s, 2 * s, 0, 0, 2 * s, s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(got.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[size_t(i)], want[i], 1e-7) << i;
  EXPECT_EQ(got[0], 4 * s);
}

TEST(BoxFilter, InMemoryPathMatchesRingReferenceBitExact) {
  const int masks[][2] = {{3, 3}, {5, 5}, {1, 3}, {3, 1}, {4, 6}, {7, 2}, {16, 3}, {2, 9}};
  for (const auto& m : masks)
    for (int w : {1, 7, 16, 33, 48})
      for (int h : {1, 36, 80}) {
        Canvas<float> src(w, h, uint64_t(w * 131 + h * 7 + m[0]), false, kMargin);
        const std::vector<float> want = RingReference(src, m[0], m[1]);
        rymtest::ForEachTarget([&](const std::string& target) {
          const std::vector<float> got = RunBox(src, m[0], m[1], 0xF0, 0, size_t(w % 4) * 4);
          ASSERT_EQ(got.size(), want.size());
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(gradtest::Same(got[i], want[i]))
                << target << " " << w << "x" << h << " mask " << m[0] << "x" << m[1] << " at " << i;
        });
      }
}

// Every width from 1 to 50 (each vector length's seams and tails, the rows' one-load and
// per-tap parts), the source pixels packed row after row so the window's last element is the
// last one before an inaccessible page, odd source and destination offsets, on every target;
// in place gives the same bits, and so does the driver with the running sum in a row of its
// own and the rows streamed out.
TEST(BoxFilter, EveryWidthAtTheSourceEndMatchesRingReference) {
  const int masks[][2] = {{5, 5}, {3, 3}, {5, 2}, {2, 3}, {4, 4}, {7, 3}};
  for (const auto& m : masks)
    for (int w = 1; w <= 50; ++w) {
      const int kw = m[0], kh = m[1], h = 37, aw = (kw - 1) / 2, ah = (kh - 1) / 2;
      const int stride = w + kw - 1, rows = h + kh - 1, lead = w % 3;
      Canvas<float> src(w, h, uint64_t(w * 31 + kw * 7 + kh), false, kMargin);
      const std::vector<float> want = RingReference(src, kw, kh);
      rymtest::GuardPage page(size_t(lead + stride * rows) * 4, 0);
      float* packed = reinterpret_cast<float*>(page.data()) + lead;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < stride; ++x) packed[y * stride + x] = src.at(x - aw, y - ah);
      const float* region = packed + ah * stride + aw;
      std::vector<uint8_t> buf(size_t(BufferSize(w, h, kw, kh)));
      rymtest::ForEachTarget([&](const std::string& target) {
        rymtest::GuardedImage<float> dst(w, h, 1, 12, size_t(w % 4) * 4 + 4);
        ASSERT_EQ(rym::BoxFilterBorder_32f_C1R(region, stride * 4, dst.data(), dst.step(), {w, h}, {kw, kh}, 0xF0,
                                               nullptr, buf.data()),
                  rymOk);
        ASSERT_TRUE(dst.GuardsIntact()) << target << " " << w;
        // Steps of any length and of whole 64-byte lines, at every offset within a line.
        std::vector<rymtest::GuardedImage<float>> streamed;
        streamed.reserve(2);
        streamed.emplace_back(w, h, 1, 12, size_t(w % 3) * 4 + 8);
        streamed.emplace_back(w, h, 1, 128 - 4 * w % 64, size_t(w % 16) * 4);
        for (rymtest::GuardedImage<float>& out : streamed) {
          rymtest::GuardedBuffer run(size_t(w) * 4, 4);
          rym::BoxFilterDriverStreamed_32f_C1R(region, stride * 4, out.data(), out.step(), {w, h}, {kw, kh},
                                               rym::AlignUp(buf.data(), 64), reinterpret_cast<float*>(run.data()));
          ASSERT_TRUE(out.GuardsIntact() && run.GuardsIntact()) << target << " " << w;
        }
        Canvas<float> img = src;
        ASSERT_EQ(rym::BoxFilterBorder_32f_C1R(img.region(), img.step(), img.region(), img.step(), {w, h}, {kw, kh},
                                               0xF0, nullptr, buf.data()),
                  rymOk);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const float ref = want[size_t(y) * w + x];
            ASSERT_TRUE(gradtest::Same(dst.at(x, y), ref) && gradtest::Same(img.at(x, y), ref) &&
                        gradtest::Same(streamed[0].at(x, y), ref) && gradtest::Same(streamed[1].at(x, y), ref))
                << target << " " << w << "x" << h << " mask " << kw << "x" << kh << " at " << x << "," << y;
          }
      });
    }
}

// Outputs large enough to be streamed past the caches: the in-memory path bit-exact to the
// plain reference (a step of whole 64-byte lines); with a made-up border the interior's
// running sum shares the work buffer with the bands, so in place must equal out of place and
// rows across the image hold the means.
TEST(BoxFilter, LargeOutputsOnEveryTarget) {
  const int w = 1024, h = 1030;
  const int masks[][2] = {{5, 5}, {3, 3}};
  for (const auto& m : masks) {
    const int kw = m[0], kh = m[1];
    Canvas<float> src(w, h, uint64_t(kw * 3 + kh), false, kMargin);
    const std::vector<float> want = RingReference(src, kw, kh);
    rymtest::ForEachTarget([&](const std::string& target) {
      const std::vector<float> got = RunBox(src, kw, kh, 0xF0, 0, 20, 64);
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(gradtest::Same(got[i], want[i])) << target << " mask " << kw << "x" << kh << " at " << i;
      const std::vector<float> out = RunBox(src, kw, kh, 3, 0, 8);
      Canvas<float> img = src;
      std::vector<uint8_t> buf(size_t(BufferSize(w, h, kw, kh)));
      ASSERT_EQ(rym::BoxFilterBorder_32f_C1R(img.region(), img.step(), img.region(), img.step(), {w, h}, {kw, kh}, 3,
                                             nullptr, buf.data()),
                rymOk);
      ASSERT_EQ(out.size(), size_t(w) * h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_TRUE(gradtest::Same(img.at(x, y), out[size_t(y) * w + x])) << x << "," << y;
      for (int y : {0, 1, 2, 3, 36, 600, h - 3, h - 1})
        for (int x = 0; x < w; ++x) {
          double sum = 0;
          for (int j = y - (kh - 1) / 2; j < y - (kh - 1) / 2 + kh; ++j)
            for (int i = x - (kw - 1) / 2; i < x - (kw - 1) / 2 + kw; ++i) sum += Pixel(src, kw, kh, i, j, 3, 0);
          ASSERT_NEAR(out[size_t(y) * w + x], sum / (kw * kh), 0.01) << target << " " << x << "," << y;
        }
    });
  }
}

// Small integers and a power-of-two mask area make every sum exact, so each band layout must
// give the mean of exactly the right pixels.
TEST(BoxFilter, ExactMeansForEveryRuleAndSideFlags) {
  const int masks[][2] = {{2, 2}, {4, 4}, {2, 1}, {1, 2}, {4, 2}, {2, 8}, {8, 4}, {1, 1}};
  uint64_t seed = 0;
  for (const auto& m : masks)
    for (int w : {1, 2, 3, 5, 9, 17})
      for (int h : {1, 2, 3, 6, 40})
        for (int code : BoxBorderCodes()) {
          Canvas<float> src(w, h, ++seed, true, kMargin);
          const std::vector<float> got = RunBox(src, m[0], m[1], code, -3.0f);
          const std::vector<double> want = MeanReference(src, m[0], m[1], code, -3.0f);
          ASSERT_EQ(got.size(), want.size());
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(double(got[i]), want[i]) << w << "x" << h << " mask " << m[0] << "x" << m[1] << " code "
                                               << std::hex << code << std::dec << " at " << i;
        }
}

TEST(BoxFilter, CloseMeansForOddMasks) {
  const int masks[][2] = {{3, 3}, {5, 5}, {3, 5}, {7, 1}, {1, 7}, {5, 3}};
  uint64_t seed = 100;
  for (const auto& m : masks)
    for (int w : {2, 4, 6, 21})
      for (int h : {3, 5, 75})
        for (int code : BoxBorderCodes()) {
          Canvas<float> src(w, h, ++seed, false, kMargin);
          const std::vector<float> got = RunBox(src, m[0], m[1], code, 250.0f);
          const std::vector<double> want = MeanReference(src, m[0], m[1], code, 250.0f);
          ASSERT_EQ(got.size(), want.size());
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 0.02) << w << "x" << h << " code " << std::hex << code << " at " << i;
        }
}

TEST(BoxFilter, InPlaceEqualsOutOfPlaceOnEveryTarget) {
  const int masks[][2] = {{3, 3}, {5, 5}, {2, 2}, {4, 3}, {6, 6}};
  for (const auto& m : masks)
    for (int w : {3, 8, 19})
      for (int h : {4, 38})
        for (int code : BoxBorderCodes()) {
          Canvas<float> src(w, h, uint64_t(w + h + code + m[0]), false, kMargin);
          const std::vector<float> want = RunBox(src, m[0], m[1], code, 1.5f);
          const std::vector<std::vector<float>> perTarget = rymtest::ResultsPerTarget([&] {
            Canvas<float> img = src;
            std::vector<uint8_t> buf(size_t(BufferSize(w, h, m[0], m[1])));
            const float value = 1.5f;
            EXPECT_EQ(rym::BoxFilterBorder_32f_C1R(img.region(), img.step(), img.region(), img.step(), {w, h},
                                                   {m[0], m[1]}, code, &value, buf.data()),
                      rymOk);
            std::vector<float> out;
            for (int y = 0; y < h; ++y) out.insert(out.end(), &img.at(0, y), &img.at(0, y) + w);
            return out;
          });
          for (const std::vector<float>& got : perTarget) {
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i)
              ASSERT_TRUE(gradtest::Same(got[i], want[i]))
                  << w << "x" << h << " mask " << m[0] << "x" << m[1] << " code " << std::hex << code << " at " << i;
          }
        }
}

TEST(BoxFilter, GuardPageAfterLastRows) {
  for (int w : {1, 5, 17, 40})
    for (int code : {0x01, 0x03, 0x06, 0x31, 0x03 | 0xC0}) {
      const int h = 6, kw = 5, kh = 5;
      // Source and destination each end at an inaccessible page; with the bottom in memory
      // the source holds the rows below the region too.
      const int below = (code & 0x20) ? 2 : 0, side = 4;
      const int stride = w + side;
      gradtest::GuardPage srcPage(size_t(stride) * (h + below + 2) * 4), dstPage(size_t(w) * h * 4);
      float* srcBase = reinterpret_cast<float*>(srcPage.data());
      for (int i = 0; i < stride * (h + below + 2); ++i) srcBase[i] = float(i % 13);
      const float* region = srcBase + 2 * stride + ((code & 0x40) ? 2 : 0);
      float* dst = reinterpret_cast<float*>(dstPage.data());
      std::vector<uint8_t> buf(size_t(BufferSize(w, h, kw, kh)));
      const float value = 2;
      EXPECT_EQ(rym::BoxFilterBorder_32f_C1R(region, stride * 4, dst, w * 4, {w, h}, {kw, kh}, code, &value,
                                             buf.data()),
                rymOk)
          << w << " " << code;
    }
}

}  // namespace
