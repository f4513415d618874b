/*
 * Checks the library's version record through its accessor: it must be one stable object, and its
 * numbers and texts must agree. The texts are parsed and then rebuilt from the parsed or stored
 * numbers, so stray characters and padding fail as well as wrong values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "rymcv.h"

namespace {

TEST(VersionRecord, SameAddressAndContentsAcrossCalls) {
  const RymVersionRecord* a = rymcvGetLibVersion();
  ASSERT_NE(a, nullptr);
  RymVersionRecord before;
  std::memcpy(&before, a, sizeof before);
  uint8_t buf[64];
  // An ordinary library call between the two lookups must neither move the record nor change it.
  ASSERT_EQ(rym::Set_8u(7, buf, 64), rymOk);
  const RymVersionRecord* b = rymcvGetLibVersion();
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::memcmp(&before, b, sizeof before), 0);
}

TEST(VersionRecord, TargetCodeIsFourBytesZeroPadded) {
  const RymVersionRecord* v = rymcvGetLibVersion();
  EXPECT_EQ(sizeof v->targetCode, 4u);
  EXPECT_EQ(v->targetCode[0], 'q');
  EXPECT_EQ(v->targetCode[1], '7');
  EXPECT_EQ(v->targetCode[2], '\0');
  EXPECT_EQ(v->targetCode[3], '\0');
  EXPECT_STREQ(v->targetCode, "q7");
}

TEST(VersionRecord, TextsAgreeWithNumbers) {
  const RymVersionRecord* v = rymcvGetLibVersion();
  EXPECT_STREQ(v->name, "rymCV AVX-512F/CD/ER/PF (q7)");
  int major = -1, minor = -1, update = -1, build = -1;
  char tail = 0;
  // The closing parenthesis is read through %c, because sscanf would not report a missing literal
  // at the end; five conversions prove it was reached.
  ASSERT_EQ(std::sscanf(v->version, "%d.%d.%d (r%d%c", &major, &minor, &update, &build, &tail), 5);
  EXPECT_EQ(tail, ')');
  EXPECT_EQ(major, v->major);
  EXPECT_EQ(minor, v->minor);
  EXPECT_EQ(update, v->update);
  EXPECT_EQ(build, v->build);
  EXPECT_GT(v->build, 0);
  // sscanf accepts leading zeros and ignores trailing text, so the whole string is rebuilt and
  // compared.
  std::string expected = std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
                         std::to_string(v->update) + " (r" + std::to_string(v->build) + ")";
  EXPECT_EQ(expected, v->version);
}

TEST(VersionRecord, BuildDateIsMonthDayYear) {
  const std::string date = rymcvGetLibVersion()->buildDate;
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  bool month_ok = false;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (const char* m : kMonths) month_ok |= date.rfind(m, 0) == 0;
  EXPECT_TRUE(month_ok) << date;
  int day = 0, year = 0;
  char mon[4] = {};
  ASSERT_EQ(std::sscanf(date.c_str(), "%3s %d %d", mon, &day, &year), 3) << date;
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(year, 2000);
  // Rebuilding demands single spaces and an unpadded day: 05 parses as 5 and then fails here.
  EXPECT_EQ(date, std::string(mon) + " " + std::to_string(day) + " " + std::to_string(year));
}

}  // namespace
