// The Harris and line-suppression pipeline of one piece: gradients over the piece and its
// window margins, the three products, their window means (bordered copies of the products
// where a side lies beyond the image), then the last step; and the run over every piece.
#include <cstdint>

#include "border/border.h"
#include "common/align.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "features/corners/covariance.h"
#include "features/corners/harris.h"
#include "features/corners/harris_kernels.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

template <typename T>
T* At(T* base, int64_t bytes) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(bytes));
}

// The gradient plane element and the filters of a source type.
template <typename GT, auto Sobel, auto Scharr, auto Central, auto Products>
struct GradientFilters {
  using G = GT;
  static constexpr int64_t kBytes = sizeof(GT);
  static constexpr auto kSobel = Sobel;
  static constexpr auto kScharr = Scharr;
  static constexpr auto kCentral = Central;
  static constexpr auto kProducts = Products;
};
template <typename T>
struct GradientOf;
template <>
struct GradientOf<float> : GradientFilters<float, &SobelGradientBorder_32f_C1R, &ScharrGradientBorder_32f_C1R,
                                           &CentralDiffBorder_32f_C1R, &CovarianceProducts_32f_C1R> {};
template <>
struct GradientOf<uint8_t> : GradientFilters<int16_t, &SobelGradientBorder_8u16s_C1R, &ScharrGradientBorder_8u16s_C1R,
                                             &CentralDiffBorder_8u16s_C1R, &CovarianceProducts_16s32f_C1R> {};

// A product plane continued beyond the image by the rule (constant: 0.0).
RymResult BorderedProducts(int32_t rule, const float* src, int64_t srcStep, RymSize32 srcSize, float* dst,
                           int64_t dstStep, RymSize32 dstSize, int32_t top, int32_t left) {
  const int32_t ss = int32_t(srcStep), ds = int32_t(dstStep);
  if (rule == rymBorderReplicate) return CopyReplicateBorder_32f_C1R(src, ss, srcSize, dst, ds, dstSize, top, left);
  if (rule == rymBorderMirror) return CopyMirrorBorder_32f_C1R(src, ss, srcSize, dst, ds, dstSize, top, left);
  return CopyConstBorder_32f_C1R(src, ss, srcSize, dst, ds, dstSize, top, left, 0.0f);
}

void LastStep(const HarrisResponseStep& o, const float* xx, const float* xy, const float* yy, int64_t stride,
              const HarrisPiece& p) {
  for (int64_t y = 0; y < p.h; ++y)
    HarrisResponseRow_32f(At(xx, y * stride), At(xy, y * stride), At(yy, y * stride),
                          At(o.dst, (p.y0 + y) * o.dstStep) + p.x0, p.w, o.k, o.c);
}
void LastStep(const LineTestStep& o, const float* xx, const float* xy, const float* yy, int64_t stride,
              const HarrisPiece& p) {
  for (int64_t y = 0; y < p.h; ++y)
    LineTestRow_8u(At(xx, y * stride), At(xy, y * stride), At(yy, y * stride),
                   At(o.feature, (p.y0 + y) * o.featureStep) + p.x0, At(o.dst, (p.y0 + y) * o.dstStep) + p.x0, p.w,
                   o.threshold);
}

// One piece. Interior tiles read their window margins and the gradient's reach from memory;
// border pieces extend into memory only on the sides their code flags and make up the rest:
// the gradient filter by the rule and borderValue, the products by the rule (0.0 for the
// constant rule) in a bordered copy.
template <typename T, class Out>
RymResult RunPiece(const HarrisSource<T>& s, const Out& out, const HarrisPiece& p) {
  using Traits = GradientOf<T>;
  using G = typename Traits::G;
  const HarrisGeometry& g = s.g;
  const int32_t c = p.interior ? rymBorderAllInMemory : p.code;
  const int64_t left = LeftInMemory(c) ? g.a1 : 0, right = RightInMemory(c) ? g.a2 : 0;
  const int64_t top = TopInMemory(c) ? g.a1 : 0, bottom = BottomInMemory(c) ? g.a2 : 0;
  const int64_t eW = p.w + left + right, eH = p.h + top + bottom;
  const RymSize32 ext{int32_t(eW), int32_t(eH)};
  const HarrisPlaneLayout l = MakeHarrisLayout(eW, eH, Traits::kBytes);
  uint8_t* const base = s.work;
  G* const dx = At(reinterpret_cast<G*>(base), l.dx);
  G* const dy = At(reinterpret_cast<G*>(base), l.dy);
  float* const prod[3] = {At(reinterpret_cast<float*>(base), l.xx), At(reinterpret_cast<float*>(base), l.xy),
                          At(reinterpret_cast<float*>(base), l.yy)};
  uint8_t* const scratch = base + l.scratch;

  const T* origin = At(s.src, (p.y0 - top) * s.srcStep) + (p.x0 - left);
  const T value = p.interior ? T(0) : s.borderValue;
  if (s.kind == kHarrisCentral) {
    Traits::kCentral(origin, s.srcStep, dx, l.gStride, dy, l.gStride, ext, c, value);
  } else {
    const auto filter = s.kind == kHarrisSobel ? Traits::kSobel : Traits::kScharr;
    RYM_RETURN_IF_ERROR(filter(origin, int32_t(s.srcStep), dx, int32_t(l.gStride), dy, int32_t(l.gStride), nullptr,
                               0, nullptr, 0, ext, s.mask, 2, c, value, scratch));
  }
  for (int64_t y = 0; y < eH; ++y)
    Traits::kProducts(At(dx, y * l.gStride), At(dy, y * l.gStride), At(prod[0], y * l.pStride),
                      At(prod[2], y * l.pStride), At(prod[1], y * l.pStride), 0, RymSize32{ext.width, 1});

  const RymSize32 piece{int32_t(p.w), int32_t(p.h)}, window{int32_t(g.A), int32_t(g.A)};
  if (g.A == 1) {
    LastStep(out, prod[0], prod[1], prod[2], l.pStride, p);
    return rymOk;
  }
  const int64_t avgStride = HarrisA32(4 * p.w);
  const float zero = 0.0f;
  float* avg[3];
  if (p.interior) {
    // Each mean overwrites a plane already used up: Sxx's the gradients, Sxy's the products
    // of Sxx, Syy's those of Sxy.
    float* const into[3] = {reinterpret_cast<float*>(dx), prod[0], prod[1]};
    for (int i = 0; i < 3; ++i) {
      RYM_RETURN_IF_ERROR(BoxFilterBorder_32f_C1R(At(prod[i], g.a1 * l.pStride) + g.a1, int32_t(l.pStride), into[i],
                                                  int32_t(avgStride), piece, window, rymBorderAllInMemory, &zero,
                                                  scratch));
      avg[i] = into[i];
    }
  } else {
    const int64_t bW = p.w + g.a1 + g.a2, bH = p.h + g.a1 + g.a2, bStride = HarrisA32(4 * bW);
    float* const bordered = reinterpret_cast<float*>(scratch);
    uint8_t* const boxWork = scratch + bStride * bH;
    for (int i = 0; i < 3; ++i) {
      RYM_RETURN_IF_ERROR(BorderedProducts(BorderRule(c), prod[i], l.pStride, ext, bordered, bStride,
                                           RymSize32{int32_t(bW), int32_t(bH)}, int32_t(g.a1 - top),
                                           int32_t(g.a1 - left)));
      RYM_RETURN_IF_ERROR(BoxFilterBorder_32f_C1R(At(bordered, g.a1 * bStride) + g.a1, int32_t(bStride), prod[i],
                                                  int32_t(avgStride), piece, window, rymBorderAllInMemory, &zero,
                                                  boxWork));
      avg[i] = prod[i];
    }
  }
  LastStep(out, avg[0], avg[1], avg[2], avgStride, p);
  return rymOk;
}

template <typename T, class Out>
RymResult RunPieces(const HarrisSource<T>& s, const Out& out, int32_t budget,
                    RymResult (*border)(const HarrisSource<T>&, const Out&, const HarrisPiece&),
                    RymResult (*tile)(const HarrisSource<T>&, const Out&, const HarrisPiece&)) {
  return ForEachHarrisPiece(s.roi, s.border, s.g, budget,
                            [&](const HarrisPiece& p) { return p.interior ? tile(s, out, p) : border(s, out, p); });
}

// Central differences of one row set; D the difference type.
template <typename T, typename D>
void CentralDiff(const T* src, int64_t srcStep, D* dx, int64_t dxStep, D* dy, int64_t dyStep, RymSize32 size,
                 int32_t code, T value) {
  const int64_t W = size.width, H = size.height;
  const int32_t rule = BorderRule(code);
  // A neighbour beyond an unflagged side: the edge pixel (replicate), the value (constant), or
  // none (mirror: both neighbours are the same pixel, the difference is 0).
  const auto diff = [](T a, T b) { return D(a - b); };
  for (int64_t y = 0; y < H; ++y) {
    const T* cur = At(src, y * srcStep);
    D* ox = At(dx, y * dxStep);
    D* oy = At(dy, y * dyStep);
    const auto horizontal = [&](int64_t x) {
      const bool lOut = x == 0 && !LeftInMemory(code), rOut = x == W - 1 && !RightInMemory(code);
      if ((lOut || rOut) && rule == rymBorderMirror) return D(0);
      const T a = !rOut ? cur[x + 1] : (rule == rymBorderReplicate ? cur[W - 1] : value);
      const T b = !lOut ? cur[x - 1] : (rule == rymBorderReplicate ? cur[0] : value);
      return diff(a, b);
    };
    ox[0] = horizontal(0);
    for (int64_t x = 1; x < W - 1; ++x) ox[x] = diff(cur[x + 1], cur[x - 1]);
    if (W > 1) ox[W - 1] = horizontal(W - 1);

    const bool uOut = y == 0 && !TopInMemory(code), dOut = y == H - 1 && !BottomInMemory(code);
    if ((uOut || dOut) && rule == rymBorderMirror) {
      for (int64_t x = 0; x < W; ++x) oy[x] = D(0);
      continue;
    }
    // Rows beyond the edge: the edge row itself (replicate) or none (constant: the value).
    const T* up = !uOut ? At(src, (y - 1) * srcStep) : (rule == rymBorderReplicate ? cur : nullptr);
    const T* dn = !dOut ? At(src, (y + 1) * srcStep) : (rule == rymBorderReplicate ? cur : nullptr);
    if (up && dn) {
      for (int64_t x = 0; x < W; ++x) oy[x] = diff(up[x], dn[x]);
    } else {
      for (int64_t x = 0; x < W; ++x) oy[x] = diff(up ? up[x] : value, dn ? dn[x] : value);
    }
  }
}

}  // namespace

void CentralDiffBorder_32f_C1R(const float* src, int64_t srcStep, float* dx, int64_t dxStep, float* dy,
                               int64_t dyStep, RymSize32 size, int32_t code, float value) {
  CentralDiff<float, float>(src, srcStep, dx, dxStep, dy, dyStep, size, code, value);
}
void CentralDiffBorder_8u16s_C1R(const uint8_t* src, int64_t srcStep, int16_t* dx, int64_t dxStep, int16_t* dy,
                                 int64_t dyStep, RymSize32 size, int32_t code, uint8_t value) {
  CentralDiff<uint8_t, int16_t>(src, srcStep, dx, dxStep, dy, dyStep, size, code, value);
}

// The named tile routines: one template, the piece's kind picking the margins.
#define RYM_HARRIS_TILE_ROUTINES(X)                                   \
  X(HarrisCornerBorderTile_32f_C1R, float, HarrisResponseStep)        \
  X(HarrisCornerBorderTile_8u32f_C1R, uint8_t, HarrisResponseStep)    \
  X(HarrisCornerTile_32f_C1R, float, HarrisResponseStep)              \
  X(HarrisCornerTile_8u32f_C1R, uint8_t, HarrisResponseStep)          \
  X(LineSuppressionBorderTile_8u_C1R, uint8_t, LineTestStep)          \
  X(LineSuppressionTile_8u_C1R, uint8_t, LineTestStep)
#define RYM_HARRIS_TILE_DEFINE(name, T, Out) \
  RymResult name(const HarrisSource<T>& s, const Out& out, const HarrisPiece& p) { return RunPiece<T, Out>(s, out, p); }
RYM_HARRIS_TILE_ROUTINES(RYM_HARRIS_TILE_DEFINE)
#undef RYM_HARRIS_TILE_DEFINE

RymResult RunHarris_32f(const HarrisSource<float>& s, const HarrisResponseStep& out) {
  return RunPieces(s, out, kHarrisBudget32f, &HarrisCornerBorderTile_32f_C1R, &HarrisCornerTile_32f_C1R);
}
RymResult RunHarris_8u32f(const HarrisSource<uint8_t>& s, const HarrisResponseStep& out) {
  return RunPieces(s, out, kHarrisBudget8u, &HarrisCornerBorderTile_8u32f_C1R, &HarrisCornerTile_8u32f_C1R);
}
RymResult RunLineSuppression_8u(const HarrisSource<uint8_t>& s, const LineTestStep& out) {
  return RunPieces(s, out, kHarrisBudget8u, &LineSuppressionBorderTile_8u_C1R, &LineSuppressionTile_8u_C1R);
}

}  // namespace rym
