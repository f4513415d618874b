// Copies with border: argument checks, worked examples, and every form against the plain
// reference over geometries that cross the block and tail boundaries, on every target.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "border/border.h"
#include "support/border_reference.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::Border;
using rymtest::GuardedImage;
using Bytes = std::vector<uint8_t>;

// One call shape for all 27 entry points; value holds one element per channel and is read
// only by the constant rule.
using FormFn = RymResult (*)(const void* src, int srcStep, RymSize32 s, void* dst, int dstStep, RymSize32 d,
                             int top, int left, const void* value);

// One row of the table that drives the tests. elem is the byte size of one element, so pixel() is
// the byte size of a whole pixel: four channels of 16-bit elements give 8.
struct Form {
  const char* name;
  Border rule;
  int elem;
  int channels;
  FormFn fn;
  int pixel() const { return elem * channels; }
};

// Reads the value by memcpy because callers hand over a plain byte buffer, which promises no
// alignment for T. A null pointer gives zero instead of a read.
template <typename T>
T ValueOf(const void* p) {
  T v{};
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

// One-channel constant forms take the border value itself, those with three or four channels take
// its address. FORM_ROWS picks the variant by pasting the channel count onto the name, and a null
// address passes through unchanged, which the null value checks rely on.
#define VALUE_ARG_1(T) ValueOf<T>(value)
#define VALUE_ARG_3(T) static_cast<const T*>(value)
#define VALUE_ARG_4(T) static_cast<const T*>(value)

// Builds the entry point's name both as text and as a call, so CopyConstBorder, 8u and 1 give
// CopyConstBorder_8u_C1R. The lambda captures nothing and therefore converts to FormFn. The
// variadic part follows the last argument directly, so it has to bring its own comma or be absent.
#define FORM_ENTRY(RULE, NAME, E, T, C, ...)                                                                \
  Form{#NAME "_" #E "_C" #C "R", RULE, int(sizeof(T)), C,                                                   \
       [](const void* s, int ss, RymSize32 sz, void* d, int ds, RymSize32 dz, int t, int l, const void* value) { \
         (void)value;                                                                                       \
         return rym::NAME##_##E##_C##C##R(static_cast<const T*>(s), ss, sz, static_cast<T*>(d), ds, dz, t,  \
                                          l __VA_ARGS__);                                                   \
       }},
// Expands one element type and channel count into its three rules. The empty argument in the
// constant row puts a comma at the start of the variadic part, so that call ends in "l , value"
// while the other two end in "l".
#define FORM_ROWS(E, T, C)                                                            \
  FORM_ENTRY(Border::kConstant, CopyConstBorder, E, T, C, , VALUE_ARG_##C(T))         \
  FORM_ENTRY(Border::kReplicate, CopyReplicateBorder, E, T, C)                        \
  FORM_ENTRY(Border::kMirror, CopyMirrorBorder, E, T, C)

// Built once on first use and never changed, so the Form pointers that tests take from it stay
// valid for the whole run.
const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {RYM_BORDER_FORMS(FORM_ROWS)};
  return forms;
}

// Sizes are in pixels, and the brace order is source size, top, left, right, bottom. For example
// {5, 1, 0, 6, 6, 0} is a 5x1 source with six columns on each side, which makes a 17x1
// destination.
struct Geo {
  int srcW, srcH, top, left, right, bottom;
  int dstW() const { return left + srcW + right; }
  int dstH() const { return top + srcH + bottom; }
  std::string str() const {
    return "src " + std::to_string(srcW) + "x" + std::to_string(srcH) + " top " + std::to_string(top) +
           " left " + std::to_string(left) + " right " + std::to_string(right) + " bottom " +
           std::to_string(bottom);
  }
};

// Images are handled as bytes: a pixel is form.pixel() bytes, so one reference serves all.
GuardedImage<uint8_t> MakeSource(const Form& f, const Geo& g, rymtest::Rng& rng, int pad = 5, size_t offset = 3) {
  // The width is given in bytes with one channel, so every form shares the same image type. at(),
  // row() and step() of such an image therefore count bytes, and callers must scale a column by
  // pixel().
  GuardedImage<uint8_t> src(g.srcW * f.pixel(), g.srcH, 1, pad, offset);
  rymtest::FillRandom(src, rng);
  return src;
}

// Computes the expected image with rows packed end to end, the layout compared with PixelBytes().
// Passing pixel() as the channel count works for floats too, because a border copy only moves
// whole pixels and does no arithmetic.
Bytes Reference(const Form& f, const Geo& g, const GuardedImage<uint8_t>& src, const Bytes& value) {
  // Widened before the multiplication, so the image size below is also computed in 64 bits.
  const int64_t rowBytes = int64_t(g.dstW()) * f.pixel();
  Bytes out(size_t(rowBytes * g.dstH()));
  rymtest::ReferenceBorderImage<uint8_t>(f.rule, f.pixel(), src.data(), src.step(), g.srcW, g.srcH, out.data(),
                                         rowBytes, g.dstW(), g.dstH(), g.top, g.left, value.data());
  return out;
}

// Pixels and guards are kept apart: pixels shows whether the image is right, guards whether
// anything around it was written.
struct Outcome {
  RymResult status;
  Bytes pixels;
  bool guards;
};

// Source and destination have different default padding and offsets, so a form that mixes up the
// two steps does not pass by luck.
Outcome RunOutOfPlace(const Form& f, const Geo& g, const GuardedImage<uint8_t>& src, const Bytes& value,
                      int pad = 7, size_t offset = 1) {
  GuardedImage<uint8_t> dst(g.dstW() * f.pixel(), g.dstH(), 1, pad, offset);
  const RymResult st = f.fn(src.data(), src.step(), {g.srcW, g.srcH}, dst.data(), dst.step(), {g.dstW(), g.dstH()},
                            g.top, g.left, value.data());
  return {st, dst.PixelBytes(), dst.GuardsIntact()};
}

// The source placed at (top, left) of a destination whose other pixels hold noise; the
// entry point gets the same address twice and a source step it must ignore.
Outcome RunInPlace(const Form& f, const Geo& g, const GuardedImage<uint8_t>& src, rymtest::Rng& rng, int pad = 7,
                   size_t offset = 1) {
  GuardedImage<uint8_t> dst(g.dstW() * f.pixel(), g.dstH(), 1, pad, offset);
  // The noise makes a skipped border pixel visible, since it would keep random bytes. It has to
  // come before the source rows are copied in, or it would overwrite them.
  rymtest::FillRandom(dst, rng);
  for (int y = 0; y < g.srcH; ++y) {
    std::memcpy(dst.row(g.top + y) + size_t(g.left) * f.pixel(), src.row(y), src.rowBytes());
  }
  // The address of the first source pixel inside the destination, not of the destination itself.
  // Both pointers of the call get it, and the entry point must step back by top and left to reach
  // the first border pixel.
  uint8_t* p = dst.row(g.top) + size_t(g.left) * f.pixel();
  const RymResult st =
      f.fn(p, 0, {g.srcW, g.srcH}, p, dst.step(), {g.dstW(), g.dstH()}, g.top, g.left, nullptr);
  return {st, dst.PixelBytes(), dst.GuardsIntact()};
}

// One pixel of random bytes. For float forms these can form any bit pattern, NaN included, which
// is harmless because results are compared as bytes.
Bytes RandomValue(const Form& f, rymtest::Rng& rng) {
  Bytes v(size_t(f.pixel()));
  rng.FillBytes(v.data(), v.size());
  return v;
}

// ---- Argument checks ----

struct Args {
  // A modifiable copy of one valid argument list. A check case spoils it just before the call, so
  // the images behind the pointers stay as they were.
  const void* src;
  int srcStep;
  RymSize32 s;
  void* dst;
  int dstStep;
  RymSize32 d;
  int top, left;
  const void* value;
};

// Which forms a case fits: all of them, the constant forms that take the value by address, or the
// replicate and mirror forms, which also work in place.
enum Applies { kAll, kValuePointer, kInPlace };

// spoil receives the pixel size because the in-place cases must work out a byte address inside the
// destination.
struct CheckCase {
  const char* what;
  Applies applies;
  RymResult expected;
  std::function<void(Args&, int pixel)> spoil;
};

// a.dst + top rows + left pixels: the source region inside the destination.
void* Inner(const Args& a, int pixel) {
  // The row offset is formed in 64 bits. It reads dstStep, so a case that also spoils the step
  // must call this first.
  return static_cast<uint8_t*>(a.dst) + int64_t(a.top) * a.dstStep + int64_t(a.left) * pixel;
}

// Cases with two faults fix the order of the checks: null image pointers come before steps, steps
// before sizes, and sizes before a null value pointer.
TEST(CopyBorderChecks, DocumentedOrderAndDestinationUntouched) {
  const std::vector<CheckCase> cases = {
      {"null source", kAll, rymErrNullPointer, [](Args& a, int) { a.src = nullptr; }},
      {"null destination", kAll, rymErrNullPointer, [](Args& a, int) { a.dst = nullptr; }},
      {"null source with source step 0", kAll, rymErrNullPointer,
       [](Args& a, int) {
         // Two faults at once: the null pointer must be reported, not the step.
         a.src = nullptr;
         a.srcStep = 0;
       }},
      {"source step 0", kAll, rymErrBadStep, [](Args& a, int) { a.srcStep = 0; }},
      {"negative source step", kAll, rymErrBadStep, [](Args& a, int) { a.srcStep = -8; }},
      {"destination step 0", kAll, rymErrBadStep, [](Args& a, int) { a.dstStep = 0; }},
      {"source step 0 with source width 0", kAll, rymErrBadStep,
       [](Args& a, int) {
         // The step and the size are both bad here, and the step must win.
         a.srcStep = 0;
         a.s.width = 0;
       }},
      {"source width 0", kAll, rymErrBadSize, [](Args& a, int) { a.s.width = 0; }},
      {"source height 0", kAll, rymErrBadSize, [](Args& a, int) { a.s.height = 0; }},
      {"destination width 0", kAll, rymErrBadSize, [](Args& a, int) { a.d.width = 0; }},
      {"destination height -1", kAll, rymErrBadSize, [](Args& a, int) { a.d.height = -1; }},
      {"top -1", kAll, rymErrBadSize, [](Args& a, int) { a.top = -1; }},
      {"left -1", kAll, rymErrBadSize, [](Args& a, int) { a.left = -1; }},
      {"one column short", kAll, rymErrBadSize, [](Args& a, int) { a.d.width = a.s.width + a.left - 1; }},
      {"one row short", kAll, rymErrBadSize, [](Args& a, int) { a.d.height = a.s.height + a.top - 1; }},
      {"left + width beyond int32", kAll, rymErrBadSize,
       [](Args& a, int) {
         // With source width 4 the sum is 2147483651, which wraps to a negative number in 32 bits
         // and would seem to fit the destination. The check must hold without that wrap.
         a.left = INT_MAX;
         a.d.width = INT_MAX;
       }},
      {"top + height beyond int32", kAll, rymErrBadSize,
       [](Args& a, int) {
         a.top = INT_MAX;
         a.d.height = INT_MAX;
       }},
      {"null value with source width 0", kValuePointer, rymErrBadSize,
       [](Args& a, int) {
         // The size error must win, so the value pointer is looked at only after the sizes.
         a.value = nullptr;
         a.s.width = 0;
       }},
      {"null value", kValuePointer, rymErrNullPointer, [](Args& a, int) { a.value = nullptr; }},
      {"in place, both pointers null", kInPlace, rymErrNullPointer,
       [](Args& a, int) {
         // Equal pointers are what marks a call as in place, yet two nulls must still be refused
         // as null.
         a.src = nullptr;
         a.dst = nullptr;
       }},
      {"in place, destination step 0", kInPlace, rymErrBadStep,
       [](Args& a, int pixel) {
         // The address is taken while the step is still valid. With the step already 0, the top
         // row would drop out and the pointer would land in row 0.
         a.src = a.dst = Inner(a, pixel);
         a.dstStep = 0;
       }},
      {"in place, source width 0", kInPlace, rymErrBadSize,
       [](Args& a, int pixel) {
         a.src = a.dst = Inner(a, pixel);
         a.s.width = 0;
       }},
      {"in place, one row short", kInPlace, rymErrBadSize,
       [](Args& a, int pixel) {
         a.src = a.dst = Inner(a, pixel);
         a.d.height = a.s.height + a.top - 1;
       }},
  };
  rymtest::Rng rng(7);
  // A 4x3 source in a 7x6 destination. With left at 2, the "one column short" case asks for 4 + 2
  // - 1 = 5 columns.
  const Geo g{4, 3, 1, 2, 1, 2};
  for (const Form& f : Forms()) {
    const bool valuePointer = f.rule == Border::kConstant && f.channels > 1;
    const bool inPlace = f.rule != Border::kConstant;
    GuardedImage<uint8_t> src = MakeSource(f, g, rng);
    const Bytes value = RandomValue(f, rng);
    for (const CheckCase& c : cases) {
      if ((c.applies == kValuePointer && !valuePointer) || (c.applies == kInPlace && !inPlace)) continue;
      SCOPED_TRACE(std::string(f.name) + ": " + c.what);
      GuardedImage<uint8_t> dst(g.dstW() * f.pixel(), g.dstH(), 1, 4);
      // Random contents and a snapshot taken before the call let the comparison below show any
      // write made by a refused call.
      rymtest::FillRandom(dst, rng);
      const Bytes before = dst.PixelBytes();
      Args a{src.data(), src.step(), {g.srcW, g.srcH}, dst.data(), dst.step(), {g.dstW(), g.dstH()},
             g.top, g.left, value.data()};
      c.spoil(a, f.pixel());
      EXPECT_EQ(f.fn(a.src, a.srcStep, a.s, a.dst, a.dstStep, a.d, a.top, a.left, a.value), c.expected);
      EXPECT_EQ(dst.PixelBytes(), before);
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

// A source step of 0 is refused out of place, but in place the source lies in the destination's
// rows, so the destination step serves for both.
TEST(CopyBorderChecks, InPlaceIgnoresTheSourceStep) {
  rymtest::Rng rng(8);
  const Geo g{3, 2, 2, 1, 2, 1};
  for (const Form& f : Forms()) {
    if (f.rule == Border::kConstant) continue;
    SCOPED_TRACE(f.name);
    GuardedImage<uint8_t> src = MakeSource(f, g, rng);
    const Outcome in = RunInPlace(f, g, src, rng);  // passes source step 0
    EXPECT_EQ(in.status, rymOk);
    // The rule is never the constant one here, so a zero pixel stands in for the value.
    EXPECT_EQ(in.pixels, Reference(f, g, src, Bytes(size_t(f.pixel()))));
  }
}

// ---- Worked examples of the mirror rule (8u, one channel; source pixel = 16 row + column) ----

struct MirrorExample {
  // Columns and rows are listed separately because mirroring acts on each axis by itself: the
  // pixel at (x, y) comes from source column cols[x] and row rows[y].
  const char* what;
  Geo g;
  std::vector<int> cols;  // source column of each destination column
  std::vector<int> rows;  // source row of each destination row
};

// The edge pixel is not repeated, so n pixels give a period of 2(n - 1). With five columns the
// period is 8: the first destination column lies at -6, which reflects to 6 and then to 8 - 6 = 2,
// the first entry of the list. A single pixel has no period and fills everything.
TEST(MirrorBorder, WorkedExamples) {
  const MirrorExample examples[] = {
      {"five columns, six each side", {5, 1, 0, 6, 6, 0}, {2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2}, {0}},
      {"two columns, three each side", {2, 1, 0, 3, 3, 0}, {1, 0, 1, 0, 1, 0, 1, 0}, {0}},
      {"three rows, seven above", {1, 3, 7, 0, 0, 0}, {0}, {1, 2, 1, 0, 1, 2, 1, 0, 1, 2}},
      {"five by two, six each side", {5, 2, 0, 6, 6, 0}, {2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2}, {0, 1}},
      {"three by three, seven above", {3, 3, 7, 0, 0, 0}, {0, 1, 2}, {1, 2, 1, 0, 1, 2, 1, 0, 1, 2}},
      {"five by three, three above, four each side",
       {5, 3, 3, 4, 4, 0},
       {4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0},
       {1, 2, 1, 0, 1, 2}},
      {"one pixel", {1, 1, 2, 3, 1, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  const Form* mirror8u = nullptr;
  for (const Form& f : Forms()) {
    if (std::string(f.name) == "CopyMirrorBorder_8u_C1R") mirror8u = &f;
  }
  // The lookup goes by name, so a renamed form stops the test here instead of leading to a null
  // pointer.
  ASSERT_NE(mirror8u, nullptr);
  rymtest::Rng rng(9);
  for (const MirrorExample& e : examples) {
    SCOPED_TRACE(e.what);
    // A list of the wrong length is a mistake in the table, so it is caught before any pixels are
    // compared.
    ASSERT_EQ(int(e.cols.size()), e.g.dstW());
    ASSERT_EQ(int(e.rows.size()), e.g.dstH());
    GuardedImage<uint8_t> src(e.g.srcW, e.g.srcH);
    // With fewer than 16 columns each source pixel gets its own value, so a wrong byte tells where
    // it came from: 18 is row 1, column 2.
    for (int y = 0; y < e.g.srcH; ++y)
      for (int x = 0; x < e.g.srcW; ++x) src.at(x, y) = uint8_t(16 * y + x);
    Bytes expected;
    for (int r : e.rows)
      for (int c : e.cols) expected.push_back(uint8_t(16 * r + c));
    const Outcome out = RunOutOfPlace(*mirror8u, e.g, src, {});
    EXPECT_EQ(out.status, rymOk);
    EXPECT_EQ(out.pixels, expected);
    const Outcome in = RunInPlace(*mirror8u, e.g, src, rng);
    EXPECT_EQ(in.status, rymOk);
    EXPECT_EQ(in.pixels, expected);
    EXPECT_TRUE(out.guards && in.guards);
  }
}

// ---- Every form against the reference ----

// Geometries over source sizes 1 to 100 with borders up to three times the source on each
// side, plus the path boundaries of the mirror (borders of n - 1 and n). At most one
// dimension is large, to keep the images small.
std::vector<Geo> Geometries(rymtest::Rng& rng) {
  const int kSizes[] = {1, 2, 3, 5, 17, 64, 100};
  std::vector<Geo> out;
  for (int i = 0; i < 12; ++i) {
    int w = kSizes[rng.Int(0, 6)], h = kSizes[rng.Int(0, 6)];
    // When both sides are 17 or more, one of them, picked at random, is redrawn from 1, 2, 3 and
    // 5. Borders reach three times the source, so a width of 100 can already grow to 700.
    if (w >= 17 && h >= 17) (rng.Int(0, 1) ? w : h) = kSizes[rng.Int(0, 3)];
    out.push_back({w, h, int(rng.Int(0, 3 * h)), int(rng.Int(0, 3 * w)), int(rng.Int(0, 3 * w)),
                   int(rng.Int(0, 3 * h))});
  }
  out.push_back({4, 4, 3, 3, 3, 3});  // every border n - 1: no wrap
  out.push_back({4, 4, 4, 3, 3, 0});  // top = n
  out.push_back({4, 4, 0, 4, 0, 4});  // left = n, bottom = n
  out.push_back({6, 5, 0, 0, 0, 0});  // plain copy
  // Side borders of 7 to 31 pixels within one mirrored run: the short runs written by words.
  out.push_back({40, 3, 1, 9, 16, 2});
  out.push_back({40, 2, 0, 7, 31, 1});
  out.push_back({33, 3, 2, 17, 8, 0});
  return out;
}

TEST(CopyBorder, EveryFormMatchesTheReferenceOnEveryTarget) {
  rymtest::Rng rng(2024);
  for (const Form& f : Forms()) {
    // The generator runs on from form to form, so each form meets its own twelve random geometries
    // besides the seven fixed ones.
    for (const Geo& g : Geometries(rng)) {
      // Padding and offsets are drawn outside the loop over targets, so every target works on the
      // same layout and a difference points to the target's code.
      const int srcPad = int(rng.Int(0, 9)), dstPad = int(rng.Int(0, 9));
      const size_t srcOff = size_t(rng.Int(0, 15)), dstOff = size_t(rng.Int(0, 15));
      GuardedImage<uint8_t> src = MakeSource(f, g, rng, srcPad, srcOff);
      const Bytes srcBefore = src.PixelBytes();
      const Bytes value = RandomValue(f, rng);
      const Bytes expected = Reference(f, g, src, value);
      // Out of place the source is read from rows that each end at an inaccessible page.
      const GuardedImage<uint8_t> paged = rymtest::PageGuardedCopy(src.data(), src.step(), src.width(), src.height());
      rymtest::ForEachTarget([&](const std::string& target) {
        SCOPED_TRACE(std::string(f.name) + " on " + target + ", " + g.str() + ", pads " + std::to_string(srcPad) +
                     "/" + std::to_string(dstPad) + ", offsets " + std::to_string(srcOff) + "/" +
                     std::to_string(dstOff));
        const Outcome out = RunOutOfPlace(f, g, paged, value, dstPad, dstOff);
        EXPECT_EQ(out.status, rymOk);
        EXPECT_TRUE(out.pixels == expected);
        EXPECT_TRUE(out.guards);
        EXPECT_TRUE(src.PixelBytes() == srcBefore && src.GuardsIntact());
        // Constant forms are left out because the in-place helper passes a null value.
        if (f.rule != Border::kConstant) {
          const Outcome in = RunInPlace(f, g, src, rng, dstPad, dstOff);
          EXPECT_EQ(in.status, rymOk);
          EXPECT_TRUE(in.pixels == expected);
          EXPECT_TRUE(in.guards);
        }
      });
    }
  }
}

TEST(CopyBorder, ContiguousUnalignedPlainCopyWritesNothingElse) {
  rymtest::Rng rng(11);
  const Geo g{7, 3, 0, 0, 0, 0};
  for (const Form& f : Forms()) {
    // Without padding the rows touch, so the image may be copied as one block. Source and
    // destination share the offset, and the guards catch a copy that rounds its length up.
    for (size_t offset : {size_t(0), size_t(1), size_t(6)}) {
      SCOPED_TRACE(std::string(f.name) + " offset " + std::to_string(offset));
      GuardedImage<uint8_t> src = MakeSource(f, g, rng, 0, offset);
      const Outcome out = RunOutOfPlace(f, g, src, RandomValue(f, rng), 0, offset);
      EXPECT_EQ(out.status, rymOk);
      // With no borders the expected image is the source itself.
      EXPECT_EQ(out.pixels, src.PixelBytes());
      EXPECT_TRUE(out.guards);
    }
  }
}

// Rows of 32 KiB and more go through the long row copies inside the band of rows.
TEST(CopyBorder, LongRowsMatchTheReferenceOnEveryTarget) {
  rymtest::Rng rng(18);
  for (const Form& f : Forms()) {
    // The division rounds down and the added pixel makes up for it, so source rows exceed 32868
    // bytes for every pixel size. With 12-byte pixels the width is 2739 + 1 = 2740, or 32880
    // bytes.
    const Geo g{(32768 + 100) / f.pixel() + 1, 3, 2, 5, 3, 2};
    GuardedImage<uint8_t> src = MakeSource(f, g, rng, 1, 3);
    const Bytes value = RandomValue(f, rng);
    const Bytes expected = Reference(f, g, src, value);
    rymtest::ForEachTarget([&](const std::string& target) {
      SCOPED_TRACE(std::string(f.name) + " on " + target);
      const Outcome out = RunOutOfPlace(f, g, src, value, 2, 1);
      EXPECT_EQ(out.status, rymOk);
      EXPECT_TRUE(out.pixels == expected && out.guards);
    });
  }
}

// The 8u one-channel replicate form builds its rows differently from the others: source
// rows of 1 to 200 bytes at every offset modulo 16, out of place and in place.
TEST(ReplicateBorder, OneChannelBytesAtEverySourceOffset) {
  const Form* rep = nullptr;
  for (const Form& f : Forms()) {
    if (std::string(f.name) == "CopyReplicateBorder_8u_C1R") rep = &f;
  }
  ASSERT_NE(rep, nullptr);
  rymtest::Rng rng(12);
  rymtest::ForEachTarget([&](const std::string& target) {
    // Every width up to 70, then steps of 13, which end exactly on 200.
    for (int w = 1; w <= 200; w += (w < 70 ? 1 : 13)) {
      for (size_t off = 0; off < 16; ++off) {
        // The left border cycles through 0, 1 and 2 with the offset, so rows without a left border
        // are covered too.
        const Geo g{w, 2, 1, int(off % 3), 2, 1};
        SCOPED_TRACE(target + " " + g.str() + " offset " + std::to_string(off));
        GuardedImage<uint8_t> src = MakeSource(*rep, g, rng, 3, off);
        const Bytes expected = Reference(*rep, g, src, {});
        const Outcome out = RunOutOfPlace(*rep, g, src, {});
        const Outcome in = RunInPlace(*rep, g, src, rng);
        // ASSERT returns from the lambda only, so the first mismatch ends the loops for the
        // current target.
        ASSERT_TRUE(out.pixels == expected && out.guards);
        ASSERT_TRUE(in.pixels == expected && in.guards);
      }
    }
  });
}

// ---- Constant rule ----

TEST(ConstBorder, ByteFormsEverySplitAndDestinationAlignment) {
  // Runs through the ways to divide a row into left border, source and right border. Up to 17
  // columns every split is tried; at 100 the left border grows by 7 and the source by 11.
  rymtest::Rng rng(13);
  for (const Form& f : Forms()) {
    if (f.rule != Border::kConstant || f.elem != 1) continue;
    for (int dstW : {1, 2, 3, 5, 8, 9, 17, 100}) {
      for (int left = 0; left < dstW; left += (dstW > 20 ? 7 : 1)) {
        for (int srcW = 1; left + srcW <= dstW; srcW += (dstW > 20 ? 11 : 1)) {
          // Three-byte pixels do not line up with word boundaries, so they get all eight
          // destination offsets. The other byte forms get 0, 3 and 6.
          for (size_t off = 0; off < 8; off += (f.channels == 3 ? 1 : 3)) {
            // The right border takes what is left of the row, and the loop condition keeps it from
            // going negative. A row of 5 with left 2 and source 1 leaves 2.
            const Geo g{srcW, 2, 1, left, dstW - left - srcW, 1};
            SCOPED_TRACE(std::string(f.name) + " " + g.str() + " offset " + std::to_string(off));
            GuardedImage<uint8_t> src = MakeSource(f, g, rng);
            const Bytes value = RandomValue(f, rng);
            const Outcome out = RunOutOfPlace(f, g, src, value, int(rng.Int(0, 3)), off);
            ASSERT_EQ(out.status, rymOk);
            ASSERT_TRUE(out.pixels == Reference(f, g, src, value) && out.guards);
          }
        }
      }
    }
  }
}

// A value that passes through float arithmetic could lose its bits: quieting would turn 0x7FA12345
// into 0x7FE12345. Comparing bytes shows this, where comparing floats could not.
TEST(ConstBorder, FloatValuesAreWrittenBitForBit) {
  const uint32_t kBits[] = {0x80000000u /* -0.0 */, 0x7FA12345u /* signalling NaN with payload */,
                            0xFFC00001u /* negative quiet NaN */};
  rymtest::Rng rng(14);
  const Geo g{3, 2, 2, 1, 3, 1};
  for (const Form& f : Forms()) {
    if (f.rule != Border::kConstant || f.elem != 4) continue;
    for (uint32_t bits : kBits) {
      SCOPED_TRACE(std::string(f.name) + " bits " + std::to_string(bits));
      Bytes value;
      for (int c = 0; c < f.channels; ++c) {
        // Adding 1 to the bits of -0.0 gives the smallest negative subnormal, so the second
        // channel would also reveal a flush to zero.
        const uint32_t b = bits + uint32_t(c);  // a different payload per channel
        value.insert(value.end(), reinterpret_cast<const uint8_t*>(&b), reinterpret_cast<const uint8_t*>(&b) + 4);
      }
      GuardedImage<uint8_t> src = MakeSource(f, g, rng);
      const Outcome out = RunOutOfPlace(f, g, src, value);
      EXPECT_TRUE(out.pixels == Reference(f, g, src, value));
    }
  }
}

// Border rows above 6 MiB: the three-channel 16u and 32f forms and the four-channel 16u form
// ask the cache size through their region fills and may stream; the bytes are the same
// whatever the answer, and the other forms never ask.
TEST(ConstBorder, LargeBorderRowsSameBytesWhateverTheCache) {
  rymtest::Rng rng(15);
  for (const char* name : {"CopyConstBorder_16u_C4R", "CopyConstBorder_32f_C3R", "CopyConstBorder_8u_C4R"}) {
    const Form* f = nullptr;
    for (const Form& x : Forms()) {
      if (std::string(x.name) == name) f = &x;
    }
    ASSERT_NE(f, nullptr);
    const int dstW = 1000;
    // The top border alone passes 6 MiB. At 8 bytes per pixel it has 786 + 3 = 789 rows of 8000
    // bytes, or 6312000 against 6291456. The right border fills the row up to dstW: 3 + 5 + 992 =
    // 1000.
    const Geo g{5, 2, (6 << 20) / (dstW * f->pixel()) + 3, 3, dstW - 8, 1};
    GuardedImage<uint8_t> src = MakeSource(*f, g, rng);
    const Bytes value = RandomValue(*f, rng);
    const Bytes expected = Reference(*f, g, src, value);
    const bool asks = std::string(name) != "CopyConstBorder_8u_C4R";
    for (const auto& cc : rymtest::kCacheCases) {
      SCOPED_TRACE(std::string(name) + " cache " + cc.name);
      // The answer must stay in scope over both runs below, as its call count is read after them.
      const rymtest::CacheAnswer answer = rymtest::Apply(cc);
      // Contiguous rows (pad 0) and padded rows take different fill shapes.
      for (int pad : {0, 8}) {
        const Outcome out = RunOutOfPlace(*f, g, src, value, pad, 0);
        EXPECT_TRUE(out.pixels == expected && out.guards);
      }
      // The count covers both paddings together, so a form that asks must have done so in at least
      // one of them.
      EXPECT_EQ(answer.Calls() > 0, asks);
    }
  }
}

// Replicate and mirror rows are moved by the shared copies; the replicate rule never asks
// the cache size, whatever the size.
TEST(ReplicateBorder, NeverAsksTheCacheSize) {
  rymtest::Rng rng(16);
  const Form* f = nullptr;
  for (const Form& x : Forms()) {
    if (std::string(x.name) == "CopyReplicateBorder_16u_C4R") f = &x;
  }
  ASSERT_NE(f, nullptr);
  // The destination is 1004 x 1002 pixels of 8 bytes, about 8 million bytes and far above the 4096
  // given as the cache answer, so a size-dependent path would have reason to ask.
  const Geo g{1000, 2, 800, 2, 2, 200};
  GuardedImage<uint8_t> src = MakeSource(*f, g, rng);
  const rymtest::CacheAnswer answer = rymtest::CacheAnswer::Value(4096);
  const Outcome out = RunOutOfPlace(*f, g, src, {});
  EXPECT_TRUE(out.pixels == Reference(*f, g, src, {}) && out.guards);
  EXPECT_EQ(answer.Calls(), 0);
}

// Destinations whose later rows lie more than 2 GiB past the first: rows 1 GiB apart in a
// reserved, mostly untouched mapping. Row offsets formed in 32 bits would miss the rows.
TEST(CopyBorder, RowOffsetsBeyondTwoGiB) {
  // The step itself still fits an int, but two steps make 2147483776, just past the int32 limit.
  // In 32 bits that offset would become -2147483520, before the mapping.
  const int64_t kStep = (int64_t(1) << 30) + 64;
  const Geo g{9, 2, 1, 3, 2, 1};  // destination rows 0 to 3, the last 3 GiB in
  const size_t mapped = size_t(kStep) * size_t(g.dstH());
  // Only pages that are touched need memory, so a mapping of over 4 GiB costs little as long as
  // the code writes just the rows and not the gaps between them.
  void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) GTEST_SKIP() << "cannot reserve " << mapped << " bytes";
  uint8_t* base = static_cast<uint8_t*>(map);
  rymtest::Rng rng(17);
  for (const Form& f : Forms()) {
    SCOPED_TRACE(f.name);
    const size_t rowBytes = size_t(g.dstW()) * f.pixel();
    GuardedImage<uint8_t> src = MakeSource(f, g, rng);
    const Bytes value = RandomValue(f, rng);
    const Bytes expected = Reference(f, g, src, value);
    // Gathers the far-apart rows into the packed layout of Reference. Only the row bytes are read,
    // so the gaps stay untouched.
    auto pixels = [&] {
      Bytes out;
      for (int y = 0; y < g.dstH(); ++y) out.insert(out.end(), base + y * kStep, base + y * kStep + rowBytes);
      return out;
    };
    EXPECT_EQ(f.fn(src.data(), src.step(), {g.srcW, g.srcH}, base, int(kStep), {g.dstW(), g.dstH()}, g.top, g.left,
                   value.data()),
              rymOk);
    EXPECT_TRUE(pixels() == expected);
    if (f.rule != Border::kConstant) {
      // The rows still hold the correct result of the call above. Without this fill an in-place
      // call that wrote nothing would pass.
      for (int y = 0; y < g.dstH(); ++y) std::memset(base + y * kStep, 0x5A, rowBytes);
      for (int y = 0; y < g.srcH; ++y) {
        std::memcpy(base + (g.top + y) * kStep + g.left * f.pixel(), src.row(y), src.rowBytes());
      }
      uint8_t* p = base + g.top * kStep + g.left * f.pixel();
      EXPECT_EQ(f.fn(p, 0, {g.srcW, g.srcH}, p, int(kStep), {g.dstW(), g.dstH()}, g.top, g.left, nullptr), rymOk);
      EXPECT_TRUE(pixels() == expected);
    }
  }
  // The checks in the loop use EXPECT, which does not leave the function, so the mapping is
  // released even after a failure.
  munmap(map, mapped);
}

}  // namespace
