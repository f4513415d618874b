// Test pieces of the flat-mask dilation and erosion: source canvases whose unreadable bytes
// are poisoned under AddressSanitizer (so a read outside the region and the sides declared in
// memory fails), guarded destinations, the plain padded reference and adapters that call every
// export through one signature.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"

#if defined(__SANITIZE_ADDRESS__)
#define RYM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RYM_TEST_ASAN 1
#endif
#endif
#ifdef RYM_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace morphtest {

inline void Poison(const void* p, size_t n) {
#ifdef RYM_TEST_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}
inline void Unpoison(const void* p, size_t n) {
#ifdef RYM_TEST_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

// Pixels the library may read: the region plus, on each side in memory, the mask's reach.
struct Reach {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The reach of a border word for a mask of mw x mh (padded to odd): the anchor's distance on
// each side whose flag is set (all sides for 0xF0 and its variants).
inline Reach ReachOf(int word, int mw, int mh) {
  const int ax = (mw | 1) / 2, ay = (mh | 1) / 2;
  const bool all = (word & 0xF0) == 0xF0;
  Reach r;
  if (all || (word & 0x40)) r.left = ax;
  if (all || (word & 0x80)) r.right = ax;
  if (all || (word & 0x10)) r.top = ay;
  if (all || (word & 0x20)) r.bottom = ay;
  return r;
}

// A named mask of w x h bytes (non-zero: set).
struct MaskCase {
  const char* name;
  int w, h;
  std::vector<uint8_t> bytes;
};

// A source image of w x h pixels of C elements of T with `margin` pixels of data around it;
// only the region and the reach of the sides in memory stay readable. Under AddressSanitizer
// the rest is poisoned; in other builds every row ends where its readable part does, at an
// inaccessible page.
template <typename T>
class Canvas {
 public:
  Canvas(int w, int h, int channels, int margin, Reach readable, rymtest::Rng& rng)
      : w_(w), h_(h), c_(channels), m_(margin) {
    const int64_t px = int64_t(sizeof(T)) * channels;
    rowBytes_ = (int64_t(w) + 2 * margin) * px;
    const int64_t x0 = (int64_t(m_) - readable.left) * px, x1 = (int64_t(m_) + w + readable.right) * px;
#ifdef RYM_TEST_ASAN
    step_ = (rowBytes_ + 64 + 63) & ~int64_t(63);
    // The first readable byte of every row lands on a 64-byte boundary (poisoning works on
    // 8-byte granules).
    shift_ = (64 - ((int64_t(m_) - readable.left) * px) % 64) % 64;
    mem_.resize(size_t(step_ * (h + 2 * margin) + 128));
    base_ = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(mem_.data()) + 63) & ~uintptr_t(63)) + shift_;
    const int64_t kept = rowBytes_;
#else
    paged_ = std::make_unique<rymtest::GuardedImage<uint8_t>>(int(x1), h + 2 * margin, 1,
                                                              rymtest::Guard::kPageAfterEachRow);
    step_ = paged_->step();
    base_ = paged_->data();
    const int64_t kept = x1;
#endif
    std::vector<T> row(size_t(rowBytes_ / int64_t(sizeof(T))));
    for (int y = 0; y < h + 2 * margin; ++y) {
      rng.Fill(row.data(), row.size());
      std::memcpy(base_ + y * step_, row.data(), size_t(kept));
    }
    // Poison everything but the readable rectangle.
    const int y0 = m_ - readable.top, y1 = m_ + h + readable.bottom;
    Poison(mem_.data(), mem_.size());
    for (int y = y0; y < y1; ++y) Unpoison(base_ + y * step_ + x0, size_t(x1 - x0));
  }
  ~Canvas() { Unpoison(mem_.data(), mem_.size()); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  T* roi() { return reinterpret_cast<T*>(base_ + int64_t(m_) * step_ + int64_t(m_) * c_ * int64_t(sizeof(T))); }
  int64_t step() const { return step_; }
  // Pixel (x, y) relative to the region, x and y within the margin.
  T at(int x, int y, int c) const {
    const uint8_t* row = base_ + int64_t(m_ + y) * step_;
    T v;
    std::memcpy(&v, row + (int64_t(m_ + x) * c_ + c) * int64_t(sizeof(T)), sizeof(T));
    return v;
  }
  void set(int x, int y, int c, T v) {
    uint8_t* row = base_ + int64_t(m_ + y) * step_;
    std::memcpy(row + (int64_t(m_ + x) * c_ + c) * int64_t(sizeof(T)), &v, sizeof(T));
  }

 private:
  int w_, h_, c_, m_;
  int64_t rowBytes_ = 0, step_ = 0, shift_ = 0;
  std::vector<uint8_t> mem_;
  std::unique_ptr<rymtest::GuardedImage<uint8_t>> paged_;
  uint8_t* base_ = nullptr;
};

// A destination region in a larger image prefilled with a pattern; Untouched() checks that
// nothing outside the region changed.
template <typename T>
class Target {
 public:
  Target(int w, int h, int channels) : w_(w), h_(h), c_(channels) {
    rowBytes_ = int64_t(w) * channels * int64_t(sizeof(T));
    step_ = rowBytes_ + 24;
    mem_.assign(size_t(step_ * (h + 2)), 0xA5);
  }
  T* roi() { return reinterpret_cast<T*>(mem_.data() + step_ + 8); }
  int64_t step() const { return step_; }
  T at(int x, int y, int c) const {
    T v;
    std::memcpy(&v, mem_.data() + step_ + 8 + y * step_ + (int64_t(x) * c_ + c) * int64_t(sizeof(T)), sizeof(T));
    return v;
  }
  bool Untouched() const {
    for (int64_t i = 0; i < int64_t(mem_.size()); ++i) {
      const int64_t r = i / step_ - 1, b = i % step_ - 8;
      const bool inside = r >= 0 && r < h_ && b >= 0 && b < rowBytes_;
      if (!inside && mem_[size_t(i)] != 0xA5) return false;
    }
    return true;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < h_; ++y) {
      const uint8_t* r = mem_.data() + step_ + 8 + y * step_;
      out.insert(out.end(), r, r + rowBytes_);
    }
    return out;
  }

 private:
  int w_, h_, c_;
  int64_t rowBytes_ = 0, step_ = 0;
  std::vector<uint8_t> mem_;
};

template <typename T>
T NeutralOf(bool dilate) {
  if constexpr (std::is_same_v<T, float>) return dilate ? -FLT_MAX : FLT_MAX;
  return dilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

// Index along one axis with the pixels known on [a, b): replicate clamps, mirror reflects
// without repeating the edge (period 2m - 2 over the m known pixels), constant gives INT64_MIN.
inline int64_t AxisRef(int rule, int64_t i, int64_t a, int64_t b) {
  if (i >= a && i < b) return i;
  if (rule == 6) return INT64_MIN;
  if (rule == 1) return i < a ? a : b - 1;
  const int64_t m = b - a;
  if (m == 1) return a;
  const int64_t p = 2 * m - 2;
  int64_t k = (i - a) % p;
  if (k < 0) k += p;
  return a + (k < m ? k : p - k);
}

// The same for a region of n pixels whose known pixels are [-lo, n + hi): the side's reach
// when it is in memory, else nothing.
inline int64_t AxisIndex(int rule, int64_t i, int64_t n, int64_t lo, int64_t hi) { return AxisRef(rule, i, -lo, n + hi); }

// The reference: extreme over the set positions of the odd mask (the caller's mask padded at
// the start of an even dimension), anchor at its centre.
template <typename T>
std::vector<T> Reference(const Canvas<T>& src, int w, int h, int c, const std::vector<uint8_t>& mask, int mw, int mh,
                         int word, const T* value, bool dilate) {
  const int wodd = mw | 1, hodd = mh | 1, ax = (wodd - 1) >> 1, ay = (hodd - 1) >> 1;
  std::vector<uint8_t> odd(size_t(wodd) * hodd, 0);
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) odd[size_t(y + hodd - mh) * wodd + (x + wodd - mw)] = mask[size_t(y) * mw + x] ? 1 : 0;
  bool anySet = false;
  for (uint8_t b : odd) anySet |= b != 0;
  const bool copy = !anySet || (wodd == 1 && hodd == 1);
  int rule = word == 0xF0 ? 0 : (word & 15);
  std::vector<T> cv(static_cast<size_t>(c));
  for (int k = 0; k < c; ++k) cv[size_t(k)] = rule == 5 ? NeutralOf<T>(dilate) : (rule == 6 ? value[k] : T(0));
  if (rule == 5) rule = 6;
  const bool all = word == 0xF0 || (word & 0xF0) == 0xF0;
  const int lt = (all || (word & 0x40)) ? ax : 0, rt = (all || (word & 0x80)) ? ax : 0;
  const int tp = (all || (word & 0x10)) ? ay : 0, bt = (all || (word & 0x20)) ? ay : 0;
  std::vector<T> out(size_t(w) * h * c);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < c; ++k) {
        if (copy) {
          out[(size_t(y) * w + x) * c + k] = src.at(x, y, k);
          continue;
        }
        T acc = NeutralOf<T>(dilate);
        for (int i = 0; i < hodd; ++i)
          for (int j = 0; j < wodd; ++j) {
            if (!odd[size_t(i) * wodd + j]) continue;
            const int64_t sx = AxisIndex(rule, x + j - ax, w, lt, rt), sy = AxisIndex(rule, y + i - ay, h, tp, bt);
            const T v = (sx == INT64_MIN || sy == INT64_MIN) ? cv[size_t(k)] : src.at(int(sx), int(sy), k);
            acc = dilate ? (v > acc ? v : acc) : (v < acc ? v : acc);
          }
        out[(size_t(y) * w + x) * c + k] = acc;
      }
  return out;
}

// ---- Calls through one signature ----

template <typename T, int C>
struct Api;

#define MORPH_TEST_API(T, C, N, VALUE_ARG)                                                                          \
  template <>                                                                                                      \
  struct Api<T, C> {                                                                                               \
    static RymResult GetSize(RymSize32 r, RymSize32 m, int* s, int* b) {                                           \
      return rymiMorphologyBorderGetSize_##N(r, m, s, b);                                                          \
    }                                                                                                              \
    static RymResult Init(RymSize32 r, const uint8_t* m, RymSize32 ms, RymMorphBorderSpec* s, uint8_t* b) {         \
      return rymiMorphologyBorderInit_##N(r, m, ms, s, b);                                                         \
    }                                                                                                              \
    static RymResult Border(bool dilate, const T* s, int ss, T* d, int ds, RymSize32 r, int w, const T* v,         \
                            const RymMorphBorderSpec* sp, uint8_t* b) {                                            \
      return dilate ? rymiDilateBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b)                                    \
                    : rymiErodeBorder_##N(s, ss, d, ds, r, w, VALUE_ARG, sp, b);                                    \
    }                                                                                                              \
    static RymResult Large(bool dilate, const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* r, int w,       \
                           const T* v, const RymDilateErodeSpec* sp, uint8_t* b) {                                 \
      return dilate ? rymiDilate_##N##_L(s, ss, d, ds, r, w, v, sp, b) : rymiErode_##N##_L(s, ss, d, ds, r, w, v, sp, b); \
    }                                                                                                              \
  };
// The eight layouts: element type, channels, name suffix, and how the border value is passed
// (one channel by value, several by pointer).
#define MORPH_TEST_V1 (v ? v[0] : 0)
#define MORPH_TEST_VN v
#define MORPH_TEST_LAYOUTS(X)                \
  X(uint8_t, 1, 8u_C1R, MORPH_TEST_V1)       \
  X(uint8_t, 3, 8u_C3R, MORPH_TEST_VN)       \
  X(uint8_t, 4, 8u_C4R, MORPH_TEST_VN)       \
  X(uint16_t, 1, 16u_C1R, MORPH_TEST_V1)     \
  X(int16_t, 1, 16s_C1R, MORPH_TEST_V1)      \
  X(float, 1, 32f_C1R, MORPH_TEST_V1)        \
  X(float, 3, 32f_C3R, MORPH_TEST_VN)        \
  X(float, 4, 32f_C4R, MORPH_TEST_VN)
MORPH_TEST_LAYOUTS(MORPH_TEST_API)
#undef MORPH_TEST_API

template <typename T>
constexpr int ElemTypeOf() {
  if constexpr (std::is_same_v<T, uint8_t>) return rymElem8u;
  if constexpr (std::is_same_v<T, uint16_t>) return rymElem16u;
  if constexpr (std::is_same_v<T, int16_t>) return rymElem16s;
  return rymElem32f;
}

}  // namespace morphtest
