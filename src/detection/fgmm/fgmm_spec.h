// The spec block of the background model: where the header and the planes lie, and the
// check of a block against a call.
#pragma once

#include <cstdint>

#include "detection/fgmm/fgmm.h"

namespace rym {

// The header's address inside the caller's block.
uintptr_t FgmmHeaderAddress(const void* block);

// Checks that the block holds a model that Init built at this address (rymErrBadSpec) for
// this region (rymErrBadSize); then reads its header and fills the view of its planes.
RymResult OpenFgmmSpec(const void* block, RymSize32 roi, FgmmHeader* header, FgmmModel* model);

}  // namespace rym
