// A plain standard Hough transform for the tests: the accumulator filled cell by cell, the
// peak rule and the ordering of the lines, every rule written out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rymcv.h"

namespace houghtest {

// The rho and theta bounds of the region form.
struct Region {
  float rho0, theta0, rho1, theta1;
};

// The standard transform written out over the whole accumulator, for a w x h image of
// tightly packed rows; `region` (or null: the whole plane) limits the cells of the region form.
inline std::vector<RymPointPolar> Reference(int w, int h, const uint8_t* px, RymPointPolar d, int threshold,
                                            int maxLines, const Region* region, bool* tooMany) {
  const int64_t nRho = int64_t(float(2 * (w + h) + 1) / d.rho);
  const int64_t nTheta = int64_t(3.14159 / double(d.theta));
  const int64_t offset = (nRho - 1) / 2;
  const double scale = double(1.0f / d.rho) * 1024.0;
  std::vector<int32_t> cs, sn;
  float a = 0.0f;
  for (int64_t t = 0; t <= nTheta; ++t, a += d.theta) {
    cs.push_back(int32_t(std::cos(double(a)) * scale));
    sn.push_back(int32_t(std::sin(double(a)) * scale));
  }
  auto inBand = [&](int64_t t) {
    const float th = float(t) * d.theta;
    if (!region) return true;
    const float t0 = std::max(0.0f, float(std::min(double(region->theta0), 3.14159)));
    const float t1 = std::max(0.0f, float(std::min(double(region->theta1), 3.14159)));
    return t0 <= th && th <= t1;
  };
  int64_t rLo = 0, rHi = nRho - 1;
  if (region) {
    rLo = std::max<int64_t>(0, int64_t(region->rho0 / d.rho + float(offset)));
    rHi = std::min<int64_t>(nRho - 1, int64_t(region->rho1 / d.rho + float(offset)));
  }
  std::vector<int32_t> acc(size_t((nTheta + 1) * nRho), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!px[size_t(y) * w + x]) continue;
      for (int64_t t = 0; t <= nTheta; ++t) {
        if (!inBand(t)) continue;
        int64_t r;
        if (region) {
          r = ((int64_t(x) * cs[size_t(t)] + int64_t(y) * sn[size_t(t)] + 512) >> 10) + offset;
        } else {
          const float v = float(x) * float(cs[size_t(t)]) + float(y) * float(sn[size_t(t)]);
          r = ((int64_t(std::nearbyint(v)) + 512) >> 10) + offset;
        }
        if (r >= rLo && r <= rHi) ++acc[size_t(t * nRho + r)];
      }
    }
  auto at = [&](int64_t t, int64_t r) {
    return t < 0 || t > nTheta || r < 0 || r >= nRho ? 0 : acc[size_t(t * nRho + r)];
  };
  struct Peak {
    int64_t r, t;
    int32_t v;
  };
  std::vector<Peak> peaks;
  for (int64_t t = 0; t <= nTheta; ++t)
    for (int64_t r = 0; r < nRho; ++r) {
      const int32_t v = at(t, r);
      if (inBand(t) && v > threshold && v > at(t, r - 1) && v >= at(t, r + 1) && v > at(t - 1, r) &&
          v >= at(t + 1, r))
        peaks.push_back({r, t, v});
    }
  std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& p, const Peak& q) { return p.v > q.v; });
  *tooMany = int64_t(peaks.size()) > maxLines;
  std::vector<RymPointPolar> out;
  for (size_t i = 0; i < peaks.size() && int(i) < maxLines; ++i)
    out.push_back({d.rho * float(peaks[i].r - offset), d.theta * float(peaks[i].t)});
  return out;
}

}  // namespace houghtest
