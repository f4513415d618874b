// A plain FAST-N reference for the tests: every arc of N points enumerated, the score as the
// best arc's smallest difference, suppression over the eight neighbours, and the orientation
// angle of both arithmetics (the general sums and the 16-point path's folded fused sums).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "features/corners/fastn.h"

namespace fastnref {

struct Image {
  int W, H;
  std::vector<uint8_t> px;  // W x H, step W
  int at(int x, int y) const { return px[size_t(y) * W + x]; }
};

struct Params {
  int radius, arc, t;
  uint32_t mode;
  int bins;
};

struct Pixel {
  uint8_t cls = 0, score = 0;
};

inline Pixel Test(const Image& img, const Params& p, int x, int y) {
  const rym::FastNCircle* c = rym::FindFastNCircle(p.radius);
  const int r = p.radius, P = c->points;
  if (x < r || y < r || x >= img.W - r || y >= img.H - r) return {};
  const int v = img.at(x, y);
  int d[52];
  for (int i = 0; i < P; ++i) d[i] = img.at(x + c->offsets[i][0], y + c->offsets[i][1]) - v;
  Pixel out;
  for (int sign : {-1, 1}) {
    int best = 0;
    for (int a = 0; a < P; ++a) {
      int m = 1000;
      for (int k = 0; k < p.arc; ++k) {
        const int e = sign * d[(a + k) % P];
        m = e > p.t ? (e < m ? e : m) : 0;
        if (!m) break;
      }
      best = m > best ? m : best;
    }
    if (best) out = Pixel{uint8_t(sign < 0 ? 0x80 : 0x40), uint8_t(best)};
  }
  return out;
}

// The orientation angle, turned to [0, 2 pi], in the arithmetic of the path that serves p.
inline float Angle(const Image& img, const Params& p, int x, int y) {
  const rym::FastNCircle* c = rym::FindFastNCircle(p.radius);
  const int P = c->points;
  const int v = img.at(x, y);
  int d[52];
  for (int i = 0; i < P; ++i) d[i] = img.at(x + c->offsets[i][0], y + c->offsets[i][1]) - v;
  if (P == 16 && p.arc == 9) {
    const float K1 = 0.9238795f, K2 = 0.70710677f, K3 = 0.38268343f;
    const int p1 = d[1] - d[9], p2 = d[2] - d[10], p3 = d[3] - d[11];
    const int m1 = d[7] - d[15], m2 = d[6] - d[14], m3 = d[5] - d[13];
    const float C = std::fma(K3, float(p3 - m3), std::fma(K2, float(p2 - m2), std::fma(K1, float(p1 - m1), float(d[0] - d[8]))));
    const float S = std::fma(K3, float(p1 + m1), std::fma(K1, float(p3 + m3), std::fma(K2, float(p2 + m2), float(d[4] - d[12]))));
    const float a = float(std::atan2(double(C), double(S)));
    return a < 0.0f ? a + 6.2831855f : a;
  }
  const float s = 6.2831855f / float(P);
  float S = 0.0f, C = 0.0f;
  for (int i = 0; i < P; ++i) {
    const double a = double(s * float(i));
    S += float(double(d[i]) * std::sin(a));
    C += float(double(d[i]) * std::cos(a));
  }
  const float a = float(std::atan2(double(C), double(S)));
  return a < 0.0f ? float(double(a) + 6.283185307179586) : a;
}

// The bins an angle may take: one, or both neighbours where it lies within 1e-4 bin of a bin
// edge (the library's sines and arctangents may differ from libm's in the last bits).
inline bool BinFits(float angle, int bins, int bin) {
  const double scaled = double(angle) * double(float(bins) * 0.15915494f);
  const auto fold = [&](long b) { return int(b % 64) >= bins ? 0 : int(b % 64); };
  if (fold(long(std::floor(scaled))) == bin) return true;
  const double edge = std::floor(scaled + 0.5);
  return std::fabs(scaled - edge) < 1e-4 && (fold(long(edge)) == bin || fold(long(edge) - 1) == bin);
}

struct Output {
  std::vector<uint8_t> corner, score;  // w x h, step w
  std::vector<float> angle;            // per corner pixel, NaN elsewhere
  int count = 0;
};

// The outputs over the region [x0, x0 + w) x [y0, y0 + h), already inside the image.
inline Output Detect(const Image& img, const Params& p, int x0, int y0, int w, int h) {
  std::vector<Pixel> all(size_t(img.W) * img.H);
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) all[size_t(y) * img.W + x] = Test(img, p, x, y);
  Output o;
  o.corner.assign(size_t(w) * h, 0);
  o.score.assign(size_t(w) * h, 0);
  o.angle.assign(size_t(w) * h, NAN);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int x = x0 + i, y = y0 + j;
      const Pixel q = all[size_t(y) * img.W + x];
      if (!q.cls) continue;
      if (p.mode & rymFastNSuppress) {
        bool kept = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= img.W || ny >= img.H) continue;
            kept = kept && all[size_t(ny) * img.W + nx].score <= q.score;
          }
        if (!kept) continue;
      }
      const size_t k = size_t(j) * w + i;
      o.corner[k] = q.cls;
      o.score[k] = q.score;
      if (p.mode & rymFastNOrientation) o.angle[k] = Angle(img, p, x, y);
      ++o.count;
    }
  return o;
}

// A check-order case: what it breaks, the edit of a valid call, the status expected.
template <class Call>
struct EditCase {
  const char* what;
  void (*edit)(Call&);
  RymResult status;
};

// Overwrites the 32-bit field at `offset` of the record of a spec block.
inline void SetField(std::vector<uint8_t>& spec, size_t offset, int32_t v) {
  std::memcpy(spec.data() + spec[0] + offset, &v, 4);
}

}  // namespace fastnref
