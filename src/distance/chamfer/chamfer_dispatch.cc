// Per-target instantiation of the chamfer row routines and their dispatch.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes the file named here again for each further target it
// compiles, so the path must stay that of this very file or the kernels of another file would be
// built instead. In each pass chamfer_kernels-inl.h is compiled under that target's own namespace
// and instruction set. The HWY_ONCE block is compiled in a single pass, which keeps the tables and
// the public wrappers from being defined more than once.
#define HWY_TARGET_INCLUDE "distance/chamfer/chamfer_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "distance/chamfer/chamfer_kernels-inl.h"

#if HWY_ONCE
#include "distance/chamfer/chamfer_kernels.h"

namespace rym {

// One line per routine: name, result type, parameter list, argument names.
#define RYM_CHAMFER_ROUTINES(X)                                                                 \
  X(ChamferForward3x3_8u32f, void,                                                              \
    (const uint8_t* src, float* dst, const RymChamferRowTable32f* t, int64_t ss, int64_t ds,    \
     int64_t count, int64_t rows), (src, dst, t, ss, ds, count, rows))                          \
  X(ChamferForward3x3Equal_8u32f, void,                                                         \
    (const uint8_t* src, float* dst, const RymChamferRowTable32f* t, int64_t ss, int64_t ds,    \
     int64_t count, int64_t rows), (src, dst, t, ss, ds, count, rows))                          \
  X(ChamferForward3x3City_8u32f, void,                                                          \
    (const uint8_t* src, float* dst, const RymChamferRowTable32f* t, int64_t ss, int64_t ds,    \
     int64_t count, int64_t rows), (src, dst, t, ss, ds, count, rows))                          \
  X(ChamferBackward3x3_32f, void,                                                               \
    (float* dst, const RymChamferBackwardWeights3x3* w, int32_t stride, int32_t width,          \
     int32_t height), (dst, w, stride, width, height))                                          \
  X(ChamferForward5x5_8u32f, void,                                                              \
    (const uint8_t* src, float* dst, const RymChamferRowTable32f* t, int64_t ss, int64_t ds,    \
     int64_t count, int64_t rows), (src, dst, t, ss, ds, count, rows))                          \
  X(ChamferBackward5x5_32f, void,                                                               \
    (float* dst, const RymChamferBackwardWeights5x5* w, int32_t stride, int32_t width,          \
     int32_t height), (dst, w, stride, width, height))                                          \
  X(ChamferForwardRow5x5General_8u32f, void,                                                    \
    (const uint8_t* src, float* dst, const RymChamferGeneralWeights5x5* w, int64_t ds,          \
     int64_t count), (src, dst, w, ds, count))                                                  \
  X(ChamferBackward5x5General_32f, void,                                                        \
    (float* dst, RymChamferGeneralWeights5x5* w, int64_t ds, int64_t count, int64_t rows),      \
    (dst, w, ds, count, rows))                                                                  \
  X(ChamferForwardRow3x3_8u, void,                                                              \
    (const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t, int64_t ds,               \
     int64_t count), (src, dst, t, ds, count))                                                  \
  X(ChamferForwardRow3x3City_8u, void,                                                          \
    (const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t, int64_t ds,               \
     int64_t count), (src, dst, t, ds, count))                                                  \
  X(ChamferBackwardRow3x3_8u, void,                                                             \
    (uint8_t* dst, const RymChamferRowTable8u* t, int64_t ds, int64_t count),                   \
    (dst, t, ds, count))                                                                        \
  X(ChamferForwardRow5x5_8u, int64_t,                                                           \
    (const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t, int64_t ds,               \
     int64_t count), (src, dst, t, ds, count))                                                  \
  X(ChamferForwardRow5x5General_8u, int64_t,                                                    \
    (const uint8_t* src, uint8_t* dst, const RymChamferGeneralWeights8u* w, int64_t ds,         \
     int64_t count), (src, dst, w, ds, count))                                                  \
  X(ChamferRowTerms16u, void,                                                                   \
    (uint16_t* row, const uint8_t* src, const int64_t* off, const uint16_t* w, int32_t n,       \
     int64_t count), (row, src, off, w, n, count))

// HWY_EXPORT builds a table of function pointers for one routine, with an entry per compiled
// target, and needs only the name. The other three arguments are accepted and dropped so that one
// list can serve both this macro and the wrapper macro. In the list, parameters and arguments stay
// inside parentheses, since their commas would otherwise split them into extra macro arguments.
// Each listed name has to exist in the target namespaces, or the table does not compile.
#define RYM_CHAMFER_EXPORT(name, ret, params, args) HWY_EXPORT(name);
// The tables have to be defined before the wrappers, because HWY_DYNAMIC_DISPATCH(name) refers to
// the table made by HWY_EXPORT(name) and picks the entry for the running CPU.
// ChamferForwardRow5x5_8u, for example, becomes a rym function returning int64_t whose body passes
// (src, dst, t, ds, count) to the chosen entry. The void routines use the same body, as C++ lets a
// void function return a void call. A new routine takes one more list line, and both expansions
// pick it up.
RYM_CHAMFER_ROUTINES(RYM_CHAMFER_EXPORT)
#undef RYM_CHAMFER_EXPORT

#define RYM_CHAMFER_WRAPPER(name, ret, params, args) \
  ret name params { return HWY_DYNAMIC_DISPATCH(name) args; }
RYM_CHAMFER_ROUTINES(RYM_CHAMFER_WRAPPER)
#undef RYM_CHAMFER_WRAPPER

}  // namespace rym
#endif
