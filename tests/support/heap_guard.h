// The test programs' heap puts guard bytes after every block (see heap_guard.cc).
#pragma once

namespace rymtest {

// False in sanitizer builds, whose allocator checks instead.
bool HeapGuardActive();

}  // namespace rymtest
