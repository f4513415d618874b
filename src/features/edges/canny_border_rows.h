// Row routines of Canny on an 8u image with border handling: gradient rows (magnitude with the
// low threshold and a direction code per pixel, from a 3x3 Sobel or Scharr or a 5x5 Sobel
// window whose missing pixels the border rule makes up), the suppression of one row against
// its neighbour rows, and the edge trace. The driver checks every argument.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// Direction codes: the neighbour pair the suppression compares.
enum CannyDirection : uint8_t {
  kCannyHorizontal = 1,    // left and right
  kCannyDiagonalOpp = 2,   // above-right and below-left (dx and dy of opposite signs)
  kCannyVertical = 3,      // above and below
  kCannyDiagonalSame = 4,  // above-left and below-right; also every pixel not above the low threshold
  kCannySurvivor = 0x80,   // written over the code of a pixel that survives suppression
  kCannyStrongSurvivor = 0xA0,  // a survivor above the high threshold, where it is not stacked
};

// The 67.5-degree bound: one f32 product (the eight-column blocks of the wide rows) or
// 2 ax + t with one rounding (every other place).
enum class CannyBound { kProduct, kFused };

// The ring's own form of the L2 magnitude for 3x3 Sobel: the sum of squares itself. Its values
// are integers up to 2 * 1020^2 < 2^22, where the f32 root is strictly increasing, so each
// comparison of two roots gives what the comparison of their squares gives, and a comparison
// of a root with a threshold t what the comparison of the square with CannySquaredThreshold(t)
// gives: the edges are the same without a root.
constexpr int32_t kCannyNormSquares = 0x100 | rymMagnitudeL2;
float CannySquaredThreshold(float t);

// Norm and thresholds the row roads use for a call: the squares form where it applies, else
// the call's own.
struct CannyRingNorm {
  int32_t norm;
  float low, high;
};
CannyRingNorm MakeCannyRingNorm(int32_t filterKind, int32_t mask, int32_t norm, float low, float high);

// Magnitude (returned; 0 when not above lowThreshold) and code of one gradient. norm 2 (L1)
// |dx| + |dy|, kCannyNormSquares ax^2 + ay^2 (exact), any other value the square root in f64 of
// fma(ax, ax, f32(ay * ay)).
float CannyBorderPixel(int32_t dx, int32_t dy, int32_t norm, float lowThreshold, CannyBound bound, uint8_t* code);

// ---- Scalar gradient rows ----
void CannyGradRow3x3_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                               int32_t filterKind, int32_t norm, int32_t border, int32_t borderValue,
                               float lowThreshold);
// Row 0 of a 3x3 image whose top side is made up (the filter's own first row): src at row 0.
void CannyGradRow3x3First_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, int32_t width,
                                    int32_t filterKind, int32_t norm, int32_t border, int32_t borderValue,
                                    float lowThreshold);
void CannyGradRow3x3Last_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* const* magRing, uint8_t* codes,
                                   RymSize32 roiSize, int32_t filterKind, int32_t norm, int32_t border,
                                   int32_t borderValue, float lowThreshold);
void CannyGradRow5x5_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                               int32_t norm, int32_t border, int32_t borderValue, float lowThreshold);
void CannyGradRow5x5First_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, int32_t width,
                                    int32_t norm, int32_t border, int32_t borderValue, float lowThreshold);
void CannyGradRow5x5Second_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, int32_t width,
                                     int32_t norm, int32_t border, int32_t borderValue, float lowThreshold);
void CannyGradRow5x5NextToLast_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* const* magRing,
                                         uint8_t* codes, RymSize32 roiSize, int32_t norm, int32_t border,
                                         int32_t borderValue, float lowThreshold);
void CannyGradRow5x5Last_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* const* magRing, uint8_t* codes,
                                   RymSize32 roiSize, int32_t norm, int32_t border, int32_t borderValue,
                                   float lowThreshold);

// ---- Wide gradient rows (W >= 8) ----
void CannyGradRow3x3L1_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t filterKind, int32_t border, int32_t borderValue, float lowThreshold);
void CannyGradRow3x3L2_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t filterKind, int32_t border, int32_t borderValue, float lowThreshold);
// The same in the squares form (lowThreshold already mapped).
void CannyGradRow3x3Squares_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes,
                                      RymSize32 roiSize, int32_t filterKind, int32_t border, int32_t borderValue,
                                      float lowThreshold);
void CannyGradRow5x5L1_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t border, int32_t borderValue, float lowThreshold);
void CannyGradRow5x5L2_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t border, int32_t borderValue, float lowThreshold);

// ---- Suppression and trace ----
// ring: slot 0 the row above, 1 the current row, 2 the row below (each readable at -1 and W);
// offsets: five int32 by code, entries 2, 3, 4 = +1, 0, -1. A survivor's code byte becomes
// 0x80; a survivor above highThreshold appends (rowArg - 2, x) and adds 2 to *count.
void CannyNonMaxRow_32f8u_C1R(float* const* ring, uint8_t* codes, int32_t width, int32_t* stack, int32_t* count,
                              float highThreshold, const int32_t* offsets, int32_t rowArg);
// The same with a stack of `capacity` entries: a strong survivor that finds it full gets code
// 0xC0 instead of being stacked, and *missed is set.
void CannyNonMaxRowBounded_32f8u_C1R(float* const* ring, uint8_t* codes, int32_t width, int32_t* stack,
                                     int32_t* count, int64_t capacity, bool* missed, float highThreshold,
                                     const int32_t* offsets, int32_t rowArg);
// The same without a stack: strong survivors get code 0xA0 (the seeds of the row trace).
void CannyNonMaxRowMarked_32f8u_C1R(float* const* ring, uint8_t* codes, int32_t width, float highThreshold,
                                    const int32_t* offsets);
// The same with a stack of `capacity` entries: a survivor that finds it full is marked in the
// destination without being stacked, and raster passes then follow the marked pixels until
// nothing changes, so the stack never overflows and the edge map is the same.
void CannyTraceEdgesBounded_8u_C1R(const uint8_t* map, RymSize32 roiSize, int32_t* stack, int32_t count,
                                   int64_t capacity, bool missed, uint8_t* dst, int32_t dstStep);
// Writes the destination: 255 at every pixel reachable from a stacked point through
// 8-connected survivors (map bit 7), 0 elsewhere. map: cell (0, 0), stride W + 2, zero frame.
void CannyTraceEdges_8u_C1R(const uint8_t* map, RymSize32 roiSize, int32_t* stack, int32_t count, uint8_t* dst,
                            int32_t dstStep);

}  // namespace rym
