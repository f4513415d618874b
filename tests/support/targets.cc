#include "support/targets.h"

namespace rymtest {

std::vector<int64_t> DispatchTargets() { return hwy::SupportedAndGeneratedTargets(); }

std::string TargetName(int64_t target) { return hwy::TargetName(target); }

}  // namespace rymtest
