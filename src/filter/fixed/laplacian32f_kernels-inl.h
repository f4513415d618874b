// Row loops of the 32f Laplacian passes, compiled once per target. Each output runs one
// formula whatever the lane count: whole vectors, then the same body on one lane for the row
// tail, so no access leaves the row and every target gives the same bits. The fused steps go
// through MulAddFused, or MulAddExactProduct where the factor is a power of two.
#if defined(RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_
#undef RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_
#else
#define RYM_FILTER_FIXED_LAPLACIAN32F_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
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

// The ring area: rows of align32(4 x width) bytes.
inline int64_t RingRowFloats(int width) { return ((4 * int64_t(width) + 31) & ~int64_t(31)) / 4; }

// s[x] = p[x] + p[x + 2], p one pixel left of the first output.
HWY_INLINE void NeighbourSum(const float* p, float* s, int64_t width) {
  VectorRunScalarTail<float>(width, [&](auto d, int64_t x) HWY_ATTR {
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
    VectorRunScalarTail<float>(w, [&](auto d, int64_t x) HWY_ATTR {
      const auto t = hn::Add(hn::LoadU(d, above + x), hn::LoadU(d, below + x));
      hn::StoreU(MulAddExactProduct(d, hn::Set(d, -8.0f), hn::LoadU(d, centre + x), hn::Add(t, t)), d,
                 out + x);
    });
    float* const oldest = s[0];
    s[0] = s[1];
    s[1] = s[2];
    s[2] = oldest;
  }
}

// 5x5: the A, B and C tap rows of each source row (A = fma(e, 2, 4 (o + c)), B = fma(-8, c,
// 4 e), C = fma(4, e, fma(-24, c, -8 o)), e and o the outer and inner pairs); output row
// y = (((A(y-2) + B(y-1)) + C(y)) + B(y+1)) + A(y+2). Before output row y the ring holds the A
// rows of source rows y-2 .. y+1, the B rows of y-1 .. y+1 and the C rows of y, y+1 (nine
// rows). Four output rows at a time form the taps of source rows y+2 .. y+5 and use the new
// ones at once: nine ring loads and nine stores for four rows, where one row at a time takes
// four and three (the ring's stores dominated the pass). The last rows go one at a time.
namespace laplacian32f {

template <class D>
struct Taps5 {
  hn::Vec<D> a, b, c;
};

// Taps of the row p (its first output pixel) at columns x ...
template <class D>
HWY_INLINE Taps5<D> RowTaps5(D d, const float* p, int64_t x) {
  const auto e = hn::Add(hn::LoadU(d, p + x - 2), hn::LoadU(d, p + x + 2));
  const auto o = hn::Add(hn::LoadU(d, p + x - 1), hn::LoadU(d, p + x + 1));
  const auto c0 = hn::LoadU(d, p + x);
  // Products by 2, -8 and 4 are exact (MulAddExactProduct); by -24 they are not.
  return {MulAddExactProduct(d, e, hn::Set(d, 2.0f), hn::Mul(hn::Set(d, 4.0f), hn::Add(o, c0))),
          MulAddExactProduct(d, hn::Set(d, -8.0f), c0, hn::Mul(hn::Set(d, 4.0f), e)),
          MulAddExactProduct(d, hn::Set(d, 4.0f), e,
                             MulAddFused(d, hn::Set(d, -24.0f), c0, hn::Mul(hn::Set(d, -8.0f), o)))};
}

template <class V>
HWY_INLINE V Laplace5Sum(V a0, V b1, V c2, V b3, V a4) {
  return hn::Add(hn::Add(hn::Add(hn::Add(a0, b1), c2), b3), a4);
}

}  // namespace laplacian32f

HWY_INLINE void LaplacianPass5x5_32f(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 size,
                                     float* pRing) {
  using namespace laplacian32f;
  const int64_t w = size.width, ringRow = RingRowFloats(size.width);
  // A[i]: source row y-2+i; B[i]: y-1+i; C[i]: y+i.
  float* A[4];
  float* B[3];
  float* C[2];
  for (int i = 0; i < 4; ++i) A[i] = pRing + i * ringRow;
  for (int i = 0; i < 3; ++i) B[i] = pRing + (4 + i) * ringRow;
  for (int i = 0; i < 2; ++i) C[i] = pRing + (7 + i) * ringRow;
  for (int i = 0; i < 4; ++i) {
    const float* p = RowAt(pSrc, srcStep, i - 2);
    VectorRunScalarTail<float>(w, [&](auto d, int64_t x) HWY_ATTR {
      const auto t = RowTaps5(d, p, x);
      hn::StoreU(t.a, d, A[i] + x);
      if (i >= 1) hn::StoreU(t.b, d, B[i - 1] + x);
      if (i >= 2) hn::StoreU(t.c, d, C[i - 2] + x);
    });
  }
  int64_t y = 0;
  for (; y + 4 <= size.height; y += 4) {
    const float* p[4];
    float* out[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = RowAt(pSrc, srcStep, y + 2 + i);
      out[i] = RowAt(pDst, dstStep, y + i);
    }
    VectorRunScalarTail<float>(w, [&](auto d, int64_t x) HWY_ATTR {
      // The new source rows 4 KiB ahead, once a line: a row spans pages, and the hardware
      // streams restart at each.
      if ((x & 15) == 0)
        for (int i = 0; i < 4; ++i) PrefetchAhead(p[i] + x);
      const auto a0 = hn::LoadU(d, A[0] + x), a1 = hn::LoadU(d, A[1] + x);
      const auto a2 = hn::LoadU(d, A[2] + x), a3 = hn::LoadU(d, A[3] + x);
      const auto b0 = hn::LoadU(d, B[0] + x), b1 = hn::LoadU(d, B[1] + x), b2 = hn::LoadU(d, B[2] + x);
      const auto c0 = hn::LoadU(d, C[0] + x), c1 = hn::LoadU(d, C[1] + x);
      const auto t2 = RowTaps5(d, p[0], x);
      const auto t3 = RowTaps5(d, p[1], x);
      hn::StoreU(Laplace5Sum(a0, b0, c0, b2, t2.a), d, out[0] + x);
      hn::StoreU(Laplace5Sum(a1, b1, c1, t2.b, t3.a), d, out[1] + x);
      const auto t4 = RowTaps5(d, p[2], x);
      hn::StoreU(Laplace5Sum(a2, b2, t2.c, t3.b, t4.a), d, out[2] + x);
      const auto t5 = RowTaps5(d, p[3], x);
      hn::StoreU(Laplace5Sum(a3, t2.b, t3.c, t4.b, t5.a), d, out[3] + x);
      hn::StoreU(t2.a, d, A[0] + x);
      hn::StoreU(t3.a, d, A[1] + x);
      hn::StoreU(t4.a, d, A[2] + x);
      hn::StoreU(t5.a, d, A[3] + x);
      hn::StoreU(t3.b, d, B[0] + x);
      hn::StoreU(t4.b, d, B[1] + x);
      hn::StoreU(t5.b, d, B[2] + x);
      hn::StoreU(t4.c, d, C[0] + x);
      hn::StoreU(t5.c, d, C[1] + x);
    });
  }
  for (; y < size.height; ++y) {
    const float* p = RowAt(pSrc, srcStep, y + 2);
    float* out = RowAt(pDst, dstStep, y);
    VectorRunScalarTail<float>(w, [&](auto d, int64_t x) HWY_ATTR {
      const auto t = RowTaps5(d, p, x);
      hn::StoreU(Laplace5Sum(hn::LoadU(d, A[0] + x), hn::LoadU(d, B[0] + x), hn::LoadU(d, C[0] + x),
                             hn::LoadU(d, B[2] + x), t.a),
                 d, out + x);
      // The slots of rows y-2 (A), y-1 (B) and y (C) take row y+2's taps.
      hn::StoreU(t.a, d, A[0] + x);
      hn::StoreU(t.b, d, B[0] + x);
      hn::StoreU(t.c, d, C[0] + x);
    });
    std::rotate(A, A + 1, A + 4);
    std::rotate(B, B + 1, B + 3);
    std::rotate(C, C + 1, C + 2);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
