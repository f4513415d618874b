// One-dimensional Sobel kernels: tap j is the coefficient of z^(n - 1 - j) in
// (1 + z)^(n - 1 - dx) (1 - z)^dx, formed by n - 1 - dx smoothing and dx differencing steps.
#include <cstdint>

#include "common/status.h"
#include "rymcv.h"

namespace {

// Longest kernel the 16s form computes exactly in 64 bits; every kernel of 37 taps or more
// has a tap beyond int16 (the largest tap grows about as 2^n / n), so the longer ones are
// refused without computing.
constexpr int kMaxExact16s = 63;

RymResult CheckSobelArgs(const void* pDst, int n, int dx) {
  RYM_RETURN_IF(!pDst, rymErrNullPointer);
  RYM_RETURN_IF(n < 1 || n % 2 == 0, rymErrBadSize);
  RYM_RETURN_IF(dx < 0 || dx >= n, rymErrBadSize);
  return rymOk;
}

// The smoothing and differencing steps in T's arithmetic.
template <typename T>
void SobelSteps(T* t, int n, int dx) {
  for (int j = 0; j < n - 1; ++j) t[j] = T(0);
  t[n - 1] = T(1);
  for (int i = 0; i < n - 1 - dx; ++i)
    for (int j = n - 2 - i; j <= n - 2; ++j) t[j] = t[j] + t[j + 1];
  for (int s = 0; s < dx; ++s)
    for (int j = dx - 1 - s; j <= n - 2; ++j) t[j] = t[j] - t[j + 1];
}

}  // namespace

extern "C" RYM_API RymResult rymiGenSobelKernel_16s(int16_t* pDst, int kernelSize, int dx,
                                                    int sign) {
  const RymResult status = CheckSobelArgs(pDst, kernelSize, dx);
  if (status != rymOk) return status;
  const int n = kernelSize;
  RYM_RETURN_IF(n > kMaxExact16s, rymErrOutOfRange);
  int64_t taps[kMaxExact16s];
  SobelSteps(taps, n, dx);
  for (int j = 0; j < n; ++j) {
    const int64_t v = sign < 0 ? -taps[j] : taps[j];
    RYM_RETURN_IF(v < INT16_MIN || v > INT16_MAX, rymErrOutOfRange);
  }
  for (int j = 0; j < n; ++j) pDst[j] = int16_t(sign < 0 ? -taps[j] : taps[j]);
  return rymOk;
}

extern "C" RYM_API RymResult rymiGenSobelKernel_32f(float* pDst, int kernelSize, int dx,
                                                    int sign) {
  const RymResult status = CheckSobelArgs(pDst, kernelSize, dx);
  if (status != rymOk) return status;
  SobelSteps(pDst, kernelSize, dx);
  // Negation flips the sign bit, so a zero tap becomes -0.0.
  if (sign < 0)
    for (int j = 0; j < kernelSize; ++j) pDst[j] = -pDst[j];
  return rymOk;
}
