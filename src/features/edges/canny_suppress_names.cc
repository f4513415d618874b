// The twelve named suppression kernels of one row, in their stack-pushing form: the map bytes
// of every group holding a magnitude are rewritten (128 for a candidate, 0 otherwise), each
// strong candidate is pushed as a (row, column) pair and gets 255 in the destination row.
// They run on the row suppression the detectors use (which marks strong candidates in the map
// and leaves the trace to hysteresis) and turn its marks into pushes.
#include <cstdint>
#include <cstring>

#include "features/edges/canny.h"
#include "features/edges/canny_suppress_names.h"

namespace rym {
namespace {

template <typename D, typename M, typename S, typename T>
void SuppressPushing(const D* dx, const D* dy, const M* mag, const M* above, const M* below, uint8_t* map, S* stack,
                     int32_t* count, const T* highVec, uint8_t* dst, int64_t extent, int64_t row) {
  constexpr bool k16s = sizeof(D) == 2;
  // Columns covered: 16s groups of 4 while the start is at most extent (= W - 4); 32f the whole
  // row (groups of 4 from W = 8 on, then single columns).
  const int64_t width = k16s ? extent + 4 : extent;
  const int64_t grouped = k16s ? (extent / 4 + 1) * 4 : (width >= 8 ? (width - 4) / 4 * 4 + 4 : 0);
  const int64_t end = k16s ? grouped : width;
  // Calls f(x, n, lit) for each group of n columns in [c0, c1), lit when it holds a magnitude.
  const auto eachGroup = [&](int64_t c0, int64_t c1, const auto& f) {
    for (int64_t x = c0; x < c1;) {
      const int64_t n = x < grouped ? 4 : 1;
      bool lit = false;
      for (int64_t i = 0; i < n; ++i) lit = lit || (k16s ? mag[x + i] > M(0) : mag[x + i] != M(0));
      f(x, n, lit);
      x += n;
    }
  };
  CannyHigh high;
  if constexpr (k16s) {
    high = CannyHigh{float(highVec[0]), IntThreshold{int64_t(highVec[0])}};
  } else {
    high = CannyHigh{highVec[0], MakeIntThreshold(highVec[0])};
  }
  // In chunks of whole groups: the bytes of groups without a magnitude are kept as they were
  // (the row suppression may clear them with its wider vectors), the others start at 0.
  int32_t entries = *count;
  constexpr int64_t kChunk = 512;
  uint8_t kept[kChunk];
  for (int64_t c0 = 0; c0 < end; c0 += kChunk) {
    const int64_t c1 = c0 + kChunk < end ? c0 + kChunk : end;
    std::memcpy(kept, map + c0, size_t(c1 - c0));
    eachGroup(c0, c1, [&](int64_t x, int64_t n, bool lit) {
      if (lit) std::memset(map + x, 0, size_t(n));
    });
    if constexpr (k16s) {
      CannySuppressRow_16s(dx, dy, above, mag, below, map, high, c0, c1);
    } else {
      CannySuppressRow_32f(dx, dy, above, mag, below, map, high, c0, c1);
    }
    // Strong marks become pushes, in column order.
    eachGroup(c0, c1, [&](int64_t x, int64_t n, bool lit) {
      if (!lit) {
        std::memcpy(map + x, kept + (x - c0), size_t(n));
        return;
      }
      for (int64_t i = x; i < x + n; ++i) {
        if (map[i] != kCannyStrong) continue;
        map[i] = kCannyCandidate;
        stack[entries] = S(row);
        stack[entries + 1] = S(i);
        entries += 2;
        dst[i] = 255;
      }
    });
  }
  *count = entries;
}

// Slot stride: W + 2 entries, extent + 6 (16s) or extent + 2 (32f).
template <typename D>
int64_t Stride(int64_t extent) {
  return sizeof(D) == 2 ? extent + 6 : extent + 2;
}

}  // namespace

#define RYM_CANNY_NAMED(SUFFIX, D, M, S, T)                                                                          \
  void CannySuppressRow_##SUFFIX(const D* dx, const D* dy, const M* mag, uint8_t* map, S* stack, int32_t* count,    \
                                 const T* highVec, uint8_t* dst, int64_t extent, int64_t row) {                      \
    const int64_t s = Stride<D>(extent);                                                                             \
    SuppressPushing(dx, dy, mag, mag - s, mag + s, map, stack, count, highVec, dst, extent, row);                    \
  }                                                                                                                  \
  void CannySuppressRowWrapAbove_##SUFFIX(const D* dx, const D* dy, const M* mag, const M* above, uint8_t* map,     \
                                          S* stack, int32_t* count, const T* highVec, uint8_t* dst, int64_t extent, \
                                          int64_t row) {                                                             \
    SuppressPushing(dx, dy, mag, above, mag + Stride<D>(extent), map, stack, count, highVec, dst, extent, row);      \
  }                                                                                                                  \
  void CannySuppressRowWrapBelow_##SUFFIX(const D* dx, const D* dy, const M* mag, const M* below, uint8_t* map,     \
                                          S* stack, int32_t* count, const T* highVec, uint8_t* dst, int64_t extent, \
                                          int64_t row) {                                                             \
    SuppressPushing(dx, dy, mag, mag - Stride<D>(extent), below, map, stack, count, highVec, dst, extent, row);      \
  }
RYM_CANNY_SUPPRESS_NAMED_FORMS(RYM_CANNY_NAMED)
#undef RYM_CANNY_NAMED

}  // namespace rym
