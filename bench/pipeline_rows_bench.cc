// Row pass with border (16s, 16u, 32f, one channel, kernel size 5), alone and followed by the
// column pass, against a memcpy of the destination image's bytes; and the row pass alone with
// Gaussian-like taps (large 16-bit taps over a power-of-two divisor), one and three channels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "bench_ratio.h"
#include "rymcv.h"

namespace {

// Measures five-tap row filtering, with and without a following column pass, for three element
// types, each beside a memcpy of equal output size. One fixture keeps a middle image with extra
// rows for the two-pass cases, and overloads chosen by its element type pick the matching library
// call. A second fixture runs only the row pass, with normalized Gaussian-like weights and one or
// three channels. Buffers are allocated and filled before timing starts, and a result other than
// rymOk marks the case as failed.
constexpr int kK = 5;

// Image data and scratch memory for one size. src and mid have h + kK - 1 rows, 484 for a height
// of 480, because the column pass takes kK middle rows for each output row. midRows points into
// mid, so mid must keep its storage and the object should not be copied.
template <typename T>
struct Setup {
  int w, h;
  std::vector<T> src, mid, dst;
  std::vector<T*> midRows;
  std::vector<uint8_t> rowBuf, colBuf;
  std::vector<T> taps;
  Setup(int w_, int h_) : w(w_), h(h_), src(size_t(w_) * (h_ + kK - 1)), mid(size_t(w_) * (h_ + kK - 1)),
                          dst(size_t(w_) * h_), taps{1, 4, 6, 4, 1} {
    // Values run from 0 to 250, so they fit each element type used here.
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(i * 7 % 251);
    for (int y = 0; y < h + kK - 1; ++y) midRows.push_back(mid.data() + size_t(y) * w);
    rowBuf.resize(1 << 16);
    // Column scratch grows with the width, while row scratch is a fixed 65536 bytes. For a width
    // of 3840 this gives 245760 + 65536 = 311296 bytes. A larger size or kernel needs both figures
    // checked again.
    colBuf.resize(size_t(w) * 64 + (1 << 16));
  }
};

// The caller picks the row count: s.h for the row pass alone, s.h + kK - 1 when a column pass
// follows. More than that would run past midRows. The source step is in bytes, hence 2 * s.w.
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
// The float call takes no divisor, so the taps scale the image by their sum of 16. A flat 100
// becomes 1600 here and 25600 after the float column pass, where the integer versions divide by 16
// in each pass and stay at 100.
RymResult Row(Setup<float>& s, int rows) {
  return rymiFilterRowBorderPipeline_32f_C1R(s.src.data(), 4 * s.w, s.midRows.data(), {s.w, rows},
                                             s.taps.data(), kK, 2, rymBorderReplicate, 0.0f,
                                             s.rowBuf.data());
}
// Needs a preceding Row call over s.h + kK - 1 rows; otherwise the last output rows are built from
// middle rows that were not filled.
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
    // mid is longer than dst by four rows, so the length is taken from dst. This is also the
    // number of bytes that the row pass alone writes.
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
    // Row must come first because Col reads what it leaves in mid. The || skips Col when Row
    // fails.
    if (Row(s, s.h + kK - 1) != rymOk || Col(s) != rymOk) st.SkipWithError("pass failed");
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * s.w * s.h);
}

// Gaussian-like five taps: 16-bit taps summing to 32768 (divisor 32768), or their float form.
template <typename T>
struct GaussRows {
  int w, h, C;
  std::vector<T> src, dst;
  std::vector<T*> rows;
  std::vector<uint8_t> buf;
  std::vector<T> taps;
  GaussRows(int w_, int h_, int C_) : w(w_), h(h_), C(C_), src(size_t(w_) * h_ * C_),
                                      dst(size_t(w_) * h_ * C_), buf(1 << 16) {
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(i * 7 % 251);
    for (int y = 0; y < h; ++y) rows.push_back(dst.data() + size_t(y) * w * C);
    // Both sets describe nearly the same curve: 1747 / 32768 is about 0.0533 and 13644 / 32768
    // about 0.4164. The float taps sum to 1 because that call has no divisor. The integer taps
    // each fit int16_t, though their sum of 32768 does not.
    if constexpr (std::is_same_v<T, float>) {
      taps = {0.0533f, 0.2385f, 0.4164f, 0.2385f, 0.0533f};
    } else {
      taps = {1747, 7815, 13644, 7815, 1747};
    }
  }
  RymResult Run() {
    // Step in bytes: three 16-bit channels at a width of 640 give 2 * 640 * 3 = 3840.
    const int st = int(sizeof(T)) * w * C;
    const T b[3] = {0, 0, 0};
    const RymSize32 roi{w, h};
    // The branch is picked at compile time because each library function accepts just its own
    // element type; a plain if would not compile. C is a run-time value, so both channel forms are
    // built for each type. The one-channel form takes its border value as a number, the
    // three-channel form as a pointer to three.
    if constexpr (std::is_same_v<T, int16_t>) {
      return C == 1 ? rymiFilterRowBorderPipeline_16s_C1R(src.data(), st, rows.data(), roi, taps.data(), kK, 2,
                                                          rymBorderReplicate, 0, 32768, buf.data())
                    : rymiFilterRowBorderPipeline_16s_C3R(src.data(), st, rows.data(), roi, taps.data(), kK, 2,
                                                          rymBorderReplicate, b, 32768, buf.data());
    } else if constexpr (std::is_same_v<T, uint16_t>) {
      return C == 1 ? rymiFilterRowBorderPipeline_16u_C1R(src.data(), st, rows.data(), roi, taps.data(), kK, 2,
                                                          rymBorderReplicate, 0, 32768, buf.data())
                    : rymiFilterRowBorderPipeline_16u_C3R(src.data(), st, rows.data(), roi, taps.data(), kK, 2,
                                                          rymBorderReplicate, b, 32768, buf.data());
    } else {
      return C == 1 ? rymiFilterRowBorderPipeline_32f_C1R(src.data(), st, rows.data(), roi, taps.data(), kK, 2,
                                                          rymBorderReplicate, 0.0f, buf.data())
                    : rymiFilterRowBorderPipeline_32f_C3R(src.data(), st, rows.data(), roi, taps.data(), kK, 2,
                                                          rymBorderReplicate, b, buf.data());
    }
  }
};

template <typename T, int C>
void GaussBase(benchmark::State& st) {
  GaussRows<T> s(int(st.range(0)), int(st.range(1)), C);
  for (auto _ : st) {
    std::memcpy(s.dst.data(), s.src.data(), s.dst.size() * sizeof(T));
    benchmark::ClobberMemory();
  }
  // Counts pixels, so a three-channel case moves three times the values per item of a one-channel
  // case.
  st.SetItemsProcessed(int64_t(st.iterations()) * s.w * s.h);
}
template <typename T, int C>
void GaussRow(benchmark::State& st) {
  GaussRows<T> s(int(st.range(0)), int(st.range(1)), C);
  for (auto _ : st) {
    if (s.Run() != rymOk) st.SkipWithError("row pass failed");
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * s.w * s.h);
}

// Begins with an arrow so it can be appended to a registration. Each Args pair arrives as
// range(0), the width, and range(1), the height.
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

// The name must be a string literal, because it is joined to its neighbours at compile time:
// "32f_C1" gives "g5_32f_C1/base" and "g5_32f_C1/row".
#define RYM_GAUSS(T, C, name)                                                    \
  BENCHMARK_TEMPLATE(GaussBase, T, C)->Name("g5_" name "/base") RYM_SIZES;       \
  BENCHMARK_TEMPLATE(GaussRow, T, C)->Name("g5_" name "/row") RYM_SIZES;
RYM_GAUSS(float, 1, "32f_C1")
RYM_GAUSS(float, 3, "32f_C3")
RYM_GAUSS(int16_t, 1, "16s_C1")
RYM_GAUSS(int16_t, 3, "16s_C3")
RYM_GAUSS(uint16_t, 1, "16u_C1")
RYM_GAUSS(uint16_t, 3, "16u_C3")
#undef RYM_GAUSS

}  // namespace

int main(int argc, char** argv) { return rymbench::RunWithRatios(argc, argv); }
