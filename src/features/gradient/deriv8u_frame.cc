// The derivative filters with border from 8u sources to exact 16s results (Sobel x in both
// signs and y, 3x3 and 5x5; Scharr x and y, 3x3): one frame over a table of formulas. Each
// output row reads its 2r + 1 source rows straight from memory; rows beyond an unflagged top
// or bottom stand for the rows the rule names (the constant rule's rows are the value), and
// only the first and last r outputs of a row resolve columns beyond the sides. No work
// buffer is used.
#include <cstdint>

#include "common/status.h"
#include "features/gradient/border_pixel.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

// p(dx, dy): the pixel dx columns right of and dy rows below the output pixel. Every sum is
// an exact integer within the 16s range.
struct SobelXNeg3 {
  static constexpr int R = 1;
  template <class P> static int Out(const P& p) { return S(p, -1) - S(p, 1); }
  template <class P> static int S(const P& p, int c) { return p(c, -1) + 2 * p(c, 0) + p(c, 1); }
};
struct SobelX3 {
  static constexpr int R = 1;
  template <class P> static int Out(const P& p) { return -SobelXNeg3::Out(p); }
};
struct SobelY3 {
  static constexpr int R = 1;
  template <class P> static int Out(const P& p) { return D(p, -1) + 2 * D(p, 0) + D(p, 1); }
  template <class P> static int D(const P& p, int c) { return p(c, 1) - p(c, -1); }
};
struct SobelXNeg5 {
  static constexpr int R = 2;
  template <class P> static int Out(const P& p) { return (V(p, -2) - V(p, 2)) + 2 * (V(p, -1) - V(p, 1)); }
  template <class P> static int V(const P& p, int c) {
    return p(c, -2) + 4 * p(c, -1) + 6 * p(c, 0) + 4 * p(c, 1) + p(c, 2);
  }
};
struct SobelX5 {
  static constexpr int R = 2;
  template <class P> static int Out(const P& p) { return -SobelXNeg5::Out(p); }
};
struct SobelY5 {
  static constexpr int R = 2;
  template <class P> static int Out(const P& p) {
    return D(p, -2) + 4 * D(p, -1) + 6 * D(p, 0) + 4 * D(p, 1) + D(p, 2);
  }
  template <class P> static int D(const P& p, int c) { return (p(c, 2) - p(c, -2)) + 2 * (p(c, 1) - p(c, -1)); }
};
struct ScharrX3 {
  static constexpr int R = 1;
  template <class P> static int Out(const P& p) { return S(p, 1) - S(p, -1); }
  template <class P> static int S(const P& p, int c) { return 3 * (p(c, -1) + p(c, 1)) + 10 * p(c, 0); }
};
struct ScharrY3 {
  static constexpr int R = 1;
  template <class P> static int Out(const P& p) { return 3 * (D(p, -1) + D(p, 1)) + 10 * D(p, 0); }
  template <class P> static int D(const P& p, int c) { return p(c, 1) - p(c, -1); }
};

struct Frame {
  const uint8_t* src;
  int64_t srcStep;
  int16_t* dst;
  int64_t dstStep;
  RymSize32 roi;
  int32_t rule, flags;
  uint8_t value;
};

template <class F>
void RunRows(const Frame& fr) {
  constexpr int R = F::R;
  const int64_t w = fr.roi.width, h = fr.roi.height;
  const bool all = fr.rule == rymBorderAllInMemory;
  const int64_t edgeLeft = (all || (fr.flags & rymBorderLeftInMemory)) ? 0 : R;
  const int64_t edgeRight = (all || (fr.flags & rymBorderRightInMemory)) ? w : w - R;
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* rows[2 * R + 1];
    bool constantRow = false;
    for (int i = -R; i <= R; ++i) {
      const int64_t row = BorderRowIndex(h, y + i, fr.rule, fr.flags);
      constantRow |= row == kConstantRow;
      rows[i + R] = row == kConstantRow ? nullptr : BorderRowAt(fr.src, fr.srcStep, row);
    }
    int16_t* out = reinterpret_cast<int16_t*>(reinterpret_cast<uintptr_t>(fr.dst) + uintptr_t(y * fr.dstStep));
    auto bordered = [&](int64_t x) {
      const auto p = [&](int dx, int dy) -> int {
        const uint8_t* r = rows[dy + R];
        return r ? BorderColumnPixel(r, w, x + dx, fr.rule, fr.flags, fr.value) : fr.value;
      };
      out[x] = int16_t(F::Out(p));
    };
    if (constantRow) {
      for (int64_t x = 0; x < w; ++x) bordered(x);
      continue;
    }
    int64_t x = 0;
    for (; x < edgeLeft && x < w; ++x) bordered(x);
    for (; x < edgeRight; ++x) {
      const auto p = [&](int dx, int dy) -> int { return rows[dy + R][x + dx]; };
      out[x] = int16_t(F::Out(p));
    }
    for (; x < w; ++x) bordered(x);
  }
}

template <class F3, class F5>
RymResult DerivFrame8u(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, RymSize32 roiSize,
                       int32_t mask, int32_t borderType, uint8_t borderValue, const uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(dstStep % 2 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(mask != rymMask3x3 && (F5::R == 0 || mask != rymMask5x5), rymErrBadMaskSize);
  const int32_t low = borderType & 0xF;
  RYM_RETURN_IF(uint32_t(borderType) > 0xFF ||
                    (borderType != rymBorderAllInMemory && low != 1 && low != 3 && low != 6),
                rymErrBadBorder);
  const int32_t flags = borderType & 0xF0;
  const Frame fr{pSrc, srcStep, pDst, dstStep, roiSize, flags == 0xF0 ? int32_t(rymBorderAllInMemory) : borderType & 7,
                 flags, borderValue};
  if (mask == rymMask3x3)
    RunRows<F3>(fr);
  else if constexpr (F5::R != 0)
    RunRows<F5>(fr);
  return rymOk;
}

struct NoMask5 {
  static constexpr int R = 0;
  template <class P> static int Out(const P&) { return 0; }
};

}  // namespace

#define RYM_DERIV8U_DEFINE(name, F3, F5)                                                                     \
  RymResult name(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, RymSize32 roiSize,   \
                 int32_t mask, int32_t borderType, uint8_t borderValue, uint8_t* pBuffer) {                 \
    return DerivFrame8u<F3, F5>(pSrc, srcStep, pDst, dstStep, roiSize, mask, borderType, borderValue, pBuffer); \
  }
RYM_DERIV8U_FILTERS(RYM_DERIV8U_DEFINE)
#undef RYM_DERIV8U_DEFINE

uint8_t GetBorderPixel_8u(const uint8_t* pSrc, int32_t srcStep, RymSize32 roi, int32_t x, int32_t y, int32_t rule,
                          int32_t sides, uint8_t value) {
  return BorderPixel(pSrc, srcStep, roi, x, y, rule, sides, value);
}

void DerivSideCols3x3Mirror_8u(const uint8_t* pSrc, int32_t srcStep, int32_t width, uint8_t* pLeft, uint8_t* pRight,
                               uint8_t, int32_t sides, int32_t n) {
  const int64_t l = (sides & rymBorderLeftInMemory) ? -1 : 1;
  const int64_t r = (sides & rymBorderRightInMemory) ? width : width - 2;
  for (int32_t i = 0; i < n; ++i) pLeft[i] = BorderRowAt(pSrc, srcStep, i)[l];
  for (int32_t i = 0; i < n; ++i) pRight[i] = BorderRowAt(pSrc, srcStep, i)[r];
}

}  // namespace rym
