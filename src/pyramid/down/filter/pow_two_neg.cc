// 2^-n for the filter stages' column scale.
#include <cstdint>

#include "common/machine.h"
#include "pyramid/down/layer_down.h"

namespace rym {
float PowTwoNeg_32f(int32_t n) {
  if (n > 150) n = 150;
  if (n < -128) n = -128;
  if (n == -128) return BitCast<float>(uint32_t(0x7F800000u));
  if (n == 150) return 0.0f;
  // 2^-n exactly: normal exponents through the exponent field, subnormals through the
  // mantissa.
  if (n <= 126) return BitCast<float>(uint32_t(127 - n) << 23);
  return BitCast<float>(uint32_t(1) << (149 - n));
}

}  // namespace rym
