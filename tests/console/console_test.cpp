// The console around the screen: key polls, the clock texts, the beep and the end of a run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/console.h"
#include "support/fake_console.h"
#include "support/screen_dump.h"

namespace ridizudi::testing {
namespace {

using namespace std::string_literals;

// Drives the console functions against a fake keyboard, clock and speaker, so that waits are
// measured on a simulated clock instead of being sat through. Keys, breaks and sleeps are set up
// first, then the call is made, and the screen text, the cursor, the recorded tones and the
// elapsed seconds tell what it did. Two pieces of state tie the calls together: a pending break,
// which a poll hands over as a key and a beep turns into the BreakEnd exception, and toneEndsAt,
// which makes a beep wait for the one before it.
TEST(ConsolePoll, ReturnsNothingOneByteOrZeroAndScanCode) {
  FakeConsole fake;
  EXPECT_EQ(poll(fake.console), "");
  fake.keyboard.type("\r");
  fake.keyboard.press({0, 59});  // a function key
  fake.keyboard.type("x\x1b");
  EXPECT_EQ(poll(fake.console), "\r");
  // One poll takes both bytes of the key, 0 and 59 (0x3b). The s suffix is needed: as a plain C
  // string the expected text would end at its zero byte and compare as empty.
  EXPECT_EQ(poll(fake.console), "\0\x3b"s);
  EXPECT_EQ(poll(fake.console), "x");
  EXPECT_EQ(poll(fake.console), "\x1b");
  EXPECT_EQ(poll(fake.console), "");
  EXPECT_EQ(fake.clock.elapsed, 0);  // never waits
}

// The break overtakes the "a" typed before it and does not discard it: the next poll still returns
// the "a". Polling clears the flag, so one break is reported once.
TEST(ConsolePoll, PendingBreakComesFirstAsCodeThreeAndIsTakenOnce) {
  FakeConsole fake;
  fake.keyboard.type("a");
  fake.keyboard.breakPending = true;
  EXPECT_EQ(poll(fake.console), "\x03");
  EXPECT_FALSE(fake.keyboard.breakPending);
  EXPECT_EQ(poll(fake.console), "a");
}

// The second poll finds no key and still presents, hence two presents for one typed key. Neither
// poll echoes the key or moves the cursor.
TEST(ConsolePoll, PresentsTheScreenAndLeavesItAsItWas) {
  FakeConsole fake;
  fake.console.screen.locate(3, 4);
  fake.keyboard.type("q");
  poll(fake.console);
  poll(fake.console);
  EXPECT_EQ(fake.presents, 2);
  EXPECT_EQ(screenText(fake.console.screen), "");
  EXPECT_EQ(fake.console.screen.cursorRow(), 3);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 4);
}

TEST(ConsolePresent, WithoutHookDoesNothing) {
  // The clock is declared first because the fake keyboard and speaker are built on it.
  FakeClock clock;
  FakeKeyboard keyboard{clock};
  FakeSpeaker speaker{clock};
  Console console(keyboard, clock, speaker);
  present(console);
  EXPECT_EQ(poll(console), "");
}

TEST(ConsoleClock, DateIsMonthDayYear) {
  FakeConsole fake;
  EXPECT_EQ(dateText(fake.console), "03-07-1993");
  fake.clock.start = {2024, 12, 31, 23, 59, 59, 99};
  EXPECT_EQ(dateText(fake.console), "12-31-2024");
  // A year below 1000 is padded to four digits, which keeps the text ten characters long.
  fake.clock.start = {987, 1, 2, 0, 0, 0, 0};
  EXPECT_EQ(dateText(fake.console), "01-02-0987");
}

struct TimeCase {
  LocalTime at;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimeCase; it names the failing time in the test's output.
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << c.at.hour << ":" << c.at.minute << ":" << c.at.second << "." << c.at.hundredths;
}

class ConsoleTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ConsoleTime, RoundsToTheNearestSecond) {
  FakeConsole fake;
  fake.clock.start = GetParam().at;
  EXPECT_EQ(timeText(fake.console), GetParam().text);
}

// Hundredths from 50 up round to the next second, and the carry runs on through minutes and hours:
// 09:59:59.50 gives 10:00:00. The last half second of the day gives 24:00:00, not 00:00:00.
INSTANTIATE_TEST_SUITE_P(Rounding, ConsoleTime,
                         ::testing::Values(TimeCase{{1993, 3, 7, 12, 0, 0, 49}, "12:00:00"},
                                           TimeCase{{1993, 3, 7, 12, 0, 0, 50}, "12:00:01"},
                                           TimeCase{{1993, 3, 7, 9, 5, 30, 0}, "09:05:30"},
                                           TimeCase{{1993, 3, 7, 9, 5, 59, 50}, "09:06:00"},
                                           TimeCase{{1993, 3, 7, 9, 59, 59, 50}, "10:00:00"},
                                           TimeCase{{1993, 3, 7, 23, 59, 59, 49}, "23:59:59"},
                                           TimeCase{{1993, 3, 7, 23, 59, 59, 60}, "24:00:00"},
                                           TimeCase{{1993, 3, 7, 23, 59, 59, 50}, "24:00:00"},
                                           TimeCase{{1993, 3, 7, 23, 59, 59, 99}, "24:00:00"},
                                           TimeCase{{1993, 3, 7, 23, 59, 58, 50}, "23:59:59"},
                                           TimeCase{{1993, 3, 7, 23, 58, 59, 50}, "23:59:00"},
                                           TimeCase{{1993, 3, 7, 0, 59, 59, 50}, "01:00:00"},
                                           TimeCase{{1993, 3, 7, 12, 34, 59, 49}, "12:34:59"},
                                           TimeCase{{1993, 3, 7, 0, 0, 0, 0}, "00:00:00"}));

// The wait sleeps until the seconds of the time text change: not a hundredth before, and no later.
TEST(ConsoleClock, TheTimeTextsSecondsChangeAtTheNextHalfSecond) {
  struct Case {
    LocalTime at;
    double untilChange;
  };
  // From 50 hundredths on, the text already shows the next second, so the following change is more
  // than half a second away: at 30.73 it reads 31 and changes at 31.50, 0.77 seconds later.
  const Case cases[] = {
      {{1993, 3, 7, 9, 5, 30, 0}, 0.5},    {{1993, 3, 7, 9, 5, 30, 49}, 0.01},
      {{1993, 3, 7, 9, 5, 30, 50}, 1.0},   {{1993, 3, 7, 9, 5, 30, 73}, 0.77},
      {{1993, 3, 7, 9, 5, 30, 99}, 0.51},  {{1993, 3, 7, 9, 59, 59, 73}, 0.77},
      {{1993, 3, 7, 23, 59, 58, 20}, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(timeTextOf(c.at) + "." + std::to_string(c.at.hundredths));
    EXPECT_NEAR(secondsToNextTimeTextSecond(c.at), c.untilChange, 1e-9);
    FakeConsole fake;
    fake.clock.start = c.at;
    const std::string before = timeText(fake.console);
    // One hundredth is the finest step LocalTime holds, so these two checks pin the change to the
    // exact hundredth.
    fake.clock.elapsed = c.untilChange - 0.01;
    EXPECT_EQ(timeText(fake.console), before);
    fake.clock.elapsed = c.untilChange;
    EXPECT_NE(timeText(fake.console), before);
  }
}

// The deadline is a point on the clock, not a length of time: after the first wait the clock
// stands at 2.5, so a deadline of 1.0 starts no wait. A key or a break ends the wait early but
// stays queued for the next poll.
TEST(ConsoleWait, SleepsUntilTheDeadlineOrTheKey) {
  FakeConsole fake;
  waitForKeyUntil(fake.console, 2.5);
  EXPECT_EQ(fake.clock.elapsed, 2.5);
  waitForKeyUntil(fake.console, 1.0);  // already past: no wait at all
  EXPECT_EQ(fake.keyboard.waitsStartedAt.size(), 1u);
  fake.clock.at(3.25, [&fake] { fake.keyboard.type("k"); });
  waitForKeyUntil(fake.console, 10);
  EXPECT_EQ(fake.clock.elapsed, 3.25);
  EXPECT_EQ(poll(fake.console), "k");
  fake.clock.at(4, [&fake] { fake.keyboard.breakPending = true; });
  waitForKeyUntil(fake.console, 10);
  EXPECT_EQ(fake.clock.elapsed, 4);
  EXPECT_EQ(poll(fake.console), "\x03");
}

TEST(ConsoleClock, DateAndTimeReadTheClockSeparately) {
  FakeConsole fake;
  dateText(fake.console);
  timeText(fake.console);
  // Each text takes its own reading, so a date and a time fetched one after the other need not
  // belong to the same instant.
  EXPECT_EQ(fake.clock.nowCalls, 2);
}

// A beep starts its tone and returns while it sounds; only a tone still sounding holds up the next
// one. The clock therefore ends at one tone length, 0.2197, and not at two.
TEST(ConsoleBeep, FirstReturnsAtOnceSecondWaitsForTheFirstToEnd) {
  FakeConsole fake;
  beep(fake.console);
  EXPECT_EQ(fake.clock.elapsed, 0);
  beep(fake.console);
  ASSERT_EQ(fake.speaker.tones.size(), 2u);
  EXPECT_EQ(fake.speaker.tones[0].hertz, 800);
  EXPECT_NEAR(fake.speaker.tones[0].seconds, 0.2197, 0.0001);
  EXPECT_EQ(fake.speaker.tones[0].startedAt, 0);
  EXPECT_NEAR(fake.speaker.tones[1].startedAt, 0.2197, 0.0001);
  EXPECT_NEAR(fake.clock.elapsed, 0.2197, 0.0001);  // returned as soon as the tone started
}

TEST(ConsoleBeep, NoWaitOnceTheToneHasEndedOrBeenSilenced) {
  FakeConsole fake;
  beep(fake.console);
  fake.clock.sleepSeconds(1);
  beep(fake.console);
  EXPECT_EQ(fake.clock.elapsed, 1);
  // Without this the third beep would wait for the second tone, until about 1.2197; clearing
  // toneEndsAt lets it start at 1.
  silence(fake.console);
  EXPECT_FALSE(fake.console.toneEndsAt);
  beep(fake.console);
  EXPECT_EQ(fake.clock.elapsed, 1);
  EXPECT_EQ(fake.speaker.tones.size(), 3u);
  EXPECT_EQ(fake.speaker.silences, 1);
}

// Undrawn, the speaker sounds nothing, so nothing is waited for; the break still ends the run.
TEST(ConsoleBeep, UndrawnBeepsWaitForNoToneAndABreakStillEnds) {
  FakeConsole fake;
  fake.console.drawn = false;
  beep(fake.console);
  beep(fake.console);
  EXPECT_EQ(fake.clock.elapsed, 0);
  EXPECT_FALSE(fake.console.toneEndsAt);
  fake.keyboard.breakPending = true;
  EXPECT_THROW(beep(fake.console), BreakEnd);
  EXPECT_EQ(screenText(fake.console.screen), "\n*Break*\n");
  EXPECT_EQ(fake.clock.elapsed, 0);
}

TEST(ConsoleBeep, PresentsBeforeItSounds) {
  FakeConsole fake;
  beep(fake.console);
  EXPECT_EQ(fake.presents, 1);
}

// The break is looked for before the tone starts, so none is recorded, and the flag is used up. No
// new line follows *Break*: its seven characters leave the cursor in column 8 of row 6.
TEST(ConsoleBeep, PendingBreakWritesBreakOnANewLineAndEndsWithoutTone) {
  FakeConsole fake;
  fake.console.screen.locate(5, 30);
  fake.console.screen.printString("before");
  fake.keyboard.breakPending = true;
  EXPECT_THROW(beep(fake.console), BreakEnd);
  EXPECT_EQ(screenText(fake.console.screen),
            "\n\n\n\n                             before\n*Break*\n");
  EXPECT_EQ(fake.console.screen.cursorRow(), 6);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 8);
  EXPECT_TRUE(fake.speaker.tones.empty());
  EXPECT_FALSE(fake.keyboard.breakPending);
}

TEST(ConsoleBeep, BreakDuringTheWaitIsFoundAfterIt) {
  FakeConsole fake;
  beep(fake.console);
  // The break arrives only once the second beep is already waiting, so a check at the start of
  // beep alone would miss it and sound a second tone.
  fake.clock.onSleep = [&fake](double) { fake.keyboard.breakPending = true; };
  EXPECT_THROW(beep(fake.console), BreakEnd);
  EXPECT_EQ(fake.speaker.tones.size(), 1u);
  // The new line is written even with the cursor in column 1, which leaves row 1 blank here.
  EXPECT_EQ(screenText(fake.console.screen), "\n*Break*\n");
}

// The break request silences the tone at once, so the next beep has no tone left to wait for;
// typed keys do not end the wait.
TEST(ConsoleBeep, BreakDuringTheWaitEndsItAtOnce) {
  FakeConsole fake;
  beep(fake.console);
  fake.clock.at(0.02, [&fake] { fake.keyboard.type("k"); });
  fake.clock.at(0.05, [&fake] { fake.keyboard.breakPending = true; });
  EXPECT_THROW(beep(fake.console), BreakEnd);
  // The key at 0.02 did not end the wait and the break at 0.05 did, well before the tone's own end
  // at 0.2197.
  EXPECT_EQ(fake.clock.elapsed, 0.05);
  EXPECT_FALSE(fake.console.toneEndsAt);
  EXPECT_FALSE(fake.keyboard.breakPending);
  EXPECT_EQ(fake.speaker.tones.size(), 1u);
  EXPECT_EQ(screenText(fake.console.screen), "\n*Break*\n");
}

// Row 24 is the last row that scrolls, so the new line moves "last" up to row 23 and *Break* takes
// its place on row 24.
TEST(ConsoleBeep, BreakOnRowTwentyFourScrollsFirst) {
  FakeConsole fake;
  fake.console.screen.locate(24, 1);
  fake.console.screen.printString("last");
  fake.keyboard.breakPending = true;
  EXPECT_THROW(beep(fake.console), BreakEnd);
  EXPECT_EQ(screenText(fake.console.screen), std::string(22, '\n') + "last\n*Break*\n");
  EXPECT_EQ(fake.console.screen.cursorRow(), 24);
}

// Code 7 goes through the same beep, so the second bell in the string waits for the first tone and
// a pending break throws out of putChar. It puts no character on the screen and takes no column.
TEST(ConsoleBell, CodeSevenIsTheConsoleBeep) {
  FakeConsole fake;
  fake.console.screen.printString("a\ab\a");
  EXPECT_EQ(fake.speaker.tones.size(), 2u);
  EXPECT_NEAR(fake.clock.elapsed, 0.2197, 0.0001);
  EXPECT_EQ(screenText(fake.console.screen), "ab\n");
  fake.keyboard.breakPending = true;
  EXPECT_THROW(fake.console.screen.putChar(7), BreakEnd);
}

struct FinishCase {
  int row;
  int column;
  int cursorRow;
  // Whether the new line pushes row 1, which holds "top", off the screen.
  bool scrolled;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
  *os << "finish at (" << c.row << ", " << c.column << ")";
}

class ConsoleFinish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(ConsoleFinish, OneNewLineToneCutCursorShown) {
  const FinishCase& c = GetParam();
  FakeConsole fake;
  fake.console.screen.printString("top");
  fake.console.screen.locate(c.row, c.column);
  // Leaves a tone sounding, so that finish has one to cut.
  beep(fake.console);
  finish(fake.console);
  EXPECT_EQ(fake.console.screen.cursorRow(), c.cursorRow);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 1);
  EXPECT_TRUE(fake.console.screen.cursorVisible());
  EXPECT_EQ(fake.speaker.silences, 1);
  EXPECT_FALSE(fake.console.toneEndsAt);
  EXPECT_EQ(screenText(fake.console.screen), c.scrolled ? "" : "top\n");
}

// Row 23 still has a row below it; from row 24 the screen scrolls, and from row 25 it scrolls too
// and the cursor comes back to row 24.
INSTANTIATE_TEST_SUITE_P(Rows, ConsoleFinish,
                         ::testing::Values(FinishCase{23, 1, 24, false},
                                           FinishCase{10, 40, 11, false},
                                           FinishCase{24, 1, 24, true},
                                           FinishCase{25, 80, 24, true}));

// The new line scrolls the message up one row, which leaves row 24 blank for whatever is written
// after the run.
TEST(ConsoleFinish, AfterAnErrorLineOnRowTwentyFourItStandsOnRowTwentyThree) {
  FakeConsole fake;
  fake.console.screen.locate(24, 1);
  fake.console.screen.printString("ERROR # 53 :  1290  occurred!  ");
  finish(fake.console);
  EXPECT_EQ(rowText(fake.console.screen, 23).substr(0, 31), "ERROR # 53 :  1290  occurred!  ");
  EXPECT_EQ(rowText(fake.console.screen, 24), std::string(80, ' '));
  EXPECT_EQ(fake.console.screen.cursorRow(), 24);
}

}  // namespace
}  // namespace ridizudi::testing
