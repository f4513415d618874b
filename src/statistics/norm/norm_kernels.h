// Row kernels of the norms of an image: the 32f groupings (sums S1, S2, S3; maxima M1, M3)
// as per-row partial results. The integer norms reuse the exact sums of the mean family and
// the row maxima of the minimum-and-maximum search.
#pragma once

#include <cstdint>

namespace rym::stats {

// One row's single-precision partial sums of an L1 or L2 grouping: f (16 lanes) and c (8
// lanes) fold into the eight- and four-lane double totals, s into the scalar total. S3 has
// no f.
struct NormSums32f {
  float f[16];
  float c[8];
  float s;
};

// The running maxima of an Inf grouping, kept over the whole image (never reset per row).
struct NormMaxima32f {
  float a[16];
  float b[16];
  float c[8];
  float s;
};

// S1, S2 (one channel) and S3 (three channels) of the norms of an image; S4 (L1) and S5 (L2),
// the one-channel groupings of the difference norms, which fold like S3 (no 16-lane total).
// The relative norms' own rows: S4 for one-channel L1, R1L2 (S4's lanes, squares, tail from
// the 8-block's end) and R3L1 / R3L2 (eight class sums fed in pairs of half-blocks).
enum class NormGrouping : uint8_t { kS1, kS2, kS3L1, kS3L2, kS4, kS5, kR1L2, kR3L1, kR3L2 };
// Maxima: M1 keeps the two halves of a 32-block in A and B; M2 keeps both in A.
enum class NormMaxGrouping : uint8_t { kM1, kM2, kM3 };
// What a pixel contributes: its value, or the single-precision difference of two sources.
enum class NormTerm : uint8_t { kValue, kDiff };

#define RYM_STAT_NORM_SUM_ROW_FORMS(X)                                                \
  X(kS1, kValue) X(kS2, kValue) X(kS3L1, kValue) X(kS3L2, kValue) X(kS4, kDiff) X(kS5, kDiff) \
  X(kS3L1, kDiff) X(kS3L2, kDiff) X(kS4, kValue) X(kR1L2, kDiff) X(kR1L2, kValue) X(kR3L1, kDiff)       \
  X(kR3L1, kValue) X(kR3L2, kDiff) X(kR3L2, kValue)
#define RYM_STAT_NORM_MAX_ROW_FORMS(X) \
  X(kM1, kValue) X(kM3, kValue) X(kM2, kDiff) X(kM3, kDiff) X(kM2, kValue)

// The partial sums of one masked 32f row (src at the channel of interest, C elements apart;
// src2 the second source of a difference, unused for values).
template <NormGrouping G, NormTerm T>
void NormSumRow(const float* src, const float* src2, const uint8_t* mask, int64_t w, NormSums32f* out);
// Updates the running maxima with one masked 32f row.
template <NormMaxGrouping G, NormTerm T>
void NormMaxRow(const float* src, const float* src2, const uint8_t* mask, int64_t w, NormMaxima32f* state);

#define RYM_DECLARE_NORM_SUM_ROW(G, T)                                                          \
  template <>                                                                                   \
  void NormSumRow<NormGrouping::G, NormTerm::T>(const float* src, const float* src2, const uint8_t* mask, \
                                                int64_t w, NormSums32f* out);
RYM_STAT_NORM_SUM_ROW_FORMS(RYM_DECLARE_NORM_SUM_ROW)
#undef RYM_DECLARE_NORM_SUM_ROW
#define RYM_DECLARE_NORM_MAX_ROW(G, T)                                                             \
  template <>                                                                                      \
  void NormMaxRow<NormMaxGrouping::G, NormTerm::T>(const float* src, const float* src2, const uint8_t* mask, \
                                                   int64_t w, NormMaxima32f* state);
RYM_STAT_NORM_MAX_ROW_FORMS(RYM_DECLARE_NORM_MAX_ROW)
#undef RYM_DECLARE_NORM_MAX_ROW

}  // namespace rym::stats
