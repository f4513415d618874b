// Eigen analysis of the gradient covariance: checks in their documented order, the buffer
// sizes, bit-exact agreement with the stages composed in the test (over kinds, derivative and
// window sizes, border codes, region shapes and both source types, on every target), a
// double-precision reading of the definition, and the worked edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "features/corners/eigen_reference.h"
#include "features/gradient/gradient.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using SizeFn = RymResult (*)(RymSize32, int, int, int*);

// The exports of one source type: [0] six values, [1] smaller eigenvalue.
template <typename T>
struct Api {
  using BorderFn = RymResult (*)(const T*, int, float*, int, RymSize32, RymEigenKernelKind, int, int, int, T, uint8_t*);
  using PlainFn = RymResult (*)(const T*, int, float*, int, RymSize32, RymEigenKernelKind, int, int, uint8_t*);
  // The three arrays share one index, so the same `out` picks a function and the size query that
  // belongs to it. The tables below must keep that order.
  BorderFn border[2];
  PlainFn plain[2];
  SizeFn size[2];
};
const Api<float> kApi32f{{rymiEigenValsVecsBorder_32f_C1R, rymiMinEigenValBorder_32f_C1R},
                         {rymiEigenValsVecs_32f_C1R, rymiMinEigenVal_32f_C1R},
                         {rymiEigenValsVecsGetBufferSize_32f_C1R, rymiMinEigenValGetBufferSize_32f_C1R}};
const Api<uint8_t> kApi8u{{rymiEigenValsVecsBorder_8u32f_C1R, rymiMinEigenValBorder_8u32f_C1R},
                          {rymiEigenValsVecs_8u32f_C1R, rymiMinEigenVal_8u32f_C1R},
                          {rymiEigenValsVecsGetBufferSize_8u32f_C1R, rymiMinEigenValGetBufferSize_8u32f_C1R}};
template <typename T>
const Api<T>& ApiOf() {
  // The branch has to be decided at compile time: the two tables have different types, and the
  // return of the wrong one would not convert to const Api<T>&.
  if constexpr (std::is_same_v<T, float>) return kApi32f;
  else return kApi8u;
}

// A region with readable memory on every side (for the side flags).
template <typename T>
struct Source {
  static constexpr int kMargin = 3;
  // The stride holds three margin columns on the left and four on the right: w = 29 gives 36. The
  // extra column keeps the step from being just the width plus equal margins.
  Source(int w, int h, uint64_t seed, int lo = 0, int hi = 255) : w(w), h(h), stride(w + 2 * kMargin + 1) {
    rymtest::Rng rng(seed);
    px.resize(size_t(stride) * size_t(h + 2 * kMargin));
    // A negative hi asks a float source for real values in [-1000, 1000). Otherwise both types get
    // integers from lo to hi, which for the defaults are values an 8u image can hold too.
    for (T& v : px) v = std::is_same_v<T, float> && hi < 0 ? T(rng.Real(-1000, 1000)) : T(rng.Int(lo, hi));
  }
  T* region() { return px.data() + size_t(kMargin) * stride + kMargin; }
  // Coordinates may run into the margin, down to -3. The cast to a signed 64-bit type keeps y *
  // stride negative for rows above the region.
  T& at(int x, int y) { return region()[int64_t(y) * stride + x]; }
  int step() const { return stride * int(sizeof(T)); }
  int w, h, stride;
  std::vector<T> px;
};

// Expects the query to succeed, so it is meant for argument sets that the export accepts.
int BufferBytes(const SizeFn size, RymSize32 roi, int deriv, int window) {
  int bytes = -1;
  EXPECT_EQ(size(roi, deriv, window, &bytes), rymOk);
  return bytes;
}

// Runs one export into a guarded destination (and a guarded buffer at an odd offset); returns
// the destination's floats, row by row.
template <typename T>
std::vector<float> Call(Source<T>& src, int out, bool border, int kind, int deriv, int window, int code, T value,
                       RymResult* status = nullptr) {
  // The plain form has no border parameters, so `code` and `value` are dropped when `border` is
  // false.
  const Api<T>& api = ApiOf<T>();
  const RymSize32 roi{src.w, src.h};
  const int per = out == 0 ? 6 : 1;
  // The buffer has exactly the size that the query reports, so a stage that needs more would run
  // into the guard bytes.
  rymtest::GuardedBuffer buffer(size_t(BufferBytes(api.size[out], roi, deriv, window)), 3);
  // The six values of a pixel are laid out as six neighbouring floats of a one-channel image: a
  // region 37 wide gets 222 floats per row.
  rymtest::GuardedImage<float> dst(per * src.w, src.h, 1, 8);
  const RymResult st = border ? api.border[out](src.region(), src.step(), dst.data(), dst.step(), roi, static_cast<RymEigenKernelKind>(kind), deriv,
                                                window, code, value, buffer.data())
                              : api.plain[out](src.region(), src.step(), dst.data(), dst.step(), roi, static_cast<RymEigenKernelKind>(kind), deriv,
                                               window, buffer.data());
  if (status) *status = st;
  else EXPECT_EQ(st, rymOk);
  EXPECT_TRUE(buffer.GuardsIntact());
  EXPECT_TRUE(dst.GuardsIntact());
  std::vector<float> v;
  // Rows are joined without their padding, which is the layout StageReference produces, so the two
  // vectors line up index by index.
  for (int y = 0; y < src.h; ++y) v.insert(v.end(), dst.row(y), dst.row(y) + per * src.w);
  return v;
}

// Stricter than comparing floats: 0.0 and -0.0 count as different, and NaNs with equal bits count
// as the same. The size test comes first so that memcmp stays inside both vectors.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct KindSize {
  int kind, deriv;
};
// Kind 1 appears with derivative size 3 alone, because the exports refuse it with 5, as the
// argument checks below expect.
const KindSize kKindSizes[] = {{0, 3}, {0, 5}, {1, 3}, {2, 3}, {2, 5}};
// The low four bits hold the rule and the higher ones flag sides whose neighbours are read from
// memory. StageReference gives the derivatives the full code but the window just the rule: 0x36
// becomes 6, 0x93 becomes 3, and 0xF0 is taken as 3.
const int kBorderCodes[] = {0x01, 0x03, 0x06, 0xF0, 0x36, 0x93, 0x43};

template <typename T>
void CompareWithStages(uint64_t seedBase) {
  // The widths leave different remainders after whole groups of four, which matters because SixRef
  // rounds the two parts differently. At width 23 the first 20 pixels use fused steps and the last
  // three do not.
  const RymSize32 shapes[] = {{1, 1}, {3, 2}, {6, 5}, {18, 7}, {23, 6}, {37, 3}};
  for (const RymSize32 sh : shapes) {
    // 8u: the whole range; 32f: any value in [-1000, 1000).
    Source<T> src(sh.width, sh.height, seedBase + uint64_t(sh.width * 131 + sh.height), 0,
                  std::is_same_v<T, float> ? -1 : 255);
    const T value = T(97);
    for (const KindSize ks : kKindSizes)
      for (int window : {3, 5})
        for (int code : kBorderCodes)
          for (int out : {0, 1}) {
            // The reference is formed once per combination, outside the loop over targets, so each
            // target is held to the same bits.
            std::vector<float> want;
            ASSERT_TRUE(eigentest::StageReference(src.region(), src.step(), sh.width, sh.height, out, ks.kind,
                                                  ks.deriv, window, code, value, &want));
            rymtest::ForEachTarget([&](const std::string& target) {
              const auto got = Call(src, out, true, ks.kind, ks.deriv, window, code, value);
              ASSERT_TRUE(SameBits(got, want)) << target << " " << sh.width << "x" << sh.height << " kind "
                                               << ks.kind << " deriv " << ks.deriv << " window " << window
                                               << " border " << code << " out " << out;
            });
          }
  }
}

TEST(EigenAnalysis, MatchesTheStages32f) { CompareWithStages<float>(11); }
TEST(EigenAnalysis, MatchesTheStages8u) { CompareWithStages<uint8_t>(29); }

// 8u regions tall enough to run in bands of rows: inner band edges (whose rows the
// derivatives and the window read from memory), a short last band merged or standing alone,
// and widths with vector and group-of-four tails.
TEST(EigenAnalysis, MatchesTheStagesOverTallRegions8u) {
  // Each width is one more than a multiple of four (20 + 1, 36 + 1, 4 + 1), so each row ends in a
  // single pixel that is computed without fused steps.
  const RymSize32 shapes[] = {{21, 65}, {37, 99}, {5, 134}};
  for (const RymSize32 sh : shapes) {
    Source<uint8_t> src(sh.width, sh.height, uint64_t(sh.width * 7 + sh.height));
    for (const KindSize ks : kKindSizes)
      for (int window : {3, 5})
        for (int code : kBorderCodes)
          for (int out : {0, 1}) {
            std::vector<float> want;
            ASSERT_TRUE(eigentest::StageReference(src.region(), src.step(), sh.width, sh.height, out, ks.kind,
                                                  ks.deriv, window, code, uint8_t(201), &want));
            rymtest::ForEachTarget([&](const std::string& target) {
              const auto got = Call(src, out, true, ks.kind, ks.deriv, window, code, uint8_t(201));
              ASSERT_TRUE(SameBits(got, want)) << target << " " << sh.width << "x" << sh.height << " kind "
                                               << ks.kind << " deriv " << ks.deriv << " window " << window
                                               << " border " << code << " out " << out;
            });
          }
  }
}

// The forms without a border rule are the Border forms with the replicate rule (whose value
// is never read).
TEST(EigenAnalysis, PlainFormsReplicate) {
  // The float source gets hi = -1 and so holds real values, while the 8u source covers 0 to 255.
  Source<uint8_t> s8(29, 9, 3);
  Source<float> s32(29, 9, 4, 0, -1);
  for (const KindSize ks : kKindSizes)
    for (int out : {0, 1}) {
      // Call ignores the 0 and 0 given with the plain form. The Border form gets 201, a value that
      // would show in the result if the replicate rule read it.
      EXPECT_TRUE(SameBits(Call(s8, out, false, ks.kind, ks.deriv, 5, 0, uint8_t(0)),
                           Call(s8, out, true, ks.kind, ks.deriv, 5, rymBorderReplicate, uint8_t(201))));
      EXPECT_TRUE(SameBits(Call(s32, out, false, ks.kind, ks.deriv, 3, 0, 0.0f),
                           Call(s32, out, true, ks.kind, ks.deriv, 3, rymBorderReplicate, -55.5f)));
    }
}

// ---- The definition, in double precision ---------------------------------------------------

// On an 8u image (and the same values as 32f), replicate rule: the derivative of each kind by
// its taps, the window means, and the eigen pairs of s [[Sxx, sigma Sxy], [sigma Sxy, Syy]].
TEST(EigenAnalysis, Definition) {
  const int W = 26, H = 11;
  Source<uint8_t> s8(W, H, 77);
  Source<float> s32(W, H, 77);
  // Just the region is made equal. The margins need no copy, as the replicate rule takes outside
  // pixels from the region's edge.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) s32.at(x, y) = float(s8.at(x, y));
  // Clamping both coordinates is the replicate rule: px(-2, 4) reads the pixel at (0, 4).
  const auto px = [&](int x, int y) {
    return double(s8.at(x < 0 ? 0 : (x >= W ? W - 1 : x), y < 0 ? 0 : (y >= H ? H - 1 : y)));
  };
  for (const KindSize ks : {KindSize{0, 3}, KindSize{1, 3}, KindSize{2, 5}}) {
    const int r = ks.deriv / 2;
    const double smooth3[3] = {1, 2, 1}, scharr[3] = {3, 10, 3}, smooth5[5] = {1, 4, 6, 4, 1};
    const double diff3[3] = {-1, 0, 1}, diff5[5] = {-1, -2, 0, 2, 1};
    // The size is tested first, so the 5-tap filters win for any kind. Scharr taps apply to kind 1
    // at size 3, with the same difference taps as Sobel.
    const double* sm = ks.deriv == 5 ? smooth5 : ks.kind == 1 ? scharr : smooth3;
    const double* df = ks.deriv == 5 ? diff5 : diff3;
    std::vector<double> gx(size_t(W) * H), gy(gx.size());
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        double sx = 0, sy = 0;
        for (int j = -r; j <= r; ++j)
          for (int i = -r; i <= r; ++i) {
            sx += sm[j + r] * df[i + r] * px(x + i, y + j);  // right minus left
            sy += df[j + r] * sm[i + r] * px(x + i, y + j);  // below minus above
          }
        // Negating gx changes the sign of Sxy alone. Sxx and Syy are built from squares, so the
        // eigenvalues stay the same.
        gx[size_t(y) * W + x] = ks.kind == 0 ? -sx : sx;
        gy[size_t(y) * W + x] = sy;
      }
    // For size 3 this is 1 / (255 * 2^4) = 1 / 4080 and for size 5 it is 1 / (255 * 2^8) = 1 /
    // 65280, the same constants StageReference uses.
    const double s = (ks.kind == 1 ? 0.6125 : 1.0) / (255.0 * std::pow(2.0, 2 * ks.deriv - 2));
    const double sigma = ks.kind == 1 ? 1 : -1;
    const auto six8 = Call(s8, 0, false, ks.kind, ks.deriv, 3, 0, uint8_t(0));
    const auto six32 = Call(s32, 0, false, ks.kind, ks.deriv, 3, 0, 0.0f);
    const auto min8 = Call(s8, 1, false, ks.kind, ks.deriv, 3, 0, uint8_t(0));
    EXPECT_TRUE(SameBits(six8, six32)) << "integer data: both source types give the same bits";
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // The window replicates the gradient planes, not the image: at x = 0 the left neighbour is
        // the gradient of column 0 again, rather than a gradient centred on column -1.
        double S[3] = {0, 0, 0};  // xx, xy, yy
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            const int xi = x + i < 0 ? 0 : (x + i >= W ? W - 1 : x + i), yj = y + j < 0 ? 0 : (y + j >= H ? H - 1 : y + j);
            const double a = gx[size_t(yj) * W + xi], b = gy[size_t(yj) * W + xi];
            S[0] += a * a / 9, S[1] += a * b / 9, S[2] += b * b / 9;
          }
        const double a = s * S[0], b = sigma * s * S[1], c = s * S[2];
        // The two roots of the characteristic polynomial of [[a, b], [b, c]], the larger first, in
        // the order of o[0] and o[1].
        const double d = std::sqrt((a - c) * (a - c) + 4 * b * b), l1 = 0.5 * (a + c + d), l2 = 0.5 * (a + c - d);
        const float* o = &six8[size_t(6) * (size_t(y) * W + x)];
        // The tolerance scales with the larger eigenvalue. The small constant keeps it above zero
        // where the image is flat and l1 vanishes.
        const double tol = 1e-5 * l1 + 1e-9;
        // Checked before the skip below, because the smaller-eigenvalue form does not zero its
        // degenerate pixels, while the six-value form does.
        EXPECT_NEAR(min8[size_t(y) * W + x], l2, tol) << x << "," << y;
        if (o[0] == 0 && o[1] == 0) continue;  // degenerate (checked by the stage tests)
        EXPECT_NEAR(o[0], l1, tol) << x << "," << y;
        EXPECT_NEAR(o[1], l2, tol) << x << "," << y;
        // The fixed vectors stand in when |b| is below 0.001 times the larger diagonal entry: with
        // a = 4 and c = 1 the limit is 0.004. The factor 0.999 allows for float rounding at that
        // limit.
        if (o[2] == 0 && o[3] == 1 && o[4] == 1 && o[5] == 0) {  // the fixed vectors
          EXPECT_GT(0.001 * (a > c ? a : c), std::fabs(b) * 0.999) << x << "," << y;
          continue;
        }
        // Tests A v = l v and unit length instead of comparing with computed vectors, so a vector
        // and its negative would both pass.
        for (int k = 0; k < 2; ++k) {
          const double vx = o[2 + 2 * k], vy = o[3 + 2 * k], l = k == 0 ? l1 : l2;
          EXPECT_NEAR(vx * vx + vy * vy, 1.0, 1e-5);
          EXPECT_NEAR(a * vx + b * vy, l * vx, 1e-4 * l1) << x << "," << y << " kind " << ks.kind;
          EXPECT_NEAR(b * vx + c * vy, l * vy, 1e-4 * l1) << x << "," << y << " kind " << ks.kind;
        }
      }
  }
}

// ---- Worked edge cases ------------------------------------------------------------------------

TEST(EigenAnalysis, FlatImagesGiveZeros) {
  // A constant image; an 8u horizontal ramp whose rows are all equal (gy = 0 everywhere).
  Source<uint8_t> flat8(19, 6, 1), ramp(19, 6, 2);
  Source<float> flat32(19, 6, 3);
  // The margins are filled as well, because code 0xF0 reads neighbours from memory and random
  // bytes there would create gradients.
  for (uint8_t& v : flat8.px) v = 143;
  for (float& v : flat32.px) v = -12.25f;
  // The ramp extends into the margin and stays within 8 bits: it runs from 79 at x = -3 to 247 at
  // x = 21. With gy = 0, Syy and Sxy are 0, so the smaller eigenvalue is 0 and the six values
  // count as degenerate.
  for (int y = -3; y < 9; ++y)
    for (int x = -3; x < 22; ++x) ramp.at(x, y) = uint8_t(100 + 7 * x);
  for (const KindSize ks : kKindSizes)
    for (int code : {0x01, 0x03, 0xF0})
      for (int out : {0, 1}) {
        for (const auto& v : {Call(flat8, out, true, ks.kind, ks.deriv, 3, code, uint8_t(143)),
                              Call(flat32, out, true, ks.kind, ks.deriv, 5, code, -12.25f),
                              Call(ramp, out, true, ks.kind, ks.deriv, 3, code, uint8_t(0))})
          for (float f : v) ASSERT_EQ(f, 0.0f) << "kind " << ks.kind << " border " << code << " out " << out;
      }
}

// Kinds 0 and 2 differ only in the sign of gx: equal eigenvalues and y components, opposite x
// components, except where the fixed vectors stand.
TEST(EigenAnalysis, SobelKindsDifferInTheXSign) {
  Source<uint8_t> src(33, 10, 8);
  for (int deriv : {3, 5}) {
    const auto neg = Call(src, 0, false, 0, deriv, 3, 0, uint8_t(0));
    const auto pos = Call(src, 0, false, 2, deriv, 3, 0, uint8_t(0));
    // The smaller eigenvalue depends on Sxy through its square alone, so the sign of gx must not
    // change a single bit.
    EXPECT_TRUE(SameBits(Call(src, 1, false, 0, deriv, 3, 0, uint8_t(0)), Call(src, 1, false, 2, deriv, 3, 0, uint8_t(0))));
    // Counts the pixels with ordinary eigenvectors. Without a minimum, the test could pass on an
    // image where the sign rule was never exercised; here more than 100 of the 330 pixels must
    // count.
    int general = 0;
    for (size_t p = 0; p < neg.size(); p += 6) {
      const float* a = &neg[p];
      const float* b = &pos[p];
      EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[3] == b[3] && a[5] == b[5]) << p / 6;
      const bool fixed = a[2] == 0 && a[3] == 1 && a[4] == 1 && a[5] == 0;
      // In a fixed or zeroed record the x components are constants (0 and 1, or 0 and 0), so both
      // kinds give them with the same sign.
      if (fixed || a[0] == 0) {
        EXPECT_TRUE(a[2] == b[2] && a[4] == b[4]);
      } else {
        EXPECT_TRUE(a[2] == -b[2] && a[4] == -b[4]) << p / 6;
        ++general;
      }
    }
    EXPECT_GT(general, 100);
  }
}

// Source, work buffer and destination each end at an inaccessible page: no stage reads or
// writes past what the call was given.
template <typename T>
void RunAtPageEnds(int W, int H, int out, int kind, int deriv, int window) {
  // Rows are packed without padding, so the last byte of the last row is the last byte of the
  // allocation. For six values the destination step is 24 * W bytes, 1080 at W = 45.
  const int srcStep = W * int(sizeof(T)), per = out == 0 ? 6 : 1, dstStep = 4 * per * W;
  rymtest::GuardPage src(size_t(srcStep) * H, 0), dst(size_t(dstStep) * H, 0);
  const Api<T>& api = ApiOf<T>();
  const int bytes = BufferBytes(api.size[out], {W, H}, deriv, window);
  rymtest::GuardPage buffer(size_t(bytes), 0);
  // The shifted term changes the pattern every 32 bytes, so it does not simply repeat with the
  // multiplier's cycle.
  for (int i = 0; i < srcStep * H; ++i) src.data()[i] = uint8_t(i * 37 + (i >> 5));
  T* s = reinterpret_cast<T*>(src.data());
  // Turns the bytes into small whole floats from 0 to 63, since arbitrary bit patterns could be
  // NaN or infinite. Each byte is read before its own float is overwritten, so the conversion can
  // run in place.
  if constexpr (std::is_same_v<T, float>)
    for (int i = 0; i < W * H; ++i) s[i] = float(src.data()[4 * i] % 64);
  float* d = reinterpret_cast<float*>(dst.data());
  // This source has no margin, so the pixels outside the region must be formed from those inside
  // it.
  EXPECT_EQ(api.border[out](s, srcStep, d, dstStep, {W, H}, static_cast<RymEigenKernelKind>(kind), deriv, window, rymBorderMirror, T(0), buffer.data()),
            rymOk);
}

TEST(EigenAnalysis, StaysInsideItsMemory) {
  for (const RymSize32 sh : {RymSize32{1, 1}, RymSize32{5, 4}, RymSize32{45, 7}})
    for (const KindSize ks : kKindSizes)
      for (int out : {0, 1}) {
        RunAtPageEnds<float>(sh.width, sh.height, out, ks.kind, ks.deriv, 5);
        RunAtPageEnds<uint8_t>(sh.width, sh.height, out, ks.kind, ks.deriv, 3);
      }
}

// ---- Argument checks --------------------------------------------------------------------------

struct Args {
  // ChecksInOrder fills these by position, so their order has to match its initializer.
  int srcStep, dstStep, kind, deriv, window, border;
  RymSize32 roi;
  bool nullSrc = false, nullDst = false, nullBuf = false;
};
struct CheckCase {
  const char* what;
  RymResult expected;
  // Edits a set of arguments that would be accepted. Many entries also break an argument that is
  // checked later, and the expected status then proves the order.
  std::function<void(Args&)> spoil;
  int out = 0;  // 0 six values, 1 smaller eigenvalue
  bool src8u = false;
};

// The entries fix this order: pointers, region, steps, kind, derivative size, window, border. For
// example, a short source step together with kind 9 must report the step, and kind 3 with
// derivSize 7 must report the kind.
const CheckCase kChecks[] = {
    {"null source", rymErrNullPointer, [](Args& a) { a.nullSrc = true, a.roi.width = 0; }},
    {"null destination", rymErrNullPointer, [](Args& a) { a.nullDst = true, a.roi.width = 0; }},
    {"null buffer", rymErrNullPointer, [](Args& a) { a.nullBuf = true, a.roi.height = 0; }},
    {"zero width", rymErrBadSize, [](Args& a) { a.roi.width = 0, a.srcStep = 0; }},
    {"zero height", rymErrBadSize, [](Args& a) { a.roi.height = -1, a.dstStep = 2; }},
    {"short source step", rymErrBadStep, [](Args& a) { a.srcStep = 4 * a.roi.width - 4, a.kind = 9; }},
    {"short 8u source step", rymErrBadStep, [](Args& a) { a.srcStep = a.roi.width - 1; }, 0, true},
    {"24 W - 4 destination step", rymErrBadStep, [](Args& a) { a.dstStep = 24 * a.roi.width - 4; }},
    {"short minimum step", rymErrBadStep, [](Args& a) { a.dstStep = 4 * a.roi.width - 4; }, 1},
    {"32f source step 4 W + 2", rymErrStepNotMultiple, [](Args& a) { a.srcStep = 4 * a.roi.width + 2, a.kind = 9; }},
    {"destination step not a multiple", rymErrStepNotMultiple, [](Args& a) { a.dstStep += 2, a.deriv = 4; }, 0, true},
    {"Sobel, derivSize 4", rymErrBadSize, [](Args& a) { a.deriv = 4, a.window = 4; }},
    {"Scharr, derivSize 5", rymErrBadSize, [](Args& a) { a.kind = 1, a.deriv = 5, a.border = 5; }},
    {"kind 3", rymErrBadArgument, [](Args& a) { a.kind = 3, a.window = 4; }},
    {"kind 3, derivSize 7", rymErrBadArgument, [](Args& a) { a.kind = 3, a.deriv = 7; }},
    {"kind -1", rymErrBadArgument, [](Args& a) { a.kind = -1; }, 1, true},
    {"window 4", rymErrBadSize, [](Args& a) { a.window = 4, a.border = 5; }},
    {"neutral border", rymErrBadBorder, [](Args& a) { a.border = rymBorderNeutral; }},
    {"border 0x1F6", rymErrBadBorder, [](Args& a) { a.border = 0x1F6; }, 1, true},
    {"border 0xE0", rymErrBadBorder, [](Args& a) { a.border = 0xE0; }},
    {"border -1", rymErrBadBorder, [](Args& a) { a.border = -1; }},
    {"border 0xF0", rymOk, [](Args& a) { a.border = 0xF0; }},
    {"border 0x36", rymOk, [](Args& a) { a.border = 0x36; }, 1, true},
    {"minimum, step 4 W", rymOk, [](Args& a) { a.dstStep = 4 * a.roi.width; }, 1},
    {"odd 8u source step W", rymOk, [](Args& a) { a.srcStep = a.roi.width; }, 0, true},
};

TEST(EigenAnalysis, ChecksInOrder) {
  const int W = 9, H = 5;
  std::vector<float> src32(size_t(W + 8) * (H + 8), 1.0f);
  std::vector<uint8_t> src8(src32.size(), 7);
  int bytes = 0;
  // One buffer serves all the cases, so it is sized for the larger window. The accepted cases use
  // window 3, which needs less, as the sizes in BufferSizes show.
  ASSERT_EQ(rymiEigenValsVecsGetBufferSize_32f_C1R({W, H}, 5, 5, &bytes), rymOk);
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
  for (const CheckCase& c : kChecks) {
    // For W = 9 the steps are 68 and 224 bytes, both longer than the 36 and 216 that a row needs,
    // so an entry can shorten them.
    Args a{4 * (W + 8), 24 * W + 8, 2, 3, 3, rymBorderMirror, {W, H}};
    // Must come before spoil, or it would overwrite the step that an 8u entry sets.
    if (c.src8u) a.srcStep = W + 8;
    c.spoil(a);
    // Made anew for each case, so the results of an accepted call cannot hide a write by a refused
    // one.
    std::vector<float> dst(size_t(6 * W + 8) * H, -9.0f);
    // Sources start inside the frame, so the side flags read valid memory.
    const float* s32 = a.nullSrc ? nullptr : src32.data() + 2 * (W + 8) + 2;
    const uint8_t* s8 = a.nullSrc ? nullptr : src8.data() + 2 * (W + 8) + 2;
    float* d = a.nullDst ? nullptr : dst.data();
    uint8_t* b = a.nullBuf ? nullptr : buffer.data();
    const RymResult got =
        c.src8u ? kApi8u.border[c.out](s8, a.srcStep, d, a.dstStep, a.roi, static_cast<RymEigenKernelKind>(a.kind), a.deriv, a.window, a.border,
                                       uint8_t(3), b)
                : kApi32f.border[c.out](s32, a.srcStep, d, a.dstStep, a.roi, static_cast<RymEigenKernelKind>(a.kind), a.deriv, a.window, a.border, 3.0f,
                                        b);
    EXPECT_EQ(got, c.expected) << c.what;
    // Accepted calls do write the destination, so the fill value is checked for refusals alone.
    if (c.expected != rymOk) {
      for (float f : dst) ASSERT_EQ(f, -9.0f) << c.what;
    }
  }
}

// The forms without a border rule skip its check but run every other in the same order.
TEST(EigenAnalysis, PlainFormChecks) {
  const int W = 4, H = 4;
  std::vector<float> src(64, 0.0f), dst(6 * 16, 0.0f);
  std::vector<uint8_t> src8(16, 0), buffer(4096);
  EXPECT_EQ(rymiEigenValsVecs_32f_C1R(nullptr, 16, dst.data(), 96, {W, H}, rymEigenKernelSobel, 3, 3, buffer.data()), rymErrNullPointer);
  EXPECT_EQ(rymiMinEigenVal_32f_C1R(src.data(), 16, dst.data(), 12, {W, H}, rymEigenKernelSobel, 3, 3, buffer.data()), rymErrBadStep);
  // Two faults at once: a step of 3 bytes for a width of 4, and Scharr with size 5. The step must
  // be reported first; the next call corrects it and gets the size error.
  EXPECT_EQ(rymiMinEigenVal_8u32f_C1R(src8.data(), 3, dst.data(), 16, {W, H}, rymEigenKernelScharr, 5, 3, buffer.data()), rymErrBadStep);
  EXPECT_EQ(rymiEigenValsVecs_8u32f_C1R(src8.data(), 4, dst.data(), 96, {W, H}, rymEigenKernelScharr, 5, 3, buffer.data()),
            rymErrBadSize);
  EXPECT_EQ(rymiMinEigenVal_8u32f_C1R(src8.data(), 4, dst.data(), 16, {W, H}, static_cast<RymEigenKernelKind>(7), 3, 3, buffer.data()),
            rymErrBadArgument);
  EXPECT_EQ(rymiEigenValsVecs_32f_C1R(src.data(), 16, dst.data(), 96, {W, H}, rymEigenKernelSobelNegX, 5, 7, buffer.data()), rymErrBadSize);
}

// A failing stage (the derivative filter finds the buffer over the source) returns its status
// and leaves the destination untouched; a region whose buffer no query can report is refused
// before anything is read.
TEST(EigenAnalysis, RefusalsLeaveTheDestination) {
  const int W = 20, H = 6;
  std::vector<float> src(size_t(100000), 1.0f), dst(size_t(6 * W) * H, -9.0f);
  // The work buffer starts at the first source pixel, so the two overlap, while the pointers,
  // steps and sizes themselves pass the argument checks.
  uint8_t* over = reinterpret_cast<uint8_t*>(src.data());
  EXPECT_EQ(rymiEigenValsVecsBorder_32f_C1R(src.data(), 4 * W, dst.data(), 24 * W, {W, H}, rymEigenKernelSobel, 3, 3, 1, 0.0f, over),
            rymErrInPlace);
  for (float f : dst) ASSERT_EQ(f, -9.0f);
  const uint8_t one = 0;
  float d = -9.0f;
  uint8_t b = 0;
  // The steps are exactly the minimum for the claimed width, so the step checks pass. The source
  // and destination are single variables, so reading or writing by the claimed region would leave
  // their memory.
  EXPECT_EQ(rymiMinEigenVal_8u32f_C1R(&one, 20000, &d, 80000, {20000, 10000}, rymEigenKernelSobel, 3, 3, &b), rymErrSizeOverLimit);
  // In BufferSizes a 100 x 50 float region needs over 24 bytes per pixel. At that rate these 140
  // million pixels would take more than 3.3 billion bytes, which an int cannot hold.
  EXPECT_EQ(rymiEigenValsVecs_32f_C1R(reinterpret_cast<const float*>(&one), 80000, &d, 480000, {20000, 7000}, rymEigenKernelScharr,
                                      3, 5, &b),
            rymErrSizeOverLimit);
  EXPECT_EQ(d, -9.0f);
}

// ---- Buffer sizes -------------------------------------------------------------------------------

TEST(EigenAnalysis, BufferSizes) {
  struct Case {
    RymSize32 roi;
    int window;
    bool src8u;
    int bytes;
  };
  // Each entry is expected for both derivative sizes and both exports, so it must depend on the
  // region, window and source type alone. The last sum is 3200 + 1192 + 1536 + 224 = 6152.
  const Case cases[] = {
      {{100, 50}, 3, false, 122520}, {{100, 50}, 5, false, 124616}, {{100, 50}, 3, true, 100120},
      {{1, 1}, 3, false, 2776},      {{17, 3}, 5, true, 100 * 32 + 1192 + 16 * 32 * 3 + 224},
  };
  for (const Case& c : cases)
    for (int deriv : {3, 5})
      for (int name : {0, 1}) {
        int bytes = -1;
        EXPECT_EQ((c.src8u ? kApi8u.size : kApi32f.size)[name](c.roi, deriv, c.window, &bytes), rymOk);
        EXPECT_EQ(bytes, c.bytes) << c.roi.width << "x" << c.roi.height << " window " << c.window;
      }
  struct Refusal {
    RymSize32 roi;
    int deriv, window;
    bool nullOut;
    RymResult expected;
  };
  // The first entry combines a null result pointer with a zero width and expects the pointer
  // error, so that check comes first.
  const Refusal refusals[] = {
      {{0, 5}, 3, 3, true, rymErrNullPointer},   {{0, 5}, 4, 4, false, rymErrBadSize},
      {{5, -1}, 3, 3, false, rymErrBadSize},     {{5, 5}, 4, 4, false, rymErrBadSize},
      {{5, 5}, 3, 7, false, rymErrBadSize},      {{40000, 40000}, 3, 3, false, rymErrSizeOverLimit},
      {{2000000000, 1}, 3, 3, false, rymErrSizeOverLimit},
  };
  for (const Refusal& r : refusals)
    for (SizeFn f : {kApi32f.size[0], kApi8u.size[1]}) {
      // The starting value -7 must survive each refusal: a failed query leaves the caller's
      // variable alone.
      int bytes = -7;
      EXPECT_EQ(f(r.roi, r.deriv, r.window, r.nullOut ? nullptr : &bytes), r.expected);
      EXPECT_EQ(bytes, -7);
    }
}

}  // namespace
