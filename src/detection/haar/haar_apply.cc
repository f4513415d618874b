// Haar classifier application: one stage at every set mask byte. The exported forms check
// their arguments and the spec's tag, the plain forms turn every corner into an element
// offset in the spec's work area (refusing offsets beyond int32), and one pixel loop runs
// the form's arithmetic. A kept pixel's mask byte is left as it was.
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "common/machine.h"
#include "common/status.h"
#include "detection/haar/haar_kernels.h"
#include "detection/haar/haar_spec.h"
#include "detection/integral/integral.h"
#include "detection/integral/integral_checks.h"
#include "rymcv.h"

namespace rym {
namespace {

// Where a rectangle's four corner values come from.
template <typename T>
struct CornerSource {
  const T* src;
  int64_t srcElems;  // srcStep / 4
  const T* tilt;     // mixed forms only
  int64_t tiltElems;
  uintptr_t offsets;  // plain forms: the work area's corner offsets

  // The values I(c0) .. I(c3) of rectangle `index` (entry order) for the window at (row, col).
  void Values(int64_t row, int64_t col, int32_t tag, const HaarRect& rect, int64_t index, T out[4]) const {
    if (!tilt) {
      const T* base = src + row * srcElems + col;
      for (int k = 0; k < 4; ++k) out[k] = base[LoadAt<int32_t>(offsets + uintptr_t(16 * index + 4 * k))];
      return;
    }
    const bool tilted = (tag & kHaarTagTilted) != 0;
    const int64_t elems = tilted ? tiltElems : srcElems;
    const T* base = tilted ? tilt + (row + 1) * elems + col + 1 : src + row * elems + col;
    for (int k = 0; k < 4; ++k) out[k] = base[int64_t(rect.corner[k][1]) * elems + rect.corner[k][0]];
  }
};

template <typename T>
T FromBits32(uint32_t b) {
  return BitCast<T>(b);
}

// Rectangle sums in single precision, in the grouped and the pixel-by-pixel order.
inline float RectSumGrouped(const float v[4]) { return ((v[0] - v[1]) - v[2]) + v[3]; }
inline float RectSumRemainder(const float v[4]) { return (v[0] - v[1]) - (v[2] - v[3]); }
inline int32_t RectSumWrap(const int32_t v[4]) {
  return int32_t(((uint32_t(v[0]) - uint32_t(v[1])) - uint32_t(v[2])) + uint32_t(v[3]));
}

// The feature sum of the sixteen partial sums and their fixed tree.
struct SixteenSums {
  float p[16] = {};
  void Add(int64_t r, float w, float s) { p[r & 15] = FusedMulAdd(w, s, p[r & 15]); }
  float Total() const {
    float q[8];
    for (int i = 0; i < 8; ++i) q[i] = p[i + 8] + p[i];
    return ((q[7] + q[1]) + (q[5] + q[3])) + ((q[6] + q[0]) + (q[4] + q[2]));
  }
};

enum class FloatRule { kFirstThenFused, kSixteen };

// One stage at one window, float specs. `remainder` picks the pixel-by-pixel rectangle order
// of the plain 32f form's sparse strategies.
template <typename T>
bool KeepFloat(const HaarHeader& h, const CornerSource<T>& cs, int64_t row, int64_t col, float norm, float threshold,
               FloatRule rule, bool remainder) {
  float stage = 0.0f;
  int64_t index = 0;
  for (int32_t k = 0; k < h.n; ++k) {
    const HaarEntry e = ReadHaarEntry(h, k);
    float f = 0.0f;
    SixteenSums sums;
    for (int32_t r = 0; r < e.count; ++r, ++index) {
      const HaarRect rect = ReadHaarRect(e.firstRect, r);
      T v[4];
      cs.Values(row, col, e.tag, rect, index, v);
      float s;
      if constexpr (std::is_same_v<T, float>)
        s = remainder ? RectSumRemainder(v) : RectSumGrouped(v);
      else
        s = float(RectSumWrap(v));
      const float w = FromBits32<float>(rect.weight);
      if (rule == FloatRule::kSixteen)
        sums.Add(r, w, s);
      else
        f = r == 0 ? w * s : FusedMulAdd(w, s, f);
    }
    if (rule == FloatRule::kSixteen) f = sums.Total();
    const float t = FromBits32<float>(e.threshold) * norm;
    stage += t > f ? FromBits32<float>(e.val1) : FromBits32<float>(e.val2);
  }
  return !(threshold > stage);
}

// One stage at one window, 32s specs: exact 64-bit terms, the total shifted left, compared
// with the exact product of threshold and norm.
bool KeepInt(const HaarHeader& h, const CornerSource<int32_t>& cs, int64_t row, int64_t col, int32_t norm,
             int32_t threshold, unsigned shift) {
  uint32_t stage = 0;
  int64_t index = 0;
  for (int32_t k = 0; k < h.n; ++k) {
    const HaarEntry e = ReadHaarEntry(h, k);
    uint64_t f = 0;
    for (int32_t r = 0; r < e.count; ++r, ++index) {
      const HaarRect rect = ReadHaarRect(e.firstRect, r);
      int32_t v[4];
      cs.Values(row, col, e.tag, rect, index, v);
      f += uint64_t(int64_t(int32_t(rect.weight)) * int64_t(RectSumWrap(v)));
    }
    const int64_t t = int64_t(int32_t(e.threshold)) * int64_t(norm);
    stage += int64_t(f << shift) < t ? e.val1 : e.val2;
  }
  return !(threshold > int32_t(stage));
}

struct ApplyCall {
  const void* src;
  int64_t srcStep;
  const void* tilt;  // mixed forms only
  int64_t tiltStep;
  bool mixed;
  const void* norm;
  int64_t normStep;
  uint8_t* mask;
  int64_t maskStep;
  RymSize32 roi;
  int32_t* positive;
  const void* spec;
};

// Visits every set mask byte; keep(row, col) decides; clears the rejected ones and stores
// the count of the kept.
template <typename Keep>
void RunStage(const ApplyCall& c, Keep keep) {
  int32_t count = 0;
  for (int64_t row = 0; row < c.roi.height; ++row) {
    uint8_t* m = c.mask + row * c.maskStep;
    for (int64_t col = 0; col < c.roi.width; ++col) {
      if (!m[col]) continue;
      if (keep(row, col))
        ++count;
      else
        m[col] = 0;
    }
  }
  *c.positive = count;
}

// The checks of every form, in the documented order, then the spec's tag and the limits.
RymResult CheckApply(const ApplyCall& c, int scaleFactor, bool sfs, HaarKind kind, HaarHeader* h) {
  RYM_RETURN_IF_ERROR(CheckPointers({c.src, c.norm, c.mask, c.positive, c.spec}));
  RYM_RETURN_IF(c.mixed && !c.tilt, rymErrNullPointer);
  RYM_RETURN_IF(c.roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(c.roi.width < 1, rymErrBadSize);
  const int64_t w = c.roi.width;
  const bool mixed = c.mixed;
  RYM_RETURN_IF(c.srcStep < 4 * w || (mixed && c.tiltStep < 4 * w) || c.normStep < 4 * w || c.maskStep < w,
                rymErrBadStep);
  RYM_RETURN_IF(c.srcStep % 4 != 0 || (mixed && c.tiltStep % 4 != 0) || c.normStep % 4 != 0,
                rymErrStepNotMultiple);
  RYM_RETURN_IF(sfs && scaleFactor > 0, rymErrBadArgument);
  *h = ReadHaarHeader(c.spec);
  RYM_RETURN_IF(!mixed && h->work == 0, rymErrNullPointer);
  RYM_RETURN_IF(!HaarSpecIs(c.spec, *h, kind), rymErrBadSpec);
  // The count of kept positions is an int32.
  RYM_RETURN_IF(int64_t(c.roi.width) * c.roi.height > INT32_MAX, rymErrSizeOverLimit);
  return rymOk;
}

// Plain forms: every corner's offset c.y * (srcStep / 4) + c.x must fit in int32; then the
// offsets are written to the work area in entry order (and, for 32f specs, four copies of
// the last one behind them).
RymResult WriteOffsets(const HaarHeader& h, int64_t srcElems, bool float32) {
  for (int pass = 0; pass < 2; ++pass) {
    int64_t index = 0, last = 0;
    for (int32_t k = 0; k < h.n; ++k) {
      const HaarEntry e = ReadHaarEntry(h, k);
      for (int32_t r = 0; r < e.count; ++r, ++index) {
        const HaarRect rect = ReadHaarRect(e.firstRect, r);
        for (int q = 0; q < 4; ++q) {
          const int64_t off = int64_t(rect.corner[q][1]) * srcElems + rect.corner[q][0];
          if (pass == 0) {
            RYM_RETURN_IF(off > INT32_MAX || off < INT32_MIN, rymErrSizeOverLimit);
          } else {
            StoreAt(uintptr_t(h.work) + uintptr_t(16 * index + 4 * q), int32_t(off));
          }
          last = off;
        }
      }
    }
    if (pass == 1 && float32)
      for (int q = 0; q < 4; ++q) StoreAt(uintptr_t(h.work) + uintptr_t(16 * index + 4 * q), int32_t(last));
  }
  return rymOk;
}

template <typename T>
const T* Row(const void* p, int64_t step, int64_t row) {
  return PlaneRow(static_cast<const T*>(p), step, row);
}

// Plain 32f: the strategy follows the estimate at pPositive; the sparse strategies evaluate
// the columns from W rounded down to 4 (e >= A/8) or 16 one pixel at a time, with the other
// rectangle-sum order.
int64_t RemainderFrom(int32_t estimate, RymSize32 roi) {
  const int32_t area = roi.width * roi.height;
  if (estimate >= (area >> 2)) return roi.width;
  if (estimate >= (area >> 3)) return roi.width & ~3;
  return roi.width & ~15;
}

}  // namespace

// The row strategy of the plain 32f form: every pixel of a row is evaluated, a chunk of
// columns at a time, the classifiers in batches (HaarBatch) whose stage sums stay in
// registers per vector of pixels. The stage and feature sums live on the stack, not in the
// spec's work area, whose rows are sized for the width given to the size query.
constexpr int64_t kRowChunk = 512;

// Fills `b` with the classifiers from entry `k` (rectangle `index` on) while they fit, and
// returns the entry after the last one taken; a classifier too long for any batch is left
// for the caller (b.classifiers 0).
int32_t FillBatch(const HaarHeader& h, int32_t k, int64_t index, HaarBatch* b) {
  b->classifiers = 0;
  b->rects = 0;
  for (; k < h.n && b->classifiers < kHaarBatchClassifiers; ++k) {
    const HaarEntry e = ReadHaarEntry(h, k);
    if (e.count > kHaarBatchRects - b->rects) break;
    const int32_t c = b->classifiers++;
    b->count[c] = e.count;
    b->threshold[c] = FromBits32<float>(e.threshold);
    b->val1[c] = FromBits32<float>(e.val1);
    b->val2[c] = FromBits32<float>(e.val2);
    const int32_t first = b->rects;
    for (int32_t r = 0; r < e.count; ++r, ++index) {
      const int32_t at = b->rects++;
      b->weight[at] = FromBits32<float>(ReadHaarRect(e.firstRect, r).weight);
      for (int q = 0; q < 4; ++q)
        b->offset[at][q] = LoadAt<int32_t>(uintptr_t(h.work) + uintptr_t(16 * index + 4 * q));
    }
    b->sharedBottom[c] = e.count == 2 && b->offset[first][0] == b->offset[first + 1][0] &&
                         b->offset[first][1] == b->offset[first + 1][1];
  }
  return k;
}

// One classifier of more than kHaarBatchRects rectangles over n pixels, one at a time.
void LongClassifier(const HaarHeader& h, const HaarEntry& e, int64_t index, const float* src, const float* norm,
                    float* stage, float* feature, int64_t n) {
  for (int32_t r = 0; r < e.count; ++r, ++index) {
    const float w = FromBits32<float>(ReadHaarRect(e.firstRect, r).weight);
    const float* p[4];
    for (int q = 0; q < 4; ++q) p[q] = src + LoadAt<int32_t>(uintptr_t(h.work) + uintptr_t(16 * index + 4 * q));
    if (r == 0) {
      for (int64_t j = 0; j < n; ++j) feature[j] = w * (((p[0][j] - p[1][j]) - p[2][j]) + p[3][j]);
    } else {
      for (int64_t j = 0; j < n; ++j)
        feature[j] = FusedMulAdd(w, ((p[0][j] - p[1][j]) - p[2][j]) + p[3][j], feature[j]);
    }
  }
  const float t = FromBits32<float>(e.threshold), v1 = FromBits32<float>(e.val1), v2 = FromBits32<float>(e.val2);
  for (int64_t j = 0; j < n; ++j) stage[j] += t * norm[j] > feature[j] ? v1 : v2;
}

// The stage sums of one chunk of n pixels, every classifier in entry order. `whole`: the
// batch already holds every classifier of the stage.
void StageChunk32f(const HaarHeader& h, const float* src, const float* norm, float* stage, float* feature, int64_t n,
                   HaarBatch* b, bool whole) {
  if (whole) return HaarBatchRow(*b, src, norm, stage, n, true);
  for (int64_t j = 0; j < n; ++j) stage[j] = 0.0f;
  int64_t index = 0;
  for (int32_t k = 0; k < h.n;) {
    const int32_t next = FillBatch(h, k, index, b);
    if (b->classifiers > 0) {
      HaarBatchRow(*b, src, norm, stage, n, false);
      index += b->rects;
      k = next;
      continue;
    }
    const HaarEntry e = ReadHaarEntry(h, k);
    LongClassifier(h, e, index, src, norm, stage, feature, n);
    index += e.count;
    ++k;
  }
}

void StageRow32f(const HaarHeader& h, const float* srcRow, const float* normRow, uint8_t* maskRow, int64_t width,
                 float threshold, HaarBatch* b, bool whole, int32_t* count) {
  float stage[kRowChunk], feature[kRowChunk];
  for (int64_t c0 = 0; c0 < width; c0 += kRowChunk) {
    const int64_t n = width - c0 < kRowChunk ? width - c0 : kRowChunk;
    StageChunk32f(h, srcRow + c0, normRow + c0, stage, feature, n, b, whole);
    for (int64_t j = 0; j < n; ++j) {
      uint8_t& m = maskRow[c0 + j];
      if (!m) continue;
      if (threshold > stage[j])
        m = 0;
      else
        ++*count;
    }
  }
}

RymResult ApplyHaar32f(const ApplyCall& c, float threshold) {
  HaarHeader h;
  RYM_RETURN_IF_ERROR(CheckApply(c, 0, false, HaarKind::k32f, &h));
  const int64_t elems = c.srcStep / 4;
  RYM_RETURN_IF_ERROR(WriteOffsets(h, elems, true));
  const int64_t from = RemainderFrom(*c.positive, c.roi);
  if (from == c.roi.width) {
    int32_t count = 0;
    // A stage that fits one batch is gathered once; others batch by batch in every chunk.
    HaarBatch batch;
    const bool whole = FillBatch(h, 0, 0, &batch) == h.n;
    for (int64_t row = 0; row < c.roi.height; ++row)
      StageRow32f(h, Row<float>(c.src, c.srcStep, row), Row<float>(c.norm, c.normStep, row), c.mask + row * c.maskStep,
                  c.roi.width, threshold, &batch, whole, &count);
    *c.positive = count;
    return rymOk;
  }
  const CornerSource<float> cs{static_cast<const float*>(c.src), elems, nullptr, 0, uintptr_t(h.work)};
  RunStage(c, [&](int64_t row, int64_t col) {
    return KeepFloat(h, cs, row, col, Row<float>(c.norm, c.normStep, row)[col], threshold, FloatRule::kFirstThenFused,
                     col >= from);
  });
  return rymOk;
}

template <typename T>
RymResult ApplyHaarSixteen(const ApplyCall& c, float threshold) {
  HaarHeader h;
  RYM_RETURN_IF_ERROR(CheckApply(c, 0, false, HaarKind::k32f, &h));
  if (!c.mixed) RYM_RETURN_IF_ERROR(WriteOffsets(h, c.srcStep / 4, true));
  const CornerSource<T> cs{static_cast<const T*>(c.src), c.srcStep / 4, static_cast<const T*>(c.tilt),
                           c.tiltStep / 4, uintptr_t(h.work)};
  RunStage(c, [&](int64_t row, int64_t col) {
    return KeepFloat(h, cs, row, col, Row<float>(c.norm, c.normStep, row)[col], threshold, FloatRule::kSixteen, false);
  });
  return rymOk;
}

RymResult ApplyHaarSfs(const ApplyCall& c, int32_t threshold, int scaleFactor) {
  HaarHeader h;
  RYM_RETURN_IF_ERROR(CheckApply(c, scaleFactor, true, HaarKind::k32s, &h));
  if (!c.mixed) RYM_RETURN_IF_ERROR(WriteOffsets(h, c.srcStep / 4, false));
  const CornerSource<int32_t> cs{static_cast<const int32_t*>(c.src), c.srcStep / 4,
                                 static_cast<const int32_t*>(c.tilt), c.tiltStep / 4, uintptr_t(h.work)};
  const unsigned shift = unsigned(-int64_t(scaleFactor)) & 63u;
  RunStage(c, [&](int64_t row, int64_t col) {
    return KeepInt(h, cs, row, col, Row<int32_t>(c.norm, c.normStep, row)[col], threshold, shift);
  });
  return rymOk;
}

}  // namespace rym

using rym::ApplyCall;

extern "C" {

RYM_API RymResult rymiApplyHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pNorm, int normStep,
                                                  uint8_t* pMask, int maskStep, RymSize32 roiSize, int* pPositive,
                                                  float threshold, RymHaarClassifierSpec* pState) {
  return rym::ApplyHaar32f(
      {pSrc, srcStep, nullptr, 0, false, pNorm, normStep, pMask, maskStep, roiSize, pPositive, pState}, threshold);
}

RYM_API RymResult rymiApplyHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const float* pNorm,
                                                     int normStep, uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                     int* pPositive, float threshold,
                                                     RymHaarClassifierSpec* pState) {
  return rym::ApplyHaarSixteen<int32_t>(
      {pSrc, srcStep, nullptr, 0, false, pNorm, normStep, pMask, maskStep, roiSize, pPositive, pState}, threshold);
}

RYM_API RymResult rymiApplyHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pNorm,
                                                     int normStep, uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                     int* pPositive, int32_t threshold,
                                                     RymHaarClassifierSpec* pState, int scaleFactor) {
  return rym::ApplyHaarSfs({pSrc, srcStep, nullptr, 0, false, pNorm, normStep, pMask, maskStep, roiSize, pPositive, pState},
                           threshold, scaleFactor);
}

RYM_API RymResult rymiApplyMixedHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pTilt,
                                                       int tiltStep, const float* pNorm, int normStep, uint8_t* pMask,
                                                       int maskStep, RymSize32 roiSize, int* pPositive,
                                                       float threshold, const RymHaarClassifierSpec* pState) {
  return rym::ApplyHaarSixteen<float>(
      {pSrc, srcStep, pTilt, tiltStep, true, pNorm, normStep, pMask, maskStep, roiSize, pPositive, pState}, threshold);
}

RYM_API RymResult rymiApplyMixedHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                          int tiltStep, const float* pNorm, int normStep,
                                                          uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                          int* pPositive, float threshold,
                                                          const RymHaarClassifierSpec* pState) {
  return rym::ApplyHaarSixteen<int32_t>(
      {pSrc, srcStep, pTilt, tiltStep, true, pNorm, normStep, pMask, maskStep, roiSize, pPositive, pState}, threshold);
}

RYM_API RymResult rymiApplyMixedHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                          int tiltStep, const int32_t* pNorm, int normStep,
                                                          uint8_t* pMask, int maskStep, RymSize32 roiSize,
                                                          int* pPositive, int32_t threshold,
                                                          const RymHaarClassifierSpec* pState, int scaleFactor) {
  return rym::ApplyHaarSfs(
      {pSrc, srcStep, pTilt, tiltStep, true, pNorm, normStep, pMask, maskStep, roiSize, pPositive, pState}, threshold,
      scaleFactor);
}

}  // extern "C"
