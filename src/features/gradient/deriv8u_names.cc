// The row routines of the 8u-to-16s derivative filters by role (small image, all in memory,
// a partial block, top rows, one middle row, bottom rows): one template per role over the
// formula, the named routines its instantiations.
#include <cstdint>

#include "features/gradient/border_pixel.h"
#include "features/gradient/deriv8u_formulas.h"
#include "features/gradient/deriv_kernels.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

const uint8_t* Down(const uint8_t* p, int64_t step, int64_t rows) { return BorderRowAt(p, step, rows); }

void Small(Deriv8uForm form, const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RymSize32 size,
           int32_t rule, int32_t sides, uint8_t value) {
  Deriv8uRows(form, {src, srcStep, dst, dstStep, size, rule, sides, value});
}

void InMemory(Deriv8uForm form, const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RymSize32 size) {
  Deriv8uRows(form, {src, srcStep, dst, dstStep, size, rymBorderAllInMemory, rymBorderAllInMemory, 0});
}

// count outputs of one row; src at column x - r of row y - r.
template <int R>
void Block(Deriv8uForm form, const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t count) {
  Deriv8uRowWindow wd{{}, 0, nullptr, nullptr, count, dst};
  for (int k = 0; k < 2 * R + 1; ++k) wd.rows[k] = Down(src, srcStep, k) + R;
  Deriv8uRowParts(form, wd);
}

// Output row y from rows y - r .. y + r (srcTop at row y - r) and their side columns.
template <int R>
void MidRow(Deriv8uForm form, const uint8_t* srcTop, int32_t srcStep, int16_t* dst, int32_t width,
            const uint8_t* left, const uint8_t* right) {
  Deriv8uRowWindow wd{{}, 0, left, right, width, dst};
  for (int k = 0; k < 2 * R + 1; ++k) wd.rows[k] = Down(srcTop, srcStep, k);
  Deriv8uRowParts(form, wd);
}

// The r edge rows at the top (rows 0 .. r - 1, from the r virtual rows above and rows
// 0 .. 2r - 1 from `first` = row 0) or at the bottom (rows H - r .. H - 1, from rows
// H - 2r .. H - 1 from `first` and the r virtual rows below). A row advance of 0 makes the
// virtual rows constant rows. Side columns for the 3r window rows, top row first.
template <int R, bool kTop>
void EdgeRows(Deriv8uForm form, const uint8_t* first, int32_t srcStep, const uint8_t* const* virtualRows,
              int32_t advance, int16_t* dst, int32_t dstStep, int32_t width, const uint8_t* left,
              const uint8_t* right) {
  for (int i = 0; i < R; ++i) {
    Deriv8uRowWindow wd{{}, 0, left + R * i, right + R * i, width, nullptr};
    wd.out = reinterpret_cast<int16_t*>(reinterpret_cast<uintptr_t>(dst) + uintptr_t(int64_t(i) * dstStep));
    for (int k = 0; k < 2 * R + 1; ++k) {
      // Window row k of output i, counted from the first of the 3r rows.
      const int j = i + k, stored = kTop ? j - R : j;
      if (stored < 0 || stored >= 2 * R) {
        wd.rows[k] = virtualRows[kTop ? j : j - 2 * R];
        if (advance == 0) wd.constMask |= 1u << k;
      } else {
        wd.rows[k] = Down(first, srcStep, stored);
      }
    }
    Deriv8uRowParts(form, wd);
  }
}

}  // namespace

#define RYM_DERIV8U_COMMON_DEFINE(name, mask, R, form)                                                          \
  void name##mask##Small_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,             \
                               RymSize32 size, int32_t rule, int32_t sides, uint8_t value) {                   \
    Small(Deriv8uForm::form, src, srcStep, dst, dstStep, size, rule, sides, value);                            \
  }                                                                                                             \
  void name##mask##InMemory_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,          \
                                  RymSize32 size) {                                                            \
    InMemory(Deriv8uForm::form, src, srcStep, dst, dstStep, size);                                             \
  }                                                                                                             \
  void name##mask##InMemoryBlock_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t count) {     \
    Block<R>(Deriv8uForm::form, src, srcStep, dst, count);                                                     \
  }                                                                                                             \
  void name##mask##MidRow_8u16s(const uint8_t* srcTop, int32_t srcStep, int16_t* dst, int32_t width,           \
                                const uint8_t* left, const uint8_t* right) {                                   \
    MidRow<R>(Deriv8uForm::form, srcTop, srcStep, dst, width, left, right);                                    \
  }
#define RYM_DERIV8U_3X3_DEFINE(name, form)                                                                      \
  RYM_DERIV8U_COMMON_DEFINE(name, 3x3, 1, form)                                                                 \
  void name##3x3TopRow_8u16s(const uint8_t* row0, int32_t srcStep, const uint8_t* above, int32_t advance,     \
                             int16_t* dst, int32_t width, const uint8_t* left, const uint8_t* right) {         \
    EdgeRows<1, true>(Deriv8uForm::form, row0, srcStep, &above, advance, dst, 0, width, left, right);                 \
  }                                                                                                             \
  void name##3x3BottomRow_8u16s(const uint8_t* rowH2, int32_t srcStep, const uint8_t* below, int32_t advance, \
                                int16_t* dst, int32_t width, const uint8_t* left, const uint8_t* right) {      \
    EdgeRows<1, false>(Deriv8uForm::form, rowH2, srcStep, &below, advance, dst, 0, width, left, right);             \
  }
#define RYM_DERIV8U_5X5_DEFINE(name, form)                                                                      \
  RYM_DERIV8U_COMMON_DEFINE(name, 5x5, 2, form)                                                                 \
  void name##5x5TopRows_8u16s(const uint8_t* row0, int32_t srcStep, const uint8_t* above2,                    \
                              const uint8_t* above1, int32_t advance, int16_t* dst, int32_t dstStep,            \
                              int32_t width, const uint8_t* left, const uint8_t* right) {                      \
    const uint8_t* rows[2] = {above2, above1};                                                                  \
    EdgeRows<2, true>(Deriv8uForm::form, row0, srcStep, rows, advance, dst, dstStep, width, left, right);             \
  }                                                                                                             \
  void name##5x5BottomRows_8u16s(const uint8_t* rowH4, int32_t srcStep, const uint8_t* below0,                \
                                 const uint8_t* below1, int32_t advance, int16_t* dst, int32_t dstStep,         \
                                 int32_t width, const uint8_t* left, const uint8_t* right) {                   \
    const uint8_t* rows[2] = {below0, below1};                                                                  \
    EdgeRows<2, false>(Deriv8uForm::form, rowH4, srcStep, rows, advance, dst, dstStep, width, left, right);         \
  }
RYM_DERIV8U_ROUTINES(RYM_DERIV8U_3X3_DEFINE, RYM_DERIV8U_5X5_DEFINE)
#undef RYM_DERIV8U_3X3_DEFINE
#undef RYM_DERIV8U_5X5_DEFINE
#undef RYM_DERIV8U_COMMON_DEFINE

}  // namespace rym
