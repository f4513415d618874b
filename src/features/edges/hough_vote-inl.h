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

#include "common/convert-inl.h"
#include "common/loop_policy-inl.h"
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

// The probabilistic transform's values fma(x, c, y s) for the thetas at cs, sn, with the
// caller's rounding mode (toward zero): y s rounded first, then the fused step, as the
// instruction where the target fuses. Elsewhere in f64, where x c is exact: the sum rounded
// toward zero in f64 and then in f32 is the sum rounded toward zero once in f32. ProbTag is
// the f32 tag of that form (half a vector of f32 lanes on the f64 form).
#if HWY_NATIVE_FMA
using ProbTag = hn::ScalableTag<float>;
#else
using ProbTag = hn::Rebind<float, hn::ScalableTag<double>>;
#endif
HWY_INLINE hn::Vec<ProbTag> ProbRhoValues(hn::Vec<ProbTag> fx, hn::Vec<ProbTag> fy, const float* cs, const float* sn) {
  const ProbTag df;
  const auto ys = hn::Mul(fy, hn::LoadU(df, sn));
#if HWY_NATIVE_FMA
  return hn::MulAdd(fx, hn::LoadU(df, cs), ys);
#else
  const hn::Rebind<double, ProbTag> dd;
  const auto sum = hn::Add(hn::Mul(hn::PromoteTo(dd, fx), hn::PromoteTo(dd, hn::LoadU(df, cs))), hn::PromoteTo(dd, ys));
  return hn::DemoteTo(df, sum);
#endif
}

// Rho indices r = trunc(fma(x, c, y s)) + offset of one point (x, y) for `count` thetas, or
// with kCells the cells base[k] + scale[k] r; -1 off the plane (a value outside int32
// included). cs, sn, base, scale and out hold count rounded up to a multiple of 16. Returns
// true when every index is on the plane (the padding's are).
template <bool kCells>
HWY_INLINE bool ProbIndexRow(const float* cs, const float* sn, const int32_t* base, const int32_t* scale, size_t count,
                             int32_t x, int32_t y, int32_t offset, int32_t nRho, int32_t* out) {
  const ProbTag df;
  const hn::RebindToSigned<ProbTag> di;
  const auto fx = hn::Set(df, float(x)), fy = hn::Set(df, float(y));
  const auto minN = hn::Set(di, -offset), endN = hn::Set(di, nRho - offset);
  const auto vOffset = hn::Set(di, offset), off = hn::Set(di, -1);
  auto allOn = hn::Eq(off, off);
  VectorRun((count + 15) & ~size_t(15), hn::Lanes(di), [&](size_t i) {
    // Values outside int32 give INT32_MIN, below every index on the plane.
    const auto n = CvtTruncToI32V(df, ProbRhoValues(fx, fy, cs + i, sn + i));
    const auto on = hn::AndNot(hn::Lt(n, minN), hn::Lt(n, endN));
    allOn = hn::And(allOn, on);
    auto r = hn::Add(n, vOffset);
    if constexpr (kCells) r = hn::Add(hn::LoadU(di, base + i), hn::Mul(hn::LoadU(di, scale + i), r));
    hn::StoreU(hn::IfThenElse(on, r, off), di, out + i);
  });
  return hn::AllTrue(di, allOn);
}

void HoughProbRhoRow(const float* cs, const float* sn, size_t count, int32_t x, int32_t y, int32_t offset,
                     int32_t nRho, int32_t* rho) {
  ProbIndexRow<false>(cs, sn, nullptr, nullptr, count, x, y, offset, nRho, rho);
}

bool HoughProbCellRow(const float* cs, const float* sn, const int32_t* base, const int32_t* scale, size_t count,
                      int32_t x, int32_t y, int32_t offset, int32_t nRho, int32_t* cells) {
  return ProbIndexRow<true>(cs, sn, base, scale, count, x, y, offset, nRho, cells);
}

// Lists the edge pixels of source row y: sets the mask row (bit x & 7 of byte x >> 3 for each
// non-zero pixel x < width, every other bit of its (width >> 3) + 1 bytes clear) and appends
// a record (uint16 x, uint16 y) per edge pixel, in increasing x, at `points`. Returns their
// number.
int64_t HoughProbListRow(const uint8_t* src, int64_t width, int64_t y, uint8_t* mask, uint8_t* points) {
  const int64_t bytes = (width >> 3) + 1;
  int64_t n = 0;
  for (int64_t x0 = 0; x0 < width; x0 += 64) {
    const int64_t count = width - x0 < 64 ? width - x0 : 64;
    uint64_t word = 0;
    VectorRunScalarTail<uint8_t>(count, [&](auto d, int64_t e) {
      uint64_t b = 0;
      hn::StoreMaskBits(d, hn::Ne(hn::LoadU(d, src + x0 + e), hn::Zero(d)), reinterpret_cast<uint8_t*>(&b));
      word |= b << e;
    });
    const int64_t left = bytes - (x0 >> 3);
    std::memcpy(mask + (x0 >> 3), &word, size_t(left < 8 ? left : 8));
    for (; word != 0; word &= word - 1) {
      const uint16_t rec[2] = {uint16_t(x0 + hwy::Num0BitsBelowLS1Bit_Nonzero64(word)), uint16_t(y)};
      std::memcpy(points + 4 * n++, rec, 4);
    }
  }
  if (width % 64 == 0) mask[bytes - 1] = 0;
  return n;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_HOUGH_VOTE_INL_H_
