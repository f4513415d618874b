// Edge-buffer builders of the 8u rows: one template serves every kernel size and channel
// count.
#include "filter/pipeline/rows8u.h"
#include "filter/pipeline/rows8u_edges.h"

namespace rym {

// Binds a fixed channel count, and for K3 and K5 a fixed kernel size, to BuildEdgePieces and hands
// back its result unchanged. The K3 and K5 forms ignore the kernelSize argument, so that they
// share one signature with the KN forms: passing 7 here still builds pieces for 3 taps.
int32_t BorderRowFilterK3_8u_C1R(const uint8_t* pSrcRow, uint8_t* pWork, int width,
                                 int /*kernelSize*/, int anchor, int borderType, uint8_t borderValue) {
  // The single border value arrives by value, so the address of the parameter serves as an array
  // of one element, valid until this call returns.
  return BuildEdgePieces<uint8_t>(pSrcRow, pWork, width, 1, 3, anchor, borderType, &borderValue);
}

int32_t BorderRowFilterKN_8u_C1R(const uint8_t* pSrcRow, uint8_t* pWork, int width, int kernelSize,
                                 int anchor, int borderType, uint8_t borderValue) {
  return BuildEdgePieces<uint8_t>(pSrcRow, pWork, width, 1, kernelSize, anchor, borderType,
                                &borderValue);
}

int32_t BorderRowFilterK3_8u_C3R(const uint8_t* pSrcRow, uint8_t* pWork, int width,
                                 int /*kernelSize*/, int anchor, int borderType,
                                 const uint8_t* pBorderValue) {
  // With three channels pBorderValue is passed on as it came and stands for three values, one per
  // channel.
  return BuildEdgePieces<uint8_t>(pSrcRow, pWork, width, 3, 3, anchor, borderType, pBorderValue);
}

int32_t BorderRowFilterK5_8u_C3R(const uint8_t* pSrcRow, uint8_t* pWork, int width,
                                 int /*kernelSize*/, int anchor, int borderType,
                                 const uint8_t* pBorderValue) {
  return BuildEdgePieces<uint8_t>(pSrcRow, pWork, width, 3, 5, anchor, borderType, pBorderValue);
}

int32_t BorderRowFilterKN_8u_C3R(const uint8_t* pSrcRow, uint8_t* pWork, int width, int kernelSize,
                                 int anchor, int borderType, const uint8_t* pBorderValue) {
  // Only the KN forms take the kernel size from the caller.
  return BuildEdgePieces<uint8_t>(pSrcRow, pWork, width, 3, kernelSize, anchor, borderType,
                                pBorderValue);
}

}  // namespace rym
