// Gradient-vector filters with border: the strip driver and bordered blocks (one template for
// 32f and 8u sources), the per-row gradient kernels, and the 32f entry points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "border/border.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "common/tail_copy.h"
#include "core/arith.h"
#include "core/fp_env.h"
#include "features/gradient/deriv_kernels.h"
#include "features/gradient/gradient.h"

namespace rym {

// Computes horizontal and vertical derivatives of an image, with their magnitude and angle, taking
// pixels beyond the edges from memory or from a border rule. An entry point checks its arguments,
// the mask and the byte ranges of the images, then hands a row kernel to the strip driver. The
// driver runs that kernel straight on the source where the window stays in readable memory, and
// elsewhere first builds a bordered copy in the work buffer. The buffer holds two derivative rows
// followed by that copy, so its layout must agree with the size query. Steps are bytes at the
// entry points and elements inside the kernels.
void MagnitudeL1_32f(const float* x, const float* y, float* dst, int32_t len) {
  for (int32_t i = 0; i < len; ++i) dst[i] = std::fabs(x[i]) + std::fabs(y[i]);
}

void MagnitudeL1_16s(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len) {
  // The sum is formed in 32 bits, where the magnitude of -32768 exists, and then narrowed. The 8u
  // kernels stay in range: a 5x5 Sobel derivative reaches at most 3 * 16 * 255 = 12240, so two of
  // them add up to no more than 24480.
  for (int32_t i = 0; i < len; ++i) dst[i] = int16_t(std::abs(int32_t(x[i])) + std::abs(int32_t(y[i])));
}

void GradientAngle_16s32f(const int16_t* y, const int16_t* x, float* dst, int32_t len) {
  // The first 64 entries take x and the last 64 take y, so the conversion needs a fixed stack area
  // whatever len is. With len 150 the passes handle 64, 64 and 22 pixels.
  alignas(64) float chunk[128];
  for (int32_t start = 0; start < len; start += 64) {
    const int32_t n = std::min<int32_t>(64, len - start);
    for (int32_t i = 0; i < n; ++i) {
      chunk[i] = float(x[start + i]);
      chunk[64 + i] = float(y[start + i]);
    }
    Atan2Vec_32f(chunk + 64, chunk, dst + start, n);
  }
}

namespace {

template <typename T>
T* Advance(T* p, int64_t elements) {
  // The address is worked out in unsigned integers, which wrap, so a negative offset or a row
  // outside the image can be formed without pointer arithmetic leaving its array. Such an address
  // may be read only where the pixels exist.
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(p) + uintptr_t(elements * int64_t(sizeof(T))));
}

// The two overloads let the BorderBlock template reach the copy for its element type. Steps are
// bytes here; t and l count the border rows above and the border columns left of the copied
// source.
RymResult CopyMirror(const float* s, int32_t ss, RymSize32 sz, float* d, int32_t ds, RymSize32 dz, int32_t t,
                     int32_t l) {
  return CopyMirrorBorder_32f_C1R(s, ss, sz, d, ds, dz, t, l);
}
RymResult CopyMirror(const uint8_t* s, int32_t ss, RymSize32 sz, uint8_t* d, int32_t ds, RymSize32 dz,
                     int32_t t, int32_t l) {
  return CopyMirrorBorder_8u_C1R(s, ss, sz, d, ds, dz, t, l);
}

// Block pixel (i, j) is ROI position (rect.x + j, rect.y + i): read from memory inside the
// ROI and beyond flagged sides; beyond the others by the rule.
template <typename T>
void BorderBlock(const T* src, int64_t srcStep, RymSize32 roi, T* dst, int64_t dstStep, const RymRect32& rect,
                 int32_t code, T value) {
  // src points at ROI pixel (0, 0) and both steps count elements; the rect may start at negative
  // coordinates.
  const int64_t w = roi.width, h = roi.height;
  const bool top = TopInMemory(code), bottom = BottomInMemory(code);
  const bool left = LeftInMemory(code), right = RightInMemory(code);
  if (BorderRule(code) == rymBorderMirror) {
    // Mirroring starts from the part of the rect that can be read: it is clipped to the ROI at
    // each side not in memory, and what was cut off becomes border. For a 10x10 ROI with no side
    // in memory and rect {-1, -1, 12, 3}, the clipped part is columns 0 to 9 and rows 0 to 1,
    // passed with top 1 and left 1.
    int64_t x0 = rect.x, x1 = int64_t(rect.x) + rect.width, y0 = rect.y, y1 = int64_t(rect.y) + rect.height;
    if (!left) x0 = std::max<int64_t>(x0, 0);
    if (!right) x1 = std::min(x1, w);
    if (!top) y0 = std::max<int64_t>(y0, 0);
    if (!bottom) y1 = std::min(y1, h);
    // The copy takes byte steps, so the element steps are scaled back. The right and bottom
    // borders follow from the rect's size less the source and the top and left margins.
    CopyMirror(Advance(src, y0 * srcStep + x0), int32_t(srcStep * int64_t(sizeof(T))),
               RymSize32{int32_t(x1 - x0), int32_t(y1 - y0)}, dst, int32_t(dstStep * int64_t(sizeof(T))),
               RymSize32{rect.width, rect.height}, int32_t(y0 - rect.y), int32_t(x0 - rect.x));
    return;
  }
  // A rule other than mirror and replicate ends up as a fill with value.
  const bool replicate = BorderRule(code) == rymBorderReplicate;
  for (int64_t i = 0; i < rect.height; ++i) {
    int64_t y = rect.y + i;
    bool outside = false;
    // With its side flagged, y stays negative or past h - 1 and that row is read in place.
    if ((y < 0 && !top) || (y >= h && !bottom)) {
      // With h = 5, row -2 becomes 0 and row 6 becomes 4.
      if (replicate) y = std::clamp<int64_t>(y, 0, h - 1);
      else outside = true;
    }
    T* out = Advance(dst, i * dstStep);
    // For a filled row y is still outside the ROI here; the address is formed but not read, since
    // each pixel of that row takes value.
    const T* row = Advance(src, y * srcStep);
    for (int64_t j = 0; j < rect.width; ++j) {
      int64_t x = rect.x + j;
      bool beyond = outside;
      // Columns are decided apart from rows. In a corner with the top in memory and the left not,
      // replicate takes the first pixel of the row above the ROI, while the fill takes value.
      if ((x < 0 && !left) || (x >= w && !right)) {
        if (replicate) x = std::clamp<int64_t>(x, 0, w - 1);
        else beyond = true;
      }
      out[j] = beyond ? value : row[x];
    }
  }
}

// Output planes of one call, steps in elements (0 for a dx or dy that is not wanted).
template <typename Td>
struct GradientOutputs {
  // A null plane is one the caller does not want; StripDriver derives the kernel's mask from these
  // pointers alone.
  Td* dx;
  int64_t dxStep;
  Td* dy;
  int64_t dyStep;
  Td* mag;
  int64_t magStep;
  float* angle;
  int64_t angleStep;
};

// Splits the ROI into at most five parts that do not overlap: full-width top and bottom strips,
// left and right strips for the rows between, and the interior. Each strip overwrites area B,
// which works because the kernel has finished with the previous block by then.
template <typename Ts, typename Td, typename Kernel>
RymResult StripDriver(const Ts* src, int32_t srcStep, const GradientOutputs<Td>& o, RymSize32 roi,
                      int32_t maskCode, int32_t normCode, int32_t code, Ts value, uint8_t* work, Kernel kernel) {
  const int32_t mask = (o.dx ? kGradDx : 0) | (o.dy ? kGradDy : 0) | (o.mag ? kGradMag : 0) |
                       (o.angle ? kGradAngle : 0);
  const int64_t ss = srcStep / int64_t(sizeof(Ts));
  const int64_t w = roi.width, h = roi.height;
  // Area A is two rows of w results and area B follows it. For an 8u source 640 pixels wide the
  // results take 2 bytes each, so area B starts at byte 2560.
  Td* areaA = reinterpret_cast<Td*>(work);
  Ts* areaB = reinterpret_cast<Ts*>(work + 2 * w * int64_t(sizeof(Td)));
  // Runs the kernel on output rows y0.., columns x0.., of size cols x rows, from `from`.
  auto run = [&](const Ts* from, int64_t fromStep, int64_t y0, int64_t x0, int64_t cols, int64_t rows) {
    // Wanted planes are moved to the part's first output pixel, while unwanted ones stay null. No
    // part is wider than w, so the two rows of area A are long enough for it.
    kernel(mask, from, int32_t(fromStep), o.dx ? Advance(o.dx, y0 * o.dxStep + x0) : nullptr, int32_t(o.dxStep),
           o.dy ? Advance(o.dy, y0 * o.dyStep + x0) : nullptr, int32_t(o.dyStep),
           o.mag ? Advance(o.mag, y0 * o.magStep + x0) : nullptr, int32_t(o.magStep),
           o.angle ? Advance(o.angle, y0 * o.angleStep + x0) : nullptr, int32_t(o.angleStep),
           RymSize32{int32_t(cols), int32_t(rows)}, maskCode, normCode, areaA);
  };
  // With all sides readable the kernel may look past the ROI itself, and area B stays unused.
  if (AllInMemory(code)) {
    run(src, ss, 0, 0, w, h);
    return rymOk;
  }
  // At the threshold the strips still leave a middle: 4 pixels less one at each end leave 2 for
  // 3x3, and 8 less two at each end leave 4 for 5x5. GradientBorderGetBufferSize uses the same 4
  // and 8, so they must change together.
  const int64_t k = maskCode == rymMask3x3 ? 3 : 5, r = k / 2, threshold = k == 3 ? 4 : 8;
  // A bordered block of `rect` in area B, then the kernel from its pixel (r, r).
  auto block = [&](RymRect32 rect, int64_t y0, int64_t x0, int64_t cols, int64_t rows) {
    // The block is packed, its row step being its own width. It begins r pixels above and left of
    // the first output pixel, which therefore sits at (r, r).
    BorderBlock(src, ss, roi, areaB, rect.width, rect, code, value);
    run(Advance(areaB, r * rect.width + r), rect.width, y0, x0, cols, rows);
  };
  const int32_t ir = int32_t(r), iw = roi.width, ih = roi.height;
  if (std::min(w, h) < threshold) {
    // A ROI this small is copied whole with r more pixels on each side: 3x20 under a 3x3 mask
    // gives a 5x22 block.
    block(RymRect32{-ir, -ir, iw + 2 * ir, ih + 2 * ir}, 0, 0, w, h);
    return rymOk;
  }
  int32_t top = 0, bottom = 0, left = 0, right = 0;
  if (!TopInMemory(code)) {
    // The r output rows need r rows of context above and below, hence 3r. For 5x5 the block covers
    // rows -2 to 3 and yields output rows 0 and 1.
    block(RymRect32{-ir, -ir, iw + 2 * ir, 3 * ir}, 0, 0, w, r);
    top = ir;
  }
  if (!BottomInMemory(code)) {
    // With 5x5 and h = 20 the block covers rows 16 to 21 and yields output rows 18 and 19.
    block(RymRect32{-ir, ih - 2 * ir, iw + 2 * ir, 3 * ir}, h - r, 0, w, r);
    bottom = ir;
  }
  const int32_t midRows = ih - top - bottom;
  if (!LeftInMemory(code)) {
    // The block starts r rows above the first middle row. After a top strip that is ROI row 0;
    // with the top in memory it is row -r, read from the source.
    block(RymRect32{-ir, top - ir, 3 * ir, midRows + 2 * ir}, top, 0, r, midRows);
    left = ir;
  }
  if (!RightInMemory(code)) {
    block(RymRect32{iw - 2 * ir, top - ir, 3 * ir, midRows + 2 * ir}, top, w - r, r, midRows);
    right = ir;
  }
  // The remaining pixels have their whole window in readable memory, so no copy is made. An offset
  // left at 0 lets the interior reach the edge of a flagged side.
  run(Advance(src, top * ss + left), ss, top, left, w - left - right, midRows);
  return rymOk;
}

template <typename Td>
GradientOutputs<Td> OutputsInElements(Td* dx, int32_t dxStep, Td* dy, int32_t dyStep, Td* mag, int32_t magStep,
                                      float* angle, int32_t angleStep) {
  const int64_t e = sizeof(Td);
  // Dividing relies on each step being a multiple of its element size, which the argument check
  // ensures. A step passed with a null plane goes unchecked, and 0 replaces it.
  return {dx, dx ? dxStep / e : 0, dy, dy ? dyStep / e : 0, mag, mag ? magStep / e : 0,
          angle, angle ? angleStep / 4 : 0};
}

}  // namespace

void GradientBorderBlock_32f(const float* src, int32_t srcStep, RymSize32 roi, float* dst, int32_t dstStep,
                             const RymRect32* rect, int32_t borderCode, float borderValue, int32_t) {
  // Both steps count elements here, unlike those of the strip drivers. The last parameter is
  // ignored.
  BorderBlock(src, srcStep, roi, dst, dstStep, *rect, borderCode, borderValue);
}

void GradientBorderBlock_8u(const uint8_t* src, int32_t srcStep, RymSize32 roi, uint8_t* dst, int32_t dstStep,
                            const RymRect32* rect, int32_t borderCode, int32_t borderValue, int32_t) {
  // The border value keeps its low 8 bits, so 300 becomes 44.
  BorderBlock(src, srcStep, roi, dst, dstStep, *rect, borderCode, uint8_t(borderValue));
}

RymResult GradientStripDriver_32f(const float* src, int32_t srcStep, float* dx, int32_t dxStep, float* dy,
                                  int32_t dyStep, float* mag, int32_t magStep, float* angle, int32_t angleStep,
                                  RymSize32 roi, int32_t maskCode, int32_t normCode, int32_t borderCode,
                                  float borderValue, uint8_t* work, GradientKernel_32f kernel) {
  // Output steps become elements here, while srcStep goes on in bytes and is divided inside
  // StripDriver.
  return StripDriver(src, srcStep, OutputsInElements(dx, dxStep, dy, dyStep, mag, magStep, angle, angleStep),
                     roi, maskCode, normCode, borderCode, borderValue, work, kernel);
}

RymResult GradientStripDriver_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dx, int32_t dxStep,
                                    int16_t* dy, int32_t dyStep, int16_t* mag, int32_t magStep, float* angle,
                                    int32_t angleStep, RymSize32 roi, int32_t maskCode, int32_t normCode,
                                    int32_t borderCode, uint8_t borderValue, uint8_t* work,
                                    GradientKernel_8u16s kernel) {
  return StripDriver(src, srcStep, OutputsInElements(dx, dxStep, dy, dyStep, mag, magStep, angle, angleStep),
                     roi, maskCode, normCode, borderCode, borderValue, work, kernel);
}

namespace {

// 32f rows: one pass per row forms every output wanted (dx and dy are not stored when not
// wanted); outputs of at least 64 KiB and beyond an eighth of the cache are written past it.
void FloatGradientRows(int32_t mask, const float* src, int32_t srcStep, float* dx, int32_t dxStep, float* dy,
                       int32_t dyStep, float* mag, int32_t magStep, float* angle, int32_t angleStep, RymSize32 size,
                       int32_t normCode, GradientForm form) {
  const int64_t w = size.width;
  int64_t planes = 0;
  // Counts the wanted planes by visiting single bits up to kGradAngle; a plane bit above it would
  // be left out of the byte count.
  for (int32_t bit = 1; bit <= kGradAngle; bit <<= 1) planes += (mask & bit) ? 1 : 0;
  // Small blocks (the strips along the borders) skip the cache query.
  const int64_t bytes = planes * w * size.height * 4;
  // A 100x100 block with two planes is 80000 bytes, so StreamsOutput is asked; one row of 1000
  // pixels with four planes is 16000, and the test stops at the first comparison.
  const bool stream = bytes >= (int64_t(1) << 16) && StreamsOutput(bytes);
  // The angles divide zero by zero and infinity by infinity: no exception traps, and the
  // caller's flags are as they were.
  std::optional<ArctanEnvScope> env;
  // The scope is held in an optional so that it covers the whole row loop, yet is entered only
  // when angles are wanted.
  if (mask & kGradAngle) env.emplace();
  for (int64_t y = 0; y < size.height; ++y) {
    const float* R[5];
    // Five row pointers are formed for the 3x3 forms too, where the outer two may lie outside the
    // image.
    for (int i = 0; i < 5; ++i) R[i] = Advance(src, (y + i - 2) * srcStep);
    const GradientRowOut out{(mask & kGradDx) ? Advance(dx, y * dxStep) : nullptr,
                             (mask & kGradDy) ? Advance(dy, y * dyStep) : nullptr,
                             (mask & kGradMag) ? Advance(mag, y * magStep) : nullptr,
                             (mask & kGradAngle) ? Advance(angle, y * angleStep) : nullptr,
                             normCode == rymMagnitudeL1, stream};
    GradientRowRun(form, R, out, w);
  }
  // Streaming stores are weakly ordered, so they are flushed before the caller goes on to use or
  // publish the planes.
  if (stream) StoreFence();
}

// 8u rows: dx and dy rows (or the scratch rows of area A), then the magnitude and the angle
// when wanted.
template <typename Rows>
void ByteGradientRows(int32_t mask, const uint8_t* src, int32_t srcStep, int16_t* dx, int32_t dxStep, int16_t* dy,
                      int32_t dyStep, int16_t* mag, int32_t magStep, float* angle, int32_t angleStep,
                      RymSize32 size, int32_t normCode, int16_t* work, Rows rows) {
  const int64_t w = size.width;
  for (int64_t y = 0; y < size.height; ++y) {
    // The rows function writes both derivatives whatever the mask asks for, because magnitude and
    // angle are made from them. An unwanted row goes to its half of the work area and is
    // overwritten at the next y.
    int16_t* dxRow = (mask & kGradDx) ? Advance(dx, y * dxStep) : work;
    int16_t* dyRow = (mask & kGradDy) ? Advance(dy, y * dyStep) : work + w;
    rows(Advance(src, y * srcStep), int64_t(srcStep), dxRow, dyRow, w);
    if (mask & kGradMag) {
      int16_t* magRow = Advance(mag, y * magStep);
      if (normCode == rymMagnitudeL1) MagnitudeL1_16s(dxRow, dyRow, magRow, int32_t(w));
      else Magnitude_16s_Sfs(dxRow, dyRow, magRow, int32_t(w), 0);
    }
    if (mask & kGradAngle) GradientAngle_16s32f(dyRow, dxRow, Advance(angle, y * angleStep), int32_t(w));
  }
}

// 8u rows in exact integer arithmetic (every value fits 16 bits); the 5x5 Sobel rows are the
// vector SobelRows5x5_8u16s.
enum class ByteForm { kScharr, kSobel3 };
template <ByteForm F>
void ByteRows(const uint8_t* p, int64_t step, int16_t* dx, int16_t* dy, int64_t w) {
  const uint8_t* R[5];
  // Both forms read only R[1] to R[3]; the outer two pointers are formed but not used for reading.
  for (int i = 0; i < 5; ++i) R[i] = Advance(p, (i - 2) * step);
  // S is at most 16 * 255 = 4080 for Scharr and 4 * 255 = 1020 for Sobel, and the differences
  // built on it stay within the same bounds, so the narrowing below loses nothing.
  auto S = [&](int64_t c) -> int32_t {
    if constexpr (F == ByteForm::kScharr) return 3 * (R[1][c] + R[3][c]) + 10 * R[2][c];
    return R[1][c] + 2 * R[2][c] + R[3][c];
  };
  auto D = [&](int64_t c) -> int32_t { return R[3][c] - R[1][c]; };
  // Columns -1 to w are read, so one pixel must exist on each side of the row; the driver supplies
  // it from memory or from area B.
  for (int64_t x = 0; x < w; ++x) {
    if constexpr (F == ByteForm::kScharr) {
      // Scharr subtracts left from right, and the Sobel branch right from left. A step from 0 to
      // 255 across x gives 4080 here but -1020 there, and the sign carries into the angle.
      dx[x] = int16_t(S(x + 1) - S(x - 1));
      dy[x] = int16_t(3 * (D(x - 1) + D(x + 1)) + 10 * D(x));
    } else {
      dx[x] = int16_t(S(x - 1) - S(x + 1));
      dy[x] = int16_t(D(x - 1) + 2 * D(x) + D(x + 1));
    }
  }
}

}  // namespace

// The four gradient kernels: name, source and result types, the row pass and its form for a
// mask code.
#define RYM_GRADIENT_KERNELS(X)                                                                               \
  X(ScharrGradientKernel_32f, float, float, FloatGradientRows, GradientForm::kScharr)                         \
  X(SobelGradientKernel_32f, float, float, FloatGradientRows,                                                 \
    maskCode == rymMask3x3 ? GradientForm::kSobel3 : GradientForm::kSobel5)                                   \
  X(ScharrGradientKernel_8u16s, uint8_t, int16_t, ByteGradientRows, ByteRows<ByteForm::kScharr>)              \
  X(SobelGradientKernel_8u16s, uint8_t, int16_t, ByteGradientRows,                                            \
    maskCode == rymMask3x3 ? ByteRows<ByteForm::kSobel3> : SobelRows5x5_8u16s)
// Area A (`work`) holds the 8u kernels' dx and dy rows when they are not wanted.
#define RYM_GRADIENT_KERNEL_DEFINE(name, Ts, Td, pass, rows)                                              \
  void name(int32_t mask, const Ts* src, int32_t srcStep, Td* dx, int32_t dxStep, Td* dy, int32_t dyStep, \
            Td* mag, int32_t magStep, float* angle, int32_t angleStep, RymSize32 size,                    \
            [[maybe_unused]] int32_t maskCode, int32_t normCode, [[maybe_unused]] Td* work) {             \
    pass(mask, src, srcStep, dx, dxStep, dy, dyStep, mag, magStep, angle, angleStep, size, normCode,      \
         RYM_GRADIENT_WORK_##Ts rows);                                                                    \
  }
#define RYM_GRADIENT_WORK_float
// The trailing comma makes this one extra argument, which only the byte pass takes; the float
// variant expands to nothing.
#define RYM_GRADIENT_WORK_uint8_t work,
RYM_GRADIENT_KERNELS(RYM_GRADIENT_KERNEL_DEFINE)
#undef RYM_GRADIENT_WORK_uint8_t
#undef RYM_GRADIENT_WORK_float
#undef RYM_GRADIENT_KERNEL_DEFINE
#undef RYM_GRADIENT_KERNELS

namespace {

// A half-open byte range: last is the address just after the final byte.
struct Span {
  uintptr_t first, last;
};
// Bytes of rows r0 .. r1, columns c0 .. c1 of an image of elemBytes elements.
Span ImageSpan(const void* p, int64_t step, int64_t r0, int64_t r1, int64_t c0, int64_t c1, int64_t elemBytes) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  // For 10 floats a row, 2 rows and a step of 64, the range ends 64 + 40 = 104 bytes after its
  // start. Negative r0 or c0 move the start back through unsigned wrap-around.
  return {a + uintptr_t(r0 * step + c0 * elemBytes), a + uintptr_t(r1 * step + (c1 + 1) * elemBytes)};
}

// Source (with the pixels read beyond its sides in memory) and the outputs present must not
// share a byte.
RymResult CheckApart(const void* src, int32_t srcStep, int64_t srcElem, const void* const* out,
                     const int32_t* outStep, const int64_t* outElem, RymSize32 roi, int32_t maskCode,
                     int32_t code) {
  const int64_t w = roi.width, h = roi.height, r = maskCode == rymMask3x3 ? 1 : 2;
  // One span for the source and up to four for the outputs.
  Span spans[5];
  int count = 0;
  spans[count++] = ImageSpan(src, srcStep, TopInMemory(code) ? -r : 0, BottomInMemory(code) ? h - 1 + r : h - 1,
                             LeftInMemory(code) ? -r : 0, RightInMemory(code) ? w - 1 + r : w - 1, srcElem);
  for (int i = 0; i < 4; ++i)
    if (out[i]) spans[count++] = ImageSpan(out[i], outStep[i], 0, h - 1, 0, w - 1, outElem[i]);
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      RYM_RETURN_IF(spans[i].first < spans[j].last && spans[j].first < spans[i].last, rymErrInPlace);
  return rymOk;
}

// The gradient-vector entry points of both source types: the shared check, the mask (Scharr
// 33 only), images apart, then the strip driver.
template <typename Ts, typename Td, typename Value, typename Driver, typename Kernel>
RymResult GradientBorder(bool scharr, const Ts* pSrc, int32_t srcStep, Td* pDx, int32_t dxStep, Td* pDy,
                         int32_t dyStep, Td* pMag, int32_t magStep, float* pAngle, int32_t angleStep, RymSize32 roi,
                         int32_t maskSize, int32_t normType, int32_t borderType, Value borderValue, uint8_t* pBuffer,
                         Driver driver, Kernel kernel) {
  constexpr int32_t srcType = sizeof(Ts) == 1 ? rymElem8u : rymElem32f;
  constexpr int32_t dstType = sizeof(Td) == 2 ? rymElem16s : rymElem32f;
  // This comes first because the overlap test and the step divisions rely on positive,
  // whole-element steps and a non-empty ROI.
  RYM_RETURN_IF_ERROR(CheckGradientArgs(srcType, dstType, pSrc, srcStep, pDx, dxStep, pDy, dyStep, pMag, magStep,
                                        pAngle, angleStep, roi, normType, borderType, pBuffer));
  // 3x3 passes for both filters and 5x5 for Sobel only. Later code treats each mask other than 3x3
  // as 5x5, so nothing else may get through.
  RYM_RETURN_IF(maskSize != rymMask3x3 && (scharr || maskSize != rymMask5x5), rymErrBadMaskSize);
  const void* outs[4] = {pDx, pDy, pMag, pAngle};
  const int32_t steps[4] = {dxStep, dyStep, magStep, angleStep};
  const int64_t elems[4] = {sizeof(Td), sizeof(Td), sizeof(Td), 4};
  RYM_RETURN_IF_ERROR(CheckApart(pSrc, srcStep, sizeof(Ts), outs, steps, elems, roi, maskSize, borderType));
  return driver(pSrc, srcStep, pDx, dxStep, pDy, dyStep, pMag, magStep, pAngle, angleStep, roi, maskSize, normType,
                borderType, borderValue, pBuffer, kernel);
}

}  // namespace

// The four gradient-vector filters: name, source, result and border-value types, Scharr or
// Sobel masks, driver, kernel.
#define RYM_GRADIENT_FILTERS(X)                                                                                   \
  X(ScharrGradientBorder_32f_C1R, float, float, float, true, GradientStripDriver_32f, ScharrGradientKernel_32f)    \
  X(SobelGradientBorder_32f_C1R, float, float, float, false, GradientStripDriver_32f, SobelGradientKernel_32f)     \
  X(ScharrGradientBorder_8u16s_C1R, uint8_t, int16_t, uint8_t, true, GradientStripDriver_8u16s,                   \
    ScharrGradientKernel_8u16s)                                                                                   \
  X(SobelGradientBorder_8u16s_C1R, uint8_t, int16_t, uint8_t, false, GradientStripDriver_8u16s,                   \
    SobelGradientKernel_8u16s)
#define RYM_GRADIENT_FILTER_DEFINE(name, Ts, Td, Value, scharr, driver, kernel)                                 \
  RymResult name(const Ts* pSrc, int32_t srcStep, Td* pDx, int32_t dxStep, Td* pDy, int32_t dyStep, Td* pMag,  \
                 int32_t magStep, float* pAngle, int32_t angleStep, RymSize32 roi, int32_t maskSize,           \
                 int32_t normType, int32_t borderType, Value borderValue, uint8_t* pBuffer) {                  \
    return GradientBorder(scharr, pSrc, srcStep, pDx, dxStep, pDy, dyStep, pMag, magStep, pAngle, angleStep,   \
                          roi, maskSize, normType, borderType, borderValue, pBuffer, driver, kernel);          \
  }
// Each expansion binds one driver to a kernel with matching source and result types, leaving the
// common checks to GradientBorder.
RYM_GRADIENT_FILTERS(RYM_GRADIENT_FILTER_DEFINE)
#undef RYM_GRADIENT_FILTER_DEFINE
#undef RYM_GRADIENT_FILTERS

}  // namespace rym
