// Layer-down operation, 8u: bit-exact against the plain model over sizes that cross the
// group and tail columns, both filter paths, the fused rate-2 pass and the resampling, on
// every dispatch target with guards around every buffer; worked values of the kernels; the
// fused pass only where the destination is the source halved; checks and spec checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pyramid/down/layer_down.h"
#include "pyramid/down/layer_down_api.h"
#include "pyramid/down/layer_down_model.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

template <int C>
using Api = layerdowntest::LayerDownApi<uint8_t, C>;

// A spec in guarded memory of exactly the reported size.
template <int C>
struct Spec {
  int bytes = 0, bufBytes = 0;
  rymtest::GuardedBuffer mem;
  RymPyramidLayerDownSpec* spec = nullptr;
  Spec(RymSize32 roi, float rate, const std::vector<int16_t>& taps, size_t offset = 0)
      : mem(Query(roi, rate, int(taps.size())), offset) {
    std::vector<uint8_t> buf(static_cast<size_t>(bufBytes));
    const RymResult r = Api<C>::init(&spec, roi, rate, taps.data(), int(taps.size()), 2, mem.data(), buf.data());
    EXPECT_TRUE(r == rymOk || r == rymWarnKernelNotSymmetric);
  }
  size_t Query(RymSize32 roi, float rate, int k) {
    EXPECT_EQ((Api<C>::getSize(roi, rate, k, &bytes, &bufBytes)), rymOk);
    return size_t(bytes);
  }
  RymPyramidLayerDownSpec header() const {
    RymPyramidLayerDownSpec h;
    std::memcpy(&h, mem.data(), sizeof h);
    return h;
  }
  std::vector<int16_t> kernelCopy() const {
    const RymPyramidLayerDownSpec h = header();
    std::vector<int16_t> t(size_t(h.kernelSize));
    std::memcpy(t.data(), h.kernel, t.size() * 2);
    return t;
  }
  const RymPyramidLayerDownTables* tables() const {
    return static_cast<const RymPyramidLayerDownTables*>(header().tables);
  }
};

template <int C>
rymref::Source<uint8_t> SourceOf(const rymtest::GuardedImage<uint8_t>& img) {
  rymref::Source<uint8_t> s{img.width(), img.height(), C, {}};
  for (int y = 0; y < img.height(); ++y) s.px.insert(s.px.end(), img.row(y), img.row(y) + size_t(img.width()) * C);
  return s;
}

// Runs one level down on every target and compares with the model, guards included. With a
// margin the source region sits `margin` pixels in from the corner of a larger random image,
// and the destination region as far into a larger guarded one, whose outside stays untouched.
template <int C>
void ExpectMatchesModel(RymSize32 src, const std::vector<int16_t>& taps, float rate, rymtest::Rng& rng,
                        RymSize32 specRoi = {0, 0}, int maxPixel = 255, int minPixel = 0, int margin = 0) {
  if (specRoi.width == 0) specRoi = src;
  Spec<C> spec(specRoi, rate, taps, size_t(rng.Int(0, 31)));
  const int pad = int(rng.Int(0, 5));
  rymtest::GuardedImage<uint8_t> big(src.width + 2 * margin, src.height + 2 * margin, C, pad);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width() * C; ++x) big.row(y)[x] = uint8_t(rng.Int(minPixel, maxPixel));
  rymtest::GuardedImage<uint8_t> img(src.width, src.height, C, pad);
  for (int y = 0; y < src.height; ++y) std::memcpy(img.row(y), big.row(y + margin) + margin * C, img.rowBytes());
  const RymSize32 dst = rym::PyramidDownSize(src, rate);
  const std::vector<uint8_t> expected = rymref::ModelDown(SourceOf<C>(img), spec.kernelCopy(), dst, rate);
  const uint8_t* in = margin ? big.row(margin) + margin * C : img.data();
  const int inStep = margin ? big.step() : img.step();
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::GuardedImage<uint8_t> out(dst.width + 2 * margin, dst.height + 2 * margin, C, 3);
    uint8_t* at = out.row(margin) + margin * C;
    ASSERT_EQ((Api<C>::run(in, inStep, src, at, out.step(), dst, spec.spec)), rymOk);
    ASSERT_TRUE(out.GuardsIntact() && spec.mem.GuardsIntact() && img.GuardsIntact() && big.GuardsIntact()) << target;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width() * C; ++x) {
        const bool inside = y >= margin && y < margin + dst.height && x >= margin * C && x < (margin + dst.width) * C;
        const int want = inside ? int(expected[size_t((y - margin) * dst.width * C + x - margin * C)])
                                : int(rymtest::kGuardByte);
        ASSERT_EQ(int(out.row(y)[x]), want) << target << " C" << C << " k " << taps.size() << " " << src.width
                                            << "x" << src.height << " rate " << rate << " margin " << margin
                                            << (inside ? "" : " outside") << " at " << x << "," << y;
      }
  });
}

std::vector<int16_t> RandomKernel(int k, rymtest::Rng& rng) {
  std::vector<int16_t> t(static_cast<size_t>(k));
  for (int i = 0; i <= k / 2; ++i) t[size_t(i)] = t[size_t(k - 1 - i)] = int16_t(rng.Int(1, 10));
  return t;
}

template <int C>
void SweepSizes(const std::vector<int>& ks) {
  rymtest::Rng rng(29 + C);
  for (int k : ks) {
    for (int w : {1, 2, k, k + 1, k + 2, k + 7, k + 9, k + 16, k + 23, k + 40})
      for (int h : {1, k, k + 1, k + 3}) ExpectMatchesModel<C>({w, h}, RandomKernel(k, rng), 2.0f, rng);
    for (float rate : {1.5f, 3.0f, 2.0001f, 2.00001f})
      ExpectMatchesModel<C>({k + 13, k + 5}, RandomKernel(k, rng), rate, rng);
  }
}

TEST(PyramidLayerDown8u, MatchesModelOneChannel) { SweepSizes<1>({3, 5, 7, 9, 15}); }
TEST(PyramidLayerDown8u, MatchesModelThreeChannels) { SweepSizes<3>({3, 5, 7, 9, 11}); }

TEST(PyramidLayerDown8u, MatchesModelWideRowsAndMixedSigns) {
  rymtest::Rng rng(7);
  ExpectMatchesModel<1>({640, 31}, {1, 4, 6, 4, 1}, 2.0f, rng);
  ExpectMatchesModel<1>({641, 12}, {1, 4, 6, 4, 1}, 2.0f, rng);
  ExpectMatchesModel<1>({654, 13}, {1, 2, 1}, 1.7f, rng);
  ExpectMatchesModel<3>({101, 40}, {1, 4, 6, 4, 1}, 2.0f, rng);
  // Enough three-channel samples to reach every rounding step of the binomial column form.
  ExpectMatchesModel<3>({646, 33}, {1, 4, 6, 4, 1}, 2.0f, rng);
  // Negative taps: negative work values and clamped bytes, in the fused pass and the others.
  for (int w : {24, 33, 48})
    for (float rate : {2.0f, 2.5f}) {
      ExpectMatchesModel<1>({w, 9}, {-1, 4, 9, 4, -1}, rate, rng);
      ExpectMatchesModel<1>({w, 11}, {-3, 1, 12, 1, -3}, rate, rng);
      ExpectMatchesModel<3>({w, 9}, {-2, 1, 9, 1, -2}, rate, rng);
      ExpectMatchesModel<1>({w, 10}, {-1, -2, 6, 12, 6, -2, -1}, rate, rng);
    }
  // Kernels summing to zero are taken as they are: large taps put the group work values
  // past both int16 limits, at rate 2 and through the work image (taps of whole multiples
  // of 256 put the horizontal values there too).
  for (float rate : {2.0f, 2.5f}) {
    ExpectMatchesModel<1>({45, 13}, {-15000, 0, 30000, 0, -15000}, rate, rng);
    ExpectMatchesModel<1>({70, 13}, {-32256, 16128, 32256, 16128, -32256}, rate, rng);
    ExpectMatchesModel<3>({45, 13}, {-9000, 2000, 14000, 2000, -9000}, rate, rng);
    ExpectMatchesModel<1>({45, 13}, {-12000, 9000, 3000, 0, 3000, 9000, -12000}, rate, rng);
  }
  // Bright images reach the float rounding of sums above 2^24.
  ExpectMatchesModel<1>({77, 21}, {1, 6, 15, 20, 15, 6, 1}, 2.0f, rng, {0, 0}, 255);
  // Rates near 2 whose level is not the source halved interpolate; smaller sources through a
  // spec built for a larger region.
  ExpectMatchesModel<1>({4, 4}, {1, 2, 1}, 1.9999999f, rng);
  ExpectMatchesModel<1>({12, 12}, {1, 4, 6, 4, 1}, 1.9999999f, rng);
  ExpectMatchesModel<1>({5, 994}, {1, 4, 6, 4, 1}, 1.0001f, rng, {11, 1000});
  ExpectMatchesModel<3>({9, 4}, {1, 4, 6, 4, 1}, 2.0f, rng, {30, 30});
}

// Every width from 1 to 70 at rate 2, odd heights, both layouts and the kernel sizes of every
// form (five taps on one channel is the fused pass): edge columns, vector tails, the group and
// tail split; near-white sources reach the float rounding of the tail sums. The taller regions
// lie inside larger images (no read or write outside the region). The binomial kernels take
// the integer column pass.
TEST(PyramidLayerDown8u, EveryWidthAtRate2) {
  rymtest::Rng rng(43);
  const std::vector<std::vector<int16_t>> binomial = {{1, 2, 1}, {1, 4, 6, 4, 1}, {1, 6, 15, 20, 15, 6, 1}};
  for (bool useBinomial : {false, true})
    for (int minPixel : {0, 230})
      for (int k : {3, 5, 7})
        for (int w = 1; w <= 70; ++w)
          for (int h : {k + 2, 2 * k + 3}) {
            const std::vector<int16_t> taps = useBinomial ? binomial[size_t(k / 2 - 1)] : RandomKernel(k, rng);
            const int margin = h == k + 2 ? 0 : 3;
            ExpectMatchesModel<1>({w, h}, taps, 2.0f, rng, {0, 0}, 255, minPixel, margin);
            ExpectMatchesModel<3>({w, h}, taps, 2.0f, rng, {0, 0}, 255, minPixel, margin);
          }
}

// ---- worked values ------------------------------------------------------------------------------

std::vector<uint8_t> Down1(int W, int H, const std::vector<uint8_t>& px, const std::vector<int16_t>& taps,
                           float rate = 2.0f) {
  Spec<1> spec({W, H}, rate, taps);
  const RymSize32 d = rym::PyramidDownSize({W, H}, rate);
  std::vector<uint8_t> out(size_t(d.width * d.height), 0xEE);
  EXPECT_EQ(rymiPyramidLayerDown_8u_C1R(px.data(), W, {W, H}, out.data(), d.width, d, spec.spec), rymOk);
  return out;
}

TEST(PyramidLayerDown8u, FusedRate2WorkedValues) {
  const std::vector<int16_t> binomial{1, 4, 6, 4, 1};
  std::vector<uint8_t> px(36, 0);
  px[1] = 255;
  EXPECT_EQ(Down1(6, 6, px, binomial), (std::vector<uint8_t>{48, 24, 0, 8, 4, 0, 0, 0, 0}));
  px.assign(49, 0);
  px[48] = 255;
  EXPECT_EQ(Down1(7, 7, px, binomial), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 6, 0, 0, 6, 36}));
  // Rows 0 1 1 2 2 2: block columns carry out of the low halves and give 1, tail columns 2, on
  // every target (the wider rows reach the vector forms).
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const auto& [W, blockValue, tailFrom] :
         {std::tuple{17, 1, 8}, {16, 1, 8}, {15, 2, 0}, {33, 1, 16}, {67, 1, 32}}) {
      std::vector<uint8_t> rows(size_t(6 * W));
      const uint8_t v[6] = {0, 1, 1, 2, 2, 2};
      for (int y = 0; y < 6; ++y) std::memset(&rows[size_t(y * W)], v[y], size_t(W));
      const std::vector<uint8_t> out = Down1(W, 6, rows, binomial);
      const int dW = (W + 1) / 2;
      for (int x = 0; x < dW; ++x) {
        EXPECT_EQ(out[size_t(x)], 1) << target << " " << W;
        EXPECT_EQ(out[size_t(dW + x)], x < tailFrom ? blockValue : 2) << target << " " << W << " column " << x;
        EXPECT_EQ(out[size_t(2 * dW + x)], 2) << target << " " << W;
      }
    }
  });
  // Scaled kernels normalise to the same taps; flat sources keep their value.
  rymtest::Rng rng(3);
  std::vector<uint8_t> noise(size_t(40 * 30));
  for (auto& p : noise) p = uint8_t(rng.Int(0, 255));
  EXPECT_EQ(Down1(40, 30, noise, binomial), Down1(40, 30, noise, {2, 8, 12, 8, 2}));
  for (int p : {0, 1, 128, 255})
    for (const auto& taps : {binomial, std::vector<int16_t>{1, 2, 1}})
      for (float rate : {2.0f, 1.5f}) {
        const std::vector<uint8_t> out = Down1(23, 17, std::vector<uint8_t>(23 * 17, uint8_t(p)), taps, rate);
        for (uint8_t o : out) ASSERT_EQ(int(o), p);
      }
}

TEST(PyramidLayerDown8u, FusedRate2LeavesWorkAreaAlone) {
  Spec<1> spec({40, 30}, 2.0f, {1, 4, 6, 4, 1});
  const RymPyramidLayerDownSpec h = spec.header();
  const size_t workBytes = size_t(2 * 40 * 30);
  std::memset(h.work, 0x5A, workBytes);
  std::vector<uint8_t> px(40 * 30, 77), out(20 * 15);
  ASSERT_EQ(rymiPyramidLayerDown_8u_C1R(px.data(), 40, {40, 30}, out.data(), 20, {20, 15}, spec.spec), rymOk);
  const std::vector<uint8_t> expect(workBytes, 0x5A);
  EXPECT_EQ(std::memcmp(h.work, expect.data(), workBytes), 0);
  for (uint8_t o : out) ASSERT_EQ(o, 77);
}

// The filter-stage kernels on their own, into a guarded work image.
std::vector<int16_t> WorkOf(int W, int H, const std::vector<uint8_t>& px, const std::vector<int16_t>& taps) {
  Spec<1> spec({W, H}, 2.5f, taps);
  const int L = (W + 7) & ~7;
  std::vector<int16_t> work(size_t(L * H), -1);
  auto* kernel = taps.size() == 3 ? rym::LayerDownFilterK3_8u_C1R
                                  : taps.size() == 5 ? rym::LayerDownFilterK5_8u_C1R : rym::LayerDownFilterKN_8u_C1R;
  kernel(px.data(), W, work.data(), spec.tables(), L, {W, H}, int(taps.size()), 15, 3, 0);
  for (int y = 0; y < H; ++y)
    for (int x = W; x < L; ++x) EXPECT_EQ(work[size_t(y * L + x)], -1);
  std::vector<int16_t> w;
  for (int y = 0; y < H; ++y) w.insert(w.end(), &work[size_t(y * L)], &work[size_t(y * L + W)]);
  return w;
}

TEST(PyramidLayerDown8u, FilterStageWorkedValues) {
  // Width 13, row 0 ones: rows 3, 2, then the tie 0 in the groups and 1 in the tail.
  std::vector<uint8_t> px(13 * 6, 0);
  std::fill(px.begin(), px.begin() + 13, uint8_t(1));
  std::vector<int16_t> w = WorkOf(13, 6, px, {1, 4, 6, 4, 1});
  for (int x = 0; x < 13; ++x) {
    EXPECT_EQ(w[size_t(x)], 3);
    EXPECT_EQ(w[size_t(13 + x)], 2);
    EXPECT_EQ(w[size_t(26 + x)], x < 8 ? 0 : 1) << x;
    for (int y = 3; y < 6; ++y) EXPECT_EQ(w[size_t(y * 13 + x)], 0);
  }
  // A corner pixel is not repeated by the mirror.
  px.assign(10 * 7, 0);
  px[0] = 255;
  w = WorkOf(10, 7, px, {1, 4, 6, 4, 1});
  EXPECT_EQ((std::vector<int16_t>(w.begin(), w.begin() + 3)), (std::vector<int16_t>{287, 191, 48}));
  EXPECT_EQ((std::vector<int16_t>(w.begin() + 10, w.begin() + 13)), (std::vector<int16_t>{191, 128, 32}));
  // Mixed signs: floored row sums, negative work values.
  px.assign(24 * 7, 0);
  px[3 * 24 + 4] = 255;
  w = WorkOf(24, 7, px, {-1, 4, 9, 4, -1});
  EXPECT_EQ((std::vector<int16_t>(w.begin() + 3 * 24 + 2, w.begin() + 3 * 24 + 7)),
            (std::vector<int16_t>{-82, 326, 734, 326, -82}));
  EXPECT_EQ((std::vector<int16_t>(w.begin() + 24 + 2, w.begin() + 24 + 7)), (std::vector<int16_t>{9, -36, -82, -36, 9}));
  // General size: a flat white image gives 2040 everywhere.
  w = WorkOf(9, 8, std::vector<uint8_t>(72, 255), {1, 6, 15, 20, 15, 6, 1});
  for (int16_t v : w) ASSERT_EQ(v, 2040);
}

// Five taps, tail samples: rows of 45, 93, 139, 16 and 193 under the kernel -7 11 9 11 -7 put
// work row 2 where the two orders of the tail's float sum differ (368, not 369), for one and
// for three channels; every other sample is checked against the model too.
TEST(PyramidLayerDown8u, FiveTapTailSumOrder) {
  const std::vector<int16_t> taps{-7, 11, 9, 11, -7};
  const uint8_t rowValue[7] = {45, 93, 139, 16, 193, 16, 139};
  for (int C : {1, 3}) {
    const int W = 13, H = 7, n = W * C, L = (n + 7) & ~7;
    std::vector<uint8_t> px(size_t(n * H));
    for (int y = 0; y < H; ++y) std::memset(&px[size_t(y * n)], rowValue[y], size_t(n));
    const rymref::Source<uint8_t> src{W, H, C, px};
    std::vector<int16_t> work(size_t(L * H), -1);
    if (C == 1) {
      Spec<1> spec({W, H}, 2.5f, taps);
      rym::LayerDownFilterK5_8u_C1R(px.data(), n, work.data(), spec.tables(), L, {W, H}, 5, 15, 3, 0);
      const std::vector<int16_t> model = rymref::Filter8u(src, spec.kernelCopy());
      for (int y = 0; y < H; ++y)
        for (int j = 0; j < n; ++j) ASSERT_EQ(work[size_t(y * L + j)], model[size_t(y * n + j)]) << C << " " << j << "," << y;
      EXPECT_EQ(model[size_t(2 * n + n - 1)], 368);
    } else {
      Spec<3> spec({W, H}, 2.5f, taps);
      rym::LayerDownFilterK5_8u_C3R(px.data(), n, work.data(), spec.tables(), L, {W, H}, 5, 15, 3, 0);
      const std::vector<int16_t> model = rymref::Filter8u(src, spec.kernelCopy());
      for (int y = 0; y < H; ++y)
        for (int j = 0; j < n; ++j) ASSERT_EQ(work[size_t(y * L + j)], model[size_t(y * n + j)]) << C << " " << j << "," << y;
      EXPECT_EQ(model[size_t(2 * n + n - 1)], 368);
    }
  }
}

// ---- checks -------------------------------------------------------------------------------------

TEST(PyramidLayerDown8u, ChecksInOrderWriteNothing) {
  Spec<1> spec({20, 10}, 2.0f, {1, 4, 6, 4, 1});
  Spec<3> spec3({20, 10}, 2.0f, {1, 4, 6, 4, 1});
  std::vector<uint8_t> src(size_t(64 * 21), 9), dst(size_t(64 * 11), 0xCC);
  const RymSize32 s{20, 10}, d{10, 5};
  struct Case {
    const uint8_t* src;
    int srcStep;
    RymSize32 srcRoi;
    uint8_t* dst;
    int dstStep;
    RymSize32 dstRoi;
    const RymPyramidLayerDownSpec* spec;
    RymResult want;
  };
  RymPyramidLayerDownSpec zeroed{};
  const Case cases[] = {
      {nullptr, 20, s, dst.data(), 10, d, spec.spec, rymErrNullPointer},
      {src.data(), 20, s, dst.data(), 10, d, nullptr, rymErrNullPointer},
      {src.data(), 20, {0, 10}, dst.data(), 10, d, spec.spec, rymErrBadSize},
      {src.data(), 19, s, dst.data(), 10, d, spec.spec, rymErrBadStep},
      {src.data(), 20, s, dst.data(), 9, d, spec.spec, rymErrBadStep},
      {src.data(), 20, s, dst.data(), 10, d, &zeroed, rymErrBadArgument},
      {src.data(), 20, s, dst.data(), 10, d, spec3.spec, rymErrBadSpec},
      {src.data(), 21, {21, 10}, dst.data(), 11, {11, 5}, spec.spec, rymErrBadSize},
      {src.data(), 20, s, dst.data(), 10, {10, 6}, spec.spec, rymErrBadSize},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rymiPyramidLayerDown_8u_C1R(c.src, c.srcStep, c.srcRoi, c.dst, c.dstStep, c.dstRoi, c.spec), c.want);
    for (uint8_t v : dst) ASSERT_EQ(v, 0xCC);
  }
  // A 16u spec on the 8u operation, and the other channel count.
  Spec<1> spec1({20, 10}, 2.0f, {1, 2, 1});
  EXPECT_EQ(rymiPyramidLayerDown_8u_C3R(src.data(), 60, s, dst.data(), 30, d, spec1.spec), rymErrBadSpec);
  int bytes = 0, buf = 0;
  ASSERT_EQ(rymiPyramidLayerDownGetSize_16u_C1R({20, 10}, 2.0f, 3, &bytes, &buf), rymOk);
  rymtest::GuardedBuffer mem(static_cast<size_t>(bytes));
  std::vector<uint8_t> b(static_cast<size_t>(buf));
  RymPyramidLayerDownSpec* s16 = nullptr;
  const int16_t taps[3] = {1, 2, 1};
  ASSERT_EQ(rymiPyramidLayerDownInit_16u_C1R(&s16, {20, 10}, 2.0f, taps, 3, 2, mem.data(), b.data()), rymOk);
  EXPECT_EQ(rymiPyramidLayerDown_8u_C1R(src.data(), 20, s, dst.data(), 10, d, s16), rymErrBadSpec);
  for (uint8_t v : dst) ASSERT_EQ(v, 0xCC);
  // Odd steps are fine for bytes.
  EXPECT_EQ(rymiPyramidLayerDown_8u_C1R(src.data(), 21, s, dst.data(), 11, d, spec.spec), rymOk);
}

}  // namespace
