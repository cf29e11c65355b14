// The console: the 80 x 25 text screen model with its print rules, and the keyboard, clock and
// speaker it is built with. The platform supplies the real Keyboard, SystemClock and Speaker;
// tests supply fakes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/values.h"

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

  const Cells& cells() const { return cells_; }
  const Cell& cell(int row, int column) const;
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  std::uint8_t attribute() const { return attribute_; }

 private:
  void advance();
  void scrollWindow();
  void fit(std::size_t length);

  Cells cells_{};
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = false;
  std::uint8_t attribute_ = kNormalAttribute;
  std::function<void()> bell_;
};

// A key press: its character code, or 0 and a scan code for keys without a character.
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The oldest key not yet taken, or none; never waits.
  virtual std::optional<KeyPress> takeKey() = 0;
  // Clears the pending-break mark and says whether it was set.
  virtual bool takeBreak() = 0;
};

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  virtual LocalTime now() = 0;            // local date and time of day
  virtual double monotonicSeconds() = 0;  // for waiting; never goes back
  virtual void sleepSeconds(double seconds) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts a tone and returns at once; it stops by itself after `seconds`.
  virtual void startTone(int hertz, double seconds) = 0;
  virtual void silence() = 0;
};

// The beep: 800 Hz for four ticks of the PC clock.
constexpr int kBeepHertz = 800;
constexpr double kBeepSeconds = 4.0 * 65536.0 / 1193180.0;

// Thrown by beep when a break request is pending: the run ends with "*Break*" on the screen.
struct BreakEnd {};

// The screen, the keyboard, the clock and the speaker of one run, and the hook that shows the
// screen model on the terminal.
class Console {
 public:
  using Present = std::function<void(const TextScreen&)>;
  Console(Keyboard& keyboard, SystemClock& clock, Speaker& speaker, Present present = {});
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  TextScreen screen;
  Keyboard& keyboard;
  SystemClock& clock;
  Speaker& speaker;
  Present present;
  std::optional<double> toneEndsAt;  // monotonic time the sounding tone ends, if one was started
};

// Shows the screen model now (does nothing without a present hook).
void present(Console& console);
// The next key as one byte, or 0 and a scan code, or the empty text; code 3 for a pending break.
std::string poll(Console& console);
// "MM-DD-YYYY".
std::string dateText(Console& console);
// "HH:MM:SS", rounded to the nearest second; 24:00:00 at the very end of the day.
std::string timeText(Console& console);
// Waits for a sounding tone to end; then, on a pending break, writes a new line and "*Break*" and
// throws BreakEnd; otherwise starts the beep and returns at once.
void beep(Console& console);
void silence(Console& console);
// The console's part of the end: a new line, the tone cut off, the cursor shown. It does not
// present: the caller shows the final screen once the end is complete.
void finish(Console& console);

}  // namespace ridizudi
