// The display screen: status bar, top and bottom lines, inline directives, scrolling, the beep.
#include <gtest/gtest.h>

#include <vector>

#include "app/screens.h"
#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

std::string barRow() {
  return std::string(kColumns, '#');
}
std::string normalRow() {
  return std::string(kColumns, '.');
}

// The screen text below row `row`.
std::string textBelow(const AppRuns& runs, int row) {
  std::string text = runs.text();
  for (int i = 0; i < row; ++i) text.erase(0, text.find('\n') + 1);
  return text;
}

TEST(FindingScreen, ShowsTheRawPointerAndIsPresentedAtOnce) {
  struct Case {
    double raw;
    std::string_view text;
  };
  const std::string message = "<<< Finding today's Muse(s)  >>>" + std::string(37, ' ');
  const Case cases[] = {
      {0, "( 0 )\n"},
      {12.6, "( 12.6 )\n"},
      {-4, "(-4 )\n"},
      {12345, "( 12345 )\n"},
      {-32768.4, "(-32768.4 )\n"},  // up to column 80
      // The number fills columns 71 to 80, so the ")" goes to the next row.
      {12345.67, "( 12345.67\n)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    StepBench bench;
    FakeConsole& fake = bench.fake;
    bench.state.RawPointer = makeSingle(c.raw);
    fake.console.screen.locate(9, 9);
    fake.console.screen.printString("from before");
    std::string shown;
    fake.console.present = [&shown](const TextScreen& screen) { shown = screenText(screen); };
    showFindingScreen(bench.ctx);
    EXPECT_EQ(screenText(fake.console.screen), message + std::string(c.text));
    EXPECT_EQ(shown, message + std::string(c.text));
  }
}

TEST(DisplayScreen, StatusBarTopLinesMuseAndBottomLines) {
  AppRuns runs;
  runs.writeData(dosText({"^thd0 Good morning", "^Thd1 Second", "^THD2 Third", "^Thd3 not at top",
                          "^Bhd0 Bye", "^bhd1  indented", "^BHD2 end", "^", "the muse", "^"}));
  runs.writePointer("1");
  runs.run();
  EXPECT_EQ(runs.text(), rows({statusBar("( 10 )"), "", "", "Good morning", "Second", "Third",
                               "the muse", "", "", "Bye", " indented", "end"}));
  EXPECT_EQ(attributeText(runs.screen(), 1), barRow());
  for (int row = 2; row <= kRows; ++row) EXPECT_EQ(attributeText(runs.screen(), row), normalRow());
  EXPECT_EQ(runs.screen().cursorRow(), 24);  // parked on 23, then the end's line end
}

TEST(DisplayScreen, HeaderTextsThatDoNotFitTogetherLeaveAnEmptyRow) {
  AppRuns runs;
  const std::string wide(70, 'w');
  runs.writeData(dosText({"^Thd0 " + wide, "^Thd1 fifteen letters", "^Thd2 ok", "^", "m", "^"}));
  runs.writePointer("1");
  runs.run();
  // "fifteen letters" and its line feed are one item of 16: no room after 70 letters.
  EXPECT_EQ(runs.text(),
            rows({statusBar("( 6 )"), "", "", wide, "", "fifteen letters", "ok", "m"}));
}

TEST(DisplayScreen, HeaderTextsMeetingEightyCharactersStandARowApart) {
  struct Case {
    const char* what;
    std::vector<std::string> header;
    std::vector<std::string> below;  // rows 3 on
  };
  const std::string a70(70, 'a');
  const std::string a75(75, 'a');
  const std::string a80(80, 'a');
  const std::string b9(9, 'b');
  const std::string b10(10, 'b');
  const Case cases[] = {
      {"79 together fit", {"^Thd0 " + a70, "^Thd1 " + b9}, {"", a70, b9, "m"}},
      {"80 together do not", {"^Thd0 " + a70, "^Thd1 " + b10}, {"", a70, "", b10, "m"}},
      {"an unset entry between", {"^Thd0 " + a75, "^Thd2 12345"}, {"", a75, "", "12345", "m"}},
      {"an unset entry between, 79", {"^Thd0 " + a75, "^Thd2 1234"}, {"", a75, "1234", "m"}},
      {"a full row before a short one", {"^Thd1 " + a80, "^Thd2 c"}, {"", a80, "", "c", "m"}},
      {"the last entry a full row", {"^Thd2 " + a80}, {"", a80, "", "m"}},
      {"entry 2 alone", {"^Thd2 c"}, {"", "c", "m"}},
      {"bottom lines, 80 together",
       {"^Bhd0 " + a70, "^Bhd1 " + b10},
       {"", "m", "", "", a70, "", b10}},
      {"bottom lines, 79 together", {"^Bhd1 " + a70, "^Bhd2 " + b9}, {"", "m", "", "", a70, b9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRuns runs;
    std::string data;
    for (const std::string& line : c.header) data += line + "\r\n";
    runs.writeData(data + dosText({"^", "m", "^"}));
    runs.writePointer("1");
    runs.run();
    std::string expected;
    for (const std::string& line : c.below) expected += line + "\n";
    EXPECT_EQ(textBelow(runs, 2), expected);
  }
}

TEST(DisplayScreen, InlineDirectiveTable) {
  struct Case {
    std::string line;
    std::vector<std::string> shown;  // the rows that line and the next one, "|", make
  };
  const std::string t75(75, 't');
  const Case cases[] = {
      // Either table by the second letter, in all six spellings; the header text goes on with
      // the next line in its row.
      {"^Thd5", {"", "five|"}},
      {"^THD5", {"", "five|"}},
      {"^thd5", {"", "five|"}},
      {"^Bhd9", {"", "nine|"}},
      {"^BHD9", {"", "nine|"}},
      {"^bhd9", {"", "nine|"}},
      // An entry that no directive set prints nothing, whatever the other table holds.
      {"^Thd9", {"|"}},
      {"^Bhd5", {"|"}},
      {"^Thd0", {"|"}},
      // The line after a long header text goes on the next row once it does not fit.
      {"^Thd4", {"", t75 + "|"}},
      // Five characters without a digit at the end, or not a directive prefix: as they are.
      {"^Thdx", {"^Thdx", "|"}},
      {"^Thd ", {"^Thd", "|"}},
      {"^Thd/", {"^Thd/", "|"}},
      {"^Bhd:", {"^Bhd:", "|"}},
      {"^tHd5", {"^tHd5", "|"}},
      {"^Xhd5", {"^Xhd5", "|"}},
      {"xThd5", {"xThd5", "|"}},
      {"^Cnt3", {"^Cnt3", "|"}},
      {"^BEEP", {"^BEEP", "|"}},
      {"hello", {"hello", "|"}},
      // Shorter than five, or longer: as they are.
      {"^Th", {"^Th", "|"}},
      {"abcd", {"abcd", "|"}},
      {"", {"", "|"}},
      {"^Thd5 ", {"^Thd5", "|"}},
      {"^Thd55", {"^Thd55", "|"}},
      {"^Thd5 five", {"^Thd5 five", "|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AppRuns runs;
    runs.writeData(dosText({"^Thd5 five", "^Thd4 " + t75, "^Bhd9 nine", "^", c.line, "|", "^"}));
    runs.writePointer("1");
    runs.run();
    std::string expected;
    for (const std::string& row : c.shown) expected += row + "\n";
    EXPECT_EQ(textBelow(runs, 3), expected);
  }
}

TEST(DisplayScreen, InlineDirectiveLinesCallUpHeaderTexts) {
  AppRuns runs;
  const std::string longLine(77, 'x');
  runs.writeData(
      dosText({"^Bhd2 Signed", "^Thd5 five", "^", "Dear reader,", "^Bhd2", " here", "^Thd7",
               "^Thdx", "^Thd5 literal", "^Thd5", "end", "^thd5", longLine, "^Cnt", "^", "next"}));
  runs.writePointer("1");
  runs.run();
  EXPECT_EQ(runs.text(), rows({statusBar("( 15 )"), "", "", "Dear reader,",
                               "",             // the header text's own line feed
                               "Signed here",  // the next line goes on in the same row
                               "^Thdx", "^Thd5 literal", "", "fiveend", "", "five", longLine,
                               "^Cnt", "", "", "Signed"}));  // BottomLines[2] at the foot
}

TEST(DisplayScreen, StatusRefreshErasesTheLoadedPointer) {
  AppRuns runs;
  runs.writeData(dosText({"^", "one", "^"}));
  runs.writePointer("12345");  // beyond the end: the first muse, pointer 3
  runs.run();
  EXPECT_EQ(runs.row(1), statusBar("( 3 )"));
  EXPECT_EQ(attributeText(runs.screen(), 1), barRow());
}

// The eraser is eight blanks: the tail of a longer pointer form stays on the bar after a wrap.
TEST(DisplayScreen, LongPointersOverrunTheEraser) {
  struct Case {
    long lastCaret;               // the pointer, naming the file's last line
    std::string_view statusForm;  // from column 55 after the refresh
  };
  // "( 10004 )" stood in columns 55 to 63, "( 100004 )" in 55 to 64, "( 9999999 )" in 55 to 65.
  const Case cases[] = {{10004, "( 4 )   )"}, {100004, "( 4 )    )"}, {9999999, "( 4 )   9 )"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastCaret);
    // Lines: 1 header, 2 caret, 3 one, 4 caret, then empty lines up to the last caret.
    std::string emptyLines = "\r\n";
    const auto fillerBytes = static_cast<std::size_t>(2 * (c.lastCaret - 5));
    while (emptyLines.size() < fillerBytes) emptyLines += emptyLines;
    emptyLines.resize(fillerBytes);
    AppRuns runs;
    runs.writeData(dosText({"h", "^", "one", "^"}, false) + emptyLines + dosText({"^"}));
    runs.writePointer(std::to_string(c.lastCaret));  // the last muse was shown: the first follows
    runs.run();
    EXPECT_EQ(runs.row(1), statusBar(c.statusForm));
    EXPECT_EQ(attributeText(runs.screen(), 1), barRow());
    EXPECT_EQ(runs.row(4), "one");
    EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 4"));
  }
}

TEST(DisplayScreen, LongMuseScrollsTheStatusBarAway) {
  AppRuns runs;
  std::initializer_list<std::string_view> lines = {
      "^",       "line 1",  "line 2",  "line 3",  "line 4",  "line 5",  "line 6",  "line 7",
      "line 8",  "line 9",  "line 10", "line 11", "line 12", "line 13", "line 14", "line 15",
      "line 16", "line 17", "line 18", "line 19", "line 20", "line 21", "line 22", "line 23",
      "line 24", "line 25", "line 26", "line 27", "line 28", "line 29", "line 30", "^"};
  runs.writeData(dosText(lines));
  runs.writePointer("1");
  runs.run();
  // Twelve scrolls: after line 21 each line end scrolls, and so do the foot's two. The refresh
  // then writes the new pointer into whatever row 1 holds.
  std::string row1 = "line 10";
  row1.resize(54, ' ');
  row1 += "( 32 )";
  EXPECT_EQ(runs.text(),
            rows({row1,      "line 11", "line 12", "line 13", "line 14", "line 15", "line 16",
                  "line 17", "line 18", "line 19", "line 20", "line 21", "line 22", "line 23",
                  "line 24", "line 25", "line 26", "line 27", "line 28", "line 29", "line 30"}));
  std::string bar = normalRow();
  bar.replace(54, 8, "########");
  EXPECT_EQ(attributeText(runs.screen(), 1), bar);
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 32"));
}

TEST(DisplayScreen, BeepSoundsAndThePauseLetsItFinish) {
  AppRuns runs;
  runs.writeData(dosText({"^Beep", "^", "one", "^"}));
  runs.run();
  ASSERT_EQ(runs.fake->speaker.tones.size(), 1u);
  const FakeSpeaker::Tone& tone = runs.fake->speaker.tones[0];
  EXPECT_EQ(tone.hertz, kBeepHertz);
  EXPECT_DOUBLE_EQ(tone.seconds, kBeepSeconds);
  // The end silences the speaker; by then the whole tone has sounded.
  EXPECT_GE(runs.fake->clock.elapsed - tone.startedAt, kBeepSeconds - 1e-9);
  EXPECT_EQ(runs.row(4), "one");
}

// Written out as text at the end, the run sounds nothing, so its bells and beep hold it up for
// no tone; the screen and the pointer file are those of a drawn run.
TEST(DisplayScreen, UndrawnBellsAndTheBeepHoldNothingUp) {
  const std::string data = dosText({"^Beep", "^", "one\a\a\a two", "^"});
  AppRuns drawn;
  drawn.writeData(data);
  drawn.run();
  AppRuns undrawn;
  undrawn.writeData(data);
  undrawn.prepare = [](FakeConsole& fake) { fake.console.drawn = false; };
  undrawn.run();
  EXPECT_EQ(undrawn.fake->clock.elapsed, 0);
  auto belowTheBar = [](const AppRuns& runs) {
    const std::string text = runs.text();
    return text.substr(text.find('\n'));  // the bar's time is when the notice wait ended
  };
  EXPECT_EQ(belowTheBar(undrawn), belowTheBar(drawn));
  EXPECT_EQ(undrawn.row(4), "one two");
  EXPECT_EQ(undrawn.pointerFile(), drawn.pointerFile());
}

TEST(DisplayScreen, NoBeepUnlessAsked) {
  AppRuns runs;
  runs.writeData(dosText({"^Beep now", "^", "one", "^"}));
  runs.run();
  EXPECT_TRUE(runs.fake->speaker.tones.empty());
}

TEST(DisplayScreen, BreakPendingAtTheBeepEndsWithBreakAndNoTone) {
  AppRuns runs;
  runs.writeData(dosText({"^BEEP", "^", "one", "^"}));
  runs.prepare = [](FakeConsole& fake) {
    // The break comes after the notice wait, while the finding screen stands.
    Console::Present shown = fake.console.present;
    fake.console.present = [shown, &fake](const TextScreen& screen) {
      shown(screen);
      if (rowText(screen, 1).starts_with("<<< Finding")) fake.keyboard.breakPending = true;
    };
  };
  EXPECT_EQ(runs.run(), 0);
  EXPECT_TRUE(runs.fake->speaker.tones.empty());
  // "*Break*" went on row 24 below the parked cursor; the end's line end scrolled it up.
  EXPECT_EQ(runs.text(), rows({"", "", "one"}) + std::string(19, '\n') + "*Break*\n");
  EXPECT_EQ(runs.screen().cursorRow(), 24);
  EXPECT_TRUE(runs.screen().cursorVisible());
  EXPECT_EQ(runs.pointerFile(), pointerFileBytes(" 4"));  // saved before the beep
}

}  // namespace
}  // namespace ridizudi::testing
