// The dispatched kernels of the low-precision 16s rows (one dispatch per call; the column
// kernels of this room are listed with the other column kernels in column_kernels.h). Their
// two output forms are those of lowp_row.h. Nothing here checks arguments.
#pragma once

#include <cstdint>

namespace rym {

// ---- Interior kernels (vector form for every output) ---------------------------------------
// table: tap t as eight int16 at table + 8t, then r as eight int16; the general one-channel
// kernel finds {r, 0, ..} and {0, r, ..} in the 32 bytes before table. n: outputs (pixels).
// The fixed-size kernels, one signature; the general ones take K.
#define RYM_LOWP_FIXED_KERNELS(X)                                                                \
  X(RowKernelK3_Low_16s_C1R) X(RowKernelK3Sym_Low_16s_C1R) X(RowKernelK3Unscaled_Low_16s_C1R)    \
  X(RowKernelK3SymUnscaled_Low_16s_C1R) X(RowKernelK5_Low_16s_C1R) X(RowKernelK3_Low_16s_C3R)    \
  X(RowKernelK5_Low_16s_C3R)
#define RYM_LOWP_FIXED_KERNEL(NAME) \
  void NAME(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n);
RYM_LOWP_FIXED_KERNELS(RYM_LOWP_FIXED_KERNEL)
#undef RYM_LOWP_FIXED_KERNEL
void RowKernelKN_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n,
                             int64_t K);
void RowKernelKN_Low_16s_C3R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n,
                             int64_t K);

// ---- Interior loops -------------------------------------------------------------------------
// The vector loops under the stages: a row in the vector form (taps at tapStride, C channels),
// and the S16 >> 4 outputs [x0, x1) of the fused five-tap pass.
void LowpRowVector(const int16_t* src, int16_t* dst, int64_t nElems, const int16_t* taps,
                   int64_t tapStride, int64_t K, int C, int16_t r);
void LowpSym5Shift4(const int16_t* row, int16_t* dst, int64_t x0, int64_t x1, int16_t k0,
                    int16_t k1, int16_t k2);

}  // namespace rym
