// The tap reads of the integer filter stages: tap d from the pre-broadcast 16-byte vectors of
// the tables, as int16 (widened) or as float.
#pragma once

#include <cstdint>
#include <cstring>

#include "pyramid/down/layer_down_spec.h"

namespace rym {

inline int32_t TapI(const RymPyramidLayerDownTables* tb, int64_t d) {
  int16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(tb->halfTaps) + 16 * d, 2);
  return v;
}
inline float TapF(const RymPyramidLayerDownTables* tb, int64_t d) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(tb->halfTapsF32) + 16 * d, 4);
  return v;
}

}  // namespace rym
