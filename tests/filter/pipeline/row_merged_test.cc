// Rows whose chains all give the same bits run as one over a bordered window at each end:
// widths just below and above where that starts, every anchor, every border rule with each
// side read from memory or made up, against the scalar reference on every dispatch target,
// with guard bytes around every output row and the work buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filter/pipeline/row_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;

RymResult Size(int16_t*, int C, RymSize32 roi, int K, int* s) {
  return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_16s_C1R(roi, K, s)
                : rymiFilterRowBorderPipelineGetBufferSize_16s_C3R(roi, K, s);
}
RymResult Size(uint16_t*, int C, RymSize32 roi, int K, int* s) {
  return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_16u_C1R(roi, K, s)
                : rymiFilterRowBorderPipelineGetBufferSize_16u_C3R(roi, K, s);
}
RymResult Size(float*, int C, RymSize32 roi, int K, int* s) {
  return C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_32f_C1R(roi, K, s)
                : rymiFilterRowBorderPipelineGetBufferSize_32f_C3R(roi, K, s);
}
RymResult Pass(const int16_t* s, int st, int16_t** d, RymSize32 roi, const int16_t* t, int K,
               int a, int code, const int16_t* b, int div, uint8_t* buf, int C) {
  return C == 1 ? rymiFilterRowBorderPipeline_16s_C1R(s, st, d, roi, t, K, a, code, b[0], div, buf)
                : rymiFilterRowBorderPipeline_16s_C3R(s, st, d, roi, t, K, a, code, b, div, buf);
}
RymResult Pass(const uint16_t* s, int st, uint16_t** d, RymSize32 roi, const uint16_t* t, int K,
               int a, int code, const uint16_t* b, int div, uint8_t* buf, int C) {
  return C == 1 ? rymiFilterRowBorderPipeline_16u_C1R(s, st, d, roi, t, K, a, code, b[0], div, buf)
                : rymiFilterRowBorderPipeline_16u_C3R(s, st, d, roi, t, K, a, code, b, div, buf);
}
RymResult Pass(const float* s, int st, float** d, RymSize32 roi, const float* t, int K, int a,
               int code, const float* b, int, uint8_t* buf, int C) {
  return C == 1 ? rymiFilterRowBorderPipeline_32f_C1R(s, st, d, roi, t, K, a, code, b[0], buf)
                : rymiFilterRowBorderPipeline_32f_C3R(s, st, d, roi, t, K, a, code, b, buf);
}

// The narrowest row that runs as one: end windows of at least 64 elements and at least the
// anchor and the right extent, grown so the middle keeps a 32-element alignment; the middle
// at least as long as a window plus the kernel.
int MergedFrom(int C, int K, int a) {
  int L = (64 + C - 1) / C;
  if (L < a) L = a;
  if (L < K - 1 - a) L = K - 1 - a;
  L = a + (L - a + 31) / 32 * 32;
  return 3 * L + K;
}

const int kCodes[] = {rymBorderReplicate, rymBorderMirror, rymBorderConstant};
const int kSides[] = {0, rymBorderLeftInMemory, rymBorderRightInMemory, rymBorderAllInMemory};

// Two rows of random pixels with K pixels of memory on each side; every anchor, border rule
// and side flag at widths around the merged form's start.
template <typename T>
void CheckMerged(int C, const std::vector<T>& taps, int divisor, uint64_t seed) {
  const int K = int(taps.size()), h = 2;
  rymtest::Rng rng(seed);
  const T border[3] = {rng.Value<T>(), rng.Value<T>(), rng.Value<T>()};
  for (int a = 0; a < K; ++a) {
    const int from = MergedFrom(C, K, a);
    for (int w : {from - 1, from, from + 1, from + 37}) {
      const int pad = K, stride = (w + 2 * pad) * C;
      std::vector<T> mem(size_t(stride) * h);
      for (auto& v : mem) v = rng.Value<T>();
      const T* src = mem.data() + size_t(pad) * C;
      int bufSize = 0;
      ASSERT_EQ(Size(static_cast<T*>(nullptr), C, {w, h}, K, &bufSize), rymOk);
      for (int rule : kCodes) {
        for (int side : kSides) {
          const int code = side == rymBorderAllInMemory ? side : rule | side;
          if (side == rymBorderAllInMemory && rule != kCodes[0]) continue;
          std::vector<std::vector<T>> want;
          for (int y = 0; y < h; ++y)
            want.push_back(rowref::Row<T>(src + size_t(y) * stride, w, C, taps.data(), K, a,
                                          code, border, divisor));
          rymtest::ForEachTarget([&](const std::string& target) {
            GuardedImage<T> dst(w, h, C);
            std::vector<T*> rows;
            for (int y = 0; y < h; ++y) rows.push_back(dst.row(y));
            GuardedBuffer buf(size_t(bufSize), 5);
            ASSERT_EQ(Pass(src, int(sizeof(T)) * stride, rows.data(), {w, h}, taps.data(), K, a,
                           code, border, divisor, buf.data(), C),
                      rymOk);
            for (int y = 0; y < h; ++y) {
              if (std::memcmp(want[y].data(), dst.row(y), want[y].size() * sizeof(T)) == 0)
                continue;
              for (size_t i = 0; i < want[y].size(); ++i) {
                if (std::memcmp(&want[y][i], &dst.row(y)[i], sizeof(T)) != 0) {
                  ADD_FAILURE() << target << " C=" << C << " K=" << K << " a=" << a
                                << " w=" << w << " code=" << code << " row " << y << " value "
                                << i << ": want " << double(want[y][i]) << " got "
                                << double(dst.row(y)[i]);
                  return;
                }
              }
            }
            EXPECT_TRUE(dst.GuardsIntact()) << target;
            EXPECT_TRUE(buf.GuardsIntact()) << target;
          });
        }
      }
    }
  }
}

TEST(RowMerged, Exact16sOneChannel) {
  CheckMerged<int16_t>(1, {1, 4, 6, 4, 1}, 16, 11);
  CheckMerged<int16_t>(1, {-1, 3, 8, 3, -1, 2, 1}, 15, 12);
  CheckMerged<int16_t>(1, {1, 2, 1}, 4, 13);
}

TEST(RowMerged, Exact16uOneChannel) {
  CheckMerged<uint16_t>(1, {1, 4, 6, 4, 1}, 16, 21);
  CheckMerged<uint16_t>(1, {3, 5, 3}, 11, 22);
}

TEST(RowMerged, FloatChains) {
  CheckMerged<float>(1, {0.25f, 0.5f, 0.25f}, 1, 31);
  CheckMerged<float>(1, {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f}, 1, 32);
  CheckMerged<float>(3, {0.25f, 0.5f, 0.25f}, 1, 33);
}

TEST(RowMerged, ThreeChannels16) {
  CheckMerged<int16_t>(3, {1, 4, 6, 4, 1}, 16, 41);
  CheckMerged<uint16_t>(3, {1, 2, 1}, 4, 42);
}

}  // namespace
