// Driver of both reconstructions and the carving of their work buffer.
#include <cstddef>
#include <cstdint>

#include "common/tail_copy.h"
#include "morphology/reconstruct/reconstruct.h"
#include "morphology/reconstruct/reconstruct_passes.h"

namespace rym {
namespace {

uint8_t* Align32(uint8_t* p) { return p + ((32 - (Addr(p) & 31)) & 31); }

// The mode acts on its sign alone; it stops falling long before it could wrap.
constexpr int32_t kLowestMode = -(1 << 30);

template <typename T, ReconOp kOp, ReconConn kConn>
void Drive(const ReconCall<T>& c) {
  const int32_t W = c.width, H = c.height;
  T* row0 = reinterpret_cast<T*>(c.layout.row0);
  T* row1 = reinterpret_cast<T*>(c.layout.row1);
  T* row2 = reinterpret_cast<T*>(c.layout.row2);
  T* row3 = reinterpret_cast<T*>(c.layout.row3);
  uint8_t* flags = c.layout.rowFlags;
  const T* maskLast = c.mask + ptrdiff_t(H - 1) * c.maskStep;
  T* markerLast = c.marker + ptrdiff_t(H - 1) * c.markerStep;

  // Combined rows go to a scratch row of their own (row0 with 4-connectivity, where the
  // filtered rows need none; row2 and row3 with 8-connectivity).
  constexpr bool k8 = kConn == ReconConn::k8;
  ReconFirstPass<T, kOp, kConn, true>(c.mask, c.maskStep, c.marker, c.markerStep, W, 0, H, 1, row0,
                                      k8 ? row2 : row0);
  // The bottom row is final after the forward pass; with one row there is nothing above it.
  if (H >= 2) {
    ReconFirstPass<T, kOp, kConn, false>(maskLast - c.maskStep, c.maskStep, markerLast - c.markerStep,
                                         c.markerStep, W, H - 2, -1, 0, row1, k8 ? row3 : row0);
  }
  int32_t mode = 2;
  for (;;) {
    const int32_t nF = ReconIterPass<T, kOp, kConn, true>(c.mask, c.maskStep, c.marker, c.markerStep, W, 0,
                                                          H, mode, flags, row0, row2);
    if (nF == 0) return;
    const int32_t nB = ReconIterPass<T, kOp, kConn, false>(maskLast, c.maskStep, markerLast, c.markerStep, W,
                                                           H - 1, -1, mode, flags, row0, row3);
    // Two sweeps per row once the backward pass changes nearly as many rows as the forward.
    if (ReconLowersMode(nF, nB) && mode > kLowestMode) mode -= 2;
    if (nB == 0) return;
  }
}

}  // namespace

RymMorphReconstructLayout CarveReconstructLayout(uint8_t* pBuf, int32_t width, int32_t height,
                                                 int32_t elemBytes) {
  (void)height;
  const ptrdiff_t rowBytes = ptrdiff_t(width) * elemBytes;
  RymMorphReconstructLayout l;
  l.row0 = Align32(pBuf);
  l.row1 = Align32(l.row0 + rowBytes);
  l.row2 = Align32(l.row1 + rowBytes);
  l.row3 = Align32(l.row2 + rowBytes);
  l.rowFlags = Align32(l.row3 + rowBytes) + 1;
  return l;
}

CheckedSize ReconstructBufferBytes(int64_t width, int64_t height, int32_t dataType) {
  const CheckedSize w = width, h = height;
  switch (dataType) {
    case rymElem8u: return w * 4 + h + 161;
    case rymElem16u: return w * 8 + h * 2 + 322;
    case rymElem32f: return w * 16 + h + 164;
    case rymElem64f: return w * 32 + h + 168;
    default: return CheckedSize::Over();
  }
}

template <typename T, ReconOp kOp>
void ReconDrive(const ReconCall<T>& call, ReconConn conn) {
  if (conn == ReconConn::k4) {
    Drive<T, kOp, ReconConn::k4>(call);
  } else {
    Drive<T, kOp, ReconConn::k8>(call);
  }
}

#define RYM_INSTANTIATE_DRIVE(sfx, T, code)                                       \
  template void ReconDrive<T, ReconOp::kDilate>(const ReconCall<T>&, ReconConn); \
  template void ReconDrive<T, ReconOp::kErode>(const ReconCall<T>&, ReconConn);
RYM_RECON_TYPES(RYM_INSTANTIATE_DRIVE)
#undef RYM_INSTANTIATE_DRIVE

}  // namespace rym
