// Undistortion: the per-call constants every undistortion and camera-map kernel reads, and
// the work-buffer layout and size (the kernels are in undistort_kernels.h).
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// Per-call constants, formed once by the front end in single precision: the kernels only
// multiply and add. Each front end fills the fields its kernels read.
struct RymUndistortParams {
  float cx, cy;
  float invFx2, invFy2;  // 1 / (f * f), the square rounded first
  float k1, k2;
  float twoK2;
  float xLimit, yLimit;  // width - 1, height - 1
  int32_t srcStepElems;
  float invFx, invFy;
  float twoP1, twoP2;
  float fyP1, fxP2;
};

// The optional work buffer: from the caller's pointer rounded up to 32 bytes, arrays of
// W4 = (width + 3) & ~3 floats, array k at 4 k W4 bytes.
struct RymUndistortLayout {
  float* start;
  int64_t w4;
  float* Array(int k) const { return start + k * w4; }
};
RymUndistortLayout UndistortLayoutAt(uint8_t* pBuffer, int64_t width);

// W4 * 24 + 32 bytes: six arrays and the alignment skip.
CheckedSize UndistortBufferBytes(int64_t width);
// The one rule of the size query and every function given a work buffer for "too large": a
// width whose buffer bytes do not fit an int (rymErrSizeOverLimit).
RymResult UndistortBufferFits(int64_t width);

}  // namespace rym
