// Column passes (16s to 8s, 8u and 16s, 16u, low-precision 16s, 32f; one and three channels)
// under random sizes, steps, kernels and divisors, with rows that repeat: each call's status
// against the documented checks, every element against the tests' reference, nothing
// written on error. The row-pointer array holds exactly height + kernelSize - 1 pointers,
// each source row exactly its elements, the destination and the work buffer exactly their
// bytes.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/pipeline/columns/column_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::ExactArray;
using rymfuzz::Input;

// One element of the reference: column `col` of k sources, element x of a row of W, row y.
template <typename TS, typename TD>
using RefFn = TD (*)(const TS* col, const TS* taps, int k, int divisor, int W, int x, int y);

// One row of the form tables. The size query, the pass and the reference share one signature
// across forms, so Run needs no branch per element type.
template <typename TS, typename TD>
struct Form {
  const char* name;
  int channels;
  // When false, Run leaves the divisor at 0 and ExpectedStatus skips the zero-divisor check.
  bool hasDivisor;
  RymResult (*size)(RymSize32, int32_t, int32_t*);
  RymResult (*pass)(const TS* const*, TD*, int32_t, RymSize32, const TS*, int32_t, int32_t,
                    uint8_t*);
  RefFn<TS, TD> reference;
};

// x and W count elements, not pixels: with three channels W is three times the region's width. The
// tail choice depends on both, so passing a pixel index here would pick the wrong rule.
int16_t Ref16s(const int16_t* col, const int16_t* taps, int k, int divisor, int W, int x, int) {
  const auto s = coltest::SizeOf(k);
  return coltest::Ref16s(s, col, taps, k, divisor, coltest::Tail16s(s, taps, W, x));
}
uint16_t Ref16u(const uint16_t* col, const uint16_t* taps, int k, int divisor, int W, int x, int) {
  // The last argument marks elements beyond the last whole group of eight: W = 21 gives 16, so
  // elements 16 to 20 are marked. With W below 8 the bound is 0 and the whole row is.
  return coltest::Ref16u(coltest::SizeOf(k), col, taps, k, divisor, x >= W / 8 * 8);
}
template <bool kIs8u, typename TD>
TD Ref8(const int16_t* col, const int16_t* taps, int k, int divisor, int W, int x, int y) {
  // The kernel rule is picked per call from the output type, k and W, then decides the tail.
  // Unlike the 16-bit references, this one also depends on the row y.
  const auto kern = coltest::Kernel8For(kIs8u, k, W);
  return TD(coltest::Ref8(kern, kIs8u, col, taps, k, divisor, y,
                          coltest::Tail8(kern, taps, W, x, y)));
}
int16_t RefLow(const int16_t* col, const int16_t* taps, int k, int divisor, int, int, int) {
  return coltest::RefLow(col, taps, k, divisor);
}
float Ref32f(const float* col, const float* taps, int k, int, int, int, int) {
  return coltest::Ref32f(coltest::SizeOf(k), col, taps, k);
}

// SUFFIX is both turned into the name and pasted into the two function names, so it must match
// them exactly. A REF with a comma in its template arguments needs parentheses of its own, or the
// preprocessor would split it.
#define COLUMN_FORM(SUFFIX, CH, REF) \
  {#SUFFIX, CH, true, rymiFilterColumnPipelineGetBufferSize_##SUFFIX, rymiFilterColumnPipeline_##SUFFIX, REF}
// CH is pasted into the function names and also compared as a constant, so it has to be the token
// C1 or C3, not a number. The lambda drops the divisor that the 32f entry point does not take; it
// captures nothing, which lets it convert to the pass pointer.
#define COLUMN_32F(CH)                                                                        \
  {"32f_" #CH "R", CH == C3 ? 3 : 1, false, rymiFilterColumnPipelineGetBufferSize_32f_##CH##R, \
   [](const float* const* s, float* d, int32_t st, RymSize32 z, const float* t, int32_t k,    \
      int32_t, uint8_t* b) { return rymiFilterColumnPipeline_32f_##CH##R(s, d, st, z, t, k, b); }, \
   Ref32f}

const Form<int16_t, int8_t> k16s8s[] = {COLUMN_FORM(16s8s_C1R, 1, (Ref8<false, int8_t>)),
                                        COLUMN_FORM(16s8s_C3R, 3, (Ref8<false, int8_t>))};
const Form<int16_t, uint8_t> k16s8u[] = {COLUMN_FORM(16s8u_C1R, 1, (Ref8<true, uint8_t>)),
                                         COLUMN_FORM(16s8u_C3R, 3, (Ref8<true, uint8_t>))};
// The order matters: LLVMFuzzerTestOneInput reaches the plain forms at 0 and 1 and the
// low-precision ones at 2 and 3.
const Form<int16_t, int16_t> k16s[] = {COLUMN_FORM(16s_C1R, 1, Ref16s), COLUMN_FORM(16s_C3R, 3, Ref16s),
                                       COLUMN_FORM(Low_16s_C1R, 1, RefLow),
                                       COLUMN_FORM(Low_16s_C3R, 3, RefLow)};
const Form<uint16_t, uint16_t> k16u[] = {COLUMN_FORM(16u_C1R, 1, Ref16u), COLUMN_FORM(16u_C3R, 3, Ref16u)};
// These must stand before k32f, whose initializers compare CH with C3.
constexpr int C1 = 1, C3 = 3;
const Form<float, float> k32f[] = {COLUMN_32F(C1), COLUMN_32F(C3)};

// The arguments as passed, after Run has spoiled some of them. ExpectedStatus and the pass both
// read this one copy, so the two judge the same call.
template <typename TS, typename TD>
struct Args {
  const TS* const* src;
  TD* dst;
  int32_t step;
  RymSize32 roi;
  const TS* kernel;
  int32_t K, divisor;
  uint8_t* buffer;
};

// The documented checks, in order.
template <typename TS, typename TD>
RymResult ExpectedStatus(const Form<TS, TD>& f, const Args<TS, TD>& a) {
  if (!a.src || !a.dst || !a.kernel) return rymErrNullPointer;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  // Row pointers are scanned before K is checked, so a bad K still decides how many are read:
  // height 5 with K 0 scans 4, then fails on K. The 64-bit sum keeps K = INT_MIN from overflowing,
  // and the loop then runs zero times.
  for (int64_t i = 0; i < int64_t(a.roi.height) + a.K - 1; ++i)
    if (!a.src[i]) return rymErrNullPointer;
  if (a.K < 1) return rymErrBadSize;
  // A step that is both short and not a multiple of the element reports the short step, because
  // this check comes first.
  if (int64_t(a.step) < int64_t(a.roi.width) * f.channels * int64_t(sizeof(TD))) return rymErrBadStep;
  if (a.step % int32_t(sizeof(TD)) != 0) return rymErrStepNotMultiple;
  if (!a.buffer) return rymErrNullPointer;
  if (f.hasDivisor && a.divisor == 0) return rymErrBadArgument;
  return rymOk;
}

// Regime 0 gives small taps and regime 1 wide ones. Float taps are multiples of 1/16 within -2 to
// 2, or of 1/64 within -64 to 64, which float holds exactly.
template <typename T>
T Tap(int regime, rymtest::Rng& rng) {
  if constexpr (std::is_floating_point_v<T>) {
    return regime == 0 ? T(rng.Int(-32, 32)) / T(16) : T(rng.Int(-4096, 4096)) / T(64);
  } else if constexpr (std::is_signed_v<T>) {
    return regime == 0 ? T(rng.Int(-64, 64)) : T(rng.Int(-32768, 32767));
  } else {
    return regime == 0 ? T(rng.Int(0, 64)) : T(rng.Int(0, 65535));
  }
}

template <typename TS, typename TD>
int Run(const Form<TS, TD>& f, Input& in) {
  const int C = f.channels;
  const int w = int(in.Int(1, 64)), h = int(in.Int(1, 40));
  // Short kernels are favoured, but K can reach 33; the column array in the comparison loop,
  // kMaxTaps long, has to hold that many.
  const int K = int(in.OneIn(4) ? in.Int(1, 33) : in.Pick<int>({1, 2, 3, 4, 5, 6, 7}));
  const int W = w * C;
  int divisor = 0;
  if (f.hasDivisor) {
    divisor = in.Pick<int>({1, 2, 3, 4, 7, 16, 64, 100, 256, 1000, 4096, 16384, 20000, 65536,
                            16777215, 1 << 30, INT_MAX});
    // INT_MAX becomes INT_MIN rather than its negation, the one way the most negative divisor is
    // reached.
    if (std::is_signed_v<TS> && in.OneIn(3)) divisor = divisor == INT_MAX ? INT_MIN : -divisor;
  }
  // Bulk values come from a generator seeded by the input, so the same input replays the same run.
  rymtest::Rng rng(in.Bits32());
  const int regime = int(in.Int(0, 1));
  std::vector<TS> taps(static_cast<size_t>(K));
  for (auto& t : taps) t = Tap<TS>(regime, rng);
  if (K >= 3 && in.OneIn(2)) {  // symmetric taps take forms of their own
    // With K = 5 this copies tap 0 to 4 and tap 1 to 3, leaving the middle tap alone.
    for (int i = 0; i < K / 2; ++i) taps[size_t(K - 1 - i)] = taps[size_t(i)];
  }

  // Source rows, each in storage of its own; now and then a row repeats an earlier one.
  const int n = h + K - 1;
  auto values = in.ValueSource<TS>();
  // Owns the row memory that rows points into. A repeated row adds no entry here, so an index into
  // rowStore is not a row number.
  std::vector<std::unique_ptr<Exact>> rowStore;
  ExactArray<const TS*> rows{size_t(n)};
  for (int i = 0; i < n; ++i) {
    if (i > 0 && in.OneIn(6)) {
      rows[size_t(i)] = rows[size_t(in.Int(0, i - 1))];
      continue;
    }
    rowStore.push_back(std::make_unique<Exact>(size_t(W) * sizeof(TS), size_t(in.Int(0, 7)) * sizeof(TS)));
    TS* r = reinterpret_cast<TS*>(rowStore.back()->data());
    for (int x = 0; x < W; ++x) r[x] = values();
    rows[size_t(i)] = r;
  }
  // The pass reads this copy while the reference reads taps.
  ExactArray<TS> kernel{size_t(K)};
  std::copy(taps.begin(), taps.end(), kernel.data());
  const int64_t rowBytes = int64_t(W) * int64_t(sizeof(TD));
  const int32_t step = int32_t(rowBytes + int64_t(sizeof(TD)) * in.Int(0, 9));
  // The last row carries no padding. Five 16s pixels of three channels take 30 bytes; with a step
  // of 34 and 3 rows the destination is 2 * 34 + 30 = 98 bytes.
  Exact dst(size_t(int64_t(h - 1) * step + rowBytes), size_t(in.Int(0, 15)) * sizeof(TD));
  int32_t bufSize = 0;
  // The query runs on the valid sizes, before an argument is spoiled, so it has to succeed
  // whatever the call later returns.
  RYM_FUZZ_CHECK(f.size({w, h}, K, &bufSize) == rymOk && bufSize >= 0, "%s: no buffer size for K %d",
                 f.name, K);
  Exact buffer(size_t(bufSize), size_t(in.Int(0, 15)));

  Args<TS, TD> a{rows.data(), reinterpret_cast<TD*>(dst.data()), step, {w, h}, kernel.data(), K,
                 divisor, buffer.data()};
  if (in.OneIn(4)) {
    switch (in.Int(0, 8)) {
      case 0: a.src = nullptr; break;
      case 1: a.dst = nullptr; break;
      case 2: a.kernel = nullptr; break;
      case 3: a.buffer = nullptr; break;
      case 4: (in.OneIn(2) ? a.roi.width : a.roi.height) = int(in.Pick<int>({0, -1, INT_MIN})); break;
      case 5: rows[size_t(in.Int(0, n - 1))] = nullptr; break;
      // 1 - h makes the row count h + K - 1 exactly 0, so no row pointer is looked at before K is
      // refused.
      case 6: a.K = int(in.Pick<int>({0, -1, 1 - h, INT_MIN})); break;
      // The first part lies between 0 and rowBytes - 1; the second may pull it far below zero.
      // Both are shorter than a row.
      case 7: a.step = int32_t(rowBytes - in.Int(1, rowBytes)) - int32_t(in.Int(0, 1) * (INT_MAX / 2)); break;
      case 8:
        // The step stays long enough but stops being a multiple of the element. One-byte outputs
        // have no such step, so they get a zero divisor instead.
        if (sizeof(TD) > 1) a.step += int32_t(in.Int(1, sizeof(TD) - 1));
        else a.divisor = 0;
        break;
    }
  }
  // This can come on top of a fault made above, which tests the order of the checks: a null buffer
  // with a zero divisor must report the null pointer.
  if (in.OneIn(16)) a.divisor = 0;
  const RymResult want = ExpectedStatus(f, a);
  std::vector<std::vector<uint8_t>> srcBefore;
  for (auto& r : rowStore) srcBefore.push_back(r->Bytes());
  const std::vector<uint8_t> dstBefore = dst.Bytes();
  RymResult got;
  const char* target;
  {
    // The scope covers the call alone, so the reference and the comparisons run after it has
    // closed.
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = f.pass(a.src, a.dst, a.step, a.roi, a.kernel, a.K, a.divisor, a.buffer);
  }
  RYM_FUZZ_CHECK(got == want, "%s on %s: status %d, expected %d (w %d h %d K %d divisor %d step %d)",
                 f.name, target, int(got), int(want), a.roi.width, a.roi.height, a.K, a.divisor,
                 a.step);
  // Checked before the early return, so refused calls are covered too.
  for (size_t i = 0; i < rowStore.size(); ++i)
    RYM_FUZZ_CHECK(rowStore[i]->Bytes() == srcBefore[i], "%s on %s wrote a source row", f.name, target);
  if (want != rymOk) {
    RYM_FUZZ_CHECK(dst.Bytes() == dstBefore, "%s on %s: status %d but the destination changed",
                   f.name, target, int(got));
    return 0;
  }
  // Each change made above to the pointers, region, K or step leads to an error, so here w, h, K
  // and step still describe the accepted call.
  for (int y = 0; y < h; ++y) {
    const TD* out = reinterpret_cast<const TD*>(dst.data() + int64_t(y) * step);
    for (int x = 0; x < W; ++x) {
      TS col[coltest::kMaxTaps];
      // Output row y reads K consecutive pointers from y on; the last row, h - 1, ends at pointer
      // n - 1.
      for (int i = 0; i < K; ++i) col[i] = rows[size_t(y + i)][x];
      const TD ref = f.reference(col, taps.data(), K, a.divisor, W, x, y);
      // Bits are compared, so for floats 0 and -0 count as different.
      RYM_FUZZ_CHECK(std::memcmp(&ref, &out[x], sizeof(TD)) == 0,
                     "%s on %s: element %d of row %d is %g, the reference %g (w %d h %d K %d "
                     "divisor %d)",
                     f.name, target, x, y, double(out[x]), double(ref), w, h, K, a.divisor);
    }
    if (y + 1 < h) {
      const size_t pad = size_t(step - rowBytes);
      RYM_FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(out) + rowBytes,
                                 dstBefore.data() + int64_t(y) * step + rowBytes, pad) == 0,
                     "%s on %s: the step padding after row %d changed", f.name, target, y);
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 5)) {
    case 0: return Run(k16s8s[in.Int(0, 1)], in);
    case 1: return Run(k16s8u[in.Int(0, 1)], in);
    case 2: return Run(k16s[in.Int(0, 1)], in);
    case 3: return Run(k16s[2 + in.Int(0, 1)], in);
    case 4: return Run(k16u[in.Int(0, 1)], in);
    default: return Run(k32f[in.Int(0, 1)], in);
  }
}
