// Per-target voting of the standard Hough transform over the whole plane (re-included once
// per target): one theta row, every listed point. Each lane forms its own vote with the
// scalar form's operations, so the vector width changes no count.
#if defined(RYM_HOUGH_VOTE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_HOUGH_VOTE_INL_H_
#undef RYM_HOUGH_VOTE_INL_H_
#else
#define RYM_HOUGH_VOTE_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "features/edges/hough.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Rho indices of N points of one image row: f32(x) fc + ys converted as cvtss2si under the
// default mode does (outside the int32 range the integer indefinite), then
// floor((v + 512) / 1024) + offset, without the int32 overflow of v + 512. fc, ys and f32(x)
// are integers, and so is every sum or product of them once rounded to f32 (below 2^24
// exactly, above it every f32 is one), so the conversion's rounding never applies and
// truncation gives the same value. Lanes off the plane are -1.
template <class DF, class DI>
HWY_INLINE hn::Vec<DI> HoughRhoIndices(DF df, DI di, hn::Vec<DI> x, hn::Vec<DF> fc, hn::Vec<DF> ys,
                                       hn::Vec<DI> offset, hn::Vec<DI> nRho) {
  const auto v = hn::Add(hn::Mul(hn::ConvertTo(df, x), fc), ys);
  const auto inRange = hn::And(hn::Gt(v, hn::Set(df, -2147483648.5f)), hn::Lt(v, hn::Set(df, 2147483648.0f)));
  // Out-of-range lanes never reach the conversion's own overflow rule.
  const auto safe = hn::IfThenElse(inRange, v, hn::Zero(df));
  const auto n = hn::IfThenElse(hn::RebindMask(di, inRange), hn::ConvertTo(di, safe), hn::Set(di, INT32_MIN));
  const auto low = hn::ShiftRight<10>(hn::Add(hn::And(n, hn::Set(di, 1023)), hn::Set(di, 512)));
  const auto r = hn::Add(hn::Add(hn::ShiftRight<10>(n), low), offset);
  const auto on = hn::And(hn::Not(hn::Lt(r, hn::Zero(di))), hn::Lt(r, nRho));
  return hn::IfThenElse(on, r, hn::Set(di, -1));
}

// Votes of theta row (cs, sn) for every point: rows y = 0 .. height - 1 of the point lists
// (count at word 0, columns from word 4, `stride` bytes apart). Widens [*lo, *hi] to every
// index voted.
void HoughVoteRow(const uint8_t* points, int64_t stride, int64_t height, int32_t cs, int32_t sn, int64_t offset,
                  int64_t nRho, int32_t* cells, int64_t* lo, int64_t* hi) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  constexpr size_t kMax = hn::MaxLanes(di);
  const size_t N = hn::Lanes(di);
  const auto fc = hn::Set(df, float(cs));
  const float fs = float(sn);
  const auto vOffset = hn::Set(di, int32_t(offset)), vRho = hn::Set(di, int32_t(nRho));
  auto vLo = hn::Set(di, int32_t(*lo)), vHi = hn::Set(di, int32_t(*hi));
  alignas(64) int32_t idx[kMax];
  alignas(64) int32_t tail[kMax];
  const auto vote = [&](hn::Vec<decltype(di)> r, size_t lanes, bool all) {
    hn::Store(r, di, idx);
    if (all) {
      for (size_t j = 0; j < lanes; ++j) ++cells[idx[j]];
    } else {
      for (size_t j = 0; j < lanes; ++j)
        if (idx[j] >= 0) ++cells[idx[j]];
    }
  };
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* rec = points + y * stride;
    int32_t count;
    std::memcpy(&count, rec, 4);
    if (count <= 0) continue;
    const int32_t* xs = reinterpret_cast<const int32_t*>(rec + 16);
    const size_t n = size_t(count);
    const auto ys = hn::Set(df, float(y) * fs);
    size_t i = 0;
    for (; i + N <= n; i += N) {
      const auto r = HoughRhoIndices(df, di, hn::LoadU(di, xs + i), fc, ys, vOffset, vRho);
      const auto on = hn::Not(hn::Lt(r, hn::Zero(di)));
      vLo = hn::Min(vLo, hn::IfThenElse(on, r, vLo));
      vHi = hn::Max(vHi, r);
      vote(r, N, hn::AllTrue(di, on));
    }
    if (i < n) {
      // The last points through a copy, so nothing past the list is read.
      const size_t left = n - i;
      std::memcpy(tail, xs + i, left * 4);
      auto r = HoughRhoIndices(df, di, hn::Load(di, tail), fc, ys, vOffset, vRho);
      r = hn::IfThenElse(hn::FirstN(di, left), r, hn::Set(di, -1));
      const auto on = hn::Not(hn::Lt(r, hn::Zero(di)));
      vLo = hn::Min(vLo, hn::IfThenElse(on, r, vLo));
      vHi = hn::Max(vHi, r);
      vote(r, left, false);
    }
  }
  *lo = hn::GetLane(hn::MinOfLanes(di, vLo));
  *hi = hn::GetLane(hn::MaxOfLanes(di, vHi));
}

// Rho indices of one point (x, y) of the probabilistic transform for `count` thetas: with the
// caller's rounding mode (toward zero), trunc(f32(f64(f32(x)) f64(c) + f64(f32(y) s))) +
// offset, or -1 off the plane (a value outside int32 included). The same operations as the
// scalar form, lane by lane. cs, sn and rho hold count rounded up to a multiple of 16.
void HoughProbRhoRow(const float* cs, const float* sn, size_t count, int32_t x, int32_t y, int32_t offset,
                     int32_t nRho, int32_t* rho) {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<float, decltype(dd)> df;
  const hn::Rebind<int32_t, decltype(dd)> di;
  const size_t N = hn::Lanes(dd);
  const auto fx = hn::PromoteTo(dd, hn::Set(df, float(x)));
  const auto fy = hn::Set(df, float(y));
  const auto lo = hn::Set(df, -2147483648.0f), hi = hn::Set(df, 2147483648.0f);
  const auto minN = hn::Set(di, -offset), endN = hn::Set(di, nRho - offset);
  const auto vOffset = hn::Set(di, offset), off = hn::Set(di, -1);
  for (size_t i = 0; i < count; i += N) {
    const auto ys = hn::Mul(fy, hn::LoadU(df, sn + i));
    const auto sum = hn::Add(hn::Mul(fx, hn::PromoteTo(dd, hn::LoadU(df, cs + i))), hn::PromoteTo(dd, ys));
    const auto v = hn::DemoteTo(df, sum);
    const auto inRange = hn::And(hn::Ge(v, lo), hn::Lt(v, hi));
    const auto n = hn::ConvertTo(di, hn::IfThenElseZero(inRange, v));
    const auto on = hn::And(hn::RebindMask(di, inRange), hn::AndNot(hn::Lt(n, minN), hn::Lt(n, endN)));
    hn::StoreU(hn::IfThenElse(on, hn::Add(n, vOffset), off), di, rho + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_HOUGH_VOTE_INL_H_
