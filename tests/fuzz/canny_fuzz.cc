// Canny from caller derivatives (16s, 32f, the 64-bit-size form with either norm) and Canny
// with its own gradient and border, under random regions, steps, thresholds and border words:
// the derivative forms against the tests' plain reference, the bordered form on two dispatch
// targets with the same bits and only 0 or 255 written; every buffer exactly as large as the
// arguments say (the source frame only on the sides the border word declares in memory), the
// padding between destination rows kept, and nothing written when an argument is refused; now
// and then a region just past the size query's limit, which the query and the derivative forms
// refuse over images that no call may touch.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "features/edges/canny_reference.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

// Bytes an image of w x h elements of `elem` bytes spans with the given step.
size_t Span(int w, int h, int64_t step, int elem) { return size_t(h - 1) * size_t(step) + size_t(w) * size_t(elem); }

// The region's pixels of each output row equal; every byte between rows as before.
void CheckPadding(const Exact& dst, const std::vector<uint8_t>& before, int w, int h, int64_t step, const char* what) {
  for (int y = 0; y + 1 < h; ++y) {
    const size_t row = size_t(y) * size_t(step) + size_t(w);
    RYM_FUZZ_CHECK(std::memcmp(dst.data() + row, before.data() + row, size_t(step) - size_t(w)) == 0,
                   "%s: the padding after row %d changed (%dx%d)", what, y, w, h);
  }
}

enum class Form { k16s, k32f, kLong };

// A region just past the largest the query takes: refused by the query and, over derivatives
// and a destination of the claimed size that no call may touch, by the int-size forms.
template <typename D>
void PastLimit(Input& in) {
  int bytes = 0;
  const RymSize32 roi = rymfuzz::PastLimit(in, [&](RymSize32 r) { return rymiCannyGetSize(r, &bytes) == rymOk; }, 4);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * int(sizeof(D));
  RYM_FUZZ_CHECK(rymiCannyGetSize(roi, &bytes) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  rymfuzz::Untouchable dx(step, H), dy(step, H), dst(W, H), buffer(1 << 16, 1);
  RymResult st;
  if constexpr (std::is_same_v<D, float>)
    st = rymiCanny_32f8u_C1R(dx.as<float>(), step, dy.as<float>(), step, dst.data(), W, roi, 1.0f, 2.0f, buffer.data());
  else
    st = rymiCanny_16s8u_C1R(dx.as<int16_t>(), step, dy.as<int16_t>(), step, dst.data(), W, roi, 1.0f, 2.0f,
                             buffer.data());
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "Canny elem %d at %dx%d past the query's limit: %d", int(sizeof(D)), W, H,
                 int(st));
}

template <typename D>
void Derivatives(Input& in, Form form) {
  if (form != Form::kLong && in.OneIn(16)) {
    PastLimit<D>(in);
    return;
  }
  const bool wide = in.OneIn(6);
  const int w = int(wide ? in.Int(1, 200) : in.Int(1, 40)), h = int(wide ? in.Int(1, 3) : in.Int(1, 40));
  const int64_t dxStep = int64_t(sizeof(D)) * (w + in.Int(0, 5)), dyStep = int64_t(sizeof(D)) * (w + in.Int(0, 5));
  const int64_t dstStep = w + in.Int(0, 7);
  const bool l2 = form == Form::kLong && in.OneIn(2);
  const int norm = l2 ? rymMagnitudeL2 : rymMagnitudeL1;

  // Thresholds around the magnitudes the values reach; sometimes equal, sometimes zero.
  const float scale = l2 ? 4000.0f : sizeof(D) == 2 ? 40.0f : 4.0f;
  float low = scale * float(in.Int(0, 40)), high = in.OneIn(8) ? low : low + scale * float(in.Int(0, 80));

  rymtest::Rng rng(in.Bits32());
  Exact dxBuf(Span(w, h, dxStep, sizeof(D)), size_t(in.Int(0, 7)) * sizeof(D) % 16);
  Exact dyBuf(Span(w, h, dyStep, sizeof(D)), size_t(in.Int(0, 7)) * sizeof(D) % 16);
  std::vector<D> dx(size_t(w) * h), dy(size_t(w) * h);
  const int mode = int(in.Int(0, 2));
  auto value = [&]() -> D {
    if constexpr (sizeof(D) == 2) {
      const int64_t k = rng.Int(0, 19);
      if (mode == 1 && k >= 16) return k & 1 ? D(-32768) : D(32767);
      if (k < 4) return 0;
      return D(rng.Int(-40, 40) * (mode == 2 ? 1 : 8));
    } else {
      const int64_t k = rng.Int(0, 19);
      if (k < 3) return k == 0 ? -0.0f : 0.0f;
      return float(rng.Int(-80, 80)) * (mode == 2 ? 0.0625f : 0.5f);
    }
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const D a = value(), b = value();
      dx[size_t(y) * w + x] = a;
      dy[size_t(y) * w + x] = b;
      std::memcpy(dxBuf.data() + size_t(y) * dxStep + size_t(x) * sizeof(D), &a, sizeof(D));
      std::memcpy(dyBuf.data() + size_t(y) * dyStep + size_t(x) * sizeof(D), &b, sizeof(D));
    }

  const RymSize32 roi{w, h};
  const RymSize64 roi64{w, h};
  int64_t bytes = 0;
  if (form == Form::kLong) {
    RYM_FUZZ_CHECK(rymiCannyGetSize_L(&roi64, &bytes) == rymOk, "GetSize_L refused %dx%d", w, h);
  } else {
    int b32 = 0;
    RYM_FUZZ_CHECK(rymiCannyGetSize(roi, &b32) == rymOk, "GetSize refused %dx%d", w, h);
    bytes = b32;
  }
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));

  // Now and then one refused argument: the status it draws, nothing written.
  RymResult expect = rymOk;
  int64_t callDxStep = dxStep, callDstStep = dstStep;
  int callNorm = norm;
  switch (in.OneIn(5) ? int(in.Int(1, 6)) : 0) {
    case 1: low = -scale; expect = rymErrBadArgument; break;
    case 2: low = std::numeric_limits<float>::quiet_NaN(); expect = rymErrBadArgument; break;
    case 3: high = low > 0 ? low / 2 : std::numeric_limits<float>::quiet_NaN(); expect = rymErrBadArgument; break;
    case 4: callDxStep = int64_t(sizeof(D)) * (w - 1); expect = rymErrBadStep; break;
    case 5: callDstStep = w - 1; expect = rymErrBadStep; break;
    case 6:
      if (form == Form::kLong) {
        callNorm = in.Pick<int>({0, 3, 5, -1});
        expect = rymErrBadNorm;
      } else if (sizeof(D) == 4) {
        callDxStep = dxStep - 2;  // below the allocation, so never read
        expect = callDxStep < 4 * int64_t(w) ? rymErrBadStep : rymErrStepNotMultiple;
      }
      break;
    default: break;
  }

  const size_t dstBytes = Span(w, h, dstStep, 1);
  Exact dst(dstBytes, size_t(in.Int(0, 15))), again(dstBytes);
  rng.FillBytes(dst.data(), dstBytes);
  std::memcpy(again.data(), dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();

  const auto* pdx = reinterpret_cast<const D*>(dxBuf.data());
  const auto* pdy = reinterpret_cast<const D*>(dyBuf.data());
  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    if constexpr (sizeof(D) == 2) {
      if (form == Form::kLong)
        return rymiCanny_16s8u_C1R_L(pdx, callDxStep, pdy, dyStep, out, callDstStep, &roi64, low, high, static_cast<RymMagnitudeNorm>(callNorm),
                                     buffer.data());
      return rymiCanny_16s8u_C1R(pdx, int(callDxStep), pdy, int(dyStep), out, int(callDstStep), roi, low, high,
                                 buffer.data());
    } else {
      return rymiCanny_32f8u_C1R(pdx, int(callDxStep), pdy, int(dyStep), out, int(callDstStep), roi, low, high,
                                 buffer.data());
    }
  });
  const char* what = form == Form::kLong ? "Canny_16s_L" : sizeof(D) == 2 ? "Canny_16s" : "Canny_32f";
  RYM_FUZZ_CHECK(runs.first == expect && runs.second == expect,
                 "%s %dx%d low %g high %g norm %d on %s / %s: status %d / %d, expected %d", what, w, h, double(low),
                 double(high), callNorm, runs.target, runs.otherTarget, int(runs.first), int(runs.second),
                 int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(dst.data(), before.data(), dstBytes) < 0 &&
                       rymfuzz::FirstDifference(again.data(), before.data(), dstBytes) < 0,
                   "%s %dx%d: status %d, yet the destination changed", what, w, h, int(expect));
    return;
  }
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dstBytes);
  RYM_FUZZ_CHECK(diff < 0, "%s %dx%d: %s and %s differ at byte %lld", what, w, h, runs.target, runs.otherTarget,
                 (long long)diff);
  const std::vector<uint8_t> want = cannytest::Reference(dx, dy, w, h, low, high, l2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t have = dst.data()[size_t(y) * dstStep + x];
      RYM_FUZZ_CHECK(have == want[size_t(y) * w + x], "%s %dx%d low %g high %g norm %d on %s: (%d,%d) is %d, the reference %d",
                     what, w, h, double(low), double(high), norm, runs.target, x, y, int(have),
                     int(want[size_t(y) * w + x]));
    }
  CheckPadding(dst, before, w, h, dstStep, what);
}

// The bordered detector: the source framed by `half` pixels on each side the word declares in
// memory and by nothing elsewhere.
void Bordered(Input& in) {
  const int w = int(in.Int(1, 40)), h = int(in.Int(1, 40));
  const int kind = in.OneIn(8) ? in.Pick<int>({0, 1, 3, 4, 6}) : in.Pick<int>({2, 5});
  const int mask = in.OneIn(8) ? in.Pick<int>({0, 3, 5, 35, 53}) : in.Pick<int>({rymMask3x3, rymMask5x5});
  const int norm = in.OneIn(8) ? in.Pick<int>({0, 1, 3}) : in.Pick<int>({rymMagnitudeL1, rymMagnitudeL2});
  int word = in.OneIn(8) ? rymfuzz::BorderWord(in) : in.OneIn(6) ? 0xF0 : in.Pick<int>({1, 6}) | (int(in.Byte()) & 0xF0);
  const uint8_t borderValue = in.Byte();
  const float scale = norm == rymMagnitudeL2 ? 20.0f : 30.0f;
  float low = scale * float(in.Int(0, 40)), high = low + scale * float(in.Int(0, 60));
  if (in.OneIn(10)) low = in.Pick<float>({-1.0f, std::numeric_limits<float>::quiet_NaN(), high + 1.0f});

  const bool inMemoryAll = word == 0xF0;
  const int half = mask == rymMask5x5 ? 2 : 1;
  auto side = [&](int flag) { return (inMemoryAll || (word >= 0 && (word & flag))) ? half : 0; };
  const int top = side(0x10), bottom = side(0x20), left = side(0x40), right = side(0x80);
  const int64_t srcStep = left + w + right + in.Int(0, 5), dstStep = w + in.Int(0, 5);
  const int rows = top + h + bottom;
  // The frame's first byte to its last: from the region's top-left less the frame, to the
  // region's bottom-right plus the frame.
  Exact src(size_t(rows - 1) * size_t(srcStep) + size_t(left + w + right), size_t(in.Int(0, 15)));
  rymtest::Rng rng(in.Bits32());
  const int spread = in.Pick<int>({2, 16, 256});
  for (size_t i = 0; i < src.size(); ++i) src.data()[i] = uint8_t(rng.Int(0, spread - 1) * (256 / spread));
  const uint8_t* roiSrc = src.data() + size_t(top) * size_t(srcStep) + size_t(left);

  int bytes = 0;
  const RymResult sized = rymiCannyBorderGetSize(RymSize32{w, h}, static_cast<RymGradFilterKind>(kind), static_cast<RymMaskCode>(mask), rymElem8u, &bytes);
  if (sized != rymOk) {
    RYM_FUZZ_CHECK(sized == rymErrBadMaskSize && mask != rymMask3x3 && mask != rymMask5x5,
                   "CannyBorderGetSize %dx%d mask %d: status %d", w, h, mask, int(sized));
    bytes = 64;
  }
  Exact buffer(size_t(bytes), size_t(in.Int(0, 15)));
  const size_t dstBytes = Span(w, h, dstStep, 1);
  Exact dst(dstBytes, size_t(in.Int(0, 15))), again(dstBytes);
  rng.FillBytes(dst.data(), dstBytes);
  std::memcpy(again.data(), dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();

  const int rule = word & 0xF;
  RymResult expect = rymOk;
  if ((kind == 5 && mask == rymMask5x5) || (mask != rymMask3x3 && mask != rymMask5x5))
    expect = rymErrBadMaskSize;
  else if ((kind != 2 && kind != 5) || (norm != rymMagnitudeL1 && norm != rymMagnitudeL2) || !(low >= 0) ||
           !(low <= high))
    expect = rymErrBadArgument;
  else if (word < 0 || word > 0xFF || (word != 0xF0 && rule != 1 && rule != 6))
    expect = rymErrBadBorder;

  const rymfuzz::TwoRuns runs = rymfuzz::OnTwoTargets(in, dst.data(), again.data(), [&](uint8_t* out) {
    return rymiCannyBorder_8u_C1R(roiSrc, int(srcStep), out, int(dstStep), RymSize32{w, h}, static_cast<RymGradFilterKind>(kind), static_cast<RymMaskCode>(mask), word,
                                  borderValue, low, high, static_cast<RymMagnitudeNorm>(norm), buffer.data());
  });
  RYM_FUZZ_CHECK(runs.first == expect && runs.second == expect,
                 "CannyBorder %dx%d kind %d mask %d word 0x%X norm %d low %g high %g on %s / %s: status %d / %d, "
                 "expected %d",
                 w, h, kind, mask, word, norm, double(low), double(high), runs.target, runs.otherTarget,
                 int(runs.first), int(runs.second), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(dst.data(), before.data(), dstBytes) < 0 &&
                       rymfuzz::FirstDifference(again.data(), before.data(), dstBytes) < 0,
                   "CannyBorder %dx%d: status %d, yet the destination changed", w, h, int(expect));
    return;
  }
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), again.data(), dstBytes);
  RYM_FUZZ_CHECK(diff < 0, "CannyBorder %dx%d word 0x%X: %s and %s differ at byte %lld", w, h, word, runs.target,
                 runs.otherTarget, (long long)diff);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = dst.data()[size_t(y) * dstStep + x];
      RYM_FUZZ_CHECK(v == 0 || v == 255, "CannyBorder %dx%d: (%d,%d) is %d", w, h, x, y, int(v));
    }
  CheckPadding(dst, before, w, h, dstStep, "CannyBorder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 3)) {
    case 0: Derivatives<int16_t>(in, Form::k16s); break;
    case 1: Derivatives<float>(in, Form::k32f); break;
    case 2: Derivatives<int16_t>(in, Form::kLong); break;
    default: Bordered(in); break;
  }
  return 0;
}
