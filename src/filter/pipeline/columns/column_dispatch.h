// What the per-target column translation units share: the export of a column kernel (each
// name is the dispatched kernel of the same name, one dispatch per call), by the parameters
// after the leading ones (column_shared.h).
#pragma once

#include <hwy/highway.h>

#include <cstdint>

#include "filter/pipeline/columns/column_kernels.h"
#include "filter/pipeline/columns/column_shared.h"

#define RYM_COLUMN_DISPATCH(NAME, PARAMS, ARGS)                   \
  HWY_EXPORT(NAME);                                               \
  int32_t NAME PARAMS { return HWY_DYNAMIC_DISPATCH(NAME) ARGS; }

// One line per kernel: the export for each list of parameters after the leading ones.
#define RYM_COLUMN_DISPATCH_PLAIN(NAME, P) RYM_COLUMN_DISPATCH(NAME, (P), (RYM_COLUMN_ARGS))
#define RYM_COLUMN_DISPATCH_K(NAME, P)                                              \
  RYM_COLUMN_DISPATCH(NAME, (P, int32_t kernelSize), (RYM_COLUMN_ARGS, kernelSize))
#define RYM_COLUMN_DISPATCH_DIV(NAME, P)                                      \
  RYM_COLUMN_DISPATCH(NAME, (P, int32_t divisor), (RYM_COLUMN_ARGS, divisor))
#define RYM_COLUMN_DISPATCH_DIV_BUF(NAME, P)                        \
  RYM_COLUMN_DISPATCH(NAME, (P, int32_t divisor, uint8_t* pBuffer), \
                      (RYM_COLUMN_ARGS, divisor, pBuffer))
#define RYM_COLUMN_DISPATCH_DIV_BOUND(NAME, P)                        \
  RYM_COLUMN_DISPATCH(NAME, (P, int32_t divisor, int32_t inputBound), \
                      (RYM_COLUMN_ARGS, divisor, inputBound))
#define RYM_COLUMN_DISPATCH_K_DIV(NAME, P)                            \
  RYM_COLUMN_DISPATCH(NAME, (P, int32_t kernelSize, int32_t divisor), \
                      (RYM_COLUMN_ARGS, kernelSize, divisor))
#define RYM_COLUMN_DISPATCH_K_DIV_BUF(NAME, P)                                          \
  RYM_COLUMN_DISPATCH(NAME, (P, int32_t kernelSize, int32_t divisor, uint8_t* pBuffer), \
                      (RYM_COLUMN_ARGS, kernelSize, divisor, pBuffer))
