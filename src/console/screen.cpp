#include "console/screen.h"

#include <algorithm>
#include <array>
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

int indexOf(int row, int column) {
  return (row - 1) * kColumns + (column - 1);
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

}  // namespace

TextScreen::TextScreen(std::function<void()> bell) : bell_(std::move(bell)) {}

const Cell& TextScreen::cell(int row, int column) const {
  return cells_[indexOf(row, column)];
}

void TextScreen::clear() {
  ++changes_;
  cells_.fill(Cell{kBlank, attribute_});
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
}

// A run of codes that only take a cell each is written into the row at once, as putChar would
// write them one by one: each counts as a change, and the one in column 80 moves the cursor on.
void TextScreen::printString(std::string_view text) {
  fit(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto room = static_cast<std::size_t>(kColumns + 1 - column_);
    std::size_t run = 0;
    while (run < room && i + run < text.size() &&
           takesACell(static_cast<std::uint8_t>(text[i + run]))) {
      ++run;
    }
    if (run == 0) {
      putChar(static_cast<std::uint8_t>(text[i++]));
      continue;
    }
    Cell* at = &cells_[static_cast<std::size_t>(indexOf(row_, column_))];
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
      cells_[indexOf(row_, column_)] = Cell{static_cast<std::uint8_t>(code), attribute_};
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

// The character written into column 80 moves the cursor on at once, before anything else prints.
void TextScreen::advance() {
  if (++column_ > kColumns) newLine();
}

void TextScreen::scrollWindow() {
  auto windowEnd = cells_.begin() + std::ptrdiff_t{kWindowRows} * kColumns;
  std::copy(cells_.begin() + kColumns, windowEnd, cells_.begin());
  std::fill(windowEnd - kColumns, windowEnd, Cell{kBlank, attribute_});
}

// An item that does not fit the rest of the row starts on a new one, unless it is already at
// column 1; every byte counts, control codes too.
void TextScreen::fit(std::size_t length) {
  const std::size_t room = kColumns + 1 - column_;
  if (length > room && column_ != 1) newLine();
}

}  // namespace ridizudi
