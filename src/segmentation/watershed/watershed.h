// Marker segmentation: the watershed engines (bucket-queue flooding and the distance sweeps
// of 8u and 32f sources), the boundary marking after the sweeps, and the queue node pool of
// the gradient-ordered growing. Engines check nothing: the entry points have.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// A queued pixel. The pool is taken in address order from the buffer's first 16-aligned
// byte; `next` is the index of the next node plus one (0 ends a list), so the source offset
// keeps 64 bits in the record's 16 bytes.
struct RymSegmentQueueNode {
  int64_t srcOffset;     // bytes from pSrc: y * srcStep + x (x 3 for three channels)
  int32_t markerOffset;  // elements from the working marker pixel (0, 0)
  uint32_t next;
};
static_assert(sizeof(RymSegmentQueueNode) == 16, "queue node record");

// One level of a bucket queue: a FIFO of nodes (node indices plus one; 0 when empty).
struct RymSegmentQueueLevel {
  uint32_t first;
  uint32_t last;
};

// The node pool of one call: a free list in front of the part never taken yet, so linking
// the whole pool up front is not needed.
class QueuePool {
 public:
  explicit QueuePool(RymSegmentQueueNode* nodes) : nodes_(nodes) {}
  uint32_t Take(int64_t srcOffset, int32_t markerOffset) {
    uint32_t id = free_;
    if (id) {
      free_ = nodes_[id - 1].next;
    } else {
      id = ++used_;
    }
    RymSegmentQueueNode& n = nodes_[id - 1];
    n.srcOffset = srcOffset;
    n.markerOffset = markerOffset;
    n.next = 0;
    return id;
  }
  void Give(uint32_t id) {
    nodes_[id - 1].next = free_;
    free_ = id;
  }
  RymSegmentQueueNode& operator[](uint32_t id) { return nodes_[id - 1]; }
  void Append(RymSegmentQueueLevel& level, uint32_t id) {
    if (level.last) {
      nodes_[level.last - 1].next = id;
    } else {
      level.first = id;
    }
    level.last = id;
  }
  // Unlinks the level's first node and returns it to the free list; its fields stay readable
  // until the next Take.
  uint32_t Pop(RymSegmentQueueLevel& level) {
    const uint32_t id = level.first;
    level.first = nodes_[id - 1].next;
    if (!level.first) level.last = 0;
    Give(id);
    return id;
  }

 private:
  RymSegmentQueueNode* nodes_;
  uint32_t free_ = 0;
  uint32_t used_ = 0;
};

// ---- Size formulas (checked; the queries and operations refuse what does not fit int32) ----
CheckedSize WatershedBufferBytes(int64_t w, int64_t h, int markerBytes);
CheckedSize WatershedFloatBufferBytes(int64_t w, int64_t h);

// ---- Queue mode ----
RymResult SegmentWatershedQueue_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                        RymSize32 roi, int norm, int flag, uint8_t* pBuffer);
RymResult SegmentWatershedQueue_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker, int markerStep,
                                           RymSize32 roi, int norm, int flag, uint8_t* pBuffer);

// ---- Distance mode, 8u sources ----
// The distance planes inside the work buffer, carved from its first 32-aligned byte.
struct WatershedPlanes {
  int32_t* key;      // H x S keys
  uint8_t* state;    // H x S state codes
  uint8_t* pending;  // (H + 2) x S marks, image row y at plane row y + 1
  uint8_t* flags;    // H + 2 row flags; flags + 1 is the flag of row 0
  int64_t stride;    // S: W rounded up to a multiple of 32
};
WatershedPlanes CarveWatershedPlanes(uint8_t* pBuffer, RymSize32 roi);

template <typename L>
void RunWatershedDistance(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RymSize32 roi, int norm,
                          int flag, uint8_t* pBuffer);

// Sweep kernels: first pass, first backward pass, repeat pass, per family and marker width.
#define RYM_WATERSHED_SWEEP_ARGS_FIRST(L)                                                                     \
  int32_t strip, const uint8_t *pSrc, int32_t srcStep, L *pMarker, int32_t markerStep, uint8_t *statePlane, \
      int32_t *keyPlane, int32_t S, RymSize32 roiSize, int32_t rowFrom, int32_t rowTo, int32_t w1, int32_t w2
#define RYM_WATERSHED_SWEEP_ARGS(L)                                                                           \
  int32_t strip, const uint8_t *pSrc, int32_t srcStep, L *pMarker, int32_t markerStep, uint8_t *statePlane, \
      uint8_t *pendingPlane, int32_t *keyPlane, int32_t S, RymSize32 roiSize, int32_t rowFrom, int32_t rowTo,  \
      int32_t w1, int32_t w2, uint8_t *rowFlags, const int32_t *directionTable, int32_t *changeCounter,        \
      int32_t direction

// (family, marker suffix, label type)
#define RYM_WATERSHED_SWEEP_FORMS(X) \
  X(L1, 8u16u, uint16_t)             \
  X(L1, 8u, uint8_t)                 \
  X(InfL2, 8u16u, uint16_t)          \
  X(InfL2, 8u, uint8_t)              \
  X(FastMarching, 8u16u, uint16_t)   \
  X(FastMarching, 8u, uint8_t)

#define RYM_WATERSHED_DECLARE_SWEEPS(F, M, L)                                              \
  void WatershedSweepFirst##F##_##M##_C1IR(RYM_WATERSHED_SWEEP_ARGS_FIRST(L));              \
  void WatershedSweepFirstBack##F##_##M##_C1IR(RYM_WATERSHED_SWEEP_ARGS(L));                \
  void WatershedSweep##F##_##M##_C1IR(RYM_WATERSHED_SWEEP_ARGS(L));
RYM_WATERSHED_SWEEP_FORMS(RYM_WATERSHED_DECLARE_SWEEPS)

// The correction of the two-sided step, T[d] = round(64 - (d + sqrt(8192 - d^2)) / 2).
extern const int32_t kFastMarchingCorrection[64];

int32_t MarkWatershedBoundaries_16u_C1IR(uint16_t* pMarker, int32_t markerStep, const int32_t* pKey,
                                         int32_t keyStep, RymSize32 roiSize, uint16_t value, int32_t mode);
int32_t MarkWatershedBoundaries_8u_C1IR(uint8_t* pMarker, int32_t markerStep, const int32_t* pKey,
                                        int32_t keyStep, RymSize32 roiSize, uint8_t value, int32_t mode);

// ---- Distance mode, 32f sources ----
struct WatershedFloatPlanes {
  float* level;
  int32_t* dist;
  uint8_t* state;
  uint8_t* flags;  // H + 2; flags[y + 1] is row y's
  int64_t pitch;   // A = (W + 3) & ~3
};
WatershedFloatPlanes CarveWatershedFloatPlanes(uint8_t* pBuffer, RymSize32 roi);
void RunWatershedFloat(const float* pSrc, int srcStep, uint16_t* pMarker, int markerStep, RymSize32 roi, int norm,
                       int flag, uint8_t* pBuffer);

#define RYM_WATERSHED_FLOAT_ROW0_ARGS                                                                      \
  const float *src, uint16_t *marker, uint8_t *state, float *level, int32_t *dist, int32_t width,        \
      const int32_t *directionTable, uint8_t *rowFlag
#define RYM_WATERSHED_FLOAT_ROW0_ARGS_W                                                                    \
  const float *src, uint16_t *marker, uint8_t *state, float *level, int32_t *dist, int32_t width,        \
      int32_t w1, const int32_t *directionTable, uint8_t *rowFlag
#define RYM_WATERSHED_FLOAT_ROW_ARGS                                                                       \
  const float *src, uint16_t *marker, uint8_t *state, float *level, int32_t *dist, const uint16_t *nMarker, \
      const float *nLevel, const int32_t *nDist, int32_t width, const int32_t *directionTable, uint8_t *rowFlag
#define RYM_WATERSHED_FLOAT_ROW_ARGS_W                                                                     \
  const float *src, uint16_t *marker, uint8_t *state, float *level, int32_t *dist, const uint16_t *nMarker, \
      const float *nLevel, const int32_t *nDist, int32_t width, int32_t w1, int32_t w2,                     \
      const int32_t *directionTable, uint8_t *rowFlag

#define RYM_WATERSHED_DECLARE_FLOAT_PASSES(F, R0, ROW)                    \
  int32_t WatershedSweepRow0##F##_32f16u_C1IR(R0);                         \
  int32_t WatershedSweepFirst##F##_32f16u_C1IR(ROW);                       \
  int32_t WatershedSweepFirstBack##F##_32f16u_C1IR(ROW);                   \
  int32_t WatershedSweep##F##_32f16u_C1IR(ROW);                            \
  int32_t WatershedSweepBack##F##_32f16u_C1IR(ROW);
RYM_WATERSHED_DECLARE_FLOAT_PASSES(L1, RYM_WATERSHED_FLOAT_ROW0_ARGS, RYM_WATERSHED_FLOAT_ROW_ARGS)
RYM_WATERSHED_DECLARE_FLOAT_PASSES(InfL2, RYM_WATERSHED_FLOAT_ROW0_ARGS_W, RYM_WATERSHED_FLOAT_ROW_ARGS_W)
RYM_WATERSHED_DECLARE_FLOAT_PASSES(FastMarching, RYM_WATERSHED_FLOAT_ROW0_ARGS, RYM_WATERSHED_FLOAT_ROW_ARGS)

int32_t MarkWatershedBoundaries_32f16u_C1IR(uint16_t* pMarker, int32_t markerPitch, const float* pLevel,
                                            int32_t levelStep, const int32_t* pDist, int32_t distStep,
                                            RymSize32 roiSize, uint16_t value, int32_t mode);

}  // namespace rym
