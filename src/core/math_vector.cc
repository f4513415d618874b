// Entry points of the array mathematics: square roots, magnitudes, the vector arctangent
// and the conversions from 32f. Arguments are checked in the documented order first.
#include <cstdint>

#include "common/status.h"
#include "core/arith.h"
#include "core/fp_env.h"

namespace rym {

RymResult Sqrt_32f(const float* src, float* dst, int32_t len) {
  RYM_RETURN_IF(!src || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  RootEnvScope env(0x1Au);  // DE, OE, UE as the roots leave them
  return Sqrt_32f_Kernel(src, dst, len) ? rymWarnSqrtNegative : rymOk;
}
RymResult Sqrt_32f_I(float* srcDst, int32_t len) {
  RYM_RETURN_IF(!srcDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  RootEnvScope env(0x1Au);
  return Sqrt_32f_I_Kernel(srcDst, len) ? rymWarnSqrtNegative : rymOk;
}
RymResult Magnitude_32f(const float* x, const float* y, float* dst, int32_t len) {
  RYM_RETURN_IF(!x || !y || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  RootEnvScope env(0x08u);  // OE as left; DE and UE cleared
  Magnitude_32f_Kernel(x, y, dst, len);
  return rymOk;
}

// ---- 16-bit magnitude with scale factor ----
RymResult Magnitude_16s_Sfs(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len, int32_t scaleFactor) {
  RYM_RETURN_IF(!x || !y || !dst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  Magnitude_16s_Sfs_Kernel(x, y, dst, len, scaleFactor);
  return rymOk;
}

// ---- Vector arctangent ----
RymResult Atan2Vec_32f(const float* y, const float* x, float* dst, int32_t len) {
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  RYM_RETURN_IF(!y || !x || !dst, rymErrNullPointer);
  ArctanEnvScope env;
  Atan2Vec_32f_Kernel(y, x, dst, len);
  return rymOk;
}

// ---- Conversions from 32f ----
RymResult Convert_32f16u(const float* pSrc, uint16_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (roundMode == 0 || roundMode == 1) {
    ConvertNearZero_32f16u(pSrc, pDst, len, roundMode, scaleFactor);
  } else {
    ConvertHalfUp_32f16u(pSrc, pDst, len, scaleFactor);
  }
  return rymOk;
}
RymResult Convert_32f8u(const float* pSrc, uint8_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(len < 1, rymErrBadSize);
  if (roundMode == 0 || roundMode == 1) {
    ConvertNearZero_32f8u(pSrc, pDst, len, roundMode, scaleFactor);
  } else {
    ConvertHalfUp_32f8u(pSrc, pDst, len, scaleFactor);
  }
  return rymOk;
}

}  // namespace rym
