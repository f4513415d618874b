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

// Lists the edge pixels in raster order and sets their mask bits; returns their number.
int64_t ListHoughPoints(const HoughProbCall& c, uint8_t* mask, int64_t maskStride, uint8_t* points) {
  const HoughProbListFn listRow = ChooseHoughProbList();
  int64_t n = 0;
  for (int64_t y = 0; y < c.height; ++y)
    n += listRow(c.src + y * c.srcStep, c.width, y, mask + y * maskStride, points + 4 * n);
  return n;
}

template <typename Cell>
class ProbSweep {
  static constexpr int64_t kChunk = 512;
  static constexpr int64_t kGroup = 4;
  // A chunk of the table and its cells' layout.
  struct Trig {
    alignas(64) float c[kChunk];
    alignas(64) float s[kChunk];
    alignas(64) int32_t base[kChunk];
    alignas(64) int32_t scale[kChunk];
  };

 public:
  ProbSweep(const HoughProbCall& c, const HoughPlane& p, uint8_t* mask, int64_t maskStride, uint8_t* points)
      : c_(c), p_(p), mask_(mask), points_(points), maskStride_(maskStride) {
    acc_ = c.buffer;
    trig_ = c.spec + kHoughProbTableOffset;
    cellRow_ = ChooseHoughProbCells();
    nT_ = p.nTheta + 1;
    firstCount_ = nT_ < kChunk ? nT_ : kChunk;
    LoadTrig(0, firstCount_, &first_);
  }

  RymResult Run(int64_t n) {
    Zero_8u_Kernel(acc_, int64_t(sizeof(Cell)) * p_.nRho * nT_);
    uint64_t state = kHoughProbSeed;
    while (n > 0) {
      const uint32_t draw = HoughProbNextDraw(&state);
      const int64_t i = int64_t(draw % uint32_t(n));
      const PointRecord q = Load<PointRecord>(points_ + 4 * i);
      Store(points_ + 4 * i, Load<PointRecord>(points_ + 4 * (n - 1)));
      --n;
      if (!Taken(q.x, q.y)) continue;
      const int64_t best = Vote(q.x, q.y);
      if (best < 0) continue;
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

  // The cells of (x, y) for the theta chunk from t0, count thetas, into cells_ (-1 off the
  // plane); true when all are on it.
  bool Cells(int64_t t0, int64_t count, int64_t x, int64_t y) {
    const Trig* trig = &first_;
    if (t0 > 0) {
      LoadTrig(t0, count, &chunk_);
      trig = &chunk_;
    }
    return cellRow_(trig->c, trig->s, trig->base, trig->scale, size_t(count), int32_t(x), int32_t(y),
                    int32_t(p_.offset), int32_t(p_.nRho), cells_);
  }

  // Thetas t0 .. t0 + count - 1 of the table and the layout of their cells, zeros up to a
  // multiple of 16. The accumulator holds groups of kGroup theta rows (the last group the rows
  // left) with their cells interleaved: cell (t, r) of group j, g rows from t = kGroup j, is
  // number kGroup j nRho + g r + (t - kGroup j). A point's cells of neighbouring thetas have
  // near rho indices, so a group's lie on a page and sometimes share a cache line: at
  // 1920 x 1080 the transform ran about 7% faster than with one row after another.
  void LoadTrig(int64_t t0, int64_t count, Trig* trig) const {
    for (int64_t k = 0; k < count; ++k) {
      const int64_t t = t0 + k, first = t - t % kGroup;
      trig->c[k] = TrigC(t);
      trig->s[k] = TrigS(t);
      trig->base[k] = int32_t(first * p_.nRho + t - first);
      trig->scale[k] = int32_t(nT_ - first < kGroup ? nT_ - first : kGroup);
    }
    for (int64_t k = count; k < ((count + 15) & ~int64_t(15)); ++k) {
      trig->c[k] = trig->s[k] = 0.0f;
      trig->base[k] = trig->scale[k] = 0;
    }
  }

  static int32_t CountAt(const uint8_t* acc, int32_t cell) { return Load<Cell>(acc + int64_t(sizeof(Cell)) * cell); }
  static int32_t AddAt(uint8_t* acc, int32_t cell, int delta) {
    uint8_t* p = acc + int64_t(sizeof(Cell)) * cell;
    const Cell v = Cell(Load<Cell>(p) + delta);
    Store(p, v);
    return v;
  }

  // Adds the votes of (x, y). Returns the smallest theta whose cell now holds the largest
  // count when that count reaches the threshold, else -1. The cells of a point's thetas are
  // formed in vectors first, so that their scattered accesses (a cache line in every theta
  // row) follow one another with little between them and many misses are in flight at once.
  int64_t Vote(int64_t x, int64_t y) {
    uint8_t* const acc = acc_;
    const int32_t* const cells = cells_;
    if (Cells(0, firstCount_, x, y) && nT_ == firstCount_) {
      // The usual plane, one chunk with every cell on it: the largest count, and its first
      // theta only when it starts a walk.
      const int64_t count = nT_;
      int32_t top = INT32_MIN;
      for (int64_t k = 0; k < count; ++k) {
        const int32_t v = AddAt(acc, cells[k], 1);
        top = v > top ? v : top;
      }
      if (top < c_.threshold) return -1;
      int64_t k = 0;
      while (CountAt(acc, cells[k]) != top) ++k;
      return k;
    }
    int32_t top = INT32_MIN;
    int64_t best = -1;
    for (int64_t t0 = 0; t0 < nT_; t0 += kChunk) {
      const int64_t count = nT_ - t0 < kChunk ? nT_ - t0 : kChunk;
      if (t0 > 0) Cells(t0, count, x, y);
      for (int64_t k = 0; k < count; ++k) {
        if (cells[k] < 0) continue;
        const int32_t v = AddAt(acc, cells[k], 1);
        if (v > top) {
          top = v;
          best = t0 + k;
        }
      }
    }
    return best >= 0 && top >= c_.threshold ? best : -1;
  }

  // Withdraws the votes of (x, y).
  void Unvote(int64_t x, int64_t y) {
    uint8_t* const acc = acc_;
    const int32_t* const cells = cells_;
    for (int64_t t0 = 0; t0 < nT_; t0 += kChunk) {
      const int64_t count = nT_ - t0 < kChunk ? nT_ - t0 : kChunk;
      if (Cells(t0, count, x, y)) {
        for (int64_t k = 0; k < count; ++k) AddAt(acc, cells[k], -1);
      } else {
        for (int64_t k = 0; k < count; ++k)
          if (cells[k] >= 0) AddAt(acc, cells[k], -1);
      }
    }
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
        if (kept) Unvote(x, y);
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
  HoughProbCellFn cellRow_;
  int64_t nT_, firstCount_;
  Trig first_, chunk_;
  alignas(64) int32_t cells_[kChunk];
};

}  // namespace

RymResult RunHoughProbLines(const HoughProbCall& call, const HoughPlane& plane) {
  FpControlGuard guard;  // restores the caller's mode on every return
  guard.SetRoundingTowardZero();
  const int64_t maskStride = (call.width >> 3) + 1;
  uint8_t* mask = call.buffer + 4 * plane.nRho * (plane.nTheta + 1);
  uint8_t* points = mask + call.height * maskStride;
  const int64_t n = ListHoughPoints(call, mask, maskStride, points);
  if (n == 0) return rymOk;
  // 16-bit cells while no count can leave their range (fewer than 32767 edge pixels).
  if (n <= 32766) return ProbSweep<int16_t>(call, plane, mask, maskStride, points).Run(n);
  return ProbSweep<int32_t>(call, plane, mask, maskStride, points).Run(n);
}

}  // namespace rym
