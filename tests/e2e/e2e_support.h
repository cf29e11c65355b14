// Shared pieces of the end-to-end tests: where the programs are, and screen predicates.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/pty_run.h"

namespace ridizudi::testing {

inline std::string programBinary() {
  const char* path = std::getenv("RIDIZUDI_BINARY");
  return path != nullptr ? path : "";
}

inline std::string probeBinary() {
  return RIDIZUDI_PROBE;
}

// The screen's row `row` reads `text` (trailing blanks aside).
inline auto rowIs(int row, std::string text) {
  return [row, text = std::move(text)](const VtermScreen& screen) {
    return screen.rowText(row) == text;
  };
}

inline bool exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

inline bool killedBy(const std::optional<int>& status, int signal) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

// The terminal is as the program found it: settings, a visible cursor, autowrap back on.
inline void expectTerminalGivenBack(const PtyRun& run) {
  EXPECT_TRUE(sameSettings(run.initialSettings(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
  const std::string& out = run.terminalOutput();
  const std::size_t wrapOff = out.rfind("\x1b[?7l");  // autowrap off
  if (wrapOff != std::string::npos) {
    EXPECT_NE(out.find("\x1b[?7h", wrapOff), std::string::npos) << "autowrap back on";
  }
}

}  // namespace ridizudi::testing
