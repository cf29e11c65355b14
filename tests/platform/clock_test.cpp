/*
 * Checks the conversion of seconds and nanoseconds to local date and time, and the real clock's
 * readings and sleeps. Conversion tests call use to set a zone before converting; the InZone
 * fixture restores the old one after each test, since TZ is shared by the whole process.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace ridizudi::testing {
namespace {

// Local time in a fixed zone for the length of a test.
class InZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    // Copied, because a later setenv may overwrite what getenv points to.
    if (old != nullptr) saved_ = old;
    // Tells an unset TZ from an empty one, so that TearDown restores either exactly.
    hadZone_ = old != nullptr;
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::string saved_;
  bool hadZone_ = false;
};

std::string show(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.hundredths);
  return text;
}

TEST_F(InZone, LocalTimeToTheHundredth) {
  use("UTC0");
  // Hundredths are cut, not rounded: 499,999,999 ns is 49.99 hundredths and shows as 49.
  EXPECT_EQ(show(localTimeOf({731495130, 499'999'999})), "1993-03-07 09:05:30.49");
  EXPECT_EQ(show(localTimeOf({731495130, 500'000'000})), "1993-03-07 09:05:30.50");
  EXPECT_EQ(show(localTimeOf({1735689599, 990'000'000})), "2024-12-31 23:59:59.99");
}

TEST_F(InZone, TheDateAndHourAreTheLocalOnes) {
  // POSIX zone strings count west as positive, hence the minus. 23:59:59 plus three hours also
  // moves the day, month and year.
  use("XST-3");  // three hours ahead of UTC
  EXPECT_EQ(show(localTimeOf({1735689599, 0})), "2025-01-01 02:59:59.00");
}

TEST(RealClock, MonotonicSecondsNeverGoBackAndSleepingPassesTime) {
  RealClock clock;
  const double before = clock.monotonicSeconds();
  clock.sleepSeconds(0.02);
  const double after = clock.monotonicSeconds();
  EXPECT_GE(after - before, 0.02);
  clock.sleepSeconds(0);
  clock.sleepSeconds(-1);  // nothing to wait for
  EXPECT_GE(clock.monotonicSeconds(), after);
}

TEST(RealClock, NowIsTheCalendarTime) {
  RealClock clock;
  const std::time_t since = std::time(nullptr);
  const LocalTime t = clock.now();
  std::tm parts{};
  localtime_r(&since, &parts);
  EXPECT_EQ(t.year, parts.tm_year + 1900);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
}

}  // namespace
}  // namespace ridizudi::testing
