// The FAST-N detector under random circles, arc lengths, thresholds, modes, images and cut
// regions: corner classes, scores and counts against the tests' plain reference (orientation
// bins within the reference's tolerance), the source allocated exactly as far as the image
// reaches, corner and score images and work buffers exactly as large as the arguments say,
// the padding between output rows kept, and the same bits on two dispatch targets the input
// picks.
#include <cstdint>
#include <cstring>
#include <vector>

#include "features/corners/fastn_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using fastnref::Image;
using fastnref::Params;
using rymfuzz::Exact;
using rymfuzz::Input;

struct Circle {
  int radius, arc;
};
constexpr Circle kCircles[] = {{1, 5}, {1, 8}, {2, 7}, {2, 12}, {3, 9}, {3, 12}, {3, 16},
                               {5, 15}, {5, 28}, {7, 21}, {9, 27}, {9, 52}};
constexpr uint32_t kModes[] = {0x4, 0x5, 0x24, 0x25, 0x26, 0x27};

struct Run {
  RymResult status;
  int count;
  std::vector<uint8_t> corner, score;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // The 16-point circle with arc 9 (the vector path) half the time.
  const Circle c = in.OneIn(2) ? Circle{3, 9} : kCircles[in.Int(0, int64_t(std::size(kCircles)) - 1)];
  const uint32_t mode = kModes[in.Int(0, int64_t(std::size(kModes)) - 1)];
  const Params p{c.radius, c.arc, int(in.Int(0, 254)), mode, mode & 1 ? int(in.Int(1, 64)) : 0};
  const int W = int(in.Int(1, in.OneIn(4) ? 400 : 60)), H = int(in.Int(1, 40));

  // Flat blocks of random levels with noise of a chosen strength.
  rymtest::Rng rng(in.Bits32());
  const int noise = int(in.Pick<int>({0, 3, 12, 60, 255}));
  Image img{W, H, std::vector<uint8_t>(size_t(W) * H)};
  int level[64];
  for (int& l : level) l = int(rng.Int(0, 255));
  const int bw = int(in.Int(1, 9)), bh = int(in.Int(1, 9));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int v = level[((y / bh) * 7 + (x / bw) * 3) % 64] + int(rng.Int(-noise, noise));
      img.px[size_t(y) * W + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  // A cut region inside the image.
  const int x0 = int(in.Int(0, W - 1)), y0 = int(in.Int(0, H - 1));
  const int w = int(in.Int(1, W - x0)), h = int(in.Int(1, H - y0));
  const bool withScore = (mode & rymFastNScore) != 0;

  int specSize = 0;
  const float threshold = float(p.t) + (in.OneIn(2) ? 0.5f : 0.0f);
  RYM_FUZZ_CHECK(rymiFastNGetSize(RymSize32{W, H}, p.radius, p.arc, p.bins, p.mode, rymElem8u, 1, &specSize) == rymOk,
                 "FastNGetSize refused r%d N%d mode 0x%X", p.radius, p.arc, p.mode);
  Exact spec(size_t(specSize), size_t(in.Int(0, 15)));
  RYM_FUZZ_CHECK(rymiFastNInit(RymSize32{W, H}, p.radius, p.arc, p.bins, p.mode, threshold, rymElem8u, 1,
                               spec.data()) == rymOk,
                 "FastNInit refused r%d N%d mode 0x%X", p.radius, p.arc, p.mode);
  int bufSize = 0;
  RYM_FUZZ_CHECK(rymiFastNGetBufferSize(spec.data(), RymSize32{w, h}, &bufSize) == rymOk, "FastNGetBufferSize refused");
  Exact buffer(size_t(bufSize), size_t(in.Int(0, 15)));

  const int srcStep = W + int(in.Int(0, 9)), outStep = w + int(in.Int(0, 9));
  Exact src(size_t(H - 1) * size_t(srcStep) + size_t(W), size_t(in.Int(0, 15)));
  for (int y = 0; y < H; ++y) std::memcpy(src.data() + size_t(y) * srcStep, &img.px[size_t(y) * W], size_t(W));
  const size_t outBytes = size_t(h - 1) * size_t(outStep) + size_t(w);
  const RymPoint32 offset{x0, y0};
  const uint8_t* pSrc = src.data();  // the whole image; the offset places the region

  const auto call = [&](const char** target) {
    Exact corner(outBytes, size_t(in.Int(0, 15)), 0x33), score(outBytes, size_t(in.Int(0, 15)), 0x44);
    rymfuzz::TargetScope scope(in);
    *target = scope.Name();
    Run r{rymOk, -1, {}, {}};
    r.status = rymiFastN_8u_C1R(pSrc, srcStep, corner.data(), outStep, withScore ? score.data() : nullptr, outStep,
                                &r.count, offset, RymSize32{w, h}, spec.data(), buffer.data());
    r.corner = corner.Bytes();
    r.score = score.Bytes();
    return r;
  };
  const char *target, *otherTarget;
  const Run a = call(&target), b = call(&otherTarget);
  RYM_FUZZ_CHECK(a.status == rymOk && b.status == rymOk, "r%d N%d mode 0x%X on %s / %s: status %d / %d", p.radius,
                 p.arc, p.mode, target, otherTarget, int(a.status), int(b.status));
  RYM_FUZZ_CHECK(a.count == b.count && a.corner == b.corner && a.score == b.score,
                 "r%d N%d mode 0x%X t %d: %s and %s differ (%dx%d, region %dx%d at %d,%d)", p.radius, p.arc, p.mode,
                 p.t, target, otherTarget, W, H, w, h, x0, y0);

  // The reference reads the threshold as the largest integer difference it lets through.
  Params ref = p;
  ref.t = int(threshold);
  const fastnref::Output want = fastnref::Detect(img, ref, x0, y0, w, h);
  RYM_FUZZ_CHECK(a.count == want.count, "r%d N%d mode 0x%X t %g on %s: %d corners, the reference %d", p.radius, p.arc,
                 p.mode, double(threshold), target, a.count, want.count);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const size_t k = size_t(j) * w + i, at = size_t(j) * outStep + i;
      const uint8_t got = a.corner[at];
      bool ok = (got & 0xC0) == want.corner[k];
      if (ok && want.corner[k] && (mode & rymFastNOrientation)) ok = fastnref::BinFits(want.angle[k], p.bins, got & 63);
      if (ok && !(mode & rymFastNOrientation)) ok = (got & 63) == 0;
      if (ok) ok = withScore ? a.score[at] == want.score[k] : a.score[at] == 0x44;
      RYM_FUZZ_CHECK(ok, "r%d N%d mode 0x%X t %g on %s: (%d,%d) corner 0x%02X score %d, the reference 0x%02X / %d",
                     p.radius, p.arc, p.mode, double(threshold), target, x0 + i, y0 + j, got, a.score[at],
                     want.corner[k], want.score[k]);
    }
    if (j + 1 < h)
      for (int i = w; i < outStep; ++i)
        RYM_FUZZ_CHECK(a.corner[size_t(j) * outStep + i] == 0x33 && a.score[size_t(j) * outStep + i] == 0x44,
                       "r%d N%d on %s: the padding after row %d changed", p.radius, p.arc, target, j);
  }
  return 0;
}
