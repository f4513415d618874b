// Plain scalar models of the trackers, written from their formulas: the next-image window
// copy, the window Scharr derivatives, and the whole tracking (levels, window solve, sums in
// the fixed order: row by row, pixels left to right, each row's sum added to the total).
// The previous-image copies, the plain sub-pixel copy and the whole-level Scharr filters are
// other families' routines, called as they are.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "features/gradient/gradient.h"
#include "rymcv.h"

namespace lkref {

// Steps are in bytes but x counts elements, hence the detour through uint8_t. The 64-bit arguments
// keep y * step from overflowing int.
template <typename T>
const T* Px(const T* base, int64_t step, int64_t x, int64_t y) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + y * step) + x;
}
template <typename T>
T* PxW(T* base, int64_t step, int64_t x, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + y * step) + x;
}

// Inclusive bounds in window coordinates; a maximum below its minimum means that nothing was
// sampled on that axis.
struct WindowPart {
  int32_t minX, minY, maxX, maxY;
};

// One axis of a placed window: f is the sub-pixel fraction, lo to hi the inclusive window indices
// that can be sampled, and s0 the source index that lo reads. The defaults describe an empty axis.
struct WinAxis {
  float f = 0.0f;
  int64_t lo = 0, hi = -1, s0 = 0;
};
// The first window sample sits at x0 = c - (win - 1) / 2. Adding win before truncating makes the
// truncation act as a floor: c = 0.3 with win = 5 gives x0 = -1.7, a sum of 3.3, i0 = -2 and f =
// 0.3. A negative sum would round upwards, but then the window lies wholly left of the source and
// the axis is empty anyway.
inline WinAxis PlaceAxis(float c, int64_t win, int64_t srcLen) {
  WinAxis a;
  a.s0 = srcLen - 1;
  const float x0 = std::fma(-0.5f, float(win - 1), c);
  const float sum = float(win) + x0;
  // The comparison is negated so that a NaN centre, for which it is false, also ends here.
  if (!(std::fabs(sum) < 2147483648.0f)) return a;  // no int32 truncation: empty
  const int64_t i0 = int64_t(std::trunc(sum)) - win;
  a.f = x0 - float(i0);
  a.lo = std::clamp<int64_t>(-i0, 0, win);
  // Index i reads source pixels i0 + i and i0 + i + 1, so the second one sets the limit, even when
  // f is 0.
  a.hi = std::min<int64_t>(win - 1, srcLen - 2 - i0);
  a.s0 = std::max<int64_t>(i0, 0);
  // A window that starts past the end reports 0, -1. Without this, a start of 38 in a source of 10
  // would report a maximum of 10 - 2 - 38 = -30.
  if (a.s0 >= srcLen) {
    a.lo = 0;
    a.hi = -1;
    a.s0 = srcLen - 1;
  }
  return a;
}

// The next-image window copy: float windows from 32f or 16u, 16-bit windows (x 128) from 8u.
template <typename S, typename D>
WindowPart CopyWindow(const S* src, int srcStep, int srcW, int srcH, D* dst, int dstStep, int W, int H,
                      RymPoint32f c) {
  const WinAxis ax = PlaceAxis(c.x, W, srcW), ay = PlaceAxis(c.y, H, srcH);
  const WindowPart part{int32_t(ax.lo), int32_t(ay.lo), int32_t(ax.hi), int32_t(ay.hi)};
  const int64_t w = ax.hi - ax.lo + 1, h = ay.hi - ay.lo + 1;
  // The bounds are returned even when one axis is empty, and dst is then left untouched.
  if (w < 1 || h < 1) return part;
  auto s = [&](int64_t x, int64_t y) { return *Px(src, srcStep, ax.s0 + x, ay.s0 + y); };
  if constexpr (std::is_same_v<S, uint8_t>) {
    // The fractions in units of 1/16384, rounded: 0.25 becomes 4096. Products of two such values
    // stay within 2^28, so uint32_t holds them.
    const uint32_t X = uint32_t(int32_t(std::fma(16384.0f, ax.f, 0.5f)));
    const uint32_t Y = uint32_t(int32_t(std::fma(16384.0f, ay.f, 0.5f)));
    int32_t q[4] = {int32_t(((16384 - X) * (16384 - Y) + 16384) >> 14), int32_t(((16384 - X) * Y + 16384) >> 14),
                    int32_t((X * (16384 - Y) + 16384) >> 14), int32_t((X * Y + 16384) >> 14)};  // TL BL TR BR
    // Adding 16384 before the shift makes each weight its floor plus one, so the four overshoot
    // 16384 by 1 to 4. The largest weight, the first one on a tie, absorbs the whole excess: 16385
    // + 1 + 1 + 1 becomes 16381, 1, 1, 1.
    int big = 0;
    for (int i = 1; i < 4; ++i)
      if (q[i] > q[big]) big = i;
    q[big] -= q[0] + q[1] + q[2] + q[3] - 16384;
    for (int64_t y = 0; y < h; ++y)
      for (int64_t x = 0; x < w; ++x) {
        // The weights are stored by columns, so q[2] belongs to the right neighbour and q[1] to
        // the pixel below. Shifting Q14 by 7 instead of 14 leaves the result times 128, at most
        // 32640.
        const int32_t sum = q[0] * s(x, y) + q[2] * s(x + 1, y) + q[1] * s(x, y + 1) + q[3] * s(x + 1, y + 1);
        *PxW(dst, dstStep, ax.lo + x, ay.lo + y) = D((sum + 64) >> 7);
      }
  } else {
    const float fx = ax.f;
    // fy is kept above zero because q divides by it.
    const float fy = std::max(ay.f, std::is_same_v<S, float> ? 1e-6f : 1e-9f);
    const float omy = 1.0f - fy;
    const float tl = std::fma(-fx, omy, omy), tr = std::fma(-fx, fy, fx), bl = std::fma(-fx, fy, fy),
                br = fx * fy, q = omy / fy;
    // The ratio form applies to float sources whose sampled part, not the window, is at most 64
    // pixels each way. It rounds differently from the direct form, so moving this limit changes
    // the low bits of the result.
    const bool ratio = std::is_same_v<S, float> && w <= 64 && h <= 64;
    auto A = [&](int64_t x, int64_t r) { return tl * float(s(x, r)) + tr * float(s(x + 1, r)); };
    auto B = [&](int64_t x, int64_t r) { return bl * float(s(x, r)) + br * float(s(x + 1, r)); };
    for (int64_t y = 0; y < h; ++y) {
      // The upper weights are q times the lower ones: fy = 0.25 gives q = 0.75 / 0.25 = 3. An odd
      // row can therefore take its upper contribution as q * B(x, y), the same sum that the row
      // above used for its lower contribution.
      const bool second = ratio && y % 2 == 1;  // pairs from the top; an unpaired last row is direct
      for (int64_t x = 0; x < w; ++x)
        *PxW(dst, dstStep, ax.lo + x, ay.lo + y) = second ? B(x, y + 1) + q * B(x, y) : A(x, y) + B(x, y + 1);
    }
  }
  return part;
}

// Window Scharr derivatives of a w x h window (row step in elements), outputs n a row.
template <typename T>
void ScharrWindow(const T* src, int step, int h, int w, T* dx, T* dy, int outStep) {
  if (h < 3 || w < 3) return;
  // The smoothing weights add up to 0.5 and D spans two pixels, so a ramp rising by 1 per pixel
  // gives a derivative of 1. The centre term goes first, then the left or upper one; the tests
  // compare exactly, so the grouping matters.
  auto v = [&](int x, int y) { return float(src[size_t(y) * step + x]); };
  auto D = [&](int x, int y) { return v(x + 2, y) - v(x, y); };
  auto S = [&](int x, int y) { return (0.3125f * v(x + 1, y) + 0.09375f * v(x, y)) + 0.09375f * v(x + 2, y); };
  auto put = [](float f) {
    if constexpr (std::is_same_v<T, float>) {
      return f;
    } else {
      // Rounds to even in the default rounding mode and clamps while still in float, since 32767.5
      // rounds to 32768, which int16_t cannot hold.
      const float r = std::nearbyint(f);
      return T(r > 32767.0f ? 32767 : r < -32768.0f ? -32768 : int(r));
    }
  };
  for (int r = 0; r + 2 < h; ++r)
    for (int c = 0; c + 2 < w; ++c) {
      dx[size_t(r) * outStep + c] = put((0.3125f * D(c, r + 1) + 0.09375f * D(c, r)) + 0.09375f * D(c, r + 2));
      dy[size_t(r) * outStep + c] = put(S(c, r + 2) - S(c, r));
    }
}

// ---- The tracker ----

template <typename T>
struct ModelLevel {
  // A null prev marks a level that cannot be used, and a null next makes Solve give the point up.
  const T* prev;
  int prevStep;
  const T* next;
  int nextStep;
  RymSize32 size;
  // Multiplying a level 0 coordinate by this gives the coordinate on this level.
  double scale;
};

// Inclusive on both ends, in window coordinates.
struct Rect {
  int x0, x1, y0, y1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
  bool operator!=(const Rect& o) const { return x0 != o.x0 || x1 != o.x1 || y0 != o.y0 || y1 != o.y1; }
};

template <typename T>
struct Model {
  using Win = std::conditional_t<std::is_same_v<T, uint8_t>, int16_t, float>;
  static constexpr bool k8u = std::is_same_v<T, uint8_t>;
  std::vector<ModelLevel<T>> levels;
  RymSize32 roi;
  int w, maxIterations;
  float threshold;
  // Whole-level gradients (32f: 1/32 of the Scharr filters; 8u: 4 x the 16-bit Scharr sums).
  std::vector<Win> gx, gy;
  int gStep = 0;  // elements

  // Fills gx and gy for one level, replacing those of the level before, so it has to run before
  // Solve is called with gradLevel set for that level.
  void MakePlanes(const ModelLevel<T>& lv) {
    const int W = lv.size.width, H = lv.size.height;
    gStep = W;
    gx.assign(size_t(W) * H, Win(0));
    gy = gx;
    if (!lv.prev) return;  // an unusable level: every point is refused there
    int n = 0;
    rym::ScharrBorderGetBufferSize(lv.size, rymMask3x3, k8u ? rymElem8u : rymElem32f, k8u ? rymElem16s : rymElem32f,
                                   1, &n);
    std::vector<uint8_t> buf(size_t(n) + 64);
    if constexpr (k8u) {
      rym::ScharrXBorder_8u16s_C1R(lv.prev, lv.prevStep, gx.data(), 2 * W, lv.size, rymMask3x3, rymBorderReplicate, 0,
                                   buf.data());
      rym::ScharrYBorder_8u16s_C1R(lv.prev, lv.prevStep, gy.data(), 2 * W, lv.size, rymMask3x3, rymBorderReplicate, 0,
                                   buf.data());
      // A slope of one grey level per pixel gives a Scharr sum of (3 + 10 + 3) * 2 = 32, and 4 *
      // 32 = 128 matches the window copies, which hold pixels times 128.
      for (auto* g : {&gx, &gy})
        for (int16_t& v : *g) v = int16_t(std::clamp(4 * int32_t(v), -32768, 32767));
    } else {
      std::vector<float> src(size_t(W) * H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // 16-bit pixels are divided by 32 before the filter and float ones after it; both ways a
          // unit slope comes out as 1.
          const float p = float(*Px(lv.prev, lv.prevStep, x, y));
          src[size_t(y) * W + x] = std::is_same_v<T, float> ? p : p * 0.03125f;
        }
      rym::ScharrXBorder_32f_C1R(src.data(), 4 * W, gx.data(), 4 * W, lv.size, rymMask3x3, rymBorderReplicate, 0.0f,
                                 buf.data());
      rym::ScharrYBorder_32f_C1R(src.data(), 4 * W, gy.data(), 4 * W, lv.size, rymMask3x3, rymBorderReplicate, 0.0f,
                                 buf.data());
      if (std::is_same_v<T, float>)
        for (auto* g : {&gx, &gy})
          for (float& v : *g) v = v * 0.03125f;
    }
  }

  // The two kinds of loss differ in what Track does with the position: after kLostEmpty it writes
  // back the last one reached, after kLost it leaves nextPts alone.
  enum Outcome { kTracked, kLost, kLostEmpty };

  // Refines g on one level. The previous window and its derivatives are fixed, while each round
  // samples the next image at g, solves a 2 x 2 system for the step and moves g. err is set only
  // when the result is kTracked.
  Outcome Solve(const ModelLevel<T>& lv, bool gradLevel, RymPoint32f p, RymPoint32f* g, float* err) const {
    // One extra pixel on each side feeds the 3 x 3 derivative.
    const int w2 = w + 2;
    std::vector<Win> W0(size_t(w2) * w2, Win(0)), J(size_t(w) * w, Win(0)), Ix(size_t(w) * w, Win(0)),
        Iy(size_t(w) * w, Win(0));
    RymPoint32 mn, mx;
    RymResult st;
    if constexpr (k8u)
      st = rymiCopySubpixIntersect_8u16u_C1R_Sfs(lv.prev, lv.prevStep, lv.size, reinterpret_cast<uint16_t*>(W0.data()),
                                                 2 * w2, {w2, w2}, p, &mn, &mx, -7);
    else if constexpr (std::is_same_v<T, float>)
      st = rymiCopySubpixIntersect_32f_C1R(lv.prev, lv.prevStep, lv.size, W0.data(), 4 * w2, {w2, w2}, p, &mn, &mx);
    else
      st = rymiCopySubpixIntersect_16u32f_C1R(lv.prev, lv.prevStep, lv.size, W0.data(), 4 * w2, {w2, w2}, p, &mn,
                                              &mx);
    if (st != rymOk) return kLost;
    // Converts from the bordered window to the w x w one, whose column 0 is column 1 of W0. Full
    // cover, 0 to w + 1, becomes 0 to w - 1.
    const Rect A{std::max(mn.x - 1, 0), std::min(mx.x, w) - 1, std::max(mn.y - 1, 0), std::min(mx.y, w) - 1};
    auto I = [&](int x, int y) { return W0[size_t(y + 1) * w2 + x + 1]; };
    if (!A.Empty()) {
      const int cw = A.x1 - A.x0 + 1, ch = A.y1 - A.y0 + 1;
      if (gradLevel) {
        // ox is the left edge of the bordered window, so the inner window starts one pixel later:
        // p.x = 10.25 with w = 5 gives ox = 7.25 and cx = 8.
        const float ox = std::fma(-0.5f, float(w + 1), p.x), oy = std::fma(-0.5f, float(w + 1), p.y);
        const int cx = ox < 0 ? 0 : int(std::trunc(ox)) + 1, cy = oy < 0 ? 0 : int(std::trunc(oy)) + 1;
        if constexpr (k8u) {
          // Truncation goes towards zero, so a start of -0.75 leaves -0.75; adding 1 gives the
          // 0.25 that belongs to plane column 0.
          float fx = ox - std::trunc(ox), fy = oy - std::trunc(oy);
          if (fx < 0) fx += 1.0f;
          if (fy < 0) fy += 1.0f;
          const float a = 1.0f - fy;
          const float w00 = std::fma(-a, fx, a), w01 = std::fma(-fy, fx, fx), w10 = std::fma(-fx, fy, fy),
                      w11 = fx * fy;
          for (const auto& po : {std::pair{&gx, &Ix}, std::pair{&gy, &Iy}})
            for (int y = 0; y < ch; ++y)
              for (int x = 0; x < cw; ++x) {
                const std::vector<Win>* plane = po.first;
                std::vector<Win>* out = po.second;
                auto P = [&](int dx, int dy) { return float((*plane)[size_t(cy + y + dy) * gStep + cx + x + dx]); };
                const float v = (P(0, 0) * w00 + P(1, 0) * w01) + (P(0, 1) * w10 + P(1, 1) * w11);
                (*out)[size_t(A.y0 + y) * w + A.x0 + x] = int16_t(std::clamp(std::nearbyint(v), -32768.0f, 32767.0f));
              }
        } else {
          for (const auto& po : {std::pair{&gx, &Ix}, std::pair{&gy, &Iy}})
            rymiCopySubpix_32f_C1R(po.first->data() + size_t(cy) * gStep + cx, 4 * gStep,
                                   po.second->data() + size_t(A.y0) * w + A.x0, 4 * w, {cw, ch}, ox, oy);
        }
      } else {
        std::vector<Win> dx(size_t(cw) * ch), dy(size_t(cw) * ch);
        // Starting at the border pixel with two more rows and columns centres each derivative on
        // its own window pixel.
        ScharrWindow(W0.data() + size_t(A.y0) * w2 + A.x0, w2, ch + 2, cw + 2, dx.data(), dy.data(), cw);
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x) {
            Ix[size_t(A.y0 + y) * w + A.x0 + x] = dx[size_t(y) * cw + x];
            Iy[size_t(A.y0 + y) * w + A.x0 + x] = dy[size_t(y) * cw + x];
          }
      }
    }
    const double eps = double(float(std::sqrt(0x1p-23)));
    const double t2 = double(threshold * threshold);
    // No earlier step exists yet. Starting from width + height keeps the oscillation test from
    // firing unless the first step is that long.
    double pdx = double(lv.size.width) + double(lv.size.height), pdy = pdx;
    Rect prevR{0, -1, 0, -1};
    double gxx = 0, gxy = 0, gyy = 0;
    for (int k = 0;;) {
      if (!std::isfinite(g->x) || !std::isfinite(g->y)) return kLost;
      WindowPart b{};
      if (lv.next == nullptr) return kLost;  // the tests' refused next image
      // J is not cleared between rounds. Old values outside the new part do no harm, because the
      // sums run over R, which lies inside it.
      b = CopyWindow(lv.next, lv.nextStep, lv.size.width, lv.size.height, J.data(), int(sizeof(Win)) * w, w, w, *g);
      const Rect R{std::max(A.x0, b.minX), std::min(A.x1, b.maxX), std::max(A.y0, b.minY), std::min(A.y1, b.maxY)};
      if (R.Empty()) return kLostEmpty;
      // Ix and Iy do not change between rounds, so the matrix stays valid for as long as the
      // overlap is the same.
      const bool matrix = k == 0 || R != prevR;
      if (matrix) gxx = gxy = gyy = 0;
      double bx = 0, by = 0, e = 0;
      for (int y = R.y0; y <= R.y1; ++y) {
        double rxx = 0, rxy = 0, ryy = 0, rbx = 0, rby = 0, re = 0;
        int64_t ixx = 0, ixy = 0, iyy = 0, ibx = 0, iby = 0;
        for (int x = R.x0; x <= R.x1; ++x) {
          const Win ix = Ix[size_t(y) * w + x], iy = Iy[size_t(y) * w + x];
          if constexpr (k8u) {
            // Differences and derivatives are 16-bit sized, so each product fits int32_t. The
            // 64-bit row sums are exact, and rounding starts when rows are added up as doubles.
            const int32_t d = int32_t(I(x, y)) - int32_t(J[size_t(y) * w + x]);
            ixx += ix * ix;
            ixy += ix * iy;
            iyy += iy * iy;
            ibx += d * ix;
            iby += d * iy;
            re += double(d * d);
          } else {
            const float d = I(x, y) - J[size_t(y) * w + x];
            // Matrix products are rounded to float before widening, while the products with d are
            // formed in double. Making them alike would change the low bits.
            rxx += double(ix * ix);
            rxy += double(ix * iy);
            ryy += double(iy * iy);
            rbx += double(ix) * double(d);
            rby += double(iy) * double(d);
            re += double(d) * double(d);
          }
        }
        if constexpr (k8u) {
          rxx = double(ixx), rxy = double(ixy), ryy = double(iyy), rbx = double(ibx), rby = double(iby);
        }
        if (matrix) gxx += rxx, gxy += rxy, gyy += ryy;
        bx += rbx;
        by += rby;
        e += re;
      }
      const double det = gxx * gyy - gxy * gxy;
      // A flat patch, or one with gradients in a single direction, gives a determinant near zero
      // and no unique step.
      if (det < 0x1p-52) return kLost;
      const double dx = (gyy * bx - gxy * by) / det, dy = (gxx * by - gxy * bx) / det;
      const RymPoint32f gnew{float(double(g->x) + dx), float(double(g->y) + dy)};
      *g = gnew;
      bool done = dx * dx + dy * dy < t2;
      // Two steps that cancel mean the point is swinging between two places, so it settles
      // halfway: from 5.0 to 5.2 and back by dx = -0.2, the result is 5.0 + 0.1 = 5.1.
      if (!done && std::fabs(dx + pdx) < eps && std::fabs(dy + pdy) < eps) {
        *g = {float(double(gnew.x) - dx / 2), float(double(gnew.y) - dy / 2)};
        done = true;
      }
      if (!done) {
        pdx = dx, pdy = dy, prevR = R;
        done = ++k >= maxIterations;
      }
      if (done) {
        // The root mean square difference over the overlap, taken at the position before the last
        // step. For 8u, 0.0078125 = 1/128 undoes the window scale.
        const double n = double(R.x1 - R.x0 + 1) * double(R.y1 - R.y0 + 1);
        *err = e == 0 ? 0.0f : k8u ? float(std::sqrt(e / n) * 0.0078125) : float(std::sqrt(e / n));
        return kTracked;
      }
    }
  }

  // levels[0..maxLevel]; prevPts, nextPts (in/out), status, error as the export's.
  void Track(const RymPoint32f* prevPts, RymPoint32f* nextPts, int8_t* status, float* error, int count) {
    const int maxLevel = int(levels.size()) - 1;
    int lBig = maxLevel;
    // lBig is the coarsest level that reaches roi in at least one dimension. Levels above it are
    // smaller both ways and use whole-level gradients; the others differentiate each window.
    while (lBig >= 0 && levels[size_t(lBig)].size.width < roi.width && levels[size_t(lBig)].size.height < roi.height)
      --lBig;
    const double r = maxLevel >= 1 ? 1.0 / levels[1].scale : 1.0;
    // A status of L + 1 means the point is due on level L. Success lowers it by one, down to 0 for
    // tracked; a lost point keeps L + 1, so finer levels skip it.
    for (int i = 0; i < count; ++i) status[i] = int8_t(maxLevel + 1);
    auto times = [](RymPoint32f q, double s) { return RymPoint32f{float(double(q.x) * s), float(double(q.y) * s)}; };
    auto over = [](RymPoint32f q, double s) { return RymPoint32f{float(double(q.x) / s), float(double(q.y) / s)}; };
    for (int L = maxLevel; L > lBig; --L) {
      const ModelLevel<T>& lv = levels[size_t(L)];
      MakePlanes(lv);
      for (int i = 0; i < count; ++i) {
        if (status[i] != L + 1) continue;
        // Between these levels nextPts holds level 0 coordinates, so the guess is scaled down here
        // and back up after the solve.
        RymPoint32f g = times(nextPts[i], lv.scale);
        status[i] = int8_t(L);
        float e = 0;
        const Outcome o = Solve(lv, true, times(prevPts[i], lv.scale), &g, &e);
        if (o == kTracked) {
          nextPts[i] = L > 0 ? over(g, lv.scale) : g;
          if (L == 0) status[i] = 0;
          error[i] = e;
        } else {
          if (o == kLostEmpty) nextPts[i] = over(g, lv.scale);
          status[i] = int8_t(L + 1);
          error[i] = 0;
        }
      }
    }
    if (lBig < 0) return;
    // The remaining levels run point by point, with g passed directly from level to level through
    // r: a scale of 0.5 for level 1 doubles it. nextPts is written once at the end, so a kLost
    // here leaves the value from before lBig.
    for (int i = 0; i < count; ++i) {
      if (status[i] != lBig + 1) continue;
      RymPoint32f g = times(nextPts[i], levels[size_t(lBig)].scale);
      for (int L = lBig; L >= 0; --L) {
        const ModelLevel<T>& lv = levels[size_t(L)];
        status[i] = int8_t(L);
        float e = 0;
        const Outcome o = Solve(lv, false, times(prevPts[i], lv.scale), &g, &e);
        if (o == kTracked && L > 0) {
          g = {float(double(g.x) * r), float(double(g.y) * r)};
          continue;
        }
        if (o == kTracked) {
          status[i] = 0;
          nextPts[i] = g;
          error[i] = e;
        } else {
          if (o == kLostEmpty) nextPts[i] = over(g, lv.scale);
          status[i] = int8_t(L + 1);
          error[i] = 0;
        }
        break;
      }
    }
  }
};

}  // namespace lkref
