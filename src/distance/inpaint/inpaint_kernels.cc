// Plane kernels of the inpainting: image gradients on a ring, their correction next to the
// mask, the distance map's gradient and the update around a filled pixel. Differences are
// int32 and stored as their low 16 bits; signed kernels keep the sign (two-sided doubled),
// absolute ones sum magnitudes (one-sided doubled).
#include <cstdint>
#include <cstdlib>

#include "common/machine.h"
#include "core/arith.h"
#include "distance/inpaint/inpaint.h"

namespace rym {
namespace {

template <bool kAbs>
struct Diff {
  static int32_t Two(int32_t prev, int32_t cur, int32_t next) {
    return kAbs ? std::abs(cur - prev) + std::abs(next - cur) : 2 * (next - prev);
  }
  static int32_t Forward(int32_t cur, int32_t next) { return kAbs ? 2 * std::abs(next - cur) : next - cur; }
  static int32_t Backward(int32_t prev, int32_t cur) { return kAbs ? 2 * std::abs(cur - prev) : cur - prev; }
};

template <typename T>
T* Row(T* base, int64_t step, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(y * step));
}

// An axis position with its clamped neighbours: on an axis of length 1 both are the
// position itself.
struct Axis {
  int32_t prev, cur, next;
  bool first, last;
};
inline Axis AxisAt(int32_t c, int32_t n) {
  return Axis{c > 0 ? c - 1 : 0, c, c < n - 1 ? c + 1 : n - 1, c == 0, c == n - 1};
}

// The rows before, at and after a row (clamped at the band's ends) of any plane.
template <typename T>
struct Rows3 {
  T* up;
  T* mid;
  T* dn;
};
template <typename T>
Rows3<T> RowsAround(T* base, int64_t step, const Axis& ay) {
  return {Row(base, step, ay.prev), Row(base, step, ay.cur), Row(base, step, ay.next)};
}

// Edge-aware difference of the ring kernels: forward on the first position, backward on the
// last, two-sided between.
template <bool kAbs>
inline int32_t RingDiff(const Axis& a, int32_t vp, int32_t vc, int32_t vn) {
  if (a.first) return Diff<kAbs>::Forward(vc, vn);
  if (a.last) return Diff<kAbs>::Backward(vp, vc);
  return Diff<kAbs>::Two(vp, vc, vn);
}

template <bool kAbs, int C>
void Ring(const uint8_t* pImage, int32_t imageStep, int16_t* pGrad, int32_t gradStep, const uint8_t* pRing,
          int32_t ringStep, RymSize32 band) {
  for (int32_t y = 0; y < band.height; ++y) {
    const Axis ay = AxisAt(y, band.height);
    const Rows3<const uint8_t> im = RowsAround(pImage, imageStep, ay);
    const uint8_t* ring = Row(pRing, ringStep, y);
    int16_t* g = Row(pGrad, gradStep, y);
    for (int32_t x = 0; x < band.width; ++x) {
      if (!ring[x]) continue;
      const Axis ax = AxisAt(x, band.width);
      for (int k = 0; k < C; ++k) {
        const uint8_t* mid = im.mid;
        g[2 * C * x + 2 * k] = Wrap16(RingDiff<kAbs>(ax, mid[C * ax.prev + k], mid[C * x + k], mid[C * ax.next + k]));
        g[2 * C * x + 2 * k + 1] = Wrap16(RingDiff<kAbs>(ay, im.up[C * x + k], mid[C * x + k], im.dn[C * x + k]));
      }
    }
  }
}

// The difference of a ring pixel between masked neighbours: before (L) and after (U) masked.
// Returns false where the value stays.
template <bool kAbs>
inline bool MaskedDiff(bool L, bool U, int32_t vp, int32_t vc, int32_t vn, int32_t* out) {
  if (L && U) {
    *out = 0;
  } else if (U) {
    *out = Diff<kAbs>::Backward(vp, vc);
  } else if (L) {
    *out = Diff<kAbs>::Forward(vc, vn);
  } else {
    return false;
  }
  return true;
}

template <bool kAbs, int C>
void NearMask(const uint8_t* pImage, int32_t imageStep, int16_t* pGrad, int32_t gradStep, const uint8_t* pRing,
              int32_t ringStep, const uint8_t* pMask, int32_t maskStep, RymSize32 band) {
  for (int32_t y = 0; y < band.height; ++y) {
    const Axis ay = AxisAt(y, band.height);
    const Rows3<const uint8_t> im = RowsAround(pImage, imageStep, ay), ms = RowsAround(pMask, maskStep, ay);
    const uint8_t* ring = Row(pRing, ringStep, y);
    int16_t* g = Row(pGrad, gradStep, y);
    for (int32_t x = 0; x < band.width; ++x) {
      if (!ring[x]) continue;
      const Axis ax = AxisAt(x, band.width);
      const bool L = ms.mid[ax.prev] != 0, U = ms.mid[ax.next] != 0;
      const bool vL = ms.up[x] != 0, vU = ms.dn[x] != 0;
      for (int k = 0; k < C; ++k) {
        const int32_t vp = im.mid[C * ax.prev + k], vc = im.mid[C * x + k], vn = im.mid[C * ax.next + k];
        int32_t v = 0;
        if (ax.first) {
          g[2 * C * x + 2 * k] = Wrap16(U ? 0 : Diff<kAbs>::Forward(vc, vn));
        } else if (ax.last) {
          g[2 * C * x + 2 * k] = Wrap16(L ? 0 : Diff<kAbs>::Backward(vp, vc));
        } else if (MaskedDiff<kAbs>(L, U, vp, vc, vn, &v)) {
          g[2 * C * x + 2 * k] = Wrap16(v);
        }
        if (MaskedDiff<kAbs>(vL, vU, im.up[C * x + k], vc, im.dn[C * x + k], &v)) g[2 * C * x + 2 * k + 1] = Wrap16(v);
      }
    }
  }
}

// The recomputed difference at a position from its known neighbours (before, after).
template <bool kAbs>
inline bool KnownDiff(int32_t c, int32_t n, bool knownPrev, bool knownNext, int32_t vp, int32_t vc, int32_t vn,
                      int32_t* out) {
  if (n == 1) return false;
  if (c > 0 && c < n - 1) {
    if (knownPrev && knownNext) {
      *out = Diff<kAbs>::Two(vp, vc, vn);
    } else if (knownNext) {
      *out = Diff<kAbs>::Forward(vc, vn);
    } else if (knownPrev) {
      *out = Diff<kAbs>::Backward(vp, vc);
    } else {
      return false;
    }
    return true;
  }
  if (c == n - 1) {
    if (!knownPrev) return false;
    *out = Diff<kAbs>::Backward(vp, vc);
    return true;
  }
  if (!knownNext) return false;
  *out = Diff<kAbs>::Forward(vc, vn);
  return true;
}

template <bool kAbs, int C>
void Update(const uint8_t* pImage, int32_t imageStep, int16_t* pGrad, int32_t gradStep, uint8_t* pFlags,
            int32_t flagStep, RymSize32 band, int32_t y, int32_t x) {
  const int32_t W = band.width, H = band.height;
  const auto known = [&](int32_t xx, int32_t yy) { return Row(pFlags, flagStep, yy)[xx] == 0; };
  const auto I = [&](int32_t xx, int32_t yy, int k) { return int32_t(Row(pImage, imageStep, yy)[C * xx + k]); };
  const auto G = [&](int32_t xx, int32_t yy, int k, int comp) -> int16_t& {
    return Row(pGrad, gradStep, yy)[2 * C * xx + 2 * k + comp];
  };
  Row(pFlags, flagStep, y)[x] = 0;
  const bool kUp = y > 0 && known(x, y - 1), kDn = y < H - 1 && known(x, y + 1);
  const bool kLf = x > 0 && known(x - 1, y), kRt = x < W - 1 && known(x + 1, y);
  for (int k = 0; k < C; ++k) {
    const int32_t c = I(x, y, k);
    int32_t v = 0;
    if (KnownDiff<kAbs>(y, H, kUp, kDn, y > 0 ? I(x, y - 1, k) : c, c, y < H - 1 ? I(x, y + 1, k) : c, &v))
      G(x, y, k, 1) = Wrap16(v);
    if (KnownDiff<kAbs>(x, W, kLf, kRt, x > 0 ? I(x - 1, y, k) : c, c, x < W - 1 ? I(x + 1, y, k) : c, &v))
      G(x, y, k, 0) = Wrap16(v);
    // Neighbours: two-sided where the pixel beyond is known, else one-sided where the
    // neighbour itself is known.
    if (y >= 2 && known(x, y - 2)) {
      G(x, y - 1, k, 1) = Wrap16(Diff<kAbs>::Two(I(x, y - 2, k), I(x, y - 1, k), c));
    } else if (kUp) {
      G(x, y - 1, k, 1) = Wrap16(Diff<kAbs>::Forward(I(x, y - 1, k), c));
    }
    if (y <= H - 3 && known(x, y + 2)) {
      G(x, y + 1, k, 1) = Wrap16(Diff<kAbs>::Two(c, I(x, y + 1, k), I(x, y + 2, k)));
    } else if (kDn) {
      G(x, y + 1, k, 1) = Wrap16(Diff<kAbs>::Backward(c, I(x, y + 1, k)));
    }
    if (x >= 2 && known(x - 2, y)) {
      G(x - 1, y, k, 0) = Wrap16(Diff<kAbs>::Two(I(x - 2, y, k), I(x - 1, y, k), c));
    } else if (kLf) {
      G(x - 1, y, k, 0) = Wrap16(Diff<kAbs>::Forward(I(x - 1, y, k), c));
    }
    if (x <= W - 3 && known(x + 2, y)) {
      G(x + 1, y, k, 0) = Wrap16(Diff<kAbs>::Two(c, I(x + 1, y, k), I(x + 2, y, k)));
    } else if (kRt) {
      G(x + 1, y, k, 0) = Wrap16(Diff<kAbs>::Backward(c, I(x + 1, y, k)));
    }
  }
}

}  // namespace

#define RYM_INPAINT_ARG_NAMES_Ring pImage, imageStep, pGrad, gradStep, pRing, ringStep, bandSize
#define RYM_INPAINT_ARG_NAMES_NearMask pImage, imageStep, pGrad, gradStep, pRing, ringStep, pMask, maskStep, bandSize
#define RYM_INPAINT_ARG_NAMES_Update pImage, imageStep, pGrad, gradStep, pFlags, flagStep, bandSize, y, x
#define RYM_INPAINT_DEFINE_KERNEL(name, role, abs)                                                            \
  void name##_C1R(RYM_INPAINT_ARGS_##role) { role<abs, 1>(RYM_INPAINT_ARG_NAMES_##role); }                     \
  void name##_C3R(RYM_INPAINT_ARGS_##role) { role<abs, 3>(RYM_INPAINT_ARG_NAMES_##role); }
RYM_INPAINT_IMAGE_KERNELS(RYM_INPAINT_DEFINE_KERNEL)
#undef RYM_INPAINT_DEFINE_KERNEL

void InpaintDistanceGradient_32f16s_C1R(const float* pDist, int32_t distStep, int16_t* pGrad, int32_t gradStep,
                                        const uint8_t* pMask, int32_t maskStep, RymSize32 bandSize,
                                        int32_t scaleFactor) {
  const float F = Pow2Scale_32f(scaleFactor), halfF = F * 0.5f;
  const auto component = [&](const Axis& a, float vp, float vc, float vn) {
    const float v = a.first ? F * (vn - vc) : a.last ? F * (vc - vp) : halfF * (vn - vp);
    return Wrap16(CvtTruncToI32(v));
  };
  for (int32_t y = 0; y < bandSize.height; ++y) {
    const Axis ay = AxisAt(y, bandSize.height);
    const Rows3<const float> d = RowsAround(pDist, distStep, ay);
    const uint8_t* m = Row(pMask, maskStep, y);
    int16_t* g = Row(pGrad, gradStep, y);
    for (int32_t x = 0; x < bandSize.width; ++x) {
      if (!m[x]) continue;
      const Axis ax = AxisAt(x, bandSize.width);
      g[2 * x] = component(ax, d.mid[ax.prev], d.mid[x], d.mid[ax.next]);
      g[2 * x + 1] = component(ay, d.up[x], d.mid[x], d.dn[x]);
    }
  }
}

}  // namespace rym
