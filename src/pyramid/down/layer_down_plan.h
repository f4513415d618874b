// The choices a layer-down call makes once, before it reads a pixel: the path that forms the
// destination and the values the paths share. The rate-2 rule lives here alone: Init reads
// it for the tables' fastPath flag, the plan for the 2:1 decimation.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pyramid/down/filter/filter_int_stage.h"
#include "rymcv.h"

namespace rym {

// A rate inside the 2:1 window (1.99998, 2.00002). (For a float rate the bounds are never
// met exactly, so closed and open bounds agree.)
inline bool InRate2Window(float rate) {
  const double r = double(rate);
  return r > 1.99998 && r < 2.00002;
}

// A region is large when both sides exceed the kernel size: it then gets the tables, and its
// calls run the filter-stage kernels; a source not larger than the kernel in some side takes
// the small-image filter.
inline bool IsLargeLayerDownRegion(RymSize32 roi, int64_t k) {
  return roi.width > k && roi.height > k;
}

enum class LayerDownPath {
  kFused8uK5,         // 8u, one channel, five taps, 2:1: the fused pass with its own sums
  kFilterDecimate,    // 2:1: the filter stage and the decimation in one pass
  kFilterResampleC1,  // one channel off the 2:1 form: rows resampled as they are formed
  kWorkImage,         // otherwise: the filter stage into the work image, then the resampling
};

// With these taps (the a + 1 halves from the centre, as Init scaled them) the 8u or 16u
// filter stage's group sums need no float rounding: the row sums never wrap, every column sum,
// product and conversion of the float form is exact (an integer whose part above the taps'
// common power of two stays below 2^24), and the column sum stays below 2^30, inside int32 and
// short of the 8u form's int16 limit. Integer lanes then give the float form's bits. True for
// the binomial kernels of pyramids: 1 4 6 4 1 scales to multiples of 2^9 (8u) and 2^8 (16u).
// Worked, 16u 1 4 6 4 1 (taps 1536 1024 256, |t| summing to 4096, unit 256): the row sum is at
// most 4096 65535 = 268431360 < 2^31, the row value at most ceil(268431360 / 2^10) = 262140,
// 2 262140 < 2^24, (4096 / 256) 262140 = 4194240 < 2^24, and 4096 262140 = 1073725440 < 2^30.
constexpr int64_t kMaxExactRadius = 32;  // larger kernels keep the float form
template <typename T>
bool IntegerSumsExact(const int16_t* halves, int64_t a) {
  int64_t taps = 0;   // sum of |t| over the whole kernel
  int64_t common = 0;  // OR of the taps: its lowest set bit is their common power of two
  for (int64_t d = 0; d <= a; ++d) {
    const int64_t t = halves[d] < 0 ? -int64_t(halves[d]) : halves[d];
    taps += (d == 0 ? 1 : 2) * t;
    common |= t;
  }
  if (common == 0) return true;
  const int64_t unit = common & -common;
  using S = IntStage<T>;
  const int64_t rowSum = taps * S::kMaxPixel;
  const int64_t rowValue = (rowSum + (int64_t(1) << S::kRowShift) - 1) >> S::kRowShift;  // bound of |row value|
  return rowSum < (int64_t(1) << 31) && 2 * rowValue < (int64_t(1) << 24) &&
         taps / unit * rowValue < (int64_t(1) << 24) && taps * rowValue < S::kMaxColumnSum;
}

struct LayerDownPlan {
  LayerDownPath path;
  bool exactSums;  // 8u, 16u: IntegerSumsExact holds for the kernel
  bool decimate;  // 2:1: the rate in the window and the destination the source halved, rounded up
  int workRow;    // work-image row length in elements (8u: a multiple of 8, else of 4)
  int shift;      // the filter stage's shift: 8u 15, 16u 11, 32f 0
};

// kernel: the spec's kernel copy (k taps, int16 for 8u and 16u).
template <typename T>
LayerDownPlan PlanLayerDown(int C, RymSize32 src, RymSize32 dst, int k, float rate, const void* kernel) {
  constexpr bool k8u = std::is_same_v<T, uint8_t>;
  LayerDownPlan p{};
  if constexpr (!std::is_same_v<T, float>) {
    p.shift = IntStage<T>::kColShift;
    int16_t halves[kMaxExactRadius + 1];
    const int64_t a = k / 2;
    if (a <= kMaxExactRadius) {
      std::memcpy(halves, static_cast<const int16_t*>(kernel) + a, sizeof(int16_t) * size_t(a + 1));
      p.exactSums = IntegerSumsExact<T>(halves, a);
    }
  }
  const int64_t round = k8u ? 7 : 3;
  p.workRow = int((int64_t(src.width) * C + round) & ~round);
  // A rate inside the window whose level sizes differ from the halved source interpolates.
  p.decimate = InRate2Window(rate) && dst.width == (src.width + 1) / 2 && dst.height == (src.height + 1) / 2;
  if (!IsLargeLayerDownRegion(src, k)) p.path = LayerDownPath::kWorkImage;
  else if (k8u && C == 1 && k == 5 && p.decimate) p.path = LayerDownPath::kFused8uK5;
  else if (p.decimate) p.path = LayerDownPath::kFilterDecimate;
  else if (C == 1) p.path = LayerDownPath::kFilterResampleC1;
  else p.path = LayerDownPath::kWorkImage;
  return p;
}

}  // namespace rym
