// Canny on an 8u image: a source smaller than the mask is first copied with made-up borders;
// images of four rows or more go row by row through a ring of four magnitude rows and a code
// map, images of one to three rows through the gradient-vector filter and whole-image passes.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "border/border.h"
#include "common/align.h"
#include "common/checks.h"
#include "common/size_pick.h"
#include "common/status.h"
#include "core/arith.h"
#include "core/memory.h"
#include "features/edges/canny.h"
#include "features/edges/canny_border.h"
#include "features/edges/canny_border_rows.h"
#include "features/gradient/gradient.h"

namespace rym {
namespace {

int KernelSize(int32_t mask) { return mask == rymMask5x5 ? 5 : 3; }

bool AllSidesInMemory(int32_t border) { return (border & 0xF0) == 0xF0; }

// The row roads' layout from the 32-byte boundary at or after the buffer.
struct RowLayout {
  int64_t a;           // (W+k-1)(H+k-1)
  int64_t ringOffset;  // slot i at ringOffset + 4 + 4 i (W+2)
  int64_t stackOffset;
  int64_t stackBytes;
  int64_t copyOffset;
  bool copy;
};

RowLayout MakeRowLayout(RymSize32 roi, int32_t mask, int32_t border) {
  const int64_t k = KernelSize(mask), w = roi.width, h = roi.height;
  RowLayout l;
  l.a = (w + k - 1) * (h + k - 1);
  l.ringOffset = RoundUpTo(l.a, 32);
  // Slot 3's right guard float ends 4 + 16 (W+2) bytes into the ring: the stack starts after it.
  const int64_t ring = RoundUpTo(16 * (w + k - 1), 32);
  l.stackOffset = l.ringOffset + (ring > 4 + 16 * (w + 2) ? ring : 4 + 16 * (w + 2));
  l.stackBytes = RoundUpTo(4 * l.a, 32);
  l.copyOffset = l.stackOffset + l.stackBytes;
  l.copy = (w < k || h < k) && !AllSidesInMemory(border);
  return l;
}

// The short-image road's areas, from the same boundary.
struct ShortLayout {
  int64_t dy, work, map, stack, codes, end;
};
ShortLayout MakeShortLayout(RymSize32 roi) {
  const int64_t wh = int64_t(roi.width) * roi.height, p = (int64_t(roi.width) + 2) * (int64_t(roi.height) + 2);
  return ShortLayout{2 * wh, 4 * wh, 4 * wh, 4 * wh + 4 * p, 12 * wh + 4 * p, 13 * wh + 4 * p};
}

CheckedSize StatedBytes(RymSize32 roi, int32_t mask) {
  const int64_t k = KernelSize(mask), w = roi.width, h = roi.height;
  const CheckedSize a = CheckedSize(w + k - 1) * (h + k - 1);
  return (CheckedSize(w + k - 1) * 16).AlignedUp(32) + a.AlignedUp(32) + (a * 4).AlignedUp(32) +
         (w < k || h < k ? a.AlignedUp(32) : CheckedSize(0)) + 64;
}

// Source, step and border code the roads read: the caller's, or the bordered copy.
struct Source {
  const uint8_t* p;
  int32_t step;
  int32_t border;
};

RymResult BorderedCopy(const CannyBorderCall& c, const RowLayout& l, uint8_t* base, Source* s) {
  *s = Source{c.src, c.srcStep, c.border};
  if (!l.copy) return rymOk;
  const int k = KernelSize(c.mask), half = k / 2;
  const int32_t w = c.roi.width, h = c.roi.height;
  const bool top = c.border & rymBorderTopInMemory, bottom = c.border & rymBorderBottomInMemory;
  const bool left = c.border & rymBorderLeftInMemory, right = c.border & rymBorderRightInMemory;
  const RymSize32 from{w + (left ? half : 0) + (right ? half : 0), h + (top ? half : 0) + (bottom ? half : 0)};
  const uint8_t* src = c.src - (top ? int64_t(half) * c.srcStep : 0) - (left ? half : 0);
  const int32_t dstStep = w + k - 1;
  const RymSize32 to{w + k - 1, h + k - 1};
  uint8_t* copy = base + l.copyOffset;
  const int32_t t = top ? 0 : half, lf = left ? 0 : half;
  const RymResult st = (c.border & 0xF) == rymBorderReplicate
                           ? CopyReplicateBorder_8u_C1R(src, c.srcStep, from, copy, dstStep, to, t, lf)
                           : CopyConstBorder_8u_C1R(src, c.srcStep, from, copy, dstStep, to, t, lf, c.borderValue);
  RYM_RETURN_IF_ERROR(st);
  *s = Source{copy + int64_t(half) * dstStep + half, dstStep, rymBorderAllInMemory};
  return rymOk;
}

// ---- Row roads ----

class RowRoad {
 public:
  RowRoad(const CannyBorderCall& c, const RowLayout& l, uint8_t* base, const Source& s)
      : c_(c),
        s_(s),
        k_(KernelSize(c.mask)),
        w_(c.roi.width),
        h_(c.roi.height),
        n_(MakeCannyRingNorm(c.filterKind, c.mask, c.norm, c.low, c.high)),
        map_(base),
        // The trace's W * H entries and scratch fit the a >= (W+2)(H+2) entries of the stack.
        trace_(base, w_, h_, base + l.stackOffset, 4 * l.a) {
    for (int i = 0; i < 4; ++i) slot_[i] = reinterpret_cast<float*>(base + l.ringOffset + 4 + 4 * i * (w_ + 2)) + 1;
    Zero_8u_Kernel(base, l.stackOffset);
  }

  void Run() {
    const int half = k_ / 2;
    const bool topMade = !(s_.border & rymBorderTopInMemory), bottomMade = !(s_.border & rymBorderBottomInMemory);
    // Rows 0 and 1 into slots 1 and 2; slot 0 stays zero above row 0.
    if (!topMade) {
      RowRoutine(0, slot_[1]);
      RowRoutine(1, slot_[2]);
    } else if (k_ == 3) {
      CannyGradRow3x3First_8u32f_C1R(Row(0), s_.step, slot_[1], Codes(0), w_, c_.filterKind, n_.norm, s_.border,
                                     c_.borderValue, n_.low);
      RowRoutine(1, slot_[2]);
    } else {
      CannyGradRow5x5First_8u32f_C1R(Row(0), s_.step, slot_[1], Codes(0), w_, n_.norm, s_.border, c_.borderValue,
                                     n_.low);
      CannyGradRow5x5Second_8u32f_C1R(Row(0), s_.step, slot_[2], Codes(1), w_, n_.norm, s_.border, c_.borderValue,
                                      n_.low);
    }
    const int64_t d = bottomMade ? half : 0;
    for (int64_t y = 2; y < h_ - d; ++y) {
      RowRoutine(y, slot_[3]);
      SuppressAndRotate(y - 2);
    }
    const RymSize32 roi{int32_t(w_), int32_t(h_)};
    if (bottomMade && k_ == 3) {
      CannyGradRow3x3Last_8u32f_C1R(Row(h_ - 2), s_.step, slot_, Codes(h_ - 1), roi, c_.filterKind, n_.norm,
                                    s_.border, c_.borderValue, n_.low);
      SuppressAndRotate(h_ - 3);
    } else if (bottomMade) {
      CannyGradRow5x5NextToLast_8u32f_C1R(Row(h_ - 4), s_.step, slot_, Codes(h_ - 2), roi, n_.norm, s_.border,
                                          c_.borderValue, n_.low);
      SuppressAndRotate(h_ - 4);
      CannyGradRow5x5Last_8u32f_C1R(Row(h_ - 3), s_.step, slot_, Codes(h_ - 1), roi, n_.norm, s_.border,
                                    c_.borderValue, n_.low);
      SuppressAndRotate(h_ - 3);
    }
    for (int64_t r = h_ - 2; r < h_; ++r) {
      SuppressAndRotate(r);
      Zero_8u_Kernel(reinterpret_cast<uint8_t*>(slot_[2] - 1), 4 * (w_ + 2));
    }
    trace_.Write(c_.dst, c_.dstStep);
  }

 private:
  const uint8_t* Row(int64_t y) const { return s_.p + y * s_.step; }
  uint8_t* Codes(int64_t y) const { return map_ + (y + 1) * (w_ + 2) + 1; }

  // Row y by the routine for rows whose whole window is readable.
  void RowRoutine(int64_t y, float* mag) {
    const int half = k_ / 2;
    const uint8_t* window = Row(y - half) - ((s_.border & rymBorderLeftInMemory) ? half : 0);
    const RymSize32 roi{int32_t(w_), int32_t(h_)};
    const bool l1 = n_.norm == rymMagnitudeL1;
    if (k_ == 3 && w_ >= 8) {
      auto* const row = l1                             ? CannyGradRow3x3L1_8u32f_C1R
                        : n_.norm == kCannyNormSquares ? CannyGradRow3x3Squares_8u32f_C1R
                                                       : CannyGradRow3x3L2_8u32f_C1R;
      row(window, s_.step, mag, Codes(y), roi, c_.filterKind, s_.border, c_.borderValue, n_.low);
    } else if (k_ == 3) {
      CannyGradRow3x3_8u32f_C1R(window, s_.step, mag, Codes(y), roi, c_.filterKind, n_.norm, s_.border,
                                c_.borderValue, n_.low);
    } else if (w_ >= 8) {
      (l1 ? CannyGradRow5x5L1_8u32f_C1R : CannyGradRow5x5L2_8u32f_C1R)(window, s_.step, mag, Codes(y), roi,
                                                                       s_.border, c_.borderValue, n_.low);
    } else {
      CannyGradRow5x5_8u32f_C1R(window, s_.step, mag, Codes(y), roi, n_.norm, s_.border, c_.borderValue, n_.low);
    }
  }

  // Suppresses row r (slots 0, 1, 2 hold rows r-1, r, r+1) and traces it, then rotates the
  // ring left. The row's strong survivors (code 0xA0) are the trace's seeds.
  void SuppressAndRotate(int64_t r) {
    static constexpr int32_t kOffsets[5] = {0, 0, 1, 0, -1};
    static_assert(kCannyStrongSurvivor == kCannyStrong && kCannySurvivor == kCannyCandidate);
    CannyNonMaxRowMarked_32f8u_C1R(slot_, Codes(r), int32_t(w_), n_.high, kOffsets);
    trace_.Row(r);
    float* old = slot_[0];
    slot_[0] = slot_[1];
    slot_[1] = slot_[2];
    slot_[2] = slot_[3];
    slot_[3] = old;
  }

  const CannyBorderCall& c_;
  const Source s_;
  const int k_;
  const int64_t w_, h_;
  const CannyRingNorm n_;  // the magnitudes the ring holds, and their thresholds
  uint8_t* map_;
  float* slot_[4];
  CannyHysteresis<uint32_t> trace_;
};

// ---- Short-image road (three rows or fewer) ----

// Where the short road's areas start: at the boundary itself, unless the gradient filter's
// work area would reach the bordered copy it reads; then after the copy.
int64_t ShortBase(RymSize32 roi, int32_t mask, const RowLayout& r) {
  int32_t work = 0;
  GradientBorderGetBufferSize(roi, mask, rymElem8u, 1, &work);
  if (!r.copy || MakeShortLayout(roi).work + work <= r.copyOffset) return 0;
  return RoundUpTo(r.copyOffset + r.a, 32);
}

RymResult ShortRoad(const CannyBorderCall& c, uint8_t* base, const Source& s) {
  const int64_t w = c.roi.width, h = c.roi.height, stride = w + 2;
  const ShortLayout l = MakeShortLayout(c.roi);
  int16_t* dx = reinterpret_cast<int16_t*>(base);
  int16_t* dy = reinterpret_cast<int16_t*>(base + l.dy);
  const int32_t step16 = int32_t(2 * w);
  const RymResult st =
      c.filterKind == 2
          ? SobelGradientBorder_8u16s_C1R(s.p, s.step, dx, step16, dy, step16, nullptr, step16, nullptr, step16, c.roi,
                                          c.mask, c.norm, s.border, c.borderValue, base + l.work)
          : ScharrGradientBorder_8u16s_C1R(s.p, s.step, dx, step16, dy, step16, nullptr, step16, nullptr, step16,
                                           c.roi, c.mask, c.norm, s.border, c.borderValue, base + l.work);
  RYM_RETURN_IF_ERROR(st);
  // The Sobel filter delivers left minus right.
  if (c.filterKind == 2)
    for (int64_t i = 0; i < w * h; ++i) dx[i] = int16_t(-dx[i]);
  float* mag = reinterpret_cast<float*>(base + l.map);
  int32_t* stack = reinterpret_cast<int32_t*>(base + l.stack);
  uint8_t* codes = base + l.codes;
  Zero_8u_Kernel(base + l.map, 4 * stride * (h + 2));
  auto at = [&](int64_t y, int64_t x) -> float& { return mag[(y + 1) * stride + x + 1]; };
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x) {
      c.dst[y * c.dstStep + x] = 0;
      const int32_t gx = dx[y * w + x], gy = dy[y * w + x];
      const float ax = float(gx < 0 ? -gx : gx), ay = float(gy < 0 ? -gy : gy);
      const float m = c.norm == rymMagnitudeL1 ? float(double(ax) + double(ay))
                                                : float(Sqrt_64f(double(std::fma(ax, ax, ay * ay))));
      at(y, x) = m > c.low ? m : 0.0f;
      float a = float(Atan2_64f(double(gy), double(gx)));
      if (a < 0.0f) a = a + 3.14159274f;
      uint8_t code = 1;
      if (a < 0.39269909f) {
        code = 1;
      } else if (a <= 1.1780972f) {
        code = 4;
      } else if (a < 1.9634955f) {
        code = 3;
      } else if (a <= 2.7488937f) {
        code = 2;
      }
      codes[y * w + x] = code;
    }
  // Suppression in raster order; a pixel that does not survive keeps its magnitude negated.
  static constexpr int kA[5][2] = {{0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};  // (dy, dx) by code
  int64_t n = 0;
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x) {
      const int code = codes[y * w + x];
      const float m = at(y, x);
      const float pa = at(y + kA[code][0], x + kA[code][1]);
      const double pb = std::fabs(double(at(y - kA[code][0], x - kA[code][1])));
      const bool tie = (code == 1 || code == 3) && m == pa;
      if ((m > pa || tie) && double(m) > pb) {
        if (m > c.high) {
          stack[n] = int32_t(y);
          stack[n + 1] = int32_t(x);
          n += 2;
        }
      } else {
        at(y, x) = -m;
      }
    }
  // Tracing in passes until one finds nothing.
  while (n > 0) {
    for (int64_t i = 0; i < n; i += 2) c.dst[int64_t(stack[i]) * c.dstStep + stack[i + 1]] = 255;
    n = 0;
    for (int64_t y = 0; y < h; ++y)
      for (int64_t x = 0; x < w; ++x) {
        if (c.dst[y * c.dstStep + x] != 0 || !(at(y, x) > c.low)) continue;
        bool touches = false;
        for (int64_t yy = y - 1; yy <= y + 1; ++yy)
          for (int64_t xx = x - 1; xx <= x + 1; ++xx)
            if (yy >= 0 && yy < h && xx >= 0 && xx < w && !(yy == y && xx == x) && c.dst[yy * c.dstStep + xx] != 0)
              touches = true;
        if (!touches) continue;
        stack[n] = int32_t(y);
        stack[n + 1] = int32_t(x);
        n += 2;
      }
  }
  return rymOk;
}

}  // namespace

CheckedSize CannyBorderBufferBytes(RymSize32 roi, int32_t mask) {
  const CheckedSize stated = StatedBytes(roi, mask);
  if (roi.height > 3) return stated;
  int32_t work = 0;
  if (GradientBorderGetBufferSize(roi, mask, rymElem8u, 1, &work) != rymOk) return CheckedSize::Over();
  const ShortLayout s = MakeShortLayout(roi);
  // With a bordered copy (row-road offsets) the areas follow it.
  const RowLayout r = MakeRowLayout(roi, mask, 0);
  int64_t need = s.end;
  if (s.work + work > need) need = s.work + work;
  need += ShortBase(roi, mask, r) + 31;  // from the 32-byte boundary at or after the buffer
  return LargerSize(need, stated);
}

RymResult RunCannyBorder(const CannyBorderCall& c) {
  uint8_t* base = AlignUp(c.buffer, 32);
  const RowLayout l = MakeRowLayout(c.roi, c.mask, c.border);
  Source s;
  RYM_RETURN_IF_ERROR(BorderedCopy(c, l, base, &s));
  if (c.roi.height <= 3) return ShortRoad(c, base + ShortBase(c.roi, c.mask, l), s);
  RowRoad(c, l, base, s).Run();
  return rymOk;
}

}  // namespace rym
