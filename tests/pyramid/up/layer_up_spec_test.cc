// Layer-up spec: published sizes, a size that covers the whole up range, the checks of both
// functions in order, and the taps Init stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "pyramid/up/layer_up.h"
#include "rymcv.h"
#include "support/reservation.h"

namespace {

using GetSizeFn = RymResult (*)(RymSize32, float, int, int*);
// The GetSize functions of all element types and channel counts share one signature, so a table
// row can hold any of them.
struct SizeCase {
  GetSizeFn fn;
  RymSize32 roi;
  int expected;
};

TEST(LayerUpSpec, PublishedSizes) {
  const SizeCase cases[] = {
      {rymiPyramidLayerUpGetSize_32f_C1R, {4, 4}, 792}, {rymiPyramidLayerUpGetSize_16u_C1R, {4, 4}, 756},
      {rymiPyramidLayerUpGetSize_8u_C1R, {4, 4}, 756},  {rymiPyramidLayerUpGetSize_32f_C1R, {1, 1}, 444},
      {rymiPyramidLayerUpGetSize_16u_C1R, {1, 1}, 438}, {rymiPyramidLayerUpGetSize_8u_C1R, {1, 1}, 438},
  };
  for (const SizeCase& c : cases) {
    // Both rates must report the same size for these regions. Only a higher rate makes the block
    // grow, as the next test shows with rate 10.
    for (float rate : {1.5f, 2.0f}) {
      int size = -1;
      EXPECT_EQ(c.fn(c.roi, rate, 3, &size), rymOk);
      EXPECT_EQ(size, c.expected) << c.roi.width << " rate " << rate;
    }
  }
}

// At a high rate the destination outgrows twice the region: the size covers the largest one.
TEST(LayerUpSpec, SizeCoversTheUpRangeAtAnyRate) {
  int size = 0;
  ASSERT_EQ(rymiPyramidLayerUpGetSize_8u_C1R({4, 4}, 10.0f, 3, &size), rymOk);
  // The intermediate image alone: 6 rows of (40 + 2) int32 values.
  EXPECT_GT(size, 1008);
  // Rate 10 can turn 4x4 into 40x40. The expected size is the largest offset at which the work
  // area can start plus what that area needs for the largest destination, and equality allows
  // neither a shortfall nor extra bytes.
  const int64_t need = rym::LayerUpWorkOffsetBound(rym::kLayerUp8uC1, 3) +
                       rym::LayerUpWorkNeed(rym::kLayerUp8uC1, 4, 4, 40, 40, 3).total.value();
  EXPECT_EQ(size, need);
  // A NaN rate is not refused here. It gets 756, the same size as rates 1.5 and 2, so the
  // operation itself has to reject it later.
  EXPECT_EQ(rymiPyramidLayerUpGetSize_8u_C1R({4, 4}, std::nanf(""), 3, &size), rymOk);
  EXPECT_EQ(size, 756);
}

TEST(LayerUpSpec, GetSizeChecksInOrder) {
  struct Case {
    RymSize32 roi;
    float rate;
    int k;
    bool nullOut;
    RymResult expected;
  } cases[] = {
      {{0, 4}, 0.5f, 2, true, rymErrBadSize},   {{4, 0}, 2.0f, 3, false, rymErrBadSize},
      {{4, 4}, 1.0f, 2, true, rymErrBadArgument}, {{4, 4}, 10.5f, 3, false, rymErrBadArgument},
      {{4, 4}, 2.0f, 1, false, rymErrBadArgument}, {{4, 4}, 2.0f, 2, false, rymErrBadArgument},
      {{4, 4}, 2.0f, 4, false, rymErrBadArgument}, {{4, 4}, 2.0f, 3, true, rymErrNullPointer},
      {{4, 4}, 10.0f, 3, false, rymOk},
      {{30000, 30000}, 2.0f, 3, false, rymErrSizeOverLimit},
      {{INT32_MAX, INT32_MAX}, 1.5f, 3, false, rymErrSizeOverLimit},
  };
  // The table fixes the order region, rate and kernel size, then output pointer. Its first row
  // breaks all four and must report the region, while the null pointer is reported only once
  // everything else is valid. Even kernel sizes and a size of 1 are refused.
  for (const Case& c : cases) {
    int size = -7;
    EXPECT_EQ(rymiPyramidLayerUpGetSize_16u_C3R(c.roi, c.rate, c.k, c.nullOut ? nullptr : &size),
              c.expected)
        << c.roi.width << "x" << c.roi.height << " rate " << c.rate << " k " << c.k;
    // The size starts at -7 and must keep that value after each error; the one successful row is
    // checked for its code alone.
    if (c.expected != rymOk) {
      EXPECT_EQ(size, -7);
    }
  }
}

// Adds 64 spare bytes and a known 0xCD fill, so a test can shift the start of the block a little
// or tell whether Init wrote to it.
std::vector<uint8_t> Block(int bytes) { return std::vector<uint8_t>(size_t(bytes) + 64, 0xCD); }

TEST(LayerUpSpec, InitChecksWriteNothing) {
  const int16_t taps[3] = {1, 2, 1};
  std::vector<uint8_t> mem = Block(2000);
  uint8_t* m = mem.data();
  // The address 1 is only compared, never followed, so a store of null or of the block address on
  // an error path would show.
  RymPyramidLayerUpSpec* spec = reinterpret_cast<RymPyramidLayerUpSpec*>(uintptr_t(1));
  struct Case {
    bool nullSpec, nullKernel, nullMem;
    RymSize32 roi;
    float rate;
    int k, mode;
    RymResult expected;
  } cases[] = {
      {true, false, false, {0, 4}, 1.0f, 3, 0, rymErrBadSize},
      {true, false, false, {4, 4}, 1.0f, 3, 2, rymErrBadArgument},
      {false, false, false, {4, 4}, 2.0f, 4, 2, rymErrBadArgument},
      {true, false, false, {4, 4}, 2.0f, 3, 0, rymErrNullPointer},
      {false, true, false, {4, 4}, 2.0f, 3, 2, rymErrNullPointer},
      {false, false, true, {4, 4}, 2.0f, 3, 2, rymErrNullPointer},
      {false, false, false, {4, 4}, 2.0f, 3, 0, rymErrBadArgument},
      {false, false, false, {4, 4}, 2.0f, 3, 1, rymErrBadArgument},
  };
  // Region, rate and kernel size are checked before the pointers, and the mode after them: a null
  // spec with mode 0 reports the null pointer, while mode 0 or 1 with valid pointers reports a bad
  // argument.
  for (const Case& c : cases) {
    EXPECT_EQ(rymiPyramidLayerUpInit_8u_C1R(c.nullSpec ? nullptr : &spec, c.roi, c.rate,
                                            c.nullKernel ? nullptr : taps, c.k, c.mode,
                                            c.nullMem ? nullptr : m),
              c.expected);
    EXPECT_EQ(spec, reinterpret_cast<RymPyramidLayerUpSpec*>(uintptr_t(1)));
    for (uint8_t b : mem) ASSERT_EQ(b, 0xCD);
  }
  // A NaN rate passes Init (the operation refuses it).
  EXPECT_EQ(rymiPyramidLayerUpInit_8u_C1R(&spec, {4, 4}, std::nanf(""), taps, 3, 2, m), rymOk);
}

// Runs Init on a local block and returns a copy of the stored taps, since the block is gone after
// the return. The header fields are checked on the way, and the result code goes out through res
// because a warning still stores taps.
std::vector<int16_t> StoredI16(std::vector<int16_t> kernel, RymResult* res) {
  std::vector<uint8_t> mem = Block(4096);
  RymPyramidLayerUpSpec* spec = nullptr;
  *res = rymiPyramidLayerUpInit_16u_C1R(&spec, {8, 8}, 2.0f, kernel.data(), int(kernel.size()), 2,
                                        mem.data());
  // spec stays null if Init fails without storing it. The empty vector then fails the caller's
  // comparison instead of the next lines following a null pointer.
  if (!spec) return {};
  EXPECT_EQ(spec, reinterpret_cast<RymPyramidLayerUpSpec*>(mem.data()));
  EXPECT_EQ(spec->kernelSize, int(kernel.size()));
  EXPECT_EQ(spec->elemType, rymElem16u);
  EXPECT_EQ(spec->mode, 2);
  EXPECT_EQ(spec->rate, 2.0f);
  // The vector's memory need not start on a multiple of 32, so Init has to round the kernel
  // address up itself. The next check keeps the first 64 bytes of the block clear of taps.
  EXPECT_EQ(uintptr_t(spec->kernel) % 32, 0u);
  EXPECT_GE(uintptr_t(spec->kernel), uintptr_t(mem.data()) + 64);
  EXPECT_EQ(uintptr_t(spec->work) % 32, 0u);
  const int16_t* t = static_cast<const int16_t*>(spec->kernel);
  return std::vector<int16_t>(t, t + kernel.size());
}

TEST(LayerUpSpec, Int16Taps) {
  struct Case {
    std::vector<int16_t> in, out;
    RymResult res;
  } cases[] = {
      {{1, 4, 6, 4, 1}, {512, 2048, 3072, 2048, 512}, rymOk},
      {{1, 2, 1}, {2048, 4096, 2048}, rymOk},
      {{1, 1, 1}, {2730, 2730, 2730}, rymOk},
      {{1, 2, 3}, {2048, 4096, 2048}, rymWarnKernelNotSymmetric},
      {{-1, 2, -1}, {-1, 2, -1}, rymOk},
      {{-1, 3, -1}, {-8192, -8192, -8192}, rymOk},
  };
  // Positive kernels are scaled to a sum of 8192: 1 4 6 4 1 sums to 16, so each tap is multiplied
  // by 512, and for 1 1 1 the value 2730.67 is cut to 2730. For 1 2 3 the first half is mirrored
  // to 1 2 1 before scaling, and the result is a warning. A sum of zero, as in -1 2 -1, leaves the
  // taps as they were.
  for (const Case& c : cases) {
    RymResult res;
    EXPECT_EQ(StoredI16(c.in, &res), c.out);
    EXPECT_EQ(res, c.res);
  }
}

TEST(LayerUpSpec, Float32Taps) {
  struct Case {
    std::vector<float> in, out;
    RymResult res;
  } cases[] = {
      {{1, 4, 6, 4, 1}, {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f}, rymOk},
      {{1, 2, 5}, {0.25f, 0.5f, 0.25f}, rymWarnKernelNotSymmetric},
      {{1, 2, 1 + 1e-39f}, {0.25f, 0.5f, 0.25f}, rymOk},  // partners within 2^-126
      {{1, 2, std::nanf("")}, {0.25f, 0.5f, 0.25f}, rymWarnKernelNotSymmetric},
      {{-1, 2, -1}, {-1, 2, -1}, rymOk},
  };
  // Float taps are divided by their sum, 16 for the first kernel. The right half is taken from the
  // left, so 1 2 5 is stored as 1 2 1 over 4, and a NaN in the last place brings the warning but
  // does not reach the stored taps.
  for (const Case& c : cases) {
    std::vector<uint8_t> mem = Block(4096);
    RymPyramidLayerUpSpec* spec = nullptr;
    // The start is moved by 8 bytes, which fits within the spare bytes of Block and gives Init a
    // different alignment to round up from.
    EXPECT_EQ(rymiPyramidLayerUpInit_32f_C3R(&spec, {8, 8}, 1.5f, c.in.data(), int(c.in.size()), 2,
                                             mem.data() + 8),
              c.res);
    ASSERT_NE(spec, nullptr);
    const float* t = static_cast<const float*>(spec->kernel);
    EXPECT_EQ(std::vector<float>(t, t + c.in.size()), c.out);
  }
}

// Regions and kernel sizes GetSize refuses: Init refuses them too, before it reads the kernel
// (an inaccessible reservation as large as the kernel claims) or writes the block.
TEST(LayerUpSpec, InitRefusesWhatGetSizeRefuses) {
  using Init = RymResult (*)(RymPyramidLayerUpSpec**, RymSize32, float, const void*, int, int, uint8_t*);
// Builds one table row: a name such as 8u_C1R, the GetSize function, and a lambda that the unary
// plus turns into a plain function pointer. The lambda takes the kernel as const void* and casts
// it to the form's tap type, so int16 and float forms fit the same Init type.
#define RYM_T_UP_FORM(T, L, TAP)                                                                           \
  {#T "_" #L, rymiPyramidLayerUpGetSize_##T##_##L,                                                        \
   +[](RymPyramidLayerUpSpec** s, RymSize32 r, float rate, const void* k, int n, int mode, uint8_t* m) {  \
     return rymiPyramidLayerUpInit_##T##_##L(s, r, rate, static_cast<const TAP*>(k), n, mode, m);         \
   }}
  const struct {
    const char* name;
    GetSizeFn size;
    Init init;
  } forms[] = {RYM_T_UP_FORM(8u, C1R, int16_t),  RYM_T_UP_FORM(8u, C3R, int16_t), RYM_T_UP_FORM(16u, C1R, int16_t),
               RYM_T_UP_FORM(16u, C3R, int16_t), RYM_T_UP_FORM(32f, C1R, float), RYM_T_UP_FORM(32f, C3R, float)};
#undef RYM_T_UP_FORM
  // The kernel sizes are odd, so they pass the parity check and can only be refused for their
  // size. The two regions are narrow in one direction and use ordinary kernels of 3 and 5 taps.
  const struct {
    RymSize32 roi;
    int k;
  } cases[] = {{{4, 4}, 0x7FFFFFFF}, {{4, 4}, (1 << 30) + 1}, {{2, 28256356}, 3}, {{28256356, 2}, 5}};
  // The kernel sizes are refused by every form, the regions by those of more bytes a pixel.
  for (const auto& c : cases) {
    int refused = 0;
    for (const auto& f : forms) {
      int size = 7;
      const RymResult query = f.size(c.roi, 2.0f, c.k, &size);
      // A form whose size still fits has nothing to refuse and is skipped. That is allowed only
      // for the small kernels; a huge kernel that GetSize accepted goes on to the next check and
      // fails there.
      if (query == rymOk && c.k < 7) continue;
      EXPECT_EQ(query, rymErrSizeOverLimit) << f.name << " k " << c.k;
      EXPECT_EQ(size, 7);
      ++refused;
      // Four bytes a tap covers float kernels and more than covers int16 ones. The product is
      // formed in size_t because 0x7FFFFFFF * 4 does not fit in an int. Any read of a tap faults.
      const rymtest::Reservation kernel(size_t(c.k) * 4);
      ASSERT_TRUE(kernel.data());
      std::vector<uint8_t> mem = Block(2000);
      RymPyramidLayerUpSpec* spec = reinterpret_cast<RymPyramidLayerUpSpec*>(uintptr_t(1));
      EXPECT_EQ(f.init(&spec, c.roi, 2.0f, kernel.data(), c.k, 2, mem.data()), rymErrSizeOverLimit)
          << f.name << " " << c.roi.width << "x" << c.roi.height << " k " << c.k;
      EXPECT_EQ(spec, reinterpret_cast<RymPyramidLayerUpSpec*>(uintptr_t(1)));
      EXPECT_EQ(mem, Block(2000)) << f.name;
    }
    // Guards against an empty pass: if every form had accepted the region, the loop would have
    // checked nothing.
    EXPECT_GT(refused, 0) << c.roi.width << "x" << c.roi.height;
  }
}

// A block whose kernel-size word (and the work pointer that follows it) claims a kernel no
// Init writes is refused from its header, before the tag's place behind the kernel is read.
TEST(LayerUpSpec, OperationBoundsTheTagByTheHeader) {
  const int16_t taps[3] = {1, 2, 1};
  std::vector<uint8_t> mem = Block(4096);
  RymPyramidLayerUpSpec* spec = nullptr;
  ASSERT_EQ(rymiPyramidLayerUpInit_8u_C1R(&spec, {4, 4}, 2.0f, taps, 3, 2, mem.data()), rymOk);
  // The block starts out as a valid one and is changed through a copy of its header, so everything
  // but the two edited fields still matches what Init wrote.
  RymPyramidLayerUpSpec h;
  std::memcpy(&h, mem.data(), sizeof h);
  // At 2 bytes a tap this claims almost 2^31 bytes of kernel, far beyond the block of about 4 KB,
  // so looking for anything behind the kernel would read outside it.
  h.kernelSize = 0x3FFFFFFF;
  // The work pointer is recomputed for the claimed kernel size, so a check that only compares the
  // two fields would still find them in agreement. The refusal has to come from a bound on the
  // size itself.
  h.work = reinterpret_cast<void*>(rym::LayerUpWorkAt(uintptr_t(h.kernel), h.kernelSize, 2));
  std::memcpy(mem.data(), &h, sizeof h);
  std::vector<uint8_t> src(16, 9), dst(64, 0xAB);
  EXPECT_EQ(rymiPyramidLayerUp_8u_C1R(src.data(), 4, {4, 4}, dst.data(), 8, {8, 8}, spec), rymErrBadSpec);
  // The destination keeps its fill, which shows that the refusal comes before any output is
  // written.
  EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xAB));
}

}  // namespace
