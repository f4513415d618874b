// The fused step MulAddFused gives std::fma's result, bit for bit, on every dispatch target:
// on targets without fused multiply-add it is formed in f64, where sums that land on or
// next to an f32 value or midpoint, results outside the normal range and NaNs need care.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/fused_step_test.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "common/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rymtest {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// out[i] = a[i] * b[i] + c[i], fused; n is a multiple of every target's lane count.
void FusedSteps(const float* a, const float* b, const float* c, float* out, size_t n) {
  const hn::ScalableTag<float> d;
  for (size_t i = 0; i < n; i += hn::Lanes(d)) {
    const auto v = rym::HWY_NAMESPACE::MulAddFused(d, hn::LoadU(d, a + i), hn::LoadU(d, b + i),
                                                   hn::LoadU(d, c + i));
    hn::StoreU(v, d, out + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rymtest
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/machine.h"
#include "support/targets.h"

namespace rymtest {
HWY_EXPORT(FusedSteps);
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

TEST(FusedStep, EqualsStdFmaOnEveryTarget) {
  for (const Group& g : kGroups) {
    std::mt19937 rng(20260601);
    Triples t;
    g.make(rng, t);
    while (t.a.size() % 64 != 0) t.Add(1.0f, 1.0f, 1.0f);
    const size_t n = t.a.size();
    ForEachTarget([&](const std::string& target) {
      std::vector<float> out(n);
      HWY_DYNAMIC_DISPATCH(FusedSteps)(t.a.data(), t.b.data(), t.c.data(), out.data(), n);
      for (size_t i = 0; i < n; ++i) {
        const float want = std::fma(t.a[i], t.b[i], t.c[i]);
        if (std::isnan(want)) {
          ASSERT_TRUE(std::isnan(out[i])) << g.what << ", " << target << ", element " << i;
        } else {
          ASSERT_EQ(Bits(out[i]), Bits(want))
              << g.what << ", " << target << ": " << t.a[i] << " * " << t.b[i] << " + "
              << t.c[i];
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

}  // namespace
}  // namespace rymtest
#endif
