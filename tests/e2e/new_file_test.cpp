// The new file a save writes beside the pointer file does not outlive its run: a run ended by a
// signal in the middle of the save removes it, and one killed outright leaves at most one, which
// the next save removes. The runs are of the program with its file syncs slowed down.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

constexpr Milliseconds kStep{5};  // how often the directory is looked at

// The names in the directory that a save writes to before they take the pointer file's name.
int newFilesIn(const TempDir& directory) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".RIDIZUDI.LOC.") && name.ends_with(".new")) ++count;
  }
  return count;
}

PtyOptions slowSyncIn(const TempDir& directory, int delayMilliseconds) {
  PtyOptions options = programIn(directory);
  options.program = slowSyncBinary();
  options.environment.push_back("RIDIZUDI_TEST_SYNC_DELAY_MS=" + std::to_string(delayMilliseconds));
  options.typedAhead = "x";  // no notice wait: straight on to the save
  return options;
}

struct SignalCase {
  int number;
  const char* name;
};

void PrintTo(const SignalCase& signal, std::ostream* out) {
  *out << "SIG" << signal.name;
}

class SignalDuringTheSave : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringTheSave, LeavesNoNewFileAndTheOldPointerWhole) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write(kPointerFile, kOldPointer);
  constexpr int kLongerThanTheTest = 60'000;
  PtyRun run(slowSyncIn(directory, kLongerThanTheTest));
  const auto deadline = std::chrono::steady_clock::now() + kDefaultDeadline;
  while (newFilesIn(directory) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kStep);
  }
  ASSERT_EQ(newFilesIn(directory), 1) << "the save is waiting for its sync";
  run.signal(GetParam().number);
  EXPECT_TRUE(killedBy(run.waitExit(), GetParam().number));
  EXPECT_EQ(newFilesIn(directory), 0);
  EXPECT_EQ(directory.read(kPointerFile), kOldPointer);
  expectTerminalGivenBack(run);
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalDuringTheSave,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGUSR1, "USR1"},
                                           SignalCase{SIGSEGV, "SEGV"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs killed at random moments, many of them while their new file waits for its sync: at no
// time is more than one new file left, and the next whole run leaves none.
TEST(KilledAtRandomMoments, LeaveAtMostOneNewFileAndTheNextRunNone) {
  constexpr int kKills = 200;
  constexpr int kSyncDelay = 10;  // long enough that many kills land in the save
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write(kPointerFile, kOldPointer);

  // How long a whole run takes here, from its start to its end.
  const auto startedAt = std::chrono::steady_clock::now();
  {
    PtyRun whole(slowSyncIn(directory, kSyncDelay));
    ASSERT_TRUE(exitedWith(whole.waitExit(), 0));
  }
  const auto wholeRun = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - startedAt);
  ASSERT_EQ(newFilesIn(directory), 0);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, wholeRun.count());
  int mostAtOnce = 0;
  int killsThatLeftOne = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    {
      PtyRun run(slowSyncIn(directory, kSyncDelay));
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      run.signalIfRunning(SIGKILL);
      ASSERT_TRUE(run.waitExit().has_value());
    }
    const int left = newFilesIn(directory);
    mostAtOnce = std::max(mostAtOnce, left);
    if (left > 0) ++killsThatLeftOne;
    ASSERT_LE(left, 1) << "after kill " << kill << ", seed " << seed;
  }
  std::cout << "kills " << kKills << ", whole run " << wholeRun.count() << " us, kills that left a "
            << "new file " << killsThatLeftOne << ", most new files at once " << mostAtOnce << '\n';
  EXPECT_GT(killsThatLeftOne, 0) << "no kill came during a save: the test proves nothing, seed "
                                 << seed;

  PtyOptions normal = programIn(directory);
  normal.typedAhead = "x";
  PtyRun next(normal);
  ASSERT_TRUE(exitedWith(next.waitExit(), 0));
  EXPECT_EQ(newFilesIn(directory), 0);
  EXPECT_EQ(directory.read(kPointerFile).size(), 128u);
}

}  // namespace
}  // namespace ridizudi::testing
