// Entry points of the bordered Gaussian filters: the checks in their documented order, the
// checks of the spec against the call, then the frame.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "common/border_code.h"
#include "common/checks.h"
#include "common/status.h"
#include "filter/gaussian/gaussian_engine.h"
#include "filter/gaussian/gaussian_layout.h"
#include "filter/gaussian/gaussian_members.h"
#include "filter/gaussian/gaussian_spec.h"
#include "rymcv.h"

namespace rym {
namespace {

// The image checks of every member, in their documented order.
constexpr ImageCheck kGaussianImageChecks[] = {ImageCheck::kNull, ImageCheck::kStepCoversRow,
                                               ImageCheck::kSize, ImageCheck::kStepMultiple};

// pBorderValue: the one value of a one-channel member (never null), or the caller's pointer
// to three values (null allowed unless the rule is the constant one).
template <typename T, int C>
RymResult GaussianBorder(const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi,
                         const T* pBorderValue, const RymFilterGaussianSpec* pSpec,
                         uint8_t* pBuffer) {
  using M = GaussianMember<T, C>;
  RYM_RETURN_IF(!pBuffer || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckImageCall(kGaussianImageChecks, kImageForm<T, C>, roi,
                                     {{pSrc, srcStep}, {pDst, dstStep}}));
  // The block must be one Init wrote, before any of its fields is trusted; then of the
  // right kind: the integer members take a spec of any integer type as it stands (its taps,
  // over 1 << shift), a 32f spec's taps are float blocks that only the 32f members read.
  const GaussianSpecHeader h = ReadGaussianHeader(pSpec);
  RYM_RETURN_IF(!IsGaussianSpecBlock(pSpec, h), rymErrBadSpec);
  RYM_RETURN_IF((h.elemType == rymElem32f) != M::kFloat, rymErrBadSpec);
  RYM_RETURN_IF(!IsPipelineBorderCode(h.borderType), rymErrBadBorder);
  RYM_RETURN_IF(h.kernelSize < 3 || h.kernelSize % 2 == 0, rymErrBadArgument);
  const bool constant = BorderRule(h.borderType) == rymBorderConstant;
  if constexpr (C == 3) {
    RYM_RETURN_IF(constant && !pBorderValue, rymErrNullPointer);
  }
  const int k = h.kernelSize;
  const auto* taps = reinterpret_cast<const typename M::Tap*>(
      GaussianTapAddress(pSpec, h.weightsOffset, h.elemType, k));
  if constexpr (std::is_same_v<typename M::Tap, int16_t>) {
    // A tap of 0x8000 (a 16-bit spec's weight of 1.0) means +1.0; the frame represents it by
    // halving every tap, so it needs the others even (Init never writes a 0x8000 tap beside a
    // non-zero one).
    if (std::find(taps, taps + k, int16_t(INT16_MIN)) != taps + k) {
      RYM_RETURN_IF(std::any_of(taps, taps + k, [](int16_t t) { return (t & 1) != 0; }),
                    rymErrBadSpec);
    }
  }

  // The pipeline areas, and a buffer whose size the query could report at all.
  int rowSize = 0, colSize = 0;
  int64_t bufferBytes = 0;
  RYM_RETURN_IF_ERROR(GaussianWorkSizes<M>(roi, k, &rowSize, &colSize, &bufferBytes));

  static constexpr T kZeros[3] = {};
  GaussianCall<M> call{pSrc, srcStep, pDst, dstStep, roi,
                       pBorderValue ? pBorderValue : kZeros,
                       taps, k, h.borderType, M::kFloat ? 0 : (1 << h.shift), pBuffer,
                       rowSize, colSize};
  return GaussianFrame<M>(call);
}

}  // namespace

// One line per exported member: element name, pixel type, channels.
#define RYM_GAUSSIAN_MEMBERS(X) \
  X(8u, uint8_t)                \
  X(16u, uint16_t)              \
  X(16s, int16_t)               \
  X(32f, float)

#define RYM_GAUSSIAN_EXPORTS(name, T)                                                         \
  extern "C" RYM_API RymResult rymiFilterGaussianBorder_##name##_C1R(                         \
      const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roiSize, T borderValue,     \
      const RymFilterGaussianSpec* pSpec, uint8_t* pBuffer) {                                 \
    return GaussianBorder<T, 1>(pSrc, srcStep, pDst, dstStep, roiSize, &borderValue, pSpec,   \
                                pBuffer);                                                     \
  }                                                                                           \
  extern "C" RYM_API RymResult rymiFilterGaussianBorder_##name##_C3R(                         \
      const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roiSize,                    \
      const T* pBorderValue, const RymFilterGaussianSpec* pSpec, uint8_t* pBuffer) {          \
    return GaussianBorder<T, 3>(pSrc, srcStep, pDst, dstStep, roiSize, pBorderValue, pSpec,   \
                                pBuffer);                                                     \
  }

RYM_GAUSSIAN_MEMBERS(RYM_GAUSSIAN_EXPORTS)

#undef RYM_GAUSSIAN_EXPORTS
#undef RYM_GAUSSIAN_MEMBERS

}  // namespace rym
