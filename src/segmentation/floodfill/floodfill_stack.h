// The fills' stacks: records in the caller's buffer up to the capacity, and the runs that
// find the stack full kept aside (a bit map or the visited map's value 2) and pushed again,
// with an empty parent span, whenever the stack runs empty. So a full stack never cuts a fill
// short, and no byte beyond the reported buffer size is written.
#pragma once

#include <cstdint>
#include <cstring>

#include "segmentation/floodfill/floodfill.h"

namespace rym {

// Stack of the value and fixed-range fills. Runs that do not fit have their pixels' bits set
// in the drop map; the map is cleared at the first such run of a fill only.
class ValueFillStack {
 public:
  ValueFillStack(const StackArea& a, int32_t w, int32_t h) : area_(a), w_(w), h_(h) {}

  void Push(const FloodFillSegment& s) {
    if (n_ < area_.capacity) {
      area_.base[n_++] = s;
      return;
    }
    Drop(s);
  }

  // Pops the last record pushed; when none is left, takes the set-aside runs back first.
  bool Pop(FloodFillSegment* s) {
    if (n_ == 0) {
      if (dropped_ == 0) return false;
      Refill();
      if (n_ == 0) return false;
    }
    *s = area_.base[--n_];
    return true;
  }

 private:
  void Drop(const FloodFillSegment& s) {
    if (!dropMapClear_) {
      std::memset(area_.dropBits, 0, size_t((int64_t(w_) * h_ + 7) / 8));
      dropMapClear_ = true;
      lo_ = INT64_MAX;
    }
    const int64_t first = int64_t(s.y) * w_ + s.xLeft, last = int64_t(s.y) * w_ + s.xRight;
    for (int64_t i = first; i <= last; ++i) area_.dropBits[i >> 3] |= uint8_t(1u << (i & 7));
    if (first < lo_) lo_ = first;
    ++dropped_;
  }

  // Pushes set-aside runs in raster order while the stack has room.
  void Refill() {
    const int64_t total = int64_t(w_) * h_;
    int64_t i = lo_ & ~int64_t(7);
    while (dropped_ > 0 && n_ < area_.capacity && i < total) {
      const uint8_t byte = area_.dropBits[i >> 3];
      if (byte == 0) {
        i = (i | 7) + 1;
        continue;
      }
      if (!(byte & (1u << (i & 7)))) {
        ++i;
        continue;
      }
      const int32_t y = int32_t(i / w_), xl = int32_t(i % w_);
      int32_t xr = xl;
      area_.dropBits[i >> 3] &= uint8_t(~(1u << (i & 7)));
      while (xr + 1 < w_) {
        const int64_t j = i + (xr + 1 - xl);
        if (!(area_.dropBits[j >> 3] & (1u << (j & 7)))) break;
        area_.dropBits[j >> 3] &= uint8_t(~(1u << (j & 7)));
        ++xr;
      }
      area_.base[n_++] = FloodFillSegment{y, xl, xr, xr + 1, xr, y == h_ - 1 ? -1 : 1};
      --dropped_;
      i += (xr - xl) + 2;
    }
    lo_ = i;
  }

  StackArea area_;
  int32_t w_, h_;
  int64_t n_ = 0;
  int64_t dropped_ = 0;
  int64_t lo_ = 0;  // no set-aside run starts before this pixel index
  bool dropMapClear_ = false;
};

// Stack of the floating-range fills. A run that does not fit keeps its pixels marked 2 in the
// visited map (marked, not yet pushed); 2 reads as marked everywhere else.
class GradFillStack {
 public:
  GradFillStack(const StackArea& a, int32_t w, int32_t h) : area_(a), w_(w), h_(h) {}

  void Push(const FloodFillSegment& s, bool k8) {
    if (n_ < area_.capacity) {
      area_.base[n_++] = s;
      return;
    }
    std::memset(MapRow(s.y) + s.xLeft, 2, size_t(s.xRight - s.xLeft + 1));
    if (s.y < loRow_) loRow_ = s.y;
    pending_ = true;
    k8_ = k8;
  }

  bool Pop(FloodFillSegment* s) {
    if (n_ == 0) {
      if (!pending_) return false;
      Refill();
      if (n_ == 0) return false;
    }
    *s = area_.base[--n_];
    return true;
  }

  uint8_t* MapRow(int64_t y) const { return area_.map + (y + 1) * (int64_t(w_) + 2) + 1; }

 private:
  // Runs of 2 become marked (1) and are pushed with an empty parent span while room lasts;
  // adjacent set-aside runs come back as one run.
  void Refill() {
    int32_t y = loRow_;
    for (; y < h_; ++y) {
      uint8_t* m = MapRow(y);
      bool full = false;
      for (int32_t x = 0; x < w_;) {
        if (m[x] != 2) {
          ++x;
          continue;
        }
        if (n_ >= area_.capacity) {
          full = true;
          break;
        }
        int32_t xr = x;
        while (xr + 1 < w_ && m[xr + 1] == 2) ++xr;
        std::memset(m + x, 1, size_t(xr - x + 1));
        area_.base[n_++] = k8_ ? FloodFillSegment{y, x, xr, xr + 2, xr + 2, 1}
                               : FloodFillSegment{y, x, xr, xr + 1, xr, 1};
        x = xr + 2;
      }
      if (full) break;
    }
    loRow_ = y;
    if (y >= h_) {
      pending_ = false;
      loRow_ = INT32_MAX;
    }
  }

  StackArea area_;
  int32_t w_, h_;
  int64_t n_ = 0;
  int32_t loRow_ = INT32_MAX;  // no set-aside run lies above this row
  bool pending_ = false;
  bool k8_ = false;
};

}  // namespace rym
