// What distinguishes the eight Gaussian filters: pixel, intermediate and tap types, the
// pipeline passes of their type, and the fills and copies of their intermediate rows.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/divisor.h"
#include "core/memory.h"
#include "filter/pipeline/column_pass.h"
#include "filter/pipeline/row_pass.h"
#include "filter/pipeline/rows8u.h"
#include "rymcv.h"

namespace rym {

// Intermediate-row fills and copies shared by the integer members (16-bit rows).
template <int C, typename Mid, typename Pixel>
inline void FillMidRow16(Mid* row, const Pixel* bv, int64_t pixels) {
  if constexpr (C == 1) {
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

template <int C>
inline void FillMidRow32f(float* row, const float* bv, int64_t pixels) {
  if constexpr (C == 1) {
    Set_32f(bv[0], row, int32_t(pixels));
  } else {
    for (int64_t p = 0; p < pixels; ++p) {
      row[3 * p] = bv[0];
      row[3 * p + 1] = bv[1];
      row[3 * p + 2] = bv[2];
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

template <typename PixelT, int C>
struct GaussianMember;

// Column pass of a one-channel driver family, chosen by kernel size.
#define RYM_GAUSS_COLUMN(K3, K5, KN, rows, dst, step, size, taps, k, div, work) \
  ((k) == 3 ? K3(rows, dst, step, size, taps, div, work)                        \
            : (k) == 5 ? K5(rows, dst, step, size, taps, div, work)             \
                       : KN(rows, dst, step, size, taps, k, div, work))

template <int C>
struct GaussianMember<uint8_t, C> {
  using Pixel = uint8_t;
  using Mid = int16_t;
  using Tap = int16_t;
  static constexpr int kElemType = rymElem8u;
  static constexpr int kChannels = C;
  static constexpr bool kFloat = false;
  static RymResult RowSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(roi, k, s)
                  : rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(roi, k, s);
  }
  static RymResult ColSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterColumnPipelineGetBufferSize_16s8u_C1R(roi, k, s)
                  : rymiFilterColumnPipelineGetBufferSize_16s8u_C3R(roi, k, s);
  }
  static void Row(const Pixel* src, int srcStep, Mid** dst, RymSize32 size, const Tap* taps,
                  int k, int anchor, int border, const Pixel* bv, int divisor, uint8_t* work) {
    if constexpr (C == 1) {
      RowPipe_8u16s_C1R(src, srcStep, dst, size, taps, k, anchor, border, bv[0], divisor, work);
    } else {
      RowPipe_8u16s_C3R(src, srcStep, dst, size, taps, k, anchor, border, bv, divisor, work);
    }
  }
  static void Column(const Mid* const* rows, Pixel* dst, int dstStep, RymSize32 size,
                     const Tap* taps, int k, int divisor, uint8_t* work) {
    // Size 5 takes the column form for sources within the bound of this filter's rows.
    if (k == 3) {
      ColumnPipeK3_16s8u_C1R(rows, dst, dstStep, size, taps, divisor, work);
    } else if (k == 5) {
      ColumnPipeK5Bounded_16s8u_C1R(rows, dst, dstStep, size, taps, divisor,
                                    MidBound(taps, k, divisor));
    } else {
      ColumnPipeKN_16s8u_C1R(rows, dst, dstStep, size, taps, k, divisor, work);
    }
  }
  // Every intermediate element is a border value (0 .. 255) or a row-pass output of 8u
  // pixels with these taps and divisor, so at most 255 x sum |tap| / |divisor| in magnitude;
  // 2 more covers the roundings. The row output saturates at 32768.
  static int32_t MidBound(const Tap* taps, int k, int divisor) {
    const int64_t bound = 255 * AbsTapSum(taps, k) / DivisorMagnitude(divisor) + 2;
    return int32_t(std::min<int64_t>(32768, std::max<int64_t>(255, bound)));
  }
  static void Fill(Mid* row, const Pixel* bv, int64_t pixels) { FillMidRow16<C>(row, bv, pixels); }
  static void Copy(const Mid* from, Mid* to, int64_t count) { CopyMidRow(from, to, count); }
};

template <int C>
struct GaussianMember<int16_t, C> {
  using Pixel = int16_t;
  using Mid = int16_t;
  using Tap = int16_t;
  static constexpr int kElemType = rymElem16s;
  static constexpr int kChannels = C;
  static constexpr bool kFloat = false;
  static RymResult RowSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_16s_C1R(roi, k, s)
                  : rymiFilterRowBorderPipelineGetBufferSize_16s_C3R(roi, k, s);
  }
  static RymResult ColSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterColumnPipelineGetBufferSize_16s_C1R(roi, k, s)
                  : rymiFilterColumnPipelineGetBufferSize_16s_C3R(roi, k, s);
  }
  static void Row(const Pixel* src, int srcStep, Mid** dst, RymSize32 size, const Tap* taps,
                  int k, int anchor, int border, const Pixel* bv, int divisor, uint8_t* work) {
    if constexpr (C == 1) {
      RowPipe_16s_C1R(src, srcStep, dst, size, taps, k, anchor, border, bv[0], divisor, work);
    } else {
      RowPipe_16s_C3R(src, srcStep, dst, size, taps, k, anchor, border, bv, divisor, work);
    }
  }
  static void Column(const Mid* const* rows, Pixel* dst, int dstStep, RymSize32 size,
                     const Tap* taps, int k, int divisor, uint8_t* work) {
    RYM_GAUSS_COLUMN(ColumnPipeK3_16s_C1R, ColumnPipeK5_16s_C1R, ColumnPipeKN_16s_C1R, rows, dst,
                     dstStep / 2, size, taps, k, divisor, work);
  }
  static void Fill(Mid* row, const Pixel* bv, int64_t pixels) { FillMidRow16<C>(row, bv, pixels); }
  static void Copy(const Mid* from, Mid* to, int64_t count) { CopyMidRow(from, to, count); }
};

template <int C>
struct GaussianMember<uint16_t, C> {
  using Pixel = uint16_t;
  using Mid = uint16_t;
  using Tap = uint16_t;
  static constexpr int kElemType = rymElem16u;
  static constexpr int kChannels = C;
  static constexpr bool kFloat = false;
  static RymResult RowSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_16u_C1R(roi, k, s)
                  : rymiFilterRowBorderPipelineGetBufferSize_16u_C3R(roi, k, s);
  }
  static RymResult ColSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterColumnPipelineGetBufferSize_16u_C1R(roi, k, s)
                  : rymiFilterColumnPipelineGetBufferSize_16u_C3R(roi, k, s);
  }
  static void Row(const Pixel* src, int srcStep, Mid** dst, RymSize32 size, const Tap* taps,
                  int k, int anchor, int border, const Pixel* bv, int divisor, uint8_t* work) {
    if constexpr (C == 1) {
      RowPipe_16u_C1R(src, srcStep, dst, size, taps, k, anchor, border, bv[0], divisor, work);
    } else {
      RowPipe_16u_C3R(src, srcStep, dst, size, taps, k, anchor, border, bv, divisor, work);
    }
  }
  static void Column(const Mid* const* rows, Pixel* dst, int dstStep, RymSize32 size,
                     const Tap* taps, int k, int divisor, uint8_t* work) {
    RYM_GAUSS_COLUMN(ColumnPipeK3_16u_C1R, ColumnPipeK5_16u_C1R, ColumnPipeKN_16u_C1R, rows, dst,
                     dstStep / 2, size, taps, k, divisor, work);
  }
  static void Fill(Mid* row, const Pixel* bv, int64_t pixels) { FillMidRow16<C>(row, bv, pixels); }
  static void Copy(const Mid* from, Mid* to, int64_t count) { CopyMidRow(from, to, count); }
};

template <int C>
struct GaussianMember<float, C> {
  using Pixel = float;
  using Mid = float;
  using Tap = float;
  static constexpr int kElemType = rymElem32f;
  static constexpr int kChannels = C;
  static constexpr bool kFloat = true;
  static RymResult RowSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_32f_C1R(roi, k, s)
                  : rymiFilterRowBorderPipelineGetBufferSize_32f_C3R(roi, k, s);
  }
  static RymResult ColSize(RymSize32 roi, int k, int* s) {
    return C == 1 ? rymiFilterColumnPipelineGetBufferSize_32f_C1R(roi, k, s)
                  : rymiFilterColumnPipelineGetBufferSize_32f_C3R(roi, k, s);
  }
  static void Row(const Pixel* src, int srcStep, Mid** dst, RymSize32 size, const Tap* taps,
                  int k, int anchor, int border, const Pixel* bv, int /*divisor*/,
                  uint8_t* work) {
    float* w = reinterpret_cast<float*>(work);
    if constexpr (C == 1) {
      RowPipe_32f_C1R(src, srcStep, dst, size, taps, k, anchor, border, bv[0], w);
    } else {
      RowPipe_32f_C3R(src, srcStep, dst, size, taps, k, anchor, border, bv, w);
    }
  }
  static void Column(const Mid* const* rows, Pixel* dst, int dstStep, RymSize32 size,
                     const Tap* taps, int k, int /*divisor*/, uint8_t* /*work*/) {
    if (k == 3) {
      ColumnPipeK3_32f_C1R(rows, dst, dstStep / 4, size, taps);
    } else if (k == 5) {
      ColumnPipeK5_32f_C1R(rows, dst, dstStep / 4, size, taps);
    } else {
      ColumnPipeKN_32f_C1R(rows, dst, dstStep / 4, size, taps, k);
    }
  }
  static void Fill(Mid* row, const Pixel* bv, int64_t pixels) { FillMidRow32f<C>(row, bv, pixels); }
  static void Copy(const Mid* from, Mid* to, int64_t count) { CopyMidRow(from, to, count); }
};

#undef RYM_GAUSS_COLUMN

}  // namespace rym
