// The 8u layer-down model a call follows: the fused rate-2 pass where the operation takes it
// (one channel, five taps, a rate within 2e-5 of 2, a source wider and taller than the kernel,
// the half-size destination), otherwise the filtered work image resampled and narrowed.
#pragma once

#include <cstdint>
#include <vector>

#include "pyramid/down/layer_down_8u_reference.h"
#include "rymcv.h"

namespace rymref {

inline std::vector<uint8_t> ModelDown8u(const Source<uint8_t>& s, const std::vector<int16_t>& copy, RymSize32 dst,
                                        float rate) {
  const int64_t k = int64_t(copy.size());
  const double r = rate;
  const bool fast = r > 1.99998 && r < 2.00002;
  if (s.C == 1 && k == 5 && fast && s.W > k && s.H > k && dst.width == (s.W + 1) / 2 && dst.height == (s.H + 1) / 2)
    return FusedRate2(s, copy);
  const auto w = Resample(Filter8u(s, copy), s.W, s.H, s.C, dst.width, dst.height, rate);
  std::vector<uint8_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i) out[i] = Out8(w[i]);
  return out;
}

}  // namespace rymref
