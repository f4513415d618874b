// Marker labelling (8u and 16u in place, 8u to 32s) and speckle marking (8u, 16u, 16s, 32f)
// under random few-valued images, label ranges, norms, thresholds and steps: every accepted
// call against a breadth-first search over the components written out here (labels in the
// raster order of each component's first pixel, cycling through the range; speckles by
// region size), the image exactly as large as its region and step reach, the padding between
// rows kept, the work buffer exactly as large as the size query says, nothing written on an
// error; now and then a region just past the size query's limit, which the query and the
// operation refuse untouched.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// Components of the pixels `member` accepts, joined where `joins(a, b)` holds for neighbours
// a and b (4 or 8 of them); each pixel's component index in raster order of first pixels, -1
// outside, and the sizes.
template <typename Member, typename Joins>
std::vector<int> Components(int w, int h, bool k8, const Member& member, const Joins& joins, std::vector<int>* sizes) {
  // -1 means both outside and not yet visited; member tells the two apart during the scan.
  std::vector<int> comp(size_t(w) * h, -1);
  // Scanning starts in raster order is what numbers the components by first pixel, and Label's
  // expected values rest on that numbering.
  for (int start = 0; start < w * h; ++start) {
    if (comp[size_t(start)] >= 0 || !member(start)) continue;
    // The index is the current length of sizes, so the caller must pass it empty for numbering to
    // start at 0.
    const int id = int(sizes->size());
    sizes->push_back(0);
    std::deque<int> q{start};
    // Pixels are marked when queued, not when taken out. Otherwise two neighbours could queue the
    // same pixel and it would be counted twice.
    comp[size_t(start)] = id;
    while (!q.empty()) {
      const int i = q.front();
      q.pop_front();
      ++(*sizes)[size_t(id)];
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (!k8 && dx != 0 && dy != 0)) continue;
          const int x = i % w + dx, y = i / w + dy;
          // Coordinates are tested before the index is formed. With w = 5, the right neighbour of
          // pixel 4 has x = 5; as a bare index it would be pixel 5, the start of the next row.
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          const int j = y * w + x;
          // joins compares direct neighbours, not the first pixel, so values may drift along a
          // component: with a tolerance of 5, a run of 10, 14, 18 is one component although its
          // ends differ by 8.
          if (comp[size_t(j)] >= 0 || !member(j) || !joins(i, j)) continue;
          comp[size_t(j)] = id;
          q.push_back(j);
        }
    }
  }
  return comp;
}

// Copying the bytes reads a T out of byte storage without depending on alignment or aliasing
// rules.
template <typename T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Labelling; Out is the label type (the source type in place, int32_t for the 8u32s form).
// A region just past the largest the labelling query takes: refused by the query and, over
// images of the claimed size that no call may touch, by the labelling, the count kept.
template <typename T, typename Out>
void LabelPastLimit(Input& in) {
  constexpr bool separate = !std::is_same_v<T, Out>;
  int bytes = 0;
  auto query = [&](RymSize32 r) {
    return separate ? rymiLabelMarkersGetBufferSize_8u32s_C1R(r, &bytes)
           : std::is_same_v<T, uint8_t> ? rymiLabelMarkersGetBufferSize_8u_C1R(r, &bytes)
                                        : rymiLabelMarkersGetBufferSize_16u_C1R(r, &bytes);
  };
  // The limit is found by asking the query itself, so no number is fixed here. A zero width is
  // taken as no region to try.
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * int(sizeof(T)), dstStep = W * int(sizeof(Out));
  RYM_FUZZ_CHECK(query(roi) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  // The refused query gives no buffer size, so a fixed 65536 bytes stands in.
  rymfuzz::Untouchable src(step, H), dst(dstStep, H), buffer(1 << 16, 1);
  // A component count cannot be negative, so a changed -7 shows that the call wrote it.
  int number = -7;
  RymResult st;
  if constexpr (separate)
    st = rymiLabelMarkers_8u32s_C1R(src.data(), step, dst.as<int32_t>(), dstStep, roi, 1, 200, rymNormL1, &number,
                                    buffer.data());
  else if constexpr (std::is_same_v<T, uint8_t>)
    st = rymiLabelMarkers_8u_C1IR(src.data(), step, roi, 1, 200, rymNormL1, &number, buffer.data());
  else
    st = rymiLabelMarkers_16u_C1IR(src.as<uint16_t>(), step, roi, 1, 200, rymNormL1, &number, buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit && number == -7, "LabelMarkers elem %d/%d at %dx%d past the query's limit: %d",
                 int(sizeof(T)), int(sizeof(Out)), W, H, int(st));
}

template <typename T, typename Out>
void Label(Input& in) {
  // With equal types the call labels in place; otherwise it has a destination and a step of its
  // own.
  constexpr bool separate = !std::is_same_v<T, Out>;
  if (in.OneIn(16)) {
    LabelPastLimit<T, Out>(in);
    return;
  }
  const int w = int(in.Int(1, 48)), h = int(in.Int(1, 48));
  const int64_t srcStep = int64_t(sizeof(T)) * (w + in.Int(0, 5));
  const int64_t dstStep = separate ? int64_t(sizeof(Out)) * (w + in.Int(0, 5)) : srcStep;
  // The highest label accepted is one below the type's maximum, 254 for 8u, so top + 1 still fits
  // the type and is the smallest value case 2 can use.
  const int64_t top = std::is_same_v<Out, uint8_t> ? 254 : std::is_same_v<Out, uint16_t> ? 65534 : 2147483646;
  int minLabel = int(in.OneIn(4) ? in.Int(1, 3) : in.Int(1, top));
  // The narrow choice gives a range of 1 to 7 labels, clipped to top, so that images often have
  // more components than labels and the cycling is exercised.
  int maxLabel = int(in.OneIn(3) ? std::min<int64_t>(top, minLabel + in.Int(0, 6)) : in.Int(minLabel, top));
  int norm = in.OneIn(2) ? rymNormL1 : rymNormInf;
  RymResult expect = rymOk;
  int64_t callSrc = srcStep, callDst = dstStep;
  // At most one fault is made per call, so the expected status does not depend on the order of the
  // library's checks.
  switch (in.OneIn(6) ? int(in.Int(1, 5)) : 0) {
    case 1: minLabel = in.Pick<int>({0, -1}); expect = rymErrBadArgument; break;
    case 2: maxLabel = int(top + 1); expect = rymErrBadArgument; break;
    case 3:
      // With minLabel 1 the maximum would become 0, wrong for a second reason, so that call is
      // left valid.
      if (minLabel > 1) {
        maxLabel = minLabel - 1;
        expect = rymErrBadArgument;
      }
      break;
    case 4: norm = in.Pick<int>({rymNormL2, rymNormFastMarching}); expect = rymErrBadArgument; break;
    case 5:
      // One byte short of a row. Only the step passed is changed; the memory is laid out with
      // srcStep. In place there is a single step, so callDst follows.
      callSrc = int64_t(sizeof(T)) * w - 1;
      if (!separate) callDst = callSrc;
      expect = rymErrBadStep;
      break;
    default: break;
  }
  rymtest::Rng rng(in.Bits32());
  const int density = int(in.Int(1, 4));
  const size_t srcBytes = size_t(h - 1) * size_t(srcStep) + sizeof(T) * size_t(w);
  Exact src(srcBytes, size_t(in.Int(0, 3)) * sizeof(T));
  // Random bytes go in first and pixels over them, which leaves noise in the padding.
  rng.FillBytes(src.data(), srcBytes);
  std::vector<int64_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A pixel is 0 with odds of 1 in density + 1, from a half down to a fifth.
      const T v = rng.Int(0, density) == 0 ? T(0) : T(rng.Int(1, std::is_same_v<T, uint8_t> ? 255 : 65535));
      // The values are kept apart because an in-place call overwrites the image before the search
      // needs them.
      px[size_t(y) * w + x] = v;
      std::memcpy(src.data() + size_t(y) * srcStep + sizeof(T) * size_t(x), &v, sizeof v);
    }
  const size_t dstBytes = size_t(h - 1) * size_t(dstStep) + sizeof(Out) * size_t(w);
  // In place this holds zero bytes and dst refers to src, so the checks below read the right image
  // in both cases.
  Exact own(separate ? dstBytes : 0, size_t(in.Int(0, 3)) * sizeof(Out));
  Exact& dst = separate ? own : src;
  if (separate) rng.FillBytes(dst.data(), dstBytes);
  // Taken after the pixels are stored, so it serves both the error check and the padding check.
  const std::vector<uint8_t> before = dst.Bytes();
  int bytes = 0;
  // The query sees only the region, which is valid here, so it must succeed even when the
  // labelling call is meant to fail.
  const RymResult sized = std::is_same_v<Out, int32_t>  ? rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32{w, h}, &bytes)
                          : std::is_same_v<T, uint8_t> ? rymiLabelMarkersGetBufferSize_8u_C1R(RymSize32{w, h}, &bytes)
                                                       : rymiLabelMarkersGetBufferSize_16u_C1R(RymSize32{w, h}, &bytes);
  RYM_FUZZ_CHECK(sized == rymOk, "LabelMarkersGetBufferSize refused %dx%d", w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  int number = -7;
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    const RymNormCode n = RymNormCode(norm);
    if constexpr (separate)
      got = rymiLabelMarkers_8u32s_C1R(src.data(), int(callSrc), reinterpret_cast<int32_t*>(dst.data()), int(callDst),
                                       RymSize32{w, h}, minLabel, maxLabel, n, &number, buffer.data());
    else if constexpr (std::is_same_v<T, uint8_t>)
      got = rymiLabelMarkers_8u_C1IR(src.data(), int(callSrc), RymSize32{w, h}, minLabel, maxLabel, n, &number,
                                     buffer.data());
    else
      got = rymiLabelMarkers_16u_C1IR(reinterpret_cast<uint16_t*>(src.data()), int(callSrc), RymSize32{w, h}, minLabel,
                                      maxLabel, n, &number, buffer.data());
  }
  const char* what = separate ? "LabelMarkers_8u32s" : sizeof(T) == 1 ? "LabelMarkers_8u" : "LabelMarkers_16u";
  RYM_FUZZ_CHECK(got == expect, "%s %dx%d labels %d..%d norm %d on %s: status %d, expected %d", what, w, h, minLabel,
                 maxLabel, norm, target, int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == before && number == -7, "%s: status %d, yet something was written", what, int(got));
    return;
  }
  std::vector<int> sizes;
  // rymNormInf joins diagonal neighbours and rymNormL1 does not. Nonzero pixels join whatever
  // their values, so 3 beside 200 is one component.
  const std::vector<int> comp = Components(
      w, h, norm == rymNormInf, [&](int i) { return px[size_t(i)] != 0; }, [](int, int) { return true; }, &sizes);
  RYM_FUZZ_CHECK(number == int(sizes.size()), "%s %dx%d norm %d on %s: %d components, the search finds %d", what, w, h,
                 norm, target, number, int(sizes.size()));
  const int64_t span = int64_t(maxLabel) - minLabel + 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int c = comp[size_t(y) * w + x];
      // Labels restart at minLabel once the range is used up: for 3 to 5 the span is 3, and
      // components 0, 1, 2, 3 get 3, 4, 5, 3.
      const int64_t want = c < 0 ? 0 : minLabel + c % span;
      const int64_t have = Load<Out>(dst.data() + size_t(y) * dstStep + sizeof(Out) * size_t(x));
      RYM_FUZZ_CHECK(have == want, "%s %dx%d labels %d..%d norm %d on %s: (%d,%d) is %lld, not %lld", what, w, h,
                     minLabel, maxLabel, norm, target, x, y, (long long)have, (long long)want);
    }
    const size_t row = sizeof(Out) * size_t(w);
    // The last row is skipped because the allocation ends with its pixels.
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 size_t(dstStep) - row) == 0,
                     "%s %dx%d: the padding after row %d changed", what, w, h, y);
  }
}

// A region just past the largest the speckle query takes: refused by the query and, over an
// image of the claimed size that no call may touch, by the marking.
template <typename T>
void SpecklesPastLimit(Input& in) {
  const RymElemType type = std::is_same_v<T, uint8_t>    ? rymElem8u
                           : std::is_same_v<T, uint16_t> ? rymElem16u
                           : std::is_same_v<T, int16_t>  ? rymElem16s
                                                         : rymElem32f;
  int bytes = 0;
  const RymSize32 roi =
      rymfuzz::PastLimit(in, [&](RymSize32 r) { return rymiMarkSpecklesGetBufferSize(r, type, 1, &bytes) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * int(sizeof(T));
  RYM_FUZZ_CHECK(rymiMarkSpecklesGetBufferSize(roi, type, 1, &bytes) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  // Access to the image or the buffer would be an error here, so the refusal has to come from the
  // arguments alone.
  rymfuzz::Untouchable image(step, H), buffer(1 << 16, 1);
  T* p = image.as<T>();
  RymResult st;
  if constexpr (std::is_same_v<T, uint8_t>)
    st = rymiMarkSpeckles_8u_C1IR(p, step, roi, 0, 10, 1, rymNormL1, buffer.data());
  else if constexpr (std::is_same_v<T, uint16_t>)
    st = rymiMarkSpeckles_16u_C1IR(p, step, roi, 0, 10, 1, rymNormL1, buffer.data());
  else if constexpr (std::is_same_v<T, int16_t>)
    st = rymiMarkSpeckles_16s_C1IR(p, step, roi, 0, 10, 1, rymNormL1, buffer.data());
  else
    st = rymiMarkSpeckles_32f_C1IR(p, step, roi, 0.0f, 10, 1.0f, rymNormL1, buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "MarkSpeckles elem %d at %dx%d past the query's limit: %d", int(type), W, H,
                 int(st));
}

template <typename T>
void Speckles(Input& in) {
  if (in.OneIn(16)) {
    SpecklesPastLimit<T>(in);
    return;
  }
  const int w = int(in.Int(1, 48)), h = int(in.Int(1, 48));
  const int64_t step = int64_t(sizeof(T)) * (w + in.Int(0, 5));
  auto source = in.ValueSource<T>();
  // One to five distinct values make equal neighbours common, so regions of more than one pixel
  // form.
  std::vector<T> values(size_t(in.Int(1, 5)));
  for (T& v : values) v = source();
  // Half the time the speckle value is one the image may already hold. Such pixels belong to no
  // component and split the regions around them.
  const T speckle = in.OneIn(2) ? values[0] : source();
  // Float tolerances are multiples of 1/8 up to 8. A signed one may be negative and is still
  // accepted: no pair of neighbours then joins, so each member pixel is a component of size 1.
  T diff;
  if constexpr (std::is_floating_point_v<T>)
    diff = T(in.Int(0, 64)) / T(8);
  else if constexpr (std::is_signed_v<T>)
    diff = T(in.OneIn(8) ? -in.Int(1, 5) : in.Int(0, 400));
  else
    diff = T(in.Int(0, std::is_same_v<T, uint8_t> ? 255 : 2000));
  // Components have at least one pixel, so 0 and -1 mark nothing, while INT32_MAX marks them all.
  const int maxSize = int(in.OneIn(8) ? in.Pick<int>({0, -1, INT32_MAX}) : in.Int(1, 40));
  int norm = rymNormL1;
  RymResult expect = rymOk;
  int64_t callStep = step;
  switch (in.OneIn(6) ? int(in.Int(1, 3)) : 0) {
    // Only rymNormL1 is accepted here, so rymNormInf, valid for labelling, counts as a fault.
    case 1: norm = in.Pick<int>({rymNormInf, rymNormL2, rymNormFastMarching}); expect = rymErrBadNorm; break;
    case 2: callStep = int64_t(sizeof(T)) * w - 1; expect = rymErrBadStep; break;
    case 3:
      // Needs padding: 5 pixels of 16u with one element of padding give a step of 12, and 11 still
      // covers the 10 bytes of a row but is not a multiple of 2. Without padding, one byte less
      // would be a short step, another status.
      if (sizeof(T) > 1 && step > int64_t(sizeof(T)) * w) {
        callStep = step - 1;
        expect = rymErrStepNotMultiple;
      }
      break;
    default: break;
  }
  rymtest::Rng rng(in.Bits32());
  Exact image(size_t(h - 1) * size_t(step) + sizeof(T) * size_t(w), size_t(in.Int(0, 3)) * sizeof(T));
  rng.FillBytes(image.data(), image.size());
  std::vector<T> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      T v = values[size_t(rng.Int(0, int64_t(values.size()) - 1))];
      if constexpr (std::is_floating_point_v<T>)
        if (rng.Int(0, 40) == 0) v = std::numeric_limits<T>::quiet_NaN();
      // Kept after a possible NaN has replaced the value, so the search sees exactly what the call
      // sees.
      px[size_t(y) * w + x] = v;
      std::memcpy(image.data() + size_t(y) * step + sizeof(T) * size_t(x), &v, sizeof v);
    }
  const std::vector<uint8_t> before = image.Bytes();
  const RymElemType type = std::is_same_v<T, uint8_t>    ? rymElem8u
                           : std::is_same_v<T, uint16_t> ? rymElem16u
                           : std::is_same_v<T, int16_t>  ? rymElem16s
                                                         : rymElem32f;
  int bytes = 0;
  RYM_FUZZ_CHECK(rymiMarkSpecklesGetBufferSize(RymSize32{w, h}, type, 1, &bytes) == rymOk,
                 "MarkSpecklesGetBufferSize refused %dx%d", w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    T* p = reinterpret_cast<T*>(image.data());
    const RymNormCode n = RymNormCode(norm);
    if constexpr (std::is_same_v<T, uint8_t>)
      got = rymiMarkSpeckles_8u_C1IR(p, int(callStep), RymSize32{w, h}, speckle, maxSize, diff, n, buffer.data());
    else if constexpr (std::is_same_v<T, uint16_t>)
      got = rymiMarkSpeckles_16u_C1IR(p, int(callStep), RymSize32{w, h}, speckle, maxSize, diff, n, buffer.data());
    else if constexpr (std::is_same_v<T, int16_t>)
      got = rymiMarkSpeckles_16s_C1IR(p, int(callStep), RymSize32{w, h}, speckle, maxSize, diff, n, buffer.data());
    else
      got = rymiMarkSpeckles_32f_C1IR(p, int(callStep), RymSize32{w, h}, speckle, maxSize, diff, n, buffer.data());
  }
  RYM_FUZZ_CHECK(got == expect, "MarkSpeckles elem %d %dx%d norm %d on %s: status %d, expected %d", int(type), w, h,
                 norm, target, int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(image.Bytes() == before, "MarkSpeckles: status %d, yet the image changed", int(got));
    return;
  }
  std::vector<int> sizes;
  // A NaN pixel is never equal to the speckle value, so it is a member, and its differences fail
  // the tolerance test, so it joins nobody. It forms a component of one pixel and is replaced when
  // maxSize is at least 1.
  const std::vector<int> comp = Components(
      w, h, false, [&](int i) { return !(px[size_t(i)] == speckle); },
      [&](int i, int j) {
        if constexpr (std::is_floating_point_v<T>)
          return std::fabs(px[size_t(i)] - px[size_t(j)]) <= diff;
        else
          return std::abs(int64_t(px[size_t(i)]) - int64_t(px[size_t(j)])) <= int64_t(diff);
      },
      &sizes);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int c = comp[size_t(y) * w + x];
      // The size limit is inclusive: with maxSize 4 a component of 4 pixels is replaced and one of
      // 5 keeps its values.
      const T want = c >= 0 && sizes[size_t(c)] <= maxSize ? speckle : px[size_t(y) * w + x];
      const T have = Load<T>(image.data() + size_t(y) * step + sizeof(T) * size_t(x));
      // Comparing bits lets an untouched NaN match itself, which == would not. It also demands
      // that a -0 pixel stay -0 when the speckle value is 0, since the two are equal and the pixel
      // is no member.
      RYM_FUZZ_CHECK(std::memcmp(&have, &want, sizeof(T)) == 0,
                     "MarkSpeckles elem %d %dx%d speckle %g diff %g size %d on %s: (%d,%d) is %g, not %g", int(type), w,
                     h, double(speckle), double(diff), maxSize, target, x, y, double(have), double(want));
    }
    const size_t row = sizeof(T) * size_t(w);
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(image.data() + size_t(y) * step + row, before.data() + size_t(y) * step + row,
                                 size_t(step) - row) == 0,
                     "MarkSpeckles %dx%d: the padding after row %d changed", w, h, y);
  }
}

}  // namespace

// The first draw picks the operation and element type, and the chosen test reads on from the same
// Input. Reordering the cases changes what a saved input runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 6)) {
    case 0: Label<uint8_t, uint8_t>(in); break;
    case 1: Label<uint16_t, uint16_t>(in); break;
    case 2: Label<uint8_t, int32_t>(in); break;
    case 3: Speckles<uint8_t>(in); break;
    case 4: Speckles<uint16_t>(in); break;
    case 5: Speckles<int16_t>(in); break;
    default: Speckles<float>(in); break;
  }
  return 0;
}
