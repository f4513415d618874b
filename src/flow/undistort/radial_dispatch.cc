// Per-target instantiation of the radial-undistortion position pass and its dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "flow/undistort/radial_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "flow/undistort/radial_positions-inl.h"

#if HWY_ONCE
#include "flow/undistort/undistort.h"

namespace rym {

HWY_EXPORT(RadialRowPositions);

void RadialPositions(const RadialRowTerms& r, int64_t j0, int64_t n, float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(RadialRowPositions)(r, j0, n, xs, ys);
}

}  // namespace rym
#endif
