// The exact Euclidean distance transform under random regions (square-ish and wide, dense and
// sparse zero pixels), steps and buffer offsets: every pixel against a brute-force search over
// the region's zero pixels, with the source allocated exactly as far as the region reaches,
// destination and work buffer exactly as large as the arguments say, the padding between
// destination rows kept, and the same bits on two dispatch targets the input picks; now and
// then a region just past the size query's limit, which the query and the transform refuse.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;
using rymfuzz::Untouchable;

// A region just past the largest the query takes: refused by the query and, untouched, by the
// transform over images of the claimed size.
void PastLimit(Input& in) {
  int bytes = 0;
  const RymSize32 roi = rymfuzz::PastLimit(
      in, [&](RymSize32 r) { return rymiTrueDistanceTransformGetBufferSize_8u32f_C1R(r, &bytes) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height;
  RYM_FUZZ_CHECK(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R(roi, &bytes) == rymErrSizeOverLimit,
                 "query at %dx%d", W, H);
  Untouchable src(W, H), dst(4 * W, H), buffer(64, 1);
  const RymResult st =
      rymiTrueDistanceTransform_8u32f_C1R(src.data(), W, dst.as<float>(), 4 * W, roi, buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "%dx%d past the query's limit: %d", W, H, int(st));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(16)) {
    PastLimit(in);
    return 0;
  }
  const bool wide = in.OneIn(4);
  const int W = int(wide ? in.Int(1, 300) : in.Int(1, 40)), H = int(wide ? in.Int(1, 4) : in.Int(1, 40));
  const int srcStep = W + int(in.Int(0, 9)), dstStep = 4 * (W + int(in.Int(0, 5)));
  // About one pixel in `sparsity` is a zero pixel; sometimes none at all.
  const int sparsity = in.OneIn(16) ? 0 : int(in.Pick<int>({1, 2, 5, 30, 400}));
  rymtest::Rng rng(in.Bits32());
  Exact src(size_t(H - 1) * size_t(srcStep) + size_t(W), size_t(in.Int(0, 15)));
  std::vector<uint8_t> px(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool zero = sparsity > 0 && rng.Int(0, sparsity - 1) == 0;
      const uint8_t v = zero ? 0 : uint8_t(rng.Int(1, 255));
      px[size_t(y) * W + x] = v;
      src.data()[size_t(y) * srcStep + x] = v;
    }

  int bytes = 0;
  RYM_FUZZ_CHECK(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R(RymSize32{W, H}, &bytes) == rymOk,
                 "size query refused %dx%d", W, H);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  const size_t dstBytes = size_t(H - 1) * size_t(dstStep) + size_t(W) * 4;
  Exact dst(dstBytes, 4 * size_t(in.Int(0, 3))), again(dstBytes);
  rng.FillBytes(dst.data(), dst.size());
  std::memcpy(again.data(), dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();

  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    return rymiTrueDistanceTransform_8u32f_C1R(src.data(), srcStep, reinterpret_cast<float*>(out), dstStep,
                                               RymSize32{W, H}, buffer.data());
  });
  const RymResult got = runs.first, gotAgain = runs.second;
  const char *target = runs.target, *otherTarget = runs.otherTarget;
  RYM_FUZZ_CHECK(got == rymOk && gotAgain == rymOk, "%dx%d on %s / %s: status %d / %d", W, H, target, otherTarget,
                 int(got), int(gotAgain));
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dstBytes);
  RYM_FUZZ_CHECK(diff < 0, "%dx%d: %s and %s differ at byte %lld", W, H, target, otherTarget, (long long)diff);

  // The zero pixels once, then each pixel's nearest by a full search.
  std::vector<std::pair<int, int>> zeros;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (px[size_t(y) * W + x] == 0) zeros.push_back({x, y});
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      int64_t best = -1;
      for (const auto& [u, v] : zeros) {
        const int64_t d = int64_t(x - u) * (x - u) + int64_t(y - v) * (y - v);
        if (best < 0 || d < best) best = d;
      }
      const float want = std::sqrt(best < 0 ? FLT_MAX : float(best));
      float have;
      std::memcpy(&have, dst.data() + size_t(y) * dstStep + size_t(x) * 4, 4);
      RYM_FUZZ_CHECK(std::memcmp(&have, &want, 4) == 0, "%dx%d on %s: (%d,%d) is %.9g, the search gives %.9g", W, H,
                     target, x, y, double(have), double(want));
    }
    const size_t row = size_t(W) * 4;
    if (y + 1 < H)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 size_t(dstStep) - row) == 0,
                     "%dx%d on %s: the padding after row %d changed", W, H, target, y);
  }
  return 0;
}
