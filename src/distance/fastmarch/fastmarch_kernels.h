// The dispatched routines of the fast-marching distance (fastmarch_dispatch.cc): the sweeps
// (each returns 1 when a pixel changed) and the whole map. Distance steps count f32
// elements; the plane pointer is plane row 0, the row flags pointer entry 0 (rows -1 and H
// exist on both).
#pragma once

#include <cstdint>

namespace rym {

int32_t FastMarchingFirstSweepUp_8u32f_C1R(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep,
                                           uint8_t* pPlane, int64_t planeStep, int32_t width, uint8_t* pRowFlags,
                                           int32_t startRow, float bound);
int32_t FastMarchingSweep_8u32f_C1R(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep,
                                    uint8_t* pPlane, int64_t planeStep, int32_t width, uint8_t* pRowFlags,
                                    int32_t startRow, int32_t endRow, float bound);
int32_t FastMarchingSweepInside_8u32f_C1R(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep,
                                          uint8_t* pPlane, int64_t planeStep, int32_t width, uint8_t* pRowFlags,
                                          int32_t startRow, int32_t endRow);
// The whole map over a checked call; the buffer holds FastMarchingBufferBytes bytes.
void FastMarching(const uint8_t* pMask, int64_t maskStep, float* pDist, int64_t distStep, int32_t width,
                  int32_t height, float radius, uint8_t* pBuffer);

}  // namespace rym
