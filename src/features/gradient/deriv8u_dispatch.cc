// Per-target rows of the 8u-to-16s derivative filters: each output row reads its 2r + 1
// source rows (rows beyond an unflagged top or bottom are the rule's rows; the constant
// rule's rows are the value); the outputs whose window stays in readable columns run in
// vectors of 16-bit lanes, the first and last r of a row take the side columns.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/gradient/deriv8u_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/gradient/border_pixel.h"
#include "features/gradient/deriv8u_formulas.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "features/gradient/deriv8u_formulas.inc"

// One output row from a window of 2r + 1 rows pointing at the column of output 0; a row
// whose bit is set in constMask is a constant row (its first byte stands for every pixel).
// Outputs within r of a side with a side column take the pixels beyond it from there (r
// entries a window row); without one every pixel is read from the rows.
// Outputs at .. at + lanes - 1 of the window's row, every pixel in the rows.
template <class F, bool kConstRows, class D>
HWY_INLINE hn::Vec<D> Deriv8uBlock(D d, const Deriv8uRowWindow& wd, int64_t at) {
  constexpr int R = F::R;
  const hn::Rebind<uint8_t, D> d8;
  const hn::RebindToUnsigned<D> du;
  const auto vtimes = [d](int c, hn::Vec<D> v) HWY_ATTR { return hn::Mul(hn::Set(d, int16_t(c)), v); };
  const auto p = [&](int dx, int dy) HWY_ATTR {
    return (kConstRows && ((wd.constMask >> (dy + R)) & 1) != 0)
               ? hn::Set(d, int16_t(wd.rows[dy + R][0]))
               : hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, wd.rows[dy + R] + at + dx)));
  };
  return F::Out(p, vtimes);
}

template <class F, bool kConstRows>
void Deriv8uRowPartsOf(const Deriv8uRowWindow& window) {
  constexpr int R = F::R;
  // A private copy: the stores to the output row cannot change it, so its row pointers stay
  // in registers across the loop instead of being read again after every store.
  const Deriv8uRowWindow wd = window;
  const hn::ScalableTag<int16_t> d;
  const int64_t N = int64_t(hn::Lanes(d)), w = wd.width;
  const auto times = [](int c, int v) { return c * v; };
  const auto isConst = [&](int k) { return kConstRows && ((wd.constMask >> k) & 1) != 0; };
  const auto pixel = [&](int k, int64_t c) -> int {
    if (isConst(k)) return wd.rows[k][0];
    if (c < 0 && wd.left) return wd.left[R * k + (c + R)];
    if (c >= w && wd.right) return wd.right[R * k + (c - w)];
    return wd.rows[k][c];
  };
  const int64_t edgeLeft = wd.left ? R : 0, edgeRight = wd.right ? w - R : w;
  int64_t x = 0;
  const auto scalarAt = [&](int64_t at) {
    const auto p = [&](int dx, int dy) { return pixel(dy + R, at + dx); };
    wd.out[at] = int16_t(F::Out(p, times));
  };
  for (; x < edgeLeft && x < w; ++x) scalarAt(x);
  for (; x + 2 * N <= edgeRight; x += 2 * N) {
    const auto a = Deriv8uBlock<F, kConstRows>(d, wd, x), b = Deriv8uBlock<F, kConstRows>(d, wd, x + N);
    hn::StoreU(a, d, wd.out + x);
    hn::StoreU(b, d, wd.out + x + N);
  }
  for (; x + N <= edgeRight; x += N) hn::StoreU(Deriv8uBlock<F, kConstRows>(d, wd, x), d, wd.out + x);
  // The last outputs before the right edge as one more block ending there (rewriting some with
  // the same values), where the span holds a whole block.
  if (x < edgeRight && edgeRight - edgeLeft >= N) {
    hn::StoreU(Deriv8uBlock<F, kConstRows>(d, wd, edgeRight - N), d, wd.out + (edgeRight - N));
    x = edgeRight;
  }
  for (; x < w; ++x) scalarAt(x);
}

// Each output row: its 2r + 1 rows by the rule (constant rows: the value), and side columns
// made up by the rule for every side not in memory.
template <class F>
void Deriv8uRowsOf(const Deriv8uFrame& fr) {
  constexpr int R = F::R;
  const int64_t w = fr.roi.width, h = fr.roi.height;
  const bool all = fr.rule == rymBorderAllInMemory;
  const bool leftIn = all || (fr.flags & rymBorderLeftInMemory), rightIn = all || (fr.flags & rymBorderRightInMemory);
  uint8_t left[R * (2 * R + 1)], right[R * (2 * R + 1)];
  for (int64_t y = 0; y < h; ++y) {
    Deriv8uRowWindow wd{{}, 0, leftIn ? nullptr : left, rightIn ? nullptr : right, w, nullptr};
    wd.out = reinterpret_cast<int16_t*>(reinterpret_cast<uintptr_t>(fr.dst) + uintptr_t(y * fr.dstStep));
    for (int k = 0; k < 2 * R + 1; ++k) {
      const int64_t row = BorderRowIndex(h, y + k - R, fr.rule, fr.flags);
      const bool constant = row == kConstantRow;
      wd.rows[k] = constant ? &fr.value : BorderRowAt(fr.src, fr.srcStep, row);
      wd.constMask |= uint32_t(constant) << k;
      for (int m = 0; m < R; ++m) {
        left[R * k + m] = constant ? fr.value : BorderColumnPixel(wd.rows[k], w, m - R, fr.rule, fr.flags, fr.value);
        right[R * k + m] = constant ? fr.value : BorderColumnPixel(wd.rows[k], w, w + m, fr.rule, fr.flags, fr.value);
      }
    }
    if (wd.constMask)
      Deriv8uRowPartsOf<F, true>(wd);
    else
      Deriv8uRowPartsOf<F, false>(wd);
  }
}

HWY_NOINLINE void Deriv8uRowPartsRun(Deriv8uForm form, const Deriv8uRowWindow& window) {
  switch (form) {
#define RYM_FORM_CASE(id, F)                                                                      \
  case Deriv8uForm::id:                                                                           \
    return window.constMask ? Deriv8uRowPartsOf<F, true>(window) : Deriv8uRowPartsOf<F, false>(window);
    RYM_DERIV8U_FORMS(RYM_FORM_CASE)
#undef RYM_FORM_CASE
  }
}

HWY_NOINLINE void Deriv8uRowsRun(Deriv8uForm form, const Deriv8uFrame& frame) {
  switch (form) {
#define RYM_FORM_CASE(id, F) \
  case Deriv8uForm::id:      \
    return Deriv8uRowsOf<F>(frame);
    RYM_DERIV8U_FORMS(RYM_FORM_CASE)
#undef RYM_FORM_CASE
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "features/gradient/deriv_kernels.h"

namespace rym {

HWY_EXPORT(Deriv8uRowsRun);
HWY_EXPORT(Deriv8uRowPartsRun);

void Deriv8uRowParts(Deriv8uForm form, const Deriv8uRowWindow& window) {
  HWY_DYNAMIC_DISPATCH(Deriv8uRowPartsRun)(form, window);
}

void Deriv8uRows(Deriv8uForm form, const Deriv8uFrame& frame) { HWY_DYNAMIC_DISPATCH(Deriv8uRowsRun)(form, frame); }

}  // namespace rym
#endif  // HWY_ONCE
