// Whole runs: the first run, the reported failures and what each leaves in the pointer file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/pointersave.h"
#include "app_fixture.h"
#include "support/file_size_limit.h"

namespace ridizudi::testing {
namespace {

const std::string kTwoMuses =
    dosText({"My muses", "^", "muse one", "line two", "^", "muse two", "^"});

std::string findingScreen(std::string_view pointerForm) {
  std::string row1 = "<<< Finding today's Muse(s)  >>>";
  row1.resize(69, ' ');
  return row1 + std::string(pointerForm) + "\n";
}

std::string emptyRows(int count) {
  return std::string(count, '\n');
}

void expectEndedAt(const AppRuns& runs, int row) {
  EXPECT_EQ(runs.screen().cursorRow(), row);
  EXPECT_EQ(runs.screen().cursorColumn(), 1);
  EXPECT_TRUE(runs.screen().cursorVisible());
}

TEST(FirstRun, MissingDataFileIsReportedOnTheNoticeScreen) {
  AppRuns runs;
  EXPECT_EQ(runs.run(), 0);
  EXPECT_EQ(runs.text(), noticeWithErrorLine("ERROR # 53 :  1290  occurred!  "
                                             "Data file 'RIDIZUDI.TXT' not present."));
  expectEndedAt(runs, 24);
  EXPECT_FALSE(runs.dir.exists(kPointerName));
  EXPECT_TRUE(runs.findingScreens.empty());
}

TEST(FirstRun, MissingDataFileLeavesThePointerFileUntouched) {
  for (std::string_view pointerFile : {std::string_view("7\r\n"), std::string_view("")}) {
    SCOPED_TRACE(pointerFile.size());
    AppRuns runs;
    runs.writePointer(pointerFile);
    runs.run();
    EXPECT_EQ(runs.row(23), "ERROR # 53 :  1290  occurred!  Data file 'RIDIZUDI.TXT' not present.");
    EXPECT_EQ(runs.pointerFile(), pointerFile);
  }
}

TEST(FirstRun, MissingOrEmptyPointerFileStartsAtTheFirstMuse) {
  struct Case {
    const char* what;
    std::optional<std::string_view> pointerFile;
  };
  for (Case c :
       {Case{"missing", std::nullopt}, Case{"empty", ""}, Case{"end mark first", "\x1a 9"}}) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    runs.writeData(kTwoMuses);
    if (c.pointerFile) runs.writePointer(*c.pointerFile);
    EXPECT_EQ(runs.run(), 0);
    ASSERT_EQ(runs.findingScreens.size(), 1u);
    EXPECT_EQ(runs.findingScreens[0], findingScreen("( 0 )"));
    EXPECT_EQ(runs.text(), rows({statusBar("( 5 )"), "", "", "muse one", "line two"}));
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 5"));
    expectEndedAt(runs, 24);
  }
}

TEST(FirstRun, PointerFileIsCreatedBeforeTheHeaderIsRead) {
  AppRuns runs;
  runs.writeData(dosText({"a header", "with no caret line"}));
  runs.run();
  EXPECT_EQ(runs.text(), noticeWithErrorLine("ERROR # 62 :  2420  occurred!  Missing initial ^."));
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 1"));
}

TEST(ReportedFailures, StopOnTheNoticeScreenAndLeaveThePointerFileAsItWas) {
  struct Case {
    std::string data;
    std::string_view pointerFile;
    std::string_view errorLine;
  };
  const Case cases[] = {
      {dosText({"no caret", "^ ", "at all"}), "7\r\n",
       "ERROR # 62 :  2420  occurred!  Missing initial ^."},
      {"", " 3 \r\n", "ERROR # 62 :  2420  occurred!  Missing initial ^."},
      {dosText({"^Thd1", "^", "a", "^"}), "3\r\n", "ERROR # 5 :  2640  occurred!"},
      {dosText({"^Bhd1 fine", "^Bhd1", "^", "a", "^"}), "3\r\n", "ERROR # 5 :  2700  occurred!"},
      // Past 9,999,999 a saved pointer would lose its last digit.
      {kTwoMuses, "9999999.5", "ERROR # 6 :  1430  occurred!"},
      {kTwoMuses, "-9999999.5", "ERROR # 6 :  1430  occurred!"},
      {kTwoMuses, "1E7", "ERROR # 6 :  1430  occurred!"},
      {kTwoMuses, "1E+07\r\n", "ERROR # 6 :  1430  occurred!"},
      {kTwoMuses, "1E39", "ERROR # 6 :  1410  occurred!"},
      {kTwoMuses, "2E38\r\n", "ERROR # 6 :  1410  occurred!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointerFile);
    AppRuns runs;
    runs.writeData(c.data);
    runs.writePointer(c.pointerFile);
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(runs.text(), noticeWithErrorLine(c.errorLine));
    EXPECT_EQ(runs.pointerFile(), c.pointerFile);
    EXPECT_TRUE(runs.findingScreens.empty());
    expectEndedAt(runs, 24);
  }
}

// Pointers past 16 bits are ordinary line numbers: a long file's pointer passes 32767 by use.
TEST(LongPointers, PastTheEndOfASmallFileRewindToTheFirstMuse) {
  struct Case {
    std::string_view pointerFile;
    std::string_view findingForm;
  };
  const Case cases[] = {
      {"99999\r\n", "( 99999 )"},
      {"32767.5", "( 32767.5 )"},
      {"40000", "( 40000 )"},
      {"9999999.4", "( 9999999 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointerFile);
    AppRuns runs;
    runs.writeData(kTwoMuses);
    runs.writePointer(c.pointerFile);
    EXPECT_EQ(runs.run(), 0);
    ASSERT_EQ(runs.findingScreens.size(), 1u);
    EXPECT_EQ(runs.findingScreens[0], findingScreen(c.findingForm));
    EXPECT_EQ(runs.text(), rows({statusBar("( 5 )"), "", "", "muse one", "line two"}));
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 5"));
  }
}

TEST(LongPointers, NegativePastSixteenBitsStartsAtTheFirstMuse) {
  AppRuns runs;
  runs.writeData(kTwoMuses);
  runs.writePointer("-32768.5");
  runs.run();
  EXPECT_EQ(runs.findingScreens.at(0), findingScreen("(-32768.5 )"));
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 5"));
}

// Line 1 the header's caret, then muses of one line each: line 2k is muse k, line 2k + 1 its caret.
TEST(LongPointers, NameALineFarIntoALongFile) {
  std::string data = "^\r\n";
  for (int k = 1; k <= 20010; ++k) data += "muse " + std::to_string(k) + "\r\n^\r\n";
  AppRuns runs;
  runs.writeData(data + kEndOfFileMark);
  runs.writePointer(" 40001 \r\n");  // the caret closing muse 20000
  runs.run();
  EXPECT_EQ(runs.row(4), "muse 20001");
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 40003"));
}

// Line 2 the header's caret, line 4 the first muse's; caret lines up to line 9,999,990, then a
// muse of 17 lines closed at line 10,000,008, past the largest pointer a run loads, and two caret
// lines more: 10,000,010 lines.
std::string museClosedPastTheLargestPointer() {
  constexpr int kCaretLinesTo = 9'999'990;
  constexpr int kFarLines = 17;
  const std::string head = "My muses\r\n^\r\nmuse one\r\n^\r\n";
  const std::string caret = "^\r\n";
  std::string data;
  data.reserve(head.size() + caret.size() * kCaretLinesTo + 16 * kFarLines + 8);
  data += head;
  for (int line = 5; line <= kCaretLinesTo; ++line) data += caret;
  for (int line = 1; line <= kFarLines; ++line) data += "far line " + std::to_string(line) + "\r\n";
  return data + caret + caret + caret + kEndOfFileMark;
}

// A save never writes a pointer the next run refuses: one past 9,999,999 saves the header's
// caret line, which the status bar shows, and the next run starts at the first muse.
TEST(LongPointers, PastTheLargestPointerTheSaveStartsTheNextRunAtTheFirstMuse) {
  AppRuns runs;
  runs.writeData(museClosedPastTheLargestPointer());
  runs.writePointer(" 9999990 \r\n");  // the caret line before the far muse
  EXPECT_EQ(runs.run(), 0);
  // The eight blanks that clear the old form leave its tail, as after any wrap from a long pointer.
  EXPECT_EQ(runs.row(1), statusBar("( 2 )   0 )"));
  EXPECT_EQ(runs.row(4), "far line 1");
  EXPECT_EQ(runs.row(20), "far line 17");
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 2"));
  EXPECT_EQ(runs.run(), 0);
  EXPECT_EQ(runs.text(), rows({statusBar("( 4 )"), "", "", "muse one"}));
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 4"));
}

// The save on its own: a pointer the load takes is saved as it is; one past it is saved as the
// header's caret line, or as line 1 where the header ends past it too.
TEST(LongPointers, TheSaveWritesOnlyAPointerTheLoadTakes) {
  const struct {
    double pointer;
    double headerEnd;
    const char* saved;
  } cases[] = {
      {9'999'999, 2, " 9999999"},
      {10'000'000, 2, " 2"},
      {16'777'216, 9'999'999, " 9999999"},
      {10'000'001, 10'000'000, " 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    StepBench bench;
    bench.state.Pointer = Single{c.pointer};
    bench.state.HeaderEnd = Single{c.headerEnd};
    savePointer(bench.ctx);
    EXPECT_EQ(bench.dir.read(kPointerName), pointerFileBytes(c.saved));
    EXPECT_EQ(formatNumber(bench.state.Pointer), c.saved) << "what the status bar shows";
  }
}

TEST(ReportedFailures, FourCharacterDirectiveLineInAMuseStopsTheDisplay) {
  for (std::string_view prefix : {"^Thd", "^THD", "^thd", "^Bhd", "^BHD", "^bhd"}) {
    SCOPED_TRACE(prefix);
    AppRuns runs;
    runs.writeData(dosText({"^", "first line", prefix, "never shown", "^"}));
    runs.writePointer("1");
    runs.run();
    // The status bar has scrolled away with the end's line end.
    EXPECT_EQ(runs.text(),
              rows({"", "", "first line"}) + emptyRows(19) + "ERROR # 5 :  3240  occurred!\n");
    EXPECT_EQ(runs.pointerFile(), "1");
  }
}

TEST(NoClosingCaret, OnlyAHeaderSavesHeaderEndAndEndsNormally) {
  struct Case {
    std::optional<std::string_view> pointerFile;
    std::string_view errorLine;
  };
  const Case cases[] = {
      {"5\r\n", "ERROR # 0 :  0  occurred!  No closing ^."},
      {"1", "ERROR # 0 :  0  occurred!  No closing ^."},
      // The failed open of the pointer file is the last failure taken.
      {std::nullopt, "ERROR # 53 :  1380  occurred!  No closing ^."},
      // An empty pointer file is replaced without any failure behind it.
      {"", "ERROR # 0 :  0  occurred!  No closing ^."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorLine);
    AppRuns runs;
    runs.writeData(dosText({"only a header", "^"}));
    if (c.pointerFile) runs.writePointer(*c.pointerFile);
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(runs.text(),
              rows({statusBar("( 2 )")}) + emptyRows(22) + std::string(c.errorLine) + "\n");
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 2"));
    expectEndedAt(runs, 24);
  }
}

TEST(NoClosingCaret, UnclosedMuseIsShownThenReported) {
  AppRuns runs;
  runs.writeData(dosText({"^", "unclosed"}));
  runs.writePointer("1");
  runs.run();
  // The unclosed muse, then after the rewind the same lines once more, then the report.
  EXPECT_EQ(runs.text(), rows({statusBar("( 1 )"), "", "", "unclosed", "unclosed"}) +
                             emptyRows(18) + "ERROR # 0 :  0  occurred!  No closing ^.\n");
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 1"));
}

TEST(PointerFile, RawValueIsShownWhileFindingAndTheRoundedOneIsUsed) {
  struct Case {
    std::string_view pointerFile;
    std::string_view findingForm;
    std::string_view muse;
    std::string_view saved;
  };
  // Lines: 1 header, 2 caret, 3-4 muse one, 5 caret, 6 muse two, 7 caret.
  const Case cases[] = {
      {"5", "( 5 )", "muse two", " 7"},
      {" 5 \r\n", "( 5 )", "muse two", " 7"},
      {"4.5", "( 4.5 )", "muse two", " 7"},  // rounds to 5
      {"4.4", "( 4.4 )", "muse two", " 7"},  // 4 is inside muse one: the search skips on
      {"-4", "(-4 )", "muse one", " 5"},
      {"0", "( 0 )", "muse one", " 5"},
      {"abc", "( 0 )", "muse one", " 5"},
      {"7,3", "( 7 )", "muse one", " 5"},  // the last muse was shown: wrap
      {"12.6", "( 12.6 )", "muse one", " 5"},
      {"30000", "( 30000 )", "muse one", " 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointerFile);
    AppRuns runs;
    runs.writeData(kTwoMuses);
    runs.writePointer(c.pointerFile);
    runs.run();
    ASSERT_EQ(runs.findingScreens.size(), 1u);
    EXPECT_EQ(runs.findingScreens[0], findingScreen(c.findingForm));
    EXPECT_EQ(runs.row(4), c.muse);
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(c.saved));
  }
}

// Changes the files while the finding screen stands, after the pointer file was read.
void whileFinding(AppRuns& runs, std::function<void()> change) {
  runs.prepare = [change](FakeConsole& fake) {
    Console::Present shown = fake.console.present;
    fake.console.present = [shown, change](const TextScreen& screen) {
      shown(screen);
      if (rowText(screen, 1).starts_with("<<< Finding")) change();
    };
  };
}

TEST(ReportedFailures, FilesChangedDuringTheRunStopTheDisplay) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
    std::string_view errorLine;
  };
  const Case cases[] = {
      {"data file deleted",
       [](const TempDir& dir) { std::filesystem::remove(dir.pathOf(kDataName)); },
       "ERROR # 53 :  2860  occurred!"},
      {"data file shortened", [](const TempDir& dir) { dir.write(kDataName, dosText({"x"})); },
       "ERROR # 62 :  2900  occurred!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    // Lines: 1-2 header, 3 caret, 4 one, 5 caret; pointer 5 makes the display rewind.
    runs.writeData(dosText({"h1", "h2", "^", "one", "^"}));
    runs.writePointer("5");
    whileFinding(runs, [&runs, &c] { c.change(runs.dir); });
    EXPECT_EQ(runs.run(), 0);
    // The display head has scrolled away; nothing was shown before the rewind.
    EXPECT_EQ(runs.text(), emptyRows(22) + std::string(c.errorLine) + "\n");
    EXPECT_EQ(runs.pointerFile(), "5");
  }
}

TEST(ReportedFailures, PointerFileThatCannotBeSavedIsReported) {
  struct Case {
    const char* what;
    std::string data;
    std::string screen;
  };
  const Case cases[] = {
      {"after a muse", dosText({"^", "one", "^"}),
       rows({"", "", "one"}) + emptyRows(19) + "ERROR # 67 :  1930  occurred!\n"},
      // The new error line is written over the old one; the old one's tail stays.
      {"after no closing caret", dosText({"^"}),
       emptyRows(22) + "ERROR # 67 :  1930  occurred!  losing ^.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    runs.writeData(c.data);
    runs.writePointer("1");
    whileFinding(runs, [&runs] {
      std::filesystem::remove(runs.dir.pathOf(kPointerName));
      std::filesystem::create_directory(runs.dir.pathOf(kPointerName));
    });
    EXPECT_EQ(runs.run(), 0);
    EXPECT_EQ(runs.text(), c.screen);
    expectEndedAt(runs, 24);
  }
}

TEST(ReportedFailures, FullDiskWhenThePointerFileIsStoredIsReported) {
  struct Case {
    const char* what;
    std::optional<std::string_view> pointerFile;
    std::string screen;
  };
  const Case cases[] = {
      // Created anew before the header is read: the close stores its record.
      {"created", std::nullopt, noticeWithErrorLine("ERROR # 61 :  1540  occurred!")},
      // Saved at the end: the close of all files stores it; the status bar keeps the old pointer.
      {"saved", "1", rows({"", "", "one"}) + emptyRows(19) + "ERROR # 61 :  1950  occurred!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    runs.writeData(dosText({"^", "one", "^"}));
    if (c.pointerFile) runs.writePointer(*c.pointerFile);
    {
      FileSizeLimit fullDisk(64);
      EXPECT_EQ(runs.run(), 0);
    }
    EXPECT_EQ(runs.text(), c.screen);
    expectEndedAt(runs, 24);
    if (c.pointerFile) {
      EXPECT_EQ(runs.pointerFile(), *c.pointerFile);
    } else {
      EXPECT_FALSE(runs.dir.exists(kPointerName));
    }
  }
}

TEST(ReportedFailures, ShortenedDataFileFailsAtTheExtraReadOfARewindForTheSecondMuse) {
  AppRuns runs;
  // Lines: 1 count, 2 caret, 3 one, 4 caret. The second muse rewinds and, continuing, reads the
  // header's caret line once more: the shortened file has no such line.
  runs.writeData(dosText({"^Cnt2", "^", "one", "^"}));
  runs.writePointer("1");
  whileFinding(runs, [&runs] { runs.dir.write(kDataName, dosText({"x"})); });
  EXPECT_EQ(runs.run(), 0);
  EXPECT_EQ(runs.text(), rows({"", "", "one"}) + emptyRows(19) + "ERROR # 62 :  2930  occurred!\n");
  EXPECT_EQ(runs.pointerFile(), "1");
}

TEST(BreakEnd, BellInAMuseWithABreakPendingEndsBeforeThePointerIsSaved) {
  AppRuns runs;
  runs.writeData(dosText({"^", "ring\a here", "never shown", "^"}));
  runs.writePointer("1");
  whileFinding(runs, [&runs] { runs.fake->keyboard.breakPending = true; });
  EXPECT_EQ(runs.run(), 0);
  // The line is cut at the bell; "*Break*" stands alone on the row below it.
  EXPECT_EQ(runs.text(), rows({statusBar("( 1 )"), "", "", "ring", "*Break*"}));
  expectEndedAt(runs, 6);
  EXPECT_TRUE(runs.fake->speaker.tones.empty());
  EXPECT_EQ(runs.pointerFile(), "1");
}

}  // namespace
}  // namespace ridizudi::testing
