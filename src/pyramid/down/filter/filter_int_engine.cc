// The 8u and 16u filter stage on the vector engine (filter_int_kernels-inl.h, through the
// table of filter_int_kernels.h):
//
// - the filter-stage kernels into the work image (every row and every sample, three channels
//   filtered interleaved, neighbours three samples apart);
// - the filter stage fused with a 2:1 decimation: only the even rows and the even columns of
//   the work image are formed, and each goes straight to its destination pixel. A ring row
//   holds the C planes' even columns. Three-channel rows enter as planes: the 16u binomial
//   rows split in registers (rowEven3), the others through the scratch planes; the column
//   pass stores the three planes' pixels interleaved from registers. Measured at 1920x1080,
//   AVX2, 16u: the split and merge through memory had taken 23% and 11% of the call.
//
// Both keep the column pass's group and tail rule of the interleaved sample index (a sample
// is in a whole group of eight when its index is below 8 floor(W C / 8)); the tail samples
// are formed one at a time by ColumnValue. With the plan's exactSums the decimation forms
// its group values in integer lanes (colEvenExact), which give the float form's bits.
#include <cstring>
#include <type_traits>

#include "common/machine.h"
#include "pyramid/down/filter/filter_frame.h"
#include "pyramid/down/filter/filter_int_kernels.h"
#include "pyramid/down/filter/filter_int_stage.h"
#include "pyramid/down/filter/filter_taps.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

// The work value of one sample: the group form (float sum, nearest even) or the tail form of
// the kernel size; 8u limited to int16. v[i]: window row i at the sample.
template <typename T>
int32_t ColumnValue(IntForm form, const int32_t* v, int64_t k, bool group, const RymPyramidLayerDownTables* tb,
                    float scale, int shift) {
  const int64_t a = k / 2;
  auto shiftRound = [&](int32_t s) { return ShiftRoundWork<T>(s, shift); };
  auto nearest = [&](float f) -> int32_t {
    float x = f * scale;
    if constexpr (IntStage<T>::kLimitWork) {
      x = x < 32767.0f ? x : 32767.0f;
      x = x > -32768.0f ? x : -32768.0f;
      return CvtNearestToI32(x);
    } else {
      if (!(x < 2147483648.0f)) return INT32_MAX;
      if (x < -2147483648.0f) return INT32_MIN;
      return CvtNearestToI32(x);
    }
  };
  if (form == IntForm::kK3) {
    const float f = FusedMulAdd(TapF(tb, 1), float(WrapAdd32(v[0], v[2])), TapF(tb, 0) * float(v[1]));
    return group ? nearest(f) : shiftRound(CvtTruncToI32(f));
  }
  if (form == IntForm::kK5) {
    const float c = float(v[2]), s13 = float(WrapAdd32(v[1], v[3])), s04 = float(WrapAdd32(v[0], v[4]));
    if (group) return nearest(FusedMulAdd(TapF(tb, 0), c, FusedMulAdd(TapF(tb, 1), s13, TapF(tb, 2) * s04)));
    return shiftRound(CvtTruncToI32(FusedMulAdd(TapF(tb, 0), c, FusedMulAdd(TapF(tb, 2), s04, TapF(tb, 1) * s13))));
  }
  if (group) {
    float f = float(v[a]) * TapF(tb, 0);
    for (int64_t d = 1; d <= a; ++d) f = FusedMulAdd(float(WrapAdd32(v[a - d], v[a + d])), TapF(tb, d), f);
    return nearest(f);
  }
  uint32_t S = uint32_t(TapI(tb, 0)) * uint32_t(v[a]);
  for (int64_t d = 1; d <= a; ++d) S += uint32_t(TapI(tb, d)) * (uint32_t(v[a - d]) + uint32_t(v[a + d]));
  return shiftRound(int32_t(S));
}

template <typename T, int C>
void FilterDecimateInt(const T* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, void* work, RymSize32 roi,
                       int k, T* pDst, int dstStep, bool exactSums) {
  const int64_t W = roi.width, a = k / 2, half = (W + 1) / 2;
  constexpr int shift = IntStage<T>::kColShift;
  const float scale = PowTwoNeg_32f(shift);
  const IntStageKernels<T>& K = IntStageKernelsNow<T>();
  const IntForm form = k == 3 ? IntForm::kK3 : (k == 5 ? IntForm::kK5 : IntForm::kKN);
  const int64_t groups = W * C / 8 * 8;
  // Scratch: the taps as int32 and f32 (centre first; the tables hold them pre-broadcast),
  // the planes of an entering row where a target splits it through memory (W elements each),
  // and one sample's window values and row pointers.
  uint8_t* at = static_cast<uint8_t*>(work);
  auto carve = [&](int64_t bytes) {
    uint8_t* p = at;
    at += (bytes + 63) & ~int64_t(63);
    return p;
  };
  int32_t* ti = reinterpret_cast<int32_t*>(carve(4 * (a + 1)));
  float* tf = reinterpret_cast<float*>(carve(4 * (a + 1)));
  T* planes = reinterpret_cast<T*>(carve(C == 3 ? int64_t(sizeof(T)) * 3 * W : 0));
  int32_t* vals = reinterpret_cast<int32_t*>(carve(4 * k));
  const int32_t** rows = reinterpret_cast<const int32_t**>(carve(8 * k));
  for (int64_t d = 0; d <= a; ++d) ti[d] = TapI(tb, d), tf[d] = TapF(tb, d);
  // 1 4 6 4 1 as Init scales it (whose sums are exact): the binomial row and column forms.
  constexpr int32_t unit = IntStage<T>::kBinomialUnit;
  const bool binomial = exactSums && k == 5 && ti[0] == 6 * unit && ti[1] == 4 * unit && ti[2] == unit;
  // Compact position m of plane c is sample 2 m C + c of the work row, in a whole group of
  // eight when below `groups`: the first groupCount(c) positions.
  auto groupCount = [&](int64_t c) {
    const int64_t inGroups = groups > c ? (groups - c + 2 * C - 1) / (2 * C) : 0;
    return inGroups < half ? inGroups : half;
  };
  // The group values of the planes at [0, n) (three: stored interleaved); returns those done.
  auto groupValues = [&](const int32_t* const* r, T* o, int64_t n) {
    if constexpr (C == 1) {
      if (!exactSums) return K.colEven(form, r, o, n, k, tf, scale);
      return binomial ? K.colEvenBinomial(r, o, n) : K.colEvenExact(r, o, n, k, ti);
    } else {
      if (!exactSums) return K.colEven3(form, r, o, n, k, tf, scale, half);
      return binomial ? K.colEvenBinomial3(r, o, n, half) : K.colEvenExact3(r, o, n, k, ti, half);
    }
  };
  RunLayerDownFrame<T, int32_t>(
      pSrc, srcStep, roi.height, k, tb, true,
      [&](const T* row, int32_t* buf, RowPhase) {
        auto rowEven = [&](const T* p, int32_t* R) { binomial ? K.rowEvenBinomial(p, R, W) : K.rowEven(p, R, W, a, ti); };
        if constexpr (C == 1) {
          rowEven(row, buf);
        } else if (!K.rowEven3(row, buf, half, W, a, ti, binomial)) {
          K.deinterleave3(row, planes, W, W);
          for (int c = 0; c < 3; ++c) rowEven(planes + c * W, buf + c * half);
        }
      },
      [&](int32_t* const* window, int64_t y) {
        // Three channels: the two source rows that enter next.
        if constexpr (C == 3)
          PrefetchSourceRows(pSrc, srcStep, y + a + 1, y + a + 3, roi.height, W * C * int64_t(sizeof(T)));
        T* d = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pDst) + y / 2 * int64_t(dstStep));
        // The vectors cover the positions in groups in every plane (the last plane has the
        // fewest); the rest go one sample at a time, each plane by its own group count.
        for (int64_t i = 0; i < k; ++i) rows[i] = window[i];
        for (int64_t m = groupValues(rows, d, groupCount(C - 1)); m < half; ++m)
          for (int64_t c = 0; c < C; ++c) {
            for (int64_t i = 0; i < k; ++i) vals[i] = window[i][c * half + m];
            d[m * C + c] = OutputPixel<T>(ColumnValue<T>(form, vals, k, m < groupCount(c), tb, scale, shift));
          }
      });
}

template <typename T>
using WorkOf = typename IntStage<T>::Work;

// The filter stage into the work image: every row and every sample, the rows of W pixels of
// C interleaved channels filtered as they are (neighbours C samples apart).
template <typename T, int C>
void FilterFullInt(const T* pSrc, int srcStep, WorkOf<T>* pWork, const RymPyramidLayerDownTables* tb, int workWidth,
                   RymSize32 roi, int k, int shift, const WorkRowSink<WorkOf<T>>* sink = nullptr) {
  const int64_t W = roi.width, a = k / 2, n = W * C;
  const float scale = PowTwoNeg_32f(shift);
  const IntStageKernels<T>& K = IntStageKernelsNow<T>();
  const IntForm form = k == 3 ? IntForm::kK3 : (k == 5 ? IntForm::kK5 : IntForm::kKN);
  const int64_t groups = n / 8 * 8;
  // Taps as int32 and f32, centre first, and one sample's window values, in the edge-strip
  // rows (k rows of at least 32 bytes each, one after another).
  int32_t* ti = static_cast<int32_t*>(tb->leftRows[0]);
  int32_t* vals = ti + (a + 1);
  float* tf = static_cast<float*>(tb->rightRows[0]);
  for (int64_t d = 0; d <= a; ++d) ti[d] = TapI(tb, d), tf[d] = TapF(tb, d);
  RunLayerDownFrame<T, int32_t>(
      pSrc, srcStep, roi.height, k, tb, false,
      [&](const T* row, int32_t* buf, RowPhase) {
        K.rowFull(row, buf, W, C, a, ti);
      },
      [&](int32_t* const* window, int64_t y) {
        if (sink && !sink->need(sink->ctx, y)) {
          sink->take(sink->ctx, y, nullptr);
          return;
        }
        WorkOf<T>* out = sink ? pWork : pWork + y * workWidth;
        const int32_t* const* b = window;
        for (int64_t j = K.colWork(form, b, out, groups, k, tf, scale); j < n; ++j) {
          for (int64_t i = 0; i < k; ++i) vals[i] = b[i][j];
          out[j] = WorkOf<T>(ColumnValue<T>(form, vals, k, j < groups, tb, scale, shift));
        }
        if (sink) sink->take(sink->ctx, y, out);
      });
}

}  // namespace

#define RYM_FILTER_INT(NAME, T, C)                                                                     \
  void NAME(const T* pSrc, int srcStep, WorkOf<T>* pWork, const RymPyramidLayerDownTables* pTables,      \
            int workWidth, RymSize32 roi, int kernelSize, int shift, int, int) {                        \
    FilterFullInt<T, C>(pSrc, srcStep, pWork, pTables, workWidth, roi, kernelSize, shift);              \
  }
RYM_FILTER_INT(LayerDownFilterK3_8u_C1R, uint8_t, 1)
RYM_FILTER_INT(LayerDownFilterK5_8u_C1R, uint8_t, 1)
RYM_FILTER_INT(LayerDownFilterKN_8u_C1R, uint8_t, 1)
RYM_FILTER_INT(LayerDownFilterK3_8u_C3R, uint8_t, 3)
RYM_FILTER_INT(LayerDownFilterK5_8u_C3R, uint8_t, 3)
RYM_FILTER_INT(LayerDownFilterKN_8u_C3R, uint8_t, 3)
RYM_FILTER_INT(LayerDownFilterK3_16u_C1R, uint16_t, 1)
RYM_FILTER_INT(LayerDownFilterK5_16u_C1R, uint16_t, 1)
RYM_FILTER_INT(LayerDownFilterKN_16u_C1R, uint16_t, 1)
RYM_FILTER_INT(LayerDownFilterK3_16u_C3R, uint16_t, 3)
RYM_FILTER_INT(LayerDownFilterK5_16u_C3R, uint16_t, 3)
RYM_FILTER_INT(LayerDownFilterKN_16u_C3R, uint16_t, 3)
#undef RYM_FILTER_INT

void LayerDownFilterRows(const uint8_t* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, RymSize32 roi, int k,
                         int16_t* rowBuf, const WorkRowSink<int16_t>& sink) {
  FilterFullInt<uint8_t, 1>(pSrc, srcStep, rowBuf, tb, 0, roi, k, IntStage<uint8_t>::kColShift, &sink);
}
void LayerDownFilterRows(const uint16_t* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, RymSize32 roi, int k,
                         int32_t* rowBuf, const WorkRowSink<int32_t>& sink) {
  FilterFullInt<uint16_t, 1>(pSrc, srcStep, rowBuf, tb, 0, roi, k, IntStage<uint16_t>::kColShift, &sink);
}

template <typename T, int C>
void LayerDownFilterDecimate(const T* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, void* work,
                             RymSize32 roi, int k, T* pDst, int dstStep, bool exactSums) {
  FilterDecimateInt<T, C>(pSrc, srcStep, tb, work, roi, k, pDst, dstStep, exactSums);
}
#define RYM_FILTER_DECIMATE_INT(T, C)                                                                        \
  template void LayerDownFilterDecimate<T, C>(const T*, int, const RymPyramidLayerDownTables*, void*, RymSize32, \
                                              int, T*, int, bool);
RYM_FILTER_DECIMATE_INT(uint8_t, 1)
RYM_FILTER_DECIMATE_INT(uint8_t, 3)
RYM_FILTER_DECIMATE_INT(uint16_t, 1)
RYM_FILTER_DECIMATE_INT(uint16_t, 3)
#undef RYM_FILTER_DECIMATE_INT

}  // namespace rym
