#include "platform/cursor_move.h"

#include <gtest/gtest.h>

namespace ridizudi {
namespace {

TEST(CursorPosition, ShortestFormsLeaveOutTheDefaultOnes) {
  EXPECT_EQ(cursorPosition({1, 1}), "\x1b[H");
  EXPECT_EQ(cursorPosition({7, 1}), "\x1b[7H");
  EXPECT_EQ(cursorPosition({1, 9}), "\x1b[1;9H");
  EXPECT_EQ(cursorPosition({25, 80}), "\x1b[25;80H");
}

TEST(CheapestMove, ChoosesTheShortestWayThatEndsInTheRightCell) {
  const struct {
    CursorPlace from;
    CursorPlace to;
    const char* rewrite;  // nullptr: the cells between may not be written again
    const char* move;
  } cases[] = {
      {{5, 9}, {5, 9}, nullptr, ""},
      // Not known: only the absolute move.
      {{0, 0}, {1, 1}, nullptr, "\x1b[H"},
      {{0, 0}, {12, 40}, nullptr, "\x1b[12;40H"},
      // A known row with the column not known (after the last column): CR first.
      {{4, 0}, {4, 1}, nullptr, "\r"},
      {{4, 0}, {5, 1}, nullptr, "\r\n"},
      {{4, 0}, {4, 30}, nullptr, "\r\x1b[29C"},
      {{4, 0}, {20, 30}, nullptr, "\x1b[20;30H"},
      // Along the row: CUF, or the cells again where that is shorter.
      {{3, 10}, {3, 11}, nullptr, "\x1b[C"},
      {{3, 10}, {3, 11}, " ", " "},
      {{3, 10}, {3, 13}, "abc", "abc"},
      {{3, 10}, {3, 14}, "abcd", "\x1b[4C"},  // a tie keeps the move
      {{3, 10}, {3, 12}, "\xe2\x98\xba\xe2\x98\xba", "\x1b[2C"},
      {{3, 10}, {3, 50}, nullptr, "\x1b[40C"},
      // Back along the row: CUB or CR.
      {{3, 10}, {3, 9}, nullptr, "\x1b[D"},
      {{3, 40}, {3, 1}, nullptr, "\r"},
      {{3, 40}, {3, 2}, nullptr, "\r\x1b[C"},
      // Down: CR and line feeds to column 1, CUD keeping the column.
      {{3, 40}, {4, 1}, nullptr, "\r\n"},
      {{3, 40}, {5, 1}, nullptr, "\r\n\n"},
      {{3, 40}, {6, 1}, nullptr, "\x1b[6H"},  // a tie keeps CUP
      {{3, 40}, {4, 2}, nullptr, "\r\n\x1b[C"},
      {{3, 40}, {4, 40}, nullptr, "\x1b[B"},
      {{3, 40}, {10, 40}, nullptr, "\x1b[7B"},
      {{3, 40}, {13, 1}, nullptr, "\x1b[13H"},
      // Up: CUU, with CR where column 1 is wanted.
      {{9, 40}, {8, 40}, nullptr, "\x1b[A"},
      {{19, 40}, {18, 1}, nullptr, "\r\x1b[A"},
      {{24, 1}, {1, 1}, nullptr, "\x1b[H"},
      {{24, 1}, {1, 55}, nullptr, "\x1b[1;55H"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> rewrite =
        c.rewrite ? std::optional<std::string_view>(c.rewrite) : std::nullopt;
    EXPECT_EQ(cheapestMove(c.from, c.to, rewrite), c.move)
        << "from " << c.from.row << "," << c.from.column << " to " << c.to.row << ","
        << c.to.column;
  }
}

// Whatever is chosen, it is never longer than the absolute move.
TEST(CheapestMove, NeverLongerThanCup) {
  for (int fromRow = 0; fromRow <= 25; fromRow += 5) {
    for (int fromColumn = 0; fromColumn <= 80; fromColumn += 8) {
      for (int row = 1; row <= 25; row += 3) {
        for (int column = 1; column <= 80; column += 7) {
          const std::string move = cheapestMove({fromRow, fromColumn}, {row, column});
          EXPECT_LE(move.size(), cursorPosition({row, column}).size());
        }
      }
    }
  }
}

}  // namespace
}  // namespace ridizudi
