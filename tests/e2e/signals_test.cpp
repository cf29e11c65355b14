// The built program and the signals of its neighbours: every signal that ends it gives the
// terminal back first, and what it was started with ignored stays ignored, also when the
// terminal goes away.
#include <sys/resource.h>

#include <chrono>
#include <csignal>

#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

// The notice wait and the rest of a run, with room for a sanitised build on a busy machine.
constexpr Milliseconds kAWholeRun{20'000};

struct EndingSignal {
  int number;
  const char* name;
};

// Every signal whose own action ends the process, as a user, a parent or the system sends it.
std::vector<EndingSignal> endingSignals() {
  std::vector<EndingSignal> signals = {
      {SIGTERM, "TERM"},     {SIGHUP, "HUP"},   {SIGQUIT, "QUIT"},     {SIGUSR1, "USR1"},
      {SIGUSR2, "USR2"},     {SIGALRM, "ALRM"}, {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"},
      {SIGXCPU, "XCPU"},     {SIGXFSZ, "XFSZ"}, {SIGIO, "IO"},         {SIGSYS, "SYS"},
      {SIGSEGV, "SEGV"},     {SIGBUS, "BUS"},   {SIGFPE, "FPE"},       {SIGILL, "ILL"},
      {SIGABRT, "ABRT"},     {SIGTRAP, "TRAP"}, {SIGRTMIN, "RTMIN"},   {SIGRTMAX, "RTMAX"},
#ifdef SIGPWR
      {SIGPWR, "PWR"},
#endif
#ifdef SIGSTKFLT
      {SIGSTKFLT, "STKFLT"},
#endif
  };
  return signals;
}

void PrintTo(const EndingSignal& signal, std::ostream* out) {
  *out << "SIG" << signal.name;
}

class EndedBySignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(EndedBySignal, TheTerminalIsGivenBackAndTheSignalEndsTheRun) {
  const EndingSignal signal = GetParam();
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyRun run(programIn(directory));
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn)) << run.screen().screenText();
  ASSERT_FALSE(run.screen().cursorVisible());
  ASSERT_NE(run.terminalOutput().find("\x1b[?7l"), std::string::npos) << "autowrap was off";
  run.signal(signal.number);
  EXPECT_TRUE(killedBy(run.waitExit(), signal.number)) << "SIG" << signal.name;
  expectTerminalGivenBack(run);
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, EndedBySignal, ::testing::ValuesIn(endingSignals()),
                         [](const auto& info) { return std::string(info.param.name); });

// CPU time of the children this process has waited for, so far.
std::chrono::microseconds childrenCpuTime() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto of = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

struct HangUpCase {
  const char* name;
  bool programLeadsTheSession;
};

void PrintTo(const HangUpCase& hangUp, std::ostream* out) {
  *out << hangUp.name;
}

class HungUpUnderNohup : public ::testing::TestWithParam<HangUpCase> {};

// The ssh connection drops during the notice wait of `nohup ridizudi`: nothing can be drawn any
// more, writes fail, and the run goes on to its end all the same, without spinning.
TEST_P(HungUpUnderNohup, TheRunGoesOnUndrawnAndSavesThePointer) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write(kPointerFile, kOldPointer);
  PtyOptions options = programIn(directory);
  options.programLeadsTheSession = GetParam().programLeadsTheSession;
  options.ignoredSignals = {SIGHUP};
  const auto cpuBefore = childrenCpuTime();
  const auto startedAt = std::chrono::steady_clock::now();
  PtyRun run(options);
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn)) << run.screen().screenText();
  run.hangUp();
  const std::optional<int> status = run.waitExit(kAWholeRun);
  const auto elapsed = std::chrono::steady_clock::now() - startedAt;
  const auto cpu = childrenCpuTime() - cpuBefore;
  EXPECT_TRUE(exitedWith(status, 0));
  EXPECT_EQ(directory.read(kPointerFile), kNewPointer);
  // A run that spins uses the processor for all of its wait; one that waits, a small part of it.
  EXPECT_LT(cpu * 2, elapsed) << "cpu " << cpu.count() << " us";
}

INSTANTIATE_TEST_SUITE_P(Leaders, HungUpUnderNohup,
                         ::testing::Values(HangUpCase{"UnderAShell", false},
                                           HangUpCase{"AsTheSessionLeader", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HungUp, WithoutNohupTheRunEndsByTheHangUpAndTheOldPointerStays) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write(kPointerFile, kOldPointer);
  PtyRun run(programIn(directory));
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn)) << run.screen().screenText();
  run.hangUp();
  EXPECT_TRUE(killedBy(run.waitExit(), SIGHUP));
  EXPECT_EQ(directory.read(kPointerFile), kOldPointer);
}

}  // namespace
}  // namespace ridizudi::testing
