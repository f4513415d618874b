// Column passes over source and destination rows a multiple of 4 KiB apart (every row's
// line at one column in one cache set, which the passes handle by a grouping of their own)
// give the bytes of the same rows laid out at an ordinary pitch, on every target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

constexpr int kWidth = 300;  // pixels: whole vector steps and a tail of single columns

// Runs call(ppSrc, dst, dstStep, roi, buffer) over the same source rows laid out with the
// given pitches (bytes) and returns the destination rows packed.
template <typename TS, typename TD, typename Call>
std::vector<TD> RunAtPitch(const std::vector<TS>& rows, int channels, int height, int k,
                           size_t srcPitch, size_t dstPitch, Call&& call) {
  const size_t W = size_t(kWidth) * channels;
  const int n = height + k - 1;
  std::vector<uint8_t> src(srcPitch * n + 64), dst(dstPitch * height + 64);
  std::vector<uint8_t> buffer(size_t(64) * (W + 64) + 4096);
  // Start both images on a 4 KiB boundary so the pitch alone decides the cache sets.
  auto aligned = [](std::vector<uint8_t>& v) {
    v.resize(v.size() + 4096);
    const uintptr_t p = reinterpret_cast<uintptr_t>(v.data());
    return v.data() + ((4096 - p % 4096) % 4096);
  };
  uint8_t* s0 = aligned(src);
  uint8_t* d0 = aligned(dst);
  std::vector<const TS*> pp;
  for (int j = 0; j < n; ++j) {
    std::memcpy(s0 + srcPitch * j, rows.data() + W * j, W * sizeof(TS));
    pp.push_back(reinterpret_cast<const TS*>(s0 + srcPitch * j));
  }
  const RymResult st = call(pp.data(), reinterpret_cast<TD*>(d0), int32_t(dstPitch),
                            RymSize32{kWidth, height}, buffer.data());
  EXPECT_EQ(st, rymOk);
  std::vector<TD> out(W * height);
  for (int y = 0; y < height; ++y) std::memcpy(out.data() + W * y, d0 + dstPitch * y, W * sizeof(TD));
  return out;
}

template <typename TS, typename TD, typename Gen, typename Call>
void ExpectSameAtEveryPitch(const std::string& what, int channels, int k, Gen&& gen, Call&& call) {
  for (int height : {12, 13, 40}) {
    const size_t W = size_t(kWidth) * channels;
    std::vector<TS> rows(W * (height + k - 1));
    for (auto& v : rows) v = TS(gen());
    rymtest::ForEachTarget([&](const std::string& target) {
      const auto plain = RunAtPitch<TS, TD>(rows, channels, height, k, W * sizeof(TS) + 192,
                                            W * sizeof(TD) + 320, call);
      for (size_t pitch : {size_t(4096), size_t(8192)}) {
        const auto crowded = RunAtPitch<TS, TD>(rows, channels, height, k, pitch, pitch, call);
        ASSERT_EQ(0, std::memcmp(plain.data(), crowded.data(), plain.size() * sizeof(TD)))
            << what << ", height " << height << ", pitch " << pitch << " on " << target;
      }
    });
  }
}

const int16_t kGauss16[5] = {1768, 8000, 13232, 8000, 1768};
const uint16_t kGauss16u[5] = {1768, 8000, 13232, 8000, 1768};
const int16_t kGauss8[5] = {221, 1000, 1654, 1000, 221};
const int16_t kBinomial[5] = {1, 4, 6, 4, 1};
const float kTaps32f[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};

TEST(ColumnPitch, FloatAndSixteenBitPassesGiveTheSameBytesAtFourKiBPitches) {
  rymtest::Rng rng(41);
  auto any16s = [&] { return rng.Value<int16_t>(); };
  auto any16u = [&] { return rng.Value<uint16_t>(); };
  auto small16s = [&] { return int16_t(rng.Int(-2048, 6143)); };
  auto anyF = [&] { return rng.Value<float>(); };
  using P16s = const int16_t* const*;
  using P16u = const uint16_t* const*;
  using P32f = const float* const*;

  ExpectSameAtEveryPitch<float, float>("32f K5", 1, 5, anyF, [](P32f s, float* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_32f_C1R(s, d, st, r, kTaps32f, 5, b);
  });
  ExpectSameAtEveryPitch<float, float>("32f K3", 1, 3, anyF, [](P32f s, float* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_32f_C1R(s, d, st, r, kTaps32f + 1, 3, b);
  });
  ExpectSameAtEveryPitch<int16_t, int16_t>("16s K5 Gaussian", 1, 5, any16s, [](P16s s, int16_t* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_16s_C1R(s, d, st, r, kGauss16, 5, 32768, b);
  });
  ExpectSameAtEveryPitch<int16_t, int16_t>("16s C3 K5 binomial", 3, 5, any16s, [](P16s s, int16_t* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_16s_C3R(s, d, st, r, kBinomial, 5, 16, b);
  });
  ExpectSameAtEveryPitch<uint16_t, uint16_t>("16u K5 Gaussian", 1, 5, any16u, [](P16u s, uint16_t* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_16u_C1R(s, d, st, r, kGauss16u, 5, 32768, b);
  });
  ExpectSameAtEveryPitch<int16_t, uint8_t>("16s8u K5 Gaussian", 1, 5, small16s, [](P16s s, uint8_t* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_16s8u_C1R(s, d, st, r, kGauss8, 5, 4096, b);
  });
  ExpectSameAtEveryPitch<int16_t, uint8_t>("16s8u C3 K3", 3, 3, small16s, [](P16s s, uint8_t* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_16s8u_C3R(s, d, st, r, kGauss8 + 1, 3, 2654, b);
  });
  ExpectSameAtEveryPitch<int16_t, int8_t>("16s8s K5 Gaussian", 1, 5, small16s, [](P16s s, int8_t* d, int32_t st, RymSize32 r, uint8_t* b) {
    return rymiFilterColumnPipeline_16s8s_C1R(s, d, st, r, kGauss8, 5, 4096, b);
  });
}

}  // namespace
