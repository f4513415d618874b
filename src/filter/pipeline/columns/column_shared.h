// What the column kernel headers share outside their per-target code: the per-target
// namespace opened and closed in one line each, the rows every call works on, the leading
// parameters of every kernel, and the per-size entries of a family generated from its
// templated kernel.
#pragma once

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "rymcv.h"

// Opens rym::HWY_NAMESPACE (hn naming Highway's ops there); RYM_COLUMN_END closes it.
#define RYM_COLUMN_BEGIN  \
  HWY_BEFORE_NAMESPACE(); \
  namespace rym {         \
  namespace HWY_NAMESPACE {  \
  namespace hn = hwy::HWY_NAMESPACE;
#define RYM_COLUMN_END \
  }                    \
  }                    \
  HWY_AFTER_NAMESPACE();

namespace rym {

// The rows of a column call: the source row table, the destination and its step in elements,
// and the size (elements x rows).
template <typename TS, typename TOut>
struct ColumnRows {
  TOut* Row(int32_t y) const { return pDst + ptrdiff_t(step) * ptrdiff_t(y); }  // row y
  const TS* const* ppSrc;
  TOut* pDst;
  int32_t step;
  RymSize32 size;
};

}  // namespace rym

// The leading parameters of every column kernel, by family, and their names as arguments.
#define RYM_COLUMN_PARAMS(TSRC, TDST, TTAP) \
  const TSRC* const* ppSrc, TDST* pDst, int32_t step, RymSize32 size, const TTAP* pTaps
#define RYM_COLUMN_P16S RYM_COLUMN_PARAMS(int16_t, int16_t, int16_t)
#define RYM_COLUMN_P16U RYM_COLUMN_PARAMS(uint16_t, uint16_t, float)
#define RYM_COLUMN_P8S RYM_COLUMN_PARAMS(int16_t, int8_t, int16_t)
#define RYM_COLUMN_P8U RYM_COLUMN_PARAMS(int16_t, uint8_t, int16_t)
#define RYM_COLUMN_P32F RYM_COLUMN_PARAMS(float, float, float)
#define RYM_COLUMN_ARGS ppSrc, pDst, step, size, pTaps

// The divisor after the kernel size, as parameter and as argument (empty for the families
// that take none).
#define RYM_COLUMN_DIVISOR , int32_t divisor
#define RYM_COLUMN_DIVISOR_ARG , divisor

// ColumnFilterK3_SUFFIX, ColumnFilterK5_SUFFIX and ColumnFilterKN_SUFFIX of one family: each
// runs RUN<3>, RUN<5> or RUN<0> (any size) with the leading arguments, the kernel size, then
// the trailing ones. HEAD: the leading parameters; TAIL, TAIL_ARGS: the trailing parameters
// and arguments.
#define RYM_COLUMN_SIZE_ENTRIES(SUFFIX, RUN, HEAD, TAIL, TAIL_ARGS)                     \
  inline int32_t ColumnFilterK3_##SUFFIX(HEAD TAIL) {                                  \
    RUN<3>(RYM_COLUMN_ARGS, 3 TAIL_ARGS);                                              \
    return 0;                                                                          \
  }                                                                                    \
  inline int32_t ColumnFilterK5_##SUFFIX(HEAD TAIL) {                                  \
    RUN<5>(RYM_COLUMN_ARGS, 5 TAIL_ARGS);                                              \
    return 0;                                                                          \
  }                                                                                    \
  inline int32_t ColumnFilterKN_##SUFFIX(HEAD, int32_t kernelSize TAIL) {              \
    RUN<0>(RYM_COLUMN_ARGS, kernelSize TAIL_ARGS);                                     \
    return 0;                                                                          \
  }
