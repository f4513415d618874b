// Exception-mask scopes of the array mathematics: no floating-point exception traps inside
// them, and the flags they leave follow each family's rule. They never change the rounding
// mode (rounding changes go through rym::FpControlGuard).
#pragma once

#include <cstdint>

#include "common/fp_control.h"

namespace rym {

// Square roots and magnitude: unmasked exceptions are masked (and IE DE ZE OE UE cleared)
// for the call; on return the caller's control settings and IE/ZE flags come back, the
// flags in `keptFlags` stay as the computation left them and the others are cleared.
class RootEnvScope {
 public:
  explicit RootEnvScope(uint32_t keptFlags) : kept_(keptFlags) {
    entry_ = ReadMxcsr();
    if ((entry_ & kMxcsrMasks) != kMxcsrMasks) WriteMxcsr((entry_ | kMxcsrMasks) & ~0x1Fu);
  }
  RootEnvScope(const RootEnvScope&) = delete;
  RootEnvScope& operator=(const RootEnvScope&) = delete;
  ~RootEnvScope() {
    const uint32_t now = ReadMxcsr();
    if (((now ^ entry_) & ~kMxcsrPrecision) == 0) return;
    WriteMxcsr((entry_ & ~kMxcsrFlags) | (entry_ & 0x05u) | (now & kept_) | (now & kMxcsrPrecision));
  }

 private:
  uint32_t entry_ = 0;
  uint32_t kept_ = 0;
};

// Vector arctangent: with an unmasked exception the caller's whole word is restored on
// return; otherwise IE DE ZE OE UE are cleared on return. x87 flags are cleared too.
class ArctanEnvScope {
 public:
  ArctanEnvScope() {
    entry_ = ReadMxcsr();
    masked_ = (entry_ & kMxcsrMasks) != kMxcsrMasks;
    if (masked_) WriteMxcsr(entry_ | kMxcsrMasks);
  }
  ArctanEnvScope(const ArctanEnvScope&) = delete;
  ArctanEnvScope& operator=(const ArctanEnvScope&) = delete;
  ~ArctanEnvScope() {
    if (masked_) {
      WriteMxcsr(entry_);
    } else {
      WriteMxcsr(ReadMxcsr() & ~0x1Fu);
    }
#if RYM_X86
    __asm__ volatile("fnclex");
#endif
  }

 private:
  uint32_t entry_ = 0;
  bool masked_ = false;
};

}  // namespace rym
