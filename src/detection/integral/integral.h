// Integral images (plain, squared, tilted) and window standard deviations: the engines the
// exported entry points call once their arguments have passed. Steps are byte distances in
// 64 bits; the engines check nothing.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// One plane of an integral image: its first element, its step in bytes and its constant.
template <typename T>
struct IntegralPlane {
  T* data;
  int64_t step;
  T value;
};

// Plain integral images of a W x H source into (W + 1) x (H + 1) planes.
void Integral_32f(const float* src, int64_t srcStep, IntegralPlane<float> dst, RymSize32 roi);
void Integral_8u32f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst, RymSize32 roi);
void Integral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst, RymSize32 roi);
void SqrIntegral_8u32f64f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst,
                          IntegralPlane<double> sqr, RymSize32 roi);
void SqrIntegral_8u32s64f(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                          IntegralPlane<double> sqr, RymSize32 roi);
void SqrIntegral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                       IntegralPlane<int32_t> sqr, RymSize32 roi);

// Tilted integral images of a W x H source into (W + 2) x (H + 2) planes.
void TiltedIntegral_8u32f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst, RymSize32 roi);
void TiltedIntegral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst, RymSize32 roi);
void TiltedSqrIntegral_8u32f64f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst,
                                IntegralPlane<double> sqr, RymSize32 roi);
void TiltedSqrIntegral_8u32s64f(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                                IntegralPlane<double> sqr, RymSize32 roi);
void TiltedSqrIntegral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                             IntegralPlane<int32_t> sqr, RymSize32 roi);

// Row r of a plane (byte step, 64-bit offset).
template <typename T>
inline T* PlaneRow(T* base, int64_t step, int64_t r) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(r * step));
}
template <typename T>
inline const T* PlaneRow(const T* base, int64_t step, int64_t r) {
  return reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(r * step));
}

}  // namespace rym
