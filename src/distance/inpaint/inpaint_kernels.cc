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

// The walk of the band kernels: row(y, ay) gives the pixel work of row y, which runs as
// pixel(x, ax) on each position whose entry in the selecting plane is set.
template <typename RowWork>
void ForSelected(const uint8_t* pSelect, int32_t selectStep, RymSize32 band, RowWork&& row) {
  for (int32_t y = 0; y < band.height; ++y) {
    const Axis ay = AxisAt(y, band.height);
    auto pixel = row(y, ay);
    const uint8_t* select = Row(pSelect, selectStep, y);
    for (int32_t x = 0; x < band.width; ++x)
      if (select[x]) pixel(x, AxisAt(x, band.width));
  }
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
  ForSelected(pRing, ringStep, band, [&](int32_t y, const Axis& ay) {
    const Rows3<const uint8_t> im = RowsAround(pImage, imageStep, ay);
    int16_t* g = Row(pGrad, gradStep, y);
    return [=](int32_t x, const Axis& ax) {
      for (int k = 0; k < C; ++k) {
        const uint8_t* mid = im.mid;
        g[2 * C * x + 2 * k] = Wrap16(RingDiff<kAbs>(ax, mid[C * ax.prev + k], mid[C * x + k], mid[C * ax.next + k]));
        g[2 * C * x + 2 * k + 1] = Wrap16(RingDiff<kAbs>(ay, im.up[C * x + k], mid[C * x + k], im.dn[C * x + k]));
      }
    };
  });
}

// What a difference becomes where both neighbours or neither may be used.
enum class Both { kKeep, kZero, kTwoSided };

// The difference at a position from the neighbours it may use (before, after): with one, the
// one-sided difference to it; with both or neither, what `both` and `neither` say. Returns
// false where the value stays.
template <bool kAbs>
inline bool UsableDiff(bool usePrev, bool useNext, Both both, Both neither, int32_t vp, int32_t vc, int32_t vn,
                       int32_t* out) {
  if (usePrev != useNext) {
    *out = usePrev ? Diff<kAbs>::Backward(vp, vc) : Diff<kAbs>::Forward(vc, vn);
    return true;
  }
  const Both rule = usePrev ? both : neither;
  if (rule == Both::kKeep) return false;
  *out = rule == Both::kZero ? 0 : Diff<kAbs>::Two(vp, vc, vn);
  return true;
}

// The difference of a ring pixel between masked neighbours: before (L) and after (U) masked;
// both masked give 0.
template <bool kAbs>
inline bool MaskedDiff(bool L, bool U, int32_t vp, int32_t vc, int32_t vn, int32_t* out) {
  return UsableDiff<kAbs>(!L, !U, Both::kKeep, Both::kZero, vp, vc, vn, out);
}

template <bool kAbs, int C>
void NearMask(const uint8_t* pImage, int32_t imageStep, int16_t* pGrad, int32_t gradStep, const uint8_t* pRing,
              int32_t ringStep, const uint8_t* pMask, int32_t maskStep, RymSize32 band) {
  ForSelected(pRing, ringStep, band, [&](int32_t y, const Axis& ay) {
    const Rows3<const uint8_t> im = RowsAround(pImage, imageStep, ay), ms = RowsAround(pMask, maskStep, ay);
    int16_t* g = Row(pGrad, gradStep, y);
    return [=](int32_t x, const Axis& ax) {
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
    };
  });
}

// The recomputed difference at a position from its known neighbours (before, after).
template <bool kAbs>
inline bool KnownDiff(int32_t c, int32_t n, bool knownPrev, bool knownNext, int32_t vp, int32_t vc, int32_t vn,
                      int32_t* out) {
  if (n == 1) return false;
  // The ends use only the neighbour inside.
  return UsableDiff<kAbs>(c > 0 && knownPrev, c < n - 1 && knownNext, Both::kTwoSided, Both::kKeep, vp, vc, vn,
                          out);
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
    // The neighbour one step (dx, dy) away along component comp: two-sided where the pixel
    // beyond it is inside and known, else one-sided towards this pixel where the neighbour
    // itself is known.
    const auto neighbour = [&](int32_t dx, int32_t dy, int comp, bool beyondInside, bool neighbourKnown) {
      const int32_t nx = x + dx, ny = y + dy;
      const bool before = dx + dy < 0;
      if (beyondInside && known(nx + dx, ny + dy)) {
        const int32_t far = I(nx + dx, ny + dy, k), mid = I(nx, ny, k);
        G(nx, ny, k, comp) = Wrap16(before ? Diff<kAbs>::Two(far, mid, c) : Diff<kAbs>::Two(c, mid, far));
      } else if (neighbourKnown) {
        const int32_t mid = I(nx, ny, k);
        G(nx, ny, k, comp) = Wrap16(before ? Diff<kAbs>::Forward(mid, c) : Diff<kAbs>::Backward(c, mid));
      }
    };
    neighbour(0, -1, 1, y >= 2, kUp);
    neighbour(0, 1, 1, y <= H - 3, kDn);
    neighbour(-1, 0, 0, x >= 2, kLf);
    neighbour(1, 0, 0, x <= W - 3, kRt);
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
  ForSelected(pMask, maskStep, bandSize, [&](int32_t y, const Axis& ay) {
    const Rows3<const float> d = RowsAround(pDist, distStep, ay);
    int16_t* g = Row(pGrad, gradStep, y);
    return [=](int32_t x, const Axis& ax) {
      g[2 * x] = component(ax, d.mid[ax.prev], d.mid[x], d.mid[ax.next]);
      g[2 * x + 1] = component(ay, d.up[x], d.mid[x], d.dn[x]);
    };
  });
}

}  // namespace rym
