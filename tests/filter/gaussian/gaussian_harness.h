// Calls of the bordered Gaussian filters and of the pipeline passes by element type, and a
// guarded run of one case, shared by the Gaussian filter tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/gaussian/gaussian_spec.h"
#include "gaussian_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"

namespace gausstest {

template <typename T> constexpr int kElemType = rymElem8u;
template <> constexpr int kElemType<uint16_t> = rymElem16u;
template <> constexpr int kElemType<int16_t> = rymElem16s;
template <> constexpr int kElemType<float> = rymElem32f;

#define RYM_GAUSS_FILTER_OVERLOAD(name, T)                                                   \
  inline RymResult Filter(const T* s, int ss, T* d, int ds, RymSize32 roi, int c, const T* bv, \
                          const RymFilterGaussianSpec* spec, uint8_t* buf) {                 \
    return c == 1 ? rymiFilterGaussianBorder_##name##_C1R(s, ss, d, ds, roi, bv ? bv[0] : T(0), \
                                                          spec, buf)                         \
                  : rymiFilterGaussianBorder_##name##_C3R(s, ss, d, ds, roi, bv, spec, buf);  \
  }
RYM_GAUSS_FILTER_OVERLOAD(8u, uint8_t)
RYM_GAUSS_FILTER_OVERLOAD(16u, uint16_t)
RYM_GAUSS_FILTER_OVERLOAD(16s, int16_t)
RYM_GAUSS_FILTER_OVERLOAD(32f, float)
#undef RYM_GAUSS_FILTER_OVERLOAD

// A spec built by Init at `offset` bytes past a 64-byte boundary, in storage of exactly the
// reported size with guards around it.
struct Spec {
  rymtest::GuardedBuffer mem;
  Spec(int type, int k, float sigma, int border, size_t offset = 0)
      : mem(size_t(rym::GaussianSpecBytes(type, k)), offset) {
    std::vector<uint8_t> scratch(4 * size_t(k) + 16);
    status = rymiFilterGaussianInit(RymSize32{8, 8}, k, sigma, border, static_cast<RymElemType>(type), 1, get(),
                                    scratch.data());
  }
  RymFilterGaussianSpec* get() { return reinterpret_cast<RymFilterGaussianSpec*>(mem.data()); }
  template <typename Tap>
  const Tap* taps() {
    const auto h = rym::ReadGaussianHeader(get());
    return reinterpret_cast<const Tap*>(
        rym::GaussianTapAddress(get(), h.weightsOffset, h.elemType, h.kernelSize));
  }
  RymResult status;
};

struct Output {
  RymResult status = rymOk;
  std::vector<uint8_t> bytes;  // the destination pixels, row by row
  bool guardsIntact = false;
  bool sourceUnchanged = false;
};

// Runs the library filter on the source with a work buffer of exactly the reported size at
// bufOffset, into a guarded destination.
template <typename T>
Output RunFilter(gaussref::Source<T>& src, const T* bv, Spec& spec, size_t bufOffset,
                 int dstPad = 12) {
  Output o;
  const int k = rym::ReadGaussianHeader(spec.get()).kernelSize;
  int specSize = 0, bufSize = 0;
  const RymSize32 roi{src.W, src.H};
  o.status = rymiFilterGaussianGetBufferSize(roi, k, static_cast<RymElemType>(kElemType<T>), src.c, &specSize, &bufSize);
  if (o.status != rymOk) return o;
  rymtest::GuardedBuffer buf(size_t(bufSize), bufOffset);
  rymtest::GuardedImage<T> dst(src.W, src.H, src.c, dstPad);
  const std::vector<T> before = src.mem;
  o.status = Filter(src.region(), src.stepBytes(), dst.data(), dst.step(), roi, src.c, bv,
                    spec.get(), buf.data());
  o.bytes = dst.PixelBytes();
  o.guardsIntact = dst.GuardsIntact() && buf.GuardsIntact() && spec.mem.GuardsIntact();
  o.sourceUnchanged = std::memcmp(before.data(), src.mem.data(), before.size() * sizeof(T)) == 0;
  return o;
}

template <typename T>
std::vector<uint8_t> AsBytes(const std::vector<T>& v) {
  std::vector<uint8_t> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

template <typename T>
std::vector<T> FromBytes(const std::vector<uint8_t>& b) {
  std::vector<T> v(b.size() / sizeof(T));
  std::memcpy(v.data(), b.data(), v.size() * sizeof(T));
  return v;
}

}  // namespace gausstest
