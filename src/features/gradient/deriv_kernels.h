// Row, column and whole-image kernels of the 32f derivative filters, the row forms of the
// gradient-vector kernels and the 8u rows, each dispatched per target. None checks its
// arguments or reports a status.
//
// Names. The ring kernels go by one convention: "Diff" is right minus left, "DiffNeg" left
// minus right; a "ReadAhead" twin gives the values of its exact kernel and is the one a filter
// hands rows whose following memory is readable (here it reads no further than the exact
// kernel, so either may take any row). Other names for the same kernels:
//
//   other name                         kernel here
//   DerivRowDiff3_32f (left - right)   DerivRowDiffNeg3ReadAhead_32f
//   DerivRowDiff3LastRow_32f           DerivRowDiffNeg3_32f
//   DerivRowDiff5_32f (left - right)   DerivRowDiffNeg5ReadAhead_32f
//   DerivRowDiff5LastRow_32f           DerivRowDiffNeg5_32f
//   DerivRowDiffRev3_32f               DerivRowDiff3ReadAhead_32f
//   DerivRowDiffRev3LastRow_32f        DerivRowDiff3_32f
//   DerivRowDiffRev5_32f               DerivRowDiff5ReadAhead_32f
//   DerivRowDiffRev5LastRow_32f        DerivRowDiff5_32f
//   DerivRowSmooth3_32f (read-ahead)   DerivRowSmooth3ReadAhead_32f
//   DerivRowSmooth3LastRow_32f         DerivRowSmooth3_32f
//   DerivRowSmooth5_32f (read-ahead)   DerivRowSmooth5ReadAhead_32f
//   DerivRowSmooth5LastRow_32f         DerivRowSmooth5_32f
//   DerivRowSmoothScharr_32f           DerivRowScharrReadAhead_32f
//   DerivRowSmoothScharrLastRow_32f    DerivRowScharr_32f
//   DerivColSmoothScharrNeg_32f        DerivColScharrNeg_32f
//   DerivRowDiff3Border_32f            DerivRowDiffNeg3Border_32f
//   DerivRowDiff5Border_32f            DerivRowDiffNeg5Border_32f
//   DerivRowDiffRev3Border_32f         DerivRowDiff3Border_32f
//   DerivRowDiffRev5Border_32f         DerivRowDiff5Border_32f
//   DerivRowSmoothScharrBorder_32f     DerivRowScharrBorder_32f
//   SobelX3x3InMemory_32f              SobelXDirect3x3_32f_C1R
//   SobelX5x5InMemory_32f              SobelXDirect5x5_32f_C1R
//   SobelY3x3InMemory_32f              SobelYDirect3x3_32f_C1R
//   SobelY5x5InMemory_32f              SobelYDirect5x5_32f_C1R
//   ScharrX3x3InMemory_32f             ScharrXDirect_32f_C1R
//   ScharrY3x3InMemory_32f             ScharrYDirect_32f_C1R
#pragma once

#include <cstdint>

#include "features/gradient/deriv8u_formulas.h"
#include "rymcv.h"

namespace rym {

// Formula tables: id, formula (deriv_formulas.inc).
#define RYM_DERIV_ROW_FORMS(X) \
  X(kDiffNeg3, RowDiffNeg3)    \
  X(kDiff3, RowDiff3)          \
  X(kDiff5, RowDiff5)          \
  X(kDiffNeg5, RowDiffNeg5)    \
  X(kSmooth3, RowSmooth3)      \
  X(kSmooth5, RowSmooth5)      \
  X(kScharr, RowScharr)        \
  X(kScharrSmall, RowScharrSmall)
#define RYM_DERIV_COL_FORMS(X)  \
  X(kSmooth3, ColSmooth3)       \
  X(kSmooth5, ColSmooth5)       \
  X(kDiff3, ColDiff3)           \
  X(kDiff5, ColDiff5)           \
  X(kScharrNeg, ColScharrNeg)   \
  X(kScharrSmall, ColScharrSmall)
#define RYM_DERIV_DIRECT_FORMS(X)     \
  X(kSobelX3, DirectSobelX3)          \
  X(kSobelX5, DirectSobelX5)          \
  X(kSobelY3, DirectSobelY3)          \
  X(kSobelY5, DirectSobelY5)          \
  X(kScharrX, DirectScharrX)          \
  X(kScharrY, DirectScharrY)          \
  X(kSobelXNeg3, DirectSobelXNeg3)    \
  X(kSobelXNeg5, DirectSobelXNeg5)
#define RYM_GRADIENT_FORMS(X) \
  X(kScharr, GradScharr)      \
  X(kSobel3, GradSobel3)      \
  X(kSobel5, GradSobel5)

#define RYM_FORM_ID(id, F) id,
enum class DerivRowForm : int32_t { RYM_DERIV_ROW_FORMS(RYM_FORM_ID) };
enum class DerivColForm : int32_t { RYM_DERIV_COL_FORMS(RYM_FORM_ID) };
enum class DerivDirectForm : int32_t { RYM_DERIV_DIRECT_FORMS(RYM_FORM_ID) };
enum class GradientForm : int32_t { RYM_GRADIENT_FORMS(RYM_FORM_ID) };
#undef RYM_FORM_ID

// Dispatched bodies (one dispatch per row or per image). Row forms write exactly n outputs
// from p[-r] .. p[n-1+r]; column forms n outputs from ring elements 0 .. n-1; direct forms
// W outputs per row from rows -r .. H-1+r, columns -r .. W-1+r (steps in bytes); gradient
// rows: n outputs of each plane wanted, from rows[0..4] = source rows y-2 .. y+2 at column 0.
void DerivRowRun(DerivRowForm form, const float* p, float* out, int64_t n);
// `stream`: vector stores that bypass the caches (the caller fences after the image).
void DerivColRun(DerivColForm form, const float* const* ring, float* dst, int64_t n, bool stream = false);
void DerivDirectRun(DerivDirectForm form, const float* src, int64_t srcStep, float* dst, int64_t dstStep,
                    int64_t width, int64_t height, bool stream = false);
// True when an output of `bytes` is better written past the caches: beyond an eighth of the
// largest cache (a failed query keeps ordinary stores).
bool StreamsOutput(int64_t bytes);
// Outputs of one gradient row, each null when not wanted; `l1` picks |dx| + |dy| over
// sqrt(dx^2 + dy^2), `stream` stores past the caches (the caller fences after the image).
struct GradientRowOut {
  float* dx;
  float* dy;
  float* mag;
  float* angle;
  bool l1;
  bool stream;
};
void GradientRowRun(GradientForm form, const float* const* rows, const GradientRowOut& out, int64_t n);

// Named ring row kernels: n outputs, then +0 up to the next multiple of 8 (the ring rows
// hold whole groups of 8). The exact kernel and its read-ahead twin: name, form.
#define RYM_DERIV_ROW_KERNELS(X)                                    \
  X(DerivRowDiffNeg3_32f, kDiffNeg3)                                \
  X(DerivRowDiffNeg3ReadAhead_32f, kDiffNeg3)                       \
  X(DerivRowDiff3_32f, kDiff3)                                      \
  X(DerivRowDiff3ReadAhead_32f, kDiff3)                             \
  X(DerivRowDiff5_32f, kDiff5)                                      \
  X(DerivRowDiff5ReadAhead_32f, kDiff5)                             \
  X(DerivRowDiffNeg5_32f, kDiffNeg5)                                \
  X(DerivRowDiffNeg5ReadAhead_32f, kDiffNeg5)                       \
  X(DerivRowSmooth3_32f, kSmooth3)                                  \
  X(DerivRowSmooth3ReadAhead_32f, kSmooth3)                         \
  X(DerivRowSmooth5_32f, kSmooth5)                                  \
  X(DerivRowSmooth5ReadAhead_32f, kSmooth5)                         \
  X(DerivRowScharr_32f, kScharr)                                    \
  X(DerivRowScharrReadAhead_32f, kScharr)
#define RYM_DERIV_DECLARE_ROW(name, form) void name(const float* src, float* dst, int32_t n);
RYM_DERIV_ROW_KERNELS(RYM_DERIV_DECLARE_ROW)
#undef RYM_DERIV_DECLARE_ROW

// Named column kernels: exactly n outputs into a destination row.
#define RYM_DERIV_COL_KERNELS(X)          \
  X(DerivColSmooth3_32f, kSmooth3)        \
  X(DerivColSmooth5_32f, kSmooth5)        \
  X(DerivColDiff3_32f, kDiff3)            \
  X(DerivColDiff5_32f, kDiff5)            \
  X(DerivColScharrNeg_32f, kScharrNeg)
#define RYM_DERIV_DECLARE_COL(name, form) void name(const float* const* ring, float* dst, int32_t n);
RYM_DERIV_COL_KERNELS(RYM_DERIV_DECLARE_COL)
#undef RYM_DERIV_DECLARE_COL
// The first n (1 .. 16) outputs of the five-row smoothing.
void DerivColSmooth5Part_32f(const float* r0, const float* r1, const float* r2, const float* r3,
                             const float* r4, float* dst, int32_t n);

// Named whole-image kernels (every side in memory, source and destination apart).
#define RYM_DERIV_DIRECT_KERNELS(X)            \
  X(SobelXDirect3x3_32f_C1R, kSobelX3)         \
  X(SobelXDirect5x5_32f_C1R, kSobelX5)         \
  X(SobelYDirect3x3_32f_C1R, kSobelY3)         \
  X(SobelYDirect5x5_32f_C1R, kSobelY5)         \
  X(ScharrXDirect_32f_C1R, kScharrX)           \
  X(ScharrYDirect_32f_C1R, kScharrY)           \
  X(SobelXNeg3x3InMemory_32f, kSobelXNeg3)     \
  X(SobelXNeg5x5InMemory_32f, kSobelXNeg5)
#define RYM_DERIV_DECLARE_DIRECT(name, form) \
  void name(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roiSize);
RYM_DERIV_DIRECT_KERNELS(RYM_DERIV_DECLARE_DIRECT)
#undef RYM_DERIV_DECLARE_DIRECT
// Up to 16 outputs of the 5x5 kernels by their direct (twenty-tap) form: src at column x-2 of
// row y-2, dst at output x.
void SobelXDirect5x5Part_32f(const float* src, int32_t srcStep, float* dst, int32_t n);
void SobelYDirect5x5Part_32f(const float* src, int32_t srcStep, float* dst, int32_t n);
// Up to 16 outputs of the left-minus-right 5x5 whole-image kernel: src at column x of row y.
void SobelXNeg5x5InMemoryBlock_32f(const float* src, int32_t srcStep, float* dst, int32_t n);


// ---- 8u sources ----
// Every output row of an 8u-to-16s derivative call, dispatched once per call
// (deriv8u_dispatch.cc).
void Deriv8uRows(Deriv8uForm form, const Deriv8uFrame& frame);
// One output row of a Deriv8uRowWindow.
void Deriv8uRowParts(Deriv8uForm form, const Deriv8uRowWindow& window);
// One row of the 8u 5x5 Sobel gradient: dx left minus right, dy below minus above, from the
// source row p (two rows above and below and two columns beyond each end readable)
// (sobel5_rows8u_dispatch.cc).
void SobelRows5x5_8u16s(const uint8_t* p, int64_t step, int16_t* dx, int16_t* dy, int64_t w);

}  // namespace rym
