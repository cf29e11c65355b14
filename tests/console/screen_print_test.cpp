// The print rules of the screen model: where items start, wrapping, scrolling, control codes.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "console/runerror.h"
#include "console/screen.h"
#include "support/screen_dump.h"

namespace ridizudi::testing {
namespace {

// Drives a TextScreen through its public calls and compares the cursor, cells, colours, bell count
// and change count with worked-out results. A test builds its own screen, usually places the
// cursor with locate and sets colours, then prints or puts one code and reads the outcome back.
// Text comes back as whole rows of 80 or as a dump without trailing blanks, and colours as a row
// of marks, where '.' is attribute 7 and '#' is attribute 112. Since blanks do not show in the
// dump, tests that care about written blanks set colours 0 on 7 first. Tables of cases feed the
// parameterised tests, and the PrintTo overloads name a case when it fails.
struct Position {
  int row;
  int column;
  // Both row and column must match. As a defaulted friend it leaves Position an aggregate, so the
  // tables can fill it with {row, column}.
  friend bool operator==(Position, Position) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Position; otherwise a failure would show the raw bytes of the struct.
void PrintTo(Position p, std::ostream* os) {
  *os << "(" << p.row << ", " << p.column << ")";
}

// Joins the two reads so that one comparison checks both and a failure shows the whole position.
Position cursorOf(const TextScreen& screen) {
  return {screen.cursorRow(), screen.cursorColumn()};
}

// Letters a, b, c, ... repeated, so that the start and end of an item can be told apart.
std::string letters(int count) {
  std::string text;
  // An 80-byte item runs from 'a' to 'b', as 79 % 26 is 1. A length one above a multiple of 26,
  // such as 27, would end in 'a' again and could not tell its ends apart.
  for (int i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Writes "row N" at the start of each of rows 1 to 25, leaving the cursor at row 1, column 1.
void labelRows(TextScreen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    screen.locate(row, 1);
    // The longest label, "row 25", ends in column 6, so labelling the bottom rows neither wraps
    // nor scrolls. Cells after the label keep what they held.
    screen.printString("row " + std::to_string(row));
  }
  screen.locate(1, 1);
}

TEST(ScreenStart, AllBlankNormalColoursCursorHomeAndHidden) {
  TextScreen screen;
  for (const Cell& cell : screen.cells()) EXPECT_EQ(cell, (Cell{32, 7}));
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.attribute(), 7);
}

TEST(ScreenPrint, EightyBytesAndLineEndLeaveAnEmptyRow) {
  TextScreen screen;
  screen.printString(std::string(80, 'x'));
  EXPECT_EQ(cursorOf(screen), (Position{2, 1}));  // the 80th character moved it on at once
  // The cursor is already on row 2, so this ends an empty row 2 and "next" lands on row 3.
  screen.lineEnd();
  screen.printString("next");
  EXPECT_EQ(screenText(screen), std::string(80, 'x') + "\n\nnext\n");
}

TEST(ScreenPrint, EightyBlanksWithoutLineEndLeaveCursorOnRowTwo) {
  TextScreen screen;
  screen.setColors(0, 7);
  screen.printString(std::string(80, ' '));
  EXPECT_EQ(cursorOf(screen), (Position{2, 1}));
  // The text dump cannot show written blanks, so the colours prove that row 1 was filled, and that
  // moving on to row 2 wrote nothing there.
  EXPECT_EQ(attributeText(screen, 1), std::string(80, '#'));
  EXPECT_EQ(attributeText(screen, 2), std::string(80, '.'));
}

// One item printed at a position: where its first and last bytes land and where the cursor ends.
struct FitCase {
  // Also used as the test's name in the instantiation below, so it must be unique and hold nothing
  // but letters, digits and underscores.
  const char* name;
  Position at;
  int length;
  // This and the next two are positions after any scrolling. An 80-byte item started at (24, 1)
  // has its first byte at (23, 1), because filling the row scrolls it up.
  Position first;
  Position last;
  Position cursor;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, ItemLandsWhereTheFitTestSays) {
  const FitCase& c = GetParam();
  TextScreen screen;
  screen.locate(c.at.row, c.at.column);
  const std::string text = letters(c.length);
  screen.printString(text);
  // Read after the whole item is printed, so a scroll during the print has already moved the cell.
  EXPECT_EQ(screen.cell(c.first.row, c.first.column).code, static_cast<std::uint8_t>(text.front()));
  EXPECT_EQ(screen.cell(c.last.row, c.last.column).code, static_cast<std::uint8_t>(text.back()));
  EXPECT_EQ(cursorOf(screen), c.cursor);
  // Nothing is written before the item's first cell on its row.
  for (int column = 1; column < c.first.column; ++column) {
    EXPECT_EQ(screen.cell(c.first.row, column).code, kBlank) << "column " << column;
  }
}

// The room on a row is 81 minus the column: at column 75 six bytes fit, and a seventh sends the
// whole item to the next row. At column 1 a long item starts where it is, so 200 bytes fill 80, 80
// and 40 cells and end at (3, 40). From column 5 the same item first takes a new line and ends at
// (4, 40). From row 25 the new line scrolls and leads to row 24, so 100 bytes from (25, 1) leave
// 80 on row 25 and 20 on row 24.
INSTANTIATE_TEST_SUITE_P(
    Items, ScreenFit,
    ::testing::Values(
        FitCase{"TenBytesAtRoomSixMoveOn", {5, 75}, 10, {6, 1}, {6, 10}, {6, 11}},
        FitCase{"SixBytesAtRoomSixFitAndFillTheRow", {5, 75}, 6, {5, 75}, {5, 80}, {6, 1}},
        FitCase{"SevenBytesAtRoomSixMoveOn", {5, 75}, 7, {6, 1}, {6, 7}, {6, 8}},
        FitCase{"OneByteAtColumnEightyFits", {5, 80}, 1, {5, 80}, {5, 80}, {6, 1}},
        FitCase{"TwoHundredAtColumnOneRunOverThreeRows", {1, 1}, 200, {1, 1}, {3, 40}, {3, 41}},
        FitCase{"TwoHundredAtColumnFiveStartANewRowFirst", {1, 5}, 200, {2, 1}, {4, 40}, {4, 41}},
        FitCase{"EightyOneAtColumnOneRunOn", {7, 1}, 81, {7, 1}, {8, 1}, {8, 2}},
        FitCase{"LongItemOnRowTwentyFourScrolls", {24, 1}, 100, {23, 1}, {24, 20}, {24, 21}},
        FitCase{"EightyOnRowTwentyFourScrollOnce", {24, 1}, 80, {23, 1}, {23, 80}, {24, 1}},
        FitCase{"TooLongOnRowTwentyFiveMovesToRowTwentyFour",
                {25, 10},
                75,
                {24, 1},
                {24, 75},
                {24, 76}},
        FitCase{"FromRowTwentyFiveColumnOneRunsOnToRowTwentyFour",
                {25, 1},
                100,
                {25, 1},
                {24, 20},
                {24, 21}},
        FitCase{"FitsTheRestOfRowTwentyFive", {25, 60}, 21, {25, 60}, {25, 80}, {24, 1}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// A string prints as the fit test and then its codes put one by one: the same cells, cursor,
// changes and bells, from any place, with any mix of codes that take a cell and codes acted on.
TEST(ScreenPrint, AStringPrintsAsItsCodesPutOneByOne) {
  // The fixed seed and the plain remainders give the same sequence on each run, so a round number
  // in a failure is enough to reproduce it.
  std::mt19937 random(2412);
  // In order: bell, tab, line feed, form feed, carriage return, cursor right and cursor left.
  const std::string acted = {7, 9, 10, 12, 13, 28, 29};
  for (int round = 0; round < 3000; ++round) {
    int bells = 0;
    int referenceBells = 0;
    // Each screen rings its own counter, so an extra or lost bell on one side shows up in the
    // comparison.
    TextScreen screen([&bells] { ++bells; });
    TextScreen reference([&referenceBells] { ++referenceBells; });
    const int row = 1 + static_cast<int>(random() % kRows);
    const int column = 1 + static_cast<int>(random() % kColumns);
    const int foreground = static_cast<int>(random() % 32);
    for (TextScreen* s : {&screen, &reference}) {
      // Both screens go through the same calls up to the print, which is needed for the change
      // counts to be comparable as well as the cells.
      labelRows(*s);
      s->locate(row, column);
      // Background 1 adds 16 to the attribute, so no foreground can give the labels' 7. A written
      // cell therefore differs from an untouched one even when both are blank.
      s->setColors(foreground, 1);
    }
    std::string text;
    const std::size_t length = random() % 200;
    while (text.size() < length) {
      // One code in ten on average is acted on, one comes from the upper half of the byte range
      // and the rest are letters. Lengths run from 0 to 199, so items can be empty or cover
      // several rows.
      const auto pick = random() % 10;
      text += pick == 0   ? acted[random() % acted.size()]
              : pick == 1 ? static_cast<char>(0x80 + random() % 0x80)
                          : static_cast<char>('a' + random() % 26);
    }
    screen.printString(text);
    // The fit test on its own, counting every byte, control codes included: at column 75 the room
    // is 6, so 7 bytes take a new line first. At column 1 there is nothing to gain from moving. An
    // empty text is never longer than the room, which is at least 1.
    if (text.size() > static_cast<std::size_t>(kColumns + 1 - column) && column != 1) {
      reference.newLine();
    }
    // The cast turns a char that may be negative back into 128 to 255, the code that putChar is
    // meant to get.
    for (char c : text) reference.putChar(static_cast<std::uint8_t>(c));
    // Assertions that stop the test are used here, so the first differing round is reported and
    // not thousands of later ones.
    ASSERT_EQ(screenText(screen), screenText(reference)) << "round " << round;
    ASSERT_EQ(cursorOf(screen), cursorOf(reference)) << "round " << round;
    // The counts must be equal, not just both moved: printing a string counts as much as its new
    // line and codes do one by one.
    ASSERT_EQ(screen.changes(), reference.changes()) << "round " << round;
    ASSERT_EQ(bells, referenceBells) << "round " << round;
    // Codes and attributes of every cell.
    ASSERT_TRUE(screen.cells() == reference.cells()) << "round " << round;
  }
}

TEST(ScreenPrint, EmptyStringNeverMoves) {
  // The last two places are where a single written byte would scroll the window.
  for (Position at : {Position{1, 1}, Position{5, 40}, Position{24, 80}, Position{25, 80}}) {
    TextScreen screen;
    screen.locate(at.row, at.column);
    screen.printString("");
    EXPECT_EQ(cursorOf(screen), at);
    EXPECT_EQ(screenText(screen), "");
  }
}

TEST(ScreenPrint, FitTestCountsControlCodes) {
  TextScreen screen;
  // A bell and 78 letters are 79 bytes, one more than the 78 cells left at column 3.
  screen.locate(2, 3);
  // The item moves to row 3, where the bell takes no cell and the letters fill columns 1 to 78.
  // Counting the letters alone, 78 would have fitted and stayed on row 2.
  screen.printString("\x07" + letters(78));
  EXPECT_EQ(cursorOf(screen), (Position{3, 79}));
  EXPECT_EQ(rowText(screen, 3).substr(0, 2), "ab");
}

TEST(ScreenPrint, LineFeedAndSeventyLettersAtColumnTwentyMakeTwoNewLines) {
  TextScreen screen;
  screen.locate(3, 20);
  // 71 bytes do not fit the 61 cells left, so the fit test moves to row 4 and the line feed then
  // moves on to row 5.
  screen.printString("\n" + letters(70));
  EXPECT_EQ(screenText(screen), "\n\n\n\n" + letters(70) + "\n");
  EXPECT_EQ(cursorOf(screen), (Position{5, 71}));
}

TEST(ScreenPrint, LineFeedInsideAStringGoesToColumnOne) {
  TextScreen screen;
  screen.locate(2, 10);
  screen.printString("ab\ncd");
  // "cd" starts in column 1, not under the column where "ab" ended.
  EXPECT_EQ(screenText(screen), "\n         ab\ncd\n");
  EXPECT_EQ(cursorOf(screen), (Position{3, 3}));
}

TEST(ScreenPrint, LineFeedItemOnRowTwentyFiveScrollsAndLeavesRowTwentyFive) {
  TextScreen screen;
  labelRows(screen);
  screen.locate(25, 80);
  screen.printString("\n");  // one byte fits the one cell left: only the line feed moves
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  // The blank after the digit is compared too, so "row 20" could not pass for "row 2".
  EXPECT_EQ(rowText(screen, 1).substr(0, 6), "row 2 ");
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(rowText(screen, 25).substr(0, 7), "row 25 ");

  // Too long for the row: the fit test's new line scrolls, and the line feed scrolls again.
  screen.locate(25, 20);
  screen.printString("\n" + letters(70));
  EXPECT_EQ(cursorOf(screen), (Position{24, 71}));
  // One scroll came from the first part and two from this one, so row 1 shows label 4 and label 24
  // has risen to row 21. Rows 22 and 23 are blank rows from the first two scrolls, and the letters
  // stand on the row opened by the third.
  EXPECT_EQ(rowText(screen, 1).substr(0, 6), "row 4 ");
  EXPECT_EQ(rowText(screen, 21).substr(0, 7), "row 24 ");
  EXPECT_EQ(rowText(screen, 22), std::string(80, ' '));
  EXPECT_EQ(rowText(screen, 23), std::string(80, ' '));
  EXPECT_EQ(rowText(screen, 24), letters(70) + std::string(10, ' '));
  EXPECT_EQ(rowText(screen, 25).substr(0, 7), "row 25 ");
}

TEST(ScreenPrint, FormFeedInsideAStringClearsAndTheRestStartsAtHome) {
  TextScreen screen;
  labelRows(screen);
  screen.locate(10, 75);
  screen.printString("ab\fcd");  // five bytes fit the six cells left
  // The clear takes away "ab" and all labels, also the one on row 25 that scrolling leaves alone.
  EXPECT_EQ(screenText(screen), "cd\n");
  EXPECT_EQ(cursorOf(screen), (Position{1, 3}));
}

TEST(ScreenPrint, NumberIsItsTextAndOneBlankAsOneItem) {
  TextScreen screen;
  screen.locate(1, 78);
  screen.printNumber(57);  // " 57 " needs four cells, three are left
  // The whole item moves, its leading blank included. Were the closing blank a separate item, "
  // 57" would have fitted in the three cells of row 1.
  EXPECT_EQ(rowText(screen, 2).substr(0, 5), " 57  ");
  EXPECT_EQ(cursorOf(screen), (Position{2, 5}));
  EXPECT_EQ(rowText(screen, 1), std::string(80, ' '));

  screen.locate(3, 78);
  screen.printNumber(-1);  // "-1 " fits the three cells exactly
  EXPECT_EQ(rowText(screen, 3).substr(77), "-1 ");
  EXPECT_EQ(cursorOf(screen), (Position{4, 1}));

  screen.locate(5, 1);
  screen.printString("(");
  screen.printNumber(toSingle(57));
  screen.printString(")");
  // The blank before 57 stands where a minus would, and the one after it is the number's closing
  // blank. The strings add none of their own.
  EXPECT_EQ(rowText(screen, 5).substr(0, 7), "( 57 ) ");
}

TEST(ScreenPrint, WritingColumnEightyOfRowTwentyFourScrollsAtOnce) {
  TextScreen screen;
  labelRows(screen);
  screen.locate(24, 80);
  screen.putChar('X');
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  EXPECT_EQ(rowText(screen, 1).substr(0, 6), "row 2 ");
  // The X was written on row 24 and went up with it: 6 label characters, 73 blanks and the X make
  // 80.
  EXPECT_EQ(rowText(screen, 23), "row 24" + std::string(73, ' ') + "X");
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(rowText(screen, 25).substr(0, 7), "row 25 ");
}

TEST(ScreenScroll, KeepsRowTwentyFiveAndBlanksRowTwentyFourInTheCurrentAttribute) {
  TextScreen screen;
  labelRows(screen);
  screen.setColors(0, 7);
  screen.locate(24, 10);
  screen.lineEnd();
  std::string expected;
  // Labels 2 to 24 now stand on rows 1 to 23. The empty line added below is the new row 24.
  for (int row = 2; row <= 24; ++row) expected += "row " + std::to_string(row) + "\n";
  expected += "\nrow 25\n";
  EXPECT_EQ(screenText(screen), expected);
  EXPECT_EQ(attributeText(screen, 23), std::string(80, '.'));  // moved up with its attributes
  EXPECT_EQ(attributeText(screen, 24), std::string(80, '#'));
  EXPECT_EQ(attributeText(screen, 25), std::string(80, '.'));
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
}

TEST(ScreenScroll, NewLineOnRowTwentyFiveScrollsAndStaysOnRowTwentyFour) {
  TextScreen screen;
  labelRows(screen);
  screen.locate(25, 7);
  // Scrolling covers rows 1 to 24, so a new line from row 25 scrolls them and lands on row 24
  // rather than staying below.
  screen.putChar(10);
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  EXPECT_EQ(rowText(screen, 1).substr(0, 6), "row 2 ");
  EXPECT_EQ(rowText(screen, 25).substr(0, 7), "row 25 ");
}

TEST(ScreenScroll, NewLineAboveRowTwentyFourOnlyMovesTheCursor) {
  TextScreen screen;
  labelRows(screen);
  // Row 23 is the last row from which a new line has somewhere to go without scrolling.
  screen.locate(23, 40);
  screen.newLine();
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  EXPECT_EQ(rowText(screen, 1).substr(0, 6), "row 1 ");
}

struct TabCase {
  int column;
  // Stops are eight columns apart, so the count is 8 - (column - 1) % 8. Column 12 gives 8 - 3 = 5
  // and ends at 17; column 80 gives 8 - 7 = 1 and fills the row.
  int blanks;
  Position cursor;
};

void PrintTo(const TabCase& c, std::ostream* os) {
  *os << "tab at column " << c.column;
}

class ScreenTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(ScreenTab, WritesBlanksToTheNextStop) {
  const TabCase& c = GetParam();
  TextScreen screen;
  screen.locate(3, 1);
  // A row full of x shows that the tab overwrites cells instead of skipping them. Filling it moves
  // the cursor to row 4, hence the second locate.
  screen.printString(std::string(80, 'x'));
  screen.setColors(0, 7);
  screen.locate(3, c.column);
  screen.putChar(9);
  EXPECT_EQ(cursorOf(screen), c.cursor);
  // For column 12 this is 11 x, 5 blanks and 64 x, again 80 cells.
  const std::string expected = std::string(c.column - 1, 'x') + std::string(c.blanks, ' ') +
                               std::string(80 - c.column + 1 - c.blanks, 'x');
  EXPECT_EQ(rowText(screen, 3), expected);
  // The blanks are ordinary characters in the current attribute.
  EXPECT_EQ(attributeText(screen, 3).substr(c.column - 1, c.blanks), std::string(c.blanks, '#'));
}

INSTANTIATE_TEST_SUITE_P(Stops, ScreenTab,
                         ::testing::Values(TabCase{1, 8, {3, 9}}, TabCase{8, 1, {3, 9}},
                                           TabCase{9, 8, {3, 17}}, TabCase{12, 5, {3, 17}},
                                           TabCase{73, 8, {4, 1}}, TabCase{80, 1, {4, 1}}));

// A tab that reaches column 80 takes the cursor on like any character, so on rows 24 and 25 it
// scrolls the text window; the blanks stay where they were written.
TEST(ScreenTab, ReachingColumnEightyOnTheBottomRowsScrolls) {
  for (int row : {24, 25}) {
    for (int column : {73, 80}) {
      TextScreen screen;
      labelRows(screen);
      screen.locate(row, 1);
      // 72 or 79 bytes fit from column 1 and leave the cursor on the tab's column without
      // wrapping.
      screen.printString(std::string(column - 1, 'x'));
      screen.setColors(0, 7);
      screen.putChar(9);
      SCOPED_TRACE("tab at (" + std::to_string(row) + ", " + std::to_string(column) + ")");
      EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
      EXPECT_EQ(rowText(screen, 1).substr(0, 6), "row 2 ");
      // The scroll lifts a tabbed row 24 to row 23, while row 25 is outside the scrolled window
      // and stays put.
      const int tabbed = row == 24 ? 23 : 25;
      EXPECT_EQ(rowText(screen, tabbed),
                std::string(column - 1, 'x') + std::string(81 - column, ' '));
      EXPECT_EQ(attributeText(screen, tabbed),
                std::string(column - 1, '.') + std::string(81 - column, '#'));
      EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
      EXPECT_EQ(attributeText(screen, 24), std::string(80, '#'));
    }
  }
}

TEST(ScreenControl, CursorRightMovesWithoutWriting) {
  TextScreen screen;
  screen.printString("abc");
  screen.locate(1, 2);
  screen.putChar(28);
  EXPECT_EQ(cursorOf(screen), (Position{1, 3}));
  EXPECT_EQ(screenText(screen), "abc\n");
  // From column 80 it advances like a written character, scrolling on row 24.
  labelRows(screen);
  screen.locate(24, 80);
  screen.putChar(28);
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  // Label 24 rises one row with each scroll: to row 23 here, and to row 22 after the move from row
  // 25 below.
  EXPECT_EQ(rowText(screen, 23).substr(0, 7), "row 24 ");
  screen.locate(25, 80);
  screen.putChar(28);
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  EXPECT_EQ(rowText(screen, 22).substr(0, 7), "row 24 ");
  EXPECT_EQ(rowText(screen, 25).substr(0, 7), "row 25 ");
}

struct LeftCase {
  Position from;
  Position to;
};

void PrintTo(const LeftCase& c, std::ostream* os) {
  *os << "left from (" << c.from.row << ", " << c.from.column << ")";
}

class ScreenCursorLeft : public ::testing::TestWithParam<LeftCase> {};

TEST_P(ScreenCursorLeft, MovesBackAndNeverScrolls) {
  TextScreen screen;
  labelRows(screen);
  // Taken before the move, so the comparison shows that stepping left erases nothing and scrolls
  // nothing. The table covers the step from column 1 to column 80 of the row above, and (1, 1),
  // where the cursor stays.
  const std::string before = screenText(screen);
  screen.locate(GetParam().from.row, GetParam().from.column);
  screen.putChar(29);
  EXPECT_EQ(cursorOf(screen), GetParam().to);
  EXPECT_EQ(screenText(screen), before);
}

INSTANTIATE_TEST_SUITE_P(Moves, ScreenCursorLeft,
                         ::testing::Values(LeftCase{{5, 40}, {5, 39}}, LeftCase{{5, 1}, {4, 80}},
                                           LeftCase{{1, 1}, {1, 1}}, LeftCase{{1, 2}, {1, 1}},
                                           LeftCase{{25, 1}, {24, 80}}));

TEST(ScreenControl, FormFeedClearsInTheCurrentAttribute) {
  TextScreen screen;
  labelRows(screen);
  // The cursor is made visible here so that the check below can show that clearing leaves it so.
  screen.locate(10, 10, 1);
  screen.setColors(0, 7);
  screen.putChar(12);
  EXPECT_EQ(screenText(screen), "");
  for (int row = 1; row <= kRows; ++row)
    EXPECT_EQ(attributeText(screen, row), std::string(80, '#'));
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.attribute(), 112);
}

TEST(ScreenControl, BellRingsAndWritesNothing) {
  int rings = 0;
  TextScreen screen([&rings] { ++rings; });
  // At column 80 a bell that took a cell would move the cursor to (5, 1).
  screen.locate(4, 80);
  screen.putChar(7);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(cursorOf(screen), (Position{4, 80}));
  screen.locate(2, 1);
  screen.printString("a\ab");
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(screenText(screen), "\nab\n");
}

TEST(ScreenControl, BellWithoutHookDoesNothing) {
  TextScreen screen;
  screen.putChar(7);
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_EQ(screenText(screen), "");
}

TEST(ScreenControl, OtherCodesAreWrittenAsCharacters) {
  // Backspace, escape and other codes that terminals often act on are plain characters here. The
  // 112 colours make codes such as 32 visible as written too.
  for (int code : {0, 1, 8, 11, 27, 30, 31, 32, 65, 127, 128, 200, 255}) {
    TextScreen screen;
    screen.setColors(0, 7);
    screen.locate(6, 20);
    screen.putChar(code);
    EXPECT_EQ(screen.cell(6, 20), (Cell{static_cast<std::uint8_t>(code), 112})) << code;
    EXPECT_EQ(cursorOf(screen), (Position{6, 21})) << code;
  }
}

TEST(ScreenControl, CarriageReturnAndLineFeedBothMakeANewLine) {
  for (int code : {10, 13}) {
    TextScreen screen;
    screen.locate(6, 20);
    screen.putChar(code);
    EXPECT_EQ(cursorOf(screen), (Position{7, 1})) << code;
    EXPECT_EQ(screenText(screen), "") << code;
  }
}

TEST(ScreenClear, BlanksEverythingAndKeepsVisibilityAndAttribute) {
  TextScreen screen;
  labelRows(screen);
  screen.setColors(23, 1);  // blinking light grey on blue
  screen.locate(12, 12, 0);
  screen.clear();
  // Foreground 23 is 16 + 7: the 16 becomes the blink bit, 128, the 7 stays, and background 1 adds
  // 16, which makes 151.
  for (const Cell& cell : screen.cells()) EXPECT_EQ(cell, (Cell{32, 128 + 16 + 7}));
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.attribute(), 128 + 16 + 7);
}

struct ColorCase {
  int foreground;
  int background;
  // Foreground modulo 16, plus 16 times the background modulo 8, plus 128 when the foreground is
  // above 15. So 23 on 9 gives 7 + 16 + 128 = 151, and 15 on 8 gives just 15.
  int attribute;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << "colours " << c.foreground << ", " << c.background;
}

class ScreenColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ScreenColors, AttributeFromForegroundAndBackground) {
  TextScreen screen;
  screen.setColors(GetParam().foreground, GetParam().background);
  EXPECT_EQ(screen.attribute(), GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(Formula, ScreenColors,
                         ::testing::Values(ColorCase{7, 0, 7}, ColorCase{0, 7, 112},
                                           ColorCase{15, 0, 15}, ColorCase{16, 0, 128},
                                           ColorCase{31, 15, 255}, ColorCase{15, 8, 15},
                                           ColorCase{23, 9, 151}, ColorCase{4, 6, 100}));

TEST(ScreenColors, LaterWritingUsesTheNewAttributeEarlierCellsKeepTheirs) {
  TextScreen screen;
  screen.printString("a");
  screen.setColors(0, 7);
  screen.printString("b");
  EXPECT_EQ(screen.cell(1, 1), (Cell{'a', 7}));
  EXPECT_EQ(screen.cell(1, 2), (Cell{'b', 112}));
}

TEST(ScreenColors, OutOfRangeRaisesFiveAndKeepsTheAttribute) {
  // Within 0-255 but past 31 or 15 is refused as well as beyond 255.
  const std::pair<int, int> bad[] = {{32, 0},  {0, 16},  {-1, 0},    {0, -1},   {256, 0},
                                     {0, 256}, {255, 0}, {0, 255},   {100, 7},  {7, 100},
                                     {31, 16}, {32, 15}, {200, 200}, {1000, 0}, {0, 32767}};
  for (auto [foreground, background] : bad) {
    TextScreen screen;
    // Starting from 112 rather than the normal 7 shows that a refused call neither changes the
    // attribute nor resets it.
    screen.setColors(0, 7);
    try {
      screen.setColors(foreground, background);
      // Records the failure without leaving the loop body, so the attribute is still checked.
      ADD_FAILURE() << foreground << ", " << background << " accepted";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, 5);
    }
    EXPECT_EQ(screen.attribute(), 112) << foreground << ", " << background;
  }
}

TEST(ScreenLocate, AcceptsTheWholeScreenAndSetsVisibilityOnlyWhenGiven) {
  TextScreen screen;
  screen.locate(25, 1);
  EXPECT_EQ(cursorOf(screen), (Position{25, 1}));
  // 255 is the highest visibility accepted and shows the cursor just as 1 does; 0 hides it.
  screen.locate(1, 80, 255);
  EXPECT_EQ(cursorOf(screen), (Position{1, 80}));
  EXPECT_TRUE(screen.cursorVisible());
  screen.locate(2, 2);
  EXPECT_TRUE(screen.cursorVisible());
  screen.locate(3, 3, 0);
  EXPECT_FALSE(screen.cursorVisible());
  screen.locate(4, 4, 1);
  EXPECT_TRUE(screen.cursorVisible());
}

struct BadLocate {
  int row;
  int column;
  // Empty stands for a call without the third argument, which is different from passing 0.
  std::optional<int> visible;
};

void PrintTo(const BadLocate& c, std::ostream* os) {
  *os << "locate " << c.row << ", " << c.column;
  if (c.visible) *os << ", " << *c.visible;
}

class ScreenLocateError : public ::testing::TestWithParam<BadLocate> {};

TEST_P(ScreenLocateError, RaisesFiveAndChangesNothing) {
  const BadLocate& c = GetParam();
  TextScreen screen;
  // None of the tried positions is (7, 9) and the cursor is hidden, so a call that applied one
  // good argument before refusing another would be noticed.
  screen.locate(7, 9, 0);
  try {
    if (c.visible) {
      screen.locate(c.row, c.column, *c.visible);
    } else {
      screen.locate(c.row, c.column);
    }
    ADD_FAILURE() << "accepted";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 5);
  }
  EXPECT_EQ(cursorOf(screen), (Position{7, 9}));
  EXPECT_FALSE(screen.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ScreenLocateError,
    ::testing::Values(BadLocate{26, 1, std::nullopt}, BadLocate{0, 1, std::nullopt},
                      BadLocate{1, 0, std::nullopt}, BadLocate{1, 81, std::nullopt},
                      BadLocate{-1, 1, std::nullopt}, BadLocate{300, 1, std::nullopt},
                      BadLocate{0, 1, 1},    // a bad row with a good visibility shows nothing
                      BadLocate{1, 81, 5},   // likewise a bad column
                      BadLocate{2, 2, 256},  // a bad visibility with a good position moves nothing
                      BadLocate{2, 2, -1}, BadLocate{25, 80, 1000}, BadLocate{1, 1, 32767},
                      BadLocate{255, 1, std::nullopt}, BadLocate{1, 255, std::nullopt},
                      BadLocate{26, 80, 0}, BadLocate{25, 81, 255}));

// The terminal is written only when the count has moved, so every change of what is shown must
// move it.
TEST(ScreenChanges, EveryChangeOfWhatIsShownIsCounted) {
  struct Change {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*apply)(TextScreen&);
  };
  const Change changes[] = {
      {"clear", [](TextScreen& s) { s.clear(); }},
      {"locate", [](TextScreen& s) { s.locate(3, 4); }},
      {"locate and hide", [](TextScreen& s) { s.locate(1, 1, 0); }},
      {"print", [](TextScreen& s) { s.printString("x"); }},
      {"number", [](TextScreen& s) { s.printNumber(7); }},
      {"line end", [](TextScreen& s) { s.lineEnd(); }},
      {"cursor right", [](TextScreen& s) { s.putChar(28); }},
      {"new line on row 24",
       [](TextScreen& s) {
         s.locate(24, 1);
         s.newLine();
       }},
      {"cursor shown", [](TextScreen& s) { s.showCursor(); }},
  };
  for (const Change& change : changes) {
    TextScreen screen;
    // Leaves the cursor at (1, 7) with text on the screen and the cursor hidden, so clearing,
    // moving to (1, 1) and showing the cursor each alter something.
    screen.printString("before");
    const std::uint64_t before = screen.changes();
    change.apply(screen);
    // Asks just that the count has grown, since how much one call adds is not fixed here.
    EXPECT_GT(screen.changes(), before) << change.name;
  }
}

TEST(ScreenChanges, ReadsAndRefusedCallsCountNothing) {
  TextScreen screen;
  screen.printString("text");
  const std::uint64_t before = screen.changes();
  (void)screen.cells();
  (void)screen.cell(1, 1);
  (void)screen.cursorRow();
  EXPECT_THROW(screen.locate(26, 1), RunError);
  // The position is good and the visibility is not, so this also shows that a refusal for the last
  // argument counts nothing.
  EXPECT_THROW(screen.locate(1, 1, 256), RunError);
  EXPECT_EQ(screen.changes(), before);
}

}  // namespace
}  // namespace ridizudi::testing
