// The end sequence of a run: the console's new line first, then the files closed, and what a
// failing close leaves.
#include "app/endsequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/errortrap.h"
#include "files/seqfile.h"
#include "support/fake_console.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace ridizudi::testing {
namespace {

TEST(ErrorFatal, MessageOnItsOwnLineThenTheEndSequenceNewLine) {
  FakeConsole fake;
  TempDir dir;
  FileTable files(dir.path);
  fake.console.screen.locate(3, 10);
  fake.console.screen.printString("shown");
  writeFatal(fake.console.screen, RunError{62, 2420});
  EXPECT_EQ(fake.console.screen.cursorRow(), 5);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 1);
  endSequence(fake.console, files);
  EXPECT_EQ(screenText(fake.console.screen), "\n\n         shown\nInput past end in line 2420\n");
  EXPECT_EQ(fake.console.screen.cursorRow(), 6);
  EXPECT_TRUE(fake.console.screen.cursorVisible());
}

TEST(ErrorFatal, NewLineFirstEvenFromColumnOne) {
  FakeConsole fake;
  TempDir dir;
  FileTable files(dir.path);
  writeFatal(fake.console.screen, RunError{53, 1290});
  endSequence(fake.console, files);
  EXPECT_EQ(screenText(fake.console.screen), "\nFile not found in line 1290\n");
  EXPECT_EQ(fake.console.screen.cursorRow(), 4);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 1);
}

// From row 24 each of the three new lines scrolls: the message ends on row 22 above two empty
// rows, and row 25 keeps what it held.
TEST(ErrorFatal, FromRowTwentyFourTheEndScrollsItUpTwice) {
  FakeConsole fake;
  TempDir dir;
  FileTable files(dir.path);
  TextScreen& screen = fake.console.screen;
  for (int row = 20; row <= 25; ++row) {
    screen.locate(row, 1);
    screen.printString("row " + std::to_string(row));
  }
  screen.locate(24, 40);
  writeFatal(screen, RunError{61, 3050});
  endSequence(fake.console, files);
  EXPECT_EQ(screenText(screen), std::string(16, '\n') +
                                    "row 20\nrow 21\nrow 22\nrow 23\nrow 24\n"
                                    "Disk full in line 3050\n\n\nrow 25\n");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST(ErrorEnd, BreakAtABeepStandsAloneOnItsLineAndTheFilesAreClosed) {
  FakeConsole fake;
  TempDir dir;
  FileTable files(dir.path);
  openFile(files, 2, "RIDIZUDI.LOC", FileMode::Output);
  fake.console.screen.locate(23, 1);
  fake.console.screen.printString("( 57 )");
  fake.keyboard.breakPending = true;
  ASSERT_THROW(beep(fake.console), BreakEnd);
  endSequence(fake.console, files);
  EXPECT_EQ(screenText(fake.console.screen), std::string(21, '\n') + "( 57 )\n*Break*\n");
  EXPECT_EQ(fake.console.screen.cursorRow(), 24);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 1);
  EXPECT_TRUE(fake.console.screen.cursorVisible());
  EXPECT_TRUE(files.open.empty());
  EXPECT_EQ(dir.read("RIDIZUDI.LOC").size(), 128u);
  EXPECT_TRUE(fake.speaker.tones.empty());
}

TEST(ErrorEnd, ClosesEveryOpenFileAfterTheNewLine) {
  FakeConsole fake;
  TempDir dir;
  FileTable files(dir.path);
  openFile(files, 2, "RIDIZUDI.LOC", FileMode::Output);
  writeNumberLine(files, 2, toSingle(57));
  fake.console.screen.locate(23, 1);
  endSequence(fake.console, files);
  EXPECT_TRUE(files.open.empty());
  const std::string bytes = dir.read("RIDIZUDI.LOC");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 7), " 57 \r\n\x1a");
  EXPECT_EQ(fake.console.screen.cursorRow(), 24);
  EXPECT_TRUE(fake.console.screen.cursorVisible());
  EXPECT_EQ(screenText(fake.console.screen), "");  // nothing scrolled, nothing cleared
}

TEST(ErrorEnd, FailingCloseComesAfterTheNewLineAndAnotherEndClosesTheRest) {
  FakeConsole fake;
  TempDir dir;
  const std::string gone = dir.pathOf("gone");
  std::filesystem::create_directory(gone);
  FileTable files(dir.path);
  openFile(files, 1, "FIRST.TXT", FileMode::Output);
  openFile(files, 2, "gone/SECOND.TXT", FileMode::Output);
  std::filesystem::remove_all(gone);  // the last file opened can no longer take its name
  fake.console.screen.locate(10, 5);
  try {
    endSequence(fake.console, files);
    FAIL() << "the close into a removed directory succeeded";
  } catch (const RunError& error) {
    EXPECT_TRUE(error.code >= 70 && error.code <= 72) << error.code;  // a disk fault
  }
  EXPECT_EQ(fake.console.screen.cursorRow(), 11);
  EXPECT_TRUE(fake.console.screen.cursorVisible());
  EXPECT_FALSE(dir.exists("FIRST.TXT"));  // the most recent file is closed first

  endSequence(fake.console, files);
  EXPECT_TRUE(files.open.empty());
  EXPECT_TRUE(dir.exists("FIRST.TXT"));
  EXPECT_EQ(fake.console.screen.cursorRow(), 12);
}

}  // namespace
}  // namespace ridizudi::testing
