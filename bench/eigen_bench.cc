// Eigen analysis of the gradient covariance (8u source, Sobel 3x3 derivatives, 3x3 window,
// replicate rule) at 1920 x 1080 from the camera image, against the Harris response of the
// same derivatives and window in the same run: the smaller eigenvalue, and the six values of
// the eigen-decomposition.
#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "corners_calls.h"
#include "rymcv.h"

namespace {

using rymbench::corners::BM_Eigen;
using rymbench::corners::BM_Harris8u;

}  // namespace

// The Harris call is the base of both cases: the printed speed is Harris time / eigen time.
BENCHMARK(BM_Harris8u)->Name("MinEigen3x3/base/1920x1080");
BENCHMARK(BM_Eigen<false>)->Name("MinEigen3x3/ours/1920x1080");
BENCHMARK(BM_Harris8u)->Name("EigenValsVecs3x3/base/1920x1080");
BENCHMARK(BM_Eigen<true>)->Name("EigenValsVecs3x3/ours/1920x1080");
// Window 5 against window 3 of the same call: the 5x5 low-pass column pass.
BENCHMARK(BM_Eigen<false, 3>)->Name("MinEigenWindow5/base/1920x1080");
BENCHMARK(BM_Eigen<false, 5>)->Name("MinEigenWindow5/ours/1920x1080");

RYM_BENCH_MAIN()
