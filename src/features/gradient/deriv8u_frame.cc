// The derivative filters with border from 8u sources to exact 16s results (Sobel x in both
// signs and y, 3x3 and 5x5; Scharr x and y, 3x3): one frame over a table of formulas. Each
// output row reads its 2r + 1 source rows straight from memory; rows beyond an unflagged top
// or bottom stand for the rows the rule names (the constant rule's rows are the value), and
// only the first and last r outputs of a row resolve columns beyond the sides. No work
// buffer is used.
#include <cstdint>

#include "common/status.h"
#include "features/gradient/border_pixel.h"
#include "features/gradient/deriv8u_formulas.h"
#include "features/gradient/deriv_kernels.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

// Members: the forms of the 3x3 and 5x5 masks (Scharr: 3x3 only).
constexpr int32_t kNoForm = -1;
struct Deriv8uMember {
  Deriv8uForm form3;
  int32_t form5;
};

RymResult DerivFrame8u(Deriv8uMember m, const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                       RymSize32 roiSize, int32_t mask, int32_t borderType, uint8_t borderValue, const uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(dstStep % 2 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(mask != rymMask3x3 && (m.form5 == kNoForm || mask != rymMask5x5), rymErrBadMaskSize);
  const int32_t low = borderType & 0xF;
  RYM_RETURN_IF(uint32_t(borderType) > 0xFF ||
                    (borderType != rymBorderAllInMemory && low != 1 && low != 3 && low != 6),
                rymErrBadBorder);
  const int32_t flags = borderType & 0xF0;
  const Deriv8uFrame fr{pSrc,    srcStep, pDst, dstStep, roiSize, flags == 0xF0 ? int32_t(rymBorderAllInMemory) : borderType & 7,
                        flags, borderValue};
  Deriv8uRows(mask == rymMask3x3 ? m.form3 : Deriv8uForm(m.form5), fr);
  return rymOk;
}

}  // namespace

#define RYM_DERIV8U_DEFINE(name, F3, F5)                                                                   \
  RymResult name(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, RymSize32 roiSize, \
                 int32_t mask, int32_t borderType, uint8_t borderValue, uint8_t* pBuffer) {               \
    return DerivFrame8u({Deriv8uForm::k##F3, F5}, pSrc, srcStep, pDst, dstStep, roiSize, mask, borderType,   \
                        borderValue, pBuffer);                                                            \
  }
RYM_DERIV8U_FILTERS(RYM_DERIV8U_DEFINE)
#undef RYM_DERIV8U_DEFINE

uint8_t GetBorderPixel_8u(const uint8_t* pSrc, int32_t srcStep, RymSize32 roi, int32_t x, int32_t y, int32_t rule,
                          int32_t sides, uint8_t value) {
  return BorderPixel(pSrc, srcStep, roi, x, y, rule, sides, value);
}

// Side columns of n rows: r entries per row on each side (x = -r .. -1 left, x = W .. W+r-1
// right), read from memory on a flagged side, else made up by the rule.
template <int R, int32_t Rule>
void DerivSideCols(const uint8_t* pSrc, int32_t srcStep, int32_t width, uint8_t* pLeft, uint8_t* pRight,
                   uint8_t value, int32_t sides, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* row = BorderRowAt(pSrc, srcStep, i);
    for (int k = 0; k < R; ++k) {
      pLeft[R * i + k] = BorderColumnPixel(row, width, k - R, Rule, sides, value);
      pRight[R * i + k] = BorderColumnPixel(row, width, int64_t(width) + k, Rule, sides, value);
    }
  }
}

#define RYM_DERIV8U_SIDE_COLS_DEFINE(name, R, rule)                                                      \
  void name(const uint8_t* pSrc, int32_t srcStep, int32_t width, uint8_t* pLeft, uint8_t* pRight,       \
            uint8_t value, int32_t sides, int32_t n) {                                                   \
    DerivSideCols<R, rule>(pSrc, srcStep, width, pLeft, pRight, value, sides, n);                         \
  }
RYM_DERIV8U_SIDE_COLS(RYM_DERIV8U_SIDE_COLS_DEFINE)
#undef RYM_DERIV8U_SIDE_COLS_DEFINE

const DerivSideColsFn DerivSideColsTable_8u[16] = {
    DerivSideCols5x5Const_8u, DerivSideCols5x5Repl_8u,  DerivSideCols5x5Const_8u, DerivSideCols5x5Mirror_8u,
    DerivSideCols5x5Repl_8u,  DerivSideCols5x5Const_8u, DerivSideCols5x5Const_8u, DerivSideCols5x5Const_8u,
    DerivSideCols3x3Const_8u, DerivSideCols3x3Repl_8u,  DerivSideCols3x3Const_8u, DerivSideCols3x3Mirror_8u,
    DerivSideCols3x3Repl_8u,  DerivSideCols3x3Const_8u, DerivSideCols3x3Const_8u, DerivSideCols3x3Const_8u,
};

}  // namespace rym
