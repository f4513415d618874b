// Fast-marching distance: the buffer rule. The sweeps and the whole map, dispatched per
// target, are in fastmarch_kernels.h.
#pragma once

#include <cstdint>

namespace rym {

// (H + 34) x (A + 5) + 40, A the width raised to a multiple of 32, in 64 bits.
int64_t FastMarchingBufferBytes(int64_t width, int64_t height);

}  // namespace rym
