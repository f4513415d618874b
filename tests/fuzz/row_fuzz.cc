// Row passes with border (16s, 16u, 32f, 8u16s and low-precision 16s; one and three
// channels) under random sizes, steps, kernels, anchors, divisors and border words: each
// call's status against the documented checks, every output row against the tests'
// reference, nothing written on error. The source holds exactly the pixels the border word
// lets a call read beyond the region, each output row and the work buffer exactly their
// bytes.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/pipeline/lowp/lowp_row_reference.h"
#include "filter/pipeline/rows/row_reference.h"
#include "filter/pipeline/rows8u/rows8u_reference.h"
#include "fuzz/fuzz_support.h"
#include "rymcv.h"
#include "support/pipeline_reference.h"

namespace {

using rymfuzz::Exact;
using rymfuzz::ExactArray;
using rymfuzz::Input;

// How a form judges its divisor: kNone ignores it, kNonZero refuses only 0, so -16 passes, and
// kAtLeastOne refuses everything below 1.
enum class DivisorCheck { kNone, kNonZero, kAtLeastOne };

// What the checks and the reference need to know of a form.
template <typename TS, typename TD, typename TT>
struct Form {
  const char* name;
  int channels;
  DivisorCheck divisor;
  bool divisorFirst;    // the divisor test runs before the border-word test
  bool divisorLast;     // the divisor test runs after every other check (8u16s C1R)
  RymResult (*size)(RymSize32, int, int*);
  // One signature for every form, so that Run can be written once. The border value always travels
  // as a pointer here, and the ROW_PASS wrappers turn it into what each function takes.
  RymResult (*pass)(const TS*, int, TD**, RymSize32, const TT*, int, int, int, const TS*, int,
                    uint8_t*);
  // Computes a single output row. The pointer is to the region's first pixel, so margin pixels lie
  // at negative indices and from the row's width on.
  std::vector<TD> (*reference)(const TS*, int, int, const TT*, int, int, int, const TS*, int);
};

// One-channel functions take the border value itself, so the wrapper reads it through the pointer
// and passes 0 for a null one. The lambda captures nothing, which lets it convert to the plain
// function pointer in Form::pass.
#define ROW_PASS_C1(NAME, TS, TD, TT)                                                          \
  [](const TS* s, int ss, TD** d, RymSize32 z, const TT* k, int K, int a, int code,           \
     const TS* v, int div, uint8_t* b) {                                                       \
    return rymiFilterRowBorderPipeline_##NAME##_C1R(s, ss, d, z, k, K, a, code, v ? *v : TS(0), \
                                                     div, b);                                  \
  }
#define ROW_PASS_C3(NAME, TS, TD, TT)                                                     \
  [](const TS* s, int ss, TD** d, RymSize32 z, const TT* k, int K, int a, int code,      \
     const TS* v, int div, uint8_t* b) {                                                  \
    return rymiFilterRowBorderPipeline_##NAME##_C3R(s, ss, d, z, k, K, a, code, v, div, b); \
  }
// The 32f functions have no divisor, so that parameter stays unnamed and is dropped. ROW_VALUE_C1
// or ROW_VALUE_C3 is chosen by token pasting, to pass the border value by value or by pointer.
#define ROW_PASS_32F(CH)                                                                     \
  [](const float* s, int ss, float** d, RymSize32 z, const float* k, int K, int a, int code, \
     const float* v, int, uint8_t* b) {                                                      \
    return rymiFilterRowBorderPipeline_32f_##CH##R(s, ss, d, z, k, K, a, code,              \
                                                   ROW_VALUE_##CH(v), b);                    \
  }
#define ROW_VALUE_C1(v) (v ? *v : 0.0f)
#define ROW_VALUE_C3(v) v

template <typename T>
std::vector<T> PlainReference(const T* row, int w, int C, const T* taps, int K, int a, int code,
                              const T* value, int divisor) {
  return rowref::Row<T>(row, w, C, taps, K, a, code, value, divisor);
}

// The order matters: the entry point picks the plain pair as entries 0 and 1 and the Low pair as 2
// and 3. 16s_C3R alone here tests the border word before the divisor.
const Form<int16_t, int16_t, int16_t> k16s[] = {
    {"16s_C1R", 1, DivisorCheck::kNonZero, true, false,
     rymiFilterRowBorderPipelineGetBufferSize_16s_C1R, ROW_PASS_C1(16s, int16_t, int16_t, int16_t),
     PlainReference<int16_t>},
    {"16s_C3R", 3, DivisorCheck::kNonZero, false, false,
     rymiFilterRowBorderPipelineGetBufferSize_16s_C3R, ROW_PASS_C3(16s, int16_t, int16_t, int16_t),
     PlainReference<int16_t>},
    {"Low_16s_C1R", 1, DivisorCheck::kNonZero, true, false,
     rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R,
     ROW_PASS_C1(Low_16s, int16_t, int16_t, int16_t), lowpref::ReferenceRow},
    {"Low_16s_C3R", 3, DivisorCheck::kNonZero, true, false,
     rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R,
     ROW_PASS_C3(Low_16s, int16_t, int16_t, int16_t), lowpref::ReferenceRow},
};
const Form<uint16_t, uint16_t, uint16_t> k16u[] = {
    {"16u_C1R", 1, DivisorCheck::kAtLeastOne, true, false,
     rymiFilterRowBorderPipelineGetBufferSize_16u_C1R,
     ROW_PASS_C1(16u, uint16_t, uint16_t, uint16_t), PlainReference<uint16_t>},
    {"16u_C3R", 3, DivisorCheck::kAtLeastOne, true, false,
     rymiFilterRowBorderPipelineGetBufferSize_16u_C3R,
     ROW_PASS_C3(16u, uint16_t, uint16_t, uint16_t), PlainReference<uint16_t>},
};
const Form<float, float, float> k32f[] = {
    {"32f_C1R", 1, DivisorCheck::kNone, false, false,
     rymiFilterRowBorderPipelineGetBufferSize_32f_C1R, ROW_PASS_32F(C1), PlainReference<float>},
    {"32f_C3R", 3, DivisorCheck::kNone, false, false,
     rymiFilterRowBorderPipelineGetBufferSize_32f_C3R, ROW_PASS_32F(C3), PlainReference<float>},
};
const Form<uint8_t, int16_t, int16_t> k8u16s[] = {
    {"8u16s_C1R", 1, DivisorCheck::kNonZero, false, true,
     rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R,
     ROW_PASS_C1(8u16s, uint8_t, int16_t, int16_t), rows8uref::ReferenceRow},
    {"8u16s_C3R", 3, DivisorCheck::kNonZero, true, false,
     rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R,
     ROW_PASS_C3(8u16s, uint8_t, int16_t, int16_t), rows8uref::ReferenceRow},
};

// 0xF0 is accepted as a whole word. Otherwise the word must fit in a byte and its low four bits
// must be 1, 3 or 6, while the high four may be anything: 0x31 passes, 0x32 does not, and neither
// does 0x131.
bool AcceptedBorder(int code) {
  if (code == 0xF0) return true;
  if (code < 0 || code > 0xFF) return false;
  const int rule = code & 0x0F;
  return rule == 1 || rule == 3 || rule == 6;
}

// The arguments of one call, as passed.
template <typename TS, typename TD, typename TT>
struct Args {
  const TS* src;
  int step;
  TD** dst;
  RymSize32 roi;
  const TT* kernel;
  int K, anchor, code;
  const TS* value;
  int divisor;
  uint8_t* buffer;
};

// The documented checks, in order.
template <typename TS, typename TD, typename TT>
RymResult ExpectedStatus(const Form<TS, TD, TT>& f, const Args<TS, TD, TT>& a) {
  // The order decides which status wins when several arguments are bad. It also protects this
  // function: dst must be known non-null and the height positive before the row pointers are read
  // below.
  if (!a.src || !a.dst || !a.kernel || !a.buffer) return rymErrNullPointer;
  if (a.roi.width < 1 || a.roi.height < 1) return rymErrBadSize;
  for (int y = 0; y < a.roi.height; ++y)
    if (!a.dst[y]) return rymErrNullPointer;
  if (f.channels == 3 && !a.value) return rymErrNullPointer;
  if (a.K < 1) return rymErrBadSize;
  if (a.anchor < 0 || a.anchor >= a.K) return rymErrBadAnchor;
  // The product is taken in 64 bits so it cannot overflow. A zero or negative step also ends here,
  // before the multiple test, so a step that is both short and odd reports rymErrBadStep.
  if (int64_t(a.step) < int64_t(a.roi.width) * f.channels * int64_t(sizeof(TS))) return rymErrBadStep;
  if (a.step % int(sizeof(TS)) != 0) return rymErrStepNotMultiple;
  const bool badDivisor = (f.divisor == DivisorCheck::kNonZero && a.divisor == 0) ||
                          (f.divisor == DivisorCheck::kAtLeastOne && a.divisor < 1);
  const bool badBorder = !AcceptedBorder(a.code);
  if (f.divisorLast) {
    if (badBorder) return rymErrBadBorder;
    return badDivisor ? rymErrBadArgument : rymOk;
  }
  // The flag shows only when both arguments are bad: divisor 0 with border word 0x32 gives
  // rymErrBadArgument if the divisor comes first, rymErrBadBorder if not.
  if (f.divisorFirst && badDivisor) return rymErrBadArgument;
  if (badBorder) return rymErrBadBorder;
  if (badDivisor) return rymErrBadArgument;
  return rymOk;
}

// Pixels the reference reads left of the region and right of it under this border word.
void Margins(int w, int K, int a, int code, int& left, int& right) {
  // Walks every position the kernel window covers over the whole row. With w 4, K 3 and anchor 1,
  // p runs from -1 to 4; if both ends map to themselves, left and right become 1. Indices inside
  // the row give values of zero or less, which the maxima drop, and constant-border positions read
  // no memory.
  left = right = 0;
  for (int64_t p = -a; p < int64_t(w) + K - 1 - a; ++p) {
    const int64_t s = rymtest::BorderedIndex(w, code, p);
    if (s == rymtest::kBorderConstant) continue;
    left = std::max(left, int(-s));
    right = std::max(right, int(s - (w - 1)));
  }
}

// Regime 0 draws small taps, regime 1 wide ones. Integers go up to about 300 in size or over their
// full 16-bit range; floats run from -2 to 2 in sixteenths or from -64 to 64 in sixty-fourths, all
// exactly representable.
template <typename T>
T Tap(int regime, rymtest::Rng& rng) {
  if constexpr (std::is_floating_point_v<T>) {
    return regime == 0 ? T(rng.Int(-32, 32)) / T(16) : T(rng.Int(-4096, 4096)) / T(64);
  } else if constexpr (std::is_signed_v<T>) {
    return regime == 0 ? T(rng.Int(-300, 300)) : T(rng.Int(-32768, 32767));
  } else {
    return regime == 0 ? T(rng.Int(0, 300)) : T(rng.Int(0, 65535));
  }
}

template <typename TS, typename TD, typename TT>
int Run(const Form<TS, TD, TT>& f, Input& in) {
  const int C = f.channels;
  const int w = int(in.Int(1, 64)), h = int(in.Int(1, 8));
  const int K = int(in.OneIn(4) ? in.Int(1, 33) : in.Pick<int>({1, 2, 3, 4, 5, 6, 7, 9}));
  const int anchor = int(in.Int(0, K - 1));
  const int code = rymfuzz::BorderWord(in);
  // Stays 0 for the 32f forms, whose check and wrapper both ignore it.
  int divisor = 0;
  if (f.divisor != DivisorCheck::kNone) {
    divisor = in.Pick<int>({1, 2, 3, 4, 7, 16, 100, 256, 1000, 4096, 16384, 65536, INT_MAX});
    // Only kNonZero forms get negative divisors in a valid call. Negating INT_MAX still fits an
    // int.
    if (f.divisor == DivisorCheck::kNonZero && in.OneIn(3)) divisor = -divisor;
  }
  rymtest::Rng rng(in.Bits32());
  const int regime = int(in.Int(0, 1));
  std::vector<TT> taps(static_cast<size_t>(K));
  for (auto& t : taps) t = Tap<TT>(regime, rng);
  if (K == 5 && in.OneIn(2)) {  // symmetric five taps take forms of their own
    taps[3] = taps[1];
    taps[4] = taps[0];
  }

  // Source rows: the region at `left` pixels into each row, `step` bytes apart; the last row
  // ends at the last pixel the call may read.
  int left = 0, right = 0;
  // A refused word has no usable rule to lay the source out by, so its low four bits are replaced
  // by 1: 0x32 is laid out as 0x31. The call itself still gets the original word.
  Margins(w, K, anchor, AcceptedBorder(code) ? code : (code & 0xF0) | 1, left, right);
  const int64_t elem = int64_t(sizeof(TS));
  const int64_t rowBytes = int64_t(w) * C * elem;
  const int64_t span = int64_t(left + w + right) * C * elem;
  // Steps from one row (neighbouring rows' margins then overlap) to beyond the margins.
  const int64_t spanElems = span / elem, rowElems = rowBytes / elem;
  // Always a whole number of elements and never shorter than a row, so the step is valid until
  // spoiled below. With a 10-element row and margins of 2 on each side the span is 14, and the
  // step falls between 10 and 19 elements.
  const int step =
      int(elem * (std::max(rowElems, spanElems - in.Int(0, spanElems - rowElems)) + in.Int(0, 5)));
  const size_t srcBytes = size_t(int64_t(h - 1) * step + span);
  // The offset is a multiple of the element size, so typed reads of the source stay aligned; bytes
  // may start anywhere.
  Exact src(srcBytes, size_t(in.Int(0, 15) * (elem == 1 ? 1 : elem)));
  auto values = in.ValueSource<TS>();
  for (size_t i = 0; i < src.size() / sizeof(TS); ++i) {
    const TS v = values();
    std::memcpy(src.data() + i * sizeof(TS), &v, sizeof v);
  }
  const TS* region = reinterpret_cast<const TS*>(src.data() + int64_t(left) * C * elem);
  ExactArray<TS> value{size_t(C)};
  for (int c = 0; c < C; ++c) value[size_t(c)] = values();
  // The call reads this exactly sized copy, while the reference reads taps, so the two share no
  // kernel memory.
  ExactArray<TT> kernel{size_t(K)};
  std::copy(taps.begin(), taps.end(), kernel.data());

  // Asked with the valid size and K, before any argument is spoiled, so a refusal here is a
  // failure.
  int bufSize = 0;
  RYM_FUZZ_CHECK(f.size({w, h}, K, &bufSize) == rymOk && bufSize >= 0, "%s: no buffer size for K %d",
                 f.name, K);
  Exact buffer(size_t(bufSize), size_t(in.Int(0, 15)));
  // Each row is its own allocation. Holding them by pointer keeps every Exact in place while the
  // vector grows, since rows points into them.
  std::vector<std::unique_ptr<Exact>> out;
  ExactArray<TD*> rows{size_t(h)};
  for (int y = 0; y < h; ++y) {
    // The offset wraps at 16 bytes but stays a multiple of the element size: 5 floats are 20
    // bytes, which becomes 4.
    out.push_back(std::make_unique<Exact>(size_t(w) * C * sizeof(TD), size_t(in.Int(0, 7)) * sizeof(TD) % 16));
    rows[size_t(y)] = reinterpret_cast<TD*>(out.back()->data());
  }

  Args<TS, TD, TT> a{region, step, rows.data(), {w, h}, kernel.data(), K, anchor, code,
                     value.data(), divisor, buffer.data()};
  // Spoils at most one argument. Some choices leave the call valid, such as a null value with one
  // channel or a changed divisor for 32f; ExpectedStatus judges the arguments as they end up, so
  // those simply count as good calls.
  if (in.OneIn(4)) {
    switch (in.Int(0, 11)) {
      case 0: a.src = nullptr; break;
      case 1: a.dst = nullptr; break;
      case 2: a.kernel = nullptr; break;
      case 3: a.buffer = nullptr; break;
      case 4: (in.OneIn(2) ? a.roi.width : a.roi.height) = int(in.Pick<int>({0, -1, INT_MIN})); break;
      // This changes the array a.dst already points to, so both the call and ExpectedStatus see
      // the null row.
      case 5: rows[size_t(in.Int(0, h - 1))] = nullptr; break;
      case 6: if (C == 3) a.value = nullptr; break;  // one channel: by value
      case 7: a.K = int(in.Pick<int>({0, -1, INT_MIN})); break;
      case 8: a.anchor = int(in.Pick<int>({-1, K, K + 1, INT_MAX, INT_MIN})); break;
      // Gives 0 to rowBytes - 1, always too short, and at times takes off INT_MAX / 2 as well to
      // make it far below zero.
      case 9: a.step = int(rowBytes - in.Int(1, rowBytes)) - int(in.Int(0, 1) * (INT_MAX / 2)); break;
      // The step stays long enough but is no longer a multiple of the element size; for single
      // bytes no such step exists.
      case 10: if (elem > 1) a.step += int(in.Int(1, elem - 1)); break;
      // Zero is refused by every form that has a divisor, the negative values only by the
      // kAtLeastOne ones.
      case 11: a.divisor = int(in.Pick<int>({0, -1, -16, INT_MIN})); break;
    }
  }
  const RymResult want = ExpectedStatus(f, a);
  const std::vector<uint8_t> srcBefore = src.Bytes();
  std::vector<std::vector<uint8_t>> outBefore;
  for (auto& o : out) outBefore.push_back(o->Bytes());
  RymResult got;
  const char* target;
  {
    // The scope ends right after the call, so the checks and the reference run outside it.
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = f.pass(a.src, a.step, a.dst, a.roi, a.kernel, a.K, a.anchor, a.code, a.value, a.divisor,
                 a.buffer);
  }
  RYM_FUZZ_CHECK(got == want,
                 "%s on %s: status %d, expected %d (w %d h %d K %d anchor %d code 0x%X divisor %d "
                 "step %d)",
                 f.name, target, int(got), int(want), a.roi.width, a.roi.height, a.K, a.anchor,
                 a.code, a.divisor, a.step);
  RYM_FUZZ_CHECK(src.Bytes() == srcBefore, "%s on %s wrote its source", f.name, target);
  if (want != rymOk) {
    // Goes through out, not rows, because a spoiled row pointer may be null.
    for (size_t y = 0; y < out.size(); ++y)
      RYM_FUZZ_CHECK(out[y]->Bytes() == outBefore[y], "%s on %s: status %d but row %d changed",
                     f.name, target, int(got), int(y));
    return 0;
  }
  // Every spoiled size, step, anchor or K has led to an error above, so the unspoiled locals
  // describe the accepted call; only the divisor can differ.
  for (int y = 0; y < h; ++y) {
    const TS* row = reinterpret_cast<const TS*>(reinterpret_cast<const uint8_t*>(region) +
                                                int64_t(y) * step);
    // A spoiled divisor may still be valid (a negative one for 16s).
    const std::vector<TD> ref = f.reference(row, w, C, taps.data(), K, anchor, code, value.data(),
                                            a.divisor);
    // A byte offset, negative when the rows agree. Dividing by the element size names the element:
    // byte 7 of an int16_t row is element 3, counted across channels.
    const int64_t at = rymfuzz::FirstDifference(ref.data(), rows[size_t(y)], ref.size() * sizeof(TD));
    if (at >= 0) {
      const size_t e = size_t(at) / sizeof(TD);
      rymfuzz::Fail("%s on %s: row %d element %zu is %g, the reference %g (w %d h %d K %d anchor %d "
                    "code 0x%X divisor %d step %d)",
                    f.name, target, y, e, double(rows[size_t(y)][e]), double(ref[e]), w, h, K,
                    anchor, code, a.divisor, step);
    }
  }
  return 0;
}

}  // namespace

// The first draw gives each of the five pairs two of ten values, with 8 and 9 falling to the
// default; the second picks one or three channels within the pair.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Int(0, 9)) {
    case 0: case 1: return Run(k16s[in.Int(0, 1)], in);
    case 2: case 3: return Run(k16s[2 + in.Int(0, 1)], in);
    case 4: case 5: return Run(k16u[in.Int(0, 1)], in);
    case 6: case 7: return Run(k32f[in.Int(0, 1)], in);
    default: return Run(k8u16s[in.Int(0, 1)], in);
  }
}
