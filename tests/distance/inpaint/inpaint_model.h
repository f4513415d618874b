// A plain model of the inpainting, written from its rules: the band, the rings, the gradient
// planes and their updates, the fill order and the weighted fill of each pixel, over whole
// band-sized arrays with no neighbour table and no plane steps.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace inpainttest {

// Computes a reference inpainting result entirely in the FillModel constructor: it crops the mask
// and the distance map to a band, sorts the positions to fill by distance, builds the starting
// gradients in Prepare and then calls Fill on each position in turn. Fill averages pixels marked
// in known_, stores the value, marks its own position known and calls Update to refresh the nearby
// gradients, so earlier fills feed later ones and the order affects the result. Positions inside
// the class are relative to the band; bx_ and by_ are added to reach the picture.
struct Image {
  int W, H, C;
  std::vector<uint8_t> px;  // W x H x C
  uint8_t& at(int x, int y, int k) { return px[(size_t(y) * W + x) * C + k]; }
};

// Going through unsigned types keeps just the low 16 bits: 32768 becomes -32768 and 65536 becomes
// 0.
inline int16_t Low16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

class FillModel {
 public:
  // mask and dist over the region (W x H); the destination starts as a copy of src.
  FillModel(const Image& src, const std::vector<uint8_t>& mask, const std::vector<float>& dist, float radius,
            bool iso)
      : out_(src), iso_(iso), radius_(radius), R_(int(radius)), C_(src.C) {
    const int W = src.W, H = src.H;
    int x0 = W, y0 = H, x1 = -1, y1 = -1, n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (mask[size_t(y) * W + x]) {
          ++n, x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // With nothing masked the output stays the copy of src, and the band arrays and order_ stay
    // empty.
    if (!n) return;
    // The mask's bounding box grows by R_ + 1 on each side and is clipped to the picture. The
    // extra pixel gives a pixel R_ away from the mask a neighbour on its far side. For one mask
    // pixel at (10, 10) in 30 x 30 with R_ = 2, the band runs from 7 to 13 on both axes.
    bx_ = std::max(0, x0 - R_ - 1), by_ = std::max(0, y0 - R_ - 1);
    bw_ = std::min(W - 1, x1 + R_ + 1) - bx_ + 1, bh_ = std::min(H - 1, y1 + R_ + 1) - by_ + 1;
    m_.assign(size_t(bw_) * bh_, 0);
    d_.assign(size_t(bw_) * bh_, 0.0f);
    for (int y = 0; y < bh_; ++y)
      for (int x = 0; x < bw_; ++x) {
        m_[Idx(x, y)] = mask[size_t(y + by_) * W + x + bx_] != 0;
        d_[Idx(x, y)] = dist[size_t(y + by_) * W + x + bx_];
      }
    // Positions come from the distance map, not from the mask: values above zero count, taken in
    // row order, up to the number of mask pixels.
    for (int i = 0; i < bw_ * bh_ && int(order_.size()) < n; ++i)
      if (d_[size_t(i)] > 0.0f) order_.push_back(i);
    // Stability keeps equal distances in row order: distances 2, 1, 2, 1 give the order 1, 3, 0,
    // 2.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return d_[size_t(a)] < d_[size_t(b)]; });
    g_.assign(size_t(bw_) * bh_ * 2 * C_, 0);
    dg_.assign(size_t(bw_) * bh_ * 2, 0);
    // Must run before the first Fill, since it sets known_ and the gradients that Fill reads.
    Prepare(src);
    for (int i : order_) Fill(i % bw_, i / bw_);
  }
  const Image& result() const { return out_; }

 private:
  size_t Idx(int x, int y) const { return size_t(y) * bw_ + x; }
  int I(int x, int y, int k) { return out_.at(x + bx_, y + by_, k); }
  int16_t& G(int x, int y, int k, int comp) { return g_[Idx(x, y) * 2 * C_ + 2 * k + comp]; }
  bool Known(int x, int y) const { return known_[Idx(x, y)] != 0; }

  // Differences along an axis: values before, at and after the position.
  int Two(int p, int c, int n) const { return iso_ ? std::abs(c - p) + std::abs(n - c) : 2 * (n - p); }
  // The absolute form doubles a one-sided step to match the two steps that Two adds up; the signed
  // form does not scale it. On a ramp rising by 3, the absolute form gives 6 either way, the
  // signed one 12 two-sided and 3 one-sided.
  int Fwd(int c, int n) const { return iso_ ? 2 * std::abs(n - c) : n - c; }
  int Bwd(int p, int c) const { return iso_ ? 2 * std::abs(c - p) : c - p; }

  void Prepare(const Image& src) {
    const auto S = [&](int x, int y, int k) { return int(src.px[(size_t(y + by_) * src.W + x + bx_) * C_ + k]); };
    std::vector<uint8_t> ring(m_.size(), 0), cross(m_.size(), 0);
    for (int y = 0; y < bh_; ++y)
      for (int x = 0; x < bw_; ++x) {
        if (m_[Idx(x, y)]) continue;
        for (int v = std::max(0, y - R_); v <= std::min(bh_ - 1, y + R_); ++v)
          for (int u = std::max(0, x - R_); u <= std::min(bw_ - 1, x + R_); ++u) ring[Idx(x, y)] |= m_[Idx(u, v)];
        const auto mk = [&](int u, int v) { return u >= 0 && v >= 0 && u < bw_ && v < bh_ && m_[Idx(u, v)]; };
        cross[Idx(x, y)] = mk(x - 1, y) || mk(x + 1, y) || mk(x, y - 1) || mk(x, y + 1);
      }
    const auto axis = [&](int c, int n, int vp, int vc, int vn) {
      if (n == 1) return 0;
      return c == 0 ? Fwd(vc, vn) : c == n - 1 ? Bwd(vp, vc) : Two(vp, vc, vn);
    };
    for (int y = 0; y < bh_; ++y)
      for (int x = 0; x < bw_; ++x) {
        if (!ring[Idx(x, y)]) continue;
        // Clamped because all three samples are read before axis picks the ones it uses.
        const int xp = std::max(x - 1, 0), xn = std::min(x + 1, bw_ - 1);
        const int yp = std::max(y - 1, 0), yn = std::min(y + 1, bh_ - 1);
        for (int k = 0; k < C_; ++k) {
          G(x, y, k, 0) = Low16(axis(x, bw_, S(xp, y, k), S(x, y, k), S(xn, y, k)));
          G(x, y, k, 1) = Low16(axis(y, bh_, S(x, yp, k), S(x, y, k), S(x, yn, k)));
        }
      }
    // This pass must follow the one above: it replaces differences that used a masked neighbour's
    // value.
    for (int y = 0; y < bh_; ++y)
      for (int x = 0; x < bw_; ++x) {
        if (!cross[Idx(x, y)]) continue;
        const int xp = std::max(x - 1, 0), xn = std::min(x + 1, bw_ - 1);
        const int yp = std::max(y - 1, 0), yn = std::min(y + 1, bh_ - 1);
        // At a band edge the clamped neighbour is the pixel itself, which is not masked, so that
        // side's flag is 0.
        const bool L = m_[Idx(xp, y)], U = m_[Idx(xn, y)], T = m_[Idx(x, yp)], B = m_[Idx(x, yn)];
        for (int k = 0; k < C_; ++k) {
          const int c = S(x, y, k);
          if (x == 0) {
            G(x, y, k, 0) = Low16(U ? 0 : Fwd(c, S(xn, y, k)));
          } else if (x == bw_ - 1) {
            G(x, y, k, 0) = Low16(L ? 0 : Bwd(S(xp, y, k), c));
          } else if (L || U) {
            G(x, y, k, 0) = Low16(L && U ? 0 : U ? Bwd(S(xp, y, k), c) : Fwd(c, S(xn, y, k)));
          }
          // The rows need no edge branches: in the first row with the pixel below masked, yp
          // equals y and the backward difference is 0.
          if (T || B) G(x, y, k, 1) = Low16(T && B ? 0 : B ? Bwd(S(x, yp, k), c) : Fwd(c, S(x, yn, k)));
        }
      }
    if (!iso_) {
      const auto dd = [&](int c, int n, float vp, float vc, float vn) {
        // All three forms give 4096 per unit of slope, since the two-sided one spans two pixels at
        // 2048.
        const float v = c == 0 ? 4096.0f * (vn - vc) : c == n - 1 ? 4096.0f * (vc - vp) : 2048.0f * (vn - vp);
        // NaN and values outside the 32-bit range become INT32_MIN, whose low 16 bits are 0.
        return Low16(v > -2147483649.0f && v < 2147483648.0f ? int64_t(int32_t(v)) : int64_t(INT32_MIN));
      };
      for (int y = 0; y < bh_; ++y)
        for (int x = 0; x < bw_; ++x) {
          if (!m_[Idx(x, y)]) continue;
          const int xp = std::max(x - 1, 0), xn = std::min(x + 1, bw_ - 1);
          const int yp = std::max(y - 1, 0), yn = std::min(y + 1, bh_ - 1);
          dg_[Idx(x, y) * 2] = dd(x, bw_, d_[Idx(xp, y)], d_[Idx(x, y)], d_[Idx(xn, y)]);
          dg_[Idx(x, y) * 2 + 1] = dd(y, bh_, d_[Idx(x, yp)], d_[Idx(x, y)], d_[Idx(x, yn)]);
        }
    }
    known_.assign(m_.size(), 0);
    for (size_t i = 0; i < m_.size(); ++i) known_[i] = !m_[i];
  }

  void Fill(int x, int y) {
    // True when the whole window lies in the band. The two cases differ in reach, in the grouping
    // of the float operations and in the fallback: with radius 1.5 the diagonals (d2 = 2) are
    // within 2.25 here, but beyond the limit of 1 used near an edge.
    const bool table = y - R_ >= 0 && y + R_ < bh_ && x - R_ >= 0 && x + R_ < bw_;
    std::vector<float> W(size_t(C_), 1e-30f), S1(size_t(C_), 0.0f), S2(size_t(C_), 0.0f), S3(size_t(C_), 0.0f);
    const float r2 = radius_ * radius_;
    for (int v = std::max(0, y - R_); v <= std::min(bh_ - 1, y + R_); ++v)
      for (int u = std::max(0, x - R_); u <= std::min(bw_ - 1, x + R_); ++u) {
        const int a = x - u, b = y - v;
        const float d2 = float(a * a + b * b);
        if (table ? (a == 0 && b == 0) || d2 > r2 : d2 > float(R_ * R_)) continue;
        if (!Known(u, v)) continue;
        // The limit used near an edge lets the centre through, and a position with a positive
        // distance outside the mask is already known; d * d2 would then be a zero divisor.
        if (!iso_ && a == 0 && b == 0) continue;
        const float d = std::sqrt(d2);
        if (iso_) {
          for (int k = 0; k < C_; ++k) {
            const int gx = G(u, v, k, 0), gy = G(u, v, k, 1);
            // The cross product of offset and gradient: 0 when the neighbour lies along the
            // gradient, largest when it lies across it. For a = 1, b = 0, the gradient (0, 4)
            // gives 4 / 4 = 1, while (4, 0) takes the 1e-6 floor. A nonzero uu also means that g2
            // is not 0.
            const int uu = std::abs(a * -gy + b * gx);
            const float g2 = float(gx * gx + gy * gy);
            float w;
            if (table) {
              const float omega = 1.0f / (d * std::fma(d2, d2, 1.0f));
              w = omega * (uu ? float(uu) / std::sqrt(g2) : 1e-6f);
            } else {
              w = (uu ? float(uu) / std::sqrt(d2 * g2) : 1e-6f) / std::fma(d2, d2, 1.0f);
            }
            W[size_t(k)] += w;
            S1[size_t(k)] += w * float(I(u, v, k));
          }
        } else {
          const int p = a * dg_[Idx(x, y) * 2] + b * dg_[Idx(x, y) * 2 + 1];
          const float t = p ? float(p) : 2.5e-25f;
          // The factor 1/4096 undoes the scale of dg_: a slope of 4096 with a = 1, b = 0 and equal
          // distances gives a weight of 1.
          const float lev = 0x1p-12f / (1.0f + std::fabs(d_[Idx(u, v)] - d_[Idx(x, y)]));
          const float w = table ? std::fabs(1.0f / (d2 * d) * lev * t) : std::fabs((lev / (d * d2)) * t);
          W[0] += w;
          for (int k = 0; k < C_; ++k) {
            S1[size_t(k)] += w * float(I(u, v, k));
            S2[size_t(k)] -= w * (float(G(u, v, k, 0)) * float(a));
            S3[size_t(k)] -= w * (float(G(u, v, k, 1)) * float(b));
          }
        }
      }
    const int nx[4] = {x, x - 1, x + 1, x}, ny[4] = {y - 1, y, y, y + 1};
    // Takes over when the weights are too small. With the full window it replaces the sum by 255
    // times that of the known neighbours: 10 and 20 give 7650 / 510 = 15. Near an edge it adds
    // them, at weight 1 each, to the sum already there.
    const auto fallback = [&](int k, float& w, bool addWeight) {
      if (table) {
        int sum = 0, cnt = 0;
        for (int q = 0; q < 4; ++q)
          if (Known(nx[q], ny[q])) sum += I(nx[q], ny[q], k), ++cnt;
        S1[size_t(k)] = 255.0f * float(sum);
        if (addWeight) w += 255.0f * float(cnt);
        return;
      }
      for (int q = 0; q < 4; ++q)
        if (nx[q] >= 0 && ny[q] >= 0 && nx[q] < bw_ && ny[q] < bh_ && Known(nx[q], ny[q])) {
          S1[size_t(k)] += float(I(nx[q], ny[q], k));
          if (addWeight) w += 1.0f;
        }
    };
    uint8_t res[3];
    if (iso_) {
      for (int k = 0; k < C_; ++k) {
        if (W[size_t(k)] < 1e-4f) fallback(k, W[size_t(k)], true);
        const float v = S1[size_t(k)] / W[size_t(k)] + 0.5f;
        res[k] = uint8_t(int32_t(v));
      }
    } else {
      if (W[0] < 1e-4f) {
        float w = W[0];
        for (int k = 0; k < C_; ++k) {
          // The channels share one weight, so only the first adds the neighbour count. Clearing S2
          // and S3 makes q 0 below, which leaves the plain mean.
          fallback(k, w, k == 0);
          S2[size_t(k)] = S3[size_t(k)] = 0.0f;
        }
        W[0] = w;
      }
      for (int k = 0; k < C_; ++k) {
        const float v = S1[size_t(k)] / W[0];
        const double s2 = S2[size_t(k)], s3 = S3[size_t(k)];
        const float r = float(std::sqrt(s2 * s2 + s3 * s3));
        // The two components' sum over their length shifts the value by at most about 1.42: 3 and
        // 4 give 7 / 5 = 1.4. The 1e-20 covers a length of 0.
        const double q = double(S2[size_t(k)] + S3[size_t(k)]) / (1e-20 + double(r));
        const double val = (0.5 + q) + double(v);
        res[k] = uint8_t(val < 0 || std::isnan(val) ? 0 : val > 255 ? 255 : int(val));
      }
    }
    // The value must be in place before Update, which reads it as c.
    for (int k = 0; k < C_; ++k) out_.at(x + bx_, y + by_, k) = res[k];
    known_[Idx(x, y)] = 1;
    Update(x, y);
  }

  // Gradients at the filled pixel and its four neighbours.
  void Update(int x, int y) {
    const auto kn = [&](int u, int v) { return u >= 0 && v >= 0 && u < bw_ && v < bh_ && Known(u, v); };
    for (int k = 0; k < C_; ++k) {
      const int c = I(x, y, k);
      for (int axis = 0; axis < 2; ++axis) {
        const int pos = axis ? y : x, len = axis ? bh_ : bw_;
        const auto val = [&](int off) { return axis ? I(x, y + off, k) : I(x + off, y, k); };
        const auto known = [&](int off) { return axis ? kn(x, y + off) : kn(x + off, y); };
        int16_t& own = G(x, y, k, axis);
        if (len > 1) {
          const bool kp = pos > 0 && known(-1), kq = pos < len - 1 && known(1);
          // With no known neighbour on this axis the old gradient stays.
          if (pos > 0 && pos < len - 1) {
            if (kp && kq) own = Low16(Two(val(-1), c, val(1)));
            else if (kq) own = Low16(Fwd(c, val(1)));
            else if (kp) own = Low16(Bwd(val(-1), c));
          } else if (pos == len - 1 && kp) {
            own = Low16(Bwd(val(-1), c));
          } else if (pos == 0 && kq) {
            own = Low16(Fwd(c, val(1)));
          }
        }
        // The preceding neighbour gets a two-sided gradient when the pixel beyond it is known,
        // even if that neighbour is itself still unknown; otherwise its own value must be known.
        if (pos >= 2 && known(-2)) {
          (axis ? G(x, y - 1, k, 1) : G(x - 1, y, k, 0)) = Low16(Two(val(-2), val(-1), c));
        } else if (pos >= 1 && known(-1)) {
          (axis ? G(x, y - 1, k, 1) : G(x - 1, y, k, 0)) = Low16(Fwd(val(-1), c));
        }
        if (pos <= len - 3 && known(2)) {
          (axis ? G(x, y + 1, k, 1) : G(x + 1, y, k, 0)) = Low16(Two(c, val(1), val(2)));
        } else if (pos <= len - 2 && known(1)) {
          (axis ? G(x, y + 1, k, 1) : G(x + 1, y, k, 0)) = Low16(Bwd(c, val(1)));
        }
      }
    }
  }

  Image out_;
  bool iso_;
  float radius_;
  int R_, C_;
  int bx_ = 0, by_ = 0, bw_ = 0, bh_ = 0;
  std::vector<uint8_t> m_, known_;
  std::vector<float> d_;
  std::vector<int> order_;
  std::vector<int16_t> g_, dg_;
};

}  // namespace inpainttest
