/*
 * Reads the system's real-time and monotonic clocks and sleeps through nanosleep, turning timespec
 * values into calendar parts or seconds and back.
 */
#include "platform/clock.h"

#include <cerrno>
#include <cmath>

namespace ridizudi {

namespace {

constexpr long kNanosecondsPerHundredth = 10'000'000;
constexpr double kNanosecondsPerSecond = 1e9;
constexpr int kFirstYear = 1900;  // struct tm counts years from here and months from 0

}  // namespace

LocalTime localTimeOf(const timespec& realTime) {
  std::tm parts{};
  localtime_r(&realTime.tv_sec, &parts);
  // The division truncates, so 999,999,999 ns gives hundredth 99, never 100.
  return {parts.tm_year + kFirstYear,
          parts.tm_mon + 1,
          parts.tm_mday,
          parts.tm_hour,
          parts.tm_min,
          parts.tm_sec,
          static_cast<int>(realTime.tv_nsec / kNanosecondsPerHundredth)};
}

LocalTime RealClock::now() {
  timespec realTime{};
  clock_gettime(CLOCK_REALTIME, &realTime);
  return localTimeOf(realTime);
}

double RealClock::monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / kNanosecondsPerSecond;
}

timespec timespecOf(double seconds) {
  // The negated test also sends NaN to zero.
  if (!(seconds > 0)) return {0, 0};
  const double whole = std::floor(seconds);
  // 2.25 gives 2 s and 250,000,000 ns.
  return {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * kNanosecondsPerSecond)};
}

void RealClock::sleepSeconds(double seconds) {
  if (!(seconds > 0)) return;
  timespec left = timespecOf(seconds);
  // An interrupted nanosleep leaves the unslept time in left, so the retry sleeps just the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace ridizudi
