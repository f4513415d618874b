// The calls of the Gaussian benches (gaussian_bench.cc, gaussian_ring_bench.cc,
// gaussian_targets_bench.cc): the bordered and the ring filter of every type and channel
// count, and one timed filter run on the camera photo.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "rymcv.h"

namespace rymbench::gaussian {

// The primary template answers 8u for any type without a specialization, so a new pixel type needs
// its own line below or its spec would be built for 8u without a compile error. The value is an
// int, hence the casts to RymElemType at the calls.
template <typename T> constexpr int kType = rymElem8u;
template <> constexpr int kType<uint16_t> = rymElem16u;
template <> constexpr int kType<int16_t> = rymElem16s;
template <> constexpr int kType<float> = rymElem32f;

// Applies X to each pair of name suffix and pixel type; the suffix is pasted into the library
// function's name.
#define RYM_BENCH_GAUSS_FORMS(X) X(8u, uint8_t) X(16u, uint16_t) X(16s, int16_t) X(32f, float)
// Overloads on the pixel type let templates call Bordered and Ring without naming a member.
// Bordered has no border parameter, as the spec carries the rule, while Ring is given it on each
// call. Any c other than 1 takes the C3 form, which needs a border value per channel, hence the
// three zeros.
#define RYM_BENCH_GAUSS_CALLS(tn, T)                                                               \
  inline RymResult Bordered(const T* s, int ss, T* d, int ds, RymSize32 roi, int c,                \
                            const RymFilterGaussianSpec* spec, uint8_t* buf) {                     \
    static const T zero[3] = {};                                                                   \
    return c == 1 ? rymiFilterGaussianBorder_##tn##_C1R(s, ss, d, ds, roi, T(0), spec, buf)         \
                  : rymiFilterGaussianBorder_##tn##_C3R(s, ss, d, ds, roi, zero, spec, buf);        \
  }                                                                                                \
  inline RymResult Ring(const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi, int c,     \
                        int border, const RymFilterGaussianSpec_L* spec, uint8_t* buf) {           \
    return c == 1 ? rymiFilterGaussian_##tn##_C1R_L(s, ss, d, ds, roi, RymBorderKind(border),       \
                                                    nullptr, spec, buf)                            \
                  : rymiFilterGaussian_##tn##_C3R_L(s, ss, d, ds, roi, RymBorderKind(border),       \
                                                    nullptr, spec, buf);                           \
  }
RYM_BENCH_GAUSS_FORMS(RYM_BENCH_GAUSS_CALLS)
#undef RYM_BENCH_GAUSS_CALLS
#undef RYM_BENCH_GAUSS_FORMS

// One filter call on the camera photo (channel c of a C3 image offset by 41 c), sigma 1: the
// ring filter with 64-bit sizes, or the bordered filter, with the border given.
template <typename T>
void BM_Gauss(benchmark::State& state, int W, int H, int C, int k, int border, bool ring) {
  const std::vector<uint8_t> cam = rymbench::CameraImage(W, H);
  std::vector<T> src(cam.size() * size_t(C)), dst(src.size());
  // Channels are interleaved and wrap at 256: a photo value of 200 becomes 200, 241 and 26.
  for (size_t i = 0; i < cam.size(); ++i)
    for (int c = 0; c < C; ++c) src[i * size_t(C) + size_t(c)] = T((cam[i] + 41 * c) % 256);
  const int step = W * C * int(sizeof(T));
  // Declared outside the loops so that a failure in either branch breaks out and is reported by
  // the single check at the end.
  RymResult st = rymOk;
  std::vector<uint8_t> buf;
  std::vector<uint64_t> specWords;
  if (ring) {
    const RymSize64 roi{W, H};
    int64_t specSize = 0, initSize = 0, bufSize = 0;
    rymiFilterGaussianGetSpecSize_L(k, RymElemType(kType<T>), C, &specSize, &initSize);
    rymiFilterGaussianGetBufferSize_L(&roi, k, RymElemType(kType<T>), RymBorderKind(border), C, &bufSize);
    // 64-bit words align the spec to 8 bytes, and the extra word covers the rounding down: 20
    // bytes give 3 words, 24 bytes.
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec_L*>(specWords.data());
    // Scratch for the initialisation alone, apart from buf, which the timed calls use. The 64
    // extra bytes keep the vector from being empty if the reported size is 0.
    std::vector<uint8_t> init(size_t(initSize) + 64);
    rymiFilterGaussianInit_L(&roi, k, 1.0f, RymBorderKind(border), RymElemType(kType<T>), C, spec, init.data());
    for (auto _ : state) {
      // The border must be the one passed to the buffer query and to the initialisation above.
      st = Ring(src.data(), step, dst.data(), step, &roi, C, border, spec, buf.data());
      if (st != rymOk) break;
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  } else {
    const RymSize32 roi{W, H};
    int specSize = 0, bufSize = 0;
    // One query gives both sizes here, and buf doubles as the scratch of the initialisation,
    // unlike in the ring branch.
    rymiFilterGaussianGetBufferSize(roi, k, static_cast<RymElemType>(kType<T>), C, &specSize, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec*>(specWords.data());
    rymiFilterGaussianInit(roi, k, 1.0f, border, static_cast<RymElemType>(kType<T>), C, spec, buf.data());
    for (auto _ : state) {
      st = Bordered(src.data(), step, dst.data(), step, roi, C, spec, buf.data());
      if (st != rymOk) break;
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  }
  if (st != rymOk) state.SkipWithError("call failed");
  // Pixels, not samples: a C3 image counts the same items as a C1 image of its size.
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

}  // namespace rymbench::gaussian
