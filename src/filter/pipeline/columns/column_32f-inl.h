// Column kernels from 32f rows to 32f. Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_32F_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_32F_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_32F_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_32F_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/divisor.h"
#include "filter/pipeline/columns/column_common-inl.h"
#include "filter/pipeline/columns/column_shared.h"
#include "rymcv.h"

RYM_COLUMN_BEGIN

namespace column_detail {

// kK: 3 or 5 (fixed-size kernels; 0 for the general kernel, whose taps come through Tap(i)).

// 32f: no pair steps (the walk down a block of rows is slower than groups of rows here,
// as nothing is converted).
struct Ops32fBase : ColumnOpsDefaults {
  using TS = float;
  using TOut = float;
  static constexpr bool kPairs = false;
  static constexpr bool kPrefetch = true;
  // Targets without fused steps are bound by their emulation, not by the stores.
  static constexpr bool kAlignStores = HWY_NATIVE_FMA != 0;
  const float* block;  // tap block, eight copies of each tap
  bool stream = false;  // full aligned vectors bypass the caches
  template <class D>
  HWY_INLINE hn::VFromD<D> Load(D d, const float* p) const {
    return hn::LoadU(d, p);
  }
  template <class D>
  HWY_INLINE void Store(D d, hn::VFromD<D> t, float* p) const {
#if HWY_TARGET != HWY_SCALAR
    if constexpr (std::is_same_v<D, hn::ScalableTag<float>>) {
      if (stream && (reinterpret_cast<uintptr_t>(p) & (sizeof(float) * hn::Lanes(d) - 1)) == 0) {
        hn::Stream(t, d, p);
        return;
      }
    }
#endif
    hn::StoreU(t, d, p);
  }
  float Tap(int32_t i) const { return block[8 * size_t(i)]; }
};
template <int kKernel, bool kPlain = false>
struct Ops32f : Ops32fBase {
  static constexpr int kK = kKernel;
  static constexpr bool kPlainSteps = kPlain;
  template <class D>
  HWY_INLINE TapVectors<kK, D> Taps(D d) const {
    return MakeTapVectors<kK>(d, block, 8, 1.0f);
  }
};

}  // namespace column_detail

// Outputs of 4 MiB and more are stored past the caches: they would evict the rows still to be
// read, and each line stored through them is read first. (A 1920 x 1080 call went from about
// three copies' time to two.)
inline bool StreamsOutput(size_t w, int32_t h) {
  return w * size_t(h) * sizeof(float) >= (size_t(4) << 20);
}

// ---- 32f --------------------------------------------------------------------------------
// kK: 3 (middle tap first), 5 (last tap first) or 0 for the general kernel (ascending).
template <int kK>
HWY_NOINLINE void ColumnFilter32f(const float* const* ppSrc, float* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps, int32_t kernelSize) {
  using namespace column_detail;
  const size_t W = size_t(size.width);
  if constexpr (kK != 0) {
    constexpr Order kOrder = kK == 3 ? Order::kMiddle3 : Order::kDescending;
#if !HWY_NATIVE_FMA
    // Emulated fused steps cost several times the two plain operations they reduce to here.
    if (ProductsExact(pTaps, kK, 8)) {
      Ops32f<kK, true> ops;
      ops.block = pTaps;
      FixedRows<kOrder>(ops, ppSrc, pDst, step, 0, size.height, W, [](int32_t, float*) {});
      return;
    }
#endif
    Ops32f<kK> ops;
    ops.block = pTaps;
    ops.stream = HWY_NATIVE_FMA && StreamsOutput(W, size.height);
    FixedRows<kOrder>(ops, ppSrc, pDst, step, 0, size.height, W, [](int32_t, float*) {});
    if (ops.stream) hwy::FlushStream();
  } else {
    ForRowGroupsKN(0, size.height, [&](auto rc, int32_t y) {
      constexpr int R = decltype(rc)::value;
      float* out[R];
      for (int o = 0; o < R; ++o) out[o] = pDst + RowOffset(step, y + o);
      Ops32fBase ops;
      ops.block = pTaps;
      BodyRowsKN<R>(ops, ppSrc + y, out, W, kernelSize);
    });
  }
}

// Each size is built in a unit of its own.
#define RYM_COLUMN_32F_SIG(K)                                                                \
  void ColumnFilter32f<K>(const float* const*, float*, int32_t, RymSize32, const float*, \
                          int32_t)
extern template RYM_COLUMN_32F_SIG(3);
extern template RYM_COLUMN_32F_SIG(5);
extern template RYM_COLUMN_32F_SIG(0);

RYM_COLUMN_SIZE_ENTRIES(32f, ColumnFilter32f, RYM_COLUMN_P32F, , )

RYM_COLUMN_END

#endif  // include guard
