// Parameters that take one enum's values are declared with that enum: in C++ a value of another
// enum (or a plain int) does not convert, so a mixed-up code fails to compile instead of being
// read as the parameter's own value. The checks are compile-time; the test only reports them.
#include <type_traits>

#include <gtest/gtest.h>

#include "rymcv.h"

namespace {

// Whether rymiCannyBorder_8u_C1R accepts Norm as its norm argument.
template <typename Norm>
constexpr bool kCannyTakes =
    std::is_invocable_v<decltype(&rymiCannyBorder_8u_C1R), const uint8_t*, int, uint8_t*, int, RymSize32,
                        RymGradFilterKind, RymMaskCode, int, uint8_t, float, float, Norm, uint8_t*>;

static_assert(kCannyTakes<RymMagnitudeNorm>);
static_assert(!kCannyTakes<RymNormCode>, "rymNormL2 (2) must not pass for rymMagnitudeL1 (2)");
static_assert(!kCannyTakes<int>);

// The gradient filter and mask slots of the same call refuse each other's enum.
static_assert(!std::is_invocable_v<decltype(&rymiCannyBorder_8u_C1R), const uint8_t*, int, uint8_t*, int,
                                   RymSize32, RymMaskCode, RymGradFilterKind, int, uint8_t, float, float,
                                   RymMagnitudeNorm, uint8_t*>);

// Norm codes, element types, kernel kinds and inpainting methods elsewhere.
static_assert(!std::is_invocable_v<decltype(&rymiBoundSegments_8u_C1IR), uint8_t*, int, RymSize32, uint8_t,
                                   RymMagnitudeNorm>);
static_assert(std::is_invocable_v<decltype(&rymiBoundSegments_8u_C1IR), uint8_t*, int, RymSize32, uint8_t,
                                  RymNormCode>);
static_assert(!std::is_invocable_v<decltype(&rymiMorphReconstructGetBufferSize), RymSize32, RymNormCode, int,
                                   int*>);
static_assert(!std::is_invocable_v<decltype(&rymiMinEigenVal_32f_C1R), const float*, int, float*, int, RymSize32,
                                   RymNormCode, int, int, uint8_t*>);
static_assert(!std::is_invocable_v<decltype(&rymiInpaintGetSize), const uint8_t*, int, RymSize32, float,
                                   RymNormCode, int, int*, int*>);

// Every enum is int-sized and int-based in C++, so any value a C caller passes is defined.
static_assert(sizeof(RymNormCode) == sizeof(int) && sizeof(RymMagnitudeNorm) == sizeof(int));
static_assert(std::is_same_v<std::underlying_type_t<RymMaskCode>, int>);
static_assert(std::is_same_v<std::underlying_type_t<RymElemType>, int>);

TEST(TypedParams, OtherEnumsAreRefusedAtCompileTime) {
  // A value outside an enum's list is still passed and refused by the function.
  uint8_t marker[4] = {0, 1, 0, 1};
  EXPECT_EQ(rymiBoundSegments_8u_C1IR(marker, 2, RymSize32{2, 2}, 9, static_cast<RymNormCode>(7)),
            rymErrBadArgument);
  EXPECT_EQ(marker[1], 1);
}

}  // namespace
