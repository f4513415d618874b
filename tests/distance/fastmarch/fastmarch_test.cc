// Fast-marching distance: the size query, checks in their order with nothing written on
// failure, the worked examples, and random masks bit for bit against a plain model of the
// sweeps written from their rules (first sweeps, pending bits, carry and row flags), on every
// target, with guard bytes around the destination and the work buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "distance/distance_checks.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;

// Marks an outside pixel that touches an inside one. It is negative, so it differs from 0 (no
// value yet), yet so small that kFront - 1 rounds to exactly -1.
constexpr float kFront = -1e-10f;

int BufferSize(int W, int H) {
  int size = -1;
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({W, H}, &size), rymOk);
  return size;
}

// `offset` shifts the work buffer's start, so results must not depend on its alignment.
std::vector<float> March(const std::vector<uint8_t>& mask, int W, int H, float radius, size_t offset = 0) {
  // Every row ends at an inaccessible page.
  GuardedImage<uint8_t> src = rymtest::PageGuardedCopy(mask.data(), W, W, H);
  GuardedImage<float> dst(W, H, 1, rymtest::Guard::kPageAfterEachRow);
  GuardedBuffer buf(size_t(BufferSize(W, H)), offset);
  std::memset(buf.data(), 0x77, buf.size());  // the call clears what it uses
  EXPECT_EQ(rymiFastMarching_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, radius, buf.data()),
            rymOk);
  return distancetest::CheckedPixels(dst, buf);
}

// ---- The model: each sweep's candidate, improve and flag rules written out plainly, one
// pixel at a time ----

struct Model {
  int W, H;
  // False for radius 0: outside pixels then stay 0 and get no front marks.
  bool banded;
  // Lowest value an outside pixel may take. With a NaN radius each comparison with it is false, so
  // front marks are the only nonzero outside values.
  float cutoff;
  // A reference, so the mask must outlive the model.
  const std::vector<uint8_t>& M;
  std::vector<float> D;
  // Pending passes per pixel: 1 and 2 for the rightward and leftward pass of a downward sweep, 4
  // and 8 for those of an upward one.
  std::vector<uint8_t> bits;  // rows -1 .. H
  // Nonzero where a later sweep must visit the row.
  std::vector<uint8_t> flags;  // rows -1 .. H

  bool In(int x, int y) const { return M[size_t(y) * W + x] != 0; }
  float& At(int x, int y) { return D[size_t(y) * W + x]; }
  // The shift by one row lets a sweep mark rows -1 and H without testing for the image edge.
  uint8_t& Bit(int x, int y) { return bits[size_t(y + 1) * W + x]; }
  uint8_t& Flag(int y) { return flags[size_t(y + 1)]; }

  // kind: 0 none, 1 front, 2 value.
  int Cand(bool inside, float n, bool hasH, float h, float* out) const {
    // Inside, the candidate solves (c - a)^2 + (c - b)^2 = 1, or steps 1 from the smaller
    // neighbour when they differ by 1 or more. Two front neighbours clamp to 0 and give 0.5 *
    // sqrt(2) = 0.7071. The fma rounds once, which matters for a bit-exact match.
    if (inside) {
      float a = n, b = h;
      if (banded) {
        a = a > 0 ? a : 0;
        b = b > 0 ? b : 0;
      }
      if (!hasH) {
        *out = 1 + a;
        return 2;
      }
      const float d = a - b;
      *out = std::fabs(d) >= 1 ? 1 + (a < b ? a : b) : 0.5f * ((a + b) + std::sqrt(std::fma(-d, d, 2.0f)));
      return 2;
    }
    if (!hasH) {
      if (n > 0) return 1;
      if (n < 0) {
        *out = n - 1;
        return 2;
      }
      return 0;
    }
    if (n > 0 || h > 0) return 1;
    if (!(n < 0) && !(h < 0)) return 0;
    // A 0 neighbour has no value yet, so the step starts from the negative one, which is the
    // smaller of the two.
    if (n == 0 || h == 0) {
      *out = (n < h ? n : h) - 1;
      return 2;
    }
    const float d = n - h;
    *out = std::fabs(d) >= 1 ? (n > h ? n : h) - 1 : 0.5f * ((n + h) - std::sqrt(std::fma(-d, d, 2.0f)));
    return 2;
  }
  // Improve form: 0 kept, 1 front written, 2 improved.
  int Improve(int x, int y, int kind, float c) {
    float& d = At(x, y);
    // Inside values shrink towards the boundary, while outside ones rise towards 0, where 0 itself
    // means unset and is replaced by a candidate within the cutoff.
    if (In(x, y)) {
      if (c < d) return d = c, 2;
      return 0;
    }
    // Written without comparing and reported as 1, so that later sweeps can tell a repeated front
    // mark from real progress.
    if (kind == 1) return d = kFront, 1;
    if (kind == 2 && (d == 0 || c > d) && c >= cutoff) return d = c, 2;
    return 0;
  }

  // Gives each pixel its first value from the pixels above and to the left, then improves the row
  // from right to left. No pixel is read before it is set.
  void FirstDown() {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        float c = 0;
        int kind;
        if (y == 0 && x == 0) {
          // The top-left pixel has no earlier neighbour, so an inside one starts from a large
          // value that later passes can lower.
          At(0, 0) = In(0, 0) ? 999999.0f : 0.0f;
          continue;
        }
        if (!banded && !In(x, y)) {
          At(x, y) = 0;
          continue;
        }
        // Row 0 has nothing above, so the left neighbour takes the place of the vertical one.
        if (y == 0) {
          kind = Cand(In(x, y), At(x - 1, y), false, 0, &c);
        } else {
          kind = Cand(In(x, y), At(x, y - 1), x > 0, x > 0 ? At(x - 1, y) : 0, &c);
        }
        float v = 0;
        if (In(x, y)) v = c;
        else if (kind == 1) v = kFront;
        else if (kind == 2 && c >= cutoff) v = c;
        At(x, y) = v;
      }
      // For mask 0 1 1 1 0 and radius 3 the first pass leaves 0 1 2 3 front; this one lowers the 3
      // to 1 and marks the left end as front.
      for (int x = W - 2; x >= 0; --x) {
        if (!banded && !In(x, y)) continue;
        float c = 0;
        const int kind = y == 0 ? Cand(In(x, y), At(x + 1, y), false, 0, &c)
                                : Cand(In(x, y), At(x, y - 1), true, At(x + 1, y), &c);
        Improve(x, y, kind, c);
      }
    }
    for (int y = 0; y <= H; ++y) Flag(y) = 1;
  }

  // dir -1 with first = true is the first upward sweep.
  bool Sweep(int start, int end, int dir, bool first) {
    bool any = false, carry = false;
    // Side neighbours get the bit of the opposite sweep's pass that reads this pixel: the left one
    // its leftward pass, the right one its rightward pass.
    const int bitL = first || dir < 0 ? 2 : 8, bitR = first || dir < 0 ? 1 : 4;
    // The row just left waits for both passes of the opposite sweep, the row ahead for both of
    // this one. The first sweep visits all its pixels anyway and needs no mark ahead.
    const int swept = dir > 0 && !first ? 12 : 3, ahead = first ? 0 : (dir > 0 ? 3 : 12);
    const int passA = dir > 0 ? 1 : 4, passB = dir > 0 ? 2 : 8;
    for (int y = start; y != end; y += dir) {
      if (!first && !Flag(y)) continue;
      bool changed = false;
      for (int pass = 0; pass < 2; ++pass) {
        const int pb = pass == 0 ? passA : passB;
        for (int i = 0; i < (pass == 0 ? W : W - 1); ++i) {
          const int x = pass == 0 ? i : W - 2 - i;
          if (!first) {
            // A change makes the next pixel run even without its bit. The carry survives the turn
            // between passes, so a change at W - 1 reaches W - 2.
            if (!(Bit(x, y) & pb) && !carry) continue;
            Bit(x, y) &= uint8_t(~pb);
            carry = false;
          }
          if (!banded && !In(x, y)) continue;
          const bool hasH = pass == 0 ? x > 0 : true;
          const float h = hasH ? At(pass == 0 ? x - 1 : x + 1, y) : 0;
          float c = 0;
          const int kind = Cand(In(x, y), At(x, y - dir), hasH, h, &c);
          const int r = Improve(x, y, kind, c);
          // Rewritten front marks do not count after the first sweep; otherwise neighbouring
          // fronts could keep waking each other and the loop might not end.
          if (r == 0 || (!first && r == 1)) continue;
          changed = true;
          carry = !first;
          if (x > 0) Bit(x - 1, y) |= uint8_t(bitL);
          if (x < W - 1) Bit(x + 1, y) |= uint8_t(bitR);
          Bit(x, y - dir) |= uint8_t(swept);
          Bit(x, y + dir) |= uint8_t(ahead);
        }
      }
      // Overwrites the row's own flag but only adds to its neighbours', which may already be set
      // for another reason.
      Flag(y) = changed;
      Flag(y - 1) |= uint8_t(changed);
      Flag(y + 1) |= uint8_t(changed);
      any |= changed;
    }
    return any;
  }

  std::vector<float> Run() {
    D.assign(size_t(W) * H, 0.0f);
    bits.assign(size_t(W) * (H + 2), 0);
    flags.assign(size_t(H + 2), 0);
    FirstDown();
    if (H == 1) return D;
    // The upward sweep starts at H - 2 and never resets this flag itself; it is set again if row H
    // - 2 changes.
    Flag(H - 1) = 0;
    if (!Sweep(H - 2, -1, -1, true)) return D;
    // Sweeps alternate until one changes nothing.
    for (;;) {
      Flag(0) = 0;
      if (!Sweep(1, H, 1, false)) return D;
      Flag(H - 1) = 0;
      if (!Sweep(H - 2, -1, -1, false)) return D;
    }
  }
};

std::vector<float> ModelMarch(const std::vector<uint8_t>& mask, int W, int H, float radius) {
  // -0.0 equals 0 and so turns the band off, while NaN leaves it on. The added 1e-5 keeps a value
  // of exactly -1 within radius 1.
  Model m{W, H, !(radius == 0.0f), -(radius + 1e-5f), mask, {}, {}, {}};
  return m.Run();
}

std::vector<uint32_t> Bits(const std::vector<float>& v) {
  std::vector<uint32_t> out(v.size());
  std::memcpy(out.data(), v.data(), v.size() * 4);
  return out;
}

TEST(FastMarching, BufferSizes) {
  EXPECT_EQ(BufferSize(5, 1), 35 * 37 + 40);
  EXPECT_EQ(BufferSize(33, 10), 44 * 69 + 40);
  int size = 3;
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({0, 0}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({0, 1}, &size), rymErrBadSize);
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({1, 0}, &size), rymErrBadSize);
  // The true size does not fit int32: refused, not truncated.
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({INT32_MAX, 1}, &size), rymErrSizeOverLimit);
  // 65536 * 32768 is 2^31, one past the int32 range for the pixel count alone.
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({65536, 32768}, &size), rymErrSizeOverLimit);
  EXPECT_EQ(size, 3);
}

TEST(FastMarching, ChecksInOrderWriteNothing) {
  const int W = 4, H = 3;
  std::vector<distancetest::CallCase> cases = distancetest::SharedCases(W, H);
  // The shared cases carry radius -1 and must fail earlier; here the radius is the sole fault, and
  // even a tiny negative one is refused.
  cases.push_back({"radius -1e-30", false, false, false, {W, H}, W, 4 * W, -1e-30f, rymErrBadArgument});
  distancetest::ExpectChecks(cases, size_t(BufferSize(W, H)),
                             [](const uint8_t* s, int ss, float* d, int ds, RymSize32 roi, float r, uint8_t* b) {
                               return rymiFastMarching_8u32f_C1R(s, ss, d, ds, roi, r, b);
                             });
}

TEST(FastMarching, WorkedExamples) {
  EXPECT_EQ(March({0, 1, 1, 1, 0}, 5, 1, 3.0f), (std::vector<float>{kFront, 1, 2, 1, kFront}));
  EXPECT_EQ(March({0, 0, 1}, 3, 1, 1.0f), (std::vector<float>{-1, kFront, 1}));
  // The second step outward would be -1, below the cutoff of about -0.50001, so the pixel stays 0.
  EXPECT_EQ(March({0, 0, 1}, 3, 1, 0.5f), (std::vector<float>{0, kFront, 1}));
  EXPECT_EQ(March({0, 0, 1}, 3, 1, 0.0f), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(March({0, 0, 1}, 3, 1, -0.0f), (std::vector<float>{0, 0, 1}));
  // Both the neighbour above and the one to the left are front pixels.
  EXPECT_EQ(March({0, 0, 0, 1}, 2, 2, 2.0f)[3], 0.70710677f);
  // A NaN radius keeps the front marks only; a diagonal contact is no front.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each corner has two front neighbours and a candidate near -0.707, which radius 0.5 and NaN
  // both reject.
  const std::vector<uint8_t> plus = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  for (float r : {nan, 0.5f})
    EXPECT_EQ(March(plus, 3, 3, r), (std::vector<float>{0, kFront, 0, kFront, 0.70710677f, kFront, 0, kFront, 0}));
  for (float r : {0.0f, 4.0f}) {
    for (float v : March(std::vector<uint8_t>(12, 0), 4, 3, r)) EXPECT_EQ(v, 0.0f);
  }
  // No zero pixel: 999999 plus the distance from the top-left pixel.
  const std::vector<float> full = March(std::vector<uint8_t>(12, 9), 4, 3, 1.0f);
  // Whole numbers of this size are exact in float, so equality holds along the top row and left
  // column.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(full[size_t(x)], 999999.0f + float(x));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(full[size_t(y) * 4], 999999.0f + float(y));
  EXPECT_GT(full[11], full[6]);
}

TEST(FastMarching, ModelOnEveryTarget) {
  // Width 1 leaves the leftward pass empty and height 1 ends after the first row's passes; the
  // larger sizes mix odd and even widths.
  const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {5, 3}, {16, 9}, {31, 17}, {33, 33}, {64, 40}, {131, 23}, {203, 6}};
  const float radii[] = {0.0f, 1.0f, 2.5f, 5.0f, 100.0f, std::numeric_limits<float>::quiet_NaN()};
  rymtest::Rng rng(205);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const auto& s : sizes) {
      const int W = s[0], H = s[1];
      // Blobs: a few random discs and rectangles of inside pixels.
      std::vector<uint8_t> mask(size_t(W) * H, 0);
      for (int b = 0; b < 3; ++b) {
        const int cx = int(rng.Int(0, W - 1)), cy = int(rng.Int(0, H - 1)), r = int(rng.Int(0, 6));
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r || (b == 2 && std::abs(x - cx) <= r && y == cy))
              mask[size_t(y) * W + x] = uint8_t(rng.Int(1, 255));
      }
      for (float radius : radii) {
        SCOPED_TRACE(target + " " + std::to_string(W) + "x" + std::to_string(H) + " r " + std::to_string(radius));
        // Compared as bits, so even 0 and -0 count as different.
        ASSERT_EQ(Bits(March(mask, W, H, radius, size_t(W) % 32)), Bits(ModelMarch(mask, W, H, radius)));
      }
    }
  });
}

}  // namespace
