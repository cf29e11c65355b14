// A console with no devices behind it: no keys, a clock that stands still, a speaker that sounds
// nothing. The checker draws the program's screens on it to see where their rows go.
#pragma once

#include "console/console.h"

namespace ridizudi::check {

class NullKeyboard : public Keyboard {
 public:
  std::optional<KeyPress> takeKey() override { return std::nullopt; }
  bool takeBreak() override { return false; }
  void waitForKey(double) override {}
  void waitForBreak(double) override {}
};

class NullClock : public SystemClock {
 public:
  LocalTime now() override { return {}; }
  double monotonicSeconds() override { return 0; }
  void sleepSeconds(double) override {}
};

class NullSpeaker : public Speaker {
 public:
  void startTone(int, double) override {}
  void silence() override {}
};

// Undrawn, as a run whose screens nobody sees.
struct NullConsole {
  NullKeyboard keyboard;
  NullClock clock;
  NullSpeaker speaker;
  Console console{keyboard, clock, speaker};
  NullConsole() { console.drawn = false; }
};

}  // namespace ridizudi::check
