// Marker labelling: the components of the sentinel pixels of an image, labelled by value
// fills in raster order.
#pragma once

#include <cstdint>

#include "rymcv.h"
#include "segmentation/floodfill/floodfill.h"

namespace rym {

// Labels every component of `sentinel` pixels of img (step in bytes) with minLabel,
// minLabel + 1, ... (wrapping after maxLabel) in the raster order of its first pixel;
// returns the number of components. Labels lie below the sentinel. With prep, rows are
// prepared before they are first read (the scan's own row included).
template <typename T>
int64_t LabelSentinelComponents(T* img, int64_t step, RymSize32 roi, T sentinel, int32_t minLabel,
                                int32_t maxLabel, bool k8, const StackArea& stack, RowPrep* prep = nullptr);

}  // namespace rym
