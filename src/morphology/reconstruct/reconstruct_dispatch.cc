// Per-target instantiation of the reconstruction row kernels and their dispatch: one
// dispatch per row operation, none per element.
#undef HWY_TARGET_INCLUDE
// Compiles the reconstruction row kernels once per CPU target and routes each row call to the
// version chosen at run time. foreach_target.h includes the file named here again for every
// further target, so the path must keep matching this file's location. Each pass puts named
// wrappers around the Sweep and Row3 templates into that target's own namespace. The part under
// HWY_ONCE is compiled a single time; it builds the dispatch tables and defines the ReconSweep and
// ReconRow3 specializations that forward to them.
#define HWY_TARGET_INCLUDE "morphology/reconstruct/reconstruct_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "morphology/reconstruct/reconstruct_kernels-inl.h"

// Row kernels of one element type: sweeps of both operations in both directions, and the
// three-tap filter of both operations.
#define RYM_RECON_ROW_KERNELS(X, sfx, T)                                                     \
  X(SweepDilateLtr_##sfx, T, kDilate, true)                                                 \
  X(SweepDilateRtl_##sfx, T, kDilate, false)                                                \
  X(SweepErodeLtr_##sfx, T, kErode, true)                                                   \
  X(SweepErodeRtl_##sfx, T, kErode, false)

// Turns on the current target's instruction set for the functions that follow. It has to stand at
// global scope, before the namespace opens, and be paired with HWY_AFTER_NAMESPACE.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// Gives one template instantiation a plain name, which HWY_EXPORT needs to refer to it. The
// kernel's bool result is passed through unchanged.
#define RYM_DEFINE_SWEEP(name, T, op, ltr) \
  bool name(const T* s, const T* m, T* j, int32_t w) { return Sweep<T, ReconOp::op, ltr>(s, m, j, w); }
// Six functions per element type: four sweeps and two three-tap filters. The code parameter is
// unused and is there because RYM_RECON_TYPES passes three arguments.
#define RYM_DEFINE_ROWS(sfx, T, code)                                                               \
  RYM_RECON_ROW_KERNELS(RYM_DEFINE_SWEEP, sfx, T)                                                   \
  void Row3Dilate_##sfx(const T* s, T* o, int32_t w) { Row3<T, ReconOp::kDilate>(s, o, w); }      \
  void Row3Erode_##sfx(const T* s, T* o, int32_t w) { Row3<T, ReconOp::kErode>(s, o, w); }
// Four element types make 24 functions in each target's namespace.
RYM_RECON_TYPES(RYM_DEFINE_ROWS)
#undef RYM_DEFINE_ROWS
#undef RYM_DEFINE_SWEEP

}  // namespace HWY_NAMESPACE
}  // namespace rym
// Ends the target-specific code generation, so the HWY_ONCE part below is built with the baseline
// instruction set.
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "morphology/reconstruct/reconstruct_kernels.h"

namespace rym {

// Only the name matters here; the other parameters let the macro fit the same kernel list that
// defined the functions, so the two cannot drift apart.
#define RYM_EXPORT_SWEEP(name, T, op, ltr) HWY_EXPORT(name);
// The two Row3 names are not in the kernel list, so a new filter of that kind must be added both
// here and in RYM_DEFINE_ROWS.
#define RYM_EXPORT_ROWS(sfx, T, code)                     \
  RYM_RECON_ROW_KERNELS(RYM_EXPORT_SWEEP, sfx, T)         \
  HWY_EXPORT(Row3Dilate_##sfx);                           \
  HWY_EXPORT(Row3Erode_##sfx);
// The tables must be in the namespace that encloses HWY_NAMESPACE and come before the
// HWY_DYNAMIC_DISPATCH calls that look them up.
RYM_RECON_TYPES(RYM_EXPORT_ROWS)
#undef RYM_EXPORT_ROWS
#undef RYM_EXPORT_SWEEP

#define RYM_SPECIALIZE_ROWS(sfx, T, code)                                                       \
  template <>                                                                                   \
  bool ReconSweep<T, ReconOp::kDilate, true>(const T* s, const T* m, T* j, int32_t w) {         \
    return HWY_DYNAMIC_DISPATCH(SweepDilateLtr_##sfx)(s, m, j, w);                              \
  }                                                                                             \
  template <>                                                                                   \
  bool ReconSweep<T, ReconOp::kDilate, false>(const T* s, const T* m, T* j, int32_t w) {        \
    return HWY_DYNAMIC_DISPATCH(SweepDilateRtl_##sfx)(s, m, j, w);                              \
  }                                                                                             \
  template <>                                                                                   \
  bool ReconSweep<T, ReconOp::kErode, true>(const T* s, const T* m, T* j, int32_t w) {          \
    return HWY_DYNAMIC_DISPATCH(SweepErodeLtr_##sfx)(s, m, j, w);                               \
  }                                                                                             \
  template <>                                                                                   \
  bool ReconSweep<T, ReconOp::kErode, false>(const T* s, const T* m, T* j, int32_t w) {         \
    return HWY_DYNAMIC_DISPATCH(SweepErodeRtl_##sfx)(s, m, j, w);                               \
  }                                                                                             \
  template <>                                                                                   \
  void ReconRow3<T, ReconOp::kDilate>(const T* s, T* o, int32_t w) {                            \
    HWY_DYNAMIC_DISPATCH(Row3Dilate_##sfx)(s, o, w);                                            \
  }                                                                                             \
  template <>                                                                                   \
  void ReconRow3<T, ReconOp::kErode>(const T* s, T* o, int32_t w) {                             \
    HWY_DYNAMIC_DISPATCH(Row3Erode_##sfx)(s, o, w);                                             \
  }
RYM_RECON_TYPES(RYM_SPECIALIZE_ROWS)
#undef RYM_SPECIALIZE_ROWS

}  // namespace rym
#endif  // HWY_ONCE
