// Checked size arithmetic at its limits: every overflow is caught, once caught stays caught,
// and a value is stored only when it fits the output.
#include "common/size_math.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rym {
namespace {

TEST(SizeMath, SumsProductsAndAlignmentAtTheInt64Limit) {
  const CheckedSize max(INT64_MAX);
  EXPECT_EQ((max + 0).value(), INT64_MAX);
  EXPECT_TRUE((max + 1).over());
  EXPECT_TRUE((CheckedSize(INT64_MAX / 2 + 1) * 2).over());
  EXPECT_EQ((CheckedSize(INT64_MAX / 2) * 2).value(), INT64_MAX - 1);
  EXPECT_TRUE((CheckedSize(3) - 4).over());
  EXPECT_EQ((CheckedSize(4) - 4).value(), 0);
  EXPECT_EQ(CheckedSize(65).AlignedUp(64).value(), 128);
  EXPECT_EQ(CheckedSize(64).AlignedUp(64).value(), 64);
  EXPECT_TRUE(CheckedSize(INT64_MAX - 2).AlignedUp(64).over());
  EXPECT_TRUE(CheckedSize(-1).over());
  // Once over, always over.
  EXPECT_TRUE(((max + 1) * 0).over());
  EXPECT_TRUE(((max * 2) - max).over());
}

TEST(SizeMath, MorphologyTableOfAHugeMaskOverflows) {
  // (H*H + 1) * (w + 32) for H = 2^31 - 1 and w = 16 leaves int64.
  const CheckedSize h(INT32_MAX);
  EXPECT_TRUE(((h * h + 1) * (CheckedSize(16) + 32)).over());
}

TEST(SizeMath, StoresOnlyWhatFits) {
  int32_t s32 = 7;
  EXPECT_EQ(StoreSize32(CheckedSize(INT32_MAX), &s32), rymOk);
  EXPECT_EQ(s32, INT32_MAX);
  s32 = 7;
  EXPECT_EQ(StoreSize32(CheckedSize(int64_t(INT32_MAX) + 1), &s32), rymErrSizeOverLimit);
  EXPECT_EQ(s32, 7);
  EXPECT_EQ(StoreSize32(CheckedSize(INT64_MAX) + 1, &s32), rymErrSizeOverLimit);
  EXPECT_EQ(s32, 7);
  int64_t s64 = 7;
  EXPECT_EQ(StoreSize64(CheckedSize(INT64_MAX), &s64), rymOk);
  EXPECT_EQ(s64, INT64_MAX);
  s64 = 7;
  EXPECT_EQ(StoreSize64(CheckedSize(INT64_MAX) * 2, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(s64, 7);
}

}  // namespace
}  // namespace rym
