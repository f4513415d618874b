// Bordered Gaussian filter, single thread, mirror border, sigma 1: every member at VGA, 1080p
// and 4K for kernel sizes 3, 5, 7 and 13, against a memcpy of the destination bytes in the
// same run ("base"). At 1080p, "passes" runs the member's exported row pass over the whole
// image into a full-height intermediate image, then its column pass, with the taps and divisor
// of the filter's spec: the floor the filter's banded frame is held to.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_ratio.h"
#include "filter/gaussian/gaussian_spec.h"
#include "gaussian_calls.h"
#include "rymcv.h"

namespace {

using namespace rymbench::gaussian;

// The member's exported passes; the 32f passes take no divisor.
#define RYM_DIVISOR_ARG divisor,
#define RYM_NO_DIVISOR_ARG
// Defines one RowPass and one ColumnPass overload for pixel type T, with rows of Mid in between.
// The column overloads for uint8_t and int16_t read the same Mid type and are told apart by the
// destination pointer. The anchor is the centre tap, k / 2, and any c other than 1 takes the C3
// call. Only the row pass is given a border rule; the column pass relies on the row pointers it
// receives.
#define RYM_PASSES(T, Mid, rowName, colName, DIVISOR)                                         \
  RymResult RowPass(const T* s, int ss, Mid** d, RymSize32 roi, int c, const Mid* taps, int k, \
                    [[maybe_unused]] int divisor, uint8_t* buf) {                              \
    const T bv[3] = {};                                                                        \
    return c == 1 ? rymiFilterRowBorderPipeline_##rowName##_C1R(s, ss, d, roi, taps, k, k / 2, \
                        rymBorderMirror, T(0), DIVISOR buf)                                    \
                  : rymiFilterRowBorderPipeline_##rowName##_C3R(s, ss, d, roi, taps, k, k / 2, \
                        rymBorderMirror, bv, DIVISOR buf);                                     \
  }                                                                                            \
  RymResult ColumnPass(const Mid* const* rows, T* d, int ds, RymSize32 roi, int c,             \
                       const Mid* taps, int k, [[maybe_unused]] int divisor, uint8_t* buf) {   \
    return c == 1 ? rymiFilterColumnPipeline_##colName##_C1R(rows, d, ds, roi, taps, k,        \
                                                             DIVISOR buf)                      \
                  : rymiFilterColumnPipeline_##colName##_C3R(rows, d, ds, roi, taps, k,        \
                                                             DIVISOR buf);                     \
  }
// The DIVISOR argument carries its own trailing comma, so the 32f calls can drop the parameter
// whole. The comma does no harm here, because the macro's arguments are separated before they are
// expanded.
RYM_PASSES(uint8_t, int16_t, 8u16s, 16s8u, RYM_DIVISOR_ARG)
RYM_PASSES(uint16_t, uint16_t, 16u, 16u, RYM_DIVISOR_ARG)
RYM_PASSES(int16_t, int16_t, 16s, 16s, RYM_DIVISOR_ARG)
RYM_PASSES(float, float, 32f, 32f, RYM_NO_DIVISOR_ARG)
#undef RYM_PASSES
#undef RYM_NO_DIVISOR_ARG
#undef RYM_DIVISOR_ARG

template <typename T> struct MidOf { using type = T; };
// Must agree with the Mid given to RYM_PASSES for the same type, or the calls in Run find no
// matching overload.
template <> struct MidOf<uint8_t> { using type = int16_t; };

// Row pass over H rows, rows beyond the top and bottom edges mirrored by pointer, then the
// column pass over the H + k - 1 row pointers.
template <typename T>
struct Passes {
  using Mid = typename MidOf<T>::type;
  // The work buffer is a fixed 8 MiB, not a size asked of the library. The spec is only read
  // during construction; its taps are copied into kernel.
  Passes(int W, int H, int c, int k, const RymFilterGaussianSpec* spec)
      : mid(size_t(W) * c * H), buf(size_t(8) << 20), k(k) {
    // The spec's taps (32f: blocks of eight equal floats) over 1 << shift.
    const rym::GaussianSpecHeader h = rym::ReadGaussianHeader(spec);
    // Taking the taps from the initialised spec, not computing them again, gives the passes the
    // same weights as the filter they are compared with.
    const auto* taps = reinterpret_cast<const Mid*>(
        rym::GaussianTapAddress(spec, h.weightsOffset, h.elemType, k));
    // One float is taken from each block of eight, so tap 2 of a 32f kernel is read at index 16.
    const int stride = std::is_same_v<T, float> ? 8 : 1;
    for (int i = 0; i < k; ++i) kernel[i] = taps[i * stride];
    divisor = 1 << h.shift;
    // These pointers lead into mid, so mid must not be resized afterwards, and a copied Passes
    // would still point into the original's rows.
    for (int y = 0; y < H; ++y) rows.push_back(mid.data() + size_t(y) * W * c);
    // For k = 5 and H = 1080, r is 2 and the column pass sees rows 2, 1, then 0 to 1079, then
    // 1078, 1077: 1084 pointers. The edge row itself is not repeated.
    const int r = k / 2;
    for (int m = r; m >= 1; --m) crows.push_back(rows[size_t(m)]);
    for (int y = 0; y < H; ++y) crows.push_back(rows[size_t(y)]);
    for (int m = 1; m <= r; ++m) crows.push_back(rows[size_t(H - 1 - m)]);
  }
  // The row pass fills mid through rows and the column pass reads the same memory through crows,
  // so the order is fixed and a failed row pass ends the run. Both use buf, one after the other.
  RymResult Run(const T* s, int ss, T* d, int ds, RymSize32 roi, int c) {
    const RymResult a = RowPass(s, ss, rows.data(), roi, c, kernel, k, divisor, buf.data());
    if (a != rymOk) return a;
    return ColumnPass(crows.data(), d, ds, roi, c, kernel, k, divisor, buf.data());
  }
  std::vector<Mid> mid;
  std::vector<uint8_t> buf;
  std::vector<Mid*> rows;
  std::vector<const Mid*> crows;
  // Holds up to 64 taps; the largest kernel registered here has 13.
  Mid kernel[64] = {};
  int k, divisor = 1;
};

enum class Impl { kBase, kFilter, kPasses };

// One body times all three variants, so they share the source, the buffers and the setup outside
// the loop. The copy needs no spec, but one is built for it all the same.
template <typename T>
void BM_Gaussian(benchmark::State& state, int W, int H, int c, int k, Impl impl) {
  const int step = W * c * int(sizeof(T));
  std::vector<T> src(size_t(W) * c * H), dst(src.size());
  // Masked to 0 to 255 for every type, so the 16-bit and float members filter the same values as
  // 8u.
  for (size_t i = 0; i < src.size(); ++i) src[i] = T((i * 2654435761u >> 13) & 0xFF);
  int specSize = 0, bufSize = 0;
  const RymSize32 roi{W, H};
  rymiFilterGaussianGetBufferSize(roi, k, static_cast<RymElemType>(kType<T>), c, &specSize, &bufSize);
  // 32-bit words give the spec 4-byte alignment. The division rounds down and the four extra words
  // cover the remainder: 10 bytes would give 6 words, 24 bytes.
  std::vector<uint32_t> spec(size_t(specSize) / 4 + 4);
  std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
  auto* pSpec = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
  // Sigma and the border rule are fixed here, in the spec; the Bordered call takes neither. buf is
  // scratch for this call first and the filter's work buffer afterwards.
  rymiFilterGaussianInit(roi, k, 1.0f, rymBorderMirror, static_cast<RymElemType>(kType<T>), c, pSpec, buf.data());
  Passes<T> passes(impl == Impl::kPasses ? W : 1, impl == Impl::kPasses ? H : 1, c, k, pSpec);
  for (auto _ : state) {
    RymResult st = rymOk;
    if (impl == Impl::kBase) {
      std::memcpy(dst.data(), src.data(), dst.size() * sizeof(T));
    } else if (impl == Impl::kFilter) {
      st = Bordered(src.data(), step, dst.data(), step, roi, c, pSpec, buf.data());
    } else {
      st = passes.Run(src.data(), step, dst.data(), step, roi, c);
    }
    if (st != rymOk) {
      state.SkipWithError("call failed");
      break;
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
  // Bytes count channels and type size, items only pixels: a 1080p C3 32f image is 24883200 bytes
  // but 2073600 items.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.size() * sizeof(T)));
}

template <typename T>
void Register(const char* typeName) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{640, 480}, Size{1920, 1080}, Size{3840, 2160}}) {
    for (int c : {1, 3}) {
      for (int k : {3, 5, 7, 13}) {
        // VGA and 4K run kernel 5 only; the other kernels run at 1080p. With the passes also
        // limited to 1080p, each type registers 32 cases, 16 per channel count.
        if (s.w != 1920 && k != 5) continue;
        // A full name reads gauss8u_C1_1920x1080/passes/k5.
        const std::string kase = std::string("gauss") + typeName + "_C" + std::to_string(c) + "_" +
                                 std::to_string(s.w) + "x" + std::to_string(s.h);
        for (Impl impl : {Impl::kBase, Impl::kFilter, Impl::kPasses}) {
          if (impl == Impl::kPasses && s.w != 1920) continue;
          const char* tag = impl == Impl::kBase     ? "/base/k"
                            : impl == Impl::kFilter ? "/rym/k"
                                                    : "/passes/k";
          const std::string name = kase + tag + std::to_string(k);
          // Captured by value, because the lambda runs after Register has returned and its loop
          // variables are gone.
          benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
            BM_Gaussian<T>(st, s.w, s.h, c, k, impl);
          })->Unit(benchmark::kMicrosecond);
        }
      }
    }
  }
}

}  // namespace

// Names are built at run time, so registration happens here and has to be finished before
// RunWithRatios.
int main(int argc, char** argv) {
  Register<uint8_t>("8u");
  Register<uint16_t>("16u");
  Register<int16_t>("16s");
  Register<float>("32f");
  return rymbench::RunWithRatios(argc, argv);
}
