// Flat-mask dilation and erosion, bordered and 64-bit-size forms, under random layouts, masks,
// border words, region sizes and values: every accepted call against the tests' padded
// reference, sources readable only where the region and its in-memory sides reach, nothing
// written outside the destination region, specs and work buffers exactly as large as the size
// queries say, on a dispatch target the input picks; now and then a region just past the size
// query's limit for the mask, which the query, Init and both operations refuse untouched.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "morphology/dilate_erode/morph_harness.h"

namespace {

using morphtest::Api;
using morphtest::Canvas;
using morphtest::Reach;
using morphtest::Target;
using rymfuzz::Exact;
using rymfuzz::Input;

struct Case {
  bool dilate, large;
  RymSize32 roi, mask;
  std::vector<uint8_t> maskBytes;
  int word;
};

// Border words the operations accept: rule 1, 3, 5 or 6 with any side flags, or all sides in
// memory.
int AcceptedWord(Input& in) {
  if (in.OneIn(8)) return 0xF0;
  return in.Pick<int>({1, 3, 5, 6}) | (int(in.Byte()) & 0xF0);
}

// A region just past the largest the query takes with the case's mask: refused by the query,
// by Init into blocks no call may touch, and by either operation over images of the claimed
// size with a spec built for a one-pixel region.
template <typename T, int C>
void PastLimit(Input& in, const Case& c) {
  int specSize = 0, bufSize = 0;
  const RymSize32 roi =
      rymfuzz::PastLimit(in, [&](RymSize32 r) { return Api<T, C>::GetSize(r, c.mask, &specSize, &bufSize) == rymOk; },
                         C * int(sizeof(T)));
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * C * int(sizeof(T));
  RYM_FUZZ_CHECK((Api<T, C>::GetSize(roi, c.mask, &specSize, &bufSize)) == rymErrSizeOverLimit,
                 "query at %dx%d, mask %dx%d", W, H, c.mask.width, c.mask.height);
  rymfuzz::Untouchable farSpec(1 << 16, 1), farBuf(1 << 16, 1);
  RymResult st = Api<T, C>::Init(roi, c.maskBytes.data(), c.mask, farSpec.as<RymMorphBorderSpec>(), farBuf.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "Init at %dx%d, mask %dx%d: %d", W, H, c.mask.width, c.mask.height,
                 int(st));
  RYM_FUZZ_CHECK((Api<T, C>::GetSize(RymSize32{1, 1}, c.mask, &specSize, &bufSize)) == rymOk, "query at 1x1");
  Exact spec{size_t(specSize)}, initBuf{size_t(bufSize)};
  auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
  RYM_FUZZ_CHECK((Api<T, C>::Init(RymSize32{1, 1}, c.maskBytes.data(), c.mask, sp, initBuf.data())) == rymOk,
                 "Init at 1x1");
  rymfuzz::Untouchable src(step, H), dst(step, H);
  const T value[C] = {};
  st = Api<T, C>::Border(c.dilate, src.as<T>(), step, dst.as<T>(), step, roi, rymBorderReplicate, value, sp,
                         farBuf.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "%s C%d elem %d at %dx%d, mask %dx%d past the query's limit: %d",
                 c.dilate ? "dilate" : "erode", C, int(sizeof(T)), W, H, c.mask.width, c.mask.height, int(st));
}

template <typename T, int C>
void Run(Input& in, const Case& c) {
  if (in.OneIn(16)) {
    PastLimit<T, C>(in, c);
    return;
  }
  rymtest::Rng rng(in.Bits32());
  const Reach reach = morphtest::ReachOf(c.word, c.mask.width, c.mask.height);
  Canvas<T> src(c.roi.width, c.roi.height, C, 8, reach, rng);
  Target<T> dst(c.roi.width, c.roi.height, C);
  T value[C];
  for (T& v : value) v = rng.Value<T>();

  RymResult got;
  const char* target;
  if (!c.large) {
    int specSize = 0, bufSize = 0;
    RYM_FUZZ_CHECK((Api<T, C>::GetSize(c.roi, c.mask, &specSize, &bufSize)) == rymOk, "GetSize refused a valid case");
    Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
    Exact initBuf(size_t(bufSize), size_t(in.Int(0, 15)));
    auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
    RYM_FUZZ_CHECK((Api<T, C>::Init(c.roi, c.maskBytes.data(), c.mask, sp, initBuf.data())) == rymOk,
                   "Init refused a valid case");
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = Api<T, C>::Border(c.dilate, src.roi(), int(src.step()), dst.roi(), int(dst.step()), c.roi, c.word, value,
                            sp, buf.data());
  } else {
    const RymSize64 roi64{c.roi.width, c.roi.height}, m64{c.mask.width, c.mask.height};
    int64_t specSize = 0, bufSize = 0;
    RYM_FUZZ_CHECK(rymiDilateGetSpecSize_L(&roi64, &m64, &specSize) == rymOk, "GetSpecSize_L refused a valid case");
    RYM_FUZZ_CHECK(rymiErodeGetBufferSize_L(&roi64, &m64, static_cast<RymElemType>(morphtest::ElemTypeOf<T>()), C, &bufSize) == rymOk,
                   "GetBufferSize_L refused a valid case");
    Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
    auto* sp = reinterpret_cast<RymDilateErodeSpec*>(spec.data());
    RYM_FUZZ_CHECK(rymiErodeInit_L(&roi64, c.maskBytes.data(), &m64, sp) == rymOk, "Init_L refused a valid case");
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = Api<T, C>::Large(c.dilate, src.roi(), src.step(), dst.roi(), dst.step(), &roi64, c.word, value, sp,
                           buf.data());
  }
  RYM_FUZZ_CHECK(got == rymOk, "%s%s C%d elem %d on %s: status %d for %dx%d, mask %dx%d, word 0x%X",
                 c.dilate ? "dilate" : "erode", c.large ? "_L" : "", C, int(sizeof(T)), target, int(got), c.roi.width,
                 c.roi.height, c.mask.width, c.mask.height, c.word);
  const std::vector<T> ref = morphtest::Reference(src, c.roi.width, c.roi.height, C, c.maskBytes, c.mask.width,
                                                  c.mask.height, c.word, value, c.dilate);
  for (int y = 0; y < c.roi.height; ++y)
    for (int x = 0; x < c.roi.width; ++x)
      for (int k = 0; k < C; ++k) {
        const T want = ref[(size_t(y) * c.roi.width + x) * C + k], have = dst.at(x, y, k);
        RYM_FUZZ_CHECK(std::memcmp(&want, &have, sizeof(T)) == 0,
                       "%s%s C%d elem %d on %s: (%d,%d,%d) is %g, the reference %g (%dx%d, mask %dx%d, word 0x%X)",
                       c.dilate ? "dilate" : "erode", c.large ? "_L" : "", C, int(sizeof(T)), target, x, y, k,
                       double(have), double(want), c.roi.width, c.roi.height, c.mask.width, c.mask.height, c.word);
      }
  RYM_FUZZ_CHECK(dst.Untouched(), "%s on %s wrote outside the destination region", c.dilate ? "dilate" : "erode",
                 target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Case c;
  const int layout = int(in.Int(0, 7));
  c.dilate = in.OneIn(2);
  c.large = in.OneIn(4);
  c.roi = RymSize32{int(in.Int(1, 48)), int(in.Int(1, 48))};
  c.mask = RymSize32{int(in.Int(1, 9)), int(in.Int(1, 9))};
  c.maskBytes.resize(size_t(c.mask.width) * size_t(c.mask.height));
  const int density = int(in.Int(0, 3));  // 0: every byte set, else about one in density + 1 clear
  for (uint8_t& b : c.maskBytes) b = density == 0 || in.Int(0, density) ? uint8_t(in.Int(1, 255)) : 0;
  c.word = AcceptedWord(in);
  switch (layout) {
    case 0: Run<uint8_t, 1>(in, c); break;
    case 1: Run<uint8_t, 3>(in, c); break;
    case 2: Run<uint8_t, 4>(in, c); break;
    case 3: Run<uint16_t, 1>(in, c); break;
    case 4: Run<int16_t, 1>(in, c); break;
    case 5: Run<float, 1>(in, c); break;
    case 6: Run<float, 3>(in, c); break;
    default: Run<float, 4>(in, c); break;
  }
  return 0;
}
