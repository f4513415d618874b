// The Gaussian filter with 64-bit sizes under random types, sizes, steps, kernel sizes,
// sigmas, border words and side flags: each status against the documented checks, the image
// against the tests' scalar model, nothing written on error, and every buffer (the source with
// exactly the rows and pixels its side flags let the filter read, the destination, the work
// buffer and the spec) exactly as large as the call's arguments say.
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/gaussian/ring/ring_reference.h"
#include "filter/gaussian/ring/ring_spec.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::Input;

template <typename T> constexpr RymElemType kElem = rymElem8u;
template <> constexpr RymElemType kElem<uint16_t> = rymElem16u;
template <> constexpr RymElemType kElem<int16_t> = rymElem16s;
template <> constexpr RymElemType kElem<float> = rymElem32f;

// Picks the entry point at compile time: the branches take differently typed pointers, so only the
// one matching T may be compiled. Here one channel takes its border value by pointer too, so a
// null value reaches the filter for either channel count.
template <typename T, int C>
RymResult Call(const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi, int b, const T* v,
               const RymFilterGaussianSpec_L* spec, uint8_t* buf) {
  const RymBorderKind border = RymBorderKind(b);
  if constexpr (std::is_same_v<T, uint8_t>)
    return C == 1 ? rymiFilterGaussian_8u_C1R_L(s, ss, d, ds, roi, border, v, spec, buf)
                  : rymiFilterGaussian_8u_C3R_L(s, ss, d, ds, roi, border, v, spec, buf);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return C == 1 ? rymiFilterGaussian_16u_C1R_L(s, ss, d, ds, roi, border, v, spec, buf)
                  : rymiFilterGaussian_16u_C3R_L(s, ss, d, ds, roi, border, v, spec, buf);
  else if constexpr (std::is_same_v<T, int16_t>)
    return C == 1 ? rymiFilterGaussian_16s_C1R_L(s, ss, d, ds, roi, border, v, spec, buf)
                  : rymiFilterGaussian_16s_C3R_L(s, ss, d, ds, roi, border, v, spec, buf);
  else
    return C == 1 ? rymiFilterGaussian_32f_C1R_L(s, ss, d, ds, roi, border, v, spec, buf)
                  : rymiFilterGaussian_32f_C3R_L(s, ss, d, ds, roi, border, v, spec, buf);
}

// Builds one call, derives the status it must return, and compares the image with the model. The
// expected status is settled before any buffer exists, because empty regions and short steps still
// need real storage behind their pointers.
template <typename T, int C>
void Run(Input& in) {
  const int64_t unit = int64_t(sizeof(T)) * C;
  // Both sizes start at 0 so that empty regions are drawn too.
  const int64_t w = in.Int(0, 80), h = in.Int(0, 24);
  const int k = 2 * int(in.Int(1, 9)) + 1;
  // All of these are positive, because Init has to succeed in every case; only the filter call is
  // given bad arguments.
  const float sigma = in.Pick<float>({0.3f, 1.0f, 2.5f, 40.0f});
  // Words beyond 0 .. 255 (-1, 0x100) lie outside the C++ enum's range and cannot be passed
  // from C++ without undefined behaviour; the unit tests pass them as a C caller would.
  const int border = rymfuzz::BorderWord(in) & 0xFF;
  const bool nullValue = in.OneIn(16);
  const int64_t rowBytes = w * unit;
  // Gives a step one byte short of the row, one byte over it, or padded by whole elements. The
  // extra byte is valid for 8u and breaks the multiple rule for the wider types. At w = 0 the
  // short step is -1.
  const auto stepOf = [&](int64_t pad) {
    if (in.OneIn(16)) return rowBytes - 1;
    if (in.OneIn(16)) return rowBytes + 1;
    return rowBytes + pad * int64_t(sizeof(T));
  };
  const int64_t srcStep = stepOf(in.Int(0, 9)), dstStep = stepOf(in.Int(0, 9));

  // The documented checks, in order.
  RymResult want = rymOk;
  const uint32_t b = uint32_t(border);
  // With all four side flags set no border is ever made up, so the low nibble is ignored: 0xF2 is
  // accepted although 2 is no rule, and 0xF6 needs no value.
  const bool allIn = b <= 255 && (b & 0xF0) == 0xF0;
  const uint32_t rule = b & 15;
  // The first match wins, steps before sizes: w = 0 with step -1 expects rymErrBadStep, and with
  // step 0 rymErrBadSize.
  if (srcStep < rowBytes || dstStep < rowBytes) want = rymErrBadStep;
  else if (h < 1 || w < 1) want = rymErrBadSize;
  else if (sizeof(T) > 1 && (srcStep % int64_t(sizeof(T)) || dstStep % int64_t(sizeof(T)))) want = rymErrStepNotMultiple;
  else if (b > 255) want = rymErrBadBorder;
  else if (!allIn && rule == 6 && nullValue) want = rymErrNullPointer;
  else if (!allIn && rule != 1 && rule != 3 && rule != 6) want = rymErrBadBorder;

  // Source: exactly the rows and pixels the side flags let the filter read.
  const int64_t r = k / 2;
  const bool top = allIn || (b & 0x10), bottom = allIn || (b & 0x20), left = allIn || (b & 0x40), right = allIn || (b & 0x80);
  // Storage is laid out for at least one row and one pixel, so calls with an empty region still
  // get valid pointers.
  const int64_t hh = h < 1 ? 1 : h, ww = w < 1 ? 1 : w;
  const int64_t rowLo = top ? -r : 0, rowHi = hh - 1 + (bottom ? r : 0);
  const int64_t colLo = left ? -r * unit : 0, colHi = ww * unit + (right ? r * unit : 0);
  const int64_t step = srcStep > 0 ? srcStep : 1;
  // Byte offsets from the region's first pixel to the start and end of the readable span. For 8u,
  // one channel, w = 10, h = 4, k = 5, step 12 and top and left flags, first is -2 * 12 - 2 = -26
  // and last is 3 * 12 + 10 = 46, so 72 bytes are allocated.
  const int64_t first = rowLo * step + colLo, last = rowHi * step + colHi;
  Exact src(size_t(last - first));
  auto values = in.ValueSource<T>();
  T* s0 = reinterpret_cast<T*>(src.data());
  for (size_t i = 0; i < src.size() / sizeof(T); ++i) s0[i] = values();
  // first is zero or negative, so this moves forward past the margins to the region's first pixel,
  // byte 26 in the example above.
  const T* pSrc = reinterpret_cast<const T*>(src.data() - first);
  const std::vector<uint8_t> srcBefore = src.Bytes();

  Exact dst(size_t((hh - 1) * (dstStep > 0 ? dstStep : 1) + ww * unit), size_t(in.Int(0, 3)) * sizeof(T));
  const std::vector<uint8_t> dstBefore = dst.Bytes();
  int64_t specSize = 0, initSize = 0, bufSize = 0;
  rymiFilterGaussianGetSpecSize_L(k, kElem<T>, C, &specSize, &initSize);
  Exact spec(size_t(specSize), size_t(in.Int(0, 15)));
  // Init and the buffer query see a single row with replicated borders, while the filter runs h
  // rows under any border word. The case therefore also checks that neither block depends on the
  // height or the border.
  const RymSize64 one{ww, 1};
  uint8_t init[64];
  RYM_FUZZ_CHECK(rymiFilterGaussianInit_L(&one, k, sigma, rymBorderReplicate, kElem<T>, C,
                                          reinterpret_cast<RymFilterGaussianSpec_L*>(spec.data()), init) == rymOk,
                 "init");
  rymiFilterGaussianGetBufferSize_L(&one, k, kElem<T>, rymBorderReplicate, C, &bufSize);
  Exact buf(size_t(bufSize), size_t(in.Int(0, 15)));
  T value[C];
  for (T& v : value) v = values();

  const RymSize64 roi{w, h};
  rymfuzz::TargetScope scope(in);
  const RymResult got = Call<T, C>(pSrc, srcStep, reinterpret_cast<T*>(dst.data()), dstStep, &roi, border,
                                   nullValue ? nullptr : value,
                                   reinterpret_cast<const RymFilterGaussianSpec_L*>(spec.data()), buf.data());
  RYM_FUZZ_CHECK(got == want, "status %d, expected %d (w %lld h %lld k %d border 0x%x)", int(got), int(want),
                 (long long)w, (long long)h, k, border);
  // Checked for every status, so a refused call may not touch the source either.
  RYM_FUZZ_CHECK(src.Bytes() == srcBefore, "source written");
  if (want != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == dstBefore, "destination written on error");
    return;
  }
  // The model reads the same margins through pSrc and takes its kernel from the spec. Any word
  // with all four flags is passed as 0xF0, which spares the model low nibbles that are no rule.
  const std::vector<T> model = ringref::Filter<T, C>(pSrc, srcStep, w, h, allIn ? 0xF0 : border, value,
                                                     rym::GaussRingKernelOf(spec.data()), k);
  for (int64_t y = 0; y < h; ++y) {
    // Model rows are packed, w * C elements each, while the destination's are dstStep bytes apart.
    const int64_t diff = rymfuzz::FirstDifference(dst.data() + y * dstStep, &model[size_t(y * w * C)], size_t(rowBytes));
    RYM_FUZZ_CHECK(diff < 0, "row %lld byte %lld differs on %s (w %lld h %lld k %d border 0x%x)", (long long)y,
                   (long long)diff, scope.Name(), (long long)w, (long long)h, k, border);
    // The last row has no padding inside the allocation, so reading a gap there would fault.
    if (y + 1 < h) {
      const uint8_t* gap = dst.data() + y * dstStep + rowBytes;
      for (int64_t g = 0; g < dstStep - rowBytes; ++g)
        RYM_FUZZ_CHECK(gap[g] == dstBefore[size_t(y * dstStep + rowBytes + g)], "row padding written");
    }
  }
}

}  // namespace

// Pixel type and channel count are template arguments of Run, so the eight combinations are
// spelled out as cases.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 7)) {
    case 0: Run<uint8_t, 1>(in); break;
    case 1: Run<uint8_t, 3>(in); break;
    case 2: Run<uint16_t, 1>(in); break;
    case 3: Run<uint16_t, 3>(in); break;
    case 4: Run<int16_t, 1>(in); break;
    case 5: Run<int16_t, 3>(in); break;
    case 6: Run<float, 1>(in); break;
    default: Run<float, 3>(in); break;
  }
  return 0;
}
