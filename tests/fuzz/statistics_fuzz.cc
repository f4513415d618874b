// Mean, mean and deviation, and minimum and maximum with positions under random regions,
// steps, masks, channels of interest and element types: the source and the mask allocated
// exactly as far as the region reaches, every result against the tests' references (exact
// integer sums, the 32f grouping model, a plain scan), on a dispatch target the input picks.
// Calls with a bad step or channel must fail and write nothing.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fuzz/fuzz_support.h"
#include "rymcv.h"
#include "statistics/stat_calls.h"
#include "statistics/stat_reference.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;
using rymtest::StatLayout;

// The bit pattern tells 0.0 from -0.0 and leaves no tolerance. NaN results are matched separately
// with isnan, as their payload may differ.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

template <typename T>
void RunCase(Input& in) {
  const StatLayout layout = in.Pick<StatLayout>(
      {StatLayout::kC1R, StatLayout::kC1MR, StatLayout::kC3CR, StatLayout::kC3CMR});
  const int C = rymtest::ChannelsOf(layout);
  const bool masked = rymtest::IsMasked(layout);
  // One case in four uses long rows, up to 400 pixels in at most three rows; the others stay small
  // in both directions.
  const bool wide = in.OneIn(4);
  const int W = int(wide ? in.Int(1, 400) : in.Int(1, 40)), H = int(wide ? in.Int(1, 3) : in.Int(1, 20));
  const int e = int(sizeof(T));
  const bool badStep = in.OneIn(16);
  // A step drawn as bad can still turn out usable, such as exactly W * C * e. What the call must
  // do is therefore decided by valid below, not by badStep.
  const int srcStep = badStep ? int(in.Int(-4, W * C * e + 3)) : e * (W * C + int(in.Int(0, 5)));
  const int maskStep = W + int(in.Int(0, 7));
  const int coi = in.OneIn(16) ? int(in.Int(-1, 5)) : int(in.Int(1, C));
  // The channel of interest counts only for three-channel layouts; for one channel any value is
  // accepted.
  const bool valid = srcStep >= W * C * e && srcStep % e == 0 && (C == 1 || (coi >= 1 && coi <= 3));

  // With a bad step the size formula has no meaning, so a refused call gets a fixed 64 bytes,
  // which the loop below leaves unfilled.
  const size_t srcBytes = valid ? size_t(H - 1) * size_t(srcStep) + size_t(W) * C * e : size_t(64);
  Exact src(srcBytes, size_t(e * in.Int(0, 3)));
  Exact mask(size_t(H - 1) * size_t(maskStep) + size_t(W), size_t(in.Int(0, 15)));
  auto values = in.ValueSource<T>();
  rymtest::Rng rng(in.Bits32());
  // A mask pixel is set with a chance of one in density: 1 sets all, 2 about half, 100 very few,
  // and 0 none, which is the empty selection. Set pixels take any value from 1 to 255, since every
  // nonzero value has to count.
  const int density = int(in.Pick<int>({0, 1, 2, 10, 100}));
  for (int y = 0; y < H && valid; ++y) {
    T* row = reinterpret_cast<T*>(src.data() + size_t(y) * srcStep);
    for (int i = 0; i < W * C; ++i) {
      T v = values();
      // Floats are sometimes scaled by up to 2^40 either way so that rounding in the sums shows,
      // and about one in 200 becomes NaN or an infinity.
      if constexpr (std::is_floating_point_v<T>) {
        if (in.OneIn(8)) v = T(std::ldexp(double(v), int(rng.Int(-40, 40))));
        if (rng.Int(0, 200) == 0) v = std::numeric_limits<T>::quiet_NaN();
        if (rng.Int(0, 200) == 0) v = rng.Int(0, 1) ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
      }
      std::memcpy(row + i, &v, sizeof v);
    }
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      mask.data()[size_t(y) * maskStep + x] =
          density == 0 ? 0 : rng.Int(0, density - 1) == 0 ? uint8_t(rng.Int(1, 255)) : 0;

  const T* s = reinterpret_cast<const T*>(src.data());
  // The references see a null mask for unmasked layouts and so count every pixel, while the call
  // arguments always carry the mask.
  const rymtest::StatImage<T> view{s, srcStep, masked ? mask.data() : nullptr, maskStep, W, H, C, coi};
  // Each output starts at a value of its own, which the error check below looks for to prove that
  // nothing was written.
  double mean = -3, sd = -5, maskedMean = -7;
  float lo = -9, hi = -11;
  RymPoint32 pl{-1, -1}, ph{-1, -1};
  rymtest::StatArgs<T> a{s, srcStep, mask.data(), maskStep, {W, H}, coi, &mean, &sd, &lo, &hi, &pl, &ph};
  int family = int(in.Int(0, 2));
  if (family == 1 && !masked) family = 0;  // the mean alone has masked layouts only
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    if (family == 0) {
      got = rymtest::CallMeanStdDev(layout, a);
    } else if (family == 1) {
      // The mean alone goes to a separate variable, so mean keeps its starting value in this
      // family.
      a.mean = &maskedMean;
      got = rymtest::CallMean(layout, a);
    } else {
      got = rymtest::CallMinMax(layout, a);
    }
  }
  if (!valid) {
    // Only the sign is tested, because step and channel may both be bad and either error is then
    // acceptable.
    RYM_FUZZ_CHECK(got < 0, "%dx%d step %d coi %d: status %d on bad arguments", W, H, srcStep, coi, int(got));
    RYM_FUZZ_CHECK(mean == -3 && sd == -5 && maskedMean == -7 && lo == -9 && hi == -11 && pl.x == -1 && ph.x == -1,
                   "%dx%d: written on error", W, H);
    return;
  }
  if (family == 2) {
    const rymtest::MinMaxRef r = rymtest::ScanMinMax(view);
    // The status comes from the reference scan too and is not taken to be rymOk for every image.
    RYM_FUZZ_CHECK(int(got) == r.status, "minmax %dx%d: status %d, want %d", W, H, int(got), r.status);
    RYM_FUZZ_CHECK(std::bit_cast<uint32_t>(lo) == std::bit_cast<uint32_t>(r.minV) &&
                       std::bit_cast<uint32_t>(hi) == std::bit_cast<uint32_t>(r.maxV) && pl.x == r.minX &&
                       pl.y == r.minY && ph.x == r.maxX && ph.y == r.maxY,
                   "minmax %dx%d layout %d coi %d: (%g at %d,%d) (%g at %d,%d), want (%g at %d,%d) (%g at %d,%d)", W,
                   H, int(layout), coi, lo, pl.x, pl.y, hi, ph.x, ph.y, r.minV, r.minX, r.minY, r.maxV, r.maxX, r.maxY);
    return;
  }
  RYM_FUZZ_CHECK(got == rymOk, "mean %dx%d: status %d", W, H, int(got));
  double wantMean, wantSd;
  if constexpr (std::is_floating_point_v<T>) {
    const rymtest::MeanSd m = rymtest::ModelMeanStdDev32f(view, layout == StatLayout::kC1R);
    wantMean = m.mean, wantSd = m.sd;
    // The mean alone is modelled by its own grouped sum, not by the mean of the combined call, as
    // a different grouping may round differently. An empty mask gives 0.
    if (family == 1) {
      const rymtest::Grouped32f g = rymtest::GroupedSums32f(view, false, 0, 0.0f);
      wantMean = g.n ? g.sum / double(g.n) : 0.0;
    }
  } else {
    const rymtest::ExactSums x = rymtest::ExactIntSums(view);
    wantMean = x.n ? double(x.sum) / double(x.n) : 0.0;
    // The variance is the mean square less the squared mean, with fma rounding once: for 1 and 3
    // it is 10 / 2 - 2 * 2 = 1. fabs keeps a tiny negative result of rounding from turning into
    // NaN under the root.
    wantSd = x.n ? std::sqrt(std::fabs(std::fma(-wantMean, wantMean, double(x.sumsq) / double(x.n)))) : 0.0;
  }
  const double gotMean = family == 1 ? maskedMean : mean;
  RYM_FUZZ_CHECK(Bits(gotMean) == Bits(wantMean) || (std::isnan(gotMean) && std::isnan(wantMean)),
                 "mean %dx%d layout %d: %.17g, want %.17g", W, H, int(layout), gotMean, wantMean);
  if (family == 0)
    RYM_FUZZ_CHECK(Bits(sd) == Bits(wantSd) || (std::isnan(sd) && std::isnan(wantSd)),
                   "sd %dx%d layout %d: %.17g, want %.17g", W, H, int(layout), sd, wantSd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: RunCase<uint8_t>(in); break;
    case 1: RunCase<uint16_t>(in); break;
    default: RunCase<float>(in); break;
  }
  return 0;
}
