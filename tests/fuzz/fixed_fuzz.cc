// The 3x3 and 5x5 fixed-kernel border filters (Laplacian, low-pass, cross Sobel; 32f, 8u to
// 16s and 8u) under random sizes, border rules and side flags, steps, values and buffer
// offsets: every call against the tests' window reference, with the source allocated exactly
// as far as the region and its in-memory sides reach, destinations and work buffers exactly as
// large as the call's arguments say, the padding between destination rows kept, and the same
// bits on two dispatch targets the input picks; now and then a region just past the size
// query's limit, which the query and the filter refuse untouched.
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/fixed/fixed_reference.h"
#include "fuzz/fuzz_support.h"

namespace {

using fixedtest::Filter;
using fixedtest::Kind;
using rymfuzz::Exact;
using rymfuzz::Input;

const Filter<float, float> kFloat[] = {
    {"Laplacian 32f", rymiFilterLaplacianBorder_32f_C1R, rymiFilterLaplacianGetBufferSize_32f_C1R, Kind::kLaplacian},
    {"Lowpass 32f", rymiFilterLowpassBorder_32f_C1R, rymiFilterLowpassGetBufferSize_32f_C1R, Kind::kLowpass},
    {"SobelCross 32f", rymiFilterSobelCrossBorder_32f_C1R, rymiFilterSobelCrossGetBufferSize_32f_C1R,
     Kind::kSobelCross},
};
const Filter<uint8_t, int16_t> kWidening[] = {
    {"Laplacian 8u16s", rymiFilterLaplacianBorder_8u16s_C1R, rymiFilterLaplacianGetBufferSize_8u16s_C1R,
     Kind::kLaplacian},
    {"SobelCross 8u16s", rymiFilterSobelCrossBorder_8u16s_C1R, rymiFilterSobelCrossGetBufferSize_8u16s_C1R,
     Kind::kSobelCross},
};
const Filter<uint8_t, uint8_t> kByte[] = {
    {"Lowpass 8u", rymiFilterLowpassBorder_8u_C1R, rymiFilterLowpassGetBufferSize_8u_C1R, Kind::kLowpass},
};

// A region just past the largest the query takes for a mask: refused by the query and, over
// images of the claimed size that no call may touch, by the filter.
template <typename Src, typename Dst>
void PastLimit(Input& in, const Filter<Src, Dst>& f) {
  const RymMaskCode mask = in.OneIn(2) ? rymMask3x3 : rymMask5x5;
  int bytes = 0;
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return f.size(r, mask, &bytes) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height;
  const int srcStep = W * int(sizeof(Src)), dstStep = W * int(sizeof(Dst));
  RYM_FUZZ_CHECK(f.size(roi, mask, &bytes) == rymErrSizeOverLimit, "%s: query at %dx%d", f.name.c_str(), W, H);
  rymfuzz::Untouchable src(srcStep, H), dst(dstStep, H), buffer(1 << 16, 1);
  const RymResult st =
      f.fn(src.as<Src>(), srcStep, dst.as<Dst>(), dstStep, roi, mask, rymBorderReplicate, Src(0), buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "%s mask %d at %dx%d past the query's limit: %d", f.name.c_str(),
                 int(mask), W, H, int(st));
}

template <typename Src, typename Dst>
void Run(Input& in, const Filter<Src, Dst>& f) {
  if (in.OneIn(16)) {
    PastLimit(in, f);
    return;
  }
  const int k = in.OneIn(2) ? 3 : 5, a = k / 2;
  const int W = int(in.Int(1, in.OneIn(4) ? 700 : 70)), H = int(in.Int(1, 40));
  const int border = in.OneIn(8) ? 0xF0 : in.Pick<int>({1, 3, 6}) | (int(in.Byte()) & 0xF0);
  const bool all = (border & 0xF0) == 0xF0;
  const int left = all || (border & 0x40) ? a : 0, right = all || (border & 0x80) ? a : 0;
  const int top = all || (border & 0x10) ? a : 0, bottom = all || (border & 0x20) ? a : 0;
  const int readW = left + W + right, readH = top + H + bottom;
  const int srcStep = (readW + int(in.Int(0, 9))) * int(sizeof(Src));
  const int dstStep = (W + int(in.Int(0, 9))) * int(sizeof(Dst));

  // Small integers in 32f, so every window sum is exact; the whole range in 8u.
  rymtest::Rng rng(in.Bits32());
  // Images start on their element's alignment; work buffers anywhere.
  Exact src(size_t(readH - 1) * size_t(srcStep) + size_t(readW) * sizeof(Src), sizeof(Src) * size_t(in.Int(0, 3)));
  for (int y = 0; y < readH; ++y)
    for (int x = 0; x < readW; ++x) {
      const Src p = std::is_same_v<Src, float> ? Src(rng.Int(-32, 31)) : Src(rng.Int(0, 255));
      std::memcpy(src.data() + size_t(y) * srcStep + size_t(x) * sizeof(Src), &p, sizeof p);
    }
  const uint8_t* origin = src.data() + size_t(top) * srcStep + size_t(left) * sizeof(Src);
  const auto at = [&](int x, int y) {
    Src p;
    std::memcpy(&p, origin + int64_t(y) * srcStep + int64_t(x) * int64_t(sizeof(Src)), sizeof p);
    return p;
  };
  const Src v = std::is_same_v<Src, float> ? Src(rng.Int(-32, 31)) : Src(rng.Int(0, 255));

  int bytes = 0;
  const RymMaskCode mask = k == 3 ? rymMask3x3 : rymMask5x5;
  RYM_FUZZ_CHECK(f.size(RymSize32{W, H}, mask, &bytes) == rymOk, "%s: size query refused %dx%d", f.name.c_str(), W, H);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  Exact dst(size_t(H - 1) * size_t(dstStep) + size_t(W) * sizeof(Dst), sizeof(Dst) * size_t(in.Int(0, 3)));
  rng.FillBytes(dst.data(), dst.size());
  const std::vector<uint8_t> before = dst.Bytes();

  // The call on the target the input picks, and again on another one: both give the same bits.
  Exact again(dst.size());
  std::memcpy(again.data(), before.data(), before.size());
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    return f.fn(reinterpret_cast<const Src*>(origin), srcStep, reinterpret_cast<Dst*>(out), dstStep, RymSize32{W, H},
                mask, border, v, buffer.data());
  });
  const RymResult got = runs.first, gotAgain = runs.second;
  const char *target = runs.target, *otherTarget = runs.otherTarget;
  RYM_FUZZ_CHECK(got == rymOk && gotAgain == rymOk, "%s k %d on %s / %s: status %d / %d for %dx%d border 0x%X",
                 f.name.c_str(), k, target, otherTarget, int(got), int(gotAgain), W, H, border);
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dst.size());
  RYM_FUZZ_CHECK(diff < 0, "%s k %d: %s and %s differ at byte %lld (%dx%d border 0x%X)", f.name.c_str(), k, target,
                 otherTarget, (long long)diff, W, H, border);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      Dst have;
      std::memcpy(&have, dst.data() + size_t(y) * dstStep + size_t(x) * sizeof(Dst), sizeof have);
      const Dst want = fixedtest::WindowReference(f, W, H, k, border, v, x, y, at);
      // Equal values: the sign of a zero follows the kernels' grouping, which the integer
      // reference does not model (the two targets' bits are compared above).
      RYM_FUZZ_CHECK(have == want,
                     "%s k %d on %s: (%d,%d) is %g, the reference %g (%dx%d border 0x%X, steps %d %d, value %g)",
                     f.name.c_str(), k, target, x, y, double(have), double(want), W, H, border, srcStep, dstStep,
                     double(v));
    }
    const size_t row = size_t(W) * sizeof(Dst), pad = size_t(dstStep) - row;
    if (y + 1 < H)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 pad) == 0,
                     "%s on %s: the padding after row %d changed", f.name.c_str(), target, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const int pick = int(in.Int(0, 5));
  if (pick < 3) {
    Run(in, kFloat[pick]);
  } else if (pick < 5) {
    Run(in, kWidening[pick - 3]);
  } else {
    Run(in, kByte[0]);
  }
  return 0;
}
