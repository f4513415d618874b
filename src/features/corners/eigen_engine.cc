// Eigen analysis engine: the derivatives of the kind into P0 and P1, the products into P2
// (gx gx), P3 (gx gy), P4 (gy gy), each product averaged into the plane before it (for an 8u
// source the first average goes to an f32 plane over the two 16s planes), then the eigen
// stage from the averages into the destination. 8u sources run in bands of rows whose planes
// stay in cache (the whole-image planes are the bands' upper bound); 32f sources in one band.
#include <cstdint>

#include "common/align.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "features/corners/covariance.h"
#include "features/corners/eigen_kernels.h"
#include "features/corners/eigen.h"
#include "features/gradient/gradient.h"

namespace rym {
namespace {

// What differs between the source types: the derivative element, the filters by kind
// (rymEigenKernelSobelNegX, rymEigenKernelScharr, rymEigenKernelSobel) and the products.
template <typename T>
struct EigenSource;
template <>
struct EigenSource<float> {
  using Deriv = float;
  using Filter = RymResult (*)(const float*, int32_t, float*, int32_t, RymSize32, int32_t, int32_t, float, uint8_t*);
  static constexpr Filter kX[3] = {SobelXNegBorder_32f_C1R, ScharrXBorder_32f_C1R, SobelXBorder_32f_C1R};
  static constexpr Filter kY[3] = {SobelYBorder_32f_C1R, ScharrYBorder_32f_C1R, SobelYBorder_32f_C1R};
  static constexpr auto kProducts = EigenProducts_32f;
};
template <>
struct EigenSource<uint8_t> {
  using Deriv = int16_t;
  using Filter = RymResult (*)(const uint8_t*, int32_t, int16_t*, int32_t, RymSize32, int32_t, int32_t, uint8_t,
                               uint8_t*);
  static constexpr Filter kX[3] = {SobelXNegBorder_8u16s_C1R, ScharrXBorder_8u16s_C1R, SobelXBorder_8u16s_C1R};
  static constexpr Filter kY[3] = {SobelYBorder_8u16s_C1R, ScharrYBorder_8u16s_C1R, SobelYBorder_8u16s_C1R};
  static constexpr auto kProducts = EigenProducts_16s32f;
};

// 1 / (255 * 2^(2 derivSize - 2)) as a float; Scharr's larger taps take 0.6125 of it.
float EigenScale(int32_t kind, int32_t derivSize) {
  const float s = 1.0f / float(255 << (2 * derivSize - 2));
  return kind == rymEigenKernelScharr ? s * 0.6125f : s;
}

// The planes of the work buffer: each starts on 32 bytes; the scratch follows P4 directly.
struct EigenPlanes {
  int64_t stride;  // A = align16(W), elements, of every plane
  uint8_t* p[5];
  uint8_t* scratch;
};
EigenPlanes CarvePlanes(uint8_t* buffer, int32_t width, int64_t rows, int64_t derivBytes) {
  EigenPlanes pl;
  pl.stride = RoundUpTo(width, 16);
  const int64_t n = pl.stride * rows;
  uint8_t* at = buffer;
  for (int i = 0; i < 5; ++i) {
    pl.p[i] = AlignUp(at, 32);
    at = pl.p[i] + n * (i < 2 ? derivBytes : 4);
  }
  pl.scratch = at;
  return pl;
}

float* F32(uint8_t* p) { return reinterpret_cast<float*>(p); }

// Rows of one band of 8u sources. Whole-image planes of 1080p rows (40 MB) streamed every
// stage through memory; bands of this many rows keep the planes of a stage in L2.
constexpr int64_t kEigenBandRows = 32;

// The rows a call is cut into: destination rows [y0, y1) of each band, whose derivatives and
// products cover rows [p0, p1) = the band widened by the window reach a, clipped to the
// region. An inner band edge lies a + r rows or more from the region's edges, so the
// derivatives of every band read inner rows only (r: the derivative reach); the last band
// takes a short remainder.
struct EigenBands {
  int64_t H, a, r, rows;  // rows: the band height, or H for one band
  int64_t End(int64_t y0) const {
    const int64_t y1 = y0 + rows < H ? y0 + rows : H;
    return H - y1 < a + r ? H : y1;
  }
  int64_t MostPlaneRows() const {
    const int64_t most = rows + a + r - 1 < H ? rows + a + r - 1 : H;
    return most + 2 * a < H ? most + 2 * a : H;
  }
};

template <typename T>
RymResult Run(const EigenCall<T>& c) {
  using Src = EigenSource<T>;
  using D = typename Src::Deriv;
  const int64_t H = c.roi.height;
  const int32_t mask = c.derivSize * 11;
  const auto windowMask = static_cast<RymMaskCode>(c.windowSize * 11);
  EigenBands bands{H, (c.windowSize - 1) / 2, c.derivSize / 2, H};
  // 16-bit derivatives are exact integers whatever the rows they are formed over, and the
  // window means and eigen stages are per pixel; 32f sources keep one band.
  if (sizeof(D) == 2 && H > 2 * kEigenBandRows) {
    bands.rows = kEigenBandRows;
    // The band planes and the scratch the filters want for a band must fit the buffer the
    // region was given (its planes are larger; the scratch depends on the width alone).
    int32_t deriv = 0, lowpass = 0, derivAll = 0, lowpassAll = 0;
    const RymSize32 band{c.roi.width, int32_t(bands.MostPlaneRows())};
    const bool fits = DerivBorderGetBufferSize(band, mask, rymElem8u, rymElem16s, 1, &deriv) == rymOk &&
                      rymiFilterLowpassGetBufferSize_32f_C1R(band, windowMask, &lowpass) == rymOk &&
                      DerivBorderGetBufferSize(c.roi, mask, rymElem8u, rymElem16s, 1, &derivAll) == rymOk &&
                      rymiFilterLowpassGetBufferSize_32f_C1R(c.roi, windowMask, &lowpassAll) == rymOk &&
                      deriv <= derivAll && lowpass <= lowpassAll;
    if (!fits) bands.rows = H;
  }
  const EigenPlanes pl = CarvePlanes(c.buffer, c.roi.width, bands.MostPlaneRows(), sizeof(D));
  const int32_t derivStep = int32_t(pl.stride * int64_t(sizeof(D))), planeStep = int32_t(pl.stride * 4);
  D* gx = reinterpret_cast<D*>(pl.p[0]);
  D* gy = reinterpret_cast<D*>(pl.p[1]);
  // The averaging takes the rule alone: the products exist only inside the region.
  const int32_t rule = c.border == rymBorderAllInMemory ? rymBorderMirror : BorderRule(c.border);
  const float value = float(c.borderValue);
  const float s = EigenScale(c.kind, c.derivSize);
  const int32_t sigma = c.kind == rymEigenKernelScharr ? 1 : -1;
  // Every band passes the filters' checks exactly when the first one does (the bands differ
  // only in height and side flags), so an error leaves the destination untouched.
  for (int64_t y0 = 0; y0 < H;) {
    const int64_t y1 = bands.End(y0);
    const int64_t p0 = y0 - bands.a > 0 ? y0 - bands.a : 0, p1 = y1 + bands.a < H ? y1 + bands.a : H;
    const RymSize32 planeRoi{c.roi.width, int32_t(p1 - p0)}, bandRoi{c.roi.width, int32_t(y1 - y0)};
    const int32_t inner = (p0 > 0 ? rymBorderTopInMemory : 0) | (p1 < H ? rymBorderBottomInMemory : 0);
    const T* src = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(c.src) + p0 * int64_t(c.srcStep));
    RYM_RETURN_IF_ERROR(
        Src::kX[c.kind](src, c.srcStep, gx, derivStep, planeRoi, mask, c.border | inner, c.borderValue, pl.scratch));
    RYM_RETURN_IF_ERROR(
        Src::kY[c.kind](src, c.srcStep, gy, derivStep, planeRoi, mask, c.border | inner, c.borderValue, pl.scratch));
    Src::kProducts(gx, gy, F32(pl.p[2]), F32(pl.p[4]), F32(pl.p[3]), int32_t(pl.stride), planeRoi);

    const int32_t meanCode = rule | (y0 > 0 ? rymBorderTopInMemory : 0) | (y1 < H ? rymBorderBottomInMemory : 0);
    const int64_t skip = (y0 - p0) * int64_t(planeStep);
    for (int i = 2; i <= 4; ++i) {
      float* to = F32(pl.p[i == 2 && sizeof(D) == 2 ? 0 : i - 1]);
      RYM_RETURN_IF_ERROR(rymiFilterLowpassBorder_32f_C1R(F32(pl.p[i] + skip), planeStep, to, planeStep, bandRoi,
                                                          windowMask, meanCode, value, pl.scratch));
    }
    const float* sxx = F32(pl.p[sizeof(D) == 2 ? 0 : 1]);
    const float *sxy = F32(pl.p[2]), *syy = F32(pl.p[3]);
    float* dst = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(c.dst) + y0 * int64_t(c.dstStep));
    if (c.output == EigenOutput::kValsVecs) {
      CovarianceEigenValsVecs_32f_C1R(sxx, syy, sxy, planeStep, dst, c.dstStep, bandRoi, s, sigma);
    } else {
      CovarianceMinEigenVal_32f_C1R(sxx, syy, sxy, planeStep, dst, c.dstStep, bandRoi, s);
    }
    y0 = y1;
  }
  return rymOk;
}

}  // namespace

RymResult EigenBufferBytes(RymSize32 roi, int32_t derivSize, int32_t windowSize, bool src8u, int64_t* pBytes) {
  int32_t deriv = 0, lowpass = 0;
  RYM_RETURN_IF_ERROR(DerivBorderGetBufferSize(roi, derivSize * 11, src8u ? rymElem8u : rymElem32f,
                                               src8u ? rymElem16s : rymElem32f, 1, &deriv));
  RYM_RETURN_IF_ERROR(rymiFilterLowpassGetBufferSize_32f_C1R(roi, static_cast<RymMaskCode>(windowSize * 11), &lowpass));
  const int64_t area = RoundUpTo(roi.width, 16) * int64_t(roi.height);
  *pBytes = (deriv > lowpass ? deriv : lowpass) + (src8u ? 16 : 20) * area + 224;
  return rymOk;
}

RymResult RunEigen(const EigenCall<float>& call) { return Run(call); }
RymResult RunEigen(const EigenCall<uint8_t>& call) { return Run(call); }

}  // namespace rym
