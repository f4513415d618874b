// The layer-up engine: the plan's row-pair form of rate 2 where it takes the call
// (layer_up_pairs.cc), else the general engine: bordered source, one weight table for both
// axes, a horizontal pass into a ring of intermediate rows and a vertical pass into the
// destination, a destination row at a time, one template over the element types' traits.
// 16u and 32f work in f32; 8u in 32-bit integers with f32 fractional terms.
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/machine.h"
#include "core/memory.h"
#include "pyramid/up/layer_up.h"
#include "pyramid/up/layer_up_plan.h"
#include "pyramid/up/layer_up_kernels.h"

namespace rym {

// An integer rate R in [2, 10] whose samples all land exactly: every i R + 100 of the axis is
// an f32 integer, so p = R i and f = 0.
bool LayerUpIntegerRateAxis(const LayerUpAxis& a) {
  const int64_t R = int64_t(a.rate);
  if (float(R) != a.rate || R < 2 || R > 10 || 2 * a.r + 1 > kLayerUpMaxPhaseTaps) return false;
  const int64_t lim = int64_t(1) << 24;
  return a.first * R + 100 > -lim && a.end * R + 100 < lim;
}

namespace {

struct Call {
  int64_t w, h, dstW, dstH, r, rho, t, M;
  float rate;
  uint8_t* work;
  LayerUpWorkLayout layout;
  LayerUpAxis Axis(int64_t end, int64_t limit) const { return {-t, end, limit, r, rho, rate}; }
};

// The samples of one rate by index, each formed once while the indices asked for move
// forward (the candidates of consecutive destination rows overlap; forming them afresh for
// every row took a tenth of a call).
class SampleCache {
 public:
  explicit SampleCache(float rate) : rate_(rate) {
    for (int64_t& k : key_) k = INT64_MIN;
  }
  const LayerUpSample& At(int64_t i) {
    const size_t slot = size_t(uint64_t(i) & (kSlots - 1));
    if (key_[slot] != i) {
      key_[slot] = i;
      s_[slot] = LayerUpSampleAt(i, rate_);
    }
    return s_[slot];
  }

 private:
  static constexpr size_t kSlots = 64;
  float rate_;
  int64_t key_[kSlots];
  LayerUpSample s_[kSlots];
};

// Samples of [first, end) whose reach may hold position y: a superset, in ascending order.
// A sample lands within 1 + |i rate + 100| 2^-24 of i rate, and reaches r positions from there.
void CandidateSamples(const Call& q, int64_t y, int64_t end, int64_t* a, int64_t* b) {
  const double m = double(q.r) + 2.0 + (std::fabs(double(y)) + double(q.r) + 200.0) * 0x1p-22;
  // Floor and ceiling by conversion (the bounds are far inside int64; the library call the
  // baseline target makes for std::floor cost a twentieth of a call).
  const double from = (double(y) - m) / double(q.rate), to = (double(y) + m) / double(q.rate);
  const int64_t fa = int64_t(from), cb = int64_t(to);
  const int64_t lo = (double(fa) > from ? fa - 1 : fa) - 1;
  const int64_t hi = (double(cb) < to ? cb + 1 : cb) + 1;
  *a = lo < -q.t ? -q.t : lo;
  *b = hi > end - 1 ? end - 1 : hi;
}

// The T rows the vertical pass reads, in a ring: bordered row b lives in slot b % slots.
// Rows are spread in ascending order just before the first destination row that reads
// them, so each is still in cache when it is read (spreading the whole image first and
// reading it back from memory took half the call). The ring holds the sample rows of each
// destination row and of the rows before it; where a short ring cannot, it spans the image.
struct Ring {
  int64_t slots, next;
};
Ring MakeRing(const Call& q, const LayerUpAxis& down) {
  const int64_t hb = q.h + 2 * q.r;
  const int64_t want = int64_t(std::ceil(double(2 * q.r + 2) / double(q.rate))) + 4;
  // One slot beyond the window: the gather spread may run a row ahead.
  if (want + 1 >= hb) return {hb, 0};
  // At an integer rate R every sample i lands exactly at R i and reaches R i +- rho, so the
  // samples from the lowest one reaching row y to the highest reaching any row up to y
  // number at most 2 rho / R + 1 < want: no need to walk the rows.
  if (LayerUpIntegerRateAxis(down)) return {want + 1, 0};
  int64_t runHi = INT64_MIN;
  SampleCache samples(q.rate);
  for (int64_t y = 0; y < q.dstH; ++y) {
    int64_t i0, i1, lo = INT64_MAX, hi = INT64_MIN;
    CandidateSamples(q, y, down.end, &i0, &i1);
    for (int64_t i = i0; i <= i1; ++i) {
      int64_t a, b;
      LayerUpReach(down, samples.At(i), &a, &b);
      if (y < a || y > b) continue;
      lo = i < lo ? i : lo;
      hi = i > hi ? i : hi;
    }
    if (hi == INT64_MIN) continue;
    runHi = hi > runHi ? hi : runHi;
    if (runHi - lo + 1 > want) return {hb, 0};
  }
  return {want + 1, 0};
}

// Builds the gather plan of an axis in mem (floats); false where a position takes more
// terms than the gather spread holds or mem is too small.
bool PlanGather(const LayerUpAxis& a, const LayerUpTaps& tap, bool is8u, float* mem, int64_t memFloats,
                LayerUpGatherPlan* p) {
  const int64_t n = a.limit;
  if (n + 1 > memFloats) return false;
  int32_t* count = reinterpret_cast<int32_t*>(mem);
  std::memset(count, 0, size_t(n) * 4);
  int64_t terms = 0;
  for (int64_t i = a.first; i < a.end; ++i) {
    int64_t lo, hi;
    LayerUpReach(a, LayerUpSampleAt(i, a.rate), &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) terms = ++count[z] > terms ? count[z] : terms;
  }
  const int64_t arrays = is8u ? 5 : 2, groups = n / kLayerUpPermuteLanes;
  if (terms > kLayerUpMaxGatherTerms || n + (arrays + 1) * terms * n + terms * groups > memFloats) return false;
  int32_t* idx = count + n;
  float* par = mem + n + terms * n;
  for (int64_t e = 0; e < terms * n; ++e) idx[e] = -1;
  std::memset(par, 0, size_t((arrays - 1) * terms * n) * 4);
  std::memset(count, 0, size_t(n) * 4);
  float *tapJ = par, *tapJm1 = par + terms * n, *f = tapJm1 + terms * n, *half = f + terms * n;
  for (int64_t i = a.first; i < a.end; ++i) {
    const LayerUpSample s = LayerUpSampleAt(i, a.rate);
    int64_t lo, hi;
    LayerUpReach(a, s, &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) {
      const int64_t e = int64_t(count[z]++) * n + z, j = z - s.p + a.r;
      idx[e] = int32_t(a.r + i);
      if (!is8u) {
        tapJ[e] = LayerUpWeight(s, tap, a.r, z);
        continue;
      }
      tapJ[e] = tap[j];
      if (s.exact) continue;
      tapJm1[e] = tap[j - 1];
      f[e] = s.f;
      half[e] = 0.5f;
    }
  }
  // The permute form: each group's terms within 8 consecutive pixels.
  int32_t* base = reinterpret_cast<int32_t*>(par + (arrays - 1) * terms * n);
  int32_t* rel = base + terms * groups;
  bool permute = true;
  for (int64_t q = 0; q < terms && permute; ++q)
    for (int64_t g = 0; g < groups && permute; ++g) {
      int32_t lo = INT32_MAX, hi = -1;
      for (int64_t l = 0; l < kLayerUpPermuteLanes; ++l) {
        const int32_t v = idx[q * n + g * kLayerUpPermuteLanes + l];
        if (v < 0) continue;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
      if (hi < 0) lo = hi = 0;
      permute = hi - lo < kLayerUpPermuteLanes;
      base[q * groups + g] = lo;
      for (int64_t l = 0; l < kLayerUpPermuteLanes; ++l) {
        const int64_t e = q * n + g * kLayerUpPermuteLanes + l;
        rel[e] = idx[e] < 0 ? 0 : idx[e] - lo;
      }
    }
  if (!is8u) tapJm1 = f = half = nullptr;
  *p = {n, terms, idx, tapJ, tapJm1, f, half, permute ? base : nullptr, permute ? rel : nullptr};
  return true;
}

// A bordered source row of n pixels as f32 planes of `plane` values, the spare ones 0.
template <int C, typename E>
void ToPlanes(const E* s, int64_t n, float* u, int64_t plane) {
  for (int c = 0; c < C; ++c) {
    float* uc = u + c * plane;
    for (int64_t x = 0; x < n; ++x) uc[x] = float(s[x * C + c]);
    for (int64_t x = n; x < plane; ++x) uc[x] = 0.0f;
  }
}

void Mirror(const uint8_t* s, int step, RymSize32 roi, uint8_t* d, int c, int32_t r) {
  if (c == 1) LayerUpMirrorCopy_8u_C1R(s, step, roi, d, 3, 0, r, r, r, r);
  else LayerUpMirrorCopy_8u_C3R(s, step, roi, d, 3, 0, 0, 0, r, r, r, r);
}
void Mirror(const uint16_t* s, int step, RymSize32 roi, uint16_t* d, int c, int32_t r) {
  if (c == 1) LayerUpMirrorCopy_16u_C1R(s, step, roi, d, 3, 0, r, r, r, r);
  else LayerUpMirrorCopy_16u_C3R(s, step, roi, d, 3, 0, 0, 0, r, r, r, r);
}
void Mirror(const float* s, int step, RymSize32 roi, float* d, int c, int32_t r) {
  if (c == 1) LayerUpMirrorCopy_32f_C1R(s, step, roi, d, 3, 0.0f, r, r, r, r);
  else LayerUpMirrorCopy_32f_C3R(s, step, roi, d, 3, 0.0f, 0.0f, 0.0f, r, r, r, r);
}

template <typename E>
E* RowAt(E* base, int step, int64_t y) {
  return reinterpret_cast<E*>(reinterpret_cast<uint8_t*>(base) + y * int64_t(step));
}

// What the element types do differently, around one engine: 16u and 32f sum in f32 and
// scale by reciprocals; 8u sums in 32-bit integers with f32 fractional terms and a
// 2^15-scaled normalisation. T is the lane type of the intermediate rows.
template <typename E>
struct UpTraits;

struct UpFloatTraits {
  using T = float;
  static constexpr bool kIs8u = false;
  // The weight sample s adds to position z's table sum.
  static float TableTerm(float n, const LayerUpSample& s, const LayerUpTaps& tap, int64_t r, int64_t z) {
    return n + LayerUpWeight(s, tap, r, z);
  }
  static float TableEntry(float n) { return 1.0f / n; }
  static void Gather(int c, int rows, const float* u, int64_t uPitch, int64_t plane, float* t, int64_t tNext,
                     const LayerUpGatherPlan& p, const float* scale) {
    LayerUpGatherRowF(c, rows, u, uPitch, plane, t, tNext, p, scale);
  }
  static void AddTerm(LayerUpRowTerms* tm, const LayerUpSample& s, const LayerUpTaps& tap, int64_t r, int64_t y) {
    tm->w[tm->n++] = LayerUpWeight(s, tap, r, y);
  }
  static void Accumulate(float* acc, const float* t, const LayerUpSample& s, const LayerUpTaps& tap, int64_t r,
                         int64_t y, int64_t n) {
    LayerUpAxpyRow32f(acc, t, LayerUpWeight(s, tap, r, y), n);
  }
};
template <>
struct UpTraits<uint16_t> : UpFloatTraits {
  using Acc = float;
  static void Spread(int c, const uint16_t* s, int64_t sp, float* t, int64_t tp, const LayerUpAxis& a,
                     const LayerUpTaps& tap, const float* scale) {
    LayerUpSpreadRows16u(c, s, sp, t, tp, 1, a, tap, scale);
  }
  static void FusedRow(uint16_t* d, const LayerUpRowTerms& tm, float scale, int64_t n) {
    LayerUpColumnRow16u(d, tm, scale, n);
  }
  // The row accumulator: the work area's row of sums.
  static float* AccRow(uint16_t*, uint8_t* column) { return reinterpret_cast<float*>(column); }
  static void StoreAcc(uint16_t* d, float* acc, float scale, int64_t n) { LayerUpStoreRow16u(d, acc, scale, n); }
};
template <>
struct UpTraits<float> : UpFloatTraits {
  using Acc = float;
  static void Spread(int c, const float* s, int64_t sp, float* t, int64_t tp, const LayerUpAxis& a,
                     const LayerUpTaps& tap, const float* scale) {
    LayerUpSpreadRows32f(c, s, sp, t, tp, 1, a, tap, scale);
  }
  static void FusedRow(float* d, const LayerUpRowTerms& tm, float scale, int64_t n) {
    LayerUpColumnRow32f(d, tm, scale, n);
  }
  // The sums build in the destination row itself.
  static float* AccRow(float* d, uint8_t*) { return d; }
  static void StoreAcc(float* d, float*, float scale, int64_t n) { LayerUpScaleRow32f(d, scale, n); }
};
template <>
struct UpTraits<uint8_t> {
  using T = int32_t;
  using Acc = int32_t;
  static constexpr bool kIs8u = true;
  static float TableTerm(float n, const LayerUpSample& s, const LayerUpTaps& tap, int64_t r, int64_t z) {
    const int64_t j = z - s.p + r;
    return s.exact ? n + tap[j] : FusedMulAdd(-s.f, tap[j] - tap[j - 1], n + tap[j]);
  }
  static float TableEntry(float n) { return float(32768.0 * (1.0 / double(n))); }
  static void Spread(int c, const uint8_t* s, int64_t sp, int32_t* t, int64_t tp, const LayerUpAxis& a,
                     const LayerUpTaps& tap, const float* scale) {
    LayerUpSpreadRows8u(c, s, sp, t, tp, 1, a, tap.i16, scale);
  }
  static void Gather(int c, int rows, const float* u, int64_t uPitch, int64_t plane, int32_t* t, int64_t tNext,
                     const LayerUpGatherPlan& p, const float* scale) {
    LayerUpGatherRow8u(c, rows, u, uPitch, plane, t, tNext, p, scale);
  }
  static void AddTerm(LayerUpRowTerms* tm, const LayerUpSample& s, const LayerUpTaps& tap, int64_t r, int64_t y) {
    const int64_t j = y - s.p + r;
    tm->exact[tm->n] = s.exact;
    tm->tap[tm->n] = tap.i16[j];
    tm->f[tm->n] = s.f;
    tm->tapJ[tm->n] = tap[j];
    tm->tapJm1[tm->n] = s.exact ? 0.0f : tap[j - 1];
    ++tm->n;
  }
  static void FusedRow(uint8_t* d, const LayerUpRowTerms& tm, float scale, int64_t n) {
    LayerUpColumnRow8u(d, tm, scale, n);
  }
  static int32_t* AccRow(uint8_t*, uint8_t* column) { return reinterpret_cast<int32_t*>(column); }
  static void Accumulate(int32_t* acc, const int32_t* t, const LayerUpSample& s, const LayerUpTaps& tap, int64_t r,
                         int64_t y, int64_t n) {
    const int64_t j = y - s.p + r;
    if (s.exact) LayerUpAddExactRow8u(acc, t, tap.i16[j], n);
    else LayerUpAddFracRow8u(acc, t, s.f, tap[j], tap[j - 1], n);
  }
  static void StoreAcc(uint8_t* d, int32_t* acc, float scale, int64_t n) { LayerUpStoreRow8u(d, acc, scale, n); }
};

// The general engine: bordered source, the weight table, the horizontal pass into a ring of
// T rows (a row at a time as the vertical pass first needs it) and the vertical pass, a
// destination row at a time, each value taking its terms in ascending sample order.
template <typename E, int C>
void RunGeneral(const Call& q, const LayerUpTaps& tap, const E* src, int srcStep, E* dst, int dstStep) {
  using Tr = UpTraits<E>;
  using T = typename Tr::T;
  const int64_t r = q.r, hb = q.h + 2 * r, sPitch = (q.w + 2 * r) * C;
  E* S = reinterpret_cast<E*>(q.work);
  float* N = reinterpret_cast<float*>(q.work + q.layout.table);
  T* Tr0 = reinterpret_cast<T*>(q.work + q.layout.image);
  const int64_t tPitch = (q.dstW + 2 * r) * C;
  Mirror(src, srcStep, {int32_t(q.w), int32_t(q.h)}, S, C, int32_t(r));

  // Weight table: entry r + z, the sums then their (scaled) reciprocals where the sum is
  // not (nearly) zero.
  ZeroLarge_8u(reinterpret_cast<uint8_t*>(N), int32_t((q.M + 2 * r) * 4));
  float* scale = N + r;
  const LayerUpAxis table = q.Axis(q.M + q.t, q.M);
  for (int64_t i = table.first; i < table.end; ++i) {
    const LayerUpSample s = LayerUpSampleAt(i, q.rate);
    int64_t lo, hi;
    LayerUpReach(table, s, &lo, &hi);
    for (int64_t z = lo; z <= hi; ++z) scale[z] = Tr::TableTerm(scale[z], s, tap, r, z);
  }
  for (int64_t z = 0; z < q.M; ++z)
    if (std::fabs(scale[z]) > kLayerUpMinNormal) scale[z] = Tr::TableEntry(scale[z]);

  // Horizontal pass into the ring. The integer-rate spread writes every position; T's border
  // columns are never read.
  const LayerUpAxis across = q.Axis(q.w + r, q.dstW);
  const LayerUpAxis down = q.Axis(q.h + r, q.dstH);
  const bool fractional = !LayerUpIntegerRateAxis(across);
  Ring ring = MakeRing(q, down);
  // Behind the ring (when it leaves room): two bordered source rows as f32 and the gather plan.
  float* rowF = reinterpret_cast<float*>(Tr0 + ring.slots * tPitch);
  const int64_t plane = (q.w + 2 * r + kLayerUpPermuteLanes + 7) & ~int64_t(7);
  const int64_t rowFloats = plane * C;
  LayerUpGatherPlan plan;
  const bool gather = fractional && (hb - ring.slots) * tPitch > 2 * rowFloats &&
                      PlanGather(across, tap, Tr::kIs8u, rowF + 2 * rowFloats,
                                 (hb - ring.slots) * tPitch - 2 * rowFloats, &plan);
  auto row = [&](int64_t i) { return Tr0 + ((r + i) % ring.slots) * tPitch + r * C; };
  auto spreadTo = [&](int64_t i) {
    for (; ring.next <= r + i; ++ring.next) {
      T* t = Tr0 + (ring.next % ring.slots) * tPitch + r * C;
      const E* s = S + ring.next * sPitch;
      if (gather) {
        // Two rows at a time where a next one exists (the ring keeps a slot for it): each
        // term's plan entries serve both.
        const int rows = ring.next + 1 < hb ? 2 : 1;
        ToPlanes<C>(s, q.w + 2 * r, rowF, plane);
        if (rows == 2) ToPlanes<C>(s + sPitch, q.w + 2 * r, rowF + rowFloats, plane);
        const int64_t tNext = (((ring.next + 1) % ring.slots) - (ring.next % ring.slots)) * tPitch;
        Tr::Gather(C, rows, rowF, rowFloats, plane, t, tNext, plan, scale);
        ring.next += rows - 1;
        continue;
      }
      if (fractional) ZeroLarge_8u(reinterpret_cast<uint8_t*>(t), int32_t(q.dstW * C * 4));
      Tr::Spread(C, s, sPitch, t, tPitch, across, tap, scale);
    }
  };

  // Vertical pass, one destination row at a time (the 8u integer sums keep the ascending
  // order too).
  const int64_t rowElems = q.dstW * C;
  SampleCache samples(q.rate);
  for (int64_t y = 0; y < q.dstH; ++y) {
    int64_t i0, i1;
    CandidateSamples(q, y, down.end, &i0, &i1);
    LayerUpRowTerms tm;
    tm.n = 0;
    int64_t last = INT64_MIN;
    int64_t sample[kLayerUpMaxTerms];
    bool fits = true;
    for (int64_t i = i0; i <= i1; ++i) {
      const LayerUpSample sm = samples.At(i);
      int64_t lo, hi;
      LayerUpReach(down, sm, &lo, &hi);
      if (y < lo || y > hi) continue;
      last = i;
      if (tm.n == kLayerUpMaxTerms) {
        fits = false;
        continue;
      }
      sample[tm.n] = i;
      Tr::AddTerm(&tm, sm, tap, r, y);
    }
    if (last != INT64_MIN) spreadTo(last);
    E* d = RowAt(dst, dstStep, y);
    if (fits) {
      for (int e = 0; e < tm.n; ++e) tm.rows[e] = row(sample[e]);
      Tr::FusedRow(d, tm, scale[y], rowElems);
      continue;
    }
    // More terms than the fused row holds: accumulate in memory, in the same order.
    typename Tr::Acc* acc = Tr::AccRow(d, q.work + q.layout.column);
    ZeroLarge_8u(reinterpret_cast<uint8_t*>(acc), int32_t(rowElems * 4));
    for (int64_t i = i0; i <= i1; ++i) {
      const LayerUpSample sm = samples.At(i);
      int64_t lo, hi;
      LayerUpReach(down, sm, &lo, &hi);
      if (y < lo || y > hi) continue;
      Tr::Accumulate(acc, row(i), sm, tap, r, y, rowElems);
    }
    Tr::StoreAcc(d, acc, scale[y], rowElems);
  }
}

}  // namespace

RymResult LayerUpRun(const LayerUpForm& f, const void* pSrc, int srcStep, RymSize32 srcRoi,
                     void* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec& spec) {
  const int64_t k = spec.kernelSize, r = k >> 1;
  const float rate = spec.rate;
  Call q;
  q.w = srcRoi.width;
  q.h = srcRoi.height;
  q.dstW = dstRoi.width;
  q.dstH = dstRoi.height;
  q.r = r;
  q.rate = rate;
  q.M = q.dstW > q.dstH ? q.dstW : q.dstH;
  q.work = static_cast<uint8_t*>(spec.work);
  q.layout = LayerUpWorkNeed(f, q.w, q.h, q.dstW, q.dstH, k);
  q.t = int64_t(double(float(r) / rate) + 0.5);

  const int16_t* tap16 = f.tapBytes == 2 ? static_cast<const int16_t*>(spec.kernel) : nullptr;
  const LayerUpTaps tap{tap16, f.tapBytes == 4 ? static_cast<const float*>(spec.kernel) : nullptr};
  const bool zeroEnd = tap16 ? tap16[0] == 0 : tap.f32[0] == 0.0f;
  q.rho = zeroEnd ? r - 1 : r;

  const LayerUpPairPlan pairs = PlanLayerUpPairs(f, q.w, q.h, q.dstW, q.dstH, r, rate, tap16, tap.f32);
  if (pairs.use) {
    LayerUpRunPairs(f, pairs, pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, q.work + q.layout.image);
    return rymOk;
  }
  const bool c3 = f.channels == 3;
  auto run = [&](auto* d) {
    using E = std::remove_pointer_t<decltype(d)>;
    const E* s = static_cast<const E*>(pSrc);
    if (c3) RunGeneral<E, 3>(q, tap, s, srcStep, d, dstStep);
    else RunGeneral<E, 1>(q, tap, s, srcStep, d, dstStep);
  };
  if (f.elemType == rymElem32f) run(static_cast<float*>(pDst));
  else if (f.elemType == rymElem16u) run(static_cast<uint16_t*>(pDst));
  else run(static_cast<uint8_t*>(pDst));
  return rymOk;
}

}  // namespace rym
