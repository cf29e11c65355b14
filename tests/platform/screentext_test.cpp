#include "platform/screentext.h"

#include <gtest/gtest.h>

#include <string>

namespace ridizudi {
namespace {

// Row 25, column 80 lands in cell 24 * 80 + 79 = 1999, the last one. Nothing checks the bounds:
// codes past column 80 run on into the next row, so callers keep within the screen.
void put(Cells& cells, int row, int column, std::string_view codes, std::uint8_t attribute = 7) {
  for (char code : codes) {
    cells[static_cast<std::size_t>(row - 1) * kColumns + (column - 1)] = {
        static_cast<std::uint8_t>(code), attribute};
    ++column;
  }
}

TEST(ScreenText, BlankScreenIsEmptyText) {
  Cells cells{};
  EXPECT_EQ(screenText(cells), "");
  put(cells, 10, 1, std::string(80, ' '), 112);  // blanks of the bar colours are still blanks
  EXPECT_EQ(screenText(cells), "");
}

TEST(ScreenText, RowsInOrderWithTrailingBlanksAndEmptyRowsLeftOut) {
  Cells cells{};
  put(cells, 1, 1, "  indented  ");
  put(cells, 3, 78, "end");
  put(cells, 4, 1, "bar", 112);
  // Row 2 keeps its newline, as rows 3 and 4 follow it; rows 5 to 25 leave nothing.
  EXPECT_EQ(screenText(cells),
            "  indented\n"
            "\n" +
                std::string(77, ' ') +
                "end\n"
                "bar\n");
}

TEST(ScreenText, RowTwentyFiveEndsTheTextWhenWritten) {
  Cells cells{};
  put(cells, 25, 80, "z");
  EXPECT_EQ(screenText(cells), std::string(24, '\n') + std::string(79, ' ') + "z\n");
}

TEST(ScreenText, FullRowHasAllEightyCells) {
  Cells cells{};
  const std::string row(80, '#');
  put(cells, 2, 1, row);
  EXPECT_EQ(screenText(cells), "\n" + row + "\n");
}

TEST(ScreenText, ControlCodesShowAsPicturesAndOnlyCode32IsTrimmed) {
  const struct {
    // A std::string and not a C string, which would end at the code 0 that one case holds.
    std::string codes;
    std::string text;
  } cases[] = {
      {"\x01\x02\x07\x0A\x0D\x1B", "☺☻•◙♪←\n"},
      {"\x1B[2J", "←[2J\n"},
      {std::string("a\0", 2), "a \n"},  // code 0 is a blank glyph but not a trimmed blank
      {"a\x7F", "a⌂\n"},
      {"\x80\xB3\xC4\xDB\xE1\xFE", "Ç│─█ß■\n"},
      {"a\xFF", "a\u00A0\n"},
      {"a\xFF  ", "a\u00A0\n"},
  };
  for (const auto& c : cases) {
    Cells cells{};
    put(cells, 1, 1, c.codes);
    EXPECT_EQ(screenText(cells), c.text) << ::testing::PrintToString(c.codes);
  }
}

TEST(ScreenText, ReadsTheScreenModel) {
  TextScreen screen;
  screen.printString("first");
  screen.lineEnd();
  screen.lineEnd();
  screen.putChar(3);
  screen.printString(" heart");
  EXPECT_EQ(screenText(screen), "first\n\n♥ heart\n");
}

// The same codes in the page the screen is set to; a change of page is a change of the screen.
TEST(ScreenText, ShowsTheScreensCodePage) {
  TextScreen screen;
  screen.putChar(3);
  screen.printString("\x86\xE0\xF1");
  EXPECT_EQ(screenText(screen), "♥åα±\n");
  const std::uint64_t before = screen.changes();
  screen.setCodePage(CodePage::k866);
  EXPECT_GT(screen.changes(), before);
  EXPECT_EQ(screenText(screen), "♥Жрё\n");
  screen.setCodePage(CodePage::k737);
  EXPECT_EQ(screenText(screen), "♥Ηω±\n");
  const std::uint64_t same = screen.changes();
  screen.setCodePage(CodePage::k737);
  EXPECT_EQ(screen.changes(), same);
}

}  // namespace
}  // namespace ridizudi
