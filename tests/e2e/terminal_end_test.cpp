// How a run leaves the terminal: output written as it is while drawing, and on a terminal of
// fewer rows than the screen the rows it could not show written under it as lines.
#include <termios.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {
namespace {

constexpr Milliseconds kWellUnderTheNoticeWait{4000};
constexpr const char* kMissingDataLine =
    "ERROR # 53 :  1290  occurred!  Data file 'RIDIZUDI.TXT' not present.";

// A muse of `lines` lines, "muse line 1" and so on, 19 of them ending on row 21 of the display.
std::string museOf(int lines) {
  std::string data = "h\r\n^\r\n";
  for (int line = 1; line <= lines; ++line) data += "muse line " + std::to_string(line) + "\r\n";
  return data + "^\r\n\x1a";
}

TEST(TerminalEnd, LineEndsGoOutAsTheyAreWrittenAndTheSettingsComeBack) {
  TempDir directory;
  directory.write(kDataFile, museOf(3));
  PtyOptions options = programIn(directory);
  PtyRun run(options);
  EXPECT_TRUE(run.waitForSettings([](const termios& t) { return (t.c_oflag & OPOST) == 0; }))
      << "output written as it is while the screens are drawn";
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn));
  run.type("x");
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
  EXPECT_EQ(run.terminalOutput().find("\r\r\n"), std::string::npos);
  EXPECT_NE(run.settingsNow().c_oflag & OPOST, 0u);
  expectTerminalGivenBack(run);
}

// The glyphs of the code page go out in UTF-8 whatever the locale says.
TEST(TerminalEnd, GlyphsAreUtf8InEveryLocale) {
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    TempDir directory;
    directory.write(kDataFile, "h\r\n^\r\n\x01\xc9\xcd\xbb \x82t\xe9\r\n^\r\n\x1a");
    PtyOptions options = programIn(directory);
    options.environment = {"TERM=xterm-256color", std::string("LC_ALL=") + locale,
                           std::string("LANG=") + locale};
    options.typedAhead = "x";
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
    EXPECT_NE(run.screen().screenText().find("☺╔═╗ étΘ"), std::string::npos)
        << run.screen().screenText();
  }
}

// The rows below the terminal's last one that hold something come out under it, so they are
// seen and the shell's prompt starts on a fresh row; where nothing is below, the end is as on a
// full terminal, the cursor where the screen has it.
TEST(TerminalEnd, ASmallTerminalGetsTheRowsItCouldNotShowAsLines) {
  const struct {
    const char* name;
    int rows;
    int museLines;                      // 0: no data file, the error line on row 23
    std::vector<std::string> lastRows;  // the terminal's last rows at the end, top first
    int cursorRow;
  } cases[] = {
      {"muse reaching row 22 on 20 rows",
       20,
       19,
       {"muse line 16", "muse line 17", "muse line 18", "muse line 19", ""},
       20},
      {"muse ending on row 21 on 21 rows", 21, 19, {"muse line 18", "muse line 19"}, 21},
      {"error line on row 23 on 20 rows", 20, 0, {kMissingDataLine, ""}, 20},
      {"error line on row 23 on 23 rows", 23, 0, {"", kMissingDataLine}, 23},
      {"error line on row 23 on 24 rows", 24, 0, {kMissingDataLine, ""}, 24},
      {"error line on row 23 on 25 rows", 25, 0, {"", kMissingDataLine, "", ""}, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir directory;
    if (c.museLines > 0) directory.write(kDataFile, museOf(c.museLines));
    PtyOptions options = programIn(directory);
    options.rows = c.rows;
    options.typedAhead = "x";
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
    const int first = c.rows - static_cast<int>(c.lastRows.size()) + 1;
    for (std::size_t i = 0; i < c.lastRows.size(); ++i) {
      const int row = first + static_cast<int>(i);
      EXPECT_EQ(run.screen().rowText(row), c.lastRows[i]) << "row " << row;
    }
    EXPECT_EQ(run.screen().cursorRow(), c.cursorRow);
    EXPECT_EQ(run.screen().cursorColumn(), 1);
    expectTerminalGivenBack(run);
  }
}

}  // namespace
}  // namespace ridizudi::testing
