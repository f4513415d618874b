// Radial undistortion: check order, worked values, unwritten outside pixels, the caller's
// rounding mode, and a bit-exact comparison with the model (rounded toward zero in software,
// each form's own order of evaluation) over sizes, channel counts and buffer use, on every
// target.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "flow/undistort/undistort_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/reservation.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using undistortref::Lens;
using undistortref::RadialCall;

// One W x H case against the model: a random source exactly the region, copied to rows that
// each end at an inaccessible page, the destination filled with 77 (outside pixels stay), a
// guarded work buffer when `buffered`; every pixel byte and every guard compared.
template <typename T, int C>
void CompareOne(rymtest::Rng& rng, int W, int H, const Lens& l, bool buffered) {
  const int ss = W * C * int(sizeof(T));
  std::vector<T> src(size_t(W) * C * H);
  if constexpr (std::is_floating_point_v<T>) {
    for (auto& v : src) v = T(rng.Real(-100, 100));
  } else {
    rng.Fill(src.data(), src.size());
  }
  const rymtest::GuardedImage<T> paged = rymtest::PageGuardedCopy(src.data(), ss, W, H, C);
  rymtest::GuardedImage<T> got(W, H, C, rymtest::Guard::kPageAfterEachRow), want(W, H, C, 4 * int(sizeof(T)));
  for (int y = 0; y < H; ++y)
    for (size_t k = 0; k < size_t(W) * C; ++k) got.row(y)[k] = want.row(y)[k] = T(77);
  int size = 0;
  ASSERT_EQ(rymiUndistortGetSize({W, H}, &size), rymOk);
  rymtest::GuardedBuffer buf(size_t(size), 5);
  undistortref::UndistortRadial<T, C>(src.data(), ss, want.data(), want.step(), W, H, l, buffered);
  ASSERT_EQ((RadialCall<T, C>(paged.data(), paged.step(), got.data(), got.step(), {W, H}, l,
                              buffered ? buf.data() : nullptr)),
            rymOk);
  ASSERT_TRUE(got.GuardsIntact() && buf.GuardsIntact());
  ASSERT_EQ(got.PixelBytes(), want.PixelBytes())
      << "C" << C << " bytes " << sizeof(T) << " W=" << W << " H=" << H << " buffered=" << buffered
      << " k1=" << l.k1;
}

// f(T{}, channels) for 8u, 16u and 32f with one channel, then with three.
template <class F>
void EveryForm(F f) {
  f(uint8_t{}, std::integral_constant<int, 1>{});
  f(uint16_t{}, std::integral_constant<int, 1>{});
  f(float{}, std::integral_constant<int, 1>{});
  f(uint8_t{}, std::integral_constant<int, 3>{});
  f(uint16_t{}, std::integral_constant<int, 3>{});
  f(float{}, std::integral_constant<int, 3>{});
}

template <typename T, int C>
void CompareSweep() {
  rymtest::Rng rng(31 + C * 7 + int(sizeof(T)));
  const Lens lenses[] = {
      {1000.0f, 1000.0f, 959.5f, 539.5f, 0.1f, 0.01f},  // scaled down below: most pixels inside
      {9.0f, 7.0f, 5.5f, 3.0f, -0.2f, 0.05f},
      {4.0f, -4.5f, 2.0f, 2.0f, 0.35f, -0.1f},
      {6.0f, 6.0f, 3.0f, 2.0f, 0.0f, 0.0f},  // identity inside, last column and row unwritten
  };
  for (const Lens& l0 : lenses)
    for (int W : {1, 2, 3, 4, 5, 7, 8, 9, 13, 33, 300})  // 300: two chunks of the position pass
      for (int H : {1, 2, 5, 9})
        for (bool buffered : {false, true}) {
          Lens l = l0;
          if (l.fx == 1000.0f) l = {float(W), float(H), 0.5f * float(W - 1), 0.5f * float(H - 1), 0.1f, 0.01f};
          CompareOne<T, C>(rng, W, H, l, buffered);
          if (::testing::Test::HasFatalFailure()) return;
        }
}

// The model's software rounding against the processor's: the operands go through volatile
// storage after the mode change, so no compiler evaluates them in another mode.
__attribute__((noinline)) void HardwareTowardZero(const float* a, const float* b, size_t n, float* sum,
                                                  float* product) {
  const int old = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  for (size_t i = 0; i < n; ++i) {
    volatile float va = a[i], vb = b[i];
    volatile float s = va + vb, p = va * vb;
    sum[i] = s;
    product[i] = p;
  }
  std::fesetround(old);
}

TEST(UndistortRadial, ModelRoundsLikeTheProcessor) {
  const float kInf = INFINITY;
  std::vector<float> a = {1.0f, -1.0f, 1.0f, 0x1p-25f, 1.0f, -0.0f, 0.0f, 3e38f, -3e38f, 0x1p-149f, 0x1p-75f,
                          -0x1p-75f, 0x1.000002p0f, kInf, kInf, NAN, 1e30f, 16777216.0f, 0.1f, -0.2f};
  std::vector<float> b = {0x1p-25f, 0x1p-25f, -0x1p-25f, 1.0f, -0x1p-24f, -0.0f, -0.0f, 3e38f, 3e38f, 0.5f,
                          0x1p-75f, 0x1.8p-75f, 0x1.fffffep0f, -kInf, 2.0f, 1.0f, -1e-30f, 1.0f, 0.3f, 0.05f};
  rymtest::Rng rng(5);
  for (int i = 0; i < 20000; ++i) {
    const int e = int(rng.Int(-30, 30));
    a.push_back(std::ldexp(float(rng.Real(-1, 1)), e));
    b.push_back(std::ldexp(float(rng.Real(-1, 1)), int(rng.Int(-30, 30)) - (i % 3 ? 0 : e)));
  }
  std::vector<float> sum(a.size()), product(a.size());
  HardwareTowardZero(a.data(), b.data(), a.size(), sum.data(), product.data());
  for (size_t i = 0; i < a.size(); ++i) {
    const float s = undistortref::AddZ(a[i], b[i]), p = undistortref::MulZ(a[i], b[i]);
    ASSERT_TRUE(std::memcmp(&s, &sum[i], 4) == 0 || (std::isnan(s) && std::isnan(sum[i])))
        << std::hexfloat << a[i] << " + " << b[i] << ": " << s << " vs " << sum[i];
    ASSERT_TRUE(std::memcmp(&p, &product[i], 4) == 0 || (std::isnan(p) && std::isnan(product[i])))
        << std::hexfloat << a[i] << " * " << b[i] << ": " << p << " vs " << product[i];
  }
  EXPECT_EQ(undistortref::FromIndexZ(16777219), 16777218.0f);
  EXPECT_EQ(undistortref::FromIndexZ(16777215), 16777215.0f);
}

TEST(UndistortRadial, MatchesModelOnEveryTarget) {
  rymtest::ForEachTarget([](const std::string& target) {
    SCOPED_TRACE(target);
    EveryForm([](auto t, auto c) { CompareSweep<decltype(t), decltype(c)::value>(); });
  });
}

// Every width from 1 to 70 crosses each lane count's groups and their single-pixel rest;
// lenses that push part of every row out of the source give groups of inside and outside
// pixels mixed, and positions on the last column and row. The source is exactly its region,
// in rows that each end at an inaccessible page, so a read past a row faults in any build.
template <typename T, int C>
void EdgeSweep() {
  rymtest::Rng rng(71 + C + int(sizeof(T)));
  for (int W = 1; W <= 70; ++W)
    for (int H : {2, 3, 6}) {
      const float cx = 0.5f * float(W - 1), cy = 0.5f * float(H - 1);
      const Lens lenses[] = {
          {0.5f * float(W), float(H), cx, cy, 0.6f, 0.3f},             // pincushion: the outer columns leave
          {0.4f * float(W), 0.7f * float(H), cx + 0.3f, cy, -0.3f, 0.05f},  // barrel: positions near the edges
          {float(W), float(H), float(W - 2), float(H - 2), 0.0f, 0.0f},    // identity: the last column is outside
      };
      for (const Lens& l : lenses)
        for (bool buffered : {false, true}) {
          CompareOne<T, C>(rng, W, H, l, buffered);
          if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(UndistortRadial, EveryWidthTo70WithEdgesOnEveryTarget) {
  rymtest::ForEachTarget([](const std::string& target) {
    SCOPED_TRACE(target);
    EveryForm([](auto t, auto c) { EdgeSweep<decltype(t), decltype(c)::value>(); });
  });
}

TEST(UndistortRadial, ChecksInDocumentedOrder) {
  std::vector<uint16_t> src(64 * 8, 1), dst(64 * 8, 9);
  struct Args {
    const uint16_t* s;
    int ss;
    uint16_t* d;
    int ds;
    RymSize32 roi;
    float fx, fy;
  };
  struct Case {
    const char* what;
    std::function<void(Args&)> spoil;
    RymResult want;
  } const cases[] = {
      {"null source", [](Args& a) { a.s = nullptr; a.roi.width = 0; }, rymErrNullPointer},
      {"null destination", [](Args& a) { a.d = nullptr; a.fx = 0; }, rymErrNullPointer},
      {"zero width", [](Args& a) { a.roi.width = 0; a.ss = 1; }, rymErrBadSize},
      {"zero height", [](Args& a) { a.roi.height = 0; a.ss = -2; }, rymErrBadSize},
      {"short odd source step", [](Args& a) { a.ss = 19; }, rymErrBadStep},
      {"negative step", [](Args& a) { a.ds = -64; }, rymErrBadStep},
      {"odd source step", [](Args& a) { a.ss = 41; a.fx = 0; }, rymErrStepNotMultiple},
      {"odd destination step", [](Args& a) { a.ds = 41; }, rymErrStepNotMultiple},
      {"fx -0.0", [](Args& a) { a.fx = -0.0f; }, rymErrBadArgument},
      {"fy 0", [](Args& a) { a.fy = 0.0f; }, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    Args a{src.data(), 64, dst.data(), 64, {10, 5}, 5.0f, 5.0f};
    c.spoil(a);
    EXPECT_EQ(rymiUndistortRadial_16u_C1R(a.s, a.ss, a.d, a.ds, a.roi, a.fx, a.fy, 2, 2, 0.1f, 0, nullptr), c.want)
        << c.what;
    for (uint16_t v : dst) ASSERT_EQ(v, 9) << c.what;
  }
  // 8u takes any step that covers a row.
  std::vector<uint8_t> s8(64 * 8), d8(64 * 8);
  EXPECT_EQ(rymiUndistortRadial_8u_C3R(s8.data(), 31, d8.data(), 33, {10, 5}, 5, 5, 2, 2, 0, 0, nullptr), rymOk);
}

// fx = fy = 1, centre (0, 0) or (-1, 0), k2 = 0: pixel x of row 0 samples at x + dx k1 with
// b = 0, which sets the fraction a.
TEST(UndistortRadial, WorkedValues) {
  {  // 8u, a = 0.5 between 10 and 11: 10.5 + 0.5 truncated is 11
    std::vector<uint8_t> src = {0, 10, 11, 0, 0, 0, 0, 0}, dst(8, 0);
    ASSERT_EQ(rymiUndistortRadial_8u_C1R(src.data(), 4, dst.data(), 4, {4, 2}, 1, 1, 0, 0, 0.5f, 0, nullptr), rymOk);
    EXPECT_EQ(dst[1], 11);
  }
  {  // three channels, the same weights for each
    std::vector<uint8_t> src(3 * 4 * 2, 0), dst(src.size(), 0);
    const uint8_t a[3] = {10, 100, 200}, b[3] = {11, 101, 201};
    for (int k = 0; k < 3; ++k) src[3 + k] = a[k], src[6 + k] = b[k];
    ASSERT_EQ(rymiUndistortRadial_8u_C3R(src.data(), 12, dst.data(), 12, {4, 2}, 1, 1, 0, 0, 0.5f, 0, nullptr), rymOk);
    EXPECT_EQ(dst[3], 11);
    EXPECT_EQ(dst[4], 101);
    EXPECT_EQ(dst[5], 201);
  }
  {  // a = 2^-25: 1 - a rounds toward zero to 1 - 2^-24, so the weight of p00 = 1 shows it
    std::vector<float> src = {1, 0, 0, 0, 0, 0, 0, 0}, dst(8, -1);
    for (bool useBuffer : {false, true}) {
      std::vector<uint8_t> work(256);
      ASSERT_EQ(rymiUndistortRadial_32f_C1R(src.data(), 16, dst.data(), 16, {4, 2}, 1, 1, -1, 0, 0x1p-25f, 0,
                                            useBuffer ? work.data() : nullptr),
                rymOk);
      EXPECT_EQ(dst[0], 1.0f - 0x1p-24f);
    }
  }
  {  // white stays white, never wraps: every pixel written is 65535
    std::vector<uint16_t> src(5 * 5, 65535), dst(25, 0);
    ASSERT_EQ(rymiUndistortRadial_16u_C1R(src.data(), 10, dst.data(), 10, {5, 5}, 3, 3, 2, 2, 0.05f, 0.01f, nullptr),
              rymOk);
    EXPECT_EQ(dst[2 * 5 + 2], 65535);
    for (uint16_t v : dst) EXPECT_TRUE(v == 0 || v == 65535) << v;
  }
}

// Identity: columns 0..W-2 of rows 0..H-2 copied, the last column and row untouched; a
// 1-wide region, or NaN focal lengths, write nothing. The caller's rounding mode survives.
TEST(UndistortRadial, UnwrittenPixelsAndRoundingMode) {
  const int W = 6, H = 4;
  std::vector<uint8_t> src(size_t(W) * H);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i + 1);
  std::vector<uint8_t> dst(src.size(), 0);
  std::fesetround(FE_UPWARD);
  const RymResult r = rymiUndistortRadial_8u_C1R(src.data(), W, dst.data(), W, {W, H}, 5, 5, 2, 1, 0, 0, nullptr);
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  ASSERT_EQ(r, rymOk);
  EXPECT_EQ(mode, FE_UPWARD);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      EXPECT_EQ(dst[size_t(y) * W + x], x < W - 1 && y < H - 1 ? src[size_t(y) * W + x] : 0) << x << "," << y;
  std::vector<uint8_t> one(4, 0);
  EXPECT_EQ(rymiUndistortRadial_8u_C1R(src.data(), 1, one.data(), 1, {1, 4}, 5, 5, 0, 0, 0, 0, nullptr), rymOk);
  EXPECT_EQ(one, std::vector<uint8_t>(4, 0));
  std::fill(dst.begin(), dst.end(), 0);
  EXPECT_EQ(rymiUndistortRadial_8u_C1R(src.data(), W, dst.data(), W, {W, H}, NAN, 5, 2, 1, 0.1f, 0, nullptr), rymOk);
  EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), 0));
}

}  // namespace

namespace {

// Columns are float(index) in the kernel's rounding, not a counter that stops at 2^24: with
// k1 = k2 = 0 column 2^24 + 2 samples itself.
TEST(UndistortRadial, ColumnsBeyond2To24) {
  const int W = 16777300, H = 2;
  std::vector<uint8_t> src(static_cast<size_t>(W) * H), dst(src.size(), 0);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i % 251);
  for (bool useBuffer : {false, true}) {
    int size = 0;
    ASSERT_EQ(rymiUndistortGetSize({W, H}, &size), rymOk);
    std::vector<uint8_t> buf(useBuffer ? static_cast<size_t>(size) : 0);
    ASSERT_EQ(rymiUndistortRadial_8u_C1R(src.data(), W, dst.data(), W, {W, H}, 1e6f, 1e6f, 0, 0, 0, 0,
                                         useBuffer ? buf.data() : nullptr),
              rymOk);
    for (int j : {(1 << 24) - 1, (1 << 24) + 2, (1 << 24) + 4, W - 4}) EXPECT_EQ(dst[size_t(j)], src[size_t(j)]) << j;
  }
}

// A width whose work buffer the size query cannot report: every form given a buffer refuses
// it before it reads the source or writes the destination (inaccessible reservations).
TEST(UndistortRadial, WidthsTheSizeQueryRefusesAreRefusedWithABuffer) {
  using Form = RymResult (*)(const void*, int, void*, int, RymSize32, uint8_t*);
#define RYM_T_RADIAL(E, T, L)                                                                               \
  {#E " " #L, int(sizeof(T)) * (#L[1] == '3' ? 3 : 1), +[](const void* s, int ss, void* d, int ds, RymSize32 r, \
                                                          uint8_t* b) {                                     \
     return rymiUndistortRadial_##E##_##L(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, 1000, 1000, \
                                          4, 4, 0.1f, 0.01f, b);                                            \
   }}
  const struct {
    const char* name;
    int pixelBytes;
    Form run;
  } forms[] = {RYM_T_RADIAL(8u, uint8_t, C1R),  RYM_T_RADIAL(16u, uint16_t, C1R), RYM_T_RADIAL(32f, float, C1R),
               RYM_T_RADIAL(8u, uint8_t, C3R),  RYM_T_RADIAL(16u, uint16_t, C3R), RYM_T_RADIAL(32f, float, C3R)};
#undef RYM_T_RADIAL
  const int W = 1 << 27;
  int size = 7;
  ASSERT_EQ(rymiUndistortGetSize({W, 2}, &size), rymErrSizeOverLimit);
  for (const auto& f : forms) {
    const int step = f.pixelBytes * W;
    const rymtest::Reservation src(rymtest::ImageBytes(step, 2)), dst(rymtest::ImageBytes(step, 2));
    ASSERT_TRUE(src.data() && dst.data()) << f.name;
    rymtest::GuardedBuffer buffer(4096);
    std::memset(buffer.data(), rymtest::kGuardByte, buffer.size());
    EXPECT_EQ(f.run(src.data(), step, dst.data(), step, {W, 2}, buffer.data()), rymErrSizeOverLimit) << f.name;
    EXPECT_TRUE(buffer.GuardsIntact() && std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size()) ==
                                             std::vector<uint8_t>(buffer.size(), rymtest::kGuardByte))
        << f.name;
  }
}

}  // namespace
