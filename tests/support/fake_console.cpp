/*
 * Lets a test script time and input: sleeps and waits both move the clock through advanceTo, which
 * runs the events that fall due on the way. Those events, and onSleep after them, can type a key
 * or raise a break in the middle of a wait. Tones and waits are stamped from the same clock, so
 * their times can be compared.
 */
#include "support/fake_console.h"

#include <algorithm>
#include <cmath>

namespace ridizudi::testing {

std::optional<KeyPress> FakeKeyboard::takeKey() {
  if (keys.empty()) return std::nullopt;
  KeyPress key = keys.front();
  keys.pop_front();
  return key;
}

bool FakeKeyboard::takeBreak() {
  bool was = breakPending;
  breakPending = false;
  return was;
}

void FakeKeyboard::waitForKey(double seconds) {
  waitsStartedAt.push_back(clock_.elapsed);
  auto waiting = [this] { return !keys.empty() || breakPending; };
  if (waiting()) return;
  clock_.advanceTo(clock_.elapsed + std::max(seconds, 0.0), waiting);
  if (clock_.onSleep) clock_.onSleep(clock_.elapsed);
}

void FakeKeyboard::waitForBreak(double seconds) {
  auto breaking = [this] { return breakPending; };
  if (!breaking()) clock_.advanceTo(clock_.elapsed + std::max(seconds, 0.0), breaking);
  if (clock_.onSleep) clock_.onSleep(clock_.elapsed);
}

void FakeKeyboard::type(std::string_view characters) {
  for (char c : characters) keys.push_back({static_cast<std::uint8_t>(c), 0});
}

LocalTime FakeClock::now() {
  ++nowCalls;
  // Counts hundredths since midnight: 9:05:30.00 is 3273000, and 0.29 s later 3273029. The 1e-6 is
  // needed because 0.29 * 100 comes out just under 29 and would be floored to 28.
  long total = ((start.hour * 60L + start.minute) * 60L + start.second) * 100L + start.hundredths +
               std::lround(std::floor(elapsed * 100.0 + 1e-6));
  LocalTime t = start;
  t.day += static_cast<int>(total / 8640000L);  // the fake never crosses a month end
  total %= 8640000L;
  t.hundredths = static_cast<int>(total % 100);
  t.second = static_cast<int>(total / 100 % 60);
  t.minute = static_cast<int>(total / 6000 % 60);
  t.hour = static_cast<int>(total / 360000);
  return t;
}

void FakeClock::sleepSeconds(double seconds) {
  advanceTo(elapsed + std::max(seconds, 0.0));
  if (onSleep) onSleep(elapsed);
}

void FakeClock::advanceTo(double until, const std::function<bool()>& stop) {
  while (!events.empty() && events.begin()->first <= until) {
    // The event leaves the map before it runs, so it runs once and may schedule others; one due by
    // `until` still runs in this call.
    auto next = events.extract(events.begin());
    // An event whose time has already passed must not turn the clock back.
    elapsed = std::max(elapsed, next.key());
    next.mapped()();
    if (stop && stop()) return;
  }
  elapsed = std::max(elapsed, until);
}

void FakeSpeaker::startTone(int hertz, double seconds) {
  tones.push_back({hertz, seconds, clock_.monotonicSeconds()});
}

FakeConsole::FakeConsole()
    : console(keyboard, clock, speaker, [this](const TextScreen&) { ++presents; }) {}

}  // namespace ridizudi::testing
