// Per-target instantiation of the Canny row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here once more for each further target, so the path
// must name this very file and be set before that include. On each pass the three -inl.h headers
// compile again into that target's HWY_NAMESPACE, while the part under HWY_ONCE compiles a single
// time.
#define HWY_TARGET_INCLUDE "features/edges/canny_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/edges/canny_border_kernels-inl.h"
#include "features/edges/canny_hysteresis_kernels-inl.h"
#include "features/edges/canny_kernels-inl.h"

#if HWY_ONCE
#include "features/edges/canny_kernels.h"

namespace rym {

// One line per routine: result type, name, parameter list, argument names.
#define RYM_CANNY_SUPPRESS_PARAMS(D)                                                                      \
  (const D* dx, const D* dy, const void* above, const void* mag, const void* below, uint8_t* map, CannyHigh high, \
   int64_t x0, int64_t x1)
// The names and order must follow the parameter list above. The parentheses are part of the macro,
// since the wrapper puts this text straight after the dispatched pointer to form the call.
#define RYM_CANNY_SUPPRESS_ARGS (dx, dy, above, mag, below, map, high, x0, x1)
// Parameter and argument lists stay in parentheses so that their commas do not split the four
// macro arguments of X. Each name must exist in every target's namespace with exactly this
// signature. Templates such as TraceRow therefore enter through plain functions, one per stack
// type. The result type also serves the void routines, as returning a void call is valid C++.
#define RYM_CANNY_ROUTINES(X)                                                                              \
  X(void, CannyMagnitudeRow_16s32s,                                                                              \
    (const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t lastStart),            \
    (dx, dy, mag, low, lastStart))                                                                         \
  X(void, CannyMagnitudeRowNorm_16s32s,                                                                          \
    (const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t lastStart, int32_t norm), \
    (dx, dy, mag, low, lastStart, norm))                                                                   \
  X(void, CannyMagnitudeRow_32f, (const float* dx, const float* dy, float* mag, float low, int64_t width),       \
    (dx, dy, mag, low, width))                                                                             \
  X(void, CannySuppressRow_16s, RYM_CANNY_SUPPRESS_PARAMS(int16_t), RYM_CANNY_SUPPRESS_ARGS)                     \
  X(void, CannySuppressRow_32f, RYM_CANNY_SUPPRESS_PARAMS(float), RYM_CANNY_SUPPRESS_ARGS)                       \
  X(void, CannyTraceRow32, (uint8_t * map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits),        \
    (map, width, row, stack, bits))                                                                        \
  X(void, CannyTraceRow64, (uint8_t * map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits),         \
    (map, width, row, stack, bits))                                                                        \
  X(void, CannyTraceRowBits, (const uint8_t* mapRow, CannyPlanes* planes, int64_t row), (mapRow, planes, row))  \
  X(bool, CannySettlePlanes, (CannyPlanes * planes), (planes))                                                 \
  X(void, CannyWriteEdgeBits, (const CannyPlanes* planes, uint8_t* dst, int64_t dstStep), (planes, dst, dstStep)) \
  X(void, CannyFinishInMap32, (uint8_t * map, const CannyPlanes* planes, uint32_t* stack), (map, planes, stack))  \
  X(void, CannyFinishInMap64, (uint8_t * map, const CannyPlanes* planes, int64_t* stack), (map, planes, stack))   \
  X(void, CannyWriteEdges, (const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep),   \
    (map, width, height, dst, dstStep))                                                                    \
  X(int64_t, CannyGradRow3x3Groups,                                                                                 \
    (const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side, int32_t middle, int32_t norm,   \
     bool fusedBound, float low, float* mag, uint8_t* codes, int64_t x0, int64_t x1),                      \
    (r0, r1, r2, side, middle, norm, fusedBound, low, mag, codes, x0, x1))                                 \
  X(int64_t, CannyGradRow5x5Groups,                                                                                 \
    (const uint8_t* const* rows, int32_t norm, bool fusedBound, float low, float* mag, uint8_t* codes, int64_t x0, \
     int64_t x1),                                                                                          \
    (rows, norm, fusedBound, low, mag, codes, x0, x1))                                                     \
  X(int64_t, CannyNonMaxGroups_32f8u,                                                                               \
    (const float* above, const float* cur, const float* below, uint8_t* codes, int64_t width, int32_t* stack, \
     int64_t* count, int64_t capacity, bool* missed, float highThreshold, int32_t stackedRow),             \
    (above, cur, below, codes, width, stack, count, capacity, missed, highThreshold, stackedRow))

// Only the name is used, but all four parameters are needed because the list passes four. The
// semicolon sits here since the list puts none between its entries.
#define RYM_CANNY_EXPORT(type, name, params, args) HWY_EXPORT(name);
// The tables of per-target function pointers must exist before the wrappers below, which look them
// up by name. Table and wrapper can share a routine's name because the kernels live one namespace
// deeper.
RYM_CANNY_ROUTINES(RYM_CANNY_EXPORT)
#undef RYM_CANNY_EXPORT

#define RYM_CANNY_WRAPPER(type, name, params, args) \
  type name params { return HWY_DYNAMIC_DISPATCH(name) args; }
RYM_CANNY_ROUTINES(RYM_CANNY_WRAPPER)
#undef RYM_CANNY_WRAPPER

void CannyTraceRow(uint8_t* map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits) {
  // Stack entries are offsets from the start of the map, frame included: with width 6, row 2 and
  // column 3 give 3 * 8 + 1 + 3 = 28. This form therefore needs every offset to fit in 32 bits, as
  // the walk narrows it without a check.
  CannyTraceRow32(map, width, row, stack, bits);
}
// Chosen by the stack's element type, so code templated on it can use one name. Eight-byte entries
// are why the buffer formula takes 9 bytes a map cell instead of 5.
void CannyTraceRow(uint8_t* map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits) {
  // Rows must come from the top down, each already suppressed, because seeds read the reached bits
  // of the row above; row 0 reads the zero frame. The bits area is used as three rows of words:
  // width 130 takes 3 words a row, 9 in all.
  CannyTraceRow64(map, width, row, stack, bits);
}

}  // namespace rym
#endif
