// Grayscale dilation and erosion (8u with int32 values, 32f with float values, NaN and
// infinities among them) under random regions, masks, anchors, steps and Init regions: every
// accepted call against the definition (replicated edge pixels, the exact or single-precision
// sums, NaN sums never winning), the source exactly as large as its region and step reach, the
// padding between destination rows kept, and nothing written on a refused border word, a
// region beyond Init's or a spec block moved after Init.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "morphology/grayscale/gray_reference.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

using graymorphtest::ValueOf;

// Runs one dilation or erosion on a case that is valid, or spoiled in at most one way with the
// status fixed along with the spoiling. Size query and Init must succeed in either case; only the
// final call may be refused.
template <typename T>
void Run(Input& in) {
  using V = ValueOf<T>;
  const bool dilate = in.OneIn(2);
  const int w = int(in.Int(1, 48)), h = int(in.Int(1, 40));
  const int mw = int(in.Int(1, 9)), mh = int(in.Int(1, 9));
  // The anchor always lies inside the mask, as Init is required to accept it.
  const RymPoint32 anchor{int(in.Int(0, mw - 1)), int(in.Int(0, mh - 1))};
  rymtest::Rng rng(in.Bits32());
  std::vector<V> values(size_t(mw) * mh);
  const int valueMode = int(in.Int(0, 3));
  for (V& v : values) {
    if constexpr (std::is_same_v<T, float>) {
      const int64_t k = rng.Int(0, 60);
      // Mode 3 mixes in NaN and both infinities, about one value in 61 for each. Mode 0 is a flat
      // mask of zeros, and the rest are multiples of 1/8 within +-32.
      v = valueMode == 3 && k == 0   ? std::numeric_limits<float>::quiet_NaN()
          : valueMode == 3 && k == 1 ? std::numeric_limits<float>::infinity()
          : valueMode == 3 && k == 2 ? -std::numeric_limits<float>::infinity()
          : valueMode == 0           ? 0.0f
                                     : float(rng.Int(-256, 256)) / 8.0f;
    } else {
      // Mode 3 spans all of int32, so pixel plus value can leave 32 bits: 255 + 2147483647 does
      // not fit, and the result must still follow the exact sum.
      v = valueMode == 0   ? 0
          : valueMode == 3 ? V(rng.Int(0, 1) ? rng.Int(-2147483647 - 1, 2147483647) : rng.Int(-300, 300))
                           : V(rng.Int(-40, 40));
    }
  }
  // The region given to Init: the call's region or larger; now and then smaller (refused).
  RymSize32 initRoi{w + int(in.Int(0, 3)), h + int(in.Int(0, 3))};
  RymResult expect = rymOk;
  int border = rymBorderReplicate;
  bool move = false;
  int64_t step = int64_t(sizeof(T)) * (w + in.Int(0, 5)), dstStep = int64_t(sizeof(T)) * (w + in.Int(0, 5));
  // The source is laid out with `step`, but the call is told callStep. Spoiling only the latter
  // keeps the pixels and the allocation valid.
  int64_t callStep = step;
  // About one case in six is spoiled, in one of five ways. Each sets `expect` together with the
  // change, so the two must be edited together.
  switch (in.OneIn(6) ? int(in.Int(1, 5)) : 0) {
    case 1:
      // At w = 1 the smaller region would be empty and Init itself would be given a bad size, so
      // the case stays a valid one.
      if (w > 1) {
        initRoi.width = w - 1;
        expect = rymErrBadSize;
      }
      break;
    // Replication without side flags is the only border these filters take; even its word with all
    // four flags added is refused.
    case 2: border = in.Pick<int>({0, 3, 6, 0x11, rymBorderReplicate | 0xF0}); expect = rymErrBadArgument; break;
    case 3: move = true; expect = rymErrBadSpec; break;
    case 4: callStep = int64_t(sizeof(T)) * w - 1; expect = rymErrBadStep; break;
    case 5:
      // Needs at least one element of padding, so that step - 2 still covers the row and the
      // multiple rule alone is broken: w = 10 and step 44 give 42, which is above 40 but no
      // multiple of 4.
      if (sizeof(T) == 4 && step > 4 * int64_t(w)) {
        callStep = step - 2;
        expect = rymErrStepNotMultiple;
      }
      break;
    default: break;
  }
  int specSize = 0;
  // Both arms of the conditional are compiled for either T, hence the casts; the `if constexpr`
  // for Init below needs none.
  const RymResult sized = std::is_same_v<T, float>
                              ? rymiMorphGrayGetSize_32f_C1R(initRoi, reinterpret_cast<const float*>(values.data()),
                                                             RymSize32{mw, mh}, &specSize)
                              : rymiMorphGrayGetSize_8u_C1R(initRoi, reinterpret_cast<const int32_t*>(values.data()),
                                                            RymSize32{mw, mh}, &specSize);
  RYM_FUZZ_CHECK(sized == rymOk, "MorphGrayGetSize refused mask %dx%d", mw, mh);
  // The block may start at any byte offset, so the spec's alignment is up to the library.
  Exact block(size_t(specSize), size_t(in.Int(0, 15)));
  auto* spec = reinterpret_cast<RymMorphGraySpec*>(block.data());
  RymResult built;
  if constexpr (std::is_same_v<T, float>)
    built = rymiMorphGrayInit_32f_C1R(spec, initRoi, values.data(), RymSize32{mw, mh}, anchor);
  else
    built = rymiMorphGrayInit_8u_C1R(spec, initRoi, values.data(), RymSize32{mw, mh}, anchor);
  RYM_FUZZ_CHECK(built == rymOk, "MorphGrayInit refused mask %dx%d anchor (%d,%d)", mw, mh, anchor.x, anchor.y);
  // The copy gets an offset of its own and the original stays allocated, so the two blocks are
  // certain to have different addresses.
  Exact moved(move ? size_t(specSize) : 0, size_t(in.Int(0, 15)));
  if (move) {
    std::memcpy(moved.data(), block.data(), size_t(specSize));
    spec = reinterpret_cast<RymMorphGraySpec*>(moved.data());
  }

  // A packed copy of the pixels for the reference, which then depends on neither the step nor the
  // source buffer.
  std::vector<T> px(size_t(w) * h);
  Exact src(size_t(h - 1) * size_t(step) + sizeof(T) * size_t(w), size_t(in.Int(0, 3)) * sizeof(T));
  // Noise goes in first and the pixels over it, so the padding between rows holds random bytes
  // that would show in the result if they were read as pixels.
  rng.FillBytes(src.data(), src.size());
  const int pixelMode = int(in.Int(0, 2));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      T v;
      if constexpr (std::is_same_v<T, float>) {
        const int64_t k = rng.Int(0, 80);
        // Mode 2 draws NaN and infinity; mode 1 draws the largest finite values of either sign,
        // where adding a mask value is lost to rounding: FLT_MAX + 32 is FLT_MAX again. The rest
        // are multiples of 1/16 within +-256.
        v = pixelMode == 2 && k == 0   ? std::numeric_limits<float>::quiet_NaN()
            : pixelMode == 2 && k == 1 ? std::numeric_limits<float>::infinity()
            : pixelMode == 1 && k < 4  ? (k & 1 ? FLT_MAX : -FLT_MAX)
                                       : float(rng.Int(-4096, 4096)) / 16.0f;
      } else {
        v = pixelMode == 1 ? T(rng.Int(0, 1) * 255) : T(rng.Int(0, 255));
      }
      px[size_t(y) * w + x] = v;
      std::memcpy(src.data() + size_t(y) * step + sizeof(T) * size_t(x), &v, sizeof v);
    }
  const size_t dstBytes = size_t(h - 1) * size_t(dstStep) + sizeof(T) * size_t(w);
  Exact dst(dstBytes, size_t(in.Int(0, 3)) * sizeof(T));
  // Random contents make a pixel the call skipped, or padding it overwrote, stand out against a
  // constant fill.
  rng.FillBytes(dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();

  RymResult got;
  const char* target;
  {
    // The scope ends before the reference is computed, so the forced target applies to the filter
    // call only.
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    const T* s = reinterpret_cast<const T*>(src.data());
    T* d = reinterpret_cast<T*>(dst.data());
    const RymSize32 roi{w, h};
    if constexpr (std::is_same_v<T, float>)
      got = dilate ? rymiGrayDilateBorder_32f_C1R(s, int(callStep), d, int(dstStep), roi, static_cast<RymBorderKind>(border), spec)
                   : rymiGrayErodeBorder_32f_C1R(s, int(callStep), d, int(dstStep), roi, static_cast<RymBorderKind>(border), spec);
    else
      got = dilate ? rymiGrayDilateBorder_8u_C1R(s, int(callStep), d, int(dstStep), roi, static_cast<RymBorderKind>(border), spec)
                   : rymiGrayErodeBorder_8u_C1R(s, int(callStep), d, int(dstStep), roi, static_cast<RymBorderKind>(border), spec);
  }
  const char* what = dilate ? "GrayDilate" : "GrayErode";
  RYM_FUZZ_CHECK(got == expect, "%s elem %d %dx%d mask %dx%d (Init %dx%d) on %s: status %d, expected %d", what,
                 int(sizeof(T)), w, h, mw, mh, initRoi.width, initRoi.height, target, int(got), int(expect));
  // The whole destination is compared, padding included, and there is no image to check after a
  // refusal.
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == before, "%s: status %d, yet the destination changed", what, int(got));
    return;
  }
  // Takes column, then row, and does no clamping: px has no margin, so both must already lie
  // inside the region.
  auto at = [&](int c, int r) { return px[size_t(r) * w + c]; };
  const std::vector<T> want = graymorphtest::Reference<T>(at, w, h, values, mw, mh, anchor.x, anchor.y, dilate);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      T have;
      std::memcpy(&have, dst.data() + size_t(y) * dstStep + sizeof(T) * size_t(x), sizeof(T));
      // Compares bits, not values: a NaN matches a NaN of the same bits, which == would deny, and
      // -0 differs from +0.
      RYM_FUZZ_CHECK(std::memcmp(&have, &want[size_t(y) * w + x], sizeof(T)) == 0,
                     "%s elem %d %dx%d mask %dx%d anchor (%d,%d) on %s: (%d,%d) is %g, the definition %g", what,
                     int(sizeof(T)), w, h, mw, mh, anchor.x, anchor.y, target, x, y, double(have),
                     double(want[size_t(y) * w + x]));
    }
    const size_t row = sizeof(T) * size_t(w);
    // The last row is skipped because its padding lies outside the allocation.
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 size_t(dstStep) - row) == 0,
                     "%s %dx%d: the padding after row %d changed", what, w, h, y);
  }
}

}  // namespace

// The first byte picks the pixel type; each Run then reads the rest of the input in its own order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(2))
    Run<uint8_t>(in);
  else
    Run<float>(in);
  return 0;
}
