// The background model under random regions, Gaussian counts, parameters (a gaussianCount of
// 0 and lowered counts included), learning rates and steps: every frame's mask and the
// background image against the tests' plain model, on a dispatch target the input picks, with
// the frame, the mask, the background image and the spec block exactly as large as the
// arguments say, and the padding between mask rows kept; now and then a region just past the
// size query's limit, which the query and Init refuse untouched.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "detection/fgmm_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

RymFGMMParams DrawParams(Input& in, int maxG) {
  RymFGMMParams p{};
  p.historyLength = int32_t(in.Pick<int>({0, 1, 2, 5, 20, 500, -1}));
  p.gaussianCount = int32_t(in.Int(0, maxG));
  p.initialVariance = float(in.Int(0, 400));
  p.minVariance = float(in.Int(0, 50));
  p.maxVariance = float(in.Int(50, 1000));
  p.backgroundFactor = float(in.Int(0, 40)) / 2;
  p.backgroundWeight = float(in.Int(0, 12)) / 10;
  p.matchFactor = float(in.Int(0, 40)) / 2;
  p.pruneFactor = float(in.Int(-2, 20)) / 20;
  p.shadowValue = uint8_t(in.Byte());
  p.shadowDetection = uint8_t(in.OneIn(2));
  p.shadowRatio = float(in.Int(0, 12)) / 10;
  return p;
}

// A region just past the largest the query takes for a Gaussian count: refused by the query
// and by Init, which writes nothing into a block no call may touch.
void PastLimit(Input& in) {
  const int maxG = int(in.Pick<int>({1, 5, 255}));
  const RymFGMMParams params = DrawParams(in, maxG);
  int bytes = 0;
  const RymSize32 roi =
      rymfuzz::PastLimit(in, [&](RymSize32 r) { return rymiFGMMGetBufferSize_8u_C3R(r, maxG, &bytes) == rymOk; });
  if (roi.width == 0) return;
  RYM_FUZZ_CHECK(rymiFGMMGetBufferSize_8u_C3R(roi, maxG, &bytes) == rymErrSizeOverLimit, "query at %dx%d G %d",
                 roi.width, roi.height, maxG);
  rymfuzz::Untouchable block(1 << 16, 1);
  const RymResult st = rymiFGMMInit_8u_C3R(roi, maxG, &params, block.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "Init at %dx%d G %d past the query's limit: %d", roi.width, roi.height,
                 maxG, int(st));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(16)) {
    PastLimit(in);
    return 0;
  }
  const int W = int(in.Int(1, 40)), H = int(in.Int(1, 5)), maxG = int(in.Int(1, 6));
  const int srcStep = 3 * W + int(in.Int(0, 7)), dstStep = W + int(in.Int(0, 7));
  RymFGMMParams params = DrawParams(in, maxG);

  int bytes = 0;
  RYM_FUZZ_CHECK(rymiFGMMGetBufferSize_8u_C3R(RymSize32{W, H}, maxG, &bytes) == rymOk, "size query refused");
  Exact block(size_t(bytes), size_t(in.Int(0, 15)));
  RYM_FUZZ_CHECK(rymiFGMMInit_8u_C3R(RymSize32{W, H}, maxG, &params, block.data()) == rymOk, "Init refused");
  RymFGMMSpec* spec = reinterpret_cast<RymFGMMSpec*>(block.data());
  rymtest::FgmmReference ref(W, H, maxG, params);

  rymfuzz::TargetScope target(in);
  const size_t srcBytes = size_t(H - 1) * size_t(srcStep) + size_t(3 * W);
  const size_t dstBytes = size_t(H - 1) * size_t(dstStep) + size_t(W);
  rymtest::Rng rng(in.Bits32());
  std::vector<uint8_t> base(size_t(W) * H * 3);
  rng.FillBytes(base.data(), base.size());
  const int frames = int(in.Int(1, 12));
  for (int f = 0; f < frames; ++f) {
    // Small changes of a fixed picture, now and then a new colour anywhere.
    std::vector<uint8_t> px = base;
    for (uint8_t& v : px) {
      const int64_t r = rng.Int(0, 15);
      v = r == 0 ? uint8_t(rng.Int(0, 255)) : uint8_t(std::min<int64_t>(255, std::max<int64_t>(0, v + r % 5 - 2)));
    }
    Exact src(srcBytes), mask(dstBytes, 0, 0x5C);
    for (int y = 0; y < H; ++y) std::memcpy(src.data() + size_t(y) * srcStep, &px[size_t(y) * W * 3], size_t(3 * W));
    const RymFGMMParams* given = nullptr;
    RymFGMMParams next = params;
    if (in.OneIn(3)) {
      next = DrawParams(in, maxG);
      given = &next;
    }
    const double rate = in.Pick<double>({-1.0, 0.0, 0.01, 0.1, 0.5, 1.0});
    const RymResult st =
        rymiFGMMForeground_8u_C3R(src.data(), srcStep, mask.data(), dstStep, RymSize32{W, H}, spec, given, rate);
    RYM_FUZZ_CHECK(st == rymOk, "%dx%d G %d on %s: status %d", W, H, maxG, target.Name(), int(st));
    std::vector<uint8_t> want(size_t(W) * H);
    ref.Feed(px.data(), want.data(), given, rate);
    for (int y = 0; y < H; ++y) {
      const int64_t diff = rymfuzz::FirstDifference(mask.data() + size_t(y) * dstStep, &want[size_t(y) * W], size_t(W));
      RYM_FUZZ_CHECK(diff < 0, "%dx%d G %d on %s, frame %d: mask (%lld,%d) differs", W, H, maxG, target.Name(), f,
                     (long long)diff, y);
      if (y + 1 < H)
        for (int b = W; b < dstStep; ++b)
          RYM_FUZZ_CHECK(mask.data()[size_t(y) * dstStep + b] == 0x5C, "padding after mask row %d changed", y);
    }
  }
  const int bgStep = 3 * W + int(in.Int(0, 7));
  Exact bg(size_t(H - 1) * size_t(bgStep) + size_t(3 * W));
  RYM_FUZZ_CHECK(rymiFGMMBackground_8u_C3R(bg.data(), bgStep, RymSize32{W, H}, spec) == rymOk, "Background refused");
  std::vector<uint8_t> want(size_t(W) * H * 3);
  ref.Background(want.data());
  for (int y = 0; y < H; ++y)
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(bg.data() + size_t(y) * bgStep, &want[size_t(y) * W * 3], size_t(3 * W)) < 0,
                   "%dx%d G %d on %s: background row %d differs", W, H, maxG, target.Name(), y);
  return 0;
}
