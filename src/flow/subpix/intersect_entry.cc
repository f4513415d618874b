// Exports of the clipped sub-pixel copies: checks, the window placement (in 64 bits), the
// rows above and below the source (formed here, then copied), and the band kernel for the
// rows in between.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/checks.h"
#include "common/machine.h"
#include "common/status.h"
#include "flow/subpix/subpix.h"
#include "flow/subpix/subpix_kernels.h"
#include "rymcv.h"

namespace rym {
namespace {

// Copies a window around a sub-pixel centre and fills the part outside the source from the nearest
// border pixels. Intersect checks the call, Place turns the centre into one Axis per direction and
// stores the corner points, and the RunForm overload for the source and destination types does the
// rest. Each overload first fills the rows above and below the source, then gives the remaining
// rows to a kernel together with the column range. The bands and the kernel work from the same two
// Axis values, so their rows meet without gap or overlap.
RymResult CheckIntersectCall(int srcBytes, int dstBytes, const void* pSrc, int srcStep, RymSize32 srcRoi,
                             const void* pDst, int dstStep, RymSize32 dstRoi, RymPoint32f point,
                             const RymPoint32* pMin, const RymPoint32* pMax) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pMin || !pMax, rymErrNullPointer);
  RYM_RETURN_IF(srcRoi.height < 1 || srcRoi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(dstRoi.height < 1 || dstRoi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < int64_t(srcRoi.width) * srcBytes, rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstStep) < int64_t(dstRoi.width) * dstBytes, rymErrBadStep);
  RYM_RETURN_IF(srcBytes > 1 && srcStep % srcBytes != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(dstBytes > 1 && dstStep % dstBytes != 0, rymErrStepNotMultiple);
  // A centre without a position (infinite or NaN) is refused after the stated checks.
  RYM_RETURN_IF(!std::isfinite(point.x) || !std::isfinite(point.y), rymErrBadArgument);
  return rymOk;
}

// One direction of the placement: the integer origin i, the fraction f, the first and last
// window index with both source neighbours inside, and the first source index used.
struct Axis {
  int64_t i;
  float f;
  int64_t lo, hi;  // inclusive; hi = lo - 1 when empty
  int64_t s0;
};

// With win 5, srcLen 10 and centre 8.5, c is 6.5 and s is 11.5, so i = 11 - 5 = 6 and f = 0.5.
// Then lo is 0, hi is 10 - 2 - 6 = 2 and s0 is 6: window indices 0 to 2 are interpolated, and 3
// and 4 lie outside.
Axis PlaceAxis(float centre, int64_t win, int64_t srcLen) {
  const float c = FusedMulAdd(-0.5f, float(win - 1), centre);
  const float s = c + float(win);
  Axis a{};
  // Offsets beyond 2^40 lie outside every int32 source; clamping keeps them in 64 bits.
  const float fl = std::floor(s);
  const float lim = 0x1p40f;
  a.i = int64_t(fl < -lim ? -lim : (fl > lim ? lim : fl)) - win;
  // The subtraction is done in double because a large i has no exact float value.
  a.f = float(double(c) - double(a.i));
  // A slightly negative fraction is accepted, since adding win can round a c just below zero up to
  // the whole number. Larger misses are placed again: c = 8388607.5 with win 4 rounds s to
  // 8388612, which gives i = 8388608 and f = -0.5. The fallback then finds i = 8388607 and f =
  // 0.5.
  if (!(a.f > -0x1p-10f && a.f < 1.0f)) {
    // The float sum lost the fraction (|c| beyond 2^23): place by the exact floor instead.
    const double cl = std::floor(double(c));
    a.i = int64_t(cl < -double(lim) ? -double(lim) : (cl > double(lim) ? double(lim) : cl));
    a.f = float(double(c) - double(a.i));
    if (!(a.f >= 0.0f && a.f < 1.0f)) a.f = 0.0f;
  }
  // A window wholly before the source gets lo = win and hi = win - 1, so every index counts as
  // lying before the intersection.
  a.lo = -a.i > 0 ? (-a.i < win ? -a.i : win) : 0;
  // The last usable source index is srcLen - 2, because each sample also reads its right or lower
  // neighbour. A source of length 1 therefore makes the axis empty wherever the window lies.
  a.hi = srcLen - 2 - a.i < win - 1 ? srcLen - 2 - a.i : win - 1;
  a.s0 = a.i > 0 ? a.i : 0;
  // For a window wholly past the source, lo = 0 and hi = -1 put every index after the
  // intersection, so it takes the last source pixel. Clamping s0 keeps Origin() inside the source.
  if (a.s0 >= srcLen) {
    a.lo = 0;
    a.hi = -1;
    a.s0 = srcLen - 1;
  }
  // An empty direction never uses its fraction; 0 keeps the weights plain.
  if (a.hi < a.lo) a.f = 0.0f;
  return a;
}

template <typename T>
const T* PixelAt(const T* base, int64_t step, int64_t x, int64_t y) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + y * step) + x;
}
template <typename T>
T* RowAt(T* base, int64_t step, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + y * step);
}

// One row above or below the source, from source row r: the corner pixels outside the
// intersection columns, the horizontal interpolation inside them.
struct FloatBandArith {
  // omx is 1 - fx, the weight of the left pixel.
  float omx, fx;
  template <typename S>
  float Corner(S p) const { return float(p); }
  template <typename S>
  float Inter(S p0, S p1) const { return omx * float(p0) + fx * float(p1); }
};
struct Trunc16uBandArith {  // 16u: the band values are truncated, not rounded
  float omx, fx;
  uint16_t Corner(uint16_t p) const { return p; }
  uint16_t Inter(uint16_t p0, uint16_t p1) const {
    // Truncation turns 11.5, halfway between 10 and 13, into 11. The casts keep the low 16 bits
    // and do not saturate.
    return uint16_t(uint32_t(CvtTruncToI32(omx * float(p0) + fx * float(p1))));
  }
};
struct Q14BandArith {
  int32_t a;  // Q14 share of fx
  int64_t shift;
  int32_t round;
  template <typename D>
  D Finish(int32_t s) const {
    // The 8u branch ignores shift and round and always removes the 14 fractional bits, rounding
    // halves up. With a = 4096, pixels 10 and 20 give s = 204800, and (204800 + 8192) >> 14 is 13
    // for the exact 12.5.
    if constexpr (std::is_same_v<D, uint8_t>) {
      const int32_t v = (s + 8192) >> 14;
      return uint8_t(v > 255 ? 255 : v);
    } else {
      // The shift includes the caller's scaleFactor, and C++ leaves a shift of a 32-bit value by a
      // negative count or by 32 and more undefined. Only shifts that Q14ShiftInRange accepts take
      // the short path.
      return Q14ShiftInRange(shift) ? uint16_t(uint32_t((s + round) >> shift)) : ScaleQ14Exact(s, shift);
    }
  }
};

// row points at column 0 of the source row, so the index is i + x and not s0 + x. Within lo to hi
// both i + x and i + x + 1 lie inside the source. An empty axis never reaches the middle branch,
// so the row becomes one repeated border pixel.
template <typename S, typename D, typename Arith>
void BandRow(const S* row, int64_t srcW, const Axis& ax, int64_t W, const Arith& ar, D* out) {
  for (int64_t x = 0; x < W; ++x) {
    if (x < ax.lo) {
      out[x] = D(ar.Corner(row[0]));
    } else if (x <= ax.hi) {
      out[x] = D(ar.Inter(row[ax.i + x], row[ax.i + x + 1]));
    } else {
      out[x] = D(ar.Corner(row[srcW - 1]));
    }
  }
}
template <typename S, typename D>
void BandRowQ14(const S* row, int64_t srcW, const Axis& ax, int64_t W, const Q14BandArith& ar, D* out) {
  for (int64_t x = 0; x < W; ++x) {
    int32_t s;
    if (x < ax.lo) {
      // A border pixel is scaled by 16384, the Q14 value of one, so that it passes through the
      // same rounding and scaling as the interpolated ones. The largest sum, 255 * 16384, fits
      // easily in int32.
      s = 16384 * row[0];
    } else if (x <= ax.hi) {
      s = (16384 - ar.a) * row[ax.i + x] + ar.a * row[ax.i + x + 1];
    } else {
      s = 16384 * row[srcW - 1];
    }
    out[x] = ar.Finish<D>(s);
  }
}

// The rows y0..y1 (inclusive) from source row r: the first formed, the rest copied.
template <typename S, typename D, typename Form>
void FillBand(const S* pSrc, int64_t srcStep, int64_t srcW, int64_t r, const Axis& ax, D* pDst, int64_t dstStep,
              int64_t W, int64_t y0, int64_t y1, const Form& form) {
  // This is the usual case when the window does not cross that edge of the source, for example y0
  // = 0 and y1 = -1 for the upper band.
  if (y1 < y0) return;
  D* first = RowAt(pDst, dstStep, y0);
  form(PixelAt(pSrc, srcStep, 0, r), srcW, ax, W, first);
  // Every row of a band depends on the same source row, so it is computed once. Only W elements
  // are copied, which leaves the padding between destination rows untouched.
  for (int64_t y = y0 + 1; y <= y1; ++y) std::memcpy(RowAt(pDst, dstStep, y), first, size_t(W) * sizeof(D));
}

// The placed call, shared by the six forms.
template <typename S, typename D>
struct Placed {
  const S* src;
  int64_t srcStep, srcW, srcH;
  D* dst;
  int64_t dstStep, W, H;
  Axis x, y;
  // Column and row s0 are clamped to the source, so this address is valid even for an empty
  // intersection.
  const S* Origin() const { return PixelAt(src, srcStep, x.s0, y.s0); }
  int64_t Rows() const { return y.hi - y.lo + 1; }
  // With no rows in between, y.lo can equal H and the row address would lie past the window, so
  // the window start is passed instead. The result is always at column 0, unlike Origin(), because
  // the kernels also receive the full width and the column range.
  D* BandDst() const { return Rows() > 0 ? RowAt(dst, dstStep, y.lo) : dst; }
  template <typename Form>
  void Bands(const Form& form) const {
    // With H = 5, lo = 0 and hi = 2, the first call does nothing and the second fills rows 3 and 4
    // from the last source row. If the window misses the source vertically, one of the two calls
    // fills all H rows.
    FillBand(src, srcStep, srcW, 0, x, dst, dstStep, W, 0, y.lo - 1, form);
    FillBand(src, srcStep, srcW, srcH - 1, x, dst, dstStep, W, y.hi + 1, H - 1, form);
  }
};

template <typename S, typename D>
Placed<S, D> Place(const S* pSrc, int srcStep, RymSize32 srcRoi, D* pDst, int dstStep, RymSize32 dstRoi,
                   RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax) {
  // The order follows the fields of Placed. The steps stay in bytes, as the callers gave them.
  Placed<S, D> p{pSrc, srcStep, srcRoi.width, srcRoi.height, pDst, dstStep, dstRoi.width, dstRoi.height,
                 PlaceAxis(point.x, dstRoi.width, srcRoi.width), PlaceAxis(point.y, dstRoi.height, srcRoi.height)};
  // Both points lie in [-1, W] x [-1, H].
  *pMin = RymPoint32{int32_t(p.x.lo), int32_t(p.y.lo)};
  *pMax = RymPoint32{int32_t(p.x.hi), int32_t(p.y.hi)};
  return p;
}

template <typename S, typename D>
void FloatBands(const Placed<S, D>& p) {
  // Only the horizontal fraction is needed, since a band row reads a single source row.
  const FloatBandArith ar{1.0f - p.x.f, p.x.f};
  p.Bands([&](const S* row, int64_t srcW, const Axis& ax, int64_t W, D* out) { BandRow(row, srcW, ax, W, ar, out); });
}

template <typename D>
void Q14Setup(const Placed<uint8_t, D>& p, int64_t shift, RymIntersectWeightsQ14* w) {
  // The bands and the kernel weights come from the same rounded share a, so both interpolate
  // columns with equal weights.
  const int32_t a = Q14Share(p.x.f), b = Q14Share(p.y.f);
  FillIntersectWeightsQ14(MakeQ14Weights(a, b), b, shift, w);
  const Q14BandArith ar{a, shift, Q14RoundTerm(shift)};
  p.Bands([&](const uint8_t* row, int64_t srcW, const Axis& ax, int64_t W, D* out) {
    BandRowQ14(row, srcW, ax, W, ar, out);
  });
}

// The band rows and kernel of each form, after the placement; `scaleFactor` is read by the
// scaled form only.
void RunForm(const Placed<float, float>& p, int) {
  RymIntersectWeights32f w;
  FillIntersectWeights32f(p.x.f, p.y.f, &w);
  FloatBands(p);
  // This kernel takes steps in elements and the index of the last row, which is -1 when no row is
  // left. Dividing by 4 is exact because the checks refuse steps that are not multiples of the
  // element size.
  CopySubpixIntersectKernel_32f_C1R(p.Origin(), p.BandDst(), &w, int32_t(p.srcStep / 4), int32_t(p.dstStep / 4),
                                    int32_t(p.Rows() - 1), int32_t(p.W), int32_t(p.x.lo), int32_t(p.x.hi));
}

void RunForm(const Placed<uint8_t, float>& p, int) {
  RymIntersectWeights32f w;
  FillIntersectWeights32f(p.x.f, p.y.f, &w);
  FloatBands(p);
  const int64_t n = p.x.hi - p.x.lo + 1;
  // The difference is one less than the column count, so 24 columns still go to the narrow kernel
  // and 25 to the wide one. The two also differ in units: the wide one takes element steps and a
  // last row index, the narrow one byte gaps and a row count.
  if (p.x.hi - p.x.lo > 23)
    CopySubpixIntersectKernelWide_8u32f_C1R(p.Origin(), p.BandDst(), &w, int32_t(p.srcStep), int32_t(p.dstStep / 4),
                                            int32_t(p.Rows() - 1), int32_t(p.W), int32_t(p.x.lo), int32_t(p.x.hi));
  else
    CopySubpixIntersectKernelNarrow_8u32f_C1R(p.Origin(), p.BandDst(), &w, p.srcStep - n, p.dstStep - 4 * p.W,
                                              p.Rows(), p.W, p.srcStep, p.dstStep, p.x.lo, p.x.hi);
}

void RunForm(const Placed<uint16_t, float>& p, int) {
  RymIntersectWeights32f w;
  FillIntersectWeights32f(p.x.f, p.y.f, &w);
  FloatBands(p);
  const int64_t n = p.x.hi - p.x.lo + 1;
  // The source gap follows the n columns read, while the destination gap follows the full width W.
  // With a source step of 1280 and n = 9 the source gap is 1262; with W = 11 and a destination
  // step of 44 the destination gap is 0.
  CopySubpixIntersectKernel_16u32f_C1R(p.Origin(), p.BandDst(), &w, p.srcStep - 2 * n, p.dstStep - 4 * p.W,
                                       p.Rows(), p.W, p.srcStep, p.dstStep, p.x.lo, p.x.hi);
}

void RunForm(const Placed<uint16_t, uint16_t>& p, int) {
  RymIntersectWeights32f w;
  FillIntersectWeights32f(p.x.f, p.y.f, &w);
  // The bands of this form need their own arithmetic because FloatBandArith would return floats
  // without the stated truncation.
  const Trunc16uBandArith ar{1.0f - p.x.f, p.x.f};
  p.Bands([&](const uint16_t* row, int64_t srcW, const Axis& ax, int64_t W, uint16_t* out) {
    BandRow(row, srcW, ax, W, ar, out);
  });
  const int64_t n = p.x.hi - p.x.lo + 1;
  CopySubpixIntersectKernel_16u_C1R(p.Origin(), p.BandDst(), &w, p.srcStep - 2 * n, p.dstStep - 2 * p.W,
                                    p.Rows(), p.W, p.srcStep, p.dstStep, p.x.lo, p.x.hi);
}

void RunForm(const Placed<uint8_t, uint8_t>& p, int) {
  RymIntersectWeightsQ14 w;
  // A shift of 14 only removes the fractional bits of the weights, so this form applies no further
  // scaling.
  Q14Setup(p, 14, &w);
  const int64_t n = p.x.hi - p.x.lo + 1;
  if (p.x.hi - p.x.lo > 23)
    CopySubpixIntersectKernelWide_8u_C1R(p.Origin(), p.BandDst(), &w, int32_t(p.srcStep), int32_t(p.dstStep),
                                         int32_t(p.Rows() - 1), int32_t(p.W), int32_t(p.x.lo), int32_t(p.x.hi));
  else
    CopySubpixIntersectKernelNarrow_8u_C1R(p.Origin(), p.BandDst(), &w, p.srcStep - n, p.dstStep - p.W, p.Rows(),
                                           p.W, p.srcStep, p.x.lo, p.x.hi);
}

void RunForm(const Placed<uint8_t, uint16_t>& p, int scaleFactor) {
  RymIntersectWeightsQ14 w;
  // Widening scaleFactor first keeps the sum from overflowing for extreme values. A factor of 1
  // gives a shift of 15 and so halves the result.
  Q14Setup(p, 14 + int64_t(scaleFactor), &w);
  const int64_t n = p.x.hi - p.x.lo + 1;
  CopySubpixIntersectKernel_8u16u_C1R_Sfs(p.Origin(), p.BandDst(), &w, p.srcStep - n, p.dstStep - 2 * p.W,
                                          p.Rows(), p.W, p.srcStep, p.x.lo, p.x.hi);
}

// One export: the checks, the window placement (which writes the corner points), then the form.
template <typename S, typename D>
RymResult Intersect(const S* pSrc, int srcStep, RymSize32 srcRoi, D* pDst, int dstStep, RymSize32 dstRoi,
                    RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax, int scaleFactor = 0) {
  // A failed check returns before Place runs, so the corner points and the destination are left as
  // they were.
  RYM_RETURN_IF_ERROR(CheckIntersectCall(int(sizeof(S)), int(sizeof(D)), pSrc, srcStep, srcRoi, pDst, dstStep,
                                         dstRoi, point, pMin, pMax));
  // The types S and D held in Placed choose the RunForm overload, so a new form needs an overload
  // as well as an entry in the list of exports.
  RunForm(Place(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, point, pMin, pMax), scaleFactor);
  return rymOk;
}

}  // namespace
}  // namespace rym

// name, source, destination
#define RYM_INTERSECT_FORMS(X) \
  X(32f, float, float)         \
  X(8u32f, uint8_t, float)     \
  X(16u32f, uint16_t, float)   \
  X(16u, uint16_t, uint16_t)   \
  X(8u, uint8_t, uint8_t)

#define RYM_INTERSECT_EXPORT(NAME, S, D)                                                                        \
  extern "C" RYM_API RymResult rymiCopySubpixIntersect_##NAME##_C1R(                                           \
      const S* pSrc, int srcStep, RymSize32 srcRoiSize, D* pDst, int dstStep, RymSize32 dstRoiSize,             \
      RymPoint32f point, RymPoint32* pMin, RymPoint32* pMax) {                                                  \
    return rym::Intersect(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, point, pMin, pMax);             \
  }

// These five forms take no scale argument and so use the default scaleFactor of 0. The scaled form
// has an extra parameter that the macro signature lacks, so it is written out below.
RYM_INTERSECT_FORMS(RYM_INTERSECT_EXPORT)

extern "C" RYM_API RymResult rymiCopySubpixIntersect_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep,
                                                                   RymSize32 srcRoiSize, uint16_t* pDst,
                                                                   int dstStep, RymSize32 dstRoiSize,
                                                                   RymPoint32f point, RymPoint32* pMin,
                                                                   RymPoint32* pMax, int scaleFactor) {
  return rym::Intersect(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, point, pMin, pMax, scaleFactor);
}
