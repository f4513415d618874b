// Reconstruction entry points and size query: argument checks in their documented order, the
// buffer sizes, worked examples, buffers of exactly the reported size at every placement, and
// guards around both images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "morphology/reconstruct/reconstruct_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"

namespace {

using recontest::Api;

TEST(ReconstructBufferSize, ReportedSizes) {
  struct Case {
    int w, h, type, expected;
  };
  // The expected values fit 161 + 4w + h bytes for 8u, twice that for 16u, 164 + 16w + h for 32f
  // and 168 + 32w + h for 64f. For 100x50 in 8u that is 161 + 400 + 50 = 611, and 1222 in 16u. A
  // change to the scratch layout has to change these numbers too.
  const Case cases[] = {
      {1, 1, rymElem8u, 166},     {1, 1, rymElem16u, 332},     {1, 1, rymElem32f, 181},
      {1, 1, rymElem64f, 201},    {100, 50, rymElem8u, 611},   {100, 50, rymElem16u, 1222},
      {100, 50, rymElem32f, 1814}, {100, 50, rymElem64f, 3418},
  };
  for (const Case& c : cases) {
    int size = -1;
    ASSERT_EQ(rymiMorphReconstructGetBufferSize({c.w, c.h}, static_cast<RymElemType>(c.type), 1, &size), rymOk);
    EXPECT_EQ(size, c.expected) << c.w << "x" << c.h << " type " << c.type;
  }
}

TEST(ReconstructBufferSize, ChecksInOrder) {
  struct Case {
    const char* what;
    RymSize32 roi;
    int type, channels;
    bool nullOut;
    RymResult expected;
  };
  const int kBig = std::numeric_limits<int>::max();
  // Cases with two faults fix the order of the checks: a null output wins over a zero width, and a
  // bad element type wins over a bad channel count. The last three have valid arguments whose size
  // does not fit an int; for 64f, 32 bytes per column times 2^26 columns is already 2^31.
  const Case cases[] = {
      {"null pBufSize before a zero width", {0, 1}, rymElem8u, 1, true, rymErrNullPointer},
      {"zero width", {0, 1}, rymElem8u, 1, false, rymErrBadSize},
      {"zero height", {1, 0}, rymElem8u, 1, false, rymErrBadSize},
      {"16s before three channels", {4, 4}, rymElem16s, 3, false, rymErrBadElemType},
      {"1u", {4, 4}, rymElem1u, 1, false, rymErrBadElemType},
      {"two channels", {4, 4}, rymElem8u, 2, false, rymErrChannelCount},
      {"64f row bytes past int", {1 << 26, 1}, rymElem64f, 1, false, rymErrSizeOverLimit},
      {"8u height past int", {1, kBig}, rymElem8u, 1, false, rymErrSizeOverLimit},
      {"16u width past int", {kBig / 8, 1}, rymElem16u, 1, false, rymErrSizeOverLimit},
  };
  for (const Case& c : cases) {
    int size = 12345;
    EXPECT_EQ(rymiMorphReconstructGetBufferSize(c.roi, static_cast<RymElemType>(c.type), c.channels, c.nullOut ? nullptr : &size),
              c.expected)
        << c.what;
    // A failing query must leave the output as it was, so the starting value has to survive each
    // case.
    EXPECT_EQ(size, 12345) << c.what;
  }
  int size = 0;
  // The accepted side of the limit: the width is 536870870, and 161 + 4 * 536870870 + 1 =
  // 2147483642, five below the largest int.
  EXPECT_EQ(rymiMorphReconstructGetBufferSize({(kBig - 161) / 4 - 1, 1}, rymElem8u, 1, &size), rymOk);
}

// Arguments of one call, spoiled case by case.
struct Args {
  // Images are held untyped so that one struct serves the four element types; RunCheckTable casts
  // them back to T at the call. Both steps are in bytes.
  const void* src;
  int srcStep;
  void* dst;
  int dstStep;
  RymSize32 roi;
  uint8_t* buf;
  int norm;
};

// Starts each case from a valid call, lets the case spoil it, and compares the result code for
// dilation and erosion. The expected order is null pointers, size, step too short, step not a
// multiple of the element size, then norm; a case with two faults expects the code of the earlier
// check.
template <typename T>
void RunCheckTable() {
  constexpr int es = int(sizeof(T));
  const int W = 6, H = 3;
  // Twice the needed width, so the rows stay inside the vectors both at the default step of 2 * W
  // elements and at the odd 8u steps of W + 1 and W + 3.
  std::vector<T> mask(size_t(W) * H * 2, T(1)), marker(mask.size(), T(0));
  // Far more than a 6x3 image needs, and filled with a pattern so that a write by a rejected call
  // shows up.
  std::vector<uint8_t> buf(4096, 0x5A);
  struct Case {
    const char* what;
    RymResult expected;
    std::function<void(Args&)> spoil;
  };
  std::vector<Case> cases = {
      {"null mask with norm 2", rymErrNullPointer, [](Args& a) { a.src = nullptr; a.norm = 2; }},
      {"null marker", rymErrNullPointer, [](Args& a) { a.dst = nullptr; }},
      {"null buffer", rymErrNullPointer, [](Args& a) { a.buf = nullptr; }},
      {"null buffer with zero width", rymErrNullPointer, [](Args& a) { a.buf = nullptr; a.roi.width = 0; }},
      {"zero width", rymErrBadSize, [](Args& a) { a.roi.width = 0; }},
      {"negative height", rymErrBadSize, [](Args& a) { a.roi.height = -1; }},
      {"mask step one byte short", rymErrBadStep, [=](Args& a) { a.srcStep = W * es - 1; }},
      {"marker step one byte short", rymErrBadStep, [=](Args& a) { a.dstStep = W * es - 1; }},
      {"negative mask step", rymErrBadStep, [](Args& a) { a.srcStep = -64; }},
      {"negative marker step", rymErrBadStep, [](Args& a) { a.dstStep = -64; }},
      {"short step before bad norm", rymErrBadStep, [=](Args& a) { a.srcStep = W * es - 1; a.norm = 2; }},
      // Row bytes past 2^31 - 1: a 32-bit product would wrap and let a short step through.
      {"row bytes past int", rymErrBadStep, [](Args& a) { a.roi = {es == 1 ? std::numeric_limits<int>::max() : int((int64_t(1) << 31) / es), 1}; a.srcStep = a.dstStep = 64; }},
      {"norm 2", rymErrBadArgument, [](Args& a) { a.norm = rymNormL2; }},
      {"norm -1", rymErrBadArgument, [](Args& a) { a.norm = -1; }},
  };
  // W * es + 1 is long enough for a row, so these steps pass the length check and fail only as
  // non-multiples. The one-byte-short steps above are odd as well (11 for 16u) and still expect
  // rymErrBadStep, which puts the length check first.
  if (es > 1) {
    cases.push_back({"odd mask step", rymErrStepNotMultiple, [=](Args& a) { a.srcStep = W * es + 1; }});
    cases.push_back({"odd marker step", rymErrStepNotMultiple, [=](Args& a) { a.dstStep = W * es + 1; }});
    cases.push_back({"odd step before bad norm", rymErrStepNotMultiple, [=](Args& a) { a.dstStep = W * es + 1; a.norm = 7; }});
  } else {
    cases.push_back({"8u: any step from W on", rymOk, [=](Args& a) { a.srcStep = W + 1; a.dstStep = W + 3; }});
  }
  for (bool dilate : {true, false}) {
    for (const Case& c : cases) {
      // Both must be refilled because the accepted 8u case writes to them: its erosion lifts the
      // marker from 0 to the mask value 1.
      std::fill(marker.begin(), marker.end(), T(0));
      std::fill(buf.begin(), buf.end(), uint8_t(0x5A));
      // Built anew for each case, so one case's changes do not leak into the next.
      Args a{mask.data(), W * es * 2, marker.data(), W * es * 2, {W, H}, buf.data(), rymNormL1};
      c.spoil(a);
      EXPECT_EQ(Api<T>::Run(dilate, static_cast<const T*>(a.src), a.srcStep, static_cast<T*>(a.dst), a.dstStep,
                            a.roi, a.buf, a.norm),
                c.expected)
          << c.what << (dilate ? " (dilate)" : " (erode)");
      // A rejected call must not have touched the marker or the scratch buffer, the space between
      // rows included.
      if (c.expected != rymOk) {
        for (T v : marker) ASSERT_EQ(v, T(0)) << c.what;
        for (uint8_t b : buf) ASSERT_EQ(b, 0x5A) << c.what;
      }
    }
  }
}

TEST(ReconstructChecks, DocumentedOrder8u) { RunCheckTable<uint8_t>(); }
TEST(ReconstructChecks, DocumentedOrder16u) { RunCheckTable<uint16_t>(); }
TEST(ReconstructChecks, DocumentedOrder32f) { RunCheckTable<float>(); }
TEST(ReconstructChecks, DocumentedOrder64f) { RunCheckTable<double>(); }

// Runs the library on tightly packed rows with a buffer of the reported size. The marker is taken
// by value and overwritten in place, so callers can reuse their seed for several norms. The checks
// are EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
template <typename T>
std::vector<T> RunPlain(bool dilate, const std::vector<T>& mask, std::vector<T> marker, int W, int H, int norm) {
  int size = 0;
  EXPECT_EQ(rymiMorphReconstructGetBufferSize({W, H}, static_cast<RymElemType>(Api<T>::kType), 1, &size), rymOk);
  std::vector<uint8_t> buf{};
  buf.resize(size_t(size));
  const int step = W * int(sizeof(T));
  EXPECT_EQ(Api<T>::Run(dilate, mask.data(), step, marker.data(), step, {W, H}, buf.data(), norm), rymOk);
  return marker;
}

template <typename T>
void DiagonalCases() {
  // Dilation: 9 on the diagonal of a zero mask, the marker 9 at the top-left corner.
  const std::vector<T> diag = {9, 0, 0, 0, 9, 0, 0, 0, 9};
  const std::vector<T> seed = {9, 0, 0, 0, 0, 0, 0, 0, 0};
  // With 8 neighbours the 9 steps from the corner to the centre and on to the last corner. With 4
  // neighbours the pixels beside the corner have mask 0, so it never leaves.
  EXPECT_EQ(RunPlain<T>(true, diag, seed, 3, 3, rymNormInf), diag);
  EXPECT_EQ(RunPlain<T>(true, diag, seed, 3, 3, rymNormL1), seed);
  // Erosion: the 0 at the top-left reaches the centre only diagonally.
  const std::vector<T> ring = {0, 9, 0, 9, 0, 9, 0, 9, 0};
  const std::vector<T> high = {0, 9, 9, 9, 9, 9, 9, 9, 9};
  // Once the centre is 0, the other three corners follow diagonally, which gives the whole mask.
  // With 4 neighbours the edge pixels are held at 9 and block the way.
  EXPECT_EQ(RunPlain<T>(false, ring, high, 3, 3, rymNormInf), ring);
  EXPECT_EQ(RunPlain<T>(false, ring, high, 3, 3, rymNormL1), high);
}

TEST(ReconstructExamples, DiagonalConnectivity) {
  DiagonalCases<uint8_t>();
  DiagonalCases<uint16_t>();
  DiagonalCases<float>();
  DiagonalCases<double>();
}

TEST(ReconstructExamples, MarkerAboveMaskAndSinglePixels) {
  // A marker pixel above its mask takes the mask value, and the mask value spreads from it.
  const std::vector<uint8_t> mask = {5, 5, 5, 9, 1, 9};
  const std::vector<uint8_t> marker = {0, 0, 0, 0, 200, 0};
  // 200 is cut to its mask value 1 before it spreads. Spreading first would leave the neighbours
  // at 5 and 9 instead of 1.
  EXPECT_EQ(RunPlain<uint8_t>(true, mask, marker, 3, 2, rymNormL1), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1}));
  // One pixel: min (dilation) or max (erosion) of marker and mask.
  EXPECT_EQ(RunPlain<float>(true, {2.5f}, {7.f}, 1, 1, rymNormInf), std::vector<float>{2.5f});
  EXPECT_EQ(RunPlain<double>(false, {2.5}, {1.0}, 1, 1, rymNormL1), std::vector<double>{2.5});
  // Mask equal to marker, in place: nothing changes.
  std::vector<uint16_t> img = {3, 1, 4, 1, 5, 9, 2, 6};
  const std::vector<uint16_t> before = img;
  // Enough for 4x2 in 16u, which needs 2 * (161 + 16 + 2) = 358 bytes.
  std::vector<uint8_t> buf(512);
  for (bool dilate : {true, false}) {
    ASSERT_EQ(Api<uint16_t>::Run(dilate, img.data(), 8, img.data(), 8, {4, 2}, buf.data(), rymNormInf), rymOk);
    EXPECT_EQ(img, before);
  }
}

// Buffers of exactly the reported size at every offset 0..31 past a 64-byte boundary, and images
// whose rows start at odd, even and 16-byte-aligned element offsets: nothing outside is touched,
// and the result does not depend on the placement.
template <typename T>
void PlacementCase(int W, int H) {
  // The seed depends only on the size, so a failing size gives the same images when run again.
  rymtest::Rng rng(uint64_t(W) * 131 + H);
  int size = 0;
  ASSERT_EQ(rymiMorphReconstructGetBufferSize({W, H}, static_cast<RymElemType>(Api<T>::kType), 1, &size), rymOk);
  std::vector<T> mask(size_t(W) * H), marker(mask.size());
  for (size_t i = 0; i < mask.size(); ++i) {
    mask[i] = T(rng.Int(0, 9));
    marker[i] = T(rng.Int(0, 9));
  }
  for (bool dilate : {true, false}) {
    for (int norm : {rymNormInf, rymNormL1}) {
      // The reference comes from packed rows and an ordinary vector as buffer, so the loop below
      // compares placements with each other, not with an independent algorithm.
      const std::vector<T> expected = RunPlain<T>(dilate, mask, marker, W, H, norm);
      for (int off = 0; off < 32; ++off) {
        // In bytes: off % 3 elements, so off = 5 shifts 16u images by 4 bytes. Buffer and image
        // offsets change together.
        const size_t imgOff = sizeof(T) * size_t(off % 3 == 0 ? 0 : off % 3);  // aligned, 1, 2 elements
        rymtest::GuardedImage<T> I(W, H, 1, 8 * int(sizeof(T)), imgOff), J(W, H, 1, 8 * int(sizeof(T)), imgOff);
        // Copied pixel by pixel because the guarded images have their own step and the vectors are
        // packed. Fresh images are needed for each run, since J is overwritten.
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            I.at(x, y) = mask[size_t(y) * W + x];
            J.at(x, y) = marker[size_t(y) * W + x];
          }
        rymtest::GuardedBuffer buf{size_t(size), size_t(off)};
        ASSERT_EQ(Api<T>::Run(dilate, I.data(), I.step(), J.data(), J.step(), {W, H}, buf.data(), norm), rymOk);
        ASSERT_TRUE(buf.GuardsIntact()) << "buffer offset " << off;
        ASSERT_TRUE(I.GuardsIntact() && J.GuardsIntact()) << "image offset " << imgOff;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) ASSERT_EQ(J.at(x, y), expected[size_t(y) * W + x]);
      }
    }
  }
}

TEST(ReconstructPlacement, ExactBufferAndGuards) {
  // Writing the first entry as std::pair gives the list its element type; the plain braces after
  // it convert to that type. The sizes include a single pixel and a single column.
  for (auto [w, h] : {std::pair{1, 1}, {37, 5}, {1, 9}, {70, 3}}) {
    PlacementCase<uint8_t>(w, h);
    PlacementCase<uint16_t>(w, h);
    PlacementCase<float>(w, h);
    PlacementCase<double>(w, h);
  }
}

}  // namespace
