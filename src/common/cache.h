// Wrapper over rymcore's largest-cache query. Callers ask only after their own size
// threshold has passed; nothing keeps the value between calls.
#pragma once

#include <cstdint>

#include "rymcore.h"

namespace rym {

// Returns true and sets *bytes when the query succeeds. On failure *bytes is left as given.
inline bool QueryMaxCacheSize(int32_t* bytes) { return rymGetMaxCacheSizeB(bytes) == 0; }

}  // namespace rym
