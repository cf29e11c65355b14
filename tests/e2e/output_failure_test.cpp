// Output that cannot be written is told: a full disk or a closed standard output ends the run with
// a line on standard error and status 1 (the checker's 2), once the run has done its work; and
// descriptors 0 to 2 closed at the start never lend their numbers to the program's files.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "cli/programs.h"
#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

using cli::Program;

constexpr const char* kFullDisk = "No space left on device";
constexpr const char* kClosed = "Bad file descriptor";

enum class Output { FullDisk, Closed };

// The program run with its standard output on /dev/full, or closed; standard error kept.
struct FailingOutput {
  explicit FailingOutput(Output output)
      : fd(output == Output::FullDisk ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1),
        reason(output == Output::FullDisk ? kFullDisk : kClosed) {}
  ~FailingOutput() {
    if (fd >= 0) ::close(fd);
  }
  FailingOutput(const FailingOutput&) = delete;
  FailingOutput& operator=(const FailingOutput&) = delete;

  PtyOptions applyTo(PtyOptions options) const {
    if (fd >= 0) {
      options.standardOutput = fd;
    } else {
      options.closedDescriptors = {STDOUT_FILENO};
    }
    options.captureStandardError = true;
    return options;
  }

  int fd;
  const char* reason;
};

std::string toldFailure(const Program& program, const char* reason) {
  return std::string(program.name) + ": standard output: " + reason + "\n";
}

struct RunCase {
  const char* name;
  Output output;
  bool withDataFile;  // without one the run ends on its error line
};

const RunCase kRunCases[] = {
    {"full disk", Output::FullDisk, true},
    {"closed output", Output::Closed, true},
    {"full disk after the error line", Output::FullDisk, false},
    {"closed output after the error line", Output::Closed, false},
};

TEST(OutputFailure, TheTextFormsFailureIsToldAfterTheRunHasMovedOn) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    TempDir directory;
    if (c.withDataFile) directory.write(kDataFile, kOneMuse);
    directory.write(kPointerFile, kOldPointer);
    const FailingOutput output(c.output);
    PtyRun run(output.applyTo(programIn(directory)));
    ASSERT_TRUE(exitedWith(run.waitExit(), 1)) << run.standardError();
    EXPECT_EQ(run.standardError(), toldFailure(cli::kRidizudi, output.reason));
    EXPECT_EQ(directory.read(kPointerFile), c.withDataFile ? kNewPointer : kOldPointer)
        << "the run went on as ever";
    EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
  }
}

struct AnswerCase {
  const char* name;
  const Program* program;  // a pointer: a reference member spoils rows with an empty vector
  std::vector<std::string> arguments;
  int status;
};

const AnswerCase kAnswerCases[] = {
    {"help", &cli::kRidizudi, {"--help"}, 1},
    {"version", &cli::kRidizudi, {"--version"}, 1},
    {"checker report", &cli::kRidizudiCheck, {kDataFile}, 2},
    {"checker help", &cli::kRidizudiCheck, {"-h"}, 2},
    {"checker version", &cli::kRidizudiCheck, {"--version"}, 2},
};

TEST(OutputFailure, AnswersAndTheCheckersReportTellTheirFailureToo) {
  for (const Output kind : {Output::FullDisk, Output::Closed}) {
    for (const AnswerCase& c : kAnswerCases) {
      SCOPED_TRACE(c.name);
      TempDir directory;
      directory.write(kDataFile, kOneMuse);
      const FailingOutput output(kind);
      PtyOptions options = programIn(directory);
      options.program = c.program == &cli::kRidizudi ? programBinary() : checkBinary();
      options.arguments = c.arguments;
      PtyRun run(output.applyTo(options));
      const auto status = run.waitExit();
      ASSERT_TRUE(exitedWith(status, c.status))
          << c.name << " " << (status ? *status : -1) << run.standardError();
      EXPECT_EQ(run.standardError(), toldFailure(*c.program, output.reason));
    }
  }
}

// Standard output on a pipe whose reader has gone before the program starts, as after
// `ridizudi | head -0`.
struct GoneReader {
  GoneReader() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      ::close(ends[0]);
      fd = ends[1];
    }
  }
  ~GoneReader() {
    if (fd >= 0) ::close(fd);
  }
  GoneReader(const GoneReader&) = delete;
  GoneReader& operator=(const GoneReader&) = delete;
  int fd = -1;
};

// The reader gone is no failure to tell: no word on standard error, and the status a shell shows
// for a program that SIGPIPE ended; the run has done its work as ever.
TEST(ReaderGone, TheRunEndsQuietlyWithTheStatusOfABrokenPipe) {
  for (const bool withDataFile : {true, false}) {
    SCOPED_TRACE(withDataFile ? "the muse shown" : "after the error line");
    TempDir directory;
    if (withDataFile) directory.write(kDataFile, kOneMuse);
    directory.write(kPointerFile, kOldPointer);
    const GoneReader reader;
    ASSERT_GE(reader.fd, 0);
    PtyOptions options = programIn(directory);
    options.standardOutput = reader.fd;
    options.captureStandardError = true;
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(), 141)) << run.standardError();
    EXPECT_EQ(run.standardError(), "");
    EXPECT_EQ(directory.read(kPointerFile), withDataFile ? kNewPointer : kOldPointer);
  }
}

// The answers and the checker's report write before any handler is set: with SIGPIPE in its own
// action the signal ends them, and where the program starts with it ignored they end with its
// status all the same, quietly.
TEST(ReaderGone, AnswersAndTheCheckersReportEndQuietlyToo) {
  for (const bool pipeIgnored : {false, true}) {
    for (const AnswerCase& c : kAnswerCases) {
      SCOPED_TRACE(std::string(c.name) + (pipeIgnored ? ", SIGPIPE ignored" : ""));
      TempDir directory;
      directory.write(kDataFile, kOneMuse);
      const GoneReader reader;
      ASSERT_GE(reader.fd, 0);
      PtyOptions options = programIn(directory);
      options.program = c.program == &cli::kRidizudi ? programBinary() : checkBinary();
      options.arguments = c.arguments;
      options.standardOutput = reader.fd;
      options.captureStandardError = true;
      if (pipeIgnored) options.ignoredSignals = {SIGPIPE};
      PtyRun run(options);
      const auto status = run.waitExit();
      EXPECT_TRUE(pipeIgnored ? exitedWith(status, 141) : killedBy(status, SIGPIPE))
          << (status ? *status : -1);
      EXPECT_EQ(run.standardError(), "");
    }
  }
}

// `ridizudi | true` in a shell: the program is started once the reader has gone (a byte written
// ahead fails first), and the shell shows the status.
TEST(ReaderGone, APipeToTrueInAShellShowsTheStatusOfABrokenPipe) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write(kPointerFile, kOldPointer);
  PtyOptions options = programIn(directory);
  options.arguments = {"-c",
                       "trap '' PIPE; { while printf x 2>/dev/null; do sleep 0.01; done; "
                       "exec \"$0\"; } | true; echo \"${PIPESTATUS[0]}\"",
                       options.program};
  options.program = "/bin/bash";
  options.captureStandardOutput = true;
  options.captureStandardError = true;
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(), 0)) << run.standardError();
  EXPECT_EQ(run.standardOutput(), "141\n");
  EXPECT_EQ(run.standardError(), "");
  EXPECT_EQ(directory.read(kPointerFile), kNewPointer) << "the muse counts as shown";
}

// The descriptor numbers of the program's files, with the name each is open on.
std::map<int, std::string> openFiles(pid_t program) {
  std::map<int, std::string> files;
  const std::string fds = "/proc/" + std::to_string(program) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    files[std::stoi(entry.path().filename().string())] =
        std::filesystem::read_symlink(entry.path(), error).string();
  }
  return files;
}

// Caught in the middle of its save (its syncs slowed down), a run started with 0, 1 and 2 closed
// has them on /dev/null and its new pointer file on a number of its own.
TEST(ClosedAtStart, StandardDescriptorsAreNullAndTheFilesTakeOtherNumbers) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write(kPointerFile, kOldPointer);
  PtyOptions options = programIn(directory);
  options.program = slowSyncBinary();
  options.environment.push_back("RIDIZUDI_TEST_SYNC_DELAY_MS=2000");
  options.closedDescriptors = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  PtyRun run(options);
  std::map<int, std::string> files;
  const auto deadline = std::chrono::steady_clock::now() + kDefaultDeadline;
  auto newFileOpen = [&files] {
    for (const auto& [fd, name] : files) {
      if (name.ends_with(".new")) return true;
    }
    return false;
  };
  while (!newFileOpen() && std::chrono::steady_clock::now() < deadline) {
    files = openFiles(run.programId());
    std::this_thread::sleep_for(Milliseconds{5});
  }
  ASSERT_TRUE(newFileOpen()) << "the save is waiting for its sync";
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    EXPECT_EQ(files[standard], "/dev/null") << "descriptor " << standard;
  }
  EXPECT_TRUE(exitedWith(run.waitExit(), 1)) << "the screen could not be written";
  EXPECT_EQ(directory.read(kPointerFile), kNewPointer);
}

// With only input and error closed, the screen still reaches standard output.
TEST(ClosedAtStart, InputAndErrorClosedLeaveTheOutputAsItWas) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyOptions options = programIn(directory);
  options.captureStandardOutput = true;
  options.closedDescriptors = {STDIN_FILENO, STDERR_FILENO};
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(), 0));
  EXPECT_NE(run.standardOutput().find("The first muse"), std::string::npos) << run.standardOutput();
  EXPECT_EQ(directory.read(kPointerFile), kNewPointer);
}

}  // namespace
}  // namespace ridizudi::testing
