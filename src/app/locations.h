// The location number of every step of the program: a failure reports the number of the step
// that was running. They rise in program order.
#pragma once

#include <cstdint>

namespace ridizudi {

using Location = std::uint16_t;

// The driver.
constexpr Location kSetGeneralHandler = 1160;
constexpr Location kMakeLineFeed = 1170;
// Drawing the notice enters its own steps from 2060 on, so a failure there reports one of those.
constexpr Location kShowNotice = 1240;
constexpr Location kClearWrapped = 1250;
constexpr Location kClearPointer = 1260;
// The handler is set in a step of its own, so a data file that fails to open reports 1290.
constexpr Location kSetDataFileHandler = 1270;
constexpr Location kOpenDataFile = 1290;
constexpr Location kSetNoPointerFileHandler = 1350;
constexpr Location kOpenPointerFile = 1380;
// Ends the stretch in which a failure means that the pointer file must be created.
constexpr Location kRestoreGeneralHandler = 1390;

// Loading and creating the pointer file.
constexpr Location kTestEmptyPointerFile = 1400;
constexpr Location kReadPointer = 1410;
constexpr Location kKeepRawPointer = 1420;
constexpr Location kRoundPointer = 1430;
constexpr Location kRaiseLowPointer = 1440;
// Reached from a failed open, which skips 1390, or from a load that returns false; so this step
// sets the general handler itself.
constexpr Location kCreatePointerFile = 1480;
constexpr Location kOpenNewPointerFile = 1490;
constexpr Location kSetFirstPointer = 1500;
constexpr Location kWriteFirstPointer = 1510;
constexpr Location kClosePointerFile = 1540;

// The driver again: defaults, header, finding screen, positioning, display.
constexpr Location kClearHeaderTexts = 1550;
constexpr Location kClearBeep = 1630;
constexpr Location kResetShowCount = 1640;
constexpr Location kReadHeader = 1660;
constexpr Location kShowFindingScreen = 1670;
constexpr Location kTestPointerInHeader = 1680;
constexpr Location kSkipToPointer = 1700;
constexpr Location kTestEndWhileSkipping = 1720;
constexpr Location kSkipLine = 1730;
constexpr Location kDrawDisplayHead = 1750;  // one step, 1750 to 1810: it reports 1750
constexpr Location kClearContinuing = 1820;
constexpr Location kShowNextMuse = 1850;
// ShowCount drops by 1 after each muse and 1880 ends the loop at zero: "^Cnt3" gives three muses
// and two separators.
constexpr Location kCountMuseShown = 1860;
constexpr Location kSeparateMuses = 1880;
constexpr Location kPrintBottomLines = 1890;
constexpr Location kOpenPointerFileToSave = 1930;
constexpr Location kWritePointer = 1940;
constexpr Location kCloseAllAfterSave = 1950;
constexpr Location kRefreshStatusPointer = 1960;
constexpr Location kBeepAtEnd = 1970;

// The notice screen.
constexpr Location kDrawBanner = 2060;
constexpr Location kPlaceTopEdge = 2070;
constexpr Location kDrawTopEdge = 2090;
constexpr Location kDrawRightEdge = 2120;
constexpr Location kDrawBottomEdge = 2160;
constexpr Location kDrawLeftEdge = 2200;
constexpr Location kPrintNoticeLines = 2240;
constexpr Location kWaitOnNotice = 2340;

// The header reader.
constexpr Location kStartHeaderCount = 2360;
constexpr Location kSetMissingCaretHandler = 2410;
constexpr Location kReadHeaderLine = 2420;
constexpr Location kRestoreHandlerAfterRead = 2470;
constexpr Location kTestHeaderEnd = 2480;
constexpr Location kTestDirectiveCaret = 2490;
constexpr Location kTestBeepDirective = 2500;
constexpr Location kTestDirectiveLength = 2510;
constexpr Location kTakeKeyword = 2540;
constexpr Location kTestKeyword = 2550;
constexpr Location kTestTopDigit = 2600;
constexpr Location kTakeTopDigit = 2630;
constexpr Location kStoreTopLine = 2640;
// The bottom steps mirror the top ones; storeHeaderText is given either set, so one body reports
// different numbers.
constexpr Location kTestBottomDigit = 2660;
constexpr Location kTakeBottomDigit = 2690;
constexpr Location kStoreBottomLine = 2700;
constexpr Location kTestCountDigit = 2720;
constexpr Location kStoreCount = 2750;
constexpr Location kNextHeaderLine = 2760;
constexpr Location kLoopHeader = 2780;

// Rewinding the data file.
constexpr Location kCloseDataFileToRewind = 2850;
constexpr Location kReopenDataFile = 2860;
// With HeaderEnd 5 four lines are skipped, which leaves the header's caret line as the next to
// read.
constexpr Location kCountHeaderSkip = 2870;
constexpr Location kSkipHeaderLine = 2900;
constexpr Location kTestContinuingOnRewind = 2920;
// While Continuing, the search returns without reading, so the caret line must be taken here or it
// would close an empty muse at once.
constexpr Location kSkipHeaderCaret = 2930;
constexpr Location kPointAtHeaderEnd = 2940;

// Showing a muse.
constexpr Location kClearRewound = 2960;
// Wrapped means file 1 already stands just after the header's caret line; a search from there
// would pass over the first muse.
constexpr Location kTestWrapped = 3020;
// Comes before the test of Continuing, so a run that continues at the end of the file rewinds
// first.
constexpr Location kTestEndWhileSearching = 3030;
constexpr Location kTestContinuingInSearch = 3040;
constexpr Location kReadWhileSearching = 3050;
constexpr Location kTestCaretInSearch = 3060;
constexpr Location kDataFileEnded = 3070;
constexpr Location kRewindAfterEnd = 3090;
constexpr Location kSetRewound = 3100;
constexpr Location kSearchAgain = 3110;
constexpr Location kCountMuseLine = 3120;
constexpr Location kTestEndOfMuse = 3140;
constexpr Location kReadMuseLine = 3150;
constexpr Location kTestClosingCaret = 3160;
// Entered before the length is tested, so short lines pass through it on their way to 3180.
constexpr Location kPrintLongLine = 3170;
constexpr Location kTestDirectivePrefix = 3180;
// A line such as "^Thdx" passes 3180 but fails here, and is printed as it stands.
constexpr Location kTestInlineDigit = 3240;
constexpr Location kTakeInlineDigit = 3270;
constexpr Location kPrintHeaderText = 3280;

// The notice wait.
constexpr Location kPollBeforeWait = 3320;
constexpr Location kSetWaitSeconds = 3370;
constexpr Location kTestKeyBeforeWait = 3380;
constexpr Location kReadStartSecond = 3390;
constexpr Location kComputeEndSecond = 3420;
// Seconds run from 0 to 59: a start of 58 and a wait of 5 would give 63, which becomes 3.
constexpr Location kWrapEndSecond = 3430;
constexpr Location kReadSecond = 3440;
constexpr Location kTestEndSecond = 3460;
// In that example a reading of 59 is above 3 although the end has not come; a wrapped end is below
// the wait, which is how the test tells the two cases apart.
constexpr Location kTestPassedEndSecond = 3470;
constexpr Location kPollDuringWait = 3480;
constexpr Location kThrottleWait = 3500;

// The beep at the end.
constexpr Location kBeep = 3570;  // one step with its pause, 3570 to 3670

// The end of the program.
constexpr Location kEndProgram = 3860;

}  // namespace ridizudi
