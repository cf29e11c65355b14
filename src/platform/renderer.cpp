#include "platform/renderer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace ridizudi {

namespace {

constexpr std::string_view kCsi = "\x1b[";             // control sequence introducer
constexpr char kCursorPositionFinal = 'H';             // CSI row ; column H: cursor position (CUP)
constexpr char kGraphicRenditionFinal = 'm';           // CSI n ; ... m: colours and blink (SGR)
constexpr std::string_view kCursorHome = "\x1b[H";     // cursor to row 1, column 1
constexpr std::string_view kEraseDisplay = "\x1b[2J";  // erase the whole display
constexpr std::string_view kResetRendition = "\x1b[0m";  // default colours, no blink
constexpr std::string_view kAutowrapOff = "\x1b[?7l";  // the last column neither wraps nor scrolls
constexpr std::string_view kAutowrapOn = "\x1b[?7h";   // the terminal's usual line wrap
constexpr std::string_view kCursorHidden = "\x1b[?25l";  // hide the cursor
constexpr std::string_view kCursorShown = "\x1b[?25h";   // show the cursor

constexpr int kSgrReset = 0;
constexpr int kSgrForeground = 30;        // 30-37: colours 0-7
constexpr int kSgrBrightForeground = 90;  // 90-97: colours 8-15
constexpr int kSgrBackground = 40;        // 40-47: colours 0-7
constexpr int kSgrBlink = 5;

constexpr std::uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kDarkColours = 8;  // colours 0-7 have their own SGR codes, 8-15 the bright ones

// The terminal numbers its colours red-first, the PC blue-first: PC colour -> terminal colour.
constexpr std::array<int, kDarkColours> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

struct Position {
  int row = 0;  // 0: not known
  int column = 0;
  friend bool operator==(Position, Position) = default;
};

// The part of the model the terminal can show: at least one cell, at most the whole model.
struct Visible {
  int rows;
  int columns;
};

Visible visibleOf(TerminalSize size) {
  return {std::clamp(size.rows, 1, kRows), std::clamp(size.columns, 1, kColumns)};
}

Position clippedCursor(const Frame& frame, Visible visible) {
  return {std::clamp(frame.cursorRow, 1, visible.rows),
          std::clamp(frame.cursorColumn, 1, visible.columns)};
}

void appendCursorPosition(std::string& out, Position position) {
  out += kCsi;
  out += std::to_string(position.row);
  out += ';';
  out += std::to_string(position.column);
  out += kCursorPositionFinal;
}

void appendRendition(std::string& out, std::uint8_t attribute) {
  const int foreground = attribute & kForegroundMask;
  const int background = (attribute >> kBackgroundShift) & kBackgroundMask;
  const int foregroundCode =
      foreground < kDarkColours ? kSgrForeground + kTerminalColour[foreground]
                                : kSgrBrightForeground + kTerminalColour[foreground - kDarkColours];
  out += kCsi;
  out += std::to_string(kSgrReset);
  out += ';';
  out += std::to_string(foregroundCode);
  out += ';';
  out += std::to_string(kSgrBackground + kTerminalColour[background]);
  if (attribute & kBlinkBit) {
    out += ';';
    out += std::to_string(kSgrBlink);
  }
  out += kGraphicRenditionFinal;
}

// Writes cells, remembering where the terminal's cursor stands and which attribute its
// rendition gives, so that moves and renditions are written only where they change.
struct Painter {
  std::string& out;
  int terminalColumns;
  Position cursor;
  std::optional<std::uint8_t> rendition;

  void put(Position at, Cell cell) {
    if (cursor != at) appendCursorPosition(out, at);
    if (rendition != cell.attribute) {
      appendRendition(out, cell.attribute);
      rendition = cell.attribute;
    }
    appendUtf8(out, cp437Glyph(cell.code));
    // With autowrap off the cursor stays on the last column; call that not known.
    cursor = at.column < terminalColumns ? Position{at.row, at.column + 1} : Position{};
  }
};

}  // namespace

Frame frameOf(const TextScreen& screen) {
  return {screen.cells(), screen.cursorRow(), screen.cursorColumn(), screen.cursorVisible()};
}

std::string renderFrame(const std::optional<Frame>& last, const Frame& next, TerminalSize size) {
  const Visible visible = visibleOf(size);
  std::string out;
  bool cursorShown = false;
  Painter painter{out, size.columns, {}, std::nullopt};
  if (last) {
    cursorShown = last->cursorVisible;
    painter.cursor = clippedCursor(*last, visible);
  } else {
    out += kResetRendition;
    out += kCursorHidden;
    out += kCursorHome;
    out += kEraseDisplay;
    painter.cursor = {1, 1};
  }
  for (int row = 1; row <= visible.rows; ++row) {
    for (int column = 1; column <= visible.columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row - 1) * kColumns + (column - 1);
      if (last && last->cells[index] == next.cells[index]) continue;
      if (cursorShown) {  // a visible cursor would be seen running over the changes
        out += kCursorHidden;
        cursorShown = false;
      }
      painter.put({row, column}, next.cells[index]);
    }
  }
  const Position cursor = clippedCursor(next, visible);
  if (painter.cursor != cursor) appendCursorPosition(out, cursor);
  if (cursorShown != next.cursorVisible) out += next.cursorVisible ? kCursorShown : kCursorHidden;
  return out;
}

std::string enterBytes() {
  std::string out;
  out += kCursorHome;
  out += kEraseDisplay;
  out += kAutowrapOff;
  out += kCursorHidden;
  return out;
}

std::string leaveBytes(const Frame& frame, TerminalSize size) {
  std::string out;
  out += kResetRendition;
  out += kAutowrapOn;
  appendCursorPosition(out, clippedCursor(frame, visibleOf(size)));
  out += kCursorShown;
  return out;
}

std::string Renderer::present(const Frame& next) {
  std::string bytes = renderFrame(last_, next, size_);
  last_ = next;
  return bytes;
}

void Renderer::resize(TerminalSize size) {
  size_ = size;
  last_.reset();
}

}  // namespace ridizudi
