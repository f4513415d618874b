// The hysteresis of Canny, compiled once per target: tracing from seeds over the byte map
// (a walk with a stack, and rows of 64 columns a word), and the same on bit planes of
// candidates and edges, with the edge image written from either.
#if defined(RYM_FEATURES_EDGES_CANNY_HYSTERESIS_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FEATURES_EDGES_CANNY_HYSTERESIS_KERNELS_INL_H_
#undef RYM_FEATURES_EDGES_CANNY_HYSTERESIS_KERNELS_INL_H_
#else
#define RYM_FEATURES_EDGES_CANNY_HYSTERESIS_KERNELS_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>

#include "common/align.h"
#include "features/edges/canny.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// From a seed (already marked): marks every unreached candidate 8-connected to it. The
// eight neighbours of a pixel are tested and marked without a branch each; the walk goes on
// at the last one found (an edge is mostly a chain) and stacks the others only where the
// chain forks.
template <typename S>
HWY_INLINE void CannyReach(uint8_t* map, int64_t stride, S* stack, int64_t seed) {
  // Neighbour k (the bit of `found`): row above from the left, left, right, row below.
  static constexpr int8_t kRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr int8_t kColumn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  int64_t o = seed, n = 0;
  for (;;) {
    uint8_t* m = map + o;
    uint8_t* u = m - stride;
    uint8_t* d = m + stride;
    uint8_t* cell[8] = {u - 1, u, u + 1, m - 1, m + 1, d - 1, d, d + 1};
    uint32_t found = 0;
    for (int k = 0; k < 8; ++k) {
      const uint32_t v = *cell[k];
      const uint32_t f = (v & 0xC0u) == kCannyCandidate;
      *cell[k] = uint8_t(v | f << 6);
      found |= f << k;
    }
    if (found) {
      const int last = 31 - __builtin_clz(found);
      for (uint32_t rest = found & ~(1u << last); HWY_UNLIKELY(rest != 0); rest &= rest - 1) {
        const int k = __builtin_ctz(rest);
        stack[n++] = S(o + kRow[k] * stride + kColumn[k]);
      }
      o += kRow[last] * stride + kColumn[last];
    } else if (n > 0) {
      o = int64_t(stack[--n]);
    } else {
      return;
    }
  }
}

// Bits of n <= 64 map bytes p[0 .. n-1] for which a byte test holds (bit i for byte i):
// whole vectors, then single bytes.
template <class VecTest, class ByteTest>
HWY_INLINE uint64_t CannyBits(const uint8_t* p, int64_t n, const VecTest& vecTest, const ByteTest& byteTest) {
  const hn::ScalableTag<uint8_t> d;
  const int64_t lanes = int64_t(hn::Lanes(d));
  uint64_t r = 0;
  int64_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    uint64_t b = 0;
    hn::StoreMaskBits(d, vecTest(d, p + i), reinterpret_cast<uint8_t*>(&b));
    r |= b << i;
  }
  for (; i < n; ++i) r |= uint64_t(byteTest(p + i)) << i;
  return r;
}

// Sets bit 6 of the bytes p[i] whose bit i is set in r (i < n).
HWY_INLINE void CannyMarkBits(uint8_t* p, int64_t n, uint64_t r) {
  const hn::ScalableTag<uint8_t> d;
  const int64_t lanes = int64_t(hn::Lanes(d));
  const auto reached = hn::Set(d, kCannyReached);
  int64_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    const uint64_t b = r >> i;
    if (!(lanes == 64 ? b : b & ((uint64_t(1) << lanes) - 1))) continue;
    const auto m = hn::LoadMaskBits(d, reinterpret_cast<const uint8_t*>(&b));
    hn::StoreU(hn::Or(hn::LoadU(d, p + i), hn::IfThenElseZero(m, reached)), d, p + i);
  }
  for (; i < n; ++i) p[i] = uint8_t(p[i] | (r >> i & 1u) << 6);
}

// Within runs of set bits of c, the bits at and above a bit of s (s inside c), and a carry
// into bit 0 that continues a run of the word below: the carries of c + s are exactly the
// run bits above a seed. Returns the fill; *carry becomes the carry out of bit 63.
HWY_INLINE uint64_t CannyFillUp(uint64_t s, uint64_t c, uint64_t* carry) {
  const uint64_t t = c + s;
  const uint64_t sum = t + *carry;
  *carry = uint64_t(t < c) | uint64_t(sum < t);
  return s | (c & (sum ^ c ^ s));
}
// The bits at and below a bit of s within the runs of c: a segmented fill in six doubling
// steps.
HWY_INLINE uint64_t CannyFillDown(uint64_t s, uint64_t c) {
  for (int k = 1; k < 64; k <<= 1) {
    s |= c & (s >> k);
    c &= c >> k;
  }
  return s;
}

// One row of the hysteresis, 64 columns a word: the seeds (strong, or touching an edge of the
// row above) fill their runs of candidates along the row; the candidates of the row above
// that those edges touch, not reached yet (the rarer paths that climb back), are traced from
// there. `bits` holds CannyTraceWords(W) words.
template <typename S>
HWY_INLINE void TraceRow(uint8_t* map, int64_t width, int64_t row, S* stack, uint64_t* bits) {
  const int64_t stride = width + 2;
  const int64_t base = (row + 1) * stride + 1;
  uint8_t* cur = map + base;
  const uint8_t* up = cur - stride;
  const int64_t words = (width + 63) / 64;
  uint64_t* cand = bits;
  uint64_t* seeds = bits + words;
  uint64_t* fill = bits + 2 * words;
  using DU = hn::ScalableTag<uint8_t>;
  auto isCandidate = [](DU d, const uint8_t* p) { return hn::TestBit(hn::LoadU(d, p), hn::Set(d, kCannyCandidate)); };
  // A seed: a strong pixel, or a candidate touching an edge of the row above.
  auto isSeed = [stride](DU d, const uint8_t* p) {
    const auto c = hn::LoadU(d, p);
    const auto above = p - stride;
    const auto near = hn::Or(hn::Or(hn::LoadU(d, above - 1), hn::LoadU(d, above)), hn::LoadU(d, above + 1));
    return hn::Or(hn::Eq(c, hn::Set(d, kCannyStrong)),
                  hn::And(hn::TestBit(c, hn::Set(d, kCannyCandidate)), hn::TestBit(near, hn::Set(d, kCannyReached))));
  };
  auto open = [](DU d, const uint8_t* p) {
    return hn::Eq(hn::And(hn::LoadU(d, p), hn::Set(d, 0xC0)), hn::Set(d, kCannyCandidate));
  };
  auto candidateByte = [](const uint8_t* p) { return (*p & kCannyCandidate) != 0; };
  auto seedByte = [stride](const uint8_t* p) {
    const uint8_t* above = p - stride;
    return *p == kCannyStrong || ((*p & kCannyCandidate) && ((above[-1] | above[0] | above[1]) & kCannyReached));
  };
  auto openByte = [](const uint8_t* p) { return (*p & 0xC0) == kCannyCandidate; };
  // Seeds and the fill towards higher columns, carried from word to word.
  uint64_t carry = 0;
  bool any = false;
  for (int64_t i = 0; i < words; ++i) {
    const int64_t x = 64 * i, n = width - x < 64 ? width - x : 64;
    const uint64_t c = CannyBits(cur + x, n, isCandidate, candidateByte);
    cand[i] = c;
    if (!c) {
      seeds[i] = fill[i] = carry = 0;
      continue;
    }
    const uint64_t s = CannyBits(cur + x, n, isSeed, seedByte);
    seeds[i] = s;
    fill[i] = CannyFillUp(s, c, &carry);
    any = any || s;
  }
  if (!any) return;
  // The fill towards lower columns, and the marks.
  carry = 0;
  for (int64_t i = words - 1; i >= 0; --i) {
    const int64_t x = 64 * i, n = width - x < 64 ? width - x : 64;
    const uint64_t from = seeds[i] | (cand[i] & carry << 63);
    const uint64_t down = from ? CannyFillDown(from, cand[i]) : 0;
    carry = down & 1u;
    fill[i] |= down;
    if (fill[i]) CannyMarkBits(cur + x, n, fill[i]);
  }
  // Candidates above touching the new edges (those the walks below reach follow their own).
  for (int64_t i = 0; i < words; ++i) {
    const int64_t x = 64 * i, n = width - x < 64 ? width - x : 64;
    const uint64_t r = fill[i];
    uint64_t b = r | r << 1 | r >> 1 | (i > 0 ? fill[i - 1] >> 63 : 0) | (i + 1 < words ? fill[i + 1] << 63 : 0);
    if (!b) continue;
    b &= CannyBits(up + x, n, open, openByte);  // no bit past the row's end
    for (; b; b &= b - 1) {
      const int64_t o = base - stride + x + int64_t(__builtin_ctzll(b));
      if (map[o] & kCannyReached) continue;  // reached by an earlier one
      map[o] |= kCannyReached;
      CannyReach(map, stride, stack, o);
    }
  }
}

HWY_INLINE void CannyTraceRow32(uint8_t* map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits) {
  TraceRow(map, width, row, stack, bits);
}
HWY_INLINE void CannyTraceRow64(uint8_t* map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits) {
  TraceRow(map, width, row, stack, bits);
}

HWY_INLINE void CannyWriteEdges(const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep) {
  const hn::ScalableTag<uint8_t> d;
  const int64_t lanes = int64_t(hn::Lanes(d));
  const auto reached = hn::Set(d, kCannyReached);
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* m = map + (y + 1) * (width + 2) + 1;
    uint8_t* out = dst + y * dstStep;
    int64_t x = 0;
    for (; x + lanes <= width; x += lanes)
      hn::StoreU(hn::VecFromMask(d, hn::TestBit(hn::LoadU(d, m + x), reached)), d, out + x);
    for (; x < width; ++x) out[x] = uint8_t(0u - ((m[x] >> 6) & 1u));
  }
}

// ---- Hysteresis on bit planes ----

// Word i of a row of bits spread to the 8 columns around (the row's words 0 .. n-1).
HWY_INLINE uint64_t CannySpread(const uint64_t* r, int64_t i, int64_t n) {
  const uint64_t v = r[i];
  return v | v << 1 | v >> 1 | (i > 0 ? r[i - 1] >> 63 : 0) | (i + 1 < n ? r[i + 1] << 63 : 0);
}

// A range of words of a row; empty when lo > hi.
struct CannyWordRange {
  int64_t lo, hi;
};

// Grows the edge bits `e` of a row (candidate bits `c`) from new seeds in words lo .. hi: the
// open candidates there touching an edge of the neighbour row `from` (null: none), and with
// `fresh` (a row just made) the bits of `e` too. Each seed's run becomes edges, through other
// words as far as it goes (the runs of a row are always all edges or none). Returns the words
// of the neighbour rows the new edges reach (empty when none); *touched becomes the words of
// the neighbour row whose open candidates they touch. `scratch` holds two rows of words.
HWY_INLINE CannyWordRange CannyGrowRow(const uint64_t* c, uint64_t* e, const uint64_t* fromCand,
                                       const uint64_t* fromEdges, int64_t words, CannyWordRange range,
                                       uint64_t* scratch, bool fresh, CannyWordRange* touched) {
  uint64_t* seeds = scratch;
  uint64_t* added = scratch + words;  // the new edge bits, over the changed words
  const int64_t lo = range.lo < 0 ? 0 : range.lo, hi = range.hi < words ? range.hi : words - 1;
  CannyWordRange changed{words, -1};
  *touched = CannyWordRange{words, -1};
  uint64_t carry = 0;
  int64_t i = lo;
  for (; i <= hi || (carry && i < words); ++i) {
    uint64_t s = i <= hi && fromEdges && c[i] ? c[i] & ~e[i] & CannySpread(fromEdges, i, words) : 0;
    if (fresh) s |= e[i];
    seeds[i] = s;
    added[i] = 0;
    if (!(s | carry)) continue;
    const uint64_t n = e[i] | CannyFillUp(s, c[i], &carry);
    added[i] = fresh ? n : n & ~e[i];
    if (added[i]) {
      changed.lo = changed.lo < i ? changed.lo : i;
      changed.hi = i;
    }
    e[i] = n;
  }
  if (changed.hi < 0) return changed;
  carry = 0;
  for (int64_t k = changed.hi; k >= 0 && (k >= changed.lo || carry); --k) {
    const uint64_t from = (k >= lo ? seeds[k] : 0) | (c[k] & carry << 63);
    // Seeds at the foot of their runs (most runs are a pixel or two) fill nothing down.
    const uint64_t down = c[k] & from >> 1 & ~from ? CannyFillDown(from, c[k]) : from;
    carry = down & 1u;
    if (k < lo) added[k] = 0;
    added[k] |= down & ~e[k];
    if (added[k]) changed.lo = changed.lo < k ? changed.lo : k;
    e[k] |= down;
  }
  // New bits at a word's ends reach the next word of the neighbour rows.
  auto at = [&](int64_t k) { return k >= changed.lo && k <= changed.hi ? added[k] : uint64_t(0); };
  const CannyWordRange reach{changed.lo - int64_t(changed.lo > 0 && (added[changed.lo] & 1u)),
                             changed.hi + int64_t(changed.hi + 1 < words && (added[changed.hi] >> 63))};
  if (fromEdges)
    for (int64_t k = reach.lo; k <= reach.hi; ++k) {
      const uint64_t v = at(k), spread = v | v << 1 | v >> 1 | at(k - 1) >> 63 | at(k + 1) << 63;
      if (fromCand[k] & ~fromEdges[k] & spread) {
        touched->lo = touched->lo < k ? touched->lo : k;
        touched->hi = k;
      }
    }
  return reach;
}

// Adds words to a row's pending range.
HWY_INLINE void CannyAddPending(CannyPlanes* p, CannyPending* at, CannyWordRange r) {
  if (r.lo > r.hi) return;
  p->flagged += at->lo > at->hi;
  at->lo = at->lo < int32_t(r.lo) ? at->lo : int32_t(r.lo);
  at->hi = at->hi > int32_t(r.hi) ? at->hi : int32_t(r.hi);
}

HWY_INLINE void CannyTraceRowBits(const uint8_t* mapRow, CannyPlanes* p, int64_t row) {
  const hn::ScalableTag<uint8_t> d;
  const int64_t lanes = int64_t(hn::Lanes(d));
  const int64_t words = p->words;
  uint64_t* c = p->cand + row * words;
  uint64_t* e = p->edges + row * words;
  // Candidate and strong bits from one load of each vector of map bytes.
  for (int64_t i = 0; i < words; ++i) {
    const int64_t x = 64 * i, n = p->width - x < 64 ? p->width - x : 64;
    const uint8_t* q = mapRow + x;
    uint64_t cw = 0, sw = 0;
    int64_t k = 0;
    for (; k + lanes <= n; k += lanes) {
      const auto v = hn::LoadU(d, q + k);
      uint64_t a = 0, b = 0;
      hn::StoreMaskBits(d, hn::TestBit(v, hn::Set(d, kCannyCandidate)), reinterpret_cast<uint8_t*>(&a));
      hn::StoreMaskBits(d, hn::Eq(v, hn::Set(d, kCannyStrong)), reinterpret_cast<uint8_t*>(&b));
      cw |= a << k;
      sw |= b << k;
    }
    for (; k < n; ++k) {
      cw |= uint64_t(q[k] >> 7) << k;
      sw |= uint64_t(q[k] == kCannyStrong) << k;
    }
    c[i] = cw;
    e[i] = sw;
  }
  CannyWordRange touched;
  const CannyWordRange all{0, words - 1};
  if (row == 0) {
    CannyGrowRow(c, e, nullptr, nullptr, words, all, p->scratch, true, &touched);
    return;
  }
  CannyGrowRow(c, e, c - words, e - words, words, all, p->scratch, true, &touched);
  CannyAddPending(p, p->up + row - 1, touched);
}

// One pass over the rows, upwards (dir -1) or downwards (+1): a row with words pending in this
// direction, or following one that changed, grows there from the row it follows; open
// candidates of that row the change touches become pending in the other direction. False when
// `budget` runs out.
HWY_INLINE bool CannyPass(CannyPlanes* p, int dir, int64_t* budget) {
  const int64_t words = p->words, h = p->height;
  CannyPending* pending = dir < 0 ? p->up : p->down;
  CannyPending* back = dir < 0 ? p->down : p->up;
  CannyWordRange chained{0, -1};  // the words the row before reaches with new edges
  for (int64_t r = dir < 0 ? h - 1 : 0; r >= 0 && r < h; r += dir) {
    CannyWordRange range = chained;
    const CannyPending mine = pending[r];
    if (mine.lo <= mine.hi) {
      range = chained.lo > chained.hi ? CannyWordRange{mine.lo, mine.hi}
                                      : CannyWordRange{range.lo < mine.lo ? range.lo : mine.lo,
                                                       range.hi > mine.hi ? range.hi : mine.hi};
      pending[r] = CannyPending{INT32_MAX, -1};
      --p->flagged;
    } else if (chained.lo > chained.hi) {
      continue;
    }
    const int64_t f = r - dir;
    chained = CannyWordRange{0, -1};
    if (f < 0 || f >= h) continue;
    *budget -= range.hi - range.lo + 1;
    if (*budget < 0) return false;
    CannyWordRange touched;
    chained = CannyGrowRow(p->cand + r * words, p->edges + r * words, p->cand + f * words, p->edges + f * words,
                           words, range, p->scratch, false, &touched);
    CannyAddPending(p, back + f, touched);
  }
  return true;
}

HWY_INLINE bool CannySettlePlanes(CannyPlanes* p) {
  // Words grown after the first pass: a few times the planes cover natural images; beyond it
  // the walk in the map ends the work in bounded time.
  int64_t budget = 4 * p->height * p->words + 4096;
  for (int dir = -1; p->flagged > 0; dir = -dir)
    if (!CannyPass(p, dir, &budget)) return false;
  return true;
}

constexpr int64_t kCannyStreamBytes = int64_t(1) << 20;

HWY_INLINE void CannyWriteEdgeBits(const CannyPlanes* p, uint8_t* dst, int64_t dstStep) {
  const hn::ScalableTag<uint8_t> d;
  const int64_t lanes = int64_t(hn::Lanes(d));
  const bool stream = p->width * p->height >= kCannyStreamBytes;
  for (int64_t y = 0; y < p->height; ++y) {
    const uint64_t* e = p->edges + y * p->words;
    uint8_t* out = dst + y * dstStep;
    for (int64_t i = 0; i < p->words; ++i) {
      const int64_t x = 64 * i, n = p->width - x < 64 ? p->width - x : 64;
      const uint64_t word = e[i];
      // Whole aligned 64-byte lines of large maps bypass the cache, which they would only
      // flush; a line is written one way only (mixed, it is slow).
      const bool line = stream && n == 64 && IsAligned(out + x, 64);
      int64_t k = 0;
      for (; k + lanes <= n; k += lanes) {
        const uint64_t b = word >> k;
        const auto v = hn::VecFromMask(d, hn::LoadMaskBits(d, reinterpret_cast<const uint8_t*>(&b)));
        if (line) {
          hn::Stream(v, d, out + x + k);
        } else {
          hn::StoreU(v, d, out + x + k);
        }
      }
      for (; k < n; ++k) out[x + k] = uint8_t(0u - ((word >> k) & 1u));
    }
  }
  if (stream) hwy::FlushStream();
}

template <typename S>
HWY_INLINE void FinishInMap(uint8_t* map, const CannyPlanes* p, S* stack) {
  const int64_t w = p->width, h = p->height, words = p->words, stride = w + 2;
  for (int64_t y = 0; y < h; ++y)
    for (int64_t i = 0; i < words; ++i) {
      const int64_t x = 64 * i, n = w - x < 64 ? w - x : 64;
      if (p->edges[y * words + i]) CannyMarkBits(map + (y + 1) * stride + 1 + x, n, p->edges[y * words + i]);
    }
  // The planes are done with: the stack may overwrite them.
  using DU = hn::ScalableTag<uint8_t>;
  auto reachedNear = [stride](DU d, const uint8_t* q) {
    const auto r = hn::Set(d, kCannyReached);
    auto m = hn::Or(hn::LoadU(d, q - 1), hn::LoadU(d, q + 1));
    for (const uint8_t* row : {q - stride, q + stride})
      m = hn::Or(m, hn::Or(hn::Or(hn::LoadU(d, row - 1), hn::LoadU(d, row)), hn::LoadU(d, row + 1)));
    const auto open = hn::Eq(hn::And(hn::LoadU(d, q), hn::Set(d, 0xC0)), hn::Set(d, kCannyCandidate));
    return hn::And(open, hn::TestBit(m, r));
  };
  auto reachedNearByte = [stride](const uint8_t* q) {
    const uint8_t* a = q - stride;
    const uint8_t* b = q + stride;
    const int near = a[-1] | a[0] | a[1] | q[-1] | q[1] | b[-1] | b[0] | b[1];
    return (*q & 0xC0) == kCannyCandidate && (near & kCannyReached);
  };
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; x += 64) {
      const int64_t n = w - x < 64 ? w - x : 64;
      const int64_t o = (y + 1) * stride + 1 + x;
      for (uint64_t b = CannyBits(map + o, n, reachedNear, reachedNearByte); b; b &= b - 1) {
        const int64_t at = o + int64_t(__builtin_ctzll(b));
        if (map[at] & kCannyReached) continue;  // reached by an earlier walk
        map[at] |= kCannyReached;
        CannyReach(map, stride, stack, at);
      }
    }
}
HWY_INLINE void CannyFinishInMap32(uint8_t* map, const CannyPlanes* p, uint32_t* stack) { FinishInMap(map, p, stack); }
HWY_INLINE void CannyFinishInMap64(uint8_t* map, const CannyPlanes* p, int64_t* stack) { FinishInMap(map, p, stack); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
