// Haar classifier application: check order, the worked feature sums (upright and tilted),
// the comparison rules, a per-pixel model of every form (with the remainder rule of the
// plain 32f form's strategies), the work-area bound and guard bytes around the mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/machine.h"
#include "detection/haar/haar_spec.h"
#include "detection/haar_model.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using namespace haartest;
using rymtest::GuardedImage;

// A spec block of the reported size in a buffer with a trailing pattern.
struct Spec {
  std::vector<uint8_t> buf;
  int32_t size = 0;
  RymHaarClassifierSpec* get() { return reinterpret_cast<RymHaarClassifierSpec*>(buf.data() + 1); }
  Spec(const Stage& st, bool is32f, bool tilted, int width) {
    EXPECT_EQ(rymiHaarClassifierGetSize(is32f ? rymElem32f : rymElem32s, {width, 1}, st.num.data(),
                                        int32_t(st.num.size()), &size),
              rymOk);
    buf.assign(size_t(size) + 65, 0x5A);
    const int32_t n = int32_t(st.num.size());
    RymResult r;
    if (is32f)
      r = (tilted ? rymiTiltedHaarClassifierInit_32f : rymiHaarClassifierInit_32f)(
          get(), st.rects.data(), st.wf.data(), st.tf.data(), st.v1f.data(), st.v2f.data(), st.num.data(), n);
    else
      r = (tilted ? rymiTiltedHaarClassifierInit_32s : rymiHaarClassifierInit_32s)(
          get(), st.rects.data(), st.wi.data(), st.ti.data(), st.v1i.data(), st.v2i.data(), st.num.data(), n);
    EXPECT_EQ(r, rymOk);
    if (!st.tiltMask.empty()) {
      EXPECT_EQ(rymiTiltHaarFeatures_32f(st.tiltMask.data(), 1, get()), rymOk);
    }
  }
  // Bytes past the work area's offsets (16F + 16) are never written by an application.
  bool TailUntouched(int64_t F) {
    const rym::HaarHeader h = rym::ReadHaarHeader(get());
    const uint8_t* end = buf.data() + buf.size();
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(h.work) + 16 * F + 16; p < end; ++p)
      if (*p != 0x5A) return false;
    return true;
  }
};

// Runs one form; returns the status and fills the mask and count.
RymResult RunForm(Form form, const Images& im, Spec& spec, std::vector<uint8_t>& mask, int maskStep, int* count,
              float threshold, int32_t thresholdI, int sf) {
  const int s = im.cols * 4;
  const int ns = im.W * 4;
  const RymSize32 roi{im.W, im.H};
  switch (form) {
    case Form::k32f:
      return rymiApplyHaarClassifier_32f_C1R(im.f.data(), s, im.nf.data(), ns, mask.data(), maskStep, roi, count,
                                             threshold, spec.get());
    case Form::k32s32f:
      return rymiApplyHaarClassifier_32s32f_C1R(im.i.data(), s, im.nf.data(), ns, mask.data(), maskStep, roi, count,
                                                threshold, spec.get());
    case Form::k32s:
      return rymiApplyHaarClassifier_32s_C1RSfs(im.i.data(), s, im.ni.data(), ns, mask.data(), maskStep, roi, count,
                                                thresholdI, spec.get(), sf);
    case Form::kMixed32f:
      return rymiApplyMixedHaarClassifier_32f_C1R(im.f.data(), s, im.ft.data(), s, im.nf.data(), ns, mask.data(),
                                                  maskStep, roi, count, threshold, spec.get());
    case Form::kMixed32s32f:
      return rymiApplyMixedHaarClassifier_32s32f_C1R(im.i.data(), s, im.it.data(), s, im.nf.data(), ns,
                                                     mask.data(), maskStep, roi, count, threshold, spec.get());
    case Form::kMixed32s:
      return rymiApplyMixedHaarClassifier_32s_C1RSfs(im.i.data(), s, im.it.data(), s, im.ni.data(), ns,
                                                     mask.data(), maskStep, roi, count, thresholdI, spec.get(), sf);
  }
  return rymOk;
}

// The two-by-two window 1 2 / 3 4 as a plain integral image; norm 1 or 3.
Images WorkedImages(float norm) {
  Images im;
  im.W = im.H = 1;
  im.cols = 3, im.rows = 3;
  im.f = {0, 0, 0, 0, 1, 3, 0, 4, 10};
  im.i = {0, 0, 0, 0, 1, 3, 0, 4, 10};
  im.ft = std::vector<float>(9, 0.0f);
  im.it = std::vector<int32_t>(9, 0);
  im.nf = {norm};
  im.ni = {int32_t(norm)};
  return im;
}

Stage WorkedStage() {
  Stage st;
  st.num = {2};
  st.rects = {{0, 0, 2, 2}, {0, 0, 1, 2}};
  st.wf = {-1, 2};
  st.wi = {-1, 2};
  st.tf = {-1};
  st.ti = {-1};
  st.v1f = {1};
  st.v2f = {2};
  st.v1i = {1};
  st.v2i = {2};
  return st;
}

TEST(ApplyHaar, WorkedFeatureSum) {
  // F = -10 + 8 = -2: with norm 1, t = -1 > F adds val1 (1); with norm 3, t = -3 adds val2 (2).
  for (const Form form : kForms) {
    for (const float norm : {1.0f, 3.0f}) {
      const Stage st = WorkedStage();
      Spec spec(st, !Is32sSpec(form), false, 1);
      const Images im = WorkedImages(norm);
      for (const int stageThreshold : {1, 2}) {
        std::vector<uint8_t> mask = {9};
        int count = -1;
        ASSERT_EQ(RunForm(form, im, spec, mask, 1, &count, float(stageThreshold) - 0.5f, stageThreshold, 0), rymOk);
        const bool kept = (norm == 1.0f ? 1 : 2) >= stageThreshold;
        EXPECT_EQ(count, kept ? 1 : 0) << int(form) << " norm " << norm;
        EXPECT_EQ(mask[0], kept ? 9 : 0);  // a kept byte keeps its value
      }
    }
  }
}

TEST(ApplyHaar, TiltedFeatureReadsOneFurtherOn) {
  // Tilted plane of 1 2 / 4 8: the window at (0, 0) reads (1, 1), (2, 0), (2, 2), (3, 1): 12.
  Images im;
  im.W = im.H = 1;
  im.cols = 4, im.rows = 4;
  im.ft = {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 3, 14, 11, 2};
  im.it.assign(im.ft.begin(), im.ft.end());
  im.f.assign(16, 0.0f);
  im.i.assign(16, 0);
  im.nf = {1};
  im.ni = {1};
  for (const Form form : {Form::kMixed32f, Form::kMixed32s32f, Form::kMixed32s}) {
    for (const float thr : {12.5f, 12.0f}) {
      Stage st;
      st.num = {1};
      st.rects = {{0, 0, 1, 1}};
      st.wf = {1}, st.wi = {1}, st.tf = {thr}, st.ti = {int32_t(thr) + (thr == 12.5f ? 1 : 0)};
      st.v1f = {1}, st.v2f = {0}, st.v1i = {1}, st.v2i = {0};
      Spec spec(st, !Is32sSpec(form), true, 1);
      std::vector<uint8_t> mask = {1};
      int count = -1;
      ASSERT_EQ(RunForm(form, im, spec, mask, 1, &count, 0.5f, 1, 0), rymOk);
      EXPECT_EQ(count, thr == 12.5f ? 1 : 0) << int(form);  // F equal to t adds val2
    }
  }
}

TEST(ApplyHaar, ComparisonRules) {
  const Stage st = WorkedStage();
  Spec spec(st, true, false, 1);
  struct Case { float norm, threshold; int want; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {2.0f, 2.0f, 1},    // t = -2 = F: val2; S = 2 equal to the stage threshold keeps
      {nan, 2.0f, 1},     // a NaN norm adds val2
      {nan, 2.5f, 0},
      {1.0f, nan, 1},     // a NaN threshold never clears
  };
  for (const Case& c : cases)
    for (const Form form : {Form::k32f, Form::k32s32f, Form::kMixed32f}) {
      Images im = WorkedImages(1);
      im.nf = {c.norm};
      std::vector<uint8_t> mask = {1};
      int count = -1;
      ASSERT_EQ(RunForm(form, im, spec, mask, 1, &count, c.threshold, 0, 0), rymOk);
      EXPECT_EQ(count, c.want) << c.norm << " " << c.threshold;
    }
  // Values 0: threshold 0 keeps, the smallest positive float clears.
  Stage zero = WorkedStage();
  zero.v1f = zero.v2f = {0};
  Spec z(zero, true, false, 1);
  for (const float thr : {0.0f, std::numeric_limits<float>::denorm_min()}) {
    std::vector<uint8_t> mask = {1};
    int count = -1;
    ASSERT_EQ(RunForm(Form::k32f, WorkedImages(1), z, mask, 1, &count, thr, 0, 0), rymOk);
    EXPECT_EQ(count, thr == 0.0f ? 1 : 0);
  }
  // Scale factor -2 compares 4F with t: F = -2, t = -7 (norm 7): 4F = -8 < -7 adds val1.
  Spec s32(st, false, false, 1);
  Images im = WorkedImages(7);
  for (const int sf : {0, -2}) {
    std::vector<uint8_t> mask = {1};
    int count = -1;
    ASSERT_EQ(RunForm(Form::k32s, im, s32, mask, 1, &count, 0, 2, sf), rymOk);
    EXPECT_EQ(count, sf == 0 ? 1 : 0);
  }
}

TEST(ApplyHaar, ChecksInOrderWriteNothing) {
  const Stage st = WorkedStage();
  Spec s32f(st, true, false, 4), s32s(st, false, false, 4);
  std::vector<float> f(64, 0.0f), nf(16, 1.0f);
  std::vector<int32_t> i(64, 0), ni(16, 1);
  std::vector<uint8_t> mask(16, 3);
  int count = -7;
  const RymSize32 r{4, 2};
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, mask.data(), 4, r, nullptr, 0, s32f.get()),
            rymErrNullPointer);
  EXPECT_EQ(rymiApplyMixedHaarClassifier_32f_C1R(f.data(), 16, nullptr, 16, nf.data(), 16, mask.data(), 4, r, &count,
                                                 0, s32f.get()),
            rymErrNullPointer);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, mask.data(), 4, {4, 0}, &count, 0,
                                            s32f.get()),
            rymErrBadSize);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 12, mask.data(), 4, r, &count, 0, s32f.get()),
            rymErrBadStep);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, mask.data(), 3, r, &count, 0, s32f.get()),
            rymErrBadStep);
  EXPECT_EQ(rymiApplyMixedHaarClassifier_32f_C1R(f.data(), 16, f.data(), 12, nf.data(), 16, mask.data(), 4, r,
                                                 &count, 0, s32f.get()),
            rymErrBadStep);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 18, nf.data(), 16, mask.data(), 4, r, &count, 0, s32f.get()),
            rymErrStepNotMultiple);
  EXPECT_EQ(rymiApplyHaarClassifier_32s_C1RSfs(i.data(), 16, ni.data(), 16, mask.data(), 4, r, &count, 0, s32s.get(),
                                               1),
            rymErrBadArgument);
  // Wrong kind, moved and unbuilt specs.
  EXPECT_EQ(rymiApplyHaarClassifier_32s_C1RSfs(i.data(), 16, ni.data(), 16, mask.data(), 4, r, &count, 0, s32f.get(),
                                               0),
            rymErrBadSpec);
  EXPECT_EQ(rymiApplyMixedHaarClassifier_32s32f_C1R(i.data(), 16, i.data(), 16, nf.data(), 16, mask.data(), 4, r,
                                                    &count, 0, s32s.get()),
            rymErrBadSpec);
  std::vector<uint8_t> moved(s32f.buf.size() + 8);
  std::memcpy(moved.data() + 8, s32f.buf.data(), s32f.buf.size());
  auto* copy = reinterpret_cast<RymHaarClassifierSpec*>(moved.data() + 9);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, mask.data(), 4, r, &count, 0, copy),
            rymErrBadSpec);
  std::vector<uint8_t> zeros(s32f.buf.size(), 0);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, mask.data(), 4, r, &count, 0,
                                            reinterpret_cast<RymHaarClassifierSpec*>(zeros.data())),
            rymErrNullPointer);  // no work area
  zeros[32] = 1;                 // a work pointer but no tag
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, mask.data(), 4, r, &count, 0,
                                            reinterpret_cast<RymHaarClassifierSpec*>(zeros.data())),
            rymErrBadSpec);
  // A corner offset c.y * (srcStep / 4) + c.x beyond int32: step 2^24 bytes, corner row 512.
  Stage tall = WorkedStage();
  tall.rects = {{0, 0, 1, 512}, {0, 0, 1, 1}};
  Spec st2(tall, true, false, 4);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 1 << 24, nf.data(), 16, mask.data(), 4, r, &count, 0,
                                            st2.get()),
            rymErrSizeOverLimit);
  EXPECT_EQ(count, -7);
  for (uint8_t m : mask) EXPECT_EQ(m, 3);
  EXPECT_TRUE(st2.TailUntouched(2));
  // An all-zero mask: nothing evaluated, 0 positions.
  std::vector<uint8_t> none(8, 0);
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(f.data(), 16, nf.data(), 16, none.data(), 4, r, &count, 0, s32f.get()),
            rymOk);
  EXPECT_EQ(count, 0);
}

// Random stages over random integral images: every form equals the per-pixel model, the
// plain 32f form in each strategy with its remainder columns, and (sums below 2^23) the
// strategies agree with one another. Masks sit in guarded rows. Run on every target.
void CheckEveryFormOnce(const std::string& target) {
  SCOPED_TRACE(target);
  rymtest::Rng rng(21);
  for (int trial = 0; trial < 6; ++trial) {
    Images im;
    im.W = int(rng.Int(1, 37));
    im.H = int(rng.Int(1, 9));
    const int ext = 8;  // rectangles reach at most 7 columns and rows on (tilted: from column 1)
    im.cols = im.W + ext + 2, im.rows = im.H + 2 * ext + 2;
    const size_t n = size_t(im.cols) * im.rows;
    im.i.resize(n), im.it.resize(n), im.f.resize(n), im.ft.resize(n);
    const bool big = trial % 3 == 2;  // large values: float sums round
    for (size_t k = 0; k < n; ++k) {
      im.i[k] = int32_t(rng.Int(big ? -2000000000 : -4000000, big ? 2000000000 : 4000000));
      im.it[k] = int32_t(rng.Int(-4000000, 4000000));
      im.f[k] = big ? float(rng.Real(-1e9, 1e9)) : float(im.i[k]);
      im.ft[k] = float(im.it[k]);
    }
    im.nf.resize(size_t(im.W) * im.H), im.ni.resize(im.nf.size());
    for (size_t k = 0; k < im.nf.size(); ++k) im.ni[k] = int32_t(rng.Int(-3, 40)), im.nf[k] = float(im.ni[k]) * 0.75f;

    Stage st;
    const int classifiers = int(rng.Int(1, 7));
    for (int c = 0; c < classifiers; ++c) {
      const int cnt = c == 0 && trial == 1 ? 17 : int(rng.Int(1, 4));
      st.num.push_back(cnt);
      for (int r = 0; r < cnt; ++r) {
        const int w = int(rng.Int(1, 3)), h = int(rng.Int(1, 3));
        st.rects.push_back({int(rng.Int(h, 4)), int(rng.Int(0, 1)), w, h});
        st.wf.push_back(float(rng.Int(-3, 3)) * 0.5f);
        st.wi.push_back(int32_t(rng.Int(-3, 3)));
      }
      st.tf.push_back(float(rng.Real(-50, 50)));
      st.ti.push_back(int32_t(rng.Int(-20000, 20000)));
      st.v1f.push_back(float(rng.Int(-2, 3))), st.v2f.push_back(float(rng.Int(-2, 3)));
      st.v1i.push_back(int32_t(rng.Int(-2, 3))), st.v2i.push_back(int32_t(rng.Int(-2, 3)));
      st.tiltMask.push_back(uint8_t(rng.Int(0, 1)));
    }
    const float thr = float(rng.Int(-2, 2));
    const int32_t thrI = int32_t(rng.Int(-2, 2));
    const int sf = int(rng.Int(-3, 0));
    const int maskStep = im.W + 5;
    std::vector<uint8_t> mask0(size_t(maskStep) * im.H, rymtest::kGuardByte);
    for (int r = 0; r < im.H; ++r)
      for (int c = 0; c < im.W; ++c) mask0[size_t(r) * maskStep + c] = uint8_t(rng.Int(0, 3) ? rng.Int(1, 255) : 0);

    const int area = im.W * im.H;
    for (const Form form : kForms) {
      Spec spec(st, !Is32sSpec(form), false, im.W);
      // The plain 32f form: estimates that pick each strategy (from e >= A/4: every column
      // grouped; from A/8: columns from W & ~3 one at a time; below: from W & ~15).
      const auto fromOf = [&](int e) { return e >= (area >> 2) ? im.W : e >= (area >> 3) ? im.W & ~3 : im.W & ~15; };
      const std::vector<int> estimates = form == Form::k32f ? std::vector<int>{area, area >> 3, -1} : std::vector<int>{0};
      std::vector<uint8_t> first;
      for (const int estimate : estimates) {
        const int from = form == Form::k32f ? fromOf(estimate) : im.W;
        std::vector<uint8_t> mask = mask0;
        int count = estimate;
        ASSERT_EQ(RunForm(form, im, spec, mask, maskStep, &count, thr, thrI, sf), rymOk);
        int want = 0;
        for (int r = 0; r < im.H; ++r)
          for (int c = 0; c < im.W; ++c) {
            const uint8_t m0 = mask0[size_t(r) * maskStep + c];
            const bool keep = m0 && ModelKeep(st, false, form, im, r, c, thr, thrI, sf, c >= from);
            want += keep;
            ASSERT_EQ(mask[size_t(r) * maskStep + c], keep ? m0 : 0)
                << "form " << int(form) << " trial " << trial << " at " << r << "," << c;
          }
        EXPECT_EQ(count, want);
        for (int r = 0; r < im.H; ++r)
          for (int c = im.W; c < maskStep; ++c) ASSERT_EQ(mask[size_t(r) * maskStep + c], rymtest::kGuardByte);
        if (!big && form == Form::k32f) {
          if (first.empty()) first = mask;
          EXPECT_EQ(mask, first);
        }
      }
      EXPECT_TRUE(spec.TailUntouched(st.F()));
    }
  }
}

// The plain 32f row strategy over rows that cross its column chunks and vector blocks, with
// stages of one batch and of several: two-rectangle classifiers with and without a shared
// bottom edge, three-rectangle ones beyond one batch's classifiers and rectangles, and long
// classifiers (130 and 17 rectangles) between them.
TEST(ApplyHaar, RowStrategyMatchesTheModelAcrossBatches) {
  rymtest::Rng rng(5);
  // sharedBottom: a second rectangle on the first one's bottom edge (the same c0 and c1).
  const auto addClassifier = [&](Stage& st, int cnt, bool sharedBottom = false) {
    st.num.push_back(cnt);
    for (int r = 0; r < cnt; ++r) {
      const int w = int(rng.Int(1, 4)), h = int(rng.Int(1, 4));
      st.rects.push_back({int(rng.Int(0, 4)), int(rng.Int(0, 4)), w, h});
      if (sharedBottom && r == 1) {
        const RymRect32 a = st.rects[st.rects.size() - 2];
        const int cut = int(rng.Int(0, a.height - 1));
        st.rects.back() = {a.x, a.y + cut, a.width, a.height - cut};
      }
      st.wf.push_back(float(rng.Real(-2, 2)));
      st.wi.push_back(0);
    }
    st.tf.push_back(float(rng.Real(-20, 20)));
    st.v1f.push_back(float(rng.Real(-1, 1))), st.v2f.push_back(float(rng.Real(-1, 1)));
    st.ti.push_back(0), st.v1i.push_back(0), st.v2i.push_back(0);
  };
  Stage small, large;
  for (int c = 0; c < 9; ++c) addClassifier(small, c % 3 == 0 ? 3 : 2, c % 3 == 1);
  addClassifier(small, 5);
  for (int c = 0; c < 40; ++c) addClassifier(large, 2, c % 2 == 0);
  for (int c = 0; c < 30; ++c) addClassifier(large, 3);
  for (const int cnt : {1, 130, 4, 17, 1, 1}) addClassifier(large, cnt);
  for (const int width : {77, 1100}) {
    Images im;
    im.W = width, im.H = 2;
    im.cols = width + 9, im.rows = im.H + 9;
    const size_t n = size_t(im.cols) * im.rows;
    im.f.resize(n);
    for (size_t k = 0; k < n; ++k) im.f[k] = float(rng.Real(-1e6, 1e6));
    im.ft.assign(n, 0.0f), im.i.assign(n, 0), im.it.assign(n, 0);  // the model reads every plane
    im.nf.resize(size_t(width) * im.H);
    for (float& v : im.nf) v = float(rng.Real(-2, 2));
    im.ni.assign(im.nf.size(), 0);
    for (const Stage* st : {&small, &large}) {
      std::vector<uint8_t> mask0(size_t(width) * im.H);
      for (uint8_t& m : mask0) m = uint8_t(rng.Int(0, 3) ? rng.Int(1, 255) : 0);
      // A stage threshold near the middle of the sums, so both decisions occur.
      const float thr = float(rng.Real(-1, 1));
      std::vector<uint8_t> want = mask0;
      int wantCount = 0;
      for (int r = 0; r < im.H; ++r)
        for (int c = 0; c < width; ++c) {
          uint8_t& m = want[size_t(r) * width + c];
          if (m && ModelKeep(*st, false, Form::k32f, im, r, c, thr, 0, 0, false))
            ++wantCount;
          else
            m = 0;
        }
      EXPECT_GT(wantCount, 0);
      rymtest::ForEachTarget([&](const std::string& target) {
        SCOPED_TRACE(target + " width " + std::to_string(width) + " classifiers " + std::to_string(st->num.size()));
        Spec spec(*st, true, false, width);
        std::vector<uint8_t> mask = mask0;
        int count = width * im.H;
        ASSERT_EQ(RunForm(Form::k32f, im, spec, mask, width, &count, thr, 0, 0), rymOk);
        EXPECT_EQ(mask, want);
        EXPECT_EQ(count, wantCount);
        EXPECT_TRUE(spec.TailUntouched(st->F()));
      });
    }
  }
}

TEST(ApplyHaar, EveryFormMatchesThePerPixelModel) {
  rymtest::ForEachTarget([](const std::string& target) { CheckEveryFormOnce(target); });
}

}  // namespace
