#include "platform/signals.h"

#include <gtest/gtest.h>

namespace ridizudi::testing {
namespace {

struct sigaction actionOf(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action;
}

TEST(SignalHandlers, AnInterruptIsABreakRequestTakenOnce) {
  SignalHandlers handlers;
  EXPECT_FALSE(takeBreakRequest());
  raise(SIGINT);
  EXPECT_TRUE(takeBreakRequest());
  EXPECT_FALSE(takeBreakRequest());
}

TEST(SignalHandlers, AResizeIsMarkedForTheNextPresent) {
  SignalHandlers handlers;
  EXPECT_FALSE(takeResize());
  raise(SIGWINCH);
  EXPECT_TRUE(takeResize());
  EXPECT_FALSE(takeResize());
  EXPECT_FALSE(takeBreakRequest()) << "a resize is not a break";
}

TEST(SignalHandlers, AContinueIsMarkedAsAResume) {
  SignalHandlers handlers;
  raise(SIGCONT);
  EXPECT_TRUE(takeResume());
  EXPECT_FALSE(takeResume());
}

TEST(SignalHandlers, AClosedOutputIsNotADeath) {
  SignalHandlers handlers;
  EXPECT_EQ(actionOf(SIGPIPE).sa_handler, SIG_IGN);
  raise(SIGPIPE);  // would end the test program if it were not ignored
  SUCCEED();
}

TEST(SignalHandlers, PutBackEveryActionTheyFound) {
  struct sigaction mine {};
  mine.sa_handler = SIG_IGN;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGHUP, &mine, nullptr);
  std::array<struct sigaction, SignalHandlers::kSignals.size()> before{};
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = actionOf(SignalHandlers::kSignals[i]);
  {
    SignalHandlers handlers;
    for (int signal : SignalHandlers::kSignals) {
      EXPECT_NE(actionOf(signal).sa_handler, SIG_DFL) << "signal " << signal << " is handled";
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(actionOf(SignalHandlers::kSignals[i]).sa_handler, before[i].sa_handler)
        << "signal " << SignalHandlers::kSignals[i];
  }
  EXPECT_EQ(actionOf(SIGHUP).sa_handler, SIG_IGN);
  mine.sa_handler = SIG_DFL;
  sigaction(SIGHUP, &mine, nullptr);
}

TEST(SignalHandlersDeathTest, ATerminationStillEndsTheProcessBySignal) {
  EXPECT_EXIT(
      {
        SignalHandlers handlers;
        raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(SignalHandlersDeathTest, ACrashStillEndsTheProcessBySignal) {
  EXPECT_EXIT(
      {
        SignalHandlers handlers;
        raise(SIGFPE);
      },
      ::testing::KilledBySignal(SIGFPE), "");
}

}  // namespace
}  // namespace ridizudi::testing
