// Motion-history update: the three rules against a reference on every target, the edge
// values of the threshold and the silhouette, and the check order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "rymcv.h"
#include "statistics/byte_image.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::ByteImage;

// Only the silhouette decides the first branch: -0.0 equals zero and falls through, while NaN
// differs from zero and takes the timestamp, even when t is NaN.
template <typename T>
float Reference(T s, float h, float timestamp, float duration) {
  const float t = timestamp - duration;
  if (s != T(0)) return timestamp;
  // Written as h < t so that a NaN on either side compares false and h stays. With timestamp 10
  // and duration 2.5, t is 7.5: 7.25 clears to +0.0 and 7.5 itself is kept.
  return h < t ? 0.0f : h;
}

// Comparing patterns lets a NaN that was kept match itself and tells -0.0 from +0.0, neither of
// which a float comparison can do.
uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// T cannot be deduced from fn, so each caller names it, and it must agree with the silhouette type
// of the function passed.
template <typename T, typename Fn>
void ExpectReference(Fn fn, float timestamp, float duration) {
  rymtest::Rng rng(5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int w : {1, 3, 15, 16, 17, 33, 100}) {
    const int h = 3;
    ByteImage<T> sil(w, h, 1);
    ByteImage<float> init(w, h);
    const float t = timestamp - duration;
    // t and its two neighbouring floats probe the threshold one step to either side. With duration
    // 0, t equals the timestamp; with a NaN duration the first three entries are all NaN.
    const float near[] = {t, std::nextafter(t, -1e30f), std::nextafter(t, 1e30f), timestamp, -5.0f, nan, -0.0f};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        T s = T(0);
        if (rng.Int(0, 2) == 0) {
          // Of the float values only -0.0 counts as zero. 1e-40 is subnormal, so code that flushes
          // such inputs to zero would miss motion there.
          if constexpr (std::is_same_v<T, float>) {
            const float vals[] = {-0.0f, nan, 1e-40f, -3.0f};
            s = vals[rng.Int(0, 3)];
          } else {
            s = T(rng.Int(1, std::numeric_limits<T>::max()));
          }
        }
        sil.Set(x, y, s);
        // The index bounds must follow the length of near: a value added there needs the 6 raised.
        init.Set(x, y, rng.Int(0, 1) ? near[rng.Int(0, 6)] : float(rng.Real(-10, 20)));
      }
    rymtest::ForEachTarget([&](const std::string& target) {
      // The update works in place, so each target starts from a new copy, and init stays unchanged
      // as the input for Reference.
      ByteImage<float> hist(w, h, 2);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) hist.Set(x, y, init.Get(x, y));
      // A failed ASSERT leaves only this lambda, so the remaining widths are still tried.
      ASSERT_EQ(fn(sil.data(), sil.step(), hist.data(), hist.step(), RymSize32{w, h}, timestamp, duration), rymOk);
      ASSERT_TRUE(hist.GuardsIntact()) << target;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float want = Reference(sil.Get(x, y), init.Get(x, y), timestamp, duration);
          ASSERT_EQ(Bits(hist.Get(x, y)), Bits(want)) << target << " w " << w << " at " << x << "," << y;
        }
    });
  }
}

TEST(MotionHistory, MatchesReferenceOnEveryTarget) {
  for (float duration : {0.0f, 2.5f, std::numeric_limits<float>::quiet_NaN()}) {
    ExpectReference<uint8_t>(rymiUpdateMotionHistory_8u32f_C1IR, 10.0f, duration);
    ExpectReference<uint16_t>(rymiUpdateMotionHistory_16u32f_C1IR, 10.0f, duration);
    ExpectReference<float>(rymiUpdateMotionHistory_32f_C1IR, 10.0f, duration);
  }
}

TEST(MotionHistory, ThresholdAndSilhouetteEdges) {
  const float ts = 7.0f, dur = 3.0f, t = ts - dur;
  // t is 7 - 3 = 4 exactly, so this is the largest float under 4.
  const float below = std::nextafter(t, 0.0f);
  const float sil[] = {0.0f, 0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
  float hist[] = {t, below, 1.0f, 1.0f, -2.0f, ts};
  ASSERT_EQ(rymiUpdateMotionHistory_32f_C1IR(sil, 24, hist, 24, {6, 1}, ts, dur), rymOk);
  EXPECT_EQ(hist[0], t);     // equal to t stays
  EXPECT_EQ(hist[1], 0.0f);  // the next float below clears
  EXPECT_EQ(hist[2], 0.0f);  // -0.0 silhouette is zero
  EXPECT_EQ(hist[3], ts);    // NaN silhouette is motion
  EXPECT_EQ(hist[4], 0.0f);  // negative history compares like any other
  EXPECT_EQ(hist[5], ts);
  // Duration 0: below the timestamp clears, equal stays.
  const uint8_t zeros[3] = {0, 0, 0};
  // 100 lies above the timestamp and still stays, since the rule has no upper limit.
  float h0[] = {ts, std::nextafter(ts, 0.0f), 100.0f};
  ASSERT_EQ(rymiUpdateMotionHistory_8u32f_C1IR(zeros, 3, h0, 12, {3, 1}, ts, 0.0f), rymOk);
  EXPECT_EQ(h0[0], ts);
  EXPECT_EQ(h0[1], 0.0f);
  EXPECT_EQ(h0[2], 100.0f);
}

TEST(MotionHistory, ChecksInOrderWriteNothing) {
  // Static storage starts at zero, so no pixel counts as motion in any of the three forms.
  static uint8_t sil[256];
  const int w = 8;
  struct Case {
    const char* what;
    RymResult expected;
    int form;  // 0 8u, 1 16u, 2 32f
    bool nullSil, nullHist;
    // A width of 536870912 floats needs 2^31 bytes a row, one more than a 32-bit int holds. A
    // minimum worked out in 32 bits would wrap negative and let a step of 32 pass.
    RymSize32 roi;
    int silStep, histStep;
    float duration;
  };
  // Several rows break more than one rule, and the expected code shows which check comes first:
  // null pointers, then size, short steps, step multiples and last the duration. A null silhouette
  // with zero size, zero steps and duration -1 must therefore report the null pointer.
  const Case cases[] = {
      {"null silhouette", rymErrNullPointer, 0, true, false, {0, 0}, 0, 0, -1.0f},
      {"null history", rymErrNullPointer, 2, false, true, {w, 1}, 32, 32, 1.0f},
      {"zero width", rymErrBadSize, 1, false, false, {0, 1}, 0, 0, -1.0f},
      {"short silhouette before short history", rymErrBadStep, 1, false, false, {w, 2}, 15, 1, 1.0f},
      {"short history", rymErrBadStep, 0, false, false, {w, 2}, w, 31, -1.0f},
      {"8u silhouette step W passes", rymOk, 0, false, false, {w, 2}, w, 32, 1.0f},
      {"16u silhouette step 2W + 1", rymErrStepNotMultiple, 1, false, false, {w, 2}, 17, 34, -1.0f},
      {"32f silhouette step 4W + 2", rymErrStepNotMultiple, 2, false, false, {w, 2}, 34, 32, -1.0f},
      {"history step 4W + 2", rymErrStepNotMultiple, 0, false, false, {w, 2}, w, 34, -1.0f},
      {"duration -1", rymErrOutOfRange, 2, false, false, {w, 2}, 32, 32, -1.0f},
      {"NaN duration", rymOk, 2, false, false, {w, 2}, 32, 32, std::numeric_limits<float>::quiet_NaN()},
      {"64-bit minimum", rymErrBadStep, 2, false, false, {536870912, 1}, 32, 32, 1.0f},
  };
  for (const Case& c : cases) {
    // -100 lies below t = 5 - 1 = 4, so a call that goes through clears it and a refused call that
    // wrote anything there would show.
    std::vector<float> hist(64, -100.0f);
    const void* s = c.nullSil ? nullptr : sil;
    float* hp = c.nullHist ? nullptr : hist.data();
    RymResult r;
    if (c.form == 0) {
      r = rymiUpdateMotionHistory_8u32f_C1IR(static_cast<const uint8_t*>(s), c.silStep, hp, c.histStep, c.roi, 5.0f,
                                             c.duration);
    } else if (c.form == 1) {
      r = rymiUpdateMotionHistory_16u32f_C1IR(static_cast<const uint16_t*>(s), c.silStep, hp, c.histStep, c.roi,
                                              5.0f, c.duration);
    } else {
      r = rymiUpdateMotionHistory_32f_C1IR(static_cast<const float*>(s), c.silStep, hp, c.histStep, c.roi, 5.0f,
                                           c.duration);
    }
    EXPECT_EQ(r, c.expected) << c.what;
    // On success the zero silhouette clears every history value below t, unless t is NaN.
    const bool cleared = r == rymOk && !std::isnan(c.duration);
    for (float v : {hist[0], hist[1]}) EXPECT_EQ(v, cleared ? 0.0f : -100.0f) << c.what;
  }
}

}  // namespace
