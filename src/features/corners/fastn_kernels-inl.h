// Per-target row kernel of the 16-point circle with an arc of 9 (re-included once per
// target). Every byte lane is one pixel, so the block width does not change any result.
#if defined(RYM_FASTN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FASTN_KERNELS_INL_H_
#undef RYM_FASTN_KERNELS_INL_H_
#else
#define RYM_FASTN_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "features/corners/fastn.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The largest, over the 16 arcs of 9 points, of the smallest value on the arc: on the
// excesses of one class, its best excess (0 when no arc has all 9 points of the class).
// Works on vectors and on plain ints alike. Arcs k and k + 1 (k even) share points k + 1 to
// k + 8, so the better of the two is the smaller of the minimum of those eight and the larger
// end, max(e[k], e[k + 9]); the minima of eight come from minima of pairs and of fours (47
// steps, against 58 for suffix and prefix minima, with fewer vectors live).
template <class V, class MinF, class MaxF>
HWY_INLINE V BestArc9(const V (&e)[16], const MinF& mn, const MaxF& mx) {
  V m2[8], m4[8];
  for (int j = 0; j < 8; ++j) m2[j] = mn(e[2 * j + 1], e[(2 * j + 2) & 15]);  // points 2j + 1, 2j + 2
  for (int j = 0; j < 8; ++j) m4[j] = mn(m2[j], m2[(j + 1) & 7]);            // 2j + 1 to 2j + 4
  V best = mn(mn(m4[0], m4[2]), mx(e[0], e[9]));
  for (int j = 1; j < 8; ++j) best = mx(best, mn(mn(m4[j], m4[(j + 2) & 7]), mx(e[2 * j], e[(2 * j + 9) & 15])));
  return best;
}

// Whether any of the N pixels from p has a passing point among the side pair (the documented
// first test); the pixels without one are no corners.
template <class D, class V = hn::Vec<D>>
HWY_INLINE bool FastNSidePass16(D d, const uint8_t* p, int64_t offL, int64_t offR, V tv) {
  const V c = hn::LoadU(d, p);
  const V hi = hn::SaturatedAdd(c, tv), lo = hn::SaturatedSub(c, tv);
  const V l = hn::LoadU(d, p + offL), r = hn::LoadU(d, p + offR);
  const V side = hn::Or(hn::SaturatedSub(hn::Max(l, r), hi), hn::SaturatedSub(lo, hn::Min(l, r)));
  return !hn::AllTrue(d, hn::Eq(side, hn::Zero(d)));
}

// The side test of `blocks` (1 to 64) blocks of N pixels from p: bit j is set when block j
// passed; the class bytes (and scores) of every block are set to 0. Kept out of line so that
// its constants stay in registers across the calls of the blocks that pass.
template <class D, class V = hn::Vec<D>>
HWY_NOINLINE uint64_t FastNScreen16(D d, const uint8_t* p, int64_t offL, int64_t offR, V tv, size_t blocks,
                                    uint8_t* cls, uint8_t* score) {
  const size_t N = hn::Lanes(d);
  uint64_t pass = 0;
  for (size_t j = 0; j < blocks; ++j) {
    pass |= uint64_t(FastNSidePass16(d, p + j * N, offL, offR, tv)) << j;
    hn::StoreU(hn::Zero(d), d, cls + j * N);
    if (score) hn::StoreU(hn::Zero(d), d, score + j * N);
  }
  return pass;
}

// The best excess of the N pixels from p, each on the bytes q ^ flip less bound: q -sat hi
// does not decrease as q grows, so it commutes with min and max, and the best arc of the
// plain bytes less hi is the best excess, one subtraction instead of sixteen. For instance,
// hi = 100 and an arc 120, 90, 130: min(120, 90, 130) -sat 100 = 0 = min(20, 0, 30), and
// max(120, 90, 130) -sat 100 = 30 = max(20, 0, 30). Out of line:
// inlined twice, the bytes loaded for the first pass were kept for the second, in spills.
template <class D, class V = hn::Vec<D>>
HWY_NOINLINE V FastNBestArc16(D d, const uint8_t* p, const int64_t (&off)[16], V flip, V bound) {
  V q[16];
  for (int j = 0; j < 16; ++j) q[j] = hn::Xor(hn::LoadU(d, p + off[j]), flip);
  const auto vmin = [](V a, V e) { return hn::Min(a, e); };
  const auto vmax = [](V a, V e) { return hn::Max(a, e); };
  return hn::SaturatedSub(BestArc9(q, vmin, vmax), bound);
}

// The class bytes (and scores) of the N pixels from p, a block that passed the side test;
// returns the number of corners.
template <class D, class V = hn::Vec<D>>
HWY_NOINLINE size_t FastNBlock16(D d, const uint8_t* p, const int64_t (&off)[16], V tv, uint8_t* cls,
                                 uint8_t* score) {
  const V zero = hn::Zero(d);
  const V c = hn::LoadU(d, p);
  const V hi = hn::SaturatedAdd(c, tv), lo = hn::SaturatedSub(c, tv);
  // Per class, two neighbouring passing points of the four at 0, 4, 8 and 12: an arc of 9 of
  // the 16 points holds such a pair, so the test rejects no corner. (0 or 8) and (4 or 12)
  // pass bright when min(max(q0, q8), max(q4, q12)) exceeds hi.
  V q[4];
  for (int j = 0; j < 4; ++j) q[j] = hn::LoadU(d, p + off[4 * j]);
  const V pb = hn::SaturatedSub(hn::Min(hn::Max(q[0], q[2]), hn::Max(q[1], q[3])), hi);
  const V pk = hn::SaturatedSub(lo, hn::Max(hn::Min(q[0], q[2]), hn::Min(q[1], q[3])));
  if (hn::AllTrue(d, hn::Eq(hn::Or(pb, pk), zero))) {
    hn::StoreU(zero, d, cls);
    if (score) hn::StoreU(zero, d, score);
    return 0;
  }
  // Two arcs of 9 of 16 points overlap, so a pixel is a corner of one class at most. Each
  // lane runs one class: dark where a dark pair holds, on the complemented bytes (~q -sat ~lo
  // is lo -sat q), else bright. Lanes that hold pairs of both classes and no dark arc run the
  // bright class again. One pass for most blocks, with no branch on which classes are in
  // play, was faster than a pass per class present. The screen for a run of four even points
  // before the odd ones went with the 47-step arcs (measured together).
  const auto dl = hn::Ne(pk, zero);
  V bx = FastNBestArc16(d, p, off, hn::VecFromMask(d, dl), hn::IfThenElse(dl, hn::Not(lo), hi));
  const auto isD = hn::And(dl, hn::Ne(bx, zero));
  const auto again = hn::AndNot(isD, hn::And(dl, hn::Ne(pb, zero)));
  if (!hn::AllFalse(d, again)) bx = hn::IfThenElse(again, FastNBestArc16(d, p, off, zero, hi), bx);
  const auto isC = hn::Ne(bx, zero);
  const V darker = hn::Set(d, uint8_t(rymFastNArcDarker)), brighter = hn::Set(d, uint8_t(rymFastNArcBrighter));
  hn::StoreU(hn::IfThenElse(isD, darker, hn::IfThenElseZero(isC, brighter)), d, cls);
  if (score) hn::StoreU(hn::IfThenElseZero(isC, hn::SaturatedAdd(bx, tv)), d, score);
  return hn::CountTrue(d, isC);
}

// The same arithmetic on ints for one pixel.
HWY_INLINE size_t FastNPixel16(const uint8_t* p, const int64_t (&off)[16], int t, uint8_t* cls, uint8_t* score) {
  const auto imin = [](int a, int b) { return a < b ? a : b; };
  const auto imax = [](int a, int b) { return a > b ? a : b; };
  const int c = p[0];
  const int hi = c + t > 255 ? 255 : c + t, lo = c - t < 0 ? 0 : c - t;
  int bright[16], dark[16];
  for (int k = 0; k < 16; ++k) {
    const int q = p[off[k]];
    bright[k] = q > hi ? q - hi : 0;
    dark[k] = lo > q ? lo - q : 0;
  }
  const int bd = BestArc9(dark, imin, imax), bb = BestArc9(bright, imin, imax);
  *cls = bd ? uint8_t(rymFastNArcDarker) : bb ? uint8_t(rymFastNArcBrighter) : 0;
  if (score) *score = uint8_t(bd ? bd + t : bb ? bb + t : 0);
  return (bd | bb) != 0;
}

HWY_NOINLINE size_t FastNRow16(const uint8_t* centre, int64_t step, size_t n, uint8_t t, uint8_t* cls,
                               uint8_t* score) {
  int64_t off[16];
  for (int k = 0; k < 16; ++k) off[k] = kFastNCircle16[k][1] * step + kFastNCircle16[k][0];
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  const auto tv = hn::Set(d, t);
  const auto block = [&](size_t k) -> size_t {
    if (FastNSidePass16(d, centre + k, off[4], off[12], tv))
      return FastNBlock16(d, centre + k, off, tv, cls + k, score ? score + k : nullptr);
    hn::StoreU(hn::Zero(d), d, cls + k);
    if (score) hn::StoreU(hn::Zero(d), d, score + k);
    return 0;
  };
  // Up to 64 blocks at a time: the side test of each, with zero bytes stored, sets a bit;
  // then the blocks with their bit set. A branch per block on the side test, which turns at
  // each change between flat and textured stretches, cost about 7% of the suppressed run.
  size_t count = 0, i = 0;
  while (i + N <= n) {
    const size_t blocks = HWY_MIN((n - i) / N, size_t(64));
    uint64_t pass = FastNScreen16(d, centre + i, off[4], off[12], tv, blocks, cls + i, score ? score + i : nullptr);
    for (; pass; pass &= pass - 1) {
      const size_t k = i + hwy::Num0BitsBelowLS1Bit_Nonzero64(pass) * N;
      count += FastNBlock16(d, centre + k, off, tv, cls + k, score ? score + k : nullptr);
    }
    i += blocks * N;
  }
  if (i == n) return count;
  if (n >= N) {
    // One last block that ends at n: the pixels it forms again get the same bytes, and only
    // the new ones are counted.
    const size_t last = n - N;
    size_t again = 0;
    for (size_t j = last; j < i; ++j) again += cls[j] != 0;
    return count - again + block(last);
  }
  for (; i < n; ++i) count += FastNPixel16(centre + i, off, t, cls + i, score ? score + i : nullptr);
  return count;
}

// Suppression of one row of n corners: score rows up, mid and dn and the class row hold
// columns -1 to n (index k + 1 is column k). Corner k is kept when its score s is not 0 and
// no neighbour's score exceeds it; outC[k] and outS[k] get its class and s, or 0 when it is
// not kept. Returns the number kept.
HWY_NOINLINE size_t FastNSuppressRow(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, const uint8_t* cls,
                                     size_t n, uint8_t* outC, uint8_t* outS) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  // The kept corners of the vector at k; `fresh` selects the lanes that are counted.
  const auto block = [&](size_t k, hn::Mask<decltype(d)> fresh) -> size_t {
    const auto s = hn::LoadU(d, mid + k + 1);
    if (hn::AllTrue(d, hn::Eq(s, hn::Zero(d)))) {  // no corner here: the usual case
      hn::StoreU(hn::Zero(d), d, outC + k);
      hn::StoreU(hn::Zero(d), d, outS + k);
      return 0;
    }
    auto m = hn::Max(hn::Max(hn::LoadU(d, up + k), hn::LoadU(d, up + k + 1)), hn::LoadU(d, up + k + 2));
    m = hn::Max(m, hn::Max(hn::LoadU(d, mid + k), hn::LoadU(d, mid + k + 2)));
    m = hn::Max(m, hn::Max(hn::Max(hn::LoadU(d, dn + k), hn::LoadU(d, dn + k + 1)), hn::LoadU(d, dn + k + 2)));
    const auto keep = hn::AndNot(hn::Eq(s, hn::Zero(d)), hn::Eq(hn::Max(s, m), s));
    hn::StoreU(hn::IfThenElseZero(keep, hn::LoadU(d, cls + k + 1)), d, outC + k);
    hn::StoreU(hn::IfThenElseZero(keep, s), d, outS + k);
    return hn::CountTrue(d, hn::And(keep, fresh));
  };
  size_t count = 0, k = 0;
  if (n >= N) {
    // The first vector, then vectors whose corner stores start at a multiple of N bytes (a
    // store across two cache lines took about 14% of the pass), then one last vector that
    // ends at n. Columns formed again get the same bytes; only new ones are counted.
    count = block(0, hn::FirstN(d, N));
    const size_t head = N - (reinterpret_cast<uintptr_t>(outC) & (N - 1));  // 1 to N
    if (head + N <= n) {
      count += block(head, hn::Not(hn::FirstN(d, N - head)));
      const auto all = hn::FirstN(d, N);
      for (k = head + N; k + N <= n; k += N) count += block(k, all);
    } else {
      k = N;
    }
    if (k == n) return count;
    const size_t last = n - N;
    return count + block(last, hn::Not(hn::FirstN(d, k - last)));
  }
  for (; k < n; ++k) {
    const uint8_t s = mid[k + 1];
    const bool keep = s != 0 && !(up[k] > s || up[k + 1] > s || up[k + 2] > s || mid[k] > s || mid[k + 2] > s ||
                                  dn[k] > s || dn[k + 1] > s || dn[k + 2] > s);
    outC[k] = keep ? cls[k + 1] : 0;
    outS[k] = keep ? s : 0;
    count += keep;
  }
  return count;
}

// Index of the first non-zero byte of row[i, n), n when there is none: two vectors at a
// time past the empty stretches, then one, then single bytes, never past n.
HWY_NOINLINE size_t FastNNextNonZero(const uint8_t* row, size_t i, size_t n) {
  const hn::ScalableTag<uint8_t> d;
  const size_t N = hn::Lanes(d);
  const auto zero = hn::Zero(d);
  for (; i + 2 * N <= n; i += 2 * N)
    if (!hn::AllTrue(d, hn::Eq(hn::Or(hn::LoadU(d, row + i), hn::LoadU(d, row + i + N)), zero))) break;
  for (; i + N <= n; i += N) {
    const intptr_t first = hn::FindFirstTrue(d, hn::Ne(hn::LoadU(d, row + i), zero));
    if (first >= 0) return i + size_t(first);
  }
  for (; i < n && !row[i]; ++i) {
  }
  return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
