// Standard Hough transform: Q10 trigonometric tables, a point list per image row, and a theta
// sweep over a ring of three accumulator rows; each row is searched for peaks once its next
// row is voted, and the peaks enter a candidate list sorted by count.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/align.h"
#include "common/machine.h"
#include "core/arith.h"
#include "core/memory.h"
#include "features/edges/hough.h"
#include "features/edges/hough_kernels.h"

namespace rym {

HoughPlane MakeHoughPlane(int64_t width, int64_t height, float rhoStep, float thetaStep) {
  HoughPlane p{0, 0, 0, false, false};
  const float rhoCells = float(2 * (width + height) + 1) / rhoStep;
  const double thetaCells = kHoughPi / double(thetaStep);
  if (!(rhoCells < float(kHoughMaxCells + 1)) || !(thetaCells < double(kHoughMaxCells + 1))) return p;
  p.nRho = int64_t(rhoCells);
  p.nTheta = int64_t(thetaCells);
  p.offset = (p.nRho - 1) / 2;
  p.inRange = true;
  p.valid = p.nRho >= 1;
  return p;
}

namespace {

// Candidate slot: rho index, theta index, votes (the fourth word unused).
struct Candidate {
  int32_t r, t, votes, unused;
};

// cvtss2si under round-to-nearest-even, whatever the caller's mode.
inline int64_t NearestEven(float v) {
  if (!(v > -2147483648.5f && v < 2147483648.0f)) return kIntIndefinite;
  return int64_t(RoundHalfEven(double(v)));
}

struct Layout {
  uint8_t* ring;
  int64_t ringRowBytes;
  Candidate* candidates;
  uint8_t* tables;  // cos then sin, int32, at any alignment
  uint8_t* points;
  int64_t pointStride;
};

Layout Carve(uint8_t* b, const HoughPlane& p, int64_t width, int64_t maxLines) {
  Layout l;
  l.ring = AlignUp(b, 32);
  l.ringRowBytes = RoundUpTo(4 * (p.nRho + 4), 32);
  uint8_t* afterRing = b + 12 * p.nRho + 176;
  l.candidates = AlignUp<Candidate>(afterRing, 32);
  l.tables = afterRing + 16 * maxLines + 32;
  uint8_t* afterTables = l.tables + 8 * (p.nTheta + 1);
  // (The searched row of peaks of the layout lies between; the search below needs none.)
  l.points = AlignUp(afterTables + 4 * p.nRho + 80, 16);
  l.pointStride = RoundUpTo(4 * width + 16, 16);
  return l;
}

inline int32_t LoadI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void StoreI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

class Sweep {
 public:
  Sweep(const HoughCall& c, const HoughPlane& p)
      : c_(c), p_(p), l_(Carve(c.buffer, p, c.width, c.maxLineCount)),
        vote_(c.region.active ? nullptr : ChooseHoughVote()) {}

  RymResult Run() {
    Zero_8u_Kernel(c_.buffer, 12 * p_.nRho + 176);
    Zero_8u_Kernel(c_.buffer + 12 * p_.nRho + 176, 16 * int64_t(c_.maxLineCount) + 32);
    FillTables();
    ListPoints();
    if (c_.region.active) RhoBounds();
    for (int i = 0; i < 3; ++i) ClearRow(i);
    for (int64_t t = 0; t <= p_.nTheta; ++t) {
      ClearRow(t % 3);
      lo_[t % 3] = p_.nRho - 1;
      hi_[t % 3] = 0;
      if (InBand(t)) Vote(t);
      if (t >= 1 && InBand(t - 1)) Search(t - 1);
    }
    ClearRow((p_.nTheta + 1) % 3);
    if (InBand(p_.nTheta)) Search(p_.nTheta);
    const int64_t n = found_ < c_.maxLineCount ? found_ : c_.maxLineCount;
    for (int64_t i = 0; i < n; ++i) {
      const Candidate& k = l_.candidates[i];
      c_.lines[i].rho = c_.rhoStep * float(int64_t(k.r) - p_.offset);
      c_.lines[i].theta = c_.thetaStep * float(k.t);
    }
    *c_.lineCount = int32_t(n);
    return found_ > c_.maxLineCount ? rymWarnTooManyLines : rymOk;
  }

 private:
  int32_t* Cells(int64_t ringRow) const {
    return reinterpret_cast<int32_t*>(l_.ring + ringRow * l_.ringRowBytes + 16);
  }
  void ClearRow(int64_t ringRow) { Zero_8u_Kernel(l_.ring + ringRow * l_.ringRowBytes, 4 * (p_.nRho + 4)); }

  bool InBand(int64_t t) const {
    if (!c_.region.active) return true;
    const float theta = float(t) * c_.thetaStep;
    return c_.region.theta0 <= theta && theta <= c_.region.theta1;
  }

  void FillTables() {
    const double scale = double(1.0f / c_.rhoStep) * 1024.0;
    float a = 0.0f;
    for (int64_t t = 0; t <= p_.nTheta; ++t) {
      StoreI32(l_.tables + 4 * t, CvtTruncToI32(Cos_64f(double(a)) * scale));
      StoreI32(l_.tables + 4 * (p_.nTheta + 1 + t), CvtTruncToI32(Sin_64f(double(a)) * scale));
      a += c_.thetaStep;
    }
  }

  void ListPoints() {
    for (int64_t y = 0; y < c_.height; ++y) {
      const uint8_t* s = c_.src + y * c_.srcStep;
      int32_t* rec = reinterpret_cast<int32_t*>(l_.points + y * l_.pointStride);
      int32_t n = 0;
      for (int64_t x = 0; x < c_.width; ++x)
        if (s[x] != 0) rec[4 + n++] = int32_t(x);
      rec[0] = n;
    }
  }

  // Region rho indices, clamped into the plane before the conversion.
  void RhoBounds() {
    auto index = [&](float rho) {
      const float q = rho / c_.rhoStep + float(p_.offset);
      if (!(q > -1.0f)) return int64_t(-1);
      if (q >= float(p_.nRho)) return p_.nRho;
      return int64_t(q);
    };
    rLo_ = index(c_.region.rho0);
    rHi_ = index(c_.region.rho1);
    if (rLo_ < 0) rLo_ = 0;
    if (rHi_ > p_.nRho - 1) rHi_ = p_.nRho - 1;
  }

  void Vote(int64_t t) {
    const int32_t cs = LoadI32(l_.tables + 4 * t), sn = LoadI32(l_.tables + 4 * (p_.nTheta + 1 + t));
    int32_t* cells = Cells(t % 3);
    if (vote_) {
      vote_(l_.points, l_.pointStride, c_.height, cs, sn, p_.offset, p_.nRho, cells, &lo_[t % 3], &hi_[t % 3]);
      return;
    }
    int64_t lo = lo_[t % 3], hi = hi_[t % 3];
    const float fc = float(cs), fs = float(sn);
    for (int64_t y = 0; y < c_.height; ++y) {
      const int32_t* rec = reinterpret_cast<const int32_t*>(l_.points + y * l_.pointStride);
      const float ys = float(y) * fs;
      for (int32_t i = 0; i < rec[0]; ++i) {
        const int64_t x = rec[4 + i];
        int64_t r;
        if (c_.region.active) {
          r = ((x * cs + y * sn + 512) >> 10) + p_.offset;
          if (r < rLo_ || r > rHi_) continue;
        } else {
          r = ((NearestEven(float(x) * fc + ys) + 512) >> 10) + p_.offset;
          if (r < 0 || r >= p_.nRho) continue;  // outside the plane: dropped
        }
        ++cells[r];
        if (r < lo) lo = r;
        if (r > hi) hi = r;
      }
    }
    lo_[t % 3] = lo;
    hi_[t % 3] = hi;
  }

  // Peaks of theta row t (its neighbours t-1 and t+1 in the ring), into the candidate list.
  void Search(int64_t t) {
    const int32_t* cur = Cells(t % 3);
    const int32_t* next = Cells((t + 1) % 3);
    const int32_t* prev = Cells((t + 2) % 3);
    const int64_t first = lo_[t % 3] & ~int64_t(3), last = hi_[t % 3];
    const int32_t t2 = t2_;  // a new T2 applies from the next row on
    const int64_t maxLines = c_.maxLineCount;
    for (int64_t r = first; r <= last; ++r) {
      const int32_t v = cur[r];
      const int32_t left = r > 0 ? cur[r - 1] : 0, right = r + 1 < p_.nRho ? cur[r + 1] : 0;
      if (!(v > c_.threshold && v >= t2 && v > left && v >= right && v > prev[r] && v >= next[r])) continue;
      ++found_;
      Candidate* k = l_.candidates;
      if (k[maxLines - 1].votes != 0) t2_ = k[maxLines - 1].votes;
      int64_t i = 0;
      while (i < maxLines && k[i].votes >= v) ++i;
      if (i == maxLines) continue;
      std::memmove(k + i + 1, k + i, size_t(maxLines - 1 - i) * sizeof(Candidate));
      k[i] = Candidate{int32_t(r), int32_t(t), v, 0};
    }
  }

  const HoughCall& c_;
  const HoughPlane& p_;
  Layout l_;
  HoughVoteFn vote_;  // the whole plane's votes; the region form votes below
  int64_t lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
  int64_t rLo_ = 0, rHi_ = 0;
  int32_t t2_ = 0;
  int64_t found_ = 0;
};

}  // namespace

RymResult RunHoughLines(const HoughCall& call, const HoughPlane& plane) { return Sweep(call, plane).Run(); }

}  // namespace rym
