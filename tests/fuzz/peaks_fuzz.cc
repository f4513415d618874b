// The 3x3 peak searches (32f, 32s) and the FAST-N corner list under random images, margins,
// thresholds, norms, list lengths, modes and steps: peaks against the definition pixel by
// pixel (the neighbourhood's extreme, the magnitude test, NaN and -2^31 never peaks), the
// corner list against a raster scan of the corner image with the fields each mode gives, the
// spec read from a copy at another address. Every buffer exactly as large as its arguments
// claim, entries past the count kept, nothing written on an error; now and then a width just
// past the size query's limit, which the query and the peak search refuse untouched.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "features/corners/peaks_reference.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

using peakstest::Reference;

// A width just past the widest the query takes: refused by the query and, over an image of the
// claimed size and a list that no call may touch, by the peak search, the count kept.
template <typename T>
void PastLimit(Input& in) {
  int bytes = 0;
  // T alone selects the query, and bytes is shared by reference; only the returned status matters
  // here.
  auto query = [&](int w) {
    return std::is_same_v<T, float> ? rymiFindPeaks3x3GetBufferSize_32f_C1R(w, &bytes)
                                    : rymiFindPeaks3x3GetBufferSize_32s_C1R(w, &bytes);
  };
  // The predicate tells the helper which widths the query accepts. A width of 0 coming back means
  // there is no size to try, and the case ends.
  RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r.width) == rymOk; }, 4);
  if (roi.width == 0) return;
  roi.height = std::max(roi.height, 2);  // room for the margin of 1
  const int W = roi.width, H = roi.height;
  RYM_FUZZ_CHECK(query(W) == rymErrSizeOverLimit, "query at width %d", W);
  // Apart from the width, the arguments are ordinary: a whole-row step, margin 1, one list entry
  // and a valid norm. The refusal can therefore only be put down to the width.
  rymfuzz::Untouchable src(4 * W, H), points(64, 1), buffer(1 << 16, 1);
  int count = -7;
  RymResult st;
  if constexpr (std::is_same_v<T, float>)
    st = rymiFindPeaks3x3_32f_C1R(src.as<float>(), 4 * W, roi, 0.0f, points.as<RymPoint32>(), 1, &count, rymNormInf,
                                  1, buffer.data());
  else
    st = rymiFindPeaks3x3_32s_C1R(src.as<int32_t>(), 4 * W, roi, 0, points.as<RymPoint32>(), 1, &count, rymNormInf,
                                  1, buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit && count == -7, "FindPeaks3x3 elem %d at %dx%d past the query's limit: %d",
                 int(sizeof(T)), W, H, int(st));
}

// Draws a valid call, sometimes spoils one part of it, works out the expected status, then
// compares the call with Reference. One input in sixteen goes to PastLimit instead.
template <typename T>
void Peaks(Input& in) {
  if (in.OneIn(16)) {
    PastLimit<T>(in);
    return;
  }
  const int w = int(in.Int(1, 48)), h = int(in.Int(1, 40));
  const int64_t step = 4 * (w + in.Int(0, 5));
  int margin = int(in.Int(1, 3)), maxPoints = int(in.Int(1, 60));
  int norm = in.Pick<int>({rymNormInf, rymNormL1});
  rymtest::Rng rng(in.Bits32());
  // A spread of 3 leaves seven whole values, so equal neighbours are common; 1000 makes them rare.
  const int spread = in.Pick<int>({3, 20, 1000});
  // The threshold stays within half the spread, so that ordinary pixel values can exceed it. Float
  // runs may replace it with a multiple of 1/16 from 0 to 4.
  T threshold = in.OneIn(4) ? T(0) : T(rng.Int(0, spread / 2));
  if constexpr (std::is_same_v<T, float>)
    if (in.OneIn(4)) threshold = T(rng.Int(0, 64)) / T(16);
  RymResult expect = rymOk;
  int64_t callStep = step;
  switch (in.OneIn(6) ? int(in.Int(1, 4)) : 0) {
    case 1: norm = in.Pick<int>({rymNormL2, rymNormFastMarching, -1, 9}); expect = rymErrBadArgument; break;
    // One element short of a row, yet still a multiple of 4, so the step fails for its length and
    // not for its alignment.
    case 2: callStep = 4 * int64_t(w) - 4; expect = rymErrBadStep; break;
    case 3:
      // Only a padded row can show this error. With w = 10 and step 44, 43 still covers the
      // 40-byte row but is no multiple of 4; without padding, step - 1 would be too short and give
      // rymErrBadStep. In that case the call stays valid.
      if (step > 4 * int64_t(w)) {
        callStep = step - 1;
        expect = rymErrStepNotMultiple;
      }
      break;
    // Each of the three margins is out of range, so the size rule below sets the status whether or
    // not maxPoints is also 0.
    case 4: margin = in.Pick<int>({0, w / 2 + 1, h / 2 + 1}); maxPoints = in.OneIn(2) ? maxPoints : 0; break;
    default: break;
  }
  // Kept after the switch because a bad size takes precedence over a bad norm or step. It also
  // catches calls that were not spoiled: a width of 5 with margin 3 is refused, since 5 / 2 = 2.
  if (margin < 1 || maxPoints < 1 || margin > w / 2 || margin > h / 2) expect = rymErrBadSize;

  // The same pixels are stored twice: img is packed for Reference, while src has the step and the
  // exact size that the call sees.
  std::vector<T> img(size_t(w) * h);
  Exact src(size_t(h - 1) * size_t(step) + 4 * size_t(w), 4 * size_t(in.Int(0, 3)));
  // Random bytes remain in the row padding, so a search that took padding for pixels would be
  // likely to disagree with Reference.
  rng.FillBytes(src.data(), src.size());
  const bool special = in.OneIn(4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      T v = T(rng.Int(-spread, spread));
      if constexpr (std::is_same_v<T, float>) {
        if (special && rng.Int(0, 30) == 0) v = rng.Int(0, 1) ? std::numeric_limits<float>::quiet_NaN() : -0.0f;
        if (!special && rng.Int(0, 3) == 0) v = v / 16.0f;
      } else {
        // The magnitude of INT32_MIN does not fit in an int32_t, which makes it the edge case for
        // the threshold test; INT32_MAX is the largest that does.
        if (special && rng.Int(0, 30) == 0) v = rng.Int(0, 1) ? INT32_MIN : INT32_MAX;
      }
      img[size_t(y) * w + x] = v;
      std::memcpy(src.data() + size_t(y) * step + 4 * size_t(x), &v, 4);
    }
  int bytes = 0;
  RYM_FUZZ_CHECK((std::is_same_v<T, float> ? rymiFindPeaks3x3GetBufferSize_32f_C1R(w, &bytes)
                                           : rymiFindPeaks3x3GetBufferSize_32s_C1R(w, &bytes)) == rymOk,
                 "FindPeaks3x3GetBufferSize refused %d", w);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  // A maxPoints of 0 gives an empty list, and the call must refuse it without writing an entry.
  const size_t slots = size_t(std::max(maxPoints, 0));
  Exact points(sizeof(RymPoint32) * slots, 4 * size_t(in.Int(0, 3)));
  rng.FillBytes(points.data(), points.size());
  // This snapshot serves two checks: the whole list is unchanged after an error, and the entries
  // past the count are unchanged after a success.
  const std::vector<uint8_t> before = points.Bytes();
  int count = -7;
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    auto* pts = reinterpret_cast<RymPoint32*>(points.data());
    // The step passed is callStep, which differs from the real layout only in the spoiled cases.
    if constexpr (std::is_same_v<T, float>)
      got = rymiFindPeaks3x3_32f_C1R(reinterpret_cast<const float*>(src.data()), int(callStep), RymSize32{w, h},
                                     threshold, pts, maxPoints, &count, static_cast<RymNormCode>(norm), margin, buffer.data());
    else
      got = rymiFindPeaks3x3_32s_C1R(reinterpret_cast<const int32_t*>(src.data()), int(callStep), RymSize32{w, h},
                                     threshold, pts, maxPoints, &count, static_cast<RymNormCode>(norm), margin, buffer.data());
  }
  const char* what = std::is_same_v<T, float> ? "FindPeaks3x3_32f" : "FindPeaks3x3_32s";
  RYM_FUZZ_CHECK(got == expect, "%s %dx%d margin %d max %d norm %d on %s: status %d, expected %d", what, w, h, margin,
                 maxPoints, norm, target, int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(points.Bytes() == before && count == -7, "%s: status %d, yet something was written", what,
                   int(got));
    return;
  }
  // Reference gets the packed image and the same list length as the call. Entries are then
  // compared index by index, so the order of the peaks matters as well as their positions.
  const std::vector<RymPoint32> want = Reference<T>(img, w, h, threshold, norm, margin, slots);
  RYM_FUZZ_CHECK(count == int(want.size()), "%s %dx%d margin %d threshold %g norm %d on %s: %d peaks, the definition %d",
                 what, w, h, margin, double(threshold), norm, target, count, int(want.size()));
  for (int k = 0; k < count; ++k) {
    RymPoint32 p;
    std::memcpy(&p, points.data() + sizeof p * size_t(k), sizeof p);
    RYM_FUZZ_CHECK(p.x == want[size_t(k)].x && p.y == want[size_t(k)].y,
                   "%s %dx%d on %s: peak %d at (%d,%d), the definition (%d,%d)", what, w, h, target, k, p.x, p.y,
                   want[size_t(k)].x, want[size_t(k)].y);
  }
  // Compares the unused tail byte for byte: with a count of 3 in a list of 10, entries 3 to 9 must
  // still hold their random fill.
  RYM_FUZZ_CHECK(std::equal(points.data() + sizeof(RymPoint32) * size_t(count), points.data() + points.size(),
                            before.begin() + std::ptrdiff_t(sizeof(RymPoint32) * size_t(count))),
                 "%s: entries past the count changed", what);
}

// Builds a synthetic corner image and optional scores, lets the library turn them into records,
// and repeats the scan here to check each stored record and the total. No detector runs, so corner
// density and bins are under direct control.
void CornerList(Input& in) {
  const int w = int(in.Int(1, 64)), h = int(in.Int(1, 16));
  const uint32_t mode = in.Pick<uint32_t>({0x4u, 0x5u, 0x24u, 0x25u, 0x26u, 0x27u});
  // With orientation, at most 64 bins, so the largest index, 63, still fits the six bits that the
  // scan below masks out. Without it, the query and Init must accept any count from 0 to 3.
  const int bins = mode & rymFastNOrientation ? int(in.Int(1, 64)) : int(in.Int(0, 3));
  const bool scores = mode & rymFastNScore;
  int specSize = 0;
  // The spec is made for a 64x64 region, which covers every image drawn here, at most 64 wide and
  // 16 high.
  RYM_FUZZ_CHECK(rymiFastNGetSize(RymSize32{64, 64}, 3, 9, bins, mode, rymElem8u, 1, &specSize) == rymOk,
                 "FastNGetSize refused mode 0x%X bins %d", mode, bins);
  Exact first(size_t(specSize), size_t(in.Int(0, 15)));
  RYM_FUZZ_CHECK(rymiFastNInit(RymSize32{64, 64}, 3, 9, bins, mode, 10.0f, rymElem8u, 1, first.data()) == rymOk,
                 "FastNInit refused mode 0x%X bins %d", mode, bins);
  Exact spec(size_t(specSize), size_t(in.Int(0, 15)));
  std::memcpy(spec.data(), first.data(), size_t(specSize));

  const int64_t cornerStep = w + in.Int(0, 5), scoreStep = w + in.Int(0, 5);
  rymtest::Rng rng(in.Bits32());
  // About one pixel in density is a corner. A density of 1 makes every pixel one, since Int(0, 0)
  // is 0; 1000 leaves most images empty.
  const int density = in.Pick<int>({1, 4, 30, 1000});
  Exact corner(size_t(h - 1) * size_t(cornerStep) + size_t(w), size_t(in.Int(0, 15)));
  // Without the score mode this buffer is empty and the call is given a null pointer in its place.
  Exact score(scores ? size_t(h - 1) * size_t(scoreStep) + size_t(w) : 0, size_t(in.Int(0, 15)));
  rng.FillBytes(score.data(), score.size());
  std::vector<uint8_t> cornerPx(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Corner bytes as the detector writes them: one direction bit, a bin below the count.
      uint8_t b = 0;
      if (rng.Int(0, density - 1) == 0) {
        b = rng.Int(0, 1) ? rymFastNArcDarker : rymFastNArcBrighter;
        // The bin is added to the direction bit and does not replace it, so a corner in bin 0 is
        // still nonzero and is not taken for background.
        if (mode & rymFastNOrientation) b = uint8_t(b | rng.Int(0, bins - 1));
      }
      cornerPx[size_t(y) * w + x] = b;
    }
  // Filled before the rows are copied in, so the padding keeps random bytes that would mostly
  // count as corners if the scan ran past the width.
  rng.FillBytes(corner.data(), corner.size());
  for (int y = 0; y < h; ++y) std::memcpy(corner.data() + size_t(y) * cornerStep, &cornerPx[size_t(y) * w], size_t(w));
  // A length of 0 is valid here, unlike in the peak search: no record is stored, but the corners
  // are still counted.
  int maxLen = int(in.Int(0, 40));
  RymResult expect = rymOk;
  int64_t callCorner = cornerStep;
  switch (in.OneIn(8) ? int(in.Int(1, 2)) : 0) {
    case 1: maxLen = -1; expect = rymErrBadSize; break;
    case 2: callCorner = w - 1; expect = rymErrBadStep; break;
    default: break;
  }
  // Without the clamp, a length of -1 would become a huge size_t.
  const size_t slots = size_t(std::max(maxLen, 0));
  Exact list(sizeof(RymFastNCornerRecord) * slots, 4 * size_t(in.Int(0, 3)), 0x77);
  const std::vector<uint8_t> before = list.Bytes();
  int count = -7;
  const RymResult got = rymiFastN2DToVec_8u(corner.data(), int(callCorner), scores ? score.data() : nullptr,
                                            int(scoreStep), reinterpret_cast<RymFastNCornerRecord*>(list.data()),
                                            RymSize32{w, h}, maxLen, &count, spec.data());
  RYM_FUZZ_CHECK(got == expect, "FastN2DToVec %dx%d mode 0x%X bins %d max %d: status %d, expected %d", w, h, mode, bins,
                 maxLen, int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(list.Bytes() == before && count == -7, "FastN2DToVec: status %d, yet something was written",
                   int(got));
    return;
  }
  // Counts every corner in raster order, including those that do not fit. With 50 corners and a
  // length of 40, the call must store 40 records and report 50.
  int k = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t b = cornerPx[size_t(y) * w + x];
      if (!b) continue;
      if (k < maxLen) {
        RymFastNCornerRecord r;
        std::memcpy(&r, list.data() + sizeof r * size_t(k), sizeof r);
        // The low six bits hold the bin. Without orientation the record must carry -1 for both bin
        // and angle.
        const int bin = mode & rymFastNOrientation ? b & 0x3F : -1;
        // Bin 2 of 8 gives 2 * 45 = 90 degrees. The check below uses exact equality, so the bin
        // width must be rounded to float before the multiplication, as here.
        const float angle = bin < 0 ? -1.0f : float(bin) * (360.0f / float(bins));
        // The score is read at the corner's own position using the score image's step, which is
        // drawn separately from the corner step.
        const float s = scores ? float(score.data()[size_t(y) * scoreStep + x]) : -1.0f;
        RYM_FUZZ_CHECK(r.x == x && r.y == y && r.cornerClass == (b >> 7) && r.orientationBin == bin &&
                           r.angle == angle && r.score == s,
                       "FastN2DToVec %dx%d mode 0x%X bins %d: record %d is (%d,%d) class %d bin %d angle %g score %g, "
                       "the scan (%d,%d) class %d bin %d angle %g score %g",
                       w, h, mode, bins, k, r.x, r.y, r.cornerClass, r.orientationBin, double(r.angle), double(r.score),
                       x, y, b >> 7, bin, double(angle), double(s));
      }
      // Outside the length test on purpose: moved inside, k would stop at maxLen and the count
      // check would fail on a full list.
      ++k;
    }
  RYM_FUZZ_CHECK(count == k, "FastN2DToVec %dx%d: count %d, the scan %d", w, h, count, k);
  // The smaller of the two, because k may exceed the list. When the list is full, the range
  // compared below is empty.
  const size_t written = sizeof(RymFastNCornerRecord) * size_t(std::min(k, maxLen));
  RYM_FUZZ_CHECK(std::equal(list.data() + written, list.data() + list.size(), before.begin() + std::ptrdiff_t(written)),
                 "FastN2DToVec: records past the count changed");
}

}  // namespace

// Two of the three cases are peak searches, by element type; the third is the corner list, whose
// corner and score images are always 8-bit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: Peaks<float>(in); break;
    case 1: Peaks<int32_t>(in); break;
    default: CornerList(in); break;
  }
  return 0;
}
