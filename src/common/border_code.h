// Border codes: the rule in the low nibble, side flags in bits 4 to 7.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

constexpr int kBorderRuleMask = 0x0F;
constexpr int kBorderSideMask = 0xF0;

inline int BorderRule(int code) { return code & kBorderRuleMask; }
inline bool LeftInMemory(int code) { return (code & rymBorderLeftInMemory) != 0; }
inline bool RightInMemory(int code) { return (code & rymBorderRightInMemory) != 0; }
inline bool TopInMemory(int code) { return (code & rymBorderTopInMemory) != 0; }
inline bool BottomInMemory(int code) { return (code & rymBorderBottomInMemory) != 0; }
inline bool AllInMemory(int code) { return (code & kBorderSideMask) == kBorderSideMask; }

// The codes the row pipeline and its callers accept: exactly 0xF0, or a code of at most 255
// whose low nibble is 1 (replicate), 3 (mirror) or 6 (constant), with any side flags.
inline bool IsPipelineBorderCode(int code) {
  if (code == rymBorderAllInMemory) return true;
  if (code < 0 || code > 0xFF) return false;
  const int rule = BorderRule(code);
  return rule == rymBorderReplicate || rule == rymBorderMirror || rule == rymBorderConstant;
}

}  // namespace rym
