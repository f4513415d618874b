// Harris response (8u and 32f sources) and line suppression under random sizes, filters,
// windows, border words, thresholds and dispatch targets, with a work buffer of exactly the
// reported size and an exact destination: the status against the border check, nothing
// written on error, and the result against the tests' whole-image model (windows of 1, 2 and 4
// on small integers, where every sum is exact); now and then a region just past the size
// query's limit, which the query and the operation refuse untouched.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "features/corners/harris_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using harristest::Config;
using harristest::Scene;
using rymfuzz::Exact;
using rymfuzz::Input;

bool Accepted(int border, bool lineSuppression) {
  if (border == 0xF0) return true;
  if (border < 0 || border > 0xFF) return false;
  const int rule = border & 0xF;
  return rule == 1 || rule == 6 || (rule == 3 && !lineSuppression);
}

// A region just past the largest the query takes for a filter and window: refused by the query
// and, over images of the claimed size that no call may touch, by the operation.
template <typename T>
void PastLimit(Input& in, bool lineSuppression) {
  const int kinds[][2] = {{2, 33}, {2, 55}, {5, 33}, {8, 33}};
  const int filter = int(in.Int(0, 3));
  const auto kind = static_cast<RymGradFilterKind>(kinds[filter][0]);
  const auto mask = static_cast<RymMaskCode>(kinds[filter][1]);
  const uint32_t A = uint32_t(in.Pick<int>({1, 2, 4, 1000}));
  const RymElemType type = sizeof(T) == 1 ? rymElem8u : rymElem32f;
  int bytes = 0;
  auto query = [&](RymSize32 r) {
    return lineSuppression ? rymiLineSuppressionGetBufferSize(r, mask, A, type, 1, &bytes)
                           : rymiHarrisCornerGetBufferSize(r, mask, A, type, 1, &bytes);
  };
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return query(r) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, srcStep = W * int(sizeof(T));
  RYM_FUZZ_CHECK(query(roi) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  rymfuzz::Untouchable src(srcStep, H), feature(W, H), dst(4 * W, H), work(64, 1);
  const int border = rymBorderReplicate;
  RymResult st;
  if (lineSuppression) {
    st = rymiLineSuppression_8u_C1R(src.data(), srcStep, feature.data(), W, dst.data(), W, roi, kind, mask, A, 1.0f,
                                    border, 0, work.data());
  } else if constexpr (sizeof(T) == 1) {
    st = rymiHarrisCorner_8u32f_C1R(src.data(), srcStep, dst.as<float>(), 4 * W, roi, kind, mask, A, 0.04f, 1.0f,
                                    border, 0, work.data());
  } else {
    st = rymiHarrisCorner_32f_C1R(src.as<float>(), srcStep, dst.as<float>(), 4 * W, roi, kind, mask, A, 0.04f, 1.0f,
                                  border, 0.0f, work.data());
  }
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "%dx%d (mask %d, A %u) past the query's limit: %d", W, H, int(mask), A,
                 int(st));
}

template <typename T>
void Run(Input& in, bool lineSuppression) {
  if (in.OneIn(16)) {
    PastLimit<T>(in, lineSuppression);
    return;
  }
  const int W = int(in.Int(1, 40)), H = int(in.Int(1, 40));
  const int filter = int(in.Int(0, 3));
  const int kinds[][2] = {{2, 33}, {2, 55}, {5, 33}, {8, 33}};
  const int A = in.Pick<int>({1, 2, 4});
  const int border = rymfuzz::BorderWord(in);
  const Config c{kinds[filter][0], kinds[filter][1], A, border, double(in.Int(0, 7))};
  const float k = float(in.Int(0, 16)) / 64.0f, threshold = float(in.Int(-8, 64)) / 4.0f;
  const rymfuzz::TargetScope target(in);
  const Scene<T> s(W, H, 7, in.Bits32());
  const RymSize32 roi{W, H};
  const RymElemType type = sizeof(T) == 1 ? rymElem8u : rymElem32f;
  int size = 0;
  const RymMaskCode mask = static_cast<RymMaskCode>(c.mask);
  RYM_FUZZ_CHECK((lineSuppression ? rymiLineSuppressionGetBufferSize(roi, mask, uint32_t(A), type, 1, &size)
                                  : rymiHarrisCornerGetBufferSize(roi, mask, uint32_t(A), type, 1, &size)) == rymOk,
                 "size query");
  Exact work(size_t(size), size_t(in.Int(0, 15)));
  const size_t outBytes = size_t(W) * size_t(H) * (lineSuppression ? 1 : 4);
  Exact dst(outBytes, 0, 0x5A);
  Exact feature(size_t(W) * size_t(H), 0, 0);
  for (size_t i = 0; i < feature.size(); ++i) feature.data()[i] = uint8_t(in.Byte() | 1);
  RymResult st;
  if (lineSuppression) {
    st = rymiLineSuppression_8u_C1R(reinterpret_cast<const uint8_t*>(s.roi()), s.step(), feature.data(), W,
                                    dst.data(), W, roi, static_cast<RymGradFilterKind>(c.kind), static_cast<RymMaskCode>(c.mask), uint32_t(A), threshold, border,
                                    uint8_t(c.value), work.data());
  } else if constexpr (sizeof(T) == 1) {
    st = rymiHarrisCorner_8u32f_C1R(s.roi(), s.step(), reinterpret_cast<float*>(dst.data()), 4 * W, roi, static_cast<RymGradFilterKind>(c.kind),
                                    static_cast<RymMaskCode>(c.mask), uint32_t(A), k, 1.0f, border, uint8_t(c.value), work.data());
  } else {
    st = rymiHarrisCorner_32f_C1R(s.roi(), s.step(), reinterpret_cast<float*>(dst.data()), 4 * W, roi, static_cast<RymGradFilterKind>(c.kind),
                                  static_cast<RymMaskCode>(c.mask), uint32_t(A), k, 1.0f, border, float(c.value), work.data());
  }
  if (!Accepted(border, lineSuppression)) {
    RYM_FUZZ_CHECK(st == rymErrBadBorder, "border 0x%X gave %d", border, int(st));
    for (size_t i = 0; i < outBytes; ++i) RYM_FUZZ_CHECK(dst.data()[i] == 0x5A, "written on error");
    return;
  }
  RYM_FUZZ_CHECK(st == rymOk, "status %d (border 0x%X, %dx%d, %s)", int(st), border, W, H, target.Name());
  // The mirror of a plane narrower than the reach is the border copies' own business.
  if ((border & 0xF) == 3 && border != 0xF0 && (W < 4 || H < 4)) return;
  const harristest::Means m = harristest::ReferenceMeans(s, c);
  for (size_t i = 0; i < size_t(W) * size_t(H); ++i) {
    const float xx = float(m.xx[i]), xy = float(m.xy[i]), yy = float(m.yy[i]);
    const float t = xx + yy, d = std::fma(xx, yy, -(xy * xy));
    if (lineSuppression) {
      const uint8_t want = t * t > threshold * d ? 0 : feature.data()[i];
      RYM_FUZZ_CHECK(dst.data()[i] == want, "line test at %zu (border 0x%X, %dx%d, A %d, %s)", i, border, W, H, A,
                     target.Name());
    } else {
      const double a2 = double(A) * A;
      const float want = float(a2 * a2) * std::fma(-(k * t), t, d);
      float got;
      std::memcpy(&got, dst.data() + 4 * i, 4);
      RYM_FUZZ_CHECK(std::memcmp(&got, &want, 4) == 0, "response at %zu: %g, want %g (border 0x%X, %dx%d, A %d, %s)",
                     i, double(got), double(want), border, W, H, A, target.Name());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 2)) {
    case 0: Run<uint8_t>(in, false); break;
    case 1: Run<float>(in, false); break;
    default: Run<uint8_t>(in, true); break;
  }
  return 0;
}
