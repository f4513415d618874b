// The named kernels on their own: the operand orders of the 32f passes, 3x3 kernels and mask
// loops where NaNs and infinities make them visible, exact lengths with untouched neighbours,
// the integer passes, the tail loader and the stand-alone window kernels; every target gives
// the same bits.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "morphology/dilate_erode/morph_kernels.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Whenever the comparison is false the second operand is returned, so order matters: for the
// maximum, E(NaN, 2) is 2 but E(2, NaN) is NaN. Equal operands also give the second, which decides
// between 0 and -0.
inline float E(bool mx, float a, float b) { return mx ? (a > b ? a : b) : (a < b ? a : b); }

// Float equality would reject equal NaNs and accept 0 for -0, so results are compared as raw
// 32-bit patterns.
std::vector<uint32_t> Bits(const std::vector<float>& v) {
  std::vector<uint32_t> out(v.size());
  std::memcpy(out.data(), v.data(), v.size() * 4);
  return out;
}

// Random floats with NaNs, infinities and signed zeros sprinkled in.
std::vector<float> Specials(size_t n, uint64_t seed) {
  rymtest::Rng rng(seed);
  std::vector<float> v(n);
  for (auto& x : v) {
    const int64_t k = rng.Int(0, 19);
    // The ordinary values are small integers from a narrow range, so ties are frequent and zeros
    // of either sign meet each other.
    x = k == 0 ? std::nanf("") : k == 1 ? kInf : k == 2 ? -kInf : k == 3 ? 0.f : k == 4 ? -0.f : float(rng.Int(-9, 9));
  }
  return v;
}

TEST(MorphKernels, RowPassInfinities) {
  std::vector<float> src(100 + 4, -kInf), dst(101, 7.f);
  rym::MaxRows_32f(src.data(), dst.data(), 100, 3, 1);
  // With 3 taps, the elements below 100 & ~31 = 96 start from the first two samples, so -infinity
  // survives. The last four start from -FLT_MAX, which beats it.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(dst[static_cast<size_t>(i)], i < 96 ? -kInf : -FLT_MAX) << i;
  EXPECT_EQ(dst[100], 7.f);
  // Five taps have no such block form: each element starts from -FLT_MAX. The last one reads index
  // 99 + 4 = 103, the end of the 104-element source.
  rym::MaxRows_32f(src.data(), dst.data(), 100, 5, 1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(dst[static_cast<size_t>(i)], -FLT_MAX) << i;
  std::vector<float> plus(40, kInf), out(40);
  // Ten columns never fill a block of 32, so even with three rows each element starts from FLT_MAX
  // and +infinity is lost.
  rym::MinCols_32f(plus.data(), 10, out.data(), 10, 3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], FLT_MAX);
  rym::MinRows_32f(plus.data(), out.data(), 1, 1, 1);
  EXPECT_EQ(out[0], FLT_MAX);  // one tap: the start value replaces +infinity
}

// The passes against their definitions in morph_kernels.h, every length across the block sizes, every target.
TEST(MorphKernels, PassesExactOnEveryTarget) {
  // 400 elements cover the furthest read, which is in the column pass: 199 + 4 * 40 = 359.
  const std::vector<float> src = Specials(400, 5);
  for (int count : {1, 15, 17, 31, 32, 33, 65, 97, 129, 200}) {
    for (int taps : {1, 3, 5}) {
      for (int mx = 0; mx < 2; ++mx) {
        std::vector<float> want(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
          // Only three taps over whole blocks of 32 seed the accumulator with two samples. For
          // count 33, elements 0 to 31 do so and element 32 starts from the neutral value.
          const bool fast = taps == 3 && i < (count & ~31);
          float acc = fast ? E(mx, src[static_cast<size_t>(i)], src[static_cast<size_t>(i) + 3]) : (mx ? -FLT_MAX : FLT_MAX);
          // The accumulator is the first operand, so a NaN in it is replaced by the next sample. A
          // NaN therefore reaches the result only from the last tap.
          for (int k = fast ? 2 : 0; k < taps; ++k) acc = E(mx, acc, src[static_cast<size_t>(i + 3 * k)]);
          want[static_cast<size_t>(i)] = acc;
        }
        std::vector<float> wantCol(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
          const bool fast = taps == 3 && i < (count & ~31);
          // Rows are 40 elements apart while count goes up to 200, so source rows overlap. That is
          // harmless, as they are only read and a single output row is produced.
          float acc = fast ? E(mx, src[static_cast<size_t>(i)], src[static_cast<size_t>(i) + 40]) : (mx ? -FLT_MAX : FLT_MAX);
          for (int r = fast ? 2 : 0; r < taps; ++r) acc = E(mx, acc, src[static_cast<size_t>(i + 40 * r)]);
          wantCol[static_cast<size_t>(i)] = acc;
        }
        rymtest::ForEachTarget([&](const std::string& t) {
          std::vector<float> got(static_cast<size_t>(count) + 1, 1.5f), col(static_cast<size_t>(count) + 1, 1.5f);
          if (mx) {
            rym::MaxRows_32f(src.data(), got.data(), count, taps, 3);
            rym::MaxCols_32f(src.data(), 40, col.data(), count, taps);
          } else {
            rym::MinRows_32f(src.data(), got.data(), count, taps, 3);
            rym::MinCols_32f(src.data(), 40, col.data(), count, taps);
          }
          // The extra element must still hold its fill value. It is checked before pop_back trims
          // the vector to count elements for the comparison with the expected bits.
          EXPECT_EQ(got[static_cast<size_t>(count)], 1.5f);
          got.pop_back();
          col.pop_back();
          EXPECT_EQ(Bits(got), Bits(want)) << t << " count " << count << " taps " << taps;
          EXPECT_EQ(Bits(col), Bits(wantCol)) << t << " count " << count << " rows " << taps;
        });
      }
    }
  }
}

TEST(MorphKernels, IntegerPasses) {
  rymtest::Rng rng(9);
  std::vector<uint8_t> a(300);
  rng.FillBytes(a.data(), a.size());
  for (int len : {1, 31, 33, 129, 200}) {
    for (int taps : {1, 3, 5, 7}) {
      std::vector<uint8_t> got(static_cast<size_t>(len) + 1, 0x5A), want(static_cast<size_t>(len));
      for (int i = 0; i < len; ++i) {
        // 255 is neutral for an 8-bit minimum and integers have no NaN, so one expected value
        // serves for any tap order and block split.
        uint8_t v = 255;
        for (int k = 0; k < taps; ++k) v = std::min(v, a[static_cast<size_t>(i + 4 * k)]);
        want[static_cast<size_t>(i)] = v;
      }
      rym::MinRows_8u(a.data(), got.data(), len, taps, 4);
      EXPECT_EQ(got[static_cast<size_t>(len)], 0x5A);
      got.pop_back();
      EXPECT_EQ(got, want) << len << " " << taps;
    }
  }
  std::vector<int16_t> s(64);
  // The multiplier scatters the values over the signed 16-bit range: i = 0, 1, 2 give -32768,
  // -1615 and 29538, so both signs take part in the comparisons.
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(int(i * 2654435761u % 65536) - 32768);
  std::vector<int16_t> d(20);
  rym::MaxCols_16s(s.data(), 20, d.data(), 20, 3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(d[static_cast<size_t>(i)], std::max({s[static_cast<size_t>(i)], s[static_cast<size_t>(i) + 20], s[static_cast<size_t>(i) + 40]}));
  std::vector<uint16_t> u{1, 0xFFFF, 3}, ud(1);
  // 0xFFFF must win as an unsigned value. Compared as signed it would be -1, and the maximum would
  // come out as 3.
  rym::MaxRows_16u(u.data(), ud.data(), 1, 3, 1);
  EXPECT_EQ(ud[0], 0xFFFF);
  rym::MinRows_16u(u.data(), ud.data(), 1, 2, 1);
  EXPECT_EQ(ud[0], 1);
}

// 32f 3x3: V = E(E(R0, R1), R2); body E(V[j+2c], E(V[j+c], V[j])) below n & ~7, the rest
// E(E(V[j], V[j+c]), V[j+2c]), whatever the destination address.
template <int C>
void Check3x3(bool mx, int n, int h, size_t dstOffset) {
  // n counts elements, not pixels, so the window needs two more pixels, 2 * C elements, to the
  // right. The 3 spare elements keep the source step different from the row span.
  const int span = n + 2 * C, step = span + 3;
  const std::vector<float> src = Specials(static_cast<size_t>(step * (h + 2)), uint64_t(n * 31 + C));
  std::vector<float> want(static_cast<size_t>(n) * h);
  for (int y = 0; y < h; ++y) {
    // The three rows are combined first, top to bottom, and the horizontal step then works on
    // these column results.
    auto V = [&](int i) {
      return E(mx, E(mx, src[static_cast<size_t>(y * step + i)], src[static_cast<size_t>((y + 1) * step + i)]), src[static_cast<size_t>((y + 2) * step + i)]);
    };
    // The two orders differ once a NaN appears. For a maximum over column results NaN, 1, 2 the
    // body gives E(2, E(1, NaN)) = NaN, while the tail gives E(E(NaN, 1), 2) = 2.
    for (int j = 0; j < n; ++j)
      want[static_cast<size_t>(y * n + j)] = j < (n & ~7) ? E(mx, V(j + 2 * C), E(mx, V(j + C), V(j)))
                                              : E(mx, E(mx, V(j), V(j + C)), V(j + 2 * C));
  }
  rymtest::ForEachTarget([&](const std::string& t) {
    // The 16 spare elements are split around the output: dstOffset before it and the rest after,
    // so writes past either end show up. The offset must stay at 16 or below.
    std::vector<float> store(static_cast<size_t>(n) * h + 16, 2.5f);
    float* d = store.data() + dstOffset;
    using Fn = void (*)(const float*, int32_t, float*, int32_t, int32_t, int32_t);
    const Fn fn = C == 1 ? (mx ? rym::Dilate3x3_32f_C1R : rym::Erode3x3_32f_C1R)
                         : C == 3 ? (mx ? rym::Dilate3x3_32f_C3R : rym::Erode3x3_32f_C3R)
                                  : (mx ? rym::Dilate3x3_32f_C4R : rym::Erode3x3_32f_C4R);
    fn(src.data(), step, d, n, n, h);
    std::vector<float> got(d, d + static_cast<size_t>(n) * h);
    EXPECT_EQ(Bits(got), Bits(want)) << t << " C" << C << " n " << n << " offset " << dstOffset;
    for (size_t i = 0; i < dstOffset; ++i) EXPECT_EQ(store[i], 2.5f);
    for (size_t i = dstOffset + static_cast<size_t>(n) * h; i < store.size(); ++i) EXPECT_EQ(store[i], 2.5f);
  });
}

TEST(MorphKernels, Float3x3Orders) {
  for (int mx = 0; mx < 2; ++mx)
    for (int n : {1, 7, 8, 9, 27, 40, 63, 130, 515}) {  // the last two cross the 512-element chunks
      // n % 5 takes each offset from 0 to 4 over this list, which varies the destination's
      // alignment. The calls below multiply n by the channel count because Check3x3 expects
      // elements.
      Check3x3<1>(mx, n, 3, static_cast<size_t>(n % 5));
      Check3x3<3>(mx, n * 3, 2, 1);
      Check3x3<4>(mx, n * 4, 2, 3);
    }
}

// Mask loops: with an empty outer row or column every position counts (a clear one as the
// start value); otherwise elements below n & ~15 skip the clear ones.
TEST(MorphKernels, FloatMaskForms) {
  const uint8_t holeEdge[9] = {255, 255, 0, 255, 0, 0, 255, 255, 0};  // empty last column
  const uint8_t hole[9] = {255, 255, 255, 255, 0, 255, 255, 255, 255};
  for (const uint8_t* mask : {holeEdge, hole}) {
    // The flag has to agree with the mask: 8 goes with the empty last column, 0 with the mask
    // whose only clear position is its centre.
    const uint8_t flags = mask == holeEdge ? 8 : 0;
    for (int c : {1, 3}) {
      for (int n : {5, 16, 37, 64}) {
        const int step = n + 2 * c + 1, h = 2;
        const std::vector<float> src = Specials(static_cast<size_t>(step * (h + 2)), uint64_t(n + c));
        for (int mx = 0; mx < 2; ++mx) {
          std::vector<float> want(static_cast<size_t>(n) * h);
          const float start = mx ? -FLT_MAX : FLT_MAX;
          for (int y = 0; y < h; ++y)
            for (int i = 0; i < n; ++i) {
              float acc = start;
              // For n = 37 without the flag, elements 0 to 31 skip clear positions and 32 to 36
              // fold them in. With the flag set, no element skips.
              const bool skip = !(flags & 8) && i < (n & ~15);
              for (int r = 0; r < 3; ++r)
                for (int m = 0; m < 3; ++m) {
                  if (mask[r * 3 + m]) {
                    acc = E(mx, acc, src[static_cast<size_t>((y + r) * step + i + m * c)]);
                  } else if (!skip) {
                    // Folding in the start value is not a no-op: it replaces a NaN held in the
                    // accumulator. With the empty last column, a NaN from the final set position
                    // thus ends as the start value instead of NaN.
                    acc = E(mx, acc, start);
                  }
                }
              want[static_cast<size_t>(y * n + i)] = acc;
            }
          rymtest::ForEachTarget([&](const std::string& t) {
            std::vector<float> got(static_cast<size_t>(n) * h);
            (mx ? rym::DilateMask_32f : rym::ErodeMask_32f)(src.data(), step, got.data(), n, n, h, 3, 3, mask, flags, c);
            EXPECT_EQ(Bits(got), Bits(want)) << t << " n " << n << " c " << c << " flags " << int(flags);
          });
        }
      }
    }
  }
}

TEST(MorphKernels, Integer3x3) {
  rymtest::Rng rng(21);
  for (int n : {1, 2, 31, 32, 33, 100}) {
    // The 8 extra bytes are the two further four-channel pixels the window reaches, and 5 more pad
    // the row. n need not be a multiple of 4, since the kernel is given a length in elements.
    const int step = n + 8 + 5;
    std::vector<uint8_t> src(static_cast<size_t>(step) * 5);
    rng.FillBytes(src.data(), src.size());
    // The 30 leading bytes act as a guard and also shift the destination away from the start of
    // the allocation.
    std::vector<uint8_t> got(static_cast<size_t>(n) * 3 + 30, 0x33);
    rym::Erode3x3_8u_C4R(src.data(), step, got.data() + 30, n, n, 3);
    for (int y = 0; y < 3; ++y)
      for (int j = 0; j < n; ++j) {
        uint8_t v = 255;
        for (int r = 0; r < 3; ++r)
          for (int k = 0; k < 3; ++k) v = std::min(v, src[static_cast<size_t>((y + r) * step + j + 4 * k)]);
        EXPECT_EQ(got[static_cast<size_t>(30 + y * n + j)], v);
      }
    for (int i = 0; i < 30; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], 0x33);
  }
  const uint16_t w[9] = {1, 0xFFFF, 1, 1, 1, 1, 1, 1, 1};
  uint16_t d = 0;
  rym::Dilate3x3_16u_C1R(w, 3, &d, 1, 1, 1);
  EXPECT_EQ(d, 0xFFFF);
  // The single zero in the centre must win the unsigned minimum. As signed values the 0xFFFF
  // neighbours would be -1 and would win instead.
  const uint16_t z[9] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  rym::Erode3x3_16u_C1R(z, 3, &d, 1, 1, 1);
  EXPECT_EQ(d, 0);
}

// The edge routines read exactly count + 2 bytes of each row: rows packed back to back in a
// vector of exactly that size (the sanitizer build sees any byte beyond) and untouched
// destination neighbours, every count and target.
TEST(MorphKernels, EdgeRoutines8u) {
  rymtest::Rng rng(11);
  for (int count = 1; count <= 31; ++count) {
    const int step = count + 2;
    std::vector<uint8_t> src(size_t(3 * step));
    for (auto& v : src) v = uint8_t(rng.Int(0, 255));
    for (int mx = 0; mx < 2; ++mx) {
      // One guard byte sits at each end of the expected row too, so comparing whole vectors checks
      // the results and both neighbours at once.
      std::vector<uint8_t> want(size_t(count) + 2, 0x5A);
      for (int i = 0; i < count; ++i) {
        // Starting from a sample inside the window suits both maximum and minimum, since the loops
        // below visit that sample again without effect.
        uint8_t acc = src[size_t(i)];
        for (int r = 0; r < 3; ++r)
          for (int k = 0; k < 3; ++k) {
            const uint8_t v = src[size_t(r * step + i + k)];
            acc = mx ? std::max(acc, v) : std::min(acc, v);
          }
        want[size_t(i) + 1] = acc;
      }
      rymtest::ForEachTarget([&](const std::string& t) {
        std::vector<uint8_t> got(size_t(count) + 2, 0x5A);
        (mx ? rym::Dilate3x3Edge_8u_C1R : rym::Erode3x3Edge_8u_C1R)(src.data(), step, got.data() + 1, count);
        EXPECT_EQ(got, want) << t << " count " << count << " max " << mx;
      });
    }
  }
}

TEST(MorphKernels, LoadTail) {
  uint8_t src[40];
  // No source byte is zero, so a zero in the block can only be filling and never a loaded byte.
  for (int i = 0; i < 40; ++i) src[i] = uint8_t(i + 1);
  // Counts of zero or less must give an all-zero block, and 40 must load just the first 32 bytes.
  for (int count : {-3, 0, 1, 17, 31, 32, 40}) {
    const rym::Block32 b = rym::LoadTail_8u(src, count);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(b.bytes[i], i < count ? src[i] : 0) << count << " " << i;
  }
}

TEST(MorphKernels, WindowKernels) {
  const uint8_t s[12] = {1, 9, 3, 4, 5, 6, 7, 8, 2, 10, 11, 0};
  uint8_t d[4];
  // The third number is the window's extent and the fourth the tap distance, both in elements:
  // d[0] = max(1, 3, 5) = 5 and d[1] = max(9, 4, 6) = 9.
  rym::MaxRowWindow_8u(s, d, 4, 6, 2);  // taps at 0, 2, 4
  EXPECT_EQ(d[0], 5);
  EXPECT_EQ(d[1], 9);
  rym::MinRowWindow_8u(s, d, 2, 2, 2);  // stride == limit copies
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 9);
  const float f[6] = {1.f, std::nanf(""), 2.f, 0.f, 3.f, 5.f};
  float fd[3];
  rym::MaxColWindow_32f(f, 3, fd, 3, 2);
  EXPECT_EQ(fd[0], 1.f);
  EXPECT_EQ(fd[1], 3.f);  // NaN lets the later element through
  const int16_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {9, 0, 9, 0, 0, 9, 0, 9};
  int16_t both[16];
  std::memcpy(both, a, sizeof a);
  std::memcpy(both + 8, b, sizeof b);
  // The -1 fill shows that every fourth element stays unwritten: a maximum there would have given
  // 4 and 9. The other channels take the larger of the two rows, such as max(1, 9) = 9.
  int16_t out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  rym::MaxColWindowKeepAlpha_16s_C4(both, 8, out, 2, 2);
  EXPECT_EQ(std::vector<int16_t>(out, out + 8), (std::vector<int16_t>{9, 2, 9, -1, 5, 9, 7, -1}));
  // Again an unsigned check: read as signed, 0xFFFF would be -1 and would be taken as the minimum.
  uint16_t u[2] = {0xFFFF, 1}, ud[1];
  rym::MinColWindow_16u(u, 1, ud, 1, 2);
  EXPECT_EQ(ud[0], 1);
}

}  // namespace
