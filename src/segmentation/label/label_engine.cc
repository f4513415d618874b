// The raster scan of marker labelling: each pixel still holding the sentinel seeds a value
// fill with the next label.
#include "segmentation/floodfill/floodfill_kernels.h"
#include "segmentation/label/label.h"

namespace rym {

// Each row is searched for the next sentinel pixel, and a fill started there gives its whole
// component one label. Filled pixels no longer match the sentinel, so later searches pass over
// them and each component is counted once. This relies on no label being equal to the sentinel.
template <typename T>
int64_t LabelSentinelComponents(T* img, int64_t step, RymSize32 roi, T sentinel, int32_t minLabel,
                                int32_t maxLabel, bool k8, const StackArea& stack, RowPrep* prep) {
  const RunScans<T> scans = ChooseRunScans<T>();
  int64_t count = 0;
  int64_t label = minLabel;
  const int64_t w = roi.width;
  for (int32_t y = 0; y < roi.height; ++y) {
    if (prep) {
      // Must precede both the pending test and the search, since preparing a row may be what
      // writes its pixels and its count.
      prep->Ensure(y);
      if (prep->pending && prep->pending[y] == 0) continue;
    }
    const T* row = reinterpret_cast<const T*>(reinterpret_cast<uint8_t*>(img) + y * step);
    int64_t x = int64_t(scans.firstEqual(row, size_t(w), sentinel));
    while (x < w) {
      const T value = T(label);
      const FillCall<T> call{img, step, roi, RymPoint32{int32_t(x), y}, &value, nullptr, nullptr, stack, prep};
      FillRegion region;
      if (k8) {
        RunValueFill<T, 1, true>(call, &region);
      } else {
        RunValueFill<T, 1, false>(call, &region);
      }
      ++count;
      // With labels 1 to 3, the fourth component gets 1 again, so the count can exceed the number
      // of distinct labels.
      label = label + 1 > maxLabel ? minLabel : label + 1;
      ++x;
      // Tested again because the fill just made may have taken the row's last sentinel pixels.
      if (prep && prep->pending && prep->pending[y] == 0) break;
      // The search result is relative to row + x, hence the addition.
      if (x < w) x += int64_t(scans.firstEqual(row + x, size_t(w - x), sentinel));
    }
  }
  return count;
}

template int64_t LabelSentinelComponents<uint8_t>(uint8_t*, int64_t, RymSize32, uint8_t, int32_t, int32_t,
                                                  bool, const StackArea&, RowPrep*);
template int64_t LabelSentinelComponents<uint16_t>(uint16_t*, int64_t, RymSize32, uint16_t, int32_t, int32_t,
                                                   bool, const StackArea&, RowPrep*);
template int64_t LabelSentinelComponents<int32_t>(int32_t*, int64_t, RymSize32, int32_t, int32_t, int32_t,
                                                  bool, const StackArea&, RowPrep*);

}  // namespace rym
