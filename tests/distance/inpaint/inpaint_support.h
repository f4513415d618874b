// Inpainting test support: the size query and a spec built in a guarded block placed at a
// chosen offset from a 64-byte boundary, with its guarded work buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"

namespace inpainttest {

struct Sizes {
  int spec = -1, buffer = -1;
};
inline Sizes Query(const std::vector<uint8_t>& mask, int W, int H, float radius, int method, int C) {
  Sizes s;
  EXPECT_EQ(rymiInpaintGetSize(mask.data(), W, {W, H}, radius, static_cast<RymInpaintMethod>(method), C, &s.spec, &s.buffer), rymOk);
  return s;
}

// The header of a block at any alignment.
inline RymInpaintSpec Header(const RymInpaintSpec* spec) {
  RymInpaintSpec h;
  std::memcpy(&h, spec, sizeof h);
  return h;
}

struct Built {
  rymtest::GuardedBuffer block, buffer;
  RymInpaintSpec* spec = nullptr;
  RymResult status;
  Built(const std::vector<uint8_t>& mask, const std::vector<float>& dist, int W, int H, float radius, int method,
        int C, size_t offset = 0)
      : block(size_t(Query(mask, W, H, radius, method, C).spec), offset),
        buffer(size_t(Query(mask, W, H, radius, method, C).buffer) + 1) {
    const auto init = C == 1 ? rymiInpaintInit_8u_C1R : rymiInpaintInit_8u_C3R;
    status = init(&spec, dist.data(), 4 * W, mask.data(), W, {W, H}, radius, static_cast<RymInpaintMethod>(method), block.data(), buffer.data());
  }
};

}  // namespace inpainttest
