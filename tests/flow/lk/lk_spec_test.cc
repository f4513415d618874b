// Tracking spec: the size query's values and check order, sizes beyond int32, the 8u size
// raised to its work area, and what Init writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "flow/lk/lk.h"
#include "rymcv.h"

namespace {

int SizeOf(int win, RymSize32 roi, RymElemType t) {
  int s = -1;
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(win, roi, t, 0, &s), rymOk);
  return s;
}

TEST(OpticalFlowSpec, PublishedSizes) {
  EXPECT_EQ(SizeOf(15, {640, 480}, rymElem32f), 2549892);
  EXPECT_EQ(SizeOf(1, {1, 1}, rymElem32f), 2076);
  for (RymSize32 roi : {RymSize32{640, 480}, RymSize32{1, 1}, RymSize32{37, 5}}) {
    const int64_t w5h5 = int64_t(roi.width + 5) * (roi.height + 5);
    EXPECT_EQ(SizeOf(15, roi, rymElem16u), SizeOf(15, roi, rymElem32f) + 4 * w5h5);
    // 8u: 40t + 2n + 4 W5 H5 + 130 with n = 32, where that covers the work area.
    EXPECT_EQ(SizeOf(15, roi, rymElem8u), 40 * 18 * 18 + 64 + 4 * w5h5 + 130);
  }
  int a = 0, b = 0;
  ASSERT_EQ(rymiOpticalFlowPyrLKGetSize(9, {64, 48}, rymElem8u, 0, &a), rymOk);
  ASSERT_EQ(rymiOpticalFlowPyrLKGetSize(9, {64, 48}, rymElem8u, 12345, &b), rymOk);
  EXPECT_EQ(a, b);  // hint does not enter the size
}

TEST(OpticalFlowSpec, CheckOrder) {
  int s = 77;
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(0, {8, 8}, rymElem32f, 0, nullptr), rymErrBadSize);
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(3, {8, 0}, static_cast<RymElemType>(7), 0, nullptr), rymErrBadSize);
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(3, {0, 8}, rymElem32f, 0, &s), rymErrBadSize);
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(3, {8, 8}, static_cast<RymElemType>(7), 0, nullptr), rymErrBadElemType);
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(3, {8, 8}, rymElem32f, 0, nullptr), rymErrNullPointer);
  EXPECT_EQ(s, 77);
}

// The stated formula forms W5 H5 in 32 bits and wraps; the query refuses what int32 cannot hold.
TEST(OpticalFlowSpec, SizesBeyondInt32AreRefused) {
  int s = 77;
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(15, {40000, 40000}, rymElem32f, 0, &s), rymErrSizeOverLimit);
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(15, {0x7fffffff, 2}, rymElem8u, 0, &s), rymErrSizeOverLimit);
  EXPECT_EQ(rymiOpticalFlowPyrLKGetSize(0x7fffffff, {4, 4}, rymElem16u, 0, &s), rymErrSizeOverLimit);
  EXPECT_EQ(s, 77);
  std::vector<uint8_t> mem(64);
  RymOpticalFlowPyrLKSpec* p = nullptr;
  EXPECT_EQ(rymiOpticalFlowPyrLKInit_32f_C1R(&p, {40000, 40000}, 15, 0, mem.data()), rymErrSizeOverLimit);
  EXPECT_EQ(p, nullptr);
}

// With a window side of 1 and a small region the 8u formula falls short of the work area of
// a level one pixel smaller than the region; the size covers the work area there.
TEST(OpticalFlowSpec, Small8uSizeCoversTheWorkArea) {
  for (int w = 2; w <= 16; ++w)
    for (int h = 2; h <= 16; ++h) {
      const int64_t formula = 40 * 16 + 64 + 4 * int64_t(w + 5) * (h + 5) + 130;
      const int64_t need =
          rym::kLkHeaderBytes + 15 + rym::MakeLkLayout(rymElem8u, 1, w + 4, h + 4, 32).end.value();
      const int got = SizeOf(1, {w, h}, rymElem8u);
      EXPECT_EQ(got, formula > need ? formula : need) << w << "x" << h;
      EXPECT_GE(got, need);
    }
  EXPECT_GT(SizeOf(1, {1 + 1, 1 + 1}, rymElem8u), 40 * 16 + 64 + 4 * 7 * 7 + 130);
}

TEST(OpticalFlowSpec, InitWritesTheHeaderAtTheBlock) {
  std::vector<uint8_t> mem(4096, 0xEE);
  for (size_t off : {size_t(0), size_t(3), size_t(9)}) {
    uint8_t* base = mem.data() + off;
    RymOpticalFlowPyrLKSpec* p = nullptr;
    ASSERT_EQ(rymiOpticalFlowPyrLKInit_16u_C1R(&p, {20, 10}, 7, -5, base), rymOk);
    EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(base));
    RymOpticalFlowPyrLKSpec h;
    std::memcpy(&h, base, sizeof(h));
    EXPECT_EQ(h.roiSize.width, 20);
    EXPECT_EQ(h.roiSize.height, 10);
    EXPECT_EQ(h.slotCount, 1);
    EXPECT_EQ(h.elemType, rymElem16u);
    EXPECT_EQ(h.hint, -5);
    EXPECT_EQ(h.winSize, 7);
    const uintptr_t end = reinterpret_cast<uintptr_t>(base) + sizeof(h);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h.work), (end + 15) & ~uintptr_t(15));
    EXPECT_EQ(base[sizeof(h)], 0xEE);  // the work area is not touched
  }
}

TEST(OpticalFlowSpec, InitCheckOrder) {
  std::vector<uint8_t> mem(256, 0xEE);
  RymOpticalFlowPyrLKSpec* p = nullptr;
  EXPECT_EQ(rymiOpticalFlowPyrLKInit_8u_C1R(nullptr, {8, 8}, 0, 0, nullptr), rymErrBadSize);
  EXPECT_EQ(rymiOpticalFlowPyrLKInit_8u_C1R(nullptr, {8, 0}, 3, 0, nullptr), rymErrBadSize);
  EXPECT_EQ(rymiOpticalFlowPyrLKInit_8u_C1R(nullptr, {0, 8}, 3, 0, nullptr), rymErrBadSize);
  EXPECT_EQ(rymiOpticalFlowPyrLKInit_8u_C1R(nullptr, {8, 8}, 3, 0, mem.data()), rymErrNullPointer);
  EXPECT_EQ(rymiOpticalFlowPyrLKInit_32f_C1R(&p, {8, 8}, 3, 0, nullptr), rymErrNullPointer);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(mem[0], 0xEE);
}

}  // namespace
