// Runs a test body once for every dispatch target this machine supports; the library's
// dynamic dispatch follows the forced target (librymcv and the tests share one libhwy).
#pragma once

#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rymtest {

// Every target compiled into the library that this processor can run.
std::vector<int64_t> DispatchTargets();
std::string TargetName(int64_t target);

// Calls body(name) with each target forced in turn, then restores normal dispatch.
template <typename Body>
void ForEachTarget(Body&& body) {
  for (int64_t t : DispatchTargets()) {
    hwy::SetSupportedTargetsForTest(t);
    body(TargetName(t));
  }
  hwy::SetSupportedTargetsForTest(0);
}

// Runs fn on every target and returns its results; equal elements mean identical output.
template <typename Fn>
auto ResultsPerTarget(Fn&& fn) {
  std::vector<decltype(fn())> out;
  ForEachTarget([&](const std::string&) { out.push_back(fn()); });
  return out;
}

}  // namespace rymtest
