// Shared pieces of the end-to-end tests: where the programs are, and screen predicates.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {

constexpr const char* kDataFile = "RIDIZUDI.TXT";
constexpr const char* kPointerFile = "RIDIZUDI.LOC";
// A data file of one muse, as the runs below use it.
constexpr const char* kOneMuse = "A header line\r\n^\r\nThe first muse\r\n^\r\n\x1a";
// A pointer file from an earlier run, holding 1 as the program writes it.
inline const std::string kOldPointer = " 1 \r\n\x1a" + std::string(122, '\0');

// The pointer file after a run of the one-muse file from its start: the caret line after the muse.
inline const std::string kNewPointer = " 4 \r\n\x1a" + std::string(122, '\0');

inline std::string programBinary() {
  const char* path = std::getenv("RIDIZUDI_BINARY");
  return path != nullptr ? path : "";
}

inline std::string checkBinary() {
  return RIDIZUDI_CHECK_BINARY;
}

inline std::string probeBinary() {
  return RIDIZUDI_PROBE;
}

// The program with each sync of a file delayed by RIDIZUDI_TEST_SYNC_DELAY_MS milliseconds.
inline std::string slowSyncBinary() {
  return RIDIZUDI_SLOW_SYNC;
}

// The program, run in `directory`.
inline PtyOptions programIn(const TempDir& directory) {
  PtyOptions options;
  options.program = programBinary();
  options.directory = directory.path;
  return options;
}

// The run and then a shell reading a line from the terminal and writing it to standard output, as
// a user types keys and the next command ahead.
inline PtyOptions thenALineRead(PtyOptions options) {
  options.arguments = {"-c", "\"$0\" && read -r left && echo \"left: $left\"", options.program};
  options.program = "/bin/sh";
  return options;
}

// The notice screen's frame is drawn all round: the wait has begun.
inline bool noticeFrameDrawn(const VtermScreen& screen) {
  return screen.codePoint(3, 7) == U'*' && screen.codePoint(21, 7) == U'*' &&
         screen.codePoint(21, 73) == U'*';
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
