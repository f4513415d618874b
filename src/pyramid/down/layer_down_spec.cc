#include "pyramid/down/layer_down_spec.h"
#include "pyramid/down/layer_down_plan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "common/align.h"
#include "common/status.h"
#include "pyramid/levels/level_sizes.h"

namespace rym {
namespace {

using CS = CheckedSize;

// The widths the formulas name: W4 and W8 of c x max(w, 2k), V4 and V8 of c x w.
struct LayerDownDims {
  int64_t k, a, c, w, h, W4, W8, Hp, V4, V8;
};
LayerDownDims DimsOf(const LayerDownForm& f, RymSize32 roi, int64_t k) {
  LayerDownDims d{};
  d.k = k;
  d.a = (k - 1) / 2;
  d.c = f.channels;
  d.w = roi.width;
  d.h = roi.height;
  const int64_t wm = std::max<int64_t>(d.w, 2 * k);
  d.Hp = std::max<int64_t>(d.h, 2 * k);
  d.W4 = (d.c * wm + 3) & ~int64_t(3);
  d.W8 = (d.c * wm + 7) & ~int64_t(7);
  d.V4 = (d.c * d.w + 3) & ~int64_t(3);
  d.V8 = (d.c * d.w + 7) & ~int64_t(7);
  return d;
}

bool Is8u(const LayerDownForm& f) { return f.elemType == rymElem8u; }

// The stated work room of a large region (16u, 32f: 4 (W4 Hp + c max(W4, Hp)) + 64; 8u:
// 2 W8 Hp + 4c max(W4, Hp) + 32), or of a small one (4 ((k + c w)(k + h) + max(V4, h)) + 64).
CS StatedWorkRoom(const LayerDownForm& f, const LayerDownDims& d, bool large) {
  if (!large) return CS(4) * (CS(d.k + d.c * d.w) * CS(d.k + d.h) + CS(std::max(d.V4, d.h))) + CS(64);
  const CS mx = CS(d.c) * CS(std::max(d.W4, d.Hp));
  if (Is8u(f)) return CS(2) * CS(d.W8) * CS(d.Hp) + CS(4) * mx + CS(32);
  return CS(4) * (CS(d.W4) * CS(d.Hp) + mx) + CS(64);
}

// Per-variant constants of the large-region size: k (4 W4 + 2 c e (k + a) + kTerm) + aTerm a
// + tb k + (work room without its slack) + 8n + base.
struct LargeTerms {
  int64_t kTerm, aTerm, base;
};
LargeTerms LargeTermsOf(const LayerDownForm& f) {
  if (f.elemType == rymElem32f) return {f.channels == 1 ? 184 : 168, 112, 416};
  if (f.elemType == rymElem16u) return {f.channels == 1 ? 172 : 164, 96, 400};
  return {f.channels == 1 ? 174 : 170, 96, 400};
}

CS StatedLargeBytes(const LayerDownForm& f, const LayerDownDims& d, int64_t n) {
  const LargeTerms t = LargeTermsOf(f);
  const int64_t stripCoef = 2 * d.c * f.srcBytes;
  const CS room = StatedWorkRoom(f, d, true) - CS(Is8u(f) ? 32 : 64);
  return CS(d.k) * (CS(4) * CS(d.W4) + CS(stripCoef) * CS(d.k + d.a) + CS(t.kTerm)) +
         CS(t.aTerm * d.a) + CS(f.tapBytes * d.k) + room + CS(8) * CS(n) + CS(t.base);
}

// k (4V + 72) + 2 c e k (a + k) + 4 ((k + h)(V + k) + c max(V, h)) + 264 + tb k, V = V4 for
// 32f and V8 otherwise.
CS StatedSmallBytes(const LayerDownForm& f, const LayerDownDims& d) {
  const int64_t v = f.elemType == rymElem32f ? d.V4 : d.V8;
  return CS(d.k) * (CS(4) * CS(v) + CS(72)) + CS(2 * d.c * f.srcBytes) * CS(d.k) * CS(d.a + d.k) +
         CS(4) * (CS(d.k + d.h) * CS(v + d.k) + CS(d.c) * CS(std::max(v, d.h))) + CS(264) +
         CS(f.tapBytes * d.k);
}

}  // namespace

CS LayerDownWorkNeed(const LayerDownForm& f, int64_t W, int64_t H, int64_t k) {
  const int64_t a = k / 2;
  const int64_t c = f.channels;
  const bool small = !(W > k && H > k);
  const CS padPixels = CS(W + 2 * a) * CS(H + 2 * a) * CS(c);
  const CS scratchElems = CS(c) * CS(std::max(W, H));
  if (padPixels.over() || scratchElems.over()) return CS::Over();
  if (Is8u(f)) {
    // int16 work rows of W c rounded up to 8; the padded bytes or the scratch behind them.
    const CS image = CS(2) * CS(H) * CS((W * c + 7) & ~int64_t(7));
    const int64_t scratch = 2 * scratchElems.value();
    return image + CS(small ? std::max(padPixels.value(), scratch) : scratch);
  }
  // 32-bit work rows of W c rounded up to 4, the scratch behind the image; the small filter's
  // padded copy starts W H c elements in (16u C3 keeps it in 16-bit elements).
  const CS image = CS(4) * CS(H) * CS((W * c + 3) & ~int64_t(3));
  const CS resample = image + CS(4) * scratchElems;
  if (!small) return resample;
  const int64_t padBytes = f.elemType == rymElem16u && c == 3 ? 2 : 4;
  const CS padded = CS(4) * CS(W) * CS(H) * CS(c) + padPixels * CS(padBytes);
  if (resample.over() || padded.over()) return CS::Over();
  return CS(std::max(resample.value(), padded.value()));
}

CS LayerDownWorkRoom(const LayerDownForm& f, RymSize32 roi, int64_t k) {
  const LayerDownDims d = DimsOf(f, roi, k);
  const CS stated = StatedWorkRoom(f, d, IsLargeLayerDownRegion(roi, k));
  // The need grows with W and H, so its largest value over the sources no larger than the
  // region is at the region itself or at the largest source narrower or shorter than k + 1.
  const CS needs[] = {LayerDownWorkNeed(f, d.w, d.h, k), LayerDownWorkNeed(f, std::min(d.w, k), d.h, k),
                      LayerDownWorkNeed(f, d.w, std::min(d.h, k), k)};
  CS room = stated;
  for (const CS& need : needs) {
    const CS withAlign = need + CS(32);
    if (room.over() || withAlign.over()) return CS::Over();
    room = CS(std::max(room.value(), withAlign.value()));
  }
  return room;
}

CS LayerDownSpecBytes(const LayerDownForm& f, RymSize32 roi, int64_t k, int64_t n) {
  const LayerDownDims d = DimsOf(f, roi, k);
  const bool large = IsLargeLayerDownRegion(roi, k);
  const CS stated = StatedWorkRoom(f, d, large);
  const CS room = LayerDownWorkRoom(f, roi, k);
  if (large) return StatedLargeBytes(f, d, n) + (room - stated);
  const CS formula = StatedSmallBytes(f, d);
  const CS covering = CS(96 + k * f.tapBytes) + room;
  if (formula.over() || covering.over()) return CS::Over();
  return CS(std::max(formula.value(), covering.value()));
}

LayerDownLayout LayerDownLayoutAt(const LayerDownForm& f, const void* spec, RymSize32 roi,
                                  int64_t k, int64_t n) {
  const LayerDownDims d = DimsOf(f, roi, k);
  const uintptr_t s = reinterpret_cast<uintptr_t>(spec);
  const uintptr_t kernelEnd = s + uintptr_t(96 + k * f.tapBytes);
  const uintptr_t roomEnd = kernelEnd + uintptr_t(LayerDownWorkRoom(f, roi, k).value());
  LayerDownLayout L{};
  L.kernel = AlignUpAddress(s + 64, 32);
  L.channelTag = L.kernel + uintptr_t(k * f.tapBytes);
  L.work = AlignUpAddress(kernelEnd, 32);
  if (!IsLargeLayerDownRegion(roi, k)) {
    L.tables = AlignUpAddress(roomEnd, 32);
    L.end = roomEnd;
    return L;
  }
  L.blockList = roomEnd;
  L.levelSizes = L.blockList + uintptr_t(8 * f.tableSlots);
  L.tables = AlignUpAddress(L.levelSizes + uintptr_t(8 * n + 32), 32);
  L.srcRows = L.tables + 72;
  L.leftRows = L.srcRows + uintptr_t(8 * k);
  L.rightRows = L.leftRows + uintptr_t(8 * k);
  L.ringRows = L.rightRows + uintptr_t(8 * k);
  L.ring = AlignUpAddress(L.tables + uintptr_t(72 + 32 * k + 32), 32);
  L.ringPitch = 4 * d.W4;
  const int64_t stripRow = 3 * d.a * d.c * f.srcBytes;
  L.stripPitch = RoundUpTo(stripRow, 32);
  L.leftStrips = AlignUpAddress(L.ring + uintptr_t(4 * k * d.W4 + 32), 32);
  const uintptr_t stripRoom = uintptr_t(k * (stripRow + 32) + 32);
  L.rightStrips = AlignUpAddress(L.leftStrips + stripRoom, 32);
  L.halfTaps = AlignUpAddress(L.rightStrips + stripRoom, 32);
  L.secondTaps = AlignUpAddress(L.halfTaps + uintptr_t(16 * d.a + 48), 32);
  L.end = L.secondTaps + uintptr_t(f.elemType == rymElem32f ? 32 * k : 16 * (d.a + 1));
  return L;
}

namespace {

template <typename T>
void Put(uintptr_t at, const T& v) {
  std::memcpy(reinterpret_cast<void*>(at), &v, sizeof v);
}
template <typename T>
void PutField(uint8_t* spec, size_t offset, const T& v) {
  std::memcpy(spec + offset, &v, sizeof v);
}

constexpr float kSmallestNormal = 1.17549435e-38f;  // 2^-126

// The kernel copy from the left half and the centre, mirrored; returns whether the caller's
// kernel was symmetric.
bool WriteKernelCopy(const LayerDownForm& f, const void* pTaps, int64_t k, uintptr_t kernel) {
  const int64_t a = (k - 1) / 2;
  bool symmetric = true;
  if (f.tapBytes == 2) {
    const int16_t* K = static_cast<const int16_t*>(pTaps);
    int32_t sum = K[a];
    for (int64_t i = 0; i < a; ++i) sum += 2 * int32_t(K[i]);
    for (int64_t i = 0; i < a; ++i) symmetric &= K[a - 1 - i] == K[a + 1 + i];
    const int shift = Is8u(f) ? 1 : 2;  // 8u taps sum to 2^13, 16u to 2^12
    for (int64_t i = 0; i <= a; ++i) {
      const int32_t t = sum != 0 ? ((int32_t(K[i]) * 16384) / sum) >> shift : K[i];
      const int16_t low = int16_t(uint16_t(uint32_t(t)));
      Put(kernel + uintptr_t(2 * i), low);
      Put(kernel + uintptr_t(2 * (k - 1 - i)), low);
    }
    return symmetric;
  }
  const float* K = static_cast<const float*>(pTaps);
  float side = 0.0f;
  for (int64_t i = 0; i < a; ++i) side += K[i];
  const float sum = K[a] + 2.0f * side;
  for (int64_t i = 0; i < a; ++i) {
    const float diff = std::fabs(K[a - 1 - i] - K[a + 1 + i]);
    if (!(diff <= kSmallestNormal)) symmetric = false;  // NaN is a mismatch too
  }
  const bool scale = std::fabs(sum) > kSmallestNormal;
  for (int64_t i = 0; i <= a; ++i) {
    const float t = scale ? K[i] / sum : K[i];
    Put(kernel + uintptr_t(4 * i), t);
    Put(kernel + uintptr_t(4 * (k - 1 - i)), t);
  }
  return symmetric;
}

// The filter stage's tables of a large region.
void WriteTables(const LayerDownForm& f, const LayerDownLayout& L, int64_t k, float rate) {
  const int64_t a = (k - 1) / 2;
  for (int64_t i = 0; i < k; ++i) {
    Put(L.leftRows + uintptr_t(8 * i), reinterpret_cast<void*>(L.leftStrips + uintptr_t(i * L.stripPitch)));
    Put(L.rightRows + uintptr_t(8 * i), reinterpret_cast<void*>(L.rightStrips + uintptr_t(i * L.stripPitch)));
    Put(L.ringRows + uintptr_t(8 * i), reinterpret_cast<void*>(L.ring + uintptr_t(i * L.ringPitch)));
  }
  const bool f32 = f.elemType == rymElem32f;
  for (int64_t j = 0; j <= a; ++j) {
    const uintptr_t vec = L.halfTaps + uintptr_t(16 * j);
    if (f32) {
      float t;
      std::memcpy(&t, reinterpret_cast<const void*>(L.kernel + uintptr_t(4 * (a + j))), 4);
      for (int lane = 0; lane < 4; ++lane) Put(vec + uintptr_t(4 * lane), t);
    } else {
      int16_t t;
      std::memcpy(&t, reinterpret_cast<const void*>(L.kernel + uintptr_t(2 * (a + j))), 2);
      for (int lane = 0; lane < 8; ++lane) Put(vec + uintptr_t(2 * lane), t);
      const uintptr_t vf = L.secondTaps + uintptr_t(16 * j);
      for (int lane = 0; lane < 4; ++lane) Put(vf + uintptr_t(4 * lane), float(t));
    }
  }
  if (f32) {
    for (int64_t j = 0; j < k; ++j) {
      float t;
      std::memcpy(&t, reinterpret_cast<const void*>(L.kernel + uintptr_t(4 * j)), 4);
      for (int lane = 0; lane < 8; ++lane) Put(L.secondTaps + uintptr_t(32 * j + 4 * lane), t);
    }
  }
  RymPyramidLayerDownTables t{};
  t.srcRows = reinterpret_cast<void**>(L.srcRows);
  t.leftRows = reinterpret_cast<void**>(L.leftRows);
  t.rightRows = reinterpret_cast<void**>(L.rightRows);
  t.ringRows = reinterpret_cast<void**>(L.ringRows);
  t.halfTaps = reinterpret_cast<void*>(L.halfTaps);
  t.halfTapsF32 = f32 ? nullptr : reinterpret_cast<void*>(L.secondTaps);
  t.wideTaps = f32 ? reinterpret_cast<void*>(L.secondTaps) : nullptr;
  t.blocks = reinterpret_cast<void*>(L.blockList);
  t.rowOffset = 0;
  t.fastPath = InRate2Window(rate) ? 1 : 0;
  if (!f32) {
    // 8u and 16u leave wideTaps unwritten: keep whatever the memory held.
    std::memcpy(&t.wideTaps, reinterpret_cast<const void*>(L.tables + offsetof(RymPyramidLayerDownTables, wideTaps)),
                sizeof t.wideTaps);
  }
  Put(L.tables, t);
  Put(L.blockList, reinterpret_cast<void*>(L.tables));
}

}  // namespace

RymResult LayerDownSpecBuild(RymPyramidLayerDownSpec** ppSpec, RymSize32 roi, float rate,
                             const LayerDownForm& f, const void* pTaps, int kernelSize, int mode,
                             int* pSpecSize, int* pBufSize, uint8_t* pSpecMem, uint8_t* pBuffer,
                             int init) {
  const int64_t k = kernelSize;
  if (!init) {
    RYM_RETURN_IF(!pSpecSize || !pBufSize, rymErrNullPointer);
    RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
    RYM_RETURN_IF(!IsPyramidRate(rate), rymErrBadArgument);
    RYM_RETURN_IF(k < 3 || k % 2 == 0, rymErrBadArgument);
  } else {
    RYM_RETURN_IF(mode != 2, rymErrBadArgument);
    RYM_RETURN_IF(!ppSpec || !pTaps || !pSpecMem, rymErrNullPointer);
    RYM_RETURN_IF(!pBuffer && roi.width > k && roi.height > k, rymErrNullPointer);
    RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
    RYM_RETURN_IF(!IsPyramidRate(rate), rymErrBadArgument);
    RYM_RETURN_IF(k < 3 || k % 2 == 0, rymErrBadArgument);
  }
  const bool large = IsLargeLayerDownRegion(roi, k);
  const CS buffer = CS(8) * CS(std::max(roi.width, roi.height));
  // Everything but the level table first, so a size beyond int32 is refused before the walk.
  RYM_RETURN_IF(!buffer.FitsInt32() || !LayerDownSpecBytes(f, roi, k, 0).FitsInt32(), rymErrSizeOverLimit);
  const int64_t n = large ? PyramidStepsTo1x1(roi, rate, INT64_MAX) : 0;
  const CS bytes = LayerDownSpecBytes(f, roi, k, n);
  RYM_RETURN_IF(!bytes.FitsInt32(), rymErrSizeOverLimit);
  if (!init) {
    *pSpecSize = int(bytes.value());
    *pBufSize = int(buffer.value());
    return rymOk;
  }

  const LayerDownLayout L = LayerDownLayoutAt(f, pSpecMem, roi, k, n);
  uint8_t* spec = pSpecMem;
  using S = RymPyramidLayerDownSpec;
  PutField(spec, offsetof(S, kernelSize), int32_t(k));
  PutField(spec, offsetof(S, ready), int32_t(0));
  PutField(spec, offsetof(S, elemType), f.elemType);
  PutField(spec, offsetof(S, width), roi.width);
  PutField(spec, offsetof(S, height), roi.height);
  PutField(spec, offsetof(S, kernel), reinterpret_cast<void*>(L.kernel));
  PutField(spec, offsetof(S, work), reinterpret_cast<void*>(L.work));
  PutField(spec, offsetof(S, tables), reinterpret_cast<void*>(L.tables));
  if (large) {
    // The level sizes, base first and 1x1 last, through the work buffer.
    RymSize32 size = roi;
    std::memcpy(pBuffer, &size, sizeof size);
    for (int64_t i = 1; i <= n; ++i) {
      size = PyramidDownSize(size, rate);
      std::memcpy(pBuffer + 8 * i, &size, sizeof size);
    }
    std::memcpy(reinterpret_cast<void*>(L.levelSizes), pBuffer, size_t(8 * (n + 1)));
    PutField(spec, offsetof(S, levelSizes), reinterpret_cast<void*>(L.levelSizes));
    PutField(spec, offsetof(S, levelCount), int32_t(n));
  } else {
    PutField(spec, offsetof(S, levelSizes), static_cast<void*>(nullptr));
  }
  const bool symmetric = WriteKernelCopy(f, pTaps, k, L.kernel);
  // The channel count, in the slack after the kernel copy, lets an operation refuse a spec of
  // another layout (the header keeps only the element type).
  Put(L.channelTag, uint8_t(f.channels));
  if (large) WriteTables(f, L, k, rate);
  PutField(spec, offsetof(S, mode), int32_t(2));
  PutField(spec, offsetof(S, rate), rate);
  PutField(spec, offsetof(S, ready), int32_t(1));
  *ppSpec = reinterpret_cast<S*>(spec);
  return symmetric ? rymOk : rymWarnKernelNotSymmetric;
}

}  // namespace rym
