// The row routines that only route a call: every per-size driver that is a thin wrapper over
// the stage of its size (or the stage its width picks), every per-type driver that only picks
// the per-size driver of its kernel size, every named stage over a family's one stage routine,
// and each second name beside its canonical routine. They are declared here from the tables
// row_names.cc defines them from; the routines with work of their own are declared in
// row_pass.h, rows8u.h and lowp_row.h.
#pragma once

#include <cstdint>

#include "rymcv.h"


// Parameter lists: the 16-bit-result drivers (S source element, V border value or values),
// the 16u drivers, the 32f drivers, in a fixed-size and a general form.
#define RYM_ROW_FIXED(S, V)                                                                      \
  (const S* pSrc, int srcStep, int16_t** ppDst, uint8_t* pBuffer, RymSize32 roi,                 \
   const int16_t* pKernel, int anchor, int borderType, V borderValue, int divisor)
#define RYM_ROW_GENERAL(S, V)                                                                    \
  (const S* pSrc, int srcStep, int16_t** ppDst, uint8_t* pBuffer, RymSize32 roi,                 \
   const int16_t* pKernel, int kernelSize, int anchor, int borderType, V borderValue,            \
   int divisor)
#define RYM_ROW_16U(V, KSIZE)                                                                    \
  (const uint16_t* pSrc, int srcStep, uint16_t** ppDst, RymSize32 roi,                           \
   const uint16_t* pKernel, KSIZE int anchor, int borderType, V borderValue, int divisor,        \
   uint8_t* pBuffer)
#define RYM_ROW_32F(V, KSIZE)                                                                    \
  (const float* pSrc, int srcStep, float** ppDst, float* pWork, RymSize32 roi,                   \
   const float* pTaps, KSIZE int anchor, int borderType, V borderValue)
#define RYM_ROW_KERNEL_K5_16S                                                                    \
  (const int16_t* pSrcRow, int16_t* pDstRow, const uint8_t* pTapBlock, int count)
// A named 8u16s stage: its table row.
#define RYM_ROW8U_STAGE(X, NAME, SIZE, V, STAGE, K, VALUES)                                      \
  X(RymResult, NAME, RYM_ROW_##SIZE(uint8_t, V), RunRow8uStage,                                  \
    RYM_ROW8U_ARGS(Row8uStageId::STAGE, K, VALUES))
// A named low-precision stage: channels, general size or not, kernel size, values.
#define RYM_LOWP_STAGE(X, NAME, SIZE, V, C, GENERAL, K, VALUES)                                  \
  X(RymResult, NAME, RYM_ROW_##SIZE(int16_t, V), RunLowpRowStage,                                \
    (C, GENERAL, pSrc, srcStep, ppDst, pBuffer, roi, pKernel, K, anchor, borderType, VALUES,     \
     divisor))
// A routine whose parameters are those of its canonical routine, in the same order.
#define RYM_ROW_ALIKE(X, NAME, SIZE, S, V, ROUTINE)                                              \
  X(RymResult, NAME, RYM_ROW_##SIZE(S, V), ROUTINE, RYM_ROW_##SIZE##_ARGS)
// The kernel-size parameter and argument of the general forms.
#define RYM_KSIZE_PARAM int kernelSize,

// (result, name, its parameters, the routine it runs, that routine's arguments). A second
// name is listed with its canonical routine as the routine it runs.
#define RYM_ROW_NAMES(X)                                                                         \
  /* 16s */                                                                                      \
  X(RymResult, RowPipeK3_16s_C1R, RYM_ROW_FIXED(int16_t, int16_t), RowStageK3_16s_C1R,           \
    (pSrc, srcStep, ppDst, roi, pKernel, anchor, borderType, borderValue, divisor, pBuffer))     \
  X(RymResult, RowPipeKN_16s_C1R, RYM_ROW_GENERAL(int16_t, int16_t), RowStageKN_16s_C1R,         \
    RYM_ROW_GENERAL_ARGS)                                                                        \
  RYM_ROW_ALIKE(X, RowPipeK3_16s_C3R, FIXED, int16_t, const int16_t*, RowStageK3_16s_C3R)        \
  RYM_ROW_ALIKE(X, RowPipeK5_16s_C3R, FIXED, int16_t, const int16_t*, RowStageK5_16s_C3R)        \
  RYM_ROW_ALIKE(X, RowPipeKN_16s_C3R, GENERAL, int16_t, const int16_t*, RowStageKN_16s_C3R)      \
  /* 16u: the stage's float tap block first */                                                   \
  X(RymResult, RowPipeK3_16u_C1R, RYM_ROW_16U(uint16_t, ), RowStageK3_16u_C1R,                   \
    RYM_ROW_16U_ARGS(3, 1, 4, ))                                                                 \
  X(RymResult, RowPipeK5_16u_C1R, RYM_ROW_16U(uint16_t, ), RowStageK5_16u_C1R,                   \
    RYM_ROW_16U_ARGS(5, 1, 4, ))                                                                 \
  X(RymResult, RowPipeK5_16u_C3R, RYM_ROW_16U(const uint16_t*, ), RowStageK5_16u_C3R,            \
    RYM_ROW_16U_ARGS(5, 3, 8, ))                                                                 \
  X(RymResult, RowPipeKN_16u_C3R, RYM_ROW_16U(const uint16_t*, RYM_KSIZE_PARAM),                 \
    RowStageKN_16u_C3R, RYM_ROW_16U_ARGS(kernelSize, 3, 8, RYM_KSIZE))                           \
  /* 32f */                                                                                      \
  X(RymResult, RowPipeK3_32f_C1R, RYM_ROW_32F(float, ), RowStageK3_32f_C1R,                      \
    RYM_ROW_32F_ARGS())                                                                          \
  X(RymResult, RowPipeK5_32f_C1R, RYM_ROW_32F(float, ), RowStageK5_32f_C1R,                      \
    RYM_ROW_32F_ARGS())                                                                          \
  X(RymResult, RowPipeK3_32f_C3R, RYM_ROW_32F(const float*, ), RowStageK3_32f_C3R,               \
    RYM_ROW_32F_ARGS())                                                                          \
  X(RymResult, RowPipeK5_32f_C3R, RYM_ROW_32F(const float*, ), RowStageK5_32f_C3R,               \
    RYM_ROW_32F_ARGS())                                                                          \
  X(RymResult, RowPipeKN_32f_C3R, RYM_ROW_32F(const float*, RYM_KSIZE_PARAM),                    \
    RowStageKN_32f_C3R, RYM_ROW_32F_ARGS(RYM_KSIZE))                                             \
  /* 8u16s: every stage and per-size driver runs the stage table's row */                        \
  X(RymResult, RowPipeK3_8u16s_C1R, RYM_ROW_FIXED(uint8_t, uint8_t), RunRow8uStage,              \
    RYM_ROW8U_ARGS(Row8uStageId::kK3C1, 3, &borderValue))                                        \
  X(RymResult, RowPipeK5_8u16s_C1R, RYM_ROW_FIXED(uint8_t, uint8_t), RunRow8uStage,              \
    RYM_ROW8U_ARGS(PickRow8uStage(5, roi.width, 1), 5, &borderValue))                            \
  X(RymResult, RowPipeKN_8u16s_C1R, RYM_ROW_GENERAL(uint8_t, uint8_t), RunRow8uStage,            \
    RYM_ROW8U_ARGS(PickRow8uStage(kernelSize, roi.width, 1), kernelSize, &borderValue))          \
  X(RymResult, RowPipeK3_8u16s_C3R, RYM_ROW_FIXED(uint8_t, const uint8_t*), RunRow8uStage,       \
    RYM_ROW8U_ARGS(PickRow8uStage(3, roi.width, 3), 3, borderValue))                             \
  X(RymResult, RowPipeK5_8u16s_C3R, RYM_ROW_FIXED(uint8_t, const uint8_t*), RunRow8uStage,       \
    RYM_ROW8U_ARGS(PickRow8uStage(5, roi.width, 3), 5, borderValue))                             \
  X(RymResult, RowPipeKN_8u16s_C3R, RYM_ROW_GENERAL(uint8_t, const uint8_t*), RunRow8uStage,     \
    RYM_ROW8U_ARGS(PickRow8uStage(kernelSize, roi.width, 3), kernelSize, borderValue))           \
  RYM_ROW8U_STAGE(X, RowStageK3_8u16s_C1R, FIXED, uint8_t, kK3C1, 3, &borderValue)               \
  RYM_ROW8U_STAGE(X, RowStageK5_8u16s_C1R, FIXED, uint8_t, kK5C1, 5, &borderValue)               \
  RYM_ROW8U_STAGE(X, RowStageK5_8u16s_C1R_Narrow, FIXED, uint8_t, kK5C1Narrow, 5,                \
                  &borderValue)                                                                  \
  RYM_ROW8U_STAGE(X, RowStageKN_8u16s_C1R, GENERAL, uint8_t, kKNC1, kernelSize, &borderValue)    \
  RYM_ROW8U_STAGE(X, RowStageKN_8u16s_C1R_Narrow, GENERAL, uint8_t, kKNC1Narrow, kernelSize,     \
                  &borderValue)                                                                  \
  RYM_ROW8U_STAGE(X, RowStageK3_8u16s_C3R, FIXED, const uint8_t*, kK3C3, 3, borderValue)         \
  RYM_ROW8U_STAGE(X, RowStageK3_8u16s_C3R_Narrow, FIXED, const uint8_t*, kK3C3Narrow, 3,         \
                  borderValue)                                                                   \
  RYM_ROW8U_STAGE(X, RowStageK5_8u16s_C3R, FIXED, const uint8_t*, kK5C3, 5, borderValue)         \
  RYM_ROW8U_STAGE(X, RowStageK5_8u16s_C3R_Narrow, FIXED, const uint8_t*, kK5C3Narrow, 5,         \
                  borderValue)                                                                   \
  RYM_ROW8U_STAGE(X, RowStageKN_8u16s_C3R, GENERAL, const uint8_t*, kKNC3, kernelSize,           \
                  borderValue)                                                                   \
  RYM_ROW8U_STAGE(X, RowStageKN_8u16s_C3R_Narrow, GENERAL, const uint8_t*, kKNC3Narrow,          \
                  kernelSize, borderValue)                                                       \
  /* low precision */                                                                            \
  RYM_LOWP_STAGE(X, RowStageK3_Low_16s_C1R, FIXED, int16_t, 1, false, 3, &borderValue)           \
  RYM_LOWP_STAGE(X, RowStageK5_Low_16s_C1R, FIXED, int16_t, 1, false, 5, &borderValue)           \
  RYM_LOWP_STAGE(X, RowStageKN_Low_16s_C1R, GENERAL, int16_t, 1, true, kernelSize,               \
                 &borderValue)                                                                   \
  RYM_LOWP_STAGE(X, RowStageK3_Low_16s_C3R, FIXED, const int16_t*, 3, false, 3, borderValue)     \
  RYM_LOWP_STAGE(X, RowStageK5_Low_16s_C3R, FIXED, const int16_t*, 3, false, 5, borderValue)     \
  RYM_LOWP_STAGE(X, RowStageKN_Low_16s_C3R, GENERAL, const int16_t*, 3, true, kernelSize,        \
                 borderValue)                                                                    \
  RYM_ROW_ALIKE(X, RowPipeK3_Low_16s_C1R, FIXED, int16_t, int16_t, RowStageK3_Low_16s_C1R)       \
  RYM_ROW_ALIKE(X, RowPipeKN_Low_16s_C1R, GENERAL, int16_t, int16_t, RowStageKN_Low_16s_C1R)     \
  RYM_ROW_ALIKE(X, RowPipeK3_Low_16s_C3R, FIXED, int16_t, const int16_t*, RowStageK3_Low_16s_C3R) \
  RYM_ROW_ALIKE(X, RowPipeK5_Low_16s_C3R, FIXED, int16_t, const int16_t*, RowStageK5_Low_16s_C3R) \
  RYM_ROW_ALIKE(X, RowPipeKN_Low_16s_C3R, GENERAL, int16_t, const int16_t*,                      \
                RowStageKN_Low_16s_C3R)                                                          \
  X(int64_t, RowKernelSym5Div16_Low_16s,                                                         \
    (const int16_t* pSrc, int16_t** ppDst, int64_t count, int64_t height, int64_t srcGap,        \
     const int16_t* pTaps, int64_t streaming),                                                   \
    RowFilterK5SymReplicate_Low_16s_C1R,                                                         \
    (pSrc, ppDst, count, height, srcGap, pTaps, streaming))                                      \
  /* second names of the narrow 16s five-tap interior kernels */                                 \
  X(void, RowKernelK5Int_16s, RYM_ROW_KERNEL_K5_16S, RowKernelK5IntSum_16s_C1R,                  \
    RYM_ROW_KERNEL_K5_16S_ARGS)                                                                  \
  X(void, RowKernelK5Float_16s, RYM_ROW_KERNEL_K5_16S, RowKernelK5Float_16s_C1R,                 \
    RYM_ROW_KERNEL_K5_16S_ARGS)                                                                  \
  X(void, RowKernelK5FloatSym_16s, RYM_ROW_KERNEL_K5_16S, RowKernelK5FloatSym_16s_C1R,           \
    RYM_ROW_KERNEL_K5_16S_ARGS)


// The per-type drivers (srcStep in bytes): the per-size driver of the kernel size, with the
// step in elements. Parameters: S source, D destination, P tap and V border value(s).
#define RYM_ROW_TYPE(S, D, P, V)                                                                 \
  (const S* pSrc, int srcStep, D** ppDst, RymSize32 roi, const P* pKernel, int kernelSize,       \
   int anchor, int borderType, V borderValue, int divisor, uint8_t* pBuffer)
#define RYM_ROW_TYPE_32F(V)                                                                      \
  (const float* pSrc, int srcStep, float** ppDst, RymSize32 roi, const float* pTaps,             \
   int kernelSize, int anchor, int borderType, V borderValue, float* pWork)

// (name, parameters, the per-size drivers' arguments, the drivers of sizes 3, 5 and others).
#define RYM_ROW_PER_TYPE(X)                                                                      \
  X(RowPipe_16s_C1R, RYM_ROW_TYPE(int16_t, int16_t, int16_t, int16_t),                           \
    RYM_BY_SIZE_BUFFER_FIRST, RowPipeK3_16s_C1R, RowPipeK5_16s_C1R, RowPipeKN_16s_C1R)           \
  X(RowPipe_16s_C3R, RYM_ROW_TYPE(int16_t, int16_t, int16_t, const int16_t*),                    \
    RYM_BY_SIZE_BUFFER_FIRST, RowPipeK3_16s_C3R, RowPipeK5_16s_C3R, RowPipeKN_16s_C3R)           \
  X(RowPipe_16u_C1R, RYM_ROW_TYPE(uint16_t, uint16_t, uint16_t, uint16_t),                       \
    RYM_BY_SIZE_BUFFER_LAST, RowPipeK3_16u_C1R, RowPipeK5_16u_C1R, RowPipeKN_16u_C1R)            \
  X(RowPipe_16u_C3R, RYM_ROW_TYPE(uint16_t, uint16_t, uint16_t, const uint16_t*),                \
    RYM_BY_SIZE_BUFFER_LAST, RowPipeK3_16u_C3R, RowPipeK5_16u_C3R, RowPipeKN_16u_C3R)            \
  X(RowPipe_32f_C1R, RYM_ROW_TYPE_32F(float), RYM_BY_SIZE_32F, RowPipeK3_32f_C1R,                \
    RowPipeK5_32f_C1R, RowPipeKN_32f_C1R)                                                        \
  X(RowPipe_32f_C3R, RYM_ROW_TYPE_32F(const float*), RYM_BY_SIZE_32F, RowPipeK3_32f_C3R,         \
    RowPipeK5_32f_C3R, RowPipeKN_32f_C3R)                                                        \
  X(RowPipe_Low_16s_C1R, RYM_ROW_TYPE(int16_t, int16_t, int16_t, int16_t),                       \
    RYM_BY_SIZE_BUFFER_FIRST, RowPipeK3_Low_16s_C1R, RowPipeK5_Low_16s_C1R,                      \
    RowPipeKN_Low_16s_C1R)                                                                       \
  X(RowPipe_Low_16s_C3R, RYM_ROW_TYPE(int16_t, int16_t, int16_t, const int16_t*),                \
    RYM_BY_SIZE_BUFFER_FIRST, RowPipeK3_Low_16s_C3R, RowPipeK5_Low_16s_C3R,                      \
    RowPipeKN_Low_16s_C3R)


namespace rym {
#define RYM_ROW_DECLARE(R, NAME, PARAMS, ROUTINE, ARGS) R NAME PARAMS;
RYM_ROW_NAMES(RYM_ROW_DECLARE)
#undef RYM_ROW_DECLARE
#define RYM_ROW_DECLARE_BY_SIZE(NAME, PARAMS, ARGS, K3, K5, KN) RymResult NAME PARAMS;
RYM_ROW_PER_TYPE(RYM_ROW_DECLARE_BY_SIZE)
#undef RYM_ROW_DECLARE_BY_SIZE
}  // namespace rym
