// Per-target instantiation of the low-precision row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Exposes the low-precision row kernels as plain functions over two vector loops compiled once per
// target. Each named kernel only decodes its table into taps, a tap stride and a reciprocal r,
// then hands them to LowpRowVector, which dispatches to the best target at run time.
#define HWY_TARGET_INCLUDE "filter/pipeline/lowp/lowp_row_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/lowp/lowp_row_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/lowp/lowp_kernels.h"
#include "filter/pipeline/lowp/lowp_row.h"

namespace rym {
HWY_EXPORT(LowpRowV);
HWY_EXPORT(Sym5Shift4);

void LowpRowVector(const int16_t* src, int16_t* dst, int64_t nElems, const int16_t* taps,
                   int64_t tapStride, int64_t K, int C, int16_t r) {
  // Tested while the count is still signed: -1 cast to size_t would become a huge length.
  if (nElems <= 0) return;
  HWY_DYNAMIC_DISPATCH(LowpRowV)(src, dst, size_t(nElems), taps, size_t(tapStride), size_t(K),
                                 size_t(C), r);
}

void LowpSym5Shift4(const int16_t* row, int16_t* dst, int64_t x0, int64_t x1, int16_t k0,
                    int16_t k1, int16_t k2) {
  // An empty or reversed range ends here; past this point x0 must be non-negative to survive the
  // cast.
  if (x1 <= x0) return;
  HWY_DYNAMIC_DISPATCH(Sym5Shift4)(row, dst, size_t(x0), size_t(x1), k0, k1, k2);
}

// Every kernel reads its taps from the first lane of each eight-copy vector.
void RowKernelK3_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n) {
  // Three taps of eight copies fill table[0] to table[23], so r starts at 24.
  LowpRowVector(src, dst, n, table, 8, 3, 1, table[24]);
}
// The symmetric table holds k0 (= k2), k1, then r as its fourth vector.
void RowKernelK3Sym_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table,
                                int64_t n) {
  // The outer tap is stored once, so the three taps are rebuilt side by side and read with stride
  // 1 instead of 8.
  const int16_t taps[3] = {table[0], table[8], table[0]};
  LowpRowVector(src, dst, n, taps, 1, 3, 1, table[24]);
}
void RowKernelK3Unscaled_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table,
                                     int64_t n) {
  // 16384 is 1.0 in Q14: S16 * 16384 >> 14 gives S16 back, so no r is read from the table.
  LowpRowVector(src, dst, n, table, 8, 3, 1, 16384);
}
void RowKernelK3SymUnscaled_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table,
                                        int64_t n) {
  const int16_t taps[3] = {table[0], table[8], table[0]};
  LowpRowVector(src, dst, n, taps, 1, 3, 1, 16384);
}
void RowKernelK5_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n) {
  LowpRowVector(src, dst, n, table, 8, 5, 1, table[40]);
}
void RowKernelKN_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n,
                             int64_t K) {
  // r sits 16 values (32 bytes) before the taps; the vector at -8 has 0 in its first lane.
  LowpRowVector(src, dst, n, table, 8, K, 1, table[-16]);
}
void RowKernelK3_Low_16s_C3R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n) {
  // n counts pixels but the loop counts elements: 10 pixels make 30.
  LowpRowVector(src, dst, 3 * n, table, 8, 3, 3, table[24]);
}
void RowKernelK5_Low_16s_C3R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n) {
  LowpRowVector(src, dst, 3 * n, table, 8, 5, 3, table[40]);
}
void RowKernelKN_Low_16s_C3R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n,
                             int64_t K) {
  // r follows the last tap, so its place moves with K: index 56 for K = 7.
  LowpRowVector(src, dst, 3 * n, table, 8, K, 3, table[8 * K]);
}

}  // namespace rym
#endif
