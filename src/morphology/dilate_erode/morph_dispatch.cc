// The one per-target unit of the flat-mask kernels: HWY_EXPORT tables and the named
// wrappers over them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "morphology/dilate_erode/morph_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "morphology/dilate_erode/morph_kernels-inl.h"

#if HWY_ONCE
#include "morphology/dilate_erode/morph.h"
#include "morphology/dilate_erode/morph_kernels.h"

namespace rym {

#define RYM_MORPH_BLOCKS(X)                                                                                    \
  X(Dilate, 8u_C1) X(Dilate, 8u_C3) X(Dilate, 8u_C4) X(Dilate, 16u_C1) X(Dilate, 16s_C1) X(Dilate, 32f_C1)    \
  X(Dilate, 32f_C3) X(Dilate, 32f_C4) X(Erode, 8u_C1) X(Erode, 8u_C3) X(Erode, 8u_C4) X(Erode, 16u_C1)         \
  X(Erode, 16s_C1) X(Erode, 32f_C1) X(Erode, 32f_C3) X(Erode, 32f_C4)

#define RYM_MORPH_EXPORT_BLOCK(Op, L) HWY_EXPORT(MorphBlock##Op##_##L);
RYM_MORPH_BLOCKS(RYM_MORPH_EXPORT_BLOCK)
#undef RYM_MORPH_EXPORT_BLOCK

#define RYM_MORPH_DEFINE_KERNEL(Op, L)                                                                         \
  void Op##Kernel_##L##R(const void* pSrc, int32_t srcStep, void* pDst, int32_t dstStep, RymSize32 roi,        \
                         RymSize32 mask, const uint8_t* pMask, int32_t flags, uint8_t* pWork) {                \
    HWY_DYNAMIC_DISPATCH(MorphBlock##Op##_##L)(static_cast<const uint8_t*>(pSrc), srcStep,                     \
                                               static_cast<uint8_t*>(pDst), dstStep, roi.width, roi.height,    \
                                               mask.width, mask.height, pMask, flags, pWork);                  \
  }
RYM_MORPH_BLOCKS(RYM_MORPH_DEFINE_KERNEL)
#undef RYM_MORPH_DEFINE_KERNEL

// Entries by table index (the same order as MorphKernelTable).
using MorphBlockFn = void (*)(const uint8_t*, int64_t, uint8_t*, int64_t, int32_t, int32_t, int32_t, int32_t,
                              const uint8_t*, int32_t, uint8_t*);
void MorphRunBlock(int32_t index, const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep, RymSize32 roi,
                   RymSize32 mask, const uint8_t* pMask, int32_t flags, uint8_t* pWork) {
  const auto* s = static_cast<const uint8_t*>(pSrc);
  auto* d = static_cast<uint8_t*>(pDst);
#define RYM_MORPH_RUN(Op, L) \
  HWY_DYNAMIC_DISPATCH(MorphBlock##Op##_##L)(s, srcStep, d, dstStep, roi.width, roi.height, mask.width, mask.height, pMask, flags, pWork)
  switch (index) {
    case 0: RYM_MORPH_RUN(Dilate, 8u_C1); break;
    case 1: RYM_MORPH_RUN(Dilate, 8u_C4); break;
    case 2: case 3: RYM_MORPH_RUN(Dilate, 8u_C3); break;
    case 4: case 5: case 6: case 7: RYM_MORPH_RUN(Dilate, 16s_C1); break;
    case 8: case 9: case 10: case 11: RYM_MORPH_RUN(Dilate, 16u_C1); break;
    case 12: RYM_MORPH_RUN(Dilate, 32f_C1); break;
    case 13: RYM_MORPH_RUN(Dilate, 32f_C4); break;
    case 14: case 15: RYM_MORPH_RUN(Dilate, 32f_C3); break;
    case 16: RYM_MORPH_RUN(Erode, 8u_C1); break;
    case 17: RYM_MORPH_RUN(Erode, 8u_C4); break;
    case 18: case 19: RYM_MORPH_RUN(Erode, 8u_C3); break;
    case 20: case 21: case 22: case 23: RYM_MORPH_RUN(Erode, 16s_C1); break;
    case 24: case 25: case 26: case 27: RYM_MORPH_RUN(Erode, 16u_C1); break;
    case 28: RYM_MORPH_RUN(Erode, 32f_C1); break;
    case 29: RYM_MORPH_RUN(Erode, 32f_C4); break;
    default: RYM_MORPH_RUN(Erode, 32f_C3); break;
  }
#undef RYM_MORPH_RUN
}

#define RYM_MORPH_PASSES(E, T)                                                                                \
  HWY_EXPORT(MorphMaxRows_##E);                                                                               \
  HWY_EXPORT(MorphMinRows_##E);                                                                               \
  HWY_EXPORT(MorphMaxCols_##E);                                                                               \
  HWY_EXPORT(MorphMinCols_##E);                                                                               \
  void MaxRows_##E(const T* s, T* d, int32_t n, int32_t taps, int32_t step) {                                 \
    HWY_DYNAMIC_DISPATCH(MorphMaxRows_##E)(s, d, n, taps, step);                                              \
  }                                                                                                           \
  void MinRows_##E(const T* s, T* d, int32_t n, int32_t taps, int32_t step) {                                 \
    HWY_DYNAMIC_DISPATCH(MorphMinRows_##E)(s, d, n, taps, step);                                              \
  }                                                                                                           \
  void MaxCols_##E(const T* r, int32_t stride, T* d, int32_t n, int32_t rows) {                               \
    HWY_DYNAMIC_DISPATCH(MorphMaxCols_##E)(r, stride, d, n, rows);                                            \
  }                                                                                                           \
  void MinCols_##E(const T* r, int32_t stride, T* d, int32_t n, int32_t rows) {                               \
    HWY_DYNAMIC_DISPATCH(MorphMinCols_##E)(r, stride, d, n, rows);                                            \
  }
RYM_MORPH_PASSES(8u, uint8_t)
RYM_MORPH_PASSES(16u, uint16_t)
RYM_MORPH_PASSES(16s, int16_t)
RYM_MORPH_PASSES(32f, float)
#undef RYM_MORPH_PASSES

#define RYM_MORPH_3X3(Op, L, T)                                                                         \
  HWY_EXPORT(Morph3x3##Op##_##L);                                                                       \
  void Op##3x3_##L##R(const T* s, int32_t ss, T* d, int32_t ds, int32_t n, int32_t h) {                  \
    HWY_DYNAMIC_DISPATCH(Morph3x3##Op##_##L)(s, ss, d, ds, n, h);                                        \
  }
RYM_MORPH_3X3(Dilate, 8u_C1, uint8_t)
RYM_MORPH_3X3(Dilate, 8u_C3, uint8_t)
RYM_MORPH_3X3(Dilate, 8u_C4, uint8_t)
RYM_MORPH_3X3(Dilate, 16u_C1, uint16_t)
RYM_MORPH_3X3(Dilate, 32f_C1, float)
RYM_MORPH_3X3(Dilate, 32f_C3, float)
RYM_MORPH_3X3(Dilate, 32f_C4, float)
RYM_MORPH_3X3(Erode, 8u_C1, uint8_t)
RYM_MORPH_3X3(Erode, 8u_C3, uint8_t)
RYM_MORPH_3X3(Erode, 8u_C4, uint8_t)
RYM_MORPH_3X3(Erode, 16u_C1, uint16_t)
RYM_MORPH_3X3(Erode, 32f_C1, float)
RYM_MORPH_3X3(Erode, 32f_C3, float)
RYM_MORPH_3X3(Erode, 32f_C4, float)
#undef RYM_MORPH_3X3

HWY_EXPORT(MorphDilateMask_32f);
HWY_EXPORT(MorphErodeMask_32f);
void DilateMask_32f(const float* s, int32_t ss, float* d, int32_t ds, int32_t n, int32_t h, int32_t mw, int32_t mh,
                    const uint8_t* m, uint8_t flags, int32_t c) {
  HWY_DYNAMIC_DISPATCH(MorphDilateMask_32f)(s, ss, d, ds, n, h, mw, mh, m, flags, c);
}
void ErodeMask_32f(const float* s, int32_t ss, float* d, int32_t ds, int32_t n, int32_t h, int32_t mw, int32_t mh,
                   const uint8_t* m, uint8_t flags, int32_t c) {
  HWY_DYNAMIC_DISPATCH(MorphErodeMask_32f)(s, ss, d, ds, n, h, mw, mh, m, flags, c);
}

}  // namespace rym
#endif  // HWY_ONCE
