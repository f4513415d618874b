// The background model's per-pixel update, in its exact scalar form: the single-pixel rule,
// the grouped rule for four pixels, and the steps the vector group kernel shares with them.
// Columns below the width rounded down to 4 are updated in groups of four with one mode loop
// per group; the others one at a time. The two rules differ on purpose (which slots
// a pixel visits, divides and decays), and both are the definition.
#pragma once

#include <cstdint>

#include "common/machine.h"
#include "detection/fgmm/fgmm.h"

namespace rym {

// One pixel's slots: weight and order entry of slot s, and its records by mean plane.
struct PixelSlots {
  float* w;        // weight of slot s at w[s * pixels]
  int32_t* order;  // order entry of slot s at order[s * pixels]
  float* rec;      // record of mean plane m at rec + 4 * m * pixels
  int64_t pixels;
  float& W(int s) const { return w[int64_t(s) * pixels]; }
  int32_t& O(int s) const { return order[int64_t(s) * pixels]; }
  float* R(int s) const { return rec + 4 * int64_t(O(s)) * pixels; }
  void Swap(int i, int j) const {
    const float tw = W(i);
    W(i) = W(j);
    W(j) = tw;
    const int32_t to = O(i);
    O(i) = O(j);
    O(j) = to;
  }
};

inline PixelSlots SlotsOf(const FgmmModel& m, int64_t p) {
  return PixelSlots{m.weights + p, m.orders + p, m.means + 4 * p, m.pixels};
}

// The running state of one pixel's update.
struct PixelUpdate {
  float c[3];
  int n;
  int limit;
  bool matched = false;
  bool background = false;
  float total = 0.0f;
};

// Steps 2.1 to 2.4 at slot s of a pixel whose own loop reaches s.
inline void VisitSlot(const PixelSlots& ps, PixelUpdate& u, int s, const FgmmParams& p, const FgmmRates& r) {
  float w = FusedMulAdd(ps.W(s), r.keep, -r.prune);
  if (!u.matched) {
    float* rec = ps.R(s);
    const float d0 = rec[0] - u.c[0], d1 = rec[1] - u.c[1], d2 = rec[2] - u.c[2];
    const float dist = (d1 * d1 + d0 * d0) + d2 * d2;
    const float v = rec[3];
    if (u.total < p.backgroundWeight && dist < p.backgroundFactor * v) u.background = true;
    if (dist < p.matchFactor * v) {
      w = w + r.a;
      ps.W(s) = w;
      const float k = r.a / w;
      rec[0] = rec[0] - k * d0;
      rec[1] = rec[1] - k * d1;
      rec[2] = rec[2] - k * d2;
      rec[3] = OrderedMin(OrderedMax(v + k * (dist - v), p.minVariance), p.maxVariance);
      for (int i = s; i >= 1; --i) {
        if (!(w >= ps.W(i - 1))) break;
        ps.Swap(i - 1, i);
      }
      u.matched = true;
      if (w < r.prune) {
        --u.limit;
        return;  // the total gains nothing; the stored weight stays
      }
      u.total = u.total + w;
      return;
    }
  }
  if (w < r.prune) {
    w = 0.0f;
    --u.limit;
  }
  ps.W(s) = w;
  u.total = u.total + w;
}

// A grouped pixel's slot after its own loop has ended: decayed, cut, stored and added.
inline void DecaySlot(const PixelSlots& ps, PixelUpdate& u, int s, const FgmmRates& r) {
  float w = FusedMulAdd(ps.W(s), r.keep, -r.prune);
  if (w < r.prune) {
    w = 0.0f;
    --u.limit;
  }
  ps.W(s) = w;
  u.total = u.total + w;
}

// Step 3: the first `divided` slots divided by the total (1 for a total of 0).
inline void DivideSlots(const PixelSlots& ps, const PixelUpdate& u, int divided) {
  const float total = u.total == 0.0f ? 1.0f : u.total;
  for (int s = 0; s < divided; ++s) ps.W(s) = ps.W(s) / total;
}

// Step 4 and the new count: an unmatched pixel gets a Gaussian in slot t, and the slots below
// t (grouped pixels: all gaussianCount slots but t) are multiplied by keep.
inline int AddGaussian(const PixelSlots& ps, const PixelUpdate& u, bool decayAll, const FgmmParams& p,
                       const FgmmRates& r) {
  if (u.matched) return u.n;
  const int G = p.gaussianCount;
  const int t = u.n < G - 1 ? u.n : G - 1;
  const int n1 = u.n + 1 < G ? u.n + 1 : G;
  // No slot to take the new Gaussian (a count of 0 in force): the pixel is left without one.
  if (t < 0) return n1 < 0 ? 0 : n1;
  ps.W(t) = n1 == 1 ? 1.0f : r.a;
  const int decayEnd = decayAll ? G : t;
  for (int s = 0; s < decayEnd; ++s)
    if (s != t) ps.W(s) = ps.W(s) * r.keep;
  float* rec = ps.R(t);
  rec[0] = u.c[0];
  rec[1] = u.c[1];
  rec[2] = u.c[2];
  rec[3] = p.initialVariance;
  for (int i = n1 - 1; i >= 1; --i)
    if (ps.W(i - 1) <= r.a) ps.Swap(i - 1, i);
  return n1;
}

// The mask byte of a foreground pixel whose first `slots` slots are tested for shadow.
inline uint8_t ForegroundMask(const PixelSlots& ps, const PixelUpdate& u, int slots, const FgmmParams& p) {
  if (!p.shadowDetection) return 255;
  float tw = 0.0f;
  for (int j = 0; j < slots; ++j) {
    const float* rec = ps.R(j);
    const float m0 = rec[0], m1 = rec[1], m2 = rec[2], v = rec[3];
    const float den = (m1 * m1 + m0 * m0) + m2 * m2;
    const float num = (u.c[1] * m1 + u.c[0] * m0) + u.c[2] * m2;
    if (den == 0.0f) return 255;
    if (num <= den && num >= p.shadowRatio * den) {
      const float ratio = num / den;
      const float e0 = ratio * m0 - u.c[0], e1 = ratio * m1 - u.c[1], e2 = ratio * m2 - u.c[2];
      const float dist = (e1 * e1 + e0 * e0) + e2 * e2;
      if (dist < ((p.backgroundFactor * v) * ratio) * ratio) return p.shadowValue;
    }
    tw = tw + ps.W(j);
    if (tw > p.backgroundWeight) return 255;
  }
  return 255;
}

inline void StartPixel(PixelUpdate& u, const uint8_t* px, int n) {
  u.c[0] = float(px[0]);
  u.c[1] = float(px[1]);
  u.c[2] = float(px[2]);
  u.n = n;
  u.limit = n;
}

inline uint8_t UpdateSingle(const FgmmModel& m, int64_t p, const uint8_t* px, const FgmmParams& prm, const FgmmRates& r) {
  const PixelSlots ps = SlotsOf(m, p);
  PixelUpdate u;
  StartPixel(u, px, m.counts[p]);
  for (int s = 0; s < u.limit; ++s) VisitSlot(ps, u, s, prm, r);
  DivideSlots(ps, u, u.limit);
  const int n1 = AddGaussian(ps, u, false, prm, r);
  m.counts[p] = uint8_t(n1);
  if (u.background) return 0;
  return ForegroundMask(ps, u, n1, prm);
}

inline void UpdateGroupScalar(const FgmmModel& m, int64_t p0, const uint8_t* px, const FgmmParams& prm, const FgmmRates& r,
                 uint8_t* mask) {
  PixelSlots ps[4];
  PixelUpdate u[4];
  for (int l = 0; l < 4; ++l) {
    ps[l] = SlotsOf(m, p0 + l);
    StartPixel(u[l], px + 3 * l, m.counts[p0 + l]);
  }
  const int G = prm.gaussianCount;
  for (int s = 0; s < G; ++s) {
    if (s >= u[0].limit && s >= u[1].limit && s >= u[2].limit && s >= u[3].limit) break;
    for (int l = 0; l < 4; ++l) {
      if (s < u[l].limit)
        VisitSlot(ps[l], u[l], s, prm, r);
      else
        DecaySlot(ps[l], u[l], s, r);
    }
  }
  for (int l = 0; l < 4; ++l) {
    DivideSlots(ps[l], u[l], G);
    const int n1 = AddGaussian(ps[l], u[l], true, prm, r);
    m.counts[p0 + l] = uint8_t(n1);
    mask[l] = u[l].background ? 0 : ForegroundMask(ps[l], u[l], n1 < G ? n1 : G, prm);
  }
}

// A channel of the background image: the quotient rounded to nearest in the current mode and
// saturated to 0 .. 255. Held to [0, 255] before the conversion, so 2^31 and more (+inf
// included) give 255; a NaN passes neither selection's comparison and gives 0, what the
// conversion's indefinite integer saturates to.
inline uint8_t BackgroundByte(float q) {
  return uint8_t(CvtNearestToI32(OrderedMin(OrderedMax(q, 0.0f), 255.0f)));
}

// One pixel of the background image: the weighted mean of the leading slots' records, up to
// the slot at which the weight sum passes backgroundWeight; 0 for a weight sum of 0.
inline void BackgroundPixel(const FgmmModel& m, int64_t p, float backgroundWeight, uint8_t* out) {
  const PixelSlots ps = SlotsOf(m, p);
  float wsum = 0.0f, acc[3] = {0.0f, 0.0f, 0.0f};
  for (int s = 0; s < m.counts[p]; ++s) {
    const float w = ps.W(s);
    const float* rec = ps.R(s);
    wsum = wsum + w;
    for (int c = 0; c < 3; ++c) acc[c] = FusedMulAdd(w, rec[c], acc[c]);
    if (wsum > backgroundWeight) break;
  }
  for (int c = 0; c < 3; ++c) out[c] = wsum == 0.0f ? 0 : BackgroundByte(acc[c] / wsum);
}

}  // namespace rym
