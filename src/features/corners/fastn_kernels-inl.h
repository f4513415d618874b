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

// The best excess of one class: the largest, over the 16 arcs of 9 points, of the smallest
// excess on the arc (0 when no arc has all 9 points of the class). The arcs are cut at points
// 9 and 18 of the sequence run twice round (van Herk): each arc is the minimum of a suffix of
// one segment and a prefix of the next. Works on vectors and on plain ints alike. Each prefix
// grows while its suffix shrinks, so only the suffixes are held: fewer vectors live at once,
// which cut the spills of the 16-register targets (about 5% of the row kernel's instructions).
template <class V, class MinF, class MaxF>
HWY_INLINE V BestArc9(const V (&e)[16], const MinF& mn, const MaxF& mx) {
  // Arcs 0 to 9: points k to 8, then 9 to k + 8.
  V sufA[9];
  sufA[8] = e[8];
  for (int k = 7; k >= 1; --k) sufA[k] = mn(e[k], sufA[k + 1]);
  V best = mn(e[0], sufA[1]);
  V pre = e[9];
  for (int k = 1; k <= 8; ++k) {
    best = mx(best, mn(sufA[k], pre));
    pre = mn(pre, e[(k + 9) & 15]);
  }
  best = mx(best, pre);
  // Arcs 10 to 15: points k to 17 (17 is point 1), then 18 to k + 8 (points 2 to k - 8).
  V sufB[6];
  V cur = mn(e[0], e[1]);
  for (int k = 15; k >= 10; --k) sufB[k - 10] = cur = mn(e[k], cur);
  pre = e[2];
  for (int k = 10; k <= 15; ++k) {
    best = mx(best, mn(sufB[k - 10], pre));
    pre = mn(pre, e[k - 7]);
  }
  return best;
}

// The class bytes (and scores) of the N pixels from p; returns the number of corners.
template <class D, class V = hn::Vec<D>>
HWY_INLINE size_t FastNBlock16(D d, const uint8_t* p, const int64_t (&off)[16], V tv, uint8_t* cls,
                               uint8_t* score) {
  const V zero = hn::Zero(d);
  const V c = hn::LoadU(d, p);
  const V hi = hn::SaturatedAdd(c, tv), lo = hn::SaturatedSub(c, tv);
  // Quick rejection: a passing point among the side pair (the documented first test), then,
  // per class, two neighbouring passing points of the four at 0, 4, 8 and 12: an arc of 9 of
  // the 16 points holds such a pair, so neither test rejects a corner.
  {
    const V l = hn::LoadU(d, p + off[4]), r = hn::LoadU(d, p + off[12]);
    const V side = hn::Or(hn::SaturatedSub(hn::Max(l, r), hi), hn::SaturatedSub(lo, hn::Min(l, r)));
    if (hn::AllTrue(d, hn::Eq(side, zero))) {
      hn::StoreU(zero, d, cls);
      if (score) hn::StoreU(zero, d, score);
      return 0;
    }
  }
  V b[4], k[4];
  for (int j = 0; j < 4; ++j) {
    const V q = hn::LoadU(d, p + off[4 * j]);
    b[j] = hn::SaturatedSub(q, hi);
    k[j] = hn::SaturatedSub(lo, q);
  }
  const auto pairs = [&](const V(&e)[4]) {
    return hn::Min(hn::Or(e[0], e[2]), hn::Or(e[1], e[3]));  // (0 or 8) and (4 or 12)
  };
  const V pb = pairs(b), pk = pairs(k);
  const bool anyBright = !hn::AllTrue(d, hn::Eq(pb, zero));
  const bool anyDark = !hn::AllTrue(d, hn::Eq(pk, zero));
  if (!anyBright && !anyDark) {
    hn::StoreU(zero, d, cls);
    if (score) hn::StoreU(zero, d, score);
    return 0;
  }
  const auto vmin = [](V a, V e) { return hn::Min(a, e); };
  const auto vmax = [](V a, V e) { return hn::Max(a, e); };
  // One class from its compass excesses: the eight even points must hold a run of four (an
  // arc of 9 holds four or five neighbouring even points), then the whole circle.
  const auto best = [&](const V(&compass)[4], auto excess) {
    V e[16];
    for (int j = 0; j < 4; ++j) e[4 * j] = compass[j], e[4 * j + 2] = excess(hn::LoadU(d, p + off[4 * j + 2]));
    V m2[8];
    for (int j = 0; j < 8; ++j) m2[j] = hn::Min(e[2 * j], e[(2 * j + 2) & 15]);
    V run4 = hn::Min(m2[0], m2[2]);
    for (int j = 1; j < 8; ++j) run4 = hn::Or(run4, hn::Min(m2[j], m2[(j + 2) & 7]));
    if (hn::AllTrue(d, hn::Eq(run4, zero))) return zero;
    for (int j = 0; j < 8; ++j) e[2 * j + 1] = excess(hn::LoadU(d, p + off[2 * j + 1]));
    return BestArc9(e, vmin, vmax);
  };
  const V darker = hn::Set(d, uint8_t(rymFastNArcDarker)), brighter = hn::Set(d, uint8_t(rymFastNArcBrighter));
  if (anyDark && anyBright) {
    // Two arcs of 9 of 16 points overlap, so a pixel is a corner of one class at most. Where
    // no lane keeps both classes in play, each lane runs its one class: the dark lanes on the
    // complemented bytes, where q -sat ~lo is lo -sat q.
    const auto dl = hn::Ne(pk, zero);
    if (hn::AllTrue(d, hn::Eq(hn::IfThenElseZero(dl, pb), zero))) {
      const V flip = hn::VecFromMask(d, dl);
      const V bound = hn::IfThenElse(dl, hn::Not(lo), hi);
      V compass[4];
      for (int j = 0; j < 4; ++j) compass[j] = hn::IfThenElse(dl, k[j], b[j]);
      const V bx = best(compass, [&](V q) { return hn::SaturatedSub(hn::Xor(q, flip), bound); });
      const auto isC = hn::Ne(bx, zero);
      const auto isD = hn::And(dl, isC);
      hn::StoreU(hn::IfThenElse(isD, darker, hn::IfThenElseZero(isC, brighter)), d, cls);
      if (score) hn::StoreU(hn::IfThenElseZero(isC, hn::SaturatedAdd(bx, tv)), d, score);
      return hn::CountTrue(d, isC);
    }
  }
  const V bd = anyDark ? best(k, [&](V q) { return hn::SaturatedSub(lo, q); }) : zero;
  const V bb = anyBright ? best(b, [&](V q) { return hn::SaturatedSub(q, hi); }) : zero;
  const auto isD = hn::Ne(bd, zero), isB = hn::Ne(bb, zero);
  hn::StoreU(hn::IfThenElse(isD, darker, hn::IfThenElseZero(isB, brighter)), d, cls);
  if (score) {
    const V s = hn::IfThenElse(isD, hn::SaturatedAdd(bd, tv), hn::IfThenElseZero(isB, hn::SaturatedAdd(bb, tv)));
    hn::StoreU(s, d, score);
  }
  return hn::CountTrue(d, hn::Or(isD, isB));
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
  size_t count = 0, i = 0;
  for (; i + N <= n; i += N) count += FastNBlock16(d, centre + i, off, tv, cls + i, score ? score + i : nullptr);
  if (i == n) return count;
  if (n >= N) {
    // One last block that ends at n: the pixels it forms again get the same bytes, and only
    // the new ones are counted.
    const size_t last = n - N;
    size_t again = 0;
    for (size_t j = last; j < i; ++j) again += cls[j] != 0;
    return count - again + FastNBlock16(d, centre + last, off, tv, cls + last, score ? score + last : nullptr);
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
