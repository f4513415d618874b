// The Gaussian filter with 64-bit sizes: every source row is filtered horizontally once into
// a ring of k float rows, and every output row is made from the k ring rows around it.
// This file lists the dispatched kernels: the kernel table, the kernels' calling forms and
// their names. The room also holds the spec layout (ring_spec.h), the per-target kernels
// (ring_kernels-inl.h, ring_dispatch.cc), the
// engine that runs the ring with its border rows (ring_engine.h/.cc) and the exports
// (ring_entry.cc, ring_spec.cc).
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// Row kernel: len pixels from pSrcRow (reading r pixels beyond each end) into len * C floats.
template <typename T>
using GaussRingRowKernel = void (*)(const T* pSrcRow, float* pRingRow, int64_t len,
                                    const float* pKernel, int32_t k);
// Column kernel: len elements of one output row from the ring rows around `centre`.
template <typename T>
using GaussRingColumnKernel = void (*)(const float* pRing, int64_t ringStride, int32_t centre,
                                       T* pDstRow, int64_t len, const float* pKernel, int32_t k,
                                       int32_t streamFlag);

// The size class of a kernel size: 0, 1, 2 for k = 3, 5, 7; 3 for the general kernels.
inline int32_t GaussRingSizeIdx(int32_t k) { return k == 3 ? 0 : k == 5 ? 1 : k == 7 ? 2 : 3; }

// Row groups (entries 4 * group + sizeIdx) and column outputs (32 + 4 * output + sizeIdx).
template <typename T> constexpr int kGaussRingOutput = 0;
template <> inline constexpr int kGaussRingOutput<uint16_t> = 1;
template <> inline constexpr int kGaussRingOutput<int16_t> = 2;
template <> inline constexpr int kGaussRingOutput<float> = 3;
template <typename T, int C>
constexpr int kGaussRingRowGroup = 2 * kGaussRingOutput<T> + (C == 3 ? 1 : 0);

inline int GaussRingRowEntry(int group, int32_t sizeIdx) { return 4 * group + sizeIdx; }
inline int GaussRingColumnEntry(int output, int32_t sizeIdx) { return 32 + 4 * output + sizeIdx; }

// The constant table of the 32 row and 16 column kernels; entries are stored as untyped
// routine pointers and read back with their own form.
using GaussRingAnyKernel = void (*)();
struct RymGaussRingKernelTable {
  GaussRingAnyKernel entry[48];
};
extern const RymGaussRingKernelTable kGaussRingKernelTable;

template <typename T>
inline GaussRingRowKernel<T> GaussRingRowAt(int entry) {
  return reinterpret_cast<GaussRingRowKernel<T>>(kGaussRingKernelTable.entry[entry]);
}
template <typename T>
inline GaussRingColumnKernel<T> GaussRingColumnAt(int entry) {
  return reinterpret_cast<GaussRingColumnKernel<T>>(kGaussRingKernelTable.entry[entry]);
}

// The kernels under their own names (each dispatches once per call to the best target).
#define RYM_GAUSS_RING_ROW_KERNELS(X)                                                        \
  X(GaussRingRow3_8u32f_C1R, uint8_t, 1, 3) X(GaussRingRow5_8u32f_C1R, uint8_t, 1, 5)        \
  X(GaussRingRow7_8u32f_C1R, uint8_t, 1, 7) X(GaussRingRowN_8u32f_C1R, uint8_t, 1, 0)        \
  X(GaussRingRow3_8u32f_C3R, uint8_t, 3, 3) X(GaussRingRow5_8u32f_C3R, uint8_t, 3, 5)        \
  X(GaussRingRow7_8u32f_C3R, uint8_t, 3, 7) X(GaussRingRowN_8u32f_C3R, uint8_t, 3, 0)        \
  X(GaussRingRow3_16u32f_C1R, uint16_t, 1, 3) X(GaussRingRow5_16u32f_C1R, uint16_t, 1, 5)    \
  X(GaussRingRow7_16u32f_C1R, uint16_t, 1, 7) X(GaussRingRowN_16u32f_C1R, uint16_t, 1, 0)    \
  X(GaussRingRow3_16u32f_C3R, uint16_t, 3, 3) X(GaussRingRow5_16u32f_C3R, uint16_t, 3, 5)    \
  X(GaussRingRow7_16u32f_C3R, uint16_t, 3, 7) X(GaussRingRowN_16u32f_C3R, uint16_t, 3, 0)    \
  X(GaussRingRow3_16s32f_C1R, int16_t, 1, 3) X(GaussRingRow5_16s32f_C1R, int16_t, 1, 5)      \
  X(GaussRingRow7_16s32f_C1R, int16_t, 1, 7) X(GaussRingRowN_16s32f_C1R, int16_t, 1, 0)      \
  X(GaussRingRow3_16s32f_C3R, int16_t, 3, 3) X(GaussRingRow5_16s32f_C3R, int16_t, 3, 5)      \
  X(GaussRingRow7_16s32f_C3R, int16_t, 3, 7) X(GaussRingRowN_16s32f_C3R, int16_t, 3, 0)      \
  X(GaussRingRow3_32f_C1R, float, 1, 3) X(GaussRingRow5_32f_C1R, float, 1, 5)                \
  X(GaussRingRow7_32f_C1R, float, 1, 7) X(GaussRingRowN_32f_C1R, float, 1, 0)                \
  X(GaussRingRow3_32f_C3R, float, 3, 3) X(GaussRingRow5_32f_C3R, float, 3, 5)                \
  X(GaussRingRow7_32f_C3R, float, 3, 7) X(GaussRingRowN_32f_C3R, float, 3, 0)

#define RYM_GAUSS_RING_COLUMN_KERNELS(X)                                                     \
  X(GaussRingColumn3_32f8u, uint8_t, 3) X(GaussRingColumn5_32f8u, uint8_t, 5)                \
  X(GaussRingColumn7_32f8u, uint8_t, 7) X(GaussRingColumnN_32f8u, uint8_t, 0)                \
  X(GaussRingColumn3_32f16u, uint16_t, 3) X(GaussRingColumn5_32f16u, uint16_t, 5)            \
  X(GaussRingColumn7_32f16u, uint16_t, 7) X(GaussRingColumnN_32f16u, uint16_t, 0)            \
  X(GaussRingColumn3_32f16s, int16_t, 3) X(GaussRingColumn5_32f16s, int16_t, 5)              \
  X(GaussRingColumn7_32f16s, int16_t, 7) X(GaussRingColumnN_32f16s, int16_t, 0)              \
  X(GaussRingColumn3_32f, float, 3) X(GaussRingColumn5_32f, float, 5)                        \
  X(GaussRingColumn7_32f, float, 7) X(GaussRingColumnN_32f, float, 0)

#define RYM_GAUSS_RING_DECLARE_ROW(name, T, C, K) \
  void name(const T* pSrcRow, float* pRingRow, int64_t len, const float* pKernel, int32_t k);
#define RYM_GAUSS_RING_DECLARE_COLUMN(name, T, K)                                            \
  void name(const float* pRing, int64_t ringStride, int32_t centre, T* pDstRow, int64_t len, \
            const float* pKernel, int32_t k, int32_t streamFlag);
RYM_GAUSS_RING_ROW_KERNELS(RYM_GAUSS_RING_DECLARE_ROW)
RYM_GAUSS_RING_COLUMN_KERNELS(RYM_GAUSS_RING_DECLARE_COLUMN)
#undef RYM_GAUSS_RING_DECLARE_ROW
#undef RYM_GAUSS_RING_DECLARE_COLUMN

// Orders the non-temporal stores of a call before anything the caller does next.
void GaussRingStoreFence();

}  // namespace rym
