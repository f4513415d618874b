// Eigen analysis engine: the derivatives of the kind into P0 and P1, the products into P2
// (gx gx), P3 (gx gy), P4 (gy gy), each product averaged into the plane before it (for an 8u
// source the first average goes to an f32 plane over the two 16s planes), then the eigen
// stage from the averages into the destination, which nothing before it writes.
#include <cstdint>

#include "common/align.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "features/corners/covariance.h"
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
  static constexpr auto kProducts = CovarianceProducts_32f_C1R;
};
template <>
struct EigenSource<uint8_t> {
  using Deriv = int16_t;
  using Filter = RymResult (*)(const uint8_t*, int32_t, int16_t*, int32_t, RymSize32, int32_t, int32_t, uint8_t,
                               uint8_t*);
  static constexpr Filter kX[3] = {SobelXNegBorder_8u16s_C1R, ScharrXBorder_8u16s_C1R, SobelXBorder_8u16s_C1R};
  static constexpr Filter kY[3] = {SobelYBorder_8u16s_C1R, ScharrYBorder_8u16s_C1R, SobelYBorder_8u16s_C1R};
  static constexpr auto kProducts = CovarianceProducts_16s32f_C1R;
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
EigenPlanes CarvePlanes(uint8_t* buffer, RymSize32 roi, int64_t derivBytes) {
  EigenPlanes pl;
  pl.stride = RoundUpTo(roi.width, 16);
  const int64_t n = pl.stride * roi.height;
  uint8_t* at = buffer;
  for (int i = 0; i < 5; ++i) {
    pl.p[i] = AlignUp(at, 32);
    at = pl.p[i] + n * (i < 2 ? derivBytes : 4);
  }
  pl.scratch = at;
  return pl;
}

float* F32(uint8_t* p) { return reinterpret_cast<float*>(p); }

template <typename T>
RymResult Run(const EigenCall<T>& c) {
  using Src = EigenSource<T>;
  using D = typename Src::Deriv;
  const EigenPlanes pl = CarvePlanes(c.buffer, c.roi, sizeof(D));
  const int32_t derivStep = int32_t(pl.stride * int64_t(sizeof(D))), planeStep = int32_t(pl.stride * 4);
  D* gx = reinterpret_cast<D*>(pl.p[0]);
  D* gy = reinterpret_cast<D*>(pl.p[1]);
  const int32_t mask = c.derivSize * 11;
  RYM_RETURN_IF_ERROR(
      Src::kX[c.kind](c.src, c.srcStep, gx, derivStep, c.roi, mask, c.border, c.borderValue, pl.scratch));
  RYM_RETURN_IF_ERROR(
      Src::kY[c.kind](c.src, c.srcStep, gy, derivStep, c.roi, mask, c.border, c.borderValue, pl.scratch));
  Src::kProducts(gx, gy, F32(pl.p[2]), F32(pl.p[4]), F32(pl.p[3]), int32_t(pl.stride), c.roi);

  // The averaging takes the rule alone: the products exist only inside the region.
  const int32_t rule = c.border == rymBorderAllInMemory ? rymBorderMirror : BorderRule(c.border);
  const float value = float(c.borderValue);
  for (int i = 2; i <= 4; ++i) {
    float* to = F32(pl.p[i == 2 && sizeof(D) == 2 ? 0 : i - 1]);
    const auto mask = static_cast<RymMaskCode>(c.windowSize * 11);
    RYM_RETURN_IF_ERROR(rymiFilterLowpassBorder_32f_C1R(F32(pl.p[i]), planeStep, to, planeStep, c.roi, mask,
                                                        rule, value, pl.scratch));
  }
  const float* sxx = F32(pl.p[sizeof(D) == 2 ? 0 : 1]);
  const float *sxy = F32(pl.p[2]), *syy = F32(pl.p[3]);
  const float s = EigenScale(c.kind, c.derivSize);
  if (c.output == EigenOutput::kValsVecs) {
    const int32_t sigma = c.kind == rymEigenKernelScharr ? 1 : -1;
    CovarianceEigenValsVecs_32f_C1R(sxx, syy, sxy, planeStep, c.dst, c.dstStep, c.roi, s, sigma);
  } else {
    CovarianceMinEigenVal_32f_C1R(sxx, syy, sxy, planeStep, c.dst, c.dstStep, c.roi, s);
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
