// Morphological reconstruction by dilation and by erosion of one-channel images: forms, the
// work-buffer layout, the call that the entry points hand to the driver, and the pass roles.
//
// Both operations are one algorithm over a pair of lattice operations (reconstruct_lattice.h):
// dilation combines with the larger value and caps by the mask with the smaller, erosion the
// other way round. Every pass, sweep and row filter is one template over element type and
// operation; the routines named in reconstruct_names.h are its instantiations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// Element types of the family: suffix, element, element-type code.
#define RYM_RECON_TYPES(X) \
  X(8u, uint8_t, rymElem8u) X(16u, uint16_t, rymElem16u) X(32f, float, rymElem32f) X(64f, double, rymElem64f)

enum class ReconOp { kDilate, kErode };
enum class ReconConn { k4, k8 };  // norm 1 (rymNormL1) and norm 0 (rymNormInf)

// The caller's work buffer: four scratch rows of W elements, each on a 32-byte boundary, and
// one change flag per image row, one byte past a 32-byte boundary. The erosion passes call the
// rows work rows 0 to 3.
struct RymMorphReconstructLayout {
  uint8_t* row0;
  uint8_t* row1;
  uint8_t* row2;
  uint8_t* row3;
  uint8_t* rowFlags;
};

// Carves the layout from pBuf for rows of `width` elements of `elemBytes` bytes and `height`
// flags; the span is at most 4 * width * elemBytes + height + 156 bytes past pBuf.
RymMorphReconstructLayout CarveReconstructLayout(uint8_t* pBuf, int32_t width, int32_t height,
                                                 int32_t elemBytes);

// Work-buffer bytes for an element type code (1, 5, 13, 19), in 64 bits; -1 for other codes.
CheckedSize ReconstructBufferBytes(int64_t width, int64_t height, int32_t dataType);

// One checked call: images with steps in elements, the carved buffer with every flag at 1
// (the entry point sets them).
template <typename T>
struct ReconCall {
  const T* mask;
  int32_t maskStep;
  T* marker;
  int32_t markerStep;
  int32_t width;
  int32_t height;
  RymMorphReconstructLayout layout;
};

// The driver's rule for lowering the mode after a cycle: the backward pass changed more than
// 0.9 times as many rows as the forward pass (in double, strictly greater).
inline bool ReconLowersMode(int32_t nF, int32_t nB) { return double(nB) > 0.9 * double(nF); }

// Runs the first passes and the iterative cycle until a pass reports no changed row.
template <typename T, ReconOp kOp>
void ReconDrive(const ReconCall<T>& call, ReconConn conn);

}  // namespace rym
