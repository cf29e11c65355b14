// Successive runs walk through the data file muse by muse and wrap to the first muse.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace ridizudi::testing
