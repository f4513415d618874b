// Eigen analysis of the gradient covariance (eigenvalues with eigenvectors, the smaller
// eigenvalue; 32f and 8u sources; the Border forms and the forms without) under random sizes,
// kinds, derivative and window sizes, border words, steps, values and buffer offsets: the source allocated exactly as far as the
// region and its in-memory sides reach, destination and work buffer exactly as large as the
// call's arguments say; every result against the tests' stage reference, the padding between
// destination rows kept, a refused border word leaving the destination as it was, and the
// same bits on two dispatch targets the input picks; now and then a region just past the size
// query's limit, which every form refuses untouched.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "features/corners/eigen_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

template <typename T>
using BorderFn = RymResult (*)(const T*, int, float*, int, RymSize32, RymEigenKernelKind, int, int, int, T, uint8_t*);
template <typename T>
using PlainFn = RymResult (*)(const T*, int, float*, int, RymSize32, RymEigenKernelKind, int, int, uint8_t*);
using SizeFn = RymResult (*)(RymSize32, int, int, int*);

// A region one row past the tallest the size query accepts at a random width (found by
// bisection): the query and both operations refuse it with rymErrSizeOverLimit before they
// read a byte of the one-row source or write the destination.
template <typename T>
void PastLimit(Input& in, BorderFn<T> fn, PlainFn<T> plain, SizeFn size, int out, const char* name) {
  const int W = int(in.Int(1, 64)), deriv = 3, window = in.OneIn(2) ? 3 : 5;
  int bytes = 0;
  auto accepted = [&](int64_t h) { return size(RymSize32{W, int(h)}, deriv, window, &bytes) == rymOk; };
  if (!accepted(1) || accepted(INT32_MAX)) return;
  int64_t lo = 1, hi = INT32_MAX;
  while (hi - lo > 1) (accepted((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
  const RymSize32 roi{W, int(hi)};
  RYM_FUZZ_CHECK(size(roi, deriv, window, &bytes) == rymErrSizeOverLimit, "%s: query at %dx%lld", name, W,
                 (long long)hi);
  const int per = out == 0 ? 6 : 1, srcStep = W * int(sizeof(T)), dstStep = 4 * per * W;
  Exact src(static_cast<size_t>(srcStep)), dst(static_cast<size_t>(dstStep)), buffer(64);
  const std::vector<uint8_t> before = dst.Bytes();
  const auto* s = reinterpret_cast<const T*>(src.data());
  float* d = reinterpret_cast<float*>(dst.data());
  const auto k = rymEigenKernelSobel;
  const RymResult a = plain(s, srcStep, d, dstStep, roi, k, deriv, window, buffer.data());
  const RymResult b = fn(s, srcStep, d, dstStep, roi, k, deriv, window, rymBorderReplicate, T(0), buffer.data());
  RYM_FUZZ_CHECK(a == rymErrSizeOverLimit && b == rymErrSizeOverLimit && dst.Bytes() == before,
                 "%s at %dx%lld past the query's limit: %d / %d", name, W, (long long)hi, int(a), int(b));
}

template <typename T>
void Run(Input& in, BorderFn<T> fn, PlainFn<T> plain, SizeFn size, int out, const char* name) {
  if (in.OneIn(32)) {
    PastLimit(in, fn, plain, size, out, name);
    return;
  }
  const int kinds[5][2] = {{0, 3}, {0, 5}, {1, 3}, {2, 3}, {2, 5}};
  const int pick = int(in.Int(0, 4)), kind = kinds[pick][0], deriv = kinds[pick][1];
  const int window = in.OneIn(2) ? 3 : 5, a = deriv / 2;
  // Now and then a region tall enough for the 8u forms to run in several bands of rows.
  const int W = int(in.Int(1, in.OneIn(4) ? 300 : 40)), H = int(in.OneIn(8) ? in.Int(65, 140) : in.Int(1, 24));
  // The forms without Border are their twins under the replicate rule with border value 0.
  const bool noBorder = in.OneIn(4);
  const int border = noBorder ? int(rymBorderReplicate) : rymfuzz::BorderWord(in);
  const bool all = border == 0xF0;
  const int left = all || (border & 0x40) ? a : 0, right = all || (border & 0x80) ? a : 0;
  const int top = all || (border & 0x10) ? a : 0, bottom = all || (border & 0x20) ? a : 0;
  const int readW = left + W + right, readH = top + H + bottom;
  const int srcStep = (readW + int(in.Int(0, 5))) * int(sizeof(T));
  const int per = out == 0 ? 6 : 1;
  const int dstStep = 4 * (per * W + int(in.Int(0, 5)));

  rymtest::Rng rng(in.Bits32());
  Exact src(size_t(readH - 1) * size_t(srcStep) + size_t(readW) * sizeof(T), sizeof(T) * size_t(in.Int(0, 3)));
  for (int y = 0; y < readH; ++y)
    for (int x = 0; x < readW; ++x) {
      const T p = std::is_same_v<T, float> ? T(rng.Real(-1000, 1000)) : T(rng.Int(0, 255));
      std::memcpy(src.data() + size_t(y) * srcStep + size_t(x) * sizeof(T), &p, sizeof p);
    }
  const T* origin = reinterpret_cast<const T*>(src.data() + size_t(top) * srcStep + size_t(left) * sizeof(T));
  const T drawn = std::is_same_v<T, float> ? T(rng.Real(-300, 300)) : T(rng.Int(0, 255));
  const T v = noBorder ? T(0) : drawn;

  int bytes = 0;
  RYM_FUZZ_CHECK(size(RymSize32{W, H}, deriv, window, &bytes) == rymOk, "%s: size query refused %dx%d", name, W, H);
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  Exact dst(size_t(H - 1) * size_t(dstStep) + size_t(per * W) * 4, 4 * size_t(in.Int(0, 3)));
  rng.FillBytes(dst.data(), dst.size());
  const std::vector<uint8_t> before = dst.Bytes();
  Exact again(dst.size());
  std::memcpy(again.data(), before.data(), before.size());

  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    const auto k = static_cast<RymEigenKernelKind>(kind);
    float* d = reinterpret_cast<float*>(out);
    return noBorder ? plain(origin, srcStep, d, dstStep, RymSize32{W, H}, k, deriv, window, buffer.data())
                    : fn(origin, srcStep, d, dstStep, RymSize32{W, H}, k, deriv, window, border, v, buffer.data());
  });
  const RymResult got = runs.first, gotAgain = runs.second;
  const char *target = runs.target, *otherTarget = runs.otherTarget;
  const bool accepted = all || (border >= 0 && border <= 0xFF && ((border & 0xF) == 1 || (border & 0xF) == 3 ||
                                                                  (border & 0xF) == 6));
  if (!accepted) {
    RYM_FUZZ_CHECK(got == rymErrBadBorder && gotAgain == rymErrBadBorder, "%s: border 0x%X gave %d / %d", name,
                   border, int(got), int(gotAgain));
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(dst.data(), before.data(), dst.size()) < 0,
                   "%s: a refused call wrote its destination", name);
    return;
  }
  RYM_FUZZ_CHECK(got == rymOk && gotAgain == rymOk, "%s on %s / %s: status %d / %d for %dx%d border 0x%X", name,
                 target, otherTarget, int(got), int(gotAgain), W, H, border);
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dst.size());
  RYM_FUZZ_CHECK(diff < 0, "%s: %s and %s differ at byte %lld (%dx%d border 0x%X)", name, target, otherTarget,
                 (long long)diff, W, H, border);
  std::vector<float> want;
  RYM_FUZZ_CHECK(eigentest::StageReference(origin, srcStep, W, H, out, kind, deriv, window, border, v, &want),
                 "%s: the reference refused %dx%d", name, W, H);
  const size_t row = size_t(per * W) * 4, pad = size_t(dstStep) - row;
  for (int y = 0; y < H; ++y) {
    const int64_t at = rymfuzz::FirstDifference(dst.data() + size_t(y) * dstStep, &want[size_t(y) * per * W], row);
    RYM_FUZZ_CHECK(at < 0, "%s on %s: row %d differs from the reference at byte %lld (%dx%d kind %d deriv %d window %d "
                   "border 0x%X)", name, target, y, (long long)at, W, H, kind, deriv, window, border);
    if (y + 1 < H)
      RYM_FUZZ_CHECK(std::memcmp(dst.data() + size_t(y) * dstStep + row, before.data() + size_t(y) * dstStep + row,
                                 pad) == 0,
                     "%s on %s: the padding after row %d changed", name, target, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 3)) {
    case 0:
      Run<float>(in, rymiEigenValsVecsBorder_32f_C1R, rymiEigenValsVecs_32f_C1R, rymiEigenValsVecsGetBufferSize_32f_C1R, 0, "EigenValsVecs 32f");
      break;
    case 1:
      Run<float>(in, rymiMinEigenValBorder_32f_C1R, rymiMinEigenVal_32f_C1R, rymiMinEigenValGetBufferSize_32f_C1R, 1, "MinEigenVal 32f");
      break;
    case 2:
      Run<uint8_t>(in, rymiEigenValsVecsBorder_8u32f_C1R, rymiEigenValsVecs_8u32f_C1R, rymiEigenValsVecsGetBufferSize_8u32f_C1R, 0,
                   "EigenValsVecs 8u32f");
      break;
    default:
      Run<uint8_t>(in, rymiMinEigenValBorder_8u32f_C1R, rymiMinEigenVal_8u32f_C1R, rymiMinEigenValGetBufferSize_8u32f_C1R, 1,
                   "MinEigenVal 8u32f");
      break;
  }
  return 0;
}
