// Centre-minus-window kernels: column and slide kernels against fresh sums, every row kernel
// against its formula over 1-, 3- and 4-channel layouts, the rounding and saturation tables,
// the kept fourth channel and the running sum of the four-channel 32f 5x5 forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using fixedtest::Bits;

// Fills n values from a 64-bit linear congruential generator, so the same seed gives the same data
// on every run. Floats come from the top 53 bits of the state, scaled to lie between -100 and 100.
// Integers keep the low bits of a 24-bit number, so int32_t entries are never negative.
template <typename T>
std::vector<T> Random(size_t n, uint64_t seed) {
  std::vector<T> v(n);
  for (auto& e : v) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    if constexpr (std::is_floating_point_v<T>)
      e = T(double(seed >> 11) * 0x1p-53 * 200.0 - 100.0);
    else
      e = T(seed >> 40);
  }
  return v;
}

TEST(CentreWindow, ColumnAndSlideKernels) {
  // Steps are in bytes and each gives 16 elements per row, so index 16 + x is one row down in all
  // three arrays. Length 13 leaves a remainder after blocks of 4 or 8.
  const int len = 13, step8 = 16, step16 = 32, stepF = 64;
  const auto b = Random<uint8_t>(size_t(step8) * 6, 1);
  const auto h = Random<int16_t>(size_t(step16 / 2) * 6, 2);
  const auto f = Random<float>(size_t(stepF / 4) * 6, 3);
  alignas(16) uint16_t s8[16];
  alignas(16) int32_t s16[16];
  alignas(16) float sf[16];
  rym::ColumnSum3_8u16u(b.data(), s8, len, step8);
  rym::ColumnSum3_16s32s(h.data(), s16, len, step16);
  for (int x = 0; x < len; ++x) {
    EXPECT_EQ(s8[x], b[x] + b[16 + x] + b[32 + x]);
    // Each 16s value is raised by 32768 before it is added, hence 3 * 32768 on top of the plain
    // sum.
    EXPECT_EQ(s16[x], h[x] + h[16 + x] + h[32 + x] + 3 * 32768);
  }
  // The 32f sums zero the rest of their last 16-byte block: length 13 writes 13 .. 15.
  for (float& e : sf) e = 9.0f;
  rym::ColumnSum3_32f(f.data(), sf, len, stepF);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(sf[x], x < len ? (f[x] + f[16 + x]) + f[32 + x] : 0.0f);
  // Sliding a five-row sum down one row equals the sum made afresh (exact for 8u and 16s).
  rym::ColumnSum5_8u16u(b.data(), s8, len, step8);
  rym::ColumnSum5_16s32s(h.data(), s16, len, step16);
  rym::ColumnSum5_32f(f.data(), sf, len, stepF);
  for (int x = 0; x < len; ++x) EXPECT_EQ(sf[x], (((f[x] + f[16 + x]) + f[32 + x]) + f[48 + x]) + f[64 + x]);
  // The slide works in place: the arrays must already hold the sum of rows 0 to 4, from which it
  // takes row 0 and to which it adds row 5.
  rym::ColumnSumSlide5_8u16u(b.data(), s8, len, step8);
  rym::ColumnSumSlide5_16s32s(h.data(), s16, len, step16);
  // The 32f slide is checked against its own update, because subtracting and adding rounds
  // differently from a fresh sum. The old sums have to be copied before the call overwrites them.
  const std::vector<float> before(sf, sf + 16);
  rym::ColumnSumSlide5_32f(f.data(), sf, len, stepF);
  alignas(16) uint16_t fresh8[16];
  alignas(16) int32_t fresh16[16];
  // The fresh sums start one row lower. Pointers advance in elements, so the 16s byte step is
  // halved.
  rym::ColumnSum5_8u16u(b.data() + step8, fresh8, len, step8);
  rym::ColumnSum5_16s32s(h.data() + step16 / 2, fresh16, len, step16);
  for (int x = 0; x < len; ++x) {
    EXPECT_EQ(s8[x], fresh8[x]);
    EXPECT_EQ(s16[x], fresh16[x]);
    EXPECT_EQ(sf[x], (before[x] - f[x]) + f[80 + x]);
  }
  // Three rows of -32768 give 0, of 32767 give 3 x 65535.
  const std::vector<int16_t> lo(48, -32768), hi(48, 32767);
  rym::ColumnSum3_16s32s(lo.data(), s16, 4, 32);
  EXPECT_EQ(s16[0], 0);
  rym::ColumnSum3_16s32s(hi.data(), s16, 4, 32);
  EXPECT_EQ(s16[3], 3 * 65535);
}

// A row kernel and its formula over (centre, window entries at q, q + k, ...).
template <typename T, typename S>
struct RowCase {
  std::string name;
  void (*fn)(const T*, const S*, T*, int);
  // k is the distance between window entries, equal to the channel count; window is how many
  // entries are summed.
  int k, window;
  bool keepAlpha;
  std::function<T(T c, const S* q, int k)> f;
};

// Runs each kernel over several lengths and compares bit for bit with its formula. The length
// counts channel values, not pixels, and the four elements past it must keep their old contents.
template <typename T, typename S>
void CheckRowCases(const std::vector<RowCase<T, S>>& cases, uint64_t seed) {
  for (const auto& rc : cases) {
    for (int len : {0, 4, 8, 12, 13, 24, 36}) {
      // Four-channel kernels are given whole pixels only.
      if (rc.k == 4 && len % 4) continue;
      // The last output reads this many entries past its own index: 16 for five entries four
      // apart.
      const int span = (rc.window - 1) * rc.k;
      auto centre = Random<T>(size_t(len) + 4, seed + size_t(len));
      auto sums = Random<S>(size_t(len + span) + 8, seed * 3 + size_t(len));
      // Keeps the sums near what rows of bytes can produce: 0 to 767 for three rows, where the
      // true maximum is 765.
      if constexpr (std::is_same_v<T, uint8_t>)
        for (auto& e : sums) e = S(e % (rc.window * 256));
      // Three-row sums carry the bias and fall in 0 to 196607; five-row sums are signed and fall
      // in -81920 to 81919.
      if constexpr (std::is_same_v<T, int16_t>)
        for (auto& e : sums) e = S(int64_t(e) % (rc.window == 3 ? 196608 : 163840) - (rc.window == 3 ? 0 : 81920));
      std::vector<T> dst(size_t(len) + 4);
      for (size_t i = 0; i < dst.size(); ++i) dst[i] = T(i * 7);
      // A NaN in the first pixel's fourth channel shows whether the KeepAlpha forms leave its bits
      // alone. Comparing bits matters here, since a NaN is unequal to itself.
      if constexpr (std::is_floating_point_v<T>)
        if (len > 3) dst[3] = std::numeric_limits<T>::quiet_NaN();
      const std::vector<T> old = dst;
      rc.fn(centre.data(), sums.data(), dst.data(), len);
      for (int i = 0; i < len + 4; ++i) {
        if (i >= len || (rc.keepAlpha && i % 4 == 3)) {
          ASSERT_EQ(Bits(dst[size_t(i)]), Bits(old[size_t(i)])) << rc.name << " len " << len << " i " << i;
          continue;
        }
        // Output i uses entries i, i + k, i + 2k and so on, which keeps the channels apart.
        ASSERT_EQ(Bits(dst[size_t(i)]), Bits(rc.f(centre[size_t(i)], sums.data() + i, rc.k)))
            << rc.name << " len " << len << " i " << i;
      }
    }
  }
}

template <typename T>
T Clamp(int64_t v) {
  return v < std::numeric_limits<T>::min() ? std::numeric_limits<T>::min()
         : v > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : T(v);
}
// v / 8 rounded to nearest, ties to even.
int64_t Div8Even(int64_t v) { return int64_t(std::nearbyint(double(v) / 8.0)); }

// Adds n entries spaced k apart in 64 bits, so the formulas cannot overflow before they clamp.
// With k = 3 and n = 3 it takes q[0], q[3] and q[6].
template <typename S>
int64_t Window(const S* q, int k, int n) {
  int64_t s = 0;
  for (int j = 0; j < n; ++j) s += q[j * k];
  return s;
}

// Expands to four comma-separated initialisers, one per channel layout, all sharing formula F.
// Only the KeepAlpha form sets the flag that exempts every fourth value.
#define ROW_CASES(NAME, E, S, W, F)                                                        \
  {#NAME "_" #E "_C1", rym::NAME##_##E##_C1, 1, W, false, F},                              \
      {#NAME "_" #E "_C3", rym::NAME##_##E##_C3, 3, W, false, F},                          \
      {#NAME "_" #E "_C4", rym::NAME##_##E##_C4, 4, W, false, F}, {                        \
    #NAME "_" #E "_C4KeepAlpha", rym::NAME##_##E##_C4KeepAlpha, 4, W, true, F              \
  }

TEST(CentreWindow, IntegerRowKernels) {
  // The window sum includes the centre, so 9c minus it equals 8c minus the eight neighbours.
  const auto hp3 = [](uint8_t c, const uint16_t* q, int k) { return Clamp<uint8_t>(9 * c - Window(q, k, 3)); };
  const auto sh3 = [](uint8_t c, const uint16_t* q, int k) {
    return Clamp<uint8_t>(Div8Even(std::max<int64_t>(0, 17 * c - Window(q, k, 3))));
  };
  const auto hp5 = [](uint8_t c, const uint16_t* q, int k) { return Clamp<uint8_t>(25 * c - Window(q, k, 5)); };
  CheckRowCases<uint8_t, uint16_t>({ROW_CASES(HighPass3x3Row, 8u, uint16_t, 3, hp3), ROW_CASES(Sharpen3x3Row, 8u, uint16_t, 3, sh3),
                                    ROW_CASES(HighPass5x5Row, 8u, uint16_t, 5, hp5)},
                                   11);
  // The 16s three-row sums carry 32768 per value; the five-row sums none.
  const auto hp3s = [](int16_t c, const int32_t* q, int k) {
    // Three entries with three biased values each carry 9 * 32768 = 294912, which has to come off
    // before the subtraction.
    return Clamp<int16_t>(9 * int64_t(c) - (Window(q, k, 3) - 9 * 32768));
  };
  const auto sh3s = [](int16_t c, const int32_t* q, int k) {
    return Clamp<int16_t>(Div8Even(17 * int64_t(c) - (Window(q, k, 3) - 9 * 32768)));
  };
  const auto hp5s = [](int16_t c, const int32_t* q, int k) { return Clamp<int16_t>(25 * int64_t(c) - Window(q, k, 5)); };
  CheckRowCases<int16_t, int32_t>({ROW_CASES(HighPass3x3Row, 16s, int32_t, 3, hp3s), ROW_CASES(Sharpen3x3Row, 16s, int32_t, 3, sh3s),
                                   ROW_CASES(HighPass5x5Row, 16s, int32_t, 5, hp5s)},
                                  12);
}

TEST(CentreWindow, FloatRowKernels) {
  // The brackets fix the order of the float operations. The comparison is bitwise, so regrouping a
  // formula can fail the test even where the algebra is equal.
  const auto hp3 = [](float c, const float* q, int k) { return ((9.0f * c - q[0]) - q[k]) - q[2 * k]; };
  const auto sh3 = [](float c, const float* q, int k) { return (((17.0f * c - q[0]) - q[k]) - q[2 * k]) * 0.125f; };
  const auto hp5 = [](float c, const float* q, int k) {
    return 25.0f * c - ((((q[0] + q[k]) + q[2 * k]) + q[3 * k]) + q[4 * k]);
  };
  // The four-channel 5x5 forms run a horizontal sum along each channel.
  const std::vector<RowCase<float, float>> running = {
      {"HighPass5x5Row_32f_C4", rym::HighPass5x5Row_32f_C4, 4, 5, false, nullptr},
      {"HighPass5x5Row_32f_C4KeepAlpha", rym::HighPass5x5Row_32f_C4KeepAlpha, 4, 5, true, nullptr}};
  // The running-sum cases stay out of this call: their formula is null, because an output depends
  // on the pixels before it.
  CheckRowCases<float, float>({ROW_CASES(HighPass3x3Row, 32f, float, 3, hp3), ROW_CASES(Sharpen3x3Row, 32f, float, 3, sh3),
                               {"HighPass5x5Row_32f_C1", rym::HighPass5x5Row_32f_C1, 1, 5, false, hp5},
                               {"HighPass5x5Row_32f_C3", rym::HighPass5x5Row_32f_C3, 3, 5, false, hp5}},
                              13);
  for (const auto& rc : running) {
    const int len = 24;
    const auto centre = Random<float>(len, 5);
    // The last pixel's window reaches four pixels ahead, which needs 16 more entries.
    const auto q = Random<float>(len + 16, 6);
    std::vector<float> dst(len, std::numeric_limits<float>::quiet_NaN());
    rc.fn(centre.data(), q.data(), dst.data(), len);
    for (int ch = 0; ch < 4; ++ch) {
      float s = 0;
      for (int p = 0; p < len / 4; ++p) {
        auto e = [&](int j) { return q[size_t(4 * j + ch)]; };
        // The first pixel adds five entries; each later one drops the entry that leaves and adds
        // the one that enters. For p = 1 that is (s - e(0)) + e(5).
        s = p == 0 ? (((e(0) + e(1)) + e(2)) + e(3)) + e(4) : (s - e(p - 1)) + e(p + 4);
        const float got = dst[size_t(4 * p + ch)];
        if (rc.keepAlpha && ch == 3)
          ASSERT_TRUE(std::isnan(got));
        else
          ASSERT_EQ(Bits(got), Bits(25.0f * centre[size_t(4 * p + ch)] - s)) << rc.name << " " << p;
      }
    }
  }
  // Entries 1e8 for the first pixel and 1 after: the running sum absorbs and loses them.
  std::vector<float> q(48, 1.0f), c(32, 0.0f), d4(32), d1(8);
  q[0] = 1.0e8f;
  // Floats near 1e8 are 8 apart, so adding 1 changes nothing and the first sum stays 1e8.
  // Subtracting 1e8 and adding 1 then leaves 1, not 5, and the next pixel keeps it.
  rym::HighPass5x5Row_32f_C4(c.data(), q.data(), d4.data(), 32);
  EXPECT_EQ(d4[0], -1.0e8f);
  EXPECT_EQ(d4[4], -1.0f);
  EXPECT_EQ(d4[8], -1.0f);
  std::vector<float> q1(12, 1.0f);
  q1[0] = 1.0e8f;
  // The one-channel form adds each window afresh, so its second output is -5 where the running sum
  // gives -1.
  rym::HighPass5x5Row_32f_C1(c.data(), q1.data(), d1.data(), 4);
  EXPECT_EQ(d1[0], -1.0e8f);
  EXPECT_EQ(d1[1], -5.0f);
}

// The stated sharpen rounding (8u v = 4, 12, 20, 28, 36, 5: 0 2 2 4 4 1; 16s v = -4, -12,
// -20, -5: 0 -2 -2 -1) and saturation ends.
TEST(CentreWindow, RoundingAndSaturationTables) {
  const struct {
    int v, want;
  } k8[] = {{4, 0}, {12, 2}, {20, 2}, {28, 4}, {36, 4}, {5, 1}, {-7, 0}}, k16[] = {{-4, 0}, {-12, -2}, {-20, -2}, {4, 0}, {12, 2}, {20, 2}, {-5, -1}};
  for (auto t : k8) {
    // c = 100, window 1700 - v over three entries.
    const uint8_t c = 100;
    // 17 * 100 = 1700, so entries adding up to 1700 - v leave exactly v to be divided by 8. For v
    // = 12, 12 / 8 = 1.5 rounds to 2.
    const uint16_t q[3] = {uint16_t(1700 - t.v - 2), 1, 1};
    uint8_t d = 0;
    rym::Sharpen3x3Row_8u_C1(&c, q, &d, 1);
    EXPECT_EQ(d, t.want) << t.v;
  }
  for (auto t : k16) {
    const int16_t c = -3;
    // 17 * -3 = -51, and the entries add up to -51 - v plus the whole bias, which again leaves v.
    const int32_t q[3] = {17 * -3 - t.v + 9 * 32768, 0, 0};
    int16_t d = 0;
    rym::Sharpen3x3Row_16s_C1(&c, q, &d, 1);
    EXPECT_EQ(d, t.want) << t.v;
  }
  const uint8_t c255 = 255, c0 = 0;
  // A lone 255 gives 25 * 255 - 255 = 6120 and clips to 255; a zero centre gives -6375 and clips
  // to 0.
  const uint16_t zeros[5] = {255, 0, 0, 0, 0}, full[5] = {1275, 1275, 1275, 1275, 1275};
  uint8_t d = 1;
  rym::HighPass5x5Row_8u_C1(&c255, zeros, &d, 1);
  EXPECT_EQ(d, 255);
  rym::HighPass5x5Row_8u_C1(&c0, full, &d, 1);
  EXPECT_EQ(d, 0);
  const int16_t hi = 32767, lo = -32768;
  // Biased 16s sums: c = 32767 among eight -32768 gives 65535; c = -32768 among 32767s 8 x 65535.
  int16_t d16 = 0;
  const int32_t neighbours[3] = {65535, 0, 0};
  // 9 * 32767 - (65535 - 294912) = 524280, far above the 16-bit range.
  rym::HighPass3x3Row_16s_C1(&hi, neighbours, &d16, 1);
  EXPECT_EQ(d16, 32767);
  const int32_t high[3] = {3 * 65535, 3 * 65535, 2 * 65535 + 0};
  // The mirrored case comes to -524280. The third entry is short by 65535 because the biased
  // centre is 0.
  rym::HighPass3x3Row_16s_C1(&lo, high, &d16, 1);
  EXPECT_EQ(d16, -32768);
  // A flat area: 0 from the high-pass filters, the value itself from the sharpen.
  const float v = 37.0f;
  const float flat[5] = {3 * v, 3 * v, 3 * v, 5 * v, 5 * v};
  float df = 1;
  rym::HighPass3x3Row_32f_C1(&v, flat, &df, 1);
  EXPECT_EQ(df, 0.0f);
  // 17 * 37 - 9 * 37 = 296, and an eighth of that is 37, with no rounding on the way.
  rym::Sharpen3x3Row_32f_C1(&v, flat, &df, 1);
  EXPECT_EQ(df, v);
}

}  // namespace
