// A plain model of the Gaussian-mixture background update, written from the formulas: each
// pixel keeps its slots as small arrays; columns below the width rounded down to 4 follow
// the grouped rule, the others the single rule. It shares no code with the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "rymcv.h"

namespace rymtest {

// The slots form a ranked list: an exchange moves a weight and its plane index, while the record
// stays in its plane, so slot s is read as rec[4 * order[s]].
struct FgmmRefPixel {
  int count = 0;
  std::vector<float> w;    // by slot
  std::vector<int> order;  // by slot: the record's mean plane
  std::vector<float> rec;  // by mean plane: 4 floats
};

class FgmmReference {
 public:
  // Each pixel gets its full set of slots here and starts with a count of 0. Feed never resizes
  // the arrays, so later parameters must keep gaussianCount at or below maxGaussians.
  FgmmReference(int width, int height, int maxGaussians, const RymFGMMParams& p)
      : width_(width), height_(height), prm_(p), pixels_(size_t(width) * height) {
    prm_.gaussianCount = maxGaussians;
    for (FgmmRefPixel& px : pixels_) {
      px.w.assign(size_t(maxGaussians), 0.0f);
      px.rec.assign(size_t(maxGaussians) * 4, 0.0f);
      for (int s = 0; s < maxGaussians; ++s) px.order.push_back(s);
    }
  }

  const FgmmRefPixel& pixel(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  int width() const { return width_; }

  // One frame; src is W x H x 3 bytes without padding, mask W x H.
  void Feed(const uint8_t* src, uint8_t* mask, const RymFGMMParams* given, double learningRate) {
    // Given parameters replace the stored ones and stay in force for later frames and for
    // Background.
    if (given) prm_ = *given;
    const uint32_t n = frames_;
    frames_ = n + 1;
    double rate;
    // A NaN rate fails the comparison and so takes the automatic branch, as does a count that
    // wraps to 0.
    if (learningRate >= 0 && uint32_t(n + 1) > 1u) {
      rate = learningRate;
    } else {
      // Frame index 1 with a history of 3 gives min(4, 3), so a rate of 1/3. A negative history
      // turns into a huge unsigned value.
      uint64_t div = 2 * uint64_t(n) + 2;
      if (uint64_t(uint32_t(prm_.historyLength)) < div) div = uint32_t(prm_.historyLength);
      if (div == 0) div = 1;
      rate = 1.0 / double(div);
    }
    a_ = float(rate);
    keep_ = 1.0f - a_;
    prune_ = float(double(prm_.pruneFactor) * rate);
    const int grouped = width_ / 4 * 4;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < grouped; x += 4) Group(src, mask, y, x);
      for (int x = grouped; x < width_; ++x) Single(src, mask, y, x);
    }
  }

  void Background(uint8_t* dst) const {
    // Slots are blended in rank order until their weight passes backgroundWeight. Weights 0.7,
    // 0.25, 0.05 with a limit of 0.9 stop after the second, and the sum is divided by 0.95. A
    // count of 0 gives black.
    for (size_t p = 0; p < pixels_.size(); ++p) {
      const FgmmRefPixel& px = pixels_[p];
      float wsum = 0, acc[3] = {0, 0, 0};
      for (int s = 0; s < px.count; ++s) {
        wsum += px.w[s];
        for (int c = 0; c < 3; ++c) acc[c] = std::fma(px.w[s], px.rec[4 * px.order[s] + c], acc[c]);
        if (wsum > prm_.backgroundWeight) break;
      }
      for (int c = 0; c < 3; ++c) {
        int v = 0;
        if (wsum != 0) {
          const float q = acc[c] / wsum;
          if (q >= 255.0f) v = 255;  // +inf included
          else if (q > 0.0f) v = int(std::nearbyint(q));  // NaN and the rest stay 0
        }
        dst[3 * p + c] = uint8_t(v);
      }
    }
  }

 private:
  // Per-pixel state for one frame: n keeps the starting count, limit drops with each cut weight,
  // and total sums the weights visited so far.
  struct Work {
    float c[3];
    int n, limit;
    bool matched, bg;
    float total;
  };

  static void Exchange(FgmmRefPixel& px, int i, int j) {
    std::swap(px.w[i], px.w[j]);
    std::swap(px.order[i], px.order[j]);
  }

  void Begin(Work& k, const FgmmRefPixel& px, const uint8_t* c) const {
    for (int i = 0; i < 3; ++i) k.c[i] = float(c[i]);
    k.n = px.count;
    k.limit = k.n;
    k.matched = k.bg = false;
    k.total = 0;
  }

  // The own-loop step at slot s.
  void Step(FgmmRefPixel& px, Work& k, int s) const {
    // One rounding, not two; a separate multiply and subtract could change the last bit.
    float w = std::fma(px.w[s], keep_, -prune_);
    bool matchedHere = false;
    if (!k.matched) {
      float* m = &px.rec[4 * px.order[s]];
      float d[3];
      for (int i = 0; i < 3; ++i) d[i] = m[i] - k.c[i];
      // Channels are added in the order 1, 0, 2, because float addition depends on order and the
      // comparison is bit-exact.
      float dist = d[1] * d[1];
      dist = dist + d[0] * d[0];
      dist = dist + d[2] * d[2];
      // The background and match tests are independent. With variance 100 and factors 16 and 9, a
      // distance of 1200 marks background but matches nothing, so Finish still inserts a slot.
      if (k.total < prm_.backgroundWeight && dist < prm_.backgroundFactor * m[3]) k.bg = true;
      if (dist < prm_.matchFactor * m[3]) {
        matchedHere = true;
        w = w + a_;
        px.w[s] = w;
        const float kk = a_ / w;
        for (int i = 0; i < 3; ++i) m[i] = m[i] - kk * d[i];
        // Uses the distance from before the mean moved. A NaN variance fails the first clamp and
        // becomes minVariance.
        float v = m[3] + kk * (dist - m[3]);
        v = v > prm_.minVariance ? v : prm_.minVariance;
        v = v < prm_.maxVariance ? v : prm_.maxVariance;
        m[3] = v;
        // Moves the matched slot up past weights that are equal or lower. Those slots were already
        // visited, so none is updated twice.
        for (int i = s; i >= 1; --i) {
          if (w >= px.w[i - 1]) Exchange(px, i - 1, i);
          else break;
        }
        k.matched = true;
        if (w < prune_) {
          k.limit -= 1;
          w = 0;  // adds nothing below
        }
      }
    }
    if (!matchedHere) {
      if (w < prune_) {
        w = 0;
        k.limit -= 1;
      }
      px.w[s] = w;
    }
    k.total = k.total + w;
  }

  // Normalizes, inserts a slot if nothing matched, then classifies. Single passes its remaining
  // limit as divide, Group the whole gaussianCount.
  void Finish(FgmmRefPixel& px, Work& k, int divide, bool grouped, uint8_t* maskOut) const {
    const float t0 = k.total == 0 ? 1.0f : k.total;
    for (int s = 0; s < divide; ++s) px.w[s] = px.w[s] / t0;
    const int G = prm_.gaussianCount;
    int n1 = k.n;
    if (!k.matched) {
      // The first free slot, or the last one when full: n = 5 with G = 2 gives t = 1 and n1 = 2. G
      // = 0 gives t = -1 and stores nothing.
      const int t = std::min(k.n, G - 1);
      n1 = std::min(k.n + 1, G);
      if (t >= 0) {
        px.w[t] = n1 == 1 ? 1.0f : a_;
        for (int s = 0; s < (grouped ? G : t); ++s)
          if (s != t) px.w[s] = px.w[s] * keep_;
        float* m = &px.rec[4 * px.order[t]];
        m[0] = k.c[0], m[1] = k.c[1], m[2] = k.c[2], m[3] = prm_.initialVariance;
        for (int i = n1 - 1; i >= 1; --i)
          if (px.w[i - 1] <= a_) Exchange(px, i - 1, i);
      } else {
        n1 = 0;
      }
    }
    px.count = n1;
    if (k.bg) {
      *maskOut = 0;
      return;
    }
    *maskOut = 255;
    if (!prm_.shadowDetection) return;
    // A matched pixel's count can exceed a lowered gaussianCount; only the grouped rule caps the
    // search.
    const int slots = grouped ? std::min(n1, G) : n1;
    float tw = 0;
    for (int j = 0; j < slots; ++j) {
      const float* m = &px.rec[4 * px.order[j]];
      float den = m[1] * m[1];
      den = den + m[0] * m[0];
      den = den + m[2] * m[2];
      float num = k.c[1] * m[1];
      num = num + k.c[0] * m[0];
      num = num + k.c[2] * m[2];
      // A black mean ends the search and leaves 255.
      if (den == 0) return;
      // Mean (100, 100, 100) and pixel (60, 60, 60) give 18000 / 30000, so r = 0.6: a shadow at
      // shadowRatio 0.5, since the scaled mean equals the pixel.
      if (num <= den && num >= prm_.shadowRatio * den) {
        const float r = num / den;
        float e[3];
        for (int i = 0; i < 3; ++i) e[i] = r * m[i] - k.c[i];
        float dist = e[1] * e[1];
        dist = dist + e[0] * e[0];
        dist = dist + e[2] * e[2];
        if (dist < ((prm_.backgroundFactor * m[3]) * r) * r) {
          *maskOut = prm_.shadowValue;
          return;
        }
      }
      tw = tw + px.w[j];
      if (tw > prm_.backgroundWeight) return;
    }
  }

  void Single(const uint8_t* src, uint8_t* mask, int y, int x) {
    const size_t p = size_t(y) * width_ + x;
    FgmmRefPixel& px = pixels_[p];
    Work k;
    Begin(k, px, src + 3 * p);
    // Step can lower limit, so it is read again on each pass.
    for (int s = 0; s < k.limit; ++s) Step(px, k, s);
    Finish(px, k, k.limit, false, mask + p);
  }

  // Four pixels advance slot by slot together until all have reached their limits, so a pixel's
  // weights can depend on its neighbours in the group.
  void Group(const uint8_t* src, uint8_t* mask, int y, int x0) {
    Work k[4];
    FgmmRefPixel* px[4];
    for (int l = 0; l < 4; ++l) {
      const size_t p = size_t(y) * width_ + x0 + l;
      px[l] = &pixels_[p];
      Begin(k[l], *px[l], src + 3 * p);
    }
    for (int s = 0; s <= prm_.gaussianCount - 1; ++s) {
      bool any = false;
      for (int l = 0; l < 4; ++l) any = any || s < k[l].limit;
      if (!any) break;
      for (int l = 0; l < 4; ++l) {
        if (s < k[l].limit) {
          Step(*px[l], k[l], s);
        } else {
          // Past its own limit a pixel still decays this slot and adds it to its total, but no
          // longer tests for a match.
          float w = std::fma(px[l]->w[s], keep_, -prune_);
          if (w < prune_) w = 0, k[l].limit -= 1;
          px[l]->w[s] = w;
          k[l].total = k[l].total + w;
        }
      }
    }
    for (int l = 0; l < 4; ++l)
      Finish(*px[l], k[l], prm_.gaussianCount, true, mask + size_t(y) * width_ + x0 + l);
  }

  int width_, height_;
  RymFGMMParams prm_;
  std::vector<FgmmRefPixel> pixels_;
  uint32_t frames_ = 0;
  // Set by Feed before any pixel is processed and constant for that frame.
  float a_ = 0, keep_ = 0, prune_ = 0;
};

}  // namespace rymtest
