#include "platform/signals.h"

#include <gtest/gtest.h>

#include "files/seqfile.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {
namespace {

// With a null new action, sigaction only reports the current one. The word struct is needed, as
// the function of the same name hides the type.
struct sigaction actionOf(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action;
}

// SIG_IGN and SIG_DFL go in as handlers too. What was set before is not kept, so the caller has to
// put it back.
void setAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

TEST(SignalHandlers, AnInterruptIsABreakRequestTakenOnce) {
  SignalHandlers handlers;
  EXPECT_FALSE(handlers.takeBreak());
  raise(SIGINT);
  EXPECT_TRUE(handlers.takeBreak());
  EXPECT_FALSE(handlers.takeBreak());
}

TEST(SignalHandlers, AResizeIsMarkedForTheNextPresent) {
  SignalHandlers handlers;
  EXPECT_FALSE(handlers.takeResize());
  raise(SIGWINCH);
  EXPECT_TRUE(handlers.takeResize());
  EXPECT_FALSE(handlers.takeResize());
  EXPECT_FALSE(handlers.takeBreak()) << "a resize is not a break";
}

TEST(SignalHandlers, AContinueIsMarkedAsAResume) {
  SignalHandlers handlers;
  raise(SIGCONT);
  EXPECT_TRUE(handlers.takeResume());
  EXPECT_FALSE(handlers.takeResume());
}

// A wait looks at the marks with their signals held back, and sleeps only when none is set.
TEST(SignalHandlers, MarksAreSeenWithoutBeingTakenAndTheirSignalsAreNamed) {
  SignalHandlers handlers;
  const sigset_t marking = handlers.markingSignals();
  for (int signal : {SIGINT, SIGWINCH, SIGTSTP, SIGCONT}) {
    EXPECT_EQ(sigismember(&marking, signal), 1) << "signal " << signal;
  }
  // SIGTERM ends the process and sets no mark, so a wait has no reason to hold it back.
  EXPECT_EQ(sigismember(&marking, SIGTERM), 0);
  EXPECT_FALSE(handlers.anySet());
  raise(SIGWINCH);
  EXPECT_TRUE(handlers.anySet());
  EXPECT_TRUE(handlers.anySet()) << "looking leaves it set";
  EXPECT_TRUE(handlers.takeResize());
  EXPECT_FALSE(handlers.anySet());
  raise(SIGINT);
  EXPECT_TRUE(handlers.anySet());
  EXPECT_TRUE(handlers.takeBreak());
  EXPECT_FALSE(handlers.anySet());
}

TEST(SignalHandlers, AClosedOutputIsNotADeath) {
  SignalHandlers handlers;
  EXPECT_EQ(actionOf(SIGPIPE).sa_handler, SIG_IGN);
  raise(SIGPIPE);  // would end the test program if it were not ignored
  SUCCEED();
}

TEST(SignalHandlers, EveryRealTimeSignalEndsAsTheNamedOnesDo) {
  std::vector<int> realTime;
  for (const HandledSignal& handled : SignalHandlers::all()) {
    if (handled.number >= SIGRTMIN && handled.number <= SIGRTMAX) {
      EXPECT_EQ(handled.action, SignalAction::End) << "signal " << handled.number;
      realTime.push_back(handled.number);
    }
  }
  // Both ends count, hence the + 1: a range of 34 to 64 has 31 signals. One left out of the list
  // would make the count too small.
  EXPECT_EQ(realTime.size(), static_cast<std::size_t>(SIGRTMAX - SIGRTMIN + 1));
}

// A handler of this test's own stands for what a parent process set; the handlers take over
// from it and give it back.
void parentsHandler(int) {}

TEST(SignalHandlers, PutBackEveryActionTheyFound) {
  // Set before the actions are noted down: with a handler among them, resetting everything to the
  // default would not pass for putting back what was found.
  setAction(SIGUSR1, &parentsHandler);
  std::vector<HandledSignal> signals = SignalHandlers::all();
  std::vector<struct sigaction> before;
  for (const HandledSignal& handled : signals) before.push_back(actionOf(handled.number));
  {
    // Lives only in this block, so that its destructor has run before the actions are compared
    // below.
    SignalHandlers handlers;
    for (const HandledSignal& handled : signals) {
      const auto handler = actionOf(handled.number).sa_handler;
      EXPECT_NE(handler, SIG_DFL) << "signal " << handled.number << " is handled";
      if (handled.number == SIGUSR1) {
        EXPECT_NE(handler, &parentsHandler);
      }
    }
  }
  for (std::size_t i = 0; i < signals.size(); ++i) {
    EXPECT_EQ(actionOf(signals[i].number).sa_handler, before[i].sa_handler)
        << "signal " << signals[i].number;
  }
  setAction(SIGUSR1, SIG_DFL);
}

// As nohup leaves the hang-up, and a shell the interrupt of a background job.
TEST(SignalHandlers, LeaveWhatTheProgramWasStartedWithIgnoredIgnored) {
  const int ignoredAtStart[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR2, SIGTSTP, SIGWINCH};
  // Has to come before the handlers are made, as they respect what is ignored at that moment. The
  // list mixes signals that end the process with some that only set a mark.
  for (int signal : ignoredAtStart) setAction(signal, SIG_IGN);
  {
    SignalHandlers handlers;
    for (int signal : ignoredAtStart) {
      EXPECT_EQ(actionOf(signal).sa_handler, SIG_IGN) << "signal " << signal;
    }
    EXPECT_NE(actionOf(SIGUSR1).sa_handler, SIG_IGN) << "the others are handled";
    raise(SIGINT);
    EXPECT_FALSE(handlers.takeBreak()) << "an ignored interrupt is no break request";
  }
  for (int signal : ignoredAtStart) {
    EXPECT_EQ(actionOf(signal).sa_handler, SIG_IGN) << "signal " << signal;
    // Back to the default only after the check, so that later tests do not start with these
    // signals ignored.
    setAction(signal, SIG_DFL);
  }
}

TEST(SignalHandlersDeathTest, EndingSignalsStillEndTheProcessBySignal) {
  for (int signal : {SIGTERM, SIGUSR1, SIGALRM, SIGXFSZ, SIGRTMIN, SIGFPE, SIGSEGV}) {
    // The child has to die of the signal itself; an exit with a status, even 128 plus the number,
    // does not satisfy KilledBySignal. A parent process can thus still see what ended the program.
    EXPECT_EXIT(
        {
          SignalHandlers handlers;
          raise(signal);
        },
        ::testing::KilledBySignal(signal), "")
        << "signal " << signal;
  }
}

TEST(SignalHandlersDeathTest, AnEndingSignalRemovesTheNewFileNotYetInPlace) {
  for (int signal : {SIGTERM, SIGHUP, SIGSEGV}) {
    TempDir directory;
    directory.write("P.LOC", " 9 \r\n\x1A");
    EXPECT_EXIT(
        {
          SignalHandlers handlers;
          FileTable files(directory.path);
          openFile(files, 2, "P.LOC", FileMode::Output);
          if (directory.names().size() != 2) std::abort();  // the new file is there
          raise(signal);
        },
        ::testing::KilledBySignal(signal), "")
        << "signal " << signal;
    EXPECT_EQ(directory.names(), std::vector<std::string>{"P.LOC"}) << "signal " << signal;
    EXPECT_EQ(directory.read("P.LOC"), " 9 \r\n\x1A") << "the old file is whole";
  }
}

}  // namespace
}  // namespace ridizudi::testing
