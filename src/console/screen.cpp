#include "console/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "console/runerror.h"

namespace ridizudi {

namespace {

constexpr int kTabWidth = 8;
constexpr int kLargestArgument = 255;  // any cursor or colour argument beyond this is refused
constexpr int kLargestForeground = 31;
constexpr int kLargestBackground = 15;
constexpr int kBlinkingForegrounds = 16;  // foregrounds from here on blink
constexpr std::uint8_t kBlinkBit = 128;

constexpr int kBell = 7;
constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kFormFeed = 12;
constexpr int kCarriageReturn = 13;
constexpr int kCursorRight = 28;
constexpr int kCursorLeft = 29;

bool within(int value, int low, int high) {
  return value >= low && value <= high;
}

// Where row `row` (from 1) of the screen stands in the storage whose window ring starts at `top`.
std::size_t storageRow(int top, int row) {
  if (row > kWindowRows) return kWindowRows;
  const int turned = top + row - 1;
  return static_cast<std::size_t>(turned < kWindowRows ? turned : turned - kWindowRows);
}

// Every code but those putChar acts on is written into a cell.
bool takesACell(std::uint8_t code) {
  static constexpr auto kTakesACell = [] {
    std::array<bool, 256> takes{};
    takes.fill(true);
    for (int acted :
         {kBell, kTab, kLineFeed, kFormFeed, kCarriageReturn, kCursorRight, kCursorLeft}) {
      takes[static_cast<std::size_t>(acted)] = false;
    }
    return takes;
  }();
  return kTakesACell[code];
}

// Every code from 32 up takes a cell, so a word of eight codes none of which is below 32 is
// eight cells at once; a word with one below 32 is left to the table, code by code.
constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kLowestActed = 32;

bool allTakeACell(std::uint64_t word) {
  return ((word - kEachByte * kLowestActed) & ~word & (kEachByte * 128)) == 0;
}

// How many codes from `from` on, up to `length`, only take a cell each.
std::size_t cellRun(const char* from, std::size_t length) {
  std::size_t run = 0;
  for (std::uint64_t word = 0; run + sizeof word <= length; run += sizeof word) {
    std::memcpy(&word, from + run, sizeof word);
    if (!allTakeACell(word)) break;
  }
  while (run < length && takesACell(static_cast<std::uint8_t>(from[run]))) ++run;
  return run;
}

constexpr int kBlanksInWord = sizeof(std::uint64_t) / sizeof(Cell);
static_assert(kColumns % kBlanksInWord == 0);

std::uint64_t blanksOf(std::uint8_t attribute) {
  std::array<Cell, kBlanksInWord> blanks;
  blanks.fill(Cell{kBlank, attribute});
  std::uint64_t word = 0;
  std::memcpy(&word, blanks.data(), sizeof word);
  return word;
}

}  // namespace

bool onlyTakesCells(std::string_view text) {
  return cellRun(text.data(), text.size()) == text.size();
}

TextScreen::TextScreen(std::function<void()> bell)
    : blanks_(blanksOf(kNormalAttribute)), bell_(std::move(bell)) {}

Cells TextScreen::cells() const {
  Cells shown;
  for (int row = 1; row <= kRows; ++row) {
    const auto from =
        cells_.begin() + static_cast<std::ptrdiff_t>(storageRow(top_, row) * kColumns);
    std::copy(from, from + kColumns, shown.begin() + std::ptrdiff_t{row - 1} * kColumns);
  }
  return shown;
}

const Cell& TextScreen::cell(int row, int column) const {
  return cells_[storageRow(top_, row) * kColumns + static_cast<std::size_t>(column - 1)];
}

Cell* TextScreen::rowStart(int row) {
  return &cells_[storageRow(top_, row) * kColumns];
}

void TextScreen::clear() {
  ++changes_;
  cells_.fill(Cell{kBlank, attribute_});
  top_ = 0;
  row_ = 1;
  column_ = 1;
}

void TextScreen::locate(int row, int column) {
  if (!within(row, 1, kRows) || !within(column, 1, kColumns)) {
    raiseError(code::kIllegalFunctionCall);
  }
  ++changes_;
  row_ = row;
  column_ = column;
}

void TextScreen::locate(int row, int column, int cursorVisible) {
  if (!within(cursorVisible, 0, kLargestArgument)) raiseError(code::kIllegalFunctionCall);
  locate(row, column);  // checks the position before anything changes
  cursorVisible_ = cursorVisible != 0;
}

void TextScreen::setColors(int foreground, int background) {
  if (!within(foreground, 0, kLargestForeground) || !within(background, 0, kLargestBackground)) {
    raiseError(code::kIllegalFunctionCall);
  }
  const int blink = foreground >= kBlinkingForegrounds ? kBlinkBit : 0;
  attribute_ = static_cast<std::uint8_t>(blink + (background % 8) * 16 + foreground % 16);
  blanks_ = blanksOf(attribute_);
}

// A run of codes that only take a cell each is written into the row at once, as putChar would
// write them one by one: each counts as a change, and the one in column 80 moves the cursor on.
void TextScreen::printString(std::string_view text) {
  if (text.empty()) return;  // an empty item never moves the cursor
  fit(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto room = static_cast<std::size_t>(kColumns + 1 - column_);
    const std::size_t run = cellRun(text.data() + i, std::min(room, text.size() - i));
    if (run == 0) {
      putChar(static_cast<std::uint8_t>(text[i++]));
      continue;
    }
    Cell* at = rowStart(row_) + (column_ - 1);
    for (std::size_t k = 0; k < run; ++k) {
      at[k] = Cell{static_cast<std::uint8_t>(text[i + k]), attribute_};
    }
    changes_ += run;
    column_ += static_cast<int>(run);
    if (column_ > kColumns) newLine();
    i += run;
  }
}

void TextScreen::printNumber(Single value) {
  printString(formatNumber(value) + " ");
}

void TextScreen::printNumber(int value) {
  printString(formatNumber(value) + " ");
}

void TextScreen::lineEnd() {
  putChar(kCarriageReturn);
}

void TextScreen::putChar(int code) {
  ++changes_;
  switch (code) {
    case kBell:
      if (bell_) bell_();
      return;
    case kTab:
      do {
        putChar(kBlank);
      } while ((column_ - 1) % kTabWidth != 0);
      return;
    case kLineFeed:
    case kCarriageReturn:
      newLine();
      return;
    case kFormFeed:
      clear();
      return;
    case kCursorRight:
      advance();
      return;
    case kCursorLeft:
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = kColumns;
      }
      return;
    default:
      rowStart(row_)[column_ - 1] = Cell{static_cast<std::uint8_t>(code), attribute_};
      advance();
  }
}

void TextScreen::newLine() {
  ++changes_;
  column_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
  } else {
    scrollWindow();
    row_ = kWindowRows;
  }
}

void TextScreen::showCursor() {
  ++changes_;
  cursorVisible_ = true;
}

void TextScreen::setCodePage(CodePage page) {
  if (page == codePage_) return;
  ++changes_;
  codePage_ = page;
}

// The character written into column 80 moves the cursor on at once, before anything else prints.
void TextScreen::advance() {
  if (++column_ > kColumns) newLine();
}

// What row 1 held is lost: its storage comes in as the blank row 24.
void TextScreen::scrollWindow() {
  top_ = top_ + 1 < kWindowRows ? top_ + 1 : 0;
  Cell* incoming = rowStart(kWindowRows);
  for (int column = 0; column < kColumns; column += kBlanksInWord) {
    std::memcpy(static_cast<void*>(incoming + column), &blanks_, sizeof blanks_);
  }
}

// An item that does not fit the rest of the row starts on a new one, unless it is already at
// column 1; every byte counts, control codes too.
void TextScreen::fit(std::size_t length) {
  const std::size_t room = kColumns + 1 - column_;
  if (length > room && column_ != 1) newLine();
}

}  // namespace ridizudi
