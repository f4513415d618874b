// The plan of the exact-sum 8u16s row kernels (rows8u_kernels.h lists the kernels).
#pragma once

#include <cstdint>

namespace rym {

// The largest (K - 1) / 2 of the one-channel byte-pair form.
constexpr int64_t kMaxBytePairM = 16;
// Pairwise multiply-adds of int32 sums that need no saturation take at most this many taps;
// longer kernels take the plain loop.
constexpr int64_t kMaxPairTaps = 32;

// The vector form of the exact-sum kernel (the plain loop finishes what a form leaves).
enum class RowExactForm : int32_t {
  kPlain,          // int32 sums, scaled in single precision
  kBytePairsK3C1,  // one channel, byte taps, three taps
  kBytePairsK5C1,  // one channel, byte taps, five taps
  kBytePairsC1,    // one channel, byte taps, odd sizes up to 2 kMaxBytePairM + 1
  kNarrowSums,     // sums exact in int16
  kEndsK5C1,       // no clamp, one channel, five taps with tap 0 == tap 4
  kEndsK3C1,       // no clamp, one channel, three taps with tap 0 == tap 2
  kPairsK5C1,      // no clamp, one channel, five taps
  kPairsC1,        // no clamp, one channel, odd sizes
  kSymK5EvenOdd,   // no clamp, three channels, symmetric five taps
  kPairsK5,        // no clamp, five taps
  kPairsK3,        // no clamp, three taps
  kEndsPairsK3,    // no clamp, three taps with tap 0 == tap 2
  kPairs,          // no clamp, up to kMaxPairTaps taps
};

// How the exact-sum kernel forms a row, decided once per call from the taps and the scale.
// Every choice gives round(clamp(f32(S) * s)) exactly; they differ only in speed.
struct RowExactPlan {
  const int16_t* taps = nullptr;  // tap j at taps[j * stride]
  int64_t stride = 1;
  int64_t K = 0;
  int64_t C = 1;
  float s = 1.0f;
  bool fits = false;        // 255 * sum |tap| < 2^31: S exact in int32
  bool narrowSums = false;  // 255 * sum |tap| <= 32767 and |s| <= 1: S exact in int16
  bool byteTaps = false;     // narrowSums and every |tap| <= 127
  int pow2 = -1;            // narrowSums and s = +-2^-pow2, 0 <= pow2 <= 14
  bool negative = false;
  bool noClamp = false;     // |S * s| < 32767 for every window: no saturation can happen
  bool symmetric = false;   // K == 5, tap 0 == tap 4 and tap 1 == tap 3
  bool splitIsExact = false;  // K == 5: 255 * (|t0| + .. + |t3|) < 2^24
  float foldedMagic = 0.0f;   // noClamp and s = +-2^-k: +-1.5 * 2^(23 + k), else 0
  RowExactForm form = RowExactForm::kPlain;  // the vector form the kernel runs
};

RowExactPlan PlanRowExact(const int16_t* taps, int64_t stride, int64_t K, int64_t C, float s);

}  // namespace rym
