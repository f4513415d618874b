// Floating-range growth along a row from a one-pixel parent run: the scalar tail of the row
// kernels starts at the first candidate and reads its left neighbour through a signed index
// (an unsigned one wrapped the pointer, which the undefined-behaviour sanitizer reports).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rymcv.h"
#include "support/targets.h"

namespace {

TEST(GradFillRowStart, GrowsLongRowsFromOnePixelParents) {
  for (bool k8 : {false, true})
    for (int w : {18, 19, 40, 70}) {
      rymtest::ForEachTarget([&](const std::string& target) {
        // Row 0: the seed alone joins (its neighbours differ by 200); row 1: one value.
        const int h = 2;
        std::vector<uint8_t> img(size_t(w) * h, 10);
        for (int x = 1; x < w; ++x) img[size_t(x)] = 210;
        int bytes = 0;
        ASSERT_EQ(rymiFloodFillGetSize_Grad(RymSize32{w, h}, &bytes), rymOk);
        std::vector<uint8_t> buf(static_cast<size_t>(bytes));
        RymConnectedCompRecord rec;
        const RymResult st =
            k8 ? rymiFloodFill_Grad8Con_8u_C1IR(img.data(), w, RymSize32{w, h}, {0, 0}, 99, 0, 0, &rec, buf.data())
               : rymiFloodFill_Grad4Con_8u_C1IR(img.data(), w, RymSize32{w, h}, {0, 0}, 99, 0, 0, &rec, buf.data());
        ASSERT_EQ(st, rymOk) << target;
        EXPECT_EQ(rec.area, double(w + 1)) << target << " w " << w << (k8 ? " 8Con" : " 4Con");
        EXPECT_EQ(img[0], 99) << target;
        for (int x = 1; x < w; ++x) ASSERT_EQ(img[size_t(x)], 210) << target << " x " << x;
        for (int x = 0; x < w; ++x) ASSERT_EQ(img[size_t(w + x)], 99) << target << " x " << x;
      });
    }
}

}  // namespace
