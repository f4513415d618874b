// FAST-N corner list: check order, the fields by mode, the cut list and its count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "features/corners/fastn_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Runs rymiFastN2DToVec_8u on hand-made corner and score images and compares the resulting records
// with the non-zero corner pixels in raster order. Spec builds the spec block for a call, and the
// images stand in for a detector's output, so no detection runs here. Records are filled with 0x77
// and count with -1 before a call, so Untouched and the count checks can tell what the call wrote.
// One test decodes the fields, one cuts the list short, and one breaks valid calls to pin the
// order of the checks.
std::vector<uint8_t> Spec(uint32_t mode, int bins) {
  std::vector<uint8_t> spec(256);
  EXPECT_EQ(rymiFastNInit(RymSize32{64, 64}, 3, 9, bins, mode, 10.0f, rymElem8u, 1, spec.data() + 3), rymOk);
  spec.erase(spec.begin(), spec.begin() + 3);  // the block starts where Init was given it
  return spec;
}

// Compares whole records byte for byte, so the caller must have filled the record with 0x77 before
// the call.
bool Untouched(const RymFastNCornerRecord& r) {
  RymFastNCornerRecord fill;
  std::memset(&fill, 0x77, sizeof fill);
  return std::memcmp(&r, &fill, sizeof r) == 0;
}

TEST(FastNList, FieldsByMode) {
  // A 37 x 5 image with corners at a few places; the score image holds other values too.
  rymtest::GuardedImage<uint8_t> corner(37, 5), score(37, 5, 1, 3);
  // The score background is 9 rather than 0, so a scan that picked entries by score instead of by
  // the corner byte would report too many.
  for (int y = 0; y < 5; ++y) std::memset(corner.row(y), 0, 37), std::memset(score.row(y), 9, 37);
  // Bit 7 gives the class and the low bits the bin: 0x80 is class 1, bin 0, while 0x47 is class 0,
  // bin 7. The places include the first and last pixel and the end of a row.
  corner.at(0, 0) = 0x80, corner.at(36, 0) = 0x43, corner.at(17, 2) = 0x47, corner.at(36, 4) = 0x41;
  score.at(0, 0) = 200, score.at(36, 0) = 31, score.at(17, 2) = 255, score.at(36, 4) = 12;
  struct Expected {
    int x, y, cls, bin;
    float score;
  };
  const Expected corners[] = {{0, 0, 1, 0, 200}, {36, 0, 0, 3, 31}, {17, 2, 0, 7, 255}, {36, 4, 0, 1, 12}};
  for (uint32_t mode : {0x4u, 0x5u, 0x24u, 0x25u, 0x27u}) {
    const std::vector<uint8_t> spec = Spec(mode, 8);
    const bool bins = mode & rymFastNOrientation, scores = mode & rymFastNScore;
    // Two entries more than the four corners, so the tail shows that nothing is written past the
    // count.
    std::vector<RymFastNCornerRecord> list(6);
    std::memset(list.data(), 0x77, list.size() * sizeof list[0]);
    int count = -1;
    // Without the score bit the score pointer is null, and the call must still succeed.
    ASSERT_EQ(rymiFastN2DToVec_8u(corner.data(), corner.step(), scores ? score.data() : nullptr, score.step(),
                                  list.data(), RymSize32{37, 5}, 6, &count, spec.data()),
              rymOk);
    // Stops here on a wrong count, as the loop below reads four records.
    ASSERT_EQ(count, 4);
    for (int k = 0; k < 4; ++k) {
      const Expected& e = corners[k];
      EXPECT_EQ(list[size_t(k)].x, e.x);
      EXPECT_EQ(list[size_t(k)].y, e.y);
      EXPECT_EQ(list[size_t(k)].cornerClass, e.cls);
      EXPECT_EQ(list[size_t(k)].orientationBin, bins ? e.bin : -1);
      EXPECT_EQ(list[size_t(k)].angle, bins ? 45.0f * float(e.bin) : -1.0f);  // 0x43 with 8 bins: 135
      EXPECT_EQ(list[size_t(k)].score, scores ? e.score : -1.0f);
    }
    EXPECT_TRUE(Untouched(list[4]) && Untouched(list[5]));
  }
  EXPECT_TRUE(corner.GuardsIntact() && score.GuardsIntact());
}

TEST(FastNList, CutListCountsEverything) {
  // 100 corners over a wide image in raster order, among them the last byte of a row and of
  // the image (the scan's tails); lists of 0, 1, 40 and 100 entries, on every target.
  const int W = 203, H = 9;
  std::vector<uint8_t> corner(size_t(W) * H, 0);
  rymtest::Rng rng(3);
  std::vector<int> at = {W - 1, W * H - 1};
  for (int k : at) corner[size_t(k)] = 0x80;
  while (at.size() < 100) {
    const int k = int(rng.Int(0, W * H - 1));
    // A pixel drawn twice would enter `at` twice but give only one record, so the count would no
    // longer be 100.
    if (corner[size_t(k)]) continue;
    // Any non-zero byte marks a corner, so the draw starts at 1.
    corner[size_t(k)] = uint8_t(rng.Int(1, 255));
    at.push_back(k);
  }
  // Sorted pixel indices are the raster order of the list. Index 1826 is 8 * 203 + 202, so it must
  // come out as x 202, y 8.
  std::sort(at.begin(), at.end());
  // Zero bins are accepted because mode 0x4 has no orientation bit.
  const std::vector<uint8_t> spec = Spec(0x4, 0);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (int maxLen : {0, 1, 40, 100}) {
      SCOPED_TRACE(target);
      // One entry more than the longest list, so list[maxLen] exists as a sentinel even for maxLen
      // 100.
      std::vector<RymFastNCornerRecord> list(101);
      std::memset(list.data(), 0x77, list.size() * sizeof list[0]);
      int count = -1;
      ASSERT_EQ(rymiFastN2DToVec_8u(corner.data(), W, nullptr, 0, list.data(), RymSize32{W, H}, maxLen, &count,
                                    spec.data()),
                rymOk);
      // The count is the number of corners found, not of records stored: it stays 100 even for
      // maxLen 0.
      EXPECT_EQ(count, 100);
      for (int k = 0; k < maxLen; ++k) {
        EXPECT_EQ(list[size_t(k)].x, at[size_t(k)] % W);
        EXPECT_EQ(list[size_t(k)].y, at[size_t(k)] / W);
        EXPECT_EQ(list[size_t(k)].cornerClass, corner[size_t(at[size_t(k)])] >> 7);
      }
      EXPECT_TRUE(Untouched(list[size_t(maxLen)])) << maxLen;
    }
  });
  // No corners: count 0, nothing written.
  std::vector<uint8_t> empty(size_t(W) * H, 0);
  RymFastNCornerRecord rec;
  std::memset(&rec, 0x77, sizeof rec);
  int count = -1;
  EXPECT_EQ(rymiFastN2DToVec_8u(empty.data(), W, nullptr, 0, &rec, RymSize32{W, H}, 1, &count, spec.data()), rymOk);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Untouched(rec));
}

TEST(FastNList, ChecksInOrder) {
  std::vector<uint8_t> corner(64, 0x80), score(64, 1);
  RymFastNCornerRecord list[4];
  // Holds the arguments of one call. The spec is held by value, so an edit to it ends with its
  // case, and an empty vector stands for a null spec pointer.
  struct Call {
    const uint8_t *corner, *score;
    int cornerStep, scoreStep;
    RymFastNCornerRecord* list;
    RymSize32 roi;
    int maxLen;
    int* count;
    std::vector<uint8_t> spec;
  };
  // Shared by the cases and not reset between them, since every failing call must leave it at -1.
  int count = -1;
  using fastnref::SetField;
  // Rows follow the order of the checks. Many break a later argument as well, and the status must
  // be that of the earlier one: "width" also spoils the tag, yet the bad size is reported.
  // SetField offsets count from the start of the record: 0 tag, 4 element type, 8 channels, 28
  // bins, 32 mode.
  const fastnref::EditCase<Call> cases[] = {
      {"corner", [](Call& c) { c.corner = nullptr, c.roi.width = 0; }, rymErrNullPointer},
      {"list", [](Call& c) { c.list = nullptr; }, rymErrNullPointer},
      {"count", [](Call& c) { c.count = nullptr; }, rymErrNullPointer},
      {"spec", [](Call& c) { c.spec.clear(); }, rymErrNullPointer},
      {"width", [](Call& c) { c.roi.width = 0, SetField(c.spec, 0, 1); }, rymErrBadSize},
      {"maxLen", [](Call& c) { c.maxLen = -1; }, rymErrBadSize},
      {"lead", [](Call& c) { c.spec[0] = 0; }, rymErrBadSpec},
      {"tag", [](Call& c) { SetField(c.spec, 0, 0), SetField(c.spec, 4, 7); }, rymErrBadSpec},
      {"type", [](Call& c) { SetField(c.spec, 4, 7), SetField(c.spec, 8, 2); }, rymErrBadElemType},
      {"channels", [](Call& c) { SetField(c.spec, 8, 2), SetField(c.spec, 32, 0); }, rymErrChannelCount},
      {"mode", [](Call& c) { SetField(c.spec, 32, 0x26 | 0x100); }, rymErrBadArgument},
      {"suppress alone", [](Call& c) { SetField(c.spec, 32, 0x6), SetField(c.spec, 28, 99); }, rymErrBadArgument},
      {"bins", [](Call& c) { SetField(c.spec, 28, 0), c.score = nullptr; }, rymErrOutOfRange},
      {"score", [](Call& c) { c.score = nullptr, c.cornerStep = 0; }, rymErrNullPointer},
      {"corner step", [](Call& c) { c.cornerStep = 7; }, rymErrBadStep},
      {"score step", [](Call& c) { c.scoreStep = 7; }, rymErrBadStep},
  };
  for (const auto& k : cases) {
    // Every case starts from a fresh valid call: 8 x 8 images with step 8, so a step of 7 is just
    // too short. Mode 0x25 has both the orientation and the score bit, which makes the bins and
    // score checks apply.
    Call c{corner.data(), score.data(), 8, 8, list, {8, 8}, 4, &count, Spec(0x25, 8)};
    k.edit(c);
    std::memset(list, 0x77, sizeof list);
    EXPECT_EQ(rymiFastN2DToVec_8u(c.corner, c.cornerStep, c.score, c.scoreStep, c.list, c.roi, c.maxLen, c.count,
                                  c.spec.empty() ? nullptr : c.spec.data()),
              k.status)
        << k.what;
    EXPECT_EQ(count, -1) << k.what;
    for (const auto& r : list) EXPECT_TRUE(Untouched(r)) << k.what;
  }
}

}  // namespace
