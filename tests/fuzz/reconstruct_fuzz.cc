// Morphological reconstruction by dilation and by erosion (8u, 16u, 32f, 64f; 4- and
// 8-neighbours) under random masks, markers, steps and norms: every accepted call against the
// tests' fixpoint of the definition, the mask and marker exactly as large as their regions
// and steps reach, the mask never written, the padding between marker rows kept, the work
// buffer exactly as large as the size query says, nothing written on an error; the marker
// given as its own mask now and then; now and then a region just past the size query's limit,
// which the query and both reconstructions refuse untouched.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "morphology/reconstruct/reconstruct_reference.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// A region just past the largest the query takes: refused by the query and, over a mask and
// marker of the claimed size that no call may touch, by the reconstruction.
template <typename T>
void PastLimit(Input& in) {
  const auto type = static_cast<RymElemType>(recontest::Api<T>::kType);
  const bool dilate = in.OneIn(2);
  int bytes = 0;
  const RymSize32 roi =
      rymfuzz::PastLimit(in, [&](RymSize32 r) { return rymiMorphReconstructGetBufferSize(r, type, 1, &bytes) == rymOk; },
                         int(sizeof(T)));
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * int(sizeof(T));
  RYM_FUZZ_CHECK(rymiMorphReconstructGetBufferSize(roi, type, 1, &bytes) == rymErrSizeOverLimit, "query at %dx%d", W,
                 H);
  rymfuzz::Untouchable mask(step, H), marker(step, H), buffer(1 << 16, 1);
  const RymResult st =
      recontest::Api<T>::Run(dilate, mask.as<T>(), step, marker.as<T>(), step, roi, buffer.data(), int(in.Int(0, 1)));
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "%s elem %d at %dx%d past the query's limit: %d",
                 dilate ? "ReconstructDilate" : "ReconstructErode", int(sizeof(T)), W, H, int(st));
}

template <typename T>
void Run(Input& in) {
  if (in.OneIn(16)) {
    PastLimit<T>(in);
    return;
  }
  const bool dilate = in.OneIn(2);
  const int w = int(in.Int(1, 32)), h = int(in.Int(1, 32));
  const int64_t maskStep = int64_t(sizeof(T)) * (w + in.Int(0, 5)), markerStep = int64_t(sizeof(T)) * (w + in.Int(0, 5));
  int norm = in.OneIn(2) ? 0 : 1;
  const bool same = in.OneIn(10);
  RymResult expect = rymOk;
  int64_t callMask = same ? markerStep : maskStep, callMarker = markerStep;
  switch (in.OneIn(6) ? int(in.Int(1, 3)) : 0) {
    case 1: norm = in.Pick<int>({2, 3, -1}); expect = rymErrBadArgument; break;
    case 2: callMarker = int64_t(sizeof(T)) * w - 1; expect = rymErrBadStep; break;
    case 3:
      if (sizeof(T) > 1 && markerStep > int64_t(sizeof(T)) * w) {
        callMarker = markerStep - 1;
        expect = rymErrStepNotMultiple;
      }
      break;
    default: break;
  }
  if (same) callMask = callMarker;

  // Few or many values; a marker mostly below (dilation) or above (erosion) the mask.
  auto source = in.ValueSource<T>();
  const int few = int(in.Int(0, 2));
  std::vector<T> palette(size_t(in.Int(2, 6)));
  for (T& v : palette) v = source();
  rymtest::Rng rng(in.Bits32());
  auto value = [&]() { return few ? palette[size_t(rng.Int(0, int64_t(palette.size()) - 1))] : source(); };
  recontest::Plain<T> mask{w, h, std::vector<T>(size_t(w) * h)}, marker{w, h, std::vector<T>(size_t(w) * h)};
  const int seeds = int(in.Int(0, 3));  // 0: marker anywhere; else about one pixel in 4^seeds kept
  for (size_t i = 0; i < mask.px.size(); ++i) {
    mask.px[i] = value();
    const T m = value();
    const T floor = dilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
    marker.px[i] = seeds == 0 || rng.Int(0, (1 << (2 * seeds)) - 1) == 0 ? m : floor;
  }
  if (same) mask = marker;

  auto place = [&](Exact& buf, const recontest::Plain<T>& img, int64_t step) {
    rng.FillBytes(buf.data(), buf.size());
    for (int y = 0; y < h; ++y) std::memcpy(buf.data() + size_t(y) * step, &img.px[size_t(y) * w], sizeof(T) * size_t(w));
  };
  const size_t markerBytes = size_t(h - 1) * size_t(markerStep) + sizeof(T) * size_t(w);
  Exact markerBuf(markerBytes, size_t(in.Int(0, 3)) * sizeof(T) % 16);
  place(markerBuf, marker, markerStep);
  Exact maskOwn(same ? 0 : size_t(h - 1) * size_t(maskStep) + sizeof(T) * size_t(w), size_t(in.Int(0, 3)) * sizeof(T) % 16);
  if (!same) place(maskOwn, mask, maskStep);
  const std::vector<uint8_t> markerBefore = markerBuf.Bytes(), maskBefore = maskOwn.Bytes();
  int bytes = 0;
  RYM_FUZZ_CHECK(rymiMorphReconstructGetBufferSize(RymSize32{w, h}, static_cast<RymElemType>(recontest::Api<T>::kType), 1, &bytes) == rymOk,
                 "MorphReconstructGetBufferSize refused %dx%d", w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));

  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    const T* m = reinterpret_cast<const T*>(same ? markerBuf.data() : maskOwn.data());
    got = recontest::Api<T>::Run(dilate, m, int(callMask), reinterpret_cast<T*>(markerBuf.data()), int(callMarker),
                                 RymSize32{w, h}, buffer.data(), norm);
  }
  const char* what = dilate ? "ReconstructDilate" : "ReconstructErode";
  RYM_FUZZ_CHECK(got == expect, "%s elem %d %dx%d norm %d on %s: status %d, expected %d", what, int(sizeof(T)), w, h,
                 norm, target, int(got), int(expect));
  RYM_FUZZ_CHECK(same || maskOwn.Bytes() == maskBefore, "%s: the mask changed", what);
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(markerBuf.Bytes() == markerBefore, "%s: status %d, yet the marker changed", what, int(got));
    return;
  }
  const recontest::Plain<T> want = recontest::Fixpoint(mask, marker, dilate, norm == 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      T have;
      std::memcpy(&have, markerBuf.data() + size_t(y) * markerStep + sizeof(T) * size_t(x), sizeof(T));
      const T exp = want.at(x, y);
      RYM_FUZZ_CHECK(std::memcmp(&have, &exp, sizeof(T)) == 0, "%s elem %d %dx%d norm %d%s on %s: (%d,%d) is %g, not %g",
                     what, int(sizeof(T)), w, h, norm, same ? " (own mask)" : "", target, x, y, double(have),
                     double(exp));
    }
    const size_t row = sizeof(T) * size_t(w);
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(markerBuf.data() + size_t(y) * markerStep + row,
                                 markerBefore.data() + size_t(y) * markerStep + row, size_t(markerStep) - row) == 0,
                     "%s %dx%d: the padding after row %d changed", what, w, h, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 3)) {
    case 0: Run<uint8_t>(in); break;
    case 1: Run<uint16_t>(in); break;
    case 2: Run<float>(in); break;
    default: Run<double>(in); break;
  }
  return 0;
}
