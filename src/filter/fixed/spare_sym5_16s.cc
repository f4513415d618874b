// Spare 16s symmetric five-tap row kernels with the replicate rule. The divide-by-16 form is
// the fused pass of the low-precision row pipeline under the name this kernel set uses.
#include <hwy/cache_control.h>

#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "filter/fixed/fixed.h"
#include "filter/pipeline/lowp/lowp_row.h"

namespace rym {

int64_t SymRow5Div16_16s_C1R(const int16_t* src, int16_t** dstRows, int64_t n, int64_t rows,
                             int64_t gap, const RymSymRowTaps5_16s* taps, int64_t stream) {
  const int64_t result =
      RowFilterK5SymReplicate_Low_16s_C1R(src, dstRows, n, rows, gap, taps->word, stream);
  hwy::FlushStream();
  return result;
}

// The weighted sums are formed exactly; the caller keeps them inside int16.
int64_t SymRow5Scaled_16s_C1R(const int16_t* src, int16_t** dstRows, int64_t n, int64_t rows,
                              int64_t gap, const RymSymRowTaps5_16s* taps, double scale,
                              double /*scaleAgain*/) {
  const int32_t t0 = taps->word[0], t1 = taps->word[1], t2 = taps->word[2];
  const int64_t L = n + 2;
  int64_t result = 0;
  for (int64_t i = 0; i < rows; ++i) {
    int16_t* out = dstRows[i];
    if (!out) {
      result = 1;
      break;
    }
    const int16_t* s = reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(src) +
                                                        i * (2 * L + gap));
    auto at = [&](int64_t j) { return int32_t(s[j < 0 ? 0 : j >= L ? L - 1 : j]); };
    for (int64_t x = 0; x < L; ++x) {
      const int64_t sum = int64_t(t0) * (at(x - 2) + at(x + 2)) +
                          int64_t(t1) * (at(x - 1) + at(x + 1)) + int64_t(t2) * at(x);
      const double scaled = RoundHalfEven(double(sum) * scale);
      out[x] = scaled >= 32767.0 ? int16_t(32767) : scaled <= -32768.0 ? int16_t(-32768)
             : std::isnan(scaled) ? int16_t(-32768) : int16_t(scaled);
    }
  }
  hwy::FlushStream();
  return result;
}

}  // namespace rym
