// The column routines that only route a call: each per-size driver a thin wrapper over the
// kernel that does its work (or the kernel its width picks), each second name beside its
// canonical routine. Declared here from the table column_names.cc defines them from; the
// drivers with work of their own are declared in column_drivers.h.
#pragma once

#include <cstdint>

#include "rymcv.h"

// Parameter lists of the drivers (S source, D destination, P tap element); the buffer is
// unused by some of them.
#define RYM_COL_HEAD(S, D, P)                                                                    \
  const S* const* ppSrc, D* pDst, int32_t dstStep, RymSize32 size, const P* pKernel
// The outer parentheses let a whole parameter list, commas included, travel through
// RYM_COLUMN_NAMES as one macro argument and then land directly after the function name. A table
// row's arguments refer to these parameters by name, so renaming one here breaks the rows that use
// it. Rows that go through WriteTapBlock16u need a real pBuffer: each tap takes 8 floats, or 32
// bytes, after up to 15 bytes of alignment, so 3 taps need up to 111 bytes and 5 taps up to 175.
#define RYM_COL_FIXED(S, D, P)                                                                   \
  (RYM_COL_HEAD(S, D, P), int32_t divisor, [[maybe_unused]] uint8_t* pBuffer)
// kernelSize sits between the taps and the divisor. The 16u row uses it twice, to fill the tap
// block and to tell the kernel how many taps to read, so the buffer must grow with it: 7 taps need
// up to 7 x 32 + 15 = 239 bytes.
#define RYM_COL_GENERAL(S, D, P)                                                                 \
  (RYM_COL_HEAD(S, D, P), int32_t kernelSize, int32_t divisor, [[maybe_unused]] uint8_t* pBuffer)
// With no pBuffer in the list, a row using these parameters cannot pass one on.
#define RYM_COL_FIXED_NOBUF (RYM_COL_HEAD(int16_t, int16_t, int16_t), int32_t divisor)
// kernelSize and divisor are both int32_t, so a row or caller that swaps them still compiles; only
// the order keeps them apart.
#define RYM_COL_GENERAL_NOBUF                                                                    \
  (RYM_COL_HEAD(int16_t, int16_t, int16_t), int32_t kernelSize, int32_t divisor)
// Float taps carry no divisor. They are called pTaps here, not pKernel as in RYM_COL_HEAD, and the
// rows must use that name.
#define RYM_COL_32F_FIXED (const float* const* ppSrc, float* pDst, int32_t dstStep,              \
                           RymSize32 size, const float* pTaps)
#define RYM_COL_32F_GENERAL (const float* const* ppSrc, float* pDst, int32_t dstStep,            \
                             RymSize32 size, const float* pTaps, int32_t kernelSize)
// divisor and inputBound are neighbours of the same type, so their order matters. In the scaled
// row loop an input bound means |S_i| <= inputBound, a promise about the sources that the caller
// must keep.
#define RYM_COL_BOUNDED (const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,            \
                         RymSize32 size, const int16_t* pKernel, int32_t divisor,                \
                         int32_t inputBound)
// Width and height are separate 64-bit values here, not a RymSize32, and pBuffer holds int16_t
// elements. The rows with this list return void, which the shared wrapper body allows because
// return void(call) is valid in a void function.
#define RYM_COL_SLOTS (const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap,               \
                       int64_t width, int64_t height, const int16_t* pTaps, int16_t* pBuffer)
// Keep this in the same order and with the same names as RYM_COL_SLOTS. Its parentheses become
// those of the call once it is placed after the routine's name.
#define RYM_COL_SLOTS_ARGS (ppSrc, pDst, dstGap, width, height, pTaps, pBuffer)

// (result, name, its parameters, the routine it runs, that routine's arguments).
#define RYM_COLUMN_NAMES(X)                                                                      \
  X(int32_t, ColumnPipeK3_16s8s_C1R, RYM_COL_FIXED(int16_t, int8_t, int16_t),                    \
    ColumnFilterK3_16s8s, (ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer))               \
  X(int32_t, ColumnPipeK5_16s8s_C1R, RYM_COL_FIXED(int16_t, int8_t, int16_t),                    \
    ColumnFilterK5_16s8s, (ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer))               \
  X(int32_t, ColumnPipeKN_16s8s_C1R, RYM_COL_GENERAL(int16_t, int8_t, int16_t),                  \
    ColumnFilterKN_16s8s, (ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor, pBuffer))   \
  X(int32_t, ColumnPipeK3_16s8u_C1R, RYM_COL_FIXED(int16_t, uint8_t, int16_t),                   \
    (size.width <= kColumnK3NarrowUpTo ? ColumnFilterK3_16s8u : ColumnFilterK3_16s8u_Wide),      \
    (ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer))                                     \
  X(int32_t, ColumnPipeK5_16s8u_C1R, RYM_COL_FIXED(int16_t, uint8_t, int16_t),                   \
    ColumnFilterK5_16s8u, (ppSrc, pDst, dstStep, size, pKernel, divisor, pBuffer))               \
  X(int32_t, ColumnPipeK5Bounded_16s8u_C1R, RYM_COL_BOUNDED, ColumnFilterK5Bounded_16s8u,        \
    (ppSrc, pDst, dstStep, size, pKernel, divisor, inputBound))                                  \
  X(int32_t, ColumnPipeKN_16s8u_C1R, RYM_COL_GENERAL(int16_t, uint8_t, int16_t),                 \
    ColumnFilterKN_16s8u, (ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor, pBuffer))   \
  X(int32_t, ColumnPipeK3_16s_C1R, RYM_COL_FIXED(int16_t, int16_t, int16_t),                     \
    ColumnFilterK3_16s, (ppSrc, pDst, dstStep, size, pKernel, divisor))                          \
  X(int32_t, ColumnPipeK5_16s_C1R, RYM_COL_FIXED(int16_t, int16_t, int16_t),                     \
    ColumnFilterK5_16s, (ppSrc, pDst, dstStep, size, pKernel, divisor))                          \
  X(int32_t, ColumnPipeKN_16s_C1R, RYM_COL_GENERAL(int16_t, int16_t, int16_t),                   \
    ColumnFilterKN_16s, (ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor))              \
  X(int32_t, ColumnPipeK3_16u_C1R, RYM_COL_FIXED(uint16_t, uint16_t, uint16_t),                  \
    ColumnFilterK3_16u,                                                                          \
    (ppSrc, pDst, dstStep, size, WriteTapBlock16u(pKernel, 3, pBuffer), divisor))       \
  X(int32_t, ColumnPipeK5_16u_C1R, RYM_COL_FIXED(uint16_t, uint16_t, uint16_t),                  \
    ColumnFilterK5_16u,                                                                          \
    (ppSrc, pDst, dstStep, size, WriteTapBlock16u(pKernel, 5, pBuffer), divisor))                \
  X(int32_t, ColumnPipeKN_16u_C1R, RYM_COL_GENERAL(uint16_t, uint16_t, uint16_t),                \
    ColumnFilterKN_16u,                                                                          \
    (ppSrc, pDst, dstStep, size, WriteTapBlock16u(pKernel, kernelSize, pBuffer), kernelSize,     \
     divisor))                                                                                   \
  X(int32_t, ColumnPipeK3_32f_C1R, RYM_COL_32F_FIXED, ColumnFilterK3_32f,                        \
    (ppSrc, pDst, dstStep, size, pTaps))                                                         \
  X(int32_t, ColumnPipeK5_32f_C1R, RYM_COL_32F_FIXED, ColumnFilterK5_32f,                        \
    (ppSrc, pDst, dstStep, size, pTaps))                                                         \
  X(int32_t, ColumnPipeKN_32f_C1R, RYM_COL_32F_GENERAL, ColumnFilterKN_32f,                      \
    (ppSrc, pDst, dstStep, size, pTaps, kernelSize))                                             \
  X(int32_t, ColumnPipeK3_Low_16s_C1R, RYM_COL_FIXED_NOBUF, ColumnFilterK3_Low_16s,              \
    (ppSrc, pDst, dstStep, size, pKernel, divisor))                                              \
  X(int32_t, ColumnPipeKN_Low_16s_C1R, RYM_COL_GENERAL_NOBUF, ColumnFilterKN_Low_16s,            \
    (ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor))                                  \
  /* second names of the slot kernels */                                                         \
  X(void, ColumnKernelSym5Div16_Low_16s, RYM_COL_SLOTS, ColumnKernelK5Sym_Low_16s,               \
    RYM_COL_SLOTS_ARGS)                                                                          \
  X(void, ColumnKernelSym5Div16_Low_16s_Aligned, RYM_COL_SLOTS,                                  \
    ColumnKernelK5SymAligned_Low_16s, RYM_COL_SLOTS_ARGS)

namespace rym {
// ROUTINE and ARGS are dropped here, which is why the table may mention kColumnK3NarrowUpTo and
// WriteTapBlock16u although both exist only inside column_names.cc.
#define RYM_COLUMN_DECLARE(R, NAME, PARAMS, ROUTINE, ARGS) R NAME PARAMS;
RYM_COLUMN_NAMES(RYM_COLUMN_DECLARE)
#undef RYM_COLUMN_DECLARE
}  // namespace rym
