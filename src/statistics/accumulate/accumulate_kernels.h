// The dispatched image passes of the accumulation (accumulate_dispatch.cc), one per form of
// RYM_ACCUMULATE_FORMS.
#pragma once

#include "statistics/accumulate/accumulate.h"

namespace rym {

#define RYM_DECLARE_ACCUMULATE(name, op, T, masked) void Accumulate##name(const AccumulateCall& call);
RYM_ACCUMULATE_FORMS(RYM_DECLARE_ACCUMULATE)
#undef RYM_DECLARE_ACCUMULATE

}  // namespace rym
