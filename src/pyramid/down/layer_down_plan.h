// The choices a layer-down call makes once, before it reads a pixel: the path that forms the
// destination and the values the paths share. The rate-2 rule lives here alone: Init reads
// it for the tables' fastPath flag, the plan for the 2:1 decimation.
#pragma once

#include <cstdint>
#include <type_traits>

#include "pyramid/down/layer_down_spec.h"
#include "rymcv.h"

namespace rym {

// A rate inside the 2:1 window (1.99998, 2.00002). (For a float rate the bounds are never
// met exactly, so closed and open bounds agree.)
inline bool InRate2Window(float rate) {
  const double r = double(rate);
  return r > 1.99998 && r < 2.00002;
}

enum class LayerDownPath {
  kFused8uK5,         // 8u, one channel, five taps, 2:1: the fused pass with its own sums
  kFilterDecimate,    // 2:1: the filter stage and the decimation in one pass
  kFilterResampleC1,  // one channel off the 2:1 form: rows resampled as they are formed
  kWorkImage,         // otherwise: the filter stage into the work image, then the resampling
};

struct LayerDownPlan {
  LayerDownPath path;
  bool decimate;  // 2:1: the rate in the window and the destination the source halved, rounded up
  int workRow;    // work-image row length in elements (8u: a multiple of 8, else of 4)
  int shift;      // the filter stage's shift: 8u 15, 16u 11, 32f 0
};

template <typename T>
LayerDownPlan PlanLayerDown(int C, RymSize32 src, RymSize32 dst, int k, float rate) {
  constexpr bool k8u = std::is_same_v<T, uint8_t>;
  LayerDownPlan p{};
  const int64_t round = k8u ? 7 : 3;
  p.workRow = int((int64_t(src.width) * C + round) & ~round);
  p.shift = std::is_same_v<T, float> ? 0 : (k8u ? 15 : 11);
  // A rate inside the window whose level sizes differ from the halved source interpolates.
  p.decimate = InRate2Window(rate) && dst.width == (src.width + 1) / 2 && dst.height == (src.height + 1) / 2;
  const bool large = src.width > k && src.height > k;
  if (!large) p.path = LayerDownPath::kWorkImage;
  else if (k8u && C == 1 && k == 5 && p.decimate) p.path = LayerDownPath::kFused8uK5;
  else if (p.decimate) p.path = LayerDownPath::kFilterDecimate;
  else if (C == 1) p.path = LayerDownPath::kFilterResampleC1;
  else p.path = LayerDownPath::kWorkImage;
  return p;
}

}  // namespace rym
