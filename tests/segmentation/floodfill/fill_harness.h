// Seed-fill tests: every exported fill behind one call shape, plain breadth-first references
// of the three matching rules, and the comparison of a fill with its reference (pixels,
// area, rect; every other pixel, the row padding and the buffer guards untouched).
#pragma once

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
#include "segmentation/floodfill/floodfill.h"
#include "support/guarded.h"
#include "support/random.h"

namespace filltest {

enum class Family { kValue, kRange, kGrad };

// One fill export: newVal, minDelta, maxDelta point to C values (deltas ignored by value fills).
template <typename T>
using FillFn = std::function<RymResult(T*, int, RymSize32, RymPoint32, const T*, const T*, const T*,
                                       RymConnectedCompRecord*, uint8_t*)>;

// k and tag are pasted into the export's name, so 4 and 8u call rymiFloodFill_4Con_8u_C1IR.
// One-channel exports take the new value itself, hence *v; three-channel ones take the pointer.
#define FILLTEST_VALUE_1(k, tag, T)                                                                         \
  filltest::FillFn<T>([](T* p, int s, RymSize32 r, RymPoint32 seed, const T* v, const T*, const T*,                   \
               RymConnectedCompRecord* rec, uint8_t* b) { return rymiFloodFill_##k##Con_##tag##_C1IR(p, s, r, seed, *v, rec, b); })
#define FILLTEST_VALUE_3(k, tag, T)                                                                         \
  filltest::FillFn<T>([](T* p, int s, RymSize32 r, RymPoint32 seed, const T* v, const T*, const T*,                   \
               RymConnectedCompRecord* rec, uint8_t* b) { return rymiFloodFill_##k##Con_##tag##_C3IR(p, s, r, seed, v, rec, b); })
// fam is pasted directly before k. The deltas are dereferenced here, so a one-channel delta fill
// needs non-null minDelta and maxDelta.
#define FILLTEST_DELTA_1(fam, k, tag, T)                                                                    \
  filltest::FillFn<T>([](T* p, int s, RymSize32 r, RymPoint32 seed, const T* v, const T* mn, const T* mx,            \
               RymConnectedCompRecord* rec, uint8_t* b) {                                                   \
    return rymiFloodFill_##fam##k##Con_##tag##_C1IR(p, s, r, seed, *v, *mn, *mx, rec, b);                   \
  })
#define FILLTEST_DELTA_3(fam, k, tag, T)                                                                    \
  filltest::FillFn<T>([](T* p, int s, RymSize32 r, RymPoint32 seed, const T* v, const T* mn, const T* mx,            \
               RymConnectedCompRecord* rec, uint8_t* b) {                                                   \
    return rymiFloodFill_##fam##k##Con_##tag##_C3IR(p, s, r, seed, v, mn, mx, rec, b);                      \
  })

// Range fills share the value fill's size, which depends on the region alone and not on channel
// count or element type.
inline int64_t BufferBytes(Family f, RymSize32 roi) {
  return f == Family::kGrad ? rym::FloodFillGradBufferBytes(roi.width, roi.height)
                            : rym::FloodFillBufferBytes(roi.width, roi.height);
}

// A plain image of W x H pixels of C elements, rows packed.
template <typename T, int C>
struct Plain {
  int w, h;
  std::vector<T> px;
  Plain(int width, int height) : w(width), h(height), px(size_t(width) * height * C) {}
  // Points to the pixel's first channel, channels interleaved, with no bounds check: for w 5 and C
  // 3, at(2, 1) is element (5 + 2) * 3 = 21.
  T* at(int x, int y) { return px.data() + (size_t(y) * w + x) * C; }
  const T* at(int x, int y) const { return px.data() + (size_t(y) * w + x) * C; }
};

// The rule of each family for the reference: Joins(n, c, seed) says pixel n joins from a
// region neighbour c (value and range rules look at the seed value only).
template <typename T, int C>
struct Rule {
  // CheckFill initialises this aggregate by position, so the field order matters. Seed and deltas
  // must be set before Prepare, and Prepare must run before a kRange Joins, which reads lo and hi.
  Family family;
  T seed[C], minD[C], maxD[C];
  T lo[C], hi[C];
  void Prepare() {
    for (int c = 0; c < C; ++c) {
      if constexpr (std::is_floating_point_v<T>) {
        lo[c] = seed[c] - minD[c];
        hi[c] = seed[c] + maxD[c];
      } else {
        // Widened to 64 bits and clamped so the bounds fit T: for uint8_t, seed 5 with minD 10
        // gives -5 and lo 0, and seed 250 with maxD 10 gives 260 and hi 255. A plain cast would
        // wrap to 251 and 4 and reject matching pixels.
        const int64_t l = int64_t(seed[c]) - minD[c], u = int64_t(seed[c]) + maxD[c];
        lo[c] = T(l < 0 ? 0 : l);
        hi[c] = T(u > int64_t(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : u);
      }
    }
  }
  // Every channel must pass. For gradients the argument order matters: with unequal minD and maxD,
  // n may join from cv while cv could not join from n.
  bool Joins(const T* n, const T* cv) const {
    for (int c = 0; c < C; ++c) {
      bool ok;
      if (family == Family::kValue) {
        ok = n[c] == seed[c];
      } else if (family == Family::kRange) {
        ok = lo[c] <= n[c] && n[c] <= hi[c];
      } else if constexpr (std::is_floating_point_v<T>) {
        // The interval from cv - minD to cv + maxD as an offset and a half-width: minD 1 and maxD
        // 3 give h -1 and r 2, so n - cv may run from -1 to 3. Rounding at the ends can differ
        // from two separate comparisons.
        const float h = (minD[c] - maxD[c]) * 0.5f, r = (minD[c] + maxD[c]) * 0.5f;
        ok = std::fabs((n[c] + h) - cv[c]) <= r;
      } else {
        ok = int64_t(cv[c]) - minD[c] <= int64_t(n[c]) && int64_t(n[c]) <= int64_t(cv[c]) + maxD[c];
      }
      if (!ok) return false;
    }
    return true;
  }
};

struct RefResult {
  std::vector<uint8_t> in;  // 1 for filled pixels
  int64_t area = 0;
  RymRect32 rect{};
};

// Breadth-first search from the seed (which is always filled) over 4- or 8-neighbours.
template <typename T, int C>
RefResult ReferenceFill(const Plain<T, C>& img, RymPoint32 seed, const Rule<T, C>& rule, bool k8) {
  // The search reads the untouched image and keeps membership in r.in, so a new value that itself
  // matches the rule cannot affect it. The seed must lie inside the image.
  RefResult r;
  r.in.assign(size_t(img.w) * img.h, 0);
  std::deque<std::pair<int, int>> q;
  q.push_back({seed.x, seed.y});
  r.in[size_t(seed.y) * img.w + seed.x] = 1;
  int minX = seed.x, maxX = seed.x, minY = seed.y, maxY = seed.y;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    ++r.area;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (!k8 && dx != 0 && dy != 0)) continue;
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h || r.in[size_t(ny) * img.w + nx]) continue;
        // A rejected pixel is not recorded, since under the gradient rule another neighbour may
        // still admit it.
        if (!rule.Joins(img.at(nx, ny), img.at(x, y))) continue;
        // Marked when queued, not when popped, so a pixel enters the queue once and area counts it
        // once.
        r.in[size_t(ny) * img.w + nx] = 1;
        q.push_back({nx, ny});
      }
  }
  // The extremes are inclusive, hence the + 1; a lone seed gives a 1 x 1 rect.
  r.rect = RymRect32{minX, minY, maxX - minX + 1, maxY - minY + 1};
  return r;
}

// A guarded copy of a plain image, in rows that each end at an inaccessible page.
template <typename T, int C>
rymtest::GuardedImage<T> ToGuarded(const Plain<T, C>& p) {
  rymtest::GuardedImage<T> g(p.w, p.h, C, rymtest::Guard::kPageAfterEachRow);
  for (int y = 0; y < p.h; ++y) std::memcpy(g.row(y), p.at(0, y), sizeof(T) * size_t(p.w) * C);
  return g;
}

// Compares bytes, so 0.0 and -0.0 differ and a NaN equals an identical NaN.
template <typename T>
bool SameBits(const T* a, const T* b, int n) {
  return std::memcmp(a, b, sizeof(T) * size_t(n)) == 0;
}

// Runs one fill that is expected to fill (rymOk with a record) and compares it with the
// reference. Returns false (with a failure recorded) on any difference.
template <typename T, int C>
bool CheckFill(const FillFn<T>& fn, Family family, bool k8, const Plain<T, C>& img, RymPoint32 seed,
               const T* newVal, const T* minD, const T* maxD, size_t bufOffset, const std::string& what,
               int64_t stackLimit = 0) {
  Rule<T, C> rule{family, {}, {}, {}, {}, {}};
  for (int c = 0; c < C; ++c) {
    rule.seed[c] = img.at(seed.x, seed.y)[c];
    // Null deltas become zero for the reference only; the fill still receives the pointers as
    // passed.
    rule.minD[c] = minD ? minD[c] : T(0);
    rule.maxD[c] = maxD ? maxD[c] : T(0);
  }
  rule.Prepare();
  const RefResult ref = ReferenceFill(img, seed, rule, k8);
  const RymSize32 roi{img.w, img.h};
  auto g = ToGuarded(img);
  rymtest::GuardedBuffer buf(size_t(BufferBytes(family, roi)), bufOffset);
  RymConnectedCompRecord rec;
  // The pattern makes a record field that the fill leaves unwritten fail the checks below.
  std::memset(&rec, 0x77, sizeof rec);
  RymResult st;
  // A positive stackLimit bypasses fn and calls the internal runner on a stack carved with that
  // limit, then writes the record as a separate step.
  if (stackLimit > 0) {
    st = rymOk;
    rym::FillRegion reg;
    const rym::StackArea area = family == Family::kGrad ? rym::CarveGradStack(buf.data(), roi, stackLimit)
                                                        : rym::CarveValueStack(buf.data(), roi, stackLimit);
    rym::FillCall<T> call{g.data(), g.step(), roi, seed, newVal, minD, maxD, area};
    if (family == Family::kValue) {
      if (k8) rym::RunValueFill<T, C, true>(call, &reg); else rym::RunValueFill<T, C, false>(call, &reg);
    } else if constexpr (!std::is_same_v<T, int32_t>) {  // no 32s range fills
      // Only the range runners' status is taken; the other branches leave st at the rymOk set
      // above.
      if (family == Family::kRange) {
        st = k8 ? rym::RunRangeFill<T, C, true>(call, &reg) : rym::RunRangeFill<T, C, false>(call, &reg);
      } else if (k8) {
        rym::RunGradFill<T, C, true>(call, &reg);
      } else {
        rym::RunGradFill<T, C, false>(call, &reg);
      }
    }
    double v[3] = {0, 0, 0};
    for (int c = 0; c < C; ++c) v[c] = double(newVal[c]);
    rym::WriteRegionRecord(&rec, reg, v);
  } else {
    st = fn(g.data(), g.step(), roi, seed, newVal, minD, maxD, &rec, buf.data());
  }
  EXPECT_EQ(st, rymOk) << what;
  EXPECT_TRUE(g.GuardsIntact()) << what;
  EXPECT_TRUE(buf.GuardsIntact()) << what;
  EXPECT_EQ(rec.area, double(ref.area)) << what;
  EXPECT_EQ(rec.rect.x, ref.rect.x) << what;
  EXPECT_EQ(rec.rect.y, ref.rect.y) << what;
  EXPECT_EQ(rec.rect.width, ref.rect.width) << what;
  EXPECT_EQ(rec.rect.height, ref.rect.height) << what;
  for (int c = 0; c < 3; ++c) {
    // Channels beyond C must be exactly 0.0, so a one-channel fill is checked on all three values.
    const double want = c < C ? double(newVal[c]) : 0.0;
    EXPECT_TRUE(std::memcmp(&rec.value[c], &want, 8) == 0) << what << " value " << c;
  }
  // HasFailure covers the whole running test, so an earlier failure also skips the pixel
  // comparison.
  bool ok = !::testing::Test::HasFailure();
  for (int y = 0; y < img.h && ok; ++y)
    for (int x = 0; x < img.w && ok; ++x) {
      const T* want = ref.in[size_t(y) * img.w + x] ? newVal : img.at(x, y);
      if (!SameBits(&g.at(x, y), want, C)) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") differs";
        ok = false;
      }
    }
  return ok && !::testing::Test::HasFailure();
}

constexpr int kSizes[] = {1, 2, 3, 15, 16, 17, 33, 64};

// Few-valued images: each pixel one of `values` (weighted towards the first).
template <typename T, int C>
Plain<T, C> FewValued(int w, int h, rymtest::Rng& rng, const std::vector<T>& values, int firstWeight) {
  Plain<T, C> p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With three values and firstWeight 2, k runs from 0 to 4: 0, 1 and 2 pick the first value,
      // 3 the second and 4 the third.
      const int64_t k = rng.Int(0, int64_t(values.size()) - 1 + firstWeight);
      const T v = values[size_t(k < firstWeight ? 0 : k - firstWeight)];
      // An occasional middle channel takes the last value instead, so a three-channel pixel can
      // match in two channels and fail in one.
      for (int c = 0; c < C; ++c) p.at(x, y)[c] = (C == 3 && c == 1 && rng.Int(0, 15) == 0) ? values.back() : v;
    }
  return p;
}

template <typename T, int C>
void CompareWithReference(const FillFn<T>& fn, Family family, bool k8, const std::vector<T>& values,
                          const T* newVal, const T* minD, const T* maxD, const std::string& name) {
  // The seed depends only on the name's length and k8, so a run repeats exactly.
  rymtest::Rng rng(uint64_t(name.size()) * 7919 + (k8 ? 1 : 0));
  for (int h : kSizes)
    for (int w : kSizes) {
      const auto img = FewValued<T, C>(w, h, rng, values, int(1 + rng.Int(0, 3)));
      // In images of up to 64 pixels each pixel serves as seed in raster order (w 3, s 7 is x 1, y
      // 2); larger ones get six random seeds, which may repeat.
      const bool every = w * h <= 64;
      const int seeds = every ? w * h : 6;
      for (int s = 0; s < seeds; ++s) {
        const RymPoint32 seed = every ? RymPoint32{s % w, s / w}
                                      : RymPoint32{int(rng.Int(0, w - 1)), int(rng.Int(0, h - 1))};
        const std::string what = name + " " + std::to_string(w) + "x" + std::to_string(h) + " seed (" +
                                 std::to_string(seed.x) + ", " + std::to_string(seed.y) + ")";
        // Stops at the first failing fill. stackLimit keeps its default 0, so the call goes
        // through fn.
        if (!CheckFill<T, C>(fn, family, k8, img, seed, newVal, minD, maxD,
                                 size_t(rng.Int(0, 63)), what))
          return;
      }
    }
}

using rymtest::GuardPage;

}  // namespace filltest
