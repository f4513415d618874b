// Regions whose work buffers the size queries cannot report: every segmentation operation
// refuses them with the query's status before it reads or writes anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "rymcv.h"
#include "support/guarded.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::kGuardByte;

// One pixel wide, so the tight row steps the cases pass, 1 byte for 8u up to 4 for 32f, satisfy a
// step check and the size is left as the ground for refusal. The height gives 2^31 - 1 pixels, so
// a buffer of even two bytes per pixel has a length that no int can hold.
const RymSize32 kTall{1, INT32_MAX};

// Holds only for a buffer whose bytes were set to kGuardByte beforehand, as the Buffers
// constructor does. The guards show writes outside the payload, the loop shows writes inside it.
bool Untouched(const GuardedBuffer& b) {
  if (!b.GuardsIntact()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (b.data()[i] != kGuardByte) return false;
  return true;
}

// Image, second image (or output) and work buffer: small, guarded, never to be touched.
struct Buffers {
  // Far smaller than kTall calls for, so an operation that started work would soon run from the
  // payload into the guards.
  GuardedBuffer a{64}, b{64}, work{256};
  Buffers() {
    for (GuardedBuffer* g : {&a, &b, &work}) std::memset(g->data(), kGuardByte, g->size());
  }
  // The leading :: is needed because the member's own name hides the free function inside the
  // struct.
  bool Untouched() const { return ::Untouched(a) && ::Untouched(b) && ::Untouched(work); }
};

// Pairs a size query with the operation that depends on it, so the loop can require the same
// status of both.
struct Case {
  const char* name;
  std::function<RymResult(int*)> query;
  std::function<RymResult(Buffers&)> run;
};

// Lets one set of byte buffers serve all pixel types. The steps given beside it stay in bytes: 2
// for uint16_t, 4 for float and int32_t.
template <typename T>
T* As(GuardedBuffer& g) {
  return reinterpret_cast<T*>(g.data());
}

TEST(SegmentationLimits, RegionsTheQueryRefusesAreRefused) {
  RymConnectedCompRecord region;
  // Sentinel shared by the label cases, which capture it by reference. It is compared after every
  // case, so a refused call that stored a count would show.
  int number = -5;
  const auto fillQuery = [](int* s) { return rymiFloodFillGetSize(kTall, s); };
  const auto watershedQuery = [](int* s) { return rymiSegmentWatershedGetBufferSize_8u_C1R(kTall, s); };
  // The inner lambda captures t by value, because it is called long after the outer call and its
  // parameter have ended.
  const auto speckleQuery = [](RymElemType t) {
    return [t](int* s) { return rymiMarkSpecklesGetBufferSize(kTall, t, 1, s); };
  };
  const Case cases[] = {
      {"speckles 8u", speckleQuery(rymElem8u),
       [](Buffers& b) { return rymiMarkSpeckles_8u_C1IR(b.a.data(), 1, kTall, 0, 4, 1, rymNormL1, b.work.data()); }},
      {"speckles 16u", speckleQuery(rymElem16u),
       [](Buffers& b) {
         return rymiMarkSpeckles_16u_C1IR(As<uint16_t>(b.a), 2, kTall, 0, 4, 1, rymNormL1, b.work.data());
       }},
      {"speckles 16s", speckleQuery(rymElem16s),
       [](Buffers& b) {
         return rymiMarkSpeckles_16s_C1IR(As<int16_t>(b.a), 2, kTall, 0, 4, 1, rymNormL1, b.work.data());
       }},
      {"speckles 32f", speckleQuery(rymElem32f),
       [](Buffers& b) {
         return rymiMarkSpeckles_32f_C1IR(As<float>(b.a), 4, kTall, 0.0f, 4, 1.0f, rymNormL1, b.work.data());
       }},
      {"watershed 8u queue", watershedQuery,
       [](Buffers& b) {
         // The 8u query takes no mode, so the queue and the distance case share it and both have
         // to refuse what it refuses.
         return rymiSegmentWatershed_8u_C1IR(b.a.data(), 1, b.b.data(), 1, kTall, rymNormL1, rymSegmentQueue,
                                             b.work.data());
       }},
      {"watershed 8u distance", watershedQuery,
       [](Buffers& b) {
         return rymiSegmentWatershed_8u_C1IR(b.a.data(), 1, b.b.data(), 1, kTall, rymNormL1, rymSegmentDistance,
                                             b.work.data());
       }},
      {"watershed 8u16u", [](int* s) { return rymiSegmentWatershedGetBufferSize_8u16u_C1R(kTall, s); },
       [](Buffers& b) {
         return rymiSegmentWatershed_8u16u_C1IR(b.a.data(), 1, As<uint16_t>(b.b), 2, kTall, rymNormInf,
                                                rymSegmentQueue, b.work.data());
       }},
      {"watershed 32f16u", [](int* s) { return rymiSegmentWatershedGetBufferSize_32f16u_C1R(kTall, s); },
       [](Buffers& b) {
         return rymiSegmentWatershed_32f16u_C1IR(As<float>(b.a), 4, As<uint16_t>(b.b), 2, kTall, rymNormL1,
                                                 rymSegmentDistance, b.work.data());
       }},
      {"labels 8u", [](int* s) { return rymiLabelMarkersGetBufferSize_8u_C1R(kTall, s); },
       [&](Buffers& b) {
         return rymiLabelMarkers_8u_C1IR(b.a.data(), 1, kTall, 1, 254, rymNormL1, &number, b.work.data());
       }},
      {"labels 16u", [](int* s) { return rymiLabelMarkersGetBufferSize_16u_C1R(kTall, s); },
       [&](Buffers& b) {
         return rymiLabelMarkers_16u_C1IR(As<uint16_t>(b.a), 2, kTall, 1, 1000, rymNormInf, &number, b.work.data());
       }},
      {"labels 8u32s", [](int* s) { return rymiLabelMarkersGetBufferSize_8u32s_C1R(kTall, s); },
       [&](Buffers& b) {
         return rymiLabelMarkers_8u32s_C1R(b.a.data(), 1, As<int32_t>(b.b), 4, kTall, 1, 1000, rymNormL1, &number,
                                           b.work.data());
       }},
      {"fill 4-connected", fillQuery,
       [&](Buffers& b) {
         // The seed {0, 0} lies inside the region, so it gives no other reason to refuse the call.
         return rymiFloodFill_4Con_8u_C1IR(b.a.data(), 1, kTall, {0, 0}, 9, &region, b.work.data());
       }},
      {"fill fixed range", fillQuery,
       [&](Buffers& b) {
         return rymiFloodFill_Range4Con_8u_C1IR(b.a.data(), 1, kTall, {0, 0}, 9, 1, 1, &region, b.work.data());
       }},
      {"gradient growing C1", [](int* s) { return rymiSegmentGradientGetBufferSize_8u_C1R(kTall, s); },
       [](Buffers& b) {
         return rymiSegmentGradient_8u_C1IR(b.a.data(), 1, b.b.data(), 1, kTall, rymNormL1, 0, b.work.data());
       }},
      {"gradient growing C3", [](int* s) { return rymiSegmentGradientGetBufferSize_8u_C3R(kTall, s); },
       [](Buffers& b) {
         return rymiSegmentGradient_8u_C3IR(b.a.data(), 3, b.b.data(), 1, kTall, rymNormInf, 0, b.work.data());
       }},
      {"fill floating range", [](int* s) { return rymiFloodFillGetSize_Grad(kTall, s); },
       [&](Buffers& b) {
         // The floating range fill has a size query of its own, while the two fills above share
         // rymiFloodFillGetSize.
         return rymiFloodFill_Grad4Con_8u_C1IR(b.a.data(), 1, kTall, {0, 0}, 9, 1, 1, &region, b.work.data());
       }},
  };
  for (const Case& c : cases) {
    // An arbitrary start value: a failing query has to leave its output as it was, not set it to 0
    // or to a wrapped size.
    int size = 7;
    EXPECT_EQ(c.query(&size), rymErrSizeOverLimit) << c.name;
    EXPECT_EQ(size, 7) << c.name;
    // Built anew for each case, so a write by one operation cannot be blamed on the next.
    Buffers b;
    EXPECT_EQ(c.run(b), rymErrSizeOverLimit) << c.name;
    EXPECT_TRUE(b.Untouched()) << c.name;
    EXPECT_EQ(number, -5) << c.name;
  }
}

}  // namespace
