// The colour gradient to gray under random types, norms (invalid ones included), widths that
// cross every vector and block boundary, steps and buffer offsets: every pixel against the
// plain formulas, the source and destination exactly as large as the arguments say, the
// padding between destination rows kept, the same bits on two dispatch targets the input
// picks, and nothing written on error.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "detection/color_to_gray_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

using graytest::Call;
using graytest::RefPixel;

// Draws one gray conversion for element type T, runs it on two targets into separate destinations
// that start with the same bytes, and checks the results in stages. An invalid norm must be
// refused and ends the run there. Otherwise the two outputs are compared with each other first,
// then the first one with the formula pixel by pixel, so a difference between targets is reported
// as such before any wrong value. The entry point picks T from the input.
template <typename T>
void Run(Input& in) {
  constexpr int E = int(sizeof(T));
  const int W = int(in.OneIn(3) ? in.Pick<int>({255, 256, 257, 513, 64, 65}) : in.Int(1, 600));
  const int H = int(in.Int(1, 4));
  const int norm = in.OneIn(16) ? int(in.Pick<int>({-1, 3, 7})) : int(in.Int(0, 2));
  // Steps are whole elements, with three interleaved channels per source pixel: uint16_t with W =
  // 64 and 2 spare elements gives 2 * (192 + 2) = 388 bytes.
  const int srcStep = E * (3 * W + int(in.Int(0, 5))), dstStep = E * (W + int(in.Int(0, 5)));
  const size_t srcBytes = size_t(H - 1) * size_t(srcStep) + size_t(3 * W * E);
  const size_t dstBytes = size_t(H - 1) * size_t(dstStep) + size_t(W * E);
  auto value = in.ValueSource<T>();
  Exact src(srcBytes, size_t(E * in.Int(0, 3)));
  // Padding elements are filled as well; srcBytes is a multiple of E, so the loop ends exactly at
  // the buffer's end.
  for (size_t i = 0; i + E <= srcBytes; i += E) {
    const T v = value();
    std::memcpy(src.data() + i, &v, E);
  }
  Exact dst(dstBytes, size_t(E * in.Int(0, 3))), again(dstBytes);
  // Equal starting bytes let the later comparison cover the whole buffer, padding included.
  std::memcpy(again.data(), dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();
  const T* s = reinterpret_cast<const T*>(src.data());
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    return Call(s, srcStep, reinterpret_cast<T*>(out), dstStep, RymSize32{W, H}, norm);
  });
  if (norm < 0 || norm > 2) {
    RYM_FUZZ_CHECK(runs.first == rymErrBadArgument && runs.second == rymErrBadArgument, "norm %d: status %d", norm,
                   int(runs.first));
    RYM_FUZZ_CHECK(dst.Bytes() == before, "norm %d: the destination changed", norm);
    return;
  }
  RYM_FUZZ_CHECK(runs.first == rymOk && runs.second == rymOk, "%dx%d norm %d: status %d / %d", W, H, norm,
                 int(runs.first), int(runs.second));
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dstBytes);
  RYM_FUZZ_CHECK(diff < 0, "%dx%d norm %d: %s and %s differ at byte %lld", W, H, norm, runs.target, runs.otherTarget,
                 (long long)diff);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      T p[3], have;
      // Copied out by byte offset: pixel x starts 3 * x elements into its row.
      std::memcpy(p, src.data() + size_t(y) * srcStep + size_t(3 * x * E), sizeof p);
      std::memcpy(&have, dst.data() + size_t(y) * dstStep + size_t(x * E), E);
      const T want = RefPixel(p[0], p[1], p[2], norm);
      // Bytes are compared, so a float result must match in the sign of zero and in NaN bits too,
      // which == would not show.
      RYM_FUZZ_CHECK(std::memcmp(&have, &want, E) == 0, "%dx%d norm %d on %s: pixel (%d,%d) is %g, want %g", W, H,
                     norm, runs.target, x, y, double(have), double(want));
    }
    // The last row ends the buffer and has no padding.
    if (y + 1 < H)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + size_t(W * E),
                                 before.data() + size_t(y) * dstStep + size_t(W * E), size_t(dstStep - W * E)) == 0,
                     "%dx%d: the padding after row %d changed", W, H, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: Run<uint8_t>(in); break;
    case 1: Run<uint16_t>(in); break;
    default: Run<float>(in); break;
  }
  return 0;
}
