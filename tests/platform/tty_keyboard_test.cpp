// The keyboard of a terminal that goes away: once it has hung up, nothing more can come from it,
// and the waits sleep their whole time instead of looking again and again.
#include "platform/tty_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace ridizudi::testing {
namespace {

// No signal ever sets a mark here.
class NoMarks : public SignalMarks {
 public:
  bool takeBreak() override { return false; }
  bool takeResize() override { return false; }
  bool takeResume() override { return false; }
  bool anySet() override { return false; }
  sigset_t markingSignals() override {
    sigset_t none;
    sigemptyset(&none);
    return none;
  }
};

double monotonicNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

constexpr double kWait = 0.3;  // longer than the look again of a keyboard that cannot read keys
constexpr int kSleptItsTime = 0;
constexpr int kWokeEarly = 1;
constexpr int kNoTerminal = 2;

// In a child of its own: the keyboard of a pseudo-terminal that hangs up (its other side
// closed), as its controlling terminal in the foreground or as a terminal it merely has open.
// After the wait that meets the hang-up, the next wait sleeps its whole time.
int waitAfterHangUp(bool controlling) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return kNoTerminal;
  const char* name = ptsname(master);
  if (name == nullptr) return kNoTerminal;
  // A new session has no controlling terminal; its leader opening one takes it, in front.
  if (controlling && setsid() < 0) return kNoTerminal;
  const int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC | (controlling ? 0 : O_NOCTTY);
  const int tty = open(name, flags);
  if (tty < 0) return kNoTerminal;
  signal(SIGHUP, SIG_IGN);  // as under nohup: the run goes on without its terminal
  NoMarks marks;
  RawMode rawMode(tty);
  if (controlling && !rawMode.applied()) return kNoTerminal;
  TtyKeyboard keyboard(tty, marks, rawMode);
  close(master);
  keyboard.waitForKey(kWait);  // meets the hang-up
  if (keyboard.takeKey()) return kWokeEarly;
  const double before = monotonicNow();
  keyboard.waitForKey(kWait);
  return monotonicNow() - before >= kWait ? kSleptItsTime : kWokeEarly;
}

TEST(TtyKeyboard, OnceTheTerminalHasHungUpAWaitSleepsItsWholeTime) {
  for (bool controlling : {true, false}) {
    SCOPED_TRACE(controlling ? "the controlling terminal, in front" : "a terminal held open");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(waitAfterHangUp(controlling));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), kNoTerminal) << "no pseudo-terminal to test with";
    EXPECT_EQ(WEXITSTATUS(status), kSleptItsTime);
  }
}

}  // namespace
}  // namespace ridizudi::testing
