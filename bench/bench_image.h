// What the image benchmarks share: the camera and coffee samples scaled to a bench size, and a
// memcpy of a given byte count as the usual baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pnm.h"

namespace rymbench {

enum class Resample { kNearest, kBilinear };

// camera.pgm scaled to w x h, one byte a pixel. Without the file (a stripped checkout) a
// hashed pattern stands in, so the benchmark still runs, with a note on stderr.
inline std::vector<uint8_t> CameraImage(int w, int h, Resample how = Resample::kNearest) {
  std::vector<uint8_t> out(size_t(w) * size_t(h));
  PnmImage cam;
  if (!ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &cam) || cam.channels != 1) {
    std::fprintf(stderr, "camera.pgm not found; a synthetic pattern stands in\n");
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t((i * 2654435761u) >> 24);
    return out;
  }
  const auto at = [&](int x, int y) { return double(cam.pixels[size_t(y) * cam.width + size_t(x)]); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v;
      if (how == Resample::kNearest) {
        v = uint8_t(at(int(int64_t(x) * cam.width / w), int(int64_t(y) * cam.height / h)));
      } else {
        const double fx = (x + 0.5) * cam.width / w - 0.5, fy = (y + 0.5) * cam.height / h - 0.5;
        const int x0 = fx < 0 ? 0 : int(fx), y0 = fy < 0 ? 0 : int(fy);
        const int x1 = x0 + 1 < cam.width ? x0 + 1 : x0, y1 = y0 + 1 < cam.height ? y0 + 1 : y0;
        const double ax = fx < 0 ? 0 : fx - x0, ay = fy < 0 ? 0 : fy - y0;
        v = uint8_t((1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x1, y0)) +
                    ay * ((1 - ax) * at(x0, y1) + ax * at(x1, y1)) + 0.5);
      }
      out[size_t(y) * size_t(w) + size_t(x)] = v;
    }
  return out;
}

// coffee.ppm scaled to w x h (nearest sample), three bytes a pixel; a hashed pattern without
// the file.
inline std::vector<uint8_t> CoffeeImage(int w, int h) {
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 3);
  PnmImage img;
  if (!ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/coffee.ppm", &img) || img.channels != 3) {
    std::fprintf(stderr, "coffee.ppm not found; a synthetic pattern stands in\n");
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t((i * 2654435761u) >> 24);
    return out;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t sx = size_t(x) * img.width / size_t(w), sy = size_t(y) * img.height / size_t(h);
      for (int c = 0; c < 3; ++c)
        out[(size_t(y) * size_t(w) + size_t(x)) * 3 + c] = img.pixels[(sy * img.width + sx) * 3 + c];
    }
  return out;
}

// The camera image thresholded: 255 above `level`, else 0.
inline std::vector<uint8_t> CameraMask(int w, int h, int level, Resample how = Resample::kNearest) {
  std::vector<uint8_t> m = CameraImage(w, h, how);
  for (uint8_t& v : m) v = v > level ? 255 : 0;
  return m;
}

// The baseline: a memcpy of `bytes` bytes between two buffers of their own.
inline void BM_Memcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace rymbench
