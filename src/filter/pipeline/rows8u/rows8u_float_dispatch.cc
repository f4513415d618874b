// Per-target instantiation of the single-precision 8u16s row kernels and the 16s five-tap
// row kernels, and their dispatch.
#undef HWY_TARGET_INCLUDE
// Highway compiles the kernels once per target through this name, and the entry points below
// dispatch to them at run time. They reject empty counts, unpack the tap tables that the two
// builders write, and choose between forms that may round differently.
#define HWY_TARGET_INCLUDE "filter/pipeline/rows8u/rows8u_float_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/rows8u/rows8u_float_kernels-inl.h"

#if HWY_ONCE
#include <cstring>

#include "filter/pipeline/rows8u/rows8u.h"
#include "filter/pipeline/rows8u/rows8u_kernels.h"

namespace rym {
HWY_EXPORT(SplitK5Row8u16s);
HWY_EXPORT(WideBlockRow8u16s);
HWY_EXPORT(K5IntSum16s);
HWY_EXPORT(K5Float16s);

// Reads four source elements past the last output's own position.
void RowSplitK5_8u16s(const uint8_t* src, int16_t* dst, int64_t n, const RowExactPlan& plan) {
  if (n <= 0) return;
  // Partial sums below 2^24 make the split sum equal the exact one.
  if (plan.splitIsExact) {
    RowExact8u16s(src, dst, n, plan);
    return;
  }
  // Here the four-tap sum may exceed 24 bits, so rounding the two parts separately can change the
  // result.
  HWY_DYNAMIC_DISPATCH(SplitK5Row8u16s)(src, dst, size_t(n), plan);
}

// Here n counts elements, three to a pixel. Pass inRange only when 255 * sum |ks| stays within
// 32766, because it replaces the clamp.
void RowWideBlock8u16s(const uint8_t* src, int16_t* dst, int64_t n, const float* ks, int64_t K,
                       int kind, bool inRange) {
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(WideBlockRow8u16s)(src, dst, size_t(n), ks, size_t(K), kind, inRange);
}

// ---- 16s five-tap kernels ----------------------------------------------------------------
void BuildTapTableK5Int(const int16_t* taps, float scale, uint8_t* table) {
  // Layout: five 16-byte tap rows, the scale at byte 80, taps 0 to 3 twice at byte 96; 112 bytes
  // in all.
  int16_t* t16 = reinterpret_cast<int16_t*>(table);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 8; ++i) t16[8 * j + i] = taps[j];
  float* sc = reinterpret_cast<float*>(table + 80);
  for (int i = 0; i < 4; ++i) sc[i] = scale;
  int16_t* g = reinterpret_cast<int16_t*>(table + 96);
  for (int i = 0; i < 8; ++i) g[i] = taps[i & 3];
}

// The scale is multiplied into the weights here, so the float kernels take no separate scale.
void BuildTapTableK5Float(const int16_t* taps, float scale, uint8_t* table) {
  float* w = reinterpret_cast<float*>(table);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 4; ++i) w[4 * j + i] = float(taps[j]) * scale;
}

void RowKernelK5IntSum_16s_C1R(const int16_t* src, int16_t* dst, const uint8_t* table,
                               int64_t count) {
  if (count <= 0) return;
  int16_t taps[5];
  // One copy per 16-byte row is enough, as the kernel broadcasts it to its own vector width.
  for (int j = 0; j < 5; ++j) std::memcpy(&taps[j], table + 16 * j, 2);
  float scale;
  std::memcpy(&scale, table + 80, 4);
  HWY_DYNAMIC_DISPATCH(K5IntSum16s)(src, dst, taps, scale, size_t(count));
}

namespace {
void K5FloatKernel(const int16_t* src, int16_t* dst, const uint8_t* table, int64_t count,
                   bool symmetric) {
  if (count <= 0) return;
  float w[5];
  for (int j = 0; j < 5; ++j) std::memcpy(&w[j], table + 16 * j, 4);
  // Four-output steps while at least eight outputs remain.
  const int64_t nVector = count >= 8 ? 4 * ((count - 8) / 4 + 1) : 0;
  // A count of 13 gives nVector = 8 and leaves 5 single outputs. The formula thus depends on
  // position, not on the target's lane count.
  HWY_DYNAMIC_DISPATCH(K5Float16s)(src, dst, w, size_t(nVector), size_t(count), symmetric);
}
}  // namespace

void RowKernelK5Float_16s_C1R(const int16_t* src, int16_t* dst, const uint8_t* table,
                              int64_t count) {
  K5FloatKernel(src, dst, table, count, false);
}
// Needs taps 0 and 4 equal, and 1 and 3 equal: the vector loop adds those samples first and uses
// only weights 2 to 4.
void RowKernelK5FloatSym_16s_C1R(const int16_t* src, int16_t* dst, const uint8_t* table,
                                 int64_t count) {
  K5FloatKernel(src, dst, table, count, true);
}

}  // namespace rym
#endif
