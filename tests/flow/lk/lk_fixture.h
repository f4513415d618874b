// Pyramids, specs and point sets for the tracker tests: a descriptor from the library with
// levels made by 2x2 averaging, level images with padded steps, a spec block of exactly its
// reported size behind guard bytes at an unaligned address.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "flow/lk/lk_reference.h"
#include "rymcv.h"
#include "support/guarded.h"

namespace lktest {

template <typename T>
struct Pyramid {
  std::vector<uint8_t> mem, buf;
  RymPyramidSpec* desc = nullptr;
  std::vector<std::vector<T>> img;
  std::vector<int> step;  // bytes
  std::vector<RymSize32> size;

  Pyramid(const std::vector<T>& base, RymSize32 roi, int level) {
    int ps = 0, bs = 0;
    rymiPyramidGetSize(&ps, &bs, level < 1 ? 1 : level, roi, 2.0f);
    mem.resize(size_t(ps));
    buf.resize(size_t(bs));
    rymiPyramidInit(&desc, level < 1 ? 1 : level, roi, 2.0f, mem.data(), buf.data());
    desc->level = level;
    for (int L = 0; L <= level; ++L) {
      const RymSize32 s = desc->sizes[L];
      const int st = s.width + 3;  // padded rows
      std::vector<T> v(size_t(st) * s.height, T(0));
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
          if (L == 0) {
            v[size_t(y) * st + x] = base[size_t(y) * roi.width + x];
            continue;
          }
          const RymSize32 u = size.back();
          const std::vector<T>& p = img.back();
          const int us = step.back() / int(sizeof(T));
          auto at = [&](int xx, int yy) {
            return double(p[size_t(yy < u.height ? yy : u.height - 1) * us + (xx < u.width ? xx : u.width - 1)]);
          };
          const double a = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
          v[size_t(y) * st + x] = std::is_floating_point_v<T> ? T(a / 4) : T(std::floor(a / 4 + 0.5));
        }
      img.push_back(std::move(v));
      step.push_back(st * int(sizeof(T)));
      size.push_back(s);
      desc->images[L] = reinterpret_cast<uint8_t*>(img.back().data());
      desc->steps[L] = step.back();
    }
  }
  Pyramid(const Pyramid&) = delete;
};

template <typename T>
constexpr RymElemType kElem = std::is_same_v<T, uint8_t> ? rymElem8u : std::is_same_v<T, uint16_t> ? rymElem16u
                                                                                                     : rymElem32f;

// A spec of exactly its size, at an address 5 bytes past a 64-byte boundary.
template <typename T>
struct Spec {
  std::unique_ptr<rymtest::GuardedBuffer> mem;
  RymOpticalFlowPyrLKSpec* spec = nullptr;
  Spec(int win, RymSize32 roi) {
    int n = 0;
    rymiOpticalFlowPyrLKGetSize(win, roi, kElem<T>, 0, &n);
    mem = std::make_unique<rymtest::GuardedBuffer>(size_t(n), 5);
    if constexpr (std::is_same_v<T, uint8_t>)
      rymiOpticalFlowPyrLKInit_8u_C1R(&spec, roi, win, 0, mem->data());
    else if constexpr (std::is_same_v<T, uint16_t>)
      rymiOpticalFlowPyrLKInit_16u_C1R(&spec, roi, win, 0, mem->data());
    else
      rymiOpticalFlowPyrLKInit_32f_C1R(&spec, roi, win, 0, mem->data());
  }
};

template <typename T>
RymResult Track(const RymPyramidSpec* prev, const RymPyramidSpec* next, const RymPoint32f* pp, RymPoint32f* np,
                int8_t* st, float* err, int count, int win, int maxLevel, int iters, float thr,
                RymOpticalFlowPyrLKSpec* spec) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return rymiOpticalFlowPyrLK_8u_C1R(prev, next, pp, np, st, err, count, win, maxLevel, iters, thr, spec);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return rymiOpticalFlowPyrLK_16u_C1R(prev, next, pp, np, st, err, count, win, maxLevel, iters, thr, spec);
  else
    return rymiOpticalFlowPyrLK_32f_C1R(prev, next, pp, np, st, err, count, win, maxLevel, iters, thr, spec);
}

// The levels of two pyramids as the model reads them (next-image levels may be refused).
template <typename T>
std::vector<lkref::ModelLevel<T>> ModelLevels(const Pyramid<T>& prev, const Pyramid<T>& next, int maxLevel) {
  std::vector<lkref::ModelLevel<T>> out;
  for (int L = 0; L <= maxLevel; ++L)
    out.push_back({reinterpret_cast<const T*>(prev.desc->images[L]), prev.desc->steps[L],
                   reinterpret_cast<const T*>(next.desc->images[L]), next.desc->steps[L], prev.desc->sizes[L],
                   prev.desc->scales[L]});
  return out;
}

// A smooth, textured scene sampled at (x - sx, y - sy): a sum of a few waves and a blob grid.
inline double Scene(double x, double y) {
  return 120.0 + 50.0 * std::sin(0.31 * x + 0.17 * y) + 35.0 * std::cos(0.23 * y - 0.11 * x) +
         25.0 * std::sin(0.05 * x * 0.9) * std::cos(0.41 * y);
}
template <typename T>
std::vector<T> SceneImage(int w, int h, double sx, double sy) {
  std::vector<T> v(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double s = Scene(x - sx, y - sy);
      v[size_t(y) * w + x] = std::is_floating_point_v<T> ? T(s) : T(std::floor(s * (sizeof(T) == 2 ? 200 : 1) + 0.5));
    }
  return v;
}

}  // namespace lktest
