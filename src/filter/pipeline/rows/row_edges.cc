// The named edge builders: BuildRowEdges for each element width, channel count and kernel-size
// class, generated from one table. Each routine has one canonical name, by one rule the
// BorderRowFilter* name, and, where its other callers use one, its BorderRowEdges* second
// name beside it. Fixed-size builders ignore their kernel-size argument.
#include <type_traits>

#include "filter/pipeline/rows/row_edges.h"

namespace rym {
namespace {

// kSize 0: the caller's kernel size. A one-channel value passed as an int32 stands for its
// low bits.
template <typename T, int C, int kSize, typename Value>
int BuildNamedEdges(const T* row, T* work, int width, int kernelSize, int anchor,
                    int borderType, Value value) {
  const int K = kSize ? kSize : kernelSize;
  if constexpr (std::is_pointer_v<Value>) {
    return BuildRowEdges<T, C>(row, work, width, K, anchor, borderType, value);
  } else if constexpr (std::is_integral_v<Value>) {
    const T v = T(std::make_unsigned_t<Value>(value));
    return BuildRowEdges<T, C>(row, work, width, K, anchor, borderType, &v);
  } else {
    return BuildRowEdges<T, C>(row, work, width, K, anchor, borderType, &value);
  }
}

}  // namespace

#define RYM_ROW_EDGE_ONE(NAME, VALUE, T, C, K)                                                 \
  RYM_ROW_EDGE_SIGNATURE(NAME, VALUE, T) {                                                       \
    return BuildNamedEdges<T, C, K>(pSrcRow, pWork, width, kernelSize, anchor, borderType,       \
                                    value);                                                      \
  }
RYM_ROW_EDGE_BUILDERS(RYM_ROW_EDGE_BOTH, RYM_ROW_EDGE_ONE)
#undef RYM_ROW_EDGE_ONE

}  // namespace rym
