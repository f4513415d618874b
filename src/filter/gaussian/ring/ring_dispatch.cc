// Per-target instantiation of the ring kernels, their dispatch under the kernels' own names
// and the kernel table.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each enabled target, so the path must
// lead back to this file. Each pass compiles the kernels from the -inl header into that target's
// own namespace, while the HWY_ONCE part is compiled a single time.
#define HWY_TARGET_INCLUDE "filter/gaussian/ring/ring_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/gaussian/ring/ring_kernels-inl.h"

#if HWY_ONCE
#include <hwy/cache_control.h>

#include "filter/gaussian/ring/ring_kernels.h"

namespace rym {

// HWY_EXPORT collects the per-target versions of a kernel in a table, and the wrapper of the same
// name picks the one for the running CPU at each call. C and K go unused here because one list
// serves every macro.
#define RYM_GAUSS_RING_DISPATCH_ROW(name, T, C, K)                                          \
  HWY_EXPORT(name);                                                                         \
  void name(const T* pSrcRow, float* pRingRow, int64_t len, const float* pKernel, int32_t k) { \
    HWY_DYNAMIC_DISPATCH(name)(pSrcRow, pRingRow, len, pKernel, k);                         \
  }
#define RYM_GAUSS_RING_DISPATCH_COLUMN(name, T, K)                                                    \
  HWY_EXPORT(name);                                                                                   \
  void name(const float* pRing, int64_t ringStride, int32_t centre, T* pDstRow, int64_t len,         \
            const float* pKernel, int32_t k, int32_t streamFlag) {                                   \
    HWY_DYNAMIC_DISPATCH(name)(pRing, ringStride, centre, pDstRow, len, pKernel, k, streamFlag);    \
  }
RYM_GAUSS_RING_ROW_KERNELS(RYM_GAUSS_RING_DISPATCH_ROW)
RYM_GAUSS_RING_COLUMN_KERNELS(RYM_GAUSS_RING_DISPATCH_COLUMN)
#undef RYM_GAUSS_RING_DISPATCH_ROW
#undef RYM_GAUSS_RING_DISPATCH_COLUMN

void GaussRingStoreFence() { hwy::FlushStream(); }

// Entries in the order of their index rules: rows 4 * group + sizeIdx, columns
// 32 + 4 * output + sizeIdx.
#define RYM_GAUSS_RING_ENTRY_ROW(name, T, C, K) reinterpret_cast<GaussRingAnyKernel>(&name),
#define RYM_GAUSS_RING_ENTRY_COLUMN(name, T, K) reinterpret_cast<GaussRingAnyKernel>(&name),
// The order of the lists fixes the indices: output 3 with sizeIdx 3 lands on 32 + 12 + 3 = 47.
// Entries are type-erased wrappers, so a caller must cast back to the exact signature, as the
// engine does through GaussRingRowAt and GaussRingColumnAt.
const RymGaussRingKernelTable kGaussRingKernelTable = {{
    RYM_GAUSS_RING_ROW_KERNELS(RYM_GAUSS_RING_ENTRY_ROW)
    RYM_GAUSS_RING_COLUMN_KERNELS(RYM_GAUSS_RING_ENTRY_COLUMN)}};
#undef RYM_GAUSS_RING_ENTRY_ROW
#undef RYM_GAUSS_RING_ENTRY_COLUMN

}  // namespace rym
#endif  // HWY_ONCE
