// The engines of the flat-mask dilation and erosion: the trivial-mask copy, the split into
// bordered strips (only for the sides not in memory) and an interior read in place, and the
// whole-region copy when the mask is not smaller than the region. Row offsets are 64-bit.
#include <cstring>
#include <limits>
#include <type_traits>

#include "border/border.h"
#include "common/border_index.h"
#include "common/status.h"
#include "core/memory.h"
#include "morphology/dilate_erode/morph.h"
#include "morphology/dilate_erode/morph_kernels.h"

namespace rym {
namespace {

// The copy-with-border function of a rule (1, 3, 6) and layout index; rymErrBadMode for any
// other pair.
RymResult CopyWithBorder(int32_t kind, int32_t layoutIndex, const void* src, int32_t srcStep, RymSize32 srcSize,
                         void* dst, int32_t dstStep, RymSize32 dstSize, int32_t top, int32_t left,
                         const void* value) {
  // The unsigned cast folds both range ends into one test: a negative index such as -1 becomes
  // 4294967295 and is refused as well.
  if (uint32_t(layoutIndex) > 8u) return rymErrBadMode;
  if (kind != rymBorderReplicate && kind != rymBorderMirror && kind != rymBorderConstant) return rymErrBadMode;
// VALUE is evaluated only in the last return, so the border value is dereferenced for the constant
// rule alone and may be null for the other two. Single-channel cases pass the value itself, three
// and four channels a pointer to it.
#define RYM_COPY_CASE(I, E, T, C, VALUE)                                                                       \
  case I:                                                                                                      \
    if (kind == rymBorderReplicate)                                                                            \
      return CopyReplicateBorder_##E##_C##C##R(static_cast<const T*>(src), srcStep, srcSize, static_cast<T*>(dst), \
                                               dstStep, dstSize, top, left);                                   \
    if (kind == rymBorderMirror)                                                                               \
      return CopyMirrorBorder_##E##_C##C##R(static_cast<const T*>(src), srcStep, srcSize, static_cast<T*>(dst),    \
                                            dstStep, dstSize, top, left);                                      \
    return CopyConstBorder_##E##_C##C##R(static_cast<const T*>(src), srcStep, srcSize, static_cast<T*>(dst),       \
                                         dstStep, dstSize, top, left, VALUE);
  switch (layoutIndex) {
    RYM_COPY_CASE(0, 8u, uint8_t, 1, *static_cast<const uint8_t*>(value))
    RYM_COPY_CASE(1, 8u, uint8_t, 3, static_cast<const uint8_t*>(value))
    RYM_COPY_CASE(2, 8u, uint8_t, 4, static_cast<const uint8_t*>(value))
    RYM_COPY_CASE(3, 16u, uint16_t, 1, *static_cast<const uint16_t*>(value))
    RYM_COPY_CASE(4, 16u, uint16_t, 3, static_cast<const uint16_t*>(value))
    RYM_COPY_CASE(5, 16u, uint16_t, 4, static_cast<const uint16_t*>(value))
    RYM_COPY_CASE(6, 32f, float, 1, *static_cast<const float*>(value))
    RYM_COPY_CASE(7, 32f, float, 3, static_cast<const float*>(value))
    default:
      // Index 8 shares its block with the default label. The range test above lets no larger index
      // through, and this way every path of the switch ends in a return.
      RYM_COPY_CASE(8, 32f, float, 4, static_cast<const float*>(value))
  }
#undef RYM_COPY_CASE
}

// A copy moves bits and compares nothing, so 16s can use the 16u function here, and a
// single-channel float pixel travels as one 4-byte pixel of the 8u four-channel copy. The 16-bit
// branch ignores the channel count.
RymResult TrivialCopy(const void* src, int32_t srcStep, void* dst, int32_t dstStep, RymSize32 roi, int32_t elemType,
                      int32_t channels) {
  if (elemType == rymElem16u || elemType == rymElem16s)
    return Copy_16u_C1R(static_cast<const uint16_t*>(src), srcStep, static_cast<uint16_t*>(dst), dstStep, roi);
  if (elemType == rymElem32f) {
    if (channels == 3)
      return Copy_32f_C3R(static_cast<const float*>(src), srcStep, static_cast<float*>(dst), dstStep, roi);
    if (channels == 4)
      return Copy_32f_C4R(static_cast<const float*>(src), srcStep, static_cast<float*>(dst), dstStep, roi);
    return Copy_8u_C4R(static_cast<const uint8_t*>(src), srcStep, static_cast<uint8_t*>(dst), dstStep, roi);
  }
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  if (channels == 3) return Copy_8u_C3R(s, srcStep, d, dstStep, roi);
  if (channels == 4) return Copy_8u_C4R(s, srcStep, d, dstStep, roi);
  return Copy_8u_C1R(s, srcStep, d, dstStep, roi);
}

// The source block of a top or bottom strip: its first column and width.
struct StripColumns {
  // Relative to column 0 of the region; negative when the strip starts in real pixels left of it.
  // The width counts only columns read from memory, and left is how many columns the copy must
  // synthesise before them.
  int64_t firstColumn;
  int32_t width;
  int32_t left;
};
// Starts from the full strip width and takes off what must be synthesised. With w = 100 and a mask
// 5 wide the strip has 104 columns: with neither side in memory it reads 100 from column 0 with
// left = 2; with only the left side in memory it reads 102 from column -2 with left = 0.
StripColumns StripColumnsFor(int32_t w, RymSize32 mask, int32_t sides) {
  const int32_t ax = (mask.width - 1) >> 1, rx = mask.width - 1 - ax;
  StripColumns c{0, int32_t(int64_t(w) + mask.width - 1), ax};
  if (sides & rymBorderLeftInMemory) {
    c.firstColumn = -ax;
    c.left = 0;
  } else {
    c.width -= ax;
  }
  if (!(sides & rymBorderRightInMemory)) c.width -= rx;
  return c;
}

// The left or right band of destination columns [x0, x1) of an integer image, read from the
// source with the border rule applied to the columns beyond a side not in memory; every row
// a window reaches is in memory. For integers the order of the extremes does not matter, so
// this equals the kernel run on a bordered copy of the band, without the copy. The window's
// element offsets are mapped once per band (masks up to 16 wide, so a band is at most 8
// columns).
constexpr int32_t kEdgeMapMax = 256;
// Marks a window element that takes the constant border value. Real offsets may be negative when
// the left side is in memory, so -1 could not serve as the marker.
constexpr int64_t kEdgeConstant = INT64_MIN;

// The same for a full rectangle, separably: the extreme along each source row's window once,
// then down the columns (mask.width + mask.height steps a result instead of their product;
// at 5x5 the side bands took a quarter of the whole call). Masks up to kEdgeRectRows high.
constexpr int32_t kEdgeRectRows = 64;

// The map holds mask.width element offsets for each band column, already scaled by the channel
// count and pointing at channel 0, so c is added on each read. Source rows from -ay to height +
// mask.height - 2 - ay are dereferenced without a border test and must be readable.
template <typename T, int C, bool kMax>
void EdgeColumnsRect(const uint8_t* srcBytes, int64_t srcStep, uint8_t* dstBytes, int64_t dstStep, int32_t height,
                     int32_t x0, int32_t x1, RymSize32 mask, const int64_t* map, const T* constant) {
  const int32_t ay = (mask.height - 1) >> 1;
  const auto pick = [](T a, T v) { return kMax ? (v > a ? v : a) : (v < a ? v : a); };
  if (mask.width == 3 && mask.height == 3) {
    // The common 3x3: the three row extremes roll down each column and results go straight
    // to the destination (the general form below, with its blocks and a memcpy call per row,
    // cost 8 to 10 percent of the 8u and 16u 3x3 calls at 1920x1080).
    for (int32_t x = 0; x < x1 - x0; ++x) {
      const int64_t* cols = map + x * 3;
      for (int32_t c = 0; c < C; ++c) {
        const auto at = [&](const T* row, int32_t m) {
          return cols[m] == kEdgeConstant ? constant[c] : row[cols[m] + c];
        };
        const auto rowExt = [&](int32_t y) {
          const T* row = reinterpret_cast<const T*>(srcBytes + int64_t(y) * srcStep);
          return pick(pick(at(row, 0), at(row, 1)), at(row, 2));
        };
        // h0 and h1 start as the extremes of rows y - 1 and y, so each step reads only row y + 1.
        // For a maximum over row extremes 4, 9, 2, 7 the first result is max(4, 9, 2) = 9; the
        // shift then leaves 9 and 2, and the next is max(9, 2, 7) = 9.
        T h0 = rowExt(-1), h1 = rowExt(0);
        uint8_t* out = dstBytes + (int64_t(x0 + x) * C + c) * int64_t(sizeof(T));
        for (int32_t y = 0; y < height; ++y) {
          const T h2 = rowExt(y + 1);
          const T v = pick(pick(h0, h1), h2);
          std::memcpy(out + int64_t(y) * dstStep, &v, sizeof(T));
          h0 = h1;
          h1 = h2;
        }
      }
    }
    return;
  }
  constexpr int32_t kGroupRows = 32;
  const int32_t nx = x1 - x0, across = nx * C;
  // Sized for the largest case: 32 result rows under a mask 64 high need 95 row extremes, each up
  // to 8 columns of C channels. The caller must keep to both limits, since nothing here checks
  // them.
  T rowExt[(kGroupRows + kEdgeRectRows - 1) * 8 * C];
  T block[kGroupRows * 8 * C];
  for (int32_t y0 = 0; y0 < height; y0 += kGroupRows) {
    const int32_t rows = height - y0 < kGroupRows ? height - y0 : kGroupRows;
    // Rows of extremes are shared by the results that overlap them: 32 result rows at a mask
    // height of 5 need 36, not 160. Index y stands for source row y0 + y - ay, so the last
    // mask.height - 1 rows of a group are computed again by the next one.
    for (int32_t y = 0; y < rows + mask.height - 1; ++y) {
      const T* row = reinterpret_cast<const T*>(srcBytes + int64_t(y0 + y - ay) * srcStep);
      for (int32_t x = 0; x < nx; ++x) {
        const int64_t* cols = map + x * mask.width;
        for (int32_t c = 0; c < C; ++c) {
          // Seeding with the first element avoids a neutral start value. This is valid because a
          // full rectangle has its first element set.
          T acc = cols[0] == kEdgeConstant ? constant[c] : row[cols[0] + c];
          for (int32_t m = 1; m < mask.width; ++m) acc = pick(acc, cols[m] == kEdgeConstant ? constant[c] : row[cols[m] + c]);
          rowExt[y * across + x * C + c] = acc;
        }
      }
    }
    // Result row y takes entries y to y + mask.height - 1, which are source rows y0 + y - ay
    // onwards; the anchor shift is already in the row index, so none is applied here.
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t i = 0; i < across; ++i) {
        T acc = rowExt[y * across + i];
        for (int32_t r = 1; r < mask.height; ++r) acc = pick(acc, rowExt[(y + r) * across + i]);
        block[y * across + i] = acc;
      }
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(dstBytes + int64_t(y0 + y) * dstStep + int64_t(x0) * C * int64_t(sizeof(T)), block + y * across,
                  size_t(across) * sizeof(T));
  }
}

// The width is that of the whole region, not of the band, because the border rule must act at the
// true image edges. Both pointers address column 0 of the region, and x0 and x1 count from there.
template <typename T, int C, bool kMax>
void EdgeColumns(const uint8_t* srcBytes, int64_t srcStep, uint8_t* dstBytes, int64_t dstStep, int32_t width,
                 int32_t height, int32_t x0, int32_t x1, RymSize32 mask, const uint8_t* kmask, int32_t kind,
                 int32_t sides, const void* value) {
  const int32_t ax = (mask.width - 1) >> 1, ay = (mask.height - 1) >> 1;
  const BorderAxis axis(width, kind, (sides & rymBorderLeftInMemory) != 0, (sides & rymBorderRightInMemory) != 0);
  int64_t map[kEdgeMapMax];
  for (int32_t x = x0; x < x1; ++x)
    for (int32_t m = 0; m < mask.width; ++m) {
      // The window starts ax columns left of the result. At x = 0 with a mask 5 wide, m = 0 asks
      // for column -2, which replication turns into column 0 when the left side is not in memory.
      // Scaling by C makes the entry an element offset: column 9 of a three-channel image becomes
      // 27.
      const int64_t j = axis.Source(int64_t(x) + m - ax);
      map[(x - x0) * mask.width + m] = j == BorderAxis::kConstant ? kEdgeConstant : j * C;
    }
  const T* constant = static_cast<const T*>(value);
  // A null kmask means every element is set, which the separable form requires. Taller rectangles
  // fall through to the general loop, which keeps no row extremes and so has no height limit.
  if (!kmask && mask.height <= kEdgeRectRows) {
    EdgeColumnsRect<T, C, kMax>(srcBytes, srcStep, dstBytes, dstStep, height, x0, x1, mask, map, constant);
    return;
  }
  // Results go to a local block first and are stored after each group of rows: a store
  // between the loads of a row can alias a later source address and stall them.
  constexpr int32_t kGroupRows = 32;
  T block[kGroupRows * 8 * C];
  const int32_t nx = x1 - x0;
  for (int32_t y0 = 0; y0 < height; y0 += kGroupRows) {
    const int32_t rows = height - y0 < kGroupRows ? height - y0 : kGroupRows;
    for (int32_t y = 0; y < rows; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        const int64_t* cols = map + (x - x0) * mask.width;
        for (int32_t c = 0; c < C; ++c) {
          // The neutral value lets the first set element win wherever it lies in the mask. A mask
          // with no set element would leave this value as the result; RunEngine turns such masks
          // into a plain copy before getting here.
          T acc = kMax ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
          for (int32_t r = 0; r < mask.height; ++r) {
            // The channel is added to the row pointer here, so the mapped offsets are used as they
            // are, while the constant is indexed by c.
            const T* row = reinterpret_cast<const T*>(srcBytes + int64_t(y0 + y + r - ay) * srcStep) + c;
            const uint8_t* set = kmask ? kmask + r * mask.width : nullptr;
            for (int32_t m = 0; m < mask.width; ++m) {
              if (set && !set[m]) continue;
              const T v = cols[m] == kEdgeConstant ? constant[c] : row[cols[m]];
              acc = kMax ? (v > acc ? v : acc) : (v < acc ? v : acc);
            }
          }
          block[(y * nx + (x - x0)) * C + c] = acc;
        }
      }
    }
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(dstBytes + int64_t(y0 + y) * dstStep + int64_t(x0) * C * int64_t(sizeof(T)), block + y * nx * C,
                  size_t(nx) * C * sizeof(T));
  }
}

// The integer layouts and the rules EdgeColumns serves; 32f keeps the bordered copy, which
// fixes its operand order.
bool EdgeColumnsServe(int32_t elemType, int32_t kind, RymSize32 mask) {
  // The width limit protects the fixed arrays of the edge code. A mask 16 wide has 7 columns left
  // of the anchor and 8 right, so a band needs at most 8 * 16 = 128 map entries and fits the
  // 8-column blocks.
  return elemType != rymElem32f && mask.width <= 16 &&
         (kind == rymBorderReplicate || kind == rymBorderMirror || kind == rymBorderConstant);
}

void RunEdgeColumns(int32_t elemType, int32_t channels, int32_t op, const uint8_t* src, int64_t srcStep,
                    uint8_t* dst, int64_t dstStep, int32_t width, int32_t height, int32_t x0, int32_t x1,
                    RymSize32 mask, const uint8_t* kmask, int32_t kind, int32_t sides, const void* value) {
  // Turns the run-time type, channel count and operation into template arguments. The tag objects
  // carry only types, so the extreme and the channel loop are fixed at compile time.
  auto run = [&](auto tag, auto c) {
    using T = typename decltype(tag)::type;
    constexpr int kC = decltype(c)::value;
    if (op == kMorphDilate) {
      EdgeColumns<T, kC, true>(src, srcStep, dst, dstStep, width, height, x0, x1, mask, kmask, kind, sides, value);
    } else {
      EdgeColumns<T, kC, false>(src, srcStep, dst, dstStep, width, height, x0, x1, mask, kmask, kind, sides, value);
    }
  };
  using C1 = std::integral_constant<int, 1>;
  if (elemType == rymElem8u) {
    if (channels == 3) return run(std::type_identity<uint8_t>(), std::integral_constant<int, 3>());
    if (channels == 4) return run(std::type_identity<uint8_t>(), std::integral_constant<int, 4>());
    return run(std::type_identity<uint8_t>(), C1());
  }
  // Unlike in the plain copy, 16s needs its own type here: the bits 0xFFFF are the largest 16u
  // value but -1 as 16s, so the comparison would pick a different extreme.
  if (elemType == rymElem16u) return run(std::type_identity<uint16_t>(), C1());
  run(std::type_identity<int16_t>(), C1());
}

// The common engine on checked 32-bit sizes; steps in 64 bits.
RymResult RunEngine(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, RymSize32 roi,
                    RymSize32 mask, int32_t borderType, const void* value, uint8_t* buffer, int32_t elemType,
                    int32_t channels, int32_t op, const uint8_t* maskBytes) {
  // The low four bits hold the border rule, the next four say which sides are in memory. The two
  // are used apart from here on, and sides may gain bits below.
  const int32_t kind = borderType & 0x0F;
  int32_t sides = borderType & 0xF0;
  // Rounds up to a multiple of 32: an address ending in 0x05 moves to 0x20. This can use up to 31
  // bytes of the caller's buffer, so its size must include that slack.
  uint8_t* work = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(buffer) + 31) & ~uintptr_t(31));
  const int32_t index = MorphKernelIndex(op, elemType, channels);
  const int64_t ps = int64_t(channels) * MorphElemBytes(elemType);
  const int32_t layout = MorphCopyLayoutIndex(elemType, channels);

  int32_t flags = 0;
  AnalyzeMorphMask(maskBytes, mask, &flags);
  // A 1x1 mask and a mask with no set element both give the source back. The copy functions take
  // 32-bit steps, so larger ones are refused before narrowing.
  if ((mask.width == 1 && mask.height == 1) || (flags & morphMaskAllZero)) {
    RYM_RETURN_IF(srcStep > INT32_MAX || dstStep > INT32_MAX, rymErrBadStep);
    return TrivialCopy(src, int32_t(srcStep), dst, int32_t(dstStep), roi, elemType, channels);
  }
  const uint8_t* kmask = (flags & morphMaskAllSet) ? nullptr : maskBytes;
  // For an even size the extra element falls right of or below the anchor: width 4 gives ax = 1
  // and rx = 2. Every strip size and offset below depends on this split.
  const int32_t ax = (mask.width - 1) >> 1, ay = (mask.height - 1) >> 1;
  const int32_t rx = mask.width - 1 - ax, by = mask.height - 1 - ay;
  // A side the mask does not reach counts as in memory, so no strip is built for it. A 5x1 mask
  // thus needs no top or bottom strip, and sides can reach 0xF0 without the caller setting all the
  // flags.
  if (ax == 0) sides |= rymBorderLeftInMemory;
  if (rx == 0) sides |= rymBorderRightInMemory;
  if (ay == 0) sides |= rymBorderTopInMemory;
  if (by == 0) sides |= rymBorderBottomInMemory;

  // The source pointer addresses the anchor pixel of the first result, so the kernel reads ax
  // pixels before it and ay rows above it. The scratch area is shared by successive calls, and the
  // destination step is the same for all of them.
  auto kernel = [&](const uint8_t* s, int64_t ss, uint8_t* d, int32_t w, int32_t h) {
    MorphRunBlock(index, s, ss, d, dstStep, RymSize32{w, h}, mask, kmask, flags, work);
  };
  if (sides == 0xF0) {
    kernel(src, srcStep, dst, roi.width, roi.height);
    return rymOk;
  }

  // Bordered blocks are handed to the copy functions with 32-bit sizes and steps.
  const int64_t sw = int64_t(roi.width) + mask.width - 1, sh = int64_t(roi.height) + mask.height - 1;
  // Computed in 64 bits so that the check itself cannot overflow. With 16-byte pixels the widest
  // bordered row is 134217727 pixels.
  RYM_RETURN_IF(sw * ps > INT32_MAX || sh > INT32_MAX || srcStep > INT32_MAX, rymErrSizeOverLimit);
  const int32_t ss32 = int32_t(srcStep);
  // The strip lies behind the kernel's separable scratch, because the kernel uses that scratch
  // while reading the strip. Each strip is overwritten by the next, so its kernel call must come
  // before the next copy.
  uint8_t* strip = work + MorphSeparableBytes(roi.width, mask.width, mask.height, elemType, channels);

  // Both tests are strict: the border strips copy mask.width - 1 columns or mask.height - 1 rows
  // of real pixels, and ay + by = mask.height - 1 is below the height, so the top and bottom
  // results cannot overlap.
  if (mask.width < roi.width && mask.height < roi.height) {
    int32_t w = roi.width, h = roi.height;
    const int64_t swBytes = sw * ps;
    // For a mask 5 high the strip holds 2 synthesised rows and 4 source rows, just what 2 result
    // rows need. Moving src down by ay afterwards makes the rows above it real pixels, so later
    // steps need no top border.
    if (!(sides & rymBorderTopInMemory)) {
      MorphTopBorderRows(src, ss32, strip, RymSize32{w, h}, mask, value, sides, kind, layout, int32_t(ps));
      kernel(strip + ay * swBytes + ax * ps, swBytes, dst, w, ay);
      h -= ay;
      src += ay * srcStep;
      dst += ay * dstStep;
    }
    // Uses the height already reduced by the top strip. For 10 rows and a mask 5 high, h is 8
    // here, the strip reads original rows 6 to 9, and results go to original rows 8 and 9.
    if (!(sides & rymBorderBottomInMemory)) {
      MorphBottomBorderRows(src, ss32, strip, RymSize32{w, h}, mask, value, sides, kind, layout, int32_t(ps));
      kernel(strip + ay * swBytes + ax * ps, swBytes, dst + int64_t(h - by) * dstStep, w, by);
      h -= by;
    }
    const int32_t bh = h + mask.height - 1;
    // Integer side bands straight from the source; the others through a bordered copy.
    if (EdgeColumnsServe(elemType, kind, mask)) {
      // The bands keep the full width and the unshifted pointers, since the column map counts from
      // the region's own edge. For width 100 and a mask 5 wide the kernel takes columns 2 to 97,
      // and the bands take 0 to 1 and 98 to 99.
      const int32_t fullWidth = w;
      auto band = [&](const uint8_t* s, uint8_t* d, int32_t rows, int32_t from, int32_t to) {
        RunEdgeColumns(elemType, channels, op, s, srcStep, d, dstStep, fullWidth, rows, from, to, mask, kmask, kind,
                       sides, value);
      };
      const int32_t x0 = (sides & rymBorderLeftInMemory) ? 0 : ax;
      const int32_t x1 = (sides & rymBorderRightInMemory) ? fullWidth : fullWidth - rx;
      // Bands of rows: the side columns are read after the kernel, while its rows are in cache.
      constexpr int32_t kBandRows = 32;
      for (int32_t y = 0; y < h; y += kBandRows) {
        const int32_t rows = h - y < kBandRows ? h - y : kBandRows;
        const uint8_t* s = src + int64_t(y) * srcStep;
        uint8_t* d = dst + int64_t(y) * dstStep;
        kernel(s + x0 * ps, srcStep, d + x0 * ps, x1 - x0, rows);
        if (x1 < fullWidth) band(s, d, rows, x1, fullWidth);
        if (x0 > 0) band(s, d, rows, 0, x0);
      }
      return rymOk;
    }
    // Reached by 32f and by masks wider than 16. The copy takes mask.width - 1 source columns,
    // starting ay rows above src, and adds ax synthesised ones; top is 0 because the rows above
    // and below are real by now. The pointers then step past the finished columns.
    if (!(sides & rymBorderLeftInMemory)) {
      const int32_t bw = ax + mask.width - 1;
      CopyWithBorder(kind, layout, src - ay * srcStep, ss32, RymSize32{mask.width - 1, bh}, strip,
                     int32_t(bw * ps), RymSize32{bw, bh}, 0, ax, value);
      kernel(strip + (int64_t(ay) * bw + ax) * ps, bw * ps, dst, ax, h);
      w -= ax;
      src += ax * ps;
      dst += ax * ps;
    }
    // The start column counts from the shifted src. With 100 columns and a mask 5 wide, w is 98
    // after the left strip: original columns 96 to 99 are copied, 2 are synthesised, and results
    // go to original columns 98 and 99.
    if (!(sides & rymBorderRightInMemory)) {
      const int32_t bw = mask.width - 1 + rx;
      CopyWithBorder(kind, layout, src + int64_t(w - mask.width + 1) * ps - ay * srcStep, ss32,
                     RymSize32{mask.width - 1, bh}, strip, int32_t(bw * ps), RymSize32{bw, bh}, 0, 0, value);
      kernel(strip + (int64_t(ay) * bw + ax) * ps, bw * ps, dst + int64_t(w - rx) * ps, rx, h);
      w -= rx;
    }
    kernel(src, srcStep, dst, w, h);
    return rymOk;
  }

  // Whole region: one bordered copy of everything the mask reaches.
  const uint8_t* block = src;
  // The copied block grows by each side that is in memory, and the border shrinks to match. A 3x3
  // region under a 5x5 mask reads 3x3 pixels with top = left = 2 when no side is in memory; with
  // the top in memory it reads 5 rows from row -2 with top = 0.
  int64_t bw = roi.width, bh = roi.height;
  int32_t top = ay, left = ax;
  if (sides & rymBorderTopInMemory) {
    block -= ay * srcStep;
    bh += ay;
    top = 0;
  }
  if (sides & rymBorderBottomInMemory) bh += by;
  if (sides & rymBorderLeftInMemory) {
    block -= ax * ps;
    bw += ax;
    left = 0;
  }
  if (sides & rymBorderRightInMemory) bw += rx;
  // The output is sw by sh whichever sides are in memory, 7x7 in that example, so the kernel can
  // start at row ay and column ax in every case.
  CopyWithBorder(kind, layout, block, ss32, RymSize32{int32_t(bw), int32_t(bh)}, strip, int32_t(sw * ps),
                 RymSize32{int32_t(sw), int32_t(sh)}, top, left, value);
  kernel(strip + (ay * sw + ax) * ps, sw * ps, dst, roi.width, roi.height);
  return rymOk;
}

}  // namespace

// Builds ay + mask.height - 1 rows, the first ay synthesised. The row step is sw pixels with no
// padding, which the engine relies on when it finds the anchor, and the 32-bit product must have
// been checked by the caller.
RymResult MorphTopBorderRows(const void* pSrc, int32_t srcStep, void* pStrip, RymSize32 roiSize, RymSize32 maskSize,
                             const void* pBorderValue, int32_t sides, int32_t kind, int32_t layoutIndex,
                             int32_t pixelBytes) {
  const int32_t ay = (maskSize.height - 1) >> 1;
  const int32_t sw = roiSize.width + maskSize.width - 1;
  const StripColumns c = StripColumnsFor(roiSize.width, maskSize, sides);
  const auto* block = static_cast<const uint8_t*>(pSrc) + c.firstColumn * pixelBytes;
  return CopyWithBorder(kind, layoutIndex, block, srcStep, RymSize32{c.width, maskSize.height - 1}, pStrip,
                        sw * pixelBytes, RymSize32{sw, ay + maskSize.height - 1}, ay, c.left, pBorderValue);
}

RymResult MorphBottomBorderRows(const void* pSrc, int32_t srcStep, void* pStrip, RymSize32 roiSize,
                                RymSize32 maskSize, const void* pBorderValue, int32_t sides, int32_t kind,
                                int32_t layoutIndex, int32_t pixelBytes) {
  const int32_t ay = (maskSize.height - 1) >> 1, by = maskSize.height - 1 - ay;
  const int32_t sw = roiSize.width + maskSize.width - 1;
  const StripColumns c = StripColumnsFor(roiSize.width, maskSize, sides);
  // The first source row may be negative relative to pSrc: once the engine has moved past a top
  // strip, a height of 6 left under a mask 9 high gives row -2, which is still inside the image.
  // The 64-bit cast keeps the byte offset from overflowing.
  const auto* block = static_cast<const uint8_t*>(pSrc) +
                      int64_t(roiSize.height - maskSize.height + 1) * srcStep + c.firstColumn * pixelBytes;
  return CopyWithBorder(kind, layoutIndex, block, srcStep, RymSize32{c.width, maskSize.height - 1}, pStrip,
                        sw * pixelBytes, RymSize32{sw, maskSize.height - 1 + by}, 0, c.left, pBorderValue);
}

RymResult MorphEngine(const void* pSrc, int32_t srcStep, void* pDst, int32_t dstStep, RymSize32 roiSize,
                      RymSize32 maskSize, int32_t borderType, const void* pBorderValue, uint8_t* pBuffer,
                      int32_t elemType, int32_t channels, int32_t op, const uint8_t* pMask) {
  return RunEngine(static_cast<const uint8_t*>(pSrc), srcStep, static_cast<uint8_t*>(pDst), dstStep, roiSize,
                   maskSize, borderType, pBorderValue, pBuffer, elemType, channels, op, pMask);
}

// Narrows the sizes only after testing them, while the steps stay in 64 bits. The bound is
// inclusive, so 0x7FFFFFFF itself is refused; sizes are tested before steps, which decides the
// error when both are too large.
RymResult MorphEngine_L(const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep, const RymSize64* roiSize,
                        const RymSize64* maskSize, int32_t borderType, const void* pBorderValue, uint8_t* pBuffer,
                        int32_t elemType, int32_t channels, int32_t op, const uint8_t* pMask) {
  constexpr int64_t kLimit = 0x7FFFFFFF;
  RYM_RETURN_IF(roiSize->height >= kLimit || roiSize->width >= kLimit || maskSize->height >= kLimit ||
                    maskSize->width >= kLimit,
                rymErrSizeOverLimit);
  RYM_RETURN_IF(srcStep >= kLimit || dstStep >= kLimit, rymErrBadStep);
  return RunEngine(static_cast<const uint8_t*>(pSrc), srcStep, static_cast<uint8_t*>(pDst), dstStep,
                   RymSize32{int32_t(roiSize->width), int32_t(roiSize->height)},
                   RymSize32{int32_t(maskSize->width), int32_t(maskSize->height)}, borderType, pBorderValue, pBuffer,
                   elemType, channels, op, pMask);
}

}  // namespace rym
