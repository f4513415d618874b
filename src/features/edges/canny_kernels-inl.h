// Row kernels of Canny from derivatives, compiled once per target: magnitude rows with the low
// threshold and suppression rows. Lanes are independent pixels; the saturation of the 16s L1
// sum follows the column (the groups of eight), so every target writes the same bits.
#if defined(RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_
#undef RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_
#else
#define RYM_FEATURES_EDGES_CANNY_KERNELS_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/align.h"
#include "common/fused_step-inl.h"
#include "features/edges/canny.h"
#include "features/edges/canny_border_rows.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A threshold as an int32 lane compares with it (magnitudes stay below INT32_MAX).
HWY_INLINE int32_t LaneThreshold(IntThreshold t) { return t.trunc > INT32_MAX ? INT32_MAX : int32_t(t.trunc); }

HWY_INLINE int32_t CannyAbs16(int16_t v) { return v < 0 ? -int32_t(v) : int32_t(v); }
HWY_INLINE int32_t CannySquares16(int16_t dx, int16_t dy) {
  const int32_t a = dx == INT16_MIN ? -32767 : dx, b = dy == INT16_MIN ? -32767 : dy;
  return a * a + b * b;
}
HWY_INLINE float CannyAbsF(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u &= 0x7FFFFFFFu;
  std::memcpy(&v, &u, 4);
  return v;
}

enum class MagForm { kL1Saturated, kSquares };

// Columns 0 .. end-1 of a 16s row (end a multiple of 8).
template <MagForm F>
HWY_INLINE void MagnitudeRow16s(const int16_t* dx, const int16_t* dy, int32_t* mag, int32_t low, int64_t end) {
  const hn::ScalableTag<int32_t> d;
  const hn::Rebind<int16_t, decltype(d)> d16;
  const int64_t n = int64_t(hn::Lanes(d));
  const auto vlow = hn::Set(d, low);
  int64_t x = 0;
#if HWY_TARGET != HWY_SCALAR
  if constexpr (F == MagForm::kL1Saturated) {
    // Twice the lanes in u16: |v| of -32768 is 32768 there, and the saturating sum is the
    // sum clamped at 65535; m > low as m - low saturating at 0 being nonzero.
    const hn::ScalableTag<int16_t> dw;
    const hn::RebindToUnsigned<decltype(dw)> du16;
    const hn::Half<decltype(du16)> dh;
    const hn::Rebind<uint32_t, decltype(dh)> du32;
    const int64_t wide = int64_t(hn::Lanes(dw));
    const auto low16 = hn::Set(du16, uint16_t(low < 65535 ? low : 65535));
    for (; x + wide <= end; x += wide) {
      const auto a = hn::BitCast(du16, hn::Abs(hn::LoadU(dw, dx + x)));
      const auto b = hn::BitCast(du16, hn::Abs(hn::LoadU(dw, dy + x)));
      const auto m = hn::SaturatedAdd(a, b);
      const auto kept = hn::IfThenZeroElse(hn::Eq(hn::SaturatedSub(m, low16), hn::Zero(du16)), m);
      uint32_t* out = reinterpret_cast<uint32_t*>(mag + x);
      hn::StoreU(hn::PromoteTo(du32, hn::LowerHalf(dh, kept)), du32, out);
      hn::StoreU(hn::PromoteTo(du32, hn::UpperHalf(dh, kept)), du32, out + wide / 2);
    }
  }
#endif
  for (; x + n <= end; x += n) {
    auto a = hn::PromoteTo(d, hn::LoadU(d16, dx + x));
    auto b = hn::PromoteTo(d, hn::LoadU(d16, dy + x));
    hn::Vec<decltype(d)> m;
    if constexpr (F == MagForm::kL1Saturated) {
      m = hn::Min(hn::Add(hn::Abs(a), hn::Abs(b)), hn::Set(d, 65535));
    } else {
      a = hn::Max(a, hn::Set(d, -32767));
      b = hn::Max(b, hn::Set(d, -32767));
      m = hn::Add(hn::Mul(a, a), hn::Mul(b, b));
    }
    hn::StoreU(hn::IfThenElseZero(hn::Gt(m, vlow), m), d, mag + x);
  }
  for (; x < end; ++x) {
    int32_t m;
    if constexpr (F == MagForm::kL1Saturated) {
      m = CannyAbs16(dx[x]) + CannyAbs16(dy[x]);
      m = m > 65535 ? 65535 : m;
    } else {
      m = CannySquares16(dx[x], dy[x]);
    }
    mag[x] = m > low ? m : 0;
  }
}

HWY_INLINE void CannyMagnitudeRow_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                         int64_t lastStart) {
  if (lastStart < 0) return;
  MagnitudeRow16s<MagForm::kL1Saturated>(dx, dy, mag, LaneThreshold(low), lastStart / 8 * 8 + 8);
}

HWY_INLINE void CannyMagnitudeRowNorm_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                             int64_t lastStart, int32_t norm) {
  if (lastStart < 0) return;
  const int64_t end = lastStart / 8 * 8 + 8;
  if (norm == rymMagnitudeL1) {
    MagnitudeRow16s<MagForm::kL1Saturated>(dx, dy, mag, LaneThreshold(low), end);
  } else {
    MagnitudeRow16s<MagForm::kSquares>(dx, dy, mag, LaneThreshold(low), end);
  }
}

HWY_INLINE void CannyMagnitudeRow_32f(const float* dx, const float* dy, float* mag, float low, int64_t width) {
  const hn::ScalableTag<float> d;
  const int64_t n = int64_t(hn::Lanes(d));
  const auto vlow = hn::Set(d, low);
  int64_t x = 0;
  for (; x + n <= width; x += n) {
    const auto s = hn::Add(hn::Abs(hn::LoadU(d, dx + x)), hn::Abs(hn::LoadU(d, dy + x)));
    hn::StoreU(hn::IfThenZeroElse(hn::Lt(s, vlow), s), d, mag + x);
  }
  for (; x < width; ++x) {
    const float s = CannyAbsF(dx[x]) + CannyAbsF(dy[x]);
    mag[x] = s < low ? 0.0f : s;
  }
}

// One pixel of the suppression: the sector of (dx, dy) picks the two neighbours; returns the
// candidate decision.
template <typename D, typename M>
HWY_INLINE bool CannyCandidate(D dx, D dy, M m, const M* above, const M* mag, const M* below, int64_t x) {
  float a, b;
  bool same;
  if constexpr (sizeof(D) == 2) {
    a = float(CannyAbs16(dx));
    b = float(CannyAbs16(dy));
    same = (dx >= 0) == (dy >= 0);
  } else {
    a = CannyAbsF(dx);
    b = CannyAbsF(dy);
    uint32_t ux, uy;
    std::memcpy(&ux, &dx, 4);
    std::memcpy(&uy, &dy, 4);
    same = ((ux ^ uy) >> 31) == 0;
  }
  if (b > a * 2.4142137f) return m > above[x] && m >= below[x];
  if (b < a * 0.41421357f) return m > mag[x - 1] && m >= mag[x + 1];
  if (same) return m > above[x - 1] && m > below[x + 1];
  return m > above[x + 1] && m > below[x - 1];
}

// a >= b as an ordered comparison (false with a NaN), for float and int32 lanes.
template <class V>
HWY_INLINE auto AtLeast(V a, V b) {
  if constexpr (hwy::IsFloat<hn::TFromV<V>>()) {
    return hn::Ge(a, b);
  } else {
    return hn::Not(hn::Lt(a, b));
  }
}

// Columns x0 .. x1-1 of one row. Vector groups decide all four sectors at once and select.
template <typename D>
HWY_INLINE void SuppressRow(const D* dx, const D* dy, const void* aboveRow, const void* magRow, const void* belowRow,
                            uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  using M = std::conditional_t<sizeof(D) == 2, int32_t, float>;
  const M* above = static_cast<const M*>(aboveRow);
  const M* mag = static_cast<const M*>(magRow);
  const M* below = static_cast<const M*>(belowRow);
  const M strongAbove = [&] {
    if constexpr (sizeof(D) == 2) {
      return LaneThreshold(high.trunc);
    } else {
      return high.value;
    }
  }();
  int64_t x = x0;
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<M> dm;
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(dm)> di;
  const hn::RebindToUnsigned<decltype(dm)> du;
  const hn::Rebind<uint8_t, decltype(dm)> d8;
  const int64_t lanes = int64_t(hn::Lanes(dm));
  const auto vhigh = hn::Set(dm, strongAbove);
  const auto tan22 = hn::Set(df, 0.41421357f), tan67 = hn::Set(df, 2.4142137f);
  for (; x + lanes <= x1; x += lanes) {
    const auto m = hn::LoadU(dm, mag + x);
    // Flat ground: the map bytes keep the 0 of the initial fill.
    if (hn::AllTrue(dm, hn::Eq(m, hn::Zero(dm)))) continue;
    hn::Vec<decltype(df)> a, b;
    hn::Vec<decltype(di)> signs;
    if constexpr (sizeof(D) == 2) {
      const hn::Rebind<int16_t, decltype(di)> d16;
      const auto ix = hn::PromoteTo(di, hn::LoadU(d16, dx + x));
      const auto iy = hn::PromoteTo(di, hn::LoadU(d16, dy + x));
      a = hn::ConvertTo(df, hn::Abs(ix));
      b = hn::ConvertTo(df, hn::Abs(iy));
      signs = hn::Xor(ix, iy);
    } else {
      const auto fx = hn::LoadU(df, dx + x), fy = hn::LoadU(df, dy + x);
      a = hn::Abs(fx);
      b = hn::Abs(fy);
      signs = hn::Xor(hn::BitCast(di, fx), hn::BitCast(di, fy));
    }
    const auto vert = hn::RebindMask(dm, hn::Gt(b, hn::Mul(a, tan67)));
    const auto horiz = hn::RebindMask(dm, hn::Lt(b, hn::Mul(a, tan22)));
    // Signs differ: above-right and below-left; else above-left and below-right.
    const auto diagFirst = hn::BitCast(
        dm, hn::IfNegativeThenElse(signs, hn::BitCast(di, hn::LoadU(dm, above + x + 1)),
                                   hn::BitCast(di, hn::LoadU(dm, above + x - 1))));
    const auto diagSecond = hn::BitCast(
        dm, hn::IfNegativeThenElse(signs, hn::BitCast(di, hn::LoadU(dm, below + x - 1)),
                                   hn::BitCast(di, hn::LoadU(dm, below + x + 1))));
    const auto first = hn::IfThenElse(vert, hn::LoadU(dm, above + x),
                                      hn::IfThenElse(horiz, hn::LoadU(dm, mag + x - 1), diagFirst));
    const auto second = hn::IfThenElse(vert, hn::LoadU(dm, below + x),
                                       hn::IfThenElse(horiz, hn::LoadU(dm, mag + x + 1), diagSecond));
    // Horizontal and vertical sectors accept a tie on the second side: for the integer
    // magnitudes (0 .. 2 * 32767^2) m >= s is m > s - 1.
    const auto tieOk = hn::Or(vert, horiz);
    hn::Mask<decltype(dm)> secondOk;
    if constexpr (sizeof(D) == 2) {
      secondOk = hn::Gt(m, hn::Add(second, hn::VecFromMask(dm, tieOk)));
    } else {
      secondOk = hn::Or(hn::And(tieOk, AtLeast(m, second)), hn::AndNot(tieOk, hn::Gt(m, second)));
    }
    const auto cand = hn::And(hn::Gt(m, first), secondOk);
    const auto strong = hn::And(cand, hn::Lt(vhigh, m));
    const auto bytes = hn::IfThenElse(hn::RebindMask(du, strong), hn::Set(du, kCannyStrong),
                                      hn::IfThenElseZero(hn::RebindMask(du, cand), hn::Set(du, kCannyCandidate)));
    hn::StoreU(hn::U8FromU32(bytes), d8, map + x);
  }
#endif
  for (; x < x1; ++x) {
    const M m = mag[x];
    if (!(m != M(0))) continue;
    if (!CannyCandidate(dx[x], dy[x], m, above, mag, below, x)) continue;
    map[x] = strongAbove < m ? kCannyStrong : kCannyCandidate;
  }
}

HWY_INLINE void CannySuppressRow_16s(const int16_t* dx, const int16_t* dy, const void* above, const void* mag,
                                     const void* below, uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  SuppressRow(dx, dy, above, mag, below, map, high, x0, x1);
}
HWY_INLINE void CannySuppressRow_32f(const float* dx, const float* dy, const void* above, const void* mag,
                                     const void* below, uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  SuppressRow(dx, dy, above, mag, below, map, high, x0, x1);
}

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

// ---- Canny with border ----

// Columns x0 .. x1-1 of a 3x3 gradient row whose window rows r0, r1, r2 (column 0) are in
// memory at every column read, in vector groups (the last one overlapping the one before where
// the columns do not fill it), with the bound of the eight-column blocks or (kFused) the fused
// one, 2 ax + t rounded once, which an f32 addition is (2 ax exact); returns the first column
// not done (x0 where the columns fill no group). Exactly CannyBorderPixel per column:
// integer gradients; L1 their sum, the squares form the exact sum of squares, L2 the fused sum
// of squares rounded once and its correctly rounded square root (the f64 root rounded to f32
// is the same number).
enum class GradForm { kL1, kSquares, kRoot };

// The pixel rule of one vector group of integer gradients gx, gy (exactly CannyBorderPixel):
// magnitude above the low threshold or 0, and the direction code.
template <GradForm F, bool kFused>
struct GradPixels {
  using DI = hn::ScalableTag<int32_t>;
  using DF = hn::Rebind<float, DI>;
  using DU = hn::RebindToUnsigned<DI>;
  using D8 = hn::Rebind<uint8_t, DI>;
  DI di;
  DF df;
  hn::Vec<DF> vlow, tan22, tan67;
  hn::Vec<DI> horizontal, vertical, opposite, same;

  explicit GradPixels(float low)
      : vlow(hn::Set(df, low)),
        tan22(hn::Set(df, 0.41421357f)),
        tan67(hn::Set(df, 2.4142137f)),
        horizontal(hn::Set(di, kCannyHorizontal)),
        vertical(hn::Set(di, kCannyVertical)),
        opposite(hn::Set(di, kCannyDiagonalOpp)),
        same(hn::Set(di, kCannyDiagonalSame)) {}

  HWY_INLINE void Store(hn::Vec<DI> gx, hn::Vec<DI> gy, float* mag, uint8_t* codes) const {
    const auto ax = hn::ConvertTo(df, hn::Abs(gx)), ay = hn::ConvertTo(df, hn::Abs(gy));
    hn::Vec<DF> m;
    if constexpr (F == GradForm::kL1) {
      m = hn::Add(ax, ay);
    } else if constexpr (F == GradForm::kSquares) {
      m = hn::Add(hn::Mul(ax, ax), hn::Mul(ay, ay));  // exact: integers below 2^22
    } else {
      m = hn::Sqrt(MulAddFused(df, ax, ax, hn::Mul(ay, ay)));
    }
    const auto keep = hn::Gt(m, vlow);
    const auto diag = hn::IfNegativeThenElse(hn::Xor(gx, gy), opposite, same);
    const auto t = hn::Mul(ax, tan22);
    const auto bound = kFused ? hn::Add(hn::Add(ax, ax), t) : hn::Mul(ax, tan67);
    const auto horiz = hn::IfThenElse(hn::RebindMask(di, hn::Gt(t, ay)), horizontal, diag);
    const auto code = hn::IfThenElse(hn::RebindMask(di, hn::Gt(ay, bound)), vertical, horiz);
    hn::StoreU(hn::IfThenElseZero(keep, m), df, mag);
    const auto kept = hn::BitCast(DU(), hn::IfThenElse(hn::RebindMask(di, keep), code, same));
    hn::StoreU(hn::U8FromU32(kept), D8(), codes);
  }
};

// Runs group(x) over x0 .. x1-1 in whole vector groups, the last one overlapping the one
// before where the columns do not fill it (the same values again); returns the first column
// not done (x0 where the columns fill no group).
template <class Group>
HWY_INLINE int64_t GradGroups(int64_t x0, int64_t x1, const Group& group,
                              int64_t lanes = int64_t(hn::Lanes(hn::ScalableTag<int32_t>()))) {
  if (x1 - x0 < lanes) return x0;
  int64_t x = x0;
  for (; x + lanes <= x1; x += lanes) group(x);
  if (x < x1) group(x1 - lanes);
  return x1;
}

// Columns x0 .. x1-1 of a 3x3 gradient row whose window rows r0, r1, r2 (column 0) are in
// memory at every column read, in vector groups, with the bound of the eight-column blocks or
// (kFused) the fused one, 2 ax + t rounded once, which an f32 addition is (2 ax exact).
// Exactly CannyBorderPixel per column: integer gradients; L1 their sum, the squares form the
// exact sum of squares, L2 the fused sum of squares rounded once and its correctly rounded
// square root (the f64 root rounded to f32 is the same number).
template <bool kSobel, GradForm F, bool kFused>
HWY_INLINE int64_t GradRow3x3Groups(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side,
                                    int32_t middle, float low, float* mag, uint8_t* codes, int64_t x0, int64_t x1) {
  const hn::ScalableTag<int32_t> di;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const auto s0 = hn::Set(di, side), s1 = hn::Set(di, middle);
  // side (a + c) + middle b, exact in int32; the Sobel taps 1, 2, 1 as additions.
  auto taps = [&](hn::Vec<decltype(di)> a, hn::Vec<decltype(di)> b, hn::Vec<decltype(di)> c) {
    if constexpr (kSobel) {
      return hn::Add(hn::Add(a, c), hn::Add(b, b));
    } else {
      return hn::Add(hn::Mul(s0, hn::Add(a, c)), hn::Mul(s1, b));
    }
  };
  const GradPixels<F, kFused> pixels(low);
  auto at = [&](const uint8_t* r, int64_t x) { return hn::PromoteTo(di, hn::LoadU(d8, r + x)); };
  return GradGroups(x0, x1, [&](int64_t x) {
    const auto a0 = at(r0, x - 1), a1 = at(r0, x), a2 = at(r0, x + 1);
    const auto c0 = at(r2, x - 1), c1 = at(r2, x), c2 = at(r2, x + 1);
    const auto gx = taps(hn::Sub(a2, a0), hn::Sub(at(r1, x + 1), at(r1, x - 1)), hn::Sub(c2, c0));
    const auto gy = taps(hn::Sub(c0, a0), hn::Sub(c1, a1), hn::Sub(c2, a2));
    pixels.Store(gx, gy, mag + x, codes + x);
  });
}

// The same for the 5x5 Sobel window of rows r[0] .. r[4]: with the column sums
// S = (p0 + p4) + 4 (p1 + p3) + 6 p2 and differences D = (p4 - p0) + 2 (p3 - p1) of the window
// columns x-2 .. x+2, gx = (S(x+2) - S(x-2)) + 2 (S(x+1) - S(x-1)) and
// gy = (D(x-2) + D(x+2)) + 4 (D(x-1) + D(x+1)) + 6 D(x), exact integers. V the lane type:
// int16 holds every value (|S| <= 4080, |D| <= 765, |gx|, |gy| <= 12240) in groups of twice
// the int32 lanes, which the pixel rule then takes half by half.
template <class D>
HWY_INLINE void Sobel5x5Group(D d, const uint8_t* const* r, int64_t x, hn::Vec<D>* gx, hn::Vec<D>* gy) {
  const hn::Rebind<uint8_t, D> d8;
  const hn::RebindToUnsigned<D> du;
  using V = hn::Vec<D>;
  V sum[5], diff[5];
  for (int j = 0; j < 5; ++j) {
    const int64_t c = x + j - 2;
    const V a = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[0] + c)));
    const V b = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[1] + c)));
    const V m = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[2] + c)));
    const V e = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[3] + c)));
    const V f = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, r[4] + c)));
    const V m2 = hn::Add(m, m);
    sum[j] = hn::Add(hn::Add(hn::Add(a, f), hn::ShiftLeft<2>(hn::Add(b, e))), hn::Add(m2, hn::Add(m2, m2)));
    const V inner = hn::Sub(e, b);
    diff[j] = hn::Add(hn::Sub(f, a), hn::Add(inner, inner));
  }
  const V n = hn::Sub(sum[3], sum[1]);
  *gx = hn::Add(hn::Sub(sum[4], sum[0]), hn::Add(n, n));
  const V m2 = hn::Add(diff[2], diff[2]);
  *gy = hn::Add(hn::Add(hn::Add(diff[0], diff[4]), hn::ShiftLeft<2>(hn::Add(diff[1], diff[3]))),
                hn::Add(m2, hn::Add(m2, m2)));
}

// The groups as plain loops (a group lambda was compiled out of line, a call per group).
template <GradForm F, bool kFused>
HWY_INLINE int64_t GradRow5x5Groups(const uint8_t* const* r, float low, float* mag, uint8_t* codes, int64_t x0,
                                    int64_t x1) {
  const hn::ScalableTag<int32_t> di;
  const GradPixels<F, kFused> pixels(low);
  const int64_t lanes = int64_t(hn::Lanes(di));
#if HWY_TARGET != HWY_SCALAR
  const hn::Repartition<int16_t, decltype(di)> d16;
  const hn::Half<decltype(d16)> dh;
  if (x1 - x0 >= 2 * lanes) {
    for (int64_t x = x0;; x += 2 * lanes) {
      // The last group ends at x1, overlapping the one before where the columns do not fill it.
      if (x + 2 * lanes > x1) x = x1 - 2 * lanes;
      hn::Vec<decltype(d16)> gx, gy;
      Sobel5x5Group(d16, r, x, &gx, &gy);
      pixels.Store(hn::PromoteTo(di, hn::LowerHalf(dh, gx)), hn::PromoteTo(di, hn::LowerHalf(dh, gy)), mag + x,
                   codes + x);
      pixels.Store(hn::PromoteTo(di, hn::UpperHalf(dh, gx)), hn::PromoteTo(di, hn::UpperHalf(dh, gy)),
                   mag + x + lanes, codes + x + lanes);
      if (x + 2 * lanes >= x1) break;
    }
    return x1;
  }
#endif
  if (x1 - x0 < lanes) return x0;
  for (int64_t x = x0;; x += lanes) {
    if (x + lanes > x1) x = x1 - lanes;
    hn::Vec<decltype(di)> gx, gy;
    Sobel5x5Group(di, r, x, &gx, &gy);
    pixels.Store(gx, gy, mag + x, codes + x);
    if (x + lanes >= x1) break;
  }
  return x1;
}

template <bool kSobel, bool kFused>
HWY_INLINE int64_t GradRow3x3GroupsOf(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side,
                                      int32_t middle, int32_t norm, float low, float* mag, uint8_t* codes, int64_t x0,
                                      int64_t x1) {
  if (norm == rymMagnitudeL1)
    return GradRow3x3Groups<kSobel, GradForm::kL1, kFused>(r0, r1, r2, side, middle, low, mag, codes, x0, x1);
  if (norm == kCannyNormSquares)
    return GradRow3x3Groups<kSobel, GradForm::kSquares, kFused>(r0, r1, r2, side, middle, low, mag, codes, x0, x1);
  return GradRow3x3Groups<kSobel, GradForm::kRoot, kFused>(r0, r1, r2, side, middle, low, mag, codes, x0, x1);
}

HWY_INLINE int64_t CannyGradRow3x3Groups(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side,
                                         int32_t middle, int32_t norm, bool fusedBound, float low, float* mag,
                                         uint8_t* codes, int64_t x0, int64_t x1) {
  const bool sobel = side == 1 && middle == 2;
  auto* const run = sobel ? (fusedBound ? GradRow3x3GroupsOf<true, true> : GradRow3x3GroupsOf<true, false>)
                          : (fusedBound ? GradRow3x3GroupsOf<false, true> : GradRow3x3GroupsOf<false, false>);
  return run(r0, r1, r2, side, middle, norm, low, mag, codes, x0, x1);
}

HWY_INLINE int64_t CannyGradRow5x5Groups(const uint8_t* const* rows, int32_t norm, bool fusedBound, float low,
                                         float* mag, uint8_t* codes, int64_t x0, int64_t x1) {
  if (norm == rymMagnitudeL1)
    return fusedBound ? GradRow5x5Groups<GradForm::kL1, true>(rows, low, mag, codes, x0, x1)
                      : GradRow5x5Groups<GradForm::kL1, false>(rows, low, mag, codes, x0, x1);
  return fusedBound ? GradRow5x5Groups<GradForm::kRoot, true>(rows, low, mag, codes, x0, x1)
                    : GradRow5x5Groups<GradForm::kRoot, false>(rows, low, mag, codes, x0, x1);
}

// Whole vector groups of a suppression row (the rules of CannyNonMaxRowBounded_32f8u_C1R,
// codes 1 to 4 on entry; with a null stack strong survivors get code 0xA0 instead of a pair);
// returns the first column not done.
HWY_INLINE int64_t CannyNonMaxGroups_32f8u(const float* above, const float* cur, const float* below, uint8_t* codes,
                                           int64_t width, int32_t* stack, int64_t* count, int64_t capacity,
                                           bool* missed, float highThreshold, int32_t stackedRow) {
  const hn::ScalableTag<int32_t> di;
  const hn::Rebind<float, decltype(di)> df;
  const hn::RebindToUnsigned<decltype(di)> du;
  const hn::Rebind<uint8_t, decltype(di)> d8;
  const int64_t lanes = int64_t(hn::Lanes(di));
  const auto high = hn::Set(df, highThreshold);
  const auto survivor = hn::Set(di, kCannySurvivor);
  int64_t n = *count;
  int64_t x = 0;
  for (; x + lanes <= width; x += lanes) {
    const auto m = hn::LoadU(df, cur + x);
    // Nothing above the low threshold: the codes stay.
    if (hn::AllTrue(df, hn::Eq(m, hn::Zero(df)))) continue;
    const auto code = hn::PromoteTo(di, hn::LoadU(d8, codes + x));
    const auto horiz = hn::RebindMask(df, hn::Eq(code, hn::Set(di, kCannyHorizontal)));
    const auto vert = hn::RebindMask(df, hn::Eq(code, hn::Set(di, kCannyVertical)));
    const auto opp = hn::RebindMask(df, hn::Eq(code, hn::Set(di, kCannyDiagonalOpp)));
    const auto first = hn::IfThenElse(
        horiz, hn::LoadU(df, cur + x - 1),
        hn::IfThenElse(vert, hn::LoadU(df, above + x),
                       hn::IfThenElse(opp, hn::LoadU(df, above + x + 1), hn::LoadU(df, above + x - 1))));
    const auto second = hn::IfThenElse(
        horiz, hn::LoadU(df, cur + x + 1),
        hn::IfThenElse(vert, hn::LoadU(df, below + x),
                       hn::IfThenElse(opp, hn::LoadU(df, below + x - 1), hn::LoadU(df, below + x + 1))));
    const auto tieOk = hn::Or(horiz, vert);
    const auto secondOk = hn::Or(hn::And(tieOk, hn::Ge(m, second)), hn::AndNot(tieOk, hn::Gt(m, second)));
    const auto survives = hn::And(hn::Gt(m, first), secondOk);
    const auto strong = hn::And(survives, hn::Gt(m, high));
    auto out = hn::IfThenElse(hn::RebindMask(di, survives), survivor, code);
    if (!stack) out = hn::IfThenElse(hn::RebindMask(di, strong), hn::Set(di, kCannyStrongSurvivor), out);
    hn::StoreU(hn::U8FromU32(hn::BitCast(du, out)), d8, codes + x);
    if (stack && HWY_UNLIKELY(!hn::AllFalse(df, strong))) {
      uint8_t bits[8] = {0};
      hn::StoreMaskBits(df, strong, bits);
      uint64_t set;
      std::memcpy(&set, bits, 8);
      for (; set; set &= set - 1) {
        const int64_t i = x + int64_t(__builtin_ctzll(set));
        if (n + 2 > capacity) {
          codes[i] = kCannySurvivor | 0x40;
          *missed = true;
          continue;
        }
        stack[n] = stackedRow;
        stack[n + 1] = int32_t(i);
        n += 2;
      }
    }
  }
  *count = n;
  return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
