#include "platform/tone.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>

#include "platform/write_all.h"

namespace ridizudi {

namespace {

constexpr std::string_view kBell = "\a";  // the terminal's bell
// On the Linux console: ESC [ 10 ; n ] sets the bell's pitch in hertz, ESC [ 11 ; n ] its length
// in milliseconds; ESC [ 10 ] and ESC [ 11 ] put back the usual pitch and length.
constexpr std::string_view kConsolePitch = "\x1b[10;";   // then the hertz and "]"
constexpr std::string_view kConsoleLength = "\x1b[11;";  // then the milliseconds and "]"
constexpr char kConsoleParameterEnd = ']';
constexpr std::string_view kConsoleCutOff = "\x1b[10;0]\a";  // a bell of pitch 0: silence now
constexpr std::string_view kConsoleUsualBell = "\x1b[10]\x1b[11]";  // the usual pitch and length
constexpr int kLongestConsoleBellMs = 1999;  // the console takes anything longer as no bell
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kNanosecondsPerSecond = 1e9;

struct LiveSpeaker {
  int fd = -1;
  bool linuxConsole = false;
};
LiveSpeaker gLive;
volatile sig_atomic_t gSounding = 0;  // a tone was started and not yet silenced
double gToneEndsAt = 0;               // its end in monotonic seconds; set while gSounding is 0

// Async-signal-safe, as clock_gettime is.
double monotonicNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / kNanosecondsPerSecond;
}

}  // namespace

std::string toneBytes(int hertz, double seconds, bool linuxConsole) {
  if (!linuxConsole) return std::string(kBell);
  const int milliseconds = std::clamp(
      static_cast<int>(std::lround(seconds * kMillisecondsPerSecond)), 1, kLongestConsoleBellMs);
  std::string bytes;
  bytes += kConsolePitch;
  bytes += std::to_string(hertz);
  bytes += kConsoleParameterEnd;
  bytes += kConsoleLength;
  bytes += std::to_string(milliseconds);
  bytes += kConsoleParameterEnd;
  bytes += kBell;
  return bytes;
}

std::string_view cutOffBytes(bool linuxConsole) {
  return linuxConsole ? kConsoleCutOff : std::string_view{};
}

std::string_view usualBellBytes(bool linuxConsole) {
  return linuxConsole ? kConsoleUsualBell : std::string_view{};
}

std::string silenceBytes(bool linuxConsole) {
  return std::string(cutOffBytes(linuxConsole)) + std::string(usualBellBytes(linuxConsole));
}

TerminalSpeaker::TerminalSpeaker(int fd, bool linuxConsole) {
  gSounding = 0;
  gLive = LiveSpeaker{fd, linuxConsole};
}

TerminalSpeaker::~TerminalSpeaker() {
  TerminalSpeaker::silence();
  gLive = LiveSpeaker{};
}

void TerminalSpeaker::startTone(int hertz, double seconds) {
  gSounding = 0;
  gToneEndsAt = monotonicNow() + seconds;
  writeAll(gLive.fd, toneBytes(hertz, seconds, gLive.linuxConsole));
  gSounding = 1;
}

void TerminalSpeaker::silence() {
  silenceToneNow();
}

void silenceToneNow() {
  if (!gSounding) return;
  gSounding = 0;
  // A tone that ended by itself needs no cutting bell, only the console's usual bell back.
  if (monotonicNow() < gToneEndsAt) writeAll(gLive.fd, cutOffBytes(gLive.linuxConsole));
  writeAll(gLive.fd, usualBellBytes(gLive.linuxConsole));
}

}  // namespace ridizudi
