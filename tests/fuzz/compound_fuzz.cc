// Compound morphology, bordered and 64-bit-size forms (opening, closing, top-hat, black-hat,
// gradient; 8u C1, C3, C4, 16u, 16s, 32f C1, C3, C4) under random regions, masks (odd, even,
// sparse, empty), border words, modes and values: every call against the tests' two plain
// passes and the word rules of each form, sources readable only where the region and the
// sides in memory reach, nothing written outside the destination region, spec and work
// buffer exactly as large as the size queries say, on a dispatch target the input picks;
// in-place opening and closing as out of place; refused words and in-place hats leave the
// destination as it was.
#include <cstdint>
#include <cstring>
#include <functional>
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
  // Now and then a region tall enough for the full-rectangle opening and closing to run in bands.
  const int w = int(in.Int(1, 40)), h = int(in.OneIn(8) ? in.Int(129, 200) : in.Int(1, 24));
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


// The 64-bit-size forms: the status and, when accepted, the pixels a word and mode give (the
// first pass widened by the second mask's reach over the sides in memory; 16s and 32f hats
// raised to 0; mode 1 takes the mask itself in the second pass).
template <typename T>
struct LargeOutcome {
  RymResult status = rymOk;
  morphtest::Reach reach;
  std::function<std::vector<T>(const morphtest::Canvas<T>&)> pixels;
};

template <typename T>
LargeOutcome<T> ExpectLarge(Op op, int w, int h, int c, const std::vector<uint8_t>& mask, int mw, int mh, int word,
                            int mode, const T* value) {
  LargeOutcome<T> o;
  int kind = word & 15;
  const int sides = word & 0xF0, high = word & 0xF00;
  if (!advtest::RuleOk(kind)) {
    if (high || sides != 0xF0) return {rymErrBadBorder, {}, {}};
    kind = 5;
  }
  const advtest::OddMask first = advtest::Pad(mask, mw, mh, false);
  const advtest::OddMask second = mode ? first : advtest::Pad(advtest::Turn(mask), mw, mh, true);
  const int r1x = first.w / 2, r1y = first.h / 2;
  if (op == advtest::kGradient) {
    const int g = word & 0xFF;
    if (!advtest::RuleOk(g & 15) && g != 0xF0) return {rymErrBadBorder, {}, {}};
    const bool all = (g & 0xF0) == 0xF0;
    o.reach = morphtest::Reach{(all || (g & 0x40)) ? r1x : 0, (all || (g & 0x80)) ? r1x : 0,
                               (all || (g & 0x10)) ? r1y : 0, (all || (g & 0x20)) ? r1y : 0};
    const int rule = g == 0xF0 ? 1 : (g & 15);
    const morphtest::Reach reach = o.reach;
    o.pixels = [=](const morphtest::Canvas<T>& src) {
      const Plane<T> in = advtest::FromCanvas(src, w, h, c, reach);
      const Plane<T> d = advtest::RefPass(in, 0, w, 0, h, first, rule, value, true);
      const Plane<T> e = advtest::RefPass(in, 0, w, 0, h, first, rule, value, false);
      std::vector<T> out(d.v.size());
      for (size_t i = 0; i < out.size(); ++i) out[i] = advtest::Difference(d.v[i], e.v[i], false);
      return out;
    };
    return o;
  }
  const int ax = second.w / 2, ay = second.h / 2;
  const int left = (sides & 0x40) ? ax : 0, right = (sides & 0x80) ? ax : 0;
  const int top = (sides & 0x10) ? ay : 0, bottom = (sides & 0x20) ? ay : 0;
  auto reach1 = [&](int flag, int r) { return ((sides & flag) || high) ? r : 0; };
  o.reach = morphtest::Reach{left + reach1(0x40, r1x), right + reach1(0x80, r1x), top + reach1(0x10, r1y),
                             bottom + reach1(0x20, r1y)};
  const morphtest::Reach reach = o.reach;
  const bool openLike = op == advtest::kOpen || op == advtest::kTophat;
  o.pixels = [=](const morphtest::Canvas<T>& src) {
    const Plane<T> in = advtest::FromCanvas(src, w, h, c, reach);
    const Plane<T> mid = advtest::RefPass(in, -left, w + right, -top, h + bottom, first, kind, value, !openLike);
    const bool raise = std::is_same_v<T, float> || std::is_same_v<T, int16_t>;
    return advtest::FinishHat(op, in, advtest::RefPass(mid, 0, w, 0, h, second, kind, value, openLike), raise);
  };
  return o;
}

template <typename T, int C>
void RunLarge(Input& in) {
  const Op op = advtest::kOps[in.Int(0, 4)];
  // Now and then a region tall enough for the full-rectangle opening and closing to run in bands.
  const int w = int(in.Int(1, 40)), h = int(in.OneIn(8) ? in.Int(129, 200) : in.Int(1, 24));
  const int mw = int(in.Int(1, 6)), mh = int(in.Int(1, 6));
  std::vector<uint8_t> mask(size_t(mw) * mh);
  const int density = int(in.Int(0, 4));
  for (uint8_t& b : mask) b = density == 0 || in.Int(0, 4) >= density ? uint8_t(in.Int(1, 255)) : 0;
  const int word = in.OneIn(6) ? in.Pick<int>({0xF0, 0xF2, 0xF5, 0x1F0, 0x30, 0x1000, 0x0})
                               : in.Pick<int>({1, 3, 5, 6}) | (int(in.Byte()) & 0xF0) |
                                     (in.OneIn(4) ? int(in.Int(1, 15)) << 8 : 0);
  const int mode = int(in.Int(0, 1));
  rymtest::Rng rng(in.Bits32());
  T value[4];
  for (T& v : value) v = rng.Value<T>();
  const LargeOutcome<T> want = ExpectLarge<T>(op, w, h, C, mask, mw, mh, word, mode, value);
  morphtest::Canvas<T> src(w, h, C, 6, want.reach, rng);
  morphtest::Target<T> dst(w, h, C);
  const RymSize64 roi{w, h}, ms{mw, mh};
  const int type = morphtest::ElemTypeOf<T>();
  int64_t specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK(rymiMorphGetSpecSize_L(&roi, &ms, type, C, &specSize) == rymOk, "MorphGetSpecSize_L refused");
  RYM_FUZZ_CHECK(rymiMorphGetBufferSize_L(&roi, &ms, type, C, &bufSize) == rymOk, "MorphGetBufferSize_L refused");
  Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
  auto* sp = reinterpret_cast<RymMorphSpec*>(spec.data());
  RYM_FUZZ_CHECK(rymiMorphInit_L(&roi, mask.data(), &ms, type, C, sp) == rymOk, "MorphInit_L refused");
  RYM_FUZZ_CHECK(rymiMorphSetMode_L(mode, sp) == rymOk, "MorphSetMode_L refused %d", mode);
  const std::vector<uint8_t> before = dst.Bytes();
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = AdvApi<T, C>::Large(op, src.roi(), src.step(), dst.roi(), dst.step(), &roi, word, value, sp, buf.data());
  }
  const char* what = advtest::OpName(op);
  RYM_FUZZ_CHECK(got == want.status, "%s_L C%d elem %d %dx%d mask %dx%d word 0x%X mode %d on %s: status %d, expected %d",
                 what, C, int(sizeof(T)), w, h, mw, mh, word, mode, target, int(got), int(want.status));
  RYM_FUZZ_CHECK(dst.Untouched(), "%s_L on %s wrote outside the destination region", what, target);
  if (got != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == before, "%s_L: status %d, yet the destination changed", what, int(got));
    return;
  }
  const std::vector<T> px = want.pixels(src);
  size_t i = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < C; ++k, ++i) {
        const T have = dst.at(x, y, k);
        RYM_FUZZ_CHECK(std::memcmp(&have, &px[i], sizeof(T)) == 0,
                       "%s_L C%d elem %d %dx%d mask %dx%d word 0x%X mode %d on %s: (%d,%d,%d) is %g, the reference %g",
                       what, C, int(sizeof(T)), w, h, mw, mh, word, mode, target, x, y, k, double(have),
                       double(px[i]));
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const bool large = in.OneIn(3);
  switch (in.Int(0, 7)) {
    case 0: large ? RunLarge<uint8_t, 1>(in) : Run<uint8_t, 1>(in); break;
    case 1: large ? RunLarge<uint8_t, 3>(in) : Run<uint8_t, 3>(in); break;
    case 2: large ? RunLarge<uint8_t, 4>(in) : Run<uint8_t, 4>(in); break;
    case 3: large ? RunLarge<uint16_t, 1>(in) : Run<uint16_t, 1>(in); break;
    case 4: large ? RunLarge<int16_t, 1>(in) : Run<int16_t, 1>(in); break;
    case 5: large ? RunLarge<float, 1>(in) : Run<float, 1>(in); break;
    case 6: large ? RunLarge<float, 3>(in) : Run<float, 3>(in); break;
    default: large ? RunLarge<float, 4>(in) : Run<float, 4>(in); break;
  }
  return 0;
}
