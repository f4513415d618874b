// Forces the answer of the largest-cache query and counts its calls, for one scope.
#pragma once

#include <cstdint>

#include "rymcore/rymcore_test_control.h"

namespace rymtest {

// The destructor sets measuring, not the answer in force before, so keep one of these live at a
// time: an inner one's end would also end the outer one's answer.
class CacheAnswer {
 public:
  static CacheAnswer Fail() { return CacheAnswer(rymcoreTestFail, 0); }
  static CacheAnswer Value(int32_t v) { return CacheAnswer(rymcoreTestForce, v); }
  static CacheAnswer Measured() { return CacheAnswer(rymcoreTestMeasure, 0); }
  CacheAnswer(const CacheAnswer&) = delete;
  // Leaves the source inactive, so that its destructor does not reset the answer while the new
  // object still holds it.
  CacheAnswer(CacheAnswer&& o) noexcept : active_(o.active_) { o.active_ = false; }
  ~CacheAnswer() {
    if (active_) rymcoreTestSetCacheAnswer(rymcoreTestMeasure, 0);
  }
  int64_t Calls() const { return rymcoreTestCallCount(); }

 private:
  // Zeroes the count too, so Calls() counts from this object's construction.
  CacheAnswer(RymcoreTestMode mode, int32_t v) {
    rymcoreTestResetCallCount();
    rymcoreTestSetCacheAnswer(mode, v);
  }
  bool active_ = true;
};

// The answers every cache-sensitive test runs under.
struct CacheCase {
  const char* name;
  RymcoreTestMode mode;
  int32_t value;
};
inline constexpr CacheCase kCacheCases[] = {
    {"measured", rymcoreTestMeasure, 0}, {"fails", rymcoreTestFail, 0}, {"zero", rymcoreTestForce, 0},
    {"small", rymcoreTestForce, 4096},    {"large", rymcoreTestForce, 1 << 30},
};

// Keep the result in a named variable: a discarded temporary restores measuring at the end of its
// statement.
inline CacheAnswer Apply(const CacheCase& c) {
  switch (c.mode) {
    case rymcoreTestFail: return CacheAnswer::Fail();
    case rymcoreTestForce: return CacheAnswer::Value(c.value);
    default: return CacheAnswer::Measured();
  }
}

}  // namespace rymtest
