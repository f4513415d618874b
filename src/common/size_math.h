// Checked size arithmetic: every size formula, offset and step product is formed in 64 bits
// through these, and a value that leaves int64 (or the int32 a query reports) is refused with
// rymErrSizeOverLimit instead of wrapping.
#pragma once

#include <cstdint>

#include "common/status.h"
#include "rymcv.h"

namespace rym {

// A non-negative size in bytes or elements, or "over the limit" once any step overflowed.
// Operations on an over-limit value stay over the limit, so a formula is written plainly and
// tested once at the end.
class CheckedSize {
 public:
  constexpr CheckedSize() = default;
  constexpr CheckedSize(int64_t v) : value_(v), over_(v < 0) {}  // NOLINT: sizes convert freely

  static constexpr CheckedSize Over() {
    CheckedSize s;
    s.over_ = true;
    return s;
  }

  constexpr bool over() const { return over_; }
  // The value; meaningful only when !over().
  constexpr int64_t value() const { return value_; }

  friend constexpr CheckedSize operator+(CheckedSize a, CheckedSize b) {
    int64_t r = 0;
    if (a.over_ || b.over_ || __builtin_add_overflow(a.value_, b.value_, &r)) return Over();
    return CheckedSize(r);
  }
  friend constexpr CheckedSize operator*(CheckedSize a, CheckedSize b) {
    int64_t r = 0;
    if (a.over_ || b.over_ || __builtin_mul_overflow(a.value_, b.value_, &r)) return Over();
    return CheckedSize(r);
  }
  // a - b; a negative result is over the limit (sizes never go below zero).
  friend constexpr CheckedSize operator-(CheckedSize a, CheckedSize b) {
    if (a.over_ || b.over_ || b.value_ > a.value_) return Over();
    return CheckedSize(a.value_ - b.value_);
  }
  CheckedSize& operator+=(CheckedSize b) { return *this = *this + b; }
  CheckedSize& operator*=(CheckedSize b) { return *this = *this * b; }

  // The smallest multiple of m (m >= 1) at or above the value.
  constexpr CheckedSize AlignedUp(int64_t m) const {
    if (over_ || m < 1) return Over();
    const CheckedSize up = *this + CheckedSize(m - 1);
    if (up.over_) return Over();
    return CheckedSize(up.value_ / m * m);
  }

  // True when the value fits an int32 output (and did not overflow on the way).
  constexpr bool FitsInt32() const { return !over_ && value_ <= INT32_MAX; }
  // True when the value fits in int64 (no step overflowed).
  constexpr bool Fits() const { return !over_; }

 private:
  int64_t value_ = 0;
  bool over_ = false;
};

// Stores a checked size into an int32 output; over the limit (or beyond int32) gives
// rymErrSizeOverLimit and leaves the output untouched.
inline RymResult StoreSize32(CheckedSize s, int32_t* pSize) {
  RYM_RETURN_IF(!s.FitsInt32(), rymErrSizeOverLimit);
  *pSize = int32_t(s.value());
  return rymOk;
}
// The same for a 64-bit output.
inline RymResult StoreSize64(CheckedSize s, int64_t* pSize) {
  RYM_RETURN_IF(!s.Fits(), rymErrSizeOverLimit);
  *pSize = s.value();
  return rymOk;
}

// Bytes from a row pointer to row y at `step` bytes a row, in 64 bits (steps may be negative
// where a family allows it; callers have checked the region).
inline int64_t RowOffset(int64_t y, int64_t step) { return y * step; }

}  // namespace rym
