// Per-target instantiation of the radial-undistortion rows and their dispatch, once per call.
#undef HWY_TARGET_INCLUDE
// Must name this file, which foreach_target.h includes again to compile the rows for each further
// target.
#define HWY_TARGET_INCLUDE "flow/undistort/radial_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "flow/undistort/radial_rows-inl.h"

#if HWY_ONCE
#include "flow/undistort/undistort_kernels.h"

namespace rym {

// Each expansion defines one RadialRows overload. The integral_constant tag separates channel
// counts that share a pixel type, and buf picks the row form. The target is chosen once per call,
// not per row, and stepElems counts elements in both forms.
#define RYM_UNDISTORT_RADIAL_ROWS_EXPORT(E, T, L, C)                                                        \
  HWY_EXPORT(RadialRows_##E##_##L);                                                                         \
  HWY_EXPORT(RadialRowsBuf_##E##_##L);                                                                      \
  void RadialRows(const T* src, T* dst, float* buf, const RymUndistortParams* p, int64_t dstGap, int64_t H, \
                  int64_t W, int64_t stepElems, std::integral_constant<int, C>) {                           \
    if (buf) {                                                                                              \
      HWY_DYNAMIC_DISPATCH(RadialRowsBuf_##E##_##L)(src, dst, buf, p, dstGap, H, W, stepElems);             \
    } else {                                                                                                \
      HWY_DYNAMIC_DISPATCH(RadialRows_##E##_##L)(src, dst, buf, p, dstGap, H, W, stepElems);                \
    }                                                                                                       \
  }
// Every entry of this list needs both a RadialRows_ and a RadialRowsBuf_ function in the
// per-target code, or its export does not compile.
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_ROWS_EXPORT)
#undef RYM_UNDISTORT_RADIAL_ROWS_EXPORT

}  // namespace rym
#endif
