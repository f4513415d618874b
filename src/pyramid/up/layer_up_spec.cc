// The layer-up spec: sizes, checks and the builder behind the twelve GetSize and Init exports.
#include <cmath>
#include <cstring>

#include "common/checks.h"
#include "common/machine.h"
#include "common/size_pick.h"
#include "common/status.h"
#include "pyramid/levels/level_sizes.h"
#include "pyramid/up/layer_up.h"

namespace rym {
namespace {

// Sums and tap differences no larger than this count as zero in LayerUpSpecBuild, so no tap is
// divided by a zero or denormal sum.
constexpr float kMinNormal = 1.17549435e-38f;  // 2^-126

// Null means the table has no entry for this element type and channel count; LayerUpSpecBuild
// turns that into a bad element type status.
const LayerUpForm* FormOf(int elemType, int channels) {
  static const LayerUpForm kForms[] = {kLayerUp8uC1, kLayerUp8uC3, kLayerUp16uC1,
                                       kLayerUp16uC3, kLayerUp32fC1, kLayerUp32fC3};
  for (const LayerUpForm& f : kForms)
    if (f.elemType == elemType && f.channels == channels) return &f;
  return nullptr;
}

// 2^15-scaled taps rounded from the kernel, each halved after a cut to 16 bits.
int16_t ScaledTap16(int16_t x, float h) {
  // The caller passes h as twice the kernel sum S, so q is 2x / S. For the kernel 1 4 6 4 1, S is
  // 16 and h is 32: the centre tap gives 24 / 32 = 0.75.
  const float q = float(4 * int32_t(x)) / h;
  const int32_t v = CvtTruncToI32(FusedMulAdd(q, 8192.0f, 0.5f));
  // Continuing that example, 0.75 becomes 6144 and is stored as 3072; the taps 4 and 1 become 2048
  // and 512, and all five add up to 8192.
  return int16_t(Wrap16(v) >> 1);
}

}  // namespace

// Lays out four regions back to back: bordered source, table, column of sums, intermediate image.
// The returned offsets of the last three are multiples of 32 from the start of the work area. With
// one channel, srcBytes 1, a 10x10 source, a 20x20 destination and k = 5, the table starts at 224,
// the column at 320 and the image at 416, and the total is 1760.
LayerUpWorkLayout LayerUpWorkNeed(const LayerUpForm& f, int64_t w, int64_t h, int64_t dstW,
                                  int64_t dstH, int64_t k) {
  const int64_t r = k >> 1;
  const CheckedSize c = f.channels;
  const CheckedSize hb = CheckedSize(h) + 2 * r;
  const CheckedSize bordered = hb * (CheckedSize(w) + 2 * r) * c * f.srcBytes;
  // Sized by the longer destination side, so the table has room for either axis.
  const CheckedSize m = dstW > dstH ? dstW : dstH;
  const CheckedSize table = bordered.AlignedUp(32);
  const CheckedSize column = (table + (m + 2 * r) * 4).AlignedUp(32);
  // One destination row of sums (8u, 16u): the vertical pass runs row by row.
  const CheckedSize columnBytes = f.elemType == rymElem32f ? CheckedSize(0) : CheckedSize(dstW) * c * 4;
  const CheckedSize image = (column + columnBytes).AlignedUp(32);
  const CheckedSize total = image + hb * (CheckedSize(dstW) + 2 * r) * c * 4;
  // Every step runs in CheckedSize, so one test of the total catches an overflow anywhere before
  // it; the zero offsets then mean nothing and the caller must look at the total.
  if (!total.Fits()) return {0, 0, 0, CheckedSize::Over()};
  return {table.value(), column.value(), image.value(), total};
}

// Returns the larger of a closed formula and what the layout above really needs. For 8u C1, a
// 10x10 region and k = 5, the formula gives 1960 + 224 + 20 + 288 = 2492 bytes.
CheckedSize LayerUpSpecBytes(const LayerUpForm& f, RymSize32 roi, float rate, int64_t k) {
  const int64_t r = k >> 1;
  const CheckedSize c = f.channels;
  const CheckedSize p = (CheckedSize(roi.width) + 2 * r) * (CheckedSize(roi.height) + 2 * r);
  const CheckedSize m = roi.width > roi.height ? roi.width : roi.height;
  const CheckedSize formula =
      f.elemType == rymElem32f ? CheckedSize(12) * c * p + CheckedSize(8) * c * (m + 2 * r) + 8 * k + 288
                               : CheckedSize(10) * c * p + CheckedSize(16) * c * (m + 2 * r) + 4 * k + 288;
  // Without a rate that IsPyramidRate accepts there is no destination range to size the layout
  // from, so the formula stands alone.
  if (!formula.Fits() || !IsPyramidRate(rate)) return formula;
  const SideRange uw = PyramidUpSide(roi.width, rate);
  const SideRange uh = PyramidUpSide(roi.height, rate);
  // The largest destination sides of the rate are used, because the spec is sized before the
  // actual destination is known.
  const CheckedSize need = CheckedSize(LayerUpWorkOffsetBound(f, k)) +
                           LayerUpWorkNeed(f, roi.width, roi.height, uw.largest, uh.largest, k).total;
  if (!need.Fits()) return need;
  return need.value() > formula.value() ? need : formula;
}

// Serves both the size query and Init. The checks before the isInit branch are shared, so both
// report the same status for a bad region, rate, kernel size or channel count, and the first
// failing check decides it.
RymResult LayerUpSpecBuild(RymPyramidLayerUpSpec** ppSpec, RymSize32 roi, float rate,
                           int elemType, int channels, const void* pKernel, int kernelSize,
                           int mode, int* pSpecSize, uint8_t* pMemory, int isInit) {
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  // An odd size of at least 3 gives a centre tap at index r with r taps on either side, which the
  // loops below rely on.
  RYM_RETURN_IF(rate <= 1.0f || rate > 10.0f || kernelSize < 3 || kernelSize % 2 == 0,
                rymErrBadArgument);
  RYM_RETURN_IF(channels != 1 && channels != 3, rymErrChannelCount);
  const LayerUpForm* form = FormOf(elemType, channels);
  RYM_RETURN_IF(!form, rymErrBadElemType);
  if (!isInit) {
    RYM_RETURN_IF(!pSpecSize, rymErrNullPointer);
    return StoreSize32(LayerUpSpecBytes(*form, roi, rate, kernelSize), pSpecSize);
  }
  RYM_RETURN_IF(!ppSpec || !pKernel || !pMemory, rymErrNullPointer);
  RYM_RETURN_IF(mode != 2, rymErrBadArgument);
  // The query's rule: a region or kernel it gives no size for gets no spec.
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(LayerUpSpecBytes(*form, roi, rate, kernelSize)));

  const int k = kernelSize, r = k >> 1;
  RymPyramidLayerUpSpec head;
  std::memset(&head, 0, sizeof(head));
  std::memcpy(&head, pMemory, sizeof(head));  // fields Init does not write keep their bytes
  const uintptr_t kernelAt = LayerUpKernelAt(pMemory);
  // Both pointers are absolute addresses derived from pMemory, so a finished spec cannot be moved
  // or copied elsewhere without leaving them aimed at the old block.
  head.kernel = reinterpret_cast<void*>(kernelAt);
  head.work = reinterpret_cast<void*>(LayerUpWorkAt(kernelAt, k, form->tapBytes));
  head.kernelSize = k;
  head.elemType = elemType;
  head.width = roi.width;
  head.height = roi.height;
  head.mode = 2;
  head.rate = rate;

  RymResult result = rymOk;
  if (form->tapBytes == 4) {
    const float* src = static_cast<const float*>(pKernel);
    for (int i = 0; i < r; ++i) {
      const float d = std::fabs(src[r + 1 + i] - src[r - 1 - i]);
      // The test d != d catches a NaN difference, which the comparison before it would miss.
      // Asymmetry only sets a warning and the build goes on.
      if (d > kMinNormal || d != d) result = rymWarnKernelNotSymmetric;
    }
    float half = 0.0f;
    // Only the left half and the centre are summed, the left half counted twice. The kernel 1 2 5
    // warns, yet has the sum 4 and is stored as 0.25 0.5 0.25, just like 1 2 1.
    for (int i = 0; i < r; ++i) half += 2.0f * src[i];
    const float s = src[r] + half;
    float* taps = reinterpret_cast<float*>(kernelAt);
    // A kernel such as -1 2 -1 sums to zero and keeps its taps unscaled; a NaN sum also fails this
    // test.
    const bool scale = std::fabs(s) > kMinNormal;
    taps[r] = scale ? src[r] / s : src[r];
    // Writes each left tap to both ends, so the stored kernel is symmetric whatever the right half
    // held.
    for (int i = 0; i < r; ++i) taps[i] = taps[k - 1 - i] = scale ? src[i] / s : src[i];
  } else {
    const int16_t* src = static_cast<const int16_t*>(pKernel);
    for (int i = 0; i < r; ++i)
      if (src[r + 1 + i] != src[r - 1 - i]) result = rymWarnKernelNotSymmetric;
    float half = 0.0f;
    for (int i = 0; i < r; ++i) half += 8.0f * float(src[i]);
    // Four times the kernel sum, formed in float so that large 16-bit taps cannot overflow an
    // integer.
    const float s4 = 4.0f * float(src[r]) + half;
    int16_t* taps = reinterpret_cast<int16_t*>(kernelAt);
    const bool scale = std::fabs(s4) > kMinNormal;
    const float h = 0.5f * s4;
    taps[r] = scale ? ScaledTap16(src[r], h) : src[r];
    for (int i = 0; i < r; ++i) taps[i] = taps[k - 1 - i] = scale ? ScaledTap16(src[i], h) : src[i];
  }
  // Two tag bytes follow the last tap directly: for five 16-bit taps they are bytes 10 and 11 from
  // kernelAt.
  uint8_t* tag = reinterpret_cast<uint8_t*>(kernelAt + uintptr_t(int64_t(k) * form->tapBytes));
  tag[0] = uint8_t(channels);
  tag[1] = kLayerUpTagMarker;
  std::memcpy(pMemory, &head, sizeof(head));
  *ppSpec = reinterpret_cast<RymPyramidLayerUpSpec*>(pMemory);
  // With the symmetry warning the spec is still complete and *ppSpec is set, so callers must not
  // treat that status as a failed build.
  return result;
}

}  // namespace rym

// The twelve exports: X(type suffix, layout, element type, channels, tap type).
#define RYM_LAYER_UP_SPEC_FORMS(X)       \
  X(8u, C1R, rymElem8u, 1, int16_t)      \
  X(8u, C3R, rymElem8u, 3, int16_t)      \
  X(16u, C1R, rymElem16u, 1, int16_t)    \
  X(16u, C3R, rymElem16u, 3, int16_t)    \
  X(32f, C1R, rymElem32f, 1, float)      \
  X(32f, C3R, rymElem32f, 3, float)

// GetSize passes null pointers and mode 0, which is fine because those arguments are checked only
// after the isInit branch has returned.
#define RYM_LAYER_UP_SPEC_EXPORTS(T, L, ELEM, CH, TAP)                                          \
  RYM_API RymResult rymiPyramidLayerUpGetSize_##T##_##L(RymSize32 roiSize, float rate,          \
                                                        int kernelSize, int* pSpecSize) {       \
    return rym::LayerUpSpecBuild(nullptr, roiSize, rate, ELEM, CH, nullptr, kernelSize, 0,     \
                                 pSpecSize, nullptr, 0);                                       \
  }                                                                                             \
  RYM_API RymResult rymiPyramidLayerUpInit_##T##_##L(RymPyramidLayerUpSpec** ppSpec,            \
                                                     RymSize32 roiSize, float rate,             \
                                                     const TAP* pKernel, int kernelSize,        \
                                                     int mode, uint8_t* pMemory) {              \
    return rym::LayerUpSpecBuild(ppSpec, roiSize, rate, ELEM, CH, pKernel, kernelSize, mode,   \
                                 nullptr, pMemory, 1);                                         \
  }
RYM_LAYER_UP_SPEC_FORMS(RYM_LAYER_UP_SPEC_EXPORTS)
#undef RYM_LAYER_UP_SPEC_EXPORTS
