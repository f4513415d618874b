// The eight filters with 64-bit sizes: checks in order, the streaming decision, every path
// and border rule against the scalar model, the engine's border rows, refusals of blocks
// Init did not write and of overlapping destinations, and agreement with the bordered filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "filter/gaussian/ring/ring_kernels.h"
#include "filter/gaussian/ring/ring_engine.h"
#include "filter/gaussian/ring/ring_spec.h"
#include "filter/gaussian/ring/ring_reference.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"
#include "rymcv.h"

namespace {

// The primary template has no body: the specialisations below supply one for each type and channel
// count, so a pair the engine's list lacks fails at link time instead of picking a generic
// version.
template <typename T, int C>
RymResult Filter(const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi, int border, const T* v,
                 const RymFilterGaussianSpec_L* spec, uint8_t* buf);
// The macro pastes the type name and channel count into the public name: 8u with 1 gives
// rymiFilterGaussian_8u_C1R_L. The border stays an int up to this cast so that tests can pass
// combined codes such as 0xC1.
#define RYM_FILTER(tn, T, C)                                                                          \
  template <>                                                                                          \
  RymResult Filter<T, C>(const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi, int border,  \
                         const T* v, const RymFilterGaussianSpec_L* spec, uint8_t* buf) {             \
    return rymiFilterGaussian_##tn##_C##C##R_L(s, ss, d, ds, roi, RymBorderKind(border), v, spec, buf); \
  }
RYM_GAUSS_RING_ENGINE_FORMS(RYM_FILTER)
#undef RYM_FILTER

// A spec block placed `offset` bytes past a 64-byte boundary, written by Init.
struct Spec {
  // Init gets a 1 x 1 region, 8u, one channel and the replicate rule, yet the tests pass the block
  // to filters of other types, sizes, channel counts and borders. They rely on the block depending
  // on kernel size and sigma alone, and on the filter obeying the border given at the call.
  explicit Spec(int k, float sigma = 1.0f, size_t offset = 0) {
    int64_t size = 0, init = 0;
    EXPECT_EQ(rymiFilterGaussianGetSpecSize_L(k, rymElem8u, 1, &size, &init), rymOk);
    // The 192 spare bytes absorb up to 63 bytes of alignment, the offset, and the 4-byte shift
    // that one refusal case applies to the block.
    storage.assign(size_t(size) + 192, 0);
    // Adding 63 and clearing the low six bits rounds up to a multiple of 64: 0x1009 becomes
    // 0x1040. The pointer leads into this object's own storage, so a copied Spec would still point
    // into the original.
    at = reinterpret_cast<uint8_t*>(((reinterpret_cast<uintptr_t>(storage.data()) + 63) & ~uintptr_t(63)) + offset);
    RymSize64 roi{1, 1};
    uint8_t initBuf[64];
    EXPECT_EQ(rymiFilterGaussianInit_L(&roi, k, sigma, rymBorderReplicate, rymElem8u, 1, get(), initBuf), rymOk);
    size_ = size_t(size);
  }
  RymFilterGaussianSpec_L* get() { return reinterpret_cast<RymFilterGaussianSpec_L*>(at); }
  // The weights are read back from the block, k / 2 + 1 floats with the centre last. The model
  // thus works on the very floats the filter uses, which a comparison of bits needs.
  const float* kernel() { return rym::GaussRingKernelOf(at); }
  std::vector<uint8_t> storage;
  uint8_t* at;
  size_t size_ = 0;
};

// Exactly the work buffer the query reports, with guard bytes before and after it, starting
// `offset` bytes past a 64-byte boundary (the filter skips to the next one).
rymtest::GuardedBuffer Buffer(int64_t w, int k, int C, size_t offset = 1) {
  // The query is asked for height 1 and 8u, and the result then serves images of up to 500 rows
  // and the other types. These tests therefore also require that the work buffer does not grow
  // with the height.
  RymSize64 roi{w, 1};
  int64_t size = 0;
  EXPECT_EQ(rymiFilterGaussianGetBufferSize_L(&roi, k, rymElem8u, rymBorderReplicate, C, &size), rymOk);
  return rymtest::GuardedBuffer(size_t(size), offset);
}

// A source region with `margin` rows and pixels of random memory around it (none: the
// buffer holds exactly the region, so any read beyond it is caught by the sanitizers).
template <typename T, int C>
struct Source {
  Source(int64_t w, int64_t h, int64_t margin, rymtest::Rng& rng) : w(w), h(h), m(margin) {
    // The step is in bytes and counts the margin on both sides, with no padding: 3 float pixels of
    // 3 channels with margin 2 give (3 + 4) * 3 * 4 = 84.
    step = (w + 2 * m) * C * int64_t(sizeof(T));
    data.resize(size_t((w + 2 * m) * C * (h + 2 * m)));
    for (T& v : data) v = Sample(rng);
  }
  static T Sample(rymtest::Rng& rng) {
    // Floats are drawn from a bounded range rather than from raw bits, so no NaN or infinity
    // enters an image and the sums stay finite.
    if constexpr (std::is_same_v<T, float>) return float(rng.Real(-100, 100));
    else return rng.Value<T>();
  }
  // Skips m whole rows, then m pixels of the first region row. With margin 0 this is the start of
  // the buffer, so a read one element before it already leaves the allocation.
  const T* region() const { return data.data() + m * (w + 2 * m) * C + m * C; }
  T* region() { return data.data() + m * (w + 2 * m) * C + m * C; }
  int64_t w, h, m, step = 0;
  std::vector<T> data;
};

// Output with guard elements around the region and in each row's padding.
template <typename T, int C>
struct Dest {
  // Five extra elements per row make the step odd for 8u: 16 pixels of one channel give 21 bytes.
  // Successive rows then start at different alignments, which exercises the unaligned starts of
  // the stores. The 128 further bytes are split into 64 before and 64 after the rows.
  Dest(int64_t w, int64_t h) : w(w), h(h), step((w * C + 5) * int64_t(sizeof(T))) {
    bytes.assign(size_t(step * h + 128), 0xA5);
  }
  T* region() { return reinterpret_cast<T*>(bytes.data() + 64); }
  // Drops the row padding, because the model returns its rows packed; the two vectors can then be
  // compared as one block.
  std::vector<T> Pixels() {
    std::vector<T> out(size_t(w * h * C));
    for (int64_t y = 0; y < h; ++y) std::memcpy(&out[size_t(y * w * C)], bytes.data() + 64 + y * step, size_t(w * C) * sizeof(T));
    return out;
  }
  bool GuardsIntact() const {
    for (int64_t b = 0; b < int64_t(bytes.size()); ++b) {
      const int64_t o = b - 64;
      // A byte belongs to a pixel when it lies inside the rows and its position within the step is
      // below the row's byte width. With 16 pixels of 8u and step 21, positions 16 to 20 of each
      // row are guards, the last row included.
      const bool inPixels = o >= 0 && o < step * h && o % step < w * C * int64_t(sizeof(T));
      if (!inPixels && bytes[size_t(b)] != 0xA5) return false;
    }
    return true;
  }
  int64_t w, h, step;
  std::vector<uint8_t> bytes;
};

// Runs one filter call and the model on the same source, border value and weights, then compares
// output, output guards and work buffer guards. A failed ASSERT leaves just this function, so the
// calling sweep goes on with its next case.
template <typename T, int C>
void CheckAgainstModel(int64_t w, int64_t h, int k, int border, rymtest::Rng& rng, const char* what) {
  const int r = k / 2;
  // The high four bits mark sides whose neighbours are read from memory. If any is set the source
  // gets r pixels of real surroundings; if none is, it gets no margin, so that a stray read leaves
  // the allocation.
  const bool anySide = (border & 0xF0) != 0;
  Source<T, C> src(w, h, anySide ? r : 0, rng);
  const T value[3] = {Source<T, C>::Sample(rng), Source<T, C>::Sample(rng), Source<T, C>::Sample(rng)};
  Dest<T, C> dst(w, h);
  Spec spec(k, 1.3f);
  // The start of the work buffer varies with the width, to cover different distances to the next
  // 64-byte boundary: width 17 gives 119 % 64 = 55, width 200 gives 56.
  rymtest::GuardedBuffer buf = Buffer(w, k, C, size_t(w * 7 % 64));
  const RymSize64 roi{w, h};
  const RymResult st = Filter<T, C>(src.region(), src.step, dst.region(), dst.step, &roi, border, value, spec.get(), buf.data());
  ASSERT_EQ(st, rymOk);
  const std::vector<T> want = ringref::Filter<T, C>(src.region(), src.step, w, h, border, value, spec.kernel(), k);
  const std::vector<T> got = dst.Pixels();
  // Bits are compared, not values: no tolerance is granted, and for floats 0 and -0 count as
  // different.
  ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(T)), 0)
      << what << " w " << w << " h " << h << " k " << k << " border 0x" << std::hex << border;
  ASSERT_TRUE(dst.GuardsIntact()) << what;
  ASSERT_TRUE(buf.GuardsIntact()) << what << ": work buffer, w " << w << " k " << k;
}

// The low hex digit selects the rule and the high digit the sides held in memory. 0xF0 needs no
// rule because all four sides are in memory. The last entry evaluates to 0x76.
constexpr int kBorders[] = {0x01, 0x03, 0x06, 0xF0, 0xF6, 0xC1, 0xC3, 0x33, 0x16, 0x26, 0x43, 0x83, 0x91, 0x66, 0xB3, 0x7E & 0x76};

template <typename T, int C>
void SweepModel(rymtest::Rng& rng, const char* what) {
  struct Size { int64_t w, h; };
  for (int k : {3, 5, 7, 9, 13}) {
    const int r = k / 2;
    // The sizes sit around the radius and around 16. At width 2r no pixel has its whole window
    // inside the row: with r = 6, pixel 5 reaches -1 and pixel 6 reaches 12. The 1 x 1 image is
    // smaller than every radius here, so indices may have to be folded repeatedly.
    const Size sizes[] = {{1, 1}, {2, 2}, {3, r}, {15, r + 1}, {17, 3}, {33, 2}, {2 * r, 1}, {200, 5}};
    for (int border : kBorders)
      for (const Size& s : sizes) CheckAgainstModel<T, C>(s.w, s.h, k, border, rng, what);
  }
}

TEST(GaussRingFilter, EveryPathAndRuleMatchesTheModel) {
  // One generator runs through all eight sweeps of 640 calls each, so the data of a later sweep
  // depends on the draws before it. Removing or reordering a sweep changes the images the
  // following ones see.
  rymtest::Rng rng(5);
  SweepModel<uint8_t, 1>(rng, "8u C1");
  SweepModel<uint8_t, 3>(rng, "8u C3");
  SweepModel<uint16_t, 1>(rng, "16u C1");
  SweepModel<uint16_t, 3>(rng, "16u C3");
  SweepModel<int16_t, 1>(rng, "16s C1");
  SweepModel<int16_t, 3>(rng, "16s C3");
  SweepModel<float, 1>(rng, "32f C1");
  SweepModel<float, 3>(rng, "32f C3");
}

TEST(GaussRingFilter, WideKernelsAndTallImages) {
  rymtest::Rng rng(9);
  // The radius is 15, so heights 1 to 15 lie at or below it, 16 is one above, and 100 leaves 70
  // rows whose windows stay inside the image.
  for (int border : {0x01, 0x03, 0x06, 0xF0})
    for (int64_t h : {1, 2, 15, 16, 100}) {
      CheckAgainstModel<uint8_t, 1>(40, h, 31, border, rng, "8u k31");
      CheckAgainstModel<float, 3>(20, h, 31, border, rng, "32f C3 k31");
    }
  // In a one-pixel row with radius 4, all taps but the centre fall outside the image.
  CheckAgainstModel<int16_t, 1>(1, 3, 9, 0x03, rng, "w 1 k 9");
}

TEST(GaussRingFilter, SameBitsOnEveryTarget) {
  rymtest::Rng rng(3);
  for (int k : {3, 5, 7, 11})
    for (int border : {0x03, 0xF0, 0xC1}) {
      Source<float, 3> src(67, 9, k / 2, rng);
      Source<uint8_t, 1> src8(131, 9, k / 2, rng);
      // The generator keeps running, so each target gets different images. Agreement between
      // targets follows because each one must match the same scalar model bit for bit. The row
      // lengths in elements, 201, 131 and 77, are not multiples of 16, so a tail remains after
      // whole blocks of 16.
      rymtest::ForEachTarget([&](const std::string& target) {
        CheckAgainstModel<float, 3>(67, 9, k, border, rng, target.c_str());
        CheckAgainstModel<uint8_t, 1>(131, 9, k, border, rng, target.c_str());
        CheckAgainstModel<int16_t, 1>(77, 9, k, border, rng, target.c_str());
      });
    }
}

// A valid 8u C1 call of 16 x 8, k = 3, that each case spoils one way.
struct Args {
  std::vector<uint8_t> src = std::vector<uint8_t>(16 * 8, 1);
  std::vector<uint8_t> dst = std::vector<uint8_t>(16 * 8, 0x5A);
  // The pointers refer to members of this same object, and members are initialised in declaration
  // order. Each owner must stay above the pointer taken from it, and an Args must not be copied,
  // since the copy would point into the original.
  const uint8_t* pSrc = src.data();
  int64_t srcStep = 16;
  uint8_t* pDst = dst.data();
  int64_t dstStep = 16;
  RymSize64 roi{16, 8};
  const RymSize64* pRoi = &roi;
  int border = rymBorderReplicate;
  uint8_t value = 7;
  const uint8_t* pValue = &value;
  Spec spec{3};
  RymFilterGaussianSpec_L* pSpec = spec.get();
  rymtest::GuardedBuffer buf = Buffer(16, 3, 1);
  uint8_t* pBuf = buf.data();
  RymResult Run() { return rymiFilterGaussian_8u_C1R_L(pSrc, srcStep, pDst, dstStep, pRoi, RymBorderKind(border), pValue, pSpec, pBuf); }
};

TEST(GaussRingFilter, ChecksInOrderWriteNothing) {
  struct Case { const char* what; RymResult want; std::function<void(Args&)> spoil; };
  // Cases that spoil two things pin the order of the checks: the expected code belongs to the
  // earlier one. Step 15 with height 0 must report the step, and height 0 with border 0x100 must
  // report the size. Width 0 with step 16 passes the step check, so the size is refused, while
  // step -1 is below even an empty row.
  const Case cases[] = {
      {"null source", rymErrNullPointer, [](Args& a) { a.pSrc = nullptr; a.pRoi = nullptr; }},
      {"null destination", rymErrNullPointer, [](Args& a) { a.pDst = nullptr; }},
      {"null buffer", rymErrNullPointer, [](Args& a) { a.pBuf = nullptr; }},
      {"null spec", rymErrNullPointer, [](Args& a) { a.pSpec = nullptr; }},
      {"null roi", rymErrNullPointer, [](Args& a) { a.pRoi = nullptr; a.srcStep = -5; }},
      {"short source step", rymErrBadStep, [](Args& a) { a.srcStep = 15; a.roi.height = 0; }},
      {"short destination step", rymErrBadStep, [](Args& a) { a.dstStep = 15; }},
      {"width 0, step -1", rymErrBadStep, [](Args& a) { a.roi.width = 0; a.srcStep = -1; }},
      {"height 0", rymErrBadSize, [](Args& a) { a.roi.height = 0; a.border = 0x100; }},
      {"width 0", rymErrBadSize, [](Args& a) { a.roi.width = 0; }},
      {"border 0x100", rymErrBadBorder, [](Args& a) { a.border = 0x100; }},
      {"border -1", rymErrBadBorder, [](Args& a) { a.border = -1; }},
      {"border 0xC0", rymErrBadBorder, [](Args& a) { a.border = 0xC0; }},
      {"border 0x14", rymErrBadBorder, [](Args& a) { a.border = 0x14; }},
      {"0x16, null value", rymErrNullPointer, [](Args& a) { a.border = 0x16; a.pValue = nullptr; }},
      {"kernel size 4 by hand", rymErrBadArgument, [](Args& a) { std::memset(a.spec.at, 0, 20); a.spec.at[0] = 4; }},
      {"never initialised", rymErrBadSpec, [](Args& a) { std::memset(a.spec.at, 0, a.spec.size_); a.spec.at[0] = 3; }},
      {"kernel size 9 edited", rymErrBadSpec, [](Args& a) { a.spec.at[0] = 9; }},
      // The tag would lie 2 GiB past a block Init never wrote: refused from its header.
      {"zeroed, kernel size 0x3FFFFFFF", rymErrBadSpec, [](Args& a) {
         std::memset(a.spec.at, 0, a.spec.size_);
         // The value is odd, so it passes the check that refuses size 4 and reaches the check of
         // the block. Its half kernel would hold 0x20000000 floats, which is 2^31 bytes and one
         // more than an int32_t can hold.
         const int32_t k = 0x3FFFFFFF;
         std::memcpy(a.spec.at, &k, 4); }},
      {"moved by 4 bytes", rymErrBadSpec, [](Args& a) {
         // The two ranges overlap, hence memmove. The contents stay the same and the address alone
         // changes, by less than the 64 bytes a valid move needs.
         std::memmove(a.spec.at + 4, a.spec.at, a.spec.size_);
         a.pSpec = reinterpret_cast<RymFilterGaussianSpec_L*>(a.spec.at + 4); }},
      {"in place", rymErrInPlace, [](Args& a) { a.pDst = const_cast<uint8_t*>(a.pSrc); }},
      {"destination from the middle of the last row", rymErrInPlace, [](Args& a) {
         // The resize may reallocate, so the source pointer is taken again. The source covers
         // bytes 0 to 127 and the destination starts at 16 * 7 + 8 = 120, so they share the last 8
         // bytes of the source; the 256 bytes hold the destination's full extent.
         a.src.resize(16 * 16); a.pSrc = a.src.data(); a.pDst = a.src.data() + 16 * 7 + 8; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a new Args, since spoiling can ruin the spec block itself. The
    // snapshot is taken after the spoiling, so a difference can come from the filter call alone.
    Args a;
    c.spoil(a);
    const std::vector<uint8_t> before = a.dst;
    EXPECT_EQ(a.Run(), c.want) << c.what;
    EXPECT_EQ(a.dst, before) << c.what;
  }
  // 0xF6 needs no border value (every side in memory): rows and pixels around the region.
  std::vector<uint8_t> big(20 * 12, 3);
  Args a;
  // The 16 x 8 region starts two rows and two pixels into a 20 x 12 image, at byte 42. A kernel of
  // 3 needs one pixel on each side, so all its reads stay inside.
  a.pSrc = big.data() + 2 * 20 + 2;
  a.srcStep = 20;
  a.border = 0xF6;
  a.pValue = nullptr;
  EXPECT_EQ(a.Run(), rymOk) << "0xF6";
  // 16s step 2w + 1 is refused; 8u takes odd steps.
  std::vector<int16_t> s16(20 * 8), d16(20 * 8);
  Spec spec(3);
  rymtest::GuardedBuffer buf = Buffer(8, 3, 1);
  RymSize64 roi{8, 8};
  // A row of 8 elements takes 16 bytes, so step 17 is long enough and the refusal comes from the
  // multiple-of-2 rule, not from the check for a short step.
  EXPECT_EQ(rymiFilterGaussian_16s_C1R_L(s16.data(), 17, d16.data(), 40, &roi, rymBorderMirror, nullptr, spec.get(), buf.data()),
            rymErrStepNotMultiple);
  std::vector<uint8_t> s8(17 * 8), d8(17 * 8);
  EXPECT_EQ(rymiFilterGaussian_8u_C1R_L(s8.data(), 17, d8.data(), 17, &roi, rymBorderMirror, nullptr, spec.get(), buf.data()),
            rymOk);
}

TEST(GaussRingFilter, MovedSpecWorksAtAMultipleOf64) {
  rymtest::Rng rng(4);
  Source<float, 1> src(40, 10, 0, rng);
  Spec spec(5);
  std::vector<uint8_t> moved(spec.size_ + 256);
  // One boundary further than the first aligned address, at most 127 bytes into the vector, which
  // the 256 spare bytes allow for.
  uint8_t* at = reinterpret_cast<uint8_t*>(((reinterpret_cast<uintptr_t>(moved.data()) + 63) & ~uintptr_t(63)) + 64);
  // Exactly the reported size is copied, so that size must cover everything the filter reads from
  // a block.
  std::memcpy(at, spec.at, spec.size_);
  rymtest::GuardedBuffer buf = Buffer(40, 5, 1);
  Dest<float, 1> a(40, 10), b(40, 10);
  const RymSize64 roi{40, 10};
  ASSERT_EQ(rymiFilterGaussian_32f_C1R_L(src.region(), src.step, a.region(), a.step, &roi, rymBorderMirror, nullptr, spec.get(), buf.data()), rymOk);
  ASSERT_EQ(rymiFilterGaussian_32f_C1R_L(src.region(), src.step, b.region(), b.step, &roi, rymBorderMirror, nullptr,
                                         reinterpret_cast<RymFilterGaussianSpec_L*>(at), buf.data()), rymOk);
  EXPECT_EQ(a.Pixels(), b.Pixels());
}

TEST(GaussRingFilter, SideBySideDestinationIsNoOverlap) {
  // The right half of an image filtered from its left half: the rows never meet.
  rymtest::Rng rng(8);
  std::vector<uint8_t> img(64 * 64);
  for (auto& v : img) v = uint8_t(rng.Bits());
  // The model reads this copy, taken before the call, so it works on the original pixels whatever
  // the filter writes into the image.
  const std::vector<uint8_t> left = img;
  Spec spec(5);
  rymtest::GuardedBuffer buf = Buffer(32, 5, 1);
  const RymSize64 roi{32, 64};
  // Source row y covers bytes 64y to 64y + 31 and destination row y the next 32. Taken as whole
  // spans, 0 to 4063 and 32 to 4095, the images intersect, so the overlap check has to look at
  // positions within the step.
  ASSERT_EQ(rymiFilterGaussian_8u_C1R_L(img.data(), 64, img.data() + 32, 64, &roi, rymBorderMirror, nullptr, spec.get(), buf.data()), rymOk);
  const std::vector<uint8_t> want = ringref::Filter<uint8_t, 1>(left.data(), 64, 32, 64, rymBorderMirror, nullptr, spec.kernel(), 5);
  for (int y = 0; y < 64; ++y) ASSERT_EQ(std::memcmp(&img[size_t(y * 64 + 32)], &want[size_t(y * 32)], 32), 0) << y;
  // In place on 64 x 64 is refused for kernel 3 and 5 (the mirror reads rows already written).
  for (int k : {3, 5}) {
    Spec s(k);
    rymtest::GuardedBuffer b = Buffer(64, k, 1);
    const RymSize64 full{64, 64};
    EXPECT_EQ(rymiFilterGaussian_8u_C1R_L(img.data(), 64, img.data(), 64, &full, rymBorderMirror, nullptr, s.get(), b.data()),
              rymErrInPlace);
  }
}

TEST(GaussRingFilter, StepsBeyondInt32) {
  // One row: only row 0 of each image is touched, whatever the steps.
  rymtest::Rng rng(2);
  Source<int16_t, 3> src(50, 1, 0, rng);
  Dest<int16_t, 3> dst(50, 1);
  Spec spec(7);
  rymtest::GuardedBuffer buf = Buffer(50, 7, 3);
  const RymSize64 roi{50, 1};
  // The step is even, as 16s requires. Cut to 32 bits it would become 6, below the 300 bytes of a
  // row, so a truncated step would be refused as too short.
  const int64_t huge = (int64_t(1) << 33) + 6;
  ASSERT_EQ(rymiFilterGaussian_16s_C3R_L(src.region(), huge, dst.region(), huge, &roi, rymBorderMirror, nullptr, spec.get(), buf.data()), rymOk);
  EXPECT_EQ(dst.Pixels(), (ringref::Filter<int16_t, 3>(src.region(), huge, 50, 1, rymBorderMirror, nullptr, spec.kernel(), 7)));
}

TEST(GaussRingFilter, CacheQueryAndStreaming) {
  struct Case { int elem; int64_t w, h; bool asks; };
  // The pairs bracket the size at which the filter asks for the cache: 256 x 256 floats are 262144
  // bytes and ask, 255 x 256 do not. For 8u the change comes between 523776 and 524288 bytes. The
  // 16u case asks at 262144 bytes, so the limit is not one byte count for all types.
  const Case cases[] = {{rymElem32f, 256, 256, true}, {rymElem32f, 255, 256, false},
                        {rymElem8u, 1024, 512, true}, {rymElem8u, 1023, 512, false},
                        {rymElem16u, 256, 512, true}};
  for (const Case& c : cases) {
    const size_t bytes = size_t(c.w * c.h) * (c.elem == rymElem32f ? 4 : c.elem == rymElem8u ? 1 : 2);
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    Spec spec(3);
    rymtest::GuardedBuffer buf = Buffer(c.w, 3, 1);
    const RymSize64 roi{c.w, c.h};
    // A new object for each case, so the count below belongs to a single filter call, which may
    // ask once at most.
    rymtest::CacheAnswer answer = rymtest::CacheAnswer::Value(1 << 30);
    const int64_t elemBytes = int64_t(bytes) / (c.w * c.h);
    RymResult st;
    if (c.elem == rymElem32f)
      st = rymiFilterGaussian_32f_C1R_L(reinterpret_cast<float*>(src.data()), c.w * elemBytes, reinterpret_cast<float*>(dst.data()),
                                        c.w * elemBytes, &roi, rymBorderReplicate, nullptr, spec.get(), buf.data());
    else if (c.elem == rymElem8u)
      st = rymiFilterGaussian_8u_C1R_L(src.data(), c.w, dst.data(), c.w, &roi, rymBorderReplicate, nullptr, spec.get(), buf.data());
    else
      st = rymiFilterGaussian_16u_C1R_L(reinterpret_cast<uint16_t*>(src.data()), c.w * 2, reinterpret_cast<uint16_t*>(dst.data()),
                                        c.w * 2, &roi, rymBorderReplicate, nullptr, spec.get(), buf.data());
    EXPECT_EQ(st, rymOk);
    EXPECT_EQ(answer.Calls(), c.asks ? 1 : 0) << c.w << " x " << c.h;
  }
  // Streamed and cached stores write the same bits, under every answer of the query.
  rymtest::Rng rng(6);
  // The image has 401 * 500 * 3 = 601500 bytes, above the 524288 at which the 8u case in the table
  // asks.
  Source<uint8_t, 3> src(401, 500, 0, rng);
  Spec spec(5);
  rymtest::GuardedBuffer buf = Buffer(401, 5, 3);
  const RymSize64 roi{401, 500};
  std::vector<std::vector<uint8_t>> outs;
  for (const rymtest::CacheCase& cc : rymtest::kCacheCases) {
    // The object is named so that it lives until the filter call has run; a temporary would be
    // gone by the end of this line.
    rymtest::CacheAnswer answer = rymtest::Apply(cc);
    // The step is 401 * 3 + 5 = 1208 bytes, 56 modulo 64, so row starts rotate through eight
    // alignments. Streaming instructions need aligned addresses, so the unaligned ends of each row
    // are exercised and the guards watch them.
    Dest<uint8_t, 3> dst(401, 500);
    ASSERT_EQ(rymiFilterGaussian_8u_C3R_L(src.region(), src.step, dst.region(), dst.step, &roi, rymBorderMirror, nullptr, spec.get(), buf.data()), rymOk);
    EXPECT_TRUE(dst.GuardsIntact() && buf.GuardsIntact()) << cc.name;
    outs.push_back(dst.Pixels());
  }
  for (const auto& o : outs) EXPECT_EQ(o, outs[0]);
}

TEST(GaussRingFilter, NearTheBorderedFilter) {
  // The bordered filter of this library (fixed-point taps for the integer types) on the same
  // image, kernel, sigma and border: within 1, and 1e-5 relative for 32f. 16-bit data spans
  // 12 bits here: that filter's 15-bit taps are not renormalised (their sum is off 1 by up to
  // a few units in 2^15), which on data near 65535 moves its results by up to 3.
  rymtest::Rng rng(12);
  const int w = 97, h = 61, k = 5;
  const RymSize32 roi32{w, h};
  const RymSize64 roi64{w, h};
  for (int type : {rymElem8u, rymElem16u, rymElem16s, rymElem32f}) {
    int specSize = 0, bufSize = 0;
    ASSERT_EQ(rymiFilterGaussianGetBufferSize(roi32, k, static_cast<RymElemType>(type), 1, &specSize, &bufSize), rymOk);
    std::vector<uint8_t> oldSpecBytes(size_t(specSize) + 64);
    std::vector<uint8_t> oldBuf(static_cast<size_t>(bufSize));
    auto* oldSpec = reinterpret_cast<RymFilterGaussianSpec*>(((reinterpret_cast<uintptr_t>(oldSpecBytes.data()) + 15) & ~uintptr_t(15)));
    // The bordered filter takes its border rule here, while the ring filter takes it at the call.
    // Both places must name the same rule or the comparison means nothing.
    ASSERT_EQ(rymiFilterGaussianInit(roi32, k, 1.0f, rymBorderReplicate, static_cast<RymElemType>(type), 1, oldSpec, oldBuf.data()), rymOk);
    Spec spec(k, 1.0f);
    rymtest::GuardedBuffer buf = Buffer(w, k, 1);
    double worst = 0;
    // Each difference is divided by the tolerance for its value, and the largest ratio must not
    // exceed 1. For integers, 100 against 101 gives exactly 1 and passes. For 32f near 200 the
    // tolerance is 0.002, so a difference of 0.001 gives 0.5.
    const auto compare = [&](auto* src, auto* a, auto* b, auto tol) {
      for (size_t i = 0; i < size_t(w * h); ++i) {
        const double d = std::fabs(double(a[i]) - double(b[i]));
        worst = std::max(worst, d / tol(double(b[i])));
      }
      (void)src;
    };
    if (type == rymElem32f) {
      std::vector<float> s(size_t(w * h)), a(s.size()), b(s.size());
      for (float& v : s) v = float(rng.Real(0, 255));
      ASSERT_EQ(rymiFilterGaussianBorder_32f_C1R(s.data(), w * 4, a.data(), w * 4, roi32, 0.0f, oldSpec, oldBuf.data()), rymOk);
      ASSERT_EQ(rymiFilterGaussian_32f_C1R_L(s.data(), w * 4, b.data(), w * 4, &roi64, rymBorderReplicate, nullptr, spec.get(), buf.data()), rymOk);
      // The floor of 1e-30 keeps the division defined when the filtered value is 0.
      compare(s.data(), a.data(), b.data(), [](double v) { return std::max(1e-5 * std::fabs(v), 1e-30); });
    } else if (type == rymElem8u) {
      std::vector<uint8_t> s(size_t(w * h)), a(s.size()), b(s.size());
      for (auto& v : s) v = uint8_t(rng.Bits());
      ASSERT_EQ(rymiFilterGaussianBorder_8u_C1R(s.data(), w, a.data(), w, roi32, 0, oldSpec, oldBuf.data()), rymOk);
      ASSERT_EQ(rymiFilterGaussian_8u_C1R_L(s.data(), w, b.data(), w, &roi64, rymBorderReplicate, nullptr, spec.get(), buf.data()), rymOk);
      compare(s.data(), a.data(), b.data(), [](double) { return 1.0; });
    } else if (type == rymElem16u) {
      std::vector<uint16_t> s(size_t(w * h)), a(s.size()), b(s.size());
      for (auto& v : s) v = uint16_t(rng.Bits() & 0xFFF);
      ASSERT_EQ(rymiFilterGaussianBorder_16u_C1R(s.data(), w * 2, a.data(), w * 2, roi32, 0, oldSpec, oldBuf.data()), rymOk);
      ASSERT_EQ(rymiFilterGaussian_16u_C1R_L(s.data(), w * 2, b.data(), w * 2, &roi64, rymBorderReplicate, nullptr, spec.get(), buf.data()), rymOk);
      compare(s.data(), a.data(), b.data(), [](double) { return 1.0; });
    } else {
      std::vector<int16_t> s(size_t(w * h)), a(s.size()), b(s.size());
      // Shifts 0 .. 4095 to -2048 .. 2047, so that both signs occur within the 12-bit span.
      for (auto& v : s) v = int16_t(int(rng.Bits() & 0xFFF) - 2048);
      ASSERT_EQ(rymiFilterGaussianBorder_16s_C1R(s.data(), w * 2, a.data(), w * 2, roi32, 0, oldSpec, oldBuf.data()), rymOk);
      ASSERT_EQ(rymiFilterGaussian_16s_C1R_L(s.data(), w * 2, b.data(), w * 2, &roi64, rymBorderReplicate, nullptr, spec.get(), buf.data()), rymOk);
      compare(s.data(), a.data(), b.data(), [](double) { return 1.0; });
    }
    EXPECT_LE(worst, 1.0) << "type " << type;
  }
}

// ---- The engine's border rows, seen through an identity kernel (0, .., 0, 1): each ring row
// then holds its source row, whose pixels all hold the row number. ----
template <int K>
std::vector<float> StartupRows(int64_t h, int border, int64_t margin = 0) {
  const int r = K / 2;
  const int64_t w = 4;
  std::vector<float> img(size_t((w + 2 * margin) * (h + 2 * margin)));
  // Rows are numbered from the region's top, so rows above it hold negative values: margin 3 and
  // height 1 give -3 to 3. The margin must be at least the radius wherever a side is read from
  // memory.
  for (int64_t y = -margin; y < h + margin; ++y)
    for (int64_t x = 0; x < w + 2 * margin; ++x) img[size_t((y + margin) * (w + 2 * margin) + x)] = float(y);
  const float* src = img.data() + margin * (w + 2 * margin) + margin;
  std::vector<float> hk(size_t(r + 1), 0.0f);
  hk[size_t(r)] = 1.0f;
  // The stride is in bytes: 64 bytes are 16 floats, which is why ring rows are indexed with j * 16
  // below. Row K, after the ring proper, is passed as scratch space.
  const int64_t stride = 64;
  // The fill value occurs in none of the images, so an untouched ring row can be told from a
  // written one.
  std::vector<float> ring(size_t((K + 1) * 16 + 64), -100.0f);
  rym::GaussRingStartup_32f_C1R(src, (w + 2 * margin) * 4, ring.data(), stride, RymSize64{w, h}, rym::GaussRingSizeIdx(K),
                                border, nullptr, hk.data(), K, ring.data() + K * 16);
  std::vector<float> rows;
  for (int j = 0; j < K - 1; ++j) rows.push_back(ring[size_t(j * 16)]);
  EXPECT_EQ(ring[size_t((K - 1) * 16)], -100.0f) << "ring row k - 1 untouched";
  return rows;
}

TEST(GaussRingEngine, StartupRows) {
  using V = std::vector<float>;
  // Ring row j holds image row j - r after the border rule. With r = 3 and 3 rows these are -3 to
  // 2, and mirroring turns -3 into 3 and then 1, -2 into 2 and -1 into 1.
  EXPECT_EQ(StartupRows<7>(3, rymBorderMirror), (V{1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(StartupRows<7>(2, rymBorderMirror), (V{1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(StartupRows<5>(1, rymBorderMirror), (V{0, 0, 0, 0}));
  EXPECT_EQ(StartupRows<9>(2, rymBorderReplicate), (V{0, 0, 0, 0, 0, 1, 1, 1}));
  // Rows -2 and -1 come from memory as they are. Row 1 lies below the single row, mirrors about
  // row 0 to -1, and stays there because the top is in memory.
  EXPECT_EQ(StartupRows<5>(1, rymBorderMirror | rymBorderTopInMemory, 3), (V{-2, -1, 0, -1}));
  // Here -3 mirrors to 3, which lies below the 2-row image but is not folded again, because the
  // bottom is in memory.
  EXPECT_EQ(StartupRows<7>(2, rymBorderMirror | rymBorderBottomInMemory, 4), (V{3, 2, 1, 0, 1, 2}));
}

TEST(GaussRingEngine, MirrorIndices) {
  // Rows below a 2-row image: 2 -> 0, 3 -> 1, 4 -> -2 -> 2 -> 0; with the top in memory
  // row 4 stops at -2.
  EXPECT_EQ(rym::GaussRingMirror(4, 2, false, false), 0);
  // A negative p becomes -p, and a p at or past n becomes 2(n - 1) - p, until the result is inside
  // or on a side held in memory. For n = 2, 3 gives -1 and then 1.
  EXPECT_EQ(rym::GaussRingMirror(3, 2, false, false), 1);
  EXPECT_EQ(rym::GaussRingMirror(4, 2, true, false), -2);
  // A narrow row of 3 under k = 9: positions -4 .. 6.
  std::vector<int64_t> got;
  // The pattern repeats every 2(n - 1) = 4 positions: -4 goes to 4 and then 0, while 6 goes to -2
  // and then 2.
  for (int p = -4; p <= 6; ++p) got.push_back(rym::GaussRingMirror(p, 3, false, false));
  EXPECT_EQ(got, (std::vector<int64_t>{0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2}));
  got.clear();
  for (int p = 3; p <= 6; ++p) got.push_back(rym::GaussRingMirror(p, 3, true, false));
  EXPECT_EQ(got, (std::vector<int64_t>{1, 0, -1, -2}));
  got.clear();
  for (int p = -4; p <= -1; ++p) got.push_back(rym::GaussRingMirror(p, 3, false, true));
  EXPECT_EQ(got, (std::vector<int64_t>{4, 3, 2, 1}));
}

TEST(GaussRingEngine, ConstantRowsAreTheValueItself) {
  // 16s, value -3, h = 1, k = 5: ring rows 0, 1 and 3 hold -3.0 exactly, row 2 the filtered row.
  const int16_t src[4] = {100, 200, 300, 400};
  const int16_t value = -3;
  Spec spec(5, 0.7f);
  std::vector<float> ring(6 * 16 + 64, 1.0f);
  rym::GaussRingStartup_16s_C1R(src, 8, ring.data(), 64, RymSize64{4, 1}, 1, rymBorderConstant, &value, spec.kernel(), 5,
                                ring.data() + 5 * 16);
  // Equality is exact on purpose: running the constant through the weights could round to a
  // neighbour of -3. With r = 2, rows 0 and 1 stand for image rows -2 and -1, and row 3 for image
  // row 1.
  for (int j : {0, 1, 3})
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ring[size_t(j * 16 + x)], -3.0f) << j;
  std::vector<float> row(4);
  rym::GaussRingRowPass_16s_C1R(src, 8, 0, row.data(), RymSize64{4, 1}, 1, rymBorderConstant, &value, spec.kernel(), 5,
                                ring.data() + 5 * 16);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(ring[size_t(2 * 16 + x)], row[size_t(x)]);
  // A 32f border value reaches the ring with its bits: negative zero and a NaN.
  const float fv[3] = {-0.0f, std::nanf("0x123"), 5.0f};
  std::vector<float> fring(3 * 3, 1.0f);
  const float fsrc[3] = {1, 2, 3};
  rym::GaussRingBorderRow_32f_C3R(fsrc, 12, 1, fring.data(), RymSize64{1, 1}, 0, rymBorderConstant, fv, spec.kernel(), 3,
                                  fring.data() + 3);
  // Bytes are compared because == would accept 0 for -0 and would reject a NaN even when its bits
  // match.
  EXPECT_EQ(std::memcmp(fring.data(), fv, 12), 0);
}

}  // namespace
