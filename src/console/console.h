// The console of a run: the screen model with the keyboard, clock and speaker it is built with,
// and the operations the program reaches them by. The platform supplies the real Keyboard,
// SystemClock and Speaker; tests supply fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/runerror.h"
#include "console/screen.h"

namespace ridizudi {

struct ErrorTrap;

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
  // Blocks until a key may be waiting, a signal comes (the break request among them) or `seconds`
  // have passed, whichever is first; returns at once when a key or a break is already waiting.
  virtual void waitForKey(double seconds) = 0;
  // Blocks until a break request or another signal comes or `seconds` have passed; returns at
  // once when a break is already waiting. Keys do not end it.
  virtual void waitForBreak(double seconds) = 0;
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
  // Whether the screen is drawn while the program runs; when only the final screen is written
  // out as text, nobody sees the screens meanwhile, nor hears a beep.
  bool drawn = true;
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
std::string timeTextOf(const LocalTime& time);
// Seconds from `time` until the seconds of its time text next change: at the next half second,
// as the text rounds to the nearest one.
double secondsToNextTimeTextSecond(const LocalTime& time);
// Blocks until a key or a break may be waiting, a signal comes, or the clock's monotonic seconds
// reach `deadline`.
void waitForKeyUntil(Console& console, double deadline);
// Waits for a sounding tone to end; then, on a pending break, writes a new line and "*Break*" and
// throws BreakEnd; otherwise starts the beep and returns at once.
void beep(Console& console);
void silence(Console& console);
// The console's part of the end: a new line, the tone cut off, the cursor shown. It does not
// present: the caller shows the final screen once the end is complete.
void finish(Console& console);

// How a run ends on the console, once the trap (errortrap.h) has said who takes a failure.
// The fatal message: a new line, fatalMessage, a new line; through putChar, so with no fit test
// and in the current colours.
void writeFatal(TextScreen& screen, const RunError& error);
// The same with the location the trap holds; when it holds none, "Internal Error - No Line
// Number" stands in place of the number and the caller stops with stopAtOnce, no end sequence.
void writeFatal(TextScreen& screen, const RunError& error, const ErrorTrap& trap);
// "Internal Error - No Line Number" and a new line, then stopAtOnce.
void writeUnreportable(Console& console);
// The stop of a run that never reached its first step: the tone cut off, the cursor shown.
void stopAtOnce(Console& console);

}  // namespace ridizudi
