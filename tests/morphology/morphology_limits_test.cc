// Hostile arguments for the morphology families: regions whose buffers the size queries cannot
// report, masks whose size formulas leave int64, and spec blocks moved after Init. Each call
// must fail with its status before it reads or writes anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"
#include "support/reservation.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::kGuardByte;

// Checks that the morphology exports refuse sizes too large for their size type, and specs found
// at a new address, without writing to memory. Filled sets a guarded buffer to kGuardByte, the
// call runs, and Untouched then looks at the guards and at each byte in between. Most tests first
// confirm that the size query refuses a region or mask, then pass the same one to Init or to an
// operation. For the byte, 16-bit and float layouts, macros give the typed exports common
// signatures so that one helper can walk through them.
bool Untouched(const GuardedBuffer& b) {
  if (!b.GuardsIntact()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (b.data()[i] != kGuardByte) return false;
  return true;
}

GuardedBuffer Filled(size_t n) {
  GuardedBuffer b(n);
  std::memset(b.data(), kGuardByte, b.size());
  return b;
}

// One column wide, so a step of one element is already long enough and the step check cannot hide
// the size check; the 2^31 - 1 rows are what drives the sizes over the limit.
const RymSize32 kTall{1, INT32_MAX};

TEST(ReconstructLimits, RegionsTheQueryRefusesAreRefused) {
  // One signature for four element types: run takes void pointers and casts them back, and mask
  // and marker share the same step.
  struct Form {
    const char* name;
    int elemType;
    int elemBytes;
    std::function<RymResult(void* mask, void* marker, int step, uint8_t* buf)> run;
  };
  const Form forms[] = {
      {"dilate 8u", rymElem8u, 1,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructDilate_8u_C1IR(static_cast<uint8_t*>(m), s, static_cast<uint8_t*>(k), s, kTall,
                                                   b, rymNormInf);
       }},
      {"erode 8u", rymElem8u, 1,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructErode_8u_C1IR(static_cast<uint8_t*>(m), s, static_cast<uint8_t*>(k), s, kTall, b,
                                                  rymNormInf);
       }},
      {"dilate 16u", rymElem16u, 2,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructDilate_16u_C1IR(static_cast<uint16_t*>(m), s, static_cast<uint16_t*>(k), s,
                                                    kTall, b, rymNormL1);
       }},
      {"erode 16u", rymElem16u, 2,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructErode_16u_C1IR(static_cast<uint16_t*>(m), s, static_cast<uint16_t*>(k), s, kTall,
                                                   b, rymNormL1);
       }},
      {"dilate 32f", rymElem32f, 4,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructDilate_32f_C1IR(static_cast<float*>(m), s, static_cast<float*>(k), s, kTall, b,
                                                    rymNormInf);
       }},
      {"erode 32f", rymElem32f, 4,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructErode_32f_C1IR(static_cast<float*>(m), s, static_cast<float*>(k), s, kTall, b,
                                                   rymNormInf);
       }},
      {"dilate 64f", rymElem64f, 8,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructDilate_64f_C1IR(static_cast<double*>(m), s, static_cast<double*>(k), s, kTall, b,
                                                    rymNormInf);
       }},
      {"erode 64f", rymElem64f, 8,
       [](void* m, void* k, int s, uint8_t* b) {
         return rymiMorphReconstructErode_64f_C1IR(static_cast<double*>(m), s, static_cast<double*>(k), s, kTall, b,
                                                   rymNormInf);
       }},
  };
  for (const Form& f : forms) {
    int size = 0;
    EXPECT_EQ(rymiMorphReconstructGetBufferSize(kTall, static_cast<RymElemType>(f.elemType), 1, &size), rymErrSizeOverLimit) << f.name;
    // The buffers are tiny next to the claimed 2^31 - 1 rows, and they are made anew for each
    // form, which ties a stray write to its name.
    GuardedBuffer mask = Filled(64), marker = Filled(64), buf = Filled(256);
    EXPECT_EQ(f.run(mask.data(), marker.data(), f.elemBytes, buf.data()), rymErrSizeOverLimit) << f.name;
    EXPECT_TRUE(Untouched(mask) && Untouched(marker) && Untouched(buf)) << f.name;
  }
}

// Bit-image morphology: a mask of height 2^31 - 1 makes (H H + 1)(w + 32) leave int64.
TEST(BitMorphologyLimits, HugeMaskSizesAreOverTheLimit) {
  // With H = 2^31 - 1, H * H is just under 2^62, so a factor of 3 is already too much for int64,
  // and w + 32 is larger than that.
  const RymSize64 roi{16, 10}, tallMask{1, INT32_MAX};
  // 7 is a marker. The refused queries share this output, and one check after the last of them
  // shows that none has stored a result.
  int64_t s64 = 7;
  EXPECT_EQ(rymiDilateGetSpecSize_L(&roi, &tallMask, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(rymiErodeGetSpecSize_L(&roi, &tallMask, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(rymiDilateGetBufferSize_L(&roi, &tallMask, rymElem1u, 1, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(rymiErodeGetBufferSize_L(&roi, &tallMask, rymElem8u, 1, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(rymiMorphGetBufferSize_L(&roi, &tallMask, rymElem1u, 1, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(s64, 7);
  int spec = 7, buffer = 7;
  EXPECT_EQ(rymiMorphologyBorderGetSize_1u_C1R({16, 10}, {1, INT32_MAX}, &spec, &buffer), rymErrSizeOverLimit);
  EXPECT_EQ(rymiMorphAdvGetSize_1u_C1R({16, 10}, {1, INT32_MAX}, &spec, &buffer), rymErrSizeOverLimit);
  EXPECT_EQ(spec, 7);
  EXPECT_EQ(buffer, 7);
  // Init refuses before it reads the mask or writes the spec.
  GuardedBuffer mask = Filled(16), block = Filled(4096), work = Filled(4096);
  // mask has 16 bytes while tallMask claims 2^31 - 1 rows, so the size has to be refused before
  // the mask is read.
  EXPECT_EQ(rymiDilateInit_L(&roi, mask.data(), &tallMask, reinterpret_cast<RymDilateErodeSpec*>(block.data())),
            rymErrSizeOverLimit);
  EXPECT_EQ(rymiErodeInit_L(&roi, mask.data(), &tallMask, reinterpret_cast<RymDilateErodeSpec*>(block.data())),
            rymErrSizeOverLimit);
  EXPECT_EQ(rymiMorphAdvInit_1u_C1R({16, 10}, mask.data(), {1, INT32_MAX},
                                    reinterpret_cast<RymMorphAdvSpec*>(block.data()), work.data()),
            rymErrSizeOverLimit);
  EXPECT_TRUE(Untouched(block) && Untouched(work));
  // A region and mask both near 2^31: the strip area (W + w - 1)(H + h - 1) leaves int64.
  const RymSize64 wide{INT32_MAX, INT32_MAX};
  // W + w - 1 is 4294967293 here, and so is the height term; their product is close to 2^64, about
  // twice what int64 can hold.
  EXPECT_EQ(rymiDilateGetBufferSize_L(&wide, &wide, rymElem8u, 4, &s64), rymErrSizeOverLimit);
  EXPECT_EQ(s64, 7);
  // A mask as large as the region, 16x10, is accepted. This call comes last because it may store a
  // real size in s64.
  EXPECT_EQ(rymiDilateGetBufferSize_L(&roi, &roi, rymElem1u, 1, &s64), rymOk);
}

// The compound forms of bit images on a region their query refuses: each is refused, as the
// closing and black-hat already were.
TEST(BitMorphologyLimits, CompoundFormsRefuseRegionsTheQueryRefuses) {
  // The spec is valid and built for 16x10, so the refusals below come from the region and not from
  // a broken spec.
  const RymSize32 initRoi{16, 10}, mask{3, 3};
  int specSize = 0, bufSize = 0;
  ASSERT_EQ(rymiMorphAdvGetSize_1u_C1R(initRoi, mask, &specSize, &bufSize), rymOk);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), work(static_cast<size_t>(bufSize));
  const uint8_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  auto* sp = reinterpret_cast<RymMorphAdvSpec*>(spec.data());
  ASSERT_EQ(rymiMorphAdvInit_1u_C1R(initRoi, ones, mask, sp, work.data()), rymOk);
  // Confirms the premise that the query cannot report kTall. spec and work already have their
  // sizes from the first query.
  ASSERT_EQ(rymiMorphAdvGetSize_1u_C1R(kTall, mask, &specSize, &bufSize), rymErrSizeOverLimit);
  using BitOp = RymResult (*)(const uint8_t*, int, int, uint8_t*, int, int, RymSize32, int, uint8_t,
                              const RymMorphAdvSpec*, uint8_t*);
  const struct {
    const char* name;
    BitOp op;
  } ops[] = {{"open", rymiMorphOpenBorder_1u_C1R},         {"close", rymiMorphCloseBorder_1u_C1R},
             {"top-hat", rymiMorphTophatBorder_1u_C1R},    {"black-hat", rymiMorphBlackhatBorder_1u_C1R},
             {"gradient", rymiMorphGradientBorder_1u_C1R}};
  for (const auto& o : ops) {
    GuardedBuffer src = Filled(64), dst = Filled(64), buf = Filled(size_t(1) << 12);
    const RymResult r = o.op(src.data(), 1, 0, dst.data(), 1, 0, kTall, rymBorderReplicate, 0, sp, buf.data());
    // The closing forms refuse a region larger than Init's first, by their documented order.
    const bool closing = o.op == rymiMorphCloseBorder_1u_C1R || o.op == rymiMorphBlackhatBorder_1u_C1R;
    // Both statuses fit kTall: it is taller than Init's 10 rows, and its buffer size is over the
    // limit. The expected value records which check comes first in each form.
    EXPECT_EQ(r, closing ? rymErrBadSize : rymErrSizeOverLimit) << o.name;
    EXPECT_TRUE(Untouched(src) && Untouched(dst) && Untouched(buf)) << o.name;
  }
}

// A grayscale spec copied elsewhere still points at the original's values: refused, however
// the original has changed since.
TEST(GrayMorphologyLimits, MovedSpecIsRefused) {
  const int32_t values[9] = {0, 1, 0, 1, 5, 1, 0, 1, 0};
  int size = 0;
  ASSERT_EQ(rymiMorphGrayGetSize_8u_C1R({8, 8}, values, {3, 3}, &size), rymOk);
  // Both vectors live at once, so their addresses differ; the spec is copied byte for byte, and
  // the address is the only thing that can give the copy away.
  std::vector<uint8_t> original(size_t(size) + 16), moved(size_t(size) + 16);
  auto* a = reinterpret_cast<RymMorphGraySpec*>(original.data());
  ASSERT_EQ(rymiMorphGrayInit_8u_C1R(a, {8, 8}, values, {3, 3}, {1, 1}), rymOk);
  std::memcpy(moved.data(), original.data(), size_t(size));
  auto* b = reinterpret_cast<const RymMorphGraySpec*>(moved.data());
  std::vector<uint8_t> src(64, 10);
  GuardedBuffer dst = Filled(64);
  EXPECT_EQ(rymiGrayDilateBorder_8u_C1R(src.data(), 8, dst.data(), 8, {8, 8}, rymBorderReplicate, b), rymErrBadSpec);
  EXPECT_EQ(rymiGrayErodeBorder_8u_C1R(src.data(), 8, dst.data(), 8, {8, 8}, rymBorderReplicate, b), rymErrBadSpec);
  EXPECT_TRUE(Untouched(dst));
  // The same bytes where Init wrote them work.
  EXPECT_EQ(rymiGrayDilateBorder_8u_C1R(src.data(), 8, dst.data(), 8, {8, 8}, rymBorderReplicate, a), rymOk);
  // With anchor (1, 1) the centre value 5 lies over the pixel itself, so even the corner pixel
  // gives 10 + 5 = 15.
  EXPECT_EQ(dst.data()[0], 15);

  const float fvalues[4] = {0.0f, 1.0f, 2.0f, 3.0f};
  ASSERT_EQ(rymiMorphGrayGetSize_32f_C1R({4, 4}, fvalues, {2, 2}, &size), rymOk);
  std::vector<uint8_t> forig(static_cast<size_t>(size)), fmoved(static_cast<size_t>(size));
  ASSERT_EQ(rymiMorphGrayInit_32f_C1R(reinterpret_cast<RymMorphGraySpec*>(forig.data()), {4, 4}, fvalues, {2, 2},
                                      {0, 0}),
            rymOk);
  std::memcpy(fmoved.data(), forig.data(), size_t(size));
  // assign with the same size keeps the storage, so the old address stays readable but the bytes
  // there are now zero. The refusal must not depend on finding a valid spec at the old place.
  forig.assign(forig.size(), 0);  // the original is gone
  std::vector<float> fsrc(16, 1.0f);
  GuardedBuffer fdst = Filled(64);
  const auto* fb = reinterpret_cast<const RymMorphGraySpec*>(fmoved.data());
  EXPECT_EQ(rymiGrayDilateBorder_32f_C1R(fsrc.data(), 16, reinterpret_cast<float*>(fdst.data()), 16, {4, 4},
                                         rymBorderReplicate, fb),
            rymErrBadSpec);
  EXPECT_EQ(rymiGrayErodeBorder_32f_C1R(fsrc.data(), 16, reinterpret_cast<float*>(fdst.data()), 16, {4, 4},
                                        rymBorderReplicate, fb),
            rymErrBadSpec);
  EXPECT_TRUE(Untouched(fdst));
}

// ---- Regions the size queries refuse, on every byte, 16-bit and float layout ----------------

// The border value argument of every layout: a value for one channel, a pointer otherwise.
template <typename T>
struct ZeroValue {
  // One-channel exports take the value itself and use this conversion; the parameter type of the
  // export picks it, so the macro need not know the channel count.
  operator T() const { return T(0); }  // NOLINT: converts to whichever the export takes
  // Used by the three- and four-channel exports. The array is static so that the pointer outlives
  // this temporary object, and four zeros are enough for the widest pixel.
  operator const T*() const {          // NOLINT
    static const T zeros[4] = {};
    return zeros;
  }
};

using ImageOp = RymResult (*)(const void* src, int srcStep, void* dst, int dstStep, RymSize32 roi,
                              const void* spec, uint8_t* buffer);
using SizesFn = RymResult (*)(RymSize32 roi, RymSize32 mask, int* spec, int* buffer);
using InitFn = RymResult (*)(RymSize32 roi, const uint8_t* mask, RymSize32 maskSize, void* spec, uint8_t* buffer);
struct NamedOp {
  const char* name;
  ImageOp op;
};
// The bordered and the compound family each have their own query, Init, spec type and operations.
// Specs pass as void pointers, so the compiler cannot catch a mix: borderInit goes with borderOps
// and advInit with advOps.
struct MorphLayout {
  const char* name;
  int pixelBytes;
  SizesFn borderSizes, advSizes;
  InitFn borderInit, advInit;
  std::vector<NamedOp> borderOps, advOps;
};

// The + turns the captureless lambda into a plain function pointer that fits ImageOp. The wrapper
// casts the arguments, because calling a typed export through a pointer to another function type
// would be undefined.
#define RYM_T_IMAGE_OP(EXPORT, T, SPEC)                                                                      \
  {#EXPORT, +[](const void* s, int ss, void* d, int ds, RymSize32 r, const void* sp, uint8_t* b) {           \
     return EXPORT(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, rymBorderReplicate, ZeroValue<T>{}, \
                   static_cast<const SPEC*>(sp), b);                                                         \
   }}
#define RYM_T_INIT(EXPORT, SPEC)                                                                 \
  +[](RymSize32 r, const uint8_t* m, RymSize32 ms, void* sp, uint8_t* b) {                       \
    return EXPORT(r, m, ms, static_cast<SPEC*>(sp), b);                                          \
  }
// N is pasted into the export names and also becomes the layout name. RYM_T_LAYOUT(8u_C3R,
// uint8_t, 3) gives 3 bytes per pixel, rymiDilateBorder_8u_C3R and so on. The pasting is done
// before the inner macros expand, so #EXPORT sees the finished name.
#define RYM_T_LAYOUT(N, T, C)                                                                                    \
  MorphLayout {                                                                                                  \
    #N, int(sizeof(T)) * C, rymiMorphologyBorderGetSize_##N, rymiMorphAdvGetSize_##N,                            \
        RYM_T_INIT(rymiMorphologyBorderInit_##N, RymMorphBorderSpec), RYM_T_INIT(rymiMorphAdvInit_##N, RymMorphAdvSpec), \
        {RYM_T_IMAGE_OP(rymiDilateBorder_##N, T, RymMorphBorderSpec),                                            \
         RYM_T_IMAGE_OP(rymiErodeBorder_##N, T, RymMorphBorderSpec)},                                            \
        {RYM_T_IMAGE_OP(rymiMorphOpenBorder_##N, T, RymMorphAdvSpec),                                            \
         RYM_T_IMAGE_OP(rymiMorphCloseBorder_##N, T, RymMorphAdvSpec),                                           \
         RYM_T_IMAGE_OP(rymiMorphTophatBorder_##N, T, RymMorphAdvSpec),                                          \
         RYM_T_IMAGE_OP(rymiMorphBlackhatBorder_##N, T, RymMorphAdvSpec),                                        \
         RYM_T_IMAGE_OP(rymiMorphGradientBorder_##N, T, RymMorphAdvSpec)}                                        \
  }

// Pixel sizes run from 1 byte to 16 for 32f_C4R, so a region can be within the limit for one
// layout and over it for another.
std::vector<MorphLayout> Layouts() {
  return {RYM_T_LAYOUT(8u_C1R, uint8_t, 1),   RYM_T_LAYOUT(8u_C3R, uint8_t, 3),  RYM_T_LAYOUT(8u_C4R, uint8_t, 4),
          RYM_T_LAYOUT(16u_C1R, uint16_t, 1), RYM_T_LAYOUT(16s_C1R, int16_t, 1), RYM_T_LAYOUT(32f_C1R, float, 1),
          RYM_T_LAYOUT(32f_C3R, float, 3),    RYM_T_LAYOUT(32f_C4R, float, 4)};
}

// Where the query refuses a region (true), Init refuses it too (writing nothing), and every
// operation with a spec built for a small region refuses it before touching the images
// (inaccessible reservations of the claimed size) or the work buffer.
bool ExpectRefusedWhereQueryRefuses(const char* family, const MorphLayout& L, SizesFn sizes, InitFn init,
                                    const std::vector<NamedOp>& ops, RymSize32 region) {
  const std::string where = std::string(family) + " " + L.name + " at " + std::to_string(region.width) + "x" +
                            std::to_string(region.height);
  const RymSize32 small{16, 10}, mask{3, 3};
  const uint8_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  int specSize = 7, bufSize = 7;
  const RymResult query = sizes(region, mask, &specSize, &bufSize);
  // false means only that this layout can report the region; the caller needs at least one layout
  // that cannot.
  if (query == rymOk) return false;
  EXPECT_EQ(query, rymErrSizeOverLimit) << where;
  EXPECT_EQ(specSize, 7) << where;
  EXPECT_EQ(sizes(small, mask, &specSize, &bufSize), rymOk) << where;
  // Both have the sizes of the 16x10 region, not of the one passed next, so Init has to refuse
  // before it writes.
  GuardedBuffer block = Filled(size_t(specSize)), work = Filled(size_t(bufSize));
  EXPECT_EQ(init(region, ones, mask, block.data(), work.data()), rymErrSizeOverLimit) << where;
  EXPECT_TRUE(Untouched(block) && Untouched(work)) << where;
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buf(static_cast<size_t>(bufSize));
  EXPECT_EQ(init(small, ones, mask, spec.data(), buf.data()), rymOk) << where;
  // A row beyond any int step meets the step check first.
  const int64_t row = int64_t(region.width) * L.pixelBytes;
  // For 32f_C4R, 134217728 columns of 16 bytes make 2^31 bytes, one more than INT32_MAX. The query
  // and Init have been checked by then, so the layout still counts as refused.
  if (row > INT32_MAX) return true;
  const int step = int(row);
  // Only address space is claimed, since 46341 x 46341 pixels of 16 bytes are about 32 GiB.
  // Touching a pixel would fault instead of passing unnoticed.
  const rymtest::Reservation src(rymtest::ImageBytes(step, region.height)),
      dst(rymtest::ImageBytes(step, region.height));
  EXPECT_TRUE(src.data() && dst.data()) << where;
  if (!src.data() || !dst.data()) return true;
  for (const NamedOp& o : ops) {
    GuardedBuffer w = Filled(size_t(bufSize));
    // The region also exceeds the 16x10 given to Init, yet the size limit is the expected status
    // for the whole list, closing forms included, unlike the one-bit closings above.
    EXPECT_EQ(o.op(src.data(), step, dst.data(), step, region, spec.data(), w.data()), rymErrSizeOverLimit)
        << o.name << " at " << where;
    EXPECT_TRUE(Untouched(w)) << o.name << " at " << where;
  }
  return true;
}

// Each region is one that some layout's query refuses (the 8u one-channel query refuses the
// first two of the bordered list; the 32f four-channel one all four).
TEST(MorphologyLimits, CompoundFormsRefuseRegionsTheirQueryRefuses) {
  // 46341 is the smallest integer whose square, 2147488281, passes INT32_MAX, and 2 * 1073741825 =
  // 2147483650 does so with a narrow, tall region.
  for (const RymSize32 region : {RymSize32{46341, 46341}, RymSize32{2, 1073741825}}) {
    // If no layout refused the region, the helper would return early each time and the test would
    // prove nothing.
    bool refused = false;
    for (const MorphLayout& L : Layouts())
      refused |= ExpectRefusedWhereQueryRefuses("compound", L, L.advSizes, L.advInit, L.advOps, region);
    EXPECT_TRUE(refused) << region.width << "x" << region.height;
  }
}

TEST(MorphologyLimits, BorderedDilationRefusesRegionsItsQueryRefuses) {
  // Pixel counts are 2147483650, 2147483649 and, for the last two, 2^31, all past INT32_MAX. The
  // last two swap width and height, so the long side is tried in both directions.
  for (const RymSize32 region : {RymSize32{2, 1073741825}, RymSize32{3, 715827883}, RymSize32{134217728, 16},
                                 RymSize32{16, 134217728}}) {
    bool refused = false;
    for (const MorphLayout& L : Layouts())
      refused |= ExpectRefusedWhereQueryRefuses("bordered", L, L.borderSizes, L.borderInit, L.borderOps, region);
    EXPECT_TRUE(refused) << region.width << "x" << region.height;
  }
}

// The bit-image Inits refuse a region whose work buffer their query cannot report (the
// bordered Init would use the buffer as its scratch).
TEST(BitMorphologyLimits, InitRefusesRegionsTheQueryRefuses) {
  const uint8_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  // One region is INT32_MAX columns in a single row, the other 2^30 columns in two rows, so the
  // limit is met through the width alone.
  for (const RymSize32 region : {RymSize32{INT32_MAX, 1}, RymSize32{1 << 30, 2}}) {
    int specSize = 7, bufSize = 7;
    EXPECT_EQ(rymiMorphologyBorderGetSize_1u_C1R(region, {3, 3}, &specSize, &bufSize), rymErrSizeOverLimit);
    // A bordered Init that went ahead and used work as scratch would change its bytes.
    GuardedBuffer block = Filled(4096), work = Filled(4096);
    EXPECT_EQ(rymiMorphologyBorderInit_1u_C1R(region, ones, {3, 3}, reinterpret_cast<RymMorphBitSpec*>(block.data()),
                                              work.data()),
              rymErrSizeOverLimit)
        << region.width << "x" << region.height;
    EXPECT_TRUE(Untouched(block) && Untouched(work));
  }
  for (const RymSize32 region : {RymSize32{46341, 46341}, RymSize32{2, 1073741825}}) {
    int specSize = 7, bufSize = 7;
    EXPECT_EQ(rymiMorphAdvGetSize_1u_C1R(region, {3, 3}, &specSize, &bufSize), rymErrSizeOverLimit);
    GuardedBuffer block = Filled(4096), work = Filled(4096);
    EXPECT_EQ(rymiMorphAdvInit_1u_C1R(region, ones, {3, 3}, reinterpret_cast<RymMorphAdvSpec*>(block.data()),
                                      work.data()),
              rymErrSizeOverLimit)
        << region.width << "x" << region.height;
    EXPECT_TRUE(Untouched(block) && Untouched(work));
  }
}

}  // namespace
