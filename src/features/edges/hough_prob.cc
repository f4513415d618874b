// Progressive probabilistic Hough transform: edge pixels visited in the generator's order vote
// in every theta row; a cell that reaches the threshold starts two walks along its line from
// the pixel, which take the pixels they pass and, for a kept segment, withdraw their votes.
// Everything after the set-up runs with rounding toward zero.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/fp_control.h"
#include "common/machine.h"
#include "core/arith.h"
#include "core/memory.h"
#include "features/edges/hough.h"
#include "features/edges/hough_kernels.h"

namespace rym {

uint32_t HoughProbSpecTag(float rhoStep, float thetaStep) {
  const uint32_t t = BitCast<uint32_t>(thetaStep);
  return 0x48505342u ^ BitCast<uint32_t>(rhoStep) ^ ((t << 13) | (t >> 19));
}

void InitHoughProbSpec(float rhoStep, float thetaStep, int32_t mode, int64_t nTheta, uint8_t* spec) {
  const HoughProbSpecHeader h{rhoStep, thetaStep, mode};
  std::memcpy(spec, &h, sizeof h);
  const double inv = double(1.0f / rhoStep);
  float a = 0.0f;
  for (int64_t t = 0; t <= nTheta; ++t) {
    const float pair[2] = {float(Cos_64f(double(a)) * inv), float(Sin_64f(double(a)) * inv)};
    std::memcpy(spec + kHoughProbTableOffset + 8 * t, pair, sizeof pair);
    a += thetaStep;
  }
  const uint32_t tag = HoughProbSpecTag(rhoStep, thetaStep);
  std::memcpy(spec + kHoughProbTableOffset + 8 * (nTheta + 1), &tag, 4);
}

namespace {

struct PointRecord {
  uint16_t x, y;
};

template <typename T>
inline T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void Store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// The walk of one direction: the major coordinate steps by +-1, the minor one in 16.16.
struct Walk {
  bool xMajor;
  int64_t majorStep;
  int64_t minorStep;  // 16.16
};

template <typename Cell>
class ProbSweep {
 public:
  ProbSweep(const HoughProbCall& c, const HoughPlane& p) : c_(c), p_(p) {
    acc_ = c.buffer;
    maskStride_ = (c.width >> 3) + 1;
    mask_ = acc_ + 4 * p.nRho * (p.nTheta + 1);
    points_ = mask_ + c.height * maskStride_;
    trig_ = c.spec + kHoughProbTableOffset;
    rhoRow_ = ChooseHoughProbRho();
    nT_ = p.nTheta + 1;
    firstCount_ = nT_ < kChunk ? nT_ : kChunk;
    LoadTrig(0, firstCount_, firstC_, firstS_);
  }

  // Lists the edge pixels and sets their mask bits; returns their number.
  int64_t ListPoints() {
    Zero_8u_Kernel(mask_, c_.height * maskStride_);
    int64_t n = 0;
    for (int64_t y = 0; y < c_.height; ++y) {
      const uint8_t* s = c_.src + y * c_.srcStep;
      for (int64_t x = 0; x < c_.width; ++x)
        if (s[x] != 0) Store(points_ + 4 * n++, PointRecord{uint16_t(x), uint16_t(y)});
    }
    for (int64_t i = 0; i < n; ++i) {
      const PointRecord q = Load<PointRecord>(points_ + 4 * i);
      mask_[q.y * maskStride_ + (q.x >> 3)] |= uint8_t(1u << (q.x & 7));
    }
    return n;
  }

  RymResult Run(int64_t n) {
    Zero_8u_Kernel(acc_, int64_t(sizeof(Cell)) * p_.nRho * (p_.nTheta + 1));
    uint64_t state = kHoughProbSeed;
    while (n > 0) {
      const uint32_t draw = HoughProbNextDraw(&state);
      const int64_t i = int64_t(draw % uint32_t(n));
      const PointRecord q = Load<PointRecord>(points_ + 4 * i);
      Store(points_ + 4 * i, Load<PointRecord>(points_ + 4 * (n - 1)));
      --n;
      if (!Taken(q.x, q.y)) continue;
      int64_t best = -1;
      int64_t most = 0;
      ForEachRho(q.x, q.y, [&](int64_t t, int64_t r) {
        const int64_t v = Add(t, r, 1);
        if (best < 0 || v > most) {
          most = v;
          best = t;
        }
      });
      if (best < 0 || most < c_.threshold) continue;
      const Walk w = Direction(best);
      int64_t ends[2][2];
      for (int d = 0; d < 2; ++d) FindEnd(w, d, q.x, q.y, ends[d]);
      const bool kept = Span(ends[0][0], ends[1][0]) >= c_.minLength || Span(ends[0][1], ends[1][1]) >= c_.minLength;
      for (int d = 0; d < 2; ++d) Take(w, d, q.x, q.y, ends[d], kept);
      if (!kept) continue;
      if (stored_ >= c_.maxLineCount) return rymWarnTooManyLines;
      RymPoint32* out = c_.lines + 2 * stored_;
      out[0] = RymPoint32{int32_t(ends[0][0]), int32_t(ends[0][1])};
      out[1] = RymPoint32{int32_t(ends[1][0]), int32_t(ends[1][1])};
      *c_.lineCount = int32_t(++stored_);
    }
    return rymOk;
  }

 private:
  static int64_t Span(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

  float TrigC(int64_t t) const { return Load<float>(trig_ + 8 * t); }
  float TrigS(int64_t t) const { return Load<float>(trig_ + 8 * t + 4); }

  bool Taken(int64_t x, int64_t y) const { return (mask_[y * maskStride_ + (x >> 3)] >> (x & 7)) & 1; }
  void Release(int64_t x, int64_t y) { mask_[y * maskStride_ + (x >> 3)] &= uint8_t(~(1u << (x & 7))); }

  // The rho index of every theta of (x, y) on the plane, in increasing theta:
  // trunc(fma(x, c, y * s)) + offset under rounding toward zero. The f64 product x * c is
  // exact, and a sum rounded toward zero first in f64, then in f32, is the sum rounded toward
  // zero once in f32. The indices of a chunk of thetas are formed in vectors first, so the
  // votes' scattered cell accesses follow one another without the arithmetic between them
  // (one point's votes touch a cache line in every theta row; formed one by one, the
  // arithmetic kept few of those misses in flight).
  template <typename Visit>
  void ForEachRho(int64_t x, int64_t y, Visit&& visit) {
    for (int64_t t0 = 0; t0 < nT_; t0 += kChunk) {
      const int64_t count = nT_ - t0 < kChunk ? nT_ - t0 : kChunk;
      const float* cs = firstC_;
      const float* sn = firstS_;
      if (t0 > 0) {
        LoadTrig(t0, count, chunkC_, chunkS_);
        cs = chunkC_;
        sn = chunkS_;
      }
      rhoRow_(cs, sn, size_t(count), int32_t(x), int32_t(y), int32_t(p_.offset), int32_t(p_.nRho), rho_);
      // Every cell first asked for, then visited: more of the misses in flight at once.
      for (int64_t k = 0; k < count; ++k)
        if (rho_[k] >= 0) __builtin_prefetch(acc_ + int64_t(sizeof(Cell)) * ((t0 + k) * p_.nRho + rho_[k]), 1);
      for (int64_t k = 0; k < count; ++k)
        if (rho_[k] >= 0) visit(t0 + k, int64_t(rho_[k]));
    }
  }

  // Thetas t0 .. t0 + count - 1 of the table into c and s, zeros up to a multiple of 16.
  void LoadTrig(int64_t t0, int64_t count, float* c, float* s) const {
    for (int64_t k = 0; k < count; ++k) {
      c[k] = TrigC(t0 + k);
      s[k] = TrigS(t0 + k);
    }
    for (int64_t k = count; k < ((count + 15) & ~int64_t(15)); ++k) c[k] = s[k] = 0.0f;
  }

  int64_t Add(int64_t t, int64_t r, int delta) {
    uint8_t* cell = acc_ + int64_t(sizeof(Cell)) * (t * p_.nRho + r);
    const Cell v = Cell(Load<Cell>(cell) + delta);
    Store(cell, v);
    return v;
  }

  Walk Direction(int64_t t) const {
    const float s = TrigS(t), c = TrigC(t);
    const float as = std::fabs(s), ac = std::fabs(c);
    Walk w;
    w.xMajor = as > ac;
    if (w.xMajor) {
      w.majorStep = -s > 0.0f ? 1 : -1;
      w.minorStep = CvtTruncToI32(float(65536.0f * c) / as);
    } else {
      w.majorStep = c > 0.0f ? 1 : -1;
      w.minorStep = CvtTruncToI32(float(65536.0f * -s) / ac);
    }
    return w;
  }

  // Visits the positions of one direction from (x0, y0); visit returns false to stop.
  template <typename Visit>
  void Follow(const Walk& w, int d, int64_t x0, int64_t y0, Visit&& visit) const {
    const int64_t sign = d == 0 ? 1 : -1;
    int64_t major = w.xMajor ? x0 : y0;
    int64_t minor = ((w.xMajor ? y0 : x0) << 16) + 32768;
    for (;;) {
      const int64_t x = w.xMajor ? major : minor >> 16, y = w.xMajor ? minor >> 16 : major;
      if (!visit(x, y)) return;
      major += sign * w.majorStep;
      minor += sign * w.minorStep;
    }
  }

  void FindEnd(const Walk& w, int d, int64_t x0, int64_t y0, int64_t* end) const {
    end[0] = x0;
    end[1] = y0;
    int64_t gap = 0;
    Follow(w, d, x0, y0, [&](int64_t x, int64_t y) {
      if (x < 0 || x >= c_.width || y < 0 || y >= c_.height) return false;
      if (Taken(x, y)) {
        end[0] = x;
        end[1] = y;
        gap = 0;
        return true;
      }
      return ++gap <= c_.maxGap;
    });
  }

  void Take(const Walk& w, int d, int64_t x0, int64_t y0, const int64_t* end, bool kept) {
    Follow(w, d, x0, y0, [&](int64_t x, int64_t y) {
      if (Taken(x, y)) {
        if (kept) ForEachRho(x, y, [&](int64_t t, int64_t r) { Add(t, r, -1); });
        Release(x, y);
      }
      return !(x == end[0] && y == end[1]);
    });
  }

  const HoughProbCall& c_;
  const HoughPlane& p_;
  uint8_t* acc_;
  uint8_t* mask_;
  uint8_t* points_;
  const uint8_t* trig_;
  int64_t maskStride_;
  int64_t stored_ = 0;
  static constexpr int64_t kChunk = 512;
  HoughProbRhoFn rhoRow_;
  int64_t nT_, firstCount_;
  alignas(64) float firstC_[kChunk], firstS_[kChunk], chunkC_[kChunk], chunkS_[kChunk];
  alignas(64) int32_t rho_[kChunk];
};

}  // namespace

RymResult RunHoughProbLines(const HoughProbCall& call, const HoughPlane& plane) {
  FpControlGuard guard;  // restores the caller's mode on every return
  guard.SetRoundingTowardZero();
  ProbSweep<int32_t> wide(call, plane);
  const int64_t n = wide.ListPoints();
  if (n == 0) return rymOk;
  // 16-bit cells while no count can leave their range (fewer than 32767 edge pixels).
  if (n <= 32766) {
    ProbSweep<int16_t> narrow(call, plane);
    return narrow.Run(n);
  }
  return wide.Run(n);
}

}  // namespace rym
