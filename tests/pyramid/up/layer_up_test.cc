// Layer-up operations: the worked examples, the checks in order, the refusal of a spec of
// another form or too small for the call, and bit-exact agreement with the scalar model over
// rates, kernels and sizes, with guard bytes around destination and block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "pyramid/levels/level_sizes.h"
#include "pyramid/up/layer_up_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;

template <typename E> struct Api;
template <> struct Api<uint8_t> {
  using Tap = int16_t;
  static RymResult GetSize(int c, RymSize32 roi, float rate, int k, int* s) {
    return c == 1 ? rymiPyramidLayerUpGetSize_8u_C1R(roi, rate, k, s) : rymiPyramidLayerUpGetSize_8u_C3R(roi, rate, k, s);
  }
  static RymResult Init(int c, RymPyramidLayerUpSpec** p, RymSize32 roi, float rate, const Tap* t, int k, uint8_t* m) {
    return c == 1 ? rymiPyramidLayerUpInit_8u_C1R(p, roi, rate, t, k, 2, m) : rymiPyramidLayerUpInit_8u_C3R(p, roi, rate, t, k, 2, m);
  }
  static RymResult Run(int c, const uint8_t* s, int ss, RymSize32 sr, uint8_t* d, int ds, RymSize32 dr, const RymPyramidLayerUpSpec* p) {
    return c == 1 ? rymiPyramidLayerUp_8u_C1R(s, ss, sr, d, ds, dr, p) : rymiPyramidLayerUp_8u_C3R(s, ss, sr, d, ds, dr, p);
  }
};
template <> struct Api<uint16_t> {
  using Tap = int16_t;
  static RymResult GetSize(int c, RymSize32 roi, float rate, int k, int* s) {
    return c == 1 ? rymiPyramidLayerUpGetSize_16u_C1R(roi, rate, k, s) : rymiPyramidLayerUpGetSize_16u_C3R(roi, rate, k, s);
  }
  static RymResult Init(int c, RymPyramidLayerUpSpec** p, RymSize32 roi, float rate, const Tap* t, int k, uint8_t* m) {
    return c == 1 ? rymiPyramidLayerUpInit_16u_C1R(p, roi, rate, t, k, 2, m) : rymiPyramidLayerUpInit_16u_C3R(p, roi, rate, t, k, 2, m);
  }
  static RymResult Run(int c, const uint16_t* s, int ss, RymSize32 sr, uint16_t* d, int ds, RymSize32 dr, const RymPyramidLayerUpSpec* p) {
    return c == 1 ? rymiPyramidLayerUp_16u_C1R(s, ss, sr, d, ds, dr, p) : rymiPyramidLayerUp_16u_C3R(s, ss, sr, d, ds, dr, p);
  }
};
template <> struct Api<float> {
  using Tap = float;
  static RymResult GetSize(int c, RymSize32 roi, float rate, int k, int* s) {
    return c == 1 ? rymiPyramidLayerUpGetSize_32f_C1R(roi, rate, k, s) : rymiPyramidLayerUpGetSize_32f_C3R(roi, rate, k, s);
  }
  static RymResult Init(int c, RymPyramidLayerUpSpec** p, RymSize32 roi, float rate, const Tap* t, int k, uint8_t* m) {
    return c == 1 ? rymiPyramidLayerUpInit_32f_C1R(p, roi, rate, t, k, 2, m) : rymiPyramidLayerUpInit_32f_C3R(p, roi, rate, t, k, 2, m);
  }
  static RymResult Run(int c, const float* s, int ss, RymSize32 sr, float* d, int ds, RymSize32 dr, const RymPyramidLayerUpSpec* p) {
    return c == 1 ? rymiPyramidLayerUp_32f_C1R(s, ss, sr, d, ds, dr, p) : rymiPyramidLayerUp_32f_C3R(s, ss, sr, d, ds, dr, p);
  }
};

// A spec in a guarded block of exactly the reported size.
template <typename E>
struct Spec {
  std::unique_ptr<GuardedBuffer> block;
  RymPyramidLayerUpSpec* spec = nullptr;
  Spec(int c, RymSize32 roi, float rate, const std::vector<typename Api<E>::Tap>& taps, size_t offset = 0) {
    int size = 0;
    EXPECT_EQ(Api<E>::GetSize(c, roi, rate, int(taps.size()), &size), rymOk);
    block = std::make_unique<GuardedBuffer>(size_t(size), offset);
    const RymResult r = Api<E>::Init(c, &spec, roi, rate, taps.data(), int(taps.size()), block->data());
    EXPECT_TRUE(r == rymOk || r == rymWarnKernelNotSymmetric);
  }
  // The header read through a copy (the block may be misaligned).
  RymPyramidLayerUpSpec Header() const {
    RymPyramidLayerUpSpec h;
    std::memcpy(&h, spec, sizeof(h));
    return h;
  }
  std::vector<float> StoredTaps() const {
    const RymPyramidLayerUpSpec h = Header();
    std::vector<float> t(size_t(h.kernelSize));
    for (int j = 0; j < h.kernelSize; ++j)
      t[j] = sizeof(E) == 4 ? static_cast<const float*>(h.kernel)[j]
                            : float(static_cast<const int16_t*>(h.kernel)[j]);
    return t;
  }
};

// Runs one call from and into rows that each end at an inaccessible page; returns the packed
// result.
template <typename E>
std::vector<E> Up(const Spec<E>& s, int c, const std::vector<E>& src, RymSize32 sr, RymSize32 dr,
                  RymResult expected = rymOk) {
  const GuardedImage<E> in = rymtest::PageGuardedCopy(src.data(), ptrdiff_t(sizeof(E)) * sr.width * c, sr.width,
                                                      sr.height, c);
  GuardedImage<E> out(dr.width, dr.height, c, rymtest::Guard::kPageAfterEachRow);
  EXPECT_EQ(Api<E>::Run(c, in.data(), in.step(), sr, out.data(), out.step(), dr, s.spec), expected);
  EXPECT_TRUE(out.GuardsIntact());
  EXPECT_TRUE(s.block->GuardsIntact());
  std::vector<E> got(size_t(dr.width) * dr.height * c);
  for (int y = 0; y < dr.height; ++y) std::memcpy(&got[size_t(y) * dr.width * c], out.row(y), out.rowBytes());
  return got;
}

TEST(LayerUp, FractionalRateWorkedExample32f) {
  const float a = 10, b = 20, cc = 50;
  Spec<float> s(1, {3, 2}, 1.5f, {1, 2, 1});
  const std::vector<float> got = Up<float>(s, 1, {a, b, cc, a, b, cc}, {3, 2}, {4, 3});
  const float row[4] = {a, 0.4f * a + 0.6f * b, 0.6f * b + 0.4f * cc, cc};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(got[y * 4 + x], row[x], 1e-4f) << x << "," << y;
}

TEST(LayerUp, RateTwoIsTheClassicDoubling) {
  std::vector<float> src(16);
  for (int i = 0; i < 16; ++i) src[i] = float((i * 37) % 11);
  Spec<float> s(1, {4, 4}, 2.0f, {1, 4, 6, 4, 1});
  const std::vector<float> got = Up<float>(s, 1, src, {4, 4}, {8, 8});
  auto S = [&](int x, int y) { return src[rymtest::RefBorderIndex(y, 4, 3) * 4 + rymtest::RefBorderIndex(x, 4, 3)]; };
  auto axis = [](auto f, int o) {  // the 1-D doubling at output o
    const int m = o / 2;
    return o % 2 == 0 ? (f(m - 1) + 6 * f(m) + f(m + 1)) / 8 : (f(m) + f(m + 1)) / 2;
  };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const float want = axis([&](int sy) { return axis([&](int sx) { return S(sx, sy); }, x); }, y);
      EXPECT_NEAR(got[y * 8 + x], want, 1e-4f);
    }
  // 1x1 to 2x2 keeps the pixel, in every type.
  Spec<float> s1(1, {1, 1}, 2.0f, {1, 4, 6, 4, 1});
  for (float v : Up<float>(s1, 1, {7.25f}, {1, 1}, {2, 2})) EXPECT_NEAR(v, 7.25f, 1e-5f);
  Spec<uint8_t> s8(1, {1, 1}, 2.0f, {1, 4, 6, 4, 1});
  for (uint8_t v : Up<uint8_t>(s8, 1, {201}, {1, 1}, {2, 2})) EXPECT_EQ(v, 201);
}

// Rate 5 with 1 2 1 leaves positions no sample reaches at 0, in every type.
template <typename E>
void CheckUnreached() {
  Spec<E> s(1, {2, 2}, 5.0f, {1, 2, 1});
  const std::vector<E> got = Up<E>(s, 1, std::vector<E>(4, E(90)), {2, 2}, {10, 10});
  const int row[10] = {90, 90, 0, 0, 90, 90, 90, 0, 0, 90};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool zeroRow = y == 2 || y == 3 || y == 7 || y == 8;
      EXPECT_NEAR(double(got[y * 10 + x]), zeroRow ? 0 : row[x], 1e-3) << x << "," << y;
    }
}
TEST(LayerUp, UnreachedPositionsAreZero) {
  CheckUnreached<float>();
  CheckUnreached<uint16_t>();
  CheckUnreached<uint8_t>();
}

TEST(LayerUp, Rounding8u) {
  // Negative taps: undershoot and overshoot clamp; the midpoint 127.5 rounds up.
  Spec<uint8_t> s(1, {6, 3}, 2.0f, {-1, 2, 6, 2, -1});
  std::vector<uint8_t> src;
  for (int y = 0; y < 3; ++y) src.insert(src.end(), {0, 0, 0, 255, 255, 255});
  const std::vector<uint8_t> got = Up<uint8_t>(s, 1, src, {6, 3}, {12, 6});
  const std::vector<uint8_t> row = {0, 0, 0, 0, 0, 128, 255, 255, 255, 255, 255, 255};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(std::vector<uint8_t>(got.begin() + y * 12, got.begin() + y * 12 + 12), row);
  // Weights summing to zero at every odd position give 0 there.
  Spec<uint8_t> z(1, {5, 5}, 2.0f, {-1, 0, 6, 0, -1});
  const std::vector<uint8_t> g2 = Up<uint8_t>(z, 1, std::vector<uint8_t>(25, 100), {5, 5}, {10, 10});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (x % 2 || y % 2) {
        EXPECT_EQ(g2[y * 10 + x], 0) << x << "," << y;
      }
  // One source row to two rows: both rows equal.
  Spec<uint8_t> one(1, {5, 1}, 2.0f, {1, 4, 6, 4, 1});
  const std::vector<uint8_t> g3 = Up<uint8_t>(one, 1, {10, 50, 90, 20, 200}, {5, 1}, {10, 2});
  EXPECT_EQ(std::vector<uint8_t>(g3.begin(), g3.begin() + 10), std::vector<uint8_t>(g3.begin() + 10, g3.end()));
  // Rate 1.01: 20x20 of 200 to 21x21 stays 200.
  Spec<uint8_t> r(1, {20, 20}, 1.01f, {1, 4, 6, 4, 1});
  for (uint8_t v : Up<uint8_t>(r, 1, std::vector<uint8_t>(400, 200), {20, 20}, {21, 21})) ASSERT_EQ(v, 200);
}

TEST(LayerUp, UniformStaysUniform8u) {
  for (float rate : {1.01f, 1.5f, 2.0f, 2.5f, 4.0f})
    for (int v : {0, 1, 77, 255}) {
      Spec<uint8_t> s(1, {5, 4}, rate, {1, 4, 6, 4, 1});
      const rym::SideRange uw = rym::PyramidUpSide(5, rate), uh = rym::PyramidUpSide(4, rate);
      for (int64_t dw = uw.smallest; dw <= uw.largest; ++dw)
        for (int64_t dh = uh.smallest; dh <= uh.largest; ++dh)
          for (uint8_t got : Up<uint8_t>(s, 1, std::vector<uint8_t>(20, uint8_t(v)), {5, 4}, {int(dw), int(dh)}))
            ASSERT_EQ(got, v) << rate << " " << dw << "x" << dh;
    }
}

TEST(LayerUp, TruncationAndClamp16u) {
  // Negative taps push values past both ends; they clamp.
  Spec<uint16_t> s(1, {6, 1}, 2.0f, {-1, 2, 6, 2, -1});
  const std::vector<uint16_t> got = Up<uint16_t>(s, 1, {0, 0, 0, 65535, 65535, 65535}, {6, 1}, {12, 2});
  EXPECT_EQ(got[4], 0);
  EXPECT_EQ(got[7], 65535);
}

template <typename E>
void CheckArguments() {
  const int c = 1;
  Spec<E> s(c, {4, 4}, 2.0f, {1, 4, 6, 4, 1});
  GuardedImage<E> in(4, 4, c), out(9, 9, c);
  const int es = int(sizeof(E));
  const int ss = in.step(), ds = out.step();
  struct Case {
    bool nullSrc, nullDst, nullSpec;
    RymSize32 sr;
    int srcStep, dstStep;
    RymSize32 dr;
    RymResult expected;
  } cases[] = {
      {true, false, false, {0, 4}, 0, 0, {0, 0}, rymErrNullPointer},
      {false, true, false, {4, 4}, ss, ds, {8, 8}, rymErrNullPointer},
      {false, false, true, {4, 4}, ss, ds, {8, 8}, rymErrNullPointer},
      {false, false, false, {4, 0}, 0, 0, {8, 8}, rymErrBadSize},
      {false, false, false, {4, 4}, 4 * es - 1, 0, {0, 0}, rymErrBadStep},
      {false, false, false, {4, 4}, ss, 8 * es - 1, {8, 8}, rymErrBadStep},
      {false, false, false, {4, 4}, ss, ds, {9, 8}, rymErrBadSize},
      {false, false, false, {4, 4}, ss, ds, {8, 9}, rymErrBadSize},
      {false, false, false, {4, 4}, ss, ds, {6, 8}, rymErrBadSize},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Api<E>::Run(c, k.nullSrc ? nullptr : in.data(), k.srcStep, k.sr, k.nullDst ? nullptr : out.data(),
                          k.dstStep, k.dr, k.nullSpec ? nullptr : s.spec),
              k.expected);
  }
  if (sizeof(E) > 1) {
    EXPECT_EQ(Api<E>::Run(c, in.data(), ss + 1, {4, 4}, out.data(), ds, {8, 8}, s.spec), rymErrStepNotMultiple);
    EXPECT_EQ(Api<E>::Run(c, in.data(), ss, {4, 4}, out.data(), ds + 1, {8, 8}, s.spec), rymErrStepNotMultiple);
  }
  // A NaN rate (Init lets it through) and a rate of 1 are refused.
  Spec<E> nan(c, {4, 4}, std::nanf(""), {1, 2, 1});
  EXPECT_EQ(Api<E>::Run(c, in.data(), ss, {4, 4}, out.data(), ds, {8, 8}, nan.spec), rymErrBadArgument);
  s.spec->rate = 1.0f;
  EXPECT_EQ(Api<E>::Run(c, in.data(), ss, {4, 4}, out.data(), ds, {8, 8}, s.spec), rymErrBadArgument);
  EXPECT_TRUE(out.GuardsIntact());
  for (int y = 0; y < 9; ++y)
    for (int b = 0; b < int(out.rowBytes()); ++b) ASSERT_EQ(reinterpret_cast<uint8_t*>(out.row(y))[b], rymtest::kGuardByte);
}
TEST(LayerUp, ChecksInOrderWriteNothing) {
  CheckArguments<uint8_t>();
  CheckArguments<uint16_t>();
  CheckArguments<float>();
}

// A spec of another type or channel count, a moved block, or a call larger than the block.
TEST(LayerUp, RefusesMismatchedSpecs) {
  GuardedImage<uint8_t> in(8, 8, 3), out(16, 16, 3);
  Spec<uint8_t> c1(1, {8, 8}, 2.0f, {1, 4, 6, 4, 1});
  EXPECT_EQ(rymiPyramidLayerUp_8u_C3R(in.data(), in.step(), {8, 8}, out.data(), out.step(), {16, 16}, c1.spec),
            rymErrBadSpec);
  Spec<uint16_t> u16(3, {8, 8}, 2.0f, {1, 4, 6, 4, 1});
  EXPECT_EQ(rymiPyramidLayerUp_8u_C3R(in.data(), in.step(), {8, 8}, out.data(), out.step(), {16, 16}, u16.spec),
            rymErrBadSpec);
  Spec<uint8_t> c3(3, {8, 8}, 2.0f, {1, 4, 6, 4, 1});
  std::vector<uint8_t> moved(c3.block->size() + 64);
  std::memcpy(moved.data() + 32, c3.block->data(), c3.block->size());
  EXPECT_EQ(rymiPyramidLayerUp_8u_C3R(in.data(), in.step(), {8, 8}, out.data(), out.step(), {16, 16},
                                      reinterpret_cast<RymPyramidLayerUpSpec*>(moved.data() + 32)),
            rymErrBadSpec);
  // Too small: a spec for 4x4 at rate 10 covers 40x40 destinations; a 4x4 spec at rate 2 used
  // with a larger source does not.
  Spec<uint8_t> small(3, {4, 4}, 2.0f, {1, 4, 6, 4, 1});
  EXPECT_EQ(rymiPyramidLayerUp_8u_C3R(in.data(), in.step(), {8, 8}, out.data(), out.step(), {16, 16}, small.spec),
            rymErrBadSize);
  EXPECT_EQ(rymiPyramidLayerUp_8u_C3R(in.data(), in.step(), {4, 4}, out.data(), out.step(), {8, 8}, small.spec), rymOk);
  Spec<uint8_t> fast(1, {4, 4}, 10.0f, {1, 2, 1});
  GuardedImage<uint8_t> a(4, 4), b(40, 40);
  EXPECT_EQ(rymiPyramidLayerUp_8u_C1R(a.data(), a.step(), {4, 4}, b.data(), b.step(), {40, 40}, fast.spec), rymOk);
  EXPECT_TRUE(fast.block->GuardsIntact());
  EXPECT_TRUE(b.GuardsIntact());
}

template <typename E>
void CheckAgainstModel(uint32_t seed) {
  std::mt19937 rng(seed);
  const float rates[] = {1.01f, 1.5f, 2.0f, 2.5f, 3.0f, 5.0f, 10.0f};
  const std::vector<std::vector<int>> kernels = {
      {1, 2, 1}, {1, 4, 6, 4, 1}, {0, 1, 2, 1, 0}, {-1, 2, 6, 2, -1}, {1, 3, 5, 7, 5, 3, 1}, {-1, 0, 3, 8, 9, 8, 3, 0, -1}};
  const RymSize32 sizes[] = {{1, 1}, {2, 3}, {5, 1}, {7, 4}, {17, 13}};
  for (int c : {1, 3})
    for (float rate : rates)
      for (const auto& kern : kernels)
        for (RymSize32 sr : sizes) {
          std::vector<typename Api<E>::Tap> taps(kern.begin(), kern.end());
          Spec<E> s(c, sr, rate, taps, rng() % 32);
          std::vector<E> src(size_t(sr.width) * sr.height * c);
          const int top = sizeof(E) == 4 ? 1000 : sizeof(E) == 2 ? 65536 : 256;
          for (E& v : src) v = E(rng() % top);
          const rym::SideRange uw = rym::PyramidUpSide(sr.width, rate), uh = rym::PyramidUpSide(sr.height, rate);
          // Every destination of the up range for small sources; its corners for the large.
          for (int64_t dw = uw.smallest; dw <= uw.largest; ++dw)
            for (int64_t dh = uh.smallest; dh <= uh.largest; ++dh) {
              const bool corner = (dw == uw.smallest || dw == uw.largest) && (dh == uh.smallest || dh == uh.largest);
              if (sr.width * sr.height > 40 && !corner) continue;
              const RymSize32 dr{int(dw), int(dh)};
              const std::vector<E> got = Up<E>(s, c, src, sr, dr);
              const std::vector<E> want =
                  rymtest::RefLayerUp<E>(src, sr.width, sr.height, c, dr.width, dr.height, s.StoredTaps(), rate);
              ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(E)))
                  << "c " << c << " rate " << rate << " k " << kern.size() << " src " << sr.width << "x"
                  << sr.height << " dst " << dw << "x" << dh;
            }
        }
}
TEST(LayerUp, BitExactAgainstModel) {
  CheckAgainstModel<float>(1);
  CheckAgainstModel<uint16_t>(2);
  CheckAgainstModel<uint8_t>(3);
}

TEST(LayerUp, ThreeChannelsEqualThreeSingleChannelRuns) {
  std::mt19937 rng(9);
  const RymSize32 sr{9, 7}, dr{19, 15};
  std::vector<uint8_t> src3(size_t(sr.width) * sr.height * 3);
  for (uint8_t& v : src3) v = uint8_t(rng());
  Spec<uint8_t> s3(3, sr, 2.2f, {1, 4, 6, 4, 1}), s1(1, sr, 2.2f, {1, 4, 6, 4, 1});
  const std::vector<uint8_t> got3 = Up<uint8_t>(s3, 3, src3, sr, dr);
  for (int c = 0; c < 3; ++c) {
    std::vector<uint8_t> plane(size_t(sr.width) * sr.height);
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = src3[i * 3 + c];
    const std::vector<uint8_t> got1 = Up<uint8_t>(s1, 1, plane, sr, dr);
    for (size_t i = 0; i < got1.size(); ++i) ASSERT_EQ(got3[i * 3 + c], got1[i]) << i;
  }
}

// Every dispatch target gives the model's bits: destination rows of 1 to 450 elements cross
// every vector width and tail, at integer rates wide enough for whole vectors of samples; the 8u fractional terms, the 16u clamp and negative taps are in.
template <typename E>
void CheckEveryTarget(uint32_t seed) {
  struct Case {
    int c;
    RymSize32 sr;
    float rate;
    std::vector<int> taps;
  };
  const Case cases[] = {
      {1, {1, 3}, 2.0f, {1, 4, 6, 4, 1}},       {1, {13, 5}, 2.0f, {1, 4, 6, 4, 1}},
      {1, {33, 4}, 1.5f, {-1, 2, 6, 2, -1}},     {1, {22, 3}, 3.0f, {1, 2, 1}},
      {3, {11, 4}, 1.5f, {1, 4, 6, 4, 1}},       {3, {17, 3}, 2.0f, {-1, 0, 3, 8, 9, 8, 3, 0, -1}},
      {1, {31, 6}, 1.01f, {1, 3, 5, 7, 5, 3, 1}}, {3, {6, 2}, 2.5f, {0, 1, 2, 1, 0}},
      {1, {40, 3}, 2.0f, {1, 4, 6, 4, 1}},       {1, {37, 2}, 3.0f, {-1, 2, 6, 2, -1}},
      {1, {45, 2}, 10.0f, {0, 1, 2, 1, 0}},
  };
  // A 41-tap kernel: more samples reach a row than the fused row sum holds, and the 8u
  // integer-rate spread gives way to the general one.
  std::vector<int> wide(41);
  for (int j = 0; j < 41; ++j) wide[j] = 1 + (j < 20 ? j : 40 - j) % 7;
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({1, {9, 30}, 1.01f, wide});
  all.push_back({3, {12, 5}, 2.0f, wide});
  std::mt19937 rng(seed);
  for (const Case& k : all) {
    std::vector<typename Api<E>::Tap> taps(k.taps.begin(), k.taps.end());
    Spec<E> s(k.c, k.sr, k.rate, taps, rng() % 32);
    std::vector<E> src(size_t(k.sr.width) * k.sr.height * k.c);
    for (E& v : src) v = sizeof(E) == 4 ? E(int(rng() % 2001) - 1000) * E(0.37) : E(rng() % (sizeof(E) == 2 ? 65536 : 256));
    const rym::SideRange uw = rym::PyramidUpSide(k.sr.width, k.rate), uh = rym::PyramidUpSide(k.sr.height, k.rate);
    for (const RymSize32 dr : {RymSize32{int(uw.smallest), int(uh.largest)}, RymSize32{int(uw.largest), int(uh.smallest)}}) {
      const std::vector<E> want =
          rymtest::RefLayerUp<E>(src, k.sr.width, k.sr.height, k.c, dr.width, dr.height, s.StoredTaps(), k.rate);
      rymtest::ForEachTarget([&](const std::string& target) {
        const std::vector<E> got = Up<E>(s, k.c, src, k.sr, dr);
        ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(E)))
            << target << " c " << k.c << " rate " << k.rate << " src " << k.sr.width << "x" << k.sr.height
            << " dst " << dr.width << "x" << dr.height;
      });
    }
  }
}
TEST(LayerUp, EveryTargetMatchesModel) {
  CheckEveryTarget<float>(11);
  CheckEveryTarget<uint16_t>(12);
  CheckEveryTarget<uint8_t>(13);
}

// Zeros keep the stated signs on every target: a fused step from +0 turns an exact -0
// product into +0, and sums of zeros stay +0 (a source of -0 runs with a few values between).
TEST(LayerUp, SignedZerosEveryTarget32f) {
  for (int c : {1, 3})
    for (const std::vector<float>& taps : {std::vector<float>{1, 4, 6, 4, 1}, std::vector<float>{-1, 2, 6, 2, -1}}) {
      const RymSize32 sr{37, 5};
      std::vector<float> src(size_t(sr.width) * sr.height * c, -0.0f);
      for (size_t i = 0; i < src.size(); i += 23) src[i] = float(int(i % 7) - 3);
      Spec<float> s(c, sr, 2.0f, taps);
      const std::vector<float> want = rymtest::RefLayerUp<float>(src, sr.width, sr.height, c, 74, 10, s.StoredTaps(), 2.0f);
      rymtest::ForEachTarget([&](const std::string& target) {
        const std::vector<float> got = Up<float>(s, c, src, sr, {74, 10});
        ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(float))) << target << " c " << c;
      });
    }
}

// One call on a region at (off, off) inside larger source and destination images whose
// other pixels hold a pattern: the call reads only its region (its borders mirror inside
// it) and writes only its destination region. Returns the destination region, packed.
template <typename E>
std::vector<E> UpInside(const Spec<E>& s, int c, const std::vector<E>& src, RymSize32 sr, RymSize32 dr, int off) {
  GuardedImage<E> in(sr.width + 2 * off, sr.height + 2 * off, c), out(dr.width + 2 * off, dr.height + 2 * off, c);
  for (int y = 0; y < in.height(); ++y)
    for (int e = 0; e < in.width() * c; ++e) in.row(y)[e] = E(7 + (e * 5 + y * 3) % 200);
  for (int y = 0; y < sr.height; ++y)
    std::memcpy(in.row(y + off) + off * c, &src[size_t(y) * sr.width * c], sizeof(E) * sr.width * c);
  for (int y = 0; y < out.height(); ++y)
    for (int e = 0; e < out.width() * c; ++e) out.row(y)[e] = E(99);
  EXPECT_EQ(Api<E>::Run(c, in.row(off) + off * c, in.step(), sr, out.row(off) + off * c, out.step(), dr, s.spec), rymOk);
  EXPECT_TRUE(out.GuardsIntact());
  std::vector<E> got(size_t(dr.width) * dr.height * c);
  for (int y = 0; y < out.height(); ++y)
    for (int e = 0; e < out.width() * c; ++e) {
      const bool inside = y >= off && y < off + dr.height && e >= off * c && e < (off + dr.width) * c;
      if (inside) got[size_t(y - off) * dr.width * c + size_t(e - off * c)] = out.row(y)[e];
      else EXPECT_EQ(double(out.row(y)[e]), 99.0) << "written outside the region at " << e << "," << y;
    }
  return got;
}

// Widths 1 to 70 and odd heights at the rates of the vector spreads (the rate-2 row pairs
// and the integer-rate phase forms of one and three channels, their edge columns and tails;
// the gather and permute forms of fractional rates), short and tall images (tall ones wrap
// the ring of T rows), on every dispatch target; the rate-2 forms also on regions inside
// larger images. The seven-tap kernel keeps rate 2 on the general engine.
template <typename E>
void CheckWidthsEveryTarget(uint32_t seed) {
  std::mt19937 rng(seed);
  struct Form {
    int c;
    float rate;
    std::vector<int> taps;
  };
  const Form forms[] = {{1, 2.0f, {1, 4, 6, 4, 1}},       {3, 2.0f, {1, 4, 6, 4, 1}},       {1, 2.0f, {-1, 2, 6, 2, -1}},
                        {3, 2.0f, {0, 1, 2, 1, 0}},       {1, 2.0f, {1, 3, 5, 7, 5, 3, 1}}, {3, 2.0f, {1, 3, 5, 7, 5, 3, 1}},
                        {1, 3.0f, {-1, 2, 6, 2, -1}},     {3, 3.0f, {1, 4, 6, 4, 1}},       {3, 4.0f, {0, 1, 2, 1, 0}},
                        {1, 1.5f, {1, 4, 6, 4, 1}},       {3, 1.5f, {1, 2, 1}}};
  for (const Form& f : forms)
    for (int w = 1; w <= 70; ++w) {
      // 3, 5, 7, 15 and 41 rows (the tallest leave room behind the ring for the gather plan).
      const int h = w % 8 == 0 ? 41 : w % 4 == 0 ? 15 : 1 + 2 * (w % 4);
      const RymSize32 sr{w, h};
      std::vector<typename Api<E>::Tap> taps(f.taps.begin(), f.taps.end());
      Spec<E> s(f.c, sr, f.rate, taps, rng() % 32);
      std::vector<E> src(size_t(w) * h * f.c);
      for (E& v : src) v = sizeof(E) == 4 ? E(int(rng() % 2001) - 1000) * E(0.37) : E(rng() % (sizeof(E) == 2 ? 65536 : 256));
      const rym::SideRange uw = rym::PyramidUpSide(w, f.rate), uh = rym::PyramidUpSide(h, f.rate);
      for (const RymSize32 dr : {RymSize32{int(uw.largest), int(uh.largest)}, RymSize32{int(uw.smallest), int(uh.smallest)}}) {
        const std::vector<E> want = rymtest::RefLayerUp<E>(src, w, h, f.c, dr.width, dr.height, s.StoredTaps(), f.rate);
        rymtest::ForEachTarget([&](const std::string& target) {
          const std::vector<E> got = Up<E>(s, f.c, src, sr, dr);
          ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(E)))
              << target << " c " << f.c << " rate " << f.rate << " src " << w << "x" << h << " dst " << dr.width
              << "x" << dr.height;
          if (f.rate != 2.0f) return;
          const std::vector<E> inside = UpInside<E>(s, f.c, src, sr, dr, 3);
          ASSERT_EQ(0, std::memcmp(inside.data(), want.data(), inside.size() * sizeof(E)))
              << target << " inside a larger image: c " << f.c << " src " << w << "x" << h;
        });
      }
    }
}
TEST(LayerUp, WidthsAndOddHeightsEveryTarget) {
  CheckWidthsEveryTarget<float>(21);
  CheckWidthsEveryTarget<uint16_t>(22);
  CheckWidthsEveryTarget<uint8_t>(23);
}

}  // namespace
