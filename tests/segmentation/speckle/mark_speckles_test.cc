// Speckle marking: size query and check order, the worked cases, and comparison with a plain
// 4-connected component reference for every element type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Whether two neighbouring pixels belong together. A negative maxPixDiff connects nothing, not
// even equal pixels, since a distance is at least 0.
template <typename T>
bool Connects(T a, T b, T maxPixDiff) {
  if constexpr (std::is_floating_point_v<T>) {
    // A comparison with NaN is false, so a NaN pixel connects to no neighbour, another NaN
    // included.
    return maxPixDiff >= std::fabs(a - b);
  } else {
    // Widening first keeps the full distance: 32767 and -32768 are 65535 apart, which int16_t
    // could not hold.
    return std::abs(int64_t(a) - int64_t(b)) <= int64_t(maxPixDiff);
  }
}

// Components by breadth-first search; every component of at most maxSize pixels becomes speckleVal.
template <typename T>
std::vector<T> Reference(std::vector<T> img, int w, int h, T speckleVal, int maxSize, T maxPixDiff) {
  // -1 means not visited yet; otherwise the index of the pixel the component was started from.
  std::vector<int> comp(img.size(), -1);
  std::vector<T> out = img;
  for (int i = 0; i < w * h; ++i) {
    // Pixels already at speckleVal start no component and join none. With floats -0 equals +0, so
    // for a speckleVal of +0 a -0 pixel is skipped here and keeps its sign.
    if (comp[size_t(i)] >= 0 || img[size_t(i)] == speckleVal) continue;
    std::vector<int> members{i};
    comp[size_t(i)] = i;
    // members is both the result and the search queue. The loop goes by index because push_back
    // may reallocate the vector while it runs.
    for (size_t k = 0; k < members.size(); ++k) {
      const int p = members[k], x = p % w, y = p / w;
      const int nb[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
      for (const auto& d : nb) {
        const int nx = x + d[0], ny = y + d[1];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const int q = ny * w + nx;
        if (comp[size_t(q)] >= 0 || img[size_t(q)] == speckleVal) continue;
        // The test is between neighbours, not against the starting pixel: with a limit of 2 the
        // row 10, 11, 13 is one component although its ends differ by 3.
        if (!Connects(img[size_t(p)], img[size_t(q)], maxPixDiff)) continue;
        comp[size_t(q)] = i;
        members.push_back(q);
      }
    }
    // Marks go to out while the search goes on reading img, so a component marked early does not
    // change those found later.
    if (int(members.size()) <= maxSize)
      for (int p : members) out[size_t(p)] = speckleVal;
  }
  return out;
}

// Arguments in order: pixels, row step in bytes, region, speckle value, largest speckle size,
// largest difference, norm and work buffer.
template <typename T>
using SpeckleFn = RymResult (*)(T*, int, RymSize32, T, int, T, RymNormCode, uint8_t*);

// Runs one export on a guarded copy of img and returns the marked pixels packed again. It uses
// EXPECT because the ASSERT macros need a function that returns void.
template <typename T>
std::vector<T> MarkRun(SpeckleFn<T> fn, const std::vector<T>& img, int w, int h, T sv, int maxSize, T diff,
                   size_t offset = 0) {
  // Pixels in rows that each end at an inaccessible page; the work buffer takes any offset.
  rymtest::GuardedImage<T> g(w, h, 1, rymtest::Guard::kPageAfterEachRow);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.at(x, y) = img[size_t(y) * w + x];
  int size = 0;
  // Asked for 8u whatever T is, so the runs on wider types also show that this size is enough for
  // them; the guards checked below would reveal an overrun.
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{w, h}, rymElem8u, 1, &size), rymOk);
  rymtest::GuardedBuffer buf(size_t(size), offset);
  EXPECT_EQ(fn(g.data(), g.step(), RymSize32{w, h}, sv, maxSize, diff, rymNormL1, buf.data()), rymOk);
  EXPECT_TRUE(g.GuardsIntact());
  EXPECT_TRUE(buf.GuardsIntact());
  std::vector<T> out(img.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = g.at(x, y);
  return out;
}

// Several calls break two or more rules at once, and the status expected is that of the rule
// checked first. This pins the order as well as the checks.
TEST(MarkSpeckles, BufferSizeAndChecksInOrder) {
  int n = -1;
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{3, 2}, rymElem32f, 1, &n), rymOk);
  // 3 x 2 is 6 pixels, at 13 bytes each plus 64: 142 bytes.
  EXPECT_EQ(n, 13 * 6 + 64);
  // Size, element type and channel count are wrong too, yet the null pointer is reported. The next
  // calls mend one fault at a time to bring out the next check.
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{0, 2}, rymElem32s, 3, nullptr), rymErrNullPointer);
  n = -1;
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{0, 2}, rymElem32s, 3, &n), rymErrBadSize);
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{3, 2}, rymElem32s, 3, &n), rymErrBadElemType);
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{3, 2}, rymElem8u, 3, &n), rymErrChannelCount);
  // 400 million pixels at 13 bytes come to 5.2 billion, above the int limit of 2147483647.
  EXPECT_EQ(rymiMarkSpecklesGetBufferSize(RymSize32{20000, 20000}, rymElem16s, 1, &n), rymErrSizeOverLimit);
  // n was last set before the failing queries, so none of them stored anything.
  EXPECT_EQ(n, -1);

  alignas(16) uint16_t img[16] = {1, 2, 3};
  // A 4 x 4 region needs 13 * 16 + 64 = 272 bytes, so the buffer's length is no reason for a
  // refusal.
  alignas(64) uint8_t buf[512];
  std::memset(buf, 0x3C, sizeof buf);
  const RymSize32 r4{4, 4};
  struct Case {
    const char* what;
    RymResult want;
    std::function<RymResult()> call;
  };
  // For the steps, 7 is both odd and below the 8 bytes of a row and counts as too small, while 9
  // is long enough and fails for being odd. Likewise 10 bytes hold two floats but are no multiple
  // of 4.
  const Case cases[] = {
      {"null image, zero width", rymErrNullPointer,
       [&] { return rymiMarkSpeckles_16u_C1IR(nullptr, 8, RymSize32{0, 4}, 0, 5, 1, rymNormInf, buf); }},
      {"null buffer", rymErrNullPointer, [&] { return rymiMarkSpeckles_16u_C1IR(img, 8, r4, 0, 5, 1, rymNormL1, nullptr); }},
      {"zero height, bad norm", rymErrBadSize,
       [&] { return rymiMarkSpeckles_16u_C1IR(img, 8, RymSize32{4, 0}, 0, 5, 1, rymNormInf, buf); }},
      {"rymNormInf", rymErrBadNorm, [&] { return rymiMarkSpeckles_16u_C1IR(img, 1, r4, 0, 5, 1, rymNormInf, buf); }},
      {"rymNormL2", rymErrBadNorm, [&] { return rymiMarkSpeckles_16u_C1IR(img, 8, r4, 0, 5, 1, rymNormL2, buf); }},
      {"step below 2W", rymErrBadStep, [&] { return rymiMarkSpeckles_16u_C1IR(img, 7, r4, 0, 5, 1, rymNormL1, buf); }},
      {"odd step", rymErrStepNotMultiple, [&] { return rymiMarkSpeckles_16u_C1IR(img, 9, r4, 0, 5, 1, rymNormL1, buf); }},
      {"32f step not a multiple of 4", rymErrStepNotMultiple, [&] {
         return rymiMarkSpeckles_32f_C1IR(reinterpret_cast<float*>(img), 10, RymSize32{2, 2}, 0, 5, 1, rymNormL1, buf);
       }},
      {"8u step below W", rymErrBadStep, [&] {
         return rymiMarkSpeckles_8u_C1IR(reinterpret_cast<uint8_t*>(img), 3, r4, 0, 5, 1, rymNormL1, buf);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.want) << c.what;
    EXPECT_TRUE(img[0] == 1 && img[1] == 2 && img[2] == 3 && img[3] == 0) << c.what;
    // ASSERT ends the test at the first changed byte instead of reporting up to 512 of them.
    for (uint8_t b : buf) ASSERT_EQ(b, 0x3C) << c.what;
  }
}

TEST(MarkSpeckles, WorkedCases) {
  const std::vector<uint8_t> row = {10, 10, 50, 10, 10};
  // 50 differs from its neighbours by 40, so the row splits into components of 2, 1 and 2 pixels,
  // and a limit of 1 takes the middle one alone.
  EXPECT_EQ(MarkRun<uint8_t>(rymiMarkSpeckles_8u_C1IR, row, 5, 1, 0, 1, 5), (std::vector<uint8_t>{10, 10, 0, 10, 10}));
  EXPECT_EQ(MarkRun<uint8_t>(rymiMarkSpeckles_8u_C1IR, row, 5, 1, 0, 2, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  // Exactly maxSpeckleSize pixels are a speckle, one more is not; 0 or less changes nothing.
  const std::vector<uint16_t> sq = {7, 7, 0, 7, 7, 0};
  EXPECT_EQ(MarkRun<uint16_t>(rymiMarkSpeckles_16u_C1IR, sq, 3, 2, 0, 4, 0), (std::vector<uint16_t>(6, 0)));
  EXPECT_EQ(MarkRun<uint16_t>(rymiMarkSpeckles_16u_C1IR, sq, 3, 2, 0, 3, 0), sq);
  EXPECT_EQ(MarkRun<uint16_t>(rymiMarkSpeckles_16u_C1IR, sq, 3, 2, 0, 0, 0), sq);
  EXPECT_EQ(MarkRun<uint16_t>(rymiMarkSpeckles_16u_C1IR, sq, 3, 2, 0, -5, 0), sq);
  // Diagonal neighbours never connect; an image all at speckleVal stays.
  const std::vector<int16_t> diag = {5, 0, 0, 5};
  // If diagonals connected, the two 5s would form a region of two, exceed the limit of 1 and stay.
  EXPECT_EQ(MarkRun<int16_t>(rymiMarkSpeckles_16s_C1IR, diag, 2, 2, 0, 1, 100), (std::vector<int16_t>(4, 0)));
  EXPECT_EQ(MarkRun<int16_t>(rymiMarkSpeckles_16s_C1IR, std::vector<int16_t>(4, 3), 2, 2, 3, 9, 0),
            std::vector<int16_t>(4, 3));
  // 16s: a negative maxPixDiff connects nothing; differences reach 65535.
  const std::vector<int16_t> s = {4, 4, -32768, 32767};
  // Even the two equal 4s stay apart, so all four pixels are regions of one.
  EXPECT_EQ(MarkRun<int16_t>(rymiMarkSpeckles_16s_C1IR, s, 4, 1, 9, 1, -1), (std::vector<int16_t>(4, 9)));
  EXPECT_EQ(MarkRun<int16_t>(rymiMarkSpeckles_16s_C1IR, s, 4, 1, 9, 2, -1), (std::vector<int16_t>(4, 9)));
  // The gaps are 0, 32772 and 65535, so the regions have 2, 1 and 1 pixels and all are marked.
  // Differences wrapped to 16 bits would join all four pixels, pass the limit of 3 and leave the
  // row unchanged.
  EXPECT_EQ(MarkRun<int16_t>(rymiMarkSpeckles_16s_C1IR, s, 4, 1, 9, 3, 32767), (std::vector<int16_t>{9, 9, 9, 9}));
  // 32f: a NaN pixel is a region of its own; -0 and +0 are equal.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> f = {1, nan, 1, 1, -0.0f, 0.0f};
  // In the 3 x 2 image the first 1 joins the 1 below it and stays. The 1 at the upper right has
  // NaN to its left and +0 below, a gap of 1 against a limit of 0.5, so it stands alone and is
  // marked.
  const auto fo = MarkRun<float>(rymiMarkSpeckles_32f_C1IR, f, 3, 2, 7.0f, 1, 0.5f);
  EXPECT_EQ(fo[1], 7.0f);
  EXPECT_EQ(fo[0], 1.0f);
  EXPECT_EQ(fo[2], 7.0f);
  EXPECT_TRUE(std::signbit(fo[4]) && fo[4] == 0.0f);  // -0 and +0 form a region of two
  const auto f2 = MarkRun<float>(rymiMarkSpeckles_32f_C1IR, std::vector<float>{-0.0f, 0.0f, 3.0f}, 3, 1, 3.0f, 1, 0.0f);
  EXPECT_EQ(f2[0], 0.0f);  // the pair -0, +0 has two pixels
  // Comparing with 0.0f cannot tell -0 from +0; the sign bit shows that the pixel was left as it
  // was.
  EXPECT_TRUE(std::signbit(f2[0]));
  const auto f3 = MarkRun<float>(rymiMarkSpeckles_32f_C1IR, std::vector<float>{-0.0f, 0.0f, 3.0f}, 3, 1, 3.0f, 2, 0.0f);
  EXPECT_EQ(f3, (std::vector<float>{3.0f, 3.0f, 3.0f}));
}

template <typename T>
void CompareTyped(SpeckleFn<T> fn, const std::vector<T>& values, T diff) {
  // The seed depends on nothing but the type size and the number of values, so a failing image
  // comes back on the next run.
  rymtest::Rng rng(uint64_t(sizeof(T)) * 17 + values.size());
  for (int h : {1, 2, 3, 16, 17, 40})
    for (int w : {1, 2, 3, 15, 16, 33}) {
      std::vector<T> img(size_t(w) * h);
      // Drawing from a handful of values makes equal and near neighbours frequent, so components
      // of many sizes appear.
      for (auto& v : img) v = values[size_t(rng.Int(0, int64_t(values.size()) - 1))];
      for (int maxSize : {0, 1, 3, 7, 40}) {
        // The speckle value is itself among the drawn values, so images also contain pixels that
        // must be skipped.
        const T sv = values[0];
        const auto want = Reference(img, w, h, sv, maxSize, diff);
        const auto got = MarkRun(fn, img, w, h, sv, maxSize, diff, size_t(rng.Int(0, 63)));
        // Compared as bytes because == would call equal NaNs different and would miss a lost sign
        // on -0.
        ASSERT_EQ(std::memcmp(got.data(), want.data(), sizeof(T) * got.size()), 0)
            << w << "x" << h << " maxSize " << maxSize;
      }
    }
}

TEST(MarkSpeckles, MatchesComponentReference) {
  CompareTyped<uint8_t>(rymiMarkSpeckles_8u_C1IR, {0, 10, 11, 13, 200, 255}, 2);
  CompareTyped<uint16_t>(rymiMarkSpeckles_16u_C1IR, {5, 0, 100, 101, 65535}, 1);
  CompareTyped<int16_t>(rymiMarkSpeckles_16s_C1IR, {0, -32768, 32767, 3, 4, -4}, 7);
  // With -1 nothing connects: a limit of 0 changes nothing, and from 1 upwards every pixel that is
  // not yet 0 becomes 0.
  CompareTyped<int16_t>(rymiMarkSpeckles_16s_C1IR, {0, 3, 4}, -1);
  CompareTyped<float>(rymiMarkSpeckles_32f_C1IR,
                      {0.0f, -0.0f, 1.0f, 1.5f, 3.0f, std::numeric_limits<float>::quiet_NaN()}, 0.5f);
}

// Rows of more than one vector of every lane width, on every target: the row kernels' whole
// vectors, their scalar tails, and joins and breaks at the vector edges.
template <typename T>
void CompareWide(SpeckleFn<T> fn, const std::vector<T>& values, T diff) {
  rymtest::ForEachTarget([&](const std::string& target) {
    // Created inside the callback, so every target gets the same images and offsets.
    rymtest::Rng rng(uint64_t(sizeof(T)) * 31 + values.size());
    for (int h : {2, 9})
      for (int w : {65, 130, 131}) {
        std::vector<T> img(size_t(w) * h);
        for (auto& v : img) v = values[size_t(rng.Int(0, int64_t(values.size()) - 1))];
        for (int maxSize : {2, 12}) {
          const T sv = values[0];
          const auto want = Reference(img, w, h, sv, maxSize, diff);
          const auto got = MarkRun(fn, img, w, h, sv, maxSize, diff, size_t(rng.Int(0, 63)));
          ASSERT_EQ(std::memcmp(got.data(), want.data(), sizeof(T) * got.size()), 0)
              << target << " " << w << "x" << h << " maxSize " << maxSize;
        }
      }
  });
}

TEST(MarkSpeckles, WideRowsOnEveryTarget) {
  CompareWide<uint8_t>(rymiMarkSpeckles_8u_C1IR, {0, 10, 11, 12, 13, 14, 200, 255}, 2);
  CompareWide<uint16_t>(rymiMarkSpeckles_16u_C1IR, {5, 0, 100, 101, 102, 65535}, 1);
  CompareWide<int16_t>(rymiMarkSpeckles_16s_C1IR, {0, -32768, 32767, 3, 4, 9, -4}, 7);
  CompareWide<int16_t>(rymiMarkSpeckles_16s_C1IR, {0, 3, 4}, -1);
  CompareWide<float>(rymiMarkSpeckles_32f_C1IR,
                     {0.0f, -0.0f, 1.0f, 1.5f, 2.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}, 0.5f);
}

}  // namespace
