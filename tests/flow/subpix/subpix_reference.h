// Plain scalar models of the sub-pixel copies, written from their formulas: weights from the
// fractions, the direct and ratio row forms with the size thresholds of each form, the
// window placement and bands of the clipped copies.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace subpixref {

// The result lies in [0, 1]: -0.25 gives 0.75, and -2^-26 gives 1 itself, because 1 - 2^-26 rounds
// up to 1 in float.
inline float Frac(float d) {
  const float r = d - std::trunc(d);
  return r < 0 ? r + 1.0f : r;
}
// Rounds half up by truncating after adding 0.5; a negative fraction gets a whole 16384 on top.
// 0.25 gives 4096 and -0.25 gives 12288. The result can be 16384 itself.
inline int32_t Share(float d) {  // Q14 share of an offset's fraction
  const float r = d - std::trunc(d);
  return int32_t(std::fma(16384.0f, r, r < 0 ? 16384.5f : 0.5f));
}

struct Q14 {
  int32_t tl, tr, bl, br;
};
// Adding 16384 before the shift is floor plus 1, so no weight starts below 1 and the raw sum
// exceeds 16384. The excess comes off the largest weight, the first one on a tie: at (0, 0) the
// raw 16385, 1, 1, 1 becomes 16381, 1, 1, 1. The exact sum of 16384 keeps flat areas unchanged.
inline Q14 Q14Of(int32_t a, int32_t b) {
  const uint32_t A = a, B = b;
  uint32_t w[4] = {((16384 - A) * (16384 - B) + 16384) >> 14, ((16384 - A) * B + 16384) >> 14,
                   (A * (16384 - B) + 16384) >> 14, (A * B + 16384) >> 14};  // TL BL TR BR
  const int32_t sum = int32_t(w[0] + w[1] + w[2] + w[3]);
  int big = 0;
  for (int i = 1; i < 4; ++i)
    if (w[i] > w[big]) big = i;
  w[big] = uint32_t(int32_t(w[big]) - (sum - 16384));
  return {int32_t(w[0]), int32_t(w[2]), int32_t(w[1]), int32_t(w[3])};
}

// The Q14 sum scaled by 2^-(14 + sf): (s + 2^(13+sf)) >> (14+sf) where that fits 16 bits,
// else the exact quotient rounded half up and saturated.
inline uint16_t ScaleSum(int64_t s, int sf) {
  // k turns negative below sf -14 and the division then multiplies, so one formula covers both
  // directions. A sum of 16384 at sf -12 has k = 2 and gives 4096.
  const int k = 14 + sf;
  long double v = std::floor((long double)s / std::pow(2.0L, k) + 0.5L);
  if (v > 65535) v = 65535;
  if (v < 0) v = 0;
  return uint16_t(v);
}

template <typename T>
const T* Px(const T* base, int step, int64_t x, int64_t y) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + y * step) + x;
}
template <typename T>
T* PxW(T* base, int step, int64_t x, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + y * step) + x;
}

enum class Kind { k8u, k8u16u, k8u32f, k16u, k16u32f, k32f };

// Plain copy. Writes W x H outputs into dst (step in bytes).
template <typename S, typename D>
void CopySubpix(Kind kind, const S* src, int srcStep, D* dst, int dstStep, int W, int H, float dx, float dy,
                int sf = 0) {
  if (kind == Kind::k8u || kind == Kind::k8u16u) {
    const Q14 w = Q14Of(Share(dx), Share(dy));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int64_t s = int64_t(w.tl) * *Px(src, srcStep, x, y) + int64_t(w.tr) * *Px(src, srcStep, x + 1, y) +
                          int64_t(w.bl) * *Px(src, srcStep, x, y + 1) +
                          int64_t(w.br) * *Px(src, srcStep, x + 1, y + 1);
        if constexpr (sizeof(D) == 1) {
          *PxW(dst, dstStep, x, y) = D((s + 8192) >> 14);
        } else {
          *PxW(dst, dstStep, x, y) = D(ScaleSum(s, kind == Kind::k8u16u ? sf : 0));
        }
      }
    return;
  }
  float ax = Frac(dx), ay = Frac(dy);
  // The lower bound on ay keeps q = (1 - ay) / ay finite for the ratio rows. 16u has no bound and
  // may get ay = 0, but it takes no ratio rows, so q is not used there.
  const float floorX = kind == Kind::k16u ? 0.0f : 1e-6f;
  const float floorY = kind == Kind::k16u ? 0.0f : (kind == Kind::k32f ? 1e-6f : 1e-9f);
  if (ax < floorX) ax = floorX;
  if (ay < floorY) ay = floorY;
  const float tl = std::fma(-ax, 1.0f - ay, 1.0f - ay), tr = std::fma(-ay, ax, ax), bl = std::fma(-ay, ax, ay),
              br = ax * ay, q = (1.0f - ay) / ay;
  // The second row of a ratio pair reuses the B sum of the source row it shares with the first: q
  // * bl equals tl and q * br equals tr, up to rounding. That rounding shows in the bits, so the
  // thresholds must match the library's. An odd last row takes the direct form.
  bool ratio = false;
  switch (kind) {
    case Kind::k8u32f: ratio = W > 128 ? H >= 2 : H >= 4; break;
    case Kind::k16u32f: ratio = W <= 128 && H >= 4; break;
    case Kind::k32f: ratio = W <= 64 && H <= 64 && H >= 2; break;
    default: break;
  }
  auto A = [&](int x, int r) { return tl * float(*Px(src, srcStep, x, r)) + tr * float(*Px(src, srcStep, x + 1, r)); };
  auto B = [&](int x, int r) { return bl * float(*Px(src, srcStep, x, r)) + br * float(*Px(src, srcStep, x + 1, r)); };
  auto put = [&](int x, int y, float v) {
    if constexpr (std::is_same_v<D, float>) {
      *PxW(dst, dstStep, x, y) = v;
    } else {
      *PxW(dst, dstStep, x, y) = D(uint32_t(int32_t(std::nearbyint(v))));
    }
  };
  for (int y = 0; y < H; ++y) {
    const bool second = ratio && (y % 2 == 1);  // second row of a pair (pairs from the top)
    for (int x = 0; x < W; ++x) put(x, y, second ? B(x, y + 1) + q * B(x, y) : A(x, y) + B(x, y + 1));
  }
}

// Clipped copy: placement, bands and the intersection rows.
struct Placement {
  int64_t ix, iy;
  float fx, fy;
  int32_t minX, minY, maxX, maxY;
};

// For c0 = -50.5 and W = 5, c = -52.5, i = -53 and f = 0.5. W is added before floor and taken off
// afterwards, which matters for a tiny negative c: -2^-30 + 5 rounds to 5, so i is 0 and not -1.
inline void PlaceAxis(float c0, int W, int srcW, int64_t& i, float& f, int32_t& lo, int32_t& hi) {
  const float c = std::fma(-0.5f, float(W - 1), c0);
  i = int64_t(std::floor(c + float(W))) - W;
  f = c - float(i);
  int64_t l = -i > 0 ? (-i < W ? -i : W) : 0;
  // The last position whose right neighbour i + h + 1 is still in the source. With srcW = 1, W = 3
  // and i = -1 this gives l = 1 and h = 0, an empty range.
  int64_t h = srcW - 2 - i < W - 1 ? srcW - 2 - i : W - 1;
  // Past the end h is fixed at -1; the formula alone would give -50 for i = 148 and srcW = 100.
  if ((i > 0 ? i : 0) >= srcW) l = 0, h = -1;
  lo = int32_t(l);
  hi = int32_t(h);
}

inline Placement Place(float px, float py, int W, int H, int srcW, int srcH) {
  Placement p{};
  PlaceAxis(px, W, srcW, p.ix, p.fx, p.minX, p.maxX);
  PlaceAxis(py, H, srcH, p.iy, p.fy, p.minY, p.maxY);
  return p;
}

template <typename S, typename D>
void CopySubpixIntersect(Kind kind, const S* src, int srcStep, int srcW, int srcH, D* dst, int dstStep, int W,
                         int H, float px, float py, int sf, Placement* out) {
  const Placement p = Place(px, py, W, H, srcW, srcH);
  *out = p;
  const bool q14 = kind == Kind::k8u || kind == Kind::k8u16u;
  // Runs blend with b alone and bands with a alone; the four-weight set serves positions that
  // blend both ways.
  const int32_t a = int32_t(std::fma(16384.0f, p.fx, 0.5f)), b = int32_t(std::fma(16384.0f, p.fy, 0.5f));
  const Q14 qw = Q14Of(a, b);
  const float omx = 1.0f - p.fx, omy = 1.0f - p.fy;
  const float tl = std::fma(-p.fy, omx, omx), tr = std::fma(-p.fy, p.fx, p.fx), bl = omx * p.fy, br = p.fx * p.fy;
  auto finishQ = [&](int64_t s) -> D {
    if constexpr (sizeof(D) == 1) {
      return D((s + 8192) >> 14);
    } else {
      return D(ScaleSum(s, sf));
    }
  };
  // 16u depends on the place: a band truncates 1.5 to 1, while inside rows cap at 65535 and round
  // 1.5 to the even 2.
  auto finishF = [&](float v, bool band) -> D {
    if constexpr (std::is_same_v<D, float>) {
      return v;
    } else {
      if (band) return D(uint32_t(int32_t(v)));
      return D(uint32_t(int32_t(std::nearbyint(v < 65535.0f ? v : 65535.0f))));
    }
  };
  auto S_ = [&](int64_t x, int64_t y) { return *Px(src, srcStep, x, y); };
  for (int y = 0; y < H; ++y) {
    const bool inside = y >= p.minY && y <= p.maxY;
    const int64_t band = y < p.minY ? 0 : srcH - 1;  // source row of a band
    const int64_t r = p.iy + y;
    for (int x = 0; x < W; ++x) {
      const int64_t c = x < p.minX ? 0 : (x > p.maxX ? srcW - 1 : -1);  // run column, or -1 bilinear
      D v;
      if (inside) {
        if (c >= 0) {
          v = q14 ? finishQ(int64_t(16384 - b) * S_(c, r) + int64_t(b) * S_(c, r + 1))
                  : finishF(omy * float(S_(c, r)) + p.fy * float(S_(c, r + 1)), false);
        } else {
          const int64_t sx = p.ix + x;
          v = q14 ? finishQ(int64_t(qw.tl) * S_(sx, r) + int64_t(qw.tr) * S_(sx + 1, r) +
                            int64_t(qw.bl) * S_(sx, r + 1) + int64_t(qw.br) * S_(sx + 1, r + 1))
                  : finishF((tl * float(S_(sx, r)) + tr * float(S_(sx + 1, r))) +
                                (bl * float(S_(sx, r + 1)) + br * float(S_(sx + 1, r + 1))),
                            false);
        }
      } else {
        if (c >= 0) {
          // A Q14 corner still goes through finishQ, so that the scale factor applies to it as
          // well.
          v = q14 ? finishQ(16384 * int64_t(S_(c, band))) : D(S_(c, band));
        } else {
          const int64_t sx = p.ix + x;
          v = q14 ? finishQ(int64_t(16384 - a) * S_(sx, band) + int64_t(a) * S_(sx + 1, band))
                  : finishF(omx * float(S_(sx, band)) + p.fx * float(S_(sx + 1, band)), true);
        }
      }
      *PxW(dst, dstStep, x, y) = v;
    }
  }
}

}  // namespace subpixref
