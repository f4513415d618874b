// Fast-marching distances and inpainting under random masks (strokes, blobs, none, all),
// radii, methods, channel counts, steps and block offsets. Fast marching by its rules (the
// sign of every pixel, the front marks, the radius cut) with the same bits on two dispatch
// targets; inpainting against the tests' plain model, separate and in place, the spec block
// and work buffer exactly as large as the size query says. Every buffer exactly as large as
// its arguments claim, the padding between destination rows kept, nothing written on an error;
// now and then a region just past the fast-marching query's limit, which the query and the
// distance refuse untouched.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "distance/inpaint/inpaint_model.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// Bytes from the first pixel to the end of the last row, which carries no padding: w = 5, h = 3,
// step = 8, elem = 1 gives 2 * 8 + 5 = 21. h must be at least 1, as size_t(h - 1) would wrap at
// zero.
size_t Span(int w, int h, int64_t step, int elem) { return size_t(h - 1) * size_t(step) + size_t(w) * size_t(elem); }

// The kind of mask comes from the fuzz input and its details from rng. The result is tightly
// packed, w bytes a row; March and Paint copy it into padded buffers. Three of the six kinds, 3 to
// 5, end in the stroke case.
std::vector<uint8_t> Mask(Input& in, rymtest::Rng& rng, int w, int h) {
  std::vector<uint8_t> mask(size_t(w) * h, 0);
  switch (in.Int(0, 5)) {
    case 0: break;                                     // nothing to fill
    case 1: std::fill(mask.begin(), mask.end(), 7); break;  // no zero pixel
    case 2:
      // About one pixel in four is set, to some value from 1 to 255: the checks ask only whether a
      // mask byte is nonzero.
      for (uint8_t& m : mask) m = rng.Int(0, 3) == 0 ? uint8_t(rng.Int(1, 255)) : 0;
      break;
    default: {
      const int strokes = int(rng.Int(1, 5));
      for (int s = 0; s < strokes; ++s) {
        int x = int(rng.Int(0, w - 1)), y = int(rng.Int(0, h - 1));
        // A random walk of ten marks. Clamping keeps the index inside the mask, and the walk may
        // return to a pixel, so a stroke sets between one and ten pixels.
        for (int k = 0; k < 10; ++k) {
          mask[size_t(y) * w + x] = uint8_t(rng.Int(1, 255));
          x = std::min(w - 1, std::max(0, x + int(rng.Int(-1, 1))));
          y = std::min(h - 1, std::max(0, y + int(rng.Int(-1, 1))));
        }
      }
      break;
    }
  }
  return mask;
}

// A region just past the largest the fast-marching query takes: refused by the query and,
// over images of the claimed size that no call may touch, by the distance.
void MarchPastLimit(Input& in) {
  int bytes = 0;
  const RymSize32 roi = rymfuzz::PastLimit(
      in, [&](RymSize32 r) { return rymiFastMarchingGetBufferSize_8u32f_C1R(r, &bytes) == rymOk; }, 4);
  // Zero width means there is no region to try for this input.
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height;
  RYM_FUZZ_CHECK(rymiFastMarchingGetBufferSize_8u32f_C1R(roi, &bytes) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  // The steps W and 4 * W are the tightest that hold a row, which leaves the size as the one
  // reason to refuse the call.
  rymfuzz::Untouchable src(W, H), dst(4 * W, H), buffer(1 << 16, 1);
  const RymResult st = rymiFastMarching_8u32f_C1R(src.data(), W, dst.as<float>(), 4 * W, roi, 1.0f, buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "FastMarching at %dx%d past the query's limit: %d", W, H, int(st));
}

void March(Input& in) {
  if (in.OneIn(16)) {
    MarchPastLimit(in);
    return;
  }
  const int w = int(in.Int(1, 48)), h = int(in.Int(1, 48));
  rymtest::Rng rng(in.Bits32());
  const std::vector<uint8_t> mask = Mask(in, rng, w, h);
  // Zero, negative zero and NaN are legal radii here, since expect stays rymOk for them. The other
  // radii run from 1/16 to 160 / 16 = 10 in sixteenths, which float holds exactly.
  float radius = in.OneIn(4) ? in.Pick<float>({0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()})
                             : float(in.Int(1, 160)) / 16.0f;
  const int64_t srcStep = w + in.Int(0, 7), dstStep = 4 * (w + in.Int(0, 5));
  RymResult expect = rymOk;
  int64_t callSrc = srcStep, callDst = dstStep;
  // At most one argument is spoiled per run, so the expected status does not depend on the order
  // in which the call tests its arguments.
  switch (in.OneIn(6) ? int(in.Int(1, 4)) : 0) {
    case 1: radius = in.Pick<float>({-1.0f, -1e-30f, -std::numeric_limits<float>::infinity()}); expect = rymErrBadArgument; break;
    case 2: callSrc = w - 1; expect = rymErrBadStep; break;
    case 3: callDst = 4 * w - 4; expect = rymErrBadStep; break;
    case 4:
      // Needs padding to work with: dstStep is then at least 4 * w + 4, so taking 2 off still
      // covers the row and only the multiple-of-4 rule is broken. Without padding the call stays
      // legal and expect stays rymOk.
      if (dstStep > 4 * w) {
        callDst = dstStep - 2;
        expect = rymErrStepNotMultiple;
      }
      break;
    default: break;
  }
  // Sized by the legal srcStep, not by callSrc, so a spoiled step changes only what the call is
  // told.
  Exact src(Span(w, h, srcStep, 1), size_t(in.Int(0, 15)));
  // Noise first, mask rows second: the padding between source rows keeps random bytes, and a call
  // that read them as mask pixels would fail the checks on the distances.
  rng.FillBytes(src.data(), src.size());
  for (int y = 0; y < h; ++y) std::memcpy(src.data() + size_t(y) * srcStep, &mask[size_t(y) * w], size_t(w));
  int bytes = 0;
  RYM_FUZZ_CHECK(rymiFastMarchingGetBufferSize_8u32f_C1R(RymSize32{w, h}, &bytes) == rymOk, "size query refused %dx%d",
                 w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  const size_t dstBytes = Span(w, h, dstStep, 4);
  // The offset of dst is a multiple of 4 because the block is handed over as floats.
  Exact dst(dstBytes, 4 * size_t(in.Int(0, 3))), again(dstBytes);
  rng.FillBytes(dst.data(), dstBytes);
  // Both destinations start from the same noise, so the comparison of the two runs can span whole
  // buffers, padding included.
  std::memcpy(again.data(), dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();
  // Both runs share the source and the work buffer, so neither may rely on what the work buffer
  // holds at the start.
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    return rymiFastMarching_8u32f_C1R(src.data(), int(callSrc), reinterpret_cast<float*>(out), int(callDst),
                                      RymSize32{w, h}, radius, buffer.data());
  });
  RYM_FUZZ_CHECK(runs.first == expect && runs.second == expect,
                 "FastMarching %dx%d radius %g steps %lld/%lld on %s / %s: status %d / %d, expected %d", w, h,
                 double(radius), (long long)callSrc, (long long)callDst, runs.target, runs.otherTarget,
                 int(runs.first), int(runs.second), int(expect));
  // A refused call leaves no distances to judge, so the test ends once both destinations match the
  // snapshot.
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(dst.data(), before.data(), dstBytes) < 0 &&
                       rymfuzz::FirstDifference(again.data(), before.data(), dstBytes) < 0,
                   "FastMarching: status %d, yet the destination changed", int(expect));
    return;
  }
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dstBytes);
  RYM_FUZZ_CHECK(diff < 0, "FastMarching %dx%d: %s and %s differ at byte %lld", w, h, runs.target, runs.otherTarget,
                 (long long)diff);
  // With no zero pixel there is no front for the march to start from, and each distance must stay
  // at a huge value, 999999 or more.
  bool anyZero = false;
  for (uint8_t m : mask) anyZero |= m == 0;
  // Positions outside the image count as not set, so the image border alone does not make a pixel
  // a front pixel.
  auto set = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * w + x] != 0; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float v;
      std::memcpy(&v, dst.data() + size_t(y) * dstStep + size_t(x) * 4, 4);
      RYM_FUZZ_CHECK(std::isfinite(v), "FastMarching %dx%d: (%d,%d) is %g", w, h, x, y, double(v));
      if (!anyZero) {
        RYM_FUZZ_CHECK(v >= 999999.0f, "FastMarching %dx%d without zero pixels: (%d,%d) is %g", w, h, x, y,
                       double(v));
      } else if (set(x, y)) {
        RYM_FUZZ_CHECK(v > 0.0f && v <= float(w + h), "FastMarching %dx%d: inside pixel (%d,%d) is %g", w, h, x, y,
                       double(v));
      } else {
        // A front pixel is a zero pixel with a set neighbour to the left, right, above or below;
        // diagonal neighbours do not count.
        const bool front = set(x - 1, y) || set(x + 1, y) || set(x, y - 1) || set(x, y + 1);
        // NaN differs from 0.0f, so a NaN radius still marks the front with -1e-10f, while 0.0f
        // and -0.0f both leave it at zero.
        if (front && radius != 0.0f) {
          RYM_FUZZ_CHECK(v == -1e-10f, "FastMarching %dx%d radius %g: front pixel (%d,%d) is %g", w, h,
                         double(radius), x, y, double(v));
        } else if (!(radius > 0.0f)) {
          RYM_FUZZ_CHECK(v == 0.0f, "FastMarching %dx%d radius %g: zero pixel (%d,%d) is %g", w, h, double(radius), x,
                         y, double(v));
        } else {
          // Outside distances are negative and cut at the radius: for radius 2.5 the value lies
          // between about -2.50001 and 0.
          RYM_FUZZ_CHECK(v <= 0.0f && v >= -(radius + 1e-5f), "FastMarching %dx%d radius %g: zero pixel (%d,%d) is %g",
                         w, h, double(radius), x, y, double(v));
        }
      }
    }
    const size_t row = size_t(w) * 4;
    // The last row has no padding in the buffer, so comparing there would read past its end.
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 size_t(dstStep) - row) == 0,
                     "FastMarching %dx%d: the padding after row %d changed", w, h, y);
  }
}

// Builds a mask, gets its distances from fast marching, sets up a spec from both, then compares
// each filled byte with the model. The model gets the same packed mask and distances that the
// library gets in padded form, so a mismatch points to the inpainting and not to differing inputs.
void Paint(Input& in) {
  const int w = int(in.Int(1, 32)), h = int(in.Int(1, 32));
  const int C = in.OneIn(2) ? 1 : 3;
  const int method = in.OneIn(2) ? rymInpaintFrontNormal : rymInpaintIsophote;
  // From 16 / 16 = 1 to 96 / 16 = 6 in exact sixteenths.
  const float radius = float(in.Int(16, 96)) / 16.0f;
  rymtest::Rng rng(in.Bits32());
  std::vector<uint8_t> mask = Mask(in, rng, w, h);
  // Sets the first and last pixel, so that filling at two image corners, where part of the
  // neighbourhood is missing, comes up often.
  if (in.OneIn(4)) mask[0] = mask[mask.size() - 1] = 1;

  // The distances as fast marching gives them: positive exactly at the mask pixels.
  int marchBytes = 0;
  RYM_FUZZ_CHECK(rymiFastMarchingGetBufferSize_8u32f_C1R(RymSize32{w, h}, &marchBytes) == rymOk, "size query");
  std::vector<uint8_t> marchBuf(static_cast<size_t>(marchBytes));
  std::vector<float> dist(size_t(w) * h);
  // Radius 0 keeps the zero pixels at distance 0, the rule March checks above.
  RYM_FUZZ_CHECK(rymiFastMarching_8u32f_C1R(mask.data(), w, dist.data(), 4 * w, RymSize32{w, h}, 0.0f,
                                            marchBuf.data()) == rymOk,
                 "FastMarching refused %dx%d", w, h);

  const int64_t maskStep = w + in.Int(0, 5), distStep = 4 * (w + in.Int(0, 3));
  Exact maskBuf(Span(w, h, maskStep, 1), size_t(in.Int(0, 15)));
  Exact distBuf(Span(w, h, distStep, 4), 4 * size_t(in.Int(0, 3)));
  for (int y = 0; y < h; ++y) {
    std::memcpy(maskBuf.data() + size_t(y) * maskStep, &mask[size_t(y) * w], size_t(w));
    std::memcpy(distBuf.data() + size_t(y) * distStep, &dist[size_t(y) * w], size_t(w) * 4);
  }
  int specSize = -1, bufSize = -1;
  RYM_FUZZ_CHECK(rymiInpaintGetSize(maskBuf.data(), int(maskStep), RymSize32{w, h}, radius, static_cast<RymInpaintMethod>(method), C, &specSize,
                                    &bufSize) == rymOk,
                 "InpaintGetSize refused %dx%d radius %g", w, h, double(radius));
  // The work buffer serves both init and the fills, and block holds the memory given to init for
  // the spec, so both must live until the last fill.
  Exact block(size_t(specSize), size_t(in.Int(0, 15))), buffer(size_t(bufSize), size_t(in.Int(0, 15)));
  RymInpaintSpec* spec = nullptr;
  const auto init = C == 1 ? rymiInpaintInit_8u_C1R : rymiInpaintInit_8u_C3R;
  const RymResult built = init(&spec, reinterpret_cast<const float*>(distBuf.data()), int(distStep), maskBuf.data(),
                               int(maskStep), RymSize32{w, h}, radius, static_cast<RymInpaintMethod>(method), block.data(), buffer.data());
  RYM_FUZZ_CHECK(built == rymOk, "InpaintInit C%d %dx%d radius %g method %d: status %d", C, w, h, double(radius),
                 method, int(built));

  inpainttest::Image img{w, h, C, std::vector<uint8_t>(size_t(w) * h * C)};
  const int spread = in.Pick<int>({2, 16, 256});
  // Spreads the levels over the byte range: spread 2 gives 0 and 128, spread 16 gives 0, 16, ...
  // 240, and 256 gives each value.
  for (uint8_t& p : img.px) p = uint8_t(rng.Int(0, spread - 1) * (256 / spread));
  // Computed from the packed image before any fill, because an in-place fill overwrites src.
  const inpainttest::Image want =
      inpainttest::FillModel(img, mask, dist, radius, method == rymInpaintIsophote).result();

  const bool inPlace = in.OneIn(3);
  const int64_t srcStep = int64_t(C) * w + in.Int(0, 7);
  // In place, source and destination are one block and must share one step.
  const int64_t dstStep = inPlace ? srcStep : int64_t(C) * w + in.Int(0, 7);
  Exact src(Span(w, h, srcStep, C), size_t(in.Int(0, 15)));
  rng.FillBytes(src.data(), src.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(src.data() + size_t(y) * srcStep, &img.px[size_t(y) * w * C], size_t(w) * C);
  Exact own(inPlace ? 0 : Span(w, h, dstStep, C), size_t(in.Int(0, 15)));
  Exact& dst = inPlace ? src : own;
  if (!inPlace) rng.FillBytes(dst.data(), dst.size());
  // Taken for the padding checks; in place it is a copy of the source with its padding.
  const std::vector<uint8_t> before = dst.Bytes();

  const int calls = in.OneIn(4) ? 2 : 1;  // a spec serves any number of calls
  const auto fill = C == 1 ? rymiInpaint_8u_C1R : rymiInpaint_8u_C3R;
  // A second call in place reads the first call's output yet must match the same model, so the
  // result may not depend on what the masked pixels held before.
  for (int call = 0; call < calls; ++call) {
    RymResult got;
    const char* target;
    {
      rymfuzz::TargetScope scope(in);
      target = scope.Name();
      got = fill(src.data(), int(srcStep), dst.data(), int(dstStep), RymSize32{w, h}, spec, buffer.data());
    }
    RYM_FUZZ_CHECK(got == rymOk, "Inpaint C%d %dx%d on %s: status %d", C, w, h, target, int(got));
    for (int y = 0; y < h; ++y) {
      // x counts bytes, not pixels: with C = 3, x = 7 is channel 1 of column 2, as the message
      // reports it.
      for (int x = 0; x < w * C; ++x) {
        const uint8_t have = dst.data()[size_t(y) * dstStep + x], exp = want.px[size_t(y) * w * C + x];
        RYM_FUZZ_CHECK(have == exp,
                       "Inpaint C%d %dx%d radius %g method %d%s on %s, call %d: (%d,%d,%d) is %d, the model %d", C, w,
                       h, double(radius), method, inPlace ? " in place" : "", target, call, x / C, y, x % C, int(have),
                       int(exp));
      }
      const size_t row = size_t(w) * C;
      if (y + 1 < h)
        RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                   size_t(dstStep) - row) == 0,
                       "Inpaint %dx%d: the padding after row %d changed", w, h, y);
    }
  }
  // A spec of the other channel count is refused, with nothing written.
  if (in.OneIn(4)) {
    // A fresh snapshot is needed, since the fills above have already changed dst.
    const std::vector<uint8_t> now = dst.Bytes();
    const auto other = C == 1 ? rymiInpaint_8u_C3R : rymiInpaint_8u_C1R;
    // The steps still fit C channels. With a C1 spec, w = 10 and a step of 12 fall short of the 30
    // bytes a three-channel row takes, and the status must still be the channel count's, not the
    // step's.
    const RymResult got = other(src.data(), int(srcStep), dst.data(), int(dstStep), RymSize32{w, h}, spec,
                                buffer.data());
    RYM_FUZZ_CHECK(got == rymErrChannelCount, "Inpaint with a C%d spec: status %d", C,
                   int(got));
    RYM_FUZZ_CHECK(dst.Bytes() == now, "Inpaint refused a spec, yet the destination changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(2))
    March(in);
  else
    Paint(in);
  return 0;
}
