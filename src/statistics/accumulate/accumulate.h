// Accumulation into 32f images: the call record every form shares, the formulas, and the
// forms of the dispatched image passes (accumulate_kernels.h). Entry points check arguments (accumulate_entry.cc);
// the passes (accumulate_kernels-inl.h) assume a checked call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rym {

enum class AccOp : uint8_t {
  kAdd,       // d + x; masked fma(m, x, d)
  kSquare,    // fma(x, x, d); masked fma(m, round(x x), d)
  kProduct,   // fma(x1, x2, d); masked fma(round(x1 x2), m, d)
  kWeighted,  // fma(a, round(x - d), d); masked the same with a or +0.0
};

// One checked call. Pointers are bytes: rows may start at any address, so the passes read
// and write elements with unaligned loads or byte copies. `accIn` is the d of the formulas:
// the accumulator itself, or the second source of the three-image weighted form, whose
// result goes to `accOut` (which may be either source).
struct AccumulateCall {
  const uint8_t* src1;
  int64_t src1Step;
  const uint8_t* src2;  // products only
  int64_t src2Step;
  const uint8_t* mask;  // masked forms only
  int64_t maskStep;
  const uint8_t* accIn;
  int64_t accInStep;
  uint8_t* accOut;
  int64_t accOutStep;
  int64_t width;
  int64_t height;
  float alpha;  // weighted forms only
};

// The forms: (name suffix, operation, source element, masked).
#define RYM_ACCUMULATE_FORMS(X)                                                                  \
  X(Add_8u, AccOp::kAdd, uint8_t, false) X(Add_16u, AccOp::kAdd, uint16_t, false)                \
  X(AddM_8u, AccOp::kAdd, uint8_t, true) X(AddM_16u, AccOp::kAdd, uint16_t, true)                \
  X(AddM_32f, AccOp::kAdd, float, true)                                                          \
  X(Square_8u, AccOp::kSquare, uint8_t, false) X(Square_16u, AccOp::kSquare, uint16_t, false)    \
  X(Square_32f, AccOp::kSquare, float, false) X(SquareM_8u, AccOp::kSquare, uint8_t, true)       \
  X(SquareM_16u, AccOp::kSquare, uint16_t, true) X(SquareM_32f, AccOp::kSquare, float, true)     \
  X(Product_8u, AccOp::kProduct, uint8_t, false) X(Product_16u, AccOp::kProduct, uint16_t, false) \
  X(Product_32f, AccOp::kProduct, float, false) X(ProductM_8u, AccOp::kProduct, uint8_t, true)   \
  X(ProductM_16u, AccOp::kProduct, uint16_t, true) X(ProductM_32f, AccOp::kProduct, float, true) \
  X(Weighted_8u, AccOp::kWeighted, uint8_t, false)                                               \
  X(Weighted_16u, AccOp::kWeighted, uint16_t, false)                                             \
  X(Weighted_32f, AccOp::kWeighted, float, false)                                                \
  X(WeightedM_8u, AccOp::kWeighted, uint8_t, true)                                               \
  X(WeightedM_16u, AccOp::kWeighted, uint16_t, true)                                             \
  X(WeightedM_32f, AccOp::kWeighted, float, true)

}  // namespace rym
