// Distance mode of the watershed for 32f sources: row passes that offer each pixel its
// neighbours' labels with the path cost (level, then distance along that level), the driver
// that sweeps rows down and up until nothing changes, and the boundary pass.
//
// Distances are formed in 64 bits and saturate at INT32_MAX, so the distance of an
// unlabelled offer plus a step never wraps to a small, winning value.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/align.h"
#include "core/memory.h"
#include "segmentation/watershed/watershed.h"
#include "segmentation/watershed/watershed_boundary.h"

namespace rym {
namespace {

// Grows the seed labels over a float image by repeated relaxation. A path costs the highest level
// met on it, then a distance within that level, and the cheaper path wins. RunWatershedFloat
// carves and seeds the planes, then calls RowPass row by row; RowPass gathers offers from
// neighbours, Choose picks one and Update writes it. State codes record where each pixel's parent
// lies, so a later label change of the parent can be followed. Row flags, shared by neighbouring
// rows, tell the driver which rows to visit again.
enum class FloatFamily { kL1, kInfL2, kFastMarching };

// Together these two are the cost of having no label: a labelled offer wins by a lower level or,
// at an equal level, by a shorter distance.
constexpr float kUnreachedLevel = FLT_MAX;
constexpr int64_t kUnlabelledDistance = INT32_MAX;

inline int32_t SaturateDistance(int64_t d) { return d > INT32_MAX ? INT32_MAX : int32_t(d); }
// Compares bits, not values: 0.0f and -0.0f are different levels, while a NaN matches an identical
// NaN.
inline bool SameLevel(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

struct Offer {
  uint16_t label;
  float level;
  int64_t dist;  // weighted distance
  // Codes 1 to 8 give the direction of the parent, 0 marks a seed and 9 a pixel without a parent.
  uint8_t code;
};

// The rows one pass works on; the direction table addresses a pixel's parent from its own
// plane and marker positions.
struct FloatRow {
  const float* src;
  uint16_t* marker;
  uint8_t* state;
  float* level;
  int32_t* dist;
  const uint16_t* nMarker;  // the neighbour row (null for the row-0 passes)
  const float* nLevel;
  const int32_t* nDist;
  int64_t w;
  int32_t w1, w2;
  // Entries 0 to 9 are offsets in the planes, 10 to 19 the same directions in the marker image,
  // whose row pitch can differ.
  const int32_t* dt;
  // Points at this row's own flag; flag[-1] and flag[1] belong to the rows above and below.
  uint8_t* flag;
};

// Returns the step cost less 1, because Choose adds the last 1 to every candidate. A one-sided
// fast marching step thus costs 256.
template <FloatFamily F>
inline int64_t StepWeight(int code, const FloatRow& r) {
  if constexpr (F == FloatFamily::kL1) {
    return 0;
  } else if constexpr (F == FloatFamily::kFastMarching) {
    return 255;
  } else {
    return (code & 1) ? r.w1 : r.w2;
  }
}

template <FloatFamily F>
inline Offer OfferOf(uint16_t label, float level, int32_t dist, int code, const FloatRow& r) {
  if (!label) return {0, kUnreachedLevel, kUnlabelledDistance, 9};
  return {label, level, int64_t(dist) + StepWeight<F>(code, r), uint8_t(code)};
}

// Relaxes (or, with take, assigns) pixel x from its offers; returns whether it changed.
inline bool Update(const FloatRow& r, int64_t x, const Offer& best, int32_t cand, bool take) {
  float& K = r.level[x];
  int32_t& D = r.dist[x];
  uint16_t& L = r.marker[x];
  const float S = r.src[x];
  // K and D are references into the planes, so the old values must be copied before anything is
  // assigned.
  const float K0 = K;
  const int32_t D0 = D;
  auto assign = [&] {
    L = best.label;
    r.state[x] = best.code;
    // Climbing to a higher source value starts a new level at distance 0; otherwise the pixel lies
    // within the parent's level and the distance goes on. With an L1 offer of level 5 and distance
    // 3, a source of 7 gives (7, 0) and a source of 4 gives (5, 4).
    if (S > best.level) {
      K = S, D = 0;
    } else {
      K = best.level, D = cand;
    }
  };
  // Keeps the chosen parent but takes over its label if that has changed since. It acts on a label
  // difference alone and returns whether there was one. Code 9 has offset 0, so such a pixel
  // compares with itself and stays as it is.
  auto refresh = [&] {
    const int s = r.state[x];
    const uint16_t P = r.marker[x + r.dt[10 + s]];
    if (P == L) return false;
    L = P;
    const float pl = r.level[x + r.dt[s]];
    if (!SameLevel(K, pl)) {
      K = S > pl ? S : pl;
      D = 0;
    } else {
      D = SaturateDistance(int64_t(r.dist[x + r.dt[s]]) + 1);
    }
    return true;
  };
  // The first scan has no earlier path to compare with, so the offer is taken outright and
  // reported as a change, even if it carries no label.
  if (take) {
    assign();
    return true;
  }
  bool changed = false;
  // An unlabelled pixel accepts even an empty offer. With finite sources its level and distance
  // then stay at the unreached values, so the return below reports no change and areas without
  // labels do not keep the sweeps running.
  if (L == 0) {
    assign();
  } else if (K > best.level) {
    // If the level is not the pixel's own source value, the lower offer can reduce it. If it is,
    // the level cannot drop further, and the offer matters only to a pixel at distance 2 or more:
    // (5, 3) with source 5 and an offer of level 2 becomes (5, 0), while (5, 1) keeps its path.
    if (!SameLevel(K, S)) {
      assign();
    } else if (D >= 2) {
      L = best.label, K = S, D = 0, r.state[x] = best.code;
    } else {
      changed = refresh();
    }
  } else if (SameLevel(K, best.level)) {
    // Strictly shorter only: on a tie the present label stays, so two equal paths cannot keep
    // replacing each other.
    if (D > cand) {
      L = best.label, D = cand, r.state[x] = best.code;
    } else {
      changed = refresh();
    }
  } else {
    changed = refresh();
  }
  // A plain != would report an unchanged NaN level as a change on every pass and the driver would
  // not settle.
  return changed || !SameLevel(K, K0) || D != D0;
}

// The best of the offers in their listed order, and its candidate distance.
template <FloatFamily F>
inline void Choose(const Offer* o, int n, Offer* best, int32_t* cand) {
  *best = o[0];
  for (int k = 1; k < n; ++k) {
    if (!o[k].label) continue;
    // Both comparisons are strict, so the earlier offer in the list wins a full tie.
    if (best->level > o[k].level || (SameLevel(best->level, o[k].level) && o[k].dist < best->dist)) *best = o[k];
  }
  // Fast marching hears at most the pixel behind and the vertical one. When both are labelled at
  // one level, their distances combine into a single diagonal front.
  if (F == FloatFamily::kFastMarching && n == 2 && o[1].label && SameLevel(o[0].level, o[1].level)) {
    const int64_t a = o[0].dist < o[1].dist ? o[0].dist : o[1].dist;
    const int64_t b = o[0].dist < o[1].dist ? o[1].dist : o[0].dist;
    // The limit also keeps the square root's argument positive. Two neighbours at distance 0
    // arrive as a = b = 255: t is 436.5, cut to 436, and the candidate is 182 instead of the 256
    // of a single-sided step.
    if (b - a <= 255) {
      const double diff = double(b - a);
      const double t = (double(a) + double(b) + std::sqrt(131072.0 - diff * diff)) * 0.5 + 0.5;
      *cand = SaturateDistance(int64_t(t) - 254);
    } else {
      *cand = SaturateDistance(a + 1);
    }
    return;
  }
  *cand = SaturateDistance(best->dist + 1);
}

// One row pass. A downward pass scans left to right, then right to left; an upward pass the
// other way round. The first pixel of a scan hears only its vertical neighbour; the others
// hear the pixel just visited, its diagonal, the vertical and (inner columns) the diagonal
// ahead. The row-0 passes hear only the pixel just visited.
template <FloatFamily F>
void RowPass(const FloatRow& r, bool up, bool takeFirstScan) {
  constexpr bool kEight = F == FloatFamily::kInfL2;
  const int64_t w = r.w;
  const bool row0 = r.nMarker == nullptr;
  bool change = false;
  for (int scan = 0; scan < 2; ++scan) {
    const bool leftToRight = (scan == 0) != up;
    const int64_t step = leftToRight ? 1 : -1;
    // Codes seen from this scan: behind, diagonal behind, vertical, diagonal ahead.
    const int behind = leftToRight ? 5 : 1;
    // A code names where the parent lies as seen from the pixel: 4 is up-left, 2 up-right, 6
    // down-left and 8 down-right. It must agree with the offsets in dt, or refresh would read the
    // wrong parent.
    const int diagBehind = leftToRight ? (up ? 6 : 4) : (up ? 8 : 2);
    const int vertical = up ? 7 : 3;
    const int diagAhead = leftToRight ? (up ? 8 : 2) : (up ? 6 : 4);
    // The return scan must relax, since assigning again would discard the paths found by the first
    // scan.
    const bool take = scan == 0 && takeFirstScan;
    // The first pixel of a row-0 scan has no neighbour to hear, and Choose needs at least one
    // offer.
    for (int64_t i = row0 ? 1 : 0; i < w; ++i) {
      const int64_t x = leftToRight ? i : w - 1 - i;
      // Seeds keep their label, level and distance throughout.
      if (r.state[x] == 0) continue;
      Offer o[4] = {};
      int n = 0;
      if (i > 0) o[n++] = OfferOf<F>(r.marker[x - step], r.level[x - step], r.dist[x - step], behind, r);
      if (!row0) {
        if (kEight && i > 0)
          o[n++] = OfferOf<F>(r.nMarker[x - step], r.nLevel[x - step], r.nDist[x - step], diagBehind, r);
        o[n++] = OfferOf<F>(r.nMarker[x], r.nLevel[x], r.nDist[x], vertical, r);
        // The first pixel skips this diagonal but gets it in the opposite scan, where it lies
        // behind.
        if (kEight && i > 0 && i < w - 1)
          o[n++] = OfferOf<F>(r.nMarker[x + step], r.nLevel[x + step], r.nDist[x + step], diagAhead, r);
      }
      Offer best;
      int32_t cand;
      Choose<F>(o, n, &best, &cand);
      change |= Update(r, x, best, cand, take);
    }
  }
  if (row0) {
    r.flag[0] = change;
    r.flag[1] |= change;
  } else {
    r.flag[-1] |= change;
    // Assigned, not ORed: the pass replaces any wake-up the row held, so it stays flagged only if
    // it changed itself. The neighbours are ORed so that wake-ups from other rows survive. For the
    // outermost rows the writes land in the two spare flags.
    r.flag[0] = change;
    r.flag[1] |= change;
  }
}

}  // namespace

#define RYM_WATERSHED_FLOAT_ROW_VIEW(W1, W2) \
  FloatRow { src, marker, state, level, dist, nMarker, nLevel, nDist, width, W1, W2, directionTable, rowFlag }

// Only the First form takes offers outright; the rest relax. The return value is constantly 0, and
// changes are reported through rowFlag.
#define RYM_WATERSHED_DEFINE_FLOAT_PASSES(F, R0, ROW, W1, W2)                                                  \
  int32_t WatershedSweepRow0##F##_32f16u_C1IR(R0) {                                                            \
    RowPass<FloatFamily::k##F>(                                                                                \
        FloatRow{src, marker, state, level, dist, nullptr, nullptr, nullptr, width, W1, 0, directionTable, rowFlag}, \
        false, false);                                                                                         \
    return 0;                                                                                                  \
  }                                                                                                            \
  int32_t WatershedSweepFirst##F##_32f16u_C1IR(ROW) {                                                          \
    RowPass<FloatFamily::k##F>(RYM_WATERSHED_FLOAT_ROW_VIEW(W1, W2), false, true);                             \
    return 0;                                                                                                  \
  }                                                                                                            \
  int32_t WatershedSweepFirstBack##F##_32f16u_C1IR(ROW) {                                                      \
    RowPass<FloatFamily::k##F>(RYM_WATERSHED_FLOAT_ROW_VIEW(W1, W2), true, false);                             \
    return 0;                                                                                                  \
  }                                                                                                            \
  int32_t WatershedSweep##F##_32f16u_C1IR(ROW) {                                                               \
    RowPass<FloatFamily::k##F>(RYM_WATERSHED_FLOAT_ROW_VIEW(W1, W2), false, false);                            \
    return 0;                                                                                                  \
  }                                                                                                            \
  int32_t WatershedSweepBack##F##_32f16u_C1IR(ROW) {                                                           \
    RowPass<FloatFamily::k##F>(RYM_WATERSHED_FLOAT_ROW_VIEW(W1, W2), true, false);                             \
    return 0;                                                                                                  \
  }
// L1 and fast marching pass zeros because StepWeight ignores the weights there; InfL2 forwards its
// own w1 and w2 parameters.
RYM_WATERSHED_DEFINE_FLOAT_PASSES(L1, RYM_WATERSHED_FLOAT_ROW0_ARGS, RYM_WATERSHED_FLOAT_ROW_ARGS, 0, 0)
RYM_WATERSHED_DEFINE_FLOAT_PASSES(InfL2, RYM_WATERSHED_FLOAT_ROW0_ARGS_W, RYM_WATERSHED_FLOAT_ROW_ARGS_W, w1, w2)
RYM_WATERSHED_DEFINE_FLOAT_PASSES(FastMarching, RYM_WATERSHED_FLOAT_ROW0_ARGS, RYM_WATERSHED_FLOAT_ROW_ARGS, 0, 0)

int32_t MarkWatershedBoundaries_32f16u_C1IR(uint16_t* pMarker, int32_t markerPitch, const float* pLevel,
                                            int32_t levelStep, const int32_t* pDist, int32_t distStep,
                                            RymSize32 roiSize, uint16_t, int32_t mode) {
  // Plane steps arrive in bytes and are turned into elements, whereas markerPitch is in elements
  // already. The unnamed value argument is ignored: the boundary is written as 65535.
  const int64_t ls = levelStep / 4, ds = distStep / 4;
  MarkBoundaries<uint16_t>(pMarker, markerPitch, roiSize.width, roiSize.height, 65535, mode == 1,
                           [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
                             const float la = pLevel[ay * ls + ax], lb = pLevel[by * ls + bx];
                             return la > lb || (SameLevel(la, lb) && pDist[ay * ds + ax] > pDist[by * ds + bx]);
                           });
  return 0;
}

WatershedFloatPlanes CarveWatershedFloatPlanes(uint8_t* pBuffer, RymSize32 roi) {
  // The 4-byte planes come first, so they stay aligned whatever the size. For 5 x 3, A is 8:
  // distances start at byte 96, states at 192 and the 5 flags at 216, which makes 221 bytes plus
  // up to 63 for the alignment.
  const int64_t h = roi.height, A = RoundUpTo(roi.width, 4);
  uint8_t* base = AlignUp(pBuffer, 64);
  return {reinterpret_cast<float*>(base), reinterpret_cast<int32_t*>(base + 4 * A * h), base + 8 * A * h,
          base + 9 * A * h, A};
}

void RunWatershedFloat(const float* pSrc, int srcStep, uint16_t* pMarker, int markerStep, RymSize32 roi, int norm,
                       int flag, uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height;
  const WatershedFloatPlanes pl = CarveWatershedFloatPlanes(pBuffer, roi);
  const int64_t A = pl.pitch, m = markerStep / 2;
  auto srcRow = [&](int64_t y) {
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(pSrc) + y * int64_t(srcStep));
  };
  for (int64_t y = 0; y < h; ++y) {
    const float* s = srcRow(y);
    const uint16_t* mk = pMarker + y * m;
    for (int64_t x = 0; x < w; ++x) {
      const bool seed = mk[x] != 0;
      // A seed starts at its own source value with distance 0; any nonzero marker counts as a
      // seed.
      pl.level[y * A + x] = seed ? s[x] : kUnreachedLevel;
      pl.state[y * A + x] = seed ? 0 : 9;
    }
  }
  std::memset(pl.dist, 0, size_t(4 * A * h));
  std::memset(pl.flags, 0, size_t(h + 2));
  const int32_t a = int32_t(A), mm = int32_t(m);
  // For a plane pitch of 8, code 2 gives 1 - 8 = -7, the pixel up and to the right. Codes 0 and 9
  // point at the pixel itself.
  const int32_t dt[20] = {0, 1, 1 - a, -a, -a - 1, -1, a - 1, a, a + 1, 0,
                          0, 1, 1 - mm, -mm, -mm - 1, -1, mm - 1, mm, mm + 1, 0};
  // A single column has vertical neighbours only, so the norms need not be told apart there.
  const FloatFamily family = w == 1 || norm == rymNormL1      ? FloatFamily::kL1
                             : norm == rymNormFastMarching ? FloatFamily::kFastMarching
                                                           : FloatFamily::kInfL2;
  // With the 1 added by Choose, L2 steps cost 11 straight and 15 diagonal, and Inf steps cost 1
  // either way.
  const int32_t w1 = norm == rymNormL2 ? 10 : 0, w2 = norm == rymNormL2 ? 14 : 0;
  auto view = [&](int64_t y, int64_t ny) {
    FloatRow r{srcRow(y), pMarker + y * m, pl.state + y * A, pl.level + y * A, pl.dist + y * A,
               nullptr, nullptr, nullptr, w, w1, w2, dt, pl.flags + y + 1};
    // A negative ny leaves the neighbour pointers null, which is how RowPass recognises a row-0
    // pass.
    if (ny >= 0) {
      r.nMarker = pMarker + ny * m;
      r.nLevel = pl.level + ny * A;
      r.nDist = pl.dist + ny * A;
    }
    return r;
  };
  auto pass = [&](int64_t y, int64_t ny, bool up, bool take) {
    const FloatRow r = view(y, ny);
    switch (family) {
      case FloatFamily::kL1: RowPass<FloatFamily::kL1>(r, up, take); break;
      case FloatFamily::kInfL2: RowPass<FloatFamily::kInfL2>(r, up, take); break;
      case FloatFamily::kFastMarching: RowPass<FloatFamily::kFastMarching>(r, up, take); break;
    }
  };
  uint8_t* flag0 = pl.flags + 1;
  // The first downward sweep visits every row and assigns; the upward one after it already
  // relaxes, starting at h - 2 because the last row has none below.
  pass(0, -1, false, true);
  for (int64_t y = 1; y < h; ++y) pass(y, y - 1, false, true);
  for (int64_t y = h - 2; y >= 0; --y) pass(y, y + 1, true, false);
  for (;;) {
    bool change = false;
    if (flag0[0]) {
      pass(0, -1, false, false);
      change = flag0[0];
    }
    // A single row has no vertical sweeps and gets at most this one repeat.
    if (h == 1) break;
    for (int64_t y = 1; y < h; ++y)
      if (flag0[y]) {
        // A row that changes here flags row y + 1, which this same loop reaches next, so a label
        // can travel down the whole image in one sweep.
        pass(y, y - 1, false, false);
        change |= flag0[y] != 0;
      }
    // Either sweep ending without a change in any visited row finishes the loop.
    if (!change) break;
    change = false;
    for (int64_t y = h - 2; y >= 0; --y)
      if (flag0[y]) {
        pass(y, y + 1, true, false);
        change |= flag0[y] != 0;
      }
    if (!change) break;
  }
  // Marking has to wait until the labels have settled, because it overwrites markers that the
  // passes read as offers and parents.
  if (flag & (rymSegmentBorder4 | rymSegmentBorder8)) {
    const int32_t mode = (flag & rymSegmentBorder8) ? 0 : 1;  // Border8 wins here
    MarkWatershedBoundaries_32f16u_C1IR(pMarker, mm, pl.level, int32_t(4 * A), pl.dist, int32_t(4 * A), roi, 65535,
                                        mode);
  }
}

}  // namespace rym
