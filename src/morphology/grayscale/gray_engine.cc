// The grayscale engine: each destination row is built in chunks of columns held in a stack
// accumulator; every element position adds its value to one source row, with the columns
// left and right of the region reading the row's edge pixel.
#include <cfloat>
#include <cstring>
#include <type_traits>

#include "morphology/grayscale/gray.h"

namespace rym {
namespace {

constexpr int32_t kChunk = 512;

// 8u: the value limited to -256..256 changes no result after the final limit to 0..255 (a
// sum beyond either bound stays beyond it), so every sum fits int16 and the row loops run on
// 16-bit lanes.
template <typename P>
struct GrayArith;
template <>
struct GrayArith<uint8_t> {
  using Acc = int16_t;
  using Value = int32_t;
  static Acc Start(bool dilate) { return dilate ? 0 : 255; }
  static Acc Term(int32_t v) { return Acc(v < -256 ? -256 : (v > 256 ? 256 : v)); }
  static Acc Sum(uint8_t p, Acc b) { return Acc(p + b); }
  static uint8_t Store(Acc a) { return uint8_t(a < 0 ? 0 : (a > 255 ? 255 : a)); }
};
template <>
struct GrayArith<float> {
  using Acc = float;
  using Value = float;
  static Acc Start(bool dilate) { return dilate ? -FLT_MAX : FLT_MAX; }
  static Acc Term(float v) { return v; }
  static Acc Sum(float p, Acc b) { return p + b; }
  static float Store(Acc a) { return a; }
};

// Ordered selections: a NaN sum never replaces the accumulator.
template <bool kDilate, typename A>
inline A Pick(A acc, A s) {
  if constexpr (kDilate) {
    return s > acc ? s : acc;
  } else {
    return s < acc ? s : acc;
  }
}

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

template <typename P, bool kDilate>
void GrayMorph(const P* src, int64_t srcStep, P* dst, int64_t dstStep, int32_t width, int32_t height,
               const GrayElement& e) {
  using Ar = GrayArith<P>;
  using Acc = typename Ar::Acc;
  // The spec block may sit at any address: the values are read with memcpy.
  const auto* values = static_cast<const uint8_t*>(e.values);
  const auto* srcBytes = reinterpret_cast<const uint8_t*>(src);
  Acc acc[kChunk];
  for (int64_t y = 0; y < height; ++y) {
    P* out = reinterpret_cast<P*>(reinterpret_cast<uint8_t*>(dst) + y * dstStep);
    for (int64_t x0 = 0; x0 < width; x0 += kChunk) {
      const int64_t x1 = x0 + (width - x0 < kChunk ? width - x0 : kChunk);
      for (int64_t x = x0; x < x1; ++x) acc[x - x0] = Ar::Start(kDilate);
      for (int64_t i = 0; i < e.maskHeight; ++i) {
        const int64_t r = Clamp(y + i - e.anchorY, 0, height - 1);
        const P* row = reinterpret_cast<const P*>(srcBytes + r * srcStep);
        for (int64_t j = 0; j < e.maskWidth; ++j) {
          typename Ar::Value v;
          std::memcpy(&v, values + (i * e.maskWidth + j) * int64_t(sizeof v), sizeof v);
          const Acc b = Ar::Term(v);
          const int64_t off = j - e.anchorX;
          // Columns x + off below 0 read pixel 0, above width - 1 read pixel width - 1.
          const int64_t lo = Clamp(-off, x0, x1), hi = Clamp(width - off, lo, x1);
          const Acc left = Ar::Sum(row[0], b), right = Ar::Sum(row[width - 1], b);
          for (int64_t x = x0; x < lo; ++x) acc[x - x0] = Pick<kDilate>(acc[x - x0], left);
          for (int64_t x = lo; x < hi; ++x) acc[x - x0] = Pick<kDilate>(acc[x - x0], Ar::Sum(row[x + off], b));
          for (int64_t x = hi; x < x1; ++x) acc[x - x0] = Pick<kDilate>(acc[x - x0], right);
        }
      }
      for (int64_t x = x0; x < x1; ++x) out[x] = Ar::Store(acc[x - x0]);
    }
  }
}

template void GrayMorph<uint8_t, true>(const uint8_t*, int64_t, uint8_t*, int64_t, int32_t, int32_t,
                                       const GrayElement&);
template void GrayMorph<uint8_t, false>(const uint8_t*, int64_t, uint8_t*, int64_t, int32_t, int32_t,
                                        const GrayElement&);
template void GrayMorph<float, true>(const float*, int64_t, float*, int64_t, int32_t, int32_t, const GrayElement&);
template void GrayMorph<float, false>(const float*, int64_t, float*, int64_t, int32_t, int32_t, const GrayElement&);

}  // namespace rym
