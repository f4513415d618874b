// The choice of per-size driver that every per-type driver of the pipeline makes.
#pragma once

#include "rymcv.h"

namespace rym {

// call(driver, k...) runs a per-size driver with the call's arguments, k the kernel size where
// the driver takes one (the general size): sizes 3 and 5 have drivers of their own.
template <class Call, class D3, class D5, class DN>
RymResult BySize(int kernelSize, const Call& call, D3 k3, D5 k5, DN kn) {
  if (kernelSize == 3) return call(k3);
  if (kernelSize == 5) return call(k5);
  return call(kn, kernelSize);
}

}  // namespace rym
