#include "console/screen.h"

#include <algorithm>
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

constexpr double kBreakCheckSeconds = 0.01;  // how often a beep's wait looks for a break

constexpr int kRoundUpHundredths = 50;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

bool within(int value, int low, int high) {
  return value >= low && value <= high;
}

int indexOf(int row, int column) {
  return (row - 1) * kColumns + (column - 1);
}

// The value in decimal, zero-padded on the left to `width` digits.
std::string padded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

TextScreen::TextScreen(std::function<void()> bell) : bell_(std::move(bell)) {}

const Cell& TextScreen::cell(int row, int column) const {
  return cells_[indexOf(row, column)];
}

void TextScreen::clear() {
  cells_.fill(Cell{kBlank, attribute_});
  row_ = 1;
  column_ = 1;
}

void TextScreen::locate(int row, int column) {
  if (!within(row, 1, kRows) || !within(column, 1, kColumns)) {
    raiseError(code::kIllegalFunctionCall);
  }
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

void TextScreen::printString(std::string_view text) {
  fit(text.size());
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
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
  column_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
  } else {
    scrollWindow();
    row_ = kWindowRows;
  }
}

void TextScreen::showCursor() {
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

Console::Console(Keyboard& keyboard, SystemClock& clock, Speaker& speaker, Present present)
    : screen([this] { beep(*this); }),
      keyboard(keyboard),
      clock(clock),
      speaker(speaker),
      present(std::move(present)) {}

void present(Console& console) {
  if (console.present) console.present(console.screen);
}

std::string poll(Console& console) {
  present(console);
  if (console.keyboard.takeBreak()) return "\x03";
  std::optional<KeyPress> key = console.keyboard.takeKey();
  if (!key) return "";
  if (key->character != 0) return std::string(1, static_cast<char>(key->character));
  return std::string{'\0', static_cast<char>(key->scanCode)};
}

std::string dateText(Console& console) {
  const LocalTime t = console.clock.now();
  return padded(t.month, 2) + "-" + padded(t.day, 2) + "-" + padded(t.year, 4);
}

std::string timeText(Console& console) {
  const LocalTime t = console.clock.now();
  int second = t.second + (t.hundredths >= kRoundUpHundredths ? 1 : 0);
  int minute = t.minute + second / kSecondsPerMinute;
  second %= kSecondsPerMinute;
  const int hour = t.hour + minute / kMinutesPerHour;  // the hour does not wrap: 24:00:00
  minute %= kMinutesPerHour;
  return padded(hour, 2) + ":" + padded(minute, 2) + ":" + padded(second, 2);
}

void beep(Console& console) {
  present(console);
  // The tone stops by itself; a new one waits until the last has ended. A break request silences
  // the tone at once, so it ends the wait too.
  bool breakRequested = false;
  while (console.toneEndsAt && *console.toneEndsAt > console.clock.monotonicSeconds()) {
    if (console.keyboard.takeBreak()) {
      breakRequested = true;
      console.toneEndsAt.reset();
      break;
    }
    const double left = *console.toneEndsAt - console.clock.monotonicSeconds();
    console.clock.sleepSeconds(std::min(left, kBreakCheckSeconds));
  }
  if (breakRequested || console.keyboard.takeBreak()) {
    console.screen.newLine();
    for (char c : std::string_view("*Break*")) console.screen.putChar(c);
    throw BreakEnd{};
  }
  console.speaker.startTone(kBeepHertz, kBeepSeconds);
  console.toneEndsAt = console.clock.monotonicSeconds() + kBeepSeconds;
}

void silence(Console& console) {
  console.speaker.silence();
  console.toneEndsAt.reset();
}

void finish(Console& console) {
  console.screen.newLine();
  silence(console);
  console.screen.showCursor();
}

}  // namespace ridizudi
