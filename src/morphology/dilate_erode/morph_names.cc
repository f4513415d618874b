// The kernel table, the tail loader and the stand-alone window kernels.
#include <cstring>
#include <type_traits>

#include "morphology/dilate_erode/morph.h"
#include "morphology/dilate_erode/morph_kernels.h"

namespace rym {

// Turns an operation, element type and channel count into a position in a table of block kernels,
// and supplies scalar window loops that need no vector code. The order of the table is a contract
// with MorphKernelIndex: 16 entries per operation, four per element type, then the channel slots
// for one, four and three channels. The fourth slot, which that function does not produce, repeats
// the three-channel kernel. The window functions are stamped out by macro from templates that take
// the extreme as a compile-time flag, and they share no state.
const MorphKernelFn MorphKernelTable[32] = {
    DilateKernel_8u_C1R,  DilateKernel_8u_C4R,  DilateKernel_8u_C3R,  DilateKernel_8u_C3R,
    DilateKernel_16s_C1R, DilateKernel_16s_C1R, DilateKernel_16s_C1R, DilateKernel_16s_C1R,
    DilateKernel_16u_C1R, DilateKernel_16u_C1R, DilateKernel_16u_C1R, DilateKernel_16u_C1R,
    DilateKernel_32f_C1R, DilateKernel_32f_C4R, DilateKernel_32f_C3R, DilateKernel_32f_C3R,
    ErodeKernel_8u_C1R,   ErodeKernel_8u_C4R,   ErodeKernel_8u_C3R,   ErodeKernel_8u_C3R,
    ErodeKernel_16s_C1R,  ErodeKernel_16s_C1R,  ErodeKernel_16s_C1R,  ErodeKernel_16s_C1R,
    ErodeKernel_16u_C1R,  ErodeKernel_16u_C1R,  ErodeKernel_16u_C1R,  ErodeKernel_16u_C1R,
    ErodeKernel_32f_C1R,  ErodeKernel_32f_C4R,  ErodeKernel_32f_C3R,  ErodeKernel_32f_C3R,
};

// Op is 0 for dilation and 1 for erosion. Erosion of 32f with three channels gives 16 + 3 * 4 + 2
// = 30, which is ErodeKernel_32f_C3R.
int32_t MorphKernelIndex(int32_t op, int32_t elemType, int32_t channels) {
  const int32_t typeSlot = elemType == rymElem16s ? 1 : elemType == rymElem16u ? 2 : elemType == rymElem32f ? 3 : 0;
  // Four channels come before three here, unlike in MorphCopyLayoutIndex. Other counts share slot
  // 0.
  const int32_t channelSlot = channels == 4 ? 1 : channels == 3 ? 2 : 0;
  return op * 16 + typeSlot * 4 + channelSlot;
}

// Yields 0 to 8, with both 16-bit types sharing one group: 16s with four channels gives 3 * 1 + 2
// = 5.
int32_t MorphCopyLayoutIndex(int32_t elemType, int32_t channels) {
  const int32_t type = (elemType == rymElem16u || elemType == rymElem16s) ? 1 : elemType == rymElem32f ? 2 : 0;
  return 3 * type + (channels == 3 ? 1 : channels == 4 ? 2 : 0);
}

Block32 LoadTail_8u(const uint8_t* p, int32_t count) {
  Block32 b;
  std::memset(b.bytes, 0, sizeof b.bytes);
  // A count of zero or less skips the copy, so p is not read. The sign test must also precede the
  // cast to size_t.
  if (count > 0) std::memcpy(b.bytes, p, count >= 32 ? 32 : size_t(count));
  return b;
}

namespace {

// For floats the order matters: a comparison with NaN is false, so b is returned. The loops pass
// the running value as a and the new sample as b.
template <typename T, bool kMax>
inline T Ext(T a, T b) {
  if constexpr (kMax) return a > b ? a : b;
  return a < b ? a : b;
}

// Stride must be positive for k to reach the limit. With limit 9 and stride 3 the taps are src[i],
// src[i + 3] and src[i + 6].
template <typename T, bool kMax>
void RowWindow(const T* src, T* dst, int32_t len, int32_t limit, int32_t stride) {
  for (int32_t i = 0; i < len; ++i) {
    if (stride == limit) {
      dst[i] = src[i];
      continue;
    }
    T v = src[i];
    for (int64_t k = 1; k * stride < limit; ++k) v = Ext<T, kMax>(v, src[i + k * stride]);
    dst[i] = v;
  }
}

template <typename T, bool kMax>
void ColWindow(const T* src, int32_t srcStep, T* dst, int32_t len, int32_t count) {
  for (int32_t i = 0; i < len; ++i) {
    T v = src[i];
    // The first row is read before the loop, so a count below 1 acts like 1. The offset is widened
    // before multiplying so that tall windows with large steps do not overflow.
    for (int32_t r = 1; r < count; ++r) v = Ext<T, kMax>(v, src[i + int64_t(r) * srcStep]);
    dst[i] = v;
  }
}

template <typename T, bool kMax>
void ColWindowKeepAlpha(const T* src, int32_t srcStep, T* dst, int32_t nPixels, int32_t count) {
  for (int32_t p = 0; p < nPixels; ++p) {
    // Stopping at channel 2 leaves every fourth element of dst unwritten.
    for (int c = 0; c < 3; ++c) {
      const int64_t i = int64_t(p) * 4 + c;
      T v = src[i];
      for (int32_t r = 1; r < count; ++r) v = Ext<T, kMax>(v, src[i + int64_t(r) * srcStep]);
      dst[i] = v;
    }
  }
}

}  // namespace

#define RYM_MORPH_WINDOW_DEFINE(E, T)                                                                            \
  void MaxRowWindow_##E(const T* s, T* d, int32_t len, int32_t limit, int32_t stride) {                          \
    RowWindow<T, true>(s, d, len, limit, stride);                                                                \
  }                                                                                                              \
  void MinRowWindow_##E(const T* s, T* d, int32_t len, int32_t limit, int32_t stride) {                          \
    RowWindow<T, false>(s, d, len, limit, stride);                                                               \
  }                                                                                                              \
  void MaxColWindow_##E(const T* s, int32_t ss, T* d, int32_t len, int32_t count) {                              \
    ColWindow<T, true>(s, ss, d, len, count);                                                                    \
  }                                                                                                              \
  void MinColWindow_##E(const T* s, int32_t ss, T* d, int32_t len, int32_t count) {                              \
    ColWindow<T, false>(s, ss, d, len, count);                                                                   \
  }                                                                                                              \
  void MaxColWindowKeepAlpha_##E##_C4(const T* s, int32_t ss, T* d, int32_t n, int32_t count) {                  \
    ColWindowKeepAlpha<T, true>(s, ss, d, n, count);                                                             \
  }                                                                                                              \
  void MinColWindowKeepAlpha_##E##_C4(const T* s, int32_t ss, T* d, int32_t n, int32_t count) {                  \
    ColWindowKeepAlpha<T, false>(s, ss, d, n, count);                                                            \
  }
RYM_MORPH_WINDOW_DEFINE(8u, uint8_t)
RYM_MORPH_WINDOW_DEFINE(16s, int16_t)
RYM_MORPH_WINDOW_DEFINE(16u, uint16_t)
RYM_MORPH_WINDOW_DEFINE(32f, float)
#undef RYM_MORPH_WINDOW_DEFINE

// One row of the 3x3 kernel over count bytes: the kernel reads no byte outside the window.
void Dilate3x3Edge_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t count) {
  // A height of 1 leaves no second destination row, so the step can be 0.
  Dilate3x3_8u_C1R(pSrc, srcStep, pDst, 0, count, 1);
}
void Erode3x3Edge_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t count) {
  Erode3x3_8u_C1R(pSrc, srcStep, pDst, 0, count, 1);
}

}  // namespace rym
