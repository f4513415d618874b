// Inpainting plane kernels: ring gradients of a ramp (signed and absolute, one and three
// channels), the near-mask correction, the distance gradient with its 16-bit wrap, and the
// update around a filled pixel; only selected pixels are written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "distance/inpaint/inpaint.h"

namespace {

constexpr int16_t kUntouched = 0x5555;

struct Planes {
  int W, H, C;
  std::vector<uint8_t> img, sel, mask;
  std::vector<int16_t> grad;
  Planes(int w, int h, int c)
      : W(w), H(h), C(c), img(size_t(w) * h * c), sel(size_t(w) * h, 1), mask(size_t(w) * h, 0),
        grad(size_t(w) * h * 2 * c, kUntouched) {}
  int16_t G(int x, int y, int k, int comp) const { return grad[(size_t(y) * W + x) * 2 * C + 2 * k + comp]; }
  RymSize32 size() const { return {W, H}; }
};

using RingFn = void (*)(const uint8_t*, int32_t, int16_t*, int32_t, const uint8_t*, int32_t, RymSize32);

TEST(InpaintKernels, RingGradientOfARamp) {
  struct Case {
    RingFn fn;
    int C;
    bool abs;
  };
  const Case cases[] = {{rym::InpaintGradient_8u16s_C1R, 1, false}, {rym::InpaintGradient_8u16s_C3R, 3, false},
                        {rym::InpaintAbsGradient_8u16s_C1R, 1, true}, {rym::InpaintAbsGradient_8u16s_C3R, 3, true}};
  for (const Case& c : cases) {
    Planes p(6, 3, c.C);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x)
        for (int k = 0; k < c.C; ++k) p.img[(size_t(y) * 6 + x) * c.C + k] = uint8_t((k + 1) * x);
    p.sel[1 * 6 + 2] = 0;  // not selected: left as it is
    c.fn(p.img.data(), 6 * c.C, p.grad.data(), 6 * 2 * c.C * 2, p.sel.data(), 6, p.size());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x)
        for (int k = 0; k < c.C; ++k) {
          SCOPED_TRACE(testing::Message() << c.C << (c.abs ? " abs " : " signed ") << x << "," << y << "," << k);
          if (y == 1 && x == 2) {
            EXPECT_EQ(p.G(x, y, k, 0), kUntouched);
            continue;
          }
          const int step = k + 1, interior = x > 0 && x < 5;
          EXPECT_EQ(p.G(x, y, k, 0), c.abs ? 2 * step : interior ? 4 * step : step);
          EXPECT_EQ(p.G(x, y, k, 1), 0);
        }
  }
}

TEST(InpaintKernels, NearMaskCorrection) {
  // Row 0: 10 20 40 80 160, masked at x = 1 and 3; the ring pixels are 0, 2 and 4.
  for (bool abs : {false, true}) {
    Planes p(5, 2, 1);
    const uint8_t row[5] = {10, 20, 40, 80, 160};
    for (int x = 0; x < 5; ++x) p.img[size_t(x)] = p.img[size_t(5 + x)] = row[x];
    p.mask[1] = p.mask[3] = 1;
    p.mask[5 + 4] = 1;  // below the last ring pixel of row 0
    for (int x = 0; x < 5; ++x) p.sel[size_t(x)] = uint8_t(!p.mask[size_t(x)]), p.sel[size_t(5 + x)] = 0;
    (abs ? rym::InpaintAbsGradientNearMask_8u16s_C1R : rym::InpaintGradientNearMask_8u16s_C1R)(
        p.img.data(), 5, p.grad.data(), 20, p.sel.data(), 5, p.mask.data(), 5, p.size());
    EXPECT_EQ(p.G(0, 0, 0, 0), 0);                           // first column, masked after
    EXPECT_EQ(p.G(2, 0, 0, 0), 0);                           // masked on both sides
    EXPECT_EQ(p.G(4, 0, 0, 0), 0);                           // last column, masked before
    EXPECT_EQ(p.G(4, 0, 0, 1), 0);                           // first row, masked below
    EXPECT_EQ(p.G(0, 0, 0, 1), kUntouched);                  // nothing masked above or below
    EXPECT_EQ(p.G(1, 0, 0, 0), kUntouched);                  // not a ring pixel
    // Masked on the right only: the backward difference.
    Planes q(3, 1, 1);
    q.img = {30, 50, 20};
    q.mask[2] = 1;
    q.sel = {0, 1, 0};
    (abs ? rym::InpaintAbsGradientNearMask_8u16s_C1R : rym::InpaintGradientNearMask_8u16s_C1R)(
        q.img.data(), 3, q.grad.data(), 12, q.sel.data(), 3, q.mask.data(), 3, q.size());
    EXPECT_EQ(q.G(1, 0, 0, 0), abs ? 40 : 20);
  }
}

TEST(InpaintKernels, DistanceGradient) {
  const int W = 5, H = 3;
  for (float scale : {1.0f, 8.0f}) {
    std::vector<float> D(size_t(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) D[size_t(y) * W + x] = scale * float(x);
    std::vector<uint8_t> mask(D.size(), 1);
    mask[7] = 0;
    std::vector<int16_t> g(D.size() * 2, kUntouched);
    rym::InpaintDistanceGradient_32f16s_C1R(D.data(), 4 * W, g.data(), 4 * W, mask.data(), W, {W, H}, -12);
    // 4096 per unit; 8 units give 32768, whose low 16 bits are -32768.
    const int16_t want = scale == 1.0f ? 4096 : int16_t(-32768);
    for (size_t i = 0; i < D.size(); ++i) {
      EXPECT_EQ(g[2 * i], i == 7 ? kUntouched : want) << i;
      EXPECT_EQ(g[2 * i + 1], i == 7 ? kUntouched : 0) << i;
    }
  }
}

TEST(InpaintKernels, UpdateAroundAFilledPixel) {
  // 5 x 5, values x * 10 + y * 3 (+ 50 at the centre); the flags: only the centre and its
  // right pixel unknown before the fill.
  for (bool abs : {false, true}) {
    Planes p(5, 5, 1);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) p.img[size_t(y) * 5 + x] = uint8_t(x * 10 + y * 3 + (x == 2 && y == 2 ? 50 : 0));
    std::vector<uint8_t> flags(25, 0);
    flags[12] = flags[13] = 255;
    (abs ? rym::InpaintUpdateAbsGradient_8u16s_C1R : rym::InpaintUpdateGradient_8u16s_C1R)(
        p.img.data(), 5, p.grad.data(), 20, flags.data(), 5, p.size(), 2, 2);
    EXPECT_EQ(flags[12], 0);
    const auto I = [&](int x, int y) { return int(p.img[size_t(y) * 5 + x]); };
    const auto two = [&](int a, int b, int c) { return abs ? std::abs(b - a) + std::abs(c - b) : 2 * (c - a); };
    const auto fwd = [&](int b, int c) { return abs ? 2 * std::abs(c - b) : c - b; };
    // The centre: gy two-sided, gx backward (its right pixel is unknown).
    EXPECT_EQ(p.G(2, 2, 0, 1), two(I(2, 1), I(2, 2), I(2, 3)));
    EXPECT_EQ(p.G(2, 2, 0, 0), abs ? 2 * std::abs(I(2, 2) - I(1, 2)) : I(2, 2) - I(1, 2));
    // Neighbours: two-sided where the pixel beyond is known; the right one beyond (4, 2) is
    // known too, so it takes the two-sided value although itself unknown.
    EXPECT_EQ(p.G(2, 1, 0, 1), two(I(2, 0), I(2, 1), I(2, 2)));
    EXPECT_EQ(p.G(2, 3, 0, 1), two(I(2, 2), I(2, 3), I(2, 4)));
    EXPECT_EQ(p.G(1, 2, 0, 0), two(I(0, 2), I(1, 2), I(2, 2)));
    EXPECT_EQ(p.G(3, 2, 0, 0), two(I(2, 2), I(3, 2), I(4, 2)));
    int written = 0;
    for (int16_t v : p.grad) written += v != kUntouched;
    EXPECT_EQ(written, 6);
    // A first-row pixel: its gy is the forward difference once (x, 1) is known.
    Planes q(3, 3, 1);
    for (size_t i = 0; i < 9; ++i) q.img[i] = uint8_t(i * i);
    std::vector<uint8_t> f(9, 0);
    f[1] = 255;
    (abs ? rym::InpaintUpdateAbsGradient_8u16s_C1R : rym::InpaintUpdateGradient_8u16s_C1R)(
        q.img.data(), 3, q.grad.data(), 12, f.data(), 3, q.size(), 0, 1);
    EXPECT_EQ(q.G(1, 0, 0, 1), fwd(q.img[1], q.img[4]));
  }
}

}  // namespace
