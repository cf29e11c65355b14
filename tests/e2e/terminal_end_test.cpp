// How a run leaves the terminal: output written as it is while drawing, and on a terminal of
// fewer rows than the screen the rows it could not show written under it as lines.
#include <termios.h>

#include <fstream>
#include <iterator>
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

// A run on a terminal of `rows` rows, and the terminal's last rows and cursor at its end.
struct EndCase {
  const char* name;
  int rows;
  std::string data;                   // empty: no data file, the error line on row 23
  const char* pointer;                // nullptr: no pointer file
  std::vector<std::string> lastRows;  // the terminal's last rows at the end, top first
  int cursorRow;
};

void expectTheEnd(const EndCase& c) {
  SCOPED_TRACE(c.name);
  TempDir directory;
  if (!c.data.empty()) directory.write(kDataFile, c.data);
  if (c.pointer != nullptr) directory.write(kPointerFile, c.pointer);
  PtyOptions options = programIn(directory);
  options.rows = c.rows;
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
  const int first = c.rows - static_cast<int>(c.lastRows.size()) + 1;
  for (std::size_t i = 0; i < c.lastRows.size(); ++i) {
    const int row = first + static_cast<int>(i);
    EXPECT_EQ(run.screen().rowText(row), c.lastRows[i]) << "row " << row << "\n"
                                                        << run.screen().screenText();
  }
  EXPECT_EQ(run.screen().cursorRow(), c.cursorRow);
  EXPECT_EQ(run.screen().cursorColumn(), 1);
  expectTerminalGivenBack(run);
}

// The rows below the terminal's last one that hold something come out under it, so they are
// seen and the shell's prompt starts on a fresh row; where nothing is below, the cursor stays
// where the screen has it unless the terminal's last row holds text there.
TEST(TerminalEnd, ASmallTerminalGetsTheRowsItCouldNotShowAsLines) {
  const EndCase cases[] = {
      {"muse reaching row 22 on 20 rows",
       20,
       museOf(19),
       nullptr,
       {"muse line 16", "muse line 17", "muse line 18", "muse line 19", ""},
       20},
      // The muse's last line on the terminal's last row: a line feed scrolls it up out of the
      // prompt's way.
      {"muse ending on row 21 on 21 rows", 21, museOf(19), nullptr, {"muse line 19", ""}, 21},
      {"error line on row 23 on 20 rows", 20, "", nullptr, {kMissingDataLine, ""}, 20},
      // The same with the error line.
      {"error line on row 23 on 23 rows", 23, "", nullptr, {kMissingDataLine, ""}, 23},
      {"error line on row 23 on 24 rows", 24, "", nullptr, {kMissingDataLine, ""}, 24},
      {"error line on row 23 on 25 rows", 25, "", nullptr, {"", kMissingDataLine, "", ""}, 24},
  };
  for (const EndCase& c : cases) expectTheEnd(c);
}

std::string sampleDataFile() {
  std::ifstream file(RIDIZUDI_SAMPLE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The display of a muse of 22 lines and a bottom line on row 24, where the cursor stands at the
// end: the cursor-left codes after the bottom line's text take the cursor back to row 23 before
// the display's last line end.
std::string museWithFootOnRow24() {
  std::string data = "^Bhd0 the foot" + std::string(9, '\x1d') + "\r\n^\r\n";
  for (int line = 1; line <= 22; ++line) data += "muse line " + std::to_string(line) + "\r\n";
  return data + "^\r\n\x1a";
}

// Where the cursor would stand on a row that the terminal shows text on, at it or below it, the
// shell's prompt and the next command's output would write over that text: the cursor goes to the
// row after the last such row, the terminal scrolling when that is its last.
TEST(TerminalEnd, TheCursorEndsBelowTheTextTheTerminalShows) {
  const EndCase cases[] = {
      {"the sample's bottom lines on the last of 12 rows",
       12,
       sampleDataFile(),
       "84\r\n",
       {"but you must carry it back in daylight.", "", "", "Your own muses go in RIDIZUDI.TXT.",
        "Delete RIDIZUDI.LOC to start over.", ""},
       12},
      {"a bottom line on the last of 24 rows",
       24,
       museWithFootOnRow24(),
       nullptr,
       {"muse line 22", "", "", "the foot", ""},
       24},
      {"a bottom line on row 24 of 25 rows",
       25,
       museWithFootOnRow24(),
       nullptr,
       {"muse line 22", "", "", "the foot", ""},
       25},
  };
  for (const EndCase& c : cases) expectTheEnd(c);
}

}  // namespace
}  // namespace ridizudi::testing
