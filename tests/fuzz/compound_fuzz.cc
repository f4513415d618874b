// Compound morphology, bordered and 64-bit-size forms (opening, closing, top-hat, black-hat,
// gradient; 8u C1, C3, C4, 16u, 16s, 32f C1, C3, C4 and bit images) under random regions,
// masks (odd, even, sparse, empty), border words, modes and values: every call against the
// tests' two plain passes and the word rules of each form, sources readable only where the
// region and the sides in memory reach, nothing written outside the destination region, spec
// and work buffer exactly as large as the size queries say, on a dispatch target the input
// picks; in-place opening and closing as out of place; refused words and in-place hats leave
// the destination as it was. Bit images, at any bit offset and with steps down to the bytes a
// row holds, give the byte forms' results on 0 and 255 and leave every other bit as it was.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "morphology/advanced/advanced_harness.h"

namespace {

using advtest::AdvApi;
using advtest::Op;
using advtest::Plane;
using rymfuzz::Exact;
using rymfuzz::Input;

using advtest::Expected;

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
  std::function<std::vector<T>(const Plane<T>&)> pixels;  // from the region and its reach
};

template <typename T>
LargeOutcome<T> ExpectLarge(Op op, int w, int h, const std::vector<uint8_t>& mask, int mw, int mh, int word,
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
    o.pixels = [=](const Plane<T>& in) {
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
  const bool openLike = op == advtest::kOpen || op == advtest::kTophat;
  o.pixels = [=](const Plane<T>& in) {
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
  const LargeOutcome<T> want = ExpectLarge<T>(op, w, h, mask, mw, mh, word, mode, value);
  morphtest::Canvas<T> src(w, h, C, 6, want.reach, rng);
  morphtest::Target<T> dst(w, h, C);
  const RymSize64 roi{w, h}, ms{mw, mh};
  const int type = morphtest::ElemTypeOf<T>();
  int64_t specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK(rymiMorphGetSpecSize_L(&roi, &ms, static_cast<RymElemType>(type), C, &specSize) == rymOk, "MorphGetSpecSize_L refused");
  RYM_FUZZ_CHECK(rymiMorphGetBufferSize_L(&roi, &ms, static_cast<RymElemType>(type), C, &bufSize) == rymOk, "MorphGetBufferSize_L refused");
  Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
  auto* sp = reinterpret_cast<RymMorphSpec*>(spec.data());
  RYM_FUZZ_CHECK(rymiMorphInit_L(&roi, mask.data(), &ms, static_cast<RymElemType>(type), C, sp) == rymOk, "MorphInit_L refused");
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
  const std::vector<T> px = want.pixels(advtest::FromCanvas(src, w, h, C, want.reach));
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

// ---- Bit images ----

// A bit image of exactly the bytes its rows reach: the region W x H at bit offset `offset`
// (0 .. 15) of each row, `reach` pixels beyond it on each side, rows `pad` bytes longer than
// the bits they hold (pad 0 and no reach: the step is the shortest that holds a row).
struct BitPlane {
  int w, h, offset;
  morphtest::Reach reach;
  int64_t step;
  std::unique_ptr<Exact> mem;
  BitPlane(int aw, int ah, int aoff, morphtest::Reach r, int pad, uint8_t fill) : w(aw), h(ah), offset(aoff), reach(r) {
    const int64_t rowBits = int64_t(offset) + r.left + w + r.right;
    step = (rowBits + 7) / 8 + pad;
    const int64_t rows = int64_t(r.top) + h + r.bottom;
    mem = std::make_unique<Exact>(size_t((rows - 1) * step + (rowBits + 7) / 8), 0, fill);
  }
  uint8_t* Row(int y) { return mem->data() + (int64_t(y) + reach.top) * step; }
  int64_t Pos(int x) const { return int64_t(offset) + reach.left + x; }
  bool Get(int x, int y) { return advtest::GetBit(Row(y), Pos(x)); }
  uint8_t* Start() { return Row(0); }
  int StartBit() const { return offset + reach.left; }
  // The pixels as 0 and 255, over the region and its reach.
  Plane<uint8_t> Bytes() {
    Plane<uint8_t> p(-reach.left, w + reach.right, -reach.top, h + reach.bottom, 1);
    for (int y = p.y0; y < p.y1; ++y)
      for (int x = p.x0; x < p.x1; ++x) p.at(x, y, 0) = Get(x, y) ? 255 : 0;
    return p;
  }
};

// Every bit of `after` outside the W pixels from bit `offset` of each region row equals
// `before`; the region bits equal `want` (0 or 255 a pixel) unless `want` is empty.
bool BitsAsExpected(BitPlane& dst, const std::vector<uint8_t>& before, const std::vector<uint8_t>& want, int* badX,
                    int* badY) {
  const uint8_t* base = dst.mem->data();
  const int64_t total = int64_t(dst.mem->size()) * 8;
  for (int64_t p = 0; p < total; ++p) {
    const int64_t y = p / (dst.step * 8), x = p % (dst.step * 8) - dst.offset;
    const bool inRegion = y < dst.h && x >= 0 && x < dst.w;
    const bool have = advtest::GetBit(base, p);
    const bool expect =
        inRegion && !want.empty() ? want[size_t(y * dst.w + x)] != 0 : advtest::GetBit(before.data(), p);
    if (have != expect) {
      *badX = int(inRegion ? x : -1), *badY = int(y);
      return false;
    }
  }
  return true;
}

// The bordered bit forms: rules 1, 5, 6 with side flags, or 0xF0 (gradient: 1, 6, 0xF0);
// results as the byte forms' on 0 and 255.
void RunBits(Input& in) {
  const Op op = advtest::kOps[in.Int(0, 4)];
  const int w = int(in.Int(1, 70)), h = int(in.Int(1, 16));
  const int mw = int(in.Int(1, 6)), mh = int(in.Int(1, 6));
  std::vector<uint8_t> mask(size_t(mw) * mh);
  const int density = int(in.Int(0, 4));
  for (uint8_t& b : mask) b = density == 0 || in.Int(0, 4) >= density ? uint8_t(in.Int(1, 255)) : 0;
  const bool gradient = op == advtest::kGradient;
  int word = in.OneIn(8) ? 0xF0 : (gradient ? in.Pick<int>({1, 6}) : in.Pick<int>({1, 5, 6})) | (int(in.Byte()) & 0xF0);
  RymResult expect = rymOk;
  if (in.OneIn(10)) {
    word =
        gradient ? in.Pick<int>({3, 5, 0x35, 0xF2, 0x100, 0x1000, -1}) : in.Pick<int>({3, 0x43, 2, 0xF2, 0x1000, -1});
    expect = rymErrBadBorder;
  }
  // The spec may be built for a larger region than the call's.
  const int initW = w + (in.OneIn(4) ? int(in.Int(0, 9)) : 0), initH = h + (in.OneIn(4) ? int(in.Int(0, 3)) : 0);
  rymtest::Rng rng(in.Bits32());
  const morphtest::Reach reach = expect == rymOk ? morphtest::ReachOf(word, mw, mh) : morphtest::Reach{};
  const bool tight = in.OneIn(3);
  BitPlane src(w, h, int(in.Int(0, 15)), reach, tight ? 0 : int(in.Int(0, 3)), 0);
  BitPlane dst(w, h, int(in.Int(0, 15)), morphtest::Reach{}, tight ? 0 : int(in.Int(0, 3)), 0);
  rng.FillBytes(src.mem->data(), src.mem->size());
  rng.FillBytes(dst.mem->data(), dst.mem->size());
  const uint8_t value = uint8_t(rng.Int(0, 1)), value8 = value ? 255 : 0;

  int specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK(rymiMorphAdvGetSize_1u_C1R(RymSize32{initW, initH}, RymSize32{mw, mh}, &specSize, &bufSize) == rymOk,
                 "MorphAdvGetSize_1u refused %dx%d mask %dx%d", initW, initH, mw, mh);
  Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
  auto* sp = reinterpret_cast<RymMorphAdvSpec*>(spec.data());
  RYM_FUZZ_CHECK(
      rymiMorphAdvInit_1u_C1R(RymSize32{initW, initH}, mask.data(), RymSize32{mw, mh}, sp, buf.data()) == rymOk,
      "MorphAdvInit_1u refused %dx%d mask %dx%d", initW, initH, mw, mh);
  std::vector<uint8_t> want;
  if (expect == rymOk) want = Expected<uint8_t>(op, src.Bytes(), w, h, mask, mw, mh, word, &value8);
  const std::vector<uint8_t> before = dst.mem->Bytes();
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = advtest::BitBorder(op, src.Start(), int(src.step), src.StartBit(), dst.Start(), int(dst.step), dst.offset,
                             RymSize32{w, h}, word, value, sp, buf.data());
  }
  const char* what = advtest::OpName(op);
  RYM_FUZZ_CHECK(got == expect, "%s 1u %dx%d steps %lld %lld mask %dx%d word 0x%X on %s: status %d, expected %d", what,
                 w, h, (long long)src.step, (long long)dst.step, mw, mh, word, target, int(got), int(expect));
  int bx = 0, by = 0;
  RYM_FUZZ_CHECK(BitsAsExpected(dst, before, got == rymOk ? want : std::vector<uint8_t>(), &bx, &by),
                 "%s 1u %dx%d offsets %d,%d steps %lld %lld mask %dx%d word 0x%X on %s: bit (%d,%d) differs%s", what, w,
                 h, src.StartBit(), dst.offset, (long long)src.step, (long long)dst.step, mw, mh, word, target, bx, by,
                 bx < 0 ? " outside the region" : " from the reference");
}

// The bit forms with 64-bit sizes: the status and pixels of the byte layout's forms.
void RunBitsLarge(Input& in) {
  const Op op = advtest::kOps[in.Int(0, 4)];
  const int w = int(in.Int(1, 70)), h = int(in.Int(1, 16));
  const int mw = int(in.Int(1, 6)), mh = int(in.Int(1, 6));
  std::vector<uint8_t> mask(size_t(mw) * mh);
  const int density = int(in.Int(0, 4));
  for (uint8_t& b : mask) b = density == 0 || in.Int(0, 4) >= density ? uint8_t(in.Int(1, 255)) : 0;
  const int word =
      in.OneIn(6) ? in.Pick<int>({0xF0, 0xF2, 0xF5, 0x1F0, 0x30, 0x1000, 0x0, 0x3, 0x43})
                  : in.Pick<int>({1, 5, 6}) | (int(in.Byte()) & 0xF0) | (in.OneIn(4) ? int(in.Int(1, 15)) << 8 : 0);
  const int mode = int(in.Int(0, 1));
  rymtest::Rng rng(in.Bits32());
  const uint8_t value = uint8_t(rng.Int(0, 1)), value8 = value ? 255 : 0;
  LargeOutcome<uint8_t> want = ExpectLarge<uint8_t>(op, w, h, mask, mw, mh, word, mode, &value8);
  // Mirror is refused by the bit passes before they write.
  if ((word & 15) == rymBorderMirror && want.status == rymOk) want = {rymErrBadBorder, {}, {}};
  const bool tight = in.OneIn(3);
  // Most inputs get steps of at least W bytes, which every form takes; the others bit rows.
  const int wide = in.OneIn(4) ? 0 : w;
  BitPlane src(w, h, int(in.Int(0, 15)), want.reach, wide + (tight ? 0 : int(in.Int(0, 3))), 0);
  BitPlane dst(w, h, int(in.Int(0, 15)), morphtest::Reach{}, wide + (tight ? 0 : int(in.Int(0, 3))), 0);
  // Opening, closing and the hats compare their steps with W bytes, before the border word.
  if (op != advtest::kGradient && (src.step < w || dst.step < w)) want = {rymErrBadStep, {}, {}};
  rng.FillBytes(src.mem->data(), src.mem->size());
  rng.FillBytes(dst.mem->data(), dst.mem->size());
  const RymSize64 roi{w, h}, ms{mw, mh};
  int64_t specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK(rymiMorphGetSpecSize_L(&roi, &ms, rymElem1u, 1, &specSize) == rymOk, "MorphGetSpecSize_L 1u refused");
  RYM_FUZZ_CHECK(rymiMorphGetBufferSize_L(&roi, &ms, rymElem1u, 1, &bufSize) == rymOk,
                 "MorphGetBufferSize_L 1u refused");
  Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
  auto* sp = reinterpret_cast<RymMorphSpec*>(spec.data());
  RYM_FUZZ_CHECK(rymiMorphInit_L(&roi, mask.data(), &ms, rymElem1u, 1, sp) == rymOk, "MorphInit_L 1u refused");
  RYM_FUZZ_CHECK(rymiMorphSetMode_L(mode, sp) == rymOk, "MorphSetMode_L refused %d", mode);
  // The reference reads the source as the byte forms would, region and reach.
  const std::vector<uint8_t> px = want.status == rymOk ? want.pixels(src.Bytes()) : std::vector<uint8_t>();
  const std::vector<uint8_t> before = dst.mem->Bytes();
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = advtest::BitLarge(op, src.Start(), src.step, src.StartBit(), dst.Start(), dst.step, dst.offset, &roi, word,
                            &value, sp, buf.data());
  }
  const char* what = advtest::OpName(op);
  RYM_FUZZ_CHECK(got == want.status,
                 "%s_L 1u %dx%d steps %lld %lld mask %dx%d word 0x%X mode %d on %s: status %d, expected %d", what, w, h,
                 (long long)src.step, (long long)dst.step, mw, mh, word, mode, target, int(got), int(want.status));
  int bx = 0, by = 0;
  RYM_FUZZ_CHECK(
      BitsAsExpected(dst, before, got == rymOk ? px : std::vector<uint8_t>(), &bx, &by),
      "%s_L 1u %dx%d offsets %d,%d steps %lld %lld mask %dx%d word 0x%X mode %d on %s: bit (%d,%d) differs%s", what, w,
      h, src.StartBit(), dst.offset, (long long)src.step, (long long)dst.step, mw, mh, word, mode, target, bx, by,
      bx < 0 ? " outside the region" : " from the reference");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const bool large = in.OneIn(3);
  switch (in.Int(0, 9)) {
    case 8: large ? RunBitsLarge(in) : RunBits(in); break;
    case 9: large ? RunBitsLarge(in) : RunBits(in); break;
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
