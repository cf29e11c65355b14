#include "cli/guarded_run.h"

#include <exception>
#include <new>

#include "cli/out_of_memory.h"

namespace ridizudi::cli {

RunEnd guardedRun(const std::function<int()>& run, int outOfMemoryStatus) {
  try {
    return {run(), {}};
  } catch (const std::bad_alloc&) {
    // Memory ran out again and again as the run ended on it: told here, since no screen could.
    return {outOfMemoryStatus, std::string(kOutOfMemory)};
  } catch (const std::exception& error) {
    return {kInternalFailureStatus, error.what()};
  } catch (...) {
    return {kInternalFailureStatus, "unexpected failure"};
  }
}

}  // namespace ridizudi::cli
