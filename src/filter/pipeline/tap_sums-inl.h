// Tap sums of the integer row kernels, whose lanes add exactly or wrap, so that one loop
// serves every fixed and run-time kernel size; compiled once per target.
#if defined(RYM_FILTER_PIPELINE_TAP_SUMS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_TAP_SUMS_INL_H_
#undef RYM_FILTER_PIPELINE_TAP_SUMS_INL_H_
#else
#define RYM_FILTER_PIPELINE_TAP_SUMS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// sum over j < K of tap(j) * load(j), lane by lane (integer lanes, so in any order; kK = K
// when fixed, 0 for any K).
template <size_t kK, class Tap, class Load>
HWY_INLINE auto IntTapSum(size_t K, const Tap& tap, const Load& load) {
  const size_t k = kK ? kK : K;
  auto acc = hn::Mul(tap(0), load(0));
  for (size_t j = 1; j < k; ++j) acc = hn::Add(acc, hn::Mul(tap(j), load(j)));
  return acc;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
