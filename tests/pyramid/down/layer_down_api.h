// The exports of the layer-down family by element type and channel count, for the tests and
// the fuzz targets: getSize, init and run of one form.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace layerdowntest {

template <typename T, int C>
struct LayerDownApi;

#define RYM_LAYER_DOWN_API(T, NAME)                                          \
  template <>                                                                \
  struct LayerDownApi<T, 1> {                                                \
    static constexpr auto getSize = rymiPyramidLayerDownGetSize_##NAME##_C1R; \
    static constexpr auto init = rymiPyramidLayerDownInit_##NAME##_C1R;       \
    static constexpr auto run = rymiPyramidLayerDown_##NAME##_C1R;            \
  };                                                                         \
  template <>                                                                \
  struct LayerDownApi<T, 3> {                                                \
    static constexpr auto getSize = rymiPyramidLayerDownGetSize_##NAME##_C3R; \
    static constexpr auto init = rymiPyramidLayerDownInit_##NAME##_C3R;       \
    static constexpr auto run = rymiPyramidLayerDown_##NAME##_C3R;            \
  };

RYM_LAYER_DOWN_API(uint8_t, 8u)
RYM_LAYER_DOWN_API(uint16_t, 16u)
RYM_LAYER_DOWN_API(float, 32f)

#undef RYM_LAYER_DOWN_API

}  // namespace layerdowntest
