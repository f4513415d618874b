// The calls of the layer-down benches (pyramid_down_bench.cc, pyramid_down_targets_bench.cc):
// the exported forms by element type and channel count, and one prepared call of a form,
// kernel size and rate on the camera sample (three channels: the sample and two shifted
// copies of it, interleaved; 16u: the sample times 257) with binomial taps.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_image.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace rymbench::pyramid_down {

// Prepares and runs single pyramid-down calls behind one virtual interface, so a bench can choose
// element type, channels, kernel size and rate at run time. A factory maps those choices to a
// class template, which finds its library functions through a traits type defined only for the
// supported combinations. Construction does the image, taps and spec setup, leaving just the
// library call for the timed part.
template <typename T, int C>
struct Form;
#define RYM_BENCH_FORM(T, TAP, NAME, C)                                          \
  template <>                                                                    \
  struct Form<T, C> {                                                            \
    using Tap = TAP;                                                             \
    static constexpr auto getSize = rymiPyramidLayerDownGetSize_##NAME##_C##C##R; \
    static constexpr auto init = rymiPyramidLayerDownInit_##NAME##_C##C##R;       \
    static constexpr auto run = rymiPyramidLayerDown_##NAME##_C##C##R;            \
  };
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 1)
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 3)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 1)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 3)
RYM_BENCH_FORM(float, float, 32f, 1)
RYM_BENCH_FORM(float, float, 32f, 3)
#undef RYM_BENCH_FORM

// Binomial kernels of any odd size.
inline std::vector<double> Binomial(int k) {
  std::vector<double> t{1.0};
  for (int i = 1; i < k; ++i) {
    std::vector<double> n(t.size() + 1, 0.0);
    // Each pass adds the row to itself shifted by one, as in Pascal's triangle: 1 3 3 1 becomes 1
    // 4 6 4 1. The sum is 2^(k-1), so 16 for k = 5.
    for (size_t j = 0; j < t.size(); ++j) n[j] += t[j], n[j + 1] += t[j];
    t = n;
  }
  return t;
}

// One prepared call: source, spec and destination of one form, kernel size and rate.
class Call {
 public:
  // Needed because MakeCall's result is deleted through a Call pointer.
  virtual ~Call() = default;
  virtual void Run() = 0;
  int64_t dstPixels = 0;
};

template <typename T, int C>
class CallOf : public Call {
 public:
  CallOf(int w, int h, int k, float rate) : roi_{w, h}, dst_(rym::PyramidDownSize(roi_, rate)) {
    using F = Form<T, C>;
    const std::vector<uint8_t> cam = rymbench::CameraImage(w, h, rymbench::Resample::kBilinear);
    src_.resize(size_t(w) * h * C);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < C; ++c) {
          // Channel c reads 7 * c columns to the right and wraps within the row: at width 1920, x
          // = 1918 with c = 1 reads column 5.
          const uint8_t v = cam[size_t(y) * w + size_t((x + 7 * c) % w)];
          // Multiplying by 257 spreads 8-bit values over the full 16-bit range: 255 becomes 65535.
          // Float samples stay within 0 to 255.
          src_[(size_t(y) * w + x) * C + c] = T(sizeof(T) == 2 ? v * 257 : v);
        }
    int specBytes = 0, bufBytes = 0;
    F::getSize(roi_, rate, k, &specBytes, &bufBytes);
    spec_.resize(size_t(specBytes));
    std::vector<uint8_t> buf(static_cast<size_t>(bufBytes));
    std::vector<typename F::Tap> taps;
    // Above 15 taps all weights are 1, as binomial values outgrow int16_t: the centre of a 19-tap
    // row is 48620.
    for (double v : Binomial(k)) taps.push_back(typename F::Tap(k > 15 ? 1.0 : v));
    // Needs the sizes from getSize first. buf serves only this call, whereas spec_ is a member
    // because Run uses the spec later.
    F::init(&p_, roi_, rate, taps.data(), k, 2, spec_.data(), buf.data());
    out_.resize(size_t(dst_.width) * dst_.height * C);
    dstPixels = int64_t(dst_.width) * dst_.height;
  }
  void Run() override {
    Form<T, C>::run(src_.data(), int(roi_.width * C * sizeof(T)), roi_, out_.data(),
                    int(dst_.width * C * sizeof(T)), dst_, p_);
    benchmark::DoNotOptimize(out_.data());
  }

 private:
  RymSize32 roi_, dst_;
  std::vector<T> src_, out_;
  std::vector<uint8_t> spec_;
  RymPyramidLayerDownSpec* p_ = nullptr;
};

enum class Type { k8u, k16u, k32f };

// A channel count other than 1 selects the three-channel form.
inline std::unique_ptr<Call> MakeCall(Type t, int C, int w, int h, int k, float rate) {
  if (t == Type::k8u) {
    if (C == 1) return std::make_unique<CallOf<uint8_t, 1>>(w, h, k, rate);
    return std::make_unique<CallOf<uint8_t, 3>>(w, h, k, rate);
  }
  if (t == Type::k16u) {
    if (C == 1) return std::make_unique<CallOf<uint16_t, 1>>(w, h, k, rate);
    return std::make_unique<CallOf<uint16_t, 3>>(w, h, k, rate);
  }
  if (C == 1) return std::make_unique<CallOf<float, 1>>(w, h, k, rate);
  return std::make_unique<CallOf<float, 3>>(w, h, k, rate);
}

inline const char* TypeName(Type t) { return t == Type::k8u ? "8u" : t == Type::k16u ? "16u" : "32f"; }

struct Shape {
  Type type;
  int C, k;
  float rate;
  std::string Name() const {
    std::string r = std::to_string(rate);
    // Trims the rate for the name: "2.000000" becomes "2." and then "2", while "1.500000" becomes
    // "1.5".
    r.erase(r.find_last_not_of('0') + 1);
    if (r.back() == '.') r.pop_back();
    return std::string(TypeName(type)) + "_C" + std::to_string(C) + "_k" + std::to_string(k) + "_r" + r;
  }
};

}  // namespace rymbench::pyramid_down
