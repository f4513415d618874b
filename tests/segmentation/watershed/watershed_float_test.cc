// Watershed of 32f sources: the check order, the fast-marching combination, the norm weights,
// the boundary pass, sources that hold NaN, infinities or FLT_MAX (the call ends), and
// labels, levels and distances equal to a plain transcription of the row passes and their
// driver over random sources and seeds, all norms and flags.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rymcv.h"
#include "segmentation/watershed/watershed.h"
#include "segmentation/watershed/boundary_reference.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// ---- Plain reference ------------------------------------------------------------------------

struct RefImage {
  // The pixel vectors are row-major, w * h long and indexed y * w + x. A caller supplies src and
  // the seed labels; RefWatershed sizes and fills the rest.
  int w, h;
  std::vector<float> src, level;
  std::vector<uint16_t> label;
  std::vector<int32_t> dist;
  // state holds 0 for a seed, 1 to 8 for the direction of the neighbour the pixel took its label
  // from, and 9 while it has none. flag has h + 2 entries, so the writes for rows y - 1 and y + 1
  // stay inside the vector at the first and last row.
  std::vector<uint8_t> state, flag;  // flag[y + 1] is row y's
  int family;                        // 1 L1, 0 Inf/L2, 3 fast marching
  // Extra cost of a straight step (w1) and a diagonal one (w2), used by family 0 only. Visit adds
  // a further 1 to each step.
  int w1, w2;
};

// Compares bits, not values: a NaN equals an identical NaN, while +0 and -0 differ. With == a NaN
// level would count as changed on every visit.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
// Clamps the upper end only, which is enough because distances start at 0 and grow by positive
// steps.
int32_t Sat(int64_t v) { return v > INT32_MAX ? INT32_MAX : int32_t(v); }

// Codes 1 to 8 go round the pixel from the right, with y growing downwards. Odd codes are straight
// steps and even ones diagonal, which OfferFrom relies on to pick a weight. Codes 0 and 9 have a
// zero offset.
const int kDx[10] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0}, kDy[10] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};
enum { R = 1, UR = 2, U = 3, UL = 4, Lf = 5, DL = 6, D = 7, DR = 8 };

struct RefOffer {
  uint16_t label;
  float level;
  // Kept in 64 bits because a weight is added to a distance that may already be INT32_MAX; Visit
  // clamps only after the last addition.
  int64_t dist;
  int code;
};

// Reads the neighbour without a bounds check, so the candidate lists must name only pixels inside
// the image.
RefOffer OfferFrom(const RefImage& im, int x, int y, int code) {
  const int nx = x + kDx[code], ny = y + kDy[code];
  const size_t j = size_t(ny) * im.w + nx;
  // An unlabelled neighbour still yields an offer, with label 0 and the largest finite level and
  // distance, so that a labelled one at the same level with a shorter distance beats it.
  if (!im.label[j]) return {0, FLT_MAX, INT32_MAX, 9};
  // With the 1 added in Visit, a step costs 1 in L1, 256 in fast marching, and w1 + 1 or w2 + 1 in
  // family 0.
  const int64_t wt = im.family == 1 ? 0 : im.family == 3 ? 255 : (code & 1) ? im.w1 : im.w2;
  return {im.label[j], im.level[j], int64_t(im.dist[j]) + wt, code};
}

// Candidates of column x, as listed for each pass direction.
std::vector<int> Candidates(const RefImage& im, bool up, int dir, int x) {
  // The order within a list matters: Visit replaces its choice only for a strictly better offer,
  // so the first entry wins ties. Where a horizontal neighbour is listed it comes first.
  const bool eight = im.family == 0;
  const int W = im.w;
  if (!up && dir == 1) {
    // The column where a pass starts has no visited horizontal neighbour and looks only straight
    // up, even with eight neighbours. Its diagonal is read when the return pass ends there. This
    // also covers a width of 1.
    if (x == 0) return {U};
    if (x < W - 1) return eight ? std::vector<int>{Lf, UL, U, UR} : std::vector<int>{Lf, U};
    return eight ? std::vector<int>{Lf, UL, U} : std::vector<int>{Lf, U};
  }
  if (!up && dir == 2) {
    if (x == W - 1) return {U};
    if (x > 0) return eight ? std::vector<int>{R, UR, U, UL} : std::vector<int>{R, U};
    return eight ? std::vector<int>{R, UR, U} : std::vector<int>{R, U};
  }
  // Upward passes mirror the downward ones: they run right to left first, so dir 1 looks at R here
  // and dir 2 at Lf.
  if (up && dir == 1) {
    if (x == W - 1) return {D};
    if (x > 0) return eight ? std::vector<int>{R, DR, D, DL} : std::vector<int>{R, D};
    return eight ? std::vector<int>{R, DR, D} : std::vector<int>{R, D};
  }
  if (x == 0) return {D};
  if (x < W - 1) return eight ? std::vector<int>{Lf, DL, D, DR} : std::vector<int>{Lf, D};
  return eight ? std::vector<int>{Lf, DL, D} : std::vector<int>{Lf, D};
}

// Updates pixel (x, y) from its candidate list; returns the change bit it contributes.
bool Visit(RefImage& im, int x, int y, const std::vector<int>& cands, bool take) {
  const size_t i = size_t(y) * im.w + x;
  // Seeds keep their label, level and distance for the whole run and never report a change.
  if (im.state[i] == 0) return false;
  std::vector<RefOffer> o;
  for (int c : cands) o.push_back(OfferFrom(im, x, y, c));
  // The first offer is taken without looking at its label. If no candidate is labelled, best
  // therefore stays the label 0 offer with code 9, and the pixel remains open.
  RefOffer best = o[0];
  for (size_t k = 1; k < o.size(); ++k)
    if (o[k].label && (best.level > o[k].level || (Same(best.level, o[k].level) && o[k].dist < best.dist)))
      best = o[k];
  int32_t cand = Sat(best.dist + 1);
  // The combination needs one horizontal and one vertical offer at bit-equal levels. Row 0 and the
  // starting column have a single candidate and use the plain step.
  if (im.family == 3 && o.size() == 2 && o[1].label && Same(o[0].level, o[1].level)) {
    // Solves (t - a)^2 + (t - b)^2 = 256^2 for the larger t, with 131072 = 2 * 256^2, and rounds
    // by adding 0.5. Both offers already carry the weight 255, which the -254 takes back except
    // for 1. Beyond a difference of 255 the nearer neighbour alone decides.
    const int64_t a = std::min(o[0].dist, o[1].dist), b = std::max(o[0].dist, o[1].dist);
    cand = b - a <= 255 ? Sat(int64_t((a + b + std::sqrt(131072.0 - double(b - a) * double(b - a))) * 0.5 + 0.5) - 254)
                        : Sat(a + 1);
  }
  const float S = im.src[i];
  float& K = im.level[i];
  int32_t& Dd = im.dist[i];
  uint16_t& L = im.label[i];
  const float K0 = K;
  const int32_t D0 = Dd;
  // The level of a path is the highest source value along it. A pixel that raises the level starts
  // a new plateau at distance 0; otherwise it continues the neighbour's plateau with the candidate
  // distance.
  auto assign = [&] {
    L = best.label, im.state[i] = uint8_t(best.code);
    if (S > best.level) K = S, Dd = 0;
    else K = best.level, Dd = cand;
  };
  bool relabel = false;
  // Keeps the parent recorded in state but follows it when its label has changed since. The level
  // is then rebuilt from the parent, with distance 0 if it differs from the pixel's own and parent
  // distance + 1 if not.
  auto refresh = [&] {
    const int s = im.state[i];
    const size_t p = size_t(y + kDy[s]) * im.w + (x + kDx[s]);
    if (im.label[p] == L) return;
    L = im.label[p];
    if (!Same(K, im.level[p])) K = S > im.level[p] ? S : im.level[p], Dd = 0;
    else Dd = Sat(int64_t(im.dist[p]) + 1);
    // The new label can come with an unchanged level and distance, so it must be reported
    // separately or the neighbouring rows would not be visited again.
    relabel = true;
  };
  // In the first downward sweep nothing is worth comparing with yet, so the best offer is taken
  // outright and the row always counts as changed if it holds a non-seed pixel.
  if (take) {
    assign();
    return true;
  }
  if (L == 0) assign();
  else if (K > best.level) {
    // A level above the pixel's own source came from a path, so a lower path improves it. A level
    // equal to the source cannot fall; there a distance of 2 or more is reset to 0 under the new
    // parent, and a smaller one keeps its parent.
    if (!Same(K, S)) assign();
    else if (Dd >= 2) L = best.label, K = S, Dd = 0, im.state[i] = uint8_t(best.code);
    else refresh();
  } else if (Same(K, best.level)) {
    // Only a strictly shorter distance changes the parent; on a tie the pixel stays where it is.
    if (Dd > cand) L = best.label, Dd = cand, im.state[i] = uint8_t(best.code);
    else refresh();
  } else {
    // Reached when every offer is higher, and also when a NaN makes the comparisons false.
    refresh();
  }
  return relabel || !Same(K, K0) || Dd != D0;
}

// Row 0 has no row above, so each pass looks at one horizontal neighbour. Only the first pass may
// take offers outright; the return pass must compare, or it would overwrite what the first one
// found.
void Row0(RefImage& im, bool take) {
  bool ch = false;
  for (int x = 1; x < im.w; ++x) ch |= Visit(im, x, 0, {Lf}, take);
  for (int x = im.w - 2; x >= 0; --x) ch |= Visit(im, x, 0, {R}, false);
  // The row's own flag is replaced, which clears it once nothing changes, while the flag of row 1
  // is only added to.
  im.flag[1] = ch;
  im.flag[2] |= ch;
}

// Both passes of a row read the same adjacent row, above when going down and below when going up.
// take matters only for the first downward pass.
void RowPass(RefImage& im, int y, bool up, bool take) {
  bool ch = false;
  if (!up) {
    for (int x = 0; x < im.w; ++x) ch |= Visit(im, x, y, Candidates(im, false, 1, x), take);
    for (int x = im.w - 1; x >= 0; --x) ch |= Visit(im, x, y, Candidates(im, false, 2, x), false);
  } else {
    for (int x = im.w - 1; x >= 0; --x) ch |= Visit(im, x, y, Candidates(im, true, 1, x), false);
    for (int x = 0; x < im.w; ++x) ch |= Visit(im, x, y, Candidates(im, true, 2, x), false);
  }
  // A change wakes the rows on both sides. For y = 1 this touches flag[1], flag[2] and flag[3], so
  // row 2 is picked up later in the same downward sweep and row 0 in the next upward one.
  im.flag[size_t(y)] |= ch;
  im.flag[size_t(y) + 1] = ch;
  im.flag[size_t(y) + 2] |= ch;
}

// Boundaries: the later pixel of a pair unless the earlier one's (level, distance) is larger.
void RefBoundaries(RefImage& im, bool four);

void RefWatershed(RefImage& im, int norm, int flag) {
  const int W = im.w, H = im.h;
  im.level.assign(size_t(W) * H, FLT_MAX);
  im.state.assign(size_t(W) * H, 9);
  im.dist.assign(size_t(W) * H, 0);
  im.flag.assign(size_t(H) + 2, 0);
  // Any nonzero label is a seed, 65535 included, and starts at its own source value with distance
  // 0.
  for (size_t i = 0; i < im.label.size(); ++i)
    if (im.label[i]) im.level[i] = im.src[i], im.state[i] = 0;
  // A single column has no horizontal or diagonal neighbours and runs as L1 for every norm. Norms
  // 0 and 2 share the eight-neighbour family and differ only in the weights below.
  im.family = W == 1 ? 1 : norm == 1 ? 1 : norm == 3 ? 3 : 0;
  im.w1 = norm == 2 ? 10 : 0, im.w2 = norm == 2 ? 14 : 0;
  // One full sweep down and one up come first, without looking at the flags; they set the flags
  // that drive the loop below.
  Row0(im, true);
  for (int y = 1; y < H; ++y) RowPass(im, y, false, true);
  for (int y = H - 2; y >= 0; --y) RowPass(im, y, true, false);
  // Alternates downward and upward sweeps over flagged rows only, and stops as soon as one
  // direction changes nothing.
  for (;;) {
    bool change = false;
    if (im.flag[1]) {
      Row0(im, false);
      change = im.flag[1];
    }
    if (H == 1) break;
    for (int y = 1; y < H; ++y)
      if (im.flag[size_t(y) + 1]) RowPass(im, y, false, false), change |= im.flag[size_t(y) + 1] != 0;
    if (!change) break;
    change = false;
    for (int y = H - 2; y >= 0; --y)
      if (im.flag[size_t(y) + 1]) RowPass(im, y, true, false), change |= im.flag[size_t(y) + 1] != 0;
    if (!change) break;
  }
  // Either of the two border bits asks for boundaries. If both are set, 0x80 decides and the pass
  // is not restricted to four neighbours.
  if (flag & 0xC0) RefBoundaries(im, !(flag & 0x80));
}

void RefBoundaries(RefImage& im, bool four) {
  const int W = im.w;
  // The callback says whether the first pixel is larger, comparing levels first and distances only
  // when the levels are bit-equal.
  rymtest::ReferenceBoundaries<uint16_t>(im.label, W, im.h, 65535, four, [&](int ax, int ay, int bx, int by) {
    const float la = im.level[size_t(ay) * W + ax], lb = im.level[size_t(by) * W + bx];
    return la > lb || (Same(la, lb) && im.dist[size_t(ay) * W + ax] > im.dist[size_t(by) * W + bx]);
  });
}

// ---- Library runs ----------------------------------------------------------------------------

struct FloatRun {
  rymtest::GuardedImage<float> src;
  rymtest::GuardedImage<uint16_t> marker;
  rymtest::GuardedBuffer buf;
  rym::WatershedFloatPlanes planes;
  FloatRun(const std::vector<float>& s, const std::vector<uint16_t>& m, int w, int h, int norm, int flag,
           size_t offset = 0)
      : src(w, h), marker(w, h, 1, 6), buf(size_t(BufferSize(w, h)), offset) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) src.at(x, y) = s[size_t(y) * w + x], marker.at(x, y) = m[size_t(y) * w + x];
    EXPECT_EQ(rymiSegmentWatershed_32f16u_C1IR(src.data(), src.step(), marker.data(), marker.step(), RymSize32{w, h},
                                               static_cast<RymNormCode>(norm), flag, buf.data()),
              rymOk);
    // Carves the same buffer again after the call, to read the levels and distances the library
    // left there. The planes are views into buf and are usable only while this object lives.
    planes = rym::CarveWatershedFloatPlanes(buf.data(), RymSize32{w, h});
  }
  static int BufferSize(int w, int h) {
    int n = 0;
    EXPECT_EQ(rymiSegmentWatershedGetBufferSize_32f16u_C1R(RymSize32{w, h}, &n), rymOk);
    return n;
  }
  // The pitch counts elements, not bytes, and need not equal the image width.
  float level(int x, int y) const { return planes.level[y * planes.pitch + x]; }
  int32_t dist(int x, int y) const { return planes.dist[y * planes.pitch + x]; }
};

TEST(WatershedFloat, ChecksInOrder) {
  alignas(16) float src[16] = {};
  alignas(16) uint16_t m[16] = {3};
  alignas(64) uint8_t buf[2048];
  const RymSize32 r{4, 4};
  struct Case {
    const char* what;
    RymResult want;
    std::function<RymResult()> call;
  };
  auto run = [&](const float* s, int ss, uint16_t* mk, int ms, RymSize32 roi, int norm, int flag, uint8_t* b) {
    return rymiSegmentWatershed_32f16u_C1IR(s, ss, mk, ms, roi, static_cast<RymNormCode>(norm), flag, b);
  };
  // Most cases break later rules as well, so the expected code also proves the order. For example,
  // a source step of 18 is no multiple of 4, yet a marker step of 7 is reported first because it
  // is below 2W = 8.
  const Case cases[] = {
      {"null source", rymErrNullPointer, [&] { return run(nullptr, 16, m, 8, RymSize32{0, 0}, 9, 1, buf); }},
      {"null marker", rymErrNullPointer, [&] { return run(src, 16, nullptr, 8, r, 9, 1, buf); }},
      {"null buffer", rymErrNullPointer, [&] { return run(src, 16, m, 8, r, 9, 1, nullptr); }},
      {"zero width", rymErrBadSize, [&] { return run(src, 1, m, 1, RymSize32{0, 4}, 9, 1, buf); }},
      {"zero height", rymErrBadSize, [&] { return run(src, 1, m, 1, RymSize32{4, 0}, 9, 1, buf); }},
      {"srcStep below 4W", rymErrBadStep, [&] { return run(src, 15, m, 7, r, 9, 1, buf); }},
      {"markerStep below 2W", rymErrBadStep, [&] { return run(src, 18, m, 7, r, 9, 1, buf); }},
      {"markerStep 2W + 1", rymErrStepNotMultiple, [&] { return run(src, 18, m, 9, r, 9, 1, buf); }},
      {"srcStep 4W + 2", rymErrStepNotMultiple, [&] { return run(src, 18, m, 8, r, 9, 1, buf); }},
      {"both mode bits", rymErrBadMode, [&] { return run(src, 16, m, 8, r, 9, 0x3, buf); }},
      {"queue and border bit", rymErrBadMode, [&] { return run(src, 16, m, 8, r, 9, 0x43, buf); }},
      {"no mode bit", rymErrBadArgument, [&] { return run(src, 16, m, 8, r, 0, 0, buf); }},
      {"norm 4", rymErrBadArgument, [&] { return run(src, 16, m, 8, r, 4, 0x2, buf); }},
  };
  for (const Case& c : cases) {
    // The pattern shows that a refused call has written nothing to the work buffer; the first seed
    // is checked likewise.
    std::memset(buf, 0x77, sizeof buf);
    EXPECT_EQ(c.call(), c.want) << c.what;
    EXPECT_EQ(m[0], 3) << c.what;
    for (uint8_t b : buf) ASSERT_EQ(b, 0x77) << c.what;
  }
  EXPECT_EQ(run(src, 16, m, 8, r, 3, 0xC2, buf), rymOk);
}

TEST(WatershedFloat, FastMarchingCombination) {
  // Row 1 of a 2 x 2 region: (0, 1) a seed at distance d1, (1, 0) above at distance d2, all
  // at level 0; pixel (1, 1) combines its left and upper neighbours.
  struct Case {
    int32_t d1, d2, want;
  };
  // With both distances 0 the result is 0.5 * sqrt(131072) + 1.5 = 182.5, cut to 182. A difference
  // of 255 is the last that combines and gives 257; at 256 the left neighbour alone gives 0 + 256.
  for (const Case& c : {Case{0, 0, 182}, Case{0, 255, 257}, Case{0, 256, 256}}) {
    const float src[2] = {0, 0};
    float level[4] = {0, 0, 0, FLT_MAX};
    int32_t dist[4] = {0, c.d2, c.d1, 0};
    uint16_t marker[4] = {1, 2, 3, 0};
    uint8_t state[4] = {0, 0, 0, 9};
    // The call gets flags + 1, so the entries of the rows before and after stay inside the array.
    uint8_t flags[3] = {};
    // Offset to the neighbour for each direction code at a pitch of 2, listed twice: code 4, up
    // and left, is -2 - 1 = -3.
    const int32_t dt[20] = {0, 1, -1, -2, -3, -1, 1, 2, 3, 0, 0, 1, -1, -2, -3, -1, 1, 2, 3, 0};
    rym::WatershedSweepFirstFastMarching_32f16u_C1IR(src, marker + 2, state + 2, level + 2, dist + 2, marker, level,
                                                     dist, 2, dt, flags + 1);
    EXPECT_EQ(dist[3], c.want) << c.d2;
    EXPECT_EQ(marker[3], 3) << c.d2;  // the horizontal neighbour's value is never the larger
    EXPECT_EQ(flags[1], 1);
  }
}

TEST(WatershedFloat, NormWeightsAndBoundaries) {
  for (int norm : {rymNormInf, rymNormL2}) {
    std::vector<uint16_t> m(9, 0);
    m[4] = 4;
    // The flat source keeps all levels at 1.5, so the distances show the bare step costs from the
    // centre: 10 + 1 and 14 + 1 for L2, 1 for Inf.
    const FloatRun run(std::vector<float>(9, 1.5f), m, 3, 3, norm, 0x2);
    EXPECT_EQ(run.dist(1, 0), norm == rymNormL2 ? 11 : 1);
    EXPECT_EQ(run.dist(0, 0), norm == rymNormL2 ? 15 : 1);
    EXPECT_EQ(run.level(0, 0), 1.5f);
  }
  // Equal levels, distances 3 and 5: the 5 is marked; with equal distances, the later pixel.
  for (int32_t second : {5, 3}) {
    uint16_t m[2] = {1, 2};
    const float level[2] = {2, 2};
    const int32_t dist[2] = {second == 5 ? 3 : 4, second == 5 ? 5 : 4};
    rym::MarkWatershedBoundaries_32f16u_C1IR(m, 2, level, 8, dist, 8, RymSize32{2, 1}, 7, 1);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 65535);
  }
  // A width of 1 runs L1 whatever the norm.
  const std::vector<float> col = {3, 1, 2, 0, 5};
  const std::vector<uint16_t> seeds = {1, 0, 0, 0, 2};
  const FloatRun l1(col, seeds, 1, 5, rymNormL1, 0x2);
  for (int norm : {0, 2, 3}) {
    const FloatRun other(col, seeds, 1, 5, norm, 0x2);
    EXPECT_EQ(other.marker.PixelBytes(), l1.marker.PixelBytes()) << norm;
  }
}

// Distances saturate: a step from near INT32_MAX stays INT32_MAX, and an unlabelled offer
// (INT32_MAX plus one step) never beats a labelled pixel at the same level.
TEST(WatershedFloat, DistancesSaturate) {
  const int32_t dt[20] = {0, 1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 0};
  {
    // A fast-marching step adds 256 to INT32_MAX - 100, which would wrap to a negative distance in
    // 32 bits.
    const float src[2] = {0, 0};
    float level[2] = {0, FLT_MAX};
    int32_t dist[2] = {INT32_MAX - 100, 0};
    uint16_t marker[2] = {4, 0};
    uint8_t state[2] = {0, 9}, flags[2] = {};
    rym::WatershedSweepRow0FastMarching_32f16u_C1IR(src, marker, state, level, dist, 2, dt, flags);
    EXPECT_EQ(marker[1], 4);
    EXPECT_EQ(dist[1], INT32_MAX);
  }
  {
    const float src[2] = {FLT_MAX, 0};
    float level[2] = {FLT_MAX, FLT_MAX};
    int32_t dist[2] = {5, 0};
    uint16_t marker[2] = {4, 0};
    uint8_t state[2] = {1, 9}, flags[2] = {};
    rym::WatershedSweepRow0L1_32f16u_C1IR(src, marker, state, level, dist, 2, dt, flags);
    EXPECT_EQ(marker[0], 4);
    EXPECT_EQ(dist[0], 5);
  }
}

// Degenerate sources leave the labels open but the call ends.
TEST(WatershedFloat, EndsOnAnySource) {
  // NaN appears with both signs because levels are compared by their bits.
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), FLT_MAX,
                            -FLT_MAX};
  rymtest::Rng rng(23);
  for (int round = 0; round < 200; ++round) {
    const int w = int(rng.Int(1, 12)), h = int(rng.Int(1, 12));
    std::vector<float> s(size_t(w) * h);
    std::vector<uint16_t> m(size_t(w) * h);
    for (auto& v : s) v = rng.Int(0, 2) ? specials[rng.Int(0, 5)] : float(rng.Int(0, 3));
    for (auto& v : m) v = rng.Int(0, 4) == 0 ? uint16_t(rng.Int(1, 3)) : 0;
    for (int norm = 0; norm < 4; ++norm) {
      // No labels are compared here; the test is that each call returns, reports success and stays
      // inside the marker image. The border bit sends the odd levels through the boundary pass
      // too.
      const FloatRun run(s, m, w, h, norm, 0x82);
      EXPECT_TRUE(run.marker.GuardsIntact());
    }
  }
}

TEST(WatershedFloat, MatchesReference) {
  rymtest::ForEachTarget([](const std::string& target) {
    // Seeded inside the callback, so every target sees the same images.
    rymtest::Rng rng(29);
    for (int h : {1, 2, 3, 5, 31, 32, 33, 64})
      for (int w : {1, 2, 3, 5, 31, 32, 33, 64}) {
        const int norm = int(rng.Int(0, 3));
        // Distance mode with each combination of the two border bits.
        const int flag = 0x2 | (int(rng.Int(0, 3)) << 6);
        RefImage im{w, h, std::vector<float>(size_t(w) * h), {}, std::vector<uint16_t>(size_t(w) * h), {}, {}, {}, 0, 0, 0};
        // Few distinct source values make wide plateaus, where the result depends on distances and
        // tie order rather than on levels.
        const int levels = int(rng.Int(1, 12));
        for (auto& v : im.src) v = float(rng.Int(0, levels)) * 0.5f;
        for (auto& v : im.label) v = rng.Int(0, 20) == 0 ? uint16_t(rng.Int(1, 5)) : 0;
        // Usually guarantees a seed, but a draw of 0 leaves the image as it is, so images with no
        // seed at all can occur.
        if (rng.Int(0, 6)) im.label[size_t(rng.Int(0, w * h - 1))] = uint16_t(rng.Int(1, 5));
        // Copied first because RefWatershed overwrites the labels in place.
        const std::vector<uint16_t> seeds = im.label;
        RefWatershed(im, norm, flag);
        const FloatRun run(im.src, seeds, w, h, norm, flag, size_t(rng.Int(0, 63)));
        const std::string what = target + " " + std::to_string(w) + "x" + std::to_string(h) + " norm " +
                                 std::to_string(norm) + " flag " + std::to_string(flag);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            ASSERT_EQ(run.marker.at(x, y), im.label[i]) << what << " at " << x << "," << y;
            ASSERT_TRUE(Same(run.level(x, y), im.level[i])) << what << " at " << x << "," << y;
            // Distances of pixels left unlabelled are not compared. Boundary pixels are, since
            // 65535 is nonzero.
            if (im.label[i]) {
              ASSERT_EQ(run.dist(x, y), im.dist[i]) << what << " at " << x << "," << y;
            }
          }
        EXPECT_TRUE(run.marker.GuardsIntact()) << what;
        EXPECT_TRUE(run.src.GuardsIntact()) << what;
        EXPECT_TRUE(run.buf.GuardsIntact()) << what;
      }
  });
}

}  // namespace
