// The per-target unit of the dilation half of the flat-mask kernels (morph_op_dispatch-inl.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "morphology/dilate_erode/morph_dilate_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#define RYM_MORPH_DILATE 1
#include "morphology/dilate_erode/morph_op_dispatch-inl.h"
#undef RYM_MORPH_DILATE
