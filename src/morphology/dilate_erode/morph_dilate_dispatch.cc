// Per-target units of the dilation kernels (one half of the flat-mask kernels; the other half,
// with the other extreme, builds in its own unit).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "morphology/dilate_erode/morph_dilate_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#define RYM_MORPH_OP Dilate
#define RYM_MORPH_EXT Max
#define RYM_MORPH_IS_MAX true
#include "morphology/dilate_erode/morph_op_dispatch-inl.h"
#undef RYM_MORPH_IS_MAX
#undef RYM_MORPH_EXT
#undef RYM_MORPH_OP
