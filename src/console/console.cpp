#include "console/console.h"

#include <utility>

#include "console/errortrap.h"

namespace ridizudi {

namespace {

constexpr int kRoundUpHundredths = 50;
constexpr int kHundredthsPerSecond = 100;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kNewLine = 13;

// The value in decimal, zero-padded on the left to `width` digits.
std::string padded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Written code by code, so a text that reaches the row end goes on in the next row.
void putText(TextScreen& screen, std::string_view text) {
  for (char c : text) screen.putChar(static_cast<unsigned char>(c));
}

void writeFatalAt(TextScreen& screen, const RunError& error,
                  std::optional<std::uint16_t> location) {
  screen.putChar(kNewLine);
  putText(screen, fatalMessage(error.code, location));
  screen.putChar(kNewLine);
}

}  // namespace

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
  return timeTextOf(console.clock.now());
}

std::string timeTextOf(const LocalTime& t) {
  int second = t.second + (t.hundredths >= kRoundUpHundredths ? 1 : 0);
  int minute = t.minute + second / kSecondsPerMinute;
  second %= kSecondsPerMinute;
  const int hour = t.hour + minute / kMinutesPerHour;  // the hour does not wrap: 24:00:00
  minute %= kMinutesPerHour;
  return padded(hour, 2) + ":" + padded(minute, 2) + ":" + padded(second, 2);
}

// The time is known to the hundredth, so the change is met within a hundredth after it comes.
double secondsToNextTimeTextSecond(const LocalTime& t) {
  const int hundredths = t.hundredths < kRoundUpHundredths
                             ? kRoundUpHundredths - t.hundredths
                             : kHundredthsPerSecond + kRoundUpHundredths - t.hundredths;
  return hundredths / static_cast<double>(kHundredthsPerSecond);
}

void waitForKeyUntil(Console& console, double deadline) {
  const double left = deadline - console.clock.monotonicSeconds();
  if (left > 0) console.keyboard.waitForKey(left);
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
    console.keyboard.waitForBreak(*console.toneEndsAt - console.clock.monotonicSeconds());
  }
  if (breakRequested || console.keyboard.takeBreak()) {
    console.screen.newLine();
    putText(console.screen, "*Break*");
    throw BreakEnd{};
  }
  console.speaker.startTone(kBeepHertz, kBeepSeconds);
  // Undrawn, the terminal is not ours and the speaker sounds nothing: no tone to wait for.
  if (console.drawn) console.toneEndsAt = console.clock.monotonicSeconds() + kBeepSeconds;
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

void writeFatal(TextScreen& screen, const RunError& error) {
  writeFatalAt(screen, error, error.location);
}

void writeFatal(TextScreen& screen, const RunError& error, const ErrorTrap& trap) {
  writeFatalAt(screen, error, trap.location);
}

void writeUnreportable(Console& console) {
  putText(console.screen, kNoLineNumber);
  console.screen.putChar(kNewLine);
  stopAtOnce(console);
}

void stopAtOnce(Console& console) {
  silence(console);
  console.screen.showCursor();
}

}  // namespace ridizudi
