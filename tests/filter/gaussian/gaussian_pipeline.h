// The bordered Gaussian filter of 16u, 16s and 32f as the exported pipeline passes compute
// it over the reference's frame. Their single-precision sums follow orders fixed per kernel
// and row position; the passes (tested on their own) supply exactly that arithmetic, while
// the frame around them (which rows, which border) is the plain reference's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "filter/gaussian/gaussian_reference.h"
#include "rymcv.h"

namespace gausstest {

// Runs the exported row and column passes by element type and joins them into a whole filter.
// PipelineReference filters source rows on demand through RowPass, lets the reference's
// VerticalRows line them up with the border rows, and hands the list to ColumnPass in one call.
// The RowPass overloads choose the one- or three-channel function, and the 32f overloads drop the
// divisor. bv must point to c values under every border rule, since it is read regardless.
inline RymResult RowPass(const uint16_t* s, int ss, uint16_t** d, RymSize32 z, const uint16_t* t,
                         int k, int c, int b, const uint16_t* bv, int div, uint8_t* buf) {
  return c == 1 ? rymiFilterRowBorderPipeline_16u_C1R(s, ss, d, z, t, k, k / 2, b, bv[0], div, buf)
                : rymiFilterRowBorderPipeline_16u_C3R(s, ss, d, z, t, k, k / 2, b, bv, div, buf);
}
inline RymResult RowPass(const int16_t* s, int ss, int16_t** d, RymSize32 z, const int16_t* t,
                         int k, int c, int b, const int16_t* bv, int div, uint8_t* buf) {
  return c == 1 ? rymiFilterRowBorderPipeline_16s_C1R(s, ss, d, z, t, k, k / 2, b, bv[0], div, buf)
                : rymiFilterRowBorderPipeline_16s_C3R(s, ss, d, z, t, k, k / 2, b, bv, div, buf);
}
inline RymResult RowPass(const float* s, int ss, float** d, RymSize32 z, const float* t, int k,
                         int c, int b, const float* bv, int, uint8_t* buf) {
  return c == 1 ? rymiFilterRowBorderPipeline_32f_C1R(s, ss, d, z, t, k, k / 2, b, bv[0], buf)
                : rymiFilterRowBorderPipeline_32f_C3R(s, ss, d, z, t, k, k / 2, b, bv, buf);
}
inline RymResult ColumnPass(const uint16_t* const* r, uint16_t* d, int ds, RymSize32 z,
                            const uint16_t* t, int k, int div, uint8_t* buf) {
  return rymiFilterColumnPipeline_16u_C1R(r, d, ds, z, t, k, div, buf);
}
inline RymResult ColumnPass(const int16_t* const* r, int16_t* d, int ds, RymSize32 z,
                            const int16_t* t, int k, int div, uint8_t* buf) {
  return rymiFilterColumnPipeline_16s_C1R(r, d, ds, z, t, k, div, buf);
}
inline RymResult ColumnPass(const float* const* r, float* d, int ds, RymSize32 z, const float* t,
                            int k, int, uint8_t* buf) {
  return rymiFilterColumnPipeline_32f_C1R(r, d, ds, z, t, k, buf);
}

// *status: rymOk, or the first status a pass returned.
template <typename T>
std::vector<T> PipelineReference(const gaussref::Source<T>& s, int k, int border, const T* bv,
                                 const std::vector<T>& taps, int divisor, RymResult* status) {
  *status = rymOk;
  // Keeps the first failure; later passes still run but cannot overwrite it.
  auto note = [&](RymResult st) {
    if (*status == rymOk) *status = st;
  };
  const int64_t Wc = int64_t(s.W) * s.c;
  std::vector<uint8_t> rowBuf(size_t(300 * k + 512)), colBuf(size_t(16 * Wc + 64 * k + 512));
  // The column pass reads these rows through raw pointers. The cache holds them in a map, so
  // adding a row does not move the earlier ones, and it must live until that pass is done.
  gaussref::RowCache<T> cache;
  cache.make = [&](int64_t v) {
    std::vector<T> out(static_cast<size_t>(Wc));
    T* p = out.data();
    // v may be negative, but only when the top flag gives s a margin: with top = 2, row -2 is the
    // first stored row. So s must have been built with this same border and with r = k / 2.
    const T* row = s.mem.data() + (v + s.top) * s.stepElems + int64_t(s.left) * s.c;
    note(RowPass(row, s.stepBytes(), &p, RymSize32{s.W, 1}, taps.data(), k, s.c, border, bv,
                 divisor, rowBuf.data()));
    return out;
  };
  std::vector<T> constRow(static_cast<size_t>(Wc));
  // Rows of the constant rule hold the border values as they are, without a row pass. Filtering
  // them could change them: taps 8981, 14807, 8981 sum to 32769 and would turn 20000 into 20001.
  for (int64_t e = 0; e < Wc; ++e) constRow[size_t(e)] = bv[e % s.c];
  std::function<const T*(int64_t)> rowOf = [&](int64_t v) { return cache(v); };
  const auto rows = gaussref::VerticalRows<T>(s.H, k, border, rowOf, constRow.data());
  std::vector<T> out(static_cast<size_t>(Wc) * s.H);
  // The column pass never mixes neighbours within a row, so the one-channel function serves three
  // channels too, with the width counted in elements: W 20 and c 3 make 60. Output row y combines
  // rows[y] to rows[y + k - 1].
  note(ColumnPass(rows.data(), out.data(), int(Wc * sizeof(T)), RymSize32{int(Wc), s.H},
                  taps.data(), k, divisor, colBuf.data()));
  return out;
}

}  // namespace gausstest
