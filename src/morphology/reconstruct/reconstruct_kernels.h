// The dispatched kernels of the reconstruction: the row operations of its passes (per-target
// arithmetic: reconstruct_kernels-inl.h; dispatch: reconstruct_dispatch.cc). Nothing here
// checks arguments: every pointer covers `width` (at least 1) elements.
#pragma once

#include <cstdint>

#include "morphology/reconstruct/reconstruct.h"

namespace rym {

// Sweep of the source row S into the marker row J under the mask row I, left to right (kLtr)
// or right to left: the carry starts at S's first element in the sweep's direction, and each
// element becomes J[x] = Outer(I[x], Inner(S[x], carry)), the carry then being J[x]. S may be
// J itself (each element is read before it is written). Returns whether any element stored
// differs from the one it replaces (ElementChanged). Dispatched; the result is that of the
// element-by-element definition on every target.
template <typename T, ReconOp kOp, bool kLtr>
bool ReconSweep(const T* src, const T* mask, T* marker, int32_t width);

// Three-tap row filter: dst[x] = Inner over src[x - 1], src[x], src[x + 1] inside the row, in
// that order (Inner(Inner(src[x - 1], src[x]), src[x + 1])). src and dst are distinct rows.
// Dispatched.
template <typename T, ReconOp kOp>
void ReconRow3(const T* src, T* dst, int32_t width);

// The dispatched members (reconstruct_dispatch.cc).
#define RYM_DECLARE_RECON_ROWS(sfx, T, code)                                                 \
  template <>                                                                                \
  bool ReconSweep<T, ReconOp::kDilate, true>(const T*, const T*, T*, int32_t);               \
  template <>                                                                                \
  bool ReconSweep<T, ReconOp::kDilate, false>(const T*, const T*, T*, int32_t);              \
  template <>                                                                                \
  bool ReconSweep<T, ReconOp::kErode, true>(const T*, const T*, T*, int32_t);                \
  template <>                                                                                \
  bool ReconSweep<T, ReconOp::kErode, false>(const T*, const T*, T*, int32_t);               \
  template <>                                                                                \
  void ReconRow3<T, ReconOp::kDilate>(const T*, T*, int32_t);                                \
  template <>                                                                                \
  void ReconRow3<T, ReconOp::kErode>(const T*, T*, int32_t);
RYM_RECON_TYPES(RYM_DECLARE_RECON_ROWS)
#undef RYM_DECLARE_RECON_ROWS

}  // namespace rym
