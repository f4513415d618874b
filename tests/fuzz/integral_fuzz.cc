// Integral images, window deviations and the plain 32f Haar stage under random sizes, steps
// and constants: every integral and tilted plane against brute-force window sums, every window
// deviation against the model of its arithmetic, the padding between rows kept, steps one
// short refused with nothing written, and the Haar stage's mask the same on two dispatch
// targets the input picks. Every buffer is exactly as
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

// Row r is scaled by the step in bytes, column c by the 4 bytes of an element. The copy through
// memcpy reads the value from raw bytes without an aliasing problem.
int32_t At32(const Exact& b, int64_t step, int64_t r, int64_t c) {
  int32_t v;
  std::memcpy(&v, b.data() + r * step + c * 4, 4);
  return v;
}

// Runs the 32-bit integer integrals with wrapping start constants, then feeds the two plain planes
// to the deviation call at the end. That last part relies on the planes having passed their
// checks.
void PlainAndTilted(Input& in) {
  const int W = int(in.Int(1, 70)), H = int(in.Int(1, 30));
  const int srcStep = W + int(in.Int(0, 7));
  // Wide enough for the W + 2 columns of the tilted plane, and used for the plain planes too.
  // Their rows are one element shorter, so at least 4 bytes of padding follow each: for W = 10 the
  // step is at least 48 and a plain row takes 44.
  const int dstStep = 4 * (W + 2 + int(in.Int(0, 3)));
  // Any 32-bit pattern may be the start constant. The negation is done unsigned, as negating the
  // smallest int32_t would overflow.
  const int32_t val = int32_t(in.Bits32()), valSqr = int32_t(0u - uint32_t(val));
  rymtest::Rng rng(in.Bits32());
  Exact src(size_t(H - 1) * srcStep + W);
  std::vector<uint8_t> px(size_t(W) * H);
  // Caps the brightness, so that dark and even all-black images (top = 0) occur as well as
  // full-range ones.
  const int top = int(in.Int(0, 255));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px[size_t(y) * W + x] = src.data()[size_t(y) * srcStep + x] = uint8_t(rng.Int(0, top));

  // Plain: (W + 1) x (H + 1); one short step is refused and writes nothing.
  const size_t plainBytes = size_t(H) * dstStep + size_t(W + 1) * 4;
  Exact plain(plainBytes), sqr(plainBytes);
  const std::vector<uint8_t> before = plain.Bytes();
  // The short step is 4 * W + 3, one byte less than a row of W + 1 elements needs: 43 instead of
  // 44 for W = 10. Only the first plane gets it; the squares keep a legal step.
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
      // Sums are compared modulo 2^32 because the start constant can push them past the int32_t
      // range: 2147483647 plus a pixel sum of 1 reads back as -2147483648. At x = 0 or y = 0 the
      // rectangle is empty and the element is the constant alone.
      const uint32_t s = uint32_t(val) + uint32_t(rymtest::RectSum(px, W, 0, 0, x, y, false));
      const uint32_t q = uint32_t(valSqr) + uint32_t(rymtest::RectSum(px, W, 0, 0, x, y, true));
      RYM_FUZZ_CHECK(uint32_t(At32(plain, dstStep, y, x)) == s && uint32_t(At32(sqr, dstStep, y, x)) == q,
                     "%dx%d: plain (%d, %d)", W, H, y, x);
    }
  // Stops before row H, the last of the H + 1 plane rows, which has no padding. The test counts on
  // 0xA5 being what the untouched block holds, so plain must not be filled by hand before the
  // call.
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
    // The window's corners span columns c0 - h to c0 + w and rows r0 to r0 + w + h, which must
    // stay within the last column W + 1 and last row H + 1. For W = 10, c0 = 9 with w = 3 reaches
    // column 12 and is skipped.
    if (c0 + w > W + 1 || c0 - h < 0 || r0 + w + h > H + 1) continue;
    // Top corner minus left minus right plus bottom. The start constant enters twice with each
    // sign and drops out, and unsigned arithmetic lets the single elements wrap. The window sum
    // itself is small, at most 2 * 4 * 4 pixels of 255, so the cast to int32_t gives it exactly.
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
  // A one-pixel window has no spread: for a pixel of 7, 1 * 49 - 7 * 7 = 0. The result is 0
  // whatever the scale factor, so it can be drawn freely, and the start constants cancel in the
  // corner differences.
  RYM_FUZZ_CHECK(rymiRectStdDev_32s_C1RSfs(reinterpret_cast<const int32_t*>(plain.data()), dstStep,
                                           reinterpret_cast<const int32_t*>(sqr.data()), dstStep,
                                           reinterpret_cast<int32_t*>(out.data()), 4 * ow, {ow, oh}, {0, 0, 1, 1},
                                           int(in.Int(-40, 40))) == rymOk,
                 "%dx%d: deviation status", W, H);
  // Rows are packed here, so the output is read as one flat run of elements with row 0 and step 0.
  for (size_t i = 0; i < outBytes; i += 4) RYM_FUZZ_CHECK(At32(out, 0, 0, int64_t(i / 4)) == 0, "deviation not 0");
}

// The counterpart of At32 for a plane of any element type: step stays in bytes, while c is scaled
// by the size of V.
template <typename V>
V At(const Exact& b, int64_t step, int64_t r, int64_t c) {
  V v;
  std::memcpy(&v, b.data() + r * step + c * int64_t(sizeof(V)), sizeof v);
  return v;
}

// The float, 64-bit-square and 32f-source forms and their tilted kin over one small image, each
// against brute-force window sums (small enough that every sum is exact in each type), and
// every window deviation against the tests' model of its arithmetic on exact sums.
void OtherForms(Input& in) {
  const int W = int(in.Int(1, 40)), H = int(in.Int(1, 24));
  const int srcStep = W + int(in.Int(0, 7)), fStep = 4 * (W + int(in.Int(0, 3)));
  rymtest::Rng rng(in.Bits32());
  Exact src(size_t(H - 1) * srcStep + W), fsrc(size_t(H - 1) * fStep + 4 * size_t(W));
  std::vector<uint8_t> px(size_t(W) * H);
  const int top = int(in.Int(0, 255));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = uint8_t(rng.Int(0, top));
      px[size_t(y) * W + x] = src.data()[size_t(y) * srcStep + x] = v;
      // The float source carries the same pixels as the byte source, so one set of reference sums
      // serves both.
      const float f = v;
      std::memcpy(fsrc.data() + size_t(y) * fStep + 4 * size_t(x), &f, 4);
    }
  // Small whole constants keep the float planes exact: the largest pixel sum is 40 * 24 * 255 =
  // 244800, well below 2^24. Squares can reach 40 * 24 * 65025 = 62424000, beyond that bound, and
  // are checked only in double or integer planes. ival may be any bit pattern, as integer sums
  // wrap.
  const float fval = float(in.Int(-3, 3));
  const int32_t ival = int32_t(in.Bits32());
  const double qval = double(in.Int(-3, 3));
  const RymSize32 roi{W, H};

  // Upright planes, (W + 1) x (H + 1).
  const int ps = 4 * (W + 1 + int(in.Int(0, 3))), qs = 8 * (W + 1 + int(in.Int(0, 3)));
  const size_t pBytes = size_t(H) * ps + 4 * size_t(W + 1), qBytes = size_t(H) * qs + 8 * size_t(W + 1);
  Exact f(pBytes), q(qBytes), i(pBytes), q2(qBytes), f1(pBytes), i1(pBytes), ff(pBytes);
  auto F = [](Exact& b) { return reinterpret_cast<float*>(b.data()); };
  auto I = [](Exact& b) { return reinterpret_cast<int32_t*>(b.data()); };
  auto D = [](Exact& b) { return reinterpret_cast<double*>(b.data()); };
  RYM_FUZZ_CHECK(rymiSqrIntegral_8u32f64f_C1R(src.data(), srcStep, F(f), ps, D(q), qs, roi, fval, qval) == rymOk &&
                     rymiSqrIntegral_8u32s64f_C1R(src.data(), srcStep, I(i), ps, D(q2), qs, roi, ival, qval) == rymOk &&
                     rymiIntegral_8u32f_C1R(src.data(), srcStep, F(f1), ps, roi, fval) == rymOk &&
                     rymiIntegral_8u32s_C1R(src.data(), srcStep, I(i1), ps, roi, ival) == rymOk &&
                     rymiIntegral_32f_C1R(reinterpret_cast<const float*>(fsrc.data()), fStep, F(ff), ps, roi) == rymOk,
                 "%dx%d: an upright integral refused", W, H);
  for (int y = 0; y <= H; ++y)
    for (int x = 0; x <= W; ++x) {
      const int64_t s = rymtest::RectSum(px, W, 0, 0, x, y, false), sq = rymtest::RectSum(px, W, 0, 0, x, y, true);
      const int32_t is = int32_t(uint32_t(ival) + uint32_t(s));
      // Exact equality is meant, with no tolerance. The plane ff is compared without fval because
      // the 32f-source call takes no start constant.
      RYM_FUZZ_CHECK(At<float>(f, ps, y, x) == fval + float(s) && At<float>(f1, ps, y, x) == fval + float(s) &&
                         At<float>(ff, ps, y, x) == float(s) && At<double>(q, qs, y, x) == qval + double(sq) &&
                         At<double>(q2, qs, y, x) == qval + double(sq) && At<int32_t>(i, ps, y, x) == is &&
                         At<int32_t>(i1, ps, y, x) == is,
                     "%dx%d: upright plane element (%d, %d)", W, H, y, x);
    }

  // Upright window deviations: output pixel (j, i) covers rows i + y .. and columns j + x ...
  const int wx = int(in.Int(0, 2)), wy = int(in.Int(0, 2)), ww = int(in.Int(1, 4)), wh = int(in.Int(1, 4));
  // Counts the positions at which the window still fits: W = 10, wx = 2, ww = 4 gives 5, with
  // windows starting at columns 2 to 6 and the last covering 6 to 9. A count below 1 skips the
  // deviation checks.
  const int ow = W - wx - ww + 1, oh = H - wy - wh + 1;
  if (ow >= 1 && oh >= 1) {
    const int os = 4 * (ow + int(in.Int(0, 2)));
    // The float planes write a and the integer planes write b; both must equal one model value, so
    // the two forms are also held to each other.
    Exact a(size_t(oh - 1) * os + 4 * size_t(ow)), b(a.size());
    const RymRect32 r{wx, wy, ww, wh};
    RYM_FUZZ_CHECK(rymiRectStdDev_32f_C1R(F(f), ps, D(q), qs, F(a), os, {ow, oh}, r) == rymOk &&
                       rymiRectStdDev_32s32f_C1R(I(i), ps, D(q2), qs, F(b), os, {ow, oh}, r) == rymOk,
                   "%dx%d: deviation refused", W, H);
    const int64_t n = int64_t(ww) * wh;
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        const int64_t S = rymtest::RectSum(px, W, x + wx, y + wy, ww, wh, false);
        const int64_t Q = rymtest::RectSum(px, W, x + wx, y + wy, ww, wh, true);
        const float want = rymtest::StdDevModel32f(S, Q, n);
        // Compares bits, which is stricter than ==: a negative zero in place of zero would fail.
        RYM_FUZZ_CHECK(std::memcmp(&want, a.data() + size_t(y) * os + 4 * size_t(x), 4) == 0 &&
                           std::memcmp(&want, b.data() + size_t(y) * os + 4 * size_t(x), 4) == 0,
                       "%dx%d window %d,%d %dx%d: deviation (%d, %d)", W, H, wx, wy, ww, wh, y, x);
      }
  }

  // Tilted planes, (W + 2) x (H + 2), with room to the right so that every window's columns
  // pass the step test.
  const int pad = 16, ts = 4 * (W + 2 + pad), tq = 8 * (W + 2 + pad);
  // Whole rows are allocated, the last one with its room to the right as well, unlike the upright
  // planes.
  Exact tf(size_t(H + 2) * ts), tfq(size_t(H + 2) * tq), tf1(size_t(H + 2) * ts), ti(size_t(H + 2) * ts),
      tiq(size_t(H + 2) * tq), tj(size_t(H + 2) * ts), tj2(size_t(H + 2) * ts);
  RYM_FUZZ_CHECK(
      rymiTiltedSqrIntegral_8u32f64f_C1R(src.data(), srcStep, F(tf), ts, D(tfq), tq, roi, fval, qval) == rymOk &&
          rymiTiltedIntegral_8u32f_C1R(src.data(), srcStep, F(tf1), ts, roi, fval) == rymOk &&
          rymiTiltedSqrIntegral_8u32s64f_C1R(src.data(), srcStep, I(ti), ts, D(tiq), tq, roi, ival, qval) == rymOk &&
          rymiTiltedSqrIntegral_8u32s_C1R(src.data(), srcStep, I(tj), ts, I(tj2), ts, roi, 0, 0) == rymOk,
      "%dx%d: a tilted integral refused", W, H);
  for (int k = 0; k < 40; ++k) {
    const int r0 = int(rng.Int(0, H)), c0 = int(rng.Int(1, W + 1));
    const int w = int(rng.Int(1, 4)), h = int(rng.Int(1, 4));
    if (c0 + w > W + 1 || c0 - h < 0 || r0 + w + h > H + 1) continue;
    // Generic over the reader: the float and double planes are combined in double, the integer
    // planes in uint32_t, where wrapping cancels before the cast back to int32_t.
    auto window = [&](auto at) {
      return at(r0, c0) - at(r0 + h, c0 - h) - at(r0 + w, c0 + w) + at(r0 + w + h, c0 + w - h);
    };
    const int64_t S = rymtest::RotatedWindowSum(px, W, H, r0, c0, w, h, false);
    const int64_t Q = rymtest::RotatedWindowSum(px, W, H, r0, c0, w, h, true);
    auto fAt = [&](Exact& b) { return [&](int64_t r, int64_t c) { return double(At<float>(b, ts, r, c)); }; };
    auto dAt = [&](Exact& b) { return [&](int64_t r, int64_t c) { return At<double>(b, tq, r, c); }; };
    auto iAt = [&](Exact& b) { return [&](int64_t r, int64_t c) { return uint32_t(At<int32_t>(b, ts, r, c)); }; };
    // The casts lose nothing: at most 32 pixels lie in a window, so the sum of squares is at most
    // 32 * 65025 = 2080800.
    RYM_FUZZ_CHECK(window(fAt(tf)) == double(S) && window(fAt(tf1)) == double(S) && window(dAt(tfq)) == double(Q) &&
                       int32_t(window(iAt(ti))) == S && window(dAt(tiq)) == double(Q) &&
                       int32_t(window(iAt(tj))) == S && int32_t(window(iAt(tj2))) == Q,
                   "%dx%d: rotated window (%d, %d) %d x %d", W, H, r0, c0, w, h);
  }

  // Tilted window deviations; the pointer sits at plane column c0 so that the left corner of
  // output pixel (0, 0) is column 0.
  const int c0 = wh + wy - wx > 0 ? wh + wy - wx : 0;
  // Chosen so that the last output pixel's right corner falls on column W + 1 and its bottom
  // corner on row H + 1. For W = 10, c0 = 4, wx = 0, wy = 1, ww = 2 this gives tw = 7, and the
  // right corner ends at 4 - 1 + 2 + 6 = 11.
  const int tw = W + 2 - (c0 + wx - wy + ww), th = H + 2 - (wx + wy + ww + wh);
  if (tw >= 1 && th >= 1 && wx + wy + ww + wh + tw - 1 + c0 <= W + 2 + pad) {
    const int os = 4 * tw, sf = int(in.Int(-3, 2));
    Exact a(size_t(th) * os), b(a.size()), c(a.size());
    const RymRect32 r{wx, wy, ww, wh};
    // The shift c0 is added to typed pointers, so it moves by whole elements and lands on the same
    // column in the 4-byte and 8-byte planes. The second call pairs integer sums with the squares
    // of the float form; their start constants differ but cancel within each window.
    RYM_FUZZ_CHECK(
        rymiTiltedRectStdDev_32f_C1R(F(tf) + c0, ts, D(tfq) + c0, tq, F(a), os, {tw, th}, r) == rymOk &&
            rymiTiltedRectStdDev_32s32f_C1R(I(tj) + c0, ts, D(tfq) + c0, tq, F(b), os, {tw, th}, r) == rymOk &&
            rymiTiltedRectStdDev_32s_C1RSfs(I(tj) + c0, ts, I(tj2) + c0, ts, I(c), os, {tw, th}, r, sf) == rymOk,
        "%dx%d window %d,%d %dx%d: tilted deviation refused", W, H, wx, wy, ww, wh);
    // A rotated window of ww by wh covers twice as many pixels as an upright one: 2 by 3 covers
    // 12.
    const int64_t n = 2 * int64_t(ww) * wh;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        // In rotated coordinates a step in wx goes one down and one right, a step in wy one down
        // and one left. An offset of wx = 2, wy = 1 thus moves the top corner 3 rows down and 1
        // column right.
        const int64_t rr = y + wx + wy, col = c0 + x + wx - wy;
        const int64_t S = rymtest::RotatedWindowSum(px, W, H, rr, col, ww, wh, false);
        const int64_t Q = rymtest::RotatedWindowSum(px, W, H, rr, col, ww, wh, true);
        const float want = rymtest::StdDevModel32f(S, Q, n);
        const int32_t want32s = rymtest::StdDevModel32s(S, Q, n, sf);
        RYM_FUZZ_CHECK(std::memcmp(&want, a.data() + size_t(y) * os + 4 * size_t(x), 4) == 0 &&
                           std::memcmp(&want, b.data() + size_t(y) * os + 4 * size_t(x), 4) == 0 &&
                           At<int32_t>(c, os, y, x) == want32s,
                       "%dx%d window %d,%d %dx%d sf %d: tilted deviation (%d, %d)", W, H, wx, wy, ww, wh, sf, y, x);
      }
  }
}

// There is no reference model here: the two targets are only held to each other, in the mask and
// in the count.
void HaarOnTwoTargets(Input& in) {
  const int W = int(in.Int(1, 60)), H = int(in.Int(1, 12));
  // The rectangles below start at 0 to 4 and measure 1 to 5, so a corner lies at most 9 past the
  // window's origin. Ten extra rows and columns keep each corner inside img.
  const int cols = W + 10, rows = H + 10;
  rymtest::Rng rng(in.Bits32());
  std::vector<float> img(size_t(cols) * rows), norm(size_t(W) * H);
  for (float& v : img) v = float(rng.Int(-5000, 5000));
  // Includes zero and negative values, on which the targets must agree too.
  for (float& v : norm) v = float(rng.Int(-2, 9));
  const int n = int(in.Int(1, 6));
  std::vector<int32_t> num;
  std::vector<RymRect32> rects;
  std::vector<float> w, t, v1, v2;
  for (int c = 0; c < n; ++c) {
    const int cnt = in.OneIn(8) ? 17 : int(in.Int(1, 4));
    num.push_back(cnt);
    // Rectangles and weights of all classifiers lie one after another, and num tells how many
    // belong to each; t, v1 and v2 hold one entry per classifier. The order of appending must
    // therefore match num.
    for (int r = 0; r < cnt; ++r) {
      rects.push_back({int(rng.Int(0, 4)), int(rng.Int(0, 4)), int(rng.Int(1, 5)), int(rng.Int(1, 5))});
      // Quarters from -1 to 1, exact in float.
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
  // Both masks start equal, with about three pixels in four switched on, so that skipping of
  // masked-out pixels is exercised as well.
  for (size_t i = 0; i < mask.size(); ++i) mask.data()[i] = again.data()[i] = uint8_t(rng.Int(0, 3) ? 255 : 0);
  const float stageThreshold = float(rng.Int(-3, 3));
  const int32_t estimate = int32_t(in.Int(-1, W * H));
  int count[2] = {};
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, mask.data(), again.data(), [&](uint8_t* m) {
    // The mask pointer tells which run this is, and each run gets its own count, reset to the same
    // estimate: the call reads and updates it through the pointer, so a shared count would give
    // the second run a different start.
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
  // The one constant version record: never null, the same address on every call.
  const RymVersionRecord* version = rymcvGetLibVersion();
  // Checked before the input is used, so it holds for an empty input as well.
  RYM_FUZZ_CHECK(version && version == rymcvGetLibVersion() && version->name && version->version, "version record");
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: PlainAndTilted(in); break;
    case 1: OtherForms(in); break;
    default: HaarOnTwoTargets(in); break;
  }
  return 0;
}
