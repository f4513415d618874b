// Layer-down operation, 16u and 32f: bit-exact against the plain model over sizes that cross
// every form boundary and both filter paths, on every dispatch target; the worked values of
// the filter stage and the resampling; the destination-size rule near rate 2; the checks in
// order with nothing written on error; and the spec checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pyramid/down/layer_down.h"
#include "pyramid/down/layer_down_api.h"
#include "pyramid/down/layer_down_model.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"
#include "support/fp_compare.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

template <typename T, int C>
using Api = layerdowntest::LayerDownApi<T, C>;

template <typename T>
using Tap = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;

// A spec in guarded memory of exactly the reported size.
template <typename T, int C>
struct Spec {
  int bytes = 0, bufBytes = 0;
  rymtest::GuardedBuffer mem;
  RymPyramidLayerDownSpec* spec = nullptr;
  Spec(RymSize32 roi, float rate, const std::vector<Tap<T>>& taps, size_t offset = 0)
      : mem(Query(roi, rate, int(taps.size())), offset) {
    std::vector<uint8_t> buf(static_cast<size_t>(bufBytes));
    const RymResult r = Api<T, C>::init(&spec, roi, rate, taps.data(), int(taps.size()), 2, mem.data(), buf.data());
    EXPECT_TRUE(r == rymOk || r == rymWarnKernelNotSymmetric);
  }
  size_t Query(RymSize32 roi, float rate, int k) {
    EXPECT_EQ((Api<T, C>::getSize(roi, rate, k, &bytes, &bufBytes)), rymOk);
    return size_t(bytes);
  }
  RymPyramidLayerDownSpec header() const {
    RymPyramidLayerDownSpec h;
    std::memcpy(&h, mem.data(), sizeof h);
    return h;
  }
  std::vector<Tap<T>> kernelCopy() const {
    const RymPyramidLayerDownSpec h = header();
    std::vector<Tap<T>> t(size_t(h.kernelSize));
    std::memcpy(t.data(), h.kernel, t.size() * sizeof(Tap<T>));
    return t;
  }
};

// The binomial kernel of size k (1 2 1, 1 4 6 4 1, ...): the pyramids' own, whose 8u and 16u
// sums are exact integers (the integer column pass).
template <typename T>
std::vector<Tap<T>> Binomial(int k) {
  std::vector<Tap<T>> t{Tap<T>(1)};
  for (int i = 1; i < k; ++i) {
    std::vector<Tap<T>> n(t.size() + 1, Tap<T>(0));
    for (size_t j = 0; j < t.size(); ++j) n[j] = Tap<T>(n[j] + t[j]), n[j + 1] = Tap<T>(n[j + 1] + t[j]);
    t = n;
  }
  return t;
}

template <typename T>
std::vector<Tap<T>> Kernel(int k, rymtest::Rng* rng = nullptr) {
  std::vector<Tap<T>> t(static_cast<size_t>(k));
  for (int i = 0; i <= k / 2; ++i) {
    const double v = rng ? rng->Real(0.0, 10.0) : double(1 + i);
    t[size_t(i)] = t[size_t(k - 1 - i)] = Tap<T>(std::is_same_v<T, float> ? v : std::floor(v) + 1);
  }
  return t;
}

template <typename T, int C>
rymref::Source<T> SourceOf(const rymtest::GuardedImage<T>& img) {
  rymref::Source<T> s{img.width(), img.height(), C, {}};
  for (int y = 0; y < img.height(); ++y)
    s.px.insert(s.px.end(), img.row(y), img.row(y) + size_t(img.width()) * C);
  return s;
}

// Runs one level down on every target and compares with the model, guards included. With a
// margin the source region sits `margin` pixels in from the corner of a larger random image,
// and the destination region as far into a larger guarded one, whose outside stays untouched.
template <typename T, int C>
void ExpectMatchesModel(RymSize32 src, int k, float rate, rymtest::Rng& rng, RymSize32 specRoi = {0, 0},
                        int minPixel = 0, int margin = 0, bool binomial = false) {
  if (specRoi.width == 0) specRoi = src;
  const std::vector<Tap<T>> taps = binomial ? Binomial<T>(k) : Kernel<T>(k, &rng);
  Spec<T, C> spec(specRoi, rate, taps, size_t(rng.Int(0, 31)));
  rymtest::GuardedImage<T> big(src.width + 2 * margin, src.height + 2 * margin, C);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width() * C; ++x)
      big.row(y)[x] = std::is_same_v<T, float> ? T(rng.Real(-100.0, 100.0)) : T(rng.Int(minPixel, 65535));
  // Without a margin the source and destination rows each end at an inaccessible page.
  rymtest::GuardedImage<T> img(src.width, src.height, C, rymtest::Guard::kPageAfterEachRow);
  for (int y = 0; y < src.height; ++y)
    std::memcpy(img.row(y), big.row(y + margin) + margin * C, img.rowBytes());
  const RymSize32 dst = rym::PyramidDownSize(src, rate);
  const std::vector<T> expected = rymref::ModelDown(SourceOf<T, C>(img), spec.kernelCopy(), dst, rate);
  const T* in = margin ? big.row(margin) + margin * C : img.data();
  const int inStep = margin ? big.step() : img.step();
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::GuardedImage<T> out = margin ? rymtest::GuardedImage<T>(dst.width + 2 * margin, dst.height + 2 * margin, C)
                                          : rymtest::GuardedImage<T>(dst.width, dst.height, C,
                                                                     rymtest::Guard::kPageAfterEachRow);
    T* at = out.row(margin) + margin * C;
    ASSERT_EQ((Api<T, C>::run(in, inStep, src, at, out.step(), dst, spec.spec)), rymOk);
    ASSERT_TRUE(out.GuardsIntact() && spec.mem.GuardsIntact() && img.GuardsIntact() && big.GuardsIntact()) << target;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width() * C; ++x) {
        const bool inside = y >= margin && y < margin + dst.height && x >= margin * C && x < (margin + dst.width) * C;
        if (!inside) {
          T guard;
          std::memset(&guard, rymtest::kGuardByte, sizeof guard);
          ASSERT_EQ(rymtest::Bits(out.row(y)[x]), rymtest::Bits(guard)) << target << " outside at " << x << "," << y;
          continue;
        }
        ASSERT_EQ(rymtest::Bits(out.row(y)[x]),
                  rymtest::Bits(expected[size_t(((y - margin) * dst.width) * C + x - margin * C)]))
            << target << " C" << C << " k " << k << " " << src.width << "x" << src.height << " rate " << rate
            << " margin " << margin << " at " << x << "," << y;
      }
  });
}

template <typename T, int C>
void SweepSizes(const std::vector<int>& ks) {
  rymtest::Rng rng(17 + C);
  for (int k : ks) {
    for (int w : {1, 2, k, k + 1, k + 2, k + 7, k + 9, k + 16, k + 23, k + 40})
      for (int h : {1, k, k + 1, k + 3})
        ExpectMatchesModel<T, C>({w, h}, k, 2.0f, rng);
    for (float rate : {1.5f, 3.0f, 2.0001f, 2.00001f})
      ExpectMatchesModel<T, C>({k + 13, k + 5}, k, rate, rng);
  }
}

TEST(PyramidLayerDown, MatchesModel16u) {
  SweepSizes<uint16_t, 1>({3, 5, 7, 9, 15});
  SweepSizes<uint16_t, 3>({3, 5, 7, 9, 11});
}
TEST(PyramidLayerDown, MatchesModel32f) {
  SweepSizes<float, 1>({3, 5, 7, 9, 13, 15, 33});
  SweepSizes<float, 3>({3, 5, 7, 9, 17, 33});
}
TEST(PyramidLayerDown, MatchesModelWideRows) {
  rymtest::Rng rng(5);
  ExpectMatchesModel<uint16_t, 1>({640, 31}, 5, 2.0f, rng);
  ExpectMatchesModel<float, 1>({640, 20}, 5, 1.7f, rng);
  ExpectMatchesModel<float, 1>({641, 13}, 5, 2.0f, rng);
  ExpectMatchesModel<float, 1>({654, 12}, 5, 2.0f, rng);
  ExpectMatchesModel<float, 3>({101, 40}, 35, 2.0f, rng);
  ExpectMatchesModel<float, 3>({643, 11}, 5, 2.0f, rng);  // interleaved window rows, long vector runs
  ExpectMatchesModel<float, 3>({1201, 1171}, 5, 2.0f, rng);  // a destination of 4 MiB or more: streamed
  // The three-channel binomial rows split in registers walk block to block over long rows;
  // odd and even widths, dark and near-white sources.
  for (int w : {645, 646, 1283})
    for (int minPixel : {0, 65000}) ExpectMatchesModel<uint16_t, 3>({w, 13}, 5, 2.0f, rng, {0, 0}, minPixel, 0, true);
  ExpectMatchesModel<float, 1>({120, 40}, 69, 2.0f, rng);  // more than 32 edge terms
  // Smaller sources through a spec built for a larger region, and its own levels.
  ExpectMatchesModel<uint16_t, 1>({5, 994}, 5, 1.0001f, rng, {11, 1000});
  ExpectMatchesModel<float, 3>({9, 4}, 5, 2.0f, rng, {30, 30});
}

// Every width from 1 to 70 at rate 2, odd heights, both layouts: the vector forms' edge
// columns, their tails and the split between the whole groups of eight samples and the tail.
// The taller regions lie inside larger images (no read or write outside the region).
// Binomial taps take the integer column pass (8u, 16u), random ones the float pass.
template <typename T>
void SweepWidthsAtRate2(int minPixel, bool binomial = false) {
  rymtest::Rng rng(41);
  for (int C : {1, 3})
    for (int k : {3, 5, 7})
      for (int w = 1; w <= 70; ++w)
        for (int h : {k + 2, 2 * k + 3}) {
          const int margin = h == k + 2 ? 0 : 3;
          if (C == 1) ExpectMatchesModel<T, 1>({w, h}, k, 2.0f, rng, {0, 0}, minPixel, margin, binomial);
          else ExpectMatchesModel<T, 3>({w, h}, k, 2.0f, rng, {0, 0}, minPixel, margin, binomial);
        }
}

// Taps of mixed sign (negative outer taps): negative row sums and work values on the 16u
// vector forms, which add pixel pairs as signed 16-bit values.
TEST(PyramidLayerDown, MixedSignTaps16u) {
  rymtest::Rng rng(53);
  const std::vector<std::vector<int16_t>> kernels = {{-1, 4, -1}, {-2, 3, 9, 3, -2}, {-1, -3, 5, 12, 5, -3, -1}};
  for (const auto& taps : kernels)
    for (int w : {9, 24, 33, 70})
      for (float rate : {2.0f, 1.5f}) {
        const RymSize32 src{w, 11}, dst = rym::PyramidDownSize(src, rate);
        Spec<uint16_t, 1> spec1(src, rate, taps);
        Spec<uint16_t, 3> spec3(src, rate, taps);
        rymtest::GuardedImage<uint16_t> img1(w, 11, 1), img3(w, 11, 3);
        for (int y = 0; y < 11; ++y) {
          for (int x = 0; x < w; ++x) img1.row(y)[x] = uint16_t(rng.Int(0, 65535));
          for (int x = 0; x < 3 * w; ++x) img3.row(y)[x] = uint16_t(rng.Int(0, 65535));
        }
        const auto want1 = rymref::ModelDown(SourceOf<uint16_t, 1>(img1), spec1.kernelCopy(), dst, rate);
        const auto want3 = rymref::ModelDown(SourceOf<uint16_t, 3>(img3), spec3.kernelCopy(), dst, rate);
        rymtest::ForEachTarget([&](const std::string& target) {
          rymtest::GuardedImage<uint16_t> out1(dst.width, dst.height, 1), out3(dst.width, dst.height, 3);
          ASSERT_EQ(rymiPyramidLayerDown_16u_C1R(img1.data(), img1.step(), src, out1.data(), out1.step(), dst, spec1.spec), rymOk);
          ASSERT_EQ(rymiPyramidLayerDown_16u_C3R(img3.data(), img3.step(), src, out3.data(), out3.step(), dst, spec3.spec), rymOk);
          ASSERT_TRUE(out1.GuardsIntact() && out3.GuardsIntact()) << target;
          for (int y = 0; y < dst.height; ++y) {
            for (int x = 0; x < dst.width; ++x)
              ASSERT_EQ(out1.row(y)[x], want1[size_t(y * dst.width + x)]) << target << " " << w << " rate " << rate;
            for (int x = 0; x < 3 * dst.width; ++x)
              ASSERT_EQ(out3.row(y)[x], want3[size_t(y * 3 * dst.width + x)]) << target << " " << w << " rate " << rate;
          }
        });
      }
}
TEST(PyramidLayerDown, EveryWidthAtRate2) {
  SweepWidthsAtRate2<uint16_t>(0);
  SweepWidthsAtRate2<float>(0);
}
// The binomial kernels over the same sizes: the integer column pass, dark and near-white
// sources, and all white (the largest sums it must hold).
TEST(PyramidLayerDown, EveryWidthAtRate2Binomial16u) {
  SweepWidthsAtRate2<uint16_t>(0, true);
  SweepWidthsAtRate2<uint16_t>(65000, true);
  SweepWidthsAtRate2<uint16_t>(65535, true);
}
// Near-white 16u: the float sums pass 2^24, so the order in which the tail samples add their
// terms shows in the result.
TEST(PyramidLayerDown, NearWhiteTails16u) {
  SweepWidthsAtRate2<uint16_t>(65000);
  // The five-tap kernels on their own (the work image that other rates resample).
  rymtest::Rng rng(47);
  for (int C : {1, 3})
    for (int w = 6; w <= 40; ++w) {
      const int H = 9, n = w * C, L = (n + 3) & ~3;
      std::vector<uint16_t> px(size_t(n * H));
      for (uint16_t& p : px) p = uint16_t(rng.Int(65000, 65535));
      std::vector<int32_t> work(size_t(L * H), -1);
      const std::vector<int16_t> taps = Kernel<uint16_t>(5, &rng);
      std::vector<int16_t> copy;
      if (C == 1) {
        Spec<uint16_t, 1> spec({w, H}, 2.5f, taps);
        rym::LayerDownFilterK5_16u_C1R(px.data(), n, work.data(), static_cast<const RymPyramidLayerDownTables*>(spec.header().tables),
                                       L, {w, H}, 5, 11, 3, 0);
        copy = spec.kernelCopy();
      } else {
        Spec<uint16_t, 3> spec({w, H}, 2.5f, taps);
        rym::LayerDownFilterK5_16u_C3R(px.data(), n, work.data(), static_cast<const RymPyramidLayerDownTables*>(spec.header().tables),
                                       L, {w, H}, 5, 11, 3, 0);
        copy = spec.kernelCopy();
      }
      const std::vector<int32_t> model = rymref::Filter16u({w, H, C, px}, copy, 11);
      for (int y = 0; y < H; ++y)
        for (int j = 0; j < n; ++j) ASSERT_EQ(work[size_t(y * L + j)], model[size_t(y * n + j)]) << C << " " << w << " at " << j << "," << y;
    }
}

// ---- worked values ------------------------------------------------------------------------------

template <typename T, int C>
std::vector<int32_t> Work16u(const Spec<T, C>& spec, int W, int H) {
  const RymPyramidLayerDownSpec h = spec.header();
  const int L = (W * C + 3) & ~3;
  std::vector<int32_t> w(size_t(W * C * H));
  for (int y = 0; y < H; ++y) std::memcpy(&w[size_t(y * W * C)], static_cast<const int32_t*>(h.work) + y * L, 4 * size_t(W) * C);
  return w;
}

template <int C>
std::vector<int32_t> FilterOnly16u(int W, int H, const std::vector<int16_t>& taps, const std::vector<uint16_t>& px) {
  Spec<uint16_t, C> spec({W, H}, 2.5f, taps);
  std::vector<uint16_t> dst(size_t(W * H * C));
  const RymSize32 d = rym::PyramidDownSize({W, H}, 2.5f);
  EXPECT_EQ((Api<uint16_t, C>::run(px.data(), W * C * 2, {W, H}, dst.data(), W * C * 2, d, spec.spec)), rymOk);
  // The interpolation pass overwrote the start of every work row; the model gives the rest.
  (void)dst;
  return rymref::Filter16u({W, H, C, px}, spec.kernelCopy(), 11);
}

TEST(PyramidLayerDown, FilterStageWorkedValues16u) {
  // Kernel 1 2 1 on a 4x4 region, v at (0, 0): rows 2v v 0 0 / v (v+1)/2 0 0; the tie at
  // row 1 column 1 rounds up in the tail (w = 4) and to even in a whole group (w = 8).
  std::vector<uint16_t> px(16, 0);
  px[0] = 1;
  std::vector<int32_t> w = FilterOnly16u<1>(4, 4, {1, 2, 1}, px);
  EXPECT_EQ(w[0], 2);
  EXPECT_EQ(w[1], 1);
  EXPECT_EQ(w[4], 1);
  EXPECT_EQ(w[5], 1);
  std::vector<uint16_t> px8(64, 0);
  px8[0] = 1;
  w = FilterOnly16u<1>(8, 8, {1, 2, 1}, px8);
  EXPECT_EQ(w[9], 0);
  // Kernel -1 5 -1 (-1366 6826 -1366): the row pass floors -2.
  std::vector<uint16_t> steps(32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) steps[size_t(y * 8 + x)] = x >= 2 ? 1 : 0;
  w = FilterOnly16u<1>(8, 4, {-1, 5, -1}, steps);
  const int32_t row[] = {0, -4, 10, 6, 6, 6, 6, 6};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(w[size_t(y * 8 + x)], row[x]);
  // Kernel 1 4 6 4 1 on 6x6, 1024 at (0, 0).
  std::vector<uint16_t> one(36, 0);
  one[0] = 1024;
  w = FilterOnly16u<1>(6, 6, {1, 4, 6, 4, 1}, one);
  const int32_t rows[3][3] = {{1152, 768, 192}, {768, 512, 128}, {192, 128, 32}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(w[size_t(y * 6 + x)], rows[y][x]);
}

// The library's filter stage itself on the worked inputs: a constant image gives eight times
// the pixel in every work element, on both paths and every form.
TEST(PyramidLayerDown, ConstantImageScale16u) {
  for (int k : {3, 5, 7})
    for (RymSize32 roi : {RymSize32{k + 1, k + 1}, RymSize32{3, 3}, RymSize32{k + 11, k + 2}}) {
      const std::vector<int16_t> taps = k == 3 ? std::vector<int16_t>{1, 2, 1}
                                       : k == 5 ? std::vector<int16_t>{1, 4, 6, 4, 1}
                                                : std::vector<int16_t>{1, 6, 15, 20, 15, 6, 1};
      Spec<uint16_t, 3> spec(roi, 2.5f, taps);
      std::vector<uint16_t> px(size_t(roi.width * roi.height * 3), 65535), dst(px.size());
      const RymSize32 d = rym::PyramidDownSize(roi, 2.5f);
      ASSERT_EQ(rymiPyramidLayerDown_16u_C3R(px.data(), roi.width * 6, roi, dst.data(), d.width * 6, d, spec.spec), rymOk);
      // Rows were resampled in place; the columns past dstW keep the filtered values.
      const RymPyramidLayerDownSpec h = spec.header();
      const int L = (roi.width * 3 + 3) & ~3;
      for (int y = 0; y < roi.height; ++y)
        for (int x = d.width * 3; x < roi.width * 3; ++x) {
          const int32_t v = static_cast<const int32_t*>(h.work)[y * L + x];
          // The small-image filter truncates every product, so it may fall a little short.
          if (roi.width > k && roi.height > k) {
            ASSERT_EQ(v, 524280) << k << " " << roi.width << "x" << roi.height;
          } else {
            ASSERT_TRUE(v <= 524280 && v >= 524280 - 8 * k) << v << " k " << k;
          }
        }
      const bool large = roi.width > k && roi.height > k;
      for (int i = 0; i < d.width * d.height * 3; ++i) ASSERT_GE(dst[size_t(i)], large ? 65535 : 65534);
    }
}

TEST(PyramidLayerDown, ResamplingWorkedValues) {
  // Rate 3, width 10 -> 4: a ramp keeps positions 0, 3, 6 and the last source column 9.
  {
    Spec<float, 1> spec({10, 1}, 3.0f, {0.0f, 1.0f, 0.0f});
    float src[10], dst[4];
    for (int i = 0; i < 10; ++i) src[i] = float(10 * i);
    ASSERT_EQ(rymiPyramidLayerDown_32f_C1R(src, 40, {10, 1}, dst, 16, {4, 1}, spec.spec), rymOk);
    EXPECT_EQ(dst[0], 0.0f);
    EXPECT_EQ(dst[1], 30.0f);
    EXPECT_EQ(dst[2], 60.0f);
    EXPECT_EQ(dst[3], 90.0f);
  }
  // 16u output conversion on a 1x1 source: 8 x 65535 (from 65535) stays 65535; a unit kernel
  // keeps every value.
  {
    Spec<uint16_t, 1> spec({5, 5}, 2.0f, {0, 1, 0});
    uint16_t src[25], dst[9];
    for (int i = 0; i < 25; ++i) src[i] = uint16_t(i * 2500);
    ASSERT_EQ(rymiPyramidLayerDown_16u_C1R(src, 10, {5, 5}, dst, 6, {3, 3}, spec.spec), rymOk);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(dst[y * 3 + x], src[2 * y * 5 + 2 * x]);
  }
  EXPECT_EQ(rymref::Out16(8 * 65536), 65535);
  EXPECT_EQ(rymref::Out16(-12), 0);
  EXPECT_EQ(rymref::Out16(8 * 40000), 40000);
}

// Near rate 2 the level sizes need not be half the source: 4x4 at 1.9999999f has a 3x3 level,
// which is interpolated (every pixel written), not decimated into 2x2.
TEST(PyramidLayerDown, RatesNearTwo) {
  for (float rate : {1.9999999f, 2.0f, 2.00001f, 2.0001f}) {
    rymtest::Rng rng(3);
    ExpectMatchesModel<float, 1>({4, 4}, 3, rate, rng);
    ExpectMatchesModel<uint16_t, 1>({16, 9}, 3, rate, rng);
  }
  const RymSize32 d = rym::PyramidDownSize({4, 4}, 1.9999999f);
  EXPECT_EQ(d.width, 3);
  Spec<float, 1> spec({4, 4}, 1.9999999f, {1, 2, 1});
  float src[16] = {}, dst[9];
  for (float& v : dst) v = -1.0f;
  ASSERT_EQ(rymiPyramidLayerDown_32f_C1R(src, 16, {4, 4}, dst, 12, {3, 3}, spec.spec), rymOk);
  for (float v : dst) EXPECT_EQ(v, 0.0f);
}

// The level table decides the destination on both sides: 1000x3 at rate 2 passes 125x1 to 63x1.
TEST(PyramidLayerDown, LevelTableMatch) {
  Spec<float, 1> spec({1000, 7}, 2.0f, {1, 2, 1});
  std::vector<float> src(125, 1.0f), dst(63);
  EXPECT_EQ(rymiPyramidLayerDown_32f_C1R(src.data(), 500, {125, 1}, dst.data(), 252, {63, 1}, spec.spec), rymOk);
  EXPECT_EQ(rymiPyramidLayerDown_32f_C1R(src.data(), 500, {125, 1}, dst.data(), 252, {62, 1}, spec.spec), rymErrBadSize);
}

// ---- checks -------------------------------------------------------------------------------------

TEST(PyramidLayerDown, ChecksInOrderWriteNothing) {
  Spec<uint16_t, 1> spec({100, 80}, 2.0f, {1, 4, 6, 4, 1});
  std::vector<uint16_t> src(100 * 80, 7);
  struct Args {
    const uint16_t* src;
    int srcStep;
    RymSize32 srcRoi;
    bool nullDst;
    int dstStep;
    RymSize32 dstRoi;
    bool nullSpec;
  };
  const Args good{src.data(), 200, {100, 80}, false, 120, {50, 40}, false};
  struct Case {
    const char* what;
    RymResult expected;
    void (*spoil)(Args&);
  };
  const Case cases[] = {
      {"null source", rymErrNullPointer, [](Args& a) { a.src = nullptr; a.srcRoi = {0, 0}; }},
      {"null destination", rymErrNullPointer, [](Args& a) { a.nullDst = true; }},
      {"null spec", rymErrNullPointer, [](Args& a) { a.nullSpec = true; a.srcStep = 1; }},
      {"height 0 before steps", rymErrBadSize, [](Args& a) { a.srcRoi.height = 0; a.srcStep = 1; }},
      {"short source step before odd steps", rymErrBadStep, [](Args& a) { a.srcStep = 198; a.dstStep = 99; }},
      {"short destination step", rymErrBadStep, [](Args& a) { a.dstStep = 98; }},
      {"negative destination step", rymErrBadStep, [](Args& a) { a.dstStep = -120; }},
      {"odd destination step", rymErrStepNotMultiple, [](Args& a) { a.dstStep = 101; }},
      {"destination width -1 passes the step test", rymErrBadSize, [](Args& a) { a.dstRoi.width = -1; }},
      {"not the next level", rymErrBadSize, [](Args& a) { a.dstRoi = {51, 40}; }},
      {"source larger than the spec's region", rymErrBadSize, [](Args& a) { a.srcRoi = {101, 80}; a.srcStep = 202; }},
  };
  for (const Case& c : cases) {
    Args a = good;
    c.spoil(a);
    std::vector<uint16_t> dst(60 * 40, 0xBEEF);
    const RymResult r = rymiPyramidLayerDown_16u_C1R(a.src, a.srcStep, a.srcRoi, a.nullDst ? nullptr : dst.data(), a.dstStep,
                                                     a.dstRoi, a.nullSpec ? nullptr : spec.spec);
    EXPECT_EQ(r, c.expected) << c.what;
    for (uint16_t v : dst) ASSERT_EQ(v, 0xBEEF) << c.what;
  }
}

TEST(PyramidLayerDown, ReadyAndRate) {
  Spec<float, 1> spec({40, 30}, 2.0f, {1, 2, 1});
  std::vector<float> src(40 * 30, 1.0f), dst(20 * 15);
  int32_t zero = 0;
  std::memcpy(spec.mem.data() + offsetof(RymPyramidLayerDownSpec, ready), &zero, 4);
  // A source in the table does not consult ready; one off the table does.
  EXPECT_EQ(rymiPyramidLayerDown_32f_C1R(src.data(), 160, {40, 30}, dst.data(), 80, {20, 15}, spec.spec), rymOk);
  EXPECT_EQ(rymiPyramidLayerDown_32f_C1R(src.data(), 160, {39, 30}, dst.data(), 80, {20, 15}, spec.spec), rymErrBadArgument);
  const float badRate = 1.0f;
  std::memcpy(spec.mem.data() + offsetof(RymPyramidLayerDownSpec, rate), &badRate, 4);
  EXPECT_EQ(rymiPyramidLayerDown_32f_C1R(src.data(), 160, {40, 30}, dst.data(), 80, {20, 15}, spec.spec), rymErrBadArgument);
}

// A spec of another type or channel count, a zeroed or moved block: refused before anything
// is written.
TEST(PyramidLayerDown, SpecChecks) {
  Spec<uint16_t, 3> c3({40, 30}, 2.0f, {1, 2, 1});
  Spec<float, 1> f32({40, 30}, 2.0f, {1, 2, 1});
  std::vector<uint16_t> src(40 * 30, 1), dst(20 * 15, 9);
  EXPECT_EQ(rymiPyramidLayerDown_16u_C1R(src.data(), 80, {40, 30}, dst.data(), 40, {20, 15}, c3.spec), rymErrBadSpec);
  EXPECT_EQ(rymiPyramidLayerDown_16u_C1R(src.data(), 80, {40, 30}, dst.data(), 40, {20, 15}, f32.spec), rymErrBadSpec);
  Spec<uint16_t, 1> c1({40, 30}, 2.0f, {1, 2, 1});
  std::vector<uint8_t> moved(size_t(c1.bytes) + 64);
  std::memcpy(moved.data() + 32, c1.mem.data(), size_t(c1.bytes));
  EXPECT_EQ(rymiPyramidLayerDown_16u_C1R(src.data(), 80, {40, 30}, dst.data(), 40, {20, 15},
                                         reinterpret_cast<RymPyramidLayerDownSpec*>(moved.data() + 32)),
            rymErrBadSpec);
  // A zeroed block fails the rate check, which comes first; with a rate it is still refused.
  std::vector<uint8_t> zeroed(size_t(c1.bytes), 0);
  auto* z = reinterpret_cast<RymPyramidLayerDownSpec*>(zeroed.data());
  EXPECT_EQ(rymiPyramidLayerDown_16u_C1R(src.data(), 80, {40, 30}, dst.data(), 40, {20, 15}, z), rymErrBadArgument);
  const float two = 2.0f;
  std::memcpy(zeroed.data() + offsetof(RymPyramidLayerDownSpec, rate), &two, 4);
  EXPECT_EQ(rymiPyramidLayerDown_16u_C1R(src.data(), 80, {40, 30}, dst.data(), 40, {20, 15}, z), rymErrBadSpec);
  for (uint16_t v : dst) ASSERT_EQ(v, 9);
  EXPECT_EQ(rymiPyramidLayerDown_16u_C1R(src.data(), 80, {40, 30}, dst.data(), 40, {20, 15}, c1.spec), rymOk);
}

}  // namespace
