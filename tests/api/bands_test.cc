// The header's promise on bands: where every output pixel depends only on the source pixels
// its kernel reaches, bands of rows that read their neighbours from memory (the side flags)
// give the bytes of one whole-image call, on every dispatch target. The band edges fall at
// rows that are not multiples of any block size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "rymcv.h"
#include "support/targets.h"

namespace {

// Runs each of six border filters over one source image twice per dispatch target, as a single
// call and as three bands, and compares the two results byte for byte. Small wrappers put each
// filter's size query, spec setup and scratch behind one signature, so a single loop can drive
// them all. The wrappers keep nothing between calls; the bands share only the source image, which
// has no row padding, and the destination they fill.
constexpr int kW = 203, kH = 151;
// Neighbouring entries bound a band and the closing kH ends the last one, giving heights of 37, 53
// and 61. Entries must ascend.
constexpr int kBandStarts[] = {0, 37, 90, kH};

// One call on rows [y0, y0 + h) of the source, writing the same rows of the destination,
// with the side flags `flags` or-ed into its border code.
using BandCall = std::function<RymResult(const uint8_t* src, uint8_t* dst, RymSize32 roi, int flags)>;

struct BandCase {
  const char* what;
  int dstElemBytes;
  BandCall call;
};

// Scratch starts as 0xA5, not zero, so a filter that reads it before writing gets junk. The 64
// spare bytes also keep the vector non-empty for a size of 0.
std::vector<uint8_t> Work(int bytes) { return std::vector<uint8_t>(size_t(bytes) + 64, 0xA5); }

RymResult Gaussian(const uint8_t* s, uint8_t* d, RymSize32 r, int flags) {
  int specSize = 0, bufSize = 0;
  if (rymiFilterGaussianGetBufferSize({kW, kH}, 7, rymElem8u, 1, &specSize, &bufSize) != rymOk) return rymErrBadSize;
  std::vector<uint8_t> spec = Work(specSize + 16), init = Work(bufSize);
  // Rounds the start up to 16 bytes: an address ending in 8 moves by 8, an aligned one by 0. The
  // 16 extra bytes requested above cover the largest shift, 15.
  auto* p = reinterpret_cast<RymFilterGaussianSpec*>(spec.data() + (16 - uintptr_t(spec.data()) % 16) % 16);
  // The side flags are fixed in the spec here, not passed to the filter call, so each band needs
  // its own Init. The spec is sized for the whole image even when r is a band.
  const RymResult st = rymiFilterGaussianInit({kW, kH}, 7, 1.7f, rymBorderMirror | flags, rymElem8u, 1, p, init.data());
  if (st != rymOk) return st;
  if (rymiFilterGaussianGetBufferSize(r, 7, rymElem8u, 1, &specSize, &bufSize) != rymOk) return rymErrBadSize;
  std::vector<uint8_t> buf = Work(bufSize);
  return rymiFilterGaussianBorder_8u_C1R(s, kW, d, kW, r, 0, p, buf.data());
}

RymResult Laplacian(const uint8_t* s, uint8_t* d, RymSize32 r, int flags) {
  int bufSize = 0;
  if (rymiFilterLaplacianGetBufferSize_8u16s_C1R(r, rymMask5x5, &bufSize) != rymOk) return rymErrBadSize;
  std::vector<uint8_t> buf = Work(bufSize);
  return rymiFilterLaplacianBorder_8u16s_C1R(s, kW, reinterpret_cast<int16_t*>(d), 2 * kW, r, rymMask5x5,
                                             rymBorderReplicate | flags, 0, buf.data());
}

RymResult Lowpass(const uint8_t* s, uint8_t* d, RymSize32 r, int flags) {
  int bufSize = 0;
  if (rymiFilterLowpassGetBufferSize_8u_C1R(r, rymMask5x5, &bufSize) != rymOk) return rymErrBadSize;
  std::vector<uint8_t> buf = Work(bufSize);
  // The constant 17 would blend into rows at a band seam if the flags did not make the filter read
  // the real neighbours there.
  return rymiFilterLowpassBorder_8u_C1R(s, kW, d, kW, r, rymMask5x5, rymBorderConstant | flags, 17, buf.data());
}

RymResult SobelCross(const uint8_t* s, uint8_t* d, RymSize32 r, int flags) {
  int bufSize = 0;
  if (rymiFilterSobelCrossGetBufferSize_8u16s_C1R(r, rymMask3x3, &bufSize) != rymOk) return rymErrBadSize;
  std::vector<uint8_t> buf = Work(bufSize);
  return rymiFilterSobelCrossBorder_8u16s_C1R(s, kW, reinterpret_cast<int16_t*>(d), 2 * kW, r, rymMask3x3,
                                              rymBorderMirror | flags, 0, buf.data());
}

template <bool kDilate>
RymResult Morph(const uint8_t* s, uint8_t* d, RymSize32 r, int flags) {
  // Three rows of five with holes at (1,0), (3,1) and (0,2), so the mask is not a plain rectangle.
  const uint8_t mask[15] = {1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1};
  int specSize = 0, bufSize = 0;
  if (rymiMorphologyBorderGetSize_8u_C1R({kW, kH}, {5, 3}, &specSize, &bufSize) != rymOk) return rymErrBadSize;
  std::vector<uint8_t> spec = Work(specSize), buf = Work(bufSize);
  auto* p = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
  const RymResult st = rymiMorphologyBorderInit_8u_C1R({kW, kH}, mask, {5, 3}, p, buf.data());
  if (st != rymOk) return st;
  return kDilate ? rymiDilateBorder_8u_C1R(s, kW, d, kW, r, rymBorderReplicate | flags, 0, p, buf.data())
                 : rymiErodeBorder_8u_C1R(s, kW, d, kW, r, rymBorderMirror | flags, 0, p, buf.data());
}

TEST(Bands, SideFlaggedBandsGiveTheWholeImageBytes) {
  const BandCase cases[] = {
      {"Gaussian 8u k7, mirror", 1, Gaussian},
      {"Laplacian 8u16s 5x5, replicate", 2, Laplacian},
      {"low-pass 8u 5x5, constant", 1, Lowpass},
      {"cross Sobel 8u16s 3x3, mirror", 2, SobelCross},
      {"dilation 8u 5x3 mask, replicate", 1, Morph<true>},
      {"erosion 8u 5x3 mask, mirror", 1, Morph<false>},
  };
  std::mt19937 rng(7);
  std::vector<uint8_t> src(size_t(kW) * kH);
  // The sum reaches well past 255 and wraps, which adds sharp edges to the ramp and noise. The
  // fixed seed repeats the same image on every run.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) src[size_t(y) * kW + x] = uint8_t(x * 3 + y * 5 + int(rng() % 60));

  for (const BandCase& c : cases) {
    rymtest::ForEachTarget([&](const std::string& target) {
      const size_t row = size_t(kW) * c.dstElemBytes;
      // Different fills make a byte that neither run writes show up as a mismatch.
      std::vector<uint8_t> whole(row * kH, 0x11), banded(row * kH, 0x22);
      ASSERT_EQ(c.call(src.data(), whole.data(), {kW, kH}, 0), rymOk) << c.what;
      for (int b = 0; b + 1 < int(std::size(kBandStarts)); ++b) {
        const int y0 = kBandStarts[b], h = kBandStarts[b + 1] - y0;
        // The first band gets only the bottom flag, the middle one both and the last only the top,
        // since 90 + 61 equals kH. The image's true edges keep the filter's own border.
        const int flags = (b > 0 ? rymBorderTopInMemory : 0) | (y0 + h < kH ? rymBorderBottomInMemory : 0);
        // The source pointer moves into the full image, so the rows above and below the band are
        // there to read.
        ASSERT_EQ(c.call(src.data() + size_t(y0) * kW, banded.data() + row * y0, {kW, h}, flags), rymOk)
            << c.what << ", band " << b;
      }
      EXPECT_EQ(std::memcmp(whole.data(), banded.data(), whole.size()), 0) << c.what << " on " << target;
    });
  }
}

}  // namespace
