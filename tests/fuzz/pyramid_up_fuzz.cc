// Pyramid layer-up, every type and channel count, under random regions, kernels, rates, steps
// and sources no larger than the spec's region: the spec built in exactly the reported bytes,
// every image exactly as large as its arguments claim, each result against the tests' model,
// and a destination outside the up range, a short step or a refused Init writing nothing; now
// and then a region just past the size query's limit, which the query and Init refuse.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fuzz_support.h"
#include "pyramid/levels/level_sizes.h"
#include "pyramid/up/layer_up_reference.h"

namespace {

template <typename T, int C>
struct Api;
#define RYM_UP_API(T, E, L, CH)                                        \
  template <>                                                          \
  struct Api<E, CH> {                                                  \
    static constexpr auto getSize = rymiPyramidLayerUpGetSize_##T##_##L; \
    static constexpr auto init = rymiPyramidLayerUpInit_##T##_##L;       \
    static constexpr auto run = rymiPyramidLayerUp_##T##_##L;            \
  };
RYM_UP_API(8u, uint8_t, C1R, 1)
RYM_UP_API(8u, uint8_t, C3R, 3)
RYM_UP_API(16u, uint16_t, C1R, 1)
RYM_UP_API(16u, uint16_t, C3R, 3)
RYM_UP_API(32f, float, C1R, 1)
RYM_UP_API(32f, float, C3R, 3)
#undef RYM_UP_API

// A region just past the largest the query takes for a rate and kernel: refused by the query
// and by Init, which writes neither the spec pointer nor a block no call may touch, and reads
// no tap.
template <typename T, int C, typename Tap>
void PastLimit(rymfuzz::Input& in, int k) {
  const float rate = in.Pick<float>({2.0f, 1.5f, 1.0000001f, 10.0f});
  int specBytes = 0;
  const RymSize32 region =
      rymfuzz::PastLimit(in, [&](RymSize32 r) { return Api<T, C>::getSize(r, rate, k, &specBytes) == rymOk; });
  if (region.width == 0) return;
  RYM_FUZZ_CHECK((Api<T, C>::getSize(region, rate, k, &specBytes) == rymErrSizeOverLimit), "query at %dx%d",
                 region.width, region.height);
  rymfuzz::Untouchable taps(k * int(sizeof(Tap)), 1), mem(1 << 16, 1);
  RymPyramidLayerUpSpec* spec = nullptr;
  const RymResult st = Api<T, C>::init(&spec, region, rate, taps.as<Tap>(), k, 2, mem.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit && spec == nullptr, "Init at %dx%d rate %.9g k %d past the query's limit: %d",
                 region.width, region.height, double(rate), k, int(st));
}

template <typename T, int C>
void Case(rymfuzz::Input& in) {
  using Tap = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;
  const int k = 2 * int(in.Int(1, 8)) + 1;
  if (in.OneIn(16)) {
    PastLimit<T, C, Tap>(in, k);
    return;
  }
  const RymSize32 region{int(in.Int(1, 40)), int(in.Int(1, 40))};
  const float rate = in.Pick<float>({2.0f, 1.5f, 3.0f, 1.01f, 2.5f, 5.0f, 10.0f, 1.0000001f,
                                     1.0f + float(in.Int(1, 9000)) / 1000.0f});
  int specBytes = 0;
  RYM_FUZZ_CHECK((Api<T, C>::getSize(region, rate, k, &specBytes) == rymOk), "getsize");
  std::vector<Tap> taps(static_cast<size_t>(k));
  const bool symmetric = !in.OneIn(8);
  for (int j = 0; j <= k / 2; ++j) {
    const Tap v = std::is_same_v<T, float> ? Tap(in.Int(-8, 64)) : Tap(in.Int(-300, 3000));
    taps[size_t(j)] = v;
    taps[size_t(k - 1 - j)] = symmetric ? v : Tap(in.Int(-8, 64));
  }
  rymfuzz::Exact specMem(size_t(specBytes), size_t(in.Int(0, 15)));
  RymPyramidLayerUpSpec* spec = nullptr;
  if (in.OneIn(16)) {  // a refused mode writes nothing
    const std::vector<uint8_t> before = specMem.Bytes();
    RYM_FUZZ_CHECK((Api<T, C>::init(&spec, region, rate, taps.data(), k, int(in.Int(0, 1)), specMem.data()) ==
                    rymErrBadArgument),
                   "mode");
    RYM_FUZZ_CHECK(specMem.Bytes() == before && spec == nullptr, "init wrote on error");
    return;
  }
  const RymResult ir = Api<T, C>::init(&spec, region, rate, taps.data(), k, 2, specMem.data());
  RYM_FUZZ_CHECK(ir == rymOk || ir == rymWarnKernelNotSymmetric, "init %d", int(ir));

  const RymSize32 src{int(in.Int(1, region.width)), int(in.Int(1, region.height))};
  const rym::SideRange uw = rym::PyramidUpSide(src.width, rate), uh = rym::PyramidUpSide(src.height, rate);
  RymSize32 lo{-1, -1}, hi{-1, -1};
  RYM_FUZZ_CHECK(rymiGetPyramidUpROI(src, &lo, &hi, rate) == rymOk && lo.width == uw.smallest &&
                     lo.height == uh.smallest && hi.width == uw.largest && hi.height == uh.largest,
                 "up range of %dx%d at rate %g", src.width, src.height, double(rate));
  const RymSize32 dst{int(in.Int(uw.smallest, uw.largest)), int(in.Int(uh.smallest, uh.largest))};
  const int64_t es = sizeof(T);
  const int srcStep = int((src.width * C + in.Int(0, 3)) * es);
  const int dstStep = int((dst.width * C + in.Int(0, 3)) * es);
  rymfuzz::Exact srcMem(size_t((src.height - 1) * int64_t(srcStep) + src.width * C * es));
  auto values = in.ValueSource<T>(0, std::is_same_v<T, float> ? 4096.0 : double(std::numeric_limits<T>::max()));
  std::vector<T> model;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width * C; ++x) {
      const T v = values();
      std::memcpy(srcMem.data() + y * int64_t(srcStep) + x * es, &v, sizeof v);
      model.push_back(v);
    }
  rymfuzz::Exact dstMem(size_t((dst.height - 1) * int64_t(dstStep) + dst.width * C * es), 0, 0x5C);
  const T* s = reinterpret_cast<const T*>(srcMem.data());
  T* d = reinterpret_cast<T*>(dstMem.data());

  if (in.OneIn(8)) {  // one past the up range, or a destination step one byte short
    const std::vector<uint8_t> before = dstMem.Bytes();
    const bool past = in.OneIn(2);
    const RymSize32 wrong = past ? RymSize32{dst.width, int(uh.largest) + 1} : dst;
    const int step = past ? dstStep : int(dst.width * C * es - 1);
    RYM_FUZZ_CHECK((Api<T, C>::run(s, srcStep, src, d, step, wrong, spec) == (past ? rymErrBadSize : rymErrBadStep)),
                   "refusal");
    RYM_FUZZ_CHECK(dstMem.Bytes() == before, "written on error");
    return;
  }
  RYM_FUZZ_CHECK((Api<T, C>::run(s, srcStep, src, d, dstStep, dst, spec) == rymOk), "run");
  RymPyramidLayerUpSpec header;  // the header may sit at any address
  std::memcpy(&header, specMem.data(), sizeof header);
  std::vector<float> stored(static_cast<size_t>(k));
  for (int j = 0; j < k; ++j) {
    Tap t;
    std::memcpy(&t, static_cast<const uint8_t*>(header.kernel) + j * sizeof(Tap), sizeof t);
    stored[size_t(j)] = float(t);
  }
  const std::vector<T> expected = rymtest::RefLayerUp<T>(model, src.width, src.height, C, dst.width, dst.height, stored, rate);
  for (int y = 0; y < dst.height; ++y) {
    const int64_t diff = rymfuzz::FirstDifference(dstMem.data() + y * int64_t(dstStep),
                                                  expected.data() + size_t(y) * dst.width * C, size_t(dst.width * C * es));
    RYM_FUZZ_CHECK(diff < 0, "row %d byte %lld: %dx%d to %dx%d of region %dx%d, k %d, rate %.9g", y, (long long)diff,
                   src.width, src.height, dst.width, dst.height, region.width, region.height, k, double(rate));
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
