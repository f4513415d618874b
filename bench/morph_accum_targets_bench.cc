// Accumulation into 32f and flat-mask morphology on the camera image at 1920x1080, each case
// with AVX2 and with SSE4 forced in one process, beside the bordered 8u Gaussian k5's own
// SSE4/AVX2 ratio (bench_targets.h): the 8u accumulation forms (plain, square, product,
// weighted; plain and masked), the 32f square and weighted forms, 8u dilation and erosion
// 1x5 (one column, five rows) and 3x3, 16u dilation and erosion 3x3, and the 8u 5x5
// morphological gradient, all with the replicate rule. Copies of the 32f accumulator and of
// an 8u image in the same run give the floor of a pass over the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_targets.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
const RymSize32 kRoi{kW, kH};

// The image is built once, on the first call, and the same vector is then shared read-only by all
// cases, so every case and target sees equal pixels.
const std::vector<uint8_t>& Camera() {
  static const std::vector<uint8_t> img = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  return img;
}
// A second 8u image for the products (the camera shifted by a few pixels).
const std::vector<uint8_t>& CameraShifted() {
  static const std::vector<uint8_t> img = [] {
    const std::vector<uint8_t>& a = Camera();
    std::vector<uint8_t> b(a.size());
    // The index wraps at the end of the whole image, not of a row: the last seven pixels come from
    // the first seven, and the last seven of any other row come from the start of the next row.
    for (size_t i = 0; i < b.size(); ++i) b[i] = a[(i + 7) % a.size()];
    return b;
  }();
  return img;
}
const std::vector<uint8_t>& Mask() {
  static const std::vector<uint8_t> m = rymbench::CameraMask(kW, kH, 100, rymbench::Resample::kBilinear);
  return m;
}

// One accumulation call on 8u (or, with kFloat, 32f) sources into a 32f accumulator.
using AccFn = std::function<RymResult(const void* s1, const void* s2, const uint8_t* m, float* acc)>;

// Wraps one accumulation call in a benchmark. floatSource decides what the untyped s1 and s2 point
// to, so it must agree with the cast (U8 or F32) and the source step that fn uses; the compiler
// cannot check this.
void RegisterAccumulate(const std::string& name, bool floatSource, AccFn fn) {
  // The lambda holds fn by value because the benchmark runs after this function has returned, when
  // a reference to the parameter would dangle.
  rymbench::RegisterOnTargets(name, "1920x1080", [floatSource, fn](benchmark::State& state) {
    const std::vector<uint8_t>& a8 = Camera();
    const std::vector<uint8_t>& b8 = CameraShifted();
    // Both sources are widened to float before timing, whichever type the case uses, so conversion
    // cost stays out of the loop.
    const std::vector<float> a32(a8.begin(), a8.end()), b32(b8.begin(), b8.end());
    std::vector<float> acc(a8.size(), 0.0f);
    // The accumulator starts from non-zero values, for example 200 * 0.75 = 150. It is not
    // refilled between iterations, so each call works on what the previous one left.
    for (size_t i = 0; i < acc.size(); ++i) acc[i] = float(b8[i]) * 0.75f;
    // One arm needs the cast because float and uint8_t pointers have no common type; the other arm
    // then converts to const void* by itself.
    const void* s1 = floatSource ? static_cast<const void*>(a32.data()) : a8.data();
    const void* s2 = floatSource ? static_cast<const void*>(b32.data()) : b8.data();
    for (auto _ : state) {
      if (fn(s1, s2, Mask().data(), acc.data()) != rymOk) {
        state.SkipWithError("call failed");
        // SkipWithError only marks the run as failed and does not leave the loop, hence the break.
        break;
      }
      benchmark::DoNotOptimize(acc.data());
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
  });
}

const uint8_t* U8(const void* p) { return static_cast<const uint8_t*>(p); }
const float* F32(const void* p) { return static_cast<const float*>(p); }

void RegisterAccumulateCases() {
  // Steps are in bytes: 1920 for 8u rows and masks, 7680 for 32f rows. Being constexpr and used
  // only by value, these constants can be read in the lambdas below without a capture.
  constexpr int s8 = kW, s32 = 4 * kW;
  constexpr float kAlpha = 0.05f;
  RegisterAccumulate("add_8u32f", false, [](const void* a, const void*, const uint8_t*, float* acc) {
    return rymiAdd_8u32f_C1IR(U8(a), s8, acc, s32, kRoi);
  });
  RegisterAccumulate("square_8u32f", false, [](const void* a, const void*, const uint8_t*, float* acc) {
    return rymiAddSquare_8u32f_C1IR(U8(a), s8, acc, s32, kRoi);
  });
  // The masked forms take one mask byte per pixel, so the mask has the same step as the 8u source.
  RegisterAccumulate("squareM_8u32f", false, [](const void* a, const void*, const uint8_t* m, float* acc) {
    return rymiAddSquare_8u32f_C1IMR(U8(a), s8, m, s8, acc, s32, kRoi);
  });
  RegisterAccumulate("product_8u32f", false, [](const void* a, const void* b, const uint8_t*, float* acc) {
    return rymiAddProduct_8u32f_C1IR(U8(a), s8, U8(b), s8, acc, s32, kRoi);
  });
  RegisterAccumulate("productM_8u32f", false, [](const void* a, const void* b, const uint8_t* m, float* acc) {
    return rymiAddProduct_8u32f_C1IMR(U8(a), s8, U8(b), s8, m, s8, acc, s32, kRoi);
  });
  RegisterAccumulate("weighted_8u32f", false, [](const void* a, const void*, const uint8_t*, float* acc) {
    return rymiAddWeighted_8u32f_C1IR(U8(a), s8, acc, s32, kRoi, kAlpha);
  });
  RegisterAccumulate("weightedM_8u32f", false, [](const void* a, const void*, const uint8_t* m, float* acc) {
    return rymiAddWeighted_8u32f_C1IMR(U8(a), s8, m, s8, acc, s32, kRoi, kAlpha);
  });
  // Passing true switches s1 to the float copy, so this case and the next read it through F32 with
  // the 32f step.
  RegisterAccumulate("square_32f", true, [](const void* a, const void*, const uint8_t*, float* acc) {
    return rymiAddSquare_32f_C1IR(F32(a), s32, acc, s32, kRoi);
  });
  RegisterAccumulate("weighted_32f", true, [](const void* a, const void*, const uint8_t*, float* acc) {
    return rymiAddWeighted_32f_C1IR(F32(a), s32, acc, s32, kRoi, kAlpha);
  });
}

// Bordered flat-mask dilation or erosion with a full mask of the given size.
template <typename T>
void RegisterMorph(const std::string& name, RymSize32 ms, bool dilate) {
  // T selects the library form: one byte means 8u, and any other type goes to the 16u calls, so
  // only uint8_t and uint16_t fit.
  rymbench::RegisterOnTargets(name, "1920x1080", [ms, dilate](benchmark::State& state) {
    const std::vector<uint8_t>& cam = Camera();
    std::vector<T> src(cam.size()), dst(cam.size());
    // For 16u, multiplying by 257 spreads 0..255 over 0..65535, and subtracting the low six bits
    // of the index varies the low byte. A pixel of 200 at i = 5 gives 51400 - 5 = 51395.
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(sizeof(T) == 1 ? cam[i] : cam[i] * 257 - (i & 63));
    const std::vector<uint8_t> mask(size_t(ms.width) * ms.height, 1);
    int specSize = 0, bufSize = 0;
    // A plain conditional is enough here, since neither size query takes a T pointer and both arms
    // compile for either type.
    RymResult r = sizeof(T) == 1 ? rymiMorphologyBorderGetSize_8u_C1R(kRoi, ms, &specSize, &bufSize)
                                 : rymiMorphologyBorderGetSize_16u_C1R(kRoi, ms, &specSize, &bufSize);
    // At least one byte is allocated, so a zero or negative size neither becomes a huge unsigned
    // length nor leaves an empty vector.
    std::vector<uint8_t> spec(size_t(specSize > 0 ? specSize : 1)), buf(size_t(bufSize > 0 ? bufSize : 1));
    auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
    // Init runs only after a successful size query, and r keeps the first error, so the single
    // check below covers both calls.
    if (r == rymOk)
      r = sizeof(T) == 1 ? rymiMorphologyBorderInit_8u_C1R(kRoi, mask.data(), ms, sp, buf.data())
                         : rymiMorphologyBorderInit_16u_C1R(kRoi, mask.data(), ms, sp, buf.data());
    if (r != rymOk) {
      state.SkipWithError("init failed");
      return;
    }
    // The step is in bytes: 1920 for 8u, 3840 for 16u.
    const int step = int(kW * sizeof(T));
    for (auto _ : state) {
      // This choice must be made with if constexpr: src.data() is a T pointer, and the calls for
      // the other element type would not compile with it.
      if constexpr (sizeof(T) == 1) {
        r = dilate ? rymiDilateBorder_8u_C1R(src.data(), step, dst.data(), step, kRoi, rymBorderReplicate, 0, sp,
                                             buf.data())
                   : rymiErodeBorder_8u_C1R(src.data(), step, dst.data(), step, kRoi, rymBorderReplicate, 0, sp,
                                            buf.data());
      } else {
        r = dilate ? rymiDilateBorder_16u_C1R(src.data(), step, dst.data(), step, kRoi, rymBorderReplicate, 0, sp,
                                              buf.data())
                   : rymiErodeBorder_16u_C1R(src.data(), step, dst.data(), step, kRoi, rymBorderReplicate, 0, sp,
                                             buf.data());
      }
      if (r != rymOk) {
        state.SkipWithError("call failed");
        break;
      }
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    // Items are pixels, not bytes, so 8u and 16u rates can be compared directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
  });
}

void RegisterGradient5x5() {
  rymbench::RegisterOnTargets("gradient5x5_8u", "1920x1080", [](benchmark::State& state) {
    const std::vector<uint8_t>& src = Camera();
    std::vector<uint8_t> dst(src.size());
    const RymSize32 ms{5, 5};
    // The 25 entries are the full 5x5 mask and have to change together with ms.
    const std::vector<uint8_t> mask(25, 1);
    int specSize = 0, bufSize = 0;
    rymiMorphAdvGetSize_8u_C1R(kRoi, ms, &specSize, &bufSize);
    std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buf(static_cast<size_t>(bufSize));
    // The gradient has its own spec type and its own size and init calls, so a spec made by
    // RegisterMorph's calls cannot be passed here.
    auto* sp = reinterpret_cast<RymMorphAdvSpec*>(spec.data());
    rymiMorphAdvInit_8u_C1R(kRoi, mask.data(), ms, sp, buf.data());
    for (auto _ : state) {
      if (rymiMorphGradientBorder_8u_C1R(src.data(), kW, dst.data(), kW, kRoi, rymBorderReplicate, 0, sp,
                                         buf.data()) != rymOk) {
        state.SkipWithError("call failed");
        break;
      }
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
  });
}

// The floor: a copy of the bytes a pass writes (the target does not change it).
void RegisterCopy(const std::string& name, size_t bytes) {
  // The copy counts pixels like the other cases although it moves bytes, so its rate can be set
  // beside that of a pass writing the same element size.
  rymbench::RegisterOnTargets(name, "1920x1080", [bytes](benchmark::State& state) {
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
      std::memcpy(b.data(), a.data(), bytes);
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
  });
}

}  // namespace

// All cases are registered before RunTargetRatios is called. The copies cover 8294400, 4147200 and
// 2073600 bytes, matching the 32f, 16u and 8u destinations.
int main(int argc, char** argv) {
  rymbench::RegisterReference();
  RegisterCopy("copy_32f", size_t(kW) * kH * 4);
  RegisterCopy("copy_16u", size_t(kW) * kH * 2);
  RegisterCopy("copy_8u", size_t(kW) * kH);
  RegisterAccumulateCases();
  // RymSize32 is width first, so {1, 5} is the one-column, five-row mask.
  RegisterMorph<uint8_t>("dilate1x5_8u", RymSize32{1, 5}, true);
  RegisterMorph<uint8_t>("erode1x5_8u", RymSize32{1, 5}, false);
  RegisterMorph<uint8_t>("dilate3x3_8u", RymSize32{3, 3}, true);
  RegisterMorph<uint8_t>("erode3x3_8u", RymSize32{3, 3}, false);
  RegisterMorph<uint16_t>("dilate3x3_16u", RymSize32{3, 3}, true);
  RegisterMorph<uint16_t>("erode3x3_16u", RymSize32{3, 3}, false);
  RegisterGradient5x5();
  return rymbench::RunTargetRatios(argc, argv);
}
