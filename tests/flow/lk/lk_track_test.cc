// The trackers: check order (and the limits that keep a call inside its descriptors and
// spec), bit-exact agreement with the scalar model on every target over window sizes,
// levels, level kinds, edge and refused points, the worked outcomes, the gradient planes'
// layout, a moved spec, and the accuracy of tracking a shifted photograph.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flow/lk/lk.h"
#include "flow/lk/lk_fixture.h"
#include "flow/lk/lk_reference.h"
#include "pnm.h"
#include "rymcv.h"
#include "support/targets.h"

namespace {

using lktest::Pyramid;
using lktest::Spec;

// Serves as threshold, point coordinate and guess in the tests below, since every ordered
// comparison with NaN is false and a range check can let it slip through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares floats by representation. EXPECT_EQ on the values would fail for two equal NaNs and
// would accept -0 for +0, and the sweep feeds in NaN guesses that must come back bit for bit. The
// copy takes four bytes from v, so T must be at least as wide as a float.
template <typename T>
uint32_t Bits(T v) {
  uint32_t b = 0;
  std::memcpy(&b, &v, sizeof(float));
  return b;
}

// ---- Check order ----

struct Args {
  // One full argument list for a tracker call. A case starts from a valid set and spoils fields in
  // place, so anything it leaves alone is known to be acceptable.
  const RymPyramidSpec* prev;
  const RymPyramidSpec* next;
  const RymPoint32f* pp;
  RymPoint32f* np;
  int8_t* st;
  float* err;
  int count, win, maxLevel, iters;
  float thr;
  RymOpticalFlowPyrLKSpec* spec;
};

TEST(OpticalFlowPyrLK, CheckOrder) {
  const RymSize32 roi{40, 30};
  const std::vector<float> img = lktest::SceneImage<float>(40, 30, 0, 0);
  // shallow stops at level 2, so the common maxLevel of 3 is valid for prev and next but one too
  // many for it.
  Pyramid<float> prev(img, roi, 3), next(img, roi, 3), shallow(img, roi, 2);
  Spec<float> spec(7, roi);
  // Built for the same window side, 7, as the 32f spec. It therefore gets past the window
  // comparison, and only its element type is left to refuse.
  Spec<uint8_t> spec8(7, roi);
  std::vector<RymPoint32f> pp(4, RymPoint32f{20, 15}), np = pp;
  std::vector<int8_t> st(4, 55);
  std::vector<float> err(4, 9.0f);
  // A block that no Init wrote: a 32f element type with another slot count.
  std::vector<uint8_t> junk(size_t(spec.mem->size()), 0);
  // The header is edited in an aligned local copy and moved with memcpy, because a spec block may
  // start at any address.
  RymOpticalFlowPyrLKSpec h;
  std::memcpy(&h, spec.spec, sizeof(h));
  // This is the only header field that differs from what Init wrote, so the refusal can come from
  // nothing else in the header.
  h.slotCount = 2;
  std::memcpy(junk.data(), &h, sizeof(h));
  RymPyramidSpec noSizes;
  // Copies the descriptor's bytes only. The other pointers still refer to prev's storage, so prev
  // has to outlive noSizes.
  std::memcpy(&noSizes, prev.desc, sizeof(noSizes));
  noSizes.sizes = nullptr;

  // Many cases break a second argument whose check comes later with a different code, so the
  // result also proves the order. For example, window 9 with maxLevel -1 must give rymErrBadSize,
  // which shows that the window is compared with the spec's 7 before maxLevel is looked at.
  const struct {
    const char* what;
    RymResult want;
    std::function<void(Args&)> spoil;
  } cases[] = {
      {"null prev pyramid", rymErrNullPointer, [](Args& a) { a.prev = nullptr; a.count = 0; }},
      {"null next pyramid", rymErrNullPointer, [](Args& a) { a.next = nullptr; a.spec = nullptr; }},
      {"null spec", rymErrNullPointer, [](Args& a) { a.spec = nullptr; a.pp = nullptr; }},
      {"null prev points", rymErrNullPointer, [](Args& a) { a.pp = nullptr; a.count = -1; }},
      {"null next points", rymErrNullPointer, [](Args& a) { a.np = nullptr; }},
      {"null status", rymErrNullPointer, [](Args& a) { a.st = nullptr; }},
      {"null error", rymErrNullPointer, [](Args& a) { a.err = nullptr; a.win = 0; }},
      {"count 0", rymErrBadSize, [](Args& a) { a.count = 0; a.win = 0; }},
      {"window 0", rymErrBadSize, [](Args& a) { a.win = 0; a.maxLevel = -1; }},
      {"window unlike the spec's", rymErrBadSize, [](Args& a) { a.win = 9; a.maxLevel = -1; }},
      {"maxLevel -1", rymErrBadArgument, [](Args& a) { a.maxLevel = -1; }},
      {"maxIterations 0", rymErrBadArgument, [](Args& a) { a.iters = 0; a.thr = -1; }},
      {"threshold -1", rymErrBadArgument, [](Args& a) { a.thr = -1; }},
      {"maxLevel above the prev descriptor", rymErrBadArgument, [](Args& a) { a.maxLevel = 4; }},
      {"maxLevel above the next descriptor", rymErrBadArgument, [&](Args& a) { a.next = shallow.desc; }},
      {"maxLevel 127", rymErrBadArgument, [](Args& a) { a.maxLevel = 127; }},
      {"descriptor without sizes", rymErrNullPointer, [&](Args& a) { a.prev = &noSizes; }},
      {"8u spec", rymErrBadSpec, [&](Args& a) { a.spec = spec8.spec; }},
      {"spec no Init wrote", rymErrBadSpec,
       [&](Args& a) { a.spec = reinterpret_cast<RymOpticalFlowPyrLKSpec*>(junk.data()); }},
  };
  for (const auto& k : cases) {
    // Rebuilt for each case so that one case's damage does not leak into the next.
    Args a{prev.desc, next.desc, pp.data(), np.data(), st.data(), err.data(), 4, 7, 3, 10, 0.01f, spec.spec};
    k.spoil(a);
    EXPECT_EQ(rymiOpticalFlowPyrLK_32f_C1R(a.prev, a.next, a.pp, a.np, a.st, a.err, a.count, a.win, a.maxLevel,
                                           a.iters, a.thr, a.spec),
              k.want)
        << k.what;
    // A refused call must leave all three outputs at their starting values. The NaN call after the
    // loop succeeds and writes them, so it has to stay behind these checks.
    EXPECT_EQ(st[0], 55) << k.what;
    EXPECT_EQ(err[0], 9.0f) << k.what;
    EXPECT_EQ(np[0].x, 20.0f) << k.what;
  }
  // A NaN threshold passes.
  EXPECT_EQ(rymiOpticalFlowPyrLK_32f_C1R(prev.desc, next.desc, pp.data(), np.data(), st.data(), err.data(), 4, 7, 3,
                                         10, kNaN, spec.spec),
            rymOk);
  EXPECT_TRUE(spec.mem->GuardsIntact());
}

// ---- Bit-exact agreement with the model ----

template <typename T>
void SweepAgainstModel() {
  const int W = 44, H = 36;
  const RymSize32 base{W, H};
  const std::vector<T> a = lktest::SceneImage<T>(W, H, 0, 0), b = lktest::SceneImage<T>(W, H, 0.7, -0.4);
  // The points cover the interior, positions near the borders, both extreme corners (43, 35 is the
  // last pixel), places just outside and far outside the image, and a NaN coordinate.
  const std::vector<RymPoint32f> pts = {{20.3f, 17.6f}, {10.0f, 8.0f},   {2.2f, 3.9f},   {41.5f, 30.1f},
                                        {0.0f, 0.0f},   {43.0f, 35.0f},  {-3.0f, 12.0f}, {22.0f, 38.5f},
                                        {-60.0f, 5.0f}, {kNaN, 4.0f},    {30.9f, 11.2f}, {17.25f, 29.75f}};
  const int n = int(pts.size());
  std::vector<RymPoint32f> guess(pts);
  // These two guesses differ from their points: one is offset by (-1.5, -1.1), the other is NaN on
  // x although its previous point is valid.
  guess[3] = {40.0f, 29.0f};
  guess[10] = {kNaN, 1.0f};
  int tracked = 0, treated = 0;
  for (const int maxLevel : {0, 1, 2, 3}) {
    Pyramid<T> prev(a, base, maxLevel), next(b, base, maxLevel), refused(b, base, maxLevel);
    // The entry for level 1 is only touched when the pyramid has that level. Points then pass any
    // higher levels normally before they meet the missing image.
    if (maxLevel >= 1) refused.desc->images[1] = nullptr;  // next image refused at level 1
    // Region sizes: every level a gradient-image level, levels above 0 only, none.
    for (const RymSize32 roi : {RymSize32{W + 1, H + 1}, base, RymSize32{2, 2}}) {
      // At maxLevel 3 the top level of a 44x36 image is only about 6x5 pixels, so windows of 15
      // and 21 overhang it on every side, while a window of 1 is the smallest allowed.
      for (const int win : {1, 3, 15, 21}) {
        for (const bool refuse : {false, true}) {
          // With a single level, refused is the same as next, so the run would only repeat the
          // previous one.
          if (refuse && maxLevel == 0) continue;
          const Pyramid<T>& nx = refuse ? refused : next;
          // The model takes the same 12 iterations and 0.01 threshold as the tracker call below.
          // It runs once per combination, outside the target loop, so every target is held to the
          // same numbers.
          lkref::Model<T> model{lktest::ModelLevels(prev, nx, maxLevel), roi, win, 12, 0.01f, {}, {}, 0};
          std::vector<RymPoint32f> wantPts = guess;
          // Both sides start from 99. A status that neither side wrote would compare equal here,
          // but it is nonzero, so the zero-error check below would catch the leftover 99 in the
          // error as well.
          std::vector<int8_t> wantSt(size_t(n), 99);
          std::vector<float> wantErr(size_t(n), 99.0f);
          model.Track(pts.data(), wantPts.data(), wantSt.data(), wantErr.data(), n);
          for (int8_t s : wantSt) {
            tracked += s == 0;
            treated += 1;
          }
          rymtest::ForEachTarget([&](const std::string& t) {
            // A new spec for each target means that no target can pass on gradients another one
            // left in the work area.
            Spec<T> spec(win, roi);
            std::vector<RymPoint32f> got = guess;
            std::vector<int8_t> st(size_t(n), 99);
            std::vector<float> err(size_t(n), 99.0f);
            // A failed ASSERT inside this lambda leaves only the lambda, so the sweep goes on with
            // the next target.
            ASSERT_EQ(lktest::Track<T>(prev.desc, nx.desc, pts.data(), got.data(), st.data(), err.data(), n, win,
                                       maxLevel, 12, 0.01f, spec.spec),
                      rymOk);
            for (int i = 0; i < n; ++i) {
              const std::string what = t + " level " + std::to_string(maxLevel) + " roi " +
                                       std::to_string(roi.width) + " win " + std::to_string(win) + " point " +
                                       std::to_string(i) + (refuse ? " refused" : "");
              EXPECT_EQ(st[size_t(i)], wantSt[size_t(i)]) << what;
              EXPECT_EQ(Bits(got[size_t(i)].x), Bits(wantPts[size_t(i)].x)) << what;
              EXPECT_EQ(Bits(got[size_t(i)].y), Bits(wantPts[size_t(i)].y)) << what;
              EXPECT_EQ(Bits(err[size_t(i)]), Bits(wantErr[size_t(i)])) << what;
              if (st[size_t(i)] != 0) {
                // A lost point reports an error of exactly 0, so the error means something only
                // when the status is 0.
                EXPECT_EQ(err[size_t(i)], 0.0f) << what;
              }
            }
            EXPECT_TRUE(spec.mem->GuardsIntact());
          });
        }
      }
    }
  }
  // The sweep reaches the tracked outcome often, not only the losses.
  EXPECT_GT(tracked, treated / 4);
}

TEST(OpticalFlowPyrLK, MatchesModel32f) { SweepAgainstModel<float>(); }
TEST(OpticalFlowPyrLK, MatchesModel16u) { SweepAgainstModel<uint16_t>(); }
TEST(OpticalFlowPyrLK, MatchesModel8u) { SweepAgainstModel<uint8_t>(); }

// A previous image the copy refuses loses every point treated at that level, keeping its guess.
TEST(OpticalFlowPyrLK, RefusedPreviousImageLosesThePoint) {
  const RymSize32 roi{40, 32};
  const std::vector<uint8_t> a = lktest::SceneImage<uint8_t>(40, 32, 0, 0);
  Pyramid<uint8_t> prev(a, roi, 2), next(a, roi, 2);
  // Level 2 is the top level for maxLevel 2, so the point is lost before any step has moved the
  // guess.
  prev.desc->images[2] = nullptr;
  Spec<uint8_t> spec(9, roi);
  const RymPoint32f p{20.0f, 16.0f};
  // Halving these coordinates twice gives 5.375 and 3.75, which floats hold exactly, so the guess
  // can be compared for equality after a trip through the levels.
  RymPoint32f g{21.5f, 15.0f};
  int8_t st = 0;
  float err = 7.0f;
  ASSERT_EQ(rymiOpticalFlowPyrLK_8u_C1R(prev.desc, next.desc, &p, &g, &st, &err, 1, 9, 2, 10, 0.01f, spec.spec), rymOk);
  // The status is one more than the level where the point was lost: 3 for level 2 here, and 4 for
  // level 3 in the test with the window outside the top level.
  EXPECT_EQ(st, 3);
  EXPECT_EQ(err, 0.0f);
  EXPECT_EQ(g.x, 21.5f);
  EXPECT_EQ(g.y, 15.0f);
}

// ---- Worked outcomes ----

template <typename T>
void IdenticalFramesStayPut() {
  const RymSize32 roi{40, 32};
  const std::vector<T> a = lktest::SceneImage<T>(40, 32, 0, 0);
  Pyramid<T> prev(a, roi, 0), next(a, roi, 0);
  Spec<T> spec(9, {8, 8});  // level 0 a window-gradient level
  // One point lies on whole pixels and one between them, so both the trivial and the fractional
  // sampling weights are used.
  const std::vector<RymPoint32f> p = {{20.0f, 16.0f}, {13.5f, 9.25f}};
  std::vector<RymPoint32f> g = p;
  std::vector<int8_t> st(2, 9);
  std::vector<float> err(2, 9.0f);
  ASSERT_EQ(lktest::Track<T>(prev.desc, next.desc, p.data(), g.data(), st.data(), err.data(), 2, 9, 0, 20, 0.01f,
                             spec.spec),
            rymOk);
  // 8u windows of both images share one Q14 weight rule, so the mismatch is exactly 0; the
  // float copies of the two images weigh differently (the next-image copy raises fy to its
  // floor), which leaves a last-bit mismatch.
  const float tol = std::is_same_v<T, uint8_t> ? 0.0f : 1e-3f;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(st[size_t(i)], 0);
    EXPECT_LE(err[size_t(i)], tol);
    EXPECT_NEAR(g[size_t(i)].x, p[size_t(i)].x, tol);
    EXPECT_NEAR(g[size_t(i)].y, p[size_t(i)].y, tol);
  }
}
TEST(OpticalFlowPyrLK, IdenticalFramesStayPut) {
  IdenticalFramesStayPut<uint8_t>();
  IdenticalFramesStayPut<uint16_t>();
  IdenticalFramesStayPut<float>();
}

// Final windows 128 apart (one grey level) at every pixel give an error of exactly 1.
TEST(OpticalFlowPyrLK, OneGreyLevelApartGivesErrorOne) {
  const RymSize32 roi{40, 32};
  const std::vector<uint8_t> a = lktest::SceneImage<uint8_t>(40, 32, 0, 0);
  std::vector<uint8_t> b = a;
  // The uint8_t cast wraps 255 to 0, so the expected error holds only while the window around p
  // contains no 255.
  for (uint8_t& v : b) v = uint8_t(v + 1);
  Pyramid<uint8_t> prev(a, roi, 0), next(b, roi, 0);
  for (const RymSize32 specRoi : {RymSize32{8, 8}, RymSize32{41, 33}}) {  // window and gradient-image level
    Spec<uint8_t> spec(7, specRoi);
    const RymPoint32f p{20.0f, 16.0f};
    RymPoint32f g = p;
    int8_t st = 9;
    float err = 0.0f;
    // One iteration with a threshold of 1000 ends the loop after its first pass. The position is
    // not checked, because a constant brightness offset can still produce a step where the
    // gradients do not cancel.
    ASSERT_EQ(rymiOpticalFlowPyrLK_8u_C1R(prev.desc, next.desc, &p, &g, &st, &err, 1, 7, 0, 1, 1000.0f, spec.spec),
              rymOk);
    EXPECT_EQ(st, 0);
    // All 49 window pixels differ by the same amount, and the result is 1, not 49, so the error is
    // a per-pixel figure.
    EXPECT_EQ(err, 1.0f);
  }
}

TEST(OpticalFlowPyrLK, UniformImageIsLostAtTheFirstLevel) {
  const RymSize32 roi{40, 32};
  // A constant image has zero gradients everywhere, so the 2x2 matrix is zero and no step can be
  // solved for.
  const std::vector<float> a(40 * 32, 77.0f);
  Pyramid<float> prev(a, roi, 2), next(a, roi, 2);
  // The top level is 10x8. A region of 8x8 does not exceed it, so gradients come from the window
  // alone; 40x32 does, so they come from the gradient planes. Both paths must detect the singular
  // matrix.
  for (const RymSize32 specRoi : {RymSize32{8, 8}, RymSize32{40, 32}}) {
    Spec<float> spec(5, specRoi);
    const RymPoint32f p{20.0f, 16.0f};
    RymPoint32f g{21.0f, 16.5f};
    int8_t st = 0;
    float err = 5.0f;
    ASSERT_EQ(rymiOpticalFlowPyrLK_32f_C1R(prev.desc, next.desc, &p, &g, &st, &err, 1, 5, 2, 10, 0.01f, spec.spec),
              rymOk);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(err, 0.0f);
    EXPECT_EQ(g.x, 21.0f);  // a singular matrix keeps the guess as it was
  }
}

TEST(OpticalFlowPyrLK, WindowOutsideTheTopLevelHandsTheGuessBack) {
  const RymSize32 roi{64, 48};
  const std::vector<float> a = lktest::SceneImage<float>(64, 48, 0, 0);
  Pyramid<float> prev(a, roi, 3), next(a, roi, 3);
  Spec<float> spec(5, roi);
  // At level 3 this x becomes -25, while the level is 8 pixels wide, so a window of side 5 lies
  // wholly outside it.
  const RymPoint32f p{-200.0f, 30.0f};
  RymPoint32f g{-203.0f, 31.0f};
  int8_t st = 0;
  float err = 5.0f;
  ASSERT_EQ(rymiOpticalFlowPyrLK_32f_C1R(prev.desc, next.desc, &p, &g, &st, &err, 1, 5, 3, 10, 0.01f, spec.spec),
            rymOk);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(err, 0.0f);
  // The guess must return in level 0 coordinates. -203 / 8 = -25.375 and 31 / 8 = 3.875 are exact
  // in float, so scaling down and back loses nothing.
  EXPECT_EQ(g.x, -203.0f);
  EXPECT_EQ(g.y, 31.0f);
}

// 640x480 at rate 2, maxLevel 3, roiSize 640x480: levels 3 to 1 have planes of 325 x 245,
// and after the call the x plane holds level 1's gradients with that row step.
TEST(OpticalFlowPyrLK, GradientPlanesOfTheLargestGradientLevel) {
  const RymSize32 roi{640, 480};
  const std::vector<float> a = lktest::SceneImage<float>(640, 480, 0, 0);
  Pyramid<float> prev(a, roi, 3), next(a, roi, 3);
  Spec<float> spec(7, roi);
  const RymPoint32f p{300.0f, 200.0f};
  RymPoint32f g = p;
  int8_t st = 9;
  float err = 0.0f;
  ASSERT_EQ(rymiOpticalFlowPyrLK_32f_C1R(prev.desc, next.desc, &p, &g, &st, &err, 1, 7, 3, 10, 0.01f, spec.spec),
            rymOk);
  // The plane check below depends on this. A point lost at level 3 or 2 would never reach level 1,
  // and the planes would still hold a higher level's gradients.
  EXPECT_EQ(st, 0);
  const RymSize32 l1 = prev.desc->sizes[1];
  ASSERT_EQ(l1.width, 320);
  ASSERT_EQ(l1.height, 240);
  // Only levels 0 and 1 are handed to the model, and its planes are made directly for level 1
  // without tracking anything.
  lkref::Model<float> m{lktest::ModelLevels(prev, next, 1), roi, 7, 10, 0.01f, {}, {}, 0};
  m.MakePlanes(m.levels[1]);
  // The plane size is level 1 plus 5 in each direction, 320 + 5 by 240 + 5, while the filter bytes
  // are derived from the region plus 5, 645 by 485. These arguments must match the tracker's own,
  // or the offsets below point elsewhere.
  const rym::LkLayout lay =
      rym::MakeLkLayout(rymElem32f, 7, 325, 245, rym::LkFilterBytes(rymElem32f, 645, 485).value());
  // Finds the work area by rounding the end of the header up to a multiple of 16. An end at 0x1005
  // gives 0x1014, which the mask turns into 0x1010.
  const uint8_t* work = reinterpret_cast<const uint8_t*>(
      (reinterpret_cast<uintptr_t>(spec.mem->data()) + sizeof(RymOpticalFlowPyrLKSpec) + 15) & ~uintptr_t(15));
  for (int r : {0, 1, 239})
    for (int c : {0, 1, 160, 319}) {
      float v;
      // Rows in the work area are 325 floats apart, though only 320 hold pixels: row 1, column 1
      // lies (325 + 1) * 4 = 1304 bytes into the plane. The model packs its rows at 320, hence the
      // different index in the comparison.
      std::memcpy(&v, work + lay.planes + (int64_t(r) * 325 + c) * 4, 4);
      EXPECT_EQ(Bits(v), Bits(m.gx[size_t(r) * 320 + c])) << r << "," << c;
    }
  EXPECT_TRUE(spec.mem->GuardsIntact());
}

// A spec block copied elsewhere (another alignment) tracks exactly as in place.
TEST(OpticalFlowPyrLK, MovedSpecWorksAsInPlace) {
  const RymSize32 roi{48, 40};
  const std::vector<uint16_t> a = lktest::SceneImage<uint16_t>(48, 40, 0, 0),
                              b = lktest::SceneImage<uint16_t>(48, 40, 1.2, 0.3);
  Pyramid<uint16_t> prev(a, roi, 2), next(b, roi, 2);
  Spec<uint16_t> spec(9, roi);
  rymtest::GuardedBuffer moved(spec.mem->size(), 11);
  // Copied before the first call, so the second block holds just what Init left. Its header still
  // carries the work address computed for the old block, which does not fit the new place.
  std::memcpy(moved.data(), spec.mem->data(), spec.mem->size());
  const std::vector<RymPoint32f> p = {{20.0f, 16.0f}, {30.5f, 21.0f}, {8.0f, 30.0f}};
  // The next points are both input guess and output, so each run needs its own copy of the same
  // start.
  std::vector<RymPoint32f> g1 = p, g2 = p;
  std::vector<int8_t> s1(3), s2(3);
  std::vector<float> e1(3), e2(3);
  ASSERT_EQ(rymiOpticalFlowPyrLK_16u_C1R(prev.desc, next.desc, p.data(), g1.data(), s1.data(), e1.data(), 3, 9, 2, 20,
                                         0.01f, spec.spec),
            rymOk);
  ASSERT_EQ(rymiOpticalFlowPyrLK_16u_C1R(prev.desc, next.desc, p.data(), g2.data(), s2.data(), e2.data(), 3, 9, 2, 20,
                                         0.01f, reinterpret_cast<RymOpticalFlowPyrLKSpec*>(moved.data())),
            rymOk);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s1[size_t(i)], s2[size_t(i)]);
    EXPECT_EQ(Bits(g1[size_t(i)].x), Bits(g2[size_t(i)].x));
    EXPECT_EQ(Bits(e1[size_t(i)]), Bits(e2[size_t(i)]));
  }
  EXPECT_TRUE(moved.GuardsIntact());
  EXPECT_TRUE(spec.mem->GuardsIntact());
}

// ---- Accuracy on a photograph ----

// camera.pgm blurred (Gaussian, sigma 1.5) and sampled at (x - sx, y - sy): an exact shift of
// one band-limited scene.
std::vector<double> BlurredShift(const PnmImage& cam, double sx, double sy) {
  // Six taps on each side reach four sigma, beyond which the Gaussian is negligible.
  const int W = cam.width, H = cam.height, R = 6;
  // Fills 14 weights, for k from -6 to 7, centred on frac. The extra tap on the right keeps the
  // reach when frac is close to 1. 2.25 is sigma squared, and dividing by the sum keeps flat areas
  // at their grey value.
  auto taps = [&](double frac, double* t) {
    double s = 0;
    for (int k = -R; k <= R + 1; ++k) s += t[k + R] = std::exp(-0.5 * (k - frac) * (k - frac) / 2.25);
    for (int k = 0; k <= 2 * R + 1; ++k) t[k] /= s;
  };
  // Floor keeps the fraction in [0, 1) for negative shifts too: -3.25 splits into -4 and 0.75. The
  // taps then centre on x + 4 - 0.75 = x + 3.25, which is x - sx.
  const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
  double tx[2 * R + 2], ty[2 * R + 2];
  taps(sx - ix, tx);
  taps(sy - iy, ty);
  // Positions off the image take the nearest edge pixel, so the blur is defined right up to the
  // border.
  auto px = [&](int x, int y) {
    x = x < 0 ? 0 : x >= W ? W - 1 : x;
    y = y < 0 ? 0 : y >= H ? H - 1 : y;
    return double(cam.pixels[size_t(y) * W + x]);
  };
  // The blur is separable, so rows are filtered first and columns second. The intermediate stays
  // in double, which avoids rounding to grey levels between the passes.
  std::vector<double> rows(size_t(W) * H), out(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double s = 0;
      for (int k = -R; k <= R + 1; ++k) s += tx[k + R] * px(x - ix - k, y);
      rows[size_t(y) * W + x] = s;
    }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double s = 0;
      for (int k = -R; k <= R + 1; ++k) {
        int yy = y - iy - k;
        yy = yy < 0 ? 0 : yy >= H ? H - 1 : yy;
        s += ty[k + R] * rows[size_t(yy) * W + x];
      }
      out[size_t(y) * W + x] = s;
    }
  return out;
}

// The 500 strongest corners (smallest structure-tensor eigenvalue, 7x7), 8 pixels apart.
std::vector<RymPoint32f> Corners(const std::vector<double>& img, int W, int H) {
  struct Cand {
    double score;
    int x, y;
  };
  std::vector<Cand> c;
  // The margin of 24 keeps the 7x7 sums and their differences inside the image, and leaves room
  // for the tracked windows and the shifts. Every second pixel is enough for a ranking.
  for (int y = 24; y < H - 24; y += 2)
    for (int x = 24; x < W - 24; x += 2) {
      double a = 0, b = 0, d = 0;
      for (int v = -3; v <= 3; ++v)
        for (int u = -3; u <= 3; ++u) {
          const size_t i = size_t(y + v) * W + x + u;
          // Differences are not halved, since a common factor does not change the order of the
          // scores.
          const double gx = img[i + 1] - img[i - 1], gy = img[i + W] - img[i - W];
          a += gx * gx, b += gx * gy, d += gy * gy;
        }
      // The smaller eigenvalue of [a b; b d]. A straight edge scores zero: a = 4, b = 2, d = 1
      // gives 2.5 - sqrt(2.25 + 4) = 0. Only texture in two directions scores high.
      c.push_back({(a + d) / 2 - std::sqrt((a - d) * (a - d) / 4 + b * b), x, y});
    }
  std::sort(c.begin(), c.end(), [](const Cand& p, const Cand& q) { return p.score > q.score; });
  std::vector<RymPoint32f> out;
  for (const Cand& k : c) {
    bool apart = true;
    // Greedy choice from the strongest down. Two corners are apart when either axis differs by 8
    // or more: (32, 24) can join (24, 24), but (30, 30) cannot.
    for (const RymPoint32f& q : out) apart = apart && (std::fabs(q.x - k.x) >= 8 || std::fabs(q.y - k.y) >= 8);
    if (apart) out.push_back({float(k.x), float(k.y)});
    if (out.size() == 500) break;
  }
  return out;
}

template <typename T>
void TracksShiftedPhotograph(const PnmImage& cam) {
  const int W = cam.width, H = cam.height;
  const RymSize32 roi{W, H};
  const std::vector<double> base = BlurredShift(cam, 0, 0);
  const std::vector<RymPoint32f> pts = Corners(base, W, H);
  // The result arrays and the call below use a fixed 500, while Corners returns fewer when the
  // image runs out of candidates.
  ASSERT_EQ(pts.size(), 500u);
  auto as = [&](const std::vector<double>& v) {
    std::vector<T> o(v.size());
    // Integer types are rounded to the nearest level, float keeps the fractions. The blur is a
    // weighted mean, so values stay within the photograph's own range.
    for (size_t i = 0; i < v.size(); ++i) o[i] = std::is_floating_point_v<T> ? T(v[i]) : T(std::floor(v[i] + 0.5));
    return o;
  };
  Pyramid<T> prev(as(base), roi, 3);
  // The previous pyramid and the spec serve both shifts, so the second call also runs on a work
  // area that has already been used.
  Spec<T> spec(21, roi);
  for (const auto& [sx, sy] : {std::pair{1.5, 0.5}, std::pair{-3.25, 2.0}}) {
    Pyramid<T> next(as(BlurredShift(cam, sx, sy)), roi, 3);
    std::vector<RymPoint32f> g = pts;
    std::vector<int8_t> st(500);
    std::vector<float> err(500);
    ASSERT_EQ(lktest::Track<T>(prev.desc, next.desc, pts.data(), g.data(), st.data(), err.data(), 500, 21, 3, 30,
                               0.01f, spec.spec),
              rymOk);
    int close = 0;
    for (size_t i = 0; i < 500; ++i)
      close += st[i] == 0 && std::fabs(g[i].x - pts[i].x - sx) <= 0.05 && std::fabs(g[i].y - pts[i].y - sy) <= 0.05;
    // 475 of 500 is 95 percent, which leaves room for a few points that are lost or drift.
    EXPECT_GE(close, 475) << sx << "," << sy;
  }
}

TEST(OpticalFlowPyrLK, TracksShiftedPhotograph) {
  PnmImage cam;
  // A missing or unreadable photograph fails the test instead of skipping it.
  ASSERT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &cam));
  TracksShiftedPhotograph<uint8_t>(cam);
  TracksShiftedPhotograph<float>(cam);
}

}  // namespace
