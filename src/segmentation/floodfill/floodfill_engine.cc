// Engines of the seed fills: the scan-line frame of the value and fixed-range fills with
// their matching rules, and the frame of the floating-range fills over the visited map.
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/memory.h"
#include "segmentation/floodfill/floodfill.h"
#include "segmentation/floodfill/floodfill_kernels.h"
#include "segmentation/floodfill/floodfill_stack.h"

namespace rym {
namespace {

// Runs at least this long go through the vector scans; shorter ones are tested in line.
constexpr int64_t kVectorSpan = 16;

// The outer & 7 turns the padding of an aligned address from 8 into 0. An address ending in 3 gets
// 5 bytes, one ending in 0 gets none.
uint8_t* AlignUp8(uint8_t* p) { return p + ((8 - (reinterpret_cast<uintptr_t>(p) & 7)) & 7); }

template <typename T>
T* RowOf(const FillCall<T>& c, int64_t y) {
  // The step counts bytes, so the offset is added to a byte pointer; added to a T pointer it would
  // be scaled by the element size.
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(c.image) + y * c.step);
}

template <typename T, int C>
void FillPixels(T* row, int64_t l, int64_t r, const T* v) {
  // l and r are pixel columns, both included, so l = r writes one pixel. With three channels,
  // pixel i starts at element 3 * i.
  if constexpr (C == 1) {
    if constexpr (sizeof(T) == 1) {
      std::memset(row + l, v[0], size_t(r - l + 1));
    } else {
      const T x = v[0];
      for (int64_t i = l; i <= r; ++i) row[i] = x;
    }
  } else {
    const T a = v[0], b = v[1], c = v[2];
    for (int64_t i = l; i <= r; ++i) {
      row[3 * i] = a;
      row[3 * i + 1] = b;
      row[3 * i + 2] = c;
    }
  }
}

// ---- Matching rules of the value and fixed-range fills ----
// Match(p): pixel p (C elements) matches. Prefix(row, x, n): matching pixels in a row from
// column x, at most n. First(row, x, n): offset of the first matching pixel in columns
// x..x + n - 1, n when none.

template <typename T, int C>
struct ValueRule {
  // A copy, not a pointer into the image, because the fill overwrites the seed pixel before the
  // other rows are compared.
  T seed[C];
  RunScans<T> scans;
  bool Match(const T* p) const {
    // Every channel must be equal. For floats this means that a NaN pixel never matches here, and
    // that 0.0 and -0.0 match each other.
    for (int c = 0; c < C; ++c)
      if (!(p[c] == seed[c])) return false;
    return true;
  }
  int64_t Prefix(const T* row, int64_t x, int64_t n) const {
    // Three-channel rows are tested pixel by pixel at any length, since the vector scans take a
    // single value. One-channel rows use them from 16 pixels on.
    if constexpr (C == 1) {
      if (n >= kVectorSpan) return int64_t(scans.equalPrefix(row + x, size_t(n), seed[0]));
    }
    int64_t i = 0;
    while (i < n && Match(row + (x + i) * C)) ++i;
    return i;
  }
  int64_t First(const T* row, int64_t x, int64_t n) const {
    if constexpr (C == 1) {
      if (n >= kVectorSpan) return int64_t(scans.firstEqual(row + x, size_t(n), seed[0]));
    }
    int64_t i = 0;
    while (i < n && !Match(row + (x + i) * C)) ++i;
    // Gives n when the loop runs out, which puts the caller's column just past the end of its
    // scan.
    return i;
  }
};

template <typename T, int C>
struct RangeRule {
  // Both bounds are inclusive and are fixed from the seed pixel before the fill starts, so they do
  // not drift as the region grows.
  T lo[C], hi[C];
  RunScans<T> scans;
  bool Match(const T* p) const {
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // rejected.
    for (int c = 0; c < C; ++c)
      if (!(lo[c] <= p[c] && p[c] <= hi[c])) return false;
    return true;
  }
  int64_t Prefix(const T* row, int64_t x, int64_t n) const {
    if constexpr (C == 1) {
      if (n >= kVectorSpan) return int64_t(scans.rangePrefix(row + x, size_t(n), lo[0], hi[0]));
    }
    int64_t i = 0;
    while (i < n && Match(row + (x + i) * C)) ++i;
    return i;
  }
  int64_t First(const T* row, int64_t x, int64_t n) const {
    if constexpr (C == 1) {
      if (n >= kVectorSpan) return int64_t(scans.firstInRange(row + x, size_t(n), lo[0], hi[0]));
    }
    int64_t i = 0;
    while (i < n && !Match(row + (x + i) * C)) ++i;
    return i;
  }
};

// The scan-line procedure of the value and fixed-range fills. A filled pixel never matches
// again (the new value lies outside what matches), so runs are measured first and written
// whole.
template <typename T, int C, bool k8, class Rule>
class ScanLineFill {
 public:
  // The call and the rule are kept by reference, so both must outlive this object.
  ScanLineFill(const FillCall<T>& call, const Rule& rule)
      : call_(call), rule_(rule), w_(call.roi.width), h_(call.roi.height),
        stack_(call.stack, call.roi.width, call.roi.height) {}

  // Fills the run through the seed, then pops runs until the stack is empty, searching the rows on
  // both sides of each. The seed row is read without a call to Ensure, so a caller that passes a
  // prep must have that row ready.
  void Run(FillRegion* out) {
    const int64_t sx = call_.seed.x, sy = call_.seed.y;
    T* row = RowOf(call_, sy);
    // Both extents are measured before anything is written, because FillPixels destroys the values
    // that Match compares.
    const int64_t l = sx - LeftExtent(row, sx);
    const int64_t r = sx + RightExtent(row, sx);
    FillPixels<T, C>(row, l, r, call_.newVal);
    area_ = r - l + 1;
    Filled(sy, r - l + 1);
    FillRegion reg;
    reg.minX = int32_t(l);
    reg.maxX = int32_t(r);
    reg.minY = reg.maxY = int32_t(sy);
    // An image of one row is finished here, which also means that the scans below can rely on a
    // second row.
    if (h_ > 1) {
      // The seed run has no parent, so it gets the empty range r + 1..r, and the two parent-side
      // scans then cover the whole width. The direction keeps the parent row y + d inside the
      // image: on the last row it is -1, making that row h - 2.
      stack_.Push(FloodFillSegment{int32_t(sy), int32_t(l), int32_t(r), int32_t(r + 1), int32_t(r),
                                   sy == h_ - 1 ? -1 : 1});
      FloodFillSegment s;
      while (stack_.Pop(&s)) {
        // The box grows when runs are popped, whereas the area is added when they are filled.
        if (s.xLeft < reg.minX) reg.minX = s.xLeft;
        if (s.xRight > reg.maxX) reg.maxX = s.xRight;
        if (s.y < reg.minY) reg.minY = s.y;
        if (s.y > reg.maxY) reg.maxY = s.y;
        const int64_t xl = s.xLeft, xr = s.xRight, d = s.direction;
        const int64_t ahead = s.y - d, parent = s.y + d;
        // With 8-connectivity a run also touches the diagonal pixels, so the scan is one column
        // wider on each side, clamped to the image. For w = 10, the run 4..9 scans columns 3..9.
        const int64_t lo = k8 ? (xl > 0 ? xl - 1 : 0) : xl;
        const int64_t hi = k8 ? (xr + 1 < w_ ? xr + 1 : w_ - 1) : xr;
        // Only the row ahead can lie outside the image. The parent row is the one the run was
        // found from, or for the seed run a row known to exist.
        if (ahead >= 0 && ahead < h_) ScanRow(ahead, lo, hi, s, int32_t(d));
        // The parent's own columns are already filled, so only the parts that stick out on either
        // side are scanned. A run 2..9 with parent 4..6 scans 2..3 and 7..9 when 4-connected. The
        // direction is reversed because runs found there lead away the other way.
        ScanRow(parent, lo, int64_t(s.parentLeft) - 1, s, int32_t(-d));
        ScanRow(parent, int64_t(s.parentRight) + 1, hi, s, int32_t(-d));
      }
    }
    reg.area = area_;
    *out = reg;
  }

 private:
  void Filled(int64_t y, int64_t n) {
    // Keeps the per-row count of matching pixels in step with the writes, so it must be called
    // once for each filled run.
    if (call_.prep && call_.prep->pending) call_.prep->pending[y] -= int32_t(n);
  }

  // Matching pixels right next to column x, to the left / to the right.
  int64_t LeftExtent(const T* row, int64_t x) const {
    // Stops at column 0 before reading to the left of the row.
    int64_t k = 0;
    while (x - k > 0 && rule_.Match(row + (x - k - 1) * C)) ++k;
    return k;
  }
  int64_t RightExtent(const T* row, int64_t x) const {
    const int64_t n = w_ - 1 - x;
    if (n <= 0) return 0;
    return rule_.Prefix(row, x + 1, n);
  }

  // Scans columns c0..c1 of row y; every run found is filled and pushed.
  void ScanRow(int64_t y, int64_t c0, int64_t c1, const FloodFillSegment& from, int32_t dir) {
    // The range is empty when the parent reaches past this run on that side. Leaving before Ensure
    // avoids preparing a row that will not be read.
    if (c0 > c1) return;
    if (call_.prep) call_.prep->Ensure(y);
    T* row = RowOf(call_, y);
    int64_t x = c0 + rule_.First(row, c0, c1 - c0 + 1);
    while (x <= c1) {
      // Only a run found at c0 itself can begin further left. Any later one follows a column
      // already known not to match. With matches in 3..7 and c0 = 5, the run starts at 3.
      const int64_t l = x == c0 ? x - LeftExtent(row, x) : x;
      // The run may extend beyond c1; it is filled whole, and the extra columns are searched from
      // when its record is popped.
      const int64_t r = x + RightExtent(row, x);
      FillPixels<T, C>(row, l, r, call_.newVal);
      area_ += r - l + 1;
      Filled(y, r - l + 1);
      stack_.Push(FloodFillSegment{int32_t(y), int32_t(l), int32_t(r), from.xLeft, from.xRight, dir});
      // Column r + 1 is either past the row or has just failed to match, so the search resumes at
      // r + 2. The check that follows keeps First from getting a count of zero or less.
      x = r + 2;
      if (x > c1) break;
      x += rule_.First(row, x, c1 - x + 1);
    }
  }

  const FillCall<T>& call_;
  const Rule& rule_;
  int64_t w_, h_;
  ValueFillStack stack_;
  int64_t area_ = 0;
};

// ---- Floating-range fills ----

template <typename T>
struct GradChannel {
  T minDelta, maxDelta;
  uint32_t sum;  // integer forms: minDelta + maxDelta
  float h, r;    // 32f: (minDelta - maxDelta) x 0.5, (minDelta + maxDelta) x 0.5
};

// n against c: c - minDelta <= n <= c + maxDelta (32f: |(n + h) - c| <= r).
template <typename T>
inline bool GradPass(T n, T c, const GradChannel<T>& g) {
  if constexpr (std::is_same_v<T, float>) {
    // The shift by h centres the range, so one absolute value tests both ends. With minDelta 2,
    // maxDelta 6 and c = 10, h is -2 and r is 4, and both 8 and 16 give exactly 4 and pass. A NaN
    // fails.
    return std::fabs((n + g.h) - c) <= g.r;
  } else {
    // One unsigned comparison covers both ends, as a value below the range wraps to a huge number.
    // With minDelta 2, maxDelta 6 and c = 10, n = 16 gives 8 <= 8 and passes, while n = 7 gives
    // -1, which wraps and fails.
    return uint32_t(int32_t(n) + int32_t(g.minDelta) - int32_t(c)) <= g.sum;
  }
}
// The seed row's rule: refused only when the test fails as an ordered comparison.
template <typename T>
inline bool GradSeedPass(T n, T c, const GradChannel<T>& g) {
  if constexpr (std::is_same_v<T, float>) {
    // Differs from GradPass only for NaN: the comparison is false, so the pixel is accepted.
    // Merging the two would change how far a seed row spreads.
    return !(std::fabs((n + g.h) - c) > g.r);
  } else {
    return GradPass(n, c, g);
  }
}

// Floating-range fill, in which the map and not the pixel value tells what has been visited.
// Pixels are marked when found but get the new value only once their run is popped, because
// neighbours must be compared with the original values.
template <typename T, int C, bool k8>
class GradFill {
 public:
  explicit GradFill(const FillCall<T>& call)
      : call_(call), w_(call.roi.width), h_(call.roi.height), stack_(call.stack, call.roi.width, call.roi.height) {
    for (int c = 0; c < C; ++c) {
      GradChannel<T>& g = ch_[c];
      g.minDelta = call.minDelta[c];
      g.maxDelta = call.maxDelta[c];
      g.sum = 0;
      g.h = g.r = 0;
      if constexpr (std::is_same_v<T, float>) {
        g.h = (g.minDelta - g.maxDelta) * 0.5f;
        g.r = (g.minDelta + g.maxDelta) * 0.5f;
      } else {
        g.sum = uint32_t(g.minDelta) + uint32_t(g.maxDelta);
      }
    }
    // The kernels exist for one-channel 8u and 16u only; in the other forms the three pointers
    // stay null and no branch calls them.
    if constexpr (C == 1 && !std::is_same_v<T, float>) {
      if constexpr (k8) {
        grow8_ = ChooseGradGrow8<T>();
      } else {
        grow_ = ChooseGradGrow<T>();
      }
      first_ = ChooseGradFirstJoin<T, k8>();
    }
  }

  void Run(FillRegion* out) {
    // Must come before the first mark, since the work buffer arrives with arbitrary contents.
    InitMap();
    const int64_t sx = call_.seed.x, sy = call_.seed.y;
    const T* row = RowOf(call_, sy);
    uint8_t* m = stack_.MapRow(sy);
    m[sx] = 1;
    // Each pixel is compared with its neighbour nearer the seed, not with the seed, so values may
    // drift along the run. No column test is needed because the border bytes of the map, which are
    // 1, end both loops.
    int64_t e = sx;
    while (m[e + 1] == 0 && Pass<true>(row + (e + 1) * C, row + e * C)) m[++e] = 1;
    int64_t l = sx;
    while (m[l - 1] == 0 && Pass<true>(row + (l - 1) * C, row + l * C)) m[--l] = 1;
    FillRegion reg;
    reg.minX = int32_t(l);
    reg.maxX = int32_t(e);
    reg.minY = reg.maxY = int32_t(sy);
    if (k8) {
      // Again an empty parent range, set so that the first parent-side scan covers everything and
      // the second nothing. For w = 10 and a run 2..5, the scans are 1..6 and 8..6; the cap at w
      // keeps the first from passing column w - 1.
      stack_.Push(FloodFillSegment{int32_t(sy), int32_t(l), int32_t(e), int32_t(e + 2 < w_ ? e + 2 : w_),
                                   int32_t(e + 2), 1},
                  k8);
    } else {
      stack_.Push(FloodFillSegment{int32_t(sy), int32_t(l), int32_t(e), int32_t(e + 1), int32_t(e), 1}, k8);
    }
    int64_t area = 0;
    FloodFillSegment s;
    while (stack_.Pop(&s)) {
      if (s.xLeft < reg.minX) reg.minX = s.xLeft;
      if (s.xRight > reg.maxX) reg.maxX = s.xRight;
      if (s.y < reg.minY) reg.minY = s.y;
      if (s.y > reg.maxY) reg.maxY = s.y;
      const int64_t xl = s.xLeft, xr = s.xRight, d = s.direction;
      // Not clamped: columns -1 and w are border bytes of the map, which ScanRow skips as visited.
      const int64_t lo = k8 ? xl - 1 : xl, hi = k8 ? xr + 1 : xr;
      ScanRow(s.y - d, lo, hi, s, int32_t(d));
      ScanRow(s.y + d, lo, int64_t(s.parentLeft) - 1, s, int32_t(-d));
      ScanRow(s.y + d, int64_t(s.parentRight) + 1, hi, s, int32_t(-d));
      // Has to follow the three scans, which compare candidates with this run's original pixels.
      FillPixels<T, C>(RowOf(call_, s.y), xl, xr, call_.newVal);
      area += xr - xl + 1;
    }
    reg.area = area;
    *out = reg;
  }

 private:
  template <bool kSeedRow>
  bool Pass(const T* n, const T* c) const {
    for (int k = 0; k < C; ++k) {
      const bool ok = kSeedRow ? GradSeedPass(n[k], c[k], ch_[k]) : GradPass(n[k], c[k], ch_[k]);
      if (!ok) return false;
    }
    return true;
  }

  // Border bytes 1, interior 0: the interior rows are cleared in one pass, then their edges set.
  void InitMap() {
    const int64_t mw = w_ + 2;
    uint8_t* map = call_.stack.map;
    // The map has a border one byte wide. For a 4 x 3 image it is 6 bytes wide and 5 rows high: 6
    // ones, 18 cleared bytes whose row ends are then set to 1, and 6 ones from offset 24.
    Set_8u_Kernel(1, map, mw);
    Zero_8u_Kernel(map + mw, mw * h_);
    for (int64_t y = 1; y <= h_; ++y) {
      map[y * mw] = 1;
      map[y * mw + mw - 1] = 1;
    }
    Set_8u_Kernel(1, map + (h_ + 1) * mw, mw);
  }

  // Candidate q at column x joins from the popped run (row p, columns xl..xr).
  bool JoinsFromPopped(const T* q, const T* p, int64_t x, int64_t xl, int64_t xr) const {
    if constexpr (k8) {
      // Tries the up to three touching pixels of the popped row, but only those within the run,
      // since others there may not belong to the region or may already hold the new value.
      for (int64_t k = x - 1; k <= x + 1; ++k)
        if (k >= xl && k <= xr && Pass<false>(q, p + k * C)) return true;
      return false;
    } else {
      // Column x is not checked here, so it must lie within xl..xr; 4-connected scans stay inside
      // the run, and GrowRight tests the right end itself.
      return Pass<false>(q, p + x * C);
    }
  }

  // Scans columns c0..c1 of row y (map border columns and rows included) from the popped run.
  void ScanRow(int64_t y, int64_t c0, int64_t c1, const FloodFillSegment& from, int32_t dir) {
    if (y < 0 || y >= h_ || c0 > c1) return;  // border rows: every map byte is 1
    uint8_t* m = stack_.MapRow(y);
    const T* q = RowOf(call_, y);
    const T* p = RowOf(call_, from.y);
    const int64_t xl = from.xLeft, xr = from.xRight;
    int64_t x = c0;
    while (x <= c1) {
      if (m[x] != 0) {
        // Skip the visited pixels at once: in a growing region most of a scan has been seen.
        const void* open = std::memchr(m + x, 0, size_t(c1 - x + 1));
        if (!open) break;
        x = static_cast<const uint8_t*>(open) - m;
      }
      bool searched = false;
      if constexpr (C == 1 && !std::is_same_v<T, float>) {
        // Long stretches through the vector search; the 8-connected one reads the popped
        // row's pixels on both sides of the stretch, so it stays inside columns 1 to w - 2.
        const int64_t end = k8 ? (c1 < w_ - 1 ? c1 : w_ - 2) : (c1 < w_ - 1 ? c1 : w_ - 1);
        if (x >= (k8 ? 1 : 0) && end - x + 1 >= kVectorSpan) {
          // The run bounds are passed relative to x, as are the row pointers. A result past the
          // end means that no pixel of the stretch joins, and the loop goes on with the columns
          // that remain.
          x += int64_t(first_(q + x, p + x, m + x, size_t(end - x + 1), ptrdiff_t(xl - x), ptrdiff_t(xr - x),
                              ch_[0].minDelta, ch_[0].maxDelta));
          if (x > end) continue;
          searched = true;
        }
      }
      if (!searched && !JoinsFromPopped(q + x * C, p, x, xl, xr)) {
        ++x;
        continue;
      }
      m[x] = 1;
      // Going left, only the neighbour in this row is tested: the scanned columns before x have
      // been visited or have already failed against the popped run.
      int64_t l = x;
      while (m[l - 1] == 0 && Pass<false>(q + (l - 1) * C, q + l * C)) m[--l] = 1;
      int64_t e = x;
      if constexpr (C == 1 && !std::is_same_v<T, float>) {
        const int64_t n = w_ - 1 - e;
        if (n >= kVectorSpan) {
          if constexpr (k8) {
            e += int64_t(grow8_(q + e + 1, p + e + 1, m + e + 1, size_t(n), ptrdiff_t(xl - (e + 1)),
                                ptrdiff_t(xr - (e + 1)), ch_[0].minDelta, ch_[0].maxDelta));
          } else {
            // Columns from e + 1 on that still lie beside the popped run, where a pixel may join
            // from it as well. With xr = 20 and e = 12 there are 8; beyond them only the left
            // neighbour counts.
            const int64_t nPop = xr > e ? xr - e : 0;
            e += int64_t(grow_(q + e + 1, p + e + 1, m + e + 1, size_t(n), size_t(nPop), ch_[0].minDelta,
                               ch_[0].maxDelta));
          }
        } else {
          e = GrowRight(q, p, m, e, xl, xr);
        }
      } else {
        e = GrowRight(q, p, m, e, xl, xr);
      }
      stack_.Push(FloodFillSegment{int32_t(y), int32_t(l), int32_t(e), from.xLeft, from.xRight, dir}, k8);
      // Column e + 1 is visited, a border byte, or has failed against both its neighbour and the
      // popped run, so it can be passed over.
      x = e + 2;
    }
  }

  // Extends the run while the next pixel passes against its left neighbour or, failing that,
  // against the popped run. It marks the map as it goes and returns the last column.
  int64_t GrowRight(const T* q, const T* p, uint8_t* m, int64_t e, int64_t xl, int64_t xr) const {
    while (m[e + 1] == 0) {
      const T* c = q + (e + 1) * C;
      bool ok = Pass<false>(c, q + e * C);
      if (!ok) {
        if constexpr (k8) {
          ok = JoinsFromPopped(c, p, e + 1, xl, xr);
        } else {
          ok = e + 1 <= xr && Pass<false>(c, p + (e + 1) * C);
        }
      }
      if (!ok) break;
      m[++e] = 1;
    }
    return e;
  }

  const FillCall<T>& call_;
  int64_t w_, h_;
  GradFillStack stack_;
  GradChannel<T> ch_[C];
  GradGrowFn<T> grow_ = nullptr;
  GradGrow8Fn<T> grow8_ = nullptr;
  GradFirstJoinFn<T> first_ = nullptr;
};

}  // namespace

StackArea CarveValueStack(uint8_t* pBuffer, RymSize32 roi, int64_t limit) {
  const int64_t w = roi.width, h = roi.height;
  // The layout is measured from the end of the reported size, so the caller's buffer must hold at
  // least that many bytes.
  uint8_t* end = pBuffer + FloodFillBufferBytes(w, h);
  StackArea a;
  a.dropBits = end - (w * h + 7) / 8;
  a.base = reinterpret_cast<FloodFillSegment*>(AlignUp8(pBuffer));
  const int64_t room = a.dropBits - reinterpret_cast<uint8_t*>(a.base);
  // For a 10 x 10 image the size is 632 bytes, of which 13 hold the bits. An aligned buffer leaves
  // 619 bytes, room for 25 records.
  a.capacity = room > 0 ? room / int64_t(sizeof(FloodFillSegment)) : 0;
  if (limit > 0 && limit < a.capacity) a.capacity = limit;
  return a;
}

StackArea CarveGradStack(uint8_t* pBuffer, RymSize32 roi, int64_t limit) {
  const int64_t w = roi.width, h = roi.height;
  uint8_t* end = pBuffer + FloodFillGradBufferBytes(w, h);
  StackArea a;
  a.map = pBuffer;
  a.base = reinterpret_cast<FloodFillSegment*>(AlignUp8(pBuffer + (w + 2) * (h + 2)));
  // For a 10 x 10 image with an aligned buffer, the map takes 144 of 1808 bytes and the other 1664
  // hold 69 records.
  a.capacity = (end - reinterpret_cast<uint8_t*>(a.base)) / int64_t(sizeof(FloodFillSegment));
  if (limit > 0 && limit < a.capacity) a.capacity = limit;
  return a;
}

void WriteRegionRecord(RymConnectedCompRecord* out, const FillRegion& r, const double value[3]) {
  RymConnectedCompRecord rec;
  rec.area = double(r.area);
  for (int c = 0; c < 3; ++c) rec.value[c] = value[c];
  // The box limits are inclusive, hence the + 1: columns 3..7 give a width of 5.
  rec.rect = RymRect32{r.minX, r.minY, r.maxX - r.minX + 1, r.maxY - r.minY + 1};
  // The record is built locally and copied as bytes because the destination may have any
  // alignment.
  std::memcpy(out, &rec, sizeof(rec));
}

template <typename T, int C, bool k8>
bool RunValueFill(const FillCall<T>& call, FillRegion* region) {
  ValueRule<T, C> rule;
  const T* seed = RowOf(call, call.seed.y) + int64_t(call.seed.x) * C;
  bool same = true;
  for (int c = 0; c < C; ++c) {
    rule.seed[c] = seed[c];
    // One differing channel is enough to go on. If all were equal, filled pixels would still match
    // and their runs would be found again without end.
    if (!(rule.seed[c] == call.newVal[c])) same = false;
  }
  if (same) return false;
  rule.scans = ChooseRunScans<T>();
  ScanLineFill<T, C, k8, ValueRule<T, C>>(call, rule).Run(region);
  return true;
}

template <typename T, int C, bool k8>
RymResult RunRangeFill(const FillCall<T>& call, FillRegion* region) {
  RangeRule<T, C> rule;
  const T* seed = RowOf(call, call.seed.y) + int64_t(call.seed.x) * C;
  bool inside = true;
  for (int c = 0; c < C; ++c) {
    const T s = seed[c];
    if constexpr (std::is_same_v<T, float>) {
      rule.lo[c] = s - call.minDelta[c];
      rule.hi[c] = s + call.maxDelta[c];
    } else {
      // Computed in 32 bits and clamped before the cast. For 8u, seed 5 with minDelta 10 gives -5,
      // which becomes 0, where a plain cast would wrap to 251; seed 250 with maxDelta 20 gives
      // 270, which becomes 255.
      const int32_t lo = int32_t(s) - int32_t(call.minDelta[c]);
      const int32_t hi = int32_t(s) + int32_t(call.maxDelta[c]);
      const int32_t top = int32_t(std::numeric_limits<T>::max());
      rule.lo[c] = T(lo < 0 ? 0 : lo);
      rule.hi[c] = T(hi > top ? top : hi);
    }
    const T v = call.newVal[c];
    // Filled pixels must stop matching, and one channel outside its range is enough for that, so
    // the fill is refused only when all of them lie inside.
    if (!(rule.lo[c] <= v && v <= rule.hi[c])) inside = false;
  }
  if (inside) return rymErrBadArgument;
  rule.scans = ChooseRunScans<T>();
  ScanLineFill<T, C, k8, RangeRule<T, C>>(call, rule).Run(region);
  return rymOk;
}

template <typename T, int C, bool k8>
void RunGradFill(const FillCall<T>& call, FillRegion* region) {
  GradFill<T, C, k8>(call).Run(region);
}

void ExtendSeedRun_32f_C1(float* row, float seedVal, float newVal, int32_t lastCol, int32_t* left,
                          int32_t* right) {
  // The bound is tested before the pixel is read, on both sides; lastCol is the last valid column,
  // not the width.
  int32_t l = *left;
  while (l > 0 && row[l - 1] == seedVal) row[--l] = newVal;
  *left = l;
  int32_t r = *right;
  while (r < lastCol && row[r + 1] == seedVal) row[++r] = newVal;
  *right = r;
}

// The templates are defined in this source file, so other sources can link only to the forms
// instantiated here. The tag is unused but must be accepted, because the forms tables pass three
// arguments.
#define RYM_FLOODFILL_INSTANTIATE_VALUE(tag, T, C)                          \
  template bool RunValueFill<T, C, false>(const FillCall<T>&, FillRegion*); \
  template bool RunValueFill<T, C, true>(const FillCall<T>&, FillRegion*);
// The range table also yields the floating-range engines, so a form added there needs both kinds
// of fill to compile for its type.
#define RYM_FLOODFILL_INSTANTIATE_RANGE(tag, T, C)                                \
  template RymResult RunRangeFill<T, C, false>(const FillCall<T>&, FillRegion*);  \
  template RymResult RunRangeFill<T, C, true>(const FillCall<T>&, FillRegion*);   \
  template void RunGradFill<T, C, false>(const FillCall<T>&, FillRegion*);        \
  template void RunGradFill<T, C, true>(const FillCall<T>&, FillRegion*);
RYM_FLOODFILL_VALUE_FORMS(RYM_FLOODFILL_INSTANTIATE_VALUE)
RYM_FLOODFILL_RANGE_FORMS(RYM_FLOODFILL_INSTANTIATE_RANGE)

}  // namespace rym
