// Statistics over camera.pgm scaled to each bench size, each against a memcpy of the same
// image in the same run: mean and deviation of 8u (one read of the image), and of 32f under
// a full mask, the 32f minimum and maximum with positions, the 32f L2 norm under a full
// mask, and the 32f relative L2 norm of the image against a second one (two images and the
// mask). The 8u and 16u norms of a difference and relative norms at 1920x1080 under a mask of
// about half the pixels run against the norm of one image of the same kind, type, layout and
// mask as their "base" (run with --benchmark_enable_random_interleaving=true and repetitions
// to interleave them; "speed vs base" 0.50 is a time ratio of 2.0x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

// Member order matters: f32 and fullMask take their size from u8, so u8 has to be declared, and
// thus initialized, before them. Rows are packed, which is why callers pass w as the step of u8
// and fullMask and 4 * w for f32. Each benchmark builds its own copy before its loop, outside the
// timed part.
struct Image {
  int w, h;
  std::vector<uint8_t> u8;
  std::vector<float> f32;
  std::vector<uint8_t> fullMask;
  Image(int width, int height)
      : w(width), h(height), u8(rymbench::CameraImage(width, height)), f32(u8.size()),
        fullMask(u8.size(), 255) {
    // Quarters are exact in float, so no rounding enters the data: 255 becomes 63.75.
    for (size_t i = 0; i < u8.size(); ++i) f32[i] = float(u8[i]) * 0.25f;
  }
};

// To be called after the timing loop, when the iteration count is final. kIsRate divides the total
// by the measured time; one iteration at 1920x1080 adds 2.0736 Mpix. Starting the product with a
// double keeps it out of integer overflow.
void Pixels(benchmark::State& state, const Image& im) {
  state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * im.w * im.h / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Base8u(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  rymbench::BM_Memcpy(state, im.u8.size());
}

void BM_MeanStdDev8u(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  double mean = 0, sd = 0;
  for (auto _ : state) {
    // Both the returned status and an output are passed on, so the compiler cannot drop the call
    // as unused.
    benchmark::DoNotOptimize(rymiMean_StdDev_8u_C1R(im.u8.data(), im.w, {im.w, im.h}, &mean, &sd));
    benchmark::DoNotOptimize(sd);
  }
  Pixels(state, im);
}

// The copy is sized in bytes, so it moves four times as much as the 8u base: 1228800 bytes against
// 307200 at 640x480.
void BM_Base32f(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  rymbench::BM_Memcpy(state, im.f32.size() * sizeof(float));
}

void BM_MeanStdDev32fMasked(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  double mean = 0, sd = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiMean_StdDev_32f_C1MR(im.f32.data(), 4 * im.w, im.fullMask.data(), im.w,
                                                      {im.w, im.h}, &mean, &sd));
    benchmark::DoNotOptimize(sd);
  }
  Pixels(state, im);
}

void BM_MinMaxIndx32f(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  float lo = 0, hi = 0;
  RymPoint32 pl, ph;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiMinMaxIndx_32f_C1R(im.f32.data(), 4 * im.w, {im.w, im.h}, &lo, &hi, &pl, &ph));
    benchmark::DoNotOptimize(hi);
  }
  Pixels(state, im);
}

void BM_NormL2_32fMasked(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  double norm = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiNorm_L2_32f_C1MR(im.f32.data(), 4 * im.w, im.fullMask.data(), im.w,
                                                  {im.w, im.h}, &norm));
    benchmark::DoNotOptimize(norm);
  }
  Pixels(state, im);
}

void BM_NormRelL2_32fMasked(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  std::vector<float> second(im.f32.size());
  // The second image differs by exactly 0.5 at each pixel, since quarters plus a half stay exact
  // in float. The L2 norm of the difference is therefore 0.5 * sqrt(pixels), about 277.1 at
  // 640x480, far from zero.
  for (size_t i = 0; i < second.size(); ++i) second[i] = im.f32[i] + 0.5f;
  double norm = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiNormRel_L2_32f_C1MR(im.f32.data(), 4 * im.w, second.data(), 4 * im.w,
                                                     im.fullMask.data(), im.w, {im.w, im.h}, &norm));
    benchmark::DoNotOptimize(norm);
  }
  Pixels(state, im);
}

// ---- Integer norms of two images against the norm of one ----

// Two images and a mask of about half the pixels (hashed, so no run of the mask repeats); the
// three-channel forms measure channel 2.
struct PairImages {
  static constexpr int kW = 1920, kH = 1080;
  std::vector<uint8_t> a8, b8, a8c3, b8c3, mask;
  std::vector<uint16_t> a16, b16, a16c3, b16c3;
  // Builds all images from one camera image and a hash of the pixel index, so the data is the same
  // on each run.
  PairImages() {
    const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH);
    const size_t n = cam.size();
    a8.resize(n), b8.resize(n), mask.resize(n), a16.resize(n), b16.resize(n);
    a8c3.resize(3 * n), b8c3.resize(3 * n), a16c3.resize(3 * n), b16c3.resize(3 * n);
    for (size_t i = 0; i < n; ++i) {
      // The product is cut to its low 32 bits, and the code below takes its bits from position 16
      // upward. The lowest bits would be poor noise: the multiplier is odd, so bit 0 of h is just
      // bit 0 of i and would alternate from pixel to pixel.
      const uint32_t h = uint32_t(i * 2654435761u);
      // The top four bits give 0..15, so the second image is offset by -8..+7. The sum wraps
      // instead of saturating: a pixel of 3 with offset -8 becomes 251, so single differences can
      // be far larger than 8.
      const uint8_t u = cam[i], v = uint8_t(cam[i] + (h >> 28) - 8);
      a8[i] = u, b8[i] = v;
      // The hash byte fills in values between the multiples of 257, while b16 stays on them. For u
      // up to 254 the sum fits (254 * 257 + 255 = 65533); for u = 255 any nonzero hash byte wraps
      // it to a small value.
      a16[i] = uint16_t(u * 257 + (h >> 24)), b16[i] = uint16_t(v * 257);
      // Bit 16 is used by neither the 8u offset (bits 28 to 31) nor the 16u noise (bits 24 to 31),
      // so the mask is drawn from a separate bit.
      mask[i] = (h >> 16) & 1 ? uint8_t(255) : uint8_t(0);
      for (int c = 0; c < 3; ++c) {
        // Channels are shifted copies, 40 apart for 8u and 9000 for 16u, so each holds different
        // values. Both images get the same shift, but wrapping can still change a difference: in
        // the last channel (+80), 174 and 180 become 254 and 4.
        a8c3[3 * i + c] = uint8_t(u + 40 * c), b8c3[3 * i + c] = uint8_t(v + 40 * c);
        a16c3[3 * i + c] = uint16_t(a16[i] + 9000 * c), b16c3[3 * i + c] = uint16_t(b16[i] + 9000 * c);
      }
    }
  }
  // Element size picks the image: one byte gives the 8u data, anything else the 16u data. The
  // branch has to be if constexpr, because the other one would return a pointer of the wrong type.
  // The pointer stays owned by this object.
  template <typename T>
  const T* A(bool three) const {
    if constexpr (sizeof(T) == 1) return three ? a8c3.data() : a8.data();
    else return three ? a16c3.data() : a16.data();
  }
  template <typename T>
  const T* B(bool three) const {
    if constexpr (sizeof(T) == 1) return three ? b8c3.data() : b8.data();
    else return three ? b16c3.data() : b16.data();
  }
};

// Built on the first call, which comes from inside a benchmark body and ahead of its timing loop.
// Registration at start-up therefore loads no image, and the object lives until exit, so the
// references held by the benchmarks stay valid.
const PairImages& Pairs() {
  static const PairImages im;
  return im;
}

// fn writes the norm through the pointer and returns the call's status; both are kept alive.
// Taking it as a template parameter lets the lambda be called directly, with no type-erased
// wrapper in the timed loop.
template <typename Fn>
void RunNorm(benchmark::State& state, Fn fn) {
  double norm = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(&norm));
    benchmark::DoNotOptimize(norm);
  }
  // Counts the pixels of the whole image, including those the mask leaves out, and counts a
  // three-channel pixel once, so the rates of both layouts have the same unit.
  state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * PairImages::kW * PairImages::kH / 1e6,
                                                benchmark::Counter::kIsRate);
}

// For each norm, type and layout: the norm of the second image ("base"), the norm of the
// difference ("diff") and the relative norm ("rel").
#define PAIR_NORM_BENCH(norm, sfx, T)                                                                          \
  for (bool three : {false, true}) {                                                                           \
    const std::string form = std::string(#norm "_" #sfx) + (three ? "_C3CMR" : "_C1MR");                      \
    const int step = int(sizeof(T)) * (three ? 3 : 1) * PairImages::kW;                                        \
    const RymSize32 roi{PairImages::kW, PairImages::kH};                                                       \
    auto base = [=](benchmark::State& st) {                                                                    \
      const PairImages& im = Pairs();                                                                          \
      const T* b = im.B<T>(three);                                                                             \
      RunNorm(st, [&](double* out) {                                                                           \
        return three ? rymiNorm_##norm##_##sfx##_C3CMR(b, step, im.mask.data(), PairImages::kW, roi, 2, out)   \
                     : rymiNorm_##norm##_##sfx##_C1MR(b, step, im.mask.data(), PairImages::kW, roi, out);      \
      });                                                                                                      \
    };                                                                                                         \
    auto diff = [=](benchmark::State& st) {                                                                    \
      const PairImages& im = Pairs();                                                                          \
      const T *a = im.A<T>(three), *b = im.B<T>(three);                                                        \
      RunNorm(st, [&](double* out) {                                                                           \
        return three ? rymiNormDiff_##norm##_##sfx##_C3CMR(a, step, b, step, im.mask.data(), PairImages::kW,   \
                                                           roi, 2, out)                                        \
                     : rymiNormDiff_##norm##_##sfx##_C1MR(a, step, b, step, im.mask.data(), PairImages::kW,    \
                                                          roi, out);                                           \
      });                                                                                                      \
    };                                                                                                         \
    auto rel = [=](benchmark::State& st) {                                                                     \
      const PairImages& im = Pairs();                                                                          \
      const T *a = im.A<T>(three), *b = im.B<T>(three);                                                        \
      RunNorm(st, [&](double* out) {                                                                           \
        return three ? rymiNormRel_##norm##_##sfx##_C3CMR(a, step, b, step, im.mask.data(), PairImages::kW,    \
                                                          roi, 2, out)                                         \
                     : rymiNormRel_##norm##_##sfx##_C1MR(a, step, b, step, im.mask.data(), PairImages::kW,     \
                                                         roi, out);                                            \
      });                                                                                                      \
    };                                                                                                         \
    benchmark::RegisterBenchmark(("NormDiff_" + form + "/base/1920x1080").c_str(), base);                      \
    benchmark::RegisterBenchmark(("NormDiff_" + form + "/diff/1920x1080").c_str(), diff);                      \
    benchmark::RegisterBenchmark(("NormRel_" + form + "/base/1920x1080").c_str(), base);                       \
    benchmark::RegisterBenchmark(("NormRel_" + form + "/rel/1920x1080").c_str(), rel);                         \
  }

// The initializer runs before main, so these benchmarks are registered by the time the runner
// starts. The lambda is there because the macro expands to a loop, which cannot stand at namespace
// scope; the 0 it returns has no use beyond initializing the constant.
const int registeredPairNorms = [] {
  // Each line registers eight benchmarks, four per layout, such as
  // "NormDiff_Inf_8u_C3CMR/diff/1920x1080". The base is registered under both NormDiff_ and
  // NormRel_, so each group has one of its own. Names declared in the expansion are local to its
  // loop body, which lets the lines follow one another without clashes.
  PAIR_NORM_BENCH(Inf, 8u, uint8_t)
  PAIR_NORM_BENCH(L1, 8u, uint8_t)
  PAIR_NORM_BENCH(L2, 8u, uint8_t)
  PAIR_NORM_BENCH(Inf, 16u, uint16_t)
  PAIR_NORM_BENCH(L1, 16u, uint16_t)
  PAIR_NORM_BENCH(L2, 16u, uint16_t)
  return 0;
}();
#undef PAIR_NORM_BENCH

// Mean and deviation of each channel of a three-channel 8u image under the half mask (three
// calls, channels 1 to 3), against a memcpy of the image's bytes.
void BM_MeanStdDev8uC3Masked(benchmark::State& state) {
  const PairImages& im = Pairs();
  const int w = PairImages::kW, h = PairImages::kH;
  double mean = 0, sd = 0;
  for (auto _ : state) {
    // The channel number counts from 1. Each call overwrites mean and sd, so only the last
    // channel's values remain after the loop; passing on each status keeps the earlier calls from
    // being dropped.
    for (int coi = 1; coi <= 3; ++coi)
      benchmark::DoNotOptimize(
          rymiMean_StdDev_8u_C3CMR(im.a8c3.data(), 3 * w, im.mask.data(), w, {w, h}, coi, &mean, &sd));
    benchmark::DoNotOptimize(sd);
  }
  // One iteration counts as w * h pixels although three calls go over the image, so this is the
  // rate for all three channels together.
  state.counters["Mpix/s"] =
      benchmark::Counter(double(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
}

// 3 * 1920 * 1080 = 6220800 bytes, the image alone; the mask read by the measured calls is not
// part of the copy.
void BM_Base8uC3(benchmark::State& state) {
  rymbench::BM_Memcpy(state, 3 * size_t(PairImages::kW) * PairImages::kH);
}

BENCHMARK(BM_Base8uC3)->Name("meanStdDev_8u_C3CMR_x3/base/1920x1080");
BENCHMARK(BM_MeanStdDev8uC3Masked)->Name("meanStdDev_8u_C3CMR_x3/ours/1920x1080");

// Starts with an arrow so that it continues the registration chain it follows. Each pair is width,
// then height, read back as state.range(0) and state.range(1), and is appended to the name, as in
// "stats8u/base/640/480".
#define STAT_SIZES ->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})
BENCHMARK(BM_Base8u)->Name("stats8u/base") STAT_SIZES;
BENCHMARK(BM_MeanStdDev8u)->Name("stats8u/meanStdDev_C1R") STAT_SIZES;
// The one base for the four 32f rows below. It copies a single image, while the relative norm
// reads two and a mask, so that row's ratio covers more input than the base.
BENCHMARK(BM_Base32f)->Name("stats32f/base") STAT_SIZES;
BENCHMARK(BM_MeanStdDev32fMasked)->Name("stats32f/meanStdDev_C1MR") STAT_SIZES;
BENCHMARK(BM_MinMaxIndx32f)->Name("stats32f/minMaxIndx_C1R") STAT_SIZES;
BENCHMARK(BM_NormL2_32fMasked)->Name("stats32f/normL2_C1MR") STAT_SIZES;
BENCHMARK(BM_NormRelL2_32fMasked)->Name("stats32f/normRelL2_C1MR") STAT_SIZES;

}  // namespace

// Placed after the unnamed namespace closes, because main has to be at global scope.
RYM_BENCH_MAIN()
