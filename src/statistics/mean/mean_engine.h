// Engines of the mean and standard-deviation families: the row loop over a layout, the
// exact integer totals, the 32f fold, and the evaluation of the mean and deviation.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "core/arith.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/frame/stat_rows.h"
#include "statistics/mean/mean_kernels.h"

namespace rym::stats {

// Exact sums over the selected pixels of an 8u or 16u image.
template <typename T, Layout L, bool kSquares>
IntTotals SumInt(const StatCall& c) {
  using LT = LayoutTraits<L>;
  IntTotals total;
  for (int64_t y = 0; y < c.roi.height; ++y) {
    IntRowSums row;
    IntRow<T, LT::kChannels, LT::kMasked, kSquares>(SourceRow<T, L>(c, y),
                                                    LT::kMasked ? MaskRow(c, y) : nullptr,
                                                    c.roi.width, &row);
    total.Add(row);
  }
  return total;
}

// The 32f sums in the layout's grouping; m is the mean the deviations are taken from.
template <Layout L, Terms32f kTerms>
Fold32f<LayoutTraits<L>::kChannels == 3> Sum32f(const StatCall& c, float m) {
  using LT = LayoutTraits<L>;
  Fold32f<LT::kChannels == 3> fold;
  for (int64_t y = 0; y < c.roi.height; ++y) {
    Partials32f row;
    Row32f<LT::kChannels, LT::kMasked, L == Layout::kC1R, kTerms>(
        SourceRow<float, L>(c, y), LT::kMasked ? MaskRow(c, y) : nullptr, c.roi.width, m, &row);
    fold.Add(row);
  }
  return fold;
}

inline double U128ToDouble(unsigned __int128 v) { return double(v); }  // rounds to nearest

// The mean of the selected pixels: 0.0 when none is selected.
template <typename T, Layout L>
double MeanOf(const StatCall& c) {
  if constexpr (std::is_same_v<T, float>) {
    const auto fold = Sum32f<L, Terms32f::kValues>(c, 0.0f);
    return fold.count == 0 ? 0.0 : fold.Sum() / double(fold.count);
  } else {
    const IntTotals t = SumInt<T, L, false>(c);
    return t.count == 0 ? 0.0 : U128ToDouble(t.sum) / double(t.count);
  }
}

struct MeanStdDev {
  double mean;
  double sd;
};

// Mean and population deviation from the sums: var = fma(-mean, mean, E[x^2]), rooted by
// its magnitude (a slightly negative rounding result is not clamped to zero).
inline MeanStdDev FromSums(double sum, double sumsq, int64_t n) {
  const double dn = double(n);
  const double mean = sum / dn;
  const double m2 = sumsq / dn;
  const double var = std::fma(-mean, mean, m2);
  return {mean, Sqrt_64f(std::fabs(var))};
}

template <typename T, Layout L>
MeanStdDev MeanStdDevOf(const StatCall& c) {
  if constexpr (std::is_same_v<T, float>) {
    const auto fold = Sum32f<L, Terms32f::kValuesSquares>(c, 0.0f);
    if (fold.count == 0) return {0.0, 0.0};
    MeanStdDev r = FromSums(fold.Sum(), fold.SumSq(), fold.count);
    // Small spread against the mean cancels badly in E[x^2] - mean^2: sum the squared
    // deviations from the single-precision mean instead (false on NaN).
    if ((r.mean * 0.05) * r.mean > r.sd * r.sd) {
      const auto dev = Sum32f<L, Terms32f::kDeviations>(c, float(r.mean));
      r.sd = Sqrt_64f(dev.SumSq() / double(fold.count));
    }
    return r;
  } else {
    const IntTotals t = SumInt<T, L, true>(c);
    if (t.count == 0) return {0.0, 0.0};
    return FromSums(U128ToDouble(t.sum), U128ToDouble(t.sumsq), t.count);
  }
}

}  // namespace rym::stats
