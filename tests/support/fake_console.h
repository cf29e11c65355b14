// A console for tests: typed keys, a scripted clock that only moves when slept or waited on, a
// speaker that records its tones, and a count of presents.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace ridizudi::testing {

class FakeClock : public SystemClock {
 public:
  LocalTime now() override;  // `start` plus the time slept so far
  double monotonicSeconds() override { return elapsed; }
  void sleepSeconds(double seconds) override;

  // Runs `event` when the clock reaches `when` seconds in a sleep or a wait: a key typed then, a
  // break request.
  void at(double when, std::function<void()> event) { events.emplace(when, std::move(event)); }
  // Moves the clock on to `until`, running the events on the way, in order; stops early, at an
  // event's time, once `stop` holds.
  void advanceTo(double until, const std::function<bool()>& stop = {});

  LocalTime start{1993, 3, 7, 9, 5, 30, 0};
  double elapsed = 0;
  int nowCalls = 0;
  std::multimap<double, std::function<void()>> events;
  // Called after every sleep and wait with the new elapsed time: a test can type keys, raise a
  // break or move the clock on.
  std::function<void(double)> onSleep;
};

class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(FakeClock& clock) : clock_(clock) {}
  std::optional<KeyPress> takeKey() override;
  bool takeBreak() override;
  // The clock moves on to the end of the wait, or to the event that types a key or breaks.
  void waitForKey(double seconds) override;
  // Likewise, to the end or to the event that breaks.
  void waitForBreak(double seconds) override;

  void type(std::string_view characters);  // each byte a key with that character code
  void press(KeyPress key) { keys.push_back(key); }

  std::deque<KeyPress> keys;
  bool breakPending = false;
  std::vector<double> waitsStartedAt;  // the clock's elapsed time at each wait

 private:
  FakeClock& clock_;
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
  FakeClock clock;
  FakeKeyboard keyboard{clock};
  FakeSpeaker speaker{clock};
  int presents = 0;
  Console console;
};

}  // namespace ridizudi::testing
