// What the tests of the norm, the norm of a difference and the relative norm share beside the
// norm kinds (norm_pair_models.h): the special floats, a check's outcome, the element types,
// and the sweep of widths, layouts and targets that compares each with its reference.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "rymcv.h"
#include "statistics/norm/norm_pair_models.h"
#include "statistics/stat_images.h"
#include "support/random.h"
#include "support/targets.h"

namespace rymtest {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// A check's status, and (for a refused call) the result left as it was (-5).
inline void ExpectCheck(RymResult got, RymResult want, double out, const std::string& where) {
  EXPECT_EQ(got, want) << where;
  if (want < 0) {
    EXPECT_EQ(out, -5) << where;
  }
}

// The checks of the two-image norms: each case spoils the arguments of a valid 4x3 call
// (steps are set from e, the element bytes, and c, the channels; nulls from the bits below).
struct PairCheckCase {
  const char* what;
  bool threeOnly;
  RymResult want8u, wantWide;
  void (*spoil)(int& s1, int& s2, int& ms, RymSize32& roi, int& coi, int& nulls, int e, int c);
};
enum { kNullSrc2 = 1, kNullOut = 2, kNullMask = 4 };

// Every case of `checks` for every norm and both layouts, through call (CallDiff or CallRel).
template <typename T, size_t N, class Call>
void RunPairChecks(const PairCheckCase (&checks)[N], Call call) {
  const int e = int(sizeof(T));
  std::vector<uint8_t> storage(4096, 0), mask(64, 1);
  const T* src = reinterpret_cast<const T*>(storage.data());
  for (bool three : {false, true}) {
    const int c = three ? 3 : 1;
    for (const PairCheckCase& k : checks) {
      if (k.threeOnly && !three) continue;
      for (NormKind n : kNorms) {
        int s1 = 4 * c * e, s2 = 4 * c * e, ms = 8, coi = 2, nulls = 0;
        RymSize32 roi{4, 3};
        k.spoil(s1, s2, ms, roi, coi, nulls, e, c);
        double out = -5;
        const RymResult got = call(n, three, src, s1, (nulls & kNullSrc2) ? nullptr : src, s2,
                                   (nulls & kNullMask) ? nullptr : mask.data(), ms, roi, coi,
                                   (nulls & kNullOut) ? nullptr : &out);
        ExpectCheck(got, e == 1 ? k.want8u : k.wantWide, out,
                    std::string(k.what) + " three " + std::to_string(three) + " elem " + std::to_string(e) +
                        " norm " + std::to_string(int(n)));
      }
    }
  }
}

// f(T{}) for each element type of the norms: 8u, 16u, 32f.
template <class F>
void ForEachNormType(F f) {
  f(uint8_t{});
  f(uint16_t{});
  f(float{});
}

// A random float of magnitude 2^minExp .. 2^maxExp, either sign.
inline float MixedMagnitude(Rng& rng, int minExp, int maxExp) {
  return float(std::ldexp(rng.Real(-1.0, 1.0), int(rng.Int(minExp, maxExp))));
}

// Now and then (special cases only) one of u and v becomes NaN or -inf.
inline void MaybeSpecial(Rng& rng, bool special, float& u, float& v) {
  if (special && rng.Int(0, 30) == 0) (rng.Int(0, 1) ? u : v) = rng.Int(0, 2) ? kNaN : -kInf;
}

// Two random images of one layout and a random mask on a (0.7 of the pixels selected; with
// `sometimesEmpty`, none one time in ten).
template <typename T>
void FillPair(Rng& rng, StatTestImage<T>& a, StatTestImage<T>& b, bool sometimesEmpty) {
  a.FillRandom(rng);
  b.FillRandom(rng);
  a.RandomMask(rng, sometimesEmpty ? (rng.Int(0, 9) == 0 ? 0.0 : 0.7) : 0.7);
}

// d = a - b element by element (c channels) in single precision, under a's mask, once set(u, v)
// has had each pair of elements.
template <class Set>
void DifferenceImage(StatTestImage<float>& a, StatTestImage<float>& b, StatTestImage<float>& d, int c, Set set) {
  const int w = a.width();
  for (int y = 0; y < a.height(); ++y) {
    std::memcpy(d.maskRow(y), a.maskRow(y), size_t(w));
    for (int i = 0; i < w * c; ++i) {
      float& u = a.row(y)[i];
      float& v = b.row(y)[i];
      set(u, v);
      d.row(y)[i] = u - v;
    }
  }
}

inline std::string Where(const std::string& target, int w, int h, bool three, int coi, bool special) {
  return target + (three ? " C3CMR" : " C1MR") + " w " + std::to_string(w) + " h " + std::to_string(h) +
         " coi " + std::to_string(coi) + (special ? " special" : "");
}

// Every width to 70, and with `blocks` the double blocks of 64-lane 8u vectors with their tails.
inline std::vector<int> NormWidths(bool blocks) {
  std::vector<int> widths;
  for (int w = 1; w <= 70; ++w) widths.push_back(w);
  if (blocks)
    for (int w : {127, 128, 129, 191, 257}) widths.push_back(w);
  return widths;
}

// On every target, each width, one channel and three (channel of interest 1 + w % 3), height
// 1 + w % 4: compare(T{}, w, h, three, coi, special, target) for 8u, 16u and 32f, then 32f with
// special values on one row more.
template <class Compare>
void SweepNormLayouts(const std::vector<int>& widths, Compare compare) {
  ForEachTarget([&](const std::string& target) {
    for (int w : widths)
      for (bool three : {false, true}) {
        const int coi = three ? 1 + w % 3 : 1;
        const int h = 1 + w % 4;
        compare(uint8_t{}, w, h, three, coi, false, target);
        compare(uint16_t{}, w, h, three, coi, false, target);
        compare(float{}, w, h, three, coi, false, target);
        compare(float{}, w, h + 1, three, coi, true, target);
      }
  });
}

}  // namespace rymtest
