// Plain Hough transforms for the tests: the standard one (the accumulator filled cell by cell,
// the peak rule and the ordering of the lines) and the probabilistic one (the generator's
// order, the votes, the walks), every rule written out.
#pragma once

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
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

namespace houghtest {

// The probabilistic transform written out step by step for a w x h image of tightly packed
// rows: the point list in raster order, the generator's draws, a plain int64 accumulator
// (theta-major) voted and unvoted one cell at a time, the walks position by position. The
// trigonometric table is the one the Init wrote into `spec`. Runs with rounding toward zero
// and leaves the caller's mode as it was. Returns the status; `out` gets the end points.
inline RymResult ProbReference(int w, int h, const uint8_t* px, const uint8_t* spec, int threshold, int minLength,
                               int maxGap, int maxLines, std::vector<RymPoint32>* out) {
  float rhoStep, thetaStep;
  std::memcpy(&rhoStep, spec, 4);
  std::memcpy(&thetaStep, spec + 4, 4);
  const int64_t nRho = int64_t(float(2 * (int64_t(w) + h) + 1) / rhoStep);
  const int64_t nTheta = int64_t(3.14159 / double(thetaStep));
  const int64_t offset = (nRho - 1) / 2;
  std::vector<float> cs(size_t(nTheta + 1)), sn(size_t(nTheta + 1));
  for (int64_t t = 0; t <= nTheta; ++t) {
    std::memcpy(&cs[size_t(t)], spec + 12 + 8 * t, 4);
    std::memcpy(&sn[size_t(t)], spec + 16 + 8 * t, 4);
  }
  const int oldMode = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  std::vector<std::pair<int, int>> points;
  std::vector<uint8_t> live(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[size_t(y) * w + x]) {
        points.push_back({x, y});
        live[size_t(y) * w + x] = 1;
      }
  std::vector<int64_t> acc(size_t((nTheta + 1) * nRho), 0);
  // The cell of theta row t for pixel (x, y), or -1 off the plane.
  const auto cell = [&](int x, int y, int64_t t) -> int64_t {
    const float v = std::fma(float(x), cs[size_t(t)], float(y) * sn[size_t(t)]);
    if (!(v > -2147483649.0f && v < 2147483648.0f)) return -1;
    const int64_t r = int64_t(v) + offset;
    return r >= 0 && r < nRho ? t * nRho + r : -1;
  };
  const auto vote = [&](int x, int y, int delta) {
    for (int64_t t = 0; t <= nTheta; ++t)
      if (const int64_t c = cell(x, y, t); c >= 0) acc[size_t(c)] += delta;
  };
  RymResult status = rymOk;
  uint64_t state = ~uint64_t(0);
  size_t n = points.size();
  while (n > 0) {
    state = (state & 0xFFFFFFFFu) * 4164903690u + (state >> 32);
    const size_t i = uint32_t(state) % uint32_t(n);
    const int x0 = points[i].first, y0 = points[i].second;
    points[i] = points[n - 1];
    --n;
    if (!live[size_t(y0) * w + x0]) continue;
    int64_t most = 0, best = -1;
    for (int64_t t = 0; t <= nTheta; ++t) {
      const int64_t c = cell(x0, y0, t);
      if (c < 0) continue;
      if (++acc[size_t(c)] > most || best < 0) {
        most = acc[size_t(c)];
        best = t;
      }
    }
    if (best < 0 || most < threshold) continue;
    const float s = sn[size_t(best)], c = cs[size_t(best)];
    const bool xMajor = std::fabs(s) > std::fabs(c);
    int64_t majorStep, minorStep;
    if (xMajor) {
      majorStep = -s > 0.0f ? 1 : -1;
      minorStep = int64_t(float(65536.0f * c) / std::fabs(s));
    } else {
      majorStep = c > 0.0f ? 1 : -1;
      minorStep = int64_t(float(65536.0f * -s) / std::fabs(c));
    }
    // Position k of direction d: the major coordinate k steps on, the minor one in 16.16.
    const auto at = [&](int d, int64_t k, int64_t* x, int64_t* y) {
      const int64_t sign = d == 0 ? 1 : -1;
      const int64_t major = (xMajor ? x0 : y0) + k * sign * majorStep;
      const int64_t minor = ((int64_t(xMajor ? y0 : x0) << 16) + 32768 + k * sign * minorStep) >> 16;
      *x = xMajor ? major : minor;
      *y = xMajor ? minor : major;
    };
    int64_t end[2][2];
    for (int d = 0; d < 2; ++d) {
      end[d][0] = x0;
      end[d][1] = y0;
      int gap = 0;
      for (int64_t k = 0;; ++k) {
        int64_t x, y;
        at(d, k, &x, &y);
        if (x < 0 || x >= w || y < 0 || y >= h) break;
        if (live[size_t(y * w + x)]) {
          end[d][0] = x;
          end[d][1] = y;
          gap = 0;
        } else if (++gap > maxGap) {
          break;
        }
      }
    }
    const bool kept = std::abs(end[0][0] - end[1][0]) >= minLength || std::abs(end[0][1] - end[1][1]) >= minLength;
    for (int d = 0; d < 2; ++d)
      for (int64_t k = 0;; ++k) {
        int64_t x, y;
        at(d, k, &x, &y);
        if (live[size_t(y * w + x)]) {
          if (kept) vote(int(x), int(y), -1);
          live[size_t(y * w + x)] = 0;
        }
        if (x == end[d][0] && y == end[d][1]) break;
      }
    if (!kept) continue;
    if (int64_t(out->size()) >= 2 * int64_t(maxLines)) {
      status = rymWarnTooManyLines;
      break;
    }
    out->push_back({int32_t(end[0][0]), int32_t(end[0][1])});
    out->push_back({int32_t(end[1][0]), int32_t(end[1][1])});
  }
  std::fesetround(oldMode);
  return status;
}

}  // namespace houghtest
