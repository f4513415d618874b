// The trackers' building blocks: next-image window copies (placement, untouched outside
// part, a model of the sampled part), the window derivative and interpolation kernels, and
// the whole-image conversion and multiplications.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "flow/lk/lk.h"
#include "flow/lk/lk_kernels.h"
#include "flow/lk/lk_reference.h"
#include "rymcv.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedImage;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- Window copies ----

template <typename S, typename D>
RymResult CallCopy(const GuardedImage<S>& src, GuardedImage<D>& dst, RymPoint32f c, RymPoint32* mn, RymPoint32* mx) {
  // The source type alone picks the export: float, then uint16_t, and whatever is left goes to the
  // 8u one. Its trailing -7 asks for values times 128, so a pixel of 255 arrives as 32640.
  const RymSize32 sr{src.width(), src.height()}, dr{dst.width(), dst.height()};
  if constexpr (std::is_same_v<S, float>)
    return rym::FlowWindowCopy_32f_C1R(src.data(), src.step(), sr, dst.data(), dst.step(), dr, c, mn, mx);
  else if constexpr (std::is_same_v<S, uint16_t>)
    return rym::FlowWindowCopy_16u32f_C1R(src.data(), src.step(), sr, dst.data(), dst.step(), dr, c, mn, mx);
  else
    return rym::FlowWindowCopy_8u16u_C1R_Sfs(src.data(), src.step(), sr, dst.data(), dst.step(), dr, c, mn, mx, -7);
}

// Runs the scalar model once per random centre and holds the export on each target to the same
// bounds and the same bytes. Nothing is compared with a tolerance, so a change in the order of
// float operations on either side shows up here.
template <typename S, typename D>
void SweepWindowCopy() {
  rymtest::Rng rng(7);
  // A 1 x 1 source has no right or lower neighbour to interpolate with, so each window over it is
  // empty and has to leave the destination alone.
  for (const RymSize32 srcRoi : {RymSize32{1, 1}, RymSize32{5, 3}, RymSize32{23, 17}, RymSize32{90, 80}}) {
    GuardedImage<S> src(srcRoi.width, srcRoi.height);
    rymtest::FillRandom(src, rng);
    // Float sources are refilled with whole numbers plus a quarter: finite, exactly representable
    // values, so no NaN or huge pixel can disturb the byte comparison below.
    if constexpr (std::is_same_v<S, float>)
      for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) src.at(x, y) = float(rng.Int(0, 255)) + 0.25f;
    // Window 70 over the 90 x 80 source can give a sampled part beyond 64 pixels, the size up to
    // which the model's float path computes odd rows by a ratio. Smaller windows cannot leave that
    // path, so dropping 70 would lose the direct one.
    for (const int wd : {1, 3, 8, 21, 70}) {
      for (int k = 0; k < 24; ++k) {
        // Centres reach 12 pixels past each edge. Small windows can therefore miss the source
        // altogether, while larger ones are cut on one or more sides.
        const RymPoint32f c{float(rng.Real(-12.0, srcRoi.width + 12.0)), float(rng.Real(-12.0, srcRoi.height + 12.0))};
        GuardedImage<D> want(wd, wd);
        // Both windows start from this same pattern (1 at the corner, at most 277 for a window of
        // 70), so a pixel written outside the sampled part breaks the byte comparison.
        for (int y = 0; y < wd; ++y)
          for (int x = 0; x < wd; ++x) want.at(x, y) = D(x + 3 * y + 1);
        const lkref::WindowPart part = lkref::CopyWindow(src.data(), src.step(), srcRoi.width, srcRoi.height,
                                                          want.data(), want.step(), wd, wd, c);
        rymtest::ForEachTarget([&](const std::string& t) {
          GuardedImage<D> out(wd, wd);  // guarded images are not copied: each owns its guards
          for (int y = 0; y < wd; ++y)
            for (int x = 0; x < wd; ++x) out.at(x, y) = D(x + 3 * y + 1);
          // Real bounds are at least -1, the maximum of an empty axis, so a -9 left over means the
          // export did not report that bound.
          RymPoint32 mn{-9, -9}, mx{-9, -9};
          ASSERT_EQ(CallCopy(src, out, c, &mn, &mx), rymOk);
          EXPECT_EQ(mn.x, part.minX);
          EXPECT_EQ(mn.y, part.minY);
          EXPECT_EQ(mx.x, part.maxX);
          EXPECT_EQ(mx.y, part.maxY);
          EXPECT_EQ(out.PixelBytes(), want.PixelBytes()) << t << " " << c.x << "," << c.y << " wd " << wd;
          EXPECT_TRUE(out.GuardsIntact());
        });
      }
    }
  }
}

TEST(FlowWindowCopy, MatchesModel32f) { SweepWindowCopy<float, float>(); }
TEST(FlowWindowCopy, MatchesModel16u32f) { SweepWindowCopy<uint16_t, float>(); }
TEST(FlowWindowCopy, MatchesModel8u16u) { SweepWindowCopy<uint8_t, uint16_t>(); }

TEST(FlowWindowCopy, PlacementExamples) {
  // Each pixel holds x + 10 * y, so a sampled value tells which source position it came from.
  GuardedImage<float> src(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) src.at(x, y) = float(x + 10 * y);
  GuardedImage<float> dst(5, 5);
  RymPoint32 mn, mx;
  // X0 = -2: ix0 = -2, columns 0 and 1 keep what they held.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) dst.at(x, y) = -1.0f;
  ASSERT_EQ(rym::FlowWindowCopy_32f_C1R(src.data(), src.step(), {10, 10}, dst.data(), dst.step(), {5, 5},
                                        {0.0f, 4.0f}, &mn, &mx),
            rymOk);
  // Source column 0 lands in window column 2, and the last column is min(4, 10 - 2 + 2) = 4.
  // Vertically the window starts at 4 - 2 = 2, so its five rows lie inside the source.
  EXPECT_EQ(mn.x, 2);
  EXPECT_EQ(mx.x, 4);
  EXPECT_EQ(mn.y, 0);
  EXPECT_EQ(mx.y, 4);
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(dst.at(0, y), -1.0f);
    EXPECT_EQ(dst.at(1, y), -1.0f);
    // Window column 2 is source column 0 and window row y is source row y + 2. The raised fy mixes
    // in about 1e-6 of the next row, which is 10 higher, hence a tolerance instead of equality.
    EXPECT_NEAR(dst.at(2, y), float(10 * (y + 2)), 1e-3);  // fy is raised to 1e-6
  }
  // At the right edge every sampled column needs its right neighbour, even with fx = 0.
  ASSERT_EQ(rym::FlowWindowCopy_32f_C1R(src.data(), src.step(), {10, 10}, dst.data(), dst.step(), {5, 5},
                                        {8.0f, 4.0f}, &mn, &mx),
            rymOk);
  // The window starts at 8 - 2 = 6. Window column 3 would be source column 9, whose right
  // neighbour does not exist, so the last sampled column is 2.
  EXPECT_EQ(mx.x, 10 - 2 - 6);
  // Wholly left: min Wd, max Wd - 1; wholly right: 0, -1; a NaN or far centre: 0, -1.
  const struct {
    // Centres -20 and -3e9 both lie to the left but report differently. The first gives a start of
    // -22, so the minimum is clamped to 5 and the maximum stays 4; the second is beyond the int32
    // range and falls back to 0, -1 as NaN does.
    RymPoint32f c;
    int minX, maxX, minY, maxY;
  } cases[] = {{{-20.0f, 4.0f}, 5, 4, 0, 4},
               {{40.0f, 4.0f}, 0, -1, 0, 4},
               {{kNaN, 4.0f}, 0, -1, 0, 4},
               {{4.0f, kNaN}, 0, 4, 0, -1},
               {{3e9f, 4.0f}, 0, -1, 0, 4},
               {{-3e9f, 4.0f}, 0, -1, 0, 4},
               {{std::numeric_limits<float>::infinity(), 4.0f}, 0, -1, 0, 4}};
  // The axes are placed independently: an empty x still reports rows 0 to 4, and the call still
  // returns rymOk. An empty part is a result, not an error.
  for (const auto& k : cases) {
    ASSERT_EQ(rym::FlowWindowCopy_32f_C1R(src.data(), src.step(), {10, 10}, dst.data(), dst.step(), {5, 5}, k.c,
                                          &mn, &mx),
              rymOk);
    EXPECT_EQ(mn.x, k.minX) << k.c.x;
    EXPECT_EQ(mx.x, k.maxX) << k.c.x;
    EXPECT_EQ(mn.y, k.minY) << k.c.x;
    EXPECT_EQ(mx.y, k.maxY) << k.c.x;
  }
  EXPECT_TRUE(dst.GuardsIntact());
}

// Q14 weights at integer positions are 16381, 1, 1, 1: a 0 among three 255s samples as 6.
TEST(FlowWindowCopy, Q14BiasAtIntegerPositions) {
  // The three neighbours add 3 * 255 = 765, and (765 + 64) >> 7 = 6. Exact interpolation at an
  // integer position would give 0.
  GuardedImage<uint8_t> src(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.at(x, y) = 255;
  src.at(1, 1) = 0;
  GuardedImage<uint16_t> dst(1, 1);
  RymPoint32 mn, mx;
  ASSERT_EQ(rym::FlowWindowCopy_8u16u_C1R_Sfs(src.data(), src.step(), {4, 4}, dst.data(), dst.step(), {1, 1},
                                              {1.0f, 1.0f}, &mn, &mx, -7),
            rymOk);
  EXPECT_EQ(dst.at(0, 0), 6);
  // At centre (2, 2) the sample reads rows and columns 2 and 3, so the changed pixel plays no
  // part. Four equal pixels give exactly 255 * 128, because the weights add up to 16384 whatever
  // their individual bias.
  src.at(1, 1) = 200;
  ASSERT_EQ(rym::FlowWindowCopy_8u16u_C1R_Sfs(src.data(), src.step(), {4, 4}, dst.data(), dst.step(), {1, 1},
                                              {2.0f, 2.0f}, &mn, &mx, -7),
            rymOk);
  EXPECT_EQ(dst.at(0, 0), 255 * 128);
}

// Most calls break more than one rule, or a later one, to pin which error wins: pointers come
// before sizes, sizes before steps, and a step that is too short before one that is not a multiple
// of the element size.
TEST(FlowWindowCopy, CheckOrder) {
  GuardedImage<float> src(8, 8), dst(4, 4);
  RymPoint32 mn{5, 5}, mx{5, 5};
  const RymPoint32f c{3, 3};
  using rym::FlowWindowCopy_32f_C1R;
  EXPECT_EQ(FlowWindowCopy_32f_C1R(nullptr, 32, {8, 8}, dst.data(), 16, {4, 4}, c, &mn, &mx), rymErrNullPointer);
  EXPECT_EQ(FlowWindowCopy_32f_C1R(src.data(), 32, {8, 8}, dst.data(), 16, {4, 4}, c, nullptr, &mx),
            rymErrNullPointer);
  // Both sizes and the source step are wrong here, and the size has to win. The next call does the
  // same with a bad destination size alone.
  EXPECT_EQ(FlowWindowCopy_32f_C1R(src.data(), 0, {8, 0}, dst.data(), 16, {0, 4}, c, &mn, &mx), rymErrBadSize);
  EXPECT_EQ(FlowWindowCopy_32f_C1R(src.data(), 0, {8, 8}, dst.data(), 16, {4, 0}, c, &mn, &mx), rymErrBadSize);
  // 28 bytes are short of eight floats; 15 are short of four floats and also no multiple of 4, yet
  // the answer is the short-step error.
  EXPECT_EQ(FlowWindowCopy_32f_C1R(src.data(), 28, {8, 8}, dst.data(), 15, {4, 4}, c, &mn, &mx), rymErrBadStep);
  EXPECT_EQ(FlowWindowCopy_32f_C1R(src.data(), 34, {8, 8}, dst.data(), 16, {4, 4}, c, &mn, &mx),
            rymErrStepNotMultiple);
  EXPECT_EQ(FlowWindowCopy_32f_C1R(src.data(), 32, {8, 8}, dst.data(), 18, {4, 4}, c, &mn, &mx),
            rymErrStepNotMultiple);
  // From here the steps are long enough but odd: 17 bytes for eight 16-bit pixels, then 9 for
  // four. The 8u source may have a step of 9, so the last error comes from the destination.
  GuardedImage<uint16_t> s16(8, 8), d16(4, 4);
  EXPECT_EQ(rym::FlowWindowCopy_16u32f_C1R(s16.data(), 17, {8, 8}, dst.data(), 16, {4, 4}, c, &mn, &mx),
            rymErrStepNotMultiple);
  GuardedImage<uint8_t> s8(8, 8);
  EXPECT_EQ(rym::FlowWindowCopy_8u16u_C1R_Sfs(s8.data(), 9, {8, 8}, d16.data(), 9, {4, 4}, c, &mn, &mx, -7),
            rymErrStepNotMultiple);
  // Refused calls leave the caller's bounds as they were.
  EXPECT_EQ(mn.x, 5);
  EXPECT_EQ(mx.y, 5);
}

// ---- Window derivatives and interpolation ----

TEST(ScharrWindow, WorkedValues16s) {
  const struct {
    // A lone 8 at the middle right gives 0.3125 * 8 = 2.5, rounded to even as 2. A 16 in the top
    // right corner gives 0.09375 * 16 = 1.5 for dx and -1.5 for dy, so 2 and -2. The full-range
    // step gives 65535 * 0.5 = 32767.5, which rounds to 32768 and saturates.
    int16_t win[9];
    int16_t dx, dy;
  } cases[] = {{{0, 0, 0, 0, 0, 8, 0, 0, 0}, 2, 0},
               {{0, 0, 16, 0, 0, 0, 0, 0, 0}, 2, -2},
               {{-32768, 0, 32767, -32768, 0, 32767, -32768, 0, 32767}, 32767, 0},
               {{9, 9, 9, 9, 9, 9, 9, 9, 9}, 0, 0}};
  for (const auto& k : cases) {
    int16_t dx = 99, dy = 99;
    float s0[3], s1[3];
    rym::ScharrWindow_16s_C1R(k.win, 6, 3, 3, &dx, 2, &dy, 2, s0, s1);
    EXPECT_EQ(dx, k.dx);
    EXPECT_EQ(dy, k.dy);
  }
  // Below 3 x 3 nothing is written, not even the scratch.
  int16_t win[6] = {1, 2, 3, 4, 5, 6}, dx = 99, dy = 99;
  float s0[4] = {7, 7, 7, 7}, s1[4] = {7, 7, 7, 7};
  rym::ScharrWindow_16s_C1R(win, 6, 2, 3, &dx, 2, &dy, 2, s0, s1);
  EXPECT_EQ(dx, 99);
  EXPECT_EQ(s0[0], 7.0f);
}

TEST(ScharrWindow, MatchesModel) {
  rymtest::Rng rng(3);
  for (int h = 1; h <= 9; ++h)
    for (int w = 1; w <= 25; w += 3) {
      std::vector<float> f(size_t(w) * h);
      std::vector<int16_t> s(size_t(w) * h);
      for (size_t i = 0; i < f.size(); ++i) {
        // 32640 is 255 * 128, the highest value an 8u window copy produces.
        s[i] = int16_t(rng.Int(0, 32640));
        f[i] = float(rng.Real(-300.0, 300.0));
      }
      // Windows below 3 x 3 have no output, but the buffers keep at least one element in each
      // direction, and the prefilled 5s must then survive on both sides.
      const int n = w > 2 ? w - 2 : 1, m = h > 2 ? h - 2 : 1;
      std::vector<float> fx(size_t(n) * m, 5.0f), fy = fx, wx = fx, wy = fx;
      std::vector<int16_t> ix(size_t(n) * m, 5), iy = ix, vx = ix, vy = ix;
      std::vector<float> s0(size_t(h) * n), s1 = s0;
      // The kernels take steps in bytes, the model in elements. Both kernel calls use the same
      // scratch, of h * n floats each.
      rym::ScharrWindow_32f_C1R(f.data(), 4 * w, h, w, fx.data(), 4 * n, fy.data(), 4 * n, s0.data(), s1.data());
      rym::ScharrWindow_16s_C1R(s.data(), 2 * w, h, w, ix.data(), 2 * n, iy.data(), 2 * n, s0.data(), s1.data());
      lkref::ScharrWindow(f.data(), w, h, w, wx.data(), wy.data(), n);
      lkref::ScharrWindow(s.data(), w, h, w, vx.data(), vy.data(), n);
      EXPECT_EQ(fx, wx);
      EXPECT_EQ(fy, wy);
      EXPECT_EQ(ix, vx);
      EXPECT_EQ(iy, vy);
    }
}

TEST(BilinearWindow, TiesToEvenAndRows) {
  alignas(16) float wts[16] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0};
  // Weights come in groups of four equal floats; here the pixel and its right neighbour get a half
  // each. So 1 and 2 give 1.5, and 2 and 3 give 2.5, both of which round to 2.
  const struct {
    int16_t a, b, want;
  } cases[] = {{1, 2, 2}, {2, 3, 2}, {-1, -2, -2}, {32767, 32767, 32767}};
  for (const auto& k : cases) {
    const int16_t src[4] = {k.a, k.b, 0, 0};
    int16_t dst = 0;
    rym::BilinearWindow_16s_C1R(src, &dst, wts, 4 - 2, 0, 1, 1, 4, 2);
    EXPECT_EQ(dst, k.want);
  }
  // An odd height: every row by the same arithmetic, one extra row and column read.
  alignas(16) float w1[16] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Full weight on the pixel itself turns the kernel into a copy, so an error in stepping from row
  // to row shows as a shifted value.
  std::vector<int16_t> src(4 * 4);
  for (size_t i = 0; i < src.size(); ++i) src[i] = int16_t(i * 7 - 20);
  std::vector<int16_t> dst(3 * 3, 0);
  rym::BilinearWindow_16s_C1R(src.data(), dst.data(), w1, 8 - 6, 0, 3, 3, 8, 6);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst[size_t(y) * 3 + x], src[size_t(y) * 4 + x]);
  int16_t untouched = 42;
  rym::BilinearWindow_16s_C1R(src.data(), &untouched, w1, 0, 0, 0, 1, 8, 2);
  EXPECT_EQ(untouched, 42);
}

// ---- Whole-image operations ----

TEST(MulC16sSfs, Routes) {
  const struct {
    // The result is src * value / 2^sf, rounded to even and then saturated. So 5 * 1 / 2 = 2.5
    // gives 2, and -32768 * -32768 / 2^31 = 0.5 gives 0. A negative sf multiplies: 100 * 3 * 4 =
    // 1200, and -3000 * 12 saturates.
    int16_t value;
    int sf;
    std::vector<int16_t> src, want;
  } cases[] = {
      {4, 0, {4080, 10000, -10000}, {16320, 32767, -32768}},
      {1, 1, {3, 5, -3}, {2, 2, -2}},
      {1, 2, {6, 10}, {2, 2}},
      {-1, -15, {5, -5, 0}, {-32768, 32767, 0}},
      {-32768, 30, {-32768}, {1}},
      {-32768, 31, {-32768}, {0}},
      {0, -3, {5, -7, 12}, {0, 0, 0}},
      {1, 0, {5, -7, 12}, {5, -7, 12}},
      {3, -2, {100, -3000, 2}, {1200, -32768, 24}},
  };
  for (const auto& k : cases) {
    const int n = int(k.src.size());
    std::vector<int16_t> out(size_t(n), 999), inPlace = k.src;
    ASSERT_EQ(rym::MulC_16s_C1R_Sfs(k.src.data(), 2 * n, k.value, out.data(), 2 * n, {n, 1}, k.sf), rymOk);
    EXPECT_EQ(out, k.want) << k.value << " sf " << k.sf;
    ASSERT_EQ(rym::MulC_16s_C1R_Sfs(inPlace.data(), 2 * n, k.value, inPlace.data(), 2 * n, {n, 1}, k.sf), rymOk);
    EXPECT_EQ(inPlace, k.want);
  }
  int16_t v = 1;
  EXPECT_EQ(rym::MulC_16s_C1R_Sfs(nullptr, 2, 4, &v, 2, {1, 1}, 0), rymErrNullPointer);
  EXPECT_EQ(rym::MulC_16s_C1R_Sfs(&v, 2, 4, &v, 2, {1, 0}, 0), rymErrBadSize);
  EXPECT_EQ(v, 1);
}

TEST(MulC32f, ScalesInPlaceAndOut) {
  GuardedImage<float> a(5, 3), b(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) a.at(x, y) = 1.0f + float(x * y);
  // 0.03125 is 1/32, a power of two, so these products are exact.
  ASSERT_EQ(rym::MulC_32f_C1R(a.data(), a.step(), 0.03125f, b.data(), b.step(), {5, 3}), rymOk);
  EXPECT_EQ(b.at(0, 0), 0.03125f);
  ASSERT_EQ(rym::MulC_32f_C1R(a.data(), a.step(), 0.03125f, a.data(), a.step(), {5, 3}), rymOk);
  EXPECT_EQ(a.PixelBytes(), b.PixelBytes());
  EXPECT_TRUE(a.GuardsIntact() && b.GuardsIntact());
  EXPECT_EQ(rym::MulC_32f_C1R(a.data(), 0, 1.0f, nullptr, 0, {5, 3}), rymErrNullPointer);
  EXPECT_EQ(rym::MulC_32f_C1R(a.data(), 0, 1.0f, a.data(), 0, {0, 3}), rymErrBadSize);
}

TEST(Convert16u32f, ChecksValuesAndCacheRule) {
  uint16_t s[2] = {0, 65535};
  float d[2] = {-1, -1};
  EXPECT_EQ(rym::Convert_16u32f_C1R(nullptr, 4, d, 8, {2, 1}), rymErrNullPointer);
  EXPECT_EQ(rym::Convert_16u32f_C1R(s, 0, d, 0, {0, 1}), rymErrBadSize);
  EXPECT_EQ(rym::Convert_16u32f_C1R(s, 0, d, 8, {2, 1}), rymErrBadStep);
  EXPECT_EQ(rym::Convert_16u32f_C1R(s, 4, d, 0, {2, 1}), rymErrBadStep);
  EXPECT_EQ(d[0], -1.0f);
  ASSERT_EQ(rym::Convert_16u32f_C1R(s, 4, d, 8, {2, 1}), rymOk);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[1], 65535.0f);

  // 6 bytes a pixel: 0x80000 / 6 rows of one pixel stay below the threshold.
  const int rows = 0x80000 / 6;
  // 87381 rows take 524286 bytes, two below 0x80000; one more row takes 524292 and crosses it. The
  // source holds that extra row.
  std::vector<uint16_t> src(size_t(rows) + 1);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t(i * 37);
  for (const auto& cc : rymtest::kCacheCases) {
    for (const int h : {rows, rows + 1}) {
      for (const int dstStep : {4, 8}) {  // contiguous (one long row) and row by row
        // The output starts at element 3, so element 2 can show a write before the start.
        std::vector<float> dst(size_t(h) * dstStep / 4 + 16, -1.0f);
        rymtest::CacheAnswer answer = cc.mode == rymcoreTestFail ? rymtest::CacheAnswer::Fail()
                                      : cc.mode == rymcoreTestForce ? rymtest::CacheAnswer::Value(cc.value)
                                                                    : rymtest::CacheAnswer::Measured();
        ASSERT_EQ(rym::Convert_16u32f_C1R(src.data(), 2, dst.data() + 3, dstStep, {1, h}), rymOk);
        // The cache size is asked for once above the threshold and not at all below it, whatever
        // the answer would be.
        EXPECT_EQ(answer.Calls(), h > rows ? 1 : 0) << cc.name << " " << h;
        bool same = true;
        for (int r = 0; r < h; ++r) same = same && dst[3 + size_t(r) * dstStep / 4] == float(src[size_t(r)]);
        EXPECT_TRUE(same) << cc.name;
        EXPECT_EQ(dst[2], -1.0f);
      }
    }
  }
}

TEST(ConvertRow16u32f, StreamingRowsKeepTheirValues) {
  std::vector<uint16_t> src(300);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t(i * 211);
  // Twenty starts, one float apart, cover each float offset from a 64-byte boundary, and the
  // lengths sit around multiples of 16. The furthest write ends at 19 + 250 = 269, inside the 300
  // elements.
  for (int start = 0; start < 20; ++start)
    for (const int len : {0, 1, 15, 16, 17, 31, 32, 47, 100, 250}) {
      std::vector<float> dst(300, -1.0f);
      rym::ConvertRow_16u32f(src.data(), dst.data() + start, len, 1);
      for (int i = 0; i < 300; ++i) {
        const bool inside = i >= start && i < start + len;
        // Sources are not negative, so a -1 can only be an element that was left alone.
        ASSERT_EQ(dst[size_t(i)], inside ? float(src[size_t(i - start)]) : -1.0f) << start << " " << len;
      }
    }
}

}  // namespace
