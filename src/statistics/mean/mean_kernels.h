// The dispatched row kernels of the mean and standard-deviation families. Each form is one
// instantiation of a kernel template (mean_kernels-inl.h); the tables below list them once for
// the per-target definitions, the dispatch and the declarations here.
#pragma once

#include <cstdint>

#include "statistics/frame/stat_rows.h"

// Integer rows: element, channels (1, or 3 through the channel of interest), masked, squares.
#define RYM_STAT_INT_ROW_FORMS(X)                                                          \
  X(uint8_t, 1, 0, 0) X(uint8_t, 1, 0, 1) X(uint8_t, 1, 1, 0) X(uint8_t, 1, 1, 1)           \
  X(uint8_t, 3, 0, 0) X(uint8_t, 3, 0, 1) X(uint8_t, 3, 1, 0) X(uint8_t, 3, 1, 1)           \
  X(uint16_t, 1, 0, 0) X(uint16_t, 1, 0, 1) X(uint16_t, 1, 1, 0) X(uint16_t, 1, 1, 1)       \
  X(uint16_t, 3, 0, 0) X(uint16_t, 3, 0, 1) X(uint16_t, 3, 1, 0) X(uint16_t, 3, 1, 1)

// Masked integer rows of two sources: element, channels, squares, terms (IntTerms).
#define RYM_STAT_INT_PAIR_ROW_FORMS(X)                                                                   \
  X(uint8_t, 1, 0, kAbsDiff) X(uint8_t, 1, 1, kAbsDiff) X(uint8_t, 3, 0, kAbsDiff)                       \
  X(uint8_t, 3, 1, kAbsDiff) X(uint16_t, 1, 0, kAbsDiff) X(uint16_t, 1, 1, kAbsDiff)                     \
  X(uint16_t, 3, 0, kAbsDiff) X(uint16_t, 3, 1, kAbsDiff) X(uint8_t, 1, 0, kAbsDiffAndSecond)            \
  X(uint8_t, 1, 1, kAbsDiffAndSecond) X(uint8_t, 3, 0, kAbsDiffAndSecond)                                \
  X(uint8_t, 3, 1, kAbsDiffAndSecond) X(uint16_t, 1, 0, kAbsDiffAndSecond)                               \
  X(uint16_t, 1, 1, kAbsDiffAndSecond) X(uint16_t, 3, 0, kAbsDiffAndSecond)                              \
  X(uint16_t, 3, 1, kAbsDiffAndSecond)

// 32f rows: channels, masked, partial last group (else tail sums), terms. The partial group
// is the one-channel unmasked layout's; the other layouts keep tail sums.
#define RYM_STAT_32F_ROW_FORMS(X)                                                     \
  X(1, 0, 1, kValues) X(1, 0, 1, kValuesSquares) X(1, 0, 1, kDeviations)              \
  X(1, 1, 0, kValues) X(1, 1, 0, kValuesSquares) X(1, 1, 0, kDeviations)              \
  X(3, 0, 0, kValues) X(3, 0, 0, kValuesSquares) X(3, 0, 0, kDeviations)              \
  X(3, 1, 0, kValues) X(3, 1, 0, kValuesSquares) X(3, 1, 0, kDeviations)

namespace rym::stats {

// Exact sums of row src[0], src[C], ... (w pixels) over the pixels whose mask byte is nonzero.
template <typename T, int C, bool kMasked, bool kSquares>
void IntRow(const T* src, const uint8_t* mask, int64_t w, IntRowSums* out);

// The same sums over the masked pixels of two rows a and b (pixels C elements apart), one
// IntRowSums a stream of kTerms: out[0] for |a - b|, out[1] for b (kAbsDiffAndSecond). The
// counts are not kept.
template <typename T, int C, bool kSquares, IntTerms kTerms>
void IntPairRow(const T* a, const T* b, const uint8_t* mask, int64_t w, IntRowSums* out);

// The class and tail sums of one 32f row; m is the mean the deviations are taken from.
template <int C, bool kMasked, bool kPartialGroup, Terms32f kTerms>
void Row32f(const float* src, const uint8_t* mask, int64_t w, float m, Partials32f* out);

#define RYM_DECLARE_INT_ROW(T, C, M, S) \
  template <>                           \
  void IntRow<T, C, bool(M), bool(S)>(const T* src, const uint8_t* mask, int64_t w, IntRowSums* out);
RYM_STAT_INT_ROW_FORMS(RYM_DECLARE_INT_ROW)
#undef RYM_DECLARE_INT_ROW

#define RYM_DECLARE_INT_PAIR_ROW(T, C, S, TERMS)                                                  \
  template <>                                                                                   \
  void IntPairRow<T, C, bool(S), IntTerms::TERMS>(const T* a, const T* b, const uint8_t* mask, \
                                                  int64_t w, IntRowSums* out);
RYM_STAT_INT_PAIR_ROW_FORMS(RYM_DECLARE_INT_PAIR_ROW)
#undef RYM_DECLARE_INT_PAIR_ROW

#define RYM_DECLARE_32F_ROW(C, M, G, TERMS)                                                     \
  template <>                                                                                 \
  void Row32f<C, bool(M), bool(G), Terms32f::TERMS>(const float* src, const uint8_t* mask, \
                                                    int64_t w, float m, Partials32f* out);
RYM_STAT_32F_ROW_FORMS(RYM_DECLARE_32F_ROW)
#undef RYM_DECLARE_32F_ROW

}  // namespace rym::stats
