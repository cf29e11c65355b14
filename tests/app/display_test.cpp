// The display screen: status bar, top and bottom lines, inline directives, scrolling, the beep.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace ridizudi::testing {
namespace {

std::string barRow() {
  return std::string(kColumns, '#');
}
std::string normalRow() {
  return std::string(kColumns, '.');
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
