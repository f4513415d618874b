// The dispatched kernels of the 16s, 16u and 32f rows (one dispatch per call): the row
// engine of each element type and its one-chain run. Nothing here checks arguments: the row
// stages guarantee what the engine needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filter/pipeline/rows/row_stage.h"

namespace rym {

// Per-target engines: every row of the region. Return 0, or -8 at a null row when
// nullRowStops is set.
int RowStageRun_16s(const RowStageDesc& d);
int RowStageRun_16u(const RowStageDesc& d);
int RowStageRun_32f(const RowStageDesc& d);

// n consecutive one-channel outputs by one chain, output m from src[m .. m + K - 1].
void RowChainRun_16s(const RowChain& c, const int16_t* src, int16_t* out, size_t n,
                     const RowTaps& t);
void RowChainRun_16u(const RowChain& c, const uint16_t* src, uint16_t* out, size_t n,
                     const RowTaps& t);
void RowChainRun_32f(const RowChain& c, const float* src, float* out, size_t n, const RowTaps& t);

}  // namespace rym

// The dispatch of one element type's engine and chains (t: 16s, 16u or 32f; T its element),
// for the HWY_ONCE part of its foreach_target unit.
#define RYM_ROW_ENGINE_DISPATCH(t, T)                                                          \
  namespace rym {                                                                              \
  HWY_EXPORT(RowStageRun##t);                                                                  \
  HWY_EXPORT(RowChainRun##t);                                                                  \
  int RowStageRun_##t(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun##t)(d); } \
  void RowChainRun_##t(const RowChain& c, const T* src, T* out, size_t n, const RowTaps& taps) { \
    HWY_DYNAMIC_DISPATCH(RowChainRun##t)(c, src, out, n, taps);                               \
  }                                                                                            \
  }  // namespace rym
