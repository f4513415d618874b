// The pyramid descriptor: a 48-byte header at the first byte of the caller's memory, then the
// sizes, images, scales and steps arrays, each with room for level + 2 entries of 8 bytes.
// The header may sit at any address, so its fields are written with memcpy; its last four
// bytes are left as the caller had them.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/align.h"
#include "common/size_math.h"
#include "common/status.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace rym {
namespace {

static_assert(sizeof(RymPyramidSpec) == 48);
static_assert(offsetof(RymPyramidSpec, level) == 40);

CheckedSize PyramidBufferBytes(RymSize32 base) {
  return CheckedSize(8) * CheckedSize(std::max(base.width, base.height));
}

// Descriptor bytes for a stored top level: more than Init uses at any address (header and
// alignment at most 55 bytes, arrays 32 (level + 2) bytes).
CheckedSize PyramidSpecBytes(int64_t level) { return CheckedSize(152) + CheckedSize(52) * level; }

template <typename T>
void StoreField(uint8_t* spec, size_t offset, const T& v) {
  std::memcpy(spec + offset, &v, sizeof v);
}

}  // namespace
}  // namespace rym

RYM_API RymResult rymiPyramidGetSize(int* pPyrSize, int* pBufSize, int level, RymSize32 roiSize,
                                     float rate) {
  RYM_RETURN_IF(!pPyrSize, rymErrNullPointer);
  RYM_RETURN_IF(!pBufSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  RYM_RETURN_IF(level < 1, rymErrBadArgument);
  RYM_RETURN_IF(!rym::IsPyramidRate(rate), rymErrBadArgument);
  const rym::CheckedSize buffer = rym::PyramidBufferBytes(roiSize);
  RYM_RETURN_IF(!buffer.FitsInt32(), rymErrSizeOverLimit);
  // min(level, n): the walk stops once it has counted the requested levels.
  const int64_t top = rym::PyramidStepsTo1x1(roiSize, rate, level);
  const rym::CheckedSize spec = rym::PyramidSpecBytes(top);
  RYM_RETURN_IF(!spec.FitsInt32(), rymErrSizeOverLimit);
  *pPyrSize = int(spec.value());
  *pBufSize = int(buffer.value());
  return rymOk;
}

RYM_API RymResult rymiPyramidInit(RymPyramidSpec** ppPyr, int level, RymSize32 roiSize, float rate,
                                  uint8_t* pPyrMem, uint8_t* pBuffer) {
  RYM_RETURN_IF(!ppPyr, rymErrNullPointer);
  RYM_RETURN_IF(!pPyrMem, rymErrNullPointer);
  RYM_RETURN_IF(!pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  RYM_RETURN_IF(!rym::IsPyramidRate(rate) || level < 1, rymErrBadArgument);
  // A base whose buffer size the query refuses is refused here too.
  RYM_RETURN_IF(!rym::PyramidBufferBytes(roiSize).FitsInt32(), rymErrSizeOverLimit);

  const int64_t top = rym::PyramidStepsTo1x1(roiSize, rate, level);
  RYM_RETURN_IF(!rym::PyramidSpecBytes(top).FitsInt32(), rymErrSizeOverLimit);

  const double invRate = 1.0 / double(rate);
  // The level sizes go to the work buffer first, base size at entry 0, as far as the stored
  // top level (the entries past it are not needed).
  RymSize32 size = roiSize;
  std::memcpy(pBuffer, &size, sizeof size);
  for (int64_t i = 1; i <= top; ++i) {
    size = rym::PyramidDownSize(size, rate);
    std::memcpy(pBuffer + 8 * i, &size, sizeof size);
  }

  const uintptr_t base = reinterpret_cast<uintptr_t>(pPyrMem);
  const int64_t room = 8 * (top + 2);
  const int64_t sizesAt = int64_t(rym::AlignUpAddress(base + 48, 8) - base);
  uint8_t* sizes = pPyrMem + sizesAt;
  uint8_t* images = sizes + room;
  uint8_t* scales = sizes + 2 * room;
  uint8_t* steps = sizes + 3 * room;

  double scale = 1.0;
  for (int64_t i = 0; i <= top; ++i) {
    std::memcpy(sizes + 8 * i, pBuffer + 8 * i, 8);
    const void* none = nullptr;
    std::memcpy(images + 8 * i, &none, sizeof none);
    std::memcpy(scales + 8 * i, &scale, sizeof scale);
    const int32_t zero = 0;
    std::memcpy(steps + 4 * i, &zero, sizeof zero);
    scale *= invRate;
  }

  using rym::StoreField;
  StoreField(pPyrMem, offsetof(RymPyramidSpec, images), images);
  StoreField(pPyrMem, offsetof(RymPyramidSpec, sizes), sizes);
  StoreField(pPyrMem, offsetof(RymPyramidSpec, scales), scales);
  StoreField(pPyrMem, offsetof(RymPyramidSpec, steps), steps);
  StoreField(pPyrMem, offsetof(RymPyramidSpec, state), static_cast<void*>(nullptr));
  StoreField(pPyrMem, offsetof(RymPyramidSpec, level), int32_t(top));
  *ppPyr = reinterpret_cast<RymPyramidSpec*>(pPyrMem);
  return rymOk;
}
