// The routines of the reconstruction family under their own names: thin wrappers over the
// pass, row-filter and sweep templates (the driver uses the templates directly). Steps are in
// elements; nothing is checked.
#pragma once

#include <cstdint>

#include "morphology/reconstruct/reconstruct.h"

namespace rym {

// Pass roles of one element type. L1 / 4: 4-connectivity; Inf / 8: 8-connectivity.
#define RYM_RECON_PASS_NAMES(X, sfx, T)                                           \
  X(ReconDilateFirstFwdL1_##sfx, ReconDilateIterFwdL1_##sfx, T, kDilate, k4, true)  \
  X(ReconDilateFirstBwdL1_##sfx, ReconDilateIterBwdL1_##sfx, T, kDilate, k4, false) \
  X(ReconErodeFirstFwd4_##sfx, ReconErodeIterFwd4_##sfx, T, kErode, k4, true)       \
  X(ReconErodeFirstBwd4_##sfx, ReconErodeIterBwd4_##sfx, T, kErode, k4, false)

// Kept apart from the 4-connected list because these routines take a filter row more, so X must be
// a macro that generates the longer signatures. Each entry pairs the first and iterative pass of
// one operation and direction.
#define RYM_RECON_PASS8_NAMES(X, sfx, T)                                            \
  X(ReconDilateFirstFwdInf_##sfx, ReconDilateIterFwdInf_##sfx, T, kDilate, k8, true)  \
  X(ReconDilateFirstBwdInf_##sfx, ReconDilateIterBwdInf_##sfx, T, kDilate, k8, false) \
  X(ReconErodeFirstFwd8_##sfx, ReconErodeIterFwd8_##sfx, T, kErode, k8, true)         \
  X(ReconErodeFirstBwd8_##sfx, ReconErodeIterBwd8_##sfx, T, kErode, k8, false)

// pMask and pMarker point at row rowBegin, not row 0, whereas rowFlags is indexed by the row
// number itself. rowEnd is exclusive in the pass's direction: a backward pass over rows 9 to 0
// takes rowBegin 9 and rowEnd -1. When firstRowAlone is 0, the start row reads the marker row
// before it in the pass, which must exist.
#define RYM_DECLARE_PASS4(first, iter, T, op, conn, fwd)                                            \
  void first(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,      \
             int32_t rowBegin, int32_t rowEnd, int32_t firstRowAlone);                              \
  int32_t iter(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,    \
               int32_t rowBegin, int32_t rowEnd, int32_t mode, uint8_t* rowFlags, T* rowCand);
// rowFilt is scratch of width elements whose contents on entry do not matter, as it is refilled
// for each row that takes a neighbour.
#define RYM_DECLARE_PASS8(first, iter, T, op, conn, fwd)                                            \
  void first(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,      \
             int32_t rowBegin, int32_t rowEnd, int32_t firstRowAlone, T* rowFilt);                  \
  int32_t iter(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,    \
               int32_t rowBegin, int32_t rowEnd, int32_t mode, uint8_t* rowFlags, T* rowCand,      \
               T* rowFilt);
// The row filters need distinct source and destination rows. The four share one signature, so a
// caller can pick between the fixed and the general form through one function pointer type.
#define RYM_DECLARE_RECON_NAMES(sfx, T, code)                                              \
  RYM_RECON_PASS_NAMES(RYM_DECLARE_PASS4, sfx, T)                                          \
  RYM_RECON_PASS8_NAMES(RYM_DECLARE_PASS8, sfx, T)                                         \
  void RowMax3_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t taps, int32_t anchor);      \
  void RowMaxWindow_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t taps, int32_t anchor); \
  void RowMinK3_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t taps, int32_t anchor);     \
  void RowMinKN_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t taps, int32_t anchor);     \
  void ReconErodeDrive_##sfx(const ReconCall<T>& call, ReconConn conn);
// Uses the same type list as the definitions, so a type added there gets both its declarations and
// its bodies.
RYM_RECON_TYPES(RYM_DECLARE_RECON_NAMES)
#undef RYM_DECLARE_RECON_NAMES
#undef RYM_DECLARE_PASS4
#undef RYM_DECLARE_PASS8

// 16u sweeps under mask I of the marker J from the source S (S may be J); a change byte, where
// there is one, receives 1 when an element changed and 0 otherwise.
void SweepLtr_16u(const uint16_t* pMask, uint16_t* pMarker, int32_t width);
// Source and marker are the same row, so the byte tells whether the sweep altered its own input.
void SweepLtrChanged_16u(const uint16_t* pMask, uint16_t* pMarker, int32_t width, uint8_t* pChanged);
// pSrc is only read unless it is the marker row; the result replaces the marker.
void SweepLtrFromChanged_16u(const uint16_t* pSrc, const uint16_t* pMask, uint16_t* pMarker, int32_t width,
                             uint8_t* pChanged);
// Mirror of the sweep above: each element takes the carry from its right-hand neighbour.
void SweepRtlFromChanged_16u(const uint16_t* pSrc, const uint16_t* pMask, uint16_t* pMarker, int32_t width,
                             uint8_t* pChanged);
// In-place erosion sweep from left to right, without a change report.
void ReconErodeSweepRight_16u(const uint16_t* pMask, uint16_t* pMarker, int32_t width);
// pFlag must be valid, as it is written on every call.
void ReconErodeSweepRightFlagI_16u(const uint16_t* pMask, uint16_t* pMarker, int32_t width, uint8_t* pFlag);
// Takes its values from pSrc, and the flag measures the change against the previous marker row.
void ReconErodeSweepRightFlag_16u(const uint16_t* pSrc, const uint16_t* pMask, uint16_t* pMarker,
                                  int32_t width, uint8_t* pFlag);
// Starts its carry at the last element of pSrc, so information travels towards element 0.
void ReconErodeSweepLeftFlag_16u(const uint16_t* pSrc, const uint16_t* pMask, uint16_t* pMarker,
                                 int32_t width, uint8_t* pFlag);

}  // namespace rym
