// Column passes of the separable pipeline (kernel size 5, one channel) against a memcpy of
// the destination image's bytes, at 640x480, 1920x1080 and 3840x2160; and the whole
// pipeline, the row pass over height + 4 rows then the column pass, for every type.
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "pipeline_calls.h"
#include "rymcv.h"

namespace {

// Index 3: rows 4 KiB apart for 16-bit elements (every row's line at one column in one L1
// set), timed for the exact 16-bit sums only.
const RymSize32 kSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}, {2048, 1080}};

// Holds what one column pass needs: height + k - 1 packed source rows, a table of pointers to
// them, the destination, a second image of the same size for the memcpy floor, and the work
// buffer. The table points into the storage of src, so src must not be resized once the
// constructor has run, and a copied Frame would still point at the original's rows.
template <typename TS, typename TD>
struct Frame {
  // The source has k - 1 extra rows so that the last output row still has k rows to read: 480
  // output rows with k = 5 need 484. The work buffer grows with width and kernel size; for width
  // 640 and k = 5 it is 36 * 648 + 160 + 256 = 23744 bytes.
  explicit Frame(RymSize32 s, int k)
      : roi(s), src(size_t(s.width) * (s.height + k - 1), TS(37)), dst(size_t(s.width) * s.height),
        copy(dst.size()), buffer(size_t(36 * (s.width + 8) + 32 * k + 256)) {
    for (int i = 0; i < s.height + k - 1; ++i) rows.push_back(src.data() + size_t(i) * s.width);
    // Replaces the constant fill with a pattern that repeats every 200 elements. Values stay
    // within 0 to 199, so they fit each element type used here, uint8_t included.
    for (size_t i = 0; i < src.size(); ++i) src[i] = TS(i * 7 % 200);
  }
  RymSize32 roi;
  std::vector<TS> src;
  std::vector<TD> dst, copy;
  std::vector<uint8_t> buffer;
  std::vector<const TS*> rows;
  // The library takes the distance between destination rows in bytes, so a 1920 pixel row of
  // int16_t gives 3840.
  int32_t step() const { return int32_t(roi.width * sizeof(TD)); }
};

// Builds the frame outside the timed loop and hands it to fn once an iteration. The frame is
// always sized for 5 taps, so a 3-tap case leaves the last two source rows unread.
template <typename TS, typename TD, typename Fn>
void RunPass(benchmark::State& state, Fn fn) {
  Frame<TS, TD> f(kSizes[state.range(0)], 5);
  for (auto _ : state) {
    fn(f);
    benchmark::DoNotOptimize(f.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * f.roi.width * f.roi.height);
}

template <typename TS, typename TD>
void RunCopy(benchmark::State& state) {
  Frame<TS, TD> f(kSizes[state.range(0)], 5);
  for (auto _ : state) {
    // dst.size() counts elements, hence the factor: 640x480 floats are 1228800 bytes. The source
    // type plays no part in this floor.
    std::memcpy(f.copy.data(), f.dst.data(), f.dst.size() * sizeof(TD));
    benchmark::DoNotOptimize(f.copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * f.roi.width * f.roi.height);
}

// These taps sum to 16, so dividing by 16 keeps a flat area at its value. The 3-tap case starts at
// the second element and uses 4, 6, 4, which sum to 14, its divisor.
const int16_t kTaps16[5] = {1, 4, 6, 4, 1};
const uint16_t kTaps16u[5] = {1, 4, 6, 4, 1};
// The same kernel already divided by 16, because the float pass takes no divisor.
const float kTaps32f[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};

// Defines and registers a timed function and its memcpy floor for one case. CALL is pasted into a
// lambda whose parameter is named f, so the expression passed in must refer to the frame by that
// name. The range 0 to 2 indexes kSizes and leaves out index 3, which is registered separately for
// the cases that want it.
#define RYM_COLUMN_CASE(kase, TS, TD, CALL)                                                  \
  void BM_##kase##_ours(benchmark::State& s) {                                              \
    RunPass<TS, TD>(s, [](Frame<TS, TD>& f) { CALL; });                                     \
  }                                                                                         \
  void BM_##kase##_base(benchmark::State& s) { RunCopy<TS, TD>(s); }                        \
  BENCHMARK(BM_##kase##_ours)->Name(#kase "/ours")->ArgName("size")->DenseRange(0, 2);      \
  BENCHMARK(BM_##kase##_base)->Name(#kase "/base")->ArgName("size")->DenseRange(0, 2);

RYM_COLUMN_CASE(col_16s8u_k5, int16_t, uint8_t,
                rymiFilterColumnPipeline_16s8u_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps16, 5,
                                                   16, f.buffer.data()))
RYM_COLUMN_CASE(col_16s8u_k3, int16_t, uint8_t,
                rymiFilterColumnPipeline_16s8u_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps16 + 1, 3,
                                                   14, f.buffer.data()))
RYM_COLUMN_CASE(col_16s_k5, int16_t, int16_t,
                rymiFilterColumnPipeline_16s_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps16, 5, 16,
                                                 f.buffer.data()))
RYM_COLUMN_CASE(col_16u_k5, uint16_t, uint16_t,
                rymiFilterColumnPipeline_16u_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps16u, 5, 16,
                                                 f.buffer.data()))
RYM_COLUMN_CASE(col_32f_k5, float, float,
                rymiFilterColumnPipeline_32f_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps32f, 5,
                                                 f.buffer.data()))
BENCHMARK(BM_col_16s_k5_ours)->Name("col_16s_k5/ours")->ArgName("size")->Arg(3);
// Reuses the name from the macro, so the extra size joins the same series and has a floor of its
// own size to compare with.
BENCHMARK(BM_col_16s_k5_base)->Name("col_16s_k5/base")->ArgName("size")->Arg(3);
BENCHMARK(BM_col_16u_k5_ours)->Name("col_16u_k5/ours")->ArgName("size")->Arg(3);
BENCHMARK(BM_col_16u_k5_base)->Name("col_16u_k5/base")->ArgName("size")->Arg(3);
// Gaussian-sized taps (sums of 4096 and 32768): the sums are not exact in single precision,
// so these time the float chains.
const int16_t kGauss8[5] = {221, 1000, 1654, 1000, 221};
// Each tap is eight times its counterpart in kGauss8, such as 221 * 8 = 1768, so the divisor must
// rise from 4096 to 32768 as well.
const int16_t kGauss16[5] = {1768, 8000, 13232, 8000, 1768};
const uint16_t kGauss16u[5] = {1768, 8000, 13232, 8000, 1768};
RYM_COLUMN_CASE(col_16s8u_k5_gauss, int16_t, uint8_t,
                rymiFilterColumnPipeline_16s8u_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kGauss8, 5,
                                                   4096, f.buffer.data()))
RYM_COLUMN_CASE(col_16s_k5_gauss, int16_t, int16_t,
                rymiFilterColumnPipeline_16s_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kGauss16, 5,
                                                 32768, f.buffer.data()))
RYM_COLUMN_CASE(col_16u_k5_gauss, uint16_t, uint16_t,
                rymiFilterColumnPipeline_16u_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kGauss16u, 5,
                                                 32768, f.buffer.data()))
RYM_COLUMN_CASE(col_low16s_k5, int16_t, int16_t,
                rymiFilterColumnPipeline_Low_16s_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps16, 5,
                                                     16, f.buffer.data()))
RYM_COLUMN_CASE(col_low16s_k5_odd, int16_t, int16_t,
                rymiFilterColumnPipeline_Low_16s_C1R(f.rows.data(), f.dst.data(), f.step(), f.roi, kTaps16, 5,
                                                     15, f.buffer.data()))

// ---- Row pass then column pass -----------------------------------------------------------
// A source of height + 4 rows is filtered by the row pass into height + 4 intermediate rows,
// which the column pass turns into the height rows of the destination (pipeline_calls.h).
using namespace rymbench::pipeline;

// Wraps the shared loop so that a case names only its pipeline type. The call is qualified because
// this function has the same name as the one it forwards to. The false argument selects the
// computed source pattern over the camera image.
template <typename P, typename Fn>
void RunPipeline(benchmark::State& state, Fn fn) {
  P p(kSizes[state.range(0)], 5, false);
  rymbench::pipeline::RunPipeline(state, p, fn);
}

// Copies destination elements only, so an 8-bit pipeline is held against one byte a pixel even
// though its intermediate rows are 16-bit.
template <typename P>
void RunPipelineCopy(benchmark::State& state) {
  P p(kSizes[state.range(0)], 5, false);
  for (auto _ : state) {
    std::memcpy(p.copy.data(), p.dst.data(), p.dst.size() * sizeof(p.dst[0]));
    benchmark::DoNotOptimize(p.copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * p.roi.width * p.roi.height);
}

// impl "row" times the row pass alone, "row+col" the whole pipeline.
#define RYM_PIPELINE_CASE(kase, P, ROW, COL)                                                 \
  void BM_##kase##_row(benchmark::State& s) {                                               \
    RunPipeline<P>(s, [](P& p) { return (ROW) == rymOk; });                                 \
  }                                                                                         \
  void BM_##kase##_both(benchmark::State& s) {                                              \
    RunPipeline<P>(s, [](P& p) { return (ROW) == rymOk && (COL) == rymOk; });               \
  }                                                                                         \
  void BM_##kase##_base(benchmark::State& s) { RunPipelineCopy<P>(s); }                     \
  BENCHMARK(BM_##kase##_row)->Name(#kase "/row")->ArgName("size")->DenseRange(0, 2);        \
  BENCHMARK(BM_##kase##_both)->Name(#kase "/row+col")->ArgName("size")->DenseRange(0, 2);   \
  BENCHMARK(BM_##kase##_base)->Name(#kase "/base")->ArgName("size")->DenseRange(0, 2);

// Both passes of a case use the same taps. The integer passes each divide by 16, which together
// undo the combined gain of 16 * 16 = 256, while the float taps already sum to 1. In the row+col
// form the column pass runs only if the row pass returned rymOk; a failure of either ends the case
// with an error.
RYM_PIPELINE_CASE(pipe_32f_k5, Pipe32f, RowPass(p, kTaps32f, 5), ColumnPass(p, kTaps32f, 5))
RYM_PIPELINE_CASE(pipe_16s_k5, Pipe16s, RowPass(p, kTaps16, 5, 16), ColumnPass(p, kTaps16, 5, 16))
RYM_PIPELINE_CASE(pipe_16u_k5, Pipe16u, RowPass(p, kTaps16u, 5, 16), ColumnPass(p, kTaps16u, 5, 16))
RYM_PIPELINE_CASE(pipe_8u_k5, Pipe8u, RowPass(p, kTaps16, 5, 16), ColumnPass(p, kTaps16, 5, 16))
RYM_PIPELINE_CASE(pipe_low16s_k5, Pipe16s, RowPassLow(p, kTaps16, 5, 16), ColumnPassLow(p, kTaps16, 5, 16))

}  // namespace

RYM_BENCH_MAIN()
