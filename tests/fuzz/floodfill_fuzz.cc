// Seed fills (value, fixed-range and floating-range; 4- and 8-connected; 8u, 16u, 32s, 32f;
// one and three channels) under random few-valued images, seeds, new values, deltas and
// steps: every accepted fill against the tests' breadth-first reference (pixels, area, box,
// value of the record), the image exactly as large as its region and step reach, the row
// padding and every pixel outside the fill kept, the work buffer exactly as large as the size
// query says, and nothing written (record included) on an error or a fill that does nothing;
// now and then a region just past the size query's limit, which the query and the fill refuse.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "segmentation/floodfill/fill_harness.h"

namespace {

using filltest::Family;
using rymfuzz::Exact;
using rymfuzz::Input;

// One fill export by family, connectivity, type and channel count.
template <typename T, int C>
RymResult Call(Family f, bool k8, T* p, int s, RymSize32 r, RymPoint32 seed, const T* v, const T* mn, const T* mx,
               RymConnectedCompRecord* rec, uint8_t* b) {
// Both branches return, so a use of this macro ends Call. The one-channel exports take the new
// value itself, hence *v, while the three-channel ones take a pointer to the channel values.
#define RYMF_VALUE(tag)                                                                                        \
  if constexpr (C == 1)                                                                                        \
    return k8 ? rymiFloodFill_8Con_##tag##_C1IR(p, s, r, seed, *v, rec, b)                                     \
              : rymiFloodFill_4Con_##tag##_C1IR(p, s, r, seed, *v, rec, b);                                    \
  else                                                                                                         \
    return k8 ? rymiFloodFill_8Con_##tag##_C3IR(p, s, r, seed, v, rec, b)                                      \
              : rymiFloodFill_4Con_##tag##_C3IR(p, s, r, seed, v, rec, b);
// The family name is pasted before the connectivity, so Range with 8u and eight neighbours gives
// rymiFloodFill_Range8Con_8u_C1IR for one channel. The deltas follow the same value-or-pointer
// split as the new value.
#define RYMF_DELTA(fam, tag)                                                                                   \
  if constexpr (C == 1)                                                                                        \
    return k8 ? rymiFloodFill_##fam##8Con_##tag##_C1IR(p, s, r, seed, *v, *mn, *mx, rec, b)                    \
              : rymiFloodFill_##fam##4Con_##tag##_C1IR(p, s, r, seed, *v, *mn, *mx, rec, b);                   \
  else                                                                                                         \
    return k8 ? rymiFloodFill_##fam##8Con_##tag##_C3IR(p, s, r, seed, v, mn, mx, rec, b)                       \
              : rymiFloodFill_##fam##4Con_##tag##_C3IR(p, s, r, seed, v, mn, mx, rec, b);
  // 32s is called through its one-channel value fill alone, so the family and deltas are ignored
  // here; the entry point passes kValue with one channel for this type.
  if constexpr (std::is_same_v<T, int32_t>) {
    (void)f, (void)mn, (void)mx;
    return k8 ? rymiFloodFill_8Con_32s_C1IR(p, s, r, seed, *v, rec, b)
              : rymiFloodFill_4Con_32s_C1IR(p, s, r, seed, *v, rec, b);
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    // Since the macros return on both of their branches, these tests work as an else-if chain, and
    // the last line with no test is reached for kGrad alone.
    if (f == Family::kValue) { RYMF_VALUE(8u) }
    if (f == Family::kRange) { RYMF_DELTA(Range, 8u) }
    RYMF_DELTA(Grad, 8u)
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    if (f == Family::kValue) { RYMF_VALUE(16u) }
    if (f == Family::kRange) { RYMF_DELTA(Range, 16u) }
    RYMF_DELTA(Grad, 16u)
  } else {
    if (f == Family::kValue) { RYMF_VALUE(32f) }
    if (f == Family::kRange) { RYMF_DELTA(Range, 32f) }
    RYMF_DELTA(Grad, 32f)
  }
#undef RYMF_VALUE
#undef RYMF_DELTA
}

// A region just past the largest the family's query takes: refused by the query and, over an
// image of the claimed size that no call may touch, by the fill, the record kept.
template <typename T, int C>
void PastLimit(Input& in, Family family, bool k8) {
  int bytes = 0;
  auto query = [&](RymSize32 r) {
    return family == Family::kGrad ? rymiFloodFillGetSize_Grad(r, &bytes) : rymiFloodFillGetSize(r, &bytes);
  };
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r) == rymOk; }, 12);
  // A zero width means there is no region to try, so the input ends without a check.
  if (roi.width == 0) return;
  const int step = roi.width * C * int(sizeof(T));
  RYM_FUZZ_CHECK(query(roi) == rymErrSizeOverLimit, "query at %dx%d", roi.width, roi.height);
  rymfuzz::Untouchable image(step, roi.height), buffer(1 << 16, 1);
  // Three elements serve both channel counts. The step is exactly one row, the seed is the first
  // pixel and the deltas are zero, which leaves the size as the reason for a refusal.
  const T v[3] = {T(1), T(1), T(1)}, d[3] = {};
  // The 0x77 fill gives the record known bytes, so a refused call that changes it shows up in the
  // comparison below.
  Exact record(sizeof(RymConnectedCompRecord), 0, 0x77);
  const std::vector<uint8_t> recordBefore = record.Bytes();
  const RymResult st = Call<T, C>(family, k8, image.as<T>(), step, roi, RymPoint32{0, 0}, v, d, d,
                                  reinterpret_cast<RymConnectedCompRecord*>(record.data()), buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit && record.Bytes() == recordBefore,
                 "fill family %d %dCon elem %d C%d at %dx%d past the query's limit: %d", int(family), k8 ? 8 : 4,
                 int(sizeof(T)), C, roi.width, roi.height, int(st));
}

// Works out the status the fill must return before calling it, then compares the status, the
// record, the pixels and the padding. The order of draws from the input is part of how a saved
// input replays, so moving one changes what the later ones mean.
template <typename T, int C>
void Run(Input& in, Family family) {
  const bool k8 = in.OneIn(2);
  if (in.OneIn(16)) {
    PastLimit<T, C>(in, family, k8);
    return;
  }
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 40));
  // The padding is 0 to 5 elements, not whole pixels, so the step stays a multiple of the element
  // size. For 16u with three channels, w = 10 and a draw of 2, it is 2 * (30 + 2) = 64 bytes, 4 of
  // them padding.
  const int64_t step = int64_t(sizeof(T)) * (int64_t(C) * w + in.Int(0, 5));
  const RymPoint32 seed{int(in.Int(0, w - 1)), int(in.Int(0, h - 1))};

  // A few values, weighted towards the first, so regions are large and shaped at random.
  auto source = in.ValueSource<T>();
  std::vector<T> values(size_t(in.Int(1, 4)));
  for (T& v : values) v = source();
  if constexpr (std::is_floating_point_v<T>)
    if (in.OneIn(8)) values.push_back(-values[0]);  // +0 and -0 now and then
  rymtest::Rng rng(in.Bits32());
  const auto img = filltest::FewValued<T, C>(w, h, rng, values, int(in.Int(1, 4)));

  T newVal[C], minD[C], maxD[C];
  for (int c = 0; c < C; ++c) {
    // Reusing the seed's own value steers some inputs to the fill that does nothing and to the
    // refused range fill. The draw is made per channel, so a colour can match the seed in one
    // channel and differ in another.
    newVal[c] = in.OneIn(4) ? img.at(seed.x, seed.y)[c] : source();
    if constexpr (std::is_floating_point_v<T>) {
      // Quarters from 0 to 16 are exact in 32f, so the deltas themselves carry no rounding.
      minD[c] = T(in.Int(0, 64)) / T(4);
      maxD[c] = T(in.Int(0, 64)) / T(4);
    } else {
      const int64_t top = std::is_same_v<T, uint8_t> ? 40 : 3000;
      // The type's maximum as a delta pushes a bound past the type's range: a seed of 200 in 8u
      // plus 255 would be 455.
      minD[c] = T(in.OneIn(8) ? int64_t(std::numeric_limits<T>::max()) : in.Int(0, top));
      maxD[c] = T(in.OneIn(8) ? int64_t(std::numeric_limits<T>::max()) : in.Int(0, top));
    }
  }

  // The expected outcome: refused arguments first, then the family's own rule.
  RymResult expect = rymOk;
  int64_t callStep = step;
  RymPoint32 callSeed = seed;
  // One input in eight tries a bad argument. Cases 3 and 4 do not fit all types, steps and
  // families; where they do not apply, the call stays valid and rymOk is still expected.
  switch (in.OneIn(8) ? int(in.Int(1, 4)) : 0) {
    // One byte short of a row. For wider elements this is no multiple of the element size either,
    // so the expected status also fixes that the short step is reported first.
    case 1: callStep = int64_t(sizeof(T)) * C * w - 1; expect = rymErrBadStep; break;
    case 2:
      callSeed = in.Pick<RymPoint32>({{-1, 0}, {w, 0}, {0, h}, {0, -1}, {INT32_MIN, INT32_MIN}});
      expect = rymErrOutOfRange;
      break;
    case 3:
      // One-byte elements accept any step as a multiple, and without padding step - 1 would be too
      // short, which is case 1. For 32f with w = 10 and one channel, 44 becomes 43: still at least
      // 40, but not a multiple of 4.
      if (sizeof(T) > 1 && step > int64_t(sizeof(T)) * C * w) {
        callStep = step - 1;
        expect = rymErrStepNotMultiple;
      }
      break;
    case 4:
      // A negative delta needs a floating type, and the refusal is expected of the floating-range
      // family. One channel is enough to cause it.
      if (std::is_floating_point_v<T> && family == Family::kGrad) {
        minD[in.Int(0, C - 1)] = T(-0.25);
        expect = rymErrOutOfRange;
      }
      break;
    default: break;
  }
  filltest::Rule<T, C> rule{family, {}, {}, {}, {}, {}};
  for (int c = 0; c < C; ++c) {
    rule.seed[c] = img.at(seed.x, seed.y)[c];
    // Zero deltas reduce the value family to pixels equal to the seed.
    rule.minD[c] = family == Family::kValue ? T(0) : minD[c];
    rule.maxD[c] = family == Family::kValue ? T(0) : maxD[c];
  }
  // Has to run before rule.lo and rule.hi are read below.
  rule.Prepare();
  bool noop = false;
  if (expect == rymOk) {
    if (family == Family::kRange) {
      bool inside = true;
      // The range fill is refused when the new value lies within the bounds in all channels. With
      // bounds of 90 to 120, the colour (100, 100, 100) is refused and (100, 100, 130) is
      // accepted.
      for (int c = 0; c < C; ++c) inside &= rule.lo[c] <= newVal[c] && newVal[c] <= rule.hi[c];
      if (inside) expect = rymErrBadArgument;
    } else if (family == Family::kValue) {
      noop = true;
      // A numeric comparison, so -0 over a seed of +0 counts as nothing to fill. The status is
      // still rymOk in that case.
      for (int c = 0; c < C; ++c) noop &= newVal[c] == rule.seed[c];
    }
  }

  // The last row has no padding: 32f, one channel, w = 10, h = 3 and a step of 44 give 2 * 44 + 40
  // = 128 bytes. The layout uses the real step even when the call is given a bad one.
  Exact image(size_t(h - 1) * size_t(step) + sizeof(T) * size_t(C) * size_t(w), size_t(in.Int(0, 3)) * sizeof(T));
  // Random bytes go in first and the picture's rows over them, so the padding holds varied bytes
  // that the snapshot below records.
  rng.FillBytes(image.data(), image.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(image.data() + size_t(y) * step, img.at(0, y), sizeof(T) * size_t(C) * size_t(w));
  const std::vector<uint8_t> before = image.Bytes();
  int bytes = 0;
  const RymResult sized = family == Family::kGrad ? rymiFloodFillGetSize_Grad(RymSize32{w, h}, &bytes)
                                                  : rymiFloodFillGetSize(RymSize32{w, h}, &bytes);
  RYM_FUZZ_CHECK(sized == rymOk, "FloodFillGetSize refused %dx%d", w, h);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  Exact record(sizeof(RymConnectedCompRecord), size_t(in.Int(0, 15)), 0x77);
  const std::vector<uint8_t> recordBefore = record.Bytes();

  RymResult got;
  const char* target;
  {
    // The scope object lives for the fill alone; the reference and the checks run after it has
    // ended.
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = Call<T, C>(family, k8, reinterpret_cast<T*>(image.data()), int(callStep), RymSize32{w, h}, callSeed, newVal,
                     minD, maxD, reinterpret_cast<RymConnectedCompRecord*>(record.data()), buffer.data());
  }
  const char* names[] = {"value", "range", "grad"};
  const char* what = names[int(family)];
  RYM_FUZZ_CHECK(got == expect, "%s fill %dCon elem %d C%d %dx%d seed (%d,%d) on %s: status %d, expected %d", what,
                 k8 ? 8 : 4, int(sizeof(T)), C, w, h, callSeed.x, callSeed.y, target, int(got), int(expect));
  // Leaves before the record is read, since it still holds its fill bytes here.
  if (expect != rymOk || noop) {
    RYM_FUZZ_CHECK(image.Bytes() == before && record.Bytes() == recordBefore,
                   "%s fill %dx%d: status %d%s, yet something was written", what, w, h, int(got),
                   noop ? " (nothing to fill)" : "");
    return;
  }
  // The reference works from img, which the fill never sees, as the call changed its own copy in
  // place.
  const filltest::RefResult ref = filltest::ReferenceFill(img, seed, rule, k8);
  RymConnectedCompRecord rec;
  // Copied out because the record may start at any byte offset from 0 to 15, which need not suit
  // the struct's alignment.
  std::memcpy(&rec, record.data(), sizeof rec);
  RYM_FUZZ_CHECK(rec.area == double(ref.area) && rec.rect.x == ref.rect.x && rec.rect.y == ref.rect.y &&
                     rec.rect.width == ref.rect.width && rec.rect.height == ref.rect.height,
                 "%s fill %dCon elem %d C%d %dx%d seed (%d,%d) on %s: area %g box %d,%d %dx%d, the reference %lld "
                 "box %d,%d %dx%d",
                 what, k8 ? 8 : 4, int(sizeof(T)), C, w, h, seed.x, seed.y, target, rec.area, rec.rect.x, rec.rect.y,
                 rec.rect.width, rec.rect.height, (long long)ref.area, ref.rect.x, ref.rect.y, ref.rect.width,
                 ref.rect.height);
  for (int c = 0; c < 3; ++c) {
    // Channels the image lacks must read 0: a one-channel fill with 7 records 7, 0, 0. Comparing
    // the bytes also tells +0 from -0.
    const double want = c < C ? double(newVal[c]) : 0.0;
    RYM_FUZZ_CHECK(std::memcmp(&rec.value[c], &want, 8) == 0, "%s fill: record value %d is %g, not %g", what, c,
                   rec.value[c], want);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const T* want = ref.in[size_t(y) * w + x] ? newVal : img.at(x, y);
      // Bytes are compared, so a filled pixel must carry the new value's exact bits, and a pixel
      // outside the fill its old ones, sign of zero included.
      RYM_FUZZ_CHECK(std::memcmp(image.data() + size_t(y) * step + sizeof(T) * C * size_t(x), want, sizeof(T) * C) == 0,
                     "%s fill %dCon elem %d C%d %dx%d seed (%d,%d) on %s: pixel (%d,%d) differs from the reference%s",
                     what, k8 ? 8 : 4, int(sizeof(T)), C, w, h, seed.x, seed.y, target, x, y,
                     ref.in[size_t(y) * w + x] ? " (filled there)" : "");
    }
    const size_t row = sizeof(T) * C * size_t(w);
    // The allocation ends with the last row's pixels, so reading padding there would run past it.
    if (y + 1 < h)
      RYM_FUZZ_CHECK(std::memcmp(image.data() + size_t(y) * step + row, before.data() + size_t(y) * step + row,
                                 size_t(step) - row) == 0,
                     "%s fill %dx%d: the padding after row %d changed", what, w, h, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const Family family = in.Pick<Family>({Family::kValue, Family::kRange, Family::kGrad});
  switch (in.Int(0, 6)) {
    case 0: Run<uint8_t, 1>(in, family); break;
    case 1: Run<uint8_t, 3>(in, family); break;
    case 2: Run<uint16_t, 1>(in, family); break;
    case 3: Run<uint16_t, 3>(in, family); break;
    case 4: Run<float, 1>(in, family); break;
    case 5: Run<float, 3>(in, family); break;
    // The drawn family is dropped here, because 32s is exercised through the value fill alone.
    default: Run<int32_t, 1>(in, Family::kValue); break;
  }
  return 0;
}
