/*
 * Checks outputModeFor case by case: it draws only if the standard output is a terminal and TERM
 * names something other than "dumb"; an empty or unset TERM gives text.
 */
#include "platform/session.h"

#include <gtest/gtest.h>

namespace ridizudi::testing {
namespace {

struct ModeCase {
  bool stdoutIsTerminal;
  // Null stands for a TERM that is not set, as getenv reports it.
  const char* term;
  OutputMode mode;
};

TEST(OutputModeFor, DrawsOnlyOnATerminalThatIsNotDumb) {
  const ModeCase cases[] = {
      {true, "xterm-256color", OutputMode::Drawn},
      {true, "linux", OutputMode::Drawn},
      {true, "dumb", OutputMode::Text},
      {true, "", OutputMode::Text},
      {true, nullptr, OutputMode::Text},
      {false, "xterm-256color", OutputMode::Text},
      {false, nullptr, OutputMode::Text},
  };
  for (const ModeCase& c : cases) {
    EXPECT_EQ(outputModeFor(c.stdoutIsTerminal, c.term), c.mode)
        << (c.stdoutIsTerminal ? "terminal, TERM=" : "no terminal, TERM=")
        << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace ridizudi::testing
