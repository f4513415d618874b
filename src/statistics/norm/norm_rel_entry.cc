// Exports of the relative norms: a norm of the difference of two images divided by the same
// norm of the second image, over the pixels one mask selects, both norms formed in one pass.
// A zero reference norm is a warning with a fixed substitute; L2 takes the root of the
// quotient of the two sums of squares.
//
// 8u and 16u norms are exact (64-bit row sums, 128-bit totals), for any row length. 32f Inf
// keeps both maxima in the difference norms' lanes (M2, M3); 32f sums use the relative
// norms' own row groupings and their pairing of the class sums across rows.
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/checks.h"
#include "core/arith.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/norm/norm_fold.h"
#include "statistics/norm/norm_rows.h"

namespace rym::stats {
namespace {

enum class Norm : uint8_t { kInf, kL1, kL2 };

struct NormPair {
  double nd;
  double nr;
};

inline StatCall Second(const StatCall& c, const void* src2, int64_t step2) {
  StatCall s = c;
  s.src = src2;
  s.srcStep = step2;
  return s;
}

template <typename T, Layout L>
RymResult CheckRelCall(const StatCall& c1, const StatCall& c2, const double* pNorm) {
  using LT = LayoutTraits<L>;
  const StatCheckArgs a1{c1, int(sizeof(T)), LT::kChannels, LT::kMasked, pNorm, true};
  const StatCheckArgs a2{c2, int(sizeof(T)), LT::kChannels, LT::kMasked, pNorm, true};
  RYM_RETURN_IF(!c2.src, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kNull, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSize, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcStep, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcStep, a2));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kMaskStep, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcMultiple, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcMultiple, a2));
  return RunStatCheck(StatCheck::kChannel, a1);
}

template <typename T, Layout L, Norm N>
NormPair RelInt(const StatCall& c1, const StatCall& c2) {
  constexpr int C = LayoutTraits<L>::kChannels;
  unsigned __int128 td = 0, tr = 0;
  uint32_t md = 0, mr = 0;
  for (int64_t y = 0; y < c1.roi.height; ++y) {
    const T* a = SourceRow<T, L>(c1, y);
    const T* b = SourceRow<T, L>(c2, y);
    const uint8_t* m = MaskRow(c1, y);
    uint64_t rd = 0, rr = 0;  // at most 65535^2 x (2^31 - 1) < 2^64
    for (int64_t x = 0; x < c1.roi.width; ++x) {
      if (!m[x]) continue;
      const uint32_t u = a[x * C], v = b[x * C];
      const uint32_t d = u > v ? u - v : v - u;
      if constexpr (N == Norm::kInf) {
        md = d > md ? d : md;
        mr = v > mr ? v : mr;
      } else if constexpr (N == Norm::kL1) {
        rd += d;
        rr += v;
      } else {
        rd += uint64_t(d) * d;
        rr += uint64_t(v) * v;
      }
    }
    td += rd;
    tr += rr;
  }
  if (N == Norm::kInf) return {double(md), double(mr)};
  return {double(td), double(tr)};
}

template <Layout L, NormGrouping G, NormTerm T>
void RelSumRow(const StatCall& c1, const StatCall& c2, int64_t y, RelSumFold<LayoutTraits<L>::kChannels == 3>& f) {
  NormSums32f r;
  if constexpr (T == NormTerm::kDiff) {
    NormSumRow<G, T>(SourceRow<float, L>(c1, y), SourceRow<float, L>(c2, y), MaskRow(c1, y), c1.roi.width, &r);
  } else {
    NormSumRow<G, T>(SourceRow<float, L>(c2, y), nullptr, MaskRow(c1, y), c1.roi.width, &r);
  }
  f.Add(r);
}

template <Layout L, Norm N>
NormPair Rel32f(const StatCall& c1, const StatCall& c2) {
  constexpr bool kThree = LayoutTraits<L>::kChannels == 3;
  const int64_t w = c1.roi.width;
  if constexpr (N == Norm::kInf) {
    constexpr NormMaxGrouping G = kThree ? NormMaxGrouping::kM3 : NormMaxGrouping::kM2;
    NormMaxima32f md{}, mr{};
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      const uint8_t* m = MaskRow(c1, y);
      NormMaxRow<G, NormTerm::kDiff>(SourceRow<float, L>(c1, y), SourceRow<float, L>(c2, y), m, w, &md);
      NormMaxRow<G, NormTerm::kValue>(SourceRow<float, L>(c2, y), nullptr, m, w, &mr);
    }
    return {double(ReduceMaxima(md)), double(ReduceMaxima(mr))};
  } else {
    constexpr NormGrouping G = kThree ? (N == Norm::kL1 ? NormGrouping::kR3L1 : NormGrouping::kR3L2)
                                      : (N == Norm::kL1 ? NormGrouping::kS4 : NormGrouping::kR1L2);
    RelSumFold<kThree> fd, fr;
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      RelSumRow<L, G, NormTerm::kDiff>(c1, c2, y, fd);
      RelSumRow<L, G, NormTerm::kValue>(c1, c2, y, fr);
    }
    return {fd.Result(), fr.Result()};
  }
}

inline double FromBits(uint64_t u) {
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

template <typename T, Layout L, Norm N>
RymResult RelCall(const StatCall& c1, const void* src2, int step2, double* pNorm) {
  const StatCall c2 = Second(c1, src2, step2);
  RYM_RETURN_IF_ERROR((CheckRelCall<T, L>(c1, c2, pNorm)));
  NormPair p;
  if constexpr (std::is_same_v<T, float>) {
    p = Rel32f<L, N>(c1, c2);
  } else {
    p = RelInt<T, L, N>(c1, c2);
  }
  if (p.nr != 0.0) {  // a NaN reference takes this path
    const double q = p.nd / p.nr;
    *pNorm = N == Norm::kL2 ? Sqrt_64f(q) : q;
    return rymOk;
  }
  // Zero reference: a negative quiet NaN for 0 / 0, +inf above zero, -inf for a NaN Nd.
  const double inf = std::numeric_limits<double>::infinity();
  *pNorm = p.nd == 0.0 ? FromBits(0xFFF8000000000000ull) : p.nd > 0.0 ? inf : -inf;
  return rymWarnDivByZero;
}

}  // namespace
}  // namespace rym::stats

using rym::stats::Layout;
using rym::stats::Norm;
using rym::stats::StatCall;

#define RYM_NORM_REL_EXPORTS(norm, sfx, T)                                                                \
  RYM_API RymResult rymiNormRel_##norm##_##sfx##_C1MR(const T* pSrc1, int src1Step, const T* pSrc2,        \
                                                      int src2Step, const uint8_t* pMask, int maskStep,    \
                                                      RymSize32 roiSize, double* pNorm) {                  \
    return rym::stats::RelCall<T, Layout::kC1MR, Norm::k##norm>(                                          \
        StatCall{pSrc1, src1Step, pMask, maskStep, roiSize, 1}, pSrc2, src2Step, pNorm);                  \
  }                                                                                                       \
  RYM_API RymResult rymiNormRel_##norm##_##sfx##_C3CMR(const T* pSrc1, int src1Step, const T* pSrc2,       \
                                                       int src2Step, const uint8_t* pMask, int maskStep,   \
                                                       RymSize32 roiSize, int coi, double* pNorm) {        \
    return rym::stats::RelCall<T, Layout::kC3CMR, Norm::k##norm>(                                         \
        StatCall{pSrc1, src1Step, pMask, maskStep, roiSize, coi}, pSrc2, src2Step, pNorm);                \
  }
#define RYM_NORM_REL_TYPES(norm)                                                                       \
  RYM_NORM_REL_EXPORTS(norm, 8u, uint8_t) RYM_NORM_REL_EXPORTS(norm, 16u, uint16_t)                    \
  RYM_NORM_REL_EXPORTS(norm, 32f, float)
RYM_NORM_REL_TYPES(Inf)
RYM_NORM_REL_TYPES(L1)
RYM_NORM_REL_TYPES(L2)
#undef RYM_NORM_REL_TYPES
#undef RYM_NORM_REL_EXPORTS
