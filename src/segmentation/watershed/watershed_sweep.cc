// Distance mode of the watershed for 8u sources: raster sweeps of packed int32 path keys
// (level << 23 plus the step cost since that level), the driver that runs them until an
// upward pass changes nothing, and the boundary marking that compares the keys.
//
// Keys are formed in 64 bits and saturate at INT32_MAX: a path through many unreached
// pixels (more than 2^22 of cost above the unreached key) stays the largest key instead of
// wrapping to a small one.
#include <cstring>
#include <initializer_list>

#include "common/align.h"
#include "core/memory.h"
#include "segmentation/watershed/watershed.h"
#include "segmentation/watershed/watershed_boundary.h"

namespace rym {

// Indexed by the difference of a fast marching pair's two candidates, 0 to 63, so the index must
// be bounded by w1 = 63 before the lookup. The correction shrinks as the two drift apart and ends
// at 0, where the result equals the plain one-neighbour step.
const int32_t kFastMarchingCorrection[64] = {19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12,
                                             11, 11, 11, 10, 10, 9,  9,  9,  8,  8,  8,  7,  7,  7,  6,  6,
                                             6,  5,  5,  5,  4,  4,  4,  4,  3,  3,  3,  3,  2,  2,  2,  2,
                                             2,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0};

namespace {

// Lies above the largest level key (255 << 23 = 0x7F800000) and below INT32_MAX. Any candidate
// built from an unreached neighbour is therefore larger than this key and cannot lower an
// unreached pixel.
constexpr int32_t kUnreachedKey = 0x7FC00000;
// Outside the neighbour codes 0 to 8 and nonzero, so it reads as "not a seed". The driver's
// direction table maps it to offset 0, the pixel itself.
constexpr int kUnreachedState = 9;

enum class Family { kL1, kInfL2, kFastMarching };
// kFirst seeds each row and writes keys without a prior value, kFirstBack visits every non-seed
// pixel, and kRepeat visits only flagged rows and pending pixels.
enum class Role { kFirst, kFirstBack, kRepeat };

inline int32_t LevelKey(uint8_t s) { return int32_t(s) << 23; }
// The key a path of key `reach` (already past its step) gives a pixel of source value s.
inline int32_t ReachedKey(int64_t reach, uint8_t s) {
  // A higher source value restarts the cost: a reach of (10 << 23) + 1 into a pixel of value 12
  // gives 12 << 23, while value 7 keeps (10 << 23) + 1.
  const int64_t c = reach > LevelKey(s) ? reach : LevelKey(s);
  return c > INT32_MAX ? INT32_MAX : int32_t(c);
}

// Neighbour codes: 1 right, 2 upper right, 3 above, 4 upper left, 5 left, 6 lower left,
// 7 below, 8 lower right.
constexpr int kDx[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
// The same neighbour seen from an upward pass: above and below swap.
constexpr uint8_t kFlipVertical[9] = {0, 1, 8, 7, 6, 5, 4, 3, 2};

// The order of the codes matters: CandidateOf replaces its choice only on a strictly smaller key,
// so the earliest neighbour wins a tie. With `pair` set, exactly the first two entries are
// combined.
struct NeighbourSet {
  int n = 0;
  bool pair = false;
  uint8_t code[4] = {};
};

// Column classes of a scan.
enum Column { kFirstColumn, kInner, kLastColumn };

// The neighbour set of a position, written for a downward pass and flipped for an upward one.
// InfL2 column 0 also takes its diagonal neighbour in column 1 (last), so that keys reach
// column 0 diagonally as they reach every other column.
template <Family F, Role R>
constexpr NeighbourSet SetOf(int phase, Column col, bool up) {
  NeighbourSet s;
  auto add = [&s](int c) { s.code[s.n++] = uint8_t(c); };
  if (phase == 1) {
    if (col == kFirstColumn) {
      add(3);
      if (F == Family::kInfL2) add(2);
    } else if (F == Family::kInfL2) {
      if (col == kLastColumn) {
        // No upper right here: it would lie beyond the end of the row.
        add(5), add(4), add(3);
      } else if (up && R == Role::kRepeat) {
        add(5), add(2), add(3), add(4);  // flips to left, lower right, below, lower left
      } else {
        add(5), add(4), add(3), add(2);
      }
    } else {
      // Column 0 took the branch above with a single neighbour, so only columns that have a left
      // neighbour form a fast marching pair in this phase.
      add(5), add(3);
      s.pair = F == Family::kFastMarching;
    }
  } else {
    // The right-to-left phase starts at column w - 2, so a right neighbour always exists.
    add(1);
    if (F == Family::kFastMarching) {
      add(3);
      s.pair = true;
    } else if (F == Family::kInfL2) {
      if (R == Role::kFirst) add(3);
      if (col == kFirstColumn) add(2);
    }
  }
  // Only the vertical direction turns: above (3) becomes below (7), while left and right keep
  // their codes. The order, and with it the tie-breaking, is preserved.
  if (up)
    for (int k = 0; k < s.n; ++k) s.code[k] = kFlipVertical[s.code[k]];
  return s;
}

// A view that owns nothing. `ms` counts marker elements, not bytes, and `S` is the shared element
// stride of the state, pending and key planes.
template <typename L>
struct SweepImage {
  const uint8_t* src;
  int64_t srcStep;
  L* marker;
  int64_t ms;
  uint8_t* state;
  uint8_t* pending;  // plane row 0 is the guard above image row 0
  int32_t* key;
  int64_t S;
  int64_t w, h;
  // Each is one less than the real cost of a straight or diagonal step, because CandidateOf adds
  // the missing 1.
  int32_t w1, w2;
};

// A neighbour set resolved to plane and marker offsets.
struct Offers {
  int n;
  bool pair;
  uint8_t code[4];
  int64_t keyOff[4];
  int64_t markerOff[4];
  int32_t weight[4];
};

// Done once per phase and column class before a sweep, so the pixel loop only adds ready offsets.
template <typename L>
Offers Resolve(const NeighbourSet& s, const SweepImage<L>& im) {
  Offers o{};
  o.n = s.n;
  o.pair = s.pair;
  for (int k = 0; k < s.n; ++k) {
    const int c = s.code[k];
    o.code[k] = uint8_t(c);
    // Keys and markers have different strides, so one neighbour needs two offsets.
    o.keyOff[k] = kDy[c] * im.S + kDx[c];
    o.markerOff[k] = kDy[c] * im.ms + kDx[c];
    // Odd codes are the straight neighbours, even ones the diagonals.
    o.weight[k] = (c & 1) ? im.w1 : im.w2;
  }
  return o;
}

struct Candidate {
  int32_t key;
  int k;  // index of the chosen neighbour in its set
};

// The candidate key of pixel i (key plane index) of source value s.
inline Candidate CandidateOf(const Offers& o, const int32_t* key, int64_t i, uint8_t s, int32_t w1) {
  int64_t best;
  int chosen = 0;
  if (o.pair) {
    const int64_t a = int64_t(key[i + o.keyOff[0]]) + w1, b = int64_t(key[i + o.keyOff[1]]) + w1;
    int64_t hi = b;
    best = a;
    // The smaller neighbour supplies the label and the parent code even when both shape the key.
    if (b < a) best = b, hi = a, chosen = 1;
    const int64_t d = hi - best;
    // Two equal keys of 100 give 163 each, d = 0 and 163 - 19 = 144, then 145 after the final 1.
    // An unreached partner usually makes d too large, leaving the plain step from the other one.
    if (d <= w1) best -= kFastMarchingCorrection[d];
  } else {
    best = int64_t(key[i + o.keyOff[0]]) + o.weight[0];
    for (int k = 1; k < o.n; ++k) {
      const int64_t v = int64_t(key[i + o.keyOff[k]]) + o.weight[k];
      if (v < best) best = v, chosen = k;
    }
  }
  // The added 1 keeps a candidate above the key of its chosen neighbour until saturation, even
  // where the weight is 0.
  return {ReachedKey(best + 1, s), chosen};
}

// A row's seeds take their level key and state 0; every other pixel the unreached key.
template <typename L>
void SeedRow(const uint8_t* src, const L* marker, int32_t* key, uint8_t* state, int64_t w) {
  for (int64_t x = 0; x < w; ++x) {
    if (marker[x] != 0) {
      key[x] = LevelKey(src[x]);
      state[x] = 0;
    } else {
      // The state is left alone, so the caller must have filled the plane with a nonzero value
      // beforehand; later loops recognise seeds by state 0.
      key[x] = kUnreachedKey;
    }
  }
}

// Works in place on rows rowFrom to rowTo, both included. Each row is scanned left to right and
// then right to left, so a key lowered at one pixel is already seen by the next.
template <Family F, Role R, typename L>
void RunSweep(const SweepImage<L>& im, int32_t rowFrom, int32_t rowTo, int32_t direction, uint8_t* rowFlags,
              const int32_t* directionTable, int32_t* counter) {
  // With two image rows each sweep covers a single row (1 to 1, then 0 to 0), and the row numbers
  // cannot tell the direction; `direction` decides then.
  const bool up = rowFrom != rowTo ? rowFrom > rowTo : direction < 0;
  const int64_t step = up ? -1 : 1;
  const int64_t w = im.w, S = im.S;
  Offers sets[2][3];
  for (int phase = 1; phase <= 2; ++phase)
    for (Column col : {kFirstColumn, kInner, kLastColumn}) sets[phase - 1][col] = Resolve(SetOf<F, R>(phase, col, up), im);
  auto columnOf = [w](int64_t x) { return x == 0 ? kFirstColumn : x == w - 1 ? kLastColumn : kInner; };
  constexpr bool kEight = F == Family::kInfL2;
  bool changedRow = false;
  for (int64_t y = rowFrom;; y += step) {
    uint8_t* state = im.state + y * S;
    int32_t* key = im.key + y * S;
    L* marker = im.marker + y * im.ms;
    const uint8_t* src = im.src + y * im.srcStep;
    const int64_t base = y * S;
    if constexpr (R == Role::kFirst) {
      // Keys are seeded only as the sweep arrives, so rows further down still hold whatever the
      // buffer contained. This role must run downward, where its sets read nothing below the
      // current row.
      SeedRow(src, marker, key, state, w);
      for (int phase = 1; phase <= 2; ++phase) {
        for (int64_t x = phase == 1 ? 0 : w - 2; phase == 1 ? x < w : x >= 0; x += phase == 1 ? 1 : -1) {
          if (state[x] == 0) continue;
          const Offers& o = sets[phase - 1][columnOf(x)];
          const Candidate c = CandidateOf(o, im.key, base + x, src[x], im.w1);
          // Phase 1 accepts any candidate, even one above the unreached key, so that every
          // non-seed pixel gets a valid parent code. Phase 2 then only improves on it.
          if (phase == 1 || c.key < key[x]) {
            marker[x] = marker[x + o.markerOff[c.k]];
            key[x] = c.key;
            state[x] = o.code[c.k];
          }
        }
      }
    } else {
      if (R == Role::kRepeat && rowFlags[y] == 0) {
        // `continue` would skip the end test at the bottom of the loop, so a skipped last row has
        // to leave here.
        if (y == rowTo) break;
        continue;
      }
      // For kFirstBack in the other two families the flag stays set once a row has changed, so the
      // rows after it flag their neighbours too. That costs extra row visits only, as kRepeat
      // still serves just pending pixels.
      if (R == Role::kRepeat || F == Family::kInfL2) changedRow = false;
      uint8_t* pend = im.pending + (y + 1) * S;
      for (int phase = 1; phase <= 2; ++phase) {
        for (int64_t x = phase == 1 ? 0 : w - 2; phase == 1 ? x < w : x >= 0; x += phase == 1 ? 1 : -1) {
          // A pending seed passes through unchanged: no candidate is below its own level key, and
          // state 0 points back at the pixel itself.
          if (R == Role::kFirstBack ? state[x] == 0 : pend[x] == 0) continue;
          const Offers& o = sets[phase - 1][columnOf(x)];
          const Candidate c = CandidateOf(o, im.key, base + x, src[x], im.w1);
          bool changed = false;
          if (c.key < key[x]) {
            marker[x] = marker[x + o.markerOff[c.k]];
            key[x] = c.key;
            state[x] = o.code[c.k];
            changed = true;
          } else {
            // The key stands, but the parent may have been relabelled since. Following the stored
            // code carries the new label down the path.
            const L parent = marker[x + directionTable[state[x]]];
            if (parent != marker[x]) {
              marker[x] = parent;
              changed = true;
            }
          }
          if (changed) {
            // Needs no row test: the first and last image rows write into the guard rows of the
            // pending plane.
            pend[x - S] = pend[x + S] = 1;
            // The column tests are needed because the stride can equal the width, and x - 1 or x +
            // 1 would then land in another row.
            if (x > 0) {
              pend[x - 1] = 1;
              if (kEight) pend[x - 1 - S] = pend[x - 1 + S] = 1;
            }
            if (x + 1 < w) {
              pend[x + 1] = 1;
              if (kEight) pend[x + 1 - S] = pend[x + 1 + S] = 1;
            }
            changedRow = true;
          }
          // Cleared whether or not the pixel changed. A neighbour that changes later sets it
          // again, so phase 2 can serve the pixel a second time.
          pend[x] = 0;
        }
      }
      rowFlags[y] = 0;
      if (changedRow) {
        // For the first and last rows these indices are -1 and h, so `rowFlags` must point one
        // entry into an array of h + 2.
        rowFlags[y - 1] = 1;
        rowFlags[y + 1] = 1;
        counter[0] += 1;
      }
    }
    if (y == rowTo) break;
  }
}

}  // namespace

#define RYM_WATERSHED_FAMILY_L1 Family::kL1
#define RYM_WATERSHED_FAMILY_InfL2 Family::kInfL2
#define RYM_WATERSHED_FAMILY_FastMarching Family::kFastMarching

// Picks up the parameters of the enclosing function by name, so it works only inside functions
// declared with the sweep argument macros.
#define RYM_WATERSHED_SWEEP_IMAGE(L, PENDING)                                                                \
  const SweepImage<L> im{pSrc, srcStep, pMarker, markerStep, statePlane, PENDING, keyPlane, S, roiSize.width,    \
                         roiSize.height, w1, w2}
// Each strip adds to its own slot of the counter array; the driver here passes strip 0.
#define RYM_WATERSHED_DEFINE_REPEATING(NAME, F, ROLE, L)                                                      \
  void NAME(RYM_WATERSHED_SWEEP_ARGS(L)) {                                                                      \
    RYM_WATERSHED_SWEEP_IMAGE(L, pendingPlane);                                                                  \
    RunSweep<RYM_WATERSHED_FAMILY_##F, ROLE, L>(im, rowFrom, rowTo, direction, rowFlags, directionTable,        \
                                                changeCounter + strip);                                          \
  }
// The first sweep passes null for the pending plane, row flags, direction table and counter, which
// the kFirst branch never touches. The fixed direction 1 keeps a one-row sweep downward.
#define RYM_WATERSHED_DEFINE_SWEEPS(F, M, L)                                                                 \
  void WatershedSweepFirst##F##_##M##_C1IR(RYM_WATERSHED_SWEEP_ARGS_FIRST(L)) {                              \
    RYM_WATERSHED_SWEEP_IMAGE(L, nullptr);                                                                      \
    (void)strip;                                                                                               \
    RunSweep<RYM_WATERSHED_FAMILY_##F, Role::kFirst, L>(im, rowFrom, rowTo, 1, nullptr, nullptr, nullptr);     \
  }                                                                                                            \
  RYM_WATERSHED_DEFINE_REPEATING(WatershedSweepFirstBack##F##_##M##_C1IR, F, Role::kFirstBack, L)              \
  RYM_WATERSHED_DEFINE_REPEATING(WatershedSweep##F##_##M##_C1IR, F, Role::kRepeat, L)
RYM_WATERSHED_SWEEP_FORMS(RYM_WATERSHED_DEFINE_SWEEPS)

namespace {

// Both steps arrive in bytes and are turned into element strides. The callback tells whether the
// first position has the strictly larger key, so equal keys answer false.
template <typename L>
int32_t MarkByKeys(L* pMarker, int32_t markerStep, const int32_t* pKey, int32_t keyStep, RymSize32 roi, L value,
                   int32_t mode) {
  const int64_t ks = keyStep / 4;
  MarkBoundaries<L>(pMarker, markerStep / int32_t(sizeof(L)), roi.width, roi.height, value, mode == 1,
                    [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
                      return pKey[ay * ks + ax] > pKey[by * ks + bx];
                    });
  return 0;
}

}  // namespace

int32_t MarkWatershedBoundaries_16u_C1IR(uint16_t* pMarker, int32_t markerStep, const int32_t* pKey,
                                         int32_t keyStep, RymSize32 roiSize, uint16_t value, int32_t mode) {
  return MarkByKeys(pMarker, markerStep, pKey, keyStep, roiSize, value, mode);
}
int32_t MarkWatershedBoundaries_8u_C1IR(uint8_t* pMarker, int32_t markerStep, const int32_t* pKey,
                                        int32_t keyStep, RymSize32 roiSize, uint8_t value, int32_t mode) {
  return MarkByKeys(pMarker, markerStep, pKey, keyStep, roiSize, value, mode);
}

// Keys take 4hS bytes, states hS, pending marks (h + 2)S, and the row flags follow. For 100 x 50
// pixels S is 128 and the planes start at 0, 25600, 32000 and 38656 from the aligned base. As S is
// a multiple of 32, each start stays 32-byte aligned.
WatershedPlanes CarveWatershedPlanes(uint8_t* pBuffer, RymSize32 roi) {
  const int64_t h = roi.height, S = RoundUpTo(roi.width, 32);
  uint8_t* base = AlignUp(pBuffer, 32);
  return {reinterpret_cast<int32_t*>(base), base + 4 * h * S, base + 5 * h * S, base + 6 * h * S + 2 * S, S};
}

namespace {

template <typename L>
struct SweepKernels {
  void (*first)(RYM_WATERSHED_SWEEP_ARGS_FIRST(L));
  void (*firstBack)(RYM_WATERSHED_SWEEP_ARGS(L));
  void (*repeat)(RYM_WATERSHED_SWEEP_ARGS(L));
};

#define RYM_WATERSHED_KERNEL_ROW(F, M)                                                                \
  { WatershedSweepFirst##F##_##M##_C1IR, WatershedSweepFirstBack##F##_##M##_C1IR,                   \
    WatershedSweep##F##_##M##_C1IR }

// Kernels by norm code: InfL2 serves rymNormInf and rymNormL2.
#define RYM_WATERSHED_KERNEL_TABLE(M)                                                                   \
  {RYM_WATERSHED_KERNEL_ROW(InfL2, M), RYM_WATERSHED_KERNEL_ROW(L1, M), RYM_WATERSHED_KERNEL_ROW(InfL2, M), \
   RYM_WATERSHED_KERNEL_ROW(FastMarching, M)}
constexpr SweepKernels<uint16_t> kKernels16u[4] = RYM_WATERSHED_KERNEL_TABLE(8u16u);
constexpr SweepKernels<uint8_t> kKernels8u[4] = RYM_WATERSHED_KERNEL_TABLE(8u);

// `norm` indexes the table unchecked and must be 0 to 3. The choice has to be made at compile
// time, since the two tables have different types.
template <typename L>
SweepKernels<L> KernelsOf(int norm) {
  if constexpr (sizeof(L) == 2) {
    return kKernels16u[norm];
  } else {
    return kKernels8u[norm];
  }
}

}  // namespace

// The planes are carved from pBuffer and prepared here, and pMarker is both seed input and label
// output.
template <typename L>
void RunWatershedDistance(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RymSize32 roi, int norm,
                          int flag, uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height;
  const WatershedPlanes pl = CarveWatershedPlanes(pBuffer, roi);
  const int64_t S = pl.stride;
  // Must precede any seeding, because SeedRow writes the state of seeds only.
  Set_8u_Kernel(kUnreachedState, pl.state, h * S);
  Set_8u_Kernel(1, pl.flags, h + 2);
  Zero_8u_Kernel(pl.pending, (h + 2) * S);
  const int32_t ms = int32_t(markerStep / int(sizeof(L)));
  // Marker offsets by state code, in elements. They must agree with kDx and kDy; codes 0 and 9 map
  // to the pixel itself.
  const int32_t directionTable[10] = {0, 1, 1 - ms, -ms, -ms - 1, -1, ms - 1, ms, ms + 1, 0};
  // A single column has no column 1 for the InfL2 diagonal of column 0 to read. This comes before
  // the weights and kernels are chosen, so both follow the L1 form.
  if (w == 1) norm = rymNormL1;
  // With the 1 added per step, a straight step costs 11 for L2, 64 for fast marching and 1
  // otherwise; an L2 diagonal costs 15.
  const int32_t w1 = norm == rymNormL2 ? 10 : norm == rymNormFastMarching ? 63 : 0;
  const int32_t w2 = norm == rymNormL2 ? 14 : 0;
  const SweepKernels<L> kernels = KernelsOf<L>(norm);

  // Row 0: seeds, then left to right unconditionally, then right to left where lower.
  int32_t* key = pl.key;
  uint8_t* state = pl.state;
  // Row 0 is handled apart because the downward sweeps read the row above the current one.
  SeedRow(pSrc, pMarker, key, state, w);
  for (int64_t x = 1; x < w; ++x) {
    if (state[x] == 0) continue;
    pMarker[x] = pMarker[x - 1];
    key[x] = ReachedKey(int64_t(key[x - 1]) + w1 + 1, pSrc[x]);
    state[x] = 5;
  }
  for (int64_t x = w - 2; x >= 0; --x) {
    if (state[x] == 0) continue;
    const int32_t c = ReachedKey(int64_t(key[x + 1]) + w1 + 1, pSrc[x]);
    if (c < key[x]) {
      pMarker[x] = pMarker[x + 1];
      key[x] = c;
      state[x] = 1;
    }
  }
  if (h > 1) {
    const int32_t H = int32_t(h);
    // Shifted by one so that the sweeps can flag rows -1 and h.
    uint8_t* flags0 = pl.flags + 1;
    kernels.first(0, pSrc, srcStep, pMarker, ms, pl.state, pl.key, int32_t(S), roi, 1, H - 1, w1, w2);
    int32_t counter = 1;
    kernels.firstBack(0, pSrc, srcStep, pMarker, ms, pl.state, pl.pending, pl.key, int32_t(S), roi, H - 2, 0, w1,
                      w2, flags0, directionTable, &counter, -1);
    do {
      kernels.repeat(0, pSrc, srcStep, pMarker, ms, pl.state, pl.pending, pl.key, int32_t(S), roi, 1, H - 1, w1, w2,
                     flags0, directionTable, &counter, 1);
      // Reset between the two passes, so the loop condition sees the upward pass alone; rows
      // changed by the downward pass were flagged for it already.
      counter = 0;
      kernels.repeat(0, pSrc, srcStep, pMarker, ms, pl.state, pl.pending, pl.key, int32_t(S), roi, H - 2, 0, w1,
                     w2, flags0, directionTable, &counter, -1);
    } while (counter != 0);
  }
  // Border4 wins over Border8 here.
  if (flag & (rymSegmentBorder4 | rymSegmentBorder8)) {
    // Marking comes last because it compares the final keys.
    const int32_t mode = (flag & rymSegmentBorder4) ? 1 : 0;
    if constexpr (sizeof(L) == 1) {
      MarkWatershedBoundaries_8u_C1IR(pMarker, markerStep, pl.key, int32_t(4 * S), roi, 255, mode);
    } else {
      MarkWatershedBoundaries_16u_C1IR(pMarker, markerStep, pl.key, int32_t(4 * S), roi, 65535, mode);
    }
  }
}

// The template body is visible only in this source file, so both label types are instantiated here
// for callers elsewhere to link against.
template void RunWatershedDistance<uint8_t>(const uint8_t*, int, uint8_t*, int, RymSize32, int, int, uint8_t*);
template void RunWatershedDistance<uint16_t>(const uint8_t*, int, uint16_t*, int, RymSize32, int, int, uint8_t*);

}  // namespace rym
