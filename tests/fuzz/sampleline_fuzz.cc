// Line sampling under random forms, regions, steps, addresses and end points (inside, on
// the edges and outside): each call's status against the documented check order, the
// samples against the midpoint walk pixel for pixel, nothing written on error, the source
// exactly its region and the destination exactly max(|dx|, |dy|) + 1 pixels.
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// The walk's positions: the minor coordinate nearest to k m / M, halves toward the start.
std::vector<RymPoint32> Walk(RymPoint32 a, RymPoint32 b) {
  // Widening to 64 bits before subtracting keeps every difference and every product below free of
  // int overflow.
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // On a perfect diagonal adx equals ady and y counts as the major axis. The choice has no effect
  // there, since m equals M and the minor offset comes out as k.
  const bool mx = adx > ady;
  const int64_t M = mx ? adx : ady, m = mx ? ady : adx;
  std::vector<RymPoint32> out;
  for (int64_t k = 0; k <= M; ++k) {
    // Adding M - 1 rather than M before dividing by 2M is what sends exact halves down, toward a.
    // With M = 4 and m = 2 the offsets for k = 0 to 4 are 0, 0, 1, 1, 2. When both end points
    // coincide M is 0, and the test avoids the division and yields the single point a.
    const int64_t minor = M == 0 ? 0 : (2 * k * m + M - 1) / (2 * M);
    out.push_back({int(a.x + sx * (mx ? k : minor)), int(a.y + sy * (mx ? minor : k))});
  }
  return out;
}

int DrawCoordinate(Input& in, int n) {
  // Values outside 0 to n - 1, including both int extremes, so that a bounds test computing with
  // them has to cope with overflow.
  if (in.OneIn(16)) return in.Pick<int>({-1, n, n + 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
  if (in.OneIn(4)) return in.Pick<int>({0, n - 1});
  // For a width or height below 1 the range collapses to 0, so Int never gets an upper bound below
  // its lower one.
  return int(in.Int(0, n < 1 ? 0 : n - 1));
}

template <typename T, int C>
RymResult Sample(const T* s, int step, RymSize32 roi, T* d, RymPoint32 a, RymPoint32 b) {
  // The branches must be if constexpr: s and d have one element type per instantiation, and calls
  // taking the other pointer types would not compile. Any C other than 1 selects the three-channel
  // form.
  if constexpr (std::is_same_v<T, uint8_t>) {
    return (C == 1 ? rymiSampleLine_8u_C1R : rymiSampleLine_8u_C3R)(s, step, roi, d, a, b);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return (C == 1 ? rymiSampleLine_16u_C1R : rymiSampleLine_16u_C3R)(s, step, roi, d, a, b);
  } else {
    return (C == 1 ? rymiSampleLine_32f_C1R : rymiSampleLine_32f_C3R)(s, step, roi, d, a, b);
  }
}

template <typename T, int C>
void Run(Input& in, const char* name) {
  const int64_t pixel = int64_t(sizeof(T)) * C;
  RymSize32 roi{int(in.Int(1, 64)), int(in.Int(1, 64))};
  if (in.OneIn(32)) roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) roi.height = int(in.Int(-2, 0));
  const bool nullSrc = in.OneIn(64), nullDst = in.OneIn(64);
  const int64_t w = roi.width, h = roi.height;
  int step = int(w * pixel + int64_t(sizeof(T)) * in.Int(0, 5));
  // One to three bytes short of a row. For a narrow region the step can turn zero or negative.
  if (in.OneIn(16)) step = int(w * pixel - in.Int(1, 3));
  // This replaces the short step when both are drawn. For 16u and 32f the extra bytes can leave a
  // step that is long enough yet no multiple of the element size.
  if (in.OneIn(16)) step = int(w * pixel + in.Int(0, 3));
  // Braced initialisers are evaluated left to right, so x is drawn before y with every compiler
  // and an input replays the same way.
  const RymPoint32 a{DrawCoordinate(in, roi.width), DrawCoordinate(in, roi.height)};
  const RymPoint32 b{DrawCoordinate(in, roi.width), DrawCoordinate(in, roi.height)};
  auto inside = [&](RymPoint32 p) { return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h; };
  RymResult expected = rymOk;
  // Several faults can be drawn at once, so the order of this chain is itself under test: the
  // first one that applies must be the status returned.
  if (nullSrc || nullDst) expected = rymErrNullPointer;
  else if (w < 1 || h < 1) expected = rymErrBadSize;
  else if (step < w * pixel) expected = rymErrBadStep;
  else if (step % int(sizeof(T))) expected = rymErrStepNotMultiple;
  else if (!inside(a) || !inside(b)) expected = rymErrOutOfRange;
  const bool ok = expected == rymOk;
  const std::vector<RymPoint32> walk = ok ? Walk(a, b) : std::vector<RymPoint32>();
  // The last row ends at its last pixel, without padding: 8u C3 at 4x3 with step 14 needs 2 * 14 +
  // 12 = 40 bytes. A call that must fail gets one byte each way.
  Exact src(ok ? size_t((h - 1) * step + w * pixel) : 1, size_t(in.Int(0, 15)));
  Exact dst(ok ? walk.size() * size_t(pixel) : 1, size_t(in.Int(0, 15)));
  for (size_t i = 0; i < src.size(); ++i) src.data()[i] = in.Byte();
  const std::vector<uint8_t> before = dst.Bytes();
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    got = Sample<T, C>(nullSrc ? nullptr : reinterpret_cast<const T*>(src.data()), step, roi,
                       nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), a, b);
  }
  RYM_FUZZ_CHECK(got == expected, "%s %dx%d step %d, %d,%d -> %d,%d: status %d, expected %d", name, roi.width,
                 roi.height, step, a.x, a.y, b.x, b.y, got, expected);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), dst.data(), dst.size()) < 0, "%s wrote on error", name);
    return;
  }
  // Samples are compared as bytes, so random float patterns that happen to be NaN still have to be
  // copied bit for bit.
  for (size_t k = 0; k < walk.size(); ++k) {
    const uint8_t* want = src.data() + int64_t(walk[k].y) * step + int64_t(walk[k].x) * pixel;
    RYM_FUZZ_CHECK(std::memcmp(dst.data() + k * size_t(pixel), want, size_t(pixel)) == 0,
                   "%s %dx%d step %d, %d,%d -> %d,%d: sample %zu is not pixel %d,%d", name, roi.width, roi.height,
                   step, a.x, a.y, b.x, b.y, k, walk[k].x, walk[k].y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 5)) {
    case 0: Run<uint8_t, 1>(in, "8u C1"); break;
    case 1: Run<uint8_t, 3>(in, "8u C3"); break;
    case 2: Run<uint16_t, 1>(in, "16u C1"); break;
    case 3: Run<uint16_t, 3>(in, "16u C3"); break;
    case 4: Run<float, 1>(in, "32f C1"); break;
    default: Run<float, 3>(in, "32f C3"); break;
  }
  return 0;
}
