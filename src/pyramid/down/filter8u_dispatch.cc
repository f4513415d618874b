// Per-target vector forms of the fused 8u rate-2 five-tap pass: one dispatch per row.
#undef HWY_TARGET_INCLUDE
// foreach_target.h re-includes this path once for each enabled target, so it must keep naming this
// file as seen from the include root.
#define HWY_TARGET_INCLUDE "pyramid/down/filter8u_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Byte pairs of the row as 16-bit lanes widened to 32 bits: the even byte is the low half.
int64_t RowK5Rate2Even8uT(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t t0, int32_t t1,
                          int32_t t2) {
#if HWY_TARGET == HWY_SCALAR
  (void)p, (void)F, (void)W, (void)t0, (void)t1, (void)t2;
  return jFrom;  // the caller's scalar form does every column
#else
  const hn::ScalableTag<int32_t> d;
  // Promotion from unsigned 16-bit lanes fills the upper bits with zeros, so shifting a pair right
  // by 8 leaves exactly its odd byte.
  const hn::Rebind<uint16_t, decltype(d)> d16;
  const hn::Rebind<uint32_t, decltype(d)> du;
  const hn::Rebind<int16_t, decltype(d)> di16;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto v0 = hn::Set(d, t0), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2), low = hn::Set(d, 0xFF);
  auto pairs = [&](const uint8_t* at) { return hn::PromoteTo(d, hn::LoadU(d16, reinterpret_cast<const uint16_t*>(at))); };
  // jFrom must be at least 1, because the first load starts at byte 2j - 2. With N = 8, W = 32 and
  // jFrom = 1, one round covers columns 1 to 8; the next would read byte 35, so 9 is returned and
  // the caller's scalar form finishes.
  int64_t j = jFrom;
  // The last lane reads up to byte 2 (j + N - 1) + 3.
  for (; 2 * (j + N - 1) + 3 <= W - 1; j += N) {
    // For centre c = 2j, w0 holds bytes c - 2 and c - 1, w1 holds c and c + 1, and w2 holds c + 2
    // and an unused c + 3.
    const auto w0 = pairs(p + 2 * j - 2), w1 = pairs(p + 2 * j), w2 = pairs(p + 2 * j + 2);
    const auto s = hn::Add(hn::Add(hn::Mul(v0, hn::And(w1, low)),
                                   hn::Mul(v1, hn::Add(hn::ShiftRight<8>(w0), hn::ShiftRight<8>(w1)))),
                           hn::Mul(v2, hn::Add(hn::And(w0, low), hn::And(w2, low))));
    // Truncation keeps the low 16 bits, as Wrap16 does in the scalar form; a saturating demotion
    // would differ for values outside int16.
    const auto f = hn::TruncateTo(d16, hn::BitCast(du, hn::ShiftRight<8>(s)));
    hn::StoreU(hn::BitCast(di16, f), di16, F + j);
  }
  return j;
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
  // The products are formed in 16-bit lanes, so each tap must fit int16.
  const auto v0 = hn::Set(d16, int16_t(t0)), v1 = hn::Set(d16, int16_t(t1)), v2 = hn::Set(d16, int16_t(t2));
  const auto lowMask = hn::Set(d, 0xFFFFu), highMask = hn::Set(d, 0xFFFF0000u), r = hn::Set(d, round);
  const auto zero = hn::Zero(di), top = hn::Set(di, 255);
  auto word = [&](const int16_t* row, int64_t j) { return hn::BitCast(d, hn::LoadU(d16, row + j)); };
  // The cast to signed comes before the shift, so a negative sum stays negative and clamps to 0.
  auto toByte = [&](hn::Vec<decltype(d)> v) {
    return hn::Min(hn::Max(hn::ShiftRightSame(hn::BitCast(di, hn::Add(v, r)), shift), zero), top);
  };
  int64_t j = 0;
  for (; j + step <= blocks; j += step) {
    // The add must stay in 32-bit lanes to match the caller's pair loop: even values -1 and 1 give
    // 0xFFFF + 1, whose carry raises the odd sum by one.
    const auto b1 = hn::BitCast(d16, hn::Add(word(F[1], j), word(F[3], j)));
    const auto b2 = hn::BitCast(d16, hn::Add(word(F[0], j), word(F[4], j)));
    const auto c = hn::LoadU(d16, F[2] + j);
    // L sums the low product halves and U the high ones. A carry out of the even low halves enters
    // the odd column and never reaches U.
    const auto L = hn::Add(hn::Add(hn::BitCast(d, hn::Mul(c, v0)), hn::BitCast(d, hn::Mul(b1, v1))),
                           hn::BitCast(d, hn::Mul(b2, v2)));
    const auto U = hn::Add(hn::Add(hn::BitCast(d, hn::MulHigh(c, v0)), hn::BitCast(d, hn::MulHigh(b1, v1))),
                           hn::BitCast(d, hn::MulHigh(b2, v2)));
    const auto even = toByte(hn::Or(hn::ShiftLeft<16>(U), hn::And(L, lowMask)));
    const auto odd = toByte(hn::Or(hn::And(U, highMask), hn::ShiftRight<16>(L)));
    // Both values are already within 0 to 255, so they share a word without overlap and the
    // demotion changes nothing.
    const auto both = hn::Or(hn::BitCast(d, even), hn::ShiftLeft<16>(hn::BitCast(d, odd)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(d16, both)), d8, dst + j);
  }
  // With 16 lanes and blocks = 8 this is 0, and the caller's pair loop does all eight columns.
  return j;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "pyramid/down/filter8u_vector.h"

namespace rym {
HWY_EXPORT(RowK5Rate2Even8uT);
HWY_EXPORT(ColK5Rate2Pairs8uT);

int64_t RowK5Rate2Even8uVec(const uint8_t* p, int16_t* F, int64_t jFrom, int64_t W, int32_t t0, int32_t t1,
                            int32_t t2) {
  return HWY_DYNAMIC_DISPATCH(RowK5Rate2Even8uT)(p, F, jFrom, W, t0, t1, t2);
}
int64_t ColK5Rate2Pairs8uVec(const int16_t* const* F, uint8_t* d, int64_t blocks, int32_t t0, int32_t t1,
                             int32_t t2, uint32_t round, int shift) {
  return HWY_DYNAMIC_DISPATCH(ColK5Rate2Pairs8uT)(F, d, blocks, t0, t1, t2, round, shift);
}
}  // namespace rym
#endif
