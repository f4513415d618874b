// Bordered Gaussian filters (8u, 16u, 16s, 32f; one and three channels): the size query,
// Init and the filter under random sizes, kernel sizes, sigmas, steps, border words and
// values. Each status against the documented checks, the image against the tests'
// reference (the exact 8u formula; for the other types the exported passes over the
// reference's frame), nothing written on error. The source holds exactly the margins its
// side flags promise, the spec block, the work buffer and the destination exactly their
// bytes. Now and then a region just past the size query's limit, which the query and the
// filter (with a spec built for a one-pixel region) refuse over images no call may touch.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/gaussian/gaussian_harness.h"
#include "filter/gaussian/gaussian_pipeline.h"
#include "filter/gaussian/gaussian_reference.h"
#include "filter/gaussian/gaussian_spec.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using gaussref::Source;
using rymfuzz::Exact;
using rymfuzz::ExactArray;
using rymfuzz::Input;

// The primary template answers for uint8_t and also for a type with no specialization, so a new
// pixel type needs its own line here before Run or PastLimit may use it; without one it would be
// tested as 8u.
template <typename T> constexpr int kElemType = rymElem8u;
template <> constexpr int kElemType<uint16_t> = rymElem16u;
template <> constexpr int kElemType<int16_t> = rymElem16s;
template <> constexpr int kElemType<float> = rymElem32f;

// Defines one Filter overload per pixel type, so the templates below reach the right entry point
// through the type of their pointers. The one-channel call takes the border value itself, and a
// null bv turns into 0 there; the three-channel call gets the pointer as it is. A null value can
// therefore be an error only with three channels.
#define GAUSS_FILTER(name, T)                                                                   \
  RymResult Filter(const T* s, int ss, T* d, int ds, RymSize32 roi, int c, const T* bv,         \
                   const RymFilterGaussianSpec* spec, uint8_t* buf) {                           \
    return c == 1 ? rymiFilterGaussianBorder_##name##_C1R(s, ss, d, ds, roi, bv ? *bv : T(0),   \
                                                          spec, buf)                            \
                  : rymiFilterGaussianBorder_##name##_C3R(s, ss, d, ds, roi, bv, spec, buf);     \
  }
GAUSS_FILTER(8u, uint8_t)
GAUSS_FILTER(16u, uint16_t)
GAUSS_FILTER(16s, int16_t)
GAUSS_FILTER(32f, float)
#undef GAUSS_FILTER

bool AcceptedBorder(int code) {
  // Its low nibble is 0, which the rule test below would refuse, so this word has to be accepted
  // first.
  if (code == 0xF0) return true;
  // This must come before the masking: 0x103 has rule 3 in its low nibble and would pass without
  // it.
  if (code < 0 || code > 0xFF) return false;
  // The high nibble may hold any mix of side flags: 0x53 gives rule 3 and is accepted, 0xF2 gives
  // rule 2 and is refused.
  const int rule = code & 0x0F;
  return rule == 1 || rule == 3 || rule == 6;
}

// Holds what Init will be called with, so that Run can spoil one argument and hand the same values
// to both ExpectedInitStatus and the call. The border and type are plain ints because some cases
// hold codes outside the accepted ones.
struct InitArgs {
  RymSize32 roi;
  int k;
  float sigma;
  int border, type, channels;
  void* spec;
  uint8_t* buffer;
};

// The first failing test decides the status, so the order here is part of what is checked. Run may
// combine a spoiled argument with a bad sigma or border: an unknown type together with sigma -1
// expects rymErrBadElemType, because the type is looked at before sigma.
RymResult ExpectedInitStatus(const InitArgs& a) {
  if (!a.spec || !a.buffer) return rymErrNullPointer;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  // 1 is odd but still refused; the smallest kernel is 3.
  if (a.k < 3 || a.k % 2 == 0) return rymErrBadArgument;
  if (a.type != rymElem8u && a.type != rymElem16u && a.type != rymElem16s && a.type != rymElem32f)
    return rymErrBadElemType;
  if (a.channels != 1 && a.channels != 3) return rymErrChannelLayout;
  // Written as a negation so that NaN, for which every comparison is false, is refused along with
  // 0 and negative values. 1e-30 and 1e30 both pass.
  if (!(a.sigma > 0.0f)) return rymErrBadArgument;
  if (!AcceptedBorder(a.border)) return rymErrBadBorder;
  return rymOk;
}

// The filter's arguments in one place: Run fills them with a valid call, spoils at most one, then
// passes them to ExpectedFilterStatus and to Filter.
template <typename T>
struct FilterArgs {
  const T* src;
  int srcStep;
  T* dst;
  int dstStep;
  RymSize32 roi;
  const T* value;
  const RymFilterGaussianSpec* spec;
  uint8_t* buffer;
};

// The documented checks that come before the spec block is read, in order; then, for a
// block Init never wrote, kSpecChecks (some error: the block's own checks decide which).
constexpr int kSpecChecks = 1 << 20;
// Returns int instead of RymResult so that it can also carry kSpecChecks, which is no status. The
// filter takes no border word of its own, so `border` is the one given to Init.
template <typename T>
int ExpectedFilterStatus(const FilterArgs<T>& a, int C, bool specSpoiled, int border) {
  if (!a.src || !a.dst || !a.buffer || !a.spec) return rymErrNullPointer;
  // Computed in 64 bits because the width may be INT_MIN: times 3 channels of 4 bytes that is
  // -25769803776, which no int holds.
  const int64_t rowBytes = int64_t(a.roi.width) * C * int64_t(sizeof(T));
  // Steps are judged before the size. A zero or negative width makes rowBytes zero or negative, so
  // ordinary steps pass here and the next test reports rymErrBadSize.
  if (a.srcStep < rowBytes || a.dstStep < rowBytes) return rymErrBadStep;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  if (a.srcStep % int(sizeof(T)) != 0 || a.dstStep % int(sizeof(T)) != 0)
    return rymErrStepNotMultiple;
  if (specSpoiled) return kSpecChecks;
  // Only rule 6 needs the value. 0xF0 has a low nibble of 0 and so accepts a null pointer.
  if (C == 3 && (border & 0x0F) == 6 && !a.value) return rymErrNullPointer;
  return rymOk;
}

// Draws one pixel or border value. For integers, mode 0 covers the whole range, mode 1 only the
// two extremes, and mode 2 small values clamped to the type: 0 .. 255 for 8u, 0 .. 300 for 16u,
// -300 .. 300 for 16s.
template <typename T>
T Value(rymtest::Rng& rng, int mode) {
  if constexpr (std::is_floating_point_v<T>) {
    // Quarter steps within +-4000, or whole numbers within +-64; a float holds all of these
    // exactly.
    return mode == 0 ? T(rng.Int(-16000, 16000)) / T(4) : T(rng.Int(-64, 64));
  } else {
    const int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    switch (mode) {
      case 0: return T(rng.Int(lo, hi));
      case 1: return T(rng.Int(0, 1) ? lo : hi);
      default: return T(rng.Int(std::max<int64_t>(lo, -300), std::min<int64_t>(hi, 300)));
    }
  }
}

// Takes a region one step past the query's limit and expects rymErrSizeOverLimit twice: from the
// query, then from the filter. Init cannot build a spec for a size the query refuses, so the spec
// comes from a 1x1 region, and the filter has to judge the region by itself.
template <typename T>
void PastLimit(Input& in, int C) {
  const auto type = static_cast<RymElemType>(kElemType<T>);
  const int k = in.Pick<int>({3, 5, 31});
  int specSize = 0, bufSize = 0;
  // Each call may rewrite specSize and bufSize, and the bisection ends on some arbitrary region.
  // The 1x1 query below must stay the last one before the blocks are allocated.
  auto query = [&](RymSize32 r) { return rymiFilterGaussianGetBufferSize(r, k, type, C, &specSize, &bufSize); };
  // 12 is the widest pixel used here, three channels of four bytes. It makes the search give up on
  // widths whose row would not fit an int, so `step` below cannot overflow.
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r) == rymOk; }, 12);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * C * int(sizeof(T));
  RYM_FUZZ_CHECK(query(roi) == rymErrSizeOverLimit, "query at %dx%d k %d", W, H, k);
  RYM_FUZZ_CHECK(query(RymSize32{1, 1}) == rymOk, "query at 1x1");
  Exact spec(static_cast<size_t>(specSize)), scratch(static_cast<size_t>(bufSize));
  auto* sp = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
  RYM_FUZZ_CHECK(rymiFilterGaussianInit(RymSize32{1, 1}, k, 1.0f, rymBorderReplicate, type, C, sp, scratch.data()) ==
                     rymOk,
                 "Init at 1x1");
  // Any access to these three faults, so the filter has to refuse before it reads a pixel or uses
  // its work buffer. The buffer is a single row of 65536 bytes.
  rymfuzz::Untouchable src(step, H), dst(step, H), buffer(1 << 16, 1);
  const RymResult st = Filter(src.as<T>(), step, dst.as<T>(), step, roi, C, nullptr, sp, buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "filter elem %d C%d k %d at %dx%d past the query's limit: %d",
                 int(sizeof(T)), C, k, W, H, int(st));
}

// One case from start to end: sizes, Init, the filter on a drawn target, then the comparison. An
// Init or filter call that is expected to fail ends the case once its status and the untouched
// output are checked.
template <typename T>
int Run(Input& in, int C) {
  // An exhausted input reads as 0, for which OneIn is true, so inputs that end early take this
  // branch and the rare ones below.
  if (in.OneIn(16)) {
    PastLimit<T>(in, C);
    return 0;
  }
  const int type = kElemType<T>;
  const int W = int(in.Int(1, 64)), H = int(in.Int(1, 64));
  // One draw in four gives any odd size from 3 to 31; the others stay with four small sizes.
  const int k = in.OneIn(4) ? 2 * int(in.Int(1, 15)) + 1 : in.Pick<int>({3, 5, 7, 9});
  const int r = k / 2;
  // 0, -1 and NaN must be refused by Init, while 1e-30 and 1e30 are accepted extremes. The usual
  // range is 0.01 to 10.
  const float sigma = in.OneIn(8) ? in.Pick<float>({0.0f, -1.0f, NAN, 1e-30f, 1e30f})
                                  : float(in.Int(1, 1000)) / 100.0f;
  const int border = rymfuzz::BorderWord(in);

  int specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK(rymiFilterGaussianGetBufferSize({W, H}, k, static_cast<RymElemType>(type), C, &specSize, &bufSize) == rymOk,
                 "size query failed: type %d C %d W %d H %d k %d", type, C, W, H, k);
  // The spec block starts 0, 4, 8 or 12 bytes past a 16-byte boundary, keeping four-byte
  // alignment; the work buffer may start at any byte.
  Exact spec(size_t(specSize), 4 * size_t(in.Int(0, 3)));
  Exact buffer(size_t(bufSize), size_t(in.Int(0, 15)));

  // Init, for this region or (one spec for many regions) another.
  InitArgs ia{{W, H}, k, sigma, border, type, C, spec.data(), buffer.data()};
  // Only Init sees this region. The spec and buffer keep the sizes queried for W by H, so an Init
  // that needed more for a larger region would fault.
  if (in.OneIn(4)) ia.roi = {int(in.Int(1, 64)), int(in.Int(1, 64))};
  if (in.OneIn(16)) {
    switch (in.Int(0, 4)) {
      case 0: ia.spec = nullptr; break;
      case 1: ia.buffer = nullptr; break;
      case 2: ia.roi.width = int(in.Pick<int>({0, -1, INT_MIN})); break;
      case 3: ia.k = in.Pick<int>({-1, 0, 1, 2, 4, 6}); break;
      case 4: ia.type = in.Pick<int>({0, 2, 3, 11, 19, -1}); break;
    }
  }
  // A refused Init must leave the block as it was, so its bytes are kept for the comparison below.
  const std::vector<uint8_t> specBefore = spec.Bytes();
  const RymResult initWant = ExpectedInitStatus(ia);
  const RymResult initGot = rymiFilterGaussianInit(
      ia.roi, ia.k, ia.sigma, ia.border, static_cast<RymElemType>(ia.type), ia.channels,
      static_cast<RymFilterGaussianSpec*>(ia.spec), ia.buffer);
  RYM_FUZZ_CHECK(initGot == initWant,
                 "Init: status %d, expected %d (type %d C %d k %d sigma %g border 0x%X)",
                 int(initGot), int(initWant), ia.type, C, ia.k, double(ia.sigma), ia.border);
  if (initWant != rymOk) {
    RYM_FUZZ_CHECK(spec.Bytes() == specBefore, "Init: status %d but the spec changed", int(initGot));
    return 0;
  }

  rymtest::Rng rng(in.Bits32());
  const int mode = int(in.Int(0, 2));
  // The margins are laid out from the same border word and radius that Init got; a different word
  // here would let the filter read outside the storage.
  Source<T> src(W, H, C, r, border, int(in.Int(0, 3)));
  // Fills the whole storage, margins included, because the filter reads real pixels there on the
  // sides the flags open.
  for (auto& v : src.mem) v = Value<T>(rng, mode);
  ExactArray<T> value{3};
  for (int c = 0; c < 3; ++c) value[size_t(c)] = Value<T>(rng, mode);
  const int64_t rowBytes = int64_t(W) * C * int64_t(sizeof(T));
  // Adds 0 to 9 whole elements, so the step stays a multiple of the element size: five 16u pixels
  // of three channels take 30 bytes and give steps of 30 to 48.
  const int dstStep = int(rowBytes + int64_t(sizeof(T)) * in.Int(0, 9));
  // The last row ends without padding: 3 rows of 30 bytes at step 34 make 2 * 34 + 30 = 98 bytes.
  // The offset stays a multiple of the element size even after Exact reduces it modulo 16.
  Exact dst(size_t(int64_t(H - 1) * dstStep + rowBytes), size_t(in.Int(0, 15)) * sizeof(T));

  FilterArgs<T> a{src.region(), src.stepBytes(), reinterpret_cast<T*>(dst.data()), dstStep,
                  {W, H}, value.data(), reinterpret_cast<const RymFilterGaussianSpec*>(spec.data()),
                  buffer.data()};
  bool specSpoiled = false;
  std::vector<uint8_t> foreign;
  if (in.OneIn(4)) {
    switch (in.Int(0, 9)) {
      case 0: a.src = nullptr; break;
      case 1: a.dst = nullptr; break;
      case 2: a.buffer = nullptr; break;
      case 3: a.spec = nullptr; break;
      // Leaves a step between 0 and rowBytes - 1, always too short for a row.
      case 4: (in.OneIn(2) ? a.srcStep : a.dstStep) = int(rowBytes - in.Int(1, rowBytes)); break;
      case 5: (in.OneIn(2) ? a.roi.width : a.roi.height) = int(in.Pick<int>({0, -1, INT_MIN})); break;
      case 6:
        // Adding less than one element to a whole number of elements can never give another
        // multiple. For 8u no such step exists and the call stays valid.
        if (sizeof(T) > 1) (in.OneIn(2) ? a.srcStep : a.dstStep) += int(in.Int(1, sizeof(T) - 1));
        break;
      // An error only under rule 6; with the other border words the call is still expected to
      // succeed without the value.
      case 7: if (C == 3) a.value = nullptr; break;  // one channel: by value
      case 8:  // a block Init never wrote: zeroed or noise
        foreign.assign(size_t(specSize), 0);
        if (in.OneIn(2)) rng.FillBytes(foreign.data(), foreign.size());
        std::memcpy(spec.data(), foreign.data(), foreign.size());
        specSpoiled = true;
        break;
      case 9: {  // one header field given a value Init never writes
        int32_t field[5];
        std::memcpy(field, spec.data(), sizeof field);
        switch (in.Int(0, 4)) {
          case 0: field[0] = in.Pick<int32_t>({-1, 0, 1, 2, field[0] + 1, INT32_MIN}); break;
          case 1: field[1] = in.Pick<int32_t>({0, 16, 19, 21, 24, -20}); break;
          case 2: field[2] = in.Pick<int32_t>({0, 2, 11, 19, -1}); break;
          case 3: field[3] = in.Pick<int32_t>({0, 2, 4, 5, 0x100, 0xF2, -1}); break;
          // Adding 1 to 40 to what Init wrote guarantees a different number that may still lie
          // close to the valid one, as field[0] + 1 does above.
          case 4: field[4] = field[4] + int32_t(in.Int(1, 40)); break;
        }
        std::memcpy(spec.data(), field, sizeof field);
        specSpoiled = true;
        break;
      }
    }
  }
  // Worked out after the spoiling and before the call, from exactly the arguments the call gets.
  const int want = ExpectedFilterStatus(a, C, specSpoiled, border);
  const std::vector<T> srcBefore = src.mem;
  // specNow is taken after any spoiling, unlike specBefore, which dates from before Init; the
  // filter must leave even a spoiled block unchanged.
  const std::vector<uint8_t> dstBefore = dst.Bytes(), specNow = spec.Bytes();
  RymResult got;
  const char* target;
  {
    // The forced target covers the filter call alone. The scope closes before the reference is
    // computed, so the reference's passes run under normal dispatch.
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = Filter(a.src, a.srcStep, a.dst, a.dstStep, a.roi, C, a.value, a.spec, a.buffer);
  }
  if (want == kSpecChecks) {
    // Any negative status will do here, since which of the block's checks fires first depends on
    // the bytes drawn.
    RYM_FUZZ_CHECK(got < 0, "type %d C%d on %s: status %d for a spec Init never wrote", type, C,
                   target, int(got));
  } else {
    RYM_FUZZ_CHECK(got == want,
                   "type %d C%d on %s: status %d, expected %d (W %d H %d k %d border 0x%X src "
                   "step %d dst step %d)",
                   type, C, target, int(got), want, a.roi.width, a.roi.height, k, border,
                   a.srcStep, a.dstStep);
  }
  RYM_FUZZ_CHECK(src.mem == srcBefore, "type %d C%d on %s wrote its source", type, C, target);
  RYM_FUZZ_CHECK(spec.Bytes() == specNow, "type %d C%d on %s wrote its spec", type, C, target);
  // A spoiled spec always ends here, so the code below can read the header and taps as Init wrote
  // them.
  if (got != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == dstBefore, "type %d C%d on %s: status %d but the destination changed",
                   type, C, target, int(got));
    return 0;
  }

  // The reference, from the taps Init wrote.
  const auto h = rym::ReadGaussianHeader(spec.data());
  const uintptr_t tapAt = rym::GaussianTapAddress(spec.data(), h.weightsOffset, h.elemType, k);
  std::vector<uint8_t> expected;
  if constexpr (std::is_same_v<T, uint8_t>) {
    const int16_t* t = reinterpret_cast<const int16_t*>(tapAt);
    expected = gausstest::AsBytes(
        gaussref::Reference8u(src, k, border, value.data(), std::vector<int>(t, t + k), h.shift));
  } else {
    std::vector<T> taps(static_cast<size_t>(k));
    // Float taps lie eight elements apart in the block: with k = 5 they are read at 0, 8, 16, 24
    // and 32. The 16-bit types store theirs side by side.
    for (int j = 0; j < k; ++j)
      taps[size_t(j)] = reinterpret_cast<const T*>(tapAt)[std::is_same_v<T, float> ? 8 * j : j];
    if (std::is_same_v<T, int16_t> && std::count(taps.begin(), taps.end(), T(INT16_MIN)) > 0) {
      // A signed weight of 0x8000 is +1.0, which Init writes only with every other weight 0
      // (the smallest sigmas): the image itself.
      for (int y = 0; y < H; ++y)
        for (int e = 0; e < W * C; ++e) {
          // e counts elements along the row: with three channels, e = 7 is channel 1 of pixel 2.
          const T v = src.at(e / C, y, e % C);
          const auto* b = reinterpret_cast<const uint8_t*>(&v);
          expected.insert(expected.end(), b, b + sizeof v);
        }
    } else {
      RymResult st;
      // The integer types pass the sum of their weights, 1 << shift, as the scale; float passes 0.
      const std::vector<T> out = gausstest::PipelineReference<T>(
          src, k, border, value.data(), taps, std::is_same_v<T, float> ? 0 : 1 << h.shift, &st);
      RYM_FUZZ_CHECK(st == rymOk, "type %d: the reference's passes failed with %d", type, int(st));
      expected = gausstest::AsBytes(out);
    }
  }
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = dst.data() + int64_t(y) * dstStep;
    // The reference is packed without padding, so its rows advance by rowBytes while the
    // destination's advance by dstStep.
    const uint8_t* ref = expected.data() + y * rowBytes;
    const int64_t at = rymfuzz::FirstDifference(row, ref, size_t(rowBytes));
    RYM_FUZZ_CHECK(at < 0,
                   "type %d C%d on %s: row %d byte %lld differs from the reference (W %d H %d k %d "
                   "sigma %g border 0x%X)",
                   type, C, target, y, (long long)at, W, H, k, double(sigma), border);
    // The allocation ends with the last row's pixels, so only the rows before it have padding to
    // compare.
    if (y + 1 < H) {
      RYM_FUZZ_CHECK(std::memcmp(row + rowBytes, dstBefore.data() + int64_t(y) * dstStep + rowBytes,
                                 size_t(dstStep - rowBytes)) == 0,
                     "type %d C%d on %s: the step padding after row %d changed", type, C, target, y);
    }
  }
  return 0;
}

}  // namespace

// The input's first bytes choose the channel count and the pixel type. Adding or reordering a draw
// here or in Run changes what every later byte means, so saved inputs would then describe other
// cases.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const int C = in.OneIn(2) ? 1 : 3;
  switch (in.Int(0, 3)) {
    case 0: return Run<uint8_t>(in, C);
    case 1: return Run<uint16_t>(in, C);
    case 2: return Run<int16_t>(in, C);
    default: return Run<float>(in, C);
  }
}
