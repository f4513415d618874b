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

enum class NormGrouping : uint8_t { kS1, kS2, kS3L1, kS3L2 };

#define RYM_STAT_NORM_SUM_ROW_FORMS(X) X(kS1, 1) X(kS2, 1) X(kS3L1, 3) X(kS3L2, 3)
#define RYM_STAT_NORM_MAX_ROW_FORMS(X) X(1) X(3)

// The partial sums of one masked 32f row (src at the channel of interest, C elements apart).
template <NormGrouping G>
void NormSumRow(const float* src, const uint8_t* mask, int64_t w, NormSums32f* out);
// Updates the running maxima with one masked 32f row: grouping M1 (C = 1) or M3 (C = 3).
template <int C>
void NormMaxRow(const float* src, const uint8_t* mask, int64_t w, NormMaxima32f* state);

#define RYM_DECLARE_NORM_SUM_ROW(G, C) \
  template <>                          \
  void NormSumRow<NormGrouping::G>(const float* src, const uint8_t* mask, int64_t w, NormSums32f* out);
RYM_STAT_NORM_SUM_ROW_FORMS(RYM_DECLARE_NORM_SUM_ROW)
#undef RYM_DECLARE_NORM_SUM_ROW
#define RYM_DECLARE_NORM_MAX_ROW(C) \
  template <>                       \
  void NormMaxRow<C>(const float* src, const uint8_t* mask, int64_t w, NormMaxima32f* state);
RYM_STAT_NORM_MAX_ROW_FORMS(RYM_DECLARE_NORM_MAX_ROW)
#undef RYM_DECLARE_NORM_MAX_ROW

}  // namespace rym::stats
