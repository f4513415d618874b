// The accumulation forms as one table over a common argument record, and the formula of
// each form element by element: shared by the tests and the fuzz target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "rymcv.h"

namespace rymtest {

// Maps the accumulation calls, which differ in source type and parameter list, onto one call
// signature and pairs them with a scalar model of their arithmetic. A caller walks
// kAccumulateForms, fills one Args with buffers that suit the entry's elemBytes and masked fields,
// and invokes its call pointer. It can then compute an expected pixel by passing the entry's op
// and masked flag to AccumulateReference, and compare both sides through ResultBits. The expected
// pixel needs the accumulator value from before the call, because most forms overwrite acc in
// place.
enum class Op { kAdd, kSquare, kProduct, kWeighted, kWeighted3 };

// Arguments of any form; a form ignores what it does not take.
struct Args {
  // Untyped so that one record serves 8u, 16u and 32f sources; the table entry casts it back, so
  // the buffer must really hold elements of that entry's type.
  const void* src1;
  int src1Step;
  const void* src2;
  int src2Step;
  const uint8_t* mask;
  int maskStep;
  // Read and written by the in-place forms, so keep a copy of the old contents if the result is to
  // be checked.
  float* acc;
  int accStep;
  RymSize32 roi;
  float alpha;
};
using Call = RymResult (*)(const Args&);

// The fields must agree with the wrapped function: elemBytes 1, 2 and 4 stand for uint8_t,
// uint16_t and float sources, while the accumulator is float in all entries. A wrong elemBytes
// would make a caller size its source rows wrongly.
struct Form {
  const char* name;
  Op op;
  int elemBytes;
  bool masked;
  Call call;
};

// Local shorthands for the casts from Args; they are undefined again at the end so that they do
// not leak into including files.
#define RYM_ACC_U8(p) static_cast<const uint8_t*>(p)
#define RYM_ACC_U16(p) static_cast<const uint16_t*>(p)
#define RYM_ACC_F32(p) static_cast<const float*>(p)
// The lambdas capture nothing, which is what lets them convert to the plain function pointer Call.
// Not every combination of op, element size and mask has an entry: kAdd with 4-byte elements
// appears only masked, and kWeighted3 has a single unmasked entry.
inline const Form kAccumulateForms[] = {
    {"Add_8u32f_C1IR", Op::kAdd, 1, false,
     [](const Args& a) { return rymiAdd_8u32f_C1IR(RYM_ACC_U8(a.src1), a.src1Step, a.acc, a.accStep, a.roi); }},
    {"Add_16u32f_C1IR", Op::kAdd, 2, false,
     [](const Args& a) { return rymiAdd_16u32f_C1IR(RYM_ACC_U16(a.src1), a.src1Step, a.acc, a.accStep, a.roi); }},
    {"Add_8u32f_C1IMR", Op::kAdd, 1, true,
     [](const Args& a) {
       return rymiAdd_8u32f_C1IMR(RYM_ACC_U8(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi);
     }},
    {"Add_16u32f_C1IMR", Op::kAdd, 2, true,
     [](const Args& a) {
       return rymiAdd_16u32f_C1IMR(RYM_ACC_U16(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi);
     }},
    {"Add_32f_C1IMR", Op::kAdd, 4, true,
     [](const Args& a) {
       return rymiAdd_32f_C1IMR(RYM_ACC_F32(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi);
     }},
    {"AddSquare_8u32f_C1IR", Op::kSquare, 1, false,
     [](const Args& a) { return rymiAddSquare_8u32f_C1IR(RYM_ACC_U8(a.src1), a.src1Step, a.acc, a.accStep, a.roi); }},
    {"AddSquare_16u32f_C1IR", Op::kSquare, 2, false,
     [](const Args& a) { return rymiAddSquare_16u32f_C1IR(RYM_ACC_U16(a.src1), a.src1Step, a.acc, a.accStep, a.roi); }},
    {"AddSquare_32f_C1IR", Op::kSquare, 4, false,
     [](const Args& a) { return rymiAddSquare_32f_C1IR(RYM_ACC_F32(a.src1), a.src1Step, a.acc, a.accStep, a.roi); }},
    {"AddSquare_8u32f_C1IMR", Op::kSquare, 1, true,
     [](const Args& a) {
       return rymiAddSquare_8u32f_C1IMR(RYM_ACC_U8(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi);
     }},
    {"AddSquare_16u32f_C1IMR", Op::kSquare, 2, true,
     [](const Args& a) {
       return rymiAddSquare_16u32f_C1IMR(RYM_ACC_U16(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi);
     }},
    {"AddSquare_32f_C1IMR", Op::kSquare, 4, true,
     [](const Args& a) {
       return rymiAddSquare_32f_C1IMR(RYM_ACC_F32(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi);
     }},
    {"AddProduct_8u32f_C1IR", Op::kProduct, 1, false,
     [](const Args& a) {
       return rymiAddProduct_8u32f_C1IR(RYM_ACC_U8(a.src1), a.src1Step, RYM_ACC_U8(a.src2), a.src2Step, a.acc, a.accStep, a.roi);
     }},
    {"AddProduct_16u32f_C1IR", Op::kProduct, 2, false,
     [](const Args& a) {
       return rymiAddProduct_16u32f_C1IR(RYM_ACC_U16(a.src1), a.src1Step, RYM_ACC_U16(a.src2), a.src2Step, a.acc, a.accStep,
                                         a.roi);
     }},
    {"AddProduct_32f_C1IR", Op::kProduct, 4, false,
     [](const Args& a) {
       return rymiAddProduct_32f_C1IR(RYM_ACC_F32(a.src1), a.src1Step, RYM_ACC_F32(a.src2), a.src2Step, a.acc, a.accStep, a.roi);
     }},
    {"AddProduct_8u32f_C1IMR", Op::kProduct, 1, true,
     [](const Args& a) {
       return rymiAddProduct_8u32f_C1IMR(RYM_ACC_U8(a.src1), a.src1Step, RYM_ACC_U8(a.src2), a.src2Step, a.mask, a.maskStep,
                                         a.acc, a.accStep, a.roi);
     }},
    {"AddProduct_16u32f_C1IMR", Op::kProduct, 2, true,
     [](const Args& a) {
       return rymiAddProduct_16u32f_C1IMR(RYM_ACC_U16(a.src1), a.src1Step, RYM_ACC_U16(a.src2), a.src2Step, a.mask, a.maskStep,
                                          a.acc, a.accStep, a.roi);
     }},
    {"AddProduct_32f_C1IMR", Op::kProduct, 4, true,
     [](const Args& a) {
       return rymiAddProduct_32f_C1IMR(RYM_ACC_F32(a.src1), a.src1Step, RYM_ACC_F32(a.src2), a.src2Step, a.mask, a.maskStep,
                                       a.acc, a.accStep, a.roi);
     }},
    {"AddWeighted_8u32f_C1IR", Op::kWeighted, 1, false,
     [](const Args& a) {
       return rymiAddWeighted_8u32f_C1IR(RYM_ACC_U8(a.src1), a.src1Step, a.acc, a.accStep, a.roi, a.alpha);
     }},
    {"AddWeighted_16u32f_C1IR", Op::kWeighted, 2, false,
     [](const Args& a) {
       return rymiAddWeighted_16u32f_C1IR(RYM_ACC_U16(a.src1), a.src1Step, a.acc, a.accStep, a.roi, a.alpha);
     }},
    {"AddWeighted_32f_C1IR", Op::kWeighted, 4, false,
     [](const Args& a) {
       return rymiAddWeighted_32f_C1IR(RYM_ACC_F32(a.src1), a.src1Step, a.acc, a.accStep, a.roi, a.alpha);
     }},
    {"AddWeighted_8u32f_C1IMR", Op::kWeighted, 1, true,
     [](const Args& a) {
       return rymiAddWeighted_8u32f_C1IMR(RYM_ACC_U8(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi,
                                          a.alpha);
     }},
    {"AddWeighted_16u32f_C1IMR", Op::kWeighted, 2, true,
     [](const Args& a) {
       return rymiAddWeighted_16u32f_C1IMR(RYM_ACC_U16(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi,
                                           a.alpha);
     }},
    {"AddWeighted_32f_C1IMR", Op::kWeighted, 4, true,
     [](const Args& a) {
       return rymiAddWeighted_32f_C1IMR(RYM_ACC_F32(a.src1), a.src1Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi,
                                        a.alpha);
     }},
    // The three-image form: src2 is the d of the formula, acc the destination.
    {"AddWeighted_32f_C1R", Op::kWeighted3, 4, false,
     [](const Args& a) {
       return rymiAddWeighted_32f_C1R(RYM_ACC_F32(a.src1), a.src1Step, RYM_ACC_F32(a.src2), a.src2Step, a.acc, a.accStep, a.roi,
                                      a.alpha);
     }},
};

// The formula of each form, element by element.
inline float AccumulateReference(Op op, bool masked, float x1, float x2, float d, uint8_t maskByte, float alpha) {
  // Any nonzero mask byte counts as exactly 1, so 255 selects a pixel with the same weight as 1.
  const float m = maskByte != 0 ? 1.0f : 0.0f;
  switch (op) {
    case Op::kAdd:
      // The masked form multiplies by 0 or 1 instead of skipping the pixel. An infinite or NaN x1
      // under a zero mask byte therefore still gives NaN, since 0 times infinity is NaN.
      return masked ? std::fma(m, x1, d) : d + x1;
    case Op::kSquare: {
      if (!masked) return std::fma(x1, x1, d);
      // The masked form rounds the square to float before adding, while the unmasked one rounds
      // once, after the addition. With x1 = 1 + 2^-12 and d = -1, the unmasked result is 2^-11 +
      // 2^-24, but here sq rounds to 1 + 2^-11 and the result is 2^-11. Merging the two paths
      // would change bits.
      const float sq = x1 * x1;
      return std::fma(m, sq, d);
    }
    case Op::kProduct: {
      if (!masked) return std::fma(x1, x2, d);
      // As with the square, the product is rounded on its own when masked, so a selected pixel can
      // differ in the last bit from the unmasked form.
      const float p = x1 * x2;
      return std::fma(p, m, d);
    }
    case Op::kWeighted: {
      const float diff = x1 - d;
      // Moves d toward x1 by the fraction alpha: x1 = 10, d = 2 and alpha = 0.25 give 2 + 0.25 * 8
      // = 4. A zero mask byte replaces alpha by 0, which keeps d as long as diff is finite.
      return std::fma(masked ? (maskByte != 0 ? alpha : 0.0f) : alpha, diff, d);
    }
    case Op::kWeighted3: {
      // Here x2 takes the role of the old accumulator, and d and the mask are ignored.
      const float diff = x1 - x2;
      return std::fma(alpha, diff, x2);
    }
  }
  // Reached only for a value outside the enumerators, as all five cases return.
  return 0.0f;
}

// Bits of a result; NaNs compare as one class (which operand's payload a NaN carries is the
// instruction's choice, not part of the formula).
inline uint32_t ResultBits(float v) {
  if (std::isnan(v)) return 0x7FC00000u;
  // Copies the representation, so 0.0f and -0.0f count as different results although they compare
  // equal as floats.
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}
#undef RYM_ACC_U8
#undef RYM_ACC_U16
#undef RYM_ACC_F32

}  // namespace rymtest
