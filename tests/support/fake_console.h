// A console for tests: typed keys, a scripted clock that only moves when slept on, a speaker that
// records its tones, and a count of presents.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace ridizudi::testing {

class FakeKeyboard : public Keyboard {
 public:
  std::optional<KeyPress> takeKey() override;
  bool takeBreak() override;

  void type(std::string_view characters);  // each byte a key with that character code
  void press(KeyPress key) { keys.push_back(key); }

  std::deque<KeyPress> keys;
  bool breakPending = false;
};

class FakeClock : public SystemClock {
 public:
  LocalTime now() override;  // `start` plus the time slept so far
  double monotonicSeconds() override { return elapsed; }
  void sleepSeconds(double seconds) override;

  LocalTime start{1993, 3, 7, 9, 5, 30, 0};
  double elapsed = 0;
  int nowCalls = 0;
  // Called after every sleep with the new elapsed time: a test can type keys or raise a break.
  std::function<void(double)> onSleep;
};

class FakeSpeaker : public Speaker {
 public:
  explicit FakeSpeaker(FakeClock& clock) : clock_(clock) {}
  void startTone(int hertz, double seconds) override;
  void silence() override { ++silences; }

  struct Tone {
    int hertz;
    double seconds;
    double startedAt;  // the clock's elapsed time
  };
  std::vector<Tone> tones;
  int silences = 0;

 private:
  FakeClock& clock_;
};

struct FakeConsole {
  FakeConsole();
  FakeKeyboard keyboard;
  FakeClock clock;
  FakeSpeaker speaker{clock};
  int presents = 0;
  Console console;
};

}  // namespace ridizudi::testing
