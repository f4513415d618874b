// The dispatched row kernels of the speckle marking (speckle_dispatch.cc), chosen once per
// call so that a forced target (tests) is followed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

// Per-target row kernels: the break bytes of a row of w pixels (pixel 0 gets 2 or 1), and the
// join bytes of a row with the row above.
template <typename T>
struct SpeckleKernels {
  void (*breaks)(const T* row, size_t w, T speckleVal, T maxPixDiff, uint8_t* out);
  void (*joins)(const T* row, const T* up, size_t w, T speckleVal, T maxPixDiff, uint8_t* out);
};
template <typename T>
SpeckleKernels<T> ChooseSpeckleKernels();

}  // namespace rym
