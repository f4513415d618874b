// The bordered Gaussian filters against the plain reference: every border code and side flag,
// heights and widths across the band and kernel boundaries, one and three channels, every
// type and every dispatch target; guard bytes around every output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gaussian_harness.h"
#include "gaussian_pipeline.h"
#include "gaussian_reference.h"
#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using gaussref::Source;
using gausstest::Output;
using gausstest::PipelineReference;
using gausstest::RunFilter;
using gausstest::Spec;

// ---- One case --------------------------------------------------------------------------

struct Case {
  // Sizes are in pixels, k is the odd kernel size, border the code stored in the spec, and c the
  // channel count (1 or 3 in the sweeps). Cases are built positionally, so the order of the fields
  // matters.
  int W, H, k, border, c;
};

// The longest text has 73 characters (21 of labels, four ints of up to 11 and eight hex digits),
// so 96 bytes hold it.
std::string Describe(const Case& c) {
  char b[96];
  std::snprintf(b, sizeof b, "W=%d H=%d k=%d border=0x%X c=%d", c.W, c.H, c.k, c.border, c.c);
  return b;
}

template <typename T>
void FillSource(Source<T>& s, rymtest::Rng& rng) {
  // Fills the margins as well as the region, since the side flags let the filter read rows and
  // columns from memory beyond it.
  for (auto& v : s.mem) {
    // Floats come from a bounded range, which keeps the sums finite and gives the absolute
    // tolerance in CheckAgainstDouble a meaning.
    if constexpr (std::is_floating_point_v<T>) {
      v = T(rng.Real(-1000.0, 1000.0));
    } else {
      v = rng.Value<T>();
    }
  }
}

// The expected output of a case, as bytes, and (for the non-8u types) a check of the
// library's output against the double-precision formula.
template <typename T>
std::vector<uint8_t> Expected(const Source<T>& s, int k, int border, const T* bv, Spec& spec) {
  constexpr int type = gausstest::kElemType<T>;
  // The shift comes from the spec's header and not from T, because an integer member may run with
  // a spec of another integer type.
  const int shift = rym::ReadGaussianHeader(spec.get()).shift;
  if constexpr (std::is_same_v<T, uint8_t>) {
    const int16_t* t = spec.taps<int16_t>();
    return gausstest::AsBytes(
        gaussref::Reference8u(s, k, border, bv, std::vector<int>(t, t + k), shift));
  } else if constexpr (std::is_same_v<T, float>) {
    const float* blocks = spec.taps<float>();
    std::vector<float> taps(k);
    // A float spec stores its taps in blocks of eight floats, and the first of each block is
    // taken: k = 3 reads elements 0, 8 and 16.
    for (int j = 0; j < k; ++j) taps[j] = blocks[8 * j];
    RymResult st;
    const auto out = gausstest::AsBytes(PipelineReference<T>(s, k, border, bv, taps, 0, &st));
    EXPECT_EQ(st, rymOk);
    return out;
  } else {
    (void)type;
    // The 16-bit types read the taps as T itself. The divisor is 1 << shift, so a shift of 15
    // divides by 32768.
    const T* t = spec.taps<T>();
    RymResult st;
    const auto out = gausstest::AsBytes(
        PipelineReference<T>(s, k, border, bv, std::vector<T>(t, t + k), 1 << shift, &st));
    EXPECT_EQ(st, rymOk);
    return out;
  }
}

template <typename T>
void CheckAgainstDouble(const Source<T>& s, int k, int border, const T* bv, Spec& spec,
                        const std::vector<uint8_t>& got, const std::string& what) {
  // A second opinion beside Expected: the formula in double precision with the spec's own taps,
  // compared within a tolerance instead of byte for byte. Float taps need no scaling, so their
  // divisor stays 1.
  std::vector<double> taps(k);
  double divisor = 1;
  bool integer = !std::is_floating_point_v<T>;
  if constexpr (std::is_same_v<T, float>) {
    for (int j = 0; j < k; ++j) taps[j] = spec.taps<float>()[8 * j];
  } else {
    for (int j = 0; j < k; ++j) taps[j] = double(spec.taps<T>()[j]);
    divisor = double(1 << rym::ReadGaussianHeader(spec.get()).shift);
  }
  const double lo = integer ? double(std::numeric_limits<T>::min()) : 0;
  const double hi = integer ? double(std::numeric_limits<T>::max()) : 0;
  const auto ref = gaussref::ReferenceDouble(s, k, border, bv, taps, divisor, integer, lo, hi);
  const auto lib = gausstest::FromBytes<T>(got);
  // Integers may differ by 2 units of the element type, floats by 0.002 for pixels within -1000 to
  // 1000.
  const double tol = integer ? 2.0 : 2e-3;
  int bad = 0;
  // Stops after five failures so that one broken case does not flood the log. lib is indexed over
  // ref's range, which is why the caller compares the sizes first.
  for (size_t i = 0; i < ref.size() && bad < 5; ++i)
    if (std::abs(double(lib[i]) - ref[i]) > tol) {
      ADD_FAILURE() << what << " element " << i << ": " << double(lib[i]) << " vs " << ref[i];
      ++bad;
    }
}

// specType: the element type the spec is built for (an integer member takes any integer
// spec: its taps over 1 << its shift).
template <typename T>
void RunCase(const Case& c, uint64_t seed, bool everyTarget,
             int specType = gausstest::kElemType<T>) {
  const std::string what = Describe(c) + " type " + std::to_string(gausstest::kElemType<T>) +
                           " spec " + std::to_string(specType);
  rymtest::Rng rng(seed);
  const int r = c.k / 2;
  Source<T> src(c.W, c.H, c.c, r, c.border, int(seed % 3));
  FillSource(src, rng);
  T bv[3];
  for (auto& v : bv) v = std::is_floating_point_v<T> ? T(rng.Real(-500, 500)) : rng.Value<T>();
  // Sigma grows with the kernel: 0.8 for k = 3, 1.1 for k = 5 and 5.0 for k = 31.
  const float sigma = float(0.3 * (c.k / 2 - 1) + 0.8);
  // The last argument offsets the spec block in memory, which changes where its taps and tag lie.
  // Integer specs go through offsets 0 to 15, float specs through 0, 4, 8 and 12, so that their
  // taps keep 4-byte alignment.
  Spec spec(specType, c.k, sigma, c.border, specType == rymElem32f ? 4 * (seed % 4) : seed % 16);
  ASSERT_EQ(spec.status, rymOk) << what;
  // Computed once, before the first run; check holds the output of each target against these same
  // bytes.
  const auto expected = Expected<T>(src, c.k, c.border, bv, spec);
  std::vector<uint8_t> got;
  // A failed ASSERT leaves this lambda and not RunCase, so the remaining targets still run. got is
  // stored before the status is checked and keeps the last output for the double-precision check.
  auto check = [&](const std::string& target) {
    const Output o = RunFilter(src, bv, spec, size_t(seed * 7 % 16));
    got = o.bytes;
    ASSERT_EQ(o.status, rymOk) << what << " " << target;
    EXPECT_TRUE(o.guardsIntact) << what << " " << target;
    EXPECT_TRUE(o.sourceUnchanged) << what << " " << target;
    EXPECT_TRUE(o.bytes == expected) << what << " " << target;
  };
  if (everyTarget) {
    rymtest::ForEachTarget([&](const std::string& name) { check(name); });
  } else {
    check("default target");
    if constexpr (!std::is_same_v<T, uint8_t>) {
      if (got.size() == expected.size()) CheckAgainstDouble(src, c.k, c.border, bv, spec, got, what);
    }
  }
}

// The low digit is the border rule (1 replicate, 3 mirror, 6 constant) and the high digit holds
// the side flags. Each of the four flags occurs alone, as in 0x11, 0x23, 0x41 and 0x83, and in
// combinations. The low digit 0 appears only with all four flags set, as 0xF0; the checks test
// expects 0x10 to be refused.
const int kBorders[] = {0x01, 0x03, 0x06, 0x11, 0x23, 0x36, 0x41, 0x83, 0xC6,
                        0x33, 0xF0, 0xF1, 0x16, 0x26, 0xB3, 0x73};

// Heights around the single pass and every way the last band can end.
std::vector<int> HeightsFor(int k) {
  const int r = k / 2;
  // With k = 3 and r = 1 this gives 1, 2, 3, 4, 6, 7 and 9; with k = 5 and r = 2 it gives 1, 2, 5,
  // 6, 11, 12 and 15.
  std::vector<int> h = {1, 2, k, k + 1, 2 * k + r - 1, 2 * k + r, 3 * k};
  std::sort(h.begin(), h.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  h.erase(std::unique(h.begin(), h.end()), h.end());
  return h;
}

template <typename T>
void KernelSweep() {
  // Each case takes the next seed, which fixes its pixels, border values and memory offsets. A
  // case inserted in the middle therefore changes the data of those after it.
  uint64_t seed = 1;
  for (int k = 3; k <= 31; k += 2) {
    const auto heights = HeightsFor(k);
    for (size_t hi = 0; hi < heights.size(); ++hi) {
      for (int c : {1, 3}) {
        // Small kernels meet every border code; larger ones a rotating selection.
        const int n = k <= 7 ? int(std::size(kBorders)) : 2;
        for (int b = 0; b < n; ++b) {
          // The start moves by 3 per height and by k per kernel. For k = 9 the first height takes
          // entries 9 and 10 (0x33 and 0xF0), the second entries 12 and 13 (0x16 and 0x26).
          const int border = kBorders[(size_t(b) + hi * 3 + size_t(k)) % std::size(kBorders)];
          // Both widths exceed their kernels (19 against at most 7, 37 against at most 31), so
          // some columns have all their taps inside the region.
          RunCase<T>(Case{k <= 7 ? 19 : 37, heights[hi], k, border, c}, seed++, false);
        }
      }
    }
  }
}

template <typename T>
void WidthSweep() {
  uint64_t seed = 1000;
  // Widths 1 and 2 are narrower than the smallest kernel, so each pixel needs columns from outside
  // the region.
  for (int W : {1, 2, 255, 256, 257, 1920}) {
    for (int k : {3, 5, 9}) {
      for (int c : {1, 3}) {
        for (int border : {0x01, 0x03, 0x06, 0xF0, 0x63, 0x96}) {
          // Odd codes (0x01, 0x03, 0x63) get 12 rows and even ones (0x06, 0xF0, 0x96) get 4; the
          // 1920-wide images have 9 rows for each code.
          const int H = W >= 1920 ? 9 : (border & 1 ? 12 : 4);
          RunCase<T>(Case{W, H, k, border, c}, seed++, false);
        }
      }
    }
  }
  // A tall image: many bands.
  for (int k : {3, 5, 7, 13})
    for (int c : {1, 3}) RunCase<T>(Case{70, 300, k, 0x03, c}, seed++, false);
}

template <typename T>
void EveryTarget() {
  // With everyTarget set, RunCase skips the double-precision check and demands the reference's
  // bytes from each target. k = 5 takes the constant rule with a side flag, the other kernels
  // plain mirror.
  uint64_t seed = 5000;
  for (int k : {3, 5, 7, 13})
    for (int W : {1, 257})
      for (int H : {3, 2 * k + 1})
        for (int c : {1, 3}) RunCase<T>(Case{W, H, k, k == 5 ? 0x16 : 0x03, c}, seed++, true);
}

// The integer members with the specs of the other integer types, against the same reference
// (the member's own passes, the spec's taps and 1 << shift).
template <typename T>
void OtherIntegerSpecs() {
  uint64_t seed = 7000;
  for (int specType : {rymElem8u, rymElem16u, rymElem16s}) {
    // The member's own type is covered by the other sweeps, which leaves two foreign spec types.
    if (specType == gausstest::kElemType<T>) continue;
    for (int k : {3, 5, 7, 11})
      for (int c : {1, 3})
        for (int border : {0x01, 0x03, 0x06, 0xF0, 0x36}) {
          const int H = (border & 1) ? 2 * k + 1 : 3;
          RunCase<T>(Case{k == 5 ? 257 : 23, H, k, border, c}, seed++, false, specType);
        }
    for (int c : {1, 3}) RunCase<T>(Case{257, 12, 5, 0x03, c}, seed++, true, specType);
  }
}

// In place (pDst = pSrc, equal steps): the same bytes as into another image, in the single
// pass and in bands, with rows and columns read from memory beyond the region.
template <typename T>
void InPlace() {
  uint64_t seed = 9000;
  for (int k : {3, 5, 9})
    for (int c : {1, 3})
      for (int border : {0x01, 0x03, 0x06, 0xF0, 0x33, 0x96})
        for (int H : {2, k + 1, 3 * k + 2}) {
          rymtest::Rng rng(seed++);
          Source<T> src(17, H, c, k / 2, border, 2);
          FillSource(src, rng);
          T bv[3];
          for (auto& v : bv) v = std::is_floating_point_v<T> ? T(rng.Real(-500, 500)) : rng.Value<T>();
          Spec spec(gausstest::kElemType<T>, k, 1.1f, border);
          // The run into a separate image comes first, while the source is still intact; its bytes
          // are what the in-place run must produce.
          const Output o = RunFilter(src, bv, spec, 0);
          ASSERT_EQ(o.status, rymOk);
          int specSize = 0, bufSize = 0;
          ASSERT_EQ(rymiFilterGaussianGetBufferSize({17, H}, k, static_cast<RymElemType>(gausstest::kElemType<T>), c, &specSize, &bufSize), rymOk);
          std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
          // A copy of the whole source memory, margins included, taken before the filter
          // overwrites the region.
          const std::vector<T> margins = src.mem;
          ASSERT_EQ(gausstest::Filter(src.region(), src.stepBytes(), src.region(), src.stepBytes(), {17, H}, c,
                                      bv, spec.get(), buf.data()),
                    rymOk);
          std::vector<T> got;
          for (int y = 0; y < H; ++y) {
            T* row = src.region() + y * src.stepElems;
            // Takes only the 17 * c elements of the region from each row, so that got is packed
            // like o.bytes.
            got.insert(got.end(), row, row + 17 * c);
            // Only the region's pixels change: put them back and compare the rest.
            const size_t at = size_t(row - src.mem.data());
            std::copy(margins.begin() + at, margins.begin() + at + 17 * c, row);
          }
          // With the region's rows put back, a difference that remains is a write outside the
          // region.
          EXPECT_TRUE(src.mem == margins) << "k " << k << " c " << c << " border " << border << " H " << H;
          EXPECT_TRUE(gausstest::AsBytes(got) == o.bytes) << "k " << k << " c " << c << " border " << border << " H " << H;
        }
}

TEST(GaussianBorder8u, InPlace) { InPlace<uint8_t>(); }
TEST(GaussianBorder16u, InPlace) { InPlace<uint16_t>(); }
TEST(GaussianBorder16s, InPlace) { InPlace<int16_t>(); }
TEST(GaussianBorder32f, InPlace) { InPlace<float>(); }

// The float member has no place in this group, because float and integer specs do not mix.
TEST(GaussianBorder8u, SpecsOfTheOtherIntegerTypes) { OtherIntegerSpecs<uint8_t>(); }
TEST(GaussianBorder16u, SpecsOfTheOtherIntegerTypes) { OtherIntegerSpecs<uint16_t>(); }
TEST(GaussianBorder16s, SpecsOfTheOtherIntegerTypes) { OtherIntegerSpecs<int16_t>(); }

TEST(GaussianBorder8u, MatchesReferenceOverKernelSizesHeightsAndBorders) { KernelSweep<uint8_t>(); }
TEST(GaussianBorder16u, MatchesReferenceOverKernelSizesHeightsAndBorders) { KernelSweep<uint16_t>(); }
TEST(GaussianBorder16s, MatchesReferenceOverKernelSizesHeightsAndBorders) { KernelSweep<int16_t>(); }
TEST(GaussianBorder32f, MatchesReferenceOverKernelSizesHeightsAndBorders) { KernelSweep<float>(); }

TEST(GaussianBorder8u, MatchesReferenceOverWidths) { WidthSweep<uint8_t>(); }
TEST(GaussianBorder16u, MatchesReferenceOverWidths) { WidthSweep<uint16_t>(); }
TEST(GaussianBorder16s, MatchesReferenceOverWidths) { WidthSweep<int16_t>(); }
TEST(GaussianBorder32f, MatchesReferenceOverWidths) { WidthSweep<float>(); }

TEST(GaussianBorder8u, SameBytesOnEveryTarget) { EveryTarget<uint8_t>(); }
TEST(GaussianBorder16u, SameBytesOnEveryTarget) { EveryTarget<uint16_t>(); }
TEST(GaussianBorder16s, SameBytesOnEveryTarget) { EveryTarget<int16_t>(); }
// Bytes are compared, so a float that differs in its last bit on one target already fails.
TEST(GaussianBorder32f, SameBytesOnEveryTarget) { EveryTarget<float>(); }

}  // namespace
