// The named routines of the reconstruction family, generated from the tables of
// reconstruct_names.h.
#include "morphology/reconstruct/reconstruct_names.h"

#include "morphology/reconstruct/reconstruct_kernels.h"
#include "morphology/reconstruct/reconstruct_passes.h"
#include "morphology/reconstruct/reconstruct_window.h"

namespace rym {

// The 4-connected pair hands ReconFirstPass no scratch rows: the filter row is touched only in the
// k8 branch, and a null candidate row makes the neighbour combine in place in the marker row. The
// iterative routine has no such fallback, so rowCand must hold width elements.
#define RYM_DEFINE_PASS4(first, iter, T, op, conn, fwd)                                                 \
  void first(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,          \
             int32_t rowBegin, int32_t rowEnd, int32_t firstRowAlone) {                                 \
    ReconFirstPass<T, ReconOp::op, ReconConn::conn, fwd>(pMask, maskStep, pMarker, markerStep, width,   \
                                                         rowBegin, rowEnd, firstRowAlone, nullptr, nullptr);     \
  }                                                                                                     \
  int32_t iter(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,        \
               int32_t rowBegin, int32_t rowEnd, int32_t mode, uint8_t* rowFlags, T* rowCand) {        \
    return ReconIterPass<T, ReconOp::op, ReconConn::conn, fwd>(pMask, maskStep, pMarker, markerStep,    \
                                                               width, rowBegin, rowEnd, mode, rowFlags, \
                                                               rowCand, nullptr);                       \
  }
// Here rowFilt receives the three-tap filter of the neighbour row before that row is combined with
// the marker. It must be separate from the marker rows, and in the iterative routine from rowCand
// too, since the filter and the combination each read one row while writing another. The first
// pass still combines in place.
#define RYM_DEFINE_PASS8(first, iter, T, op, conn, fwd)                                                 \
  void first(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,          \
             int32_t rowBegin, int32_t rowEnd, int32_t firstRowAlone, T* rowFilt) {                     \
    ReconFirstPass<T, ReconOp::op, ReconConn::conn, fwd>(pMask, maskStep, pMarker, markerStep, width,   \
                                                         rowBegin, rowEnd, firstRowAlone, rowFilt, nullptr);     \
  }                                                                                                     \
  int32_t iter(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,        \
               int32_t rowBegin, int32_t rowEnd, int32_t mode, uint8_t* rowFlags, T* rowCand,          \
               T* rowFilt) {                                                                            \
    return ReconIterPass<T, ReconOp::op, ReconConn::conn, fwd>(pMask, maskStep, pMarker, markerStep,    \
                                                               width, rowBegin, rowEnd, mode, rowFlags, \
                                                               rowCand, rowFilt);                       \
  }
// RowMax3 and RowMinK3 leave taps and anchor unnamed: the window is fixed at three centred taps,
// and the parameters only keep the signature equal to the general window routines. For {5, 2, 7}
// the maximum gives {5, 7, 7} and the minimum {2, 2, 2}, the end elements using two taps. The
// drive wrapper fixes erosion, while connectivity stays a run-time argument.
#define RYM_DEFINE_RECON_NAMES(sfx, T, code)                                                    \
  RYM_RECON_PASS_NAMES(RYM_DEFINE_PASS4, sfx, T)                                                \
  RYM_RECON_PASS8_NAMES(RYM_DEFINE_PASS8, sfx, T)                                               \
  void RowMax3_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t, int32_t) {                 \
    ReconRow3<T, ReconOp::kDilate>(pSrc, pDst, width);                                          \
  }                                                                                             \
  void RowMaxWindow_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t taps, int32_t anchor) { \
    ReconRowWindow<T, ReconOp::kDilate>(pSrc, pDst, width, taps, anchor);                       \
  }                                                                                             \
  void RowMinK3_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t, int32_t) {                \
    ReconRow3<T, ReconOp::kErode>(pSrc, pDst, width);                                           \
  }                                                                                             \
  void RowMinKN_##sfx(const T* pSrc, T* pDst, int32_t width, int32_t taps, int32_t anchor) {    \
    ReconRowWindow<T, ReconOp::kErode>(pSrc, pDst, width, taps, anchor);                        \
  }                                                                                             \
  void ReconErodeDrive_##sfx(const ReconCall<T>& call, ReconConn conn) {                        \
    ReconDrive<T, ReconOp::kErode>(call, conn);                                                 \
  }
// The pass macros are expanded here, not where the name macro is defined, so they may be undefined
// only after this line.
RYM_RECON_TYPES(RYM_DEFINE_RECON_NAMES)
#undef RYM_DEFINE_RECON_NAMES
#undef RYM_DEFINE_PASS4
#undef RYM_DEFINE_PASS8

using U16 = uint16_t;
constexpr ReconOp kD = ReconOp::kDilate, kE = ReconOp::kErode;

// In-place dilation sweep: marker {3, 0, 0, 9} under mask {5, 4, 2, 6} becomes {3, 3, 2, 6}, the
// carry 3 being cut to 2 at the third element.
void SweepLtr_16u(const U16* pMask, U16* pMarker, int32_t width) {
  // The change result is dropped here; SweepLtrChanged_16u runs the same sweep and keeps it.
  ReconSweep<U16, kD, true>(pMarker, pMask, pMarker, width);
}
// The byte is overwritten, not accumulated. A second run over an already swept row under the same
// mask writes 0.
void SweepLtrChanged_16u(const U16* pMask, U16* pMarker, int32_t width, uint8_t* pChanged) {
  *pChanged = uint8_t(ReconSweep<U16, kD, true>(pMarker, pMask, pMarker, width));
}
// The old marker values serve only for the comparison and do not enter the result. Source {4, 0}
// under mask {9, 3} gives {4, 3}, so a marker already holding {4, 3} reports 0 although the source
// differs.
void SweepLtrFromChanged_16u(const U16* pSrc, const U16* pMask, U16* pMarker, int32_t width, uint8_t* pChanged) {
  *pChanged = uint8_t(ReconSweep<U16, kD, true>(pSrc, pMask, pMarker, width));
}
// The carry starts at pSrc[width - 1], which is read before the loop, hence width of at least 1.
// Source {0, 0, 7} under mask {2, 5, 6} gives {2, 5, 6}.
void SweepRtlFromChanged_16u(const U16* pSrc, const U16* pMask, U16* pMarker, int32_t width, uint8_t* pChanged) {
  *pChanged = uint8_t(ReconSweep<U16, kD, false>(pSrc, pMask, pMarker, width));
}
// Erosion lowers values towards the carry but holds them at or above the mask: marker {2, 9, 9, 4}
// over mask {1, 3, 5, 0} becomes {2, 3, 5, 4}.
void ReconErodeSweepRight_16u(const U16* pMask, U16* pMarker, int32_t width) {
  ReconSweep<U16, kE, true>(pMarker, pMask, pMarker, width);
}
// In-place form that also reports the change; the flag is stored once the whole row has been
// swept.
void ReconErodeSweepRightFlagI_16u(const U16* pMask, U16* pMarker, int32_t width, uint8_t* pFlag) {
  *pFlag = uint8_t(ReconSweep<U16, kE, true>(pMarker, pMask, pMarker, width));
}
// With a combined row as pSrc this matches the first half of a two-way visit in ReconIterPass. The
// flag compares with the marker row, not with pSrc.
void ReconErodeSweepRightFlag_16u(const U16* pSrc, const U16* pMask, U16* pMarker, int32_t width,
                                  uint8_t* pFlag) {
  *pFlag = uint8_t(ReconSweep<U16, kE, true>(pSrc, pMask, pMarker, width));
}
// To finish a two-way visit, pass the marker as pSrc so that the rightward result is carried on.
// The flag then covers this sweep alone, so the caller has to OR it with the earlier one, as
// ReconIterPass does.
void ReconErodeSweepLeftFlag_16u(const U16* pSrc, const U16* pMask, U16* pMarker, int32_t width,
                                 uint8_t* pFlag) {
  *pFlag = uint8_t(ReconSweep<U16, kE, false>(pSrc, pMask, pMarker, width));
}

}  // namespace rym
