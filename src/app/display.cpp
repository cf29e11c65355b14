#include "app/display.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "app/datafile.h"
#include "app/errorline.h"
#include "app/locations.h"
#include "app/screens.h"

namespace ridizudi {

namespace {

constexpr int kLongestDirectiveLine = 5;  // "^Thd3": longer lines are always shown as they are

constexpr Single kOne{1.0};
// The search has no count of its own: it stops at a caret line or at the end of the file.
constexpr std::uint64_t kEveryLine = UINT64_MAX;

// How many whole numbers lie from `first` to `last`; none when `last` is below `first`. The line
// counters are whole Singles, so the count is exact.
std::uint64_t linesFromTo(Single first, Single last) {
  if (last < first) return 0;
  return static_cast<std::uint64_t>(last.value - first.value) + 1;
}

// Pointer + 1, `count` times. Every whole number up to 2^24 is a Single, so up to there that is a
// plain sum; beyond, each + 1 rounds as it did line by line.
Single plusLines(Single pointer, std::uint64_t count) {
  if (pointer.value + static_cast<double>(count) <= kLargestExactWhole) {
    return makeSingle(pointer.value + static_cast<double>(count));
  }
  for (; count > 0; --count) pointer = pointer + kOne;
  return pointer;
}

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

// The search: skips to the caret line that opens the next muse, or to the first line of the next
// muse when one was shown before it in this run. Pointer is the number of the next line to read.
// False when the file ends first.
bool findOpeningCaret(StepContext& ctx) {
  RunState& state = ctx.state;
  for (;;) {
    enterStep(ctx.trap, kTestEndWhileSearching);
    if (atEnd(ctx.files, kDataFile)) return false;
    enterStep(ctx.trap, kTestContinuingInSearch);
    if (state.Continuing) return true;
    enterStep(ctx.trap, kReadWhileSearching);
    const SkippedLines skipped = skipLines(ctx.files, kDataFile, kEveryLine, kCaretLine);
    enterStep(ctx.trap, kTestCaretInSearch);
    state.Pointer = plusLines(state.Pointer, skipped.count);
    if (skipped.found) return true;
  }
}

// The display: prints the muse's lines up to the caret line that closes it; Pointer is the number
// of the line last read. False when the file ends first.
bool printToClosingCaret(StepContext& ctx, MuseShown& shown) {
  RunState& state = ctx.state;
  if (!shown.firstLine) shown.opening = state.Pointer;
  for (;;) {
    enterStep(ctx.trap, kCountMuseLine);
    state.Pointer = state.Pointer + kOne;
    enterStep(ctx.trap, kTestEndOfMuse);
    if (atEnd(ctx.files, kDataFile)) return false;
    enterStep(ctx.trap, kReadMuseLine);
    std::string line = readLine(ctx.files, kDataFile);
    enterStep(ctx.trap, kTestClosingCaret);
    if (isCaretLine(line)) return true;
    showMuseLine(ctx, line);
    if (!shown.firstLine) shown.firstLine = std::move(line);
  }
}

}  // namespace

void showMuseLine(StepContext& ctx, const std::string& line) {
  enterStep(ctx.trap, kPrintLongLine);
  if (textLength(line) > kLongestDirectiveLine) {
    printLine(ctx.console.screen, line);
    return;
  }
  showShortLine(ctx, line);
}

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
  // Lines HeaderEnd + 1 to Pointer - 1 are dropped, each after an end test; skipLines stops at
  // every point where that test could say yes or read on, so the test is made there.
  for (std::uint64_t left = linesFromTo(state.HeaderEnd + kOne, state.Pointer + toSingle(-1));
       left > 0;) {
    enterStep(ctx.trap, kTestEndWhileSkipping);
    if (atEnd(ctx.files, kDataFile)) {
      rewindData(ctx);
      return;
    }
    enterStep(ctx.trap, kSkipLine);
    left -= skipLines(ctx.files, kDataFile, left).count;
    enterStep(ctx.trap, kSkipToPointer);
  }
}

void rewindData(StepContext& ctx) {
  RunState& state = ctx.state;
  enterStep(ctx.trap, kCloseDataFileToRewind);
  closeFile(ctx.files, kDataFile);
  enterStep(ctx.trap, kReopenDataFile);
  openDataFile(ctx.files, kDataFile, kDataFileName);
  enterStep(ctx.trap, kCountHeaderSkip);
  // No clamp to 1: with HeaderEnd = 1 the header's caret line must stay next, or every wrap would
  // skip the first muse for good.
  const std::uint64_t skip = linesFromTo(kOne, state.HeaderEnd + toSingle(-1));
  // With no end test, a file that has become shorter fails here with 62, as a read would.
  for (std::uint64_t left = skip; left > 0;) {
    enterStep(ctx.trap, kSkipHeaderLine);
    left -= skipLines(ctx.files, kDataFile, left).count;
  }
  enterStep(ctx.trap, kTestContinuingOnRewind);
  if (state.Continuing) {
    enterStep(ctx.trap, kSkipHeaderCaret);
    readLine(ctx.files, kDataFile);
  }
  enterStep(ctx.trap, kPointAtHeaderEnd);
  state.Pointer = state.HeaderEnd;
}

// The search is left out when the run starts at the first muse; after a rewind it is made again.
// A second end of the file in one call means the file holds no complete muse.
MuseShown showNext(StepContext& ctx) {
  RunState& state = ctx.state;
  MuseShown shown;
  enterStep(ctx.trap, kClearRewound);
  bool rewound = false;
  enterStep(ctx.trap, kTestWrapped);
  bool search = !state.Wrapped;
  for (;;) {
    if ((!search || findOpeningCaret(ctx)) && printToClosingCaret(ctx, shown)) return shown;
    enterStep(ctx.trap, kDataFileEnded);
    if (rewound) {
      state.ErrorContext = kNoClosingCaretText;
      state.Pointer = state.HeaderEnd;
      showErrorLine(ctx);
      shown.result = ShowResult::NoMuse;
      return shown;
    }
    enterStep(ctx.trap, kRewindAfterEnd);
    rewindData(ctx);
    enterStep(ctx.trap, kSetRewound);
    rewound = true;
    enterStep(ctx.trap, kSearchAgain);
    search = true;
  }
}

ShowResult showMuses(StepContext& ctx, std::vector<MuseShown>* shown) {
  RunState& state = ctx.state;
  enterStep(ctx.trap, kClearContinuing);
  state.Continuing = false;
  for (;;) {
    enterStep(ctx.trap, kShowNextMuse);
    MuseShown muse = showNext(ctx);
    const ShowResult result = muse.result;
    if (shown != nullptr) shown->push_back(std::move(muse));
    if (result == ShowResult::NoMuse) return result;
    enterStep(ctx.trap, kCountMuseShown);
    state.ShowCount = state.ShowCount + toSingle(-1);
    enterStep(ctx.trap, kSeparateMuses);
    if (state.ShowCount <= Single{}) return ShowResult::Shown;
    printMuseSeparator(ctx);
    state.Continuing = true;
  }
}

}  // namespace ridizudi
