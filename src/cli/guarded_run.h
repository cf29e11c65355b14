// A run that leaves by an exception is told and ends with a status that is no success, so that a
// login line's `ridizudi && ...` never takes a failed run for a shown muse.
#pragma once

#include <functional>
#include <string>

namespace ridizudi::cli {

// A fault of the program itself, not of its files or its terminal.
constexpr int kInternalFailureStatus = 4;

struct RunEnd {
  int status = 0;
  std::string failure;  // told on standard error once the terminal is given back; empty if none
};

// Runs `run` and returns its status, or, when it throws, the failure and its status: memory that
// ran out gives `outOfMemoryStatus`, anything else kInternalFailureStatus.
RunEnd guardedRun(const std::function<int()>& run, int outOfMemoryStatus);

}  // namespace ridizudi::cli
