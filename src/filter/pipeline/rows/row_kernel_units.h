// The kernels of one element type are compiled in units of their own (the chains in
// row_chains_*_<type>.cc, the fast paths in row_fast_int_<type>.cc and row_fast_float_<type>.cc)
// and the engine's unit only declares them: one unit holding all of them took minutes to
// build with the sanitizers. Used inside rym::HWY_NAMESPACE, after the kernels' headers
// (row_chains-inl.h, row_int_sums-inl.h, row_float_runs-inl.h) or the declarations in
// row_apply-inl.h.
#ifndef RYM_FILTER_PIPELINE_ROWS_ROW_KERNEL_UNITS_H_
#define RYM_FILTER_PIPELINE_ROWS_ROW_KERNEL_UNITS_H_
#define RYM_ROW_CHAIN_SIG(S, T) \
  void RowApply<S, T>(const T*, ptrdiff_t, T*, size_t, const RowTaps&, bool, bool)
#define RYM_ROW_CHAIN_EXTERN(S, T) extern template RYM_ROW_CHAIN_SIG(S, T);
#define RYM_ROW_CHAIN_INSTANCE(S, T) template RYM_ROW_CHAIN_SIG(S, T);
#define RYM_ROW_FAST_INT_SIG(T)                                                  \
  size_t RowFastInt<T>(int, const int16_t*, const T*, T*, size_t, const RowTaps&, bool, \
                       const RowMagic&)
#define RYM_ROW_FAST_FLOAT_SIG(T) \
  size_t RowFastFloat<T>(const RowChain&, const T*, ptrdiff_t, T*, size_t, const RowTaps&)
#endif  // RYM_FILTER_PIPELINE_ROWS_ROW_KERNEL_UNITS_H_
