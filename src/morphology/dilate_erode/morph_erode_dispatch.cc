// Per-target units of the erosion kernels (one half of the flat-mask kernels; the other half,
// with the other extreme, builds in its own unit).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "morphology/dilate_erode/morph_erode_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#define RYM_MORPH_OP Erode
#define RYM_MORPH_EXT Min
#define RYM_MORPH_IS_MAX false
#include "morphology/dilate_erode/morph_op_dispatch-inl.h"
#undef RYM_MORPH_IS_MAX
#undef RYM_MORPH_EXT
#undef RYM_MORPH_OP
