// Scrolling the screen model however long: the same cells as a model whose every scroll moves the
// whole window, whatever mix of printing, line ends, positioning, colours and clearing led there.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "console/screen.h"
#include "support/naive_screen.h"
#include "support/screen_dump.h"

namespace ridizudi::testing {
namespace {

void expectSame(const TextScreen& screen, const NaiveScreen& reference, int step) {
  ASSERT_EQ(screen.cursorRow(), reference.row) << "step " << step;
  ASSERT_EQ(screen.cursorColumn(), reference.column) << "step " << step;
  ASSERT_EQ(screen.attribute(), reference.attribute) << "step " << step;
  const Cells cells = screen.cells();
  ASSERT_TRUE(cells == reference.cells()) << "step " << step << "\n" << screenText(screen);
  // cell() reads through the same rows as cells().
  for (int row = 1; row <= kRows; ++row) {
    for (int column : {1, 40, kColumns}) {
      ASSERT_EQ(
          screen.cell(row, column),
          reference.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)])
          << "step " << step << " row " << row << " column " << column;
    }
  }
}

// A short item of letters, line ends and a form feed now and then.
std::string randomText(std::mt19937& random) {
  std::string text;
  const auto length = random() % 120;
  while (text.size() < length) {
    const auto pick = random() % 40;
    text += pick == 0                         ? '\r'
            : pick == 1                       ? '\n'
            : pick == 2 && random() % 50 == 0 ? '\f'
                                              : static_cast<char>('a' + random() % 26);
  }
  return text;
}

TEST(ScreenScroll, LongRandomRunsMatchAModelThatMovesEveryRow) {
  std::mt19937 random(20);
  TextScreen screen;
  NaiveScreen reference;
  for (int step = 0; step < 6000; ++step) {
    switch (random() % 8) {
      case 0: {  // a long run of line ends, as a muse of many empty lines makes
        const auto count = random() % 90;
        for (unsigned i = 0; i < count; ++i) {
          screen.printString("");
          screen.lineEnd();
          reference.newLine();
        }
        break;
      }
      case 1: {
        const int row = 1 + static_cast<int>(random() % kRows);  // row 25 too
        const int column = 1 + static_cast<int>(random() % kColumns);
        screen.locate(row, column);
        reference.row = row;
        reference.column = column;
        break;
      }
      case 2:
        // Scrolls made in other colours blank their rows in them.
        screen.setColors(static_cast<int>(random() % 32), static_cast<int>(random() % 16));
        reference.attribute = screen.attribute();
        break;
      case 3: {
        const auto code = static_cast<std::uint8_t>(32 + random() % 224);
        screen.putChar(code);
        reference.put(code);
        break;
      }
      case 4:
        if (random() % 20 == 0) {
          screen.clear();
          reference.clear();
        }
        break;
      default: {
        const std::string text = randomText(random);
        screen.printString(text);
        reference.print(text);
        if (random() % 2 == 0) {
          screen.lineEnd();
          reference.newLine();
        }
      }
    }
    expectSame(screen, reference, step);
  }
}

// Mostly codes that take a cell, from every part of the code page, with a code that acts (or 31,
// 32, 127 and 255 at the edges of the word test) now and then, so that runs of every length meet
// one in every byte of a word and at every column.
std::string randomCodes(std::mt19937& random) {
  static constexpr std::uint8_t kEdges[] = {7, 9, 10, 12, 13, 28, 29, 0, 31, 32, 127, 128, 255};
  std::string text;
  const auto length = random() % 200;
  const auto spacing = 1 + random() % 40;
  while (text.size() < length) {
    const bool edge = random() % spacing == 0;
    const auto code = edge ? kEdges[random() % std::size(kEdges)] : 32 + random() % 224;
    // Form feeds only seldom, so that the screen fills and scrolls.
    if (code == '\f' && random() % 20 != 0) continue;
    text += static_cast<char>(code);
  }
  return text;
}

TEST(ScreenScroll, PrintedRunsOfEveryCodeMatchTheModelCodeByCode) {
  std::mt19937 random(21);
  TextScreen screen;
  NaiveScreen reference;
  for (int step = 0; step < 6000; ++step) {
    if (random() % 10 == 0) {
      screen.setColors(static_cast<int>(random() % 32), static_cast<int>(random() % 16));
      reference.attribute = screen.attribute();
    }
    if (random() % 10 == 0) {
      const int row = 1 + static_cast<int>(random() % kRows);
      const int column = 1 + static_cast<int>(random() % kColumns);
      screen.locate(row, column);
      reference.row = row;
      reference.column = column;
    }
    const std::string text = randomCodes(random);
    screen.printString(text);
    reference.print(text);
    expectSame(screen, reference, step);
  }
}

TEST(ScreenScroll, RowTwentyFiveStaysThroughAnyNumberOfScrolls) {
  TextScreen screen;
  NaiveScreen reference;
  screen.locate(kRows, 1);
  reference.row = kRows;
  screen.printString("bottom row");
  reference.print("bottom row");
  // Every count of scrolls from 0 to twice the window, and a long one, for every turn of the rows.
  for (int scrolls = 0; scrolls <= 2 * kWindowRows + 1000; ++scrolls) {
    screen.printString(std::to_string(scrolls));
    reference.print(std::to_string(scrolls));
    screen.lineEnd();
    reference.newLine();
    ASSERT_EQ(rowText(screen, kRows).substr(0, 10), "bottom row") << scrolls;
    if (scrolls <= 2 * kWindowRows || scrolls % 97 == 0) expectSame(screen, reference, scrolls);
  }
}

}  // namespace
}  // namespace ridizudi::testing
