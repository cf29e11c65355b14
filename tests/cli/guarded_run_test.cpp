// How a run that throws ends: told, and never with the status of a success.
#include "cli/guarded_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace ridizudi::cli {
namespace {

constexpr int kOutOfMemoryStatus = 3;

struct EndCase {
  const char* name;
  std::function<int()> run;
  int status;
  std::string failure;
};

TEST(GuardedRun, EachWayOutHasItsStatusAndItsWords) {
  const EndCase cases[] = {
      {"a normal end", [] { return 0; }, 0, ""},
      {"the run's own status", [] { return kOutOfMemoryStatus; }, kOutOfMemoryStatus, ""},
      {"memory ran out", []() -> int { throw std::bad_alloc(); }, kOutOfMemoryStatus,
       "out of memory"},
      {"a fault of the program", []() -> int { throw std::length_error("basic_string::append"); },
       kInternalFailureStatus, "basic_string::append"},
      {"something that is no exception", []() -> int { throw 7; }, kInternalFailureStatus,
       "unexpected failure"},
  };
  for (const EndCase& c : cases) {
    const RunEnd end = guardedRun(c.run, kOutOfMemoryStatus);
    EXPECT_EQ(end.status, c.status) << c.name;
    EXPECT_EQ(end.failure, c.failure) << c.name;
  }
}

}  // namespace
}  // namespace ridizudi::cli
