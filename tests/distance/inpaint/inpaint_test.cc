// Inpainting operation: checks in their order with nothing written on failure (foreign,
// copied and other-channel specs included), the empty mask, a constant image, and random
// images bit for bit against the plain model of the fill (both methods, one and three
// channels, several radii, masks on the region's edges, a keyed pixel outside the mask, in
// place), on every target, with guard bytes around the images, the spec block and the work
// buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "distance/inpaint/inpaint_model.h"
#include "distance/inpaint/inpaint_support.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using inpainttest::Built;
using inpainttest::FillModel;
using inpainttest::Image;
using rymtest::GuardedImage;

// Inside-only fast-marching distances: positive exactly at the mask pixels.
std::vector<float> MaskDistances(const std::vector<uint8_t>& mask, int W, int H) {
  // The map is float, so its step in bytes is 4 * W while the mask steps W: for W = 9, 36 and 9.
  // Both images have no padding between rows.
  int size = 0;
  EXPECT_EQ(rymiFastMarchingGetBufferSize_8u32f_C1R({W, H}, &size), rymOk);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  std::vector<float> d(size_t(W) * H);
  EXPECT_EQ(rymiFastMarching_8u32f_C1R(mask.data(), W, d.data(), 4 * W, {W, H}, 0.0f, buf.data()), rymOk);
  return d;
}

// Returns the status unchecked, so that one helper serves both the calls that must succeed and
// those that must be refused. C has to match the channel count of the two images and of the spec.
RymResult RunInpaint(int C, const GuardedImage<uint8_t>& src, GuardedImage<uint8_t>& dst, RymInpaintSpec* spec,
              uint8_t* buffer, RymSize32 roi) {
  const auto fn = C == 1 ? rymiInpaint_8u_C1R : rymiInpaint_8u_C3R;
  return fn(src.data(), src.step(), dst.data(), dst.step(), roi, spec, buffer);
}

// A ramp with noise, or (blocky) flat 3x3 blocks of random values, where many gradients are 0.
Image Random(rymtest::Rng& rng, int W, int H, int C, bool blocky = false) {
  Image img{W, H, C, std::vector<uint8_t>(size_t(W) * H * C)};
  // One block more than W / 3 and H / 3 covers the partial blocks at the right and bottom. For W =
  // 31 there are 11 per row, and x = 30 uses index 10, the last.
  std::vector<uint8_t> blocks(size_t(W / 3 + 1) * (H / 3 + 1) * C);
  for (auto& b : blocks) b = uint8_t(rng.Int(0, 255));
  // The ramp wraps at 256 rather than clamping: x = 30, y = 19, k = 2 with noise 40 gives 150 + 95
  // + 40 = 285, stored as 29. The wrap adds sharp steps to the smooth gradient.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int k = 0; k < C; ++k)
        img.at(x, y, k) = blocky ? blocks[(size_t(y / 3) * (W / 3 + 1) + x / 3) * C + k]
                                 : uint8_t((x * (3 + k) + y * 5 + rng.Int(0, 40)) & 255);
  return img;
}

// The model's image has no gaps between rows and the guarded one may have them, hence the copy row
// by row.
GuardedImage<uint8_t> Guarded(const Image& img, int pad) {
  GuardedImage<uint8_t> g(img.W, img.H, img.C, pad);
  for (int y = 0; y < img.H; ++y) std::memcpy(g.row(y), &img.px[size_t(y) * img.W * img.C], g.rowBytes());
  return g;
}

// Rows that each end at an inaccessible page.
GuardedImage<uint8_t> PageGuarded(const Image& img) {
  return rymtest::PageGuardedCopy(img.px.data(), ptrdiff_t(img.W) * img.C, img.W, img.H, img.C);
}

// Drops the row padding, so that a result can be compared with a model image as one vector.
Image Pixels(const GuardedImage<uint8_t>& g) {
  Image img{g.width(), g.height(), g.channels(), {}};
  img.px = g.PixelBytes();
  return img;
}

TEST(Inpaint, ChecksInOrderWriteNothing) {
  const int W = 9, H = 7;
  std::vector<uint8_t> mask(size_t(W) * H, 0);
  // The masked pixel is x = 4, y = 3, which is index 3 * 9 + 4 = 31. With one pixel to fill, the
  // work buffer is needed, and the null buffer case below relies on that.
  mask[3 * W + 4] = 1;
  const std::vector<float> dist = MaskDistances(mask, W, H);
  rymtest::Rng rng(1);
  const Image img = Random(rng, W, H, 3);
  const GuardedImage<uint8_t> src = Guarded(img, 4);
  Built one(mask, dist, W, H, 2.0f, rymInpaintFrontNormal, 1, 0);
  Built three(mask, dist, W, H, 2.0f, rymInpaintIsophote, 3, 5);
  ASSERT_EQ(one.status, rymOk);
  // The eight extra bytes leave room to place the copy at offset 8. Its bytes equal those of the
  // built block, so nothing but the address tells the two apart.
  ASSERT_EQ(three.status, rymOk);
  // A block moved after its Init, and one never built.
  std::vector<uint8_t> moved(three.block.size() + 8), zeroed(three.block.size(), 0);
  std::memcpy(moved.data() + 8, three.block.data(), three.block.size());
  auto* movedSpec = reinterpret_cast<RymInpaintSpec*>(moved.data() + 8);
  auto* zeroSpec = reinterpret_cast<RymInpaintSpec*>(zeroed.data());
  // Several rows break two arguments at once, and the expected status shows which check comes
  // first. A zero width with a zeroed spec gives rymErrBadSize, while the zeroed spec with width W
  // + 1 gives rymErrBadSpec.
  struct Case {
    const char* what;
    bool nullSrc, nullDst;
    RymInpaintSpec* spec;
    RymSize32 roi;
    int srcStep, dstStep;
    bool nullBuffer;
    RymResult expected;
  };
  GuardedImage<uint8_t> dst(W, H, 3, 4);
  // A packed row takes 3 * 9 = 27 bytes, so the step 3 * W - 1 = 26 used below is one byte short.
  const int s = src.step(), d = dst.step();
  // With a step of 1 << 30 the seventh row would start at 6 * 2^30 = 6442450944, far above the
  // int32 maximum of 2147483647. The step alone is long enough for a row, so it passes the step
  // check.
  const Case cases[] = {
      {"null source", true, false, three.spec, {W, H}, s, d, false, rymErrNullPointer},
      {"null destination", false, true, three.spec, {W, H}, s, d, false, rymErrNullPointer},
      {"null spec before size", false, false, nullptr, {0, H}, s, d, false, rymErrNullPointer},
      {"zero width", false, false, zeroSpec, {0, H}, s, d, false, rymErrBadSize},
      {"zero height", false, false, zeroSpec, {W, 0}, s, d, false, rymErrBadSize},
      {"never built", false, false, zeroSpec, {W + 1, H}, s, d, false, rymErrBadSpec},
      {"moved block", false, false, movedSpec, {W, H}, s, d, false, rymErrBadSpec},
      {"one-channel spec", false, false, one.spec, {W + 1, H}, s, d, false, rymErrChannelCount},
      {"other width", false, false, three.spec, {W - 1, H}, s, d, false, rymErrBadSize},
      {"other height", false, false, three.spec, {W, H + 1}, 0, 0, false, rymErrBadSize},
      {"source step", false, false, three.spec, {W, H}, 3 * W - 1, d, false, rymErrBadStep},
      {"destination step", false, false, three.spec, {W, H}, s, 3 * W - 1, false, rymErrBadStep},
      {"destination offsets beyond int32", false, false, three.spec, {W, H}, s, 1 << 30, false, rymErrSizeOverLimit},
      {"null buffer", false, false, three.spec, {W, H}, s, d, true, rymErrNullPointer},
  };
  // This snapshot has two uses: each refused call must leave the spec block as it was, and the
  // method field is restored from it further down.
  const std::vector<uint8_t> before = std::vector<uint8_t>(three.block.data(), three.block.data() + three.block.size());
  const std::vector<uint8_t> dstBefore = dst.PixelBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Called directly, since RunInpaint takes its pointers and steps from the images and could not
    // pass null or a wrong step.
    EXPECT_EQ(rymiInpaint_8u_C3R(c.nullSrc ? nullptr : src.data(), c.srcStep, c.nullDst ? nullptr : dst.data(),
                                 c.dstStep, c.roi, c.spec, c.nullBuffer ? nullptr : three.buffer.data()),
              c.expected);
    EXPECT_EQ(dst.PixelBytes(), dstBefore);
    EXPECT_TRUE(dst.GuardsIntact());
    EXPECT_EQ(std::vector<uint8_t>(three.block.data(), three.block.data() + three.block.size()), before);
  }
  // A method changed after the Init.
  const int32_t bad = 7;
  // The block was built at offset 5, so the field may not be aligned for an int32_t. It is written
  // through a byte pointer with memcpy for that reason.
  uint8_t* methodField = reinterpret_cast<uint8_t*>(three.spec) + offsetof(RymInpaintSpec, method);
  std::memcpy(methodField, &bad, 4);
  EXPECT_EQ(RunInpaint(3, src, dst, three.spec, three.buffer.data(), {W, H}), rymErrBadSpec);
  EXPECT_EQ(dst.PixelBytes(), dstBefore);
  // The four bytes must go back before the last call, which expects rymOk and would otherwise meet
  // the method value 7.
  std::memcpy(methodField, &before[offsetof(RymInpaintSpec, method)], 4);
  // The three-channel spec serves its own form.
  EXPECT_EQ(RunInpaint(3, src, dst, three.spec, three.buffer.data(), {W, H}), rymOk);
}

TEST(Inpaint, EmptyMaskCopies) {
  const int W = 6, H = 4;
  const std::vector<uint8_t> mask(size_t(W) * H, 0);
  // No distance is positive and no mask pixel is set, so no pixel is keyed and the spec must
  // report a keyCount of 0.
  const std::vector<float> dist(size_t(W) * H, 0.0f);
  rymtest::Rng rng(2);
  for (int C : {1, 3}) {
    const Image img = Random(rng, W, H, C);
    Built b(mask, dist, W, H, 1.0f, rymInpaintIsophote, C, 3);
    ASSERT_EQ(b.status, rymOk);
    // Header copies the fields out, because the block starts at offset 3 and reading through the
    // pointer would be a misaligned access.
    ASSERT_EQ(inpainttest::Header(b.spec).keyCount, 0);
    const GuardedImage<uint8_t> src = Guarded(img, 3);
    GuardedImage<uint8_t> dst(W, H, C, 5);
    // A null work buffer is accepted here because there is nothing to fill.
    // ChecksInOrderWriteNothing expects rymErrNullPointer for the same argument when a pixel is
    // masked.
    EXPECT_EQ(RunInpaint(C, src, dst, b.spec, nullptr, {W, H}), rymOk);
    EXPECT_EQ(dst.PixelBytes(), img.px);
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST(Inpaint, MaskedPixelInConstantImage) {
  const int W = 7, H = 7;
  std::vector<uint8_t> mask(size_t(W) * H, 0);
  mask[3 * W + 3] = 255;
  const std::vector<float> dist = MaskDistances(mask, W, H);
  for (int method : {rymInpaintFrontNormal, rymInpaintIsophote}) {
    Image img{W, H, 1, std::vector<uint8_t>(size_t(W) * H, 77)};
    // The value under the mask differs from its surroundings. A result of 77 shows that the old
    // value 3 took no part in the fill, since mixing it in would pull the result down.
    img.at(3, 3, 0) = 3;
    Built b(mask, dist, W, H, 1.0f, method, 1, 0);
    ASSERT_EQ(b.status, rymOk);
    const GuardedImage<uint8_t> src = Guarded(img, 2);
    GuardedImage<uint8_t> dst(W, H, 1, 2);
    ASSERT_EQ(RunInpaint(1, src, dst, b.spec, b.buffer.data(), {W, H}), rymOk);
    EXPECT_EQ(dst.at(3, 3), 77) << method;
  }
}

TEST(Inpaint, ModelOnEveryTarget) {
  struct Case {
    int W, H, C, method;
    float radius;
  };
  const Case cases[] = {
      {24, 17, 1, rymInpaintFrontNormal, 1.0f}, {24, 17, 1, rymInpaintIsophote, 1.5f},
      {31, 20, 3, rymInpaintFrontNormal, 2.5f}, {31, 20, 3, rymInpaintIsophote, 2.5f},
      {40, 33, 1, rymInpaintFrontNormal, 5.0f}, {40, 33, 3, rymInpaintIsophote, 5.0f},
      {9, 1, 1, rymInpaintFrontNormal, 1.5f},   {1, 9, 3, rymInpaintIsophote, 2.5f},
  };
  // One generator runs through all the cases, so adding or reordering a case changes the images
  // and masks of those after it.
  rymtest::Rng rng(207);
  int caseNo = 0;
  for (const Case& c : cases) {
    ++caseNo;
    const Image img = Random(rng, c.W, c.H, c.C, caseNo % 2 == 0);
    // Strokes, with pixels on the region's corners and edges.
    std::vector<uint8_t> mask(size_t(c.W) * c.H, 0);
    // Each stroke is a walk of eight pixels that moves at most one pixel per axis and is clamped
    // to the region. Strokes may cross, so at most 40 pixels are set here, plus the two corners
    // below.
    for (int s = 0; s < 5; ++s) {
      int x = int(rng.Int(0, c.W - 1)), y = int(rng.Int(0, c.H - 1));
      for (int step = 0; step < 8; ++step) {
        mask[size_t(y) * c.W + x] = uint8_t(rng.Int(1, 255));
        x = std::min(c.W - 1, std::max(0, x + int(rng.Int(-1, 1))));
        y = std::min(c.H - 1, std::max(0, y + int(rng.Int(-1, 1))));
      }
    }
    mask[0] = 1;
    mask[mask.size() - 1] = 1;
    // The distances must be computed after the two corners are set, or those pixels would be
    // masked but have no positive distance.
    std::vector<float> dist = MaskDistances(mask, c.W, c.H);
    // One keyed pixel outside the mask, near an edge (every fourth case).
    if (caseNo % 4 == 1) {
      // Cases 1 and 5 come here, with 408 and 1320 pixels and at most 42 of them masked, so an
      // unmasked pixel is always found. The first one in row order gets the distance 0.5.
      for (size_t i = 0; i < mask.size(); ++i)
        if (!mask[i]) {
          dist[i] = 0.5f;
          break;
        }
    }
    const Image want = FillModel(img, mask, dist, c.radius, c.method == rymInpaintIsophote).result();
    rymtest::ForEachTarget([&](const std::string& target) {
      SCOPED_TRACE(target + " case " + std::to_string(caseNo));
      // Offsets run from 7 to 56 over the eight cases. The spec is built inside the loop over
      // targets, so Init is exercised on each of them as well.
      Built b(mask, dist, c.W, c.H, c.radius, c.method, c.C, size_t(caseNo * 7) % 64);
      ASSERT_EQ(b.status, rymOk);
      const GuardedImage<uint8_t> src = PageGuarded(img);
      GuardedImage<uint8_t> dst(c.W, c.H, c.C, rymtest::Guard::kPageAfterEachRow);
      // Twice: a spec serves any number of calls.
      for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(RunInpaint(c.C, src, dst, b.spec, b.buffer.data(), {c.W, c.H}), rymOk);
        // A failed ASSERT leaves just this lambda, so the remaining targets and cases still run.
        ASSERT_EQ(Pixels(dst).px, want.px) << "call " << call;
      }
      // In place: the same result.
      GuardedImage<uint8_t> same = PageGuarded(img);
      const auto fn = c.C == 1 ? rymiInpaint_8u_C1R : rymiInpaint_8u_C3R;
      ASSERT_EQ(fn(same.data(), same.step(), same.data(), same.step(), {c.W, c.H}, b.spec, b.buffer.data()), rymOk);
      ASSERT_EQ(Pixels(same).px, want.px);
      EXPECT_TRUE(dst.GuardsIntact());
      EXPECT_TRUE(same.GuardsIntact());
      EXPECT_TRUE(b.block.GuardsIntact());
      EXPECT_TRUE(b.buffer.GuardsIntact());
    });
  }
}

}  // namespace
