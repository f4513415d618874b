// Exported accumulation forms: argument checks in the documented order, then one pass.
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "rymcv.h"
#include "statistics/accumulate/accumulate.h"
#include "statistics/accumulate/accumulate_kernels.h"

namespace rym {
namespace {

// The images of one call, as the checks see them. Steps are 64-bit so minima such as 4 W
// never wrap.
struct AccumulateImages {
  // 1, 2 or 4. Besides the minimum source step, it selects which multiple-of-element test applies
  // and when.
  int elemBytes;  // of the sources
  int sourceCount;
  // Only the first sourceCount entries are checked; one-source forms leave a null pointer and step
  // 0 in the second.
  ImageArg sources[2];
  bool masked;
  // Ignored unless masked is set, so unmasked forms may leave it null.
  ImageArg mask;
  ImageArg acc;  // the accumulator, or the destination of the three-image form
};

// The order of the tests is part of the result: with several bad arguments, the first failing test
// picks the code. A null accumulator together with a zero width reports rymErrNullPointer, for
// example.
RymResult CheckAccumulate(const AccumulateImages& a, RymSize32 roi) {
  for (int s = 0; s < a.sourceCount; ++s) RYM_RETURN_IF(!a.sources[s].data, rymErrNullPointer);
  RYM_RETURN_IF(a.masked && !a.mask.data, rymErrNullPointer);
  RYM_RETURN_IF(!a.acc.data, rymErrNullPointer);
  // This has to precede the step tests: a negative width would make the row minima negative and
  // let bad steps through.
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // Widened to 64 bits because 4 * w would overflow an int above 536870911 pixels.
  const int64_t w = roi.width;
  const int64_t sourceRow = w * a.elemBytes;
  int64_t sourceSteps = 0;  // the source steps or-ed
  for (int s = 0; s < a.sourceCount; ++s) {
    RYM_RETURN_IF(a.sources[s].step < sourceRow, rymErrBadStep);
    // Or-ing keeps any low bit that is set in one of the steps, so a single test covers both
    // sources: 400 | 402 is 402, which fails the multiple-of-4 test because of the second step.
    sourceSteps |= a.sources[s].step;
  }
  // 16u: the odd-step test of the sources comes before the mask and accumulator minima.
  if (a.elemBytes == 2) RYM_RETURN_IF(sourceSteps & 1, rymErrStepNotMultiple);
  // The mask has one byte per pixel whatever the source element, so its step needs no multiple
  // test.
  RYM_RETURN_IF(a.masked && a.mask.step < w, rymErrBadStep);
  // The accumulator is 32f for every source type, hence 4 bytes per pixel even in 8u and 16u
  // calls.
  RYM_RETURN_IF(a.acc.step < 4 * w, rymErrBadStep);
  // 32f: every 32f step, sources and accumulator, or-ed and tested once.
  const int64_t floatSteps = a.elemBytes == 4 ? (sourceSteps | a.acc.step) : a.acc.step;
  // With 32f sources of width 3, a step of 14 passes the 12-byte minimum and is refused here. For
  // 8u and 16u only the accumulator step counts, so a 16u source step of 6 is accepted.
  RYM_RETURN_IF(floatSteps % 4 != 0, rymErrStepNotMultiple);
  return rymOk;
}

using AccumulatePass = void (*)(const AccumulateCall&);

// Shared body of the forms that update an accumulator in place. The pass type does not carry T,
// the operation or the masking, so the compiler cannot catch a mismatch: a product pass reads src2
// and a masked pass reads the mask whatever sourceCount and masked say. Those two arguments steer
// only the checks.
template <typename T>
RymResult Accumulate(AccumulatePass pass, const T* pSrc1, int src1Step, const T* pSrc2, int src2Step,
                     int sourceCount, const uint8_t* pMask, int maskStep, bool masked, const float* pAccIn,
                     float* pAccOut, int accStep, RymSize32 roi, float alpha) {
  // Only pAccOut is checked; that covers pAccIn as well because the exported forms pass the same
  // pointer for both.
  AccumulateImages images{int(sizeof(T)), sourceCount, {{pSrc1, src1Step}, {pSrc2, src2Step}},
                          masked, {pMask, maskStep}, {pAccOut, accStep}};
  RYM_RETURN_IF_ERROR(CheckAccumulate(images, roi));
  // accStep serves both reading and writing, so each result lands on the element it was computed
  // from.
  const AccumulateCall call{reinterpret_cast<const uint8_t*>(pSrc1),
                            src1Step,
                            reinterpret_cast<const uint8_t*>(pSrc2),
                            src2Step,
                            pMask,
                            maskStep,
                            reinterpret_cast<const uint8_t*>(pAccIn),
                            accStep,
                            reinterpret_cast<uint8_t*>(pAccOut),
                            accStep,
                            roi.width,
                            roi.height,
                            alpha};
  pass(call);
  return rymOk;
}

// The three-image weighted form: d is the second source, the result goes to pDst.
RymResult AccumulateWeighted3(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step, float* pDst,
                              int dstStep, RymSize32 roi, float alpha) {
  // Both inputs count as sources and pDst takes the accumulator's place, so all three steps must
  // cover 4 W bytes and be multiples of 4.
  AccumulateImages images{4, 2, {{pSrc1, src1Step}, {pSrc2, src2Step}}, false, {nullptr, 0}, {pDst, dstStep}};
  RYM_RETURN_IF_ERROR(CheckAccumulate(images, roi));
  // src2 stays null because pSrc2 travels as accIn, the d of the formula. With alpha 0.25, a pSrc1
  // pixel of 8 and a pSrc2 pixel of 4 give 4 + 0.25 * (8 - 4) = 5.
  const AccumulateCall call{reinterpret_cast<const uint8_t*>(pSrc1),
                            src1Step,
                            nullptr,
                            0,
                            nullptr,
                            0,
                            reinterpret_cast<const uint8_t*>(pSrc2),
                            src2Step,
                            reinterpret_cast<uint8_t*>(pDst),
                            dstStep,
                            roi.width,
                            roi.height,
                            alpha};
  // The same pass as the in-place 32f form. It compares the input and output row pointers and
  // prefetches only when they are equal.
  AccumulateWeighted_32f(call);
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

// (export name, form, source element)
#define RYM_ACC_ONE_SOURCE(X) \
  X(rymiAdd_8u32f_C1IR, Add_8u, uint8_t) X(rymiAdd_16u32f_C1IR, Add_16u, uint16_t) \
  X(rymiAddSquare_8u32f_C1IR, Square_8u, uint8_t) X(rymiAddSquare_16u32f_C1IR, Square_16u, uint16_t) \
  X(rymiAddSquare_32f_C1IR, Square_32f, float)
// In these lists the form must be a suffix from RYM_ACCUMULATE_FORMS, since it is pasted onto
// rym::Accumulate, and T must be that form's source element.
#define RYM_ACC_ONE_SOURCE_MASKED(X)                                                                        \
  X(rymiAdd_8u32f_C1IMR, AddM_8u, uint8_t) X(rymiAdd_16u32f_C1IMR, AddM_16u, uint16_t)                     \
  X(rymiAdd_32f_C1IMR, AddM_32f, float) X(rymiAddSquare_8u32f_C1IMR, SquareM_8u, uint8_t)                  \
  X(rymiAddSquare_16u32f_C1IMR, SquareM_16u, uint16_t) X(rymiAddSquare_32f_C1IMR, SquareM_32f, float)
#define RYM_ACC_PRODUCT(X)                                                                                  \
  X(rymiAddProduct_8u32f_C1IR, Product_8u, uint8_t) X(rymiAddProduct_16u32f_C1IR, Product_16u, uint16_t)   \
  X(rymiAddProduct_32f_C1IR, Product_32f, float)
#define RYM_ACC_PRODUCT_MASKED(X)                                                                           \
  X(rymiAddProduct_8u32f_C1IMR, ProductM_8u, uint8_t) X(rymiAddProduct_16u32f_C1IMR, ProductM_16u, uint16_t) \
  X(rymiAddProduct_32f_C1IMR, ProductM_32f, float)
#define RYM_ACC_WEIGHTED(X)                                                                                 \
  X(rymiAddWeighted_8u32f_C1IR, Weighted_8u, uint8_t) X(rymiAddWeighted_16u32f_C1IR, Weighted_16u, uint16_t) \
  X(rymiAddWeighted_32f_C1IR, Weighted_32f, float)
#define RYM_ACC_WEIGHTED_MASKED(X)                                             \
  X(rymiAddWeighted_8u32f_C1IMR, WeightedM_8u, uint8_t)                        \
  X(rymiAddWeighted_16u32f_C1IMR, WeightedM_16u, uint16_t)                     \
  X(rymiAddWeighted_32f_C1IMR, WeightedM_32f, float)

// The 0.0f is a placeholder: the add and square passes use a factor of 1 and do not read alpha.
#define RYM_DEFINE_ONE_SOURCE(fn, form, T)                                                          \
  RYM_API RymResult fn(const T* pSrc, int srcStep, float* pSrcDst, int srcDstStep, RymSize32 roi) { \
    return rym::Accumulate<T>(rym::Accumulate##form, pSrc, srcStep, nullptr, 0, 1, nullptr, 0, false,  \
                              pSrcDst, pSrcDst, srcDstStep, roi, 0.0f);                               \
  }
// Any nonzero mask byte selects a pixel, so 1 and 255 act alike. Pixels under a zero byte are
// still computed, with factor 0, and written back; an infinite or NaN 32f source therefore turns
// the accumulator into NaN there.
#define RYM_DEFINE_ONE_SOURCE_MASKED(fn, form, T)                                                  \
  RYM_API RymResult fn(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, float* pSrcDst, \
                       int srcDstStep, RymSize32 roi) {                                              \
    return rym::Accumulate<T>(rym::Accumulate##form, pSrc, srcStep, nullptr, 0, 1, pMask, maskStep,   \
                              true, pSrcDst, pSrcDst, srcDstStep, roi, 0.0f);                        \
  }
// Both sources share T, so one elemBytes gives the minimum step for each.
#define RYM_DEFINE_PRODUCT(fn, form, T)                                                             \
  RYM_API RymResult fn(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, float* pSrcDst,   \
                       int srcDstStep, RymSize32 roi) {                                               \
    return rym::Accumulate<T>(rym::Accumulate##form, pSrc1, src1Step, pSrc2, src2Step, 2, nullptr, 0, \
                              false, pSrcDst, pSrcDst, srcDstStep, roi, 0.0f);                       \
  }
// Here the product is rounded before the mask factor is applied, while the unmasked form fuses it
// with the sum. With a mask of all ones, 16u and 32f results can thus differ in the last bits from
// the unmasked form; 8u products, at most 65025, are exact in both.
#define RYM_DEFINE_PRODUCT_MASKED(fn, form, T)                                                       \
  RYM_API RymResult fn(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, const uint8_t* pMask, \
                       int maskStep, float* pSrcDst, int srcDstStep, RymSize32 roi) {                  \
    return rym::Accumulate<T>(rym::Accumulate##form, pSrc1, src1Step, pSrc2, src2Step, 2, pMask,       \
                              maskStep, true, pSrcDst, pSrcDst, srcDstStep, roi, 0.0f);               \
  }
// alpha is the weight of the new image: with 0.25, a source of 200 moves an accumulator of 100 to
// 125. It reaches the pass without a range test.
#define RYM_DEFINE_WEIGHTED(fn, form, T)                                                            \
  RYM_API RymResult fn(const T* pSrc, int srcStep, float* pSrcDst, int srcDstStep, RymSize32 roi,    \
                       float alpha) {                                                                \
    return rym::Accumulate<T>(rym::Accumulate##form, pSrc, srcStep, nullptr, 0, 1, nullptr, 0, false,  \
                              pSrcDst, pSrcDst, srcDstStep, roi, alpha);                             \
  }
// The mask swaps the weight for 0 rather than skipping the pixel, so the accumulator keeps its
// value there as long as source minus accumulator is finite.
#define RYM_DEFINE_WEIGHTED_MASKED(fn, form, T)                                                    \
  RYM_API RymResult fn(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, float* pSrcDst, \
                       int srcDstStep, RymSize32 roi, float alpha) {                                 \
    return rym::Accumulate<T>(rym::Accumulate##form, pSrc, srcStep, nullptr, 0, 1, pMask, maskStep,   \
                              true, pSrcDst, pSrcDst, srcDstStep, roi, alpha);                       \
  }

// Each list must meet the definer with its own parameter order, as these expansions are the
// exported C functions. A new row in a list adds an export, provided its form exists in
// accumulate.h.
RYM_ACC_ONE_SOURCE(RYM_DEFINE_ONE_SOURCE)
RYM_ACC_ONE_SOURCE_MASKED(RYM_DEFINE_ONE_SOURCE_MASKED)
RYM_ACC_PRODUCT(RYM_DEFINE_PRODUCT)
RYM_ACC_PRODUCT_MASKED(RYM_DEFINE_PRODUCT_MASKED)
RYM_ACC_WEIGHTED(RYM_DEFINE_WEIGHTED)
RYM_ACC_WEIGHTED_MASKED(RYM_DEFINE_WEIGHTED_MASKED)

RYM_API RymResult rymiAddWeighted_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                          float* pDst, int dstStep, RymSize32 roi, float alpha) {
  // Written out by hand because, unlike the in-place forms, it has a separate destination with its
  // own step.
  return rym::AccumulateWeighted3(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roi, alpha);
}

}  // extern "C"
