// Row pass with border (16s, 16u, 32f, one channel, kernel size 5), alone and followed by the
// column pass, against a memcpy of the destination image's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kK = 5;

template <typename T>
struct Setup {
  int w, h;
  std::vector<T> src, mid, dst;
  std::vector<T*> midRows;
  std::vector<uint8_t> rowBuf, colBuf;
  std::vector<T> taps;
  Setup(int w_, int h_) : w(w_), h(h_), src(size_t(w_) * (h_ + kK - 1)), mid(size_t(w_) * (h_ + kK - 1)),
                          dst(size_t(w_) * h_), taps{1, 4, 6, 4, 1} {
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(i * 7 % 251);
    for (int y = 0; y < h + kK - 1; ++y) midRows.push_back(mid.data() + size_t(y) * w);
    rowBuf.resize(1 << 16);
    colBuf.resize(size_t(w) * 64 + (1 << 16));
  }
};

RymResult Row(Setup<int16_t>& s, int rows) {
  return rymiFilterRowBorderPipeline_16s_C1R(s.src.data(), 2 * s.w, s.midRows.data(), {s.w, rows},
                                             s.taps.data(), kK, 2, rymBorderReplicate, 0, 16,
                                             s.rowBuf.data());
}
RymResult Row(Setup<uint16_t>& s, int rows) {
  return rymiFilterRowBorderPipeline_16u_C1R(s.src.data(), 2 * s.w, s.midRows.data(), {s.w, rows},
                                             s.taps.data(), kK, 2, rymBorderReplicate, 0, 16,
                                             s.rowBuf.data());
}
RymResult Row(Setup<float>& s, int rows) {
  return rymiFilterRowBorderPipeline_32f_C1R(s.src.data(), 4 * s.w, s.midRows.data(), {s.w, rows},
                                             s.taps.data(), kK, 2, rymBorderReplicate, 0.0f,
                                             s.rowBuf.data());
}
RymResult Col(Setup<int16_t>& s) {
  return rymiFilterColumnPipeline_16s_C1R(s.midRows.data(), s.dst.data(), 2 * s.w, {s.w, s.h},
                                          s.taps.data(), kK, 16, s.colBuf.data());
}
RymResult Col(Setup<uint16_t>& s) {
  return rymiFilterColumnPipeline_16u_C1R(s.midRows.data(), s.dst.data(), 2 * s.w, {s.w, s.h},
                                          s.taps.data(), kK, 16, s.colBuf.data());
}
RymResult Col(Setup<float>& s) {
  return rymiFilterColumnPipeline_32f_C1R(s.midRows.data(), s.dst.data(), 4 * s.w, {s.w, s.h},
                                          s.taps.data(), kK, s.colBuf.data());
}

template <typename T>
void Base(benchmark::State& st) {
  Setup<T> s(int(st.range(0)), int(st.range(1)));
  for (auto _ : st) {
    std::memcpy(s.dst.data(), s.mid.data(), s.dst.size() * sizeof(T));
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * s.w * s.h);
}
template <typename T>
void RowOnly(benchmark::State& st) {
  Setup<T> s(int(st.range(0)), int(st.range(1)));
  for (auto _ : st) {
    if (Row(s, s.h) != rymOk) st.SkipWithError("row pass failed");
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * s.w * s.h);
}
template <typename T>
void RowThenColumn(benchmark::State& st) {
  Setup<T> s(int(st.range(0)), int(st.range(1)));
  for (auto _ : st) {
    if (Row(s, s.h + kK - 1) != rymOk || Col(s) != rymOk) st.SkipWithError("pass failed");
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * s.w * s.h);
}

#define RYM_SIZES ->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)
BENCHMARK_TEMPLATE(Base, float)->Name("k5_32f/base") RYM_SIZES;
BENCHMARK_TEMPLATE(RowOnly, float)->Name("k5_32f/row") RYM_SIZES;
BENCHMARK_TEMPLATE(RowThenColumn, float)->Name("k5_32f/row+col") RYM_SIZES;
BENCHMARK_TEMPLATE(Base, int16_t)->Name("k5_16s/base") RYM_SIZES;
BENCHMARK_TEMPLATE(RowOnly, int16_t)->Name("k5_16s/row") RYM_SIZES;
BENCHMARK_TEMPLATE(RowThenColumn, int16_t)->Name("k5_16s/row+col") RYM_SIZES;
BENCHMARK_TEMPLATE(Base, uint16_t)->Name("k5_16u/base") RYM_SIZES;
BENCHMARK_TEMPLATE(RowOnly, uint16_t)->Name("k5_16u/row") RYM_SIZES;
BENCHMARK_TEMPLATE(RowThenColumn, uint16_t)->Name("k5_16u/row+col") RYM_SIZES;

}  // namespace

int main(int argc, char** argv) { return rymbench::RunWithRatios(argc, argv); }
