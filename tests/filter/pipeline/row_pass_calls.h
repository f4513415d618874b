// Shared pieces of the row-pass tests: the exported 16s, 16u and 32f passes and their buffer
// sizes by element type and channel count, and a runner that compares one call with the
// scalar reference on every dispatch target, with guard bytes around every output row and
// the work buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filter/pipeline/rows/row_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace rowtest {

inline RymResult Size(int16_t*, int C, RymSize32 roi, int K, int* s) {
  return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_16s_C1R(roi, K, s)
                : rymiFilterRowBorderPipelineGetBufferSize_16s_C3R(roi, K, s);
}
inline RymResult Size(uint16_t*, int C, RymSize32 roi, int K, int* s) {
  return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_16u_C1R(roi, K, s)
                : rymiFilterRowBorderPipelineGetBufferSize_16u_C3R(roi, K, s);
}
inline RymResult Size(float*, int C, RymSize32 roi, int K, int* s) {
  return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_32f_C1R(roi, K, s)
                : rymiFilterRowBorderPipelineGetBufferSize_32f_C3R(roi, K, s);
}
inline RymResult Pass(const int16_t* s, int st, int16_t** d, RymSize32 roi, const int16_t* t,
                      int K, int a, int code, const int16_t* b, int div, uint8_t* buf, int C) {
  return C == 1 ? rymiFilterRowBorderPipeline_16s_C1R(s, st, d, roi, t, K, a, code, b[0], div, buf)
                : rymiFilterRowBorderPipeline_16s_C3R(s, st, d, roi, t, K, a, code, b, div, buf);
}
inline RymResult Pass(const uint16_t* s, int st, uint16_t** d, RymSize32 roi, const uint16_t* t,
                      int K, int a, int code, const uint16_t* b, int div, uint8_t* buf, int C) {
  return C == 1 ? rymiFilterRowBorderPipeline_16u_C1R(s, st, d, roi, t, K, a, code, b[0], div, buf)
                : rymiFilterRowBorderPipeline_16u_C3R(s, st, d, roi, t, K, a, code, b, div, buf);
}
inline RymResult Pass(const float* s, int st, float** d, RymSize32 roi, const float* t, int K,
                      int a, int code, const float* b, int, uint8_t* buf, int C) {
  return C == 1 ? rymiFilterRowBorderPipeline_32f_C1R(s, st, d, roi, t, K, a, code, b[0], buf)
                : rymiFilterRowBorderPipeline_32f_C3R(s, st, d, roi, t, K, a, code, b, buf);
}

// One call over h rows of w pixels of C elements, stride elements apart from src, on every
// target: every output must match the reference and the guards must hold. `what` names the
// case in failure messages.
template <typename T>
void ExpectRowsMatchReference(const std::string& what, int C, int w, int h,
                              const std::vector<T>& taps, int a, int code, int divisor,
                              const T* src, size_t stride, const T* border) {
  const int K = int(taps.size());
  int bufSize = 0;
  ASSERT_EQ(Size(static_cast<T*>(nullptr), C, {w, h}, K, &bufSize), rymOk);
  std::vector<std::vector<T>> want;
  for (int y = 0; y < h; ++y)
    want.push_back(rowref::Row<T>(src + size_t(y) * stride, w, C, taps.data(), K, a, code,
                                  border, divisor));
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::GuardedImage<T> dst(w, h, C);
    std::vector<T*> rows;
    for (int y = 0; y < h; ++y) rows.push_back(dst.row(y));
    rymtest::GuardedBuffer buf(size_t(bufSize), 5);
    ASSERT_EQ(Pass(src, int(sizeof(T) * stride), rows.data(), {w, h}, taps.data(), K, a, code,
                   border, divisor, buf.data(), C),
              rymOk);
    for (int y = 0; y < h; ++y) {
      if (std::memcmp(want[y].data(), dst.row(y), want[y].size() * sizeof(T)) == 0) continue;
      for (size_t i = 0; i < want[y].size(); ++i) {
        if (std::memcmp(&want[y][i], &dst.row(y)[i], sizeof(T)) != 0) {
          ADD_FAILURE() << target << " " << what << " row " << y << " value " << i << ": want "
                        << double(want[y][i]) << " got " << double(dst.row(y)[i]);
          return;
        }
      }
    }
    EXPECT_TRUE(dst.GuardsIntact()) << target;
    EXPECT_TRUE(buf.GuardsIntact()) << target;
  });
}

}  // namespace rowtest
