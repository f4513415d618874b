// Compound morphology, bordered forms (opening, closing, top-hat, black-hat, gradient; 8u C1,
// C3, C4, 16u, 16s, 32f C1, C3, C4) under random regions, masks (odd, even, sparse, empty),
// border words and values: every accepted call against the tests' two plain passes, sources
// readable only where the region and the first pass's in-memory sides reach, nothing written
// outside the destination region, spec and work buffer exactly as large as the size query
// says, on a dispatch target the input picks; in-place opening and closing as out of place;
// refused words and in-place hats leave the destination as it was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "morphology/advanced/advanced_harness.h"

namespace {

using advtest::AdvApi;
using advtest::Op;
using advtest::Plane;
using rymfuzz::Exact;
using rymfuzz::Input;

// The op's result over the region from the plain passes (the second pass makes up the
// intermediate's outside by the word's rule, or the neutral one).
template <typename T>
std::vector<T> Expected(Op op, const Plane<T>& src, int w, int h, const std::vector<uint8_t>& mask, int mw, int mh,
                        int word, const T* value) {
  const advtest::OddMask first = advtest::Pad(mask, mw, mh, false);
  const advtest::OddMask turned = advtest::Pad(advtest::Turn(mask), mw, mh, true);
  const int kind = word & 15, rule1 = word == 0xF0 ? 1 : kind, rule2 = advtest::RuleOk(kind) ? kind : 5;
  const bool isFloat = std::is_same_v<T, float>;
  auto pass = [&](const Plane<T>& in, const advtest::OddMask& mk, int rule, bool dilate) {
    return advtest::RefPass(in, 0, w, 0, h, mk, rule, value, dilate);
  };
  if (op == advtest::kGradient) {
    const Plane<T> d = pass(src, first, rule1, true), e = pass(src, first, rule1, false);
    std::vector<T> out(d.v.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = advtest::Difference(d.v[i], e.v[i], isFloat);
    return out;
  }
  const bool openLike = op == advtest::kOpen || op == advtest::kTophat;
  const Plane<T> mid = pass(src, first, rule1, !openLike);
  return advtest::FinishHat(op, src, pass(mid, turned, rule2, openLike), isFloat);
}

template <typename T, int C>
void Run(Input& in) {
  const Op op = advtest::kOps[in.Int(0, 4)];
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 24));
  const int mw = int(in.Int(1, 6)), mh = int(in.Int(1, 6));
  std::vector<uint8_t> mask(size_t(mw) * mh);
  const int density = int(in.Int(0, 4));  // 0: every byte set; 4: mostly clear
  for (uint8_t& b : mask) b = density == 0 || in.Int(0, 4) >= density ? uint8_t(in.Int(1, 255)) : 0;
  // Accepted words: the gradient takes rules 1, 3, 6 with side flags, or 0xF0; the others also
  // rule 5 and the bits 0x100 to 0x800.
  int word;
  if (in.OneIn(8)) {
    word = 0xF0;
  } else if (op == advtest::kGradient) {
    word = in.Pick<int>({1, 3, 6}) | (int(in.Byte()) & 0xF0);
  } else {
    word = in.Pick<int>({1, 3, 5, 6}) | (int(in.Byte()) & 0xF0) | (in.OneIn(4) ? int(in.Int(1, 15)) << 8 : 0);
  }
  RymResult expect = rymOk;
  if (in.OneIn(12)) {
    word = in.Pick<int>({0, 2, 4, 7, 0x1000, -1, 0x30});
    expect = rymErrBadBorder;
  }
  const bool inPlace = in.OneIn(8);
  if (inPlace && expect == rymOk && op != advtest::kOpen && op != advtest::kClose) expect = rymErrInPlace;

  rymtest::Rng rng(in.Bits32());
  const morphtest::Reach reach = expect == rymOk ? morphtest::ReachOf(word, mw, mh) : morphtest::Reach{};
  morphtest::Canvas<T> src(w, h, C, 4, reach, rng);
  morphtest::Target<T> dst(w, h, C);
  T value[4];
  for (T& v : value) v = rng.Value<T>();

  int specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK((AdvApi<T, C>::GetSize(RymSize32{w, h}, RymSize32{mw, mh}, &specSize, &bufSize)) == rymOk,
                 "MorphAdvGetSize refused %dx%d mask %dx%d", w, h, mw, mh);
  Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
  auto* sp = reinterpret_cast<RymMorphAdvSpec*>(spec.data());
  {
    Exact initBuf(size_t(bufSize), size_t(in.Int(0, 15)));
    RYM_FUZZ_CHECK((AdvApi<T, C>::Init(RymSize32{w, h}, mask.data(), RymSize32{mw, mh}, sp, initBuf.data())) == rymOk,
                   "MorphAdvInit refused %dx%d mask %dx%d", w, h, mw, mh);
  }
  // The expected pixels come from the source as it is before an in-place call overwrites it.
  const std::vector<T> want = expect == rymOk
                                  ? Expected<T>(op, advtest::FromCanvas(src, w, h, C, reach), w, h, mask, mw, mh,
                                                word, value)
                                  : std::vector<T>();
  std::vector<T> before;
  if (inPlace)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < C; ++k) before.push_back(src.at(x, y, k));
  const std::vector<uint8_t> dstBefore = dst.Bytes();

  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    T* out = inPlace ? src.roi() : dst.roi();
    const int outStep = int(inPlace ? src.step() : dst.step());
    got = AdvApi<T, C>::Border(op, src.roi(), int(src.step()), out, outStep, RymSize32{w, h}, word, value, sp,
                               buf.data());
  }
  const char* what = advtest::OpName(op);
  RYM_FUZZ_CHECK(got == expect, "%s C%d elem %d %dx%d mask %dx%d word 0x%X%s on %s: status %d, expected %d", what, C,
                 int(sizeof(T)), w, h, mw, mh, word, inPlace ? " in place" : "", target, int(got), int(expect));
  RYM_FUZZ_CHECK(dst.Untouched(), "%s on %s wrote outside the destination region", what, target);
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == dstBefore, "%s: status %d, yet the destination changed", what, int(got));
    if (inPlace) {
      size_t i = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < C; ++k, ++i) {
            const T v = src.at(x, y, k);
            RYM_FUZZ_CHECK(std::memcmp(&v, &before[i], sizeof(T)) == 0, "%s: status %d, yet the image changed", what,
                           int(got));
          }
    }
    return;
  }
  size_t i = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < C; ++k, ++i) {
        const T have = inPlace ? src.at(x, y, k) : dst.at(x, y, k);
        RYM_FUZZ_CHECK(std::memcmp(&have, &want[i], sizeof(T)) == 0,
                       "%s C%d elem %d %dx%d mask %dx%d word 0x%X%s on %s: (%d,%d,%d) is %g, the reference %g", what,
                       C, int(sizeof(T)), w, h, mw, mh, word, inPlace ? " in place" : "", target, x, y, k,
                       double(have), double(want[i]));
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 7)) {
    case 0: Run<uint8_t, 1>(in); break;
    case 1: Run<uint8_t, 3>(in); break;
    case 2: Run<uint8_t, 4>(in); break;
    case 3: Run<uint16_t, 1>(in); break;
    case 4: Run<int16_t, 1>(in); break;
    case 5: Run<float, 1>(in); break;
    case 6: Run<float, 3>(in); break;
    default: Run<float, 4>(in); break;
  }
  return 0;
}
