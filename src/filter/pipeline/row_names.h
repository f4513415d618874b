// The row routines that only route a call: every per-type and per-size driver that is a thin
// wrapper over the stage its kernel size, width and channels pick in its family's stage
// table, every named stage over a family's one stage routine, and each second name beside
// its canonical routine. They are declared here from the tables row_names.cc defines them
// from; the routines with work of their own are declared in row_stages.h, rows8u.h and
// lowp_row.h.
#pragma once

#include <cstdint>

#include "rymcv.h"


// Parameter lists: the 16-bit-result drivers (S source element, V border value or values),
// the 16u drivers and the 32f drivers (D their row table), in a fixed-size and a general form.
#define RYM_ROW_FIXED(S, V)                                                                      \
  (const S* pSrc, int srcStep, int16_t** ppDst, uint8_t* pBuffer, RymSize32 roi,                 \
   const int16_t* pKernel, int anchor, int borderType, V borderValue, int divisor)
#define RYM_ROW_GENERAL(S, V)                                                                    \
  (const S* pSrc, int srcStep, int16_t** ppDst, uint8_t* pBuffer, RymSize32 roi,                 \
   const int16_t* pKernel, int kernelSize, int anchor, int borderType, V borderValue,            \
   int divisor)
#define RYM_ROW_16U_FIXED(V)                                                                     \
  (const uint16_t* pSrc, int srcStep, uint16_t** ppDst, RymSize32 roi, const uint16_t* pKernel,  \
   int anchor, int borderType, V borderValue, int divisor, uint8_t* pBuffer)
#define RYM_ROW_16U_GENERAL(V)                                                                   \
  (const uint16_t* pSrc, int srcStep, uint16_t** ppDst, RymSize32 roi, const uint16_t* pKernel,  \
   int kernelSize, int anchor, int borderType, V borderValue, int divisor, uint8_t* pBuffer)
#define RYM_ROW_32F_FIXED(D, V)                                                                  \
  (const float* pSrc, int srcStep, D ppDst, float* pWork, RymSize32 roi, const float* pTaps,     \
   int anchor, int borderType, V borderValue)
#define RYM_ROW_32F_GENERAL(D, V)                                                                \
  (const float* pSrc, int srcStep, D ppDst, float* pWork, RymSize32 roi, const float* pTaps,     \
   int kernelSize, int anchor, int borderType, V borderValue)
#define RYM_ROW_KERNEL_K5_16S                                                                    \
  (const int16_t* pSrcRow, int16_t* pDstRow, const uint8_t* pTapBlock, int count)
// A named 8u16s stage: its table row.
#define RYM_ROW8U_STAGE(X, NAME, SIZE, V, STAGE, K, VALUES)                                      \
  X(RymResult, NAME, RYM_ROW_##SIZE(uint8_t, V), RunRow8uStage,                                  \
    RYM_ROW8U_ARGS(Row8uStageId::STAGE, K, VALUES))
// A named low-precision stage, and a low-precision per-size driver (its stage picked).
#define RYM_LOWP_STAGE(X, NAME, SIZE, V, STAGE, K, VALUES)                                       \
  X(RymResult, NAME, RYM_ROW_##SIZE(int16_t, V), RunLowpRowStage,                                \
    RYM_ROW_STAGE_ARGS(LowpStageId::STAGE, pKernel, K, VALUES))
#define RYM_LOWP_PIPE(X, NAME, SIZE, V, K, C, VALUES)                                            \
  X(RymResult, NAME, RYM_ROW_##SIZE(int16_t, V), RunLowpRowStage,                                \
    RYM_ROW_STAGE_ARGS(PickLowpStage(K, roi.width, C), pKernel, K, VALUES))
// The 16s, 16u and 32f per-type drivers, per-size drivers (their stage picked by kernel size, width
// and channels) and named stages: name, the parameter form, the border value(s), stage, K,
// values.
#define RYM_ROW16_TYPE(X, NAME, T, V, ROUTINE, PICK, C, VALUES)                                  \
  X(RymResult, NAME, RYM_ROW_TYPE(T, T, T, V), ROUTINE,                                          \
    RYM_ROW_BYTES_ARGS(PICK(kernelSize, roi.width, C), pKernel, VALUES))
#define RYM_ROW32F_PIPE(X, NAME, SIZE, V, K, C, VALUES)                                          \
  X(RymResult, NAME, RYM_ROW_32F_##SIZE(float**, V), RunRowStage,                                \
    RYM_ROW32F_ARGS(PickRow32fStage(K, roi.width, C), K, VALUES))
#define RYM_ROW32F_STAGE(X, NAME, SIZE, V, STAGE, K, VALUES)                                     \
  X(int, NAME, RYM_ROW_32F_##SIZE(float* const*, V), RunRowStage,                                \
    RYM_ROW32F_ARGS(Row32fStageId::STAGE, K, VALUES))
#define RYM_ROW16S_PIPE(X, NAME, SIZE, V, K, C, VALUES)                                          \
  X(RymResult, NAME, RYM_ROW_##SIZE(int16_t, V), RunRowStage,                                    \
    RYM_ROW_STAGE_ARGS(PickRow16sStage(K, roi.width, C), pKernel, K, VALUES))
#define RYM_ROW16S_STAGE(X, NAME, KSIZE, V, STAGE, K, VALUES)                                    \
  X(int, NAME,                                                                                   \
    (const int16_t* pSrc, int srcStep, int16_t* const* ppDst, uint8_t* pBuffer, RymSize32 roi,   \
     const int16_t* pKernel, KSIZE int anchor, int borderType, V borderValue, int divisor),      \
    RunRowStage, RYM_ROW_STAGE_ARGS(Row16sStageId::STAGE, pKernel, K, VALUES))
#define RYM_ROW16U_PIPE(X, NAME, SIZE, V, K, C, VALUES)                                          \
  X(RymResult, NAME, RYM_ROW_16U_##SIZE(V), RowPipe16u,                                          \
    RYM_ROW_STAGE_ARGS(PickRow16uStage(K, roi.width, C), pKernel, K, VALUES))
#define RYM_ROW8U_PIPE(X, NAME, SIZE, V, K, C, VALUES)                                           \
  X(RymResult, NAME, RYM_ROW_##SIZE(uint8_t, V), RunRow8uStage,                                  \
    RYM_ROW8U_ARGS(PickRow8uStage(K, roi.width, C), K, VALUES))
// The per-size drivers of a family (t: 16s, 16u, 32f, 8u16s; V: its border value type),
// sizes 3, 5 and general, one channel then three; PIPE(X, name, size form, value type, K,
// channels, values) makes one.
#define RYM_ROW_PIPES(X, PIPE, t, V)                                                             \
  PIPE(X, RowPipeK3_##t##_C1R, FIXED, V, 3, 1, &borderValue)                                     \
  PIPE(X, RowPipeK5_##t##_C1R, FIXED, V, 5, 1, &borderValue)                                     \
  PIPE(X, RowPipeKN_##t##_C1R, GENERAL, V, kernelSize, 1, &borderValue)                          \
  PIPE(X, RowPipeK3_##t##_C3R, FIXED, const V*, 3, 3, borderValue)                               \
  PIPE(X, RowPipeK5_##t##_C3R, FIXED, const V*, 5, 3, borderValue)                               \
  PIPE(X, RowPipeKN_##t##_C3R, GENERAL, const V*, kernelSize, 3, borderValue)
#define RYM_ROW16U_STAGE(X, NAME, KSIZE, V, STAGE, K, VALUES)                                    \
  X(int, NAME,                                                                                   \
    (const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst, RymSize32 roi,                   \
     const float* pTaps, KSIZE int anchor, int borderType, V borderValue, int divisor,           \
     uint8_t* pBuffer),                                                                          \
    RunRowStage, RYM_ROW_STAGE_ARGS(Row16uStageId::STAGE, pTaps, K, VALUES))
// The kernel-size parameter and argument of the general forms.
#define RYM_KSIZE_PARAM int kernelSize,

// (result, name, its parameters, the routine it runs, that routine's arguments). A second
// name is listed with its canonical routine as the routine it runs.
#define RYM_ROW_NAMES(X)                                                                         \
  /* 16s: every per-type driver, per-size driver and stage runs the stage table's row */         \
  RYM_ROW16_TYPE(X, RowPipe_16s_C1R, int16_t, int16_t, RunRowStage, PickRow16sStage, 1,          \
                 &borderValue)                                                                   \
  RYM_ROW16_TYPE(X, RowPipe_16s_C3R, int16_t, const int16_t*, RunRowStage, PickRow16sStage,      \
                 3, borderValue)                                                                 \
  RYM_ROW_PIPES(X, RYM_ROW16S_PIPE, 16s, int16_t)                                                \
  X(int, RowStageK3_16s_C1R,                                                                     \
    (const int16_t* pSrc, int srcStep, int16_t* const* ppDst, RymSize32 roi,                     \
     const int16_t* pKernel, int anchor, int borderType, int16_t borderValue, int divisor,       \
     uint8_t* pBuffer),                                                                          \
    RunRowStage, RYM_ROW_STAGE_ARGS(Row16sStageId::kK3C1, pKernel, 3, &borderValue))             \
  RYM_ROW16S_STAGE(X, RowStageK5_16s_C1R, , int16_t, kK5C1, 5, &borderValue)                     \
  RYM_ROW16S_STAGE(X, RowStageKN_16s_C1R, RYM_KSIZE_PARAM, int16_t, kKNC1, kernelSize,           \
                   &borderValue)                                                                 \
  RYM_ROW16S_STAGE(X, RowStageK3_16s_C3R, , const int16_t*, kK3C3, 3, borderValue)               \
  RYM_ROW16S_STAGE(X, RowStageK5_16s_C3R, , const int16_t*, kK5C3, 5, borderValue)               \
  RYM_ROW16S_STAGE(X, RowStageKN_16s_C3R, RYM_KSIZE_PARAM, const int16_t*, kKNC3, kernelSize,    \
                   borderValue)                                                                  \
  /* 16u: the per-size drivers write the stage's float tap block first */                        \
  RYM_ROW16_TYPE(X, RowPipe_16u_C1R, uint16_t, uint16_t, RowPipe16u, PickRow16uStage, 1,         \
                 &borderValue)                                                                   \
  RYM_ROW16_TYPE(X, RowPipe_16u_C3R, uint16_t, const uint16_t*, RowPipe16u, PickRow16uStage,     \
                 3, borderValue)                                                                 \
  RYM_ROW_PIPES(X, RYM_ROW16U_PIPE, 16u, uint16_t)                                               \
  RYM_ROW16U_STAGE(X, RowStageK3_16u_C1R, , uint16_t, kK3C1, 3, &borderValue)                    \
  RYM_ROW16U_STAGE(X, RowStageK5_16u_C1R, , uint16_t, kK5C1, 5, &borderValue)                    \
  RYM_ROW16U_STAGE(X, RowStageK3_16u_C3R, , const uint16_t*, kK3C3, 3, borderValue)              \
  RYM_ROW16U_STAGE(X, RowStageK3_16u_C3R_Narrow, , const uint16_t*, kK3C3Narrow, 3,              \
                   borderValue)                                                                  \
  RYM_ROW16U_STAGE(X, RowStageK5_16u_C3R, , const uint16_t*, kK5C3, 5, borderValue)              \
  RYM_ROW16U_STAGE(X, RowStageKN_16u_C3R, RYM_KSIZE_PARAM, const uint16_t*, kKNC3, kernelSize,   \
                   borderValue)                                                                  \
  /* 32f */                                                                                      \
  X(RymResult, RowPipe_32f_C1R, RYM_ROW_TYPE_32F(float), RunRowStage,                            \
    RYM_ROW32F_BYTES_ARGS(PickRow32fStage(kernelSize, roi.width, 1), &borderValue))              \
  X(RymResult, RowPipe_32f_C3R, RYM_ROW_TYPE_32F(const float*), RunRowStage,                     \
    RYM_ROW32F_BYTES_ARGS(PickRow32fStage(kernelSize, roi.width, 3), borderValue))               \
  RYM_ROW_PIPES(X, RYM_ROW32F_PIPE, 32f, float)                                                  \
  RYM_ROW32F_STAGE(X, RowStageK3_32f_C1R, FIXED, float, kK3C1, 3, &borderValue)                  \
  RYM_ROW32F_STAGE(X, RowStageK5_32f_C1R, FIXED, float, kK5C1, 5, &borderValue)                  \
  RYM_ROW32F_STAGE(X, RowStageK3_32f_C3R, FIXED, const float*, kK3C3, 3, borderValue)            \
  RYM_ROW32F_STAGE(X, RowStageK5_32f_C3R, FIXED, const float*, kK5C3, 5, borderValue)            \
  RYM_ROW32F_STAGE(X, RowStageKN_32f_C3R, GENERAL, const float*, kKNC3, kernelSize, borderValue) \
  /* 8u16s: every stage and per-size driver runs the stage table's row */                        \
  RYM_ROW_PIPES(X, RYM_ROW8U_PIPE, 8u16s, uint8_t)                                               \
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
  /* low precision: every driver and stage runs the stage table's row */                        \
  RYM_ROW16_TYPE(X, RowPipe_Low_16s_C1R, int16_t, int16_t, RunLowpRowStage, PickLowpStage, 1,    \
                 &borderValue)                                                                   \
  RYM_ROW16_TYPE(X, RowPipe_Low_16s_C3R, int16_t, const int16_t*, RunLowpRowStage,              \
                 PickLowpStage, 3, borderValue)                                                  \
  RYM_ROW_PIPES(X, RYM_LOWP_PIPE, Low_16s, int16_t)                                              \
  RYM_LOWP_STAGE(X, RowStageK3_Low_16s_C1R, FIXED, int16_t, kK3C1, 3, &borderValue)              \
  RYM_LOWP_STAGE(X, RowStageK5_Low_16s_C1R, FIXED, int16_t, kK5C1, 5, &borderValue)              \
  RYM_LOWP_STAGE(X, RowStageKN_Low_16s_C1R, GENERAL, int16_t, kKNC1, kernelSize, &borderValue)   \
  RYM_LOWP_STAGE(X, RowStageK3_Low_16s_C3R, FIXED, const int16_t*, kK3C3, 3, borderValue)        \
  RYM_LOWP_STAGE(X, RowStageK5_Low_16s_C3R, FIXED, const int16_t*, kK5C3, 5, borderValue)        \
  RYM_LOWP_STAGE(X, RowStageKN_Low_16s_C3R, GENERAL, const int16_t*, kKNC3, kernelSize,          \
                 borderValue)                                                                    \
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


// The per-type drivers (srcStep in bytes), their parameters: S source, D destination, P tap
// and V border value(s).
#define RYM_ROW_TYPE(S, D, P, V)                                                                 \
  (const S* pSrc, int srcStep, D** ppDst, RymSize32 roi, const P* pKernel, int kernelSize,       \
   int anchor, int borderType, V borderValue, int divisor, uint8_t* pBuffer)
#define RYM_ROW_TYPE_32F(V)                                                                      \
  (const float* pSrc, int srcStep, float** ppDst, RymSize32 roi, const float* pTaps,             \
   int kernelSize, int anchor, int borderType, V borderValue, float* pWork)

namespace rym {
#define RYM_ROW_DECLARE(R, NAME, PARAMS, ROUTINE, ARGS) R NAME PARAMS;
RYM_ROW_NAMES(RYM_ROW_DECLARE)
#undef RYM_ROW_DECLARE
}  // namespace rym
