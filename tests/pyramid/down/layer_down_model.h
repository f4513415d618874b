// The layer-down model a call follows, shared by the tests and the fuzz targets: the filtered
// work image resampled into the destination (16u and 8u narrowed from their work values), and
// for 8u the fused rate-2 pass where the operation takes it (one channel, five taps, a rate
// within 2e-5 of 2, a source wider and taller than the kernel, the half-size destination).
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "pyramid/down/layer_down_8u_reference.h"
#include "pyramid/down/layer_down_reference.h"
#include "rymcv.h"

namespace rymref {

// copy: the spec's kernel copy (f32 taps for 32f, int16 otherwise).
template <typename T, typename Tap>
std::vector<T> ModelDown(const Source<T>& s, const std::vector<Tap>& copy, RymSize32 dst, float rate) {
  if constexpr (std::is_same_v<T, float>) {
    return Resample(Filter32f(s, copy), s.W, s.H, s.C, dst.width, dst.height, rate);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    const auto w = Resample(Filter16u(s, copy, 11), s.W, s.H, s.C, dst.width, dst.height, rate);
    std::vector<uint16_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) out[i] = Out16(w[i]);
    return out;
  } else {
    const int64_t k = int64_t(copy.size());
    const double r = rate;
    const bool fast = r > 1.99998 && r < 2.00002;
    if (s.C == 1 && k == 5 && fast && s.W > k && s.H > k && dst.width == (s.W + 1) / 2 &&
        dst.height == (s.H + 1) / 2)
      return FusedRate2(s, copy);
    const auto w = Resample(Filter8u(s, copy), s.W, s.H, s.C, dst.width, dst.height, rate);
    std::vector<uint8_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) out[i] = Out8(w[i]);
    return out;
  }
}

}  // namespace rymref
