// Per-target instantiation of the fast-marching sweeps and their dispatch.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes this path again for each further target it compiles, so it
// must name this very file and stand before that include. A stale path after a rename would leave
// the other targets without their kernels.
#define HWY_TARGET_INCLUDE "distance/fastmarch/fastmarch_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "distance/fastmarch/fastmarch_kernels-inl.h"

#if HWY_ONCE
#include "distance/fastmarch/fastmarch_kernels.h"
#include "distance/fastmarch/fastmarch.h"

namespace rym {

// One line per routine: name, result type, parameter list, argument names.
#define RYM_FASTMARCH_ROUTINES(X)                                                                            \
  X(FastMarchingFirstSweepUp_8u32f_C1R, int32_t,                                                             \
    (const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, uint8_t* pPlane,                \
     int64_t planeStep, int32_t width, uint8_t* pRowFlags, int32_t startRow, float bound),                  \
    (pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags, startRow, bound))               \
  X(FastMarchingSweep_8u32f_C1R, int32_t,                                                                    \
    (const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, uint8_t* pPlane,                \
     int64_t planeStep, int32_t width, uint8_t* pRowFlags, int32_t startRow, int32_t endRow, float bound),  \
    (pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags, startRow, endRow, bound))       \
  X(FastMarchingSweepInside_8u32f_C1R, int32_t,                                                              \
    (const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, uint8_t* pPlane,                \
     int64_t planeStep, int32_t width, uint8_t* pRowFlags, int32_t startRow, int32_t endRow),               \
    (pMask, maskStep, pDist, distStep, pPlane, planeStep, width, pRowFlags, startRow, endRow))              \
  X(FastMarching, void,                                                                                      \
    (const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, int32_t width, int32_t height, \
     float radius, uint8_t* pBuffer),                                                                        \
    (pMask, maskStep, pDist, distStep, width, height, radius, pBuffer))

// Expands one entry of the list to a Highway table of function pointers, one per compiled target.
// The result type and both lists go unused here; they are accepted because the wrapper macro
// shares the same four-part entries.
#define RYM_FASTMARCH_EXPORT(name, ret, params, args) HWY_EXPORT(name);
// The tables must exist before the wrappers below, whose HWY_DYNAMIC_DISPATCH looks the routine up
// by name. Parentheses around each parameter and argument list keep its commas inside one macro
// argument, and then serve as the declaration's and the call's own parentheses. FastMarching calls
// the sweeps of its own target directly, so a whole map goes through the table once.
RYM_FASTMARCH_ROUTINES(RYM_FASTMARCH_EXPORT)
#undef RYM_FASTMARCH_EXPORT

#define RYM_FASTMARCH_WRAPPER(name, ret, params, args) \
  ret name params { return HWY_DYNAMIC_DISPATCH(name) args; }
RYM_FASTMARCH_ROUTINES(RYM_FASTMARCH_WRAPPER)
#undef RYM_FASTMARCH_WRAPPER

}  // namespace rym
#endif
