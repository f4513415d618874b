// Fills, zeroing and copies: the bytes of memset/memcpy on every path, guards intact,
// checks in their order, and the cache query asked only above each threshold.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/memory.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/memory_budget.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::CacheAnswer;
// None of the bytes stored by the kFills routines is 0xA5, so a fill that strays outside its range
// changes a guard. Copied random bytes can equal it by chance, but hardly over a whole run.
constexpr uint8_t kGuard = 0xA5;
constexpr int64_t kMiB = 1 << 20;

// Lengths count elements, not bytes. The longest, 6 Mi elements of 4 bytes, takes 24 MiB, which is
// the size of the arenas in the tests that loop over this list; a longer entry needs larger arenas
// there.
const std::vector<int64_t>& Lengths() {
  static const std::vector<int64_t> v = [] {
    std::vector<int64_t> l;
    for (int64_t i = 1; i <= 33; ++i) l.push_back(i);
    for (int64_t x : {255, 256, 32767, 32768, 32769}) l.push_back(x);
    for (int64_t x : {2 * kMiB - 1, 2 * kMiB + 1, 4 * kMiB + 1, 6 * kMiB}) l.push_back(x);
    return l;
  }();
  return v;
}

// Destination offsets from a 64-byte boundary: all of them for short arrays, a spread of
// them (covering every alignment class that selects a path) for the multi-megabyte ones.
std::vector<size_t> OffsetsFor(int64_t bytes) {
  std::vector<size_t> o;
  // The argument is in bytes, so the element size counts: 32769 elements of 1 byte get all 64
  // offsets, while 32769 elements of 4 bytes are 131076 bytes and get the short list.
  if (bytes <= 32769) {
    for (size_t i = 0; i < 64; ++i) o.push_back(i);
  } else {
    o = {0, 1, 2, 3, 4, 6, 8, 15, 16, 24, 31, 32, 33, 48, 62, 63};
  }
  return o;
}

// The checks below compare a range with itself shifted by one element (equal throughout iff
// every element equals its neighbour): one library call where a loop of checked reads would
// dominate a sanitizer build's run of this test.
bool AllGuard(const uint8_t* p, size_t n) { return n == 0 || (p[0] == kGuard && std::memcmp(p, p + 1, n - 1) == 0); }

// One scratch area reused by every case: guard bytes around [off, off + bytes).
class Arena {
 public:
  // The 384 spare bytes cover a start of up to 191, an offset of up to 63 and at least 130 guard
  // bytes behind the largest range. Callers must therefore keep off below 64 and bytes within
  // maxBytes.
  explicit Arena(size_t maxBytes) : buf_(maxBytes + 64 + 256 + 64) {}
  uint8_t* Prepare(size_t off, size_t bytes) {
    off_ = off;
    bytes_ = bytes;
    // The target range is repainted along with the guards, so the result of an earlier case cannot
    // pass for this one. Painting stops 256 bytes past the unshifted end, which keeps short cases
    // cheap in a large arena; the minimum keeps it inside the buffer.
    std::memset(buf_.data(), kGuard, std::min(buf_.size(), Start() + bytes + 256));
    return Base() + off;
  }
  bool GuardsIntact() const {
    const uint8_t* b = buf_.data();
    const size_t s = Start() + off_;
    // This end must match the one used by Prepare. Bytes beyond it were not repainted and may
    // still hold data from an earlier, longer case.
    const size_t e = std::min(buf_.size(), Start() + bytes_ + 256);
    return AllGuard(b, s) && AllGuard(b + s + bytes_, e - (s + bytes_));
  }

 private:
  size_t Start() const {
    // Skipping 128 bytes before rounding up to a 64-byte boundary ensures at least that many
    // guards in front. For a buffer at 16 past a boundary, the start is 128 + 48 = 176.
    const uintptr_t p = reinterpret_cast<uintptr_t>(buf_.data()) + 128;
    return size_t(((p + 63) & ~uintptr_t(63)) - reinterpret_cast<uintptr_t>(buf_.data()));
  }
  uint8_t* Base() { return buf_.data() + Start(); }
  std::vector<uint8_t> buf_;
  size_t off_ = 0, bytes_ = 0;
};

template <typename T>
bool AllEqual(const uint8_t* p, int64_t count, T v) {
  // An empty range counts as equal and is never read. Otherwise the first element is compared with
  // v and the rest with its neighbours: for three uint16_t values, bytes 0 to 3 against bytes 2 to
  // 5.
  if (count <= 0) return true;
  return std::memcmp(p, &v, sizeof(T)) == 0 && std::memcmp(p, p + sizeof(T), size_t(count - 1) * sizeof(T)) == 0;
}

// Gives routines of different element types one signature, so that a single loop can drive them.
// dst is a byte address, while len counts elements of elem bytes.
struct FillCase {
  const char* name;
  int elem;
  RymResult (*run)(uint8_t* dst, int32_t len);
  uint64_t value;  // the element bits each routine stores
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// FillCase.
const FillCase kFills[] = {
    {"Zero_8u", 1, [](uint8_t* d, int32_t n) { return rym::Zero_8u(d, n); }, 0},
    {"Zero_16u", 2, [](uint8_t* d, int32_t n) { return rym::Zero_16u(reinterpret_cast<uint16_t*>(d), n); }, 0},
    {"Zero_32s", 4, [](uint8_t* d, int32_t n) { return rym::Zero_32s(reinterpret_cast<int32_t*>(d), n); }, 0},
    {"Set_8u", 1, [](uint8_t* d, int32_t n) { return rym::Set_8u(0x3C, d, n); }, 0x3C},
    {"Set_16u", 2, [](uint8_t* d, int32_t n) { return rym::Set_16u(0xBEEF, reinterpret_cast<uint16_t*>(d), n); },
     0xBEEF},
    {"Set_32s", 4,
     [](uint8_t* d, int32_t n) { return rym::Set_32s(int32_t(0x89ABCDEF), reinterpret_cast<int32_t*>(d), n); },
     0x89ABCDEF},
    {"Set_32f", 4,
     [](uint8_t* d, int32_t n) {
       // The stored pattern is 0x7FC00000. It is checked as an integer, because a NaN would
       // compare unequal even to itself.
       return rym::Set_32f(std::numeric_limits<float>::quiet_NaN(), reinterpret_cast<float*>(d), n);
     },
     0x7FC00000},
};

// Narrows value to the element width before comparing. Every elem other than 1 and 2 is treated as
// 4 bytes, so an 8-byte routine would need a case of its own.
bool FillMatches(const FillCase& f, const uint8_t* p, int64_t len) {
  switch (f.elem) {
    case 1: return AllEqual<uint8_t>(p, len, uint8_t(f.value));
    case 2: return AllEqual<uint16_t>(p, len, uint16_t(f.value));
    default: return AllEqual<uint32_t>(p, len, uint32_t(f.value));
  }
}

TEST(Fills, EveryLengthAndOffsetGivesTheValueWithGuardsIntact) {
  Arena arena(size_t(6 * kMiB) * 4);
  for (const FillCase& f : kFills) {
    for (int64_t len : Lengths()) {
      for (size_t off : OffsetsFor(len * f.elem)) {
        uint8_t* p = arena.Prepare(off, size_t(len * f.elem));
        ASSERT_EQ(f.run(p, int32_t(len)), rymOk) << f.name;
        ASSERT_TRUE(FillMatches(f, p, len)) << f.name << " len " << len << " off " << off;
        ASSERT_TRUE(arena.GuardsIntact()) << f.name << " len " << len << " off " << off;
      }
    }
  }
}

TEST(Fills, EveryDispatchTargetWritesTheSameBytes) {
  Arena arena(size_t(2 * kMiB + 1) * 4);
  // The whole set is repeated per target, so this test uses fewer lengths and six offsets. Its
  // longest case, 2 Mi + 1 elements of 4 bytes, sets the arena size.
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const FillCase& f : kFills) {
      for (int64_t len : {int64_t(1), int64_t(17), int64_t(255), int64_t(256), int64_t(32767), int64_t(32769),
                          2 * kMiB + 1}) {
        for (size_t off : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(31), size_t(63)}) {
          uint8_t* p = arena.Prepare(off, size_t(len * f.elem));
          ASSERT_EQ(f.run(p, int32_t(len)), rymOk);
          ASSERT_TRUE(FillMatches(f, p, len)) << target << " " << f.name << " len " << len << " off " << off;
          ASSERT_TRUE(arena.GuardsIntact()) << target << " " << f.name << " len " << len << " off " << off;
        }
      }
    }
  });
}

TEST(Fills, SignedZeroAndNaNBitsAreStoredUnchanged) {
  // These are negative zero, a signalling NaN, a negative NaN with every payload bit set and a
  // quiet NaN with a payload. Arithmetic on the value would show: it turns 0x7F800001 into the
  // quiet 0x7FC00001.
  for (uint32_t bits : {0x80000000u, 0x7F800001u, 0xFFFFFFFFu, 0x7FC12345u}) {
    float v;
    std::memcpy(&v, &bits, 4);
    std::vector<float> dst(1000);
    ASSERT_EQ(rym::Set_32f(v, dst.data(), int32_t(dst.size())), rymOk);
    EXPECT_TRUE(AllEqual<uint32_t>(reinterpret_cast<uint8_t*>(dst.data()), 1000, bits)) << std::hex << bits;
  }
}

TEST(Fills, StreamingFillsGiveTheSameBytesWhateverTheCacheAnswer) {
  Arena arena(size_t(6 * kMiB) * 4);
  for (const auto& c : rymtest::kCacheCases) {
    auto answer = rymtest::Apply(c);
    for (const FillCase& f : kFills) {
      // For Set_8u, 2 MiB + 1 is the first length that asks for the cache size; for wider elements
      // it is well over 2 MiB in bytes.
      for (int64_t len : {2 * kMiB + 1, 6 * kMiB}) {
        for (size_t off : {size_t(0), size_t(1), size_t(4), size_t(40)}) {
          uint8_t* p = arena.Prepare(off, size_t(len * f.elem));
          ASSERT_EQ(f.run(p, int32_t(len)), rymOk);
          ASSERT_TRUE(FillMatches(f, p, len)) << c.name << " " << f.name << " " << len << " " << off;
          ASSERT_TRUE(arena.GuardsIntact()) << c.name << " " << f.name;
        }
      }
    }
  }
}

TEST(Fills, SixtyFourBitStreamingFillFollowsItsRule) {
  // The eight spare elements are the neighbours to watch: with start 3 there are three in front of
  // the range and five behind it, and all must stay -1.
  std::vector<int64_t> v(300000 + 8);
  const int64_t val = int64_t(0x0123456789ABCDEFull);
  for (const auto& c : rymtest::kCacheCases) {
    auto answer = rymtest::Apply(c);
    for (size_t start : {size_t(0), size_t(3)}) {
      std::fill(v.begin(), v.end(), -1);
      rym::SetStreaming_64s(val, v.data() + start, 300000);
      for (size_t i = 0; i < v.size(); ++i) {
        const bool inside = i >= start && i < start + 300000;
        ASSERT_EQ(v[i], inside ? val : -1) << c.name << " at " << i;
      }
    }
    // Above 256 Ki elements on an 8-aligned array the query is asked exactly once.
    rymcoreTestResetCallCount();
    // 262145 elements are 8 bytes more than 2 MiB. The count has to be cleared first, because the
    // fills of 300000 elements above are over the threshold as well.
    rym::SetStreaming_64s(val, v.data(), 262145);
    EXPECT_EQ(answer.Calls(), 1) << c.name;
    rymcoreTestResetCallCount();
    // 262144 elements are exactly 2 MiB, and the threshold is strict, so no query is expected.
    rym::SetStreaming_64s(val, v.data(), 262144);
    EXPECT_EQ(answer.Calls(), 0) << c.name;
  }
}

TEST(Fills, CacheIsAskedOnlyAboveTheThresholds) {
  std::vector<uint8_t> big(size_t(8 * kMiB) + 64);
  auto answer = CacheAnswer::Value(1 << 20);
  // The calls capture the buffer address, which a plain function pointer could not hold; hence
  // std::function here, unlike in FillCase.
  struct Probe {
    const char* what;
    std::function<void()> call;
    int64_t calls;
  };
  uint8_t* p = big.data();
  // Each limit is probed at its exact size and just above it. In bytes both region limits are 6
  // MiB: 2048 x 3072 elements of 1 byte and 2048 x 1536 elements of 2 bytes ask nothing, and one
  // more row asks once. Addresses not aligned to the element ask nothing at any size tried here.
  // The steps equal the row bytes, so the regions are contiguous.
  const Probe probes[] = {
      {"Set_8u 2 MB", [&] { rym::Set_8u(1, p, int32_t(2 * kMiB)); }, 0},
      {"Set_8u 2 MB + 1", [&] { rym::Set_8u(1, p, int32_t(2 * kMiB + 1)); }, 1},
      {"Set_16u odd address", [&] { rym::Set_16u(1, reinterpret_cast<uint16_t*>(p + 1), int32_t(2 * kMiB)); }, 0},
      {"Set_32s unaligned", [&] { rym::SetStreaming_32s(1, reinterpret_cast<int32_t*>(p + 2), int32_t(kMiB)); }, 0},
      {"Zero_8u 6 MiB", [&] { rym::Zero_8u(p, int32_t(6 * kMiB)); }, 0},
      {"Set_8u_C1R 6 MiB contiguous", [&] { rym::Set_8u_C1R(3, p, 2048, RymSize32{2048, 3072}); }, 0},
      {"Set_8u_C1R 6 MiB + 1 row", [&] { rym::Set_8u_C1R(3, p, 2048, RymSize32{2048, 3073}); }, 1},
      {"Set_16u_C1R 3 Mi elements", [&] { rym::Set_16u_C1R(3, reinterpret_cast<uint16_t*>(p), 4096, RymSize32{2048, 1536}); }, 0},
      {"Set_16u_C1R above 3 Mi", [&] { rym::Set_16u_C1R(3, reinterpret_cast<uint16_t*>(p), 4096, RymSize32{2048, 1537}); }, 1},
      {"Set_16u_C1R odd address",
       [&] { rym::Set_16u_C1R(3, reinterpret_cast<uint16_t*>(p + 1), 4096, RymSize32{2048, 2000}); }, 0},
  };
  for (const Probe& pr : probes) {
    // Cleared before every probe, so that each count belongs to one call.
    rymcoreTestResetCallCount();
    pr.call();
    EXPECT_EQ(answer.Calls(), pr.calls) << pr.what;
  }
}

TEST(Fills, EntryFormsCheckNullBeforeLengthAndWriteNothing) {
  uint8_t buf[16];
  std::memset(buf, kGuard, sizeof buf);
  for (const FillCase& f : kFills) {
    // Both arguments are bad here, and the pointer error must win over the size error.
    EXPECT_EQ(f.run(nullptr, 0), rymErrNullPointer) << f.name;
    EXPECT_EQ(f.run(nullptr, 5), rymErrNullPointer) << f.name;
    EXPECT_EQ(f.run(buf, 0), rymErrBadSize) << f.name;
    EXPECT_EQ(f.run(buf, -1), rymErrBadSize) << f.name;
  }
  // The region form follows the same order: a null destination with width 0 reports the pointer.
  EXPECT_EQ(rym::Set_8u_C1R(1, nullptr, 4, RymSize32{0, 1}), rymErrNullPointer);
  EXPECT_EQ(rym::Set_8u_C1R(1, buf, 4, RymSize32{0, 1}), rymErrBadSize);
  EXPECT_EQ(rym::Set_16u_C1R(1, reinterpret_cast<uint16_t*>(buf), 4, RymSize32{1, 0}), rymErrBadSize);
  for (uint8_t b : buf) EXPECT_EQ(b, kGuard);
}

// ---- Copies ----

struct CopyCase {
  const char* name;
  int elem;
  // len counts elements, so a call moves len * elem bytes.
  RymResult (*run)(const uint8_t* src, uint8_t* dst, int32_t len);
};
const CopyCase kCopies[] = {
    {"Copy_8u", 1, [](const uint8_t* s, uint8_t* d, int32_t n) { return rym::Copy_8u(s, d, n); }},
    {"Copy_16u", 2,
     [](const uint8_t* s, uint8_t* d, int32_t n) {
       return rym::Copy_16u(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), n);
     }},
    {"Copy_32s", 4,
     [](const uint8_t* s, uint8_t* d, int32_t n) {
       return rym::Copy_32s(reinterpret_cast<const int32_t*>(s), reinterpret_cast<int32_t*>(d), n);
     }},
};

TEST(Copies, EveryLengthAndOffsetGivesTheSourceBytesWithGuardsIntact) {
  const size_t maxBytes = size_t(6 * kMiB) * 4;
  std::vector<uint8_t> src(maxBytes + 128);
  rymtest::Rng rng(7);
  // Random source bytes make a piece copied from or to the wrong position visible, which a
  // constant pattern would hide.
  rng.FillBytes(src.data(), src.size());
  Arena arena(maxBytes);
  for (const CopyCase& c : kCopies) {
    for (int64_t len : Lengths()) {
      const size_t bytes = size_t(len * c.elem);
      for (size_t off : OffsetsFor(int64_t(bytes))) {
        // As 7 is odd, the 64 destination offsets map to 64 different source offsets: 0 gives 5, 1
        // gives 12 and 9 gives 68 % 64 = 4. The result stays below 64, within the 128 spare bytes
        // of src.
        const uint8_t* s = src.data() + (off * 7 + 5) % 64;  // the source moves too
        uint8_t* d = arena.Prepare(off, bytes);
        ASSERT_EQ(c.run(s, d, int32_t(len)), rymOk) << c.name;
        ASSERT_EQ(std::memcmp(d, s, bytes), 0) << c.name << " len " << len << " off " << off;
        ASSERT_TRUE(arena.GuardsIntact()) << c.name << " len " << len << " off " << off;
      }
    }
  }
}

TEST(Copies, EveryPathAgreesWhateverTheCacheAnswerAndTarget) {
  std::vector<uint8_t> src(size_t(6 * kMiB) + 256);
  rymtest::Rng rng(9);
  rng.FillBytes(src.data(), src.size());
  Arena arena(size_t(6 * kMiB) + 64);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const auto& cc : rymtest::kCacheCases) {
      auto answer = rymtest::Apply(cc);
      // 4 MiB and 4 MiB + 1 lie on either side of the size above which Copy_8u asks for the cache
      // size, so the answer in force can matter only for the last two lengths.
      for (int64_t len : {int64_t(1), int64_t(255), int64_t(256), int64_t(16385), int64_t(32768),
                          4 * kMiB, 4 * kMiB + 1, 6 * kMiB}) {
        for (size_t off : {size_t(0), size_t(3), size_t(32), size_t(63)}) {
          // The source shifts independently of the destination, giving pairs that agree in
          // alignment and pairs that do not. The largest shift, 96, is covered by the 256 spare
          // bytes of src.
          for (size_t soff : {size_t(0), size_t(17), size_t(64 + 32)}) {
            uint8_t* d = arena.Prepare(off, size_t(len));
            ASSERT_EQ(rym::Copy_8u(src.data() + soff, d, int32_t(len)), rymOk);
            ASSERT_EQ(std::memcmp(d, src.data() + soff, size_t(len)), 0)
                << target << " " << cc.name << " len " << len << " off " << off << " soff " << soff;
            ASSERT_TRUE(arena.GuardsIntact()) << target << " " << cc.name << " len " << len;
          }
        }
      }
    }
  });
}

TEST(Copies, BackwardPathWhenDestinationSitsJustAboveTheSourceInItsPage) {
  // Source at page offset 0x100; destination 64 bytes above (backward), 160 above and below
  // (forward string move): every byte lands in place.
  std::vector<uint8_t> srcBuf(5 * kMiB), dstBuf(5 * kMiB);
  rymtest::Rng rng(3);
  rng.FillBytes(srcBuf.data(), srcBuf.size());
  // Rounds up to the next 4096-byte boundary and adds off. Source and destination are separate
  // buffers, so only their offsets within a page are related and nothing overlaps.
  auto pageAt = [](std::vector<uint8_t>& v, size_t off) {
    uintptr_t p = (reinterpret_cast<uintptr_t>(v.data()) + 4095) & ~uintptr_t(4095);
    return reinterpret_cast<uint8_t*>(p + off);
  };
  for (int32_t len : {32768, 100000, 4 * 1024 * 1024}) {
    // Relative to the source at 0x100 these lie 64 above, 160 above, 128 below and level with it.
    // Even the smallest, 0x80, leaves room to read d[-1].
    for (size_t doff : {size_t(0x140), size_t(0x100 + 160), size_t(0x80), size_t(0x100)}) {
      const uint8_t* s = pageAt(srcBuf, 0x100);
      uint8_t* d = pageAt(dstBuf, doff);
      // Cleared for every case, so that the bytes just before and just after the copy can be
      // expected to be 0.
      std::memset(dstBuf.data(), 0, dstBuf.size());
      ASSERT_EQ(rym::Copy_8u(s, d, len), rymOk);
      ASSERT_EQ(std::memcmp(d, s, size_t(len)), 0) << len << " " << doff;
      EXPECT_EQ(d[-1], 0);
      EXPECT_EQ(d[len], 0);
    }
  }
}

TEST(Copies, OverlappingRangesWithinOnePageMoveLikeMemmove) {
  // Source and destination share this one page, so here the distance between page offsets is the
  // real distance and the ranges may overlap.
  alignas(4096) static uint8_t page[4096];
  std::vector<uint8_t> ref(4096), init(4096);
  rymtest::Rng rng(11);
  rng.FillBytes(init.data(), init.size());
  for (int len : {1, 2, 3, 31, 32, 33, 64, 100, 255, 256, 257, 600, 1000, 2047}) {
    for (int shift : {-200, -64, -33, -1, 1, 2, 31, 32, 63, 64, 159, 160, 500}) {
      for (int base : {0, 300, 1000}) {
        // A negative shift moves the source up instead of the destination down, so neither index
        // falls below base: shift -200 at base 0 gives s = 200 and d = 0.
        const int s = base + (shift < 0 ? -shift : 0);
        const int d = base + (shift > 0 ? shift : 0);
        if (s + len > 4096 || d + len > 4096) continue;
        std::memcpy(page, init.data(), 4096);
        std::memcpy(ref.data(), init.data(), 4096);
        // The reference uses memmove because memcpy is undefined for overlapping ranges.
        std::memmove(ref.data() + d, ref.data() + s, size_t(len));
        ASSERT_EQ(rym::Copy_8u(page + s, page + d, len), rymOk);
        // The whole page is compared, which also catches a write outside the destination.
        ASSERT_EQ(std::memcmp(page, ref.data(), 4096), 0) << "len " << len << " shift " << shift << " base " << base;
      }
    }
  }
}

TEST(Copies, EntryFormsCheckSourceThenDestinationThenLength) {
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {};
  for (const CopyCase& c : kCopies) {
    // A null source with length 0 reports the pointer, so the length is looked at last.
    EXPECT_EQ(c.run(nullptr, b, 0), rymErrNullPointer) << c.name;
    EXPECT_EQ(c.run(a, nullptr, 1), rymErrNullPointer) << c.name;
    EXPECT_EQ(c.run(a, b, 0), rymErrBadSize) << c.name;
    EXPECT_EQ(c.run(a, b, -3), rymErrBadSize) << c.name;
  }
  for (uint8_t x : b) EXPECT_EQ(x, 0);
}

TEST(Copies, CacheIsAskedOnlyAboveFourMegabytes) {
  std::vector<uint8_t> s(size_t(5 * kMiB)), d(size_t(5 * kMiB));
  auto answer = CacheAnswer::Value(1 << 30);
  rym::Copy_8u(s.data(), d.data(), int32_t(4 * kMiB));
  EXPECT_EQ(answer.Calls(), 0);
  // The count is not cleared between the two copies; the 1 expected below relies on the first copy
  // having added nothing.
  rym::Copy_8u(s.data(), d.data(), int32_t(4 * kMiB + 1));
  EXPECT_EQ(answer.Calls(), 1);
}

// Anonymous memory on huge pages where the kernel allows: multi-gigabyte arrays without
// millions of page faults.
class BigArray {
 public:
  explicit BigArray(size_t bytes) : bytes_(bytes) {
    p_ = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null. Turning it into null lets ok() and
    // the destructor use one simple test.
    if (p_ == MAP_FAILED) p_ = nullptr;
    // The huge-page request is only a hint, so its result is ignored; the mapping works with
    // ordinary pages too.
    if (p_) madvise(p_, bytes, MADV_HUGEPAGE);
  }
  // Each object owns its mapping. Pass it by reference, since two copies would both unmap the same
  // range.
  ~BigArray() {
    if (p_) munmap(p_, bytes_);
  }
  template <typename T>
  T* as() { return static_cast<T*>(p_); }
  bool ok() const { return p_ != nullptr; }

 private:
  void* p_ = nullptr;
  size_t bytes_;
};

TEST(Arrays, WholeArraysBeyondTwoGigabytesAreClearedAndCopied) {
  // Element counts whose byte count needs more than one piece below 2^31. The copy holds two
  // such arrays at once; a machine without that much free memory skips the test.
  const int32_t n16 = (1 << 30) + 3;
  // In bytes this is 2^31 + 32, and the 16-bit count above gives 2^31 + 6, so both are just past
  // what a signed 32-bit byte count can hold.
  const int32_t n32 = (1 << 29) + 8;
  const std::string shortfall = rymtest::MemoryShortfall(int64_t(n32) * 4 * 2);
  if (!shortfall.empty()) GTEST_SKIP() << shortfall;
  {
    // The block unmaps this array before the copy maps its two, so no more than two large arrays
    // exist at once.
    BigArray z(size_t(n16) * 2);
    if (!z.ok()) GTEST_SKIP() << "cannot map " << size_t(n16) * 2 << " bytes";
    // Fresh anonymous memory already reads as zero, so without this fill Zero_16u could pass while
    // writing nothing.
    std::memset(z.as<uint8_t>(), 0xFF, size_t(n16) * 2);
    ASSERT_EQ(rym::Zero_16u(z.as<uint16_t>(), n16), rymOk);
    const uint8_t* zb = z.as<uint8_t>();
    // Checking two billion bytes one by one would take too long, so the array is sampled about
    // once per 4 KiB. The last 4096 bytes are checked in full, as the short final piece of a split
    // fill ends there.
    for (size_t i = 0; i < size_t(n16) * 2; i += 4093) ASSERT_EQ(zb[i], 0) << i;
    for (size_t i = size_t(n16) * 2 - 4096; i < size_t(n16) * 2; ++i) ASSERT_EQ(zb[i], 0) << i;
  }
  BigArray s(size_t(n32) * 4), d(size_t(n32) * 4);
  if (!s.ok() || !d.ok()) GTEST_SKIP() << "cannot map two arrays of " << size_t(n32) * 4 << " bytes";
  int32_t* sp = s.as<int32_t>();
  // Marks one element in every 1021, which is 4084 bytes and so reaches every page; the rest stays
  // zero. The last 64 elements are all set, so that a lost tail shows in the full comparison.
  for (size_t i = 0; i < size_t(n32); i += 1021) sp[i] = int32_t(i * 2654435761u);
  for (size_t i = size_t(n32) - 64; i < size_t(n32); ++i) sp[i] = int32_t(i);
  ASSERT_EQ(rym::Copy_32s(sp, d.as<int32_t>(), n32), rymOk);
  ASSERT_EQ(std::memcmp(sp, d.as<int32_t>(), size_t(n32) * 4), 0);
}

// ---- Region copies and fills ----

template <typename T>
void ReferenceRegionCopy(const uint8_t* s, int ss, uint8_t* d, int ds, int64_t rowBytes, int h) {
  // Steps are in bytes, and y is widened before the multiplication so that large images do not
  // overflow an int. Only rowBytes per row are copied, which leaves the padding of the expected
  // image as it was.
  for (int y = 0; y < h; ++y) std::memcpy(d + int64_t(y) * ds, s + int64_t(y) * ss, size_t(rowBytes));
}

// One signature for all region copies: byte pointers, steps in bytes, and a size whose width
// counts pixels of pixelBytes each.
struct RegionCopyCase {
  const char* name;
  int pixelBytes;
  RymResult (*run)(const uint8_t*, int32_t, uint8_t*, int32_t, RymSize32);
};
// Builds one table row from a routine: its name as text, its bytes per pixel and a lambda that
// casts the pointers. The last argument covers all channels, such as 3 x 4 = 12 for Copy_32f_C3R.
#define RYM_REGION_COPY(fn, T, bytes)                                                              \
  RegionCopyCase {                                                                                 \
    #fn, bytes, [](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, RymSize32 r) {            \
      return rym::fn(reinterpret_cast<const T*>(s), ss, reinterpret_cast<T*>(d), ds, r);           \
    }                                                                                              \
  }
const RegionCopyCase kRegionCopies[] = {
    RYM_REGION_COPY(Copy_8u_C1R, uint8_t, 1),   RYM_REGION_COPY(Copy_8u_C3R, uint8_t, 3),
    RYM_REGION_COPY(Copy_8u_C4R, uint8_t, 4),   RYM_REGION_COPY(Copy_16u_C1R, uint16_t, 2),
    RYM_REGION_COPY(Copy_16u_C1R_Entry, uint16_t, 2), RYM_REGION_COPY(Copy_16u_C3R, uint16_t, 6),
    RYM_REGION_COPY(Copy_16u_C4R, uint16_t, 8), RYM_REGION_COPY(Copy_32f_C3R, float, 12),
    RYM_REGION_COPY(Copy_32f_C4R, float, 16),
};

TEST(RegionCopies, EveryRowKernelCopiesExactlyTheRegion) {
  rymtest::Rng rng(21);
  struct Geometry {
    int rowBytes, height, srcPad, dstPad, dstOff;
  };
  // Narrow rows (1 to 3 bytes, below 512), block rows (512 and up), contiguous blocks (pad 0),
  // aligned and unaligned destinations, and the backward row kernel (equal steps, page offsets
  // 0 to 159 apart).
  const Geometry geos[] = {
      {1, 5, 3, 1, 0},     {2, 4, 0, 0, 1},     {3, 3, 5, 2, 7},     {48, 7, 16, 3, 5},   {511, 3, 1, 0, 0},
      {512, 3, 0, 0, 0},   {512, 4, 64, 64, 0}, {512, 4, 64, 64, 32}, {544, 3, 32, 32, 0}, {576, 5, 0, 1, 3},
      {1000, 6, 24, 24, 9}, {4096, 3, 0, 0, 0}, {4096, 3, 64, 64, 64}, {2048, 2000, 0, 64, 0}};
  for (const auto& rc : kRegionCopies) {
    for (const Geometry& g : geos) {
      // A row must hold whole pixels. 512 bytes is skipped for 3-byte pixels, whereas 48 and 576
      // divide evenly for every pixel size in the table.
      if (g.rowBytes % rc.pixelBytes) continue;
      const int width = g.rowBytes / rc.pixelBytes;
      const int ss = g.rowBytes + g.srcPad, ds = g.rowBytes + g.dstPad;
      std::vector<uint8_t> src(size_t(ss) * g.height + 128);
      rng.FillBytes(src.data(), src.size());
      rymtest::GuardedBuffer dst(size_t(ds) * g.height, size_t(g.dstOff));
      std::memset(dst.data(), 0xA5, dst.size());
      // The expected image starts as a copy of the painted destination, so the comparison of the
      // full buffer also proves that row padding was left alone.
      std::vector<uint8_t> expect(dst.data(), dst.data() + dst.size());
      ReferenceRegionCopy<uint8_t>(src.data() + 64, ss, expect.data(), ds, g.rowBytes, g.height);
      ASSERT_EQ(rc.run(src.data() + 64, ss, dst.data(), ds, RymSize32{width, g.height}), rymOk);
      ASSERT_EQ(std::memcmp(dst.data(), expect.data(), dst.size()), 0) << rc.name << " rowBytes " << g.rowBytes;
      ASSERT_TRUE(dst.GuardsIntact()) << rc.name;
    }
  }
}

TEST(RegionCopies, BackwardAndStreamingRowKernelsGiveTheSameBytes) {
  rymtest::Rng rng(5);
  const int rowBytes = 2048, h = 2100, step = 2048 + 64;  // 4.3 MB: above the query threshold
  std::vector<uint8_t> src(size_t(step) * h + 4096 + 64), dst(size_t(step) * h + 4096 + 64);
  rng.FillBytes(src.data(), src.size());
  auto page = [](std::vector<uint8_t>& v) {
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(v.data()) + 4095) & ~uintptr_t(4095));
  };
  for (const auto& cc : rymtest::kCacheCases) {
    auto answer = rymtest::Apply(cc);
    // Both images start from a page boundary and share one step, so the distance between their
    // page offsets is doff for every row.
    for (int doff : {0, 32, 64, 160, 7}) {
      std::memset(dst.data(), 0, dst.size());
      const uint8_t* s = page(src);
      uint8_t* d = page(dst) + doff;
      ASSERT_EQ(rym::Copy_8u_C1R(s, step, d, step, RymSize32{rowBytes, h}), rymOk);
      for (int y = 0; y < h; ++y) {
        ASSERT_EQ(std::memcmp(d + size_t(y) * step, s + size_t(y) * step, rowBytes), 0) << cc.name << " " << doff;
        if (y + 1 < h) {
          // The 64 bytes between two rows were cleared beforehand and must still be zero.
          for (int b = rowBytes; b < step; ++b) ASSERT_EQ(d[size_t(y) * step + b], 0);
        }
      }
      EXPECT_EQ(d[-1], doff ? 0 : d[-1]);
    }
    // The 5 is the number of offsets in the loop above. The count is not cleared between copies,
    // so a change to that list changes this value too.
    EXPECT_EQ(answer.Calls(), 5) << cc.name;  // once per copy above 3 MB
  }
}

// The patterns are treated as 4-channel bytes, five pixels or 20 bytes to a row, and compared as
// integers. A copy that passed them through float arithmetic could set the quiet bit of
// 0x7F800001.
TEST(RegionCopies, ThirtyTwoBitPixelsKeepEveryNaNBit) {
  const uint32_t bits[] = {0x7FC00001u, 0xFFFFFFFFu, 0x7F800001u, 0x80000000u, 0x3F800000u};
  std::vector<uint32_t> src(5 * 3), dst(5 * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = bits[i % 5];
  ASSERT_EQ(rym::Copy_8u_C4R(reinterpret_cast<uint8_t*>(src.data()), 20, reinterpret_cast<uint8_t*>(dst.data()),
                             20, RymSize32{5, 3}),
            rymOk);
  EXPECT_EQ(src, dst);
}

TEST(RegionCopies, ChecksInOrder) {
  uint8_t a[8] = {}, b[8] = {};
  std::memset(b, 7, 8);
  for (const auto& rc : kRegionCopies) {
    // The null source comes with an empty region and must still report the pointer.
    EXPECT_EQ(rc.run(nullptr, 8, b, 8, RymSize32{0, 0}), rymErrNullPointer) << rc.name;
    EXPECT_EQ(rc.run(a, 8, nullptr, 8, RymSize32{1, 1}), rymErrNullPointer) << rc.name;
    EXPECT_EQ(rc.run(a, 8, b, 8, RymSize32{0, 1}), rymErrBadSize) << rc.name;
    EXPECT_EQ(rc.run(a, 8, b, 8, RymSize32{1, 0}), rymErrBadSize) << rc.name;
  }
  EXPECT_EQ(rym::CopyKeepAlpha_8u_C4R(nullptr, 4, b, 4, RymSize32{1, 1}), rymErrNullPointer);
  EXPECT_EQ(rym::CopyKeepAlpha_32f_C4R(reinterpret_cast<float*>(a), 16, reinterpret_cast<float*>(b), 16,
                                       RymSize32{1, -1}),
            rymErrBadSize);
  for (uint8_t x : b) EXPECT_EQ(x, 7);
}

// Takes one keep-alpha routine and checks every byte of the destination buffer: colours against
// the source, everything else against a snapshot taken before the call.
template <typename T>
void CheckKeepAlpha(RymResult (*fn)(const T*, int32_t, T*, int32_t, RymSize32)) {
  rymtest::Rng rng(31);
  for (int width : {1, 2, 3, 7, 8, 9, 33, 100}) {
    for (int h : {1, 3}) {
      for (int pad : {0, int(sizeof(T)) * 4}) {  // contiguous rows (one run) and separate rows
        for (int off : {0, int(sizeof(T)), 2 * int(sizeof(T)), 3, 8}) {
          const int step = width * 4 * int(sizeof(T)) + pad;
          std::vector<uint8_t> src(size_t(step) * h + 64), dst(size_t(step) * h + 64 + 16);
          rng.FillBytes(src.data(), src.size());
          // The destination starts with random bytes of its own, so an alpha copied over from the
          // source would nearly always differ from the one expected.
          rng.FillBytes(dst.data(), dst.size());
          const std::vector<uint8_t> before = dst;
          T* d = reinterpret_cast<T*>(dst.data() + off);
          const T* s = reinterpret_cast<const T*>(src.data() + 4);
          ASSERT_EQ(fn(s, step, d, step, RymSize32{width, h}), rymOk);
          for (int y = 0; y < h; ++y) {
            for (int x = 0; x < width; ++x) {
              // Byte offset of a pixel from the image start. For uint16_t with width 2 and pad 8
              // the step is 24, so pixel (1, 1) starts at 24 + 8 = 32 and its alpha at 38.
              const size_t px = size_t(y) * step + size_t(x) * 4 * sizeof(T);
              ASSERT_EQ(std::memcmp(dst.data() + off + px, src.data() + 4 + px, 3 * sizeof(T)), 0);
              ASSERT_EQ(std::memcmp(dst.data() + off + px + 3 * sizeof(T), before.data() + off + px + 3 * sizeof(T),
                                    sizeof(T)),
                        0)
                  << "alpha changed at " << x << "," << y << " width " << width << " off " << off;
            }
            // Row padding is untouched.
            for (int b = width * 4 * int(sizeof(T)); b < step; ++b)
              ASSERT_EQ(dst[off + size_t(y) * step + b], before[off + size_t(y) * step + b]);
          }
          // Bytes behind the last row, and below those in front of the first, must match the
          // snapshot too.
          for (size_t b = size_t(off) + size_t(step) * h; b < dst.size(); ++b) ASSERT_EQ(dst[b], before[b]);
          for (int b = 0; b < off; ++b) ASSERT_EQ(dst[b], before[b]);
        }
      }
    }
  }
}

TEST(RegionCopies, KeepAlphaNeverChangesTheFourthChannel) {
  CheckKeepAlpha<uint8_t>(rym::CopyKeepAlpha_8u_C4R);
  CheckKeepAlpha<uint16_t>(rym::CopyKeepAlpha_16u_C4R);
  CheckKeepAlpha<float>(rym::CopyKeepAlpha_32f_C4R);
  // The byte and 16-bit forms are repeated for each dispatch target; the float form runs once,
  // under the target already in force.
  rymtest::ForEachTarget([](const std::string&) {
    CheckKeepAlpha<uint8_t>(rym::CopyKeepAlpha_8u_C4R);
    CheckKeepAlpha<uint16_t>(rym::CopyKeepAlpha_16u_C4R);
  });
}

TEST(RegionFills, EveryPathFillsExactlyTheRegion) {
  struct G {
    int width, height, pad, off;
  };
  // The last two sizes, 2048 x 3200 and 2048 x 3100, exceed the 2048 x 3072 bytes up to which a
  // contiguous Set_8u_C1R does not ask for the cache size. One is contiguous and the other has
  // padded rows.
  const G geos[] = {{1, 1, 0, 0}, {3, 2, 5, 1}, {63, 3, 1, 7}, {64, 4, 0, 0}, {100, 5, 28, 3}, {1000, 3, 24, 33},
                    {2048, 3200, 0, 0}, {2048, 3100, 64, 5}};
  for (const auto& cc : rymtest::kCacheCases) {
    auto answer = rymtest::Apply(cc);
    for (const G& g : geos) {
      {
        rymtest::GuardedImage<uint8_t> img(g.width, g.height, 1, g.pad, size_t(g.off));
        ASSERT_EQ(rym::Set_8u_C1R(0x5A, img.data(), img.step(), RymSize32{g.width, g.height}), rymOk);
        for (int y = 0; y < g.height; ++y)
          ASSERT_TRUE(AllEqual<uint8_t>(reinterpret_cast<uint8_t*>(img.row(y)), g.width, 0x5A));
        ASSERT_TRUE(img.GuardsIntact()) << cc.name << " " << g.width;
      }
      // With odd = 1 one byte is added to both the row padding and the start offset. The step
      // becomes odd, so rows begin alternately at odd and even addresses within one image.
      for (int odd : {0, 1}) {
        rymtest::GuardedImage<uint16_t> img(g.width, g.height, 1, g.pad * 2 + odd, size_t(g.off * 2 + odd));
        ASSERT_EQ(rym::Set_16u_C1R(0x1234, img.data(), img.step(), RymSize32{g.width, g.height}), rymOk);
        for (int y = 0; y < g.height; ++y)
          ASSERT_TRUE(AllEqual<uint16_t>(reinterpret_cast<uint8_t*>(img.row(y)), g.width, 0x1234));
        ASSERT_TRUE(img.GuardsIntact()) << cc.name << " " << g.width << " odd " << odd;
      }
    }
  }
}

}  // namespace
