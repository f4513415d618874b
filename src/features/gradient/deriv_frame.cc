// The 32f derivative filters with border: checks, the choice of path (small image, whole
// image in memory, ring of row-pass results) and the ring loop, over one member table.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/align.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "common/tail_copy.h"
#include "core/memory.h"
#include "features/gradient/border_pixel.h"
#include "features/gradient/deriv_kernels.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

#include "features/gradient/deriv_formulas.inc"

// Calls fn(formula) for a row or column form id.
template <class Fn>
void WithRowForm(DerivRowForm form, Fn&& fn) {
  switch (form) {
#define RYM_ROW_CASE(id, F) \
  case DerivRowForm::id:    \
    return fn(F{});
    RYM_DERIV_ROW_FORMS(RYM_ROW_CASE)
#undef RYM_ROW_CASE
  }
}
template <class Fn>
void WithColForm(DerivColForm form, Fn&& fn) {
  switch (form) {
#define RYM_COL_CASE(id, F) \
  case DerivColForm::id:    \
    return fn(F{});
    RYM_DERIV_COL_FORMS(RYM_COL_CASE)
#undef RYM_COL_CASE
  }
}

const float* RowAt(const float* base, int64_t stepBytes, int64_t row) { return BorderRowAt(base, stepBytes, row); }

constexpr int32_t kAllInMemory = rymBorderAllInMemory;

}  // namespace

void GetBorderPixel_32f(const float* pSrc, int32_t srcStep, RymSize32 roi, int32_t x, int32_t y, float* out,
                        int32_t rule, int32_t flags, float borderValue) {
  *out = BorderPixel(pSrc, srcStep, roi, x, y, rule, flags, borderValue);
}

namespace {

// What one filter and mask plug into the frame.
struct DerivMember {
  int k;                      // 3 or 5
  DerivRowForm ringRow;       // row pass of the ring path
  DerivColForm ringCol;       // column combine of the ring path
  DerivRowForm smallRow;      // pixel formula of the small-image path
  DerivColForm smallCol;      // column combine of the small-image path
  DerivDirectForm direct;     // every side in memory, source and destination apart
  float constantRowFactor;    // row-pass result of a constant row: factor x value (0: zeros)
  bool mirrorLastRowZero;     // small path, mirror without the bottom: the last row is 0
};

// The row pass of one source row into a ring row (align8(w) floats): the formula on the row
// extended sideways by the rule; interior columns through the vector body.
void RowPassWithBorder(DerivRowForm form, const float* p, float* out, int64_t w, int32_t rule, int32_t flags,
                       float value) {
  WithRowForm(form, [&](auto f) {
    constexpr int64_t r = decltype(f)::kRadius;
    const ScalarOps o;
    float left[3 * r], right[3 * r];
    for (int64_t i = 0; i < 3 * r; ++i) {
      left[i] = BorderColumnPixel(p, w, i - r, rule, flags, value);
      right[i] = BorderColumnPixel(p, w, w - 2 * r + i, rule, flags, value);
    }
    for (int64_t j = 0; j < r; ++j) {
      out[j] = f(o, left + r + j);
      out[w - r + j] = f(o, right + r + j);
    }
    DerivRowRun(form, p + r, out + r, w - 2 * r);
  });
  for (int64_t x = w; x % 8 != 0; ++x) out[x] = 0.0f;
}

struct Frame {
  const float* src;
  int64_t srcStep;
  float* dst;
  int64_t dstStep;
  int64_t w, h;
  int32_t rule, flags;
  float value;
};

void ConstantRingRow(const DerivMember& m, float* row, int64_t w, float value) {
  if (m.constantRowFactor == 0.0f) {
    Zero_32s(reinterpret_cast<int32_t*>(row), int32_t(w));
  } else {
    Set_32f(m.constantRowFactor * value, row, int32_t(w));
  }
}

// Source row j mapped by the vertical rule (rows beyond a flagged side stay as they are).
int64_t MappedRow(const Frame& fr, int64_t j) {
  if (j >= fr.h && !(fr.flags & rymBorderBottomInMemory)) {
    if (fr.rule == rymBorderReplicate) return fr.h - 1;
    int64_t d = j - (fr.h - 1);
    if (!(fr.flags & rymBorderTopInMemory)) d = std::min(d, fr.h - 1);
    return (fr.h - 1) - d;
  }
  if (j < 0 && !(fr.flags & rymBorderTopInMemory)) {
    if (fr.rule == rymBorderReplicate) return 0;
    int64_t d = -j;
    if (!(fr.flags & rymBorderBottomInMemory)) d = std::min(d, fr.h - 1);
    return d;
  }
  return j;
}

void RingPath(const DerivMember& m, const Frame& fr, uint8_t* buffer) {
  const int k = m.k, r = k / 2;
  const bool stream = StreamsOutput(fr.w * fr.h * 4);
  const int64_t rowLen = RoundUpTo(fr.w, 8);
  float* base = AlignUp<float>(buffer, 32);
  float* ring[5];
  int64_t rowOf[5];  // the source row each ring entry holds (after the vertical rule)
  for (int i = 0; i < k; ++i) ring[i] = base + i * rowLen;
  const bool sidesInMemory = fr.rule == kAllInMemory ||
                             ((fr.flags & rymBorderLeftInMemory) && (fr.flags & rymBorderRightInMemory));
  const bool topInMemory = fr.rule == kAllInMemory || (fr.flags & rymBorderTopInMemory);
  const bool bottomInMemory = fr.rule == kAllInMemory || (fr.flags & rymBorderBottomInMemory);
  auto rowPass = [&](int slot, int64_t j) {
    const float* p = RowAt(fr.src, fr.srcStep, j);
    if (sidesInMemory) {
      DerivRowRun(m.ringRow, p, ring[slot], fr.w);
      for (int64_t x = fr.w; x % 8 != 0; ++x) ring[slot][x] = 0.0f;
    } else {
      RowPassWithBorder(m.ringRow, p, ring[slot], fr.w, fr.rule, fr.flags, fr.value);
    }
    rowOf[slot] = j;
  };
  // A ring row standing for virtual row j beyond an edge not in memory.
  auto virtualRow = [&](int slot, int64_t j) {
    if (fr.rule == rymBorderConstant) {
      ConstantRingRow(m, ring[slot], fr.w, fr.value);
      rowOf[slot] = j;
      return;
    }
    const int64_t src = MappedRow(fr, j);
    for (int i = 0; i < k; ++i) {
      if (i != slot && rowOf[i] == src) {
        Copy_32s(reinterpret_cast<const int32_t*>(ring[i]), reinterpret_cast<int32_t*>(ring[slot]),
                 int32_t(fr.w));
        rowOf[slot] = j;
        return;
      }
    }
    rowPass(slot, src);
  };
  auto emit = [&](int64_t y) {
    DerivColRun(m.ringCol, ring, const_cast<float*>(RowAt(fr.dst, fr.dstStep, y)), fr.w, stream);
    float* first = ring[0];
    const int64_t firstRow = rowOf[0];
    for (int i = 0; i + 1 < k; ++i) {
      ring[i] = ring[i + 1];
      rowOf[i] = rowOf[i + 1];
    }
    ring[k - 1] = first;
    rowOf[k - 1] = firstRow;
  };
  for (int i = 0; i < k; ++i) rowOf[i] = INT64_MIN;
  // Rows above the region: from memory, or made by the rule (mirror reads rows r .. 1).
  for (int i = 0; i < r; ++i) {
    if (topInMemory) {
      rowPass(i, i - r);
    } else if (fr.rule == rymBorderMirror) {
      rowPass(i, r - i);
    } else {
      virtualRow(i, i - r);
    }
  }
  for (int i = r; i < k - 1; ++i) rowPass(i, i - r);
  const int64_t n = bottomInMemory ? fr.h : fr.h - r;
  for (int64_t y = 0; y < n; ++y) {
    rowPass(k - 1, y + r);
    emit(y);
  }
  for (int64_t y = n; y < fr.h; ++y) {
    virtualRow(k - 1, y + r);
    emit(y);
  }
  if (stream) StoreFence();
}

void SmallPath(const DerivMember& m, const Frame& fr, uint8_t* buffer) {
  const int k = m.k, r = k / 2;
  float* base = AlignUp<float>(buffer, 32);
  float* ring[5];
  for (int i = 0; i < k; ++i) ring[i] = base + i * fr.w;
  const RymSize32 roi{int32_t(fr.w), int32_t(fr.h)};
  auto pixelRow = [&](float* out, int64_t y) {
    WithRowForm(m.smallRow, [&](auto f) {
      constexpr int64_t fr_r = decltype(f)::kRadius;
      const ScalarOps o;
      for (int64_t x = 0; x < fr.w; ++x) {
        float q[2 * fr_r + 1];
        for (int64_t i = 0; i <= 2 * fr_r; ++i)
          GetBorderPixel_32f(fr.src, int32_t(fr.srcStep), roi, int32_t(x - fr_r + i), int32_t(y), &q[i],
                             fr.rule, fr.flags, fr.value);
        out[x] = f(o, q + fr_r);
      }
    });
  };
  auto combine = [&](int64_t y, float* const* rows) {
    float* out = const_cast<float*>(RowAt(fr.dst, fr.dstStep, y));
    WithColForm(m.smallCol, [&](auto f) {
      const ScalarOps o;
      for (int64_t x = 0; x < fr.w; ++x) out[x] = f(o, rows, x);
    });
  };
  for (int i = 0; i < k - 1; ++i) pixelRow(ring[i], i - r);
  const bool mirrorLast = fr.rule == rymBorderMirror && !(fr.flags & rymBorderBottomInMemory);
  const int64_t rows = mirrorLast ? fr.h - 1 : fr.h;
  for (int64_t y = 0; y < rows; ++y) {
    pixelRow(ring[k - 1], y + r);
    combine(y, ring);
    float* first = ring[0];
    for (int i = 0; i + 1 < k; ++i) ring[i] = ring[i + 1];
    ring[k - 1] = first;
  }
  if (!mirrorLast) return;
  // The last row from the ring alone: the rows below stand as the ring rows they mirror
  // (row H as row H-2, row H+1 as the row held at the top of the ring).
  if (m.mirrorLastRowZero) {
    float* out = const_cast<float*>(RowAt(fr.dst, fr.dstStep, fr.h - 1));
    for (int64_t x = 0; x < fr.w; ++x) out[x] = 0.0f;
    return;
  }
  float* last[5];
  for (int i = 0; i < k - 1; ++i) last[i] = ring[i];
  last[k - 1] = ring[0];
  combine(fr.h - 1, last);
}

enum class MaskSet { kSobel, kScharr };

// Member tables: index 0 mask 33, index 1 mask 55.
struct MemberPair {
  MaskSet masks;
  DerivMember m[2];
};

constexpr float kNoRowValue = 0.0f;

const MemberPair kSobelXNeg{MaskSet::kSobel,
                            {{3, DerivRowForm::kDiffNeg3, DerivColForm::kSmooth3, DerivRowForm::kDiffNeg3,
                              DerivColForm::kSmooth3, DerivDirectForm::kSobelXNeg3, kNoRowValue, false},
                             {5, DerivRowForm::kDiffNeg5, DerivColForm::kSmooth5, DerivRowForm::kDiffNeg5,
                              DerivColForm::kSmooth5, DerivDirectForm::kSobelXNeg5, kNoRowValue, false}}};
const MemberPair kSobelX{MaskSet::kSobel,
                         {{3, DerivRowForm::kDiff3, DerivColForm::kSmooth3, DerivRowForm::kDiff3,
                           DerivColForm::kSmooth3, DerivDirectForm::kSobelX3, kNoRowValue, false},
                          {5, DerivRowForm::kDiff5, DerivColForm::kSmooth5, DerivRowForm::kDiff5,
                           DerivColForm::kSmooth5, DerivDirectForm::kSobelX5, kNoRowValue, false}}};
const MemberPair kSobelY{MaskSet::kSobel,
                         {{3, DerivRowForm::kSmooth3, DerivColForm::kDiff3, DerivRowForm::kSmooth3,
                           DerivColForm::kDiff3, DerivDirectForm::kSobelY3, 4.0f, true},
                          {5, DerivRowForm::kSmooth5, DerivColForm::kDiff5, DerivRowForm::kSmooth5,
                           DerivColForm::kDiff5, DerivDirectForm::kSobelY5, 16.0f, true}}};
const MemberPair kScharrX{MaskSet::kScharr,
                          {{3, DerivRowForm::kDiffNeg3, DerivColForm::kScharrNeg, DerivRowForm::kDiff3,
                            DerivColForm::kScharrSmall, DerivDirectForm::kScharrX, kNoRowValue, false},
                           {}}};
const MemberPair kScharrY{MaskSet::kScharr,
                          {{3, DerivRowForm::kScharr, DerivColForm::kDiff3, DerivRowForm::kScharrSmall,
                            DerivColForm::kDiff3, DerivDirectForm::kScharrY, 16.0f, true},
                           {}}};

// Byte span [first, last) of rows r0 .. r1 and columns c0 .. c1 of an image.
struct Span {
  uintptr_t first, last;
};
Span ImageSpan(const void* p, int64_t step, int64_t r0, int64_t r1, int64_t c0, int64_t c1) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return {a + uintptr_t(r0 * step + c0 * 4), a + uintptr_t(r1 * step + (c1 + 1) * 4)};
}
bool Overlap(Span a, Span b) { return a.first < b.last && b.first < a.last; }

RymResult RunDerivFilter(const MemberPair& pair, const float* pSrc, int32_t srcStep, float* pDst,
                         int32_t dstStep, RymSize32 roi, int32_t mask, int32_t borderType, float borderValue,
                         uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep % 4 != 0 || dstStep % 4 != 0, rymErrStepNotMultiple);
  const int64_t rowBytes = int64_t(roi.width) * 4;
  RYM_RETURN_IF(srcStep < rowBytes || dstStep < rowBytes, rymErrBadStep);
  const bool maskOk = mask == rymMask3x3 || (mask == rymMask5x5 && pair.masks == MaskSet::kSobel);
  RYM_RETURN_IF(!maskOk, rymErrBadMaskSize);
  RYM_RETURN_IF(!IsPipelineBorderCode(borderType), rymErrBadBorder);
  const DerivMember& m = pair.m[mask == rymMask3x3 ? 0 : 1];
  const int32_t flags = borderType & kBorderSideMask;
  const int32_t rule = flags == kBorderSideMask ? kAllInMemory : BorderRule(borderType);
  const int64_t w = roi.width, h = roi.height, r = m.k / 2;
  const bool all = rule == kAllInMemory;
  // Source and destination either are one image (same pointer and step) or apart, counting
  // the pixels read beyond the sides in memory.
  const Span src = ImageSpan(pSrc, srcStep, (all || (flags & rymBorderTopInMemory)) ? -r : 0,
                             (all || (flags & rymBorderBottomInMemory)) ? h - 1 + r : h - 1,
                             (all || (flags & rymBorderLeftInMemory)) ? -r : 0,
                             (all || (flags & rymBorderRightInMemory)) ? w - 1 + r : w - 1);
  const Span dst = ImageSpan(pDst, dstStep, 0, h - 1, 0, w - 1);
  const bool same = pSrc == pDst && srcStep == dstStep;
  RYM_RETURN_IF(!same && Overlap(src, dst), rymErrInPlace);

  const Frame fr{pSrc, srcStep, pDst, dstStep, w, h, rule, flags, borderValue};
  const bool small = m.k == 3 ? (w <= 16 || h <= 1) : (w <= 20 || h <= 4);
  if (small) {
    SmallPath(m, fr, pBuffer);
  } else if (all && pSrc != pDst) {
    const bool stream = StreamsOutput(w * h * 4);
    DerivDirectRun(m.direct, pSrc, srcStep, pDst, dstStep, w, h, stream);
    if (stream) StoreFence();
  } else {
    RingPath(m, fr, pBuffer);
  }
  return rymOk;
}

}  // namespace

#define RYM_DERIV_DEFINE(name, pair)                                                                  \
  RymResult name(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, RymSize32 roiSize, \
                 int32_t mask, int32_t borderType, float borderValue, uint8_t* pBuffer) {             \
    return RunDerivFilter(pair, pSrc, srcStep, pDst, dstStep, roiSize, mask, borderType, borderValue, \
                          pBuffer);                                                                   \
  }
RYM_DERIV_DEFINE(SobelXNegBorder_32f_C1R, kSobelXNeg)
RYM_DERIV_DEFINE(SobelXBorder_32f_C1R, kSobelX)
RYM_DERIV_DEFINE(SobelYBorder_32f_C1R, kSobelY)
RYM_DERIV_DEFINE(ScharrXBorder_32f_C1R, kScharrX)
RYM_DERIV_DEFINE(ScharrYBorder_32f_C1R, kScharrY)
#undef RYM_DERIV_DEFINE

}  // namespace rym
