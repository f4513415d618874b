// Layer-up gather spread, compiled once per target: at rates whose samples do not all land
// exactly, each position takes its planned terms from source rows held as f32 planes.
#if defined(RYM_PYRAMID_UP_GATHER_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_UP_GATHER_KERNELS_INL_H_
#undef RYM_PYRAMID_UP_GATHER_KERNELS_INL_H_
#else
#define RYM_PYRAMID_UP_GATHER_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "pyramid/up/lanes-inl.h"
#include "pyramid/up/layer_up_kernels.h"

// Turns one or two source rows into horizontally spread rows of the intermediate image, following
// a plan built beforehand. The two entry points fix the sum type, GatherRowsFor turns run-time
// counts into template arguments, and GatherRows sums each position's terms, scales the sum by
// that position's table entry and stores the channels interleaved. The plan must have been built
// for the same sum type.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The gather spread: each lane (position) takes its terms in order from gathered source
// values (or, on 8-lane targets with a permute plan, from 8 loaded ones permuted); lanes past
// their last term keep their sum (8u terms there are 0 by their zero parameters).
template <int C, int ROWS, typename A>
HWY_INLINE void GatherRows(const float* u, int64_t uPitch, int64_t plane, A* t, int64_t tPitch,
                           const LayerUpGatherPlan& p, const float* scale) {
  // The plan leaves base null when some group of 8 positions needs pixels more than 7 apart; then,
  // or at another vector width, values are gathered by idx.
  const bool permute = p.base && hn::Lanes(hn::ScalableTag<float>()) == size_t(kLayerUpPermuteLanes);
  const int64_t groups = p.n / kLayerUpPermuteLanes;
  VectorRunScalarTail<float>(p.n, [&](auto df, int64_t z) {
    const hn::RebindToSigned<decltype(df)> di;
    using VA = std::conditional_t<std::is_same_v<A, int32_t>, hn::Vec<decltype(di)>, hn::Vec<decltype(df)>>;
    constexpr bool kInt = std::is_same_v<A, int32_t>;
    // Groups cover only p.n / 8 * 8 positions, so a narrower tail step has no base entry and must
    // use idx.
    const bool whole = permute && hn::Lanes(df) == size_t(kLayerUpPermuteLanes);
    VA out[ROWS][C];
    for (int c = 0; c < C; ++c) {
      VA acc[ROWS];
      for (int y = 0; y < ROWS; ++y) acc[y] = hn::Zero(hn::DFromV<VA>());
      for (int64_t q = 0; q < p.terms; ++q) {
        // Entries lie term by term: with n = 20, term 1 of position 8 is entry 28, and its group
        // entry is base[1 * 2 + 1].
        const int64_t e = q * p.n + z;
        hn::Vec<decltype(df)> uv[ROWS];
        hn::Vec<decltype(di)> iv;
        if (whole) {
          const auto rel = hn::IndicesFromVec(df, hn::LoadU(di, p.rel + e));
          // This 8-float load may start at the last bordered pixel; it stays inside the plane
          // because the engine pads each plane by at least 8 floats.
          const int64_t at = c * plane + p.base[q * groups + z / kLayerUpPermuteLanes];
          for (int y = 0; y < ROWS; ++y) uv[y] = hn::TableLookupLanes(hn::LoadU(df, u + y * uPitch + at), rel);
        } else {
          iv = hn::LoadU(di, p.idx + e);
          // Unused entries hold -1, so they are clamped to read index 0 and their value is
          // discarded below.
          const auto gi = hn::Max(iv, hn::Zero(di));
          for (int y = 0; y < ROWS; ++y) uv[y] = hn::GatherIndex(df, u + y * uPitch + c * plane, gi);
        }
        const auto tj = hn::LoadU(df, p.tapJ + e);
        if constexpr (kInt) {
          const auto tj1 = hn::LoadU(df, p.tapJm1 + e), fv = hn::LoadU(df, p.f + e), hv = hn::LoadU(df, p.half + e);
          // Each term is truncated before it joins the integer sum. With u = 10, tapJ = 100,
          // tapJm1 = 60 and f = 0.25: 1000 + 0.25 * (600 - 1000) + 0.5 truncates to 900. An exact
          // sample has f = half = 0, which leaves tapJ * u.
          for (int y = 0; y < ROWS; ++y) {
            const auto pv = hn::Mul(tj, uv[y]);
            const auto dv = MulAddFused(df, tj1, uv[y], hn::Neg(pv));
            const auto av = MulAddFused(df, fv, dv, pv);
            acc[y] = WrapAddV(di, acc[y], CvtTruncToI32V(df, hn::Add(av, hv)));
          }
        } else {
          if (whole) iv = hn::LoadU(di, p.idx + e);
          // A zero tap is not enough here: an infinite or NaN pixel at index 0 times 0 would turn
          // the sum into NaN, so unused lanes are masked.
          const auto valid = hn::RebindMask(df, hn::Gt(iv, hn::Set(di, -1)));
          for (int y = 0; y < ROWS; ++y) acc[y] = hn::IfThenElse(valid, MulAddFused(df, tj, uv[y], acc[y]), acc[y]);
        }
      }
      const auto sv = hn::LoadU(df, scale + z);
      for (int y = 0; y < ROWS; ++y) out[y][c] = NormTerm(hn::DFromV<VA>(), acc[y], sv);
    }
    for (int y = 0; y < ROWS; ++y) {
      if constexpr (C == 1) hn::StoreU(out[y][0], hn::DFromV<VA>(), t + y * tPitch + z);
      else hn::StoreInterleaved3(out[y][0], out[y][1], out[y][2], hn::DFromV<VA>(), t + y * tPitch + 3 * z);
    }
  });
}
template <typename A>
HWY_INLINE void GatherRowsFor(int channels, int rows, const float* u, int64_t uPitch, int64_t plane, A* t,
                              int64_t tPitch, const LayerUpGatherPlan& p, const float* scale) {
  if (channels == 1 && rows == 2) GatherRows<1, 2>(u, uPitch, plane, t, tPitch, p, scale);
  else if (channels == 1) GatherRows<1, 1>(u, uPitch, plane, t, tPitch, p, scale);
  else if (rows == 2) GatherRows<3, 2>(u, uPitch, plane, t, tPitch, p, scale);
  else GatherRows<3, 1>(u, uPitch, plane, t, tPitch, p, scale);
}
void GatherRow8u(int channels, int rows, const float* u, int64_t uPitch, int64_t plane, int32_t* t, int64_t tPitch,
                 const LayerUpGatherPlan& p, const float* ninv) {
  GatherRowsFor(channels, rows, u, uPitch, plane, t, tPitch, p, ninv);
}
// Serves both 16u and 32f. A float plan has null tapJm1, f and half, which the float branch never
// loads.
void GatherRowF(int channels, int rows, const float* u, int64_t uPitch, int64_t plane, float* t, int64_t tPitch,
                const LayerUpGatherPlan& p, const float* recip) {
  GatherRowsFor(channels, rows, u, uPitch, plane, t, tPitch, p, recip);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_UP_GATHER_KERNELS_INL_H_
