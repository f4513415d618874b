// Per-target vector forms of the fused 8u rate-2 five-tap pass: one dispatch per row.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pyramid/down/filter/fused_k5_rate2_8u_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#include "common/loop_policy-inl.h"
#include "common/pack-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// The row passes' reach: the last lane of a vector at j reads up to byte 2 (j + N - 1) + 3, so
// the columns [jFrom, (W - 4) / 2 + 1) go through VectorRunFrom, whose last vector ends there
// (each column's value depends on its position only; the scalar form it replaces measured 20%
// of the call at 1920 columns). The caller's scalar form does the rest.
inline int64_t RowReachEnd(int64_t W) { return W >= 4 ? (W - 4) / 2 + 1 : 0; }

// The row pass for taps 256 h whose pair sums could saturate the byte-pair form below: 16-bit
// lanes read as byte pairs (even column low, odd high), so one load at 2 j - 2, 2 j and 2 j + 2
// gives p(c-2) p(c-1), p(c) p(c+1) and p(c+2).
HWY_INLINE int64_t RowK5Rate2EvenWholeTaps8u(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t h0,
                                             int32_t h1, int32_t h2) {
  const hn::ScalableTag<uint16_t> d;
  const hn::Repartition<uint8_t, decltype(d)> d8;
  const hn::Rebind<int16_t, decltype(d)> dOut;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto v0 = hn::Set(d, uint16_t(h0)), v1 = hn::Set(d, uint16_t(h1)), v2 = hn::Set(d, uint16_t(h2));
  const auto lowByte = hn::Set(d, uint16_t(0xFF));
  auto pairs = [&](const uint8_t* at) { return hn::BitCast(d, hn::LoadU(d8, at)); };
  auto columns = [&](int64_t j) {
    const auto m = pairs(p + 2 * j - 2), c = pairs(p + 2 * j), n = pairs(p + 2 * j + 2);
    const auto outer = hn::Add(hn::And(m, lowByte), hn::And(n, lowByte));
    const auto inner = hn::Add(hn::ShiftRight<8>(m), hn::ShiftRight<8>(c));
    const auto s = hn::Add(hn::Add(hn::Mul(hn::And(c, lowByte), v0), hn::Mul(inner, v1)), hn::Mul(outer, v2));
    hn::StoreU(hn::BitCast(dOut, s), dOut, F + j);
  };
  return VectorRunFrom(jFrom, RowReachEnd(W), N, columns);  // the same reach and tail as the widening form below
}

// The same with byte pairs multiplied by tap pairs (pmaddubsw): (p(c-2), p(c-1)) (h2, h1) +
// (p(c), p(c+1)) (h0, h1) + (p(c+2), p(c+3)) (h2, 0), for |h2| + |h1| and |h0| + |h1| at most
// 128, so no pair sum saturates; the 16-bit total wraps as the scalar value's low bits do. Five
// operations a vector against twelve: the 8u one-channel call at 1920x1080 took 165 us
// against 215 us (AVX2).
HWY_INLINE int64_t RowK5Rate2EvenBytePairs8u(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t h0,
                                             int32_t h1, int32_t h2) {
  const hn::ScalableTag<int16_t> d;
  const hn::Repartition<uint8_t, decltype(d)> d8;
  const hn::Repartition<int8_t, decltype(d)> ds8;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto tA = BytePairLanes(ds8, int8_t(h2), int8_t(h1)), tB = BytePairLanes(ds8, int8_t(h0), int8_t(h1));
  const auto tC = BytePairLanes(ds8, int8_t(h2), 0);
  auto pairs = [&](const uint8_t* at, hn::Vec<decltype(ds8)> taps) {
    return MulAddBytePairs(d, hn::LoadU(d8, at), taps);
  };
  auto columns = [&](int64_t j) {
    const auto s = hn::Add(hn::Add(pairs(p + 2 * j - 2, tA), pairs(p + 2 * j, tB)), pairs(p + 2 * j + 2, tC));
    hn::StoreU(s, d, F + j);
  };
  return VectorRunFrom(jFrom, RowReachEnd(W), N, columns);  // the same reach and tail as the widening form below
}
#endif

// Pixel pairs as 16-bit lanes, multiplied pairwise with tap pairs into 32-bit sums
// (pmaddwd): for the even column c, (p(c-2), p(c-1)) (t2, t1) + (p(c), p(c+1)) (t0, t1) +
// (p(c+2), p(c+3)) (t2, 0). Every product and pair sum is exact, so the wrapping 32-bit
// total is the scalar form's.
int64_t RowK5Rate2Even8uT(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t t0, int32_t t1,
                          int32_t t2) {
#if HWY_TARGET == HWY_SCALAR
  (void)p, (void)F, (void)W, (void)t0, (void)t1, (void)t2;
  return jFrom;  // the caller's scalar form does every column
#else
  const hn::ScalableTag<int32_t> d;
  const hn::Repartition<int16_t, decltype(d)> d16;
  const hn::Rebind<uint16_t, decltype(d16)> du16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::Rebind<uint32_t, decltype(d)> du;
  const hn::Rebind<uint16_t, decltype(d)> dLow;
  const hn::Rebind<int16_t, decltype(d)> dOut;
  // Taps whose low bytes are zero (the binomial kernels normalise to such): the value is the
  // sum of the high bytes' products, and its low 16 bits come exactly from wrapping 16-bit
  // lanes, twice the columns per vector of the widening form; byte pairs where no pair sum
  // saturates.
  if (((t0 | t1 | t2) & 0xFF) == 0) {
    const int32_t h0 = t0 >> 8, h1 = t1 >> 8, h2 = t2 >> 8;
    auto mag = [](int32_t h) { return h < 0 ? -h : h; };
    if (mag(h2) + mag(h1) <= 128 && mag(h0) + mag(h1) <= 128)
      return RowK5Rate2EvenBytePairs8u(p, F, jFrom, W, h0, h1, h2);
    return RowK5Rate2EvenWholeTaps8u(p, F, jFrom, W, h0, h1, h2);
  }
  const int64_t N = int64_t(hn::Lanes(d));
  auto pairTaps = [&](int32_t even, int32_t odd) { return PairLanes(d16, int16_t(even), int16_t(odd)); };
  const auto tA = pairTaps(t2, t1), tB = pairTaps(t0, t1), tC = pairTaps(t2, 0);
  auto words = [&](const uint8_t* at) { return hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8, at))); };
  const auto zero = hn::Zero(d);
  auto columns = [&](int64_t j) {
    auto unused = zero;
    auto s = hn::ReorderWidenMulAccumulate(d, words(p + 2 * j - 2), tA, zero, unused);
    s = hn::ReorderWidenMulAccumulate(d, words(p + 2 * j), tB, s, unused);
    s = hn::ReorderWidenMulAccumulate(d, words(p + 2 * j + 2), tC, s, unused);
    hn::StoreU(hn::BitCast(dOut, hn::TruncateTo(dLow, hn::BitCast(du, hn::ShiftRight<8>(s)))), dOut, F + j);
  };
  return VectorRunFrom(jFrom, RowReachEnd(W), N, columns);
#endif
}

// Pair words: 32-bit lanes holding the even column low and the odd column high.
int64_t ColK5Rate2Pairs8uT(const int16_t* const* F, uint8_t* dst, int64_t blocks, int32_t t0, int32_t t1,
                           int32_t t2, uint32_t round, int shift) {
#if HWY_TARGET == HWY_SCALAR
  (void)F, (void)dst, (void)blocks, (void)t0, (void)t1, (void)t2, (void)round, (void)shift;
  return 0;  // the caller's scalar form does every column
#else
  const hn::ScalableTag<uint32_t> d;
  const hn::Repartition<int16_t, decltype(d)> d16;
  const hn::Rebind<int32_t, decltype(d)> di;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const int64_t step = int64_t(hn::Lanes(d16));
  const auto v0 = hn::Set(d16, int16_t(t0)), v1 = hn::Set(d16, int16_t(t1)), v2 = hn::Set(d16, int16_t(t2));
  const auto lowMask = hn::Set(d, 0xFFFFu), highMask = hn::Set(d, 0xFFFF0000u), r = hn::Set(d, round);
  const auto zero = hn::Zero(di), top = hn::Set(di, 255);
  auto word = [&](const int16_t* row, int64_t j) { return hn::BitCast(d, hn::LoadU(d16, row + j)); };
  auto toByte = [&](hn::Vec<decltype(d)> v) {
    return hn::Min(hn::Max(hn::ShiftRightSame(hn::BitCast(di, hn::Add(v, r)), shift), zero), top);
  };
  // The row pointers in registers: the byte stores could alias the window array.
  const int16_t *F0 = F[0], *F1 = F[1], *F2 = F[2], *F3 = F[3], *F4 = F[4];
  auto pairs = [&](int64_t j) {
    const auto b1 = hn::BitCast(d16, hn::Add(word(F1, j), word(F3, j)));
    const auto b2 = hn::BitCast(d16, hn::Add(word(F0, j), word(F4, j)));
    const auto c = hn::LoadU(d16, F2 + j);
    const auto L = hn::Add(hn::Add(hn::BitCast(d, hn::Mul(c, v0)), hn::BitCast(d, hn::Mul(b1, v1))),
                           hn::BitCast(d, hn::Mul(b2, v2)));
    const auto U = hn::Add(hn::Add(hn::BitCast(d, hn::MulHigh(c, v0)), hn::BitCast(d, hn::MulHigh(b1, v1))),
                           hn::BitCast(d, hn::MulHigh(b2, v2)));
    const auto even = toByte(hn::Or(hn::ShiftLeft<16>(U), hn::And(L, lowMask)));
    const auto odd = toByte(hn::Or(hn::And(U, highMask), hn::ShiftRight<16>(L)));
    const auto both = hn::Or(hn::BitCast(d, even), hn::ShiftLeft<16>(hn::BitCast(d, odd)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(d16, both)), d8, dst + j);
  };
  // The blocks short of a vector: one vector ending at the last block forms them again (its
  // start stays even, so the pairs are the same).
  return int64_t(VectorRun(size_t(blocks), size_t(step), [&](size_t j) { pairs(int64_t(j)); }));
#endif
}

// The pair-word rule for the binomial taps 3072 2048 512 and shift 18 (1 4 6 4 1, as Init
// scales it), in 16-bit lanes. The row values F are even and in [0, 8160], so with x = 3 F2,
// y = 2 (F1 + F3), z = (F0 + F4) / 2 the products are 1024 x, 1024 y, 1024 z: their high
// halves are x >> 6, y >> 6, z >> 6, their low halves 1024 (x & 63) ... The low-half sum
// keeps only its bits mod 2^16 (the carry into the odd half stays below its 1024 unit), so
// the word is 2^16 U + 1024 (S & 63), U the high-half sum and S = x + y + z, and the byte
// (word + 3 2^16) >> 18 = (64 (U + 3) + (S & 63)) >> 8 = (U + 3) >> 2: the low halves never
// reach it, nor does the clamp.
int64_t ColK5Rate2Binomial8uT(const int16_t* const* F, uint8_t* dst, int64_t blocks) {
#if HWY_TARGET == HWY_SCALAR
  (void)F, (void)dst, (void)blocks;
  return 0;  // the caller's scalar form does every column
#else
  const hn::ScalableTag<uint16_t> d;
  const hn::Rebind<int16_t, decltype(d)> di;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  const int64_t step = int64_t(hn::Lanes(d));
  const auto three = hn::Set(d, uint16_t(3));
  auto row = [&](const int16_t* at) { return hn::BitCast(d, hn::LoadU(di, at)); };
  const int16_t *F0 = F[0], *F1 = F[1], *F2 = F[2], *F3 = F[3], *F4 = F[4];
  auto columns = [&](int64_t j) {
    const auto x = hn::ShiftRight<6>(hn::Mul(row(F2 + j), three));
    const auto y = hn::ShiftRight<5>(hn::Add(row(F1 + j), row(F3 + j)));
    const auto z = hn::ShiftRight<7>(hn::Add(row(F0 + j), row(F4 + j)));
    const auto v = hn::ShiftRight<2>(hn::Add(hn::Add(x, y), hn::Add(z, three)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, v)), d8, dst + j);
  };
  // Each column stands alone here: one vector ending at the last block forms the rest again.
  return int64_t(VectorRun(size_t(blocks), size_t(step), [&](size_t j) { columns(int64_t(j)); }));
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "pyramid/down/filter/fused_k5_rate2_8u_kernels.h"

namespace rym {
HWY_EXPORT(RowK5Rate2Even8uT);
HWY_EXPORT(ColK5Rate2Pairs8uT);
HWY_EXPORT(ColK5Rate2Binomial8uT);

int64_t RowK5Rate2Even8uVec(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t t0, int32_t t1,
                            int32_t t2) {
  return HWY_DYNAMIC_DISPATCH(RowK5Rate2Even8uT)(p, F, jFrom, W, t0, t1, t2);
}
int64_t ColK5Rate2Pairs8uVec(const int16_t* const* F, uint8_t* d, int64_t blocks, int32_t t0, int32_t t1,
                             int32_t t2, uint32_t round, int shift) {
  return HWY_DYNAMIC_DISPATCH(ColK5Rate2Pairs8uT)(F, d, blocks, t0, t1, t2, round, shift);
}
int64_t ColK5Rate2Binomial8uVec(const int16_t* const* F, uint8_t* d, int64_t blocks) {
  return HWY_DYNAMIC_DISPATCH(ColK5Rate2Binomial8uT)(F, d, blocks);
}
}  // namespace rym
#endif
