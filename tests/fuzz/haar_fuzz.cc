// Haar classifier stages, spec and application: random stages (counts, rectangles, weights,
// thresholds, values; upright, tilted, or upright with some classifiers tilted afterwards)
// in a block of exactly the size the query reports at any address, sometimes a refused
// rectangle that must leave the block untouched; the window extent against the rectangles;
// then one of the six application forms over integral images, norms and a mask allocated
// exactly as far as the region and the rectangles reach, every position and the count
// against the tests' per-pixel model (the plain 32f form in the strategy its estimate picks),
// on a dispatch target the input picks; a bad step, size or scale factor writes nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "detection/haar_model.h"
#include "fuzz/fuzz_support.h"

namespace {

using haartest::Form;
using haartest::Images;
using haartest::Stage;
using rymfuzz::Exact;
using rymfuzz::Input;

// The corners of rectangle q, upright or hung from its top corner.
void CornersOf(const RymRect32& q, bool tilted, int64_t c[4][2]) {
  const int64_t x = q.x, y = q.y, w = q.width, h = q.height;
  const int64_t up[4][2] = {{x + w, y + h}, {x, y + h}, {x + w, y}, {x, y}};
  const int64_t tl[4][2] = {{x + w - h, y + w + h}, {x - h, y + h}, {x + w, y + w}, {x, y}};
  std::memcpy(c, tilted ? tl : up, sizeof up);
}

// Tilted rectangles reach x - h; x = h - 1 (the least the tilted Init takes) reads a column
// before the window, which only the mixed forms (reading the tilted image one further on) keep
// inside the images.
Stage DrawStage(Input& in, rymtest::Rng& rng, bool edge) {
  Stage st;
  const int classifiers = int(in.Int(1, 7));
  for (int c = 0; c < classifiers; ++c) {
    const int cnt = in.OneIn(10) ? int(in.Int(5, 20)) : int(in.Int(1, 4));
    st.num.push_back(cnt);
    for (int r = 0; r < cnt; ++r) {
      const int w = int(rng.Int(1, 4)), h = int(rng.Int(1, 4));
      st.rects.push_back({int(rng.Int(edge ? h - 1 : h, 5)), int(rng.Int(0, 2)), w, h});
      st.wf.push_back(float(rng.Int(-3, 3)) * 0.5f);
      st.wi.push_back(int32_t(rng.Int(-3, 3)));
    }
    st.tf.push_back(float(rng.Real(-50, 50)));
    st.ti.push_back(int32_t(rng.Int(-20000, 20000)));
    st.v1f.push_back(float(rng.Int(-2, 3))), st.v2f.push_back(float(rng.Int(-2, 3)));
    st.v1i.push_back(int32_t(rng.Int(-2, 3))), st.v2i.push_back(int32_t(rng.Int(-2, 3)));
  }
  return st;
}

RymResult InitStage(const Stage& st, bool is32f, bool tilted, RymHaarClassifierSpec* spec) {
  const int32_t n = int32_t(st.num.size());
  if (is32f)
    return (tilted ? rymiTiltedHaarClassifierInit_32f : rymiHaarClassifierInit_32f)(
        spec, st.rects.data(), st.wf.data(), st.tf.data(), st.v1f.data(), st.v2f.data(), st.num.data(), n);
  return (tilted ? rymiTiltedHaarClassifierInit_32s : rymiHaarClassifierInit_32s)(
      spec, st.rects.data(), st.wi.data(), st.ti.data(), st.v1i.data(), st.v2i.data(), st.num.data(), n);
}

struct Buffers {
  Exact *src, *tilt, *norm, *mask;
  int step, normStep, maskStep;
};

RymResult Apply(Form form, const Buffers& b, RymSize32 roi, int* count, float thr, int32_t thrI, int sf,
                RymHaarClassifierSpec* spec) {
  const auto* f = reinterpret_cast<const float*>(b.src->data());
  const auto* i = reinterpret_cast<const int32_t*>(b.src->data());
  const auto* ft = reinterpret_cast<const float*>(b.tilt->data());
  const auto* it = reinterpret_cast<const int32_t*>(b.tilt->data());
  const auto* nf = reinterpret_cast<const float*>(b.norm->data());
  const auto* ni = reinterpret_cast<const int32_t*>(b.norm->data());
  uint8_t* m = b.mask->data();
  switch (form) {
    case Form::k32f:
      return rymiApplyHaarClassifier_32f_C1R(f, b.step, nf, b.normStep, m, b.maskStep, roi, count, thr, spec);
    case Form::k32s32f:
      return rymiApplyHaarClassifier_32s32f_C1R(i, b.step, nf, b.normStep, m, b.maskStep, roi, count, thr, spec);
    case Form::k32s:
      return rymiApplyHaarClassifier_32s_C1RSfs(i, b.step, ni, b.normStep, m, b.maskStep, roi, count, thrI, spec, sf);
    case Form::kMixed32f:
      return rymiApplyMixedHaarClassifier_32f_C1R(f, b.step, ft, b.step, nf, b.normStep, m, b.maskStep, roi, count, thr,
                                                  spec);
    case Form::kMixed32s32f:
      return rymiApplyMixedHaarClassifier_32s32f_C1R(i, b.step, it, b.step, nf, b.normStep, m, b.maskStep, roi, count,
                                                     thr, spec);
    case Form::kMixed32s:
      return rymiApplyMixedHaarClassifier_32s_C1RSfs(i, b.step, it, b.step, ni, b.normStep, m, b.maskStep, roi, count,
                                                     thrI, spec, sf);
  }
  return rymOk;
}

void Run(Input& in) {
  const Form form = haartest::kForms[in.Int(0, 5)];
  const bool is32f = !haartest::Is32sSpec(form);
  rymtest::Rng rng(in.Bits32());
  Stage st = DrawStage(in, rng, haartest::IsMixed(form));
  const int how = int(in.Int(0, 2));  // upright, tilted, upright then some tilted
  const bool tiltedInit = how == 1;
  const int W = int(in.Int(1, 40)), H = int(in.Int(1, 10));

  int32_t size = 0;
  RYM_FUZZ_CHECK(rymiHaarClassifierGetSize(is32f ? rymElem32f : rymElem32s, RymSize32{W, 1}, st.num.data(),
                                           int32_t(st.num.size()), &size) == rymOk,
                 "HaarClassifierGetSize refused %d classifiers, width %d", int(st.num.size()), W);
  Exact block(size_t(size), size_t(in.Int(0, 15)), 0xCD);
  auto* spec = reinterpret_cast<RymHaarClassifierSpec*>(block.data());

  // A rectangle the Init must refuse before it writes.
  if (in.OneIn(8)) {
    Stage bad = st;
    RymRect32& q = bad.rects[size_t(in.Int(0, int64_t(bad.rects.size()) - 1))];
    switch (in.Int(0, 3)) {
      case 0: q.x = -1; break;
      case 1: q.height = 0; break;
      case 2: q.width = int(in.Pick<int64_t>({0, -5})); break;
      default:
        if (tiltedInit) {
          q.height = q.x + 2;  // taller than x + 1
        } else {
          q.y = std::numeric_limits<int>::max();  // a corner beyond int32
        }
        break;
    }
    const std::vector<uint8_t> before = block.Bytes();
    const RymResult r = InitStage(bad, is32f, tiltedInit, spec);
    RYM_FUZZ_CHECK(r == rymErrBadArgument, "Haar Init of a bad rectangle: status %d", int(r));
    RYM_FUZZ_CHECK(block.Bytes() == before, "Haar Init: status %d, yet the block changed", int(r));
  }
  RYM_FUZZ_CHECK(InitStage(st, is32f, tiltedInit, spec) == rymOk, "Haar Init refused a valid stage");
  auto tiltFn = is32f ? rymiTiltHaarFeatures_32f : rymiTiltHaarFeatures_32s;
  if (how == 2) {
    for (size_t k = 0; k < st.num.size(); ++k) st.tiltMask.push_back(uint8_t(rng.Int(0, 1) ? rng.Int(1, 255) : 0));
    RYM_FUZZ_CHECK(tiltFn(st.tiltMask.data(), 1, spec) == rymOk, "TiltHaarFeatures refused");
    for (uint8_t& t : st.tiltMask) t = t ? 1 : 0;
  }
  // A mask with no byte set tilts nothing and leaves the block upright.
  bool tiltedBlock = tiltedInit;
  for (uint8_t t : st.tiltMask) tiltedBlock = tiltedBlock || t != 0;
  if (tiltedBlock && in.OneIn(4)) {
    // Once tilted (or built tilted), a block refuses another tilt and stays as it is.
    std::vector<uint8_t> all(st.num.size(), 1);
    const std::vector<uint8_t> before = block.Bytes();
    const RymResult r = tiltFn(all.data(), int(in.Int(0, 1)), spec);
    RYM_FUZZ_CHECK(r == rymErrBadArgument, "TiltHaarFeatures on a tilted block: status %d", int(r));
    RYM_FUZZ_CHECK(block.Bytes() == before, "TiltHaarFeatures: status %d, yet the block changed", int(r));
  }

  // The extent of every corner, and what the images must hold.
  const std::vector<int64_t> first = haartest::FirstRects(st);
  int64_t maxX = 0, maxY = 0, readX = 0, readY = 0;
  for (size_t k = 0; k < st.num.size(); ++k) {
    const bool tilted = tiltedInit || (!st.tiltMask.empty() && st.tiltMask[k]);
    const int64_t shift = tilted && haartest::IsMixed(form) ? 1 : 0;
    for (int r = 0; r < st.num[k]; ++r) {
      int64_t c[4][2];
      CornersOf(st.rects[size_t(first[k] + r)], tilted, c);
      for (auto& p : c) {
        maxX = std::max(maxX, p[0]), maxY = std::max(maxY, p[1]);
        readX = std::max(readX, p[0] + shift), readY = std::max(readY, p[1] + shift);
      }
    }
  }
  RymSize32 extent{-1, -1};
  RYM_FUZZ_CHECK((is32f ? rymiGetHaarClassifierSize_32f : rymiGetHaarClassifierSize_32s)(spec, &extent) == rymOk,
                 "GetHaarClassifierSize refused");
  RYM_FUZZ_CHECK(extent.width == maxX && extent.height == maxY, "GetHaarClassifierSize: %dx%d, corners reach %lldx%lld",
                 extent.width, extent.height, (long long)maxX, (long long)maxY);

  Images im;
  im.W = W, im.H = H;
  im.cols = int(W + readX + in.Int(0, 3)), im.rows = int(H + readY);
  const size_t elems = size_t(im.rows - 1) * im.cols + size_t(W + readX);
  const bool big = in.OneIn(3);  // float sums that round
  im.i.resize(elems), im.it.resize(elems), im.f.resize(elems), im.ft.resize(elems);
  for (size_t k = 0; k < elems; ++k) {
    im.i[k] = int32_t(rng.Int(big ? -2000000000 : -4000000, big ? 2000000000 : 4000000));
    im.it[k] = int32_t(rng.Int(-4000000, 4000000));
    im.f[k] = big ? float(rng.Real(-1e9, 1e9)) : float(im.i[k]);
    im.ft[k] = float(im.it[k]);
  }
  im.nf.resize(size_t(W) * H), im.ni.resize(im.nf.size());
  for (size_t k = 0; k < im.nf.size(); ++k) im.ni[k] = int32_t(rng.Int(-3, 40)), im.nf[k] = float(im.ni[k]) * 0.75f;
  const bool isFloat = haartest::IsFloatImage(form);
  const bool floatNorm = form != Form::k32s && form != Form::kMixed32s;
  Exact src(elems * 4, 4 * size_t(in.Int(0, 3))), tilt(elems * 4, 4 * size_t(in.Int(0, 3)));
  std::memcpy(src.data(), isFloat ? static_cast<const void*>(im.f.data()) : im.i.data(), elems * 4);
  std::memcpy(tilt.data(), isFloat ? static_cast<const void*>(im.ft.data()) : im.it.data(), elems * 4);
  Exact norm(im.nf.size() * 4, 4 * size_t(in.Int(0, 3)));
  std::memcpy(norm.data(), floatNorm ? static_cast<const void*>(im.nf.data()) : im.ni.data(), im.nf.size() * 4);
  const int maskStep = W + int(in.Int(0, 5));
  Exact mask(size_t(H - 1) * maskStep + W, size_t(in.Int(0, 15)));
  const int density = in.Pick<int>({0, 1, 2, 4});
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
      mask.data()[size_t(r) * maskStep + c] = density && rng.Int(0, density - 1) == 0 ? uint8_t(rng.Int(1, 255)) : 0;
  Buffers b{&src, &tilt, &norm, &mask, im.cols * 4, W * 4, maskStep};

  const float thr = float(rng.Int(-2, 2));
  const int32_t thrI = int32_t(rng.Int(-2, 2));
  int sf = int(rng.Int(-3, 0));
  const int area = W * H;
  int estimate = in.Pick<int>({area, area >> 2, (area >> 2) - 1, area >> 3, (area >> 3) - 1, -1, 0});
  // Refused calls: a step below the row or not a multiple of 4, a mask step below the width, a
  // positive scale factor.
  RymResult expect = rymOk;
  const int spoil = in.OneIn(10) ? int(in.Int(1, 4)) : 0;
  if (spoil == 1) b.step = W * 4 - 4, expect = rymErrBadStep;
  if (spoil == 2) b.maskStep = W - 1, expect = rymErrBadStep;
  if (spoil == 3) b.step += 2, expect = rymErrStepNotMultiple;
  if (spoil == 4 && !floatNorm) sf = 1, expect = rymErrBadArgument;
  const std::vector<uint8_t> maskBefore = mask.Bytes();
  int count = estimate;
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = Apply(form, b, RymSize32{W, H}, &count, thr, thrI, sf, spec);
  }
  RYM_FUZZ_CHECK(got == expect, "Haar form %d %dx%d steps %d %d %d on %s: status %d, expected %d", int(form), W, H,
                 b.step, b.normStep, b.maskStep, target, int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(count == estimate && mask.Bytes() == maskBefore, "Haar form %d: status %d, yet outputs changed",
                   int(form), int(got));
    return;
  }
  const int from = form != Form::k32f ? W : estimate >= (area >> 2) ? W : estimate >= (area >> 3) ? W & ~3 : W & ~15;
  int want = 0;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      const uint8_t m0 = maskBefore[size_t(r) * maskStep + c];
      const bool keep = m0 && haartest::ModelKeep(st, tiltedInit, form, im, r, c, thr, thrI, sf, c >= from);
      want += keep;
      const uint8_t have = mask.data()[size_t(r) * maskStep + c];
      RYM_FUZZ_CHECK(have == (keep ? m0 : 0),
                     "Haar form %d %dx%d, %d classifiers, init %d, estimate %d on %s: mask (%d,%d) is %d, want %d",
                     int(form), W, H, int(st.num.size()), how, estimate, target, c, r, int(have), keep ? m0 : 0);
    }
  for (int r = 0; r + 1 < H; ++r)
    for (int c = W; c < maskStep; ++c)
      RYM_FUZZ_CHECK(mask.data()[size_t(r) * maskStep + c] == maskBefore[size_t(r) * maskStep + c],
                     "Haar form %d wrote past the mask row", int(form));
  RYM_FUZZ_CHECK(count == want, "Haar form %d %dx%d on %s: count %d, want %d", int(form), W, H, target, count, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Run(in);
  return 0;
}
