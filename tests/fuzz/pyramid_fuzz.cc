// Pyramid layer-down, 8u, 16u and 32f, one and three channels (8u: the fused rate-2 pass and
// the general one), under random regions, kernels, rates, steps and sources no larger than the
// spec's region: the spec built in exactly the reported bytes, every image exactly as large as
// its arguments claim, each result against the tests' model, and a destination that is not the
// next level refused with nothing written.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "pyramid/down/layer_down_api.h"
#include "pyramid/down/layer_down_model.h"
#include "pyramid/levels/level_sizes.h"

namespace {

template <typename T, int C>
using Api = layerdowntest::LayerDownApi<T, C>;

template <typename T, int C>
void Case(rymfuzz::Input& in) {
  using Tap = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;
  // 8u: five taps at rates about 2 half the time, which the fused rate-2 pass takes.
  constexpr bool k8u = std::is_same_v<T, uint8_t>;
  const int k = k8u && in.OneIn(2) ? 5 : 2 * int(in.Int(1, 8)) + 1;
  const RymSize32 region{int(in.Int(1, 48)), int(in.Int(1, 48))};
  const float rate = k8u && in.OneIn(2) ? in.Pick<float>({2.0f, 1.99999f, 2.00001f})
                                        : in.Pick<float>({2.0f, 1.5f, 3.0f, 1.9999999f, 2.00001f, 2.0001f, 1.0001f,
                                                          10.0f, 1.0f + float(in.Int(1, 9000)) / 1000.0f});
  int specBytes = 0, bufBytes = 0;
  RYM_FUZZ_CHECK((Api<T, C>::getSize(region, rate, k, &specBytes, &bufBytes) == rymOk), "getsize");
  std::vector<Tap> taps(static_cast<size_t>(k));
  for (auto& t : taps) t = std::is_same_v<T, float> ? Tap(in.Int(-8, 64)) : Tap(in.Int(-300, 3000));
  rymfuzz::Exact specMem(size_t(specBytes), size_t(in.Int(0, 15)));
  rymfuzz::Exact buf(static_cast<size_t>(bufBytes));
  RymPyramidLayerDownSpec* spec = nullptr;
  const RymResult ir = Api<T, C>::init(&spec, region, rate, taps.data(), k, 2, specMem.data(), buf.data());
  RYM_FUZZ_CHECK(ir == rymOk || ir == rymWarnKernelNotSymmetric, "init %d", int(ir));

  const RymSize32 src{int(in.Int(1, region.width)), int(in.Int(1, region.height))};
  const RymSize32 dst = rym::PyramidDownSize(src, rate);
  RymSize32 queried{-1, -1};
  RYM_FUZZ_CHECK(rymiGetPyramidDownROI(src, &queried, rate) == rymOk && queried.width == dst.width &&
                     queried.height == dst.height,
                 "down size of %dx%d at rate %g", src.width, src.height, double(rate));
  const int64_t es = sizeof(T);
  const int srcStep = int((src.width * C + in.Int(0, 3)) * es);
  const int dstStep = int((dst.width * C + in.Int(0, 3)) * es);
  rymfuzz::Exact srcMem(size_t((src.height - 1) * int64_t(srcStep) + src.width * C * es));
  auto values = in.ValueSource<T>(0, std::is_same_v<T, float> ? 4096.0 : k8u ? 255.0 : 65535.0);
  rymref::Source<T> model{src.width, src.height, C, {}};
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width * C; ++x) {
      const T v = values();
      std::memcpy(srcMem.data() + y * int64_t(srcStep) + x * es, &v, sizeof v);
      model.px.push_back(v);
    }
  rymfuzz::Exact dstMem(size_t((dst.height - 1) * int64_t(dstStep) + dst.width * C * es), 0, 0x5C);
  const T* s = reinterpret_cast<const T*>(srcMem.data());
  T* d = reinterpret_cast<T*>(dstMem.data());

  if (in.OneIn(8)) {
    const RymSize32 wrong{dst.width, dst.height + 1};
    const std::vector<uint8_t> before = dstMem.Bytes();
    RYM_FUZZ_CHECK((Api<T, C>::run(s, srcStep, src, d, dstStep, wrong, spec) == rymErrBadSize), "wrong level");
    RYM_FUZZ_CHECK(dstMem.Bytes() == before, "written on error");
    return;
  }
  RYM_FUZZ_CHECK((Api<T, C>::run(s, srcStep, src, d, dstStep, dst, spec) == rymOk), "run");
  std::vector<Tap> copy(static_cast<size_t>(k));
  RymPyramidLayerDownSpec header;  // the header may sit at any address
  std::memcpy(&header, specMem.data(), sizeof header);
  std::memcpy(copy.data(), header.kernel, copy.size() * sizeof(Tap));
  const std::vector<T> expected = rymref::ModelDown(model, copy, dst, rate);
  for (int y = 0; y < dst.height; ++y) {
    const int64_t diff = rymfuzz::FirstDifference(dstMem.data() + y * int64_t(dstStep),
                                                  expected.data() + size_t(y) * dst.width * C, size_t(dst.width * C * es));
    RYM_FUZZ_CHECK(diff < 0, "row %d byte %lld: %dx%d of region %dx%d, k %d, rate %g", y, (long long)diff, src.width,
                   src.height, region.width, region.height, k, double(rate));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rymfuzz::Input in(data, size);
  rymfuzz::TargetScope target(in);
  switch (in.Int(0, 5)) {
    case 0: Case<uint8_t, 1>(in); break;
    case 1: Case<uint8_t, 3>(in); break;
    case 2: Case<uint16_t, 1>(in); break;
    case 3: Case<uint16_t, 3>(in); break;
    case 4: Case<float, 1>(in); break;
    default: Case<float, 3>(in); break;
  }
  return 0;
}
