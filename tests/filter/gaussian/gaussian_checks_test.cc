// Size query and argument checks of the bordered Gaussian filters: worked sizes, the order of
// the checks, refusals of specs built for another type, and nothing written on error.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "gaussian_harness.h"
#include "rymcv.h"

namespace {

using gausstest::Spec;

TEST(GaussianBufferSize, WorkedSizes) {
  struct SizeCase {
    RymSize32 roi;
    int k, type, channels, spec, buffer;
  };
  const SizeCase cases[] = {
      {{100, 50}, 5, rymElem8u, 1, 116, 5300},
      {{100, 50}, 5, rymElem8u, 3, 116, 13700},
      {{100, 50}, 5, rymElem32f, 1, 192, 7760},
      {{100, 2}, 5, rymElem8u, 1, 116, 4244},
  };
  for (const auto& c : cases) {
    int spec = -1, buffer = -1;
    ASSERT_EQ(rymiFilterGaussianGetBufferSize(c.roi, c.k, c.type, c.channels, &spec, &buffer), rymOk);
    EXPECT_EQ(spec, c.spec);
    EXPECT_EQ(buffer, c.buffer) << c.roi.width << "x" << c.roi.height << " c" << c.channels;
  }
}

TEST(GaussianBufferSize, ChecksInOrder) {
  struct SizeCheck {
    const char* what;
    RymResult expected;
    RymSize32 roi;
    int k, type, channels;
    bool nullSpec, nullBuffer;
  };
  const SizeCheck cases[] = {
      {"null buffer size", rymErrNullPointer, {0, 0}, 2, 99, 2, false, true},
      {"null spec size", rymErrNullPointer, {0, 0}, 2, 99, 2, true, false},
      {"zero height", rymErrBadSize, {4, 0}, 2, 99, 2, false, false},
      {"negative width", rymErrBadSize, {-4, 4}, 2, 99, 2, false, false},
      {"kernel 1", rymErrBadArgument, {4, 4}, 1, 99, 2, false, false},
      {"kernel 4", rymErrBadArgument, {4, 4}, 4, 99, 2, false, false},
      {"kernel -3", rymErrBadArgument, {4, 4}, -3, 99, 2, false, false},
      {"type 64f", rymErrBadElemType, {4, 4}, 3, rymElem64f, 2, false, false},
      {"two channels", rymErrChannelLayout, {4, 4}, 3, rymElem16s, 2, false, false},
      // Sizes beyond int32: the row-pointer term of a very tall image, a very wide one.
      {"tall", rymErrSizeOverLimit, {1, INT_MAX}, 3, rymElem8u, 1, false, false},
      {"wide", rymErrSizeOverLimit, {INT_MAX / 2, 3}, 3, rymElem32f, 3, false, false},
      {"huge kernel", rymErrSizeOverLimit, {4, 4}, INT_MAX, rymElem16u, 1, false, false},
  };
  for (const auto& c : cases) {
    int spec = -7, buffer = -7;
    EXPECT_EQ(rymiFilterGaussianGetBufferSize(c.roi, c.k, c.type, c.channels,
                                              c.nullSpec ? nullptr : &spec,
                                              c.nullBuffer ? nullptr : &buffer),
              c.expected)
        << c.what;
    EXPECT_EQ(spec, -7) << c.what;
    EXPECT_EQ(buffer, -7) << c.what;
  }
}

// ---- Filter argument checks --------------------------------------------------------------

template <typename T>
struct Args {
  std::vector<T> src, dst;
  int srcStep, dstStep;
  RymSize32 roi{6, 4};
  T bv[3] = {};
  bool nullBv = false;
  std::vector<uint8_t> buffer;
  Spec spec;
  const T* pSrc;
  T* pDst;
  uint8_t* pBuffer;
  RymFilterGaussianSpec* pSpec;
  int c;
  Args(int channels, int border, int specType = gausstest::kElemType<T>, int k = 3)
      : spec(specType, k, 1.0f, border), c(channels) {
    srcStep = dstStep = int(sizeof(T)) * roi.width * c;
    src.assign(size_t(roi.width) * c * roi.height, T(1));
    dst.assign(src.size(), T(9));
    buffer.assign(1 << 16, 0);
    pSrc = src.data();
    pDst = dst.data();
    pBuffer = buffer.data();
    pSpec = spec.get();
  }
  RymResult Run() {
    return gausstest::Filter(pSrc, srcStep, pDst, dstStep, roi, c, nullBv ? nullptr : bv, pSpec,
                             pBuffer);
  }
};

template <typename T>
struct FilterCheck {
  const char* what;
  RymResult expected;
  int channels;
  std::function<void(Args<T>&)> spoil;
  int border = rymBorderReplicate;
  int specType = gausstest::kElemType<T>;
};

template <typename T>
void RunChecks() {
  constexpr int e = int(sizeof(T));
  auto setSpecField = [](Args<T>& a, size_t offset, int32_t v) {
    std::memcpy(reinterpret_cast<uint8_t*>(a.pSpec) + offset, &v, 4);
  };
  std::vector<FilterCheck<T>> cases = {
      {"null source", rymErrNullPointer, 1, [](Args<T>& a) { a.pSrc = nullptr; a.roi = {0, 0}; a.srcStep = -1; }},
      {"null destination", rymErrNullPointer, 1, [](Args<T>& a) { a.pDst = nullptr; a.pSpec = nullptr; }},
      {"null buffer", rymErrNullPointer, 3, [](Args<T>& a) { a.pBuffer = nullptr; }},
      {"null spec", rymErrNullPointer, 1, [](Args<T>& a) { a.pSpec = nullptr; a.roi = {0, 0}; }},
      {"source step short", rymErrBadStep, 1, [](Args<T>& a) { a.srcStep = e * 6 - e; a.roi.height = 0; }},
      {"destination step short", rymErrBadStep, 3, [](Args<T>& a) { a.dstStep = e * 18 - e; }},
      {"negative step", rymErrBadStep, 1, [](Args<T>& a) { a.srcStep = -e * 6; }},
      {"zero width, any step", rymErrBadSize, 1, [](Args<T>& a) { a.roi.width = 0; a.srcStep = 0; }},
      {"zero height", rymErrBadSize, 3, [](Args<T>& a) { a.roi.height = 0; }},
      {"bad border in spec", rymErrBadBorder, 1, [&](Args<T>& a) { setSpecField(a, 12, 0x10); }},
      {"border 0x105 in spec", rymErrBadBorder, 3, [&](Args<T>& a) { setSpecField(a, 12, 0x105); }},
      {"kernel 4 in spec", rymErrBadArgument, 1, [&](Args<T>& a) { setSpecField(a, 0, 4); }},
      {"kernel 1 in spec", rymErrBadArgument, 3, [&](Args<T>& a) { setSpecField(a, 0, 1); }},
      {"constant rule, null values", rymErrNullPointer, 3, [](Args<T>& a) { a.nullBv = true; }, 0x36},
      {"replicate, null values", rymOk, 3, [](Args<T>& a) { a.nullBv = true; }, 0x01},
      {"mirror, null values", rymOk, 3, [](Args<T>& a) { a.nullBv = true; }, 0x03},
      {"exact steps", rymOk, 3, [](Args<T>&) {}},
      {"shift altered", rymErrBadSpec, 1, [&](Args<T>& a) { setSpecField(a, 16, 11); }},
      {"weights offset altered", rymErrBadSpec, 1, [&](Args<T>& a) { setSpecField(a, 4, 24); }},
  };
  if (e > 1) {
    cases.push_back({"odd source step", rymErrStepNotMultiple, 1,
                     [&](Args<T>& a) { a.srcStep = e * 6 + 1; setSpecField(a, 12, 0x10); }});
    cases.push_back({"odd destination step", rymErrStepNotMultiple, 3,
                     [&](Args<T>& a) { a.dstStep = e * 18 + (e == 4 ? 2 : 1); }});
  }
  // A spec built for another element type is refused, whatever its layout.
  for (int other : {rymElem8u, rymElem16u, rymElem16s, rymElem32f}) {
    if (other != gausstest::kElemType<T>)
      cases.push_back({"spec of another type", rymErrBadSpec, 1, [](Args<T>&) {}, 1, other});
  }
  for (const auto& c : cases) {
    Args<T> a(c.channels, c.border, c.specType);
    c.spoil(a);
    const std::vector<T> before = a.dst;
    EXPECT_EQ(a.Run(), c.expected) << c.what;
    if (c.expected != rymOk) {
      EXPECT_TRUE(a.dst == before) << c.what;
    }
  }
}

TEST(GaussianBorder8u, ChecksInOrder) { RunChecks<uint8_t>(); }
TEST(GaussianBorder16u, ChecksInOrder) { RunChecks<uint16_t>(); }
TEST(GaussianBorder16s, ChecksInOrder) { RunChecks<int16_t>(); }
TEST(GaussianBorder32f, ChecksInOrder) { RunChecks<float>(); }

TEST(GaussianBorder16s, RefusesATapOf0x8000BesideAnOddTap) {
  Args<int16_t> a(1, 1, rymElem16s, 3);
  int16_t* taps = const_cast<int16_t*>(a.spec.taps<int16_t>());
  taps[0] = 1;
  taps[1] = INT16_MIN;
  taps[2] = 0;
  const auto before = a.dst;
  EXPECT_EQ(a.Run(), rymErrBadSpec);
  EXPECT_EQ(a.dst, before);
}

}  // namespace
