// The frame every statistics family shares: the four layouts, the call as one record, the
// row addressing (64-bit offsets) and the argument checks as data. A family states its check
// sequence per element type once; checks that a layout lacks (mask, channel of interest) are
// skipped for it, so one table serves all four layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "rymcv.h"

namespace rym::stats {

enum class Layout : uint8_t { kC1R, kC1MR, kC3CR, kC3CMR };

template <Layout L>
struct LayoutTraits {
  static constexpr int kChannels = (L == Layout::kC3CR || L == Layout::kC3CMR) ? 3 : 1;
  static constexpr bool kMasked = (L == Layout::kC1MR || L == Layout::kC3CMR);
};

// One statistics call: source, optional mask, region and channel of interest (1..3; 1 in the
// one-channel layouts).
struct StatCall {
  const void* src;
  int64_t srcStep;
  const uint8_t* mask;
  int64_t maskStep;
  RymSize32 roi;
  int coi;
};

enum class StatCheck : uint8_t {
  kNull,          // source, mask (masked layouts) or required result null: rymErrNullPointer
  kSize,          // width or height below 1: rymErrBadSize
  kSrcStep,       // source step below width x channels x element size: rymErrBadStep
  kMaskStep,      // (masked layouts) mask step below the width: rymErrBadStep
  kSrcMultiple,   // (16u, 32f) source step not a multiple of the element size: rymErrStepNotMultiple
  kChannel,       // (three-channel layouts) channel of interest outside 1..3: rymErrChannelOfInterest
};

// What the checks see: the call, its element size and layout, and the one result pointer the
// family requires (null when every result is optional).
struct StatCheckArgs {
  const StatCall& call;
  int elemBytes;
  int channels;
  bool masked;
  const void* requiredResult;
  bool resultRequired;
};

inline RymResult RunStatCheck(StatCheck check, const StatCheckArgs& a) {
  const StatCall& c = a.call;
  switch (check) {
    case StatCheck::kNull:
      RYM_RETURN_IF(!c.src, rymErrNullPointer);
      RYM_RETURN_IF(a.masked && !c.mask, rymErrNullPointer);
      RYM_RETURN_IF(a.resultRequired && !a.requiredResult, rymErrNullPointer);
      return rymOk;
    case StatCheck::kSize:
      RYM_RETURN_IF(c.roi.width < 1 || c.roi.height < 1, rymErrBadSize);
      return rymOk;
    case StatCheck::kSrcStep:
      // The minimum is formed in 64 bits: a 32-bit 12W that wraps must not pass.
      RYM_RETURN_IF(c.srcStep < int64_t(c.roi.width) * a.channels * a.elemBytes, rymErrBadStep);
      return rymOk;
    case StatCheck::kMaskStep:
      RYM_RETURN_IF(a.masked && c.maskStep < int64_t(c.roi.width), rymErrBadStep);
      return rymOk;
    case StatCheck::kSrcMultiple:
      RYM_RETURN_IF(a.elemBytes > 1 && c.srcStep % a.elemBytes != 0, rymErrStepNotMultiple);
      return rymOk;
    case StatCheck::kChannel:
      RYM_RETURN_IF(a.channels == 3 && (c.coi < 1 || c.coi > 3), rymErrChannelOfInterest);
      return rymOk;
  }
  return rymOk;
}

template <size_t N>
inline RymResult RunStatChecks(const StatCheck (&order)[N], const StatCheckArgs& a) {
  for (StatCheck c : order) RYM_RETURN_IF_ERROR(RunStatCheck(c, a));
  return rymOk;
}

// Row y of an image at `step` bytes a row; the offset is formed in 64 bits.
template <typename T>
inline const T* StatRow(const void* base, int64_t step, int64_t y) {
  return reinterpret_cast<const T*>(static_cast<const uint8_t*>(base) + y * step);
}

// The first element of row y seen through the call's channel of interest.
template <typename T, Layout L>
inline const T* SourceRow(const StatCall& c, int64_t y) {
  const T* row = StatRow<T>(c.src, c.srcStep, y);
  return LayoutTraits<L>::kChannels == 3 ? row + (c.coi - 1) : row;
}

inline const uint8_t* MaskRow(const StatCall& c, int64_t y) {
  return c.mask ? StatRow<uint8_t>(c.mask, c.maskStep, y) : nullptr;
}

}  // namespace rym::stats
