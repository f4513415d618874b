// What the per-target column translation units share: the export of a column kernel (each
// name is the dispatched kernel of the same name, one dispatch per call) and the parameter
// lists of the kernel families.
#pragma once

#include <hwy/highway.h>

#include <cstdint>

#include "filter/pipeline/column_kernels.h"

#define RYM_COLUMN_DISPATCH(NAME, PARAMS, ARGS) \
  HWY_EXPORT(NAME);                             \
  int32_t NAME PARAMS { return HWY_DYNAMIC_DISPATCH(NAME) ARGS; }

#define RYM_COLUMN_P16S const int16_t* const* a, int16_t* b, int32_t c, RymSize32 d, const int16_t* e
#define RYM_COLUMN_P16U const uint16_t* const* a, uint16_t* b, int32_t c, RymSize32 d, const float* e
#define RYM_COLUMN_P8S const int16_t* const* a, int8_t* b, int32_t c, RymSize32 d, const int16_t* e
#define RYM_COLUMN_P8U const int16_t* const* a, uint8_t* b, int32_t c, RymSize32 d, const int16_t* e
#define RYM_COLUMN_P32F const float* const* a, float* b, int32_t c, RymSize32 d, const float* e
