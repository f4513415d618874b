// Argument checks as data. A family lists the checks of its image arguments in their
// documented order and CheckImageCall runs the list; size queries check and store their
// 64-bit answers through one rule. Nothing is written before a check list has passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/status.h"
#include "rymcv.h"

#define RYM_RETURN_IF_ERROR(expr)               \
  do {                                          \
    const RymResult rym_status_ = (expr);       \
    if (rym_status_ != rymOk) return rym_status_; \
  } while (0)

namespace rym {

// The element size and channel count of an image form.
struct ImageForm {
  int elemBytes;
  int channels;
};
template <typename T, int C>
inline constexpr ImageForm kImageForm{int(sizeof(T)), C};

// Bytes of a row of `width` pixels, in 64 bits (a width that leaves int32 still compares).
inline int64_t RowBytes(ImageForm f, int64_t width) {
  return width * f.channels * int64_t(f.elemBytes);
}

// One image argument: its first pixel (or row-pointer array) and its step in bytes.
struct ImageArg {
  const void* data;
  int64_t step;
};

enum class ImageCheck : uint8_t {
  kNull,           // any image pointer null: rymErrNullPointer
  kSize,           // width or height below 1: rymErrBadSize
  kStepCoversRow,  // a step below the row's bytes: rymErrBadStep (images in order)
  kStepPositive,   // a step below 1: rymErrBadStep
  kStepMultiple,   // a step not a multiple of the element size: rymErrStepNotMultiple
};

inline RymResult RunImageCheck(ImageCheck check, ImageForm f, RymSize32 roi,
                               std::initializer_list<ImageArg> images) {
  switch (check) {
    case ImageCheck::kNull:
      for (const ImageArg& i : images) RYM_RETURN_IF(!i.data, rymErrNullPointer);
      return rymOk;
    case ImageCheck::kSize:
      RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
      return rymOk;
    case ImageCheck::kStepCoversRow:
      for (const ImageArg& i : images) RYM_RETURN_IF(i.step < RowBytes(f, roi.width), rymErrBadStep);
      return rymOk;
    case ImageCheck::kStepPositive:
      for (const ImageArg& i : images) RYM_RETURN_IF(i.step < 1, rymErrBadStep);
      return rymOk;
    case ImageCheck::kStepMultiple:
      if (f.elemBytes > 1)
        for (const ImageArg& i : images) RYM_RETURN_IF(i.step % f.elemBytes != 0, rymErrStepNotMultiple);
      return rymOk;
  }
  return rymOk;
}

// Runs the checks of `order` over the images, in that order; the first failure is the result.
template <size_t N>
inline RymResult CheckImageCall(const ImageCheck (&order)[N], ImageForm f, RymSize32 roi,
                                std::initializer_list<ImageArg> images) {
  for (ImageCheck c : order) RYM_RETURN_IF_ERROR(RunImageCheck(c, f, roi, images));
  return rymOk;
}

// The first checks of a size query over a region and a kernel size: a null output, then a
// width, height or kernel size below 1.
inline RymResult CheckSizeQuery(const void* pSize, RymSize32 roi, int64_t kernelSize) {
  RYM_RETURN_IF(!pSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1 || kernelSize < 1, rymErrBadSize);
  return rymOk;
}

// Stores a size computed in 64 bits; one that does not fit the int32 output is refused and
// leaves the output as it was.
inline RymResult StoreQueriedSize(int64_t bytes, int32_t* pSize) {
  RYM_RETURN_IF(ExceedsInt32(bytes), rymErrSizeOverLimit);
  *pSize = int32_t(bytes);
  return rymOk;
}

}  // namespace rym
