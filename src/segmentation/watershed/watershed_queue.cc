// Queue mode of the watershed: flooding from the markers in increasing order of the 8u
// source value, with a bucket queue of 256 levels over a bordered copy of the markers.
#include <cstring>

#include "border/border.h"
#include "common/align.h"
#include "core/memory.h"
#include "segmentation/watershed/watershed.h"

namespace rym {
namespace {

// How a newly reached pixel is labelled: by the popped pixel, or by the single real label
// of its 4- or 8-neighbourhood.
enum class Reach { kPopped, kUnique4, kUnique8 };

template <typename L>
struct QueueImage {
  const uint8_t* src;
  int64_t srcStep;
  L* m;          // bordered copy at region pixel (0, 0)
  int64_t mStep;  // W + 2 elements
};

// The one real label among the neighbours (4 or 8), or the boundary value.
template <typename L, int N>
inline L UniqueLabel(const L* p, int64_t ms, L boundary) {
  const int64_t off[8] = {-1, 1, -ms, ms, -ms - 1, -ms + 1, ms - 1, ms + 1};
  L found = 0;
  for (int k = 0; k < N; ++k) {
    const L v = p[off[k]];
    if (v == 0 || v == boundary) continue;
    if (found && v != found) return boundary;
    found = v;
  }
  return found ? found : boundary;
}

template <typename L, bool K8, Reach R>
void Flood(const QueueImage<L>& img, QueuePool& pool, RymSegmentQueueLevel* levels) {
  constexpr L kBoundary = L(~L(0));
  constexpr int kN = K8 ? 8 : 4;
  const int64_t ms = img.mStep, ss = img.srcStep;
  const int64_t mOff[8] = {-1, 1, -ms, ms, -ms - 1, -ms + 1, ms - 1, ms + 1};
  const int64_t sOff[8] = {-1, 1, -ss, ss, -ss - 1, -ss + 1, ss - 1, ss + 1};
  int cur = 0;
  for (;;) {
    while (cur < 256 && !levels[cur].first) ++cur;
    if (cur == 256) return;
    const uint32_t id = pool.Pop(levels[cur]);
    const int64_t srcOff = pool[id].srcOffset;
    L* p = img.m + pool[id].markerOffset;
    const L c = *p;
    for (int k = 0; k < kN; ++k) {
      L* n = p + mOff[k];
      if (*n != 0) continue;
      const int64_t ns = srcOff + sOff[k];
      const int lv = img.src[ns] > cur ? img.src[ns] : cur;
      pool.Append(levels[lv], pool.Take(ns, int32_t(n - img.m)));
      if constexpr (R == Reach::kPopped) {
        *n = c;
      } else {
        *n = UniqueLabel<L, R == Reach::kUnique8 ? 8 : 4>(n, ms, kBoundary);
      }
    }
  }
}

template <typename L>
void CopyBordered(const L* pMarker, int markerStep, RymSize32 roi, L* copy, int32_t copyStep, L value) {
  const RymSize32 big{roi.width + 2, roi.height + 2};
  if constexpr (sizeof(L) == 1) {
    CopyConstBorder_8u_C1R(pMarker, markerStep, roi, copy, copyStep, big, 1, 1, value);
  } else {
    CopyConstBorder_16u_C1R(pMarker, markerStep, roi, copy, copyStep, big, 1, 1, value);
  }
}

template <typename L>
void CopyBack(const L* copy, int32_t copyStep, L* pMarker, int markerStep, RymSize32 roi) {
  if constexpr (sizeof(L) == 1) {
    Copy_8u_C1R(copy, copyStep, pMarker, markerStep, roi);
  } else {
    Copy_16u_C1R(copy, copyStep, pMarker, markerStep, roi);
  }
}

template <typename L>
RymResult SegmentWatershedQueue(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RymSize32 roi,
                                int norm, int flag, uint8_t* pBuffer) {
  constexpr L kBoundary = L(~L(0));
  const int64_t w = roi.width, h = roi.height;
  // Nodes from the first 16-aligned byte (the reported size keeps 48 bytes for the shift).
  auto* nodes = AlignUp<RymSegmentQueueNode>(pBuffer, 16);
  L* copy = reinterpret_cast<L*>(nodes + w * h);
  const int64_t ms = w + 2;
  CopyBordered<L>(pMarker, markerStep, roi, copy, int32_t(ms * int64_t(sizeof(L))), kBoundary);
  QueueImage<L> img{pSrc, srcStep, copy + ms + 1, ms};

  QueuePool pool(nodes);
  RymSegmentQueueLevel levels[257];
  std::memset(levels, 0, sizeof levels);

  const bool k8 = norm == rymNormInf;
  const bool b4 = (flag & rymSegmentBorder4) != 0, b8 = (flag & rymSegmentBorder8) != 0;
  const int seedJudge = b8 ? 8 : b4 ? 4 : 0;
  const int64_t off[8] = {-1, 1, -ms, ms, -ms - 1, -ms + 1, ms - 1, ms + 1};
  for (int64_t y = 0; y < h; ++y) {
    L* row = img.m + y * ms;
    const uint8_t* srow = pSrc + y * int64_t(srcStep);
    for (int64_t x = 0; x < w; ++x) {
      L* p = row + x;
      if (*p == 0) continue;
      bool free = false;
      for (int k = 0; k < (k8 ? 8 : 4); ++k) free |= p[off[k]] == 0;
      if (free) pool.Append(levels[srow[x]], pool.Take(y * int64_t(srcStep) + x, int32_t(p - img.m)));
      if (seedJudge && *p != kBoundary) {
        for (int k = 0; k < seedJudge; ++k) {
          const L v = p[off[k]];
          if (v != 0 && v != kBoundary && v != *p) {
            *p = kBoundary;
            break;
          }
        }
      }
    }
  }

  if (k8) {
    if (!b4 && !b8) Flood<L, true, Reach::kPopped>(img, pool, levels);
    else if (b4) Flood<L, true, Reach::kUnique4>(img, pool, levels);
    else Flood<L, true, Reach::kUnique8>(img, pool, levels);
  } else {
    if (!b4 && !b8) Flood<L, false, Reach::kPopped>(img, pool, levels);
    else if (b4) Flood<L, false, Reach::kUnique4>(img, pool, levels);
    else Flood<L, false, Reach::kUnique8>(img, pool, levels);
  }
  CopyBack<L>(img.m, int32_t(ms * int64_t(sizeof(L))), pMarker, markerStep, roi);
  return rymOk;
}

}  // namespace

RymResult SegmentWatershedQueue_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                        RymSize32 roi, int norm, int flag, uint8_t* pBuffer) {
  return SegmentWatershedQueue<uint8_t>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}
RymResult SegmentWatershedQueue_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker, int markerStep,
                                           RymSize32 roi, int norm, int flag, uint8_t* pBuffer) {
  return SegmentWatershedQueue<uint16_t>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}

}  // namespace rym
