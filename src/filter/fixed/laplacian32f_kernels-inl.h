// Row loops of the 32f Laplacian passes, compiled once per target. Each output runs one
// formula whatever the lane count: whole vectors, then the same body on one lane for the row
// tail, so no access leaves the row and every target gives the same bits. The fused steps go
// through MulAddFused.
#if defined(RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_
#undef RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_
#else
#define RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

#include "common/simd-inl.h"
#include "rymcv.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace laplacian32f {

inline const float* RowAt(const float* p, int step, int64_t rows) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(p) + rows * step);
}
inline float* RowAt(float* p, int step, int64_t rows) {
  return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(p) + rows * step);
}

// body(d, x) over [0, width): full vectors, then one lane at a time.
template <class Body>
HWY_INLINE void EachColumn(int64_t width, const Body& body) {
  const hn::ScalableTag<float> d;
  const hn::CappedTag<float, 1> d1;
  const int64_t n = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + n <= width; x += n) body(d, x);
  for (; x < width; ++x) body(d1, x);
}

// The ring area: rows of align32(4 x width) bytes.
inline int64_t RingRowFloats(int width) { return ((4 * int64_t(width) + 31) & ~int64_t(31)) / 4; }

// s[x] = p[x] + p[x + 2], p one pixel left of the first output.
HWY_INLINE void NeighbourSum(const float* p, float* s, int64_t width) {
  EachColumn(width, [&](auto d, int64_t x) HWY_ATTR {
    hn::StoreU(hn::Add(hn::LoadU(d, p + x), hn::LoadU(d, p + x + 2)), d, s + x);
  });
}

}  // namespace laplacian32f

// 3x3: output fma(-8, centre, s + s), s the sum of the corner pairs of the rows above and
// below; each row's corner pair sum is formed once into a ring of three rows.
HWY_INLINE void LaplacianPass3x3_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 size,
                                     float* pRing) {
  using namespace laplacian32f;
  const int64_t w = size.width, ringRow = RingRowFloats(size.width);
  float* s[3] = {pRing, pRing + ringRow, pRing + 2 * ringRow};
  NeighbourSum(RowAt(pSrc, srcStep, -1) - 1, s[0], w);
  NeighbourSum(pSrc - 1, s[1], w);
  for (int64_t y = 0; y < size.height; ++y) {
    NeighbourSum(RowAt(pSrc, srcStep, y + 1) - 1, s[2], w);
    const float* centre = RowAt(pSrc, srcStep, y);
    float* out = RowAt(pDst, dstStep, y);
    const float* above = s[0];
    const float* below = s[2];
    EachColumn(w, [&](auto d, int64_t x) HWY_ATTR {
      const auto t = hn::Add(hn::LoadU(d, above + x), hn::LoadU(d, below + x));
      hn::StoreU(MulAddFused(d, hn::Set(d, -8.0f), hn::LoadU(d, centre + x), hn::Add(t, t)), d, out + x);
    });
    float* const oldest = s[0];
    s[0] = s[1];
    s[1] = s[2];
    s[2] = oldest;
  }
}

// 5x5: the A, B and C tap rows of each source row (A = fma(e, 2, 4 (o + c)), B = fma(-8, c,
// 4 e), C = fma(4, e, fma(-24, c, -8 o)), e and o the outer and inner pairs) are kept for four
// rows; output row y = (((A(y-2) + B(y-1)) + C(y)) + B(y+1)) + A(y+2), and the slot of row
// y - 2 takes the taps of row y + 2 column by column.
HWY_INLINE void LaplacianPass5x5_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 size,
                                     float* pRing) {
  using namespace laplacian32f;
  const int64_t w = size.width, ringRow = RingRowFloats(size.width);
  struct Taps {
    float* a;
    float* b;
    float* c;
  };
  // Taps of the row p (its first output pixel) at columns x ...
  const auto taps = [](auto d, const float* p, int64_t x, auto& a, auto& b, auto& c) HWY_ATTR {
    const auto e = hn::Add(hn::LoadU(d, p + x - 2), hn::LoadU(d, p + x + 2));
    const auto o = hn::Add(hn::LoadU(d, p + x - 1), hn::LoadU(d, p + x + 1));
    const auto c0 = hn::LoadU(d, p + x);
    a = MulAddFused(d, e, hn::Set(d, 2.0f), hn::Mul(hn::Set(d, 4.0f), hn::Add(o, c0)));
    b = MulAddFused(d, hn::Set(d, -8.0f), c0, hn::Mul(hn::Set(d, 4.0f), e));
    c = MulAddFused(d, hn::Set(d, 4.0f), e,
                    MulAddFused(d, hn::Set(d, -24.0f), c0, hn::Mul(hn::Set(d, -8.0f), o)));
  };
  Taps slot[4];
  for (int i = 0; i < 4; ++i) {
    slot[i] = {pRing + (3 * i) * ringRow, pRing + (3 * i + 1) * ringRow, pRing + (3 * i + 2) * ringRow};
    const float* p = RowAt(pSrc, srcStep, i - 2);
    const Taps t = slot[i];
    EachColumn(w, [&](auto d, int64_t x) HWY_ATTR {
      hn::Vec<decltype(d)> a, b, c;
      taps(d, p, x, a, b, c);
      hn::StoreU(a, d, t.a + x);
      hn::StoreU(b, d, t.b + x);
      hn::StoreU(c, d, t.c + x);
    });
  }
  for (int64_t y = 0; y < size.height; ++y) {
    // slot[0..3] hold rows y - 2 .. y + 1.
    const float* p = RowAt(pSrc, srcStep, y + 2);
    float* out = RowAt(pDst, dstStep, y);
    const Taps t0 = slot[0];
    const float* b1 = slot[1].b;
    const float* c2 = slot[2].c;
    const float* b3 = slot[3].b;
    EachColumn(w, [&](auto d, int64_t x) HWY_ATTR {
      // The new source row 4 KiB ahead, once a line: a row spans pages, and the hardware
      // streams restart at each.
      if ((x & 15) == 0) PrefetchAhead(p + x);
      hn::Vec<decltype(d)> a, b, c;
      taps(d, p, x, a, b, c);
      const auto sum = hn::Add(hn::Add(hn::Add(hn::Add(hn::LoadU(d, t0.a + x), hn::LoadU(d, b1 + x)),
                                               hn::LoadU(d, c2 + x)),
                                       hn::LoadU(d, b3 + x)),
                               a);
      hn::StoreU(sum, d, out + x);
      hn::StoreU(a, d, t0.a + x);
      hn::StoreU(b, d, t0.b + x);
      hn::StoreU(c, d, t0.c + x);
    });
    std::rotate(slot, slot + 1, slot + 4);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
