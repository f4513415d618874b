// The per-target entries of one extreme and their dispatch: the table-entry blocks, the row
// and column passes, the 3x3 kernels and the 32f mask loop. morph_dilate_dispatch.cc and
// morph_erode_dispatch.cc include it once per target with RYM_MORPH_DILATE defined as 1 or 0,
// so each unit builds half the kernels.
#include <hwy/highway.h>

#if RYM_MORPH_DILATE
// Builds one extreme's kernels for several instruction sets and picks among them at run time. A
// public function goes through HWY_DYNAMIC_DISPATCH to the wrapper compiled for the chosen target,
// which calls a template with the element type, channel count and extreme fixed at compile time.
// The wrappers are compiled on each target's pass, while the public functions are defined only on
// the HWY_ONCE pass. The macros are undefined at the end so that the next inclusion can define
// them again.
#define RYM_MORPH_OP Dilate
#define RYM_MORPH_EXT Max
// Must agree with the two names above, since the names pick the symbols but this flag alone picks
// the arithmetic.
#define RYM_MORPH_IS_MAX true
#else
#define RYM_MORPH_OP Erode
#define RYM_MORPH_EXT Min
#define RYM_MORPH_IS_MAX false
#endif

#include "morphology/dilate_erode/morph_kernels-inl.h"

// Operands of ## are not macro-expanded, so a direct call would paste the text RYM_MORPH_OP
// itself. The extra level below expands the arguments first.
#define RYM_MORPH_CAT_(a, b, c) a##b##c
#define RYM_MORPH_CAT(a, b, c) RYM_MORPH_CAT_(a, b, c)
// Per-target names.
#define RYM_MORPH_BLOCK_T(L) RYM_MORPH_CAT(MorphBlock, RYM_MORPH_OP, L)
// For E = _8u in the dilation unit, Rows##E becomes Rows_8u and the result is MorphMaxRows_8u. The
// Morph prefix keeps it apart from the public MaxRows_8u.
#define RYM_MORPH_ROWS_T(E) RYM_MORPH_CAT(Morph, RYM_MORPH_EXT, Rows##E)
#define RYM_MORPH_COLS_T(E) RYM_MORPH_CAT(Morph, RYM_MORPH_EXT, Cols##E)
#define RYM_MORPH_3X3_T(L) RYM_MORPH_CAT(Morph3x3, RYM_MORPH_OP, L)
#define RYM_MORPH_MASK_T RYM_MORPH_CAT(Morph, RYM_MORPH_OP, Mask_32f)

// Layouts of the blocks and 3x3 kernels (name suffix, element, channels), and the element
// types of the passes.
#define RYM_MORPH_3X3_LAYOUTS(X)                                                                   \
  X(_8u_C1, uint8_t, 1) X(_8u_C3, uint8_t, 3) X(_8u_C4, uint8_t, 4) X(_16u_C1, uint16_t, 1)        \
  X(_32f_C1, float, 1) X(_32f_C3, float, 3) X(_32f_C4, float, 4)
// 16s is added only for the blocks, so it has a table entry but no 3x3 kernel of its own.
#define RYM_MORPH_BLOCK_LAYOUTS(X) RYM_MORPH_3X3_LAYOUTS(X) X(_16s_C1, int16_t, 1)
#define RYM_MORPH_PASS_TYPES(X) X(_8u, uint8_t) X(_16u, uint16_t) X(_16s, int16_t) X(_32f, float)

// Turns on the target's instruction set for the functions up to HWY_AFTER_NAMESPACE, and the two
// must stay paired. HWY_NAMESPACE differs per target, which lets the same names be defined on each
// pass.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// Element type and channel count appear only as template arguments, so all block wrappers share
// one byte-pointer signature with 64-bit steps. MorphRunBlock's switch relies on that to pass the
// same arguments to each.
#define RYM_MORPH_BLOCK_TARGET(L, T, C)                                                                   \
  HWY_NOINLINE void RYM_MORPH_BLOCK_T(L)(const uint8_t* s, int64_t ss, uint8_t* d, int64_t ds, int32_t w,  \
                                         int32_t h, int32_t mw, int32_t mh, const uint8_t* m, int32_t f,   \
                                         uint8_t* work) {                                                  \
    MorphBlockKernel<T, C, RYM_MORPH_IS_MAX>(s, ss, d, ds, w, h, mw, mh, m, f, work);                      \
  }
RYM_MORPH_BLOCK_LAYOUTS(RYM_MORPH_BLOCK_TARGET)
#undef RYM_MORPH_BLOCK_TARGET

#define RYM_MORPH_PASS_TARGET(E, T)                                                                    \
  HWY_NOINLINE void RYM_MORPH_ROWS_T(E)(const T* s, T* d, int32_t n, int32_t taps, int32_t step) {     \
    MorphRowPass<T, RYM_MORPH_IS_MAX>(s, d, size_t(n), taps, size_t(step));                            \
  }                                                                                                    \
  HWY_NOINLINE void RYM_MORPH_COLS_T(E)(const T* r, int32_t stride, T* d, int32_t n, int32_t rows) {   \
    MorphColPass<T, RYM_MORPH_IS_MAX>(r, size_t(stride), d, size_t(n), rows);                          \
  }
RYM_MORPH_PASS_TYPES(RYM_MORPH_PASS_TARGET)
#undef RYM_MORPH_PASS_TARGET

#define RYM_MORPH_3X3_TARGET(L, T, C)                                                                \
  HWY_NOINLINE void RYM_MORPH_3X3_T(L)(const T* s, int32_t ss, T* d, int32_t ds, int32_t n, int32_t h) { \
    if (n >= 1) Morph3x3<T, C, RYM_MORPH_IS_MAX>(s, ss, d, ds, size_t(n), h);                        \
  }
RYM_MORPH_3X3_LAYOUTS(RYM_MORPH_3X3_TARGET)
#undef RYM_MORPH_3X3_TARGET

HWY_NOINLINE void RYM_MORPH_MASK_T(const float* s, int32_t ss, float* d, int32_t ds, int32_t n, int32_t h,
                                   int32_t mw, int32_t mh, const uint8_t* m, uint8_t flags, int32_t c) {
  // The test comes before the cast because a negative n would turn into a huge size_t. The 3x3
  // wrappers guard their row length in the same way.
  if (n >= 1) MorphMaskLoop<float, RYM_MORPH_IS_MAX>(s, ss, d, ds, size_t(n), h, mw, mh, m, flags, size_t(c));
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
// Ends the target-specific code generation, so the public functions below are compiled with the
// baseline instruction set.
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "morphology/dilate_erode/morph.h"
#include "morphology/dilate_erode/morph_kernels.h"

namespace rym {

// Builds the table of per-target pointers that HWY_DYNAMIC_DISPATCH looks up by the same name, so
// each export must come before the function that dispatches through it.
#define RYM_MORPH_EXPORT_BLOCK(L, T, C) HWY_EXPORT(RYM_MORPH_BLOCK_T(L));
RYM_MORPH_BLOCK_LAYOUTS(RYM_MORPH_EXPORT_BLOCK)
#undef RYM_MORPH_EXPORT_BLOCK

#define RYM_MORPH_DEFINE_KERNEL(L, T, C)                                                                      \
  void RYM_MORPH_CAT(RYM_MORPH_OP, Kernel, L##R)(const void* pSrc, int32_t srcStep, void* pDst,               \
                                                 int32_t dstStep, RymSize32 roi, RymSize32 mask,               \
                                                 const uint8_t* pMask, int32_t flags, uint8_t* pWork) {        \
    HWY_DYNAMIC_DISPATCH(RYM_MORPH_BLOCK_T(L))(static_cast<const uint8_t*>(pSrc), srcStep,                    \
                                               static_cast<uint8_t*>(pDst), dstStep, roi.width, roi.height,   \
                                               mask.width, mask.height, pMask, flags, pWork);                 \
  }
RYM_MORPH_BLOCK_LAYOUTS(RYM_MORPH_DEFINE_KERNEL)
#undef RYM_MORPH_DEFINE_KERNEL

// Blocks by table index modulo 16 (the order of MorphKernelTable within one extreme).
void RYM_MORPH_CAT(MorphRunBlock, RYM_MORPH_OP, )(int32_t index, const void* pSrc, int64_t srcStep, void* pDst,
                                                  int64_t dstStep, RymSize32 roi, RymSize32 mask,
                                                  const uint8_t* pMask, int32_t flags, uint8_t* pWork) {
  const auto* s = static_cast<const uint8_t*>(pSrc);
  auto* d = static_cast<uint8_t*>(pDst);
// Uses the locals s and d and the parameters of the enclosing function. The steps stay 64-bit
// here, whereas the table entries accept only 32-bit ones.
#define RYM_MORPH_RUN(L) \
  HWY_DYNAMIC_DISPATCH(RYM_MORPH_BLOCK_T(L))(s, srcStep, d, dstStep, roi.width, roi.height, mask.width, mask.height, pMask, flags, pWork)
  // The mask drops the operation part of a full table index: 30, an erosion entry, becomes 14 and
  // runs the 32f three-channel block.
  switch (index & 15) {
    case 0: RYM_MORPH_RUN(_8u_C1); break;
    case 1: RYM_MORPH_RUN(_8u_C4); break;
    case 2: case 3: RYM_MORPH_RUN(_8u_C3); break;
    // The four channel slots of a 16-bit type all run the one-channel block, as in the table.
    case 4: case 5: case 6: case 7: RYM_MORPH_RUN(_16s_C1); break;
    case 8: case 9: case 10: case 11: RYM_MORPH_RUN(_16u_C1); break;
    case 12: RYM_MORPH_RUN(_32f_C1); break;
    case 13: RYM_MORPH_RUN(_32f_C4); break;
    // After the mask only 14 and 15 get here, the two three-channel slots of 32f.
    default: RYM_MORPH_RUN(_32f_C3); break;
  }
#undef RYM_MORPH_RUN
}

// Defines the public row and column passes. The wrappers cast n, step and stride to size_t without
// a test, so callers must not pass negative values.
#define RYM_MORPH_PASSES(E, T)                                                               \
  HWY_EXPORT(RYM_MORPH_ROWS_T(E));                                                           \
  HWY_EXPORT(RYM_MORPH_COLS_T(E));                                                           \
  void RYM_MORPH_CAT(RYM_MORPH_EXT, Rows, E)(const T* s, T* d, int32_t n, int32_t taps, int32_t step) { \
    HWY_DYNAMIC_DISPATCH(RYM_MORPH_ROWS_T(E))(s, d, n, taps, step);                          \
  }                                                                                          \
  void RYM_MORPH_CAT(RYM_MORPH_EXT, Cols, E)(const T* r, int32_t stride, T* d, int32_t n, int32_t rows) { \
    HWY_DYNAMIC_DISPATCH(RYM_MORPH_COLS_T(E))(r, stride, d, n, rows);                        \
  }
RYM_MORPH_PASS_TYPES(RYM_MORPH_PASSES)
#undef RYM_MORPH_PASSES

#define RYM_MORPH_3X3(L, T, C)                                                                        \
  HWY_EXPORT(RYM_MORPH_3X3_T(L));                                                                     \
  void RYM_MORPH_CAT(RYM_MORPH_OP, 3x3, L##R)(const T* s, int32_t ss, T* d, int32_t ds, int32_t n,    \
                                              int32_t h) {                                            \
    HWY_DYNAMIC_DISPATCH(RYM_MORPH_3X3_T(L))(s, ss, d, ds, n, h);                                     \
  }
RYM_MORPH_3X3_LAYOUTS(RYM_MORPH_3X3)
#undef RYM_MORPH_3X3

HWY_EXPORT(RYM_MORPH_MASK_T);
// The empty third argument pastes to nothing, which leaves DilateMask_32f or ErodeMask_32f. A
// count below 1 is passed on and returns from the per-target wrapper without touching dst.
void RYM_MORPH_CAT(RYM_MORPH_OP, Mask_32f, )(const float* s, int32_t ss, float* d, int32_t ds, int32_t n,
                                            int32_t h, int32_t mw, int32_t mh, const uint8_t* m, uint8_t flags,
                                            int32_t c) {
  HWY_DYNAMIC_DISPATCH(RYM_MORPH_MASK_T)(s, ss, d, ds, n, h, mw, mh, m, flags, c);
}

}  // namespace rym
#endif  // HWY_ONCE

#undef RYM_MORPH_PASS_TYPES
#undef RYM_MORPH_BLOCK_LAYOUTS
#undef RYM_MORPH_3X3_LAYOUTS
#undef RYM_MORPH_MASK_T
#undef RYM_MORPH_3X3_T
#undef RYM_MORPH_COLS_T
#undef RYM_MORPH_ROWS_T
#undef RYM_MORPH_BLOCK_T
#undef RYM_MORPH_CAT
#undef RYM_MORPH_CAT_
#undef RYM_MORPH_IS_MAX
#undef RYM_MORPH_EXT
#undef RYM_MORPH_OP
