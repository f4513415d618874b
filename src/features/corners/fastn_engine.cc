// FAST-N detector engine: the radius cut, the general segment test, scores, suppression over a
// ring of three rows, orientations, and the 16-point vector path for an arc of 9.
#include <cstring>

#include "common/machine.h"
#include "core/arith.h"
#include "core/memory.h"
#include "features/corners/fastn.h"
#include "features/corners/fastn_kernels.h"

namespace rym {
namespace {

struct Detector {
  const FastNCall& call;
  int32_t P, N, t, r;
  int64_t off[52];
  double sinA[52], cosA[52];  // the general orientation's sines and cosines
  FastNRowFn row16 = nullptr;  // the 16-point path, when it applies
};

// The general test of one pixel: its class byte, and its score when asked.
uint8_t TestPixel(const Detector& det, const uint8_t* p, uint8_t* score) {
  const int c = p[0], t = det.t, P = det.P, N = det.N;
  const auto state = [&](int i) {
    const int d = p[det.off[i]] - c;
    return d > t ? 1 : d < -t ? -1 : 0;
  };
  if (!state(P / 4) && !state(3 * P / 4)) return 0;
  if (!state(0) && !state(P / 2)) return 0;
  int e[52];
  int8_t st[52];
  for (int i = 0; i < P; ++i) {
    const int d = p[det.off[i]] - c;
    st[i] = int8_t(d > t ? 1 : d < -t ? -1 : 0);
    e[i] = d < 0 ? -d : d;
  }
  int cls = 0;
  for (int k = 0, run = 0, cur = 0; k < P + N - 1; ++k) {
    const int s = st[k % P];
    run = s != 0 && s == cur ? run + 1 : (s != 0);
    cur = s;
    if (run >= N) {
      cls = s;
      break;
    }
  }
  if (!cls) return 0;
  if (score) {
    int best = 0;
    for (int a = 0; a < P; ++a) {
      int m = 255;
      for (int k = 0; k < N && m > 0; ++k) {
        const int i = (a + k) % P;
        m = st[i] == cls ? (e[i] < m ? e[i] : m) : 0;
      }
      best = m > best ? m : best;
    }
    *score = uint8_t(best);
  }
  return cls < 0 ? uint8_t(rymFastNArcDarker) : uint8_t(rymFastNArcBrighter);
}

// The general orientation: single-precision sums of the products d_i sin a_i and d_i cos a_i.
int32_t OrientGeneral(const Detector& det, const uint8_t* p) {
  float S = 0.0f, C = 0.0f;
  for (int i = 0; i < det.P; ++i) {
    const double d = double(p[det.off[i]] - p[0]);
    S += float(d * det.sinA[i]);
    C += float(d * det.cosA[i]);
  }
  float angle = float(Atan2_64f(double(C), double(S)));
  if (angle < 0.0f) angle = float(double(angle) + 6.283185307179586);
  return FastNBin(angle, FastNBinScale(det.call.bins), det.call.bins);
}

bool Testable(const Detector& det, int64_t x, int64_t y) {
  return x >= det.r && x < det.call.width - det.r && y >= det.r && y < det.call.height - det.r;
}

// Class bytes (and scores) of image row y, columns xs to xe - 1; pixels that cannot be tested
// are 0. Returns the number of corners.
size_t DetectRow(const Detector& det, int32_t y, int32_t xs, int32_t xe, uint8_t* cls, uint8_t* score) {
  const FastNCall& c = det.call;
  const size_t n = size_t(xe - xs);
  int32_t a = xs < det.r ? det.r : xs, b = xe > c.width - det.r ? c.width - det.r : xe;
  if (det.t > 254 || !Testable(det, a, y) || a >= b) {
    std::memset(cls, 0, n);
    if (score) std::memset(score, 0, n);
    return 0;
  }
  std::memset(cls, 0, size_t(a - xs));
  std::memset(cls + (b - xs), 0, size_t(xe - b));
  if (score) {
    std::memset(score, 0, size_t(a - xs));
    std::memset(score + (b - xs), 0, size_t(xe - b));
  }
  const uint8_t* p = c.src + y * c.srcStep + a;
  uint8_t* cl = cls + (a - xs);
  uint8_t* sc = score ? score + (a - xs) : nullptr;
  if (det.row16) return det.row16(p, c.srcStep, size_t(b - a), uint8_t(det.t), cl, sc);
  size_t count = 0;
  for (int32_t i = 0; i < b - a; ++i) {
    uint8_t s = 0;
    cl[i] = TestPixel(det, p + i, sc ? &s : nullptr);
    if (sc) sc[i] = s;
    count += cl[i] != 0;
  }
  return count;
}

// Orientation bins of the corners written, in the order they are written: the general path
// at once, the 16-point path in batches of eight.
struct Orienter {
  const Detector& det;
  const uint8_t* centres[8];
  uint8_t* bytes[8];
  int n = 0;
  void Add(const uint8_t* centre, uint8_t* byte) {
    if (!det.row16) {
      *byte = uint8_t(*byte | OrientGeneral(det, centre));
      return;
    }
    centres[n] = centre;
    bytes[n] = byte;
    if (++n == 8) Flush();
  }
  void Flush() {
    if (n) FastNOrientBatch_8u(centres, det.call.srcStep, bytes, n, FastNBinScale(det.call.bins), det.call.bins);
    n = 0;
  }
};

// Index of the next non-zero byte of row[i, n), n when none.
size_t NextNonZero(const uint8_t* row, size_t i, size_t n) {
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, row + i, 8);
    if (w) break;
  }
  for (; i < n && !row[i]; ++i) {
  }
  return i;
}

// Rows y0 to y0 + h - 1 straight into the outputs, each over the whole width of the region
// (the columns that cannot be tested are written as 0 there).
int64_t RunPlain(const Detector& det, int32_t y0, int32_t h, Orienter& orient) {
  const FastNCall& c = det.call;
  int64_t count = 0;
  for (int32_t j = 0; j < h; ++j) {
    const int64_t oy = int64_t(y0 + j - c.y0);
    uint8_t* cl = c.corner + oy * c.cornerStep;
    uint8_t* sc = c.score ? c.score + oy * c.scoreStep : nullptr;
    const size_t found = DetectRow(det, y0 + j, c.x0, c.x0 + c.w, cl, sc);
    count += int64_t(found);
    if (!found || !c.bins) continue;
    const uint8_t* centre = c.src + (y0 + j) * c.srcStep + c.x0;
    for (size_t i = NextNonZero(cl, 0, size_t(c.w)); i < size_t(c.w); i = NextNonZero(cl, i + 1, size_t(c.w)))
      orient.Add(centre + i, cl + i);
  }
  return count;
}

// Suppression: rows y - 1, y and y + 1 of classes and scores over columns x0 - 1 to x0 + w,
// row y decided once row y + 1 is known.
int64_t RunSuppressed(const Detector& det, int32_t x0, int32_t y0, int32_t w, int32_t h, Orienter& orient) {
  const FastNCall& c = det.call;
  const size_t rw = size_t(w) + 2;
  const FastNSuppressFn suppressRow = ChooseFastNSuppress();
  uint8_t* ring = c.buffer + 12 * size_t(det.P);
  Zero_8u(ring, int32_t(6 * rw));
  uint8_t *cls[3] = {ring, ring + rw, ring + 2 * rw}, *sc[3] = {ring + 3 * rw, ring + 4 * rw, ring + 5 * rw};
  DetectRow(det, y0 - 1, x0 - 1, x0 + w + 1, cls[0], sc[0]);
  DetectRow(det, y0, x0 - 1, x0 + w + 1, cls[1], sc[1]);
  int64_t count = 0;
  for (int32_t j = 0; j < h; ++j) {
    DetectRow(det, y0 + j + 1, x0 - 1, x0 + w + 1, cls[2], sc[2]);
    const uint8_t *up = sc[0], *mid = sc[1], *dn = sc[2];
    const int64_t oy = int64_t(y0 + j - c.y0);
    uint8_t* outC = c.corner + oy * c.cornerStep + (x0 - c.x0);
    uint8_t* outS = c.score + oy * c.scoreStep + (x0 - c.x0);
    const uint8_t* centre = c.src + (y0 + j) * c.srcStep + x0;
    // The whole row of the cut region is written: kept corners, 0 elsewhere.
    const size_t kept = suppressRow(up, mid, dn, cls[1], size_t(w), outC, outS);
    count += int64_t(kept);
    if (kept && c.bins) {
      for (size_t k = NextNonZero(outC, 0, size_t(w)); k < size_t(w); k = NextNonZero(outC, k + 1, size_t(w)))
        orient.Add(centre + k, outC + k);
    }
    uint8_t* tc = cls[0];
    uint8_t* ts = sc[0];
    cls[0] = cls[1], sc[0] = sc[1], cls[1] = cls[2], sc[1] = sc[2], cls[2] = tc, sc[2] = ts;
  }
  return count;
}

}  // namespace

int32_t RunFastN(const FastNCall& c) {
  Detector det{c, c.circle->points, c.arc, c.threshold, c.circle->radius, {}, {}, {}};
  for (int i = 0; i < det.P; ++i) det.off[i] = c.circle->offsets[i][1] * c.srcStep + c.circle->offsets[i][0];
  if (c.circle->points == 16 && c.arc == 9) {
    det.row16 = ChooseFastNRow16();
  } else if (c.bins) {
    const float s = 6.2831855f / float(det.P);
    for (int i = 0; i < det.P; ++i) {
      const double a = double(s * float(i));
      det.sinA[i] = Sin_64f(a);
      det.cosA[i] = Cos_64f(a);
    }
  }

  // The radius cut: pixels closer than r to an image edge stay 0.
  int32_t x0 = c.x0, y0 = c.y0, w = c.w, h = c.h;
  const int32_t r = det.r;
  if (y0 < r) h -= r - y0, y0 = r;
  if (int64_t(y0) + h > c.height - r) h = c.height - r - y0;
  if (x0 < r) w -= r - x0, x0 = r;
  if (int64_t(x0) + w > c.width - r) w = c.width - r - x0;
  const bool any = w > 0 && h > 0;

  // Clearing: the rows the test does not reach (and, under suppression, the columns the
  // cut leaves out of the rows it reaches).
  const auto clear = [&](int64_t oy, int64_t ch) {
    if (ch < 1) return;
    const RymSize32 size{c.w, int32_t(ch)};
    Set_8u_C1R(0, c.corner + oy * c.cornerStep, int32_t(c.cornerStep), size);
    if (c.score) Set_8u_C1R(0, c.score + oy * c.scoreStep, int32_t(c.scoreStep), size);
  };
  if (!any) {
    clear(0, c.h);
    return 0;
  }
  clear(0, y0 - c.y0);
  clear(y0 - c.y0 + h, c.h - (y0 - c.y0) - h);
  if (c.suppress && w < c.w) {
    // The suppressed rows write their cut columns whole; the columns the cut leaves out are
    // cleared here.
    const int64_t left = x0 - c.x0, right = c.w - left - w;
    for (int64_t oy = y0 - c.y0; oy < y0 - c.y0 + h; ++oy) {
      uint8_t* rc = c.corner + oy * c.cornerStep;
      uint8_t* rs = c.score + oy * c.scoreStep;
      std::memset(rc, 0, size_t(left));
      std::memset(rc + left + w, 0, size_t(right));
      std::memset(rs, 0, size_t(left));
      std::memset(rs + left + w, 0, size_t(right));
    }
  }

  Orienter orient{det, {}, {}};
  const int64_t count =
      c.suppress ? RunSuppressed(det, x0, y0, w, h, orient) : RunPlain(det, y0, h, orient);
  orient.Flush();
  return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

}  // namespace rym
