// The Haar classifier stage as the caller's arrays hold it, and the per-pixel model of every
// application form: the stated arithmetic over those arrays, with the entry order of each
// Init. Shared by the unit tests and the fuzz target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rymcv.h"

namespace haartest {

// A stage in the caller's arrays, with both kinds of values.
struct Stage {
  std::vector<int32_t> num;
  std::vector<RymRect32> rects;
  std::vector<float> wf, tf, v1f, v2f;
  std::vector<int32_t> wi, ti, v1i, v2i;
  std::vector<uint8_t> tiltMask;  // classifiers to tilt after an upright Init
  int64_t F() const {
    int64_t f = 0;
    for (int32_t c : num) f += c;
    return f;
  }
};

// ---- The model: the stated arithmetic over the caller's arrays ----

enum class Form { k32f, k32s32f, k32s, kMixed32f, kMixed32s32f, kMixed32s };

inline bool IsMixed(Form f) { return f == Form::kMixed32f || f == Form::kMixed32s32f || f == Form::kMixed32s; }
inline bool IsFloatImage(Form f) { return f == Form::k32f || f == Form::kMixed32f; }

struct Images {
  int W, H;                   // window positions
  std::vector<float> f, ft;   // upright and tilted images (float)
  std::vector<int32_t> i, it;
  int cols, rows;             // image size (elements)
  float normF(int r, int c) const { return nf[size_t(r) * W + c]; }
  std::vector<float> nf;
  std::vector<int32_t> ni;
};

// Entry order of an upright Init (two, three, the rest) or a tilted one (caller order).
inline std::vector<int> EntryOrder(const Stage& st, bool tilted) {
  std::vector<int> o;
  for (int pass = tilted ? 3 : 0; pass < (tilted ? 4 : 3); ++pass)
    for (int i = 0; i < int(st.num.size()); ++i) {
      const int c = st.num[i];
      if (pass == 3 || (pass == 0 && c == 2) || (pass == 1 && c == 3) || (pass == 2 && c != 2 && c != 3))
        o.push_back(i);
    }
  return o;
}

inline std::vector<int64_t> FirstRects(const Stage& st) {
  std::vector<int64_t> s(st.num.size());
  int64_t f = 0;
  for (size_t i = 0; i < st.num.size(); ++i) s[i] = f, f += st.num[i];
  return s;
}

// Decides one window position by the stated rules; `remainder` selects (a - b) - (c - d).
inline bool ModelKeep(const Stage& st, bool tiltedInit, Form form, const Images& im, int row, int col, float threshold,
               int32_t thresholdI, int sf, bool remainder) {
  const std::vector<int> order = EntryOrder(st, tiltedInit);
  const std::vector<int64_t> first = FirstRects(st);
  float S = 0;
  uint32_t Si = 0;
  for (int i : order) {
    const bool tilted = tiltedInit || (!st.tiltMask.empty() && st.tiltMask[i]);
    const bool fromTilt = tilted && IsMixed(form);
    float F = 0, p[16] = {};
    uint64_t Fi = 0;
    for (int r = 0; r < st.num[i]; ++r) {
      const RymRect32 q = st.rects[size_t(first[i] + r)];
      const int64_t x = q.x, y = q.y, w = q.width, h = q.height;
      int64_t c[4][2] = {{x + w, y + h}, {x, y + h}, {x + w, y}, {x, y}};
      if (tilted) {
        const int64_t t[4][2] = {{x + w - h, y + w + h}, {x - h, y + h}, {x + w, y + w}, {x, y}};
        std::memcpy(c, t, sizeof t);
      }
      double fv[4];
      int32_t iv[4];
      for (int k = 0; k < 4; ++k) {
        const int64_t rr = row + c[k][1] + (fromTilt ? 1 : 0), cc = col + c[k][0] + (fromTilt ? 1 : 0);
        const size_t at = size_t(rr * im.cols + cc);
        fv[k] = fromTilt ? im.ft[at] : im.f[at];
        iv[k] = fromTilt ? im.it[at] : im.i[at];
      }
      const float a = float(fv[0]), b = float(fv[1]), cc2 = float(fv[2]), d = float(fv[3]);
      const int32_t sI = int32_t(uint32_t(iv[0]) - uint32_t(iv[1]) - uint32_t(iv[2]) + uint32_t(iv[3]));
      const float s = IsFloatImage(form) ? (remainder ? (a - b) - (cc2 - d) : ((a - b) - cc2) + d) : float(sI);
      const size_t ri = size_t(first[i] + r);
      if (form == Form::k32f) {
        F = r == 0 ? st.wf[ri] * s : std::fma(st.wf[ri], s, F);
      } else if (form == Form::k32s || form == Form::kMixed32s) {
        Fi += uint64_t(int64_t(st.wi[ri]) * int64_t(sI));
      } else {
        p[r % 16] = std::fma(st.wf[ri], s, p[r % 16]);
      }
    }
    if (form == Form::k32s || form == Form::kMixed32s) {
      const int64_t t = int64_t(st.ti[i]) * int64_t(im.ni[size_t(row) * im.W + col]);
      Si += int64_t(Fi << ((-sf) & 63)) < t ? uint32_t(st.v1i[i]) : uint32_t(st.v2i[i]);
      continue;
    }
    if (form != Form::k32f) {
      float q[8];
      for (int k = 0; k < 8; ++k) q[k] = p[k + 8] + p[k];
      F = ((q[7] + q[1]) + (q[5] + q[3])) + ((q[6] + q[0]) + (q[4] + q[2]));
    }
    const float t = st.tf[i] * im.normF(row, col);
    S += t > F ? st.v1f[i] : st.v2f[i];
  }
  if (form == Form::k32s || form == Form::kMixed32s) return !(thresholdI > int32_t(Si));
  return !(threshold > S);
}

constexpr Form kForms[] = {Form::k32f, Form::k32s32f, Form::k32s, Form::kMixed32f, Form::kMixed32s32f, Form::kMixed32s};
inline bool Is32sSpec(Form f) { return f == Form::k32s || f == Form::kMixed32s; }

}  // namespace haartest
