// Integral images, window deviations and the plain 32f Haar stage under random sizes, steps
// and constants: the 32s integral and tilted planes against brute-force window sums, the
// padding between rows kept, steps one short refused with nothing written, and the Haar
// stage's mask the same on two dispatch targets the input picks. Every buffer is exactly as
// large as its arguments say.
#include <cstdint>
#include <cstring>
#include <vector>

#include "detection/integral_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

int32_t At32(const Exact& b, int64_t step, int64_t r, int64_t c) {
  int32_t v;
  std::memcpy(&v, b.data() + r * step + c * 4, 4);
  return v;
}

void PlainAndTilted(Input& in) {
  const int W = int(in.Int(1, 70)), H = int(in.Int(1, 30));
  const int srcStep = W + int(in.Int(0, 7));
  const int dstStep = 4 * (W + 2 + int(in.Int(0, 3)));
  const int32_t val = int32_t(in.Bits32()), valSqr = int32_t(0u - uint32_t(val));
  rymtest::Rng rng(in.Bits32());
  Exact src(size_t(H - 1) * srcStep + W);
  std::vector<uint8_t> px(size_t(W) * H);
  const int top = int(in.Int(0, 255));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px[size_t(y) * W + x] = src.data()[size_t(y) * srcStep + x] = uint8_t(rng.Int(0, top));

  // Plain: (W + 1) x (H + 1); one short step is refused and writes nothing.
  const size_t plainBytes = size_t(H) * dstStep + size_t(W + 1) * 4;
  Exact plain(plainBytes), sqr(plainBytes);
  const std::vector<uint8_t> before = plain.Bytes();
  const bool shortStep = in.OneIn(8);
  const RymResult r = rymiSqrIntegral_8u32s_C1R(src.data(), srcStep, reinterpret_cast<int32_t*>(plain.data()),
                                                shortStep ? 4 * W + 3 : dstStep,
                                                reinterpret_cast<int32_t*>(sqr.data()), dstStep, {W, H}, val, valSqr);
  if (shortStep) {
    RYM_FUZZ_CHECK(r == rymErrBadStep && plain.Bytes() == before, "%dx%d: short step gave %d", W, H, int(r));
    return;
  }
  RYM_FUZZ_CHECK(r == rymOk, "%dx%d: status %d", W, H, int(r));
  for (int y = 0; y <= H; ++y)
    for (int x = 0; x <= W; ++x) {
      const uint32_t s = uint32_t(val) + uint32_t(rymtest::RectSum(px, W, 0, 0, x, y, false));
      const uint32_t q = uint32_t(valSqr) + uint32_t(rymtest::RectSum(px, W, 0, 0, x, y, true));
      RYM_FUZZ_CHECK(uint32_t(At32(plain, dstStep, y, x)) == s && uint32_t(At32(sqr, dstStep, y, x)) == q,
                     "%dx%d: plain (%d, %d)", W, H, y, x);
    }
  for (int y = 0; y < H; ++y)
    for (int b = 4 * (W + 1); b < dstStep; ++b)
      RYM_FUZZ_CHECK(plain.data()[size_t(y) * dstStep + b] == 0xA5, "%dx%d: padding of row %d written", W, H, y);

  // Tilted: (W + 2) x (H + 2); every rotated window from brute force.
  const size_t tiltBytes = size_t(H + 1) * dstStep + size_t(W + 2) * 4;
  Exact tilt(tiltBytes);
  RYM_FUZZ_CHECK(rymiTiltedIntegral_8u32s_C1R(src.data(), srcStep, reinterpret_cast<int32_t*>(tilt.data()), dstStep,
                                              {W, H}, val) == rymOk,
                 "%dx%d: tilted status", W, H);
  for (int n = 0; n < 40; ++n) {
    const int r0 = int(rng.Int(0, H)), c0 = int(rng.Int(1, W + 1));
    const int w = int(rng.Int(1, 4)), h = int(rng.Int(1, 4));
    if (c0 + w > W + 1 || c0 - h < 0 || r0 + w + h > H + 1) continue;
    const uint32_t sum = uint32_t(At32(tilt, dstStep, r0, c0)) - uint32_t(At32(tilt, dstStep, r0 + h, c0 - h)) -
                         uint32_t(At32(tilt, dstStep, r0 + w, c0 + w)) +
                         uint32_t(At32(tilt, dstStep, r0 + w + h, c0 + w - h));
    RYM_FUZZ_CHECK(int64_t(int32_t(sum)) == rymtest::RotatedWindowSum(px, W, H, r0, c0, w, h, false),
                   "%dx%d: rotated window (%d, %d) %d x %d", W, H, r0, c0, w, h);
  }

  // Window deviations over the plain images: exact zero for one-pixel windows, nothing past
  // the result rows.
  const int ow = W, oh = H;
  const size_t outBytes = size_t(oh - 1) * 4 * ow + size_t(ow) * 4;
  Exact out(outBytes);
  RYM_FUZZ_CHECK(rymiRectStdDev_32s_C1RSfs(reinterpret_cast<const int32_t*>(plain.data()), dstStep,
                                           reinterpret_cast<const int32_t*>(sqr.data()), dstStep,
                                           reinterpret_cast<int32_t*>(out.data()), 4 * ow, {ow, oh}, {0, 0, 1, 1},
                                           int(in.Int(-40, 40))) == rymOk,
                 "%dx%d: deviation status", W, H);
  for (size_t i = 0; i < outBytes; i += 4) RYM_FUZZ_CHECK(At32(out, 0, 0, int64_t(i / 4)) == 0, "deviation not 0");
}

void HaarOnTwoTargets(Input& in) {
  const int W = int(in.Int(1, 60)), H = int(in.Int(1, 12));
  const int cols = W + 10, rows = H + 10;
  rymtest::Rng rng(in.Bits32());
  std::vector<float> img(size_t(cols) * rows), norm(size_t(W) * H);
  for (float& v : img) v = float(rng.Int(-5000, 5000));
  for (float& v : norm) v = float(rng.Int(-2, 9));
  const int n = int(in.Int(1, 6));
  std::vector<int32_t> num;
  std::vector<RymRect32> rects;
  std::vector<float> w, t, v1, v2;
  for (int c = 0; c < n; ++c) {
    const int cnt = in.OneIn(8) ? 17 : int(in.Int(1, 4));
    num.push_back(cnt);
    for (int r = 0; r < cnt; ++r) {
      rects.push_back({int(rng.Int(0, 4)), int(rng.Int(0, 4)), int(rng.Int(1, 5)), int(rng.Int(1, 5))});
      w.push_back(float(rng.Int(-4, 4)) * 0.25f);
    }
    t.push_back(float(rng.Int(-100, 100))), v1.push_back(float(rng.Int(-2, 2))), v2.push_back(float(rng.Int(-2, 2)));
  }
  int32_t bytes = 0;
  RYM_FUZZ_CHECK(rymiHaarClassifierGetSize(rymElem32f, {W, H}, num.data(), n, &bytes) == rymOk, "size query");
  Exact block(size_t(bytes), size_t(in.Int(0, 15)));
  auto* spec = reinterpret_cast<RymHaarClassifierSpec*>(block.data());
  RYM_FUZZ_CHECK(rymiHaarClassifierInit_32f(spec, rects.data(), w.data(), t.data(), v1.data(), v2.data(), num.data(),
                                            n) == rymOk,
                 "init");
  Exact mask(size_t(H - 1) * W + W), again(size_t(H - 1) * W + W);
  for (size_t i = 0; i < mask.size(); ++i) mask.data()[i] = again.data()[i] = uint8_t(rng.Int(0, 3) ? 255 : 0);
  const float stageThreshold = float(rng.Int(-3, 3));
  const int32_t estimate = int32_t(in.Int(-1, W * H));
  int count[2] = {};
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, mask.data(), again.data(), [&](uint8_t* m) {
    int* c = &count[m == mask.data() ? 0 : 1];
    *c = estimate;
    return rymiApplyHaarClassifier_32f_C1R(img.data(), cols * 4, norm.data(), W * 4, m, W, {W, H}, c,
                                           stageThreshold, spec);
  });
  RYM_FUZZ_CHECK(runs.first == rymOk && runs.second == rymOk, "haar status");
  RYM_FUZZ_CHECK(count[0] == count[1] && rymfuzz::FirstDifference(mask.data(), again.data(), mask.size()) < 0,
                 "haar %dx%d: %s and %s differ", W, H, runs.target, runs.otherTarget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(2))
    PlainAndTilted(in);
  else
    HaarOnTwoTargets(in);
  return 0;
}
