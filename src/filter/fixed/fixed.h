// Fixed-kernel filters, 32f side: the row stages (drivers and hand-tuned row passes), the
// column stages, the fused 3x3 cross-derivative driver, the 32f Laplacian driver, and the
// kernels of the set that no operation selects. The front ends that check arguments and
// size work buffers call these; nothing here checks its arguments.
//
// Row passes: a call filters `rows` rows of L = n + r pixels (r = 1 for three taps, 2 for
// five); source row i + 1 starts L elements plus `gap` bytes after row i; output row i is
// dstRows[i]. The pixels beyond the row ends come from the member's rule (suffix Const,
// Repl, Wrap, Mirror, MirrorRepeat); the 32f passes read them from memory instead on a side
// whose flag (0x40 left, 0x80 right) the border code carries. Any alignment is accepted.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// ---- Kernel kinds and border rules of the fixed-tap row passes ------------------------------
#define RYM_FIXED_KINDS3_32F(X) X(DiffNeg3) X(Box3) X(Diff3) X(Scharr3) X(Smooth3) X(Second3)
#define RYM_FIXED_KINDS3_8U(X) X(Box3) X(Scharr3) X(DiffNeg3) X(Smooth3) X(Second3)
#define RYM_FIXED_KINDS5(X) X(DiffNeg5) X(Second5) X(Smooth5) X(Box5)
// (kind, rule suffix, rule number)
#define RYM_FIXED_RULES3(X, K) X(K, Const, 0) X(K, Repl, 1) X(K, Wrap, 2) X(K, Mirror, 3)
#define RYM_FIXED_RULES5(X, K) RYM_FIXED_RULES3(X, K) X(K, MirrorRepeat, 4)

// Table entry of a five-entry border-rule table: the low nibble when it is 1 to 4, else 0.
inline int RowPassEntry(int64_t border) {
  const int rule = int(border & 0xF);
  return rule >= 1 && rule <= 4 ? rule : 0;
}

// ---- Hand-tuned 32f row passes ----------------------------------------------------------------
// The parameter lists of the row-pass shapes, stated once for the function types, the
// declarations here and the definitions beside the passes.
#define RYM_FIXED_ROW32F_PARAMS \
  const float* src, float** dstRows, int64_t n, int64_t rows, int64_t gap, const float* pValue, int64_t border
// Second output row (8 x centre) at dstRows[i] + offset bytes.
#define RYM_FIXED_PAIR32F_PARAMS                                                                      \
  const float* src, float** dstRows, int64_t n, int64_t rows, int64_t gap, int64_t offset, const float* pValue, \
      int64_t border
// Fused 3x3 cross derivative over srcRows source rows (srcRows - 1 output rows).
#define RYM_FIXED_CROSS32F_PARAMS                                                                   \
  const float* src, float* pDst, float** ring, int64_t n, int64_t srcRows, int64_t srcGap, int64_t dstGap, \
      int64_t inCache, const float* pValue, int64_t border
using FixedRowPassFn = void (*)(RYM_FIXED_ROW32F_PARAMS);
using FixedRowPairPassFn = void (*)(RYM_FIXED_PAIR32F_PARAMS);
using FixedCrossPassFn = void (*)(RYM_FIXED_CROSS32F_PARAMS);

#define RYM_FIXED_ROW32F_DECL(K, RULE, NUM) void FixedRow##K##RULE##_32f_C1R(RYM_FIXED_ROW32F_PARAMS);
#define RYM_FIXED_ROW32F_DECL3(K) RYM_FIXED_RULES3(RYM_FIXED_ROW32F_DECL, K)
#define RYM_FIXED_ROW32F_DECL5(K) RYM_FIXED_RULES5(RYM_FIXED_ROW32F_DECL, K)
RYM_FIXED_KINDS3_32F(RYM_FIXED_ROW32F_DECL3)
RYM_FIXED_KINDS5(RYM_FIXED_ROW32F_DECL5)

#define RYM_FIXED_PAIR32F_DECL(K, RULE, NUM) void FixedRow##K##RULE##_32f_C1R(RYM_FIXED_PAIR32F_PARAMS);
RYM_FIXED_RULES3(RYM_FIXED_PAIR32F_DECL, NeighbourCentre3)

#define RYM_FIXED_CROSS32F_DECL(K, RULE, NUM) void FixedCross##K##RULE##_32f_C1R(RYM_FIXED_CROSS32F_PARAMS);
RYM_FIXED_RULES3(RYM_FIXED_CROSS32F_DECL, DiffNeg3)

// The five-entry tables of row modes 0 to 6 and of the fused cross pass.
extern const FixedRowPassFn kFixedRowPasses32f[6][5];
extern const FixedRowPairPassFn kFixedRowPairPasses32f[5];
extern const FixedCrossPassFn kFixedCrossPasses32f[5];

// ---- 32f row drivers (row modes 0 to 6) ---------------------------------------------------
// pBuffer: scratch for the narrow path, aligned up to 16 bytes inside (39 bytes for three-tap
// modes, 63 for five-tap modes). dstRows: size.height rows of width floats (mode 6: two rows
// per pointer, the second (width + 3) & ~3 floats after the first). anchor is mask size / 2.
using FixedRowDriverFn = void (*)(const float* pSrc, float** ppDst, void* pBuffer, int srcStep,
                                  int anchor, RymSize32 size, int border, float borderValue);
#define RYM_FIXED_ROW_MODES(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6)
#define RYM_FIXED_ROW_DRIVER_DECL(M)                                                        \
  void FixedRowDriver_32f_Mode##M(const float* pSrc, float** ppDst, void* pBuffer, int srcStep, \
                                  int anchor, RymSize32 size, int border, float borderValue);
RYM_FIXED_ROW_MODES(RYM_FIXED_ROW_DRIVER_DECL)
void NeighbourCentreRow3_32f(const float* pSrc, float** ppDst, void* pBuffer, int srcStep,
                             int anchor, RymSize32 size, int border, float borderValue);

// ---- 32f column passes (column modes 0 to 6) ----------------------------------------------
// Output row y of a call reads ppRows[y] .. ppRows[y + n - 1] (n = 3 or 5); dstStep in floats.
using FixedColumnPassFn = void (*)(const float* const* ppRows, float* pDst, int dstStep,
                                   RymSize32 size, void* pScratch, int inCache);
#define RYM_FIXED_COLUMN_PASS_DECL(M)                                                        \
  void FixedColumnPass_32f_Mode##M(const float* const* ppRows, float* pDst, int dstStep,     \
                                   RymSize32 size, void* pScratch, int inCache);
RYM_FIXED_ROW_MODES(RYM_FIXED_COLUMN_PASS_DECL)
void FixedColumnDiff3_32f_C1R(const float* const* ppRows, float* pDst, int64_t dstGap,
                              int64_t dstStepBytes, int64_t width, int64_t rows);
void FixedColumnDiff3Stream_32f_C1R(const float* const* ppRows, float* pDst, int64_t dstGap,
                                    int64_t dstStepBytes, int64_t width, int64_t rows);

// The engine's stage table: entries 0 to 6 row modes, 7 to 13 column modes.
struct FixedStage32f {
  FixedRowDriverFn row;
  FixedColumnPassFn column;
};
extern const FixedStage32f kFixedStages32f[14];

// ---- Fused 3x3 cross-derivative driver ------------------------------------------------------
// ring[0] holds on entry the difference row of the row above the first centre row; on return
// ring[0] and ring[1] hold those of the last centre row and the row below it, and ring[2] the
// third buffer. Always returns 0.
int SobelCrossRowDriver_32f(const float* pSrc, int srcStep, float* pDst, int dstStep,
                            float** ring, void* pScratch, int anchor, RymSize32 size, int border,
                            float borderValue, int inCache);

// ---- 32f Laplacian driver -------------------------------------------------------------------
// Bytes the driver carves from its work buffer for a W x H region and mask size k (3 or 5).
int64_t LaplacianDriverBufferBytes(RymSize32 roiSize, int k);
RymResult LaplacianDriver_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                  RymSize32 roiSize, int maskCode, int border,
                                  const float* pBorderValue, uint8_t* pBuffer, int dataType,
                                  int numChannels, int variant);
// Largest cache in bytes, or 0 when the query fails (callers then stream their stores).
int32_t QueryCacheSize();

// ---- Spare 8u-to-16s fixed-tap row passes (no side flags; n >= 8) ---------------------------
#define RYM_FIXED_ROW8U_PARAMS \
  const uint8_t* src, int16_t** dstRows, int64_t n, int64_t rows, int64_t gap, int64_t value
#define RYM_FIXED_PAIR8U_PARAMS \
  const uint8_t* src, int16_t** dstRows, int64_t n, int64_t rows, int64_t gap, int64_t offset, int64_t value
#define RYM_FIXED_ROW8U_DECL(K, RULE, NUM) int FixedRow##K##RULE##_8u16s_C1R(RYM_FIXED_ROW8U_PARAMS);
#define RYM_FIXED_ROW8U_DECL3(K) RYM_FIXED_RULES3(RYM_FIXED_ROW8U_DECL, K)
#define RYM_FIXED_ROW8U_DECL5(K) RYM_FIXED_RULES5(RYM_FIXED_ROW8U_DECL, K)
RYM_FIXED_KINDS3_8U(RYM_FIXED_ROW8U_DECL3)
RYM_FIXED_KINDS5(RYM_FIXED_ROW8U_DECL5)
#define RYM_FIXED_PAIR8U_DECL(K, RULE, NUM) int FixedRow##K##RULE##_8u16s_C1R(RYM_FIXED_PAIR8U_PARAMS);
RYM_FIXED_RULES3(RYM_FIXED_PAIR8U_DECL, NeighbourCentre3)

// ---- Spare 32f row passes with caller taps --------------------------------------------------
// One 16-byte slot of a tap-vector block: the tap four times.
struct alignas(16) RymRowTapVectors_32f {
  float lane[4];
};
void TapRow3Valid_32f(const float* src, float* dst, int64_t count, const float* taps,
                      int64_t inCache);
void TapRow5Valid_32f(const float* src, float* dst, int64_t count,
                      const RymRowTapVectors_32f* taps, int64_t inCache);
void TapRowNValid_32f(const float* src, float* dst, int64_t count,
                      const RymRowTapVectors_32f* taps, int64_t numTaps);
void SymRow5Valid_32f(const float* src, float* dst, int64_t count,
                      const RymRowTapVectors_32f* taps, int64_t inCache);
// The tap rows' parameters, for taps of type TAPS.
#define RYM_TAP_ROW_PARAMS(TAPS)                                                                 \
  const float* src, float** dstRows, int64_t n, int64_t rows, int64_t gap, const float* pValue, TAPS taps, \
      [[maybe_unused]] int64_t inCache
#define RYM_TAP_ROW3_DECL(K, RULE, NUM) void K##RULE##_32f_C1R(RYM_TAP_ROW_PARAMS(const float*));
#define RYM_TAP_ROW5_DECL(K, RULE, NUM) void K##RULE##_32f_C1R(RYM_TAP_ROW_PARAMS(const RymRowTapVectors_32f*));
RYM_FIXED_RULES3(RYM_TAP_ROW3_DECL, TapRow3)
RYM_FIXED_RULES5(RYM_TAP_ROW5_DECL, SymRow5)
RYM_FIXED_RULES5(RYM_TAP_ROW5_DECL, TapRow5)

// ---- Spare 16s symmetric five-tap row kernels -----------------------------------------------
// Words 0..4: t0 t1 t2 t1 t0; 8..15 t0, 16..23 t1, 24..31 t2 repeated.
struct alignas(16) RymSymRowTaps5_16s {
  int16_t word[32];
};
// out = floor(S / 16); returns 1 when a null row pointer ended the call, else 0.
int64_t SymRow5Div16_16s_C1R(const int16_t* src, int16_t** dstRows, int64_t n, int64_t rows,
                             int64_t gap, const RymSymRowTaps5_16s* taps, int64_t stream);
// out = S x scale in f64, rounded to nearest even, saturated.
int64_t SymRow5Scaled_16s_C1R(const int16_t* src, int16_t** dstRows, int64_t n, int64_t rows,
                              int64_t gap, const RymSymRowTaps5_16s* taps, double scale,
                              double scaleAgain);

// ---- Centre-minus-window kernels ------------------------------------------------------------
// Column and slide kernels: (source top row, window-sum row, length, source step in bytes).
void ColumnSum3_8u16u(const uint8_t* pSrc, uint16_t* pSums, int len, int srcStep);
void ColumnSum5_8u16u(const uint8_t* pSrc, uint16_t* pSums, int len, int srcStep);
void ColumnSum3_16s32s(const int16_t* pSrc, int32_t* pSums, int len, int srcStep);  // +32768 each
void ColumnSum5_16s32s(const int16_t* pSrc, int32_t* pSums, int len, int srcStep);
void ColumnSum3_32f(const float* pSrc, float* pSums, int len, int srcStep);
void ColumnSum5_32f(const float* pSrc, float* pSums, int len, int srcStep);
void ColumnSumSlide5_8u16u(const uint8_t* pSrc, uint16_t* pSums, int len, int srcStep);
void ColumnSumSlide5_16s32s(const int16_t* pSrc, int32_t* pSums, int len, int srcStep);
void ColumnSumSlide5_32f(const float* pSrc, float* pSums, int len, int srcStep);
void StoreFence();

// Row kernels: (centre row, window-sum row k (3x3) or 2k (5x5) elements left of the first
// output, destination, length in elements).
#define RYM_CENTRE_WINDOW_LAYOUTS(X, NAME, T, S) \
  X(NAME, T, S, C1) X(NAME, T, S, C3) X(NAME, T, S, C4) X(NAME, T, S, C4KeepAlpha)
#define RYM_CENTRE_WINDOW_KERNELS(X)                          \
  RYM_CENTRE_WINDOW_LAYOUTS(X, HighPass3x3Row, 8u, uint16_t)  \
  RYM_CENTRE_WINDOW_LAYOUTS(X, HighPass3x3Row, 16s, int32_t)  \
  RYM_CENTRE_WINDOW_LAYOUTS(X, HighPass3x3Row, 32f, float)    \
  RYM_CENTRE_WINDOW_LAYOUTS(X, Sharpen3x3Row, 8u, uint16_t)   \
  RYM_CENTRE_WINDOW_LAYOUTS(X, Sharpen3x3Row, 16s, int32_t)   \
  RYM_CENTRE_WINDOW_LAYOUTS(X, Sharpen3x3Row, 32f, float)     \
  RYM_CENTRE_WINDOW_LAYOUTS(X, HighPass5x5Row, 8u, uint16_t)  \
  RYM_CENTRE_WINDOW_LAYOUTS(X, HighPass5x5Row, 16s, int32_t)  \
  RYM_CENTRE_WINDOW_LAYOUTS(X, HighPass5x5Row, 32f, float)
#define RYM_ELEM_8u uint8_t
#define RYM_ELEM_16s int16_t
#define RYM_ELEM_32f float
#define RYM_CENTRE_WINDOW_DECL(NAME, E, S, L) \
  void NAME##_##E##_##L(const RYM_ELEM_##E* pCentre, const S* pSums, RYM_ELEM_##E* pDst, int len);
RYM_CENTRE_WINDOW_KERNELS(RYM_CENTRE_WINDOW_DECL)

// ---- Five-by-five Laplace kernels -----------------------------------------------------------
// Row taps: (source 2k elements left of the first output, A, B, C tap rows, length).
#define RYM_LAPLACE5_TAPS(X) \
  X(8u16s, uint8_t, int16_t) X(16s32s, int16_t, int32_t) X(32f, float, float)
#define RYM_LAPLACE5_TAPS_DECL(E, T, A)                                                     \
  void Laplace5x5RowTaps_##E##_C1(const T* pSrc, A* pA, A* pB, A* pC, int len);             \
  void Laplace5x5RowTaps_##E##_C3(const T* pSrc, A* pA, A* pB, A* pC, int len);             \
  void Laplace5x5RowTaps_##E##_C4(const T* pSrc, A* pA, A* pB, A* pC, int len);
RYM_LAPLACE5_TAPS(RYM_LAPLACE5_TAPS_DECL)
// Combine: (five tap rows, destination, length).
#define RYM_LAPLACE5_COMBINE(X) \
  X(16s8u, int16_t, uint8_t) X(32s16s, int32_t, int16_t) X(32f, float, float)
#define RYM_LAPLACE5_COMBINE_DECL(E, A, D)                                                    \
  void Laplace5x5Combine_##E(const A* r0, const A* r1, const A* r2, const A* r3, const A* r4, \
                             D* pDst, int len);                                               \
  void Laplace5x5Combine_##E##_C4KeepAlpha(const A* r0, const A* r1, const A* r2,            \
                                           const A* r3, const A* r4, D* pDst, int len);
RYM_LAPLACE5_COMBINE(RYM_LAPLACE5_COMBINE_DECL)

}  // namespace rym
