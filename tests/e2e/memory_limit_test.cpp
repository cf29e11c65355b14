// Both programs under every limit on their memory: a run either does its work or says it did not,
// with its status and a message; it is never taken for a success, and never dies of it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "cli/programs.h"
#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

constexpr int kCouldNotStart = 127;  // the loader found no room for the program itself
constexpr rlim_t kLowestLimit = rlim_t{4} << 20;
constexpr rlim_t kHighestLimit = rlim_t{16} << 20;
constexpr rlim_t kLimitStep = rlim_t{32} << 10;

struct Ended {
  int status = 0;
  std::string output;
  std::string errors;
};

// `program` with `arguments`, in `directory`, its address space limited to `limit` bytes, its
// standard output and error gathered in files there (no terminal: nothing is drawn).
Ended runLimited(const TempDir& directory, const std::string& program,
                 const std::vector<std::string>& arguments, rlim_t limit) {
  const std::string output = directory.pathOf("output");
  const std::string errors = directory.pathOf("errors");
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
        ::chdir(directory.path.c_str()) != 0) {
      ::_exit(kCouldNotStart - 1);
    }
    const struct rlimit bound { limit, limit };
    ::setrlimit(RLIMIT_AS, &bound);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(kCouldNotStart);
  }
  Ended ended;
  ::waitpid(child, &ended.status, 0);
  ended.output = directory.read("output");
  ended.errors = directory.read("errors");
  return ended;
}

// The sanitizers reserve terabytes of address space at the start, so no program built with them
// starts under a limit on it; these tests run on a build without them (make bench's, or any
// configured with -DRIDIZUDI_TESTS=ON and no -DRIDIZUDI_SANITIZE).
bool builtWithSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

TEST(MemoryLimit, ARunDoesItsWorkOrEndsWithStatusThree) {
  if (builtWithSanitizers()) GTEST_SKIP() << "the sanitizers' address space allows no limit on it";
  TempDir dir;
  int done = 0;
  int ranOut = 0;
  for (rlim_t limit = kLowestLimit; limit <= kHighestLimit; limit += kLimitStep) {
    SCOPED_TRACE(std::to_string(limit >> 10) + " KiB");
    dir.write(kDataFile, kOneMuse);
    dir.write(kPointerFile, kOldPointer);
    const Ended ended = runLimited(dir, programBinary(), {}, limit);
    ASSERT_TRUE(WIFEXITED(ended.status)) << "ended by signal " << WTERMSIG(ended.status);
    const int status = WEXITSTATUS(ended.status);
    if (status == kCouldNotStart) continue;
    if (status == 0) {
      ++done;
      EXPECT_NE(ended.output.find("The first muse"), std::string::npos) << ended.output;
      EXPECT_EQ(dir.read(kPointerFile), kNewPointer);
      EXPECT_EQ(ended.errors, "");
      continue;
    }
    ++ranOut;
    ASSERT_EQ(status, kOutOfMemoryStatus) << ended.output << ended.errors;
    const bool toldOnScreen = ended.output.find("ERROR # 7 :") != std::string::npos ||
                              ended.output.find("Out of memory in line") != std::string::npos;
    const bool toldOnErrors = ended.errors == "ridizudi: out of memory\n";
    EXPECT_TRUE(toldOnScreen || toldOnErrors) << ended.output << ended.errors;
  }
  EXPECT_GT(done, 0);
  EXPECT_GT(ranOut, 0);
}

TEST(MemoryLimit, TheCheckerReportsOrEndsWithStatusTwo) {
  if (builtWithSanitizers()) GTEST_SKIP() << "the sanitizers' address space allows no limit on it";
  TempDir dir;
  dir.write(kDataFile, kOneMuse);
  int reported = 0;
  int ranOut = 0;
  for (rlim_t limit = kLowestLimit; limit <= kHighestLimit; limit += kLimitStep) {
    SCOPED_TRACE(std::to_string(limit >> 10) + " KiB");
    const Ended ended = runLimited(dir, checkBinary(), {kDataFile}, limit);
    ASSERT_TRUE(WIFEXITED(ended.status)) << "ended by signal " << WTERMSIG(ended.status);
    const int status = WEXITSTATUS(ended.status);
    if (status == kCouldNotStart) continue;
    if (status == 0) {
      ++reported;
      EXPECT_NE(ended.output.find("lines 4, header ends at line 2, 1 muse, 0 findings"),
                std::string::npos)
          << ended.output;
      continue;
    }
    ++ranOut;
    ASSERT_EQ(status, cli::kCheckTroubleStatus) << ended.output << ended.errors;
    // Named with the file once it is checked; without when the runtime itself found no room.
    EXPECT_TRUE(ended.errors == "ridizudi-check: RIDIZUDI.TXT: out of memory\n" ||
                ended.errors == "ridizudi-check: out of memory\n")
        << ended.errors;
  }
  EXPECT_GT(reported, 0);
  EXPECT_GT(ranOut, 0);
}

}  // namespace
}  // namespace ridizudi::testing
