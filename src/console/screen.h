// The 80 x 25 text screen model and the rules by which printed text lands on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/values.h"
#include "text/codepage.h"

namespace ridizudi {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kWindowRows = 24;               // rows 1 to 24 scroll; row 25 never does
constexpr std::uint8_t kNormalAttribute = 7;  // light grey on black
constexpr std::uint8_t kBlank = 32;

struct Cell {
  std::uint8_t code = kBlank;
  std::uint8_t attribute = kNormalAttribute;
  friend bool operator==(Cell, Cell) = default;
};

// Row-major cells: row r, column c (both from 1) is cells[(r - 1) * kColumns + (c - 1)].
using Cells = std::array<Cell, std::size_t{kRows} * kColumns>;

// Whether every code of `text` is written into a cell of its own: none is one the screen acts on
// (bell, tab, line feed, form feed, carriage return, the cursor moves).
bool onlyTakesCells(std::string_view text);

class TextScreen {
 public:
  // `bell` is what code 7 does (the speaker's beep); by default nothing. A Console's screen rings
  // beep(console), so code 7 there may throw BreakEnd.
  explicit TextScreen(std::function<void()> bell = {});

  void clear();
  void locate(int row, int column);                     // raises 5 out of range
  void locate(int row, int column, int cursorVisible);  // raises 5 out of range
  void setColors(int foreground, int background);       // raises 5 out of range
  void printString(std::string_view text);
  void printNumber(Single value);
  void printNumber(int value);
  void lineEnd();
  void putChar(int code);
  void newLine();     // column 1 of the next row, scrolling from rows 24 and 25
  void showCursor();  // the end of the run shows it again
  // The code page the cells' codes show their glyphs in: the run's, once the data file tells it.
  void setCodePage(CodePage page);

  Cells cells() const;  // rows 1 to 25 in order
  const Cell& cell(int row, int column) const;
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  std::uint8_t attribute() const { return attribute_; }
  CodePage codePage() const { return codePage_; }
  // Goes up with every change of the cells, the cursor or its visibility: a screen whose count is
  // the same as before shows the same.
  std::uint64_t changes() const { return changes_; }

 private:
  void advance();
  void scrollWindow();
  void fit(std::size_t length);
  Cell* rowStart(int row);

  // The window's rows are a ring: scrolling turns it by one row and blanks the row that comes in,
  // so a scroll costs the same however many rows have scrolled before. Storage row top_ holds
  // row 1; row 25 always stands in the last storage row.
  Cells cells_{};
  int top_ = 0;
  // Four blanks in the current attribute, as one word: a scroll blanks its row a word at a time.
  std::uint64_t blanks_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = false;
  std::uint8_t attribute_ = kNormalAttribute;
  CodePage codePage_ = CodePage::k437;
  std::uint64_t changes_ = 0;
  std::function<void()> bell_;
};

}  // namespace ridizudi
