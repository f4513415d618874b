// The dispatched image passes of the absolute differences (absdiff_dispatch.cc), one per form
// of RYM_ABSDIFF_FORMS.
#pragma once

#include "statistics/absdiff/absdiff.h"

namespace rym {

#define RYM_DECLARE_ABSDIFF(name, T, constant) void AbsDiff##name(const AbsDiffCall& call);
RYM_ABSDIFF_FORMS(RYM_DECLARE_ABSDIFF)
#undef RYM_DECLARE_ABSDIFF

}  // namespace rym
