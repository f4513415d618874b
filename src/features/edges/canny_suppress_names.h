// The named suppression kernels of one Canny row in their stack-pushing form: derivatives dx
// and dy, the middle magnitude slot (entered at pixel 0), for the Wrap forms the separate slot
// above or below, the map row, the stack base with its entry count (two entries per pair),
// the high threshold as four copies (16s: truncated toward zero), the destination row, the
// extent (16s: W - 4, 32f: W) and the image row stored first in each pair.
#pragma once

#include <cstdint>

namespace rym {

// Suffix, derivative type, magnitude type, stack entry type, threshold type.
#define RYM_CANNY_SUPPRESS_NAMED_FORMS(X)           \
  X(16s_Stack16, int16_t, int32_t, uint16_t, int32_t) \
  X(16s_Stack32, int16_t, int32_t, int32_t, int32_t)  \
  X(32f_Stack16, float, float, uint16_t, float)       \
  X(32f_Stack32, float, float, int32_t, float)

#define RYM_CANNY_NAMED_DECL(SUFFIX, D, M, S, T)                                                                  \
  void CannySuppressRow_##SUFFIX(const D* dx, const D* dy, const M* mag, uint8_t* map, S* stack, int32_t* count, \
                                 const T* highVec, uint8_t* dst, int64_t extent, int64_t row);                    \
  void CannySuppressRowWrapAbove_##SUFFIX(const D* dx, const D* dy, const M* mag, const M* above, uint8_t* map,  \
                                          S* stack, int32_t* count, const T* highVec, uint8_t* dst,              \
                                          int64_t extent, int64_t row);                                           \
  void CannySuppressRowWrapBelow_##SUFFIX(const D* dx, const D* dy, const M* mag, const M* below, uint8_t* map,  \
                                          S* stack, int32_t* count, const T* highVec, uint8_t* dst,              \
                                          int64_t extent, int64_t row);
RYM_CANNY_SUPPRESS_NAMED_FORMS(RYM_CANNY_NAMED_DECL)
#undef RYM_CANNY_NAMED_DECL

}  // namespace rym
