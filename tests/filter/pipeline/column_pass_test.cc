// Exported column passes: argument checks in their documented order with nothing written on
// error, buffer sizes, and the worked examples of the integer and 32f forms.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filter/pipeline/columns/column_names.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/reservation.h"
#include "support/targets.h"

namespace {

using PassFn = std::function<RymResult(const void* const*, void*, int32_t, RymSize32, const void*,
                                       int32_t, int32_t, uint8_t*)>;
// One exported column pass behind a common signature, so that the same tables of cases can run
// over every element type and channel count. The size query keeps its own type, while pass takes
// void pointers and relies on the macros below to cast them back.
struct Form {
  const char* name;
  int channels;
  // Bytes per destination element. Together with channels it gives the shortest valid step, and it
  // decides which steps count as misaligned.
  int dstElem;
  // False for the 32f forms, whose wrapper drops the divisor; a zero divisor is then no error.
  bool hasDivisor;
  RymResult (*size)(RymSize32, int32_t, int32_t*);
  PassFn pass;
};

// The initialisers are positional and must follow Form's field order. SUFFIX serves as the display
// name and completes both function names, so the name used for lookup cannot drift from the
// function called. The taps are cast to the source type TS.
#define INTEGER_FORM(SUFFIX, TS, TD, CH)                                                    \
  Form {                                                                                    \
    #SUFFIX, CH, int(sizeof(TD)), true, rymiFilterColumnPipelineGetBufferSize_##SUFFIX,     \
        [](const void* const* s, void* d, int32_t st, RymSize32 z, const void* t, int32_t k, \
           int32_t v, uint8_t* b) {                                                         \
          return rymiFilterColumnPipeline_##SUFFIX(reinterpret_cast<const TS* const*>(s),   \
                                                   static_cast<TD*>(d), st, z,              \
                                                   static_cast<const TS*>(t), k, v, b);     \
        }                                                                                   \
  }
// The unnamed int32_t parameter is the divisor, accepted to keep the common signature and not
// passed on.
#define FLOAT_FORM(SUFFIX, CH)                                                              \
  Form {                                                                                    \
    #SUFFIX, CH, 4, false, rymiFilterColumnPipelineGetBufferSize_##SUFFIX,                  \
        [](const void* const* s, void* d, int32_t st, RymSize32 z, const void* t, int32_t k, \
           int32_t, uint8_t* b) {                                                           \
          return rymiFilterColumnPipeline_##SUFFIX(reinterpret_cast<const float* const*>(s), \
                                                   static_cast<float*>(d), st, z,           \
                                                   static_cast<const float*>(t), k, b);     \
        }                                                                                   \
  }

// The list is built on the first call and lives until the program ends, so pointers to its
// elements, as BufferSizes keeps, stay valid.
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
      INTEGER_FORM(16s8s_C1R, int16_t, int8_t, 1),     INTEGER_FORM(16s8s_C3R, int16_t, int8_t, 3),
      INTEGER_FORM(16s8u_C1R, int16_t, uint8_t, 1),    INTEGER_FORM(16s8u_C3R, int16_t, uint8_t, 3),
      INTEGER_FORM(16s_C1R, int16_t, int16_t, 1),      INTEGER_FORM(16s_C3R, int16_t, int16_t, 3),
      INTEGER_FORM(16u_C1R, uint16_t, uint16_t, 1),    INTEGER_FORM(16u_C3R, uint16_t, uint16_t, 3),
      INTEGER_FORM(Low_16s_C1R, int16_t, int16_t, 1),  INTEGER_FORM(Low_16s_C3R, int16_t, int16_t, 3),
      FLOAT_FORM(32f_C1R, 1),                          FLOAT_FORM(32f_C3R, 3),
  };
  return forms;
}

// A valid call that each case spoils in one way. The pointer array has spare entries past
// the rows a call needs; every row holds 64 bytes.
struct Args {
  // These defaults need 3 + 3 - 1 = 5 source rows. The null pointers and the zero step are
  // placeholders that the test fills in before a case spoils them.
  int width = 5, height = 3, k = 3;
  int32_t step = 0;
  int32_t divisor = 4;
  // ppSrc points at this vector's storage. A case may overwrite entries, but growing the vector
  // could move them and leave ppSrc dangling.
  std::vector<const void*> ptrs;
  const void* const* ppSrc = nullptr;
  void* dst = nullptr;
  const void* kernel = nullptr;
  uint8_t* buffer = nullptr;
};

constexpr RymResult kOk = rymOk, kNull = rymErrNullPointer, kSize = rymErrBadSize,
                    kStep = rymErrBadStep, kMult = rymErrStepNotMultiple, kArg = rymErrBadArgument;

// The expected result is a function of the form because some errors depend on the element size: a
// step one byte too long is fine for 8-bit output and an error for wider types.
struct CheckCase {
  const char* what;
  std::function<RymResult(const Form&)> expected;
  std::function<void(Args&, const Form&)> spoil;
};

// The lambda captures r by value, since the parameter is gone by the time a case is evaluated.
std::function<RymResult(const Form&)> All(RymResult r) { return [r](const Form&) { return r; }; }

// Taken together the cases fix this order: the three pointers, the region size, the row pointers,
// the kernel size, a short step, a misaligned step, the buffer, the divisor. Rows are tested
// before the kernel size is, over height + k - 1 entries. With height 2 and k = 0 that is one row,
// so a null ptrs[0] is found and a null ptrs[1] is not; k = -5 gives no rows at all.
const CheckCase kChecks[] = {
    {"valid call", All(kOk), [](Args&, const Form&) {}},
    {"null ppSrc", All(kNull), [](Args& a, const Form&) { a.ppSrc = nullptr; }},
    {"null pDst", All(kNull), [](Args& a, const Form&) { a.dst = nullptr; }},
    {"null pKernel", All(kNull), [](Args& a, const Form&) { a.kernel = nullptr; }},
    {"null pDst before zero height", All(kNull), [](Args& a, const Form&) { a.dst = nullptr; a.height = 0; }},
    {"zero height", All(kSize), [](Args& a, const Form&) { a.height = 0; }},
    {"zero width", All(kSize), [](Args& a, const Form&) { a.width = 0; }},
    {"negative width", All(kSize), [](Args& a, const Form&) { a.width = -3; }},
    {"zero width before null row", All(kSize), [](Args& a, const Form&) { a.width = 0; a.ptrs[0] = nullptr; }},
    {"first row null", All(kNull), [](Args& a, const Form&) { a.ptrs[0] = nullptr; }},
    {"last row null", All(kNull), [](Args& a, const Form&) { a.ptrs[size_t(a.height + a.k - 2)] = nullptr; }},
    {"row past the last is not read", All(kOk),
     [](Args& a, const Form&) { a.ptrs[size_t(a.height + a.k - 1)] = nullptr; }},
    {"null row before kernel size 0", All(kNull),
     [](Args& a, const Form&) { a.height = 2; a.k = 0; a.ptrs[0] = nullptr; }},
    {"kernel size 0 shortens the tested rows", All(kSize),
     [](Args& a, const Form&) { a.height = 2; a.k = 0; a.ptrs[1] = nullptr; }},
    {"kernel size -5 tests no row", All(kSize),
     [](Args& a, const Form&) { a.height = 2; a.k = -5; a.ptrs[0] = nullptr; }},
    {"kernel size 0 before bad step", All(kSize), [](Args& a, const Form&) { a.k = 0; a.step = 0; }},
    {"step one element short", All(kStep), [](Args& a, const Form& f) { a.step -= f.dstElem; }},
    {"step one byte short", All(kStep), [](Args& a, const Form&) { a.step -= 1; }},
    {"negative step", All(kStep), [](Args& a, const Form&) { a.step = -a.step; }},
    {"bad step before null buffer", All(kStep), [](Args& a, const Form&) { a.step = 0; a.buffer = nullptr; }},
    // Row lengths computed in 64 bits: no int32 step can hold them.
    {"row length beyond int32", [](const Form& f) { return f.channels == 1 && f.dstElem == 1 ? kOk : kStep; },
     [](Args& a, const Form& f) {
       // An int32 width of single bytes cannot exceed the int32 range, so this form keeps the
       // valid call.
       if (f.channels == 1 && f.dstElem == 1) return;
       // 715827883 x 3 = 2147483649 elements, just past INT32_MAX; in 32 bits the length would
       // wrap negative and let the step pass. One channel of 2-byte elements gets 2^30 pixels,
       // which is 2^31 bytes.
       a.width = f.channels == 3 ? 715827883 : INT32_MAX / f.dstElem + 1;
       // The largest step that is a multiple of 4, so misalignment cannot be what refuses the
       // call.
       a.step = INT32_MAX & ~3;
       a.height = 1;
     }},
    {"step one byte long", [](const Form& f) { return f.dstElem == 1 ? kOk : kMult; },
     [](Args& a, const Form&) { a.step += 1; }},
    {"step 2 bytes long", [](const Form& f) { return f.dstElem == 4 ? kMult : kOk; },
     [](Args& a, const Form&) { a.step += 2; }},
    {"step not multiple before null buffer", [](const Form& f) { return f.dstElem == 1 ? kNull : kMult; },
     [](Args& a, const Form&) { a.step += 1; a.buffer = nullptr; }},
    {"null buffer", All(kNull), [](Args& a, const Form&) { a.buffer = nullptr; }},
    {"null buffer before zero divisor", All(kNull), [](Args& a, const Form&) { a.buffer = nullptr; a.divisor = 0; }},
    {"zero divisor", [](const Form& f) { return f.hasDivisor ? kArg : kOk; },
     [](Args& a, const Form&) { a.divisor = 0; }},
    {"negative divisor", All(kOk), [](Args& a, const Form&) { a.divisor = -7; }},
    {"kernel size 1", All(kOk), [](Args& a, const Form&) { a.k = 1; }},
    {"even kernel size", All(kOk), [](Args& a, const Form&) { a.k = 4; }},
    {"kernel size 5", All(kOk), [](Args& a, const Form&) { a.k = 5; }},
};

TEST(ColumnPass, ArgumentChecksInDocumentedOrderWriteNothing) {
  // Sixteen rows of 64 bytes. The widest valid row is 5 pixels x 3 channels x 4 bytes = 60, and
  // the largest kernel in the table, 5, needs 7 rows.
  std::vector<uint8_t> rowStore(64 * 16, 0);
  alignas(8) static const uint8_t taps[64] = {};
  for (const Form& f : Forms()) {
    for (const CheckCase& c : kChecks) {
      rymtest::GuardedBuffer dst(4096, 0);
      rymtest::GuardedBuffer buf(4096, 1);
      // Output and scratch get different non-zero patterns, so that a write of zeros, the natural
      // result of zero sources and taps, is also noticed.
      std::memset(dst.data(), 0x5A, dst.size());
      std::memset(buf.data(), 0x3C, buf.size());
      Args a;
      for (size_t i = 0; i < 16; ++i) a.ptrs.push_back(rowStore.data() + 64 * i);
      a.ppSrc = a.ptrs.data();
      a.kernel = taps;
      a.dst = dst.data();
      a.buffer = buf.data();
      // The tightest valid step, with no padding. The cases that take a byte or an element off
      // depend on this to fall short.
      a.step = a.width * f.channels * f.dstElem;
      // Must come after all the fields are set, because several cases change the step or a row
      // relative to its valid value.
      c.spoil(a, f);
      const RymResult want = c.expected(f);
      const RymResult got =
          f.pass(a.ppSrc, a.dst, a.step, RymSize32{a.width, a.height}, a.kernel, a.k, a.divisor, a.buffer);
      EXPECT_EQ(got, want) << f.name << ": " << c.what;
      // A successful call may write both buffers, so their contents are compared only after an
      // expected error; the guards are checked either way.
      if (want != rymOk) {
        bool untouched = true;
        for (size_t i = 0; i < dst.size(); ++i) untouched &= dst.data()[i] == 0x5A;
        for (size_t i = 0; i < buf.size(); ++i) untouched &= buf.data()[i] == 0x3C;
        EXPECT_TRUE(untouched) << f.name << ": " << c.what << " wrote an output";
      }
      EXPECT_TRUE(dst.GuardsIntact() && buf.GuardsIntact()) << f.name << ": " << c.what;
    }
  }
}

// A width whose buffer the size query refuses is refused before the rows (inaccessible
// reservations of the claimed size) are read or anything is written.
TEST(ColumnPass, WidthsTheBufferQueryRefusesAreRefused) {
  // 12 bytes of scratch per pixel, as the 16s C1R sizes below show, make 2.4e9 here, past int32.
  // The 32f sizes depend on the kernel alone, so those forms are accepted and skipped.
  const int W = 200000000, H = 1, k = 3;
  alignas(8) static const uint8_t taps[64] = {};
  int refused = 0;
  for (const Form& f : Forms()) {
    int32_t size = 7;
    if (f.size(RymSize32{W, H}, k, &size) != rymErrSizeOverLimit) continue;
    ++refused;
    // Computed after the skip on purpose: the largest step left is 3 channels x 2 bytes, 1.2e9,
    // which fits int32, while 32f C3R would need 2.4e9.
    const int32_t step = W * f.channels * f.dstElem;
    // The factor 2 is the source element size of the integer forms, all of which read 16-bit
    // values.
    const rymtest::Reservation src(size_t(W) * f.channels * 2), dst(size_t(step) * H);
    ASSERT_TRUE(src.data() && dst.data()) << f.name;
    // All three row pointers share one reservation. They only have to be non-null to pass the
    // pointer test, and reading through one would fault.
    const std::vector<const void*> rows(H + k - 1, src.data());
    rymtest::GuardedBuffer buf(4096, 1);
    std::memset(buf.data(), 0x3C, buf.size());
    EXPECT_EQ(f.pass(rows.data(), dst.data(), step, RymSize32{W, H}, taps, k, 4, buf.data()), rymErrSizeOverLimit)
        << f.name;
    bool untouched = buf.GuardsIntact();
    for (size_t i = 0; i < buf.size(); ++i) untouched &= buf.data()[i] == 0x3C;
    EXPECT_TRUE(untouched) << f.name;
  }
  // Without this the test would pass emptily if the size queries began to accept this width.
  EXPECT_GT(refused, 0);
}

// The sizes follow a few patterns. The 16s forms take 12 bytes per pixel and channel, with the
// width rounded up to 4, plus 64: width 5 gives 12 x 8 + 64 = 160. Low_16s rounds to 8, so 9
// pixels count as 16. 16u takes 8 bytes per element, rounded up to 4 elements, plus 32 x k + 64.
// 32f takes 32 x k + 32 whatever the width.
TEST(ColumnPass, BufferSizes) {
  struct SizeCase {
    const char* fn;
    RymSize32 roi;
    int32_t k;
    RymResult st;
    int32_t size;
  };
  // The two large 32f kernels sit on either side of the limit: 67108862 gives 2147483616, which
  // fits int32, and one more gives 2147483648, one too many. Refused rows expect -1, the value
  // size starts with, so they also check that nothing is written.
  const SizeCase cases[] = {
      {"16s_C1R", {5, 1}, 3, rymOk, 12 * 8 + 64},  // 160
      {"16s8u_C1R", {5, 7}, 9, rymOk, 160},
      {"16s8s_C1R", {4, 1}, 1, rymOk, 12 * 4 + 64},
      {"16s_C3R", {5, 1}, 3, rymOk, 36 * 8 + 64},
      {"16s8u_C3R", {1, 1}, 3, rymOk, 36 * 4 + 64},
      {"16s8s_C3R", {9, 2}, 5, rymOk, 36 * 12 + 64},
      {"16u_C1R", {5, 1}, 3, rymOk, 8 * 8 + 96 + 64},
      {"16u_C3R", {1, 1}, 7, rymOk, 32 * 7 + 96},
      {"16u_C3R", {3, 1}, 5, rymOk, 8 * 12 + 160 + 64},
      {"32f_C1R", {1000, 1}, 5, rymOk, 32 * 5 + 32},
      {"32f_C3R", {1, 1000}, 1, rymOk, 64},
      {"Low_16s_C1R", {5, 1}, 5, rymOk, 12 * 8 + 64},
      {"Low_16s_C3R", {9, 1}, 5, rymOk, 36 * 16 + 64},
      {"16s_C1R", {0, 1}, 3, rymErrBadSize, -1},
      {"16u_C1R", {1, 0}, 3, rymErrBadSize, -1},
      {"32f_C1R", {1, 1}, 0, rymErrBadSize, -1},
      {"Low_16s_C1R", {1, 1}, -1, rymErrBadSize, -1},
      {"16s_C3R", {INT32_MAX, 1}, 3, rymErrSizeOverLimit, -1},
      {"16u_C1R", {1, 1}, INT32_MAX / 16, rymErrSizeOverLimit, -1},
      {"32f_C1R", {1, 1}, 67108862, rymOk, 32 * 67108862 + 32},
      {"32f_C1R", {1, 1}, 67108863, rymErrSizeOverLimit, -1},
      {"Low_16s_C3R", {100000000, 1}, 5, rymErrSizeOverLimit, -1},
  };
  for (const SizeCase& c : cases) {
    const Form* form = nullptr;
    // Compared as strings because equal literals need not share an address.
    for (const Form& f : Forms())
      if (c.fn == std::string(f.name)) form = &f;
    // Stops on a misspelt name before the null form is used.
    ASSERT_NE(form, nullptr) << c.fn;
    int32_t size = -1;
    EXPECT_EQ(form->size(c.roi, c.k, &size), c.st) << c.fn << " " << c.roi.width;
    EXPECT_EQ(size, c.size) << c.fn << " " << c.roi.width;
  }
  for (const Form& f : Forms()) {
    // The region and the kernel size are invalid as well, so the result shows that the null output
    // is tested first.
    EXPECT_EQ(f.size(RymSize32{0, 0}, 0, nullptr), rymErrNullPointer) << f.name;
  }
}

// ---- Worked examples ---------------------------------------------------------------------

// One output row from a column of source values per output element: rows[i][x] = cols[x][i].
template <typename TS, typename TD, typename Fn>
std::vector<TD> RunColumns(Fn fn, const std::vector<std::vector<TS>>& cols, const std::vector<TS>& taps,
                           int32_t divisor, int channels = 1) {
  // W counts elements, not pixels, so cols must hold a multiple of channels; the region width
  // below divides it out again.
  const int W = int(cols.size());
  const int k = int(taps.size());
  std::vector<std::vector<TS>> rows(static_cast<size_t>(k), std::vector<TS>(static_cast<size_t>(W)));
  for (int x = 0; x < W; ++x)
    for (int i = 0; i < k; ++i) rows[size_t(i)][size_t(x)] = cols[size_t(x)][size_t(i)];
  std::vector<const TS*> pp;
  // rows is complete by now and is not resized later, so the collected pointers stay valid through
  // the call.
  for (auto& r : rows) pp.push_back(r.data());
  std::vector<TD> out(static_cast<size_t>(W));
  // Large enough for every integer form without asking the size query: 36 x (W + 8) covers the
  // widest rounded row and 32 x k the kernel part of 16u. W = 1 and k = 3 give 548 bytes.
  std::vector<uint8_t> buf(static_cast<size_t>(36 * (W + 8) + 64 + 32 * k + 64));
  // The divisor is always passed, so fn has to be one of the integer passes. The step is exactly
  // one row of output elements.
  EXPECT_EQ(fn(pp.data(), out.data(), int32_t(W * sizeof(TD)), RymSize32{W / channels, 1}, taps.data(), k,
               divisor, buf.data()),
            rymOk);
  return out;
}

// The same column repeated `width` times, to put it in body and tail positions alike.
template <typename TS>
std::vector<std::vector<TS>> Repeat(std::vector<std::vector<TS>> base, int width) {
  // Cycles through the base columns, so output x belongs to base column x % base.size(). Base must
  // not be empty unless the width is 0.
  std::vector<std::vector<TS>> out;
  for (int x = 0; x < width; ++x) out.push_back(base[size_t(x) % base.size()]);
  return out;
}

TEST(ColumnPass, EightBitExamples) {
  // Taps (1, 2, 1), divisor 4: 2.5 -> 2, 3.5 -> 4, 0.5 -> 0; divisor -4: -2.5 -> 0 / -2.
  const std::vector<std::vector<int16_t>> base = {{2, 4, 0}, {2, 6, 0}, {1, 0, 1}};
  rymtest::ForEachTarget([&](const std::string& t) {
    // Widths 1 and 2 leave the three-column cycle incomplete, while 255, 256 and 257 move the end
    // of the row across a power of two.
    for (int width : {1, 2, 3, 24, 255, 256, 257, 300}) {
      auto cols = Repeat(base, width);
      auto u = RunColumns<int16_t, uint8_t>(rymiFilterColumnPipeline_16s8u_C1R, cols, {1, 2, 1}, 4);
      auto s = RunColumns<int16_t, int8_t>(rymiFilterColumnPipeline_16s8s_C1R, cols, {1, 2, 1}, 4);
      auto un = RunColumns<int16_t, uint8_t>(rymiFilterColumnPipeline_16s8u_C1R, cols, {1, 2, 1}, -4);
      auto sn = RunColumns<int16_t, int8_t>(rymiFilterColumnPipeline_16s8s_C1R, cols, {1, 2, 1}, -4);
      for (int x = 0; x < width; ++x) {
        // The sums are 2 + 8 + 0 = 10, 2 + 12 + 0 = 14 and 1 + 0 + 1 = 2, each divided by 4.
        // Rounding halves away from zero would give 3, 4, 1 instead.
        const int want[] = {2, 4, 0};
        const int wantNeg[] = {-2, -4, 0};
        EXPECT_EQ(u[size_t(x)], want[x % 3]) << t << " w" << width << " x" << x;
        EXPECT_EQ(s[size_t(x)], want[x % 3]) << t << " w" << width << " x" << x;
        // Negative quotients saturate to 0 in unsigned output.
        EXPECT_EQ(un[size_t(x)], 0) << t << " w" << width << " x" << x;
        EXPECT_EQ(sn[size_t(x)], wantNeg[x % 3]) << t << " w" << width << " x" << x;
      }
    }
    // Saturation, also beyond the int32 range of the sum: acc 300, -3, -200, about 3.2e9.
    struct Sat {
      std::vector<int16_t> col, taps;
      int u, s;
    };
    // The last two rows sum to 3221028867 and -3221127168. A sum wrapped to 32 bits would change
    // sign and saturate at the opposite end, giving 0 and -128 where 255 and 127 are expected.
    const Sat sats[] = {{{300, 0, 0}, {1, 0, 0}, 255, 127},
                        {{-3, 0, 0}, {1, 0, 0}, 0, -3},
                        {{-200, 0, 0}, {1, 0, 0}, 0, -128},
                        {{32767, 32767, 32767}, {32767, 32767, 32767}, 255, 127},
                        {{-32768, -32768, -32768}, {32767, 32767, 32767}, 0, -128}};
    for (const Sat& c : sats) {
      for (int width : {1, 20, 300}) {
        // With a single base column every position expects the same value, so any difference along
        // the row comes from the position. The template argument is spelled out because a braced
        // list cannot be deduced.
        auto cols = Repeat<int16_t>({c.col}, width);
        auto u = RunColumns<int16_t, uint8_t>(rymiFilterColumnPipeline_16s8u_C1R, cols, c.taps, 1);
        auto s = RunColumns<int16_t, int8_t>(rymiFilterColumnPipeline_16s8s_C1R, cols, c.taps, 1);
        for (int x = 0; x < width; ++x) {
          EXPECT_EQ(u[size_t(x)], c.u) << t << " " << c.col[0] << " x" << x;
          EXPECT_EQ(s[size_t(x)], c.s) << t << " " << c.col[0] << " x" << x;
        }
      }
    }
  });
}

TEST(ColumnPass, SixteenBitExamples) {
  rymtest::ForEachTarget([&](const std::string& t) {
    for (int width : {1, 3, 15, 16, 17, 20, 21, 33}) {
      // Ties to even in body and tail columns: (3, 5, -3) / 2 -> 2, 2, -2.
      auto cols = Repeat<int16_t>({{3, 0, 0}, {5, 0, 0}, {-3, 0, 0}}, width);
      // The quotients are 1.5, 2.5 and -1.5. The middle one tells the rounding modes apart, as
      // halves away from zero would give 3.
      auto s = RunColumns<int16_t, int16_t>(rymiFilterColumnPipeline_16s_C1R, cols, {1, 0, 0}, 2);
      const int want[] = {2, 2, -2};
      for (int x = 0; x < width; ++x) EXPECT_EQ(s[size_t(x)], want[x % 3]) << t << " x" << x;
      // Divisor 1 keeps, -1 negates; saturation of the large-tap sum in every column.
      auto c2 = Repeat<int16_t>({{7, -9, 11}, {-32768, 0, 0}}, width);
      // The first column sums to 7 - 9 + 11 = 9; the second is the lowest int16 value, which
      // divisor 1 must pass through unchanged.
      auto p = RunColumns<int16_t, int16_t>(rymiFilterColumnPipeline_16s_C1R, c2, {1, 1, 1}, 1);
      auto n = RunColumns<int16_t, int16_t>(rymiFilterColumnPipeline_16s_C1R, c2, {1, 1, 1}, -1);
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(p[size_t(x)], x % 2 ? -32768 : 9) << t << " x" << x;
        // Negating -32768 gives 32768, one above the int16 range, so it saturates to 32767 and
        // must not wrap back.
        EXPECT_EQ(n[size_t(x)], x % 2 ? 32767 : -9) << t << " x" << x;
      }
      auto big = RunColumns<int16_t, int16_t>(rymiFilterColumnPipeline_16s_C1R,
                                              Repeat<int16_t>({{32767, 32767, 32767}}, width),
                                              {32767, 32767, 32767}, 1);
      for (int x = 0; x < width; ++x) EXPECT_EQ(big[size_t(x)], 32767) << t << " x" << x;
      // 16u: sums above 65535 saturate; a negative divisor gives 0 everywhere.
      auto c3 = Repeat<uint16_t>({{65535, 65535, 65535}, {10, 20, 30}}, width);
      // The weighted sums are 4 x 65535 = 262140, which saturates, and 10 + 40 + 30 = 80, which
      // passes through.
      auto u = RunColumns<uint16_t, uint16_t>(rymiFilterColumnPipeline_16u_C1R, c3, {1, 2, 1}, 1);
      auto un = RunColumns<uint16_t, uint16_t>(rymiFilterColumnPipeline_16u_C1R, c3, {1, 2, 1}, -3);
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(u[size_t(x)], x % 2 ? 80 : 65535) << t << " x" << x;
        EXPECT_EQ(un[size_t(x)], 0) << t << " x" << x;
      }
    }
  });
}

// The exact product of K0 and S0 is 1 + 2^-11 + 2^-24. Its last term is half a unit in the last
// place, so rounding the product alone goes to the even neighbour 1 + 2^-11, and subtracting S1
// leaves 0. A fused step subtracts before rounding and keeps 2^-24. Swapping the two orders of
// evaluation would thus show up here.
TEST(ColumnPass, FloatOrderOfOperations) {
  // Taps {1 + 2^-12, -1, 0}, S0 = 1 + 2^-12, S1 = 1 + 2^-11: the size-3 kernel fuses
  // K0 x S0 and gives 2^-24; the ascending general order rounds it first and gives 0.
  const float a = 1.0f + std::ldexp(1.0f, -12);
  const float b = 1.0f + std::ldexp(1.0f, -11);
  rymtest::ForEachTarget([&](const std::string& t) {
    for (int width : {1, 7, 8, 16, 47}) {
      // The third row carries a large finite value against a zero tap, so it adds nothing unless a
      // wrong tap is applied to it.
      std::vector<float> r0(size_t(width), a), r1(size_t(width), b), r2(size_t(width), 12345.0f);
      const float* pp[] = {r0.data(), r1.data(), r2.data()};
      // These kernels are called directly and take their taps already expanded, each repeated
      // eight times in a row: block[0..7] is K0, block[8..15] is K1, block[16..23] is K2.
      std::vector<float> block(24);
      const float taps[] = {a, -1.0f, 0.0f};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 8; ++j) block[size_t(8 * i + j)] = taps[i];
      // One extra element holds -7, a value neither kernel should produce, to catch a write past
      // the end of the row.
      std::vector<float> k3(size_t(width) + 1, -7.0f), kn(size_t(width) + 1, -7.0f);
      EXPECT_EQ(rym::ColumnPipeK3_32f_C1R(pp, k3.data(), width, RymSize32{width, 1}, block.data()), 0);
      // The general kernel receives size 3 explicitly, so both functions compute the same filter
      // and differ only in their order of operations.
      EXPECT_EQ(rym::ColumnPipeKN_32f_C1R(pp, kn.data(), width, RymSize32{width, 1}, block.data(), 3), 0);
      for (int x = 0; x < width; ++x) {
        // The comparison is exact, since a tolerance wide enough to forgive rounding would also
        // hide the difference between 2^-24 and 0.
        EXPECT_EQ(k3[size_t(x)], std::ldexp(1.0f, -24)) << t << " x" << x;
        EXPECT_EQ(kn[size_t(x)], 0.0f) << t << " x" << x;
      }
      EXPECT_EQ(k3[size_t(width)], -7.0f);
      EXPECT_EQ(kn[size_t(width)], -7.0f);
    }
  });
}

}  // namespace
