// The inpainting run: the working planes of the spec (rings by dilation, gradients, fill
// flags), then the fill of each keyed pixel from the known pixels of its disc. Pixels at
// least R from every band edge walk the neighbour table; the others a clipped window.
#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "common/checks.h"
#include "common/status.h"
#include "core/arith.h"
#include "core/memory.h"
#include "distance/inpaint/inpaint.h"
#include "rymcv.h"

namespace rym {
namespace {

constexpr float kStartWeight = 1e-30f;
constexpr float kFallbackBelow = 1e-4f;
constexpr float kFallbackScale = 255.0f;
constexpr float kFlatIsophote = 1e-6f;
constexpr float kFlatNormal = 2.5e-25f;
constexpr float kUnscale = 0x1p-12f;  // undoes the 4096 of the distance gradients
constexpr double kLengthBias = 1e-20;

template <typename T>
T* Row(T* base, int64_t step, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(y * step));
}

// The planes and image of one run, addressed from band pixel (0, 0).
template <int C>
struct FillView {
  uint8_t* dst;
  int64_t dstStep;
  uint8_t* flags;
  int64_t flagStep;
  const int16_t* grad;
  int64_t gradElems;  // per row
  const int16_t* dgrad;
  int64_t dgradElems;
  const float* dist;
  int64_t distElems;
  const RymInpaintNeighbour* table;
  int32_t tableCount;
  int32_t W, H, R;
};

// Sums of one pixel. Front normal: one weight sum W[0] for all channels, S1..S3 per channel;
// isophote: W and S (in S1) per channel.
template <int C, bool kIso>
struct Sums {
  float W[C], S1[C], S2[C], S3[C];
  Sums() {
    for (int k = 0; k < C; ++k) W[k] = kStartWeight, S1[k] = S2[k] = S3[k] = 0.0f;
  }
};

// One known neighbour at offset (a, b) to the centre, d2 = a^2 + b^2; `omega` the table
// weight (table path) or negative (edge path: the weight is formed from d2).
template <int C, bool kIso>
inline void Accumulate(Sums<C, kIso>& s, int32_t a, int32_t b, float d2, float omega, bool table, const uint8_t* img,
                       const int16_t* g, float level, float t) {
  if constexpr (kIso) {
    for (int k = 0; k < C; ++k) {
      const int32_t gx = g[2 * k], gy = g[2 * k + 1];
      const int32_t u = std::abs(a * -gy + b * gx);
      const float g2 = float(gx * gx + gy * gy);
      float sv = kFlatIsophote;
      if (u != 0) sv = table ? float(u) / std::sqrt(g2) : float(u) / std::sqrt(d2 * g2);
      const float w = table ? omega * sv : sv / FusedMulAdd(d2, d2, 1.0f);
      s.W[k] += w;
      s.S1[k] += w * float(img[k]);
    }
  } else {
    const float w = table ? std::fabs(omega * level * t) : std::fabs((level / (std::sqrt(d2) * d2)) * t);
    s.W[0] += w;
    for (int k = 0; k < C; ++k) {
      s.S1[k] += w * float(img[k]);
      s.S2[k] -= w * (float(g[2 * k]) * float(a));
      s.S3[k] -= w * (float(g[2 * k + 1]) * float(b));
    }
  }
}

template <int C, bool kIso>
void FillPixel(const FillView<C>& v, int32_t bx, int32_t by) {
  uint8_t* flag0 = v.flags + by * v.flagStep + bx;
  uint8_t* img0 = v.dst + by * v.dstStep + int64_t(C) * bx;
  const int16_t* g0 = v.grad + by * v.gradElems + 2 * C * int64_t(bx);
  const float* d0 = v.dist + by * v.distElems + bx;
  const float dc = *d0;
  int32_t dgx = 0, dgy = 0;
  if constexpr (!kIso) {
    const int16_t* dg = v.dgrad + by * v.dgradElems + 2 * int64_t(bx);
    dgx = dg[0];
    dgy = dg[1];
  }
  const auto normal = [&](int32_t a, int32_t b, float dn, float& level) {
    level = kUnscale / (1.0f + std::fabs(dn - dc));
    const int32_t p = a * dgx + b * dgy;
    return p != 0 ? float(p) : kFlatNormal;
  };

  Sums<C, kIso> s;
  const int32_t R = v.R;
  const bool table = by - R >= 0 && by + R < v.H && bx - R >= 0 && bx + R < v.W;
  if (table) {
    for (int32_t i = 0; i < v.tableCount; ++i) {
      const RymInpaintNeighbour& e = v.table[i];
      if (flag0[e.maskOffset]) continue;
      float level = 0.0f, t = 0.0f;
      if constexpr (!kIso) t = normal(e.toCentreX, e.toCentreY, d0[e.distanceOffset], level);
      const float d2 = float(e.toCentreX * e.toCentreX + e.toCentreY * e.toCentreY);
      Accumulate<C, kIso>(s, e.toCentreX, e.toCentreY, d2, e.weight, true, img0 + e.imageOffset,
                          g0 + e.gradientOffset, level, t);
    }
  } else {
    const int32_t r0 = by - R > 0 ? by - R : 0, r1 = by + R < v.H - 1 ? by + R : v.H - 1;
    const int32_t c0 = bx - R > 0 ? bx - R : 0, c1 = bx + R < v.W - 1 ? bx + R : v.W - 1;
    const float disc = float(R * R);
    for (int32_t row = r0; row <= r1; ++row)
      for (int32_t col = c0; col <= c1; ++col) {
        if (v.flags[row * v.flagStep + col]) continue;
        const int32_t a = bx - col, b = by - row;
        const float d2 = float(a * a + b * b);
        if (d2 > disc) continue;
        // A keyed pixel outside the mask is known itself; at d = 0 its front-normal weight
        // has no finite value, so it stays out as on the table path.
        if (!kIso && a == 0 && b == 0) continue;
        float level = 0.0f, t = 0.0f;
        if constexpr (!kIso) t = normal(a, b, v.dist[row * v.distElems + col], level);
        Accumulate<C, kIso>(s, a, b, d2, -1.0f, false, v.dst + row * v.dstStep + int64_t(C) * col,
                            v.grad + row * v.gradElems + 2 * C * int64_t(col), level, t);
      }
  }

  // Fallback on the four neighbours (up, left, right, down) where the weights are too small:
  // the table path replaces S by 255 x the known neighbours' sum and adds 255 per known one,
  // the edge path adds each known neighbour inside the band with weight 1.
  const int64_t flagOff[4] = {-v.flagStep, -1, 1, v.flagStep};
  const int64_t imgOff[4] = {-v.dstStep, -C, C, v.dstStep};
  const bool inBand[4] = {by > 0, bx > 0, bx < v.W - 1, by < v.H - 1};
  const auto fallbackSum = [&](int k) {
    if (table) {
      int32_t sum = 0;
      for (int n = 0; n < 4; ++n)
        if (!flag0[flagOff[n]]) sum += img0[imgOff[n] + k];
      s.S1[k] = kFallbackScale * float(sum);
      return;
    }
    for (int n = 0; n < 4; ++n)
      if (inBand[n] && !flag0[flagOff[n]]) s.S1[k] += float(img0[imgOff[n] + k]);
  };
  const auto fallbackWeight = [&](float& w) {
    if (table) {
      const int32_t flagSum = flag0[flagOff[0]] + flag0[flagOff[1]] + flag0[flagOff[2]] + flag0[flagOff[3]];
      w += kFallbackScale * float((1020 - flagSum) / 255);
      return;
    }
    for (int n = 0; n < 4; ++n)
      if (inBand[n] && !flag0[flagOff[n]]) w += 1.0f;
  };
  uint8_t out[C];
  if constexpr (kIso) {
    for (int k = 0; k < C; ++k) {
      if (s.W[k] < kFallbackBelow) {
        fallbackSum(k);
        fallbackWeight(s.W[k]);
      }
      out[k] = uint8_t(uint32_t(CvtTruncToI32(s.S1[k] / s.W[k] + 0.5f)));
    }
  } else {
    if (s.W[0] < kFallbackBelow) {
      for (int k = 0; k < C; ++k) {
        fallbackSum(k);
        s.S2[k] = s.S3[k] = 0.0f;
      }
      fallbackWeight(s.W[0]);
    }
    for (int k = 0; k < C; ++k) {
      const float val = s.S1[k] / s.W[0];
      const float sum = s.S2[k] + s.S3[k];
      const double s2 = s.S2[k], s3 = s.S3[k];
      const float r = float(std::sqrt(s2 * s2 + s3 * s3));
      const double q = double(sum) / (kLengthBias + double(r));
      out[k] = SaturateToU8(CvtTruncToI32((0.5 + q) + double(val)));
    }
  }
  for (int k = 0; k < C; ++k) img0[k] = out[k];
  *flag0 = 0;
}

// The kernels of one channel count and method.
template <int C>
struct PlaneKernels;
template <>
struct PlaneKernels<1> {
  static constexpr void (*kRing[2])(RYM_INPAINT_ARGS_Ring) = {InpaintGradient_8u16s_C1R,
                                                              InpaintAbsGradient_8u16s_C1R};
  static constexpr void (*kNear[2])(RYM_INPAINT_ARGS_NearMask) = {InpaintGradientNearMask_8u16s_C1R,
                                                                  InpaintAbsGradientNearMask_8u16s_C1R};
  static constexpr void (*kUpdate[2])(RYM_INPAINT_ARGS_Update) = {InpaintUpdateGradient_8u16s_C1R,
                                                                  InpaintUpdateAbsGradient_8u16s_C1R};
};
template <>
struct PlaneKernels<3> {
  static constexpr void (*kRing[2])(RYM_INPAINT_ARGS_Ring) = {InpaintGradient_8u16s_C3R,
                                                              InpaintAbsGradient_8u16s_C3R};
  static constexpr void (*kNear[2])(RYM_INPAINT_ARGS_NearMask) = {InpaintGradientNearMask_8u16s_C3R,
                                                                  InpaintAbsGradientNearMask_8u16s_C3R};
  static constexpr void (*kUpdate[2])(RYM_INPAINT_ARGS_Update) = {InpaintUpdateGradient_8u16s_C3R,
                                                                  InpaintUpdateAbsGradient_8u16s_C3R};
};

template <int C, bool kIso>
void FillAll(const FillView<C>& v, const RymInpaintSpec& spec, const InpaintCall& call) {
  const auto update = PlaneKernels<C>::kUpdate[kIso];
  const uint32_t pixels = uint32_t(v.W) * uint32_t(v.H);
  for (int32_t i = 0; i < spec.keyCount; ++i) {
    const uint32_t idx = uint32_t(spec.orderKeys[i] & kInpaintIndexMask);
    if (idx >= pixels) continue;  // never from an Init; no write outside the band
    const uint32_t by = idx / uint32_t(v.W), bx = idx - by * uint32_t(v.W);
    FillPixel<C, kIso>(v, int32_t(bx), int32_t(by));
    update(call.dstBand, int32_t(call.dstStep), spec.gradients, spec.gradientPlaneStep, spec.workMask,
           spec.maskPlaneStep, spec.bandSize, int32_t(by), int32_t(bx));
  }
}

}  // namespace

template <int C>
RymResult RunInpaint(const InpaintCall& call, const RymInpaintSpec& spec) {
  const bool iso = spec.method != rymInpaintFrontNormal;
  const int32_t R = int32_t(spec.radius);
  // Destination offsets of the neighbour table, from this call's step (checked to fit).
  int32_t n = 0;
  ForEachInpaintOffset(R, spec.radius, [&](int32_t dx, int32_t dy) {
    if (n < spec.neighbourCount) spec.neighbours[n++].imageOffset = int32_t(dy * call.dstStep + C * dx);
  });
  const RymSize32 band = spec.bandSize;
  const int32_t mps = spec.maskPlaneStep;
  Zero_8u(reinterpret_cast<uint8_t*>(spec.gradients),
          int32_t(int64_t(spec.gradientPlaneStep + spec.distanceGradientPlaneStep) * band.height));

  // Known pixels within R of the mask (square ring), then those 4-adjacent to it (cross ring).
  const auto ring = [&](const RymMorphBorderSpec* morph) {
    RYM_RETURN_IF_ERROR(rymiDilateBorder_8u_C1R(spec.bandMask, mps, spec.workMask, mps, band, rymBorderReplicate, 0,
                                                morph, call.buffer));
    return SubScaled_8u_C1R(spec.bandMask, mps, spec.workMask, mps, spec.workMask, mps, band, 0);
  };
  const int32_t srcStep = int32_t(call.srcStep);
  RYM_RETURN_IF_ERROR(ring(spec.squareSpec));
  PlaneKernels<C>::kRing[iso](call.srcBand, srcStep, spec.gradients, spec.gradientPlaneStep, spec.workMask, mps, band);
  RYM_RETURN_IF_ERROR(ring(spec.crossSpec));
  PlaneKernels<C>::kNear[iso](call.srcBand, srcStep, spec.gradients, spec.gradientPlaneStep, spec.workMask, mps,
                              spec.bandMask, mps, band);
  if (!iso)
    InpaintDistanceGradient_32f16s_C1R(spec.distances, spec.distancePlaneStep, spec.distanceGradients,
                                       spec.distanceGradientPlaneStep, spec.bandMask, mps, band, -12);
  RYM_RETURN_IF_ERROR(Copy_8u_C1R(spec.bandMask, mps, spec.workMask, mps, band));

  const FillView<C> v{call.dstBand,
                      call.dstStep,
                      spec.workMask,
                      mps,
                      spec.gradients,
                      spec.gradientPlaneStep / 2,
                      spec.distanceGradients,
                      spec.distanceGradientPlaneStep / 2,
                      spec.distances,
                      spec.distancePlaneStep / 4,
                      spec.neighbours,
                      n,
                      band.width,
                      band.height,
                      R};
  if (iso) {
    FillAll<C, true>(v, spec, call);
  } else {
    FillAll<C, false>(v, spec, call);
  }
  return rymOk;
}

template RymResult RunInpaint<1>(const InpaintCall&, const RymInpaintSpec&);
template RymResult RunInpaint<3>(const InpaintCall&, const RymInpaintSpec&);

}  // namespace rym
