// Bordered source copies of the layer-up operations: rows first (top, image, bottom), then
// the side columns from the destination rows, so the corners mirror in both directions.
#include <cstring>

#include "pyramid/up/layer_up.h"

namespace rym {

// Maps any x, however far outside, to an index in [0, n). For n = 4, code 3 sends -1 to 1 and 4 to
// 2, while the other codes send -1 to 0 and 4 to 3.
int64_t LayerUpBorderIndex(int64_t x, int64_t n, int32_t borderCode) {
  // For a single pixel the code 3 period would be 0 and the remainder below would divide by zero.
  if (n == 1) return 0;
  // Code 3 reflects about the edge pixel (period 2n - 2), any other about the edge (2n).
  const int64_t period = borderCode == 3 ? 2 * n - 2 : 2 * n;
  int64_t m = x % period;
  // The C++ remainder takes the sign of x: with period 6, -1 % 6 is -1 and becomes 5 here.
  if (m < 0) m += period;
  if (m < n) return m;
  return borderCode == 3 ? period - m : period - 1 - m;
}

namespace {

// The destination is packed with no padding between rows, and pDst is the corner of the bordered
// image, not its first image pixel. It must hold (left + w + right) * (top + h + bottom) pixels
// and must not overlap the source, since rows are copied with memcpy.
template <typename E, int C>
void MirrorCopy(const E* pSrc, int32_t srcStep, RymSize32 roi, E* pDst, int32_t code,
                int32_t left, int32_t right, int32_t top, int32_t bottom) {
  const int64_t w = roi.width, h = roi.height;
  const int64_t pitch = (left + w + right) * C;  // elements of a packed row
  const size_t rowBytes = size_t(w * C) * sizeof(E);
  auto srcRow = [&](int64_t y) {
    // srcStep counts bytes, unlike pitch, and the product is formed in 64 bits so tall images do
    // not overflow it.
    return reinterpret_cast<const E*>(reinterpret_cast<const uint8_t*>(pSrc) + y * int64_t(srcStep));
  };
  auto dstRow = [&](int64_t y) { return pDst + y * pitch; };
  // Counts outward from the image, b = 1 being the row that touches it. Only the w image pixels of
  // each border row are filled here.
  for (int64_t b = 1; b <= top; ++b)
    std::memcpy(dstRow(top - b) + left * C, srcRow(LayerUpBorderIndex(-b, h, code)), rowBytes);
  for (int64_t y = 0; y < h; ++y) std::memcpy(dstRow(top + y) + left * C, srcRow(y), rowBytes);
  for (int64_t b = 1; b <= bottom; ++b)
    std::memcpy(dstRow(top + h - 1 + b) + left * C, srcRow(LayerUpBorderIndex(h - 1 + b, h, code)),
                rowBytes);
  const int64_t rows = top + h + bottom;
  // Must run after all the row copies: it also covers the top and bottom border rows, whose side
  // pixels are taken from the pixels just copied there.
  for (int64_t y = 0; y < rows; ++y) {
    E* row = dstRow(y);
    for (int64_t b = 1; b <= left; ++b) {
      // The index always falls among the w pixels already in place, never in the border, so the
      // order of b does not matter and a border may be wider than the image.
      const int64_t from = left + LayerUpBorderIndex(-b, w, code);
      for (int c = 0; c < C; ++c) row[(left - b) * C + c] = row[from * C + c];
    }
    for (int64_t b = 1; b <= right; ++b) {
      const int64_t from = left + LayerUpBorderIndex(w - 1 + b, w, code);
      for (int c = 0; c < C; ++c) row[(left + w - 1 + b) * C + c] = row[from * C + c];
    }
  }
}

}  // namespace

// The border values are accepted and never read: every border pixel comes from the image.
void LayerUpMirrorCopy_8u_C1R(const uint8_t* pSrc, int32_t srcStep, RymSize32 srcRoi,
                              uint8_t* pDst, int32_t borderCode, int32_t, int32_t left,
                              int32_t right, int32_t top, int32_t bottom) {
  MirrorCopy<uint8_t, 1>(pSrc, srcStep, srcRoi, pDst, borderCode, left, right, top, bottom);
}
void LayerUpMirrorCopy_16u_C1R(const uint16_t* pSrc, int32_t srcStep, RymSize32 srcRoi,
                               uint16_t* pDst, int32_t borderCode, int32_t, int32_t left,
                               int32_t right, int32_t top, int32_t bottom) {
  MirrorCopy<uint16_t, 1>(pSrc, srcStep, srcRoi, pDst, borderCode, left, right, top, bottom);
}
void LayerUpMirrorCopy_32f_C1R(const float* pSrc, int32_t srcStep, RymSize32 srcRoi,
                               float* pDst, int32_t borderCode, float, int32_t left,
                               int32_t right, int32_t top, int32_t bottom) {
  MirrorCopy<float, 1>(pSrc, srcStep, srcRoi, pDst, borderCode, left, right, top, bottom);
}
void LayerUpMirrorCopy_8u_C3R(const uint8_t* pSrc, int32_t srcStep, RymSize32 srcRoi,
                              uint8_t* pDst, int32_t borderCode, int32_t, int32_t, int32_t,
                              int32_t left, int32_t right, int32_t top, int32_t bottom) {
  // The border widths count pixels, not elements: with w = 5, left = 2 and right = 1, a packed row
  // holds 8 * 3 = 24 elements.
  MirrorCopy<uint8_t, 3>(pSrc, srcStep, srcRoi, pDst, borderCode, left, right, top, bottom);
}
void LayerUpMirrorCopy_16u_C3R(const uint16_t* pSrc, int32_t srcStep, RymSize32 srcRoi,
                               uint16_t* pDst, int32_t borderCode, int32_t, int32_t, int32_t,
                               int32_t left, int32_t right, int32_t top, int32_t bottom) {
  MirrorCopy<uint16_t, 3>(pSrc, srcStep, srcRoi, pDst, borderCode, left, right, top, bottom);
}
void LayerUpMirrorCopy_32f_C3R(const float* pSrc, int32_t srcStep, RymSize32 srcRoi,
                               float* pDst, int32_t borderCode, float, float, float,
                               int32_t left, int32_t right, int32_t top, int32_t bottom) {
  MirrorCopy<float, 3>(pSrc, srcStep, srcRoi, pDst, borderCode, left, right, top, bottom);
}

}  // namespace rym
