// A C++ program outside the tree that finds the installed library through CMake and smooths
// a small constant image with it: the result stays constant.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "rymcv.h"

int main() {
  const RymSize32 roi{16, 8};
  int specSize = 0, bufSize = 0;
  if (rymiFilterGaussianGetBufferSize(roi, 5, rymElem8u, 1, &specSize, &bufSize) != rymOk) return 1;
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buf(static_cast<size_t>(bufSize));
  std::vector<uint8_t> src(16 * 8, 77), dst(16 * 8, 0);
  auto* pSpec = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
  if (rymiFilterGaussianInit(roi, 5, 1.5f, rymBorderReplicate, rymElem8u, 1, pSpec, buf.data()) != rymOk) return 2;
  if (rymiFilterGaussianBorder_8u_C1R(src.data(), 16, dst.data(), 16, roi, 0, pSpec, buf.data()) != rymOk) return 3;
  for (uint8_t v : dst) {
    if (v != 77) return 4;
  }
  std::printf("%s %s: smoothing ok\n", rymcvGetLibVersion()->name, rymcvGetLibVersion()->version);
  return 0;
}
