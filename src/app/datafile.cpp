#include "app/datafile.h"

#include "app/handlers.h"
#include "app/locations.h"

namespace ridizudi {

namespace {

constexpr int kShortDirectiveLength = 5;   // "^Cnt3": a count with nothing after it
constexpr int kShortestTextDirective = 7;  // "^Thd1 x": the text starts at position 7
constexpr int kTextPrefixLength = 6;       // "^Thd1 "

bool isOneOf(const std::string& text, const char* a, const char* b, const char* c) {
  return sameText(text, a) || sameText(text, b) || sameText(text, c);
}

// Sets TopLines[n] or BottomLines[n] from a directive whose keyword is known.
void storeHeaderText(StepContext& ctx, const std::string& line, Location testDigit,
                     Location takeDigit, Location store,
                     std::array<std::string, kHeaderTexts>& texts) {
  enterStep(ctx.trap, testDigit);
  if (!hasDigitAt5(line, '0')) return;
  enterStep(ctx.trap, takeDigit);
  const int n = digitAt5(line);
  enterStep(ctx.trap, store);
  // A 5-character line asks for its last -1 characters: error 5, as it always has.
  texts[n] = joinText(ctx.lineFeed, rightText(line, textLength(line) - kTextPrefixLength));
}

void applyDirective(StepContext& ctx, const std::string& line) {
  enterStep(ctx.trap, kTestDirectiveCaret);
  if (!sameText(leftText(line, 1), "^")) return;
  enterStep(ctx.trap, kTestBeepDirective);
  if (isBeepDirective(line)) {
    ctx.state.BeepWanted = true;
    return;
  }
  enterStep(ctx.trap, kTestDirectiveLength);
  const int length = textLength(line);
  if (length != kShortDirectiveLength &&
      (length < kShortestTextDirective || !sameText(midText(line, 6, 1), " "))) {
    return;
  }
  enterStep(ctx.trap, kTakeKeyword);
  const std::string keyword = midText(line, 2, 3);
  enterStep(ctx.trap, kTestKeyword);
  if (isTopKeyword(keyword)) {
    storeHeaderText(ctx, line, kTestTopDigit, kTakeTopDigit, kStoreTopLine, ctx.state.TopLines);
  } else if (isBottomKeyword(keyword)) {
    storeHeaderText(ctx, line, kTestBottomDigit, kTakeBottomDigit, kStoreBottomLine,
                    ctx.state.BottomLines);
  } else if (isCountKeyword(keyword)) {
    enterStep(ctx.trap, kTestCountDigit);
    if (!hasDigitAt5(line, '1')) return;
    enterStep(ctx.trap, kStoreCount);
    ctx.state.ShowCount = toSingle(digitAt5(line));
  }
}

}  // namespace

bool isCaretLine(const std::string& line) {
  return sameText(line, "^");
}

bool isBeepDirective(const std::string& line) {
  return isOneOf(line, "^BEEP", "^Beep", "^beep");
}

bool isTopKeyword(const std::string& keyword) {
  return isOneOf(keyword, "Thd", "THD", "thd");
}

bool isBottomKeyword(const std::string& keyword) {
  return isOneOf(keyword, "Bhd", "BHD", "bhd");
}

bool isCountKeyword(const std::string& keyword) {
  return isOneOf(keyword, "Cnt", "CNT", "cnt");
}

bool hasDigitAt5(const std::string& line, char lowest) {
  const int code = charCode(midText(line, 5, 1));
  return code >= lowest && code <= '9';
}

int digitAt5(const std::string& line) {
  return roundToInt(parseNumber(midText(line, 5, 1)));
}

void readHeader(StepContext& ctx) {
  enterStep(ctx.trap, kStartHeaderCount);
  Single lineNumber = toSingle(1);
  for (;;) {
    enterStep(ctx.trap, kSetMissingCaretHandler);
    setHandler(ctx.trap, kMissingInitialCaretHandler);
    enterStep(ctx.trap, kReadHeaderLine);
    const std::string line = readLine(ctx.files, kDataFile);
    enterStep(ctx.trap, kRestoreHandlerAfterRead);
    setHandler(ctx.trap, kGeneralHandler);
    enterStep(ctx.trap, kTestHeaderEnd);
    if (isCaretLine(line)) {
      ctx.state.HeaderEnd = lineNumber;
      return;
    }
    applyDirective(ctx, line);
    enterStep(ctx.trap, kNextHeaderLine);
    lineNumber = lineNumber + toSingle(1);
    enterStep(ctx.trap, kLoopHeader);
  }
}

}  // namespace ridizudi
