// Per-target instantiation of the Canny row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/edges/canny_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/edges/canny_kernels-inl.h"

#if HWY_ONCE
#include "features/edges/canny.h"

namespace rym {

// One line per routine: name, parameter list, argument names.
#define RYM_CANNY_SUPPRESS_PARAMS(D, S)                                                                  \
  (const D* dx, const D* dy, const void* above, const void* mag, const void* below, uint8_t* map, S* stack, \
   int64_t* count, CannyHigh high, int64_t x0, int64_t x1, int64_t row)
#define RYM_CANNY_SUPPRESS_ARGS (dx, dy, above, mag, below, map, stack, count, high, x0, x1, row)
#define RYM_CANNY_ROUTINES(X)                                                                              \
  X(CannyMagnitudeRow_16s32s,                                                                              \
    (const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t lastStart),            \
    (dx, dy, mag, low, lastStart))                                                                         \
  X(CannyMagnitudeRowNorm_16s32s,                                                                          \
    (const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t lastStart, int32_t norm), \
    (dx, dy, mag, low, lastStart, norm))                                                                   \
  X(CannyMagnitudeRow_32f, (const float* dx, const float* dy, float* mag, float low, int64_t width),       \
    (dx, dy, mag, low, width))                                                                             \
  X(CannySuppressRow_16s_Stack16, RYM_CANNY_SUPPRESS_PARAMS(int16_t, uint16_t), RYM_CANNY_SUPPRESS_ARGS)   \
  X(CannySuppressRow_16s_Stack32, RYM_CANNY_SUPPRESS_PARAMS(int16_t, int32_t), RYM_CANNY_SUPPRESS_ARGS)    \
  X(CannySuppressRow_32f_Stack16, RYM_CANNY_SUPPRESS_PARAMS(float, uint16_t), RYM_CANNY_SUPPRESS_ARGS)     \
  X(CannySuppressRow_32f_Stack32, RYM_CANNY_SUPPRESS_PARAMS(float, int32_t), RYM_CANNY_SUPPRESS_ARGS)

#define RYM_CANNY_EXPORT(name, params, args) HWY_EXPORT(name);
RYM_CANNY_ROUTINES(RYM_CANNY_EXPORT)
#undef RYM_CANNY_EXPORT

#define RYM_CANNY_WRAPPER(name, params, args) \
  void name params { HWY_DYNAMIC_DISPATCH(name) args; }
RYM_CANNY_ROUTINES(RYM_CANNY_WRAPPER)
#undef RYM_CANNY_WRAPPER

}  // namespace rym
#endif
