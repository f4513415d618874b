// Element-wise operations and mathematics of the core: maxima and minima, scaled subtraction,
// thresholds, constant multiplication and division, conversions from 32f, square roots,
// magnitudes, arctangents, sine, cosine, exponential and the sort of doubles.
// Entry forms check their arguments in the documented order and write nothing on error;
// kernels (names ending in _Kernel, _Blocks, _Tail, and the MulC_16s row kernels) check nothing.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// ---- Element-wise maximum and minimum (len counts elements) ----
RymResult MaxEvery_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint32_t len);
RymResult MaxEvery_16u(const uint16_t* src1, const uint16_t* src2, uint16_t* dst, uint32_t len);
RymResult MaxEvery_32f(const float* src1, const float* src2, float* dst, uint32_t len);
RymResult MaxEvery_64f(const double* src1, const double* src2, double* dst, uint32_t len);
RymResult MinEvery_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, uint32_t len);
RymResult MinEvery_16u(const uint16_t* src1, const uint16_t* src2, uint16_t* dst, uint32_t len);
RymResult MinEvery_32f(const float* src1, const float* src2, float* dst, uint32_t len);
RymResult MinEvery_64f(const double* src1, const double* src2, double* dst, uint32_t len);

// ---- Image subtraction: dst = src2 - src1 ----
RymResult SubScaled_8u_C1R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor);
RymResult SubScaled_8u_C3R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor);
RymResult SubScaled_8u_C4R(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                           uint8_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor);
RymResult SubScaled_16s_C1R(const int16_t* src1, int32_t src1Step, const int16_t* src2, int32_t src2Step,
                            int16_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor);
RymResult SubScaled_16u_C1R(const uint16_t* src1, int32_t src1Step, const uint16_t* src2, int32_t src2Step,
                            uint16_t* dst, int32_t dstStep, RymSize32 roi, int32_t scaleFactor);
RymResult Sub_32f_C1R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi);
RymResult Sub_32f_C3R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi);
RymResult Sub_32f_C4R(const float* src1, int32_t src1Step, const float* src2, int32_t src2Step, float* dst,
                      int32_t dstStep, RymSize32 roi);

// ---- Thresholds. Compare codes: 4 greater than, 0 less than (both strict). ----
constexpr int32_t kCmpGreater = 4;
constexpr int32_t kCmpLess = 0;
RymResult ThresholdGTVal_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                RymSize32 roi, uint8_t level, uint8_t value);
RymResult ThresholdGTVal_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                 RymSize32 roi, uint16_t level, uint16_t value);
RymResult ThresholdVal_32f_C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi,
                               float level);
RymResult ThresholdVal_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                               RymSize32 roi, int16_t level);
RymResult ThresholdCmpVal_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                 RymSize32 roi, uint8_t level, uint8_t value, int32_t compareCode);
RymResult ThresholdCmpVal_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                  RymSize32 roi, uint16_t level, uint16_t value, int32_t compareCode);
RymResult ThresholdCmp_32f_C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi,
                               float level, int32_t compareCode);
RymResult ThresholdCmp_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                               RymSize32 roi, int16_t level, int32_t compareCode);

// ---- Row kernels: 16s samples times an int16 constant, scaled and saturated (len >= 1) ----
void MulC_16s_Sat(const int16_t* src, int16_t c, int16_t* dst, int32_t len);
void MulC_16s_Scale1(const int16_t* src, int16_t c, int16_t* dst, int32_t len);
void MulC_16s_PosScaled(const int16_t* src, int16_t c, int16_t* dst, int32_t len, int32_t sf);  // 2..30
void MulC_16s_NegScaled(const int16_t* src, int16_t c, int16_t* dst, int32_t len, int32_t n);   // 1..14
void SignC_16s(const int16_t* src, int16_t c, int16_t* dst, int32_t len);  // returns at once for len < 1

// ---- Scalar mathematics ----
double Sqrt_64f(double x);
float Sqrt_32f1(float x);
double Abs_64f(double x);
double Atan2_64f(double y, double x);  // angle of the point (x, y)
float Exp_32f(float x);
float Exp_32f_Special(float x);  // |x| >= 86.64339447021484, infinities and NaN
double Sqrt_64f_Kernel(double x);
float Sqrt_32f1_Kernel(float x);
double Atan2_64f_Kernel(double y, double x);
float Exp_32f_Kernel(float x);

// ---- Division of a float array by a constant (multiplication by the reciprocal) ----
RymResult DivC_32f_I(float val, float* pSrcDst, int32_t len);
RymResult DivC_32f(const float* pSrc, float val, float* pDst, int32_t len);
RymResult MulC_32f(const float* pSrc, float val, float* pDst, int32_t len);

// ---- Conversions from 32f. roundMode: 0 toward zero, 1 nearest even, other: halves up ----
RymResult Convert_32f16u(const float* pSrc, uint16_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor);
RymResult Convert_32f8u(const float* pSrc, uint8_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor);
void ConvertNearZero_32f16u(const float* pSrc, uint16_t* pDst, int32_t len, int32_t roundMode,
                            int32_t scaleFactor);
void ConvertNearZero_32f8u(const float* pSrc, uint8_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor);
void ConvertHalfUp_32f16u(const float* pSrc, uint16_t* pDst, int32_t len, int32_t scaleFactor);
void ConvertHalfUp_32f8u(const float* pSrc, uint8_t* pDst, int32_t len, int32_t scaleFactor);
float Pow2Scale_32f(int32_t scaleFactor);  // 2^-scaleFactor in single precision (0 or +inf beyond)
// Loads the MXCSR rounding-control field (mask 0x6000) with `value` unless it already holds
// it; returns the register as it was. Pair every call with a restoring call; code inside
// the library prefers rym::FpControlGuard.
uint32_t SetRoundingTowardZero(uint32_t value);

// ---- In-place ascending sort of doubles (NaNs are placed after all numbers) ----
RymResult SortAscend_64f_I(double* pSrcDst, int32_t len);
// The sort itself for len >= 1; reports the largest number of pending ranges when asked.
void SortAscend_64f_Kernel(double* p, int32_t len, int32_t* maxPending);

// ---- Sine and cosine ----
double Sin_64f(double x);
double Cos_64f(double x);
double Sin_64f_Kernel(double x);  // |x| < 90112
double Cos_64f_Kernel(double x);  // |x| < 90112
// selector bit 0: cosine into out[0]; bit 1: sine into out[1]. 90112 <= |x| < infinity.
void SinCosLarge_64f(double x, double out[2], int8_t selector);
// Payne-Hanek reduction of |*x| >= 2^30 by pi/4: out[0] + out[1] is the reduced argument,
// the result the octant count (odd counts go with a reduced argument in [-pi/4, 0)).
int32_t ReduceQuarterPiLarge(const long double* x, int32_t octantOffset, double out[2]);
uint16_t GetX87ControlWord();
uint16_t SetX87ControlBits(uint16_t value, uint16_t mask);
// FourOverPiTable[k] = FourOverPiPieces[k] * 2^(218 - 31k) in extended precision.
long double FourOverPiTable(int k);

// ---- Vector arctangent: dst[i] = atan2(y[i], x[i]) ----
RymResult Atan2Vec_32f(const float* y, const float* x, float* dst, int32_t len);
void Atan2Vec_32f_Kernel(const float* y, const float* x, float* dst, int32_t len);
float Atan2Vec_32f_Special(float y, float x);

// ---- Square roots and magnitudes ----
RymResult Sqrt_32f(const float* src, float* dst, int32_t len);
RymResult Sqrt_32f_I(float* srcDst, int32_t len);
RymResult Magnitude_32f(const float* x, const float* y, float* dst, int32_t len);
int32_t Sqrt_32f_Kernel(const float* src, float* dst, int32_t len);  // non-zero: some element < 0
int32_t Sqrt_32f_I_Kernel(float* p, int32_t len);
int32_t Sqrt_32f_Tail(const float* src, float* dst, int32_t n);  // 0 <= n <= 15
void Magnitude_32f_Kernel(const float* x, const float* y, float* dst, int32_t len);
RymResult Magnitude_16s_Sfs(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len, int32_t scaleFactor);
void Magnitude_16s_Sfs_Kernel(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len, int32_t scaleFactor);
void Magnitude_16s_Sfs_Blocks(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len,
                              int32_t scaleFactor);  // -14..15

}  // namespace rym
