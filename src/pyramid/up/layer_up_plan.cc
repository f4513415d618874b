// The layer-up plan: the row-pair form of rate 2 and its exact integer coefficients.
#include "pyramid/up/layer_up_plan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "pyramid/up/layer_up_kernels.h"

namespace rym {
namespace {

constexpr int64_t k2p24 = int64_t(1) << 24;
constexpr int64_t k2p31 = int64_t(1) << 31;

int TrailingZeros(int64_t v) { return __builtin_ctzll(uint64_t(v < 0 ? -v : v)); }

// x * 2^e for an integer x, exact where the caller has checked it.
int64_t Scale2(int64_t x, int e) { return e >= 0 ? x * (int64_t(1) << e) : x / (int64_t(1) << -e); }

// The exponent e of a positive power of two x = 2^e; false for any other value.
bool PowerOfTwo(float x, int* e) {
  if (!(x > 0.0f) || std::isinf(x)) return false;
  int ex = 0;
  if (std::frexp(x, &ex) != 0.5f) return false;
  *e = ex - 1;
  return true;
}

// Whether every position of [0, limit) takes all the samples of its phase from [first, end).
bool PhasesInside(const LayerUpPhase (&ph)[2], int64_t first, int64_t end, int64_t limit) {
  for (int k = 0; k < 2; ++k) {
    if (k >= limit || ph[k].n == 0) continue;
    const int64_t mMax = (limit - 1 - k) / 2;
    if (ph[k].q[0] < first || mMax + ph[k].q[ph[k].n - 1] >= end) return false;
  }
  return true;
}

// The largest power of two dividing every nonzero value (1 where all are 0).
template <class Fn>
int CommonTwos(int n, const Fn& value) {
  int twos = 62;
  for (int e = 0; e < n; ++e)
    if (value(e) != 0) twos = TrailingZeros(value(e)) < twos ? TrailingZeros(value(e)) : twos;
  return twos == 62 ? 0 : twos;
}

int64_t AbsSum(const LayerUpPhase& p, const int64_t* v) {
  int64_t s = 0;
  for (int e = 0; e < p.n; ++e) s += std::llabs(v[e]);
  return s;
}

// 8u: T = trunc(float(S) ninv + 128) >> 8 and d = trunc(float(acc) ninv + 2^21) >> 22 with
// S and acc integer sums, ninv = 2^e. Where every tap times 2^e is a multiple of 256 and
// every value stays exact, T is the integer combination S 2^(e - 8) and d the shifted sum.
bool Plan8u(LayerUpPairPlan* p, const int16_t* tap, int r, const int (&e)[2]) {
  int64_t h[2][kLayerUpPairMaxTerms] = {};
  for (int k = 0; k < 2; ++k) {
    const LayerUpPhase& ph = p->across[k];
    int64_t sMax = 0;
    for (int i = 0; i < ph.n; ++i) {
      const int64_t t = tap[k - 2 * ph.q[i] + r];
      sMax += std::llabs(t) * 255;
      if (t != 0 && TrailingZeros(t) + e[k] < 8) return false;
      h[k][i] = t == 0 ? 0 : Scale2(t, e[k] - 8);
    }
    // float(S) exact; S 2^e + 128, a multiple of 128, exact and inside int32.
    if (sMax >= k2p24 || Scale2(sMax, e[k]) + 128 >= k2p24 * 128 || Scale2(sMax, e[k]) + 128 >= k2p31) return false;
  }
  const int fTwos = std::min(CommonTwos(p->across[0].n, [&](int i) { return h[0][i]; }),
                             CommonTwos(p->across[1].n, [&](int i) { return h[1][i]; }));
  int64_t tMax = 0;  // of T' = T / 2^fTwos
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < p->across[k].n; ++i) {
      h[k][i] = Scale2(h[k][i], -fTwos);
      p->across[k].ti[i] = int32_t(h[k][i]);
    }
    const int64_t m = AbsSum(p->across[k], h[k]) * 255;
    tMax = m > tMax ? m : tMax;
  }
  if (tMax >= 32768) return false;
  for (int k = 0; k < 2; ++k) {
    LayerUpPhase& ph = p->down[k];
    int64_t v[kLayerUpPairMaxTerms];
    for (int i = 0; i < ph.n; ++i) v[i] = tap[k - 2 * ph.q[i] + r];
    const int vmin = CommonTwos(ph.n, [&](int i) { return v[i]; });
    const int64_t accMax = AbsSum(ph, v) * (tMax << fTwos);
    const int P = fTwos + vmin + e[k];
    const int64_t yMax = Scale2(accMax, e[k]) + (int64_t(1) << 21);
    if (accMax >= k2p31 || (accMax >> (fTwos + vmin)) >= k2p24 || yMax >= k2p31) return false;
    if ((P >= 0 ? yMax >> (P < 21 ? P : 21) : yMax << -P) >= k2p24) return false;
    int up = 0;
    if (P <= 21) {
      if (22 - P > 15) return false;
      p->bias[k] = int32_t(1) << (21 - P);
      p->shift[k] = 22 - P;
    } else {
      p->bias[k] = 0;
      p->shift[k] = 0;
      up = P - 22;
    }
    for (int i = 0; i < ph.n; ++i) v[i] = Scale2(Scale2(v[i], -vmin), up);
    if (AbsSum(ph, v) * tMax + p->bias[k] >= 32768) return false;
    for (int i = 0; i < ph.n; ++i) ph.ti[i] = int32_t(v[i]);
  }
  return true;
}

// 16u: f32 sums from +0 of taps times values, each scaled by recip = 2^-e, then truncated
// and clamped. Where every product and partial sum is an exact f32 value, T = S 2^-e
// exactly, and d the truncated integer sum scaled by a power of two.
bool Plan16u(LayerUpPairPlan* p, const int16_t* tap, int r, const int (&e)[2]) {
  int f = INT32_MIN;
  for (int k = 0; k < 2; ++k) {
    const LayerUpPhase& ph = p->across[k];
    int64_t v[kLayerUpPairMaxTerms];
    for (int i = 0; i < ph.n; ++i) v[i] = tap[k - 2 * ph.q[i] + r];
    if ((AbsSum(ph, v) * 65535) >> CommonTwos(ph.n, [&](int i) { return v[i]; }) >= k2p24) return false;
    for (int i = 0; i < ph.n; ++i)
      if (v[i] != 0) f = e[k] - TrailingZeros(v[i]) > f ? e[k] - TrailingZeros(v[i]) : f;
  }
  if (f == INT32_MIN) f = 0;
  int64_t tMax = 0;  // of T' = T 2^f
  for (int k = 0; k < 2; ++k) {
    int64_t h[kLayerUpPairMaxTerms];
    for (int i = 0; i < p->across[k].n; ++i) {
      h[i] = Scale2(tap[k - 2 * p->across[k].q[i] + r], f - e[k]);
      p->across[k].ti[i] = int32_t(h[i]);
    }
    const int64_t m = AbsSum(p->across[k], h) * 65535;
    tMax = m > tMax ? m : tMax;
  }
  if (tMax >= k2p31) return false;
  for (int k = 0; k < 2; ++k) {
    LayerUpPhase& ph = p->down[k];
    int64_t v[kLayerUpPairMaxTerms];
    for (int i = 0; i < ph.n; ++i) v[i] = tap[k - 2 * ph.q[i] + r];
    const int vmin = CommonTwos(ph.n, [&](int i) { return v[i]; });
    if ((AbsSum(ph, v) >> vmin) * tMax >= k2p24) return false;
    int s = f + e[k] - vmin;
    const int up = s < 0 ? -s : 0;
    s = s < 0 ? 0 : s;
    if (s > 31) return false;
    for (int i = 0; i < ph.n; ++i) v[i] = Scale2(Scale2(v[i], -vmin), up);
    if (AbsSum(ph, v) * tMax >= k2p31) return false;
    for (int i = 0; i < ph.n; ++i) ph.ti[i] = int32_t(v[i]);
    p->bias[k] = 0;
    p->shift[k] = s;
  }
  return true;
}

}  // namespace

LayerUpPairPlan PlanLayerUpPairs(const LayerUpForm& f, int64_t w, int64_t h, int64_t dstW,
                                 int64_t dstH, int64_t r, float rate, const int16_t* tap16,
                                 const float* tap32) {
  LayerUpPairPlan p{};
  p.use = false;
  const bool zeroEnd = tap16 ? tap16[0] == 0 : tap32[0] == 0.0f;
  const int64_t rho = zeroEnd ? r - 1 : r;
  if (rate != 2.0f || rho > 3 || rho < 0) return p;
  const int64_t t = int64_t(double(float(r) / rate) + 0.5);
  const int64_t M = dstW > dstH ? dstW : dstH;
  // The three axes the general engine would use: samples all exact, every position's
  // samples inside.
  const LayerUpAxis axes[3] = {{-t, w + r, dstW, r, rho, rate}, {-t, h + r, dstH, r, rho, rate},
                               {-t, M + t, M, r, rho, rate}};
  for (const LayerUpAxis& a : axes)
    if (!LayerUpIntegerRateAxis(a)) return p;
  p.qMin = INT32_MAX;
  p.qMax = INT32_MIN;
  for (int k = 0; k < 2; ++k) {
    LayerUpPhase& ph = p.across[k];
    ph.n = 0;
    for (int64_t q = -4; q <= 4; ++q) {
      const int64_t d = k - 2 * q;
      if (d < -rho || d > rho) continue;
      ph.q[ph.n] = int(q);
      ph.tf[ph.n] = tap16 ? float(tap16[d + r]) : tap32[d + r];
      ++ph.n;
      p.qMin = q < p.qMin ? int(q) : p.qMin;
      p.qMax = q > p.qMax ? int(q) : p.qMax;
    }
    p.down[k] = ph;
  }
  if (p.qMin > p.qMax || p.qMax - p.qMin + 1 > kLayerUpPairMaxTerms) return p;
  for (const LayerUpAxis& a : axes)
    if (!PhasesInside(p.across, a.first, a.end, a.limit)) return p;
  // The table entry of each phase, formed as the engine forms it: the weights summed from 0
  // in ascending sample order, then the 8u 2^15-scaled reciprocal or the f32 one (sums at
  // most 2^-126 in magnitude are kept).
  int e[2];
  for (int k = 0; k < 2; ++k) {
    float n = 0.0f;
    for (int i = 0; i < p.across[k].n; ++i) n = n + p.across[k].tf[i];
    const bool scale = std::fabs(n) > kLayerUpMinNormal;
    const float s = f.elemType == rymElem8u ? (scale ? float(32768.0 * (1.0 / double(n))) : n)
                                            : (scale ? 1.0f / n : n);
    p.scaleX[k] = p.scaleY[k] = s;
    // 8u: ninv = 2^e; 16u: recip = 2^-e.
    if (f.elemType != rymElem32f && (!scale || !PowerOfTwo(s, &e[k]))) return p;
    if (f.elemType == rymElem16u) e[k] = -e[k];
  }
  if (f.elemType == rymElem8u) p.use = Plan8u(&p, tap16, int(r), e);
  else if (f.elemType == rymElem16u) p.use = Plan16u(&p, tap16, int(r), e);
  else p.use = true;
  return p;
}

}  // namespace rym
