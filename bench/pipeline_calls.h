// The calls of the row-then-column pipeline benches (pipeline_columns_bench.cc,
// pipeline_targets_bench.cc): a frame of a K-tap pipeline, the row and column pass of each
// form over it (replicate border, anchor K / 2), and the timed loop of a case.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "rymcv.h"

namespace rymbench::pipeline {

// A source of height + K - 1 rows (the camera photo, or i * 7 % 200), filtered by the row pass
// into height + K - 1 intermediate rows (TM), which the column pass turns into the height rows
// of the destination (TD); `copy` takes the destination's bytes for the floor of a case.
template <typename TS, typename TM, typename TD>
struct Pipeline {
  Pipeline(RymSize32 s, int k, bool camera)
      : K(k), roi(s), tall{s.width, s.height + k - 1}, src(size_t(s.width) * (s.height + k - 1)),
        mid(src.size()), dst(size_t(s.width) * s.height), copy(dst.size()), rowBuffer(1 << 16),
        colBuffer(size_t(64) * (s.width + 8) + (1 << 12)) {
    if (camera) {
      const std::vector<uint8_t> cam = CameraImage(s.width, tall.height);
      src.assign(cam.begin(), cam.end());
    } else {
      for (size_t i = 0; i < src.size(); ++i) src[i] = TS(i * 7 % 200);
    }
    for (int y = 0; y < tall.height; ++y) {
      rows.push_back(mid.data() + size_t(y) * s.width);
      crows.push_back(rows.back());
    }
  }
  int K;
  RymSize32 roi, tall;
  std::vector<TS> src;
  std::vector<TM> mid;
  std::vector<TD> dst, copy;
  std::vector<uint8_t> rowBuffer, colBuffer;
  std::vector<TM*> rows;
  std::vector<const TM*> crows;
  int srcStep() const { return int(roi.width * sizeof(TS)); }
  int dstStep() const { return int(roi.width * sizeof(TD)); }
};

using Pipe32f = Pipeline<float, float, float>;
using Pipe16s = Pipeline<int16_t, int16_t, int16_t>;
using Pipe16u = Pipeline<uint16_t, uint16_t, uint16_t>;
using Pipe8u = Pipeline<uint8_t, int16_t, uint8_t>;
using Pipe8u16s = Pipeline<uint8_t, int16_t, int16_t>;

// The row passes; the integer ones with a divisor.
inline RymResult RowPass(Pipe32f& p, const float* taps, int k) {
  return rymiFilterRowBorderPipeline_32f_C1R(p.src.data(), p.srcStep(), p.rows.data(), p.tall, taps, k, k / 2,
                                             rymBorderReplicate, 0.0f, p.rowBuffer.data());
}
inline RymResult RowPass(Pipe16s& p, const int16_t* taps, int k, int divisor) {
  return rymiFilterRowBorderPipeline_16s_C1R(p.src.data(), p.srcStep(), p.rows.data(), p.tall, taps, k, k / 2,
                                             rymBorderReplicate, 0, divisor, p.rowBuffer.data());
}
inline RymResult RowPassLow(Pipe16s& p, const int16_t* taps, int k, int divisor) {
  return rymiFilterRowBorderPipeline_Low_16s_C1R(p.src.data(), p.srcStep(), p.rows.data(), p.tall, taps, k,
                                                 k / 2, rymBorderReplicate, 0, divisor, p.rowBuffer.data());
}
inline RymResult RowPass(Pipe16u& p, const uint16_t* taps, int k, int divisor) {
  return rymiFilterRowBorderPipeline_16u_C1R(p.src.data(), p.srcStep(), p.rows.data(), p.tall, taps, k, k / 2,
                                             rymBorderReplicate, 0, divisor, p.rowBuffer.data());
}
template <typename TD>
RymResult RowPass(Pipeline<uint8_t, int16_t, TD>& p, const int16_t* taps, int k, int divisor) {
  return rymiFilterRowBorderPipeline_8u16s_C1R(p.src.data(), p.srcStep(), p.rows.data(), p.tall, taps, k, k / 2,
                                               rymBorderReplicate, 0, divisor, p.rowBuffer.data());
}

// The column passes.
inline RymResult ColumnPass(Pipe32f& p, const float* taps, int k) {
  return rymiFilterColumnPipeline_32f_C1R(p.crows.data(), p.dst.data(), p.dstStep(), p.roi, taps, k,
                                          p.colBuffer.data());
}
template <typename TS>
RymResult ColumnPass(Pipeline<TS, int16_t, int16_t>& p, const int16_t* taps, int k, int divisor) {
  return rymiFilterColumnPipeline_16s_C1R(p.crows.data(), p.dst.data(), p.dstStep(), p.roi, taps, k, divisor,
                                          p.colBuffer.data());
}
inline RymResult ColumnPassLow(Pipe16s& p, const int16_t* taps, int k, int divisor) {
  return rymiFilterColumnPipeline_Low_16s_C1R(p.crows.data(), p.dst.data(), p.dstStep(), p.roi, taps, k, divisor,
                                              p.colBuffer.data());
}
inline RymResult ColumnPass(Pipe16u& p, const uint16_t* taps, int k, int divisor) {
  return rymiFilterColumnPipeline_16u_C1R(p.crows.data(), p.dst.data(), p.dstStep(), p.roi, taps, k, divisor,
                                          p.colBuffer.data());
}
inline RymResult ColumnPass(Pipe8u& p, const int16_t* taps, int k, int divisor) {
  return rymiFilterColumnPipeline_16s8u_C1R(p.crows.data(), p.dst.data(), p.dstStep(), p.roi, taps, k, divisor,
                                            p.colBuffer.data());
}

// Runs fn(p) (true when every pass succeeded) once an iteration.
template <typename P, typename Fn>
void RunPipeline(benchmark::State& state, P& p, Fn fn) {
  for (auto _ : state) {
    if (!fn(p)) {
      state.SkipWithError("pass failed");
      break;
    }
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * p.roi.width * p.roi.height);
}

}  // namespace rymbench::pipeline
