// The column routines that only route a call (column_names.h), defined from its table: each
// name is a thin wrapper whose body is its table row's routine and arguments.
#include <cstdint>

#include "common/align.h"
#include "filter/pipeline/columns/column_kernels.h"
#include "filter/pipeline/columns/column_names.h"

namespace rym {
namespace {

// Block i of the tap block: tap i as eight equal f32, at pBuffer rounded up to 16.
const float* WriteTapBlock16u(const uint16_t* pKernel, int32_t kernelSize, uint8_t* pBuffer) {
  float* block = reinterpret_cast<float*>(AlignUp(pBuffer, 16));
  for (int32_t i = 0; i < kernelSize; ++i)
    for (int j = 0; j < 8; ++j) block[8 * i + j] = float(pKernel[i]);
  return block;
}

// Kernel size 3 over 16s to 8u: rows of at most 256 elements take the plain kernel.
constexpr int32_t kColumnK3NarrowUpTo = 256;

}  // namespace

#define RYM_COLUMN_THIN(R, NAME, PARAMS, ROUTINE, ARGS)                                          \
  R NAME PARAMS { return R(ROUTINE ARGS); }
RYM_COLUMN_NAMES(RYM_COLUMN_THIN)
#undef RYM_COLUMN_THIN

}  // namespace rym
