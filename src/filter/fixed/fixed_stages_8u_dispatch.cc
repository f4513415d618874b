// Per-target forms of the 8u stages: row passes in 16-bit lanes (the kinds' formulas on
// lanes, wrap-around arithmetic, which is what the scalar passes keep of their 32-bit sums),
// the pixels beyond the row ends made up by the border index rule one output at a time; and
// the column passes over ring rows in 16-bit lanes. Tails run the same formulas on one lane,
// so no access leaves the row or the window.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/fixed/fixed_stages_8u_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

#include "common/border_index.h"
#include "common/loop_policy-inl.h"
#include "filter/fixed/fixed_kernels.h"
#include "filter/fixed/fixed_stages_8u.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "filter/fixed/fixed_kinds.inc"

// The arithmetic type the kinds compute in here: 16-bit lanes. A(p[j]) takes the pixels
// p[j], p[j + 1], .. (one a lane) and A(c) the constant c in every lane.
template <class D>
struct Lanes16 {
  hn::Vec<D> v;
  explicit Lanes16(hn::Vec<D> x) : v(x) {}
  explicit Lanes16(int c) : v(hn::Set(D(), int16_t(c))) {}
  explicit Lanes16(const uint8_t& pixel)
      : v(hn::BitCast(D(), hn::PromoteTo(hn::RebindToUnsigned<D>(), hn::LoadU(hn::Rebind<uint8_t, D>(), &pixel)))) {}
};
template <class D>
HWY_INLINE Lanes16<D> operator+(Lanes16<D> a, Lanes16<D> b) {
  return Lanes16<D>(hn::Add(a.v, b.v));
}
template <class D>
HWY_INLINE Lanes16<D> operator-(Lanes16<D> a, Lanes16<D> b) {
  return Lanes16<D>(hn::Sub(a.v, b.v));
}
template <class D>
HWY_INLINE Lanes16<D> operator*(Lanes16<D> a, Lanes16<D> b) {
  return Lanes16<D>(hn::Mul(a.v, b.v));
}

using Full16 = hn::ScalableTag<int16_t>;
using One16 = hn::CappedTag<int16_t, 1>;

// emit(d, p, x) forms outputs x .. x + Lanes(d) - 1 from p, which points at pixel x with
// p[-R] .. p[R + Lanes(d) - 1] readable. The edge outputs (within R of an end) take a window
// made up by the border index rule, one at a time; the interior reads the row.
template <int R, class Emit>
HWY_INLINE void WalkRow8u(const uint8_t* row, int64_t width, int border, uint8_t value, const Emit& emit) {
  const Full16 d;
  const One16 d1;
  const BorderAxis axis = BorderAxis::Horizontal(width, border);
  const auto edge = [&](int64_t x) HWY_ATTR {
    uint8_t win[2 * R + 1];
    for (int j = -R; j <= R; ++j) {
      const int64_t s = axis.Source(x + j);
      win[j + R] = s == BorderAxis::kConstant ? value : row[s];
    }
    emit(d1, win + R, x);
  };
  const int64_t N = int64_t(hn::Lanes(d)), head = std::min<int64_t>(R, width), end = width - R;
  for (int64_t x = 0; x < head; ++x) edge(x);
  // The interior in blocks, the last ending at `end` (some written twice, same values).
  VectorRunRange(
      size_t(R), size_t(std::max<int64_t>(end, R)), size_t(N),
      [&](size_t x) HWY_ATTR { emit(d, row + x, int64_t(x)); },
      [&](size_t x) HWY_ATTR { emit(d1, row + x, int64_t(x)); });
  for (int64_t x = std::max(head, end); x < width; ++x) edge(x);
}

template <class Kind>
void RowsOf(const uint8_t* src, int16_t* const* dstRows, int srcStep, RymSize32 roi, int border, uint8_t value) {
  for (int64_t i = 0; i < roi.height; ++i) {
    int16_t* out = dstRows[i];
    WalkRow8u<Kind::R>(src + i * srcStep, roi.width, border, value, [out](auto d, const uint8_t* p, int64_t x) HWY_ATTR {
      hn::StoreU(Kind::template At<Lanes16<decltype(d)>>(p).v, d, out + x);
    });
  }
}

// Neighbour sums in the first half, 8 x centre `second` elements on; one half at a time (the
// source row stays in cache, and one store stream runs faster than two).
void LaplaceRowsOf(const uint8_t* src, int16_t* const* dstRows, int srcStep, RymSize32 roi, int border,
                   uint8_t value) {
  const int64_t second = (int64_t(roi.width) + 7) & ~int64_t(7);
  for (int64_t i = 0; i < roi.height; ++i) {
    int16_t* out = dstRows[i];
    const uint8_t* row = src + i * srcStep;
    WalkRow8u<1>(row, roi.width, border, value, [out](auto d, const uint8_t* p, int64_t x) HWY_ATTR {
      hn::StoreU(KindNeighbourCentre3::At<Lanes16<decltype(d)>>(p).v, d, out + x);
    });
    WalkRow8u<1>(row, roi.width, border, value, [out, second](auto d, const uint8_t* p, int64_t x) HWY_ATTR {
      hn::StoreU(KindNeighbourCentre3::Centre<Lanes16<decltype(d)>>(p).v, d, out + second + x);
    });
  }
}

HWY_NOINLINE void FixedRows8uRun(int slot, const uint8_t* src, int16_t* const* dstRows, int srcStep, RymSize32 roi,
                                 int border, uint8_t value) {
  switch (slot) {
#define RYM_SLOT_CASE(SLOT, NAME, KIND) \
  case SLOT:                            \
    return RowsOf<KIND>(src, dstRows, srcStep, roi, border, value);
    RYM_FIXED_ROW8U_SLOTS(RYM_SLOT_CASE)
#undef RYM_SLOT_CASE
    default:
      return LaplaceRowsOf(src, dstRows, srcStep, roi, border, value);
  }
}

// op(d, w, x, out) writes outputs x .. x + Lanes(d) - 1 of a row from its window w of N ring
// rows; the row's last outputs run on one lane.
template <int N, typename Dst, class Op>
HWY_INLINE void ColumnsOf(const int16_t* const* r0, Dst* dst, int dstStep, RymSize32 roi, const Op& op) {
  const Full16 d;
  const One16 d1;
  const int64_t L = int64_t(hn::Lanes(d)), W = roi.width;
  for (int64_t y = 0; y < roi.height; ++y) {
    const int16_t* w[N];
    for (int k = 0; k < N; ++k) w[k] = r0[y + k];
    Dst* out = dst + y * int64_t(dstStep);
    int64_t x = 0;
    for (; x + L <= W; x += L) op(d, w, x, out + x);
    for (; x < W; ++x) op(d1, w, x, out + x);
  }
}

template <class D>
HWY_INLINE hn::Vec<D> Ring(D d, const int16_t* row, int64_t x) {
  return hn::LoadU(d, row + x);
}
template <class D>
HWY_INLINE hn::Vec<D> Times(D d, int c, hn::Vec<D> v) {
  return hn::Mul(hn::Set(d, int16_t(c)), v);
}
// The 8u result of a 16-bit value that lies in 0 .. 32767.
template <class D>
HWY_INLINE void StoreBytes(D, hn::Vec<D> v, uint8_t* out) {
  const hn::Rebind<uint8_t, D> d8;
  hn::StoreU(hn::DemoteTo(d8, v), d8, out);
}

HWY_NOINLINE void FixedColumns8u16sRun(int mode, const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi) {
  switch (mode) {
    case 0:  // w2 - w0
      return ColumnsOf<3>(r, dst, dstStep, roi, [](auto d, const int16_t* const* w, int64_t x, int16_t* o) HWY_ATTR {
        hn::StoreU(hn::Sub(Ring(d, w[2], x), Ring(d, w[0], x)), d, o);
      });
    case 1:  // w4 - w0 + 2 (w3 - w1)
      return ColumnsOf<5>(r, dst, dstStep, roi, [](auto d, const int16_t* const* w, int64_t x, int16_t* o) HWY_ATTR {
        const auto inner = hn::Sub(Ring(d, w[3], x), Ring(d, w[1], x));
        hn::StoreU(hn::Add(hn::Sub(Ring(d, w[4], x), Ring(d, w[0], x)), hn::Add(inner, inner)), d, o);
      });
    case 2:  // w0 + w4 - 2 w2
      return ColumnsOf<5>(r, dst, dstStep, roi, [](auto d, const int16_t* const* w, int64_t x, int16_t* o) HWY_ATTR {
        const auto centre = Ring(d, w[2], x);
        hn::StoreU(hn::Sub(hn::Add(Ring(d, w[0], x), Ring(d, w[4], x)), hn::Add(centre, centre)), d, o);
      });
    case 3: {  // 2 (w0 + w2) - the centre row's second half
      const int64_t second = (int64_t(roi.width) + 7) & ~int64_t(7);
      return ColumnsOf<3>(r, dst, dstStep, roi,
                          [second](auto d, const int16_t* const* w, int64_t x, int16_t* o) HWY_ATTR {
                            const auto outer = hn::Add(Ring(d, w[0], x), Ring(d, w[2], x));
                            hn::StoreU(hn::Sub(hn::Add(outer, outer), Ring(d, w[1], second + x)), d, o);
                          });
    }
    default:  // adds w0 + 4 w1 + 6 w2 + 4 w3 + w4 to the destination
      return ColumnsOf<5>(r, dst, dstStep, roi, [](auto d, const int16_t* const* w, int64_t x, int16_t* o) HWY_ATTR {
        const auto outer = hn::Add(Ring(d, w[0], x), Ring(d, w[4], x));
        const auto inner = Times(d, 4, hn::Add(Ring(d, w[1], x), Ring(d, w[3], x)));
        const auto sum = hn::Add(hn::Add(outer, inner), Times(d, 6, Ring(d, w[2], x)));
        hn::StoreU(hn::Add(hn::LoadU(d, o), sum), d, o);
      });
  }
}

// The means: ring values are row sums of 8u pixels (0 .. 1275), so the column sum s and the
// rounding offset fit an unsigned 16-bit lane and (s + c) m >> n is a high-half product.
HWY_NOINLINE void FixedColumns8uRun(int mode, const int16_t* const* r, uint8_t* dst, int dstStep, RymSize32 roi) {
  if (mode == 0)  // ((s + 5) 7280) >> 16
    return ColumnsOf<3>(r, dst, dstStep, roi, [](auto d, const int16_t* const* w, int64_t x, uint8_t* o) HWY_ATTR {
      const hn::RebindToUnsigned<decltype(d)> du;
      const auto s = hn::Add(hn::Add(Ring(d, w[0], x), Ring(d, w[1], x)), Ring(d, w[2], x));
      const auto q = hn::MulHigh(hn::BitCast(du, hn::Add(s, hn::Set(d, int16_t(5)))), hn::Set(du, uint16_t(7280)));
      StoreBytes(d, hn::BitCast(d, q), o);
    });
  // ((s + 12) 5243) >> 17
  return ColumnsOf<5>(r, dst, dstStep, roi, [](auto d, const int16_t* const* w, int64_t x, uint8_t* o) HWY_ATTR {
    const hn::RebindToUnsigned<decltype(d)> du;
    const auto s = hn::Add(hn::Add(hn::Add(Ring(d, w[0], x), Ring(d, w[1], x)), hn::Add(Ring(d, w[2], x), Ring(d, w[3], x))),
                           Ring(d, w[4], x));
    const auto q = hn::MulHigh(hn::BitCast(du, hn::Add(s, hn::Set(d, int16_t(12)))), hn::Set(du, uint16_t(5243)));
    StoreBytes(d, hn::BitCast(d, hn::ShiftRight<1>(q)), o);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {

HWY_EXPORT(FixedRows8uRun);
HWY_EXPORT(FixedColumns8u16sRun);
HWY_EXPORT(FixedColumns8uRun);

void FixedRows8uLanes(int slot, const uint8_t* src, int16_t* const* dstRows, int srcStep, RymSize32 roi, int border,
                      uint8_t value) {
  HWY_DYNAMIC_DISPATCH(FixedRows8uRun)(slot, src, dstRows, srcStep, roi, border, value);
}
void FixedColumns8u16sLanes(int mode, const int16_t* const* rows, int16_t* dst, int dstStep, RymSize32 roi) {
  HWY_DYNAMIC_DISPATCH(FixedColumns8u16sRun)(mode, rows, dst, dstStep, roi);
}
void FixedColumns8uLanes(int mode, const int16_t* const* rows, uint8_t* dst, int dstStep, RymSize32 roi) {
  HWY_DYNAMIC_DISPATCH(FixedColumns8uRun)(mode, rows, dst, dstStep, roi);
}

}  // namespace rym
#endif  // HWY_ONCE
