// The 16s, 16u and 32f row stages: their stage tables, each row's planner (where the taps
// live and which outputs of a row take which chain) and the pick that classifies a call
// once. The row loop is the engine (row_engine.h; per target, row_engine-inl.h).
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "common/divisor.h"
#include "filter/pipeline/row_stages.h"
#include "filter/pipeline/rows8u/rows8u_kernels.h"
#include "filter/pipeline/rows/row_kernels.h"
#include "filter/pipeline/rows/row_stage.h"

namespace rym {
namespace {

// Every integer partial sum of these taps over 16-bit pixels fits 32 bits.
bool IntSumsFit(const int16_t* k, int K) {
  int64_t s = 0;
  for (int j = 0; j < K; ++j) s += std::abs(int32_t(k[j]));
  return s <= 65535;
}

// Middle pixels of a row (width - K + 1, or 0).
int64_t Middle(int64_t w, int K) { return w - K + 1 > 0 ? w - K + 1 : 0; }
// Blocks of P while more than P middle pixels remain: the last 1 .. P go singly.
int32_t BlocksLeavingOne(int64_t n, int P) { return n > 0 ? int32_t((n - 1) / P * P) : 0; }

// Ends and rest by one chain, the first n1 middle outputs by another.
RowZonePlan Zones(RowChain ends, RowChain mid1, int64_t n1) {
  RowZonePlan z;
  z.edge = z.rest = ends;
  z.mid1 = mid1;
  z.n1 = int32_t(n1);
  return z;
}

// ---- The stage tables ----
// What a stage's planner reads of its call: the taps (16s: the integer taps; 16u: the float
// tap block, tap j as `copies` equal floats; 32f: tap j as eight equal floats), the row
// width and the work buffer. The fixed sizes keep their float tap copies in `f` and `s`.
struct RowStageCall {
  const void* kernel;
  int K, divisor, copies;
  int64_t w;
  uint8_t* buffer;
  float f[5], s[5];
  const int16_t* k16s() const { return static_cast<const int16_t*>(kernel); }
};
using RowStagePlanner = void (*)(RowStageCall& c, RowChainPlan& p);

// A row of a table: channels, whether a null row ends the call with an error, the float
// copies a 16u tap block holds of each tap, and the planner of the taps and zones.
struct RowChainStage {
  int C;
  bool nullRowStops;
  int copies;
  RowStagePlanner plan;
};

// 16s, one channel: integer taps k, float copies f, the reciprocal.
void TapsC1(const RowStageCall& c, const float* f, RowChainPlan& p) {
  p.taps.f = f;
  p.taps.k = c.k16s();
  p.taps.r = FloatReciprocal(c.divisor);
  p.taps.intSafe = IntSumsFit(c.k16s(), c.K);
}
void FloatCopies(const int16_t* k, int K, float* f) {
  for (int j = 0; j < K; ++j) f[j] = float(k[j]);
}

void Plan16sK3C1(RowStageCall& c, RowChainPlan& p) {
  FloatCopies(c.k16s(), 3, c.f);
  TapsC1(c, c.f, p);
  // Vector blocks only from width 17 on, then for every middle output.
  const bool blocks = c.w >= 17;
  const RowChain mid = blocks ? Chain(kRowIntSum, false, true) : RowChain();
  p.zones = Zones(Chain(kRowK3Split), mid, blocks ? c.w - 2 : 0);
}

void Plan16sK5C1(RowStageCall& c, RowChainPlan& p) {
  FloatCopies(c.k16s(), 5, c.f);
  TapsC1(c, c.f, p);
  p.zones = Zones(Chain(kRowK5Pair, false, true), Chain(kRowK5IntPlus, false, true),
                  Middle(c.w, 5) / 16 * 16);
}

// The tap blocks of the narrow five-tap rows and of the 16u stages follow the edge buffer:
// from the first 16-byte boundary after 8 bytes a tap (one channel) or 48 (three channels).
uint8_t* TapBlockAt(uint8_t* pBuffer, int64_t K, int C) {
  return AlignUp(pBuffer + (C == 3 ? 48 : 8) * K, 16);
}

// The narrow five-tap block (the interior kernels of rows8u_k5_16s.h read it): integer form,
// tap j eight times from 16 j, the reciprocal four times at kScale and the taps 0 .. 3 twice
// over at kQuad; float form, tap j times the reciprocal four times from 16 j.
struct K5Block16s {
  static constexpr int64_t kScale = 80, kQuad = 96;
};

// Rows narrower than kRow16WideFrom: the interior takes exact integer sums when the absolute
// taps sum below 65535, otherwise taps pre-multiplied by the reciprocal.
void Plan16sK5C1Narrow(RowStageCall& c, RowChainPlan& p) {
  const int16_t* k = c.k16s();
  const float rd = FloatReciprocal(c.divisor);
  FloatCopies(k, 5, c.f);
  uint8_t* S = TapBlockAt(c.buffer, 5, 1);
  const bool intForm = AbsTapSum(k, 5) < 65535;
  if (intForm) {
    int16_t* blocks = reinterpret_cast<int16_t*>(S);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 8; ++i) blocks[8 * j + i] = k[j];
    float* rv = reinterpret_cast<float*>(S + K5Block16s::kScale);
    for (int i = 0; i < 4; ++i) rv[i] = rd;
    int16_t* quad = reinterpret_cast<int16_t*>(S + K5Block16s::kQuad);
    for (int i = 0; i < 8; ++i) quad[i] = k[i & 3];
  } else {
    float* u = reinterpret_cast<float*>(S);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 4; ++i) u[4 * j + i] = c.f[j] * rd;
  }
  p.taps.f = c.f;
  p.taps.k = k;
  p.taps.r = rd;
  p.taps.intSafe = intForm;
  p.taps.s = reinterpret_cast<const float*>(S);
  p.taps.ss = 4;
  p.zones.edge = Chain(kRowK5NarrowEdge, false, true);
  if (intForm) {
    p.zones.mid1 = Chain(kRowIntSum, false, true);
    p.zones.n1 = int32_t(c.w);  // the whole interior
  } else {
    // The float kernels make four outputs per step while at least eight remain, the rest
    // one at a time with their own order of additions.
    const int64_t M = c.w - 4;
    const bool sym = k[0] == k[4] && k[1] == k[3];
    p.zones.mid1 = Chain(sym ? kRowK5FloatSym : kRowK5Float, true, false);
    p.zones.n1 = M >= 8 ? int32_t(4 * ((M - 8) / 4 + 1)) : 0;
    p.zones.mid2 = Chain(kRowK5FloatOne, true, false);
    p.zones.n2 = int32_t(c.w);
  }
}

void Plan16sKNC1(RowStageCall& c, RowChainPlan& p) {
  const int K = c.K;
  // Float copies of the taps after the edge buffer (8K bytes) and a reserved area (16K + 16).
  float* f = AlignUp<float>(c.buffer + 8 * int64_t(K), 16) + 4 * int64_t(K) + 4;
  FloatCopies(c.k16s(), K, f);
  TapsC1(c, f, p);
  p.zones = Zones(Chain(kRowFma, false, true), Chain(kRowQuads, false, true),
                  Middle(c.w, K) / 16 * 16);
}

// 16s, three channels: float taps f and pre-scaled taps s = f r.
void TapsC3(const RowStageCall& c, float* f, float* s, RowChainPlan& p) {
  const float r = FloatReciprocal(c.divisor);
  for (int j = 0; j < c.K; ++j) {
    f[j] = float(c.k16s()[j]);
    s[j] = f[j] * r;
  }
  p.taps.f = f;
  p.taps.s = s;
  p.taps.r = r;
}

// Sizes 3 and 5: 8-pixel blocks while fewer than width - (K + 7) are done, then for kernel
// size 3 one 4-pixel block while fewer than width - 6 are done.
void Plan16sSmallC3(RowStageCall& c, RowChainPlan& p) {
  int64_t blockPixels = 0;
  while (blockPixels < c.w - (c.K + 7)) blockPixels += 8;
  if (c.K == 3 && blockPixels < c.w - 6) blockPixels += 4;
  TapsC3(c, c.f, c.s, p);
  p.zones = Zones(Chain(kRowMidFirst, false, true), Chain(kRowUp, true, false), blockPixels);
}

void Plan16sKNC3(RowStageCall& c, RowChainPlan& p) {
  const int K = c.K;
  // Pre-scaled taps at the first 16-byte boundary after the edge area (24K bytes), then
  // plain float copies.
  float* s = AlignUp<float>(c.buffer + 24 * int64_t(K), 16);
  float* f = AlignUp<float>(s + K, 16);
  TapsC3(c, f, s, p);
  const int64_t wk = c.w - K;
  p.zones = Zones(Chain(kRowProdSum, false, true), Chain(kRowGrouped3, true, false),
                  wk >= 8 ? wk / 8 * 8 : 0);
}

// 16u: the float tap block and the reciprocal; one channel, fused single outputs and blocks
// of four; three channels, blocks of `copies` pixels while more than that remain.
void Taps16u(const RowStageCall& c, RowChainPlan& p) {
  p.taps.f = static_cast<const float*>(c.kernel);
  p.taps.fs = c.copies;
  p.taps.r = FloatReciprocal(c.divisor);
}
void Plan16uC1(RowStageCall& c, RowChainPlan& p, RowChain ends, RowChain blocks) {
  Taps16u(c, p);
  p.zones = Zones(ends, blocks, Middle(c.w, c.K) / 4 * 4);
}
void Plan16uK3C1(RowStageCall& c, RowChainPlan& p) {
  Plan16uC1(c, p, Chain(kRowK3Split), Chain(kRowMidFirst, false, true));
}
void Plan16uK5C1(RowStageCall& c, RowChainPlan& p) {
  Plan16uC1(c, p, Chain(kRowK5Pair, false, true), Chain(kRowDownFirst, false, true));
}
// Edge outputs: 16-lane sums; interior: blocks of eight while more than eight remain
// (groups of six taps), the last 1 .. 8 by the plain fused chain.
void Plan16uKNC1(RowStageCall& c, RowChainPlan& p) {
  Taps16u(c, p);
  p.zones = Zones(Chain(kRowLanes16, false, true), Chain(kRowG6, false, true),
                  BlocksLeavingOne(Middle(c.w, c.K), 8));
  p.zones.rest = Chain(kRowFma, false, true);
}
void Plan16uC3(RowStageCall& c, RowChainPlan& p, RowChain single, RowChain block) {
  Taps16u(c, p);
  p.zones = Zones(single, block, BlocksLeavingOne(Middle(c.w, c.K), c.copies));
}
void Plan16uSmallC3(RowStageCall& c, RowChainPlan& p) {
  Plan16uC3(c, p, Chain(kRowUp, false, true), Chain(kRowMidFirst, false, true));
}
void Plan16uKNC3(RowStageCall& c, RowChainPlan& p) {
  Plan16uC3(c, p, Chain(kRowLanes16, false, true), Chain(kRowGrouped3, false, true));
}

// 32f: tap j at taps[8 j], no divisor.
void Taps32f(const RowStageCall& c, RowChainPlan& p) {
  p.taps.f = static_cast<const float*>(c.kernel);
  p.taps.fs = 8;
  p.taps.plainSteps = ProductsExact(p.taps.f, c.K, 8);
}
void Plan32fK3C1(RowStageCall& c, RowChainPlan& p) {
  Taps32f(c, p);
  p.zones = Zones(Chain(kRowMidFirst), Chain(kRowMidFirst), 0);
}
// The first 16b interior outputs, b = floor((q - 1) / 2) with q = floor((w - 3) / 8), take
// the last-tap-first chain when b >= 2.
void Plan32fK5C1(RowStageCall& c, RowChainPlan& p) {
  Taps32f(c, p);
  const int64_t q = c.w - 3 >= 0 ? (c.w - 3) / 8 : -1;
  const int64_t b = q >= 1 ? (q - 1) / 2 : -1;
  p.zones = Zones(Chain(kRowMidFirst), Chain(kRowDownFirst), b >= 2 ? 16 * b : 0);
}
// From width 33 (and above K) the interior takes 16-output blocks while more than 16
// remain, then 8-output blocks while more than 8 remain, then single outputs.
void Plan32fKNC1(RowStageCall& c, RowChainPlan& p) {
  Taps32f(c, p);
  p.zones = Zones(Chain(kRowFma), Chain(kRowFma), 0);
  if (c.w >= 33 && c.w > c.K) {
    int64_t rem = c.w - c.K + 1, n1 = 0, n2 = 0;
    while (rem > 16) n1 += 16, rem -= 16;
    while (rem > 8) n2 += 8, rem -= 8;
    p.zones.mid1 = Chain(kRowG5);
    p.zones.n1 = int32_t(n1);
    p.zones.mid2 = Chain(kRowG6);
    p.zones.n2 = int32_t(n2);
    p.zones.rest = Chain(kRowG3);
  }
}
void Plan32fK3C3(RowStageCall& c, RowChainPlan& p) {
  Taps32f(c, p);
  const int64_t w = c.w;
  const int64_t b16 = w >= 19 ? (w - 3) / 16 : 0;
  const int64_t b8 = 16 * b16 < w - 10 ? (w - 3 - 16 * b16) / 8 : 0;
  p.zones = Zones(Chain(kRowUp), Chain(kRowMidFirst), 16 * b16 + 8 * b8);
}
void Plan32fK5C3(RowStageCall& c, RowChainPlan& p) {
  Taps32f(c, p);
  const int64_t w = c.w;
  const int64_t b16 = w >= 21 ? (3 * w - 13) / 48 : 0;
  const int64_t b8 = 48 * b16 < 3 * w - 36 ? (3 * w - 48 * b16 - 13) / 24 : 0;
  p.zones = Zones(Chain(kRowUp), Chain(kRowMidFirst), 16 * b16 + 8 * b8);
}
void Plan32fKNC3(RowStageCall& c, RowChainPlan& p) {
  Taps32f(c, p);
  const int64_t wk = c.w - c.K;
  const int64_t b16 = wk >= 16 ? wk / 16 : 0;
  const int64_t b8 = 16 * b16 < wk - 7 ? (wk - 16 * b16) / 8 : 0;
  p.zones = Zones(Chain(kRowLanes32), Chain(kRowGrouped3), 16 * b16 + 8 * b8);
}

// In the order of Row16sStageId, Row16uStageId and Row32fStageId.
constexpr RowChainStage kRow16sStages[] = {
    {1, false, 0, Plan16sK3C1},    {1, false, 0, Plan16sK5C1},    {1, true, 0, Plan16sK5C1Narrow},
    {1, false, 0, Plan16sKNC1},    {3, false, 0, Plan16sSmallC3}, {3, false, 0, Plan16sSmallC3},
    {3, false, 0, Plan16sKNC3},
};
constexpr RowChainStage kRow16uStages[] = {
    {1, false, 4, Plan16uK3C1},    {1, false, 4, Plan16uK5C1},    {1, false, 4, Plan16uKNC1},
    {3, false, 8, Plan16uSmallC3}, {3, false, 4, Plan16uSmallC3}, {3, false, 8, Plan16uSmallC3},
    {3, false, 8, Plan16uKNC3},
};
constexpr RowChainStage kRow32fStages[] = {
    {1, false, 0, Plan32fK3C1}, {1, false, 0, Plan32fK5C1}, {1, false, 0, Plan32fKNC1},
    {3, false, 0, Plan32fK3C3}, {3, false, 0, Plan32fK5C3}, {3, false, 0, Plan32fKNC3},
};

template <typename T>
RymResult RunChainStage(const RowChainStage& st, const T* pSrc, int srcStep, T* const* ppDst,
                        void* pBuffer, RymSize32 roi, const void* kernel, int K, int anchor,
                        int borderType, const T* values, int divisor) {
  RowStageDesc d = MakeRowStage<RowChainPlan>(pSrc, srcStep, ppDst, roi, K, anchor, borderType,
                                              values, st.C, pBuffer, st.nullRowStops);
  d.plan.taps.K = K;
  RowStageCall c{kernel, K, divisor, st.copies, roi.width, static_cast<uint8_t*>(pBuffer),
                 {}, {}};
  st.plan(c, d.plan);
  if constexpr (std::is_same_v<T, int16_t>) {
    return RymResult(RowStageRun_16s(d));
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return RymResult(RowStageRun_16u(d));
  } else {
    return RymResult(RowStageRun_32f(d));
  }
}

}  // namespace

Row16sStageId PickRow16sStage(int kernelSize, int width, int C) {
  using S = Row16sStageId;
  if (C == 3) return kernelSize == 3 ? S::kK3C3 : kernelSize == 5 ? S::kK5C3 : S::kKNC3;
  if (kernelSize == 3) return S::kK3C1;
  if (kernelSize == 5) return width >= kRow16WideFrom ? S::kK5C1 : S::kK5C1Narrow;
  return S::kKNC1;
}

Row32fStageId PickRow32fStage(int kernelSize, int, int C) {
  using S = Row32fStageId;
  const int k = kernelSize == 3 ? 0 : kernelSize == 5 ? 1 : 2;
  return S(k + (C == 3 ? 3 : 0));
}

Row16uStageId PickRow16uStage(int kernelSize, int width, int C) {
  using S = Row16uStageId;
  if (C == 1) return kernelSize == 3 ? S::kK3C1 : kernelSize == 5 ? S::kK5C1 : S::kKNC1;
  if (kernelSize == 3) return width >= kRow16WideFrom ? S::kK3C3 : S::kK3C3Narrow;
  return kernelSize == 5 ? S::kK5C3 : S::kKNC3;
}

namespace {
const RowChainStage& StageOf(Row16sStageId id) { return kRow16sStages[int(id)]; }
const RowChainStage& StageOf(Row16uStageId id) { return kRow16uStages[int(id)]; }
const RowChainStage& StageOf(Row32fStageId id) { return kRow32fStages[int(id)]; }
}  // namespace

template <typename T, typename Id, typename Taps>
RymResult RunRowStage(Id id, const T* pSrc, int srcStep, T* const* ppDst, void* pBuffer,
                      RymSize32 roi, const Taps* pTaps, int kernelSize, int anchor,
                      int borderType, const T* pValues, int divisor) {
  return RunChainStage(StageOf(id), pSrc, srcStep, ppDst, pBuffer, roi, pTaps, kernelSize,
                       anchor, borderType, pValues, divisor);
}
template RymResult RunRowStage(Row16sStageId, const int16_t*, int, int16_t* const*, void*,
                               RymSize32, const int16_t*, int, int, int, const int16_t*, int);
template RymResult RunRowStage(Row16uStageId, const uint16_t*, int, uint16_t* const*, void*,
                               RymSize32, const float*, int, int, int, const uint16_t*, int);
template RymResult RunRowStage(Row32fStageId, const float*, int, float* const*, void*,
                               RymSize32, const float*, int, int, int, const float*, int);

const float* FloatTapBlock16u(uint8_t* pBuffer, const uint16_t* pKernel, int K, int C,
                              int copies) {
  float* t = reinterpret_cast<float*>(TapBlockAt(pBuffer, K, C));
  for (int j = 0; j < K; ++j)
    for (int c = 0; c < copies; ++c) t[int64_t(j) * copies + c] = float(pKernel[j]);
  return t;
}

RymResult RowPipe16u(Row16uStageId id, const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst,
                     uint8_t* pBuffer, RymSize32 roi, const uint16_t* pKernel, int kernelSize,
                     int anchor, int borderType, const uint16_t* pValues, int divisor) {
  const RowChainStage& st = StageOf(id);
  const float* taps = FloatTapBlock16u(pBuffer, pKernel, kernelSize, st.C, st.copies);
  return RunChainStage(st, pSrc, srcStep, ppDst, pBuffer, roi, taps, kernelSize, anchor,
                       borderType, pValues, divisor);
}

// ---- interior kernels ----

void RowInteriorKN_32f_C1R(const float* pSrcRow, float* pDstRow, int count, const float* pTaps,
                           int kernelSize) {
  if (count <= 0) return;
  RowTaps t;
  t.f = pTaps;
  t.fs = 8;
  t.K = kernelSize;
  int64_t rem = count, n16 = 0, n8 = 0;
  while (rem > 16) n16 += 16, rem -= 16;
  while (rem > 8) n8 += 8, rem -= 8;
  RowChainRun_32f(Chain(kRowG5), pSrcRow, pDstRow, size_t(n16), t);
  RowChainRun_32f(Chain(kRowG6), pSrcRow + n16, pDstRow + n16, size_t(n8), t);
  RowChainRun_32f(Chain(kRowG3), pSrcRow + n16 + n8, pDstRow + n16 + n8, size_t(rem), t);
}

void RowInteriorKN_16u_C1R(const uint16_t* pSrcRow, uint16_t* pDstRow, int count,
                           const float* pTaps, int kernelSize, int divisor) {
  if (count <= 0) return;
  RowTaps t;
  t.f = pTaps;
  t.fs = 4;
  t.K = kernelSize;
  t.r = FloatReciprocal(divisor);
  const int64_t nb = (int64_t(count) - 1) / 8 * 8;
  RowChainRun_16u(Chain(kRowG6, false, true), pSrcRow, pDstRow, size_t(nb), t);
  RowChainRun_16u(Chain(kRowFma, false, true), pSrcRow + nb, pDstRow + nb, size_t(count - nb), t);
}

}  // namespace rym
