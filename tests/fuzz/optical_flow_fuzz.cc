// Pyramidal Lucas-Kanade tracking under random types, level counts, region and window sizes,
// steps, spec addresses, points (inside, at and beyond the edges, not finite), iteration
// limits and thresholds, and refused level images: the status against the check order, the
// outputs against the tests' scalar model bit for bit, nothing written on error, and every
// level image and the spec block exactly as large as their arguments say.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "flow/lk/lk_reference.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// Most draws are multiples of 1/16, which a float holds exactly, and they reach 8 past either end:
// with n = 40 the integer runs from -768 to 768, giving -48.0 to 48.0. One draw in twelve is a
// whole number up to 30 beyond the range, and one in twelve is a NaN, an infinity, a huge value or
// negative zero.
float DrawCoord(Input& in, int n) {
  switch (in.Int(0, 11)) {
    case 0: return in.Pick<float>({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -1e9f, 1e9f, -0.0f});
    case 1: return float(in.Int(-n - 30, n + 30));
    default: return float(in.Int(-(n + 8) * 16, (n + 8) * 16)) / 16.0f;
  }
}

// T appears in no parameter, so a caller must name it; the descriptors look alike for each type,
// and only T decides which entry point reads the level images.
template <typename T>
RymResult Call(const RymPyramidSpec* a, const RymPyramidSpec* b, const RymPoint32f* pp, RymPoint32f* np,
               int8_t* st, float* err, int count, int win, int maxLevel, int iters, float thr,
               RymOpticalFlowPyrLKSpec* spec) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return rymiOpticalFlowPyrLK_8u_C1R(a, b, pp, np, st, err, count, win, maxLevel, iters, thr, spec);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return rymiOpticalFlowPyrLK_16u_C1R(a, b, pp, np, st, err, count, win, maxLevel, iters, thr, spec);
  else
    return rymiOpticalFlowPyrLK_32f_C1R(a, b, pp, np, st, err, count, win, maxLevel, iters, thr, spec);
}

// The 0 passed here must stay equal to the 0 Run gives the size query, since mem is allocated to
// exactly the size that query reports.
template <typename T>
RymResult Init(RymOpticalFlowPyrLKSpec** pp, RymSize32 roi, int win, uint8_t* mem) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return rymiOpticalFlowPyrLKInit_8u_C1R(pp, roi, win, 0, mem);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return rymiOpticalFlowPyrLKInit_16u_C1R(pp, roi, win, 0, mem);
  else
    return rymiOpticalFlowPyrLKInit_32f_C1R(pp, roi, win, 0, mem);
}

// The run-time element code for T, which the size query takes because it has one entry point for
// the three types.
template <typename T>
constexpr RymElemType kElem = std::is_same_v<T, uint8_t> ? rymElem8u : std::is_same_v<T, uint16_t> ? rymElem16u
                                                                                                     : rymElem32f;

// A descriptor whose level images are random and exactly as large as their steps say.
template <typename T>
struct Pyr {
  // Held as members because Run reads desc long after the constructor has returned, and this is
  // the storage handed to rymiPyramidInit.
  std::vector<uint8_t> mem, buf;
  RymPyramidSpec* desc = nullptr;
  // The descriptor keeps raw pointers into these images. Growing the vector moves the unique_ptrs,
  // not the Exact objects, so those pointers stay valid.
  std::vector<std::unique_ptr<Exact>> img;
  // level: the levels wanted, at most as many as Init lists (down to 1x1).
  Pyr(Input& in, RymSize32 base, int& level) {
    // The level argument is read and written: a caller asking for 3 when Init lists 2 gets 2 back,
    // and images 0, 1 and 2 are built.
    int ps = 0, bs = 0;
    // A request for level 0 goes to both the query and Init as 1, so the storage matches; taking
    // the smaller value afterwards brings the descriptor back to 0.
    rymiPyramidGetSize(&ps, &bs, level < 1 ? 1 : level, base, 2.0f);
    mem.resize(size_t(ps));
    buf.resize(size_t(bs));
    rymiPyramidInit(&desc, level < 1 ? 1 : level, base, 2.0f, mem.data(), buf.data());
    level = level < desc->level ? level : desc->level;
    desc->level = level;
    auto values = in.ValueSource<T>();
    for (int L = 0; L <= level; ++L) {
      const RymSize32 s = desc->sizes[L];
      const int step = int(sizeof(T)) * (s.width + int(in.Int(0, 3)));
      // The last row ends at its last pixel, without padding. For 16u at 10x4 with two spare
      // elements, the step is 24 and the size 24 * 3 + 20 = 92 bytes.
      const size_t bytes = size_t(step) * size_t(s.height - 1) + sizeof(T) * size_t(s.width);
      img.push_back(std::make_unique<Exact>(bytes, size_t(in.Int(0, 3)) * sizeof(T)));
      for (size_t i = 0; i + sizeof(T) <= bytes; i += sizeof(T)) {
        const T v = values();
        std::memcpy(img.back()->data() + i, &v, sizeof v);
      }
      // A null level does not alter the status Run expects. The same null pointer reaches the
      // model, which must then agree with the call on every point.
      desc->images[L] = in.OneIn(24) ? nullptr : img.back()->data();
      desc->steps[L] = step;
    }
  }
};

template <typename T>
void Run(Input& in) {
  const RymSize32 base{int(in.Int(1, 40)), int(in.Int(1, 40))};
  int level = int(in.Int(0, 3));
  // The order matters: prev may lower level, and next is then built from the lowered value, so
  // both pyramids have the same levels and sizes.
  Pyr<T> prev(in, base, level), next(in, base, level);
  const int maxLevel = in.OneIn(16) ? int(in.Int(-1, 6)) : int(in.Int(0, level));
  const int win = int(in.Int(1, 23));
  const RymSize32 roi{int(in.Int(1, 48)), int(in.Int(1, 48))};
  int specBytes = 0;
  if (rymiOpticalFlowPyrLKGetSize(win, roi, kElem<T>, 0, &specBytes) != rymOk) return;
  Exact spec(static_cast<size_t>(specBytes), size_t(in.Int(0, 15)));
  RymOpticalFlowPyrLKSpec* ps = nullptr;
  RYM_FUZZ_CHECK(Init<T>(&ps, roi, win, spec.data()) == rymOk, "init");
  const int count = int(in.Int(1, 6));
  std::vector<RymPoint32f> pp(static_cast<size_t>(count)), np(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    pp[size_t(i)] = {DrawCoord(in, base.width), DrawCoord(in, base.height)};
    // Half the points start at their previous position, the others anywhere. The starting values
    // matter, since the call and the model both begin from a copy of np.
    np[size_t(i)] = in.OneIn(2) ? pp[size_t(i)] : RymPoint32f{DrawCoord(in, base.width), DrawCoord(in, base.height)};
  }
  const int iters = in.OneIn(16) ? int(in.Int(-1, 0)) : int(in.Int(1, 12));
  const float thr = in.Pick<float>({0.0f, 0.01f, 0.1f, 1.0f, 100.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()});
  // The spec was built for win, so a call with win + 1 must be refused.
  const int callWin = in.OneIn(16) ? win + 1 : win;

  // The window is judged first: a wrong window together with zero iterations expects
  // rymErrBadSize. A NaN threshold counts as valid, because thr < 0.0f is false for it.
  RymResult want = rymOk;
  if (callWin != win) want = rymErrBadSize;
  else if (maxLevel < 0 || iters <= 0 || thr < 0.0f) want = rymErrBadArgument;
  else if (maxLevel > level) want = rymErrBadArgument;

  // The call works on a copy, so np still holds the starting points for the error check and for
  // the model.
  std::vector<RymPoint32f> got = np;
  std::vector<int8_t> st(static_cast<size_t>(count), 99);
  std::vector<float> err(static_cast<size_t>(count), 99.0f);
  {
    rymfuzz::TargetScope scope(in);
    const RymResult r = Call<T>(prev.desc, next.desc, pp.data(), got.data(), st.data(), err.data(), count, callWin,
                                maxLevel, iters, thr, ps);
    RYM_FUZZ_CHECK(r == want, "%s: status %d, expected %d", scope.Name(), int(r), int(want));
  }
  if (want != rymOk) {
    // Bytes are compared because a starting point may be NaN, which is unequal to itself even when
    // untouched.
    RYM_FUZZ_CHECK(std::memcmp(got.data(), np.data(), got.size() * sizeof(RymPoint32f)) == 0, "points written");
    for (int i = 0; i < count; ++i) RYM_FUZZ_CHECK(st[size_t(i)] == 99 && err[size_t(i)] == 99.0f, "written");
    return;
  }
  // Sizes and scales come from prev alone, which is enough because next has the same base and
  // level count. Levels above maxLevel are left out.
  std::vector<lkref::ModelLevel<T>> lv;
  for (int L = 0; L <= maxLevel; ++L)
    lv.push_back({reinterpret_cast<const T*>(prev.desc->images[L]), prev.desc->steps[L],
                  reinterpret_cast<const T*>(next.desc->images[L]), next.desc->steps[L], prev.desc->sizes[L],
                  prev.desc->scales[L]});
  lkref::Model<T> model{lv, roi, win, iters, thr, {}, {}, 0};
  // The model starts from the same points and the same 99 markers as the call, so an entry that
  // one side leaves unwritten must be left unwritten by the other.
  std::vector<RymPoint32f> wantPts = np;
  std::vector<int8_t> wantSt(static_cast<size_t>(count), 99);
  std::vector<float> wantErr(static_cast<size_t>(count), 99.0f);
  model.Track(pp.data(), wantPts.data(), wantSt.data(), wantErr.data(), count);
  for (int i = 0; i < count; ++i) {
    RYM_FUZZ_CHECK(st[size_t(i)] == wantSt[size_t(i)], "point %d: status %d, model %d", i, st[size_t(i)],
                   wantSt[size_t(i)]);
    // A byte comparison is stricter than ==: it tells -0.0 from 0.0 and one NaN payload from
    // another, yet accepts identical NaNs.
    RYM_FUZZ_CHECK(std::memcmp(&got[size_t(i)], &wantPts[size_t(i)], sizeof(RymPoint32f)) == 0,
                   "point %d: %.9g,%.9g, model %.9g,%.9g", i, got[size_t(i)].x, got[size_t(i)].y,
                   wantPts[size_t(i)].x, wantPts[size_t(i)].y);
    RYM_FUZZ_CHECK(std::memcmp(&err[size_t(i)], &wantErr[size_t(i)], 4) == 0, "point %d: error %.9g, model %.9g", i,
                   err[size_t(i)], wantErr[size_t(i)]);
  }
}

}  // namespace

// The first draw picks the element type; Run takes the rest of the input, so changing the order of
// draws changes what a saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: Run<uint8_t>(in); break;
    case 1: Run<uint16_t>(in); break;
    default: Run<float>(in); break;
  }
  return 0;
}
