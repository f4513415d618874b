// Marker segmentation under random sources, seeds, norms, flags and steps: the watershed (8u,
// 8u to 16u markers, 32f to 16u markers) and the gradient-ordered growing (one and three
// channels) by their rules (the same labels on two dispatch targets; seeds, fixed pixels and
// the outer ring kept by each family's ring rule; only labels present on entry, 0 or the boundary value
// written; without boundaries every label 8-connected to a seed of its own and every pixel
// reached), segment boundaries against their rule written out per pixel. Every buffer exactly
// as large as its arguments claim, the padding between marker rows kept, nothing written on
// an error; now and then a region just past the size query's limit, which the query and the
// segmentation refuse untouched.
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// Bytes from the first pixel to the end of the last, for h of at least 1. The last row carries no
// padding: w 5, h 3, step 8 and one-byte elements give 2 * 8 + 5 = 21.
size_t Span(int w, int h, int64_t step, int elem) { return size_t(h - 1) * size_t(step) + size_t(w) * size_t(elem); }

// Copies the rows without their padding into a packed array, so that pixel (x, y) sits at y * w +
// x, the same layout as the seed arrays it is compared with.
template <typename L>
std::vector<L> ReadMarker(const Exact& m, int w, int h, int64_t step) {
  std::vector<L> out(size_t(w) * h);
  for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * w], m.data() + size_t(y) * step, sizeof(L) * size_t(w));
  return out;
}

template <typename L>
void CheckPadding(const Exact& m, const std::vector<uint8_t>& before, int w, int h, int64_t step, const char* what) {
  // The last row is left out because the buffers end with its last pixel; reading a padding there
  // would run past the allocation.
  for (int y = 0; y + 1 < h; ++y) {
    // Offset of the first byte after the row's pixels. When the step equals the row length, the
    // compare below covers zero bytes and passes.
    const size_t row = size_t(y) * size_t(step) + sizeof(L) * size_t(w);
    RYM_FUZZ_CHECK(std::memcmp(m.data() + row, before.data() + row, size_t(step) - sizeof(L) * size_t(w)) == 0,
                   "%s %dx%d: the padding after row %d changed", what, w, h, y);
  }
}

// Every pixel labelled l (not 0, not the boundary) joined through 8-neighbours labelled l to
// a pixel that held l on entry.
template <typename L>
bool LabelsReachSeeds(const std::vector<L>& in, const std::vector<L>& out, int w, int h, L boundary) {
  // A breadth-first fill from all seeds at once. A pixel enters the queue once, when it is marked
  // seen, so the loop ends after at most w * h steps.
  std::vector<uint8_t> seen(out.size(), 0);
  std::deque<int> q;
  // Only pixels that still hold their entry label start the fill. A seed that was overwritten
  // supports nothing.
  for (int i = 0; i < w * h; ++i)
    if (in[size_t(i)] != 0 && out[size_t(i)] == in[size_t(i)]) {
      seen[size_t(i)] = 1;
      q.push_back(i);
    }
  while (!q.empty()) {
    const int i = q.front();
    q.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = i % w + dx, y = i / w + dy;
        // x and y are tested separately before forming the index; a test on the index alone would
        // let a step left from column 0 land at the end of the previous row.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const int j = y * w + x;
        // The fill crosses only between equal labels. As it starts from seeds holding that same
        // label, whatever it reaches is joined to a seed of its own label and not merely to some
        // seed.
        if (!seen[size_t(j)] && out[size_t(j)] == out[size_t(i)]) {
          seen[size_t(j)] = 1;
          q.push_back(j);
        }
      }
  }
  // What the fill did not reach may only be unlabelled or boundary.
  for (int i = 0; i < w * h; ++i)
    if (!seen[size_t(i)] && out[size_t(i)] != 0 && out[size_t(i)] != boundary) return false;
  return true;
}

// Seeds: a few labelled pixels (or small blobs) on a zero marker.
template <typename L>
std::vector<L> Seeds(Input& in, rymtest::Rng& rng, int w, int h, int maxLabel) {
  std::vector<L> m(size_t(w) * h, 0);
  // A count of 0 gives an all-zero marker, the case in which the callers cannot expect any pixel
  // to be reached.
  const int count = int(in.Int(0, 6));
  const int labels = int(in.Int(1, 5));
  for (int s = 0; s < count; ++s) {
    // Labels are spread over the whole range up to maxLabel instead of staying small. With
    // maxLabel 254 and five labels the spacing is 50, giving 50, 100, 150, 200 and 250. The
    // integer division keeps the largest at or below maxLabel, which callers rely on to keep their
    // reserved values out of the seeds.
    const L label = L(rng.Int(1, std::min(labels, maxLabel)) * (maxLabel / std::max(labels, 1)));
    const int x = int(rng.Int(0, w - 1)), y = int(rng.Int(0, h - 1)), r = int(rng.Int(0, 1));
    // With r = 1 the seed is a 3 x 3 block clipped to the region, with r = 0 a single pixel. Later
    // seeds overwrite earlier ones where they overlap, and one label may be given to several
    // separate seeds.
    for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
      for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) m[size_t(yy) * w + xx] = label ? label : 1;
  }
  return m;
}

// Watershed; S the source element, L the marker element.
// A region just past the largest the watershed query takes: refused by the query and, over
// images of the claimed size that no call may touch, by the watershed.
template <typename S, typename L>
void WatershedPastLimit(Input& in) {
  constexpr bool isFloat = std::is_same_v<S, float>;
  int bytes = 0;
  // A plain conditional is enough here because all three queries take the same argument types. The
  // segmentation calls below differ in pointer types and need if constexpr.
  auto query = [&](RymSize32 r) {
    return isFloat                      ? rymiSegmentWatershedGetBufferSize_32f16u_C1R(r, &bytes)
           : std::is_same_v<L, uint8_t> ? rymiSegmentWatershedGetBufferSize_8u_C1R(r, &bytes)
                                        : rymiSegmentWatershedGetBufferSize_8u16u_C1R(r, &bytes);
  };
  // PastLimit is handed the query itself as its test, so the limit is found from the library's
  // answers and is not repeated here as a number. A width of 0 ends the case without a call.
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, srcStep = W * int(sizeof(S)), markerStep = W * int(sizeof(L));
  RYM_FUZZ_CHECK(query(roi) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  // The query refused this region and gives no usable size, so the working buffer gets a fixed 64
  // KiB.
  rymfuzz::Untouchable src(srcStep, H), marker(markerStep, H), buffer(1 << 16, 1);
  // The other arguments are all valid: the norm L1 suits both modes, and a float source gets the
  // distance mode, the one it accepts. The size is then the only ground for refusal.
  const int flag = isFloat ? rymSegmentDistance : in.Pick<int>({rymSegmentQueue, rymSegmentDistance});
  RymResult st;
  if constexpr (isFloat)
    st = rymiSegmentWatershed_32f16u_C1IR(src.as<float>(), srcStep, marker.as<uint16_t>(), markerStep, roi, rymNormL1,
                                          flag, buffer.data());
  else if constexpr (std::is_same_v<L, uint8_t>)
    st = rymiSegmentWatershed_8u_C1IR(src.data(), srcStep, marker.data(), markerStep, roi, rymNormL1, flag,
                                      buffer.data());
  else
    st = rymiSegmentWatershed_8u16u_C1IR(src.data(), srcStep, marker.as<uint16_t>(), markerStep, roi, rymNormL1, flag,
                                         buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "SegmentWatershed elem %d/%d flag %d at %dx%d past the query's limit: %d",
                 int(sizeof(S)), int(sizeof(L)), flag, W, H, int(st));
}

template <typename S, typename L>
void Watershed(Input& in) {
  constexpr bool isFloat = std::is_same_v<S, float>;
  if (in.OneIn(16)) {
    WatershedPastLimit<S, L>(in);
    return;
  }
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 40));
  // Padding is counted in whole elements, so both steps stay multiples of the element size and the
  // rows stay aligned for S and L.
  const int64_t srcStep = int64_t(sizeof(S)) * (w + in.Int(0, 5)), markerStep = int64_t(sizeof(L)) * (w + in.Int(0, 5));
  int flag = isFloat ? rymSegmentDistance : in.Pick<int>({rymSegmentQueue, rymSegmentDistance, 3});
  flag |= in.Pick<int>({0, 0, rymSegmentBorder4, rymSegmentBorder8, rymSegmentBorder4 | rymSegmentBorder8});
  // The queue bit alone decides which norms are valid, whether or not the distance bit is set with
  // it.
  const bool queue = !isFloat && (flag & rymSegmentQueue);
  // Queue mode takes the Inf and L1 norms only, the distance mode the codes 0 to 3. Case 1 below
  // draws from outside these sets.
  int norm = queue ? in.Pick<int>({rymNormInf, rymNormL1}) : int(in.Int(0, 3));
  RymResult expect = rymOk;
  int64_t callMarker = markerStep;
  // At most one fault is put into a call, so the expected status does not depend on the order in
  // which the library checks its arguments.
  switch (in.OneIn(6) ? int(in.Int(1, 4)) : 0) {
    case 1:
      norm = queue ? in.Pick<int>({rymNormL2, rymNormFastMarching, -1}) : in.Pick<int>({4, -1});
      expect = rymErrBadArgument;
      break;
    case 2: flag &= ~(rymSegmentQueue | rymSegmentDistance); expect = rymErrBadArgument; break;
    // Only the argument is wrong; the buffer keeps its real layout under markerStep. For 16u
    // markers of width 5 the call passes 9 where a row takes 10. That step is odd as well, so the
    // length has to be judged before the multiple.
    case 3: callMarker = int64_t(sizeof(L)) * w - 1; expect = rymErrBadStep; break;
    // The queue bit is refused for a float source. For 8u sources this case changes nothing and
    // the call stays valid.
    case 4:
      if (isFloat) {
        flag |= rymSegmentQueue;
        expect = rymErrBadMode;
      }
      break;
    default: break;
  }
  rymtest::Rng rng(in.Bits32());
  Exact src(Span(w, h, srcStep, sizeof(S)), size_t(in.Int(0, 3)) * sizeof(S));
  // Everything is filled first so that the padding holds noise; the pixels are then written over
  // it. A result that depended on the padding could show up in the checks below.
  rng.FillBytes(src.data(), src.size());
  // Few levels make large plateaus and many ties, where the order of flooding matters most. Two
  // levels give the 8u values 0 and 128, eight give multiples of 32 up to 224, and 256 gives every
  // value. Float sources use the same counts in quarters, up to 63.75.
  const int levels = in.Pick<int>({2, 8, 256});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const S v = isFloat ? S(float(rng.Int(0, levels - 1)) / 4.0f) : S(rng.Int(0, levels - 1) * (256 / levels));
      std::memcpy(src.data() + size_t(y) * srcStep + sizeof(S) * size_t(x), &v, sizeof v);
    }
  // The boundary is the largest value of the marker type, and the seeds stop one below it. A
  // boundary value in the result can therefore never be a label that was there on entry.
  const L boundary = L(sizeof(L) == 1 ? 255 : 65535);
  const std::vector<L> seeds = Seeds<L>(in, rng, w, h, sizeof(L) == 1 ? 254 : 65534);
  Exact marker(Span(w, h, markerStep, sizeof(L)), size_t(in.Int(0, 3)) * sizeof(L));
  // The random padding stays in place after the rows are copied in, and before keeps the complete
  // picture for the padding and error checks.
  rng.FillBytes(marker.data(), marker.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(marker.data() + size_t(y) * markerStep, &seeds[size_t(y) * w], sizeof(L) * size_t(w));
  const std::vector<uint8_t> before = marker.Bytes();
  // The call works in place, so the second run needs its own copy with the same starting bytes.
  Exact again(marker.size());
  std::memcpy(again.data(), before.data(), before.size());
  int bytes = 0;
  // The query gets the true size even when the call itself carries a fault, and has to succeed in
  // either case.
  const RymResult sized = isFloat                      ? rymiSegmentWatershedGetBufferSize_32f16u_C1R(RymSize32{w, h}, &bytes)
                          : std::is_same_v<L, uint8_t> ? rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{w, h}, &bytes)
                                                       : rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{w, h}, &bytes);
  RYM_FUZZ_CHECK(sized == rymOk, "SegmentWatershedGetBufferSize refused %dx%d", w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  // Both runs share one working buffer, so the second finds what the first left in it. Equal
  // results also show that its old contents do not matter.
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, marker.data(), again.data(), [&](uint8_t* m) {
    const S* s = reinterpret_cast<const S*>(src.data());
    if constexpr (isFloat)
      return rymiSegmentWatershed_32f16u_C1IR(s, int(srcStep), reinterpret_cast<uint16_t*>(m), int(callMarker),
                                              RymSize32{w, h}, static_cast<RymNormCode>(norm), flag, buffer.data());
    else if constexpr (std::is_same_v<L, uint8_t>)
      return rymiSegmentWatershed_8u_C1IR(s, int(srcStep), m, int(callMarker), RymSize32{w, h}, static_cast<RymNormCode>(norm), flag,
                                          buffer.data());
    else
      return rymiSegmentWatershed_8u16u_C1IR(s, int(srcStep), reinterpret_cast<uint16_t*>(m), int(callMarker),
                                             RymSize32{w, h}, static_cast<RymNormCode>(norm), flag, buffer.data());
  });
  const char* what = isFloat ? "Watershed_32f16u" : sizeof(L) == 1 ? "Watershed_8u" : "Watershed_8u16u";
  RYM_FUZZ_CHECK(runs.first == expect && runs.second == expect,
                 "%s %dx%d norm %d flag 0x%X on %s / %s: status %d / %d, expected %d", what, w, h, norm, flag,
                 runs.target, runs.otherTarget, int(runs.first), int(runs.second), int(expect));
  // A refused call must leave both copies as they were, pixels and padding alike.
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(marker.Bytes() == before && again.Bytes() == before, "%s: status %d, yet the marker changed", what,
                   int(expect));
    return;
  }
  // The compare spans the padding too. Once both copies are known to be equal, the checks below
  // need only look at the first.
  const int64_t diff = rymfuzz::FirstDifference(marker.data(), again.data(), marker.size());
  RYM_FUZZ_CHECK(diff < 0, "%s %dx%d norm %d flag 0x%X: %s and %s differ at byte %lld", what, w, h, norm, flag,
                 runs.target, runs.otherTarget, (long long)diff);
  CheckPadding<L>(marker, before, w, h, markerStep, what);
  const std::vector<L> out = ReadMarker<L>(marker, w, h, markerStep);
  const std::set<L> labels(seeds.begin(), seeds.end());
  const bool borders = (flag & (rymSegmentBorder4 | rymSegmentBorder8)) != 0;
  // The set holds 0 when any pixel was free on entry. A seed exists if there is a second value, or
  // if the only value is not 0, as when seeds cover the whole region.
  const bool anySeed = labels.size() > 1 || (labels.size() == 1 && *labels.begin() != 0);
  for (int i = 0; i < w * h; ++i) {
    const L v = out[size_t(i)];
    // Labels may be spread but never invented, for instance by mixing two of them.
    RYM_FUZZ_CHECK(labels.count(v) || v == 0 || (borders && v == boundary),
                   "%s %dx%d norm %d flag 0x%X: pixel (%d,%d) holds %d, no label on entry", what, w, h, norm, flag,
                   i % w, i / w, int(v));
    // A seed keeps its label, except that with borders requested it may itself become a boundary
    // pixel.
    RYM_FUZZ_CHECK(seeds[size_t(i)] == 0 || v == seeds[size_t(i)] || (borders && v == boundary),
                   "%s %dx%d norm %d flag 0x%X: seed (%d,%d) of %d became %d", what, w, h, norm, flag, i % w, i / w,
                   int(seeds[size_t(i)]), int(v));
    // Full coverage is only required with a seed to grow from and without borders; an all-zero
    // marker may stay zero.
    RYM_FUZZ_CHECK(!anySeed || borders || v != 0, "%s %dx%d norm %d flag 0x%X: pixel (%d,%d) not reached", what, w, h,
                   norm, flag, i % w, i / w);
  }
  // Flooding in queue order keeps every label joined to a seed of its own. The distance sweeps
  // need not: a pixel keeps the label its key came from when that neighbour later takes another
  // label without lowering the key (keys stop falling at a pixel's own level).
  const bool queueMode = !isFloat && (flag & rymSegmentQueue) != 0;
  // With borders the test would not hold, since a seed may have turned into the boundary value and
  // no longer start the fill for its label.
  if (!borders && queueMode)
    RYM_FUZZ_CHECK(LabelsReachSeeds(seeds, out, w, h, boundary),
                   "%s %dx%d norm %d flag 0x%X: a label lies apart from every seed of its own", what, w, h, norm, flag);
}

// A region just past the largest the growing's query takes: refused by the query and, over
// images of the claimed size that no call may touch, by the growing.
void GradientPastLimit(Input& in, int C) {
  // The channel count is an ordinary argument here, not a template parameter: source and marker
  // are 8u in both forms, so no call depends on a type.
  int bytes = 0;
  auto query = [&](RymSize32 r) {
    return C == 1 ? rymiSegmentGradientGetBufferSize_8u_C1R(r, &bytes) : rymiSegmentGradientGetBufferSize_8u_C3R(r, &bytes);
  };
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r) == rymOk; }, 3);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height;
  RYM_FUZZ_CHECK(query(roi) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  rymfuzz::Untouchable src(C * W, H), marker(W, H), buffer(1 << 16, 1);
  // Norm L1 and flag 0 are both accepted for ordinary regions, which leaves the size as the only
  // reason to refuse. The rows are tight, C * W source bytes and W marker bytes.
  const RymResult st = C == 1 ? rymiSegmentGradient_8u_C1IR(src.data(), W, marker.data(), W, roi, rymNormL1, 0,
                                                             buffer.data())
                              : rymiSegmentGradient_8u_C3IR(src.data(), 3 * W, marker.data(), W, roi, rymNormL1, 0,
                                                             buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "SegmentGradient C%d at %dx%d past the query's limit: %d", C, W, H,
                 int(st));
}

void Gradient(Input& in) {
  const int C = in.OneIn(2) ? 1 : 3;
  if (in.OneIn(16)) {
    GradientPastLimit(in, C);
    return;
  }
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 40));
  // All elements are single bytes, so any padding from 0 to 5 is valid, even where it is no whole
  // number of three-channel pixels.
  const int64_t srcStep = int64_t(C) * w + in.Int(0, 5), markerStep = w + in.Int(0, 5);
  int norm = in.Pick<int>({rymNormInf, rymNormL1});
  const int flag = in.Pick<int>({0, rymSegmentBorder4, rymSegmentBorder8, 0x13});
  RymResult expect = rymOk;
  int64_t callSrc = srcStep;
  switch (in.OneIn(6) ? int(in.Int(1, 2)) : 0) {
    case 1: norm = in.Pick<int>({rymNormL2, rymNormFastMarching, -1, 7}); expect = rymErrBadArgument; break;
    // One byte short of a source row, in the argument only; the buffer is still laid out by
    // srcStep.
    case 2: callSrc = int64_t(C) * w - 1; expect = rymErrBadStep; break;
    default: break;
  }
  rymtest::Rng rng(in.Bits32());
  Exact src(Span(w, h, srcStep, C), size_t(in.Int(0, 15)));
  const int levels = in.Pick<int>({2, 8, 256});
  for (size_t i = 0; i < src.size(); ++i) src.data()[i] = uint8_t(rng.Int(0, levels - 1) * (256 / levels));
  // Seeds stop at 253 because 254 and 255 are not labels to this function: they are set as fixed
  // pixels below, and 254 is also what it may write between regions.
  std::vector<uint8_t> seeds = Seeds<uint8_t>(in, rng, w, h, 253);
  const int fixed = int(in.Int(0, 3));
  // Each free pixel becomes fixed with a chance of fixed in 16, so none at 0 and about three in
  // sixteen at 3. Seeds are never replaced, as only zero pixels qualify.
  for (uint8_t& m : seeds)
    if (m == 0 && rng.Int(0, 15) < fixed) m = in.OneIn(4) ? 254 : 255;
  Exact marker(Span(w, h, markerStep, 1), size_t(in.Int(0, 15)));
  rng.FillBytes(marker.data(), marker.size());
  for (int y = 0; y < h; ++y) std::memcpy(marker.data() + size_t(y) * markerStep, &seeds[size_t(y) * w], size_t(w));
  const std::vector<uint8_t> before = marker.Bytes();
  Exact again(marker.size());
  std::memcpy(again.data(), before.data(), before.size());
  int bytes = 0;
  RYM_FUZZ_CHECK((C == 1 ? rymiSegmentGradientGetBufferSize_8u_C1R(RymSize32{w, h}, &bytes)
                         : rymiSegmentGradientGetBufferSize_8u_C3R(RymSize32{w, h}, &bytes)) == rymOk,
                 "SegmentGradientGetBufferSize refused %dx%d", w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  // The lambda passes callSrc, which may carry the fault, and the marker copy that belongs to the
  // current run. Everything else is the same for both targets.
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, marker.data(), again.data(), [&](uint8_t* m) {
    return C == 1 ? rymiSegmentGradient_8u_C1IR(src.data(), int(callSrc), m, int(markerStep), RymSize32{w, h}, static_cast<RymNormCode>(norm),
                                                flag, buffer.data())
                  : rymiSegmentGradient_8u_C3IR(src.data(), int(callSrc), m, int(markerStep), RymSize32{w, h}, static_cast<RymNormCode>(norm),
                                                flag, buffer.data());
  });
  RYM_FUZZ_CHECK(runs.first == expect && runs.second == expect,
                 "SegmentGradient C%d %dx%d norm %d flag 0x%X on %s / %s: status %d / %d, expected %d", C, w, h, norm,
                 flag, runs.target, runs.otherTarget, int(runs.first), int(runs.second), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(marker.Bytes() == before && again.Bytes() == before,
                   "SegmentGradient: status %d, yet the marker changed", int(expect));
    return;
  }
  const int64_t diff = rymfuzz::FirstDifference(marker.data(), again.data(), marker.size());
  RYM_FUZZ_CHECK(diff < 0, "SegmentGradient C%d %dx%d: %s and %s differ at byte %lld", C, w, h, runs.target,
                 runs.otherTarget, (long long)diff);
  CheckPadding<uint8_t>(marker, before, w, h, markerStep, "SegmentGradient");
  const std::vector<uint8_t> out = ReadMarker<uint8_t>(marker, w, h, markerStep);
  // Below 3 x 3 every pixel lies on the outer ring and nothing can grow. Even zero ring pixels
  // must then stay zero, so this case is settled before the ring rule.
  if (w < 3 || h < 3) {
    RYM_FUZZ_CHECK(out == seeds, "SegmentGradient %dx%d: a region below 3 x 3 changed", w, h);
    return;
  }
  // Whether any inner pixel changed. The ring rule needs this for the whole region first, so it
  // cannot be worked out inside the checking loop.
  bool grown = false;
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) grown |= out[size_t(y) * w + x] != seeds[size_t(y) * w + x];
  // This set can also hold 254 and 255 from the fixed pixels, which is why the rule for free
  // pixels tests v <= 253 besides membership.
  const std::set<uint8_t> labels(seeds.begin(), seeds.end());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t was = seeds[size_t(y) * w + x], v = out[size_t(y) * w + x];
      const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      if (ring) {
        // Zero ring pixels come back as 255 once anything was grown; the rest as they were.
        RYM_FUZZ_CHECK(v == was || (grown && was == 0 && v == 255),
                       "SegmentGradient C%d %dx%d: ring pixel (%d,%d) went from %d to %d", C, w, h, x, y, int(was),
                       int(v));
      } else if (was != 0) {
        // Fixed inner pixels of 254 or 255 stay exactly as they were. A seed may keep its label or
        // turn into 254, but never take another label.
        RYM_FUZZ_CHECK(v == was || (was <= 253 && v == 254),
                       "SegmentGradient C%d %dx%d: pixel (%d,%d) went from %d to %d", C, w, h, x, y, int(was), int(v));
      } else {
        // A free inner pixel may stay 0, become 254 or take a label from the entry marker. It may
        // not become 255, even where a fixed neighbour holds that value.
        RYM_FUZZ_CHECK(v == 0 || v == 254 || (labels.count(v) && v <= 253),
                       "SegmentGradient C%d %dx%d: free pixel (%d,%d) took %d, no label on entry", C, w, h, x, y,
                       int(v));
      }
    }
}

template <typename L>
void Bound(Input& in) {
  const int w = int(in.Int(1, 48)), h = int(in.Int(1, 48));
  const int64_t step = int64_t(sizeof(L)) * (w + in.Int(0, 5));
  int norm = in.Pick<int>({rymNormInf, rymNormL1});
  // Half the draws take a small value that may also occur among the labels, 0 to 5 at most. The
  // marking then meets pixels that held the boundary value from the start.
  const L value = L(in.OneIn(2) ? (sizeof(L) == 1 ? 255 : 65535) : in.Int(0, 4));
  RymResult expect = rymOk;
  int64_t callStep = step;
  switch (in.OneIn(6) ? int(in.Int(1, 3)) : 0) {
    case 1: norm = in.Pick<int>({rymNormL2, -1}); expect = rymErrBadArgument; break;
    case 2: callStep = int64_t(sizeof(L)) * w - 1; expect = rymErrBadStep; break;
    case 3:
      // Needs at least one padding element, so that a step one byte less still covers the row: at
      // width 5 a step of 12 becomes 11, against a row of 10 bytes. Without padding, or for 8u,
      // the call stays valid.
      if (sizeof(L) == 2 && step > 2 * int64_t(w)) {
        callStep = step - 1;
        expect = rymErrStepNotMultiple;
      }
      break;
    default: break;
  }
  rymtest::Rng rng(in.Bits32());
  const int labels = int(in.Int(1, 5));
  std::vector<L> px(size_t(w) * h);
  // Blocks of labels, so that most neighbours agree.
  const int bw = int(in.Int(1, 8)), bh = int(in.Int(1, 8));
  // Block counts are rounded up so that a partial block at the right or lower edge has an entry:
  // width 10 in blocks of 4 needs (10 + 3) / 4 = 3.
  std::vector<L> blocks(size_t((w + bw - 1) / bw) * ((h + bh - 1) / bh));
  for (L& b : blocks) b = L(rng.Int(0, labels));
  // About one pixel in 31 gets a label of its own instead of its block's, which puts isolated
  // pixels inside even areas.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = rng.Int(0, 30) ? blocks[size_t(y / bh) * ((w + bw - 1) / bw) + x / bw] : L(rng.Int(0, labels));
  Exact marker(Span(w, h, step, sizeof(L)), size_t(in.Int(0, 3)) * sizeof(L));
  rng.FillBytes(marker.data(), marker.size());
  for (int y = 0; y < h; ++y) std::memcpy(marker.data() + size_t(y) * step, &px[size_t(y) * w], sizeof(L) * size_t(w));
  const std::vector<uint8_t> before = marker.Bytes();
  RymResult got;
  if constexpr (sizeof(L) == 1)
    got = rymiBoundSegments_8u_C1IR(marker.data(), int(callStep), RymSize32{w, h}, value, static_cast<RymNormCode>(norm));
  else
    got = rymiBoundSegments_16u_C1IR(reinterpret_cast<uint16_t*>(marker.data()), int(callStep), RymSize32{w, h}, value,
                                     static_cast<RymNormCode>(norm));
  const char* what = sizeof(L) == 1 ? "BoundSegments_8u" : "BoundSegments_16u";
  RYM_FUZZ_CHECK(got == expect, "%s %dx%d norm %d: status %d, expected %d", what, w, h, norm, int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(marker.Bytes() == before, "%s: status %d, yet the marker changed", what, int(got));
    return;
  }
  // In raster order, reading the earlier neighbours as already marked.
  std::vector<L> want = px;
  // Asked only about the left pixel and the row above, so y never reaches h; x can reach w at the
  // upper right. Outside pixels and those holding the boundary value do not count as foreign.
  auto foreign = [&](int x, int y, L own) {
    if (x < 0 || y < 0 || x >= w) return false;
    const L n = want[size_t(y) * w + x];
    return n != own && n != value;
  };
  // The marking works on want itself, so a mark affects the pixels after it. With L1 and value 255
  // the row 1 1 2 2 becomes 1 1 255 2: the third pixel sees a 1 on its left, the fourth sees only
  // the mark. Reading from px would give the same here but can differ once labels equal to marks
  // meet other neighbours.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const L own = want[size_t(y) * w + x];
      const bool eight = norm == rymNormInf && w > 1;
      if (foreign(x - 1, y, own) || foreign(x, y - 1, own) ||
          (eight && (foreign(x - 1, y - 1, own) || foreign(x + 1, y - 1, own))))
        want[size_t(y) * w + x] = value;
    }
  const std::vector<L> out = ReadMarker<L>(marker, w, h, step);
  for (int i = 0; i < w * h; ++i)
    RYM_FUZZ_CHECK(out[size_t(i)] == want[size_t(i)], "%s %dx%d norm %d value %d: (%d,%d) is %d, the rule gives %d",
                   what, w, h, norm, int(value), i % w, i / w, int(out[size_t(i)]), int(want[size_t(i)]));
  CheckPadding<L>(marker, before, w, h, step, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 6)) {
    case 0: Watershed<uint8_t, uint8_t>(in); break;
    case 1: Watershed<uint8_t, uint16_t>(in); break;
    case 2: Watershed<float, uint16_t>(in); break;
    // Gradient holds two forms, chosen inside by channel count, and so gets two of the seven
    // draws.
    case 3:
    case 4: Gradient(in); break;
    case 5: Bound<uint8_t>(in); break;
    default: Bound<uint16_t>(in); break;
  }
  return 0;
}
