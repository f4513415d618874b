// Marker labelling: the check order, the worked cases, and labels equal to a union-find
// reference numbered in raster order of each component's first pixel (with the wrap after
// maxLabel), on every target, with full stacks too.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "rymcv.h"
#include "segmentation/floodfill/floodfill.h"
#include "segmentation/label/label.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Labels of the non-zero pixels by union-find, numbered minLabel.. in raster order of each
// component's first pixel, wrapping after maxLabel; 0 for background. Also the count.
std::vector<int64_t> ReferenceLabels(const std::vector<uint8_t>& m, int w, int h, bool k8, int64_t minLabel,
                                     int64_t maxLabel, int64_t* count) {
  // A union-find forest over pixel indices y * w + x, where an entry that is its own parent is a
  // root. Background pixels stay alone as roots and are skipped when labels are handed out.
  std::vector<int64_t> parent(size_t(w) * h);
  std::iota(parent.begin(), parent.end(), 0);
  // Walks up to the root and points each visited entry at its grandparent on the way, so long
  // chains shorten as they are used. Captured by reference, so calls made during the merging pass
  // rewrite parent.
  std::function<int64_t(int64_t)> find = [&](int64_t a) {
    while (parent[size_t(a)] != a) a = parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
    return a;
  };
  // The larger root is hung under the smaller, so links only ever lead to lower indices and cannot
  // form a cycle. A component's root is therefore its first pixel in raster order.
  auto unite = [&](int64_t a, int64_t b) {
    a = find(a), b = find(b);
    if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!m[size_t(y) * w + x]) continue;
      const int64_t i = int64_t(y) * w + x;
      // Only neighbours already passed in raster order are needed, since each touching pair is met
      // from its later pixel. The first two entries (left, up) give 4-connectivity; the two upper
      // diagonals are added for k8.
      const int nb[4][2] = {{-1, 0}, {0, -1}, {-1, -1}, {1, -1}};
      for (int k = 0; k < (k8 ? 4 : 2); ++k) {
        const int nx = x + nb[k][0], ny = y + nb[k][1];
        // There is no test against h because ny is y or y - 1.
        if (nx < 0 || ny < 0 || nx >= w || !m[size_t(ny) * w + nx]) continue;
        unite(i, int64_t(ny) * w + nx);
      }
    }
  // A zero in rootLabel means the component has no number yet, so minLabel has to be at least 1.
  std::vector<int64_t> label(size_t(w) * h, 0), rootLabel(size_t(w) * h, 0);
  int64_t next = minLabel;
  *count = 0;
  // Numbering waits until all merges are done: the two arms of a U get separate roots at first and
  // join only at the bottom row.
  for (int64_t i = 0; i < int64_t(w) * h; ++i) {
    if (!m[size_t(i)]) continue;
    const int64_t r = find(i);
    if (rootLabel[size_t(r)] == 0) {
      rootLabel[size_t(r)] = next;
      ++*count;
      // With labels 1 to 2 the components get 1, 2, 1, and so on. The count goes up for each
      // component, not for each distinct label, so it can exceed the number of labels available.
      next = next + 1 > maxLabel ? minLabel : next + 1;
    }
    label[size_t(i)] = rootLabel[size_t(r)];
  }
  return label;
}

TEST(LabelMarkers, BufferSizeAndChecksInOrder) {
  int n = -1;
  EXPECT_EQ(rymiLabelMarkersGetBufferSize_8u_C1R(RymSize32{1, 1}, &n), rymOk);
  // This and the 4 x 4 size below both fit 6 bytes per pixel plus 32: 6 * 1 + 32 = 38 and 6 * 16 +
  // 32 = 128.
  EXPECT_EQ(n, 38);
  EXPECT_EQ(rymiLabelMarkersGetBufferSize_16u_C1R(RymSize32{4, 4}, &n), rymOk);
  EXPECT_EQ(n, 128);
  // The zero width is wrong here too, so the result shows that the pointer is checked before the
  // size.
  EXPECT_EQ(rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32{0, 1}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32{0, 1}, &n), rymErrBadSize);
  // At 6 bytes per pixel, 900 million pixels would take 5.4 billion bytes, more than an int can
  // return.
  EXPECT_EQ(rymiLabelMarkersGetBufferSize_8u_C1R(RymSize32{30000, 30000}, &n), rymErrSizeOverLimit);

  // Aligned because the same bytes are also passed as 16u pixels. The non-zero values give a call
  // that went on to label something to overwrite, which the comparison with the copy would show.
  alignas(16) uint8_t img[64] = {0, 3, 0, 0, 0, 0, 9};
  alignas(16) int32_t dst[16];
  alignas(8) uint8_t buf[256];
  // No call can report -7 components, so a changed value means the count was written despite the
  // error.
  int count = -7;
  auto* u16 = reinterpret_cast<uint16_t*>(img);
  const RymSize32 r4{4, 4};
  const RymNormCode inf = rymNormInf;
  struct Case {
    const char* what;
    RymResult want;
    std::function<RymResult()> call;
  };
  // Many rows break several rules at once, and the expected code tells which check comes first.
  // Zero height comes with step 0 and labels 0, 0 yet must report the size; a 16u step of 7 is
  // both short of 8 and odd and must report rymErrBadStep.
  const Case cases[] = {
      {"null marker, zero width", rymErrNullPointer,
       [&] { return rymiLabelMarkers_8u_C1IR(nullptr, 4, RymSize32{0, 4}, 1, 254, inf, &count, buf); }},
      {"null buffer", rymErrNullPointer, [&] { return rymiLabelMarkers_16u_C1IR(u16, 8, r4, 1, 9, inf, &count, nullptr); }},
      {"null number", rymErrNullPointer, [&] { return rymiLabelMarkers_8u_C1IR(img, 4, r4, 1, 9, inf, nullptr, buf); }},
      {"null dst", rymErrNullPointer,
       [&] { return rymiLabelMarkers_8u32s_C1R(img, 4, nullptr, 16, r4, 1, 9, inf, &count, buf); }},
      {"zero height", rymErrBadSize, [&] { return rymiLabelMarkers_8u_C1IR(img, 0, RymSize32{4, 0}, 0, 0, inf, &count, buf); }},
      {"8u step below W", rymErrBadStep, [&] { return rymiLabelMarkers_8u_C1IR(img, 3, r4, 0, 0, inf, &count, buf); }},
      {"16u step below 2W, odd", rymErrBadStep, [&] { return rymiLabelMarkers_16u_C1IR(u16, 7, r4, 0, 0, inf, &count, buf); }},
      {"16u odd step", rymErrStepNotMultiple, [&] { return rymiLabelMarkers_16u_C1IR(u16, 9, r4, 0, 0, inf, &count, buf); }},
      {"8u32s srcStep below W", rymErrBadStep,
       [&] { return rymiLabelMarkers_8u32s_C1R(img, 3, dst, 16, r4, 1, 9, inf, &count, buf); }},
      {"8u32s dstStep 4W - 4", rymErrBadStep,
       [&] { return rymiLabelMarkers_8u32s_C1R(img, 4, dst, 12, r4, 1, 9, inf, &count, buf); }},
      {"8u32s dstStep 4W + 2", rymErrStepNotMultiple,
       [&] { return rymiLabelMarkers_8u32s_C1R(img, 4, dst, 18, r4, 0, 0, inf, &count, buf); }},
      {"8u maxLabel 255", rymErrBadArgument, [&] { return rymiLabelMarkers_8u_C1IR(img, 4, r4, 1, 255, inf, &count, buf); }},
      {"16u maxLabel 65535", rymErrBadArgument,
       [&] { return rymiLabelMarkers_16u_C1IR(u16, 8, r4, 1, 65535, inf, &count, buf); }},
      {"8u32s maxLabel 2147483647", rymErrBadArgument,
       [&] { return rymiLabelMarkers_8u32s_C1R(img, 4, dst, 16, r4, 1, 2147483647, inf, &count, buf); }},
      {"minLabel 0", rymErrBadArgument, [&] { return rymiLabelMarkers_8u_C1IR(img, 4, r4, 0, 9, inf, &count, buf); }},
      {"minLabel above maxLabel", rymErrBadArgument,
       [&] { return rymiLabelMarkers_8u_C1IR(img, 4, r4, 5, 4, inf, &count, buf); }},
      {"norm 2", rymErrBadArgument, [&] { return rymiLabelMarkers_8u_C1IR(img, 4, r4, 1, 9, rymNormL2, &count, buf); }},
      {"labels before norm", rymErrBadArgument,
       [&] { return rymiLabelMarkers_16u_C1IR(u16, 8, r4, 1, 65535, RymNormCode(7), &count, buf); }},
  };
  const std::vector<uint8_t> before(img, img + 64);
  for (const Case& c : cases) {
    // Refilled for each case so that every int reads 0x5B5B5B5B; a failing call must leave the
    // destination untouched.
    std::memset(dst, 0x5B, sizeof dst);
    EXPECT_EQ(c.call(), c.want) << c.what;
    EXPECT_EQ(count, -7) << c.what;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), img)) << c.what;
    for (int32_t v : dst) ASSERT_EQ(v, 0x5B5B5B5B) << c.what;
  }
  // The largest labels accepted.
  uint8_t a[4] = {1, 0, 0, 1};
  // The corner pair is two components under rymNormL1. Both get 254, the only label in the range,
  // and both are counted.
  EXPECT_EQ(rymiLabelMarkers_8u_C1IR(a, 2, RymSize32{2, 2}, 254, 254, rymNormL1, &count, buf), rymOk);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(a[0], 254);
  uint16_t b[4] = {1, 0, 0, 1};
  // The second component takes 65534, so the top label is really written, not just accepted as an
  // argument.
  EXPECT_EQ(rymiLabelMarkers_16u_C1IR(b, 4, RymSize32{2, 2}, 65533, 65534, rymNormL1, &count, buf), rymOk);
  EXPECT_EQ(b[3], 65534);
  // The earlier in-place call left 254 in both corners of a, which still serve as markers;
  // rymNormInf joins them into one component.
  EXPECT_EQ(rymiLabelMarkers_8u32s_C1R(a, 2, dst, 8, RymSize32{2, 2}, 1, 2147483646, rymNormInf, &count, buf), rymOk);
  EXPECT_EQ(count, 1);
}

TEST(LabelMarkers, WorkedCases) {
  alignas(8) uint8_t buf[1024];
  int count = -1;
  // No marker pixel.
  uint8_t zero[6] = {};
  int32_t d[6];
  // Filled with a non-zero pattern so that the zeros checked below must come from the call.
  std::memset(d, 0x11, sizeof d);
  EXPECT_EQ(rymiLabelMarkers_8u32s_C1R(zero, 3, d, 12, RymSize32{3, 2}, 1, 5, rymNormL1, &count, buf), rymOk);
  EXPECT_EQ(count, 0);
  for (int32_t v : d) EXPECT_EQ(v, 0);
  // Three components, labels 1 and 2: 1, 2, 1 in raster order; the source stays as it was.
  const uint8_t src[10] = {5, 0, 7, 0, 0, 0, 0, 0, 9, 9};
  uint8_t copy[10];
  std::memcpy(copy, src, 10);
  int32_t out[10];
  // The 7 at (2, 0) and the 9 at (3, 1) touch only at a corner, so rymNormL1 keeps them apart. The
  // third component starts after maxLabel 2 was used and wraps to 1.
  EXPECT_EQ(rymiLabelMarkers_8u32s_C1R(copy, 5, out, 20, RymSize32{5, 2}, 1, 2, rymNormL1, &count, buf), rymOk);
  EXPECT_EQ(count, 3);
  const int32_t want[10] = {1, 0, 2, 0, 0, 0, 0, 0, 1, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], want[i]) << i;
  EXPECT_EQ(std::memcmp(copy, src, 10), 0);
  // minLabel = maxLabel: one label for all, each counted; touching different values join.
  uint16_t m[6] = {3, 4, 0, 0, 0, 8};
  EXPECT_EQ(rymiLabelMarkers_16u_C1IR(m, 6, RymSize32{3, 2}, 7, 7, rymNormL1, &count, buf), rymOk);
  EXPECT_EQ(count, 2);
  const uint16_t wm[6] = {7, 7, 0, 0, 0, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i], wm[i]);
  // A corner pair: one component under rymNormInf, two under rymNormL1.
  for (int k = 0; k < 2; ++k) {
    // Set up anew in each pass, because the call overwrites the markers with labels.
    uint8_t c[4] = {1, 0, 0, 1};
    EXPECT_EQ(rymiLabelMarkers_8u_C1IR(c, 2, RymSize32{2, 2}, 1, 100, k ? rymNormL1 : rymNormInf, &count, buf), rymOk);
    EXPECT_EQ(count, k ? 2 : 1);
    EXPECT_EQ(c[3], k ? 2 : 1);
  }
}

TEST(LabelMarkers, MatchesUnionFind) {
  rymtest::ForEachTarget([](const std::string& target) {
    // Created inside the callback, so the sequence restarts from the same seed for each target.
    rymtest::Rng rng(31);
    for (int h : {1, 2, 3, 16, 17, 64})
      for (int w : {1, 2, 3, 15, 16, 17, 33, 64}) {
        for (int density : {1, 3, 6}) {
          std::vector<uint8_t> m(size_t(w) * h);
          for (auto& v : m) v = rng.Int(0, 9) < density ? uint8_t(rng.Int(1, 255)) : 0;
          // Both connectivities run on the same markers, so m must stay unmodified; the calls work
          // on copies.
          for (bool k8 : {false, true}) {
            const RymNormCode norm = k8 ? rymNormInf : rymNormL1;
            // maxL is at most 3 + 200 = 203, within the 8u limit of 254, so one reference serves
            // all three variants. Narrow ranges make the labels wrap.
            const int minL = int(rng.Int(1, 3)), maxL = int(minL + rng.Int(0, 200));
            int64_t refCount = 0;
            const auto ref = ReferenceLabels(m, w, h, k8, minL, maxL, &refCount);
            const std::string what = target + " " + std::to_string(w) + "x" + std::to_string(h);
            int size = 0;
            ASSERT_EQ(rymiLabelMarkersGetBufferSize_8u_C1R(RymSize32{w, h}, &size), rymOk);
            // One buffer, sized by the 8u query, serves all three calls in turn, so the later
            // calls start with whatever the earlier ones left in it.
            rymtest::GuardedBuffer buf(size_t(size), size_t(rng.Int(0, 63)));
            // 8u in place. Every row ends at an inaccessible page.
            const auto paged = rymtest::Guard::kPageAfterEachRow;
            rymtest::GuardedImage<uint8_t> a(w, h, 1, paged);
            rymtest::GuardedImage<uint16_t> b(w, h, 1, paged);
            rymtest::GuardedImage<uint8_t> s(w, h, 1, paged);
            rymtest::GuardedImage<int32_t> d(w, h, 1, paged);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                a.at(x, y) = s.at(x, y) = m[size_t(y) * w + x];
                // 255 * 250 = 63750 still fits 16 bits, and non-zero stays non-zero. Some products
                // have a zero low byte, such as 128 * 250 = 32000 = 0x7D00, so a marker test on
                // the low byte alone would fail.
                b.at(x, y) = uint16_t(m[size_t(y) * w + x] * 250);
              }
            int ca = -1, cb = -1, cd = -1;
            ASSERT_EQ(rymiLabelMarkers_8u_C1IR(a.data(), a.step(), RymSize32{w, h}, minL, std::min(maxL, 254), norm,
                                               &ca, buf.data()),
                      rymOk);
            ASSERT_EQ(rymiLabelMarkers_16u_C1IR(b.data(), b.step(), RymSize32{w, h}, minL, maxL, norm, &cb, buf.data()),
                      rymOk);
            ASSERT_EQ(rymiLabelMarkers_8u32s_C1R(s.data(), s.step(), d.data(), d.step(), RymSize32{w, h}, minL, maxL,
                                                 norm, &cd, buf.data()),
                      rymOk);
            EXPECT_EQ(cb, refCount) << what;
            EXPECT_EQ(cd, refCount) << what;
            EXPECT_EQ(ca, refCount) << what;
            // Checked before the pixels, so a write outside an image or the buffer is reported as
            // such and not as a wrong label.
            ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact() && s.GuardsIntact() && d.GuardsIntact() &&
                        buf.GuardsIntact())
                << what;
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const int64_t want = ref[size_t(y) * w + x];
                ASSERT_EQ(b.at(x, y), want) << what << " (" << x << ", " << y << ")";
                ASSERT_EQ(d.at(x, y), want) << what;
                // The 8u32s variant has a separate destination and must leave its source markers
                // as they were.
                ASSERT_EQ(s.at(x, y), m[size_t(y) * w + x]) << what;
              }
            if (maxL <= 254) {
              for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(a.at(x, y), ref[size_t(y) * w + x]) << what;
            }
          }
        }
      }
  });
}

// Each component's fill with a stack of one or two records (test-only limit).
TEST(LabelMarkers, SmallStackLimit) {
  rymtest::Rng rng(8);
  for (int limit : {1, 2}) {
    const int w = 33, h = 17;
    std::vector<uint8_t> m(size_t(w) * h);
    // Markers here are just 0 or 255, because the function called below labels the pixels equal to
    // the sentinel it is given, 255.
    for (auto& v : m) v = rng.Int(0, 9) < 6 ? 255 : 0;
    for (bool k8 : {false, true}) {
      int64_t refCount = 0;
      // Labels end at 254, so a pixel that already has its label can never be taken for an
      // unlabelled 255.
      const auto ref = ReferenceLabels(m, w, h, k8, 1, 254, &refCount);
      std::vector<uint8_t> img = m;
      // The buffer has the full size for the region; only the limit passed to CarveValueStack
      // makes the stack small.
      std::vector<uint8_t> buf(size_t(rym::FloodFillBufferBytes(w, h)));
      // Called below the public entry points, since those take no stack limit. The rows of img are
      // packed, so the step is w. The component count is the return value here, not an output
      // argument.
      const int64_t count = rym::LabelSentinelComponents<uint8_t>(img.data(), w, RymSize32{w, h}, 255, 1, 254, k8,
                                                                  rym::CarveValueStack(buf.data(), RymSize32{w, h}, limit));
      EXPECT_EQ(count, refCount);
      for (size_t i = 0; i < img.size(); ++i) ASSERT_EQ(img[i], ref[i]) << i;
    }
  }
}

}  // namespace
