// The built program in a pseudo-terminal: how a run starts and ends on a real terminal, how it
// takes keys and signals, and what it leaves alone.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "e2e_support.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {
namespace {

// Less than the notice screen's five seconds: a run that ends within it was not kept waiting.
constexpr Milliseconds kWellUnderTheNoticeWait{4000};

// Compared whole, with row 23 on a terminal and with the last of 23 lines in the text form, so its
// double spaces count.
constexpr const char* kMissingDataLine =
    "ERROR # 53 :  1290  occurred!  Data file 'RIDIZUDI.TXT' not present.";
constexpr const char* kTitle = "RIDIZUDI  V1.2";
// Counted from 1, as the screen's rows and columns are here. Used as a string offset it is one
// less: column 33 is offset 32.
constexpr int kTitleColumn = 33;
constexpr int kFirstMuseRow = 4;  // no top lines: the muse starts two rows below the bar

// A line end at the very end adds no empty line: "a\nb\n" gives two lines, and empty text gives
// none. The line counts of the text-form tests rest on this.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct SizeCase {
  int rows;
  int columns;
};

// The size is the one thing that changes between runs of the test below; the expected rows and
// columns are worked out from it.
class RunOnATerminalOfSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RunOnATerminalOfSize, ShowsTheMuseAndGivesTheTerminalBack) {
  const SizeCase size = GetParam();
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyOptions options = programIn(directory);
  options.rows = size.rows;
  options.columns = size.columns;
  options.typedAhead = "x";  // ends the notice wait at once
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
  const VtermScreen& screen = run.screen();
  EXPECT_EQ(screen.rowText(1).substr(kTitleColumn - 1, std::string_view(kTitle).size()), kTitle);
  EXPECT_EQ(screen.rowText(kFirstMuseRow), "The first muse");
  // Terminals of 24, 25 and 30 rows all give 24; the one of 20 rows gives 20.
  EXPECT_EQ(screen.cursorRow(), std::min(24, size.rows)) << "row 24, or the last row there is";
  EXPECT_EQ(screen.cursorColumn(), 1);
  // A larger terminal shows the screen at its top left; the rest keeps the terminal's colours.
  for (int row = 1; row <= size.rows; ++row) {
    // Beside the screen the check starts just right of its last column; below its last row it
    // takes the whole row. A terminal no larger than kRows by kColumns gives the inner loop
    // nothing to check.
    for (int column = row > kRows ? 1 : kColumns + 1; column <= size.columns; ++column) {
      // The first wrong cell ends the test here, so one fault does not print a failure for
      // hundreds of cells.
      ASSERT_EQ(screen.background(row, column), -1) << "row " << row << ", column " << column;
    }
  }
  expectTerminalGivenBack(run);
  // Only the data file was written above, so a pointer file found now was made by the run.
  EXPECT_TRUE(directory.exists(kPointerFile));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RunOnATerminalOfSize,
                         ::testing::Values(SizeCase{25, 80}, SizeCase{24, 80}, SizeCase{20, 60},
                                           SizeCase{30, 100}),
                         [](const auto& info) {
                           // A test name may hold only letters, digits and underscores, and must
                           // differ from the others. Columns come first here, though SizeCase has
                           // rows first: {25, 80} is named 80x25.
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

TEST(Run, WithoutADataFileEndsWithTheErrorLineOnRow23) {
  TempDir directory;
  PtyOptions options = programIn(directory);
  options.typedAhead = " ";
  PtyRun run(options);
  // Missing data is told on the screen alone: the exit status is still 0.
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0));
  EXPECT_EQ(run.screen().rowText(23), kMissingDataLine);
  EXPECT_EQ(run.screen().cursorRow(), 24);
  expectTerminalGivenBack(run);
  EXPECT_FALSE(directory.exists(kPointerFile));
}

TEST(Run, CtrlCDuringTheNoticeWaitEndsItAsAKeyWould) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyRun run(programIn(directory));
  // Ctrl-C raises SIGINT through the terminal, and its default action would kill a program that
  // has not yet taken the signal over. The drawn frame shows that the run has got far enough.
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn)) << run.screen().screenText();
  run.type("\x03");
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0));
  EXPECT_EQ(run.screen().rowText(kFirstMuseRow), "The first muse") << "the run went on";
  expectTerminalGivenBack(run);
}

TEST(Run, ATerminationMidRunLeavesTheTerminalGivenBack) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyRun run(programIn(directory));
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn));
  run.signal(SIGTERM);
  // The run must die of the signal itself, not exit with a status, so that whoever started it can
  // tell it was terminated.
  EXPECT_TRUE(killedBy(run.waitExit(), SIGTERM));
  expectTerminalGivenBack(run);
  EXPECT_FALSE(directory.exists(kPointerFile)) << "ended before the files were opened";
}

TEST(Run, KeysTypedAheadBeyondTheOneThatEndsTheWaitAreLeftForTheNextProgram) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyOptions options = thenALineRead(programIn(directory));
  // The "x" ends the notice wait; "ls -l" and its Enter stay in the terminal's queue for the line
  // read that follows the run.
  options.typedAhead = "xls -l\r";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
  EXPECT_EQ(run.screen().rowText(24), "left: ls -l") << run.screen().screenText();
}

// Over a slow link, a function key's bytes 30 ms apart: the key ends the wait whole, and none of
// its bytes reach the shell as text.
TEST(Run, AKeyWhoseBytesComeApartEndsTheWaitWholeAndLeavesNothingBehind) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyRun run(thenALineRead(programIn(directory)));
  ASSERT_TRUE(run.waitFor(noticeFrameDrawn)) << run.screen().screenText();
  for (const char* byte : {"\x1b", "[", "1", "5", "~"}) {
    // The first byte alone is also the Escape key, so a run that did not wait for the rest would
    // leave "[15~" behind, and it would show before the "ok" below.
    run.type(byte);
    std::this_thread::sleep_for(Milliseconds{30});
  }
  // Until the muse stands, the notice wait may still be taking keys, and the "ok" typed below
  // could be lost to it.
  ASSERT_TRUE(run.waitFor(rowIs(kFirstMuseRow, "The first muse"), kWellUnderTheNoticeWait));
  // The shell's line is typed once the terminal is the shell's again, its Enter read as a line end.
  ASSERT_TRUE(run.waitForSettings(
      [&run](const termios& settings) { return sameSettings(settings, run.initialSettings()); }));
  run.type("ok\r");
  ASSERT_TRUE(exitedWith(run.waitExit(), 0)) << run.screen().screenText();
  EXPECT_EQ(run.screen().rowText(24), "left: ok") << run.screen().screenText();
}

// Escape sequences and control bytes of a muse are glyphs; the byte 7 is the beep, a bell.
TEST(Run, AMuseOfEscapesAndControlBytesMovesNothingAndItsBellRings) {
  TempDir directory;
  // The muse is the two lines between the "^" lines. They hold a clear screen, a red colour and a
  // window title sequence, which a terminal would obey if they reached it raw.
  directory.write(kDataFile,
                  "h\r\n^\r\n\x1b[2J\x1b[31mRED\x01\x08\x7f\x07!\r\n"
                  "\x1b]0;title\x1b\\ok\r\n^\r\n\x1a");
  PtyOptions options = programIn(directory);
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
  EXPECT_EQ(run.screen().rowText(1).substr(kTitleColumn - 1, std::string_view(kTitle).size()),
            kTitle)
      << "nothing cleared the screen";
  // Byte 1b shows as ←, 01 as ☺, 08 as ◘ and 7f as ⌂. Byte 07 takes no cell, so the "!" follows ⌂
  // directly.
  EXPECT_EQ(run.screen().rowText(kFirstMuseRow), "←[2J←[31mRED☺◘⌂!");
  EXPECT_EQ(run.screen().rowText(kFirstMuseRow + 1), "←]0;title←\\ok");
  // Column 10 is the R of RED: the two sequences before it take four and five cells.
  EXPECT_EQ(run.screen().foreground(kFirstMuseRow, 10), -1) << "no red: the terminal's own colour";
  const std::string& out = run.terminalOutput();
  const std::size_t bell = out.find('\a');
  ASSERT_NE(bell, std::string::npos);
  EXPECT_EQ(out.find('\a', bell + 1), std::string::npos) << "one bell";
  EXPECT_LT(out.find("RED"), bell) << "the muse stands up to the bell when it rings";
}

TEST(Run, StandardInputFromAFileIsNotRead) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  directory.write("input", "meant for the next command\n");
  const int input = ::open(directory.pathOf("input").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(input, 0);
  PtyOptions options = programIn(directory);
  options.standardInput = input;
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0))
      << "the typed key, not the file, ended the wait";
  // A seek by 0 from the current place moves nothing and only reports the offset. The program's
  // standard input shares that offset, so a single byte read there would show here.
  EXPECT_EQ(::lseek(input, 0, SEEK_CUR), 0) << "the shared file offset has not moved";
  ::close(input);
}

TEST(Run, StandardInputFromAPipeIsNotRead) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const std::string meant = "meant for the next command\n";
  // The write end stays open until the run has ended, so a program that read its input would get
  // these bytes and then wait, not meet an end of file.
  ASSERT_EQ(::write(ends[1], meant.data(), meant.size()), static_cast<ssize_t>(meant.size()));
  PtyOptions options = programIn(directory);
  options.standardInput = ends[0];
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0));
  ::close(ends[1]);
  // One byte more than was written, so anything extra would show. With the write end closed,
  // reading an emptied pipe returns 0 at once instead of blocking.
  std::string left(meant.size() + 1, '\0');
  const ssize_t got = ::read(ends[0], left.data(), left.size());
  ::close(ends[0]);
  // A failed read gives -1, which the cast below would turn into an enormous size.
  ASSERT_GE(got, 0);
  left.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(left, meant);
}

TEST(Run, WithStandardOutputNotATerminalPrintsTheFinalScreenAsText) {
  TempDir directory;
  PtyOptions options = programIn(directory);
  options.captureStandardOutput = true;
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0));
  const std::vector<std::string> lines = linesOf(run.standardOutput());
  // Stops the test before lines[22] and lines[1] are read from a shorter list.
  ASSERT_EQ(lines.size(), 23u) << run.standardOutput();
  EXPECT_EQ(lines[22], kMissingDataLine);
  EXPECT_EQ(lines[1].find('*'), 6u) << "the notice frame, one row higher after the end's scroll";
  EXPECT_EQ(run.terminalOutput().find('\x1b'), std::string::npos) << "nothing drawn";
  expectTerminalGivenBack(run);
}

TEST(Run, WithStandardOutputNotATerminalShowsTheMuseAsText) {
  TempDir directory;
  directory.write(kDataFile, kOneMuse);
  PtyOptions options = programIn(directory);
  options.captureStandardOutput = true;
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0));
  const std::vector<std::string> lines = linesOf(run.standardOutput());
  // Row 4 is lines[3], so at least four lines must be there before it is read.
  ASSERT_GE(lines.size(), static_cast<std::size_t>(kFirstMuseRow)) << run.standardOutput();
  EXPECT_EQ(lines[kFirstMuseRow - 1], "The first muse");
  EXPECT_NE(lines[0].find(kTitle), std::string::npos);
}

}  // namespace
}  // namespace ridizudi::testing
