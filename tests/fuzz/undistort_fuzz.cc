// Undistortion under random sizes, steps, addresses, lens and camera parameters (ordinary,
// zero, -0.0, huge, tiny, infinite, NaN and raw bits), with and without the work buffer: the
// buffer-size query against its formula and int32 limit; each radial undistortion and camera
// map call's status against the documented check order; the images and maps against the
// tests' models bit for bit (NaN map entries as NaN); nothing written on error; nothing
// written between rows, outside the radial results' inside pixels or outside the buffer's
// three column arrays; every buffer exactly as large as its arguments say; now and then a
// width just past the query's limit, which the radial undistortion and the camera map refuse
// over images and a work buffer that no call may touch.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "flow/undistort/undistort_reference.h"
#include "fuzz/fuzz_steps.h"
#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::DrawStep;
using rymfuzz::Input;
using rymfuzz::Span;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

int64_t BufferBytes(int64_t w) { return ((w + 3) & ~int64_t(3)) * 24 + 32; }

void GetSize(Input& in) {
  RymSize32 roi{int(in.Int(-2, 5000)), int(in.Int(-2, 100))};
  if (in.OneIn(4))
    roi.width = in.Pick<int>({89478480, 89478481, 89478484, 89478477, std::numeric_limits<int>::max(),
                              std::numeric_limits<int>::min(), 16777300});
  if (in.OneIn(8)) roi.height = in.Pick<int>({std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
  const bool null = in.OneIn(32);
  RymResult expected = rymOk;
  if (null) expected = rymErrNullPointer;
  else if (roi.width < 1 || roi.height < 1) expected = rymErrBadSize;
  else if (BufferBytes(roi.width) > std::numeric_limits<int>::max()) expected = rymErrSizeOverLimit;
  int size = -7;
  const RymResult got = rymiUndistortGetSize(roi, null ? nullptr : &size);
  RYM_FUZZ_CHECK(got == expected, "size %dx%d: status %d, expected %d", roi.width, roi.height, got, expected);
  const int want = expected == rymOk ? int(BufferBytes(roi.width)) : -7;
  RYM_FUZZ_CHECK(size == want, "size %dx%d: %d, expected %d", roi.width, roi.height, size, want);
}

// A parameter: mostly near `typical` (scaled by a factor in [-spread, spread]), sometimes a
// special value or any bits.
float DrawParam(Input& in, float typical, float spread) {
  switch (in.Int(0, 23)) {
    case 0: return in.Pick<float>({0.0f, -0.0f, kInf, -kInf, kNaN, 1e-30f, -1e30f, 0x1p-149f, 3e38f, 1.0f});
    case 1: return in.Raw<float>();
    default: return typical + spread * float(in.Int(-4096, 4096)) / 4096.0f;
  }
}

float DrawFocal(Input& in, int64_t side) {
  if (in.OneIn(24)) return in.Pick<float>({0.0f, -0.0f, kNaN, kInf, 1e-20f, 1e20f});
  if (in.OneIn(24)) return in.Raw<float>();
  const float f = float(side) * float(in.Int(8, 160)) / 32.0f;
  return in.OneIn(4) ? -f : f;
}

// Fills the source and the work buffer with pixel values or bytes.
template <typename T>
void FillPixels(Input& in, uint8_t* p, size_t bytes) {
  auto next = in.ValueSource<T>();
  for (size_t i = 0; i + sizeof(T) <= bytes; i += sizeof(T)) {
    const T v = next();
    std::memcpy(p + i, &v, sizeof v);
  }
}

// Bytes of h rows of `row` bytes at `step` (one byte where the call must fail untouched).
// The work buffer, when the input asks for one: exactly the queried bytes, at any address.
struct WorkBuffer {
  WorkBuffer(Input& in, int64_t w, bool valid)
      : used(!in.OneIn(3)), mem(used && valid ? size_t(BufferBytes(w)) : 1, size_t(in.Int(0, 15)), 0x5A) {}
  uint8_t* data() { return used ? mem.data() : nullptr; }
  // After a call that succeeded only entries 0..w-1 of arrays 0..2, from the next 32-byte
  // boundary, may change; after one that failed nothing.
  void CheckRest(const char* what, int64_t w, bool ok) const {
    if (!used) return;
    const size_t skip = (32 - (reinterpret_cast<uintptr_t>(mem.data()) & 31)) & 31;
    const size_t w4 = ok ? size_t(w + 3) & ~size_t(3) : 1;
    for (size_t b = 0; b < mem.size(); ++b) {
      const bool scratch = ok && b >= skip && (b - skip) / 4 / w4 < 3 && (b - skip) / 4 % w4 < size_t(w);
      RYM_FUZZ_CHECK(scratch || mem.data()[b] == 0x5A, "%s wrote buffer byte %zu", what, b);
    }
  }
  bool used;
  Exact mem;
};

// A width just past the widest the query takes: with a work buffer, the radial undistortion
// and the camera map refuse it untouched.
template <typename T, int C>
void PastLimit(Input& in, const char* name) {
  int bytes = 0;
  const RymSize32 roi =
      rymfuzz::PastLimit(in, [&](RymSize32 r) { return rymiUndistortGetSize(r, &bytes) == rymOk; }, 4 * C);
  if (roi.width == 0) return;
  const int W = roi.width, H = roi.height, step = W * C * int(sizeof(T));
  RYM_FUZZ_CHECK(rymiUndistortGetSize(roi, &bytes) == rymErrSizeOverLimit, "query at %dx%d", W, H);
  rymfuzz::Untouchable src(step, H), dst(step, H), xMap(4 * W, H), yMap(4 * W, H), buffer(1 << 16, 1);
  const undistortref::Lens l{float(W), float(H), 0.5f * float(W), 0.5f * float(H), 0.1f, 0.0f};
  RymResult st;
  if (in.OneIn(2)) {
    st = undistortref::RadialCall<T, C>(src.as<T>(), step, dst.as<T>(), step, roi, l, buffer.data());
  } else {
    name = "camera map";
    st = rymiCreateMapCameraUndistort_32f_C1R(xMap.as<float>(), 4 * W, yMap.as<float>(), 4 * W, roi, l.fx, l.fy, l.cx,
                                              l.cy, l.k1, l.k2, 0.0f, 0.0f, buffer.data());
  }
  RYM_FUZZ_CHECK(st == rymErrSizeOverLimit, "%s at %dx%d past the query's limit: %d", name, W, H, int(st));
}

template <typename T, int C>
void Radial(Input& in, const char* name) {
  if (in.OneIn(16)) {
    PastLimit<T, C>(in, name);
    return;
  }
  const int e = int(sizeof(T));
  const int64_t pixel = int64_t(e) * C;
  // Widths up to 600 cross the position pass's chunks of 256 columns.
  RymSize32 roi{int(in.OneIn(8) ? in.Int(1, 600) : in.Int(1, 64)), int(in.Int(1, 24))};
  if (in.OneIn(32)) roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) roi.height = int(in.Int(-2, 0));
  const bool nullSrc = in.OneIn(64), nullDst = in.OneIn(64);
  const int64_t w = roi.width, h = roi.height;
  const int srcStep = DrawStep(in, w * pixel, e, 4), dstStep = DrawStep(in, w * pixel, e, 4);
  undistortref::Lens l;
  l.fx = DrawFocal(in, w);
  l.fy = DrawFocal(in, h);
  l.cx = DrawParam(in, 0.5f * float(w - 1), 0.5f * float(w));
  l.cy = DrawParam(in, 0.5f * float(h - 1), 0.5f * float(h));
  l.k1 = DrawParam(in, 0.0f, 0.5f);
  l.k2 = DrawParam(in, 0.0f, 0.2f);
  RymResult expected = rymOk;
  if (nullSrc || nullDst) expected = rymErrNullPointer;
  else if (w < 1 || h < 1) expected = rymErrBadSize;
  else if (srcStep < w * pixel || dstStep < w * pixel) expected = rymErrBadStep;
  else if (srcStep % e || dstStep % e) expected = rymErrStepNotMultiple;
  else if (l.fx == 0.0f || l.fy == 0.0f) expected = rymErrBadArgument;
  const bool ok = expected == rymOk;
  Exact src(Span(h, srcStep, w * pixel, ok), size_t(e) * size_t(in.Int(0, 15 / e)));
  Exact dst(Span(h, dstStep, w * pixel, ok), size_t(e) * size_t(in.Int(0, 15 / e)));
  WorkBuffer buf(in, w, ok);
  FillPixels<T>(in, src.data(), src.size());
  FillPixels<T>(in, dst.data(), dst.size());
  const std::vector<uint8_t> before = dst.Bytes();
  char what[256];
  std::snprintf(what, sizeof what, "radial %s %dx%d steps %d %d buffer %d lens %a %a %a %a %a %a", name, roi.width,
                roi.height, srcStep, dstStep, int(buf.used), double(l.fx), double(l.fy), double(l.cx), double(l.cy),
                double(l.k1), double(l.k2));
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    got = undistortref::RadialCall<T, C>(nullSrc ? nullptr : reinterpret_cast<const T*>(src.data()), srcStep,
                           nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), dstStep, roi, l, buf.data());
  }
  RYM_FUZZ_CHECK(got == expected, "%s: status %d, expected %d", what, got, expected);
  buf.CheckRest(what, w, ok);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(before.data(), dst.data(), dst.size()) < 0, "%s wrote on error", what);
    return;
  }
  // The model writes the inside pixels over the old contents: row gaps and outside pixels
  // must come out unchanged.
  std::vector<uint8_t> want = before;
  undistortref::UndistortRadial<T, C>(reinterpret_cast<const T*>(src.data()), srcStep,
                                      reinterpret_cast<T*>(want.data()), dstStep, w, h, l, buf.used);
  const int64_t diff = rymfuzz::FirstDifference(dst.data(), want.data(), want.size());
  RYM_FUZZ_CHECK(diff < 0, "%s: byte %lld (row %lld) differs from the model", what, (long long)diff,
                 (long long)(diff / dstStep));
}

// Equal bits, or both NaN (which NaN an operation passes on depends on its operand order).
bool SameEntry(float a, float b) { return std::memcmp(&a, &b, 4) == 0 || (std::isnan(a) && std::isnan(b)); }

void CameraMap(Input& in) {
  RymSize32 roi{int(in.OneIn(8) ? in.Int(1, 600) : in.Int(1, 64)), int(in.Int(1, 24))};
  if (in.OneIn(32)) roi.width = int(in.Int(-2, 0));
  if (in.OneIn(32)) roi.height = int(in.Int(-2, 0));
  const bool nullX = in.OneIn(64), nullY = in.OneIn(64);
  const int64_t w = roi.width, h = roi.height;
  const int xStep = DrawStep(in, 4 * w, 4, 4), yStep = DrawStep(in, 4 * w, 4, 4);
  undistortref::Camera c;
  c.fx = DrawFocal(in, w);
  c.fy = DrawFocal(in, h);
  c.cx = DrawParam(in, 0.5f * float(w - 1), 0.5f * float(w));
  c.cy = DrawParam(in, 0.5f * float(h - 1), 0.5f * float(h));
  c.k1 = DrawParam(in, 0.0f, 0.5f);
  c.k2 = DrawParam(in, 0.0f, 0.2f);
  const bool radial = in.OneIn(2);  // p1 = p2 = 0 (either sign) takes the radial-only kernels
  c.p1 = radial ? in.Pick<float>({0.0f, -0.0f}) : DrawParam(in, 0.0f, 0.02f);
  c.p2 = radial ? in.Pick<float>({0.0f, -0.0f}) : DrawParam(in, 0.0f, 0.02f);
  RymResult expected = rymOk;
  if (nullX || nullY) expected = rymErrNullPointer;
  else if (w < 1 || h < 1) expected = rymErrBadSize;
  else if (xStep < 4 * w || yStep < 4 * w) expected = rymErrBadStep;
  else if (xStep % 4 || yStep % 4) expected = rymErrStepNotMultiple;
  else if (c.fx == 0.0f || c.fy == 0.0f) expected = rymErrBadArgument;
  const bool ok = expected == rymOk;
  Exact mx(Span(h, xStep, 4 * w, ok), 4 * size_t(in.Int(0, 3)), 0x11);
  Exact my(Span(h, yStep, 4 * w, ok), 4 * size_t(in.Int(0, 3)), 0x22);
  WorkBuffer buf(in, w, ok);
  const std::vector<uint8_t> beforeX = mx.Bytes(), beforeY = my.Bytes();
  char what[256];
  std::snprintf(what, sizeof what, "camera map %dx%d steps %d %d buffer %d camera %a %a %a %a %a %a %a %a",
                roi.width, roi.height, xStep, yStep, int(buf.used), double(c.fx), double(c.fy), double(c.cx),
                double(c.cy), double(c.k1), double(c.k2), double(c.p1), double(c.p2));
  RymResult got;
  {
    rymfuzz::TargetScope scope(in);
    got = rymiCreateMapCameraUndistort_32f_C1R(nullX ? nullptr : reinterpret_cast<float*>(mx.data()), xStep,
                                               nullY ? nullptr : reinterpret_cast<float*>(my.data()), yStep, roi,
                                               c.fx, c.fy, c.cx, c.cy, c.k1, c.k2, c.p1, c.p2, buf.data());
  }
  RYM_FUZZ_CHECK(got == expected, "%s: status %d, expected %d", what, got, expected);
  buf.CheckRest(what, w, ok);
  if (!ok) {
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(beforeX.data(), mx.data(), mx.size()) < 0, "%s wrote x on error", what);
    RYM_FUZZ_CHECK(rymfuzz::FirstDifference(beforeY.data(), my.data(), my.size()) < 0, "%s wrote y on error", what);
    return;
  }
  std::vector<float> wx, wy;
  undistortref::CameraMaps(c, w, h, wx, wy);
  for (int64_t i = 0; i < h; ++i) {
    for (int64_t j = 0; j < w; ++j) {
      float gx, gy;
      std::memcpy(&gx, mx.data() + i * xStep + 4 * j, 4);
      std::memcpy(&gy, my.data() + i * yStep + 4 * j, 4);
      RYM_FUZZ_CHECK(SameEntry(gx, wx[size_t(i * w + j)]) && SameEntry(gy, wy[size_t(i * w + j)]),
                     "%s: (%lld, %lld) is (%a, %a), model (%a, %a)", what, (long long)j, (long long)i, double(gx),
                     double(gy), double(wx[size_t(i * w + j)]), double(wy[size_t(i * w + j)]));
    }
    if (i + 1 < h) {
      for (int64_t b = 4 * w; b < xStep; ++b)
        RYM_FUZZ_CHECK(mx.data()[i * xStep + b] == beforeX[size_t(i * xStep + b)], "%s wrote between x rows", what);
      for (int64_t b = 4 * w; b < yStep; ++b)
        RYM_FUZZ_CHECK(my.data()[i * yStep + b] == beforeY[size_t(i * yStep + b)], "%s wrote between y rows", what);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 8)) {
    case 0: GetSize(in); break;
    case 1: CameraMap(in); break;
    case 2: CameraMap(in); break;
    case 3: Radial<uint8_t, 1>(in, "8u_C1R"); break;
    case 4: Radial<uint8_t, 3>(in, "8u_C3R"); break;
    case 5: Radial<uint16_t, 1>(in, "16u_C1R"); break;
    case 6: Radial<uint16_t, 3>(in, "16u_C3R"); break;
    case 7: Radial<float, 1>(in, "32f_C1R"); break;
    default: Radial<float, 3>(in, "32f_C3R"); break;
  }
  return 0;
}
