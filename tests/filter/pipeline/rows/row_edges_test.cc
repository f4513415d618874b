// Edge builders of the row pipeline: the worked layouts, the side flags and narrow-row
// reflections, and agreement with the bordered-row reference for every code and size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/pipeline/rows/row_edges.h"
#include "support/pipeline_reference.h"
#include "support/random.h"

namespace {

// Pixels are named by index: the row holds 100 + i at pixel i, for i in [-8, w + 8), so an
// expected layout can be written as pixel indexes (memory reads beyond the row included).
// kC marks the constant.
constexpr int kC = 1000;

// R is the offset in the work area at which the right part starts. For w >= K the layout holds a +
// K - 1 elements for the outputs that touch the left edge, then 2K - 2 - a for those at the right.
// A narrower row is laid out once as a whole, w + K - 1 elements, and R is a.
struct EdgeCase {
  const char* what;
  int w, K, a, code;
  std::vector<int> want;  // pixel indexes (or kC)
  int R;
};

// First entry: left part 0 0 1 is pixels -1 to 1, right part 8 9 9 starts at pixel w - K + 1 = 8,
// and R = 1 + 2 = 3. Mirror folds back as often as needed in a narrow row, but stops folding where
// a side is in memory: with 0x43 and w = 2, pixels 2, 3 and 4 become 0, -1 and -2.
const EdgeCase kEdgeCases[] = {
    {"K3 w10 a1 replicate", 10, 3, 1, 1, {0, 0, 1, 8, 9, 9}, 3},
    {"K3 w10 a0 mirror", 10, 3, 0, 3, {0, 1, 8, 9, 8, 7}, 2},
    {"K3 w10 a2 mirror", 10, 3, 2, 3, {2, 1, 0, 1, 8, 9}, 4},
    {"K3 w2 a2 mirror", 2, 3, 2, 3, {0, 1, 0, 1}, 2},
    {"K3 w1 mirror is replicate", 1, 3, 1, 3, {0, 0, 0}, 1},
    {"K3 w1 a0 0x43", 1, 3, 0, 0x43, {0, -1, -2}, 0},
    {"K3 0xF6 reads memory", 10, 3, 1, 0xF6, {-1, 0, 1, 8, 9, 10}, 3},
    {"K3 right in memory, replicate", 10, 3, 0, 0x81, {0, 1, 8, 9, 10, 11}, 2},
    {"K3 constant", 10, 3, 1, 6, {kC, 0, 1, 8, 9, kC}, 3},
    {"K2 w10 a1 replicate", 10, 2, 1, 1, {0, 0, 9}, 2},
    {"K4 w3 a1 mirror", 3, 4, 1, 3, {1, 0, 1, 2, 1, 0}, 1},
    {"K7 w2 a3 mirror", 2, 7, 3, 3, {1, 0, 1, 0, 1, 0, 1, 0}, 3},
    {"K7 w2 a3 0x43", 2, 7, 3, 0x43, {-3, -2, -1, 0, 1, 0, -1, -2}, 3},
    {"K6 w4 a2 replicate", 4, 6, 2, 1, {0, 0, 0, 1, 2, 3, 3, 3, 3}, 2},
    {"K1 writes nothing", 7, 1, 0, 3, {}, 0},
    {"K5 w12 a2 replicate", 12, 5, 2, 1, {0, 0, 0, 1, 2, 3, 8, 9, 10, 11, 11, 11}, 6},
    {"K5 w12 a2 mirror", 12, 5, 2, 3, {2, 1, 0, 1, 2, 3, 8, 9, 10, 11, 10, 9}, 6},
    {"K5 w12 a2 0xF0", 12, 5, 2, 0xF0, {-2, -1, 0, 1, 2, 3, 8, 9, 10, 11, 12, 13}, 6},
    {"K5 w5 a4 mirror", 5, 5, 4, 3, {4, 3, 2, 1, 0, 1, 2, 3, 1, 2, 3, 4}, 8},
    {"K5 w4 a2 replicate", 4, 5, 2, 1, {0, 0, 0, 1, 2, 3, 3, 3}, 2},
    {"K5 w2 a4 mirror", 2, 5, 4, 3, {0, 1, 0, 1, 0, 1}, 4},
    {"K5 w3 a2 0x43", 3, 5, 2, 0x43, {-2, -1, 0, 1, 2, 1, 0}, 2},
    {"K5 w1 a0 constant", 1, 5, 0, 6, {0, kC, kC, kC, kC}, 0},
    {"K5 w1 a0 0x43", 1, 5, 0, 0x43, {0, -1, -2, -3, -4}, 0},
    {"K5 w3 a2 rule 1", 3, 5, 2, 1, {0, 0, 0, 1, 2, 2, 2}, 2},
    {"K5 w4 a4 mirror", 4, 5, 4, 3, {2, 3, 2, 1, 0, 1, 2, 3}, 4},
    {"K5 w3 a0 mirror", 3, 5, 0, 3, {0, 1, 2, 1, 0, 1, 2}, 0},
    {"K5 w2 a4 0x83", 2, 5, 4, 0x83, {4, 3, 2, 1, 0, 1}, 4},
    {"K7 w3 a5 mirror", 3, 7, 5, 3, {1, 0, 1, 2, 1, 0, 1, 2, 1}, 5},
};

// Element 0 stands for pixel -8, so callers add 8 to reach pixel 0.
std::vector<uint16_t> IndexRow(int w) {
  std::vector<uint16_t> row;
  for (int i = -8; i < w + 8; ++i) row.push_back(uint16_t(100 + i));
  return row;
}

TEST(RowEdges, WorkedLayouts) {
  for (const EdgeCase& c : kEdgeCases) {
    const std::vector<uint16_t> row = IndexRow(c.w);
    // The fill value is larger than anything the row or the constant can supply, so an unwritten
    // element stands out.
    std::vector<uint16_t> work(64, 0xBEEF);
    // The constant is passed as 100 + kC so that it obeys the same 100 + index formula as the
    // pixels.
    const int R = rym::BorderRowEdgesKN_16_C1R(row.data() + 8, work.data(), c.w, c.K, c.a,
                                               c.code, 100 + kC);
    EXPECT_EQ(R, c.R) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(work[i], 100 + c.want[i]) << c.what << " element " << i;
    EXPECT_EQ(work[c.want.size()], 0xBEEF) << c.what << ": wrote past its layout";
  }
}

// The fixed-size builders, three-channel and 8u builders give the general layout.
TEST(RowEdges, FixedSizeBuildersMatchGeneral) {
  rymtest::Rng rng(9);
  for (int w : {1, 2, 3, 4, 5, 6, 9, 12, 40}) {
    for (int code : {1, 3, 6, 0x41, 0x43, 0x81, 0x83, 0xF0, 0xC6}) {
      for (int K : {3, 5}) {
        for (int a = 0; a < K; ++a) {
          // Eight spare pixels on each side for three channels; the one-channel calls use the
          // front of the same data.
          std::vector<uint16_t> row(size_t(w + 16) * 3);
          rng.Fill(row.data(), row.size());
          const uint16_t bv[3] = {7, 8, 9};
          // Equal fill in both arrays lets the comparison of whole vectors catch writes past the
          // layout too.
          std::vector<uint16_t> want(64, 1), got(64, 1);
          const uint16_t* s1 = row.data() + 8;
          const int R1 = rym::BorderRowEdgesKN_16_C1R(s1, want.data(), w, K, a, code, bv[0]);
          // The kernel-size argument is deliberately not the real size, here 99 and below 0 or 3:
          // a fixed-size builder must give the same layout regardless.
          const int G1 = K == 3 ? rym::BorderRowEdgesK3_16_C1R(s1, got.data(), w, 99, a, code, bv[0])
                                : rym::BorderRowFilterK5_16_C1R(s1, got.data(), w, 99, a, code, bv[0]);
          EXPECT_EQ(R1, G1);
          EXPECT_EQ(want, got);
          const uint16_t* s3 = row.data() + 24;
          std::vector<uint16_t> want3(128, 1), got3(128, 1);
          const int R3 = rym::BorderRowFilterKN_16_C3R(s3, want3.data(), w, K, a, code, bv);
          const int G3 = K == 3 ? rym::BorderRowFilterK3_16_C3R(s3, got3.data(), w, 0, a, code, bv)
                                : rym::BorderRowEdgesK5_16_C3R(s3, got3.data(), w, 0, a, code, bv);
          EXPECT_EQ(R3, G3);
          EXPECT_EQ(want3, got3);
          if (K == 5) {
            std::vector<uint8_t> row8(size_t(w + 16));
            rng.FillBytes(row8.data(), row8.size());
            std::vector<uint8_t> w8(32, 1);
            // Only the low byte of the constant counts: 0x1207 has to act like the 7 given to the
            // reference.
            const int R8 = rym::BorderRowEdgesK5_8u_C1R(row8.data() + 8, w8.data(), w, 3, a, code,
                                                        0x1207);
            const std::vector<uint8_t> e = rymtest::BorderedRow<uint8_t>(
                row8.data() + 8, w, 1, 5, a, code, std::vector<uint8_t>{7}.data());
            EXPECT_EQ(R8, w >= 5 ? a + 4 : a);
            // Left part and right part of the layout against the bordered row.
            const int left = w >= 5 ? a + 4 : w + 4;
            // e[i] is pixel i - a, so the left part is a plain prefix of the bordered row.
            for (int i = 0; i < left; ++i) EXPECT_EQ(w8[i], e[i]);
            if (w >= 5) {
              // The right part starts at pixel w - 4. With w = 12 and a = 2 that is e[10], and 8 -
              // a = 6 elements follow.
              for (int i = 0; i < 8 - a; ++i) EXPECT_EQ(w8[R8 + i], e[w - 4 + a + i]);
            }
            // The first element after the layout, 12 for wide rows and w + 4 for narrow ones, must
            // keep its fill.
            EXPECT_EQ(w8[w >= 5 ? 12 : w + 4], 1);
          }
        }
      }
    }
  }
}

// General builders against the bordered-row reference: every code, sizes around K.
TEST(RowEdges, GeneralBuildersMatchBorderedRow) {
  rymtest::Rng rng(11);
  for (int K : {1, 2, 4, 6, 7, 16, 33, 101}) {
    for (int w : {1, 2, 3, K - 1, K, K + 1, 2 * K, 3 * K + 5}) {
      // K - 1 is 0 for K = 1.
      if (w < 1) continue;
      for (int code : {1, 3, 6, 0x41, 0x43, 0x46, 0x81, 0x83, 0xF0, 0xF3}) {
        const int a = int(rng.Int(0, K - 1));
        const int margin = K + 2;
        std::vector<float> row(size_t(w + 2 * margin) * 3);
        for (auto& v : row) v = float(rng.Real(-5, 5));
        const float bv[3] = {1.5f, 2.5f, 3.5f};
        const float* s = row.data() + margin * 3;
        const std::vector<float> e = rymtest::BorderedRow(s, w, 3, K, a, code, bv);
        // The longest layout is 3 x (3K - 3) = 9K - 9 floats, which leaves room for the sentinel.
        std::vector<float> work(size_t(9 * K + 8), -99.0f);
        const int R = rym::BorderRowFilterKN_32f_C3R(s, work.data(), w, K, a, code, bv);
        // Layout length in pixels, whereas R and the work indexes count floats, three for each
        // pixel.
        const int n = w >= K ? 3 * K - 3 : w + K - 1;
        for (int i = 0; i < (w >= K ? a + K - 1 : n); ++i)
          for (int c = 0; c < 3; ++c) ASSERT_EQ(work[3 * i + c], e[3 * i + c]) << K << " " << w;
        if (w >= K) {
          EXPECT_EQ(R, 3 * (a + K - 1));
          // The first output that reaches past the right edge has its window start at pixel w - K
          // + 1, which is e[w - K + 1 + a]. For K = 7, w = 26 and a = 3 the right part covers 9
          // pixels from e[23].
          for (int t = 0; t < 2 * K - 2 - a; ++t)
            for (int c = 0; c < 3; ++c)
              ASSERT_EQ(work[R + 3 * t + c], e[3 * (w - K + 1 + a + t) + c]) << K << " " << w;
        } else {
          EXPECT_EQ(R, 3 * a);
        }
        // Nothing may be written after the last pixel of the layout; for K = 1 that means nothing
        // at all.
        EXPECT_EQ(work[3 * n], -99.0f);
      }
    }
  }
}

}  // namespace
