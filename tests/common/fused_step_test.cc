// The fused step MulAddFused gives std::fma's result, bit for bit, on every dispatch target:
// on targets without fused multiply-add it is formed in f64, where sums that land on or
// next to an f32 value or midpoint, results outside the normal range and NaNs need care.
// MulAddFusedExact gives it too on the chains FusedSumsExact admits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/fused_step_test.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "common/fused_step-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rymtest {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// out[i] = a[i] * b[i] + c[i], fused, in vectors of d; n is a multiple of every lane count.
template <class D>
void FusedStepsIn(D d, const float* a, const float* b, const float* c, float* out, size_t n) {
  for (size_t i = 0; i < n; i += hn::Lanes(d)) {
    const auto v = rym::HWY_NAMESPACE::MulAddFused(d, hn::LoadU(d, a + i), hn::LoadU(d, b + i),
                                                   hn::LoadU(d, c + i));
    hn::StoreU(v, d, out + i);
  }
}
// lanes: 0 for full vectors, else at most that many lanes (partial vectors).
void FusedSteps(const float* a, const float* b, const float* c, float* out, size_t n, int lanes) {
  if (lanes == 2) return FusedStepsIn(hn::CappedTag<float, 2>(), a, b, c, out, n);
  if (lanes == 1) return FusedStepsIn(hn::CappedTag<float, 1>(), a, b, c, out, n);
  FusedStepsIn(hn::ScalableTag<float>(), a, b, c, out, n);
}

// out[i] = the chain s = 0, s = fused(taps[j], e[j n + i], s) for j = 0 .. K - 1 by
// MulAddFusedExact, in vectors of d.
template <class D>
void ExactChainsIn(D d, const float* taps, int K, const float* e, float* out, size_t n) {
  for (size_t i = 0; i < n; i += hn::Lanes(d)) {
    auto s = hn::Zero(d);
    for (int j = 0; j < K; ++j)
      s = rym::HWY_NAMESPACE::MulAddFusedExact(d, hn::Set(d, taps[j]),
                                               hn::LoadU(d, e + size_t(j) * n + i), s);
    hn::StoreU(s, d, out + i);
  }
}
void ExactChains(const float* taps, int K, const float* e, float* out, size_t n, int lanes) {
  if (lanes == 2) return ExactChainsIn(hn::CappedTag<float, 2>(), taps, K, e, out, n);
  if (lanes == 1) return ExactChainsIn(hn::CappedTag<float, 1>(), taps, K, e, out, n);
  ExactChainsIn(hn::ScalableTag<float>(), taps, K, e, out, n);
}

}  // namespace HWY_NAMESPACE
}  // namespace rymtest
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/fp_control.h"
#include "common/fused_exact.h"
#include "common/machine.h"
#include "support/targets.h"

namespace rymtest {
HWY_EXPORT(FusedSteps);
HWY_EXPORT(ExactChains);
namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

struct Triples {
  std::vector<float> a, b, c;
  void Add(float x, float y, float z) {
    a.push_back(x);
    b.push_back(y);
    c.push_back(z);
  }
};

// Each group builds its operands from a seed; every group is checked on every target.
struct Group {
  const char* what;
  void (*make)(std::mt19937& rng, Triples& t);
};

float RandomFloat(std::mt19937& rng, int minExp, int maxExp) {
  std::uniform_int_distribution<int> e(minExp, maxExp);
  std::uniform_real_distribution<float> m(1.0f, 2.0f);
  const float v = std::ldexp(m(rng), e(rng));
  return (rng() & 1) ? -v : v;
}

const Group kGroups[] = {
    {"random operands of every magnitude",
     [](std::mt19937& rng, Triples& t) {
       for (int i = 0; i < 4096; ++i)
         t.Add(RandomFloat(rng, -60, 60), RandomFloat(rng, -60, 60), RandomFloat(rng, -120, 120));
     }},
    {"products on an f32 midpoint with an addend below f64 precision (double rounding)",
     [](std::mt19937& rng, Triples& t) {
       // (1 + u 2^-12)(1 + v 2^-12) with u v odd has its last bit at 2^-24: below 2 it is a
       // midpoint between f32 values, which the tiny addend moves off.
       std::uniform_int_distribution<int> odd(0, 1023), scale(-30, 30);
       for (int i = 0; i < 4096; ++i) {
         const int ea = scale(rng), eb = scale(rng);
         const float a = std::ldexp(1.0f + float(2 * odd(rng) + 1) * 0x1p-12f, ea);
         const float b = std::ldexp(1.0f + float(2 * odd(rng) + 1) * 0x1p-12f, eb);
         const float tiny = std::ldexp(i & 1 ? 1.0f : -1.0f, ea + eb - 60 - (i % 7));
         t.Add(i & 2 ? -a : a, b, tiny);
       }
     }},
    {"sums next to an f32 midpoint or value",
     [](std::mt19937& rng, Triples& t) {
       for (int i = 0; i < 4096; ++i) {
         const float a = RandomFloat(rng, -8, 8), b = RandomFloat(rng, -8, 8);
         const float near = RandomFloat(rng, -10, 10);
         const float ulp = std::nextafter(near, 2 * near) - near;
         const double target = double(near) + (i & 1 ? 0.5 : 0.0) * double(ulp);
         t.Add(a, b, float(target - double(a) * double(b)));
       }
     }},
    {"exact integer sums, ties of the magic-number rounding, cancellation",
     [](std::mt19937& rng, Triples& t) {
       std::uniform_int_distribution<int> px(0, 65535), tap(-32768, 32767);
       for (int i = 0; i < 2048; ++i) {
         const float s = float(px(rng)), k = float(tap(rng));
         t.Add(s, k, float(px(rng)) * 7.0f);
         t.Add(s, 0.25f, 12582912.0f);
         t.Add(s, k, -(s * k));
         t.Add(-s, k, s * k);
       }
     }},
    {"results near the ends of the f32 range",
     [](std::mt19937& rng, Triples& t) {
       for (int i = 0; i < 2048; ++i) {
         t.Add(RandomFloat(rng, -75, -63), RandomFloat(rng, -75, -63),
               RandomFloat(rng, -149, -120));
         t.Add(RandomFloat(rng, 60, 64), RandomFloat(rng, 60, 64), RandomFloat(rng, 120, 127));
       }
       const float maxF = std::numeric_limits<float>::max();
       const float minF = std::numeric_limits<float>::denorm_min();
       t.Add(maxF, 1.0f, maxF);
       t.Add(maxF, -1.0f, -maxF);
       t.Add(maxF, 2.0f, -maxF);
       t.Add(minF, 0.5f, 0.0f);
       t.Add(minF, 0.5f, -minF);
       t.Add(minF, 1.5f, 0.0f);
       t.Add(-0.0f, 1.0f, 0.0f);
       t.Add(0.0f, -1.0f, -0.0f);
     }},
    {"every triple of special values",
     [](std::mt19937&, Triples& t) {
       const float maxF = std::numeric_limits<float>::max();
       const float tiny = std::numeric_limits<float>::denorm_min();
       const float minN = std::numeric_limits<float>::min();
       const float specials[] = {0.0f, -0.0f, tiny, -tiny, minN, -minN, 0x1p-126f - tiny,
                                 maxF, -maxF, 1.0f, -1.0f, 1.0f + 0x1p-23f, 0x1p-75f, 0x1p64f,
                                 0.5f, 3.0f, std::numeric_limits<float>::infinity()};
       for (float x : specials)
         for (float y : specials)
           for (float z : specials) t.Add(x, y, z);
     }},
    {"random bit patterns (NaN, subnormal and infinite operands included)",
     [](std::mt19937& rng, Triples& t) {
       for (int i = 0; i < 1 << 16; ++i) t.Add(FromBits(rng()), FromBits(rng()), FromBits(rng()));
     }},
    {"sums on or next to a midpoint of the subnormal grid, and of the overflow threshold",
     [](std::mt19937& rng, Triples& t) {
       // 2^-150 (2^46 + 4688) / 2^46 = (2^23 + 2896)(2^23 - 2895) 2^-196: the product puts
       // the sum half a subnormal step above c, plus a bit f64 rounds away.
       const float a = 0x1p-98f * float(8388608 + 2896), b = 0x1p-98f * float(8388608 - 2895);
       std::uniform_int_distribution<int> k(1, 1 << 20);
       for (int i = 0; i < 2048; ++i) {
         const float c = float(k(rng)) * 0x1p-149f;
         t.Add(a, b, c);
         t.Add(-a, b, -c);
         t.Add(a, -b, c);
         t.Add(a, b, i & 1 ? 0x1p-126f - c : c - 0x1p-126f);
       }
       // FLT_MAX plus half a step (the overflow threshold) less 2^57 i^2: the f64 sum is the
       // threshold itself, the fused result FLT_MAX.
       const float maxF = std::numeric_limits<float>::max();
       for (int i = 1; i < 64; ++i) {
         const float x = 0x1p29f * float(8388608 + i), y = 0x1p28f * float(8388608 - i);
         t.Add(x, y, maxF);
         t.Add(-x, y, -maxF);
       }
     }},
    {"infinities and NaNs",
     [](std::mt19937& rng, Triples& t) {
       const float inf = std::numeric_limits<float>::infinity();
       const float nan = std::numeric_limits<float>::quiet_NaN();
       const float specials[] = {inf, -inf, nan, FromBits(0x7FA00001u), 0.0f, 1.0f, -3.5f};
       for (float x : specials)
         for (float y : specials)
           for (float z : specials) t.Add(x, y, z);
       (void)rng;
     }},
};

// Every group, on every target, in full and partial vectors and in every rounding mode.
TEST(FusedStep, EqualsStdFmaOnEveryTarget) {
  using Mode = rym::FpControlGuard::Rounding;
  for (const Group& g : kGroups) {
    std::mt19937 rng(20260601);
    Triples t;
    g.make(rng, t);
    while (t.a.size() % 64 != 0) t.Add(1.0f, 1.0f, 1.0f);
    const size_t n = t.a.size();
    ForEachTarget([&](const std::string& target) {
      for (Mode mode : {Mode::kNearest, Mode::kDown, Mode::kUp, Mode::kTowardZero}) {
        for (int lanes : {0, 2, 1}) {
          std::vector<float> out(n), want(n);
          {
            rym::FpControlGuard guard;
            guard.SetRounding(mode);
            HWY_DYNAMIC_DISPATCH(FusedSteps)(t.a.data(), t.b.data(), t.c.data(), out.data(), n,
                                             lanes);
            for (size_t i = 0; i < n; ++i) want[i] = std::fma(t.a[i], t.b[i], t.c[i]);
          }
          for (size_t i = 0; i < n; ++i) {
            const bool same = std::isnan(want[i]) ? std::isnan(out[i]) : Bits(out[i]) == Bits(want[i]);
            ASSERT_TRUE(same) << g.what << ", " << target << ", rounding " << int(mode) << ", lanes "
                              << lanes << ": " << t.a[i] << " * " << t.b[i] << " + " << t.c[i]
                              << " gave " << out[i] << ", not " << want[i];
          }
        }
      }
    });
  }
}

// The scalar helper of the sequential kernels, on the same operands.
TEST(FusedStep, ScalarEqualsStdFma) {
  for (const Group& g : kGroups) {
    std::mt19937 rng(20260601);
    Triples t;
    g.make(rng, t);
    for (size_t i = 0; i < t.a.size(); ++i) {
      const float want = std::fma(t.a[i], t.b[i], t.c[i]), got = rym::FusedMulAdd(t.a[i], t.b[i], t.c[i]);
      if (std::isnan(want)) {
        ASSERT_TRUE(std::isnan(got)) << g.what << ", element " << i;
      } else {
        ASSERT_EQ(Bits(got), Bits(want)) << g.what << ": " << t.a[i] << " * " << t.b[i] << " + " << t.c[i];
      }
    }
  }
}

// Chains FusedSumsExact admits, at its edge: the bound holds for elements up to `bound` (and
// fails from `beyond`, where given); chains of elements within it (extremes and
// cancellations included) equal the std::fma chain on every target, in every rounding mode.
struct ExactChainCase {
  const char* what;
  std::vector<float> taps;
  double bound, unit, beyond;
};

TEST(FusedStep, ExactChainsAtTheBound) {
  const double kWide = 8388607.0 * 0x1p-23;  // 1 - 2^-23 has its lowest bit at 2^-23
  const ExactChainCase cases[] = {
      {"16-bit taps at full scale on 16-bit values", std::vector<float>(64, 65535.0f), 65535.0, 1,
       0},
      {"signed 16-bit taps on signed values",
       {-32768.0f, 32767.0f, -32768.0f, 1.0f, -1.0f, 32767.0f, 12345.0f}, 32768.0, 1, 0},
      {"taps over a power-of-two divisor, values as multiples of 65536",
       {1777.0f * 0x1p-31f, 7774.0f * 0x1p-31f, 12822.0f * 0x1p-31f, 7774.0f * 0x1p-31f,
        1777.0f * 0x1p-31f}, 32768.0 * 65536.0, 65536.0, 0},
      // Tap sum 2, grid 2^-23: 2 x 2 x 2 x bound < 2^53 x 2^-23 = 2^30 holds up to 2^27 - 1.
      {"taps with a low last bit: the smallest grid against the largest values",
       {1.0f, -float(kWide), 0x1p-23f}, 134217727.0, 1, 134217728.0},
  };
  using Mode = rym::FpControlGuard::Rounding;
  for (const ExactChainCase& c : cases) {
    const int K = int(c.taps.size());
    ASSERT_TRUE(rym::FusedSumsExact(c.taps.data(), 1, K, c.bound, c.unit)) << c.what;
    if (c.beyond > 0) {
      ASSERT_FALSE(rym::FusedSumsExact(c.taps.data(), 1, K, c.beyond, c.unit)) << c.what;
    }
    // Elements: multiples of the unit within the bound (f32 values), the extremes among them,
    // and windows that cancel the sum so far.
    const size_t n = 256;
    std::mt19937 rng(20261229);
    const double lim = std::min(c.bound / c.unit, 16777216.0);
    std::uniform_real_distribution<double> any(-lim, lim);
    // The largest f32 value within the bound.
    float largest = float(c.bound);
    if (double(largest) > c.bound) largest = std::nextafter(largest, 0.0f);
    std::vector<float> e(size_t(K) * n);
    for (size_t i = 0; i < n; ++i) {
      for (int j = 0; j < K; ++j) {
        float v = float(std::nearbyint(any(rng)) * c.unit);
        if (i % 8 == 0) v = largest;
        if (i % 8 == 1) v = j % 2 ? -largest : largest;
        if (i % 8 == 2) v = j % 2 ? float(c.unit) : 0.0f;
        if (i % 8 == 3) v = j % 3 ? largest : -largest;
        e[size_t(j) * n + i] = v;
      }
    }
    ForEachTarget([&](const std::string& target) {
      for (Mode mode : {Mode::kNearest, Mode::kDown, Mode::kUp, Mode::kTowardZero}) {
        for (int lanes : {0, 2, 1}) {
          std::vector<float> out(n), want(n);
          rym::FpControlGuard guard;
          guard.SetRounding(mode);
          HWY_DYNAMIC_DISPATCH(ExactChains)(c.taps.data(), K, e.data(), out.data(), n, lanes);
          for (size_t i = 0; i < n; ++i) {
            float s = 0.0f;
            for (int j = 0; j < K; ++j) s = std::fma(c.taps[size_t(j)], e[size_t(j) * n + i], s);
            want[i] = s;
          }
          for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(Bits(out[i]), Bits(want[i]))
                << c.what << ", " << target << ", rounding " << int(mode) << ", lanes " << lanes
                << ", chain " << i << ": " << out[i] << ", not " << want[i];
        }
      }
    });
  }
}

}  // namespace
}  // namespace rymtest
#endif
