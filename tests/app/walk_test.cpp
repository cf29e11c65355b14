// Successive runs walk through the data file muse by muse and wrap to the first muse.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/datafile.h"
#include "app/display.h"
#include "app/handlers.h"
#include "app/locations.h"
#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

// Lines: 1 header, 2 caret, 3 one, 4 caret, 5-6 two, 7 caret, 8 three, 9 caret.
const std::initializer_list<std::string_view> kThreeMuses = {"Header", "^", "one",   "^", "two a",
                                                             "two b",  "^", "three", "^"};

struct Shown {
  std::string firstRows;  // rows 4 and 5 of the display
  std::string pointer;    // the number the pointer file holds afterwards
};

std::vector<Shown> runTimes(AppRuns& runs, int times) {
  std::vector<Shown> shown;
  for (int i = 0; i < times; ++i) {
    EXPECT_EQ(runs.run(), 0);
    std::string file = runs.pointerFile();
    EXPECT_EQ(file.size(), 128u);
    shown.push_back({runs.row(4) + "|" + runs.row(5), file.substr(0, file.find(" \r\n"))});
  }
  return shown;
}

bool operator==(const Shown& a, const Shown& b) {
  return a.firstRows == b.firstRows && a.pointer == b.pointer;
}

void PrintTo(const Shown& s, std::ostream* out) {
  *out << "{" << s.firstRows << ", " << s.pointer << "}";
}

TEST(Walk, SuccessiveRunsShowEachMuseThenWrap) {
  AppRuns runs;
  runs.writeData(dosText(kThreeMuses));
  EXPECT_EQ(runTimes(runs, 5), (std::vector<Shown>{{"one|", " 4"},
                                                   {"two a|two b", " 7"},
                                                   {"three|", " 9"},
                                                   {"one|", " 4"},
                                                   {"two a|two b", " 7"}}));
}

TEST(Walk, WithoutEndMarkTheExtraEmptyLineStandsAboveTheWrappedFirstMuse) {
  AppRuns runs;
  const std::string data = dosText(kThreeMuses, false);
  ASSERT_NE(data.size() % 128, 0u);
  runs.writeData(data);
  runs.writePointer("9");
  EXPECT_EQ(runTimes(runs, 2), (std::vector<Shown>{{"|one", " 4"}, {"two a|two b", " 7"}}));
}

TEST(Walk, WithoutEndMarkAWholeRecordGivesNoExtraLine) {
  AppRuns runs;
  std::string data = dosText(kThreeMuses, false);
  data.insert(0, std::string(128 - data.size(), '#'));  // a longer header line
  ASSERT_EQ(data.size(), 128u);
  runs.writeData(data);
  runs.writePointer("9");
  EXPECT_EQ(runTimes(runs, 1), (std::vector<Shown>{{"one|", " 4"}}));
}

TEST(Walk, DataFileStartingWithCaretWrapsToItsFirstMuse) {
  // HeaderEnd is 1: the rewind keeps the caret line, so the first muse is not skipped.
  AppRuns runs;
  runs.writeData(dosText({"^", "one", "^", "two", "^"}));
  EXPECT_EQ(runTimes(runs, 4),
            (std::vector<Shown>{{"one|", " 3"}, {"two|", " 5"}, {"one|", " 3"}, {"two|", " 5"}}));
  runs.writePointer("50");  // beyond the end: the positioning rewinds
  EXPECT_EQ(runTimes(runs, 1), (std::vector<Shown>{{"one|", " 3"}}));
}

TEST(Walk, EmptyFirstMuseIsShownOncePerRound) {
  // Lines: 1 header, 2 caret, 3 caret closing an empty muse, 4 A, 5 caret.
  AppRuns runs;
  runs.writeData(dosText({"head", "^", "^", "A", "^"}));
  EXPECT_EQ(runTimes(runs, 4),
            (std::vector<Shown>{{"|", " 3"}, {"A|", " 5"}, {"|", " 3"}, {"A|", " 5"}}));
}

TEST(Walk, PointerAnywhereFindsTheNextWholeMuse) {
  struct Case {
    std::string_view pointer;
    std::string_view firstRow;
    std::string_view saved;
  };
  const Case cases[] = {
      {"1", "one", " 4"},   {"2", "one", " 4"},     {"3", "two a", " 7"},  // inside muse one
      {"4", "two a", " 7"}, {"5", "three", " 9"},                          // inside muse two
      {"6", "three", " 9"}, {"7", "three", " 9"},   {"8", "one", " 4"},    // inside the last
      {"10", "one", " 4"},  {"32767", "one", " 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    AppRuns runs;
    runs.writeData(dosText(kThreeMuses));
    runs.writePointer(c.pointer);
    runs.run();
    EXPECT_EQ(runs.row(4), c.firstRow);
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(c.saved));
  }
}

TEST(Walk, CountOfThreeWithTwoMusesShowsTheFirstAgain) {
  AppRuns runs;
  // Lines: 1 count, 2 caret, 3 m1, 4 caret, 5-6 m2, 7 caret.
  runs.writeData(dosText({"^Cnt3", "^", "m1", "^", "m2a", "m2b", "^"}));
  runs.run();
  EXPECT_EQ(runs.text(),
            rows({statusBar("( 4 )"), "", "", "m1", "", "", "m2a", "m2b", "", "", "m1"}));
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 4"));
  runs.run();
  EXPECT_EQ(runs.text(),
            rows({statusBar("( 7 )"), "", "", "m2a", "m2b", "", "", "m1", "", "", "m2a", "m2b"}));
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 7"));
}

TEST(Walk, SecondMuseOfARunMayComeFromTheWrap) {
  // Lines: 1 count, 2 caret, 3 one, 4 caret, 5 two, 6 caret.
  AppRuns runs;
  runs.writeData(dosText({"^Cnt2", "^", "one", "^", "two", "^"}));
  runs.writePointer("4");
  runs.run();
  EXPECT_EQ(runs.text(), rows({statusBar("( 4 )"), "", "", "two", "", "", "one"}));
  runs.run();
  EXPECT_EQ(runs.text(), rows({statusBar("( 4 )"), "", "", "two", "", "", "one"}));
}

// File 1 open on `bytes` with its header read, as the driver leaves it before positioning.
struct DataBench : StepBench {
  explicit DataBench(std::string_view bytes) {
    dir.write(kDataName, bytes);
    openFile(files, kDataFile, kDataName, FileMode::Input);
    setHandler(trap, kGeneralHandler);
    readHeader(headerReaderOf(ctx));
  }
  // The next `count` lines of file 1, joined by "|"; "<end>" where the file ends.
  std::string nextLines(int count = 2) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
      if (i > 0) lines += "|";
      lines += atEnd(files, kDataFile) ? "<end>" : readLine(files, kDataFile);
    }
    return lines;
  }
  // Rows 1 to 23, trimmed, each followed by a line feed; trailing empty rows left out.
  std::string shownRows() const {
    std::string text;
    for (int row = 1; row < kWindowRows; ++row) {
      std::string line = rowText(fake.console.screen, row);
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    const std::size_t last = text.find_last_not_of('\n');
    return last == std::string::npos ? "" : text.substr(0, last + 2);
  }
};

// Lines 1 to 20000 header lines, 20001 its caret; 20002 "first", 20003 caret; 20004 to 50003 a
// long muse, 50004 caret; 50005 "third", 50006 caret: about 800 KB, many of the reader's chunks.
std::string longFile() {
  std::string bytes;
  for (int i = 1; i <= 20000; ++i) bytes += "header line " + std::to_string(i) + "\r\n";
  bytes += "^\r\nfirst\r\n^\r\n";
  for (int i = 1; i <= 30000; ++i) bytes += "long " + std::to_string(i) + "\r\n";
  return bytes + "^\r\nthird\r\n^\r\n" + kEndOfFileMark;
}

TEST(Positioning, LeavesThePointedLineNextOrMarksTheFirstMuse) {
  struct Case {
    std::string_view data;
    long pointer;
    bool wrapped;
    long pointerAfter;
    std::string_view next;  // the next two lines of the data file
  };
  const std::string threeMuses = dosText(kThreeMuses);
  const std::string caretFirst = dosText({"^", "one", "^"});
  const std::string longOne = longFile();
  const Case cases[] = {
      {threeMuses, -3, true, 2, "one|^"},
      {threeMuses, 0, true, 2, "one|^"},
      {threeMuses, 1, true, 2, "one|^"},
      {threeMuses, 2, true, 2, "one|^"},
      // HeaderEnd + 1 no longer counts as the header: the line itself is next.
      {threeMuses, 3, false, 3, "one|^"},
      {threeMuses, 4, false, 4, "^|two a"},
      {threeMuses, 6, false, 6, "two b|^"},
      {threeMuses, 9, false, 9, "^|<end>"},
      {threeMuses, 10, false, 10, "<end>|<end>"},  // the skip reads the last line, no end met
      {threeMuses, 11, false, 2, "^|one"},         // the end met: rewound to the header's caret
      {threeMuses, 32767, false, 2, "^|one"},
      {caretFirst, 1, true, 1, "one|^"},
      {caretFirst, 2, false, 2, "one|^"},
      {caretFirst, 9, false, 1, "^|one"},  // rewound: the caret of line 1 is kept
      {longOne, 20001, true, 20001, "first|^"},
      {longOne, 40000, false, 40000, "long 19997|long 19998"},
      {longOne, 50006, false, 50006, "^|<end>"},
      {longOne, 50008, false, 20001, "^|first"},
      {longOne, 9999999, false, 20001, "^|first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.data.size() << " bytes, pointer " << c.pointer);
    DataBench bench(c.data);
    bench.state.Pointer = toSingle(c.pointer);
    positionAtPointer(bench.ctx);
    EXPECT_EQ(bench.state.Wrapped, c.wrapped);
    EXPECT_EQ(bench.state.Pointer, toSingle(c.pointerAfter));
    EXPECT_EQ(bench.nextLines(), c.next);
  }
}

TEST(Rewind, SkipsTheHeaderAndWhenContinuingItsCaretToo) {
  struct Case {
    std::vector<std::string_view> lines;
    bool continuing;
    long headerEnd;
    std::string_view next;
  };
  const Case cases[] = {
      {{"h1", "h2", "^", "x", "^"}, false, 3, "^|x"},
      {{"h1", "h2", "^", "x", "^"}, true, 3, "x|^"},
      {{"h", "^", "x", "^"}, false, 2, "^|x"},
      {{"h", "^", "x", "^"}, true, 2, "x|^"},
      // HeaderEnd 1: nothing to skip but the caret itself when continuing.
      {{"^", "x", "^"}, false, 1, "^|x"},
      {{"^", "x", "^"}, true, 1, "x|^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines.size() << " lines, continuing " << c.continuing);
    std::string bytes;
    for (std::string_view line : c.lines) bytes.append(line).append("\r\n");
    DataBench bench(bytes + kEndOfFileMark);
    bench.nextLines(2);  // read on, so the rewind has somewhere to come back from
    bench.state.Pointer = toSingle(40);
    bench.state.Continuing = c.continuing;
    rewindData(bench.ctx);
    EXPECT_EQ(bench.state.HeaderEnd, toSingle(c.headerEnd));
    EXPECT_EQ(bench.state.Pointer, toSingle(c.headerEnd));
    EXPECT_EQ(bench.nextLines(), c.next);
  }
}

TEST(Rewind, DataFileChangedDuringTheRunFailsAtTheStepThatMeetsIt) {
  struct Case {
    const char* what;
    std::optional<std::string> replacement;  // none: the file is deleted
    bool continuing;
    int code;
    std::uint16_t location;
  };
  const Case cases[] = {
      {"deleted", std::nullopt, false, 53, kReopenDataFile},
      {"shorter than the header", dosText({"x"}), false, 62, kSkipHeaderLine},
      {"no line after the header", dosText({"x", "y"}), true, 62, kSkipHeaderCaret},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataBench bench(dosText({"h1", "h2", "^", "one", "^"}));
    if (c.replacement) {
      bench.dir.write(kDataName, *c.replacement);
    } else {
      std::filesystem::remove(bench.dir.pathOf(kDataName));
    }
    bench.state.Continuing = c.continuing;
    try {
      rewindData(bench.ctx);
      ADD_FAILURE() << "the rewind went through";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, c.code);
      EXPECT_EQ(bench.trap.location, c.location);
      EXPECT_EQ(bench.trap.handler, kGeneralHandler);
    }
  }
}

TEST(ShowNext, EveryPathEndsWithThePointerOnTheClosingCaret) {
  struct Case {
    const char* what;
    std::string data;
    long pointer;
    int shows;  // showNext calls, all after the first Continuing, as the driver makes them
    ShowResult result;
    long pointerAfter;
    std::string_view shown;
    long opening;                               // the line the last call's display started after
    std::optional<std::string_view> firstLine;  // the first line the last call showed
  };
  const std::string threeMuses = dosText(kThreeMuses);
  const Case cases[] = {
      {"wrapped start", threeMuses, 1, 1, ShowResult::Shown, 4, "one\n", 2, "one"},
      {"pointer on a caret", threeMuses, 7, 1, ShowResult::Shown, 9, "three\n", 7, "three"},
      {"pointer inside a muse", threeMuses, 5, 1, ShowResult::Shown, 9, "three\n", 7, "three"},
      {"last caret: the display meets the end", threeMuses, 9, 1, ShowResult::Shown, 4, "one\n", 2,
       "one"},
      {"inside the last muse: the search meets the end", threeMuses, 8, 1, ShowResult::Shown, 4,
       "one\n", 2, "one"},
      {"pointer past the end", threeMuses, 10, 1, ShowResult::Shown, 4, "one\n", 2, "one"},
      {"three muses in a row", threeMuses, 4, 3, ShowResult::Shown, 4, "two a\ntwo b\nthree\none\n",
       2, "one"},
      {"continuing after a rewind", threeMuses, 7, 2, ShowResult::Shown, 4, "three\none\n", 2,
       "one"},
      {"continuing after a rewind, HeaderEnd 1", dosText({"^", "one", "^", "two", "^"}), 3, 2,
       ShowResult::Shown, 3, "two\none\n", 1, "one"},
      {"unclosed last muse, then the first", dosText({"h", "^", "one", "^", "tail"}), 4, 1,
       ShowResult::Shown, 4, "tail\none\n", 4, "tail"},
      {"an empty muse", dosText({"h", "^", "one", "^", "^", "three", "^"}), 4, 1, ShowResult::Shown,
       5, "", 4, std::nullopt},
      {"header only", dosText({"h", "^"}), 1, 1, ShowResult::NoMuse, 2, "", 2, std::nullopt},
      {"header only, pointer past it", dosText({"h", "^"}), 7, 1, ShowResult::NoMuse, 2, "", 2,
       std::nullopt},
      {"only an unclosed muse, wrapped", dosText({"h", "^", "a", "b"}), 1, 1, ShowResult::NoMuse, 2,
       "a\nb\na\nb\n", 2, "a"},
      {"only an unclosed muse, searched", dosText({"h", "^", "a"}), 4, 1, ShowResult::NoMuse, 2,
       "a\n", 2, "a"},
      {"long file, pointer inside the long muse", longFile(), 30000, 1, ShowResult::Shown, 50006,
       "third\n", 50004, "third"},
      {"long file, past the end", longFile(), 60000, 1, ShowResult::Shown, 20003, "first\n", 20001,
       "first"},
      {"long file, continuing after a rewind", longFile(), 50004, 2, ShowResult::Shown, 20003,
       "third\nfirst\n", 20001, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataBench bench(c.data);
    bench.state.Pointer = toSingle(c.pointer);
    positionAtPointer(bench.ctx);
    MuseShown shown;
    for (int i = 0; i < c.shows && shown.result == ShowResult::Shown; ++i) {
      bench.state.Continuing = i > 0;
      shown = showNext(bench.ctx);
    }
    EXPECT_EQ(shown.result, c.result);
    EXPECT_EQ(bench.state.Pointer, toSingle(c.pointerAfter));
    EXPECT_EQ(bench.shownRows(), c.shown);
    EXPECT_EQ(shown.opening, toSingle(c.opening));
    EXPECT_EQ(shown.firstLine, c.firstLine);
    EXPECT_EQ(bench.state.ErrorContext, c.result == ShowResult::NoMuse ? "No closing ^." : "");
    if (c.result == ShowResult::NoMuse) {
      EXPECT_EQ(rowText(bench.fake.console.screen, kWindowRows).substr(0, 40),
                "ERROR # 0 :  0  occurred!  No closing ^.");
    }
  }
}

// Pointer counts the lines the search passes as a Single: past 2^24 a further 1 is lost in the
// rounding, line after line, so the count stops there.
TEST(ShowNext, SearchPastTwoToTheTwentyFourthLinesCountsAsSinglesDo) {
  constexpr long kLastExactWhole = 16777216;
  std::string emptyLines = "\r\n";
  while (emptyLines.size() < 2 * (kLastExactWhole + 10)) emptyLines += emptyLines;
  emptyLines.resize(2 * (kLastExactWhole + 10));
  DataBench bench("^\r\n" + emptyLines + "^\r\nm\r\n^\r\n" + kEndOfFileMark);
  bench.state.Pointer = toSingle(2);
  positionAtPointer(bench.ctx);
  EXPECT_EQ(showNext(bench.ctx).result, ShowResult::Shown);
  EXPECT_EQ(bench.shownRows(), "m\n");
  EXPECT_EQ(bench.state.Pointer, toSingle(kLastExactWhole));
}

}  // namespace
}  // namespace ridizudi::testing
