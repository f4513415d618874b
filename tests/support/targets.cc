#include "support/targets.h"

#include <cstdio>

namespace rymtest {

std::vector<int64_t> DispatchTargets() {
  std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
  // Once per test program, so a log shows what ran: a processor without vector units runs
  // only the portable target.
  static const bool printed = [&] {
    std::string names;
    for (int64_t t : targets) {
      names += ' ';
      names += TargetName(t);
    }
    std::printf("[targets] dispatch targets run:%s\n", names.c_str());
    std::fflush(stdout);
    return true;
  }();
  (void)printed;
  return targets;
}

std::string TargetName(int64_t target) { return hwy::TargetName(target); }

}  // namespace rymtest
