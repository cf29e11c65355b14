#include "app/display.h"

#include "app/datafile.h"
#include "app/errorline.h"
#include "app/locations.h"

namespace ridizudi {

namespace {

constexpr int kLongestDirectiveLine = 5;  // "^Thd3": longer lines are always shown as they are

constexpr Single kOne{1.0};

void printLine(TextScreen& screen, const std::string& line) {
  screen.printString(line);
  screen.lineEnd();
}

// A line of up to five characters may call up a header text: "^Thd2" prints TopLines[2].
void showShortLine(StepContext& ctx, const std::string& line) {
  TextScreen& screen = ctx.console.screen;
  enterStep(ctx.trap, kTestDirectivePrefix);
  if (!isInlineDirectivePrefix(line)) {
    printLine(screen, line);
    return;
  }
  enterStep(ctx.trap, kTestInlineDigit);
  // A four-character line has no fifth character: charCode of the empty text raises 5 here.
  if (!hasDigitAt5(line, '0')) {
    printLine(screen, line);
    return;
  }
  enterStep(ctx.trap, kTakeInlineDigit);
  const int n = digitAt5(line);
  enterStep(ctx.trap, kPrintHeaderText);
  const std::string kind = midText(line, 2, 1);
  const bool top = sameText(kind, "T") || sameText(kind, "t");
  // Header texts begin with a line feed and carry no line end of their own.
  screen.printString(top ? ctx.state.TopLines[n] : ctx.state.BottomLines[n]);
}

void showLine(StepContext& ctx, const std::string& line) {
  enterStep(ctx.trap, kPrintLongLine);
  if (textLength(line) > kLongestDirectiveLine) {
    printLine(ctx.console.screen, line);
    return;
  }
  showShortLine(ctx, line);
}

}  // namespace

void positionAtPointer(StepContext& ctx) {
  RunState& state = ctx.state;
  enterStep(ctx.trap, kTestPointerInHeader);
  // Only a pointer up to HeaderEnd starts at the first muse: a pointer of HeaderEnd + 1 names the
  // caret line closing an empty first muse, which would otherwise be shown on every run.
  if (state.HeaderEnd >= state.Pointer) {
    state.Pointer = state.HeaderEnd;
    state.Wrapped = true;
    return;
  }
  enterStep(ctx.trap, kSkipToPointer);
  const Single last = state.Pointer + toSingle(-1);
  for (Single j = state.HeaderEnd + kOne; j <= last; j = j + kOne) {
    enterStep(ctx.trap, kTestEndWhileSkipping);
    if (atEnd(ctx.files, kDataFile)) {
      rewindData(ctx);
      return;
    }
    enterStep(ctx.trap, kSkipLine);
    readLine(ctx.files, kDataFile);
    enterStep(ctx.trap, kSkipToPointer);
  }
}

void rewindData(StepContext& ctx) {
  RunState& state = ctx.state;
  enterStep(ctx.trap, kCloseDataFileToRewind);
  closeFile(ctx.files, kDataFile);
  enterStep(ctx.trap, kReopenDataFile);
  openFile(ctx.files, kDataFile, kDataFileName, FileMode::Input);
  enterStep(ctx.trap, kCountHeaderSkip);
  // No clamp to 1: with HeaderEnd = 1 the header's caret line must stay next, or every wrap would
  // skip the first muse for good.
  const Single skip = state.HeaderEnd + toSingle(-1);
  for (Single j = kOne; j <= skip; j = j + kOne) {
    enterStep(ctx.trap, kSkipHeaderLine);
    readLine(ctx.files, kDataFile);
  }
  enterStep(ctx.trap, kTestContinuingOnRewind);
  if (state.Continuing) {
    enterStep(ctx.trap, kSkipHeaderCaret);
    readLine(ctx.files, kDataFile);
  }
  enterStep(ctx.trap, kPointAtHeaderEnd);
  state.Pointer = state.HeaderEnd;
}

ShowResult showNext(StepContext& ctx) {
  RunState& state = ctx.state;
  enterStep(ctx.trap, kClearRewound);
  bool rewound = false;
  enterStep(ctx.trap, kTestWrapped);
  bool searching = !state.Wrapped;
  for (;;) {
    // The search: skip to the caret line that opens the next muse. Pointer is the next line.
    while (searching) {
      enterStep(ctx.trap, kTestEndWhileSearching);
      if (atEnd(ctx.files, kDataFile)) break;
      enterStep(ctx.trap, kTestContinuingInSearch);
      if (state.Continuing) {
        searching = false;
        break;
      }
      enterStep(ctx.trap, kReadWhileSearching);
      const std::string line = readLine(ctx.files, kDataFile);
      enterStep(ctx.trap, kTestCaretInSearch);
      if (isCaretLine(line)) {
        searching = false;
        break;
      }
      state.Pointer = state.Pointer + kOne;
    }
    // The display: Pointer is the line last read.
    while (!searching) {
      enterStep(ctx.trap, kCountMuseLine);
      state.Pointer = state.Pointer + kOne;
      enterStep(ctx.trap, kTestEndOfMuse);
      if (atEnd(ctx.files, kDataFile)) break;
      enterStep(ctx.trap, kReadMuseLine);
      const std::string line = readLine(ctx.files, kDataFile);
      enterStep(ctx.trap, kTestClosingCaret);
      if (isCaretLine(line)) return ShowResult::Shown;
      showLine(ctx, line);
    }
    // The data file ended.
    enterStep(ctx.trap, kDataFileEnded);
    if (rewound) {
      state.ErrorContext = "No closing ^.";
      state.Pointer = state.HeaderEnd;
      showErrorLine(ctx);
      return ShowResult::NoMuse;
    }
    enterStep(ctx.trap, kRewindAfterEnd);
    rewindData(ctx);
    enterStep(ctx.trap, kSetRewound);
    rewound = true;
    enterStep(ctx.trap, kSearchAgain);
    searching = true;
  }
}

}  // namespace ridizudi
