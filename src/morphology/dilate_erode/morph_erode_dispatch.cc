// The per-target unit of the erosion half of the flat-mask kernels (morph_op_dispatch-inl.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "morphology/dilate_erode/morph_erode_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#define RYM_MORPH_DILATE 0
#include "morphology/dilate_erode/morph_op_dispatch-inl.h"
#undef RYM_MORPH_DILATE
