// The row passes of Canny, each run alone over the camera image scaled to 1920x1080 in row
// order (thresholds 50 and 150): the magnitude and suppression rows of the form from 16s
// derivatives, the 3x3 Sobel gradient rows (squares form and root form) and suppression rows
// of the form with border. Each pass's baseline ("base") copies, row by row, as many bytes as
// the pass reads or writes, whichever is more, into one scratch row: the floor of bare loads
// and stores.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "features/edges/canny.h"
#include "features/edges/canny_border_rows.h"
#include "features/gradient/gradient.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int64_t kStride = kW + 2;  // frames of magnitudes: a zero row and column around

struct Frames {
  std::vector<uint8_t> image = rymbench::CameraImage(kW, kH);
  std::vector<int16_t> dx = std::vector<int16_t>(size_t(kW) * kH), dy = dx;
  std::vector<int32_t> mag16 = std::vector<int32_t>(size_t(kStride) * (kH + 2), 0);
  std::vector<float> mag32 = std::vector<float>(size_t(kStride) * (kH + 2), 0.0f);
  std::vector<uint8_t> codes = std::vector<uint8_t>(size_t(kW) * kH);
  rym::CannyRingNorm ring = rym::MakeCannyRingNorm(2, rymMask3x3, rymMagnitudeL2, 50.0f, 150.0f);

  Frames() {
    int32_t size = 0;
    rym::GradientBorderGetBufferSize({kW, kH}, rymMask3x3, rymElem8u, 1, &size);
    std::vector<uint8_t> work(size_t(size), 0);
    rym::SobelGradientBorder_8u16s_C1R(image.data(), kW, dx.data(), 2 * kW, dy.data(), 2 * kW, nullptr, 2 * kW,
                                       nullptr, 2 * kW, {kW, kH}, rymMask3x3, rymMagnitudeL1, rymBorderReplicate, 0,
                                       work.data());
    for (int64_t y = 0; y < kH; ++y) {
      Magnitudes(y, &mag16[size_t((y + 1) * kStride + 1)]);
      Gradients(y, &mag32[size_t((y + 1) * kStride + 1)], &codes[size_t(y * kW)], false);
    }
  }
  void Magnitudes(int64_t y, int32_t* out) const {
    const int16_t* x = &dx[size_t(y * kW)];
    const int16_t* v = &dy[size_t(y * kW)];
    rym::CannyMagnitudeRow_16s32s(x, v, out, rym::MakeIntThreshold(50.0f), kW - 8);
    rym::CannyMagnitudeTail_16s32s(x, v, out, rym::MakeIntThreshold(50.0f), kW / 8 * 8, kW, rym::CannyNorm::kL1);
  }
  // A row of the image's inside (replicated rows at the top and bottom ends).
  void Gradients(int64_t y, float* mag, uint8_t* code, bool root) const {
    const int64_t top = y == 0 ? 0 : y - 1;
    const int32_t step = y == 0 || y == kH - 1 ? 0 : kW;
    if (root) {
      rym::CannyGradRow3x3L2_8u32f_C1R(&image[size_t(top * kW)], step, mag, code, {kW, kH}, 2, rymBorderReplicate, 0,
                                       50.0f);
    } else {
      rym::CannyGradRow3x3Squares_8u32f_C1R(&image[size_t(top * kW)], step, mag, code, {kW, kH}, 2,
                                            rymBorderReplicate, 0, ring.low);
    }
  }
};

const Frames& Data() {
  static const Frames f;
  return f;
}

// Per-row work buffers: a ring of four rows and a map row.
struct Rows {
  std::vector<uint8_t> ring = std::vector<uint8_t>(size_t(4 * 4 * kStride) + 64, 0);
  std::vector<uint8_t> map = std::vector<uint8_t>(size_t(kStride) * (kH + 2), 0);
  void* Slot(int64_t y) { return ring.data() + 4 * ((y % 4) * kStride + 1); }
};

// Rows 0 .. H-1 in order, or (a "cached" case) 16 rows of the middle over and over, so that
// the data stay in cache.
int64_t g_band = kH;

void Run(benchmark::State& st, const std::function<void(Rows&, int64_t)>& row) {
  Rows rows;
  for (auto _ : st) {
    for (int64_t y = 0; y < kH; ++y) row(rows, g_band == kH ? y : kH / 2 + y % g_band);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

// The bare copy of `streams` (pointer to row y, bytes) into one scratch row.
using Stream = std::function<const void*(int64_t)>;
void Bare(benchmark::State& st, const std::vector<std::pair<Stream, int64_t>>& streams) {
  std::vector<uint8_t> scratch(size_t(16 * kStride), 0);
  Run(st, [&](Rows&, int64_t y) {
    uint8_t* to = scratch.data();
    for (const auto& [at, bytes] : streams) {
      std::memcpy(to, at(y), size_t(bytes));
      to += bytes;
    }
    benchmark::DoNotOptimize(scratch.data());
  });
}

const void* DxRow(int64_t y) { return &Data().dx[size_t(y * kW)]; }
const void* DyRow(int64_t y) { return &Data().dy[size_t(y * kW)]; }
const void* Mag16Row(int64_t y) { return &Data().mag16[size_t((y + 2) * kStride)]; }
const void* Mag32Row(int64_t y) { return &Data().mag32[size_t((y + 2) * kStride)]; }
const void* ImageRow(int64_t y) { return &Data().image[size_t(y * kW)]; }
const void* CodesRow(int64_t y) { return &Data().codes[size_t(y * kW)]; }

template <typename M>
float* const* Ring(const std::vector<M>& frame, int64_t r, float** three) {
  for (int i = 0; i < 3; ++i)
    three[i] = reinterpret_cast<float*>(const_cast<M*>(&frame[size_t((r + i) * kStride + 1)]));
  return three;
}

}  // namespace

int main(int argc, char** argv) {
  Data();
  const char* size = "/1920x1080";
  auto reg = [&](const char* pass, const char* impl, auto fn) {
    for (const int64_t band : {int64_t(kH), int64_t(16)})
      benchmark::RegisterBenchmark((std::string(pass) + (band == kH ? "" : "Cached") + "/" + impl + size).c_str(),
                                   [fn, band](benchmark::State& st) {
                                     g_band = band;
                                     fn(st);
                                   })
          ->Unit(benchmark::kMicrosecond);
  };
  // 16s form: magnitudes (reads dx, dy; writes a ring slot) and suppression (dx, dy, the
  // magnitude row below; writes map bytes).
  reg("mag16s", "base", [](benchmark::State& st) { Bare(st, {{DxRow, 2 * kW}, {DyRow, 2 * kW}}); });
  reg("mag16s", "rym", [](benchmark::State& st) {
    Run(st, [](Rows& rows, int64_t y) { Data().Magnitudes(y, static_cast<int32_t*>(rows.Slot(y))); });
  });
  const rym::CannyHigh high{150.0f, rym::MakeIntThreshold(150.0f)};
  reg("suppress16s", "base",
      [](benchmark::State& st) { Bare(st, {{DxRow, 2 * kW}, {DyRow, 2 * kW}, {Mag16Row, 4 * kW}}); });
  reg("suppress16s", "rym", [high](benchmark::State& st) {
    Run(st, [high](Rows& rows, int64_t r) {
      float* three[3];
      Ring(Data().mag16, r, three);
      rym::CannySuppressRow_16s(&Data().dx[size_t(r * kW)], &Data().dy[size_t(r * kW)], three[0], three[1], three[2],
                                rows.map.data() + (r + 1) * kStride + 1, high, 0, kW);
    });
  });
  // Form with border: gradient rows (one new image row; writes a ring slot and a code row, the
  // 5 W bytes copied) and suppression (the magnitude row below and the code row; rewrites the
  // codes, restored first).
  reg("grad3x3", "base", [](benchmark::State& st) { Bare(st, {{ImageRow, kW}, {Mag32Row, 4 * kW}}); });
  for (const bool root : {false, true})
    reg("grad3x3", root ? "root" : "rym", [root](benchmark::State& st) {
      Run(st, [root](Rows& rows, int64_t y) {
        Data().Gradients(y, static_cast<float*>(rows.Slot(y)), rows.map.data() + (y + 1) * kStride + 1, root);
      });
    });
  reg("nonmax32f", "base", [](benchmark::State& st) { Bare(st, {{CodesRow, kW}, {Mag32Row, 4 * kW}}); });
  reg("nonmax32f", "rym", [](benchmark::State& st) {
    static constexpr int32_t kOffsets[5] = {0, 0, 1, 0, -1};
    Run(st, [](Rows& rows, int64_t r) {
      uint8_t* codes = rows.map.data() + (r + 1) * kStride + 1;
      std::memcpy(codes, CodesRow(r), kW);
      float* three[3];
      rym::CannyNonMaxRowMarked_32f8u_C1R(Ring(Data().mag32, r, three), codes, kW, Data().ring.high, kOffsets);
    });
  });
  return rymbench::RunWithRatios(argc, argv);
}
