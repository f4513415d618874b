// FAST-9 corners at 1920 x 1080 (the camera image scaled up) against a memcpy of the bytes
// they write: the corner image alone, and corner and score images with suppression; and
// corner and score images with the corner list, with suppression against the same without.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_image.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

// Times FAST-9 detection on one scaled image under several mode words, and detection followed by
// building a corner list. Each benchmark first asks for the spec size, initialises the spec, and
// then asks for the work buffer size, all before the timed loop. The registrations at the end pair
// each case with a base through its name.
constexpr int kW = 1920, kH = 1080;

void BM_Fast9(benchmark::State& state, uint32_t mode) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<uint8_t> corner(size_t(kW) * kH), score(size_t(kW) * kH);
  int specSize = 0, bufSize = 0;
  // Size query and Init get the same image size, pattern arguments and mode, so that the
  // allocation fits the spec written into it.
  rymiFastNGetSize(RymSize32{kW, kH}, 3, 9, 0, mode, rymElem8u, 1, &specSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize));
  rymiFastNInit(RymSize32{kW, kH}, 3, 9, 0, mode, 20.0f, rymElem8u, 1, spec.data());
  // The buffer size is read from the spec, so this has to follow Init.
  rymiFastNGetBufferSize(spec.data(), RymSize32{kW, kH}, &bufSize);
  std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
  int count = 0;
  for (auto _ : state) {
    if (rymiFastN_8u_C1R(src.data(), kW, corner.data(), kW, score.data(), kW, &count, RymPoint32{0, 0},
                         RymSize32{kW, kH}, spec.data(), buf.data()) != rymOk)
      state.SkipWithError("detection failed");
    benchmark::ClobberMemory();
  }
  // count holds the value from the last iteration; the input never changes between iterations.
  state.counters["corners"] = count;
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

// Corners and scores, then their list (the list's time is part of each run).
void BM_Fast9List(benchmark::State& state, uint32_t mode) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<uint8_t> corner(size_t(kW) * kH), score(size_t(kW) * kH);
  int specSize = 0, bufSize = 0;
  rymiFastNGetSize(RymSize32{kW, kH}, 3, 9, 0, static_cast<RymFastNMode>(mode), rymElem8u, 1, &specSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize));
  rymiFastNInit(RymSize32{kW, kH}, 3, 9, 0, static_cast<RymFastNMode>(mode), 20.0f, rymElem8u, 1, spec.data());
  rymiFastNGetBufferSize(spec.data(), RymSize32{kW, kH}, &bufSize);
  std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
  // The list's capacity is 1,048,576 records, about half of the 2,073,600 pixels. It is also
  // passed to the list call as its limit.
  constexpr int kMaxLen = 1 << 20;
  std::vector<RymFastNCornerRecord> list(kMaxLen);
  int count = 0, listed = 0;
  for (auto _ : state) {
    // The || stops at a failed detection, so the list is built only from corner and score images
    // that were just written successfully.
    if (rymiFastN_8u_C1R(src.data(), kW, corner.data(), kW, score.data(), kW, &count, RymPoint32{0, 0},
                         RymSize32{kW, kH}, spec.data(), buf.data()) != rymOk ||
        rymiFastN2DToVec_8u(corner.data(), kW, score.data(), kW, list.data(), RymSize32{kW, kH}, kMaxLen, &listed,
                            spec.data()) != rymOk)
      state.SkipWithError("detection failed");
    benchmark::ClobberMemory();
  }
  state.counters["corners"] = listed;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy, corners, size_t(kW) * kH)->Name("FastN9_8u/base/1920x1080");
BENCHMARK_CAPTURE(BM_Fast9, corners, 0x4u)->Name("FastN9_8u/ours/1920x1080");
// Two output images of one byte per pixel: 2 * 2,073,600 = 4,147,200 bytes.
BENCHMARK_CAPTURE(BM_Memcpy, scores, 2 * size_t(kW) * kH)->Name("FastN9_8u_ScoreSuppress/base/1920x1080");
BENCHMARK_CAPTURE(BM_Fast9, scores, 0x26u)->Name("FastN9_8u_ScoreSuppress/ours/1920x1080");
// The base here is a full detection with its list, not a memcpy. The modes 0x24 and 0x26 differ
// only in bit 0x2, so the pair isolates the cost of suppression.
BENCHMARK_CAPTURE(BM_Fast9List, plain, 0x24u)->Name("FastN9_8u_List/base/1920x1080");
BENCHMARK_CAPTURE(BM_Fast9List, suppressed, 0x26u)->Name("FastN9_8u_List/suppress/1920x1080");

RYM_BENCH_MAIN()
