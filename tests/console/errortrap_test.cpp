// The error trap: who takes a failure, what it remembers, the fatal message and the end of a run.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/errortrap.h"
#include "support/fake_console.h"
#include "support/screen_dump.h"

namespace ridizudi::testing {
namespace {

// Two different ids, so that a test can tell which handler is set after a change. No handler runs
// in these tests: takeFailure returns who takes the failure, and the tests act on that answer
// themselves.
constexpr HandlerId kGeneral = 1;
constexpr HandlerId kNoPointerFile = 3;

// Written out here on purpose, as a copy independent of the program's table: a slip in either
// shows.
TEST(ErrorCatalogue, TextsOfTheCodesAsWritten) {
  const std::pair<int, const char*> entries[] = {
      {2, "Syntax error"},
      {3, "RETURN without GOSUB"},
      {4, "Out of DATA"},
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {16, "String formula too complex"},
      {19, "No RESUME"},
      {20, "RESUME without error"},
      {24, "Device Timeout"},
      {25, "Device Fault"},
      {27, "Out of Paper"},
      {50, "FIELD overflow"},
      {51, "Internal error"},
      {52, "Bad file number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O Error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end"},
      {63, "Bad record number"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device Unavailable"},
      {69, "Communication buffer overflow"},
      {70, "Disk Write Protect"},
      {71, "Disk not Ready"},
      {72, "Disk Media Error"},
  };
  // The same count is asserted by the scan in the next test. Every entry here has a text of its
  // own, so if the scan also finds 34, no code outside this list has one. A code added to the
  // catalogue needs both numbers changed.
  static_assert(std::size(entries) == 34);
  for (auto [code, text] : entries) EXPECT_EQ(errorMessage(code), text) << code;
}

TEST(ErrorCatalogue, HoldsExactlyThirtyFourCodesAndNothingElse) {
  int known = 0;
  // The scan starts below zero and runs past 255, so codes outside a byte must get the fallback
  // text too.
  for (int code = -1; code <= 300; ++code) {
    if (errorMessage(code) != "Unprintable error") ++known;
  }
  EXPECT_EQ(known, 34);
  // Codes below the first entry, gaps between entries (8, 10, 12) and codes above the last one,
  // 72.
  for (int code : {-1, 0, 1, 8, 10, 12, 100, 255}) {
    EXPECT_EQ(errorMessage(code), "Unprintable error") << code;
  }
}

// The trap in one state, a failure, and what follows.
struct TakeCase {
  // Becomes the end of the test's name, so it must be unique and hold nothing but letters, digits
  // and underscores.
  const char* name;
  HandlerId handler;
  bool inHandler;
  // Empty until the first step is entered. That differs from location 0, which is a real place.
  std::optional<std::uint16_t> location;
  Taken taken;
  bool inHandlerAfter;
  // Whether the failure replaces the remembered code and location. It goes with ByHandler alone: a
  // fatal or unreportable failure leaves the older record in place.
  bool recorded;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of TakeCase. A
// failing case then prints its name instead of its raw bytes.
void PrintTo(const TakeCase& c, std::ostream* os) {
  *os << c.name;
}

class ErrorTrapTake : public ::testing::TestWithParam<TakeCase> {};

TEST_P(ErrorTrapTake, DecidesWhoTakesTheFailure) {
  const TakeCase& c = GetParam();
  ErrorTrap trap;
  trap.handler = c.handler;
  trap.inHandler = c.inHandler;
  trap.location = c.location;
  // An older failure, with values unlike those of the new one, so that both a wrong overwrite and
  // a missing one show.
  trap.lastCode = 53;
  trap.lastLocation = 1380;
  // The location starts at 0 and takeFailure fills it in from the trap, which is why the error is
  // passed as a variable that can change.
  RunError error{62, 0};
  EXPECT_EQ(takeFailure(trap, error), c.taken);
  EXPECT_EQ(error.location, c.location.value_or(0));
  EXPECT_EQ(trap.inHandler, c.inHandlerAfter);
  // Taking a failure leaves the handler set, whatever the outcome.
  EXPECT_EQ(trap.handler, c.handler);
  EXPECT_EQ(trap.lastCode, c.recorded ? 62 : 53);
  EXPECT_EQ(trap.lastLocation, c.recorded ? c.location.value_or(0) : 1380);
}

// A failure goes to the handler when one is set, none is in progress and a location is known. A
// missing location makes it Unreportable just in the case where the handler would otherwise have
// taken it; with no handler, or inside one, it is plainly Fatal. The last case keeps location 0
// from being read as no location.
INSTANTIATE_TEST_SUITE_P(
    States, ErrorTrapTake,
    ::testing::Values(TakeCase{"Guarded", kGeneral, false, 2420, Taken::ByHandler, true, true},
                      TakeCase{"Handling", kGeneral, true, 2420, Taken::Fatal, true, false},
                      TakeCase{"Unguarded", kNoHandler, false, 2420, Taken::Fatal, false, false},
                      TakeCase{"GuardedBeforeFirstStep", kGeneral, false, std::nullopt,
                               Taken::Unreportable, false, false},
                      TakeCase{"UnguardedBeforeFirstStep", kNoHandler, false, std::nullopt,
                               Taken::Fatal, false, false},
                      TakeCase{"HandlingBeforeFirstStep", kGeneral, true, std::nullopt,
                               Taken::Fatal, true, false},
                      TakeCase{"GuardedAtLocationZero", kGeneral, false, 0, Taken::ByHandler, true,
                               true}),
    [](const ::testing::TestParamInfo<TakeCase>& info) { return info.param.name; });

TEST(ErrorTrap, StartsUnguardedWithNoFailureRecorded) {
  ErrorTrap trap;
  EXPECT_EQ(trap.handler, kNoHandler);
  EXPECT_FALSE(trap.inHandler);
  EXPECT_FALSE(trap.location);
  EXPECT_EQ(lastCode(trap), 0);
  EXPECT_EQ(lastLocation(trap), toSingle(0));
}

TEST(ErrorTrap, LastFailureKeptAfterResumeAndReplacedByTheNextTaken) {
  ErrorTrap trap;
  setHandler(trap, kNoPointerFile);
  enterStep(trap, 1380);
  RunError missing{53, 0};
  ASSERT_EQ(takeFailure(trap, missing), Taken::ByHandler);
  // Resuming ends the handler in progress but does not clear the record, as the checks below show
  // after a new handler and a new step.
  resumeAt(trap);
  EXPECT_FALSE(trap.inHandler);
  setHandler(trap, kGeneral);
  // The current location is now 3050, while the remembered one must stay 1380, where the failure
  // was taken.
  enterStep(trap, 3050);
  EXPECT_EQ(lastCode(trap), 53);
  EXPECT_EQ(lastLocation(trap), toSingle(1380));

  enterStep(trap, 1410);
  RunError overflow{6, 0};
  ASSERT_EQ(takeFailure(trap, overflow), Taken::ByHandler);
  EXPECT_EQ(lastCode(trap), 6);
  EXPECT_EQ(lastLocation(trap), toSingle(1410));

  // A fatal failure inside the handler leaves the record as it was.
  enterStep(trap, 1420);
  // No resumeAt followed the overflow, so its handler is still in progress and this failure is
  // fatal. The error itself still gets location 1420 for the message, though the record keeps 6
  // and 1410.
  RunError fatal{5, 0};
  EXPECT_EQ(takeFailure(trap, fatal), Taken::Fatal);
  EXPECT_EQ(fatal.location, 1420);
  EXPECT_EQ(lastCode(trap), 6);
  EXPECT_EQ(lastLocation(trap), toSingle(1410));
}

TEST(ErrorTrap, SetHandlerWhileHandlingKeepsTheHandlerInProgress) {
  ErrorTrap trap;
  setHandler(trap, kNoPointerFile);
  enterStep(trap, 1380);
  RunError missing{53, 0};
  ASSERT_EQ(takeFailure(trap, missing), Taken::ByHandler);
  // Setting a handler changes who takes later failures, not the state of the one in progress.
  // Until resumeAt, another failure would still be fatal.
  setHandler(trap, kGeneral);
  EXPECT_EQ(trap.handler, kGeneral);
  EXPECT_TRUE(trap.inHandler);
  EXPECT_EQ(lastCode(trap), 53);
  resumeAt(trap);
  EXPECT_FALSE(trap.inHandler);
}

TEST(ErrorTrap, EnterStepOnlyMovesTheLocation) {
  ErrorTrap trap;
  setHandler(trap, kGeneral);
  enterStep(trap, 1290);
  // The largest value a location can hold; the second step simply replaces the first.
  enterStep(trap, 65535);
  EXPECT_EQ(trap.location, 65535);
  EXPECT_EQ(trap.handler, kGeneral);
  EXPECT_FALSE(trap.inHandler);
  EXPECT_EQ(lastCode(trap), 0);
}

TEST(ErrorTrap, ResumeWithoutFailureRaisesTwentyForTheActiveHandler) {
  ErrorTrap trap;
  setHandler(trap, kGeneral);
  enterStep(trap, 1540);
  try {
    // With no handler in progress resumeAt throws and leaves inHandler false. The active handler
    // can therefore take this failure like any other, and it is then in progress itself.
    resumeAt(trap);
    FAIL() << "resumed with no handler in progress";
  } catch (RunError& error) {
    EXPECT_EQ(error.code, 20);
    EXPECT_EQ(takeFailure(trap, error), Taken::ByHandler);
  }
  EXPECT_EQ(lastCode(trap), 20);
  EXPECT_EQ(lastLocation(trap), toSingle(1540));
  EXPECT_TRUE(trap.inHandler);
}

TEST(ErrorTrap, ResumeUnguardedIsFatal) {
  ErrorTrap trap;
  enterStep(trap, 1160);
  try {
    // The same failure as in the test before, but with no handler set there is nobody to take it.
    resumeAt(trap);
    FAIL() << "resumed with no handler in progress";
  } catch (RunError& error) {
    EXPECT_EQ(takeFailure(trap, error), Taken::Fatal);
    EXPECT_EQ(error.location, 1160);
  }
}

TEST(ErrorTrap, LocationsAboveSignedRangeStayUnsigned) {
  // Values on both sides of the signed 16-bit limit: 32768 would come out as -32768 if it passed
  // through a signed number on its way to the single.
  for (std::uint16_t location : {32767, 32768, 40000, 65535}) {
    ErrorTrap trap;
    setHandler(trap, kGeneral);
    enterStep(trap, location);
    RunError error{61, 0};
    takeFailure(trap, error);
    EXPECT_EQ(lastLocation(trap).value, location);
  }
}

TEST(ErrorFatal, WrittenInTheCurrentColoursFromAFreshRow) {
  TextScreen screen;
  screen.setColors(0, 7);
  screen.locate(24, 75);  // no fit test: the new line comes first, then one code at a time
  writeFatal(screen, RunError{53, 1290});
  EXPECT_EQ(rowText(screen, 23).substr(0, 30), "File not found in line 1290   ");
  // The message is 27 characters long: 14 of text, 9 of " in line " and 4 digits.
  EXPECT_EQ(attributeText(screen, 23).substr(0, 27), std::string(27, '#'));
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow(), 24);
}

struct FatalTextCase {
  int code;
  std::uint16_t location;
  const char* line;
};

void PrintTo(const FatalTextCase& c, std::ostream* os) {
  *os << c.line;
}

class ErrorFatalText : public ::testing::TestWithParam<FatalTextCase> {};

TEST_P(ErrorFatalText, CatalogueTextInLineAndPlainDigits) {
  TextScreen screen;
  writeFatal(screen, RunError{GetParam().code, GetParam().location});
  EXPECT_EQ(screenText(screen), std::string("\n") + GetParam().line + "\n");
  EXPECT_EQ(screen.cursorRow(), 3);
}

// Codes 1, 8 and 100 have no text and take the fallback. Locations print as bare unsigned digits,
// without the spaces that writeNumberLine puts around a number.
INSTANTIATE_TEST_SUITE_P(Lines, ErrorFatalText,
                         ::testing::Values(FatalTextCase{62, 2420, "Input past end in line 2420"},
                                           FatalTextCase{1, 1290, "Unprintable error in line 1290"},
                                           FatalTextCase{8, 7, "Unprintable error in line 7"},
                                           FatalTextCase{100, 0, "Unprintable error in line 0"},
                                           FatalTextCase{6, 32768, "Overflow in line 32768"},
                                           FatalTextCase{57, 65535,
                                                         "Device I/O Error in line 65535"}));

TEST(ErrorFatal, WithoutLocationTheTrapSaysSoInPlaceOfTheNumber) {
  TextScreen screen;
  ErrorTrap trap;
  RunError error{7, 0};
  ASSERT_EQ(takeFailure(trap, error), Taken::Fatal);
  writeFatal(screen, error, trap);
  EXPECT_EQ(screenText(screen), "\nOut of memory in line Internal Error - No Line Number\n");
  EXPECT_EQ(screen.cursorRow(), 3);

  // A second screen, so that the first message is not in the dump. The error's own location is
  // still 0 here, so the 3860 in the message comes from the trap.
  TextScreen located;
  enterStep(trap, 3860);
  writeFatal(located, error, trap);
  EXPECT_EQ(screenText(located), "\nOut of memory in line 3860\n");
}

TEST(ErrorUnreportable, WrittenAtTheCursorRunningOnToTheNextRow) {
  FakeConsole fake;
  // Starts a tone, so that the checks at the end can see it silenced and its end time cleared.
  beep(fake.console);
  fake.console.screen.locate(5, 60);
  writeUnreportable(fake.console);
  // Columns 60 to 80 hold 21 of the message's 31 characters; the other 10 run on to row 6. Unlike
  // writeFatal, no new line comes first.
  EXPECT_EQ(rowText(fake.console.screen, 5).substr(59), "Internal Error - No L");
  EXPECT_EQ(rowText(fake.console.screen, 6).substr(0, 11), "ine Number ");
  EXPECT_EQ(fake.console.screen.cursorRow(), 7);
  EXPECT_EQ(fake.console.screen.cursorColumn(), 1);
  EXPECT_TRUE(fake.console.screen.cursorVisible());
  EXPECT_EQ(fake.speaker.silences, 1);
  EXPECT_FALSE(fake.console.toneEndsAt);

  // On row 24 the row end scrolls, and so does the new line after it.
  FakeConsole bottom;
  bottom.console.screen.locate(24, 60);
  writeUnreportable(bottom.console);
  EXPECT_EQ(rowText(bottom.console.screen, 22).substr(59), "Internal Error - No L");
  EXPECT_EQ(rowText(bottom.console.screen, 23).substr(0, 11), "ine Number ");
  EXPECT_EQ(rowText(bottom.console.screen, 24), std::string(80, ' '));
  EXPECT_EQ(bottom.console.screen.cursorRow(), 24);
  EXPECT_EQ(bottom.console.screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace ridizudi::testing
