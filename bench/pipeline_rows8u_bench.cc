// The 8u16s row pass (alone, and followed by the 16s8u column pass) and the low-precision
// 16s row pass, kernel 1 4 6 4 1 with divisor 16 (and the 8u16s row pass with Gaussian
// weights over 4096), against a memcpy of the destination image's bytes, at 640x480,
// 1920x1080 and 3840x2160.
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

// Times fixed-size row and column filter passes against a plain memcpy, so a filter's cost can be
// read beside that of writing the result. A frame object owns the source, the 16-bit middle rows,
// the final image and one scratch buffer, and a macro turns each filter call into a pair of
// registered cases that build such a frame and loop over it. The row pass writes through a table
// of row pointers, and the column pass reads the same rows through a const table, so the row pass
// has to run first. The camera cases do the same on a photo, with queried buffer sizes and checked
// results.
const RymSize32 kSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};
// The taps add up to 16, the divisor passed with them, so a flat area keeps its value: for pixels
// of 100, (100 + 400 + 600 + 400 + 100) / 16 = 100.
const int16_t kTaps[5] = {1, 4, 6, 4, 1};
// Fixed-point Gaussian weights (sigma 1) summing to 4096, as the bordered Gaussian filter
// passes them with its divisor 4096.
const int16_t kGaussTaps[5] = {276, 1050, 1444, 1050, 276};

// A source of height + 4 rows, its row-pass output and the final image.
template <typename TS, typename TD>
struct Frame {
  // The members are initialized in the order they are declared, so dst must stay ahead of copy,
  // whose size comes from dst.size(). The four extra rows are those a five-tap column pass needs
  // beyond the image height: output row y uses rows y to y + 4, so the last one, height - 1,
  // reaches row height + 3.
  explicit Frame(RymSize32 s, int channels)
      : roi(s), c(channels), src(size_t(s.width) * c * (s.height + 4)),
        mid(size_t(s.width) * c * (s.height + 4)), dst(size_t(s.width) * c * s.height),
        copy(dst.size()), buffer(size_t(64 * (s.width + 8) * c + 4096)) {
    // The pattern stays within 0 to 199 and so fits uint8_t as well as int16_t. It climbs by 7 and
    // wraps: index 28 gives 196 and index 29 gives 203 % 200 = 3.
    for (size_t i = 0; i < src.size(); ++i) src[i] = TS(i * 7 % 200);
    for (int y = 0; y < s.height + 4; ++y) {
      // The table holds raw addresses inside mid, so mid must not be resized after this loop, and
      // a copied Frame would still point into the rows of the first one.
      rows.push_back(mid.data() + size_t(y) * s.width * c);
      crows.push_back(rows.back());
    }
  }
  RymSize32 roi;
  int c;
  std::vector<TS> src;
  std::vector<int16_t> mid;
  std::vector<TD> dst, copy;
  std::vector<uint8_t> buffer;
  std::vector<int16_t*> rows;
  // Holds the same addresses as rows. The second table exists because C++ does not convert
  // int16_t** to const int16_t** implicitly.
  std::vector<const int16_t*> crows;
  // The size for a row pass that feeds the column pass: 640x480 becomes 640x484. Cases that run
  // the row pass alone use roi and leave the last four middle rows untouched.
  RymSize32 tall() const { return {roi.width, roi.height + 4}; }
};

template <typename TS, typename TD, typename Fn>
void RunPass(benchmark::State& state, int channels, Fn fn) {
  // The benchmark argument is an index into kSizes, not a width, so it must stay between 0 and 2.
  Frame<TS, TD> f(kSizes[state.range(0)], channels);
  for (auto _ : state) {
    fn(f);
    // Handing out the pointers makes the buffers visible to the outside as far as the compiler
    // knows, and ClobberMemory then forces the writes to them to be treated as used. Both are
    // needed to keep the work in the loop.
    benchmark::DoNotOptimize(f.mid.data());
    benchmark::DoNotOptimize(f.dst.data());
    benchmark::ClobberMemory();
  }
  // Counts destination pixels, not channel values and not the four extra rows, so the rates of a
  // filter case and its copy case refer to the same amount of output.
  state.SetItemsProcessed(int64_t(state.iterations()) * f.roi.width * f.roi.height);
}

template <typename TS, typename TD>
void RunCopy(benchmark::State& state, int channels) {
  Frame<TS, TD> f(kSizes[state.range(0)], channels);
  for (auto _ : state) {
    // The byte count follows the destination type and channels: at 640x480 it is 307200 for one 8u
    // channel and 1843200 for three 16s channels.
    std::memcpy(f.copy.data(), f.dst.data(), f.dst.size() * sizeof(TD));
    benchmark::DoNotOptimize(f.copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * f.roi.width * f.roi.height);
}

// CALL is pasted into a lambda whose frame is named f, so each case must use that name. Braces do
// not shield commas from the preprocessor, so a block passed as CALL may have commas only inside
// parentheses. Source steps in the calls are in bytes: width for one 8u channel, 3 * width for
// three, and 2 * width for 16s.
#define RYM_ROWS8U_CASE(kase, TS, TD, C, CALL)                                               \
  void BM_##kase##_ours(benchmark::State& s) {                                              \
    RunPass<TS, TD>(s, C, [](Frame<TS, TD>& f) { CALL; });                                  \
  }                                                                                         \
  void BM_##kase##_base(benchmark::State& s) { RunCopy<TS, TD>(s, C); }                     \
  BENCHMARK(BM_##kase##_ours)->Name(#kase "/ours")->ArgName("size")->DenseRange(0, 2);      \
  BENCHMARK(BM_##kase##_base)->Name(#kase "/base")->ArgName("size")->DenseRange(0, 2);

// Row pass into height + 4 rows, then the column pass into the 8u image.
RYM_ROWS8U_CASE(row8u16s_col16s8u_k5, uint8_t, uint8_t, 1, {
  rymiFilterRowBorderPipeline_8u16s_C1R(f.src.data(), f.roi.width, f.rows.data(), f.tall(), kTaps,
                                        5, 2, 1, 0, 16, f.buffer.data());
  rymiFilterColumnPipeline_16s8u_C1R(f.crows.data(), f.dst.data(), f.roi.width, f.roi, kTaps, 5,
                                     16, f.buffer.data());
})
RYM_ROWS8U_CASE(row8u16s_k5, uint8_t, int16_t, 1,
                rymiFilterRowBorderPipeline_8u16s_C1R(f.src.data(), f.roi.width, f.rows.data(),
                                                      f.roi, kTaps, 5, 2, 1, 0, 16,
                                                      f.buffer.data()))
RYM_ROWS8U_CASE(row8u16s_k5_c3, uint8_t, int16_t, 3,
                rymiFilterRowBorderPipeline_8u16s_C3R(f.src.data(), 3 * f.roi.width,
                                                      f.rows.data(), f.roi, kTaps, 5, 2, 1,
                                                      (const uint8_t*)"\0\0\0", 16,
                                                      f.buffer.data()))
RYM_ROWS8U_CASE(row8u16s_gauss_k5, uint8_t, int16_t, 1,
                rymiFilterRowBorderPipeline_8u16s_C1R(f.src.data(), f.roi.width, f.rows.data(),
                                                      f.roi, kGaussTaps, 5, 2, 3, 0, 4096,
                                                      f.buffer.data()))
RYM_ROWS8U_CASE(row8u16s_gauss_k5_c3, uint8_t, int16_t, 3,
                rymiFilterRowBorderPipeline_8u16s_C3R(f.src.data(), 3 * f.roi.width,
                                                      f.rows.data(), f.roi, kGaussTaps, 5, 2, 3,
                                                      (const uint8_t*)"\0\0\0", 4096,
                                                      f.buffer.data()))
RYM_ROWS8U_CASE(row_low16s_k5, int16_t, int16_t, 1,
                rymiFilterRowBorderPipeline_Low_16s_C1R(f.src.data(), 2 * f.roi.width,
                                                        f.rows.data(), f.roi, kTaps, 5, 2, 1, 0,
                                                        16, f.buffer.data()))
RYM_ROWS8U_CASE(row_low16s_k5_mirror, int16_t, int16_t, 1,
                rymiFilterRowBorderPipeline_Low_16s_C1R(f.src.data(), 2 * f.roi.width,
                                                        f.rows.data(), f.roi, kTaps, 5, 2, 3, 0,
                                                        16, f.buffer.data()))

// The whole pipeline on the camera image against the bordered Gaussian filter of the same
// kernel size ("base"): the row pass over the image scaled to 1920 x 1084 into 1084 rows, the
// column pass into 1920 x 1080, both with the Gaussian's fixed-point taps over 4096 (and with
// 1 4 6 4 1 over 16); the filter on the image scaled to 1920 x 1080, replicate rule.
constexpr int kCamW = 1920, kCamH = 1080;

template <bool kGaussWeights>
void BM_CameraPipeline(benchmark::State& state) {
  // Taps and divisor are chosen by the same flag and must change together, since each divisor is
  // the sum of its taps.
  const int16_t* taps = kGaussWeights ? kGaussTaps : kTaps;
  const int divisor = kGaussWeights ? 4096 : 16;
  const std::vector<uint8_t> src = rymbench::CameraImage(kCamW, kCamH + 4, rymbench::Resample::kBilinear);
  std::vector<int16_t> mid(size_t(kCamW) * (kCamH + 4));
  std::vector<uint8_t> dst(size_t(kCamW) * kCamH);
  std::vector<int16_t*> rows;
  for (int y = 0; y < kCamH + 4; ++y) rows.push_back(mid.data() + size_t(y) * kCamW);
  const std::vector<const int16_t*> crows(rows.begin(), rows.end());
  int rowBytes = 0, colBytes = 0;
  rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R({kCamW, kCamH + 4}, 5, &rowBytes);
  rymiFilterColumnPipelineGetBufferSize_16s8u_C1R({kCamW, kCamH}, 5, &colBytes);
  // The two passes run one after the other and share this scratch memory, so it takes the larger
  // of the two queried sizes.
  std::vector<uint8_t> buffer(size_t(rowBytes > colBytes ? rowBytes : colBytes));
  for (auto _ : state) {
    // The || makes the column pass run only after the row pass has returned rymOk, so it does not
    // read middle rows from a failed call.
    if (rymiFilterRowBorderPipeline_8u16s_C1R(src.data(), kCamW, rows.data(), {kCamW, kCamH + 4}, taps, 5, 2,
                                              rymBorderReplicate, 0, divisor, buffer.data()) != rymOk ||
        rymiFilterColumnPipeline_16s8u_C1R(crows.data(), dst.data(), kCamW, {kCamW, kCamH}, taps, 5, divisor,
                                           buffer.data()) != rymOk)
      state.SkipWithError("pipeline failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCamW * kCamH);
}

void BM_CameraGaussian(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kCamW, kCamH, rymbench::Resample::kBilinear);
  std::vector<uint8_t> dst(src.size());
  int specBytes = 0, bufBytes = 0;
  rymiFilterGaussianGetBufferSize({kCamW, kCamH}, 5, rymElem8u, 1, &specBytes, &bufBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes)), buffer(static_cast<size_t>(bufBytes));
  // The spec lives in the raw bytes of spec, so that vector must keep its storage for as long as
  // sp is used.
  auto* sp = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
  // Initialization stays outside the timed loop; the iterations measure only the filter call,
  // which reuses the spec and the scratch buffer.
  rymiFilterGaussianInit({kCamW, kCamH}, 5, 1.0f, rymBorderReplicate, rymElem8u, 1, sp, buffer.data());
  for (auto _ : state) {
    if (rymiFilterGaussianBorder_8u_C1R(src.data(), kCamW, dst.data(), kCamW, {kCamW, kCamH}, 0, sp,
                                        buffer.data()) != rymOk)
      state.SkipWithError("filter failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCamW * kCamH);
}

BENCHMARK(BM_CameraGaussian)->Name("pipeline8u_k5/base/camera1920x1080");
BENCHMARK(BM_CameraPipeline<true>)->Name("pipeline8u_k5/row+col/camera1920x1080");
BENCHMARK(BM_CameraPipeline<false>)->Name("pipeline8u_k5/row+col_1-4-6-4-1/camera1920x1080");

}  // namespace

RYM_BENCH_MAIN();
