// What distinguishes the eight Gaussian filters: pixel, intermediate and tap types and the
// pipeline passes of their type (one line of a table per type), and the one member that
// calls them, fills and copies their intermediate rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "common/divisor.h"
#include "core/memory.h"
#include "common/status.h"
#include "filter/gaussian/gaussian_layout.h"
#include "filter/pipeline/columns/column_drivers.h"
#include "filter/pipeline/columns/column_names.h"
#include "filter/pipeline/row_names.h"
#include "filter/pipeline/rows8u/rows8u.h"
#include "rymcv.h"

namespace rym {

using GaussianSizeQuery = RymResult (*)(RymSize32, int, int*);

// One line per pixel type: intermediate and tap types, then the type names of its row and
// column passes.
#define RYM_GAUSSIAN_TYPES(X)                      \
  X(uint8_t, int16_t, int16_t, 8u16s, 16s8u)       \
  X(int16_t, int16_t, int16_t, 16s, 16s)           \
  X(uint16_t, uint16_t, uint16_t, 16u, 16u)        \
  X(float, float, float, 32f, 32f)

template <typename Pixel>
struct GaussianTraits;

#define RYM_GAUSSIAN_TRAITS(PixelT, MidT, TapT, rowName, colName)                          \
  template <>                                                                              \
  struct GaussianTraits<PixelT> {                                                          \
    using Mid = MidT;                                                                      \
    using Tap = TapT;                                                                      \
    /* Indexed by channels / 3. */                                                         \
    static constexpr GaussianSizeQuery kRowSize[2] = {                                     \
        rymiFilterRowBorderPipelineGetBufferSize_##rowName##_C1R,                          \
        rymiFilterRowBorderPipelineGetBufferSize_##rowName##_C3R};                         \
    static constexpr GaussianSizeQuery kColSize[2] = {                                     \
        rymiFilterColumnPipelineGetBufferSize_##colName##_C1R,                             \
        rymiFilterColumnPipelineGetBufferSize_##colName##_C3R};                            \
    static constexpr auto kRow1 = &RowPipe_##rowName##_C1R;                                \
    static constexpr auto kRow3 = &RowPipe_##rowName##_C3R;                                \
    static constexpr auto kColumnK3 = &ColumnPipeK3_##colName##_C1R;                       \
    static constexpr auto kColumnK5 = &ColumnPipeK5_##colName##_C1R;                       \
    static constexpr auto kColumnKN = &ColumnPipeKN_##colName##_C1R;                       \
  };
RYM_GAUSSIAN_TYPES(RYM_GAUSSIAN_TRAITS)
#undef RYM_GAUSSIAN_TRAITS
#undef RYM_GAUSSIAN_TYPES

// Sets `pixels` pixels of an intermediate row to the border value(s).
template <int C, typename Mid, typename Pixel>
inline void FillMidRow(Mid* row, const Pixel* bv, int64_t pixels) {
  if constexpr (C == 1 && std::is_same_v<Mid, float>) {
    Set_32f(bv[0], row, int32_t(pixels));
  } else if constexpr (C == 1) {
    Set_16u(uint16_t(Mid(bv[0])), reinterpret_cast<uint16_t*>(row), int32_t(pixels));
  } else {
    const Mid v0 = Mid(bv[0]), v1 = Mid(bv[1]), v2 = Mid(bv[2]);
    for (int64_t p = 0; p < pixels; ++p) {
      row[3 * p] = v0;
      row[3 * p + 1] = v1;
      row[3 * p + 2] = v2;
    }
  }
}

template <typename Mid>
inline void CopyMidRow(const Mid* from, Mid* to, int64_t count) {
  if constexpr (sizeof(Mid) == 2) {
    Copy_16u(reinterpret_cast<const uint16_t*>(from), reinterpret_cast<uint16_t*>(to),
             int32_t(count));
  } else {
    Copy_32s(reinterpret_cast<const int32_t*>(from), reinterpret_cast<int32_t*>(to),
             int32_t(count));
  }
}

// The 32f passes take no divisor and scale by their taps alone; destination steps go to the
// column passes in elements (bytes for 8u).
template <typename PixelT, int C>
struct GaussianMember {
  using Traits = GaussianTraits<PixelT>;
  using Pixel = PixelT;
  using Mid = typename Traits::Mid;
  using Tap = typename Traits::Tap;
  static constexpr int kChannels = C;
  static constexpr bool kFloat = std::is_same_v<Pixel, float>;

  static RymResult RowSize(RymSize32 roi, int k, int* s) {
    return Traits::kRowSize[C / 3](roi, k, s);
  }
  static RymResult ColSize(RymSize32 roi, int k, int* s) {
    return Traits::kColSize[C / 3](roi, k, s);
  }

  static void Row(const Pixel* src, int srcStep, Mid** dst, RymSize32 size, const Tap* taps,
                  int k, int anchor, int border, const Pixel* bv, int divisor, uint8_t* work) {
    auto run = [&](auto pass, auto value) {
      if constexpr (kFloat) {
        pass(src, srcStep, dst, size, taps, k, anchor, border, value,
             reinterpret_cast<float*>(work));
      } else {
        pass(src, srcStep, dst, size, taps, k, anchor, border, value, divisor, work);
      }
    };
    if constexpr (C == 1) {
      run(Traits::kRow1, bv[0]);
    } else {
      run(Traits::kRow3, bv);
    }
  }

  static void Column(const Mid* const* rows, Pixel* dst, int dstStep, RymSize32 size,
                     const Tap* taps, int k, int divisor, uint8_t* work) {
    const int32_t step = dstStep / int32_t(sizeof(Pixel));
    auto run = [&](auto pass, auto... kernelSize) {
      if constexpr (kFloat) {
        pass(rows, dst, step, size, taps, kernelSize...);
      } else {
        pass(rows, dst, step, size, taps, kernelSize..., divisor, work);
      }
    };
    if constexpr (std::is_same_v<Pixel, uint8_t>) {
      // Sizes 3 and 5 take the column forms for sources within the bound of this filter's rows.
      if (k == 3 || k == 5) {
        (k == 3 ? ColumnPipeK3Bounded_16s8u_C1R : ColumnPipeK5Bounded_16s8u_C1R)(
            rows, dst, step, size, taps, divisor, MidBound(taps, k, divisor));
        return;
      }
    }
    if (k == 3) {
      run(Traits::kColumnK3);
    } else if (k != 5) {
      run(Traits::kColumnKN, int32_t(k));
    } else {
      run(Traits::kColumnK5);
    }
  }

  // 8u: every intermediate element is a border value (0 .. 255) or a row-pass output of 8u
  // pixels with these taps and divisor, so at most 255 x sum |tap| / |divisor| in magnitude;
  // 2 more covers the roundings. The row output saturates at 32768.
  static int32_t MidBound(const Tap* taps, int k, int divisor) {
    const int64_t bound = 255 * AbsTapSum(taps, k) / DivisorMagnitude(divisor) + 2;
    return int32_t(std::min<int64_t>(32768, std::max<int64_t>(255, bound)));
  }

  static void Fill(Mid* row, const Pixel* bv, int64_t pixels) { FillMidRow<C>(row, bv, pixels); }
  static void Copy(const Mid* from, Mid* to, int64_t count) { CopyMidRow(from, to, count); }
};

// The pipeline work areas of member M for the band {W, min(H, k)} and the buffer they make;
// rymErrSizeOverLimit where the size query could not report them. The query and every filter
// decide "too large" here.
template <typename M>
RymResult GaussianWorkSizes(RymSize32 roi, int k, int* rowSize, int* colSize, int64_t* bufferBytes) {
  const int64_t W = roi.width, H = roi.height;
  const RymSize32 band{roi.width, int32_t(std::min<int64_t>(H, k))};
  if (M::RowSize(band, k, rowSize) != rymOk || M::ColSize(band, k, colSize) != rymOk)
    return rymErrSizeOverLimit;
  *bufferBytes = GaussianBufferBytes(M::kFloat, W, H, k, M::kChannels, *rowSize, *colSize);
  return ExceedsInt32(*bufferBytes) ? rymErrSizeOverLimit : rymOk;
}

}  // namespace rym
