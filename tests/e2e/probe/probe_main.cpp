// A small program on the real terminal platform, for the end-to-end tests of the platform alone:
// it shows "ready", then takes keys for up to five seconds, sleeping in the keyboard's wait
// between them, writes each one's bytes in hex on a row of its own, and ends the way the real
// program does.
//   ridizudi_probe [count [seconds]]   stop after `count` keys (default 1) or after `seconds`
//                                      (default 5); "beep" as a key count of 0 sounds one beep
//                                      instead of waiting for keys.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform_console.h"

namespace {

constexpr double kDefaultWaitSeconds = 5.0;

std::string hexOf(const std::string& bytes) {
  std::string text = "key";
  for (unsigned char byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, " %02x", byte);
    text += digits;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ridizudi;
  const std::string argument = argc > 1 ? argv[1] : "1";
  const bool beepOnly = argument == "beep";
  const int wanted = beepOnly ? 0 : std::atoi(argument.c_str());
  PlatformConsole platform;
  Console& console = platform.console;
  SystemClock& clock = platform.clock;
  console.screen.printString("ready");
  console.screen.lineEnd();
  if (beepOnly) beep(console);
  const double waitSeconds = argc > 2 ? std::atof(argv[2]) : kDefaultWaitSeconds;
  const double endAt = clock.monotonicSeconds() + waitSeconds;
  // As the program does, no keys are taken when nothing is drawn.
  for (int got = 0; console.drawn && got < wanted && clock.monotonicSeconds() < endAt;) {
    const std::string key = poll(console);
    if (key.empty()) {
      waitForKeyUntil(console, endAt);
      continue;
    }
    console.screen.printString(hexOf(key));
    console.screen.lineEnd();
    ++got;
  }
  console.screen.printString("done");
  finish(console);
  platform.end();
  return 0;
}
