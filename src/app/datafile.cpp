#include "app/datafile.h"

#include <array>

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

// The defaults are the answer for a line that is no directive, so a plain "return {}" means
// ignored.
struct Applied {
  HeaderEffect effect = HeaderEffect::Comment;
  int slot = 0;
};

// Sets TopLines[n] or BottomLines[n] from a directive whose keyword is known.
Applied storeHeaderText(const HeaderReader& reader, const std::string& line, Location testDigit,
                        Location takeDigit, Location store,
                        std::array<std::string, kHeaderTexts>& texts, HeaderEffect effect) {
  enterStep(reader.trap, testDigit);
  if (!hasDigitAt5(line, '0')) return {};
  enterStep(reader.trap, takeDigit);
  const int n = digitAt5(line);
  // For "^Thd2 Hello" the length is 11, so the last 11 - 6 = 5 characters, "Hello", go to slot 2;
  // a later line with the same digit replaces them.
  enterStep(reader.trap, store);
  // A 5-character line asks for its last -1 characters: error 5, as it always has.
  texts[n] = joinText(reader.lineFeed, rightText(line, textLength(line) - kTextPrefixLength));
  return {effect, n};
}

Applied applyDirective(const HeaderReader& reader, const std::string& line) {
  ErrorTrap& trap = reader.trap;
  RunState& state = reader.state;
  enterStep(trap, kTestDirectiveCaret);
  if (!sameText(leftText(line, 1), "^")) return {};
  enterStep(trap, kTestBeepDirective);
  // Tested ahead of the length, because "^BEEP" has five characters too and would go on to the
  // keyword test as "BEE".
  if (isBeepDirective(line)) {
    state.BeepWanted = true;
    return {HeaderEffect::Beep, 0};
  }
  enterStep(trap, kTestDirectiveLength);
  const int length = textLength(line);
  // Five characters pass, or seven and more with a blank at position 6; "^Thd12 x" fails because
  // position 6 holds "2".
  if (length != kShortDirectiveLength &&
      (length < kShortestTextDirective || !sameText(midText(line, 6, 1), " "))) {
    return {};
  }
  enterStep(trap, kTakeKeyword);
  const std::string keyword = midText(line, 2, 3);
  enterStep(trap, kTestKeyword);
  if (isTopKeyword(keyword)) {
    return storeHeaderText(reader, line, kTestTopDigit, kTakeTopDigit, kStoreTopLine,
                           state.TopLines, HeaderEffect::TopLine);
  }
  if (isBottomKeyword(keyword)) {
    return storeHeaderText(reader, line, kTestBottomDigit, kTakeBottomDigit, kStoreBottomLine,
                           state.BottomLines, HeaderEffect::BottomLine);
  }
  if (isCountKeyword(keyword)) {
    enterStep(trap, kTestCountDigit);
    // The lowest digit is 1 here, so "^Cnt0" leaves ShowCount as it was.
    if (!hasDigitAt5(line, '1')) return {};
    enterStep(trap, kStoreCount);
    const int n = digitAt5(line);
    state.ShowCount = toSingle(n);
    return {HeaderEffect::Count, n};
  }
  return {};
}

// HeaderLine refers to the caller's line, which lives for one round of the loop, so a listener
// must copy any text it keeps.
void tell(const HeaderReader& reader, Single number, const std::string& line, Applied applied) {
  if (reader.onLine) reader.onLine(HeaderLine{number, line, applied.effect, applied.slot});
}

}  // namespace

bool isCaretLine(const std::string& line) {
  return std::string_view(line) == kCaretLine;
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

// Call this only after hasDigitAt5 has said yes: the result indexes the header texts with no
// further test.
int digitAt5(const std::string& line) {
  return roundToInt(parseNumber(midText(line, 5, 1)));
}

bool isInlineDirectivePrefix(const std::string& line) {
  // Most muse lines are told apart here, before any text is made of them.
  if (textLength(line) < 4 || line[0] != '^') return false;
  const std::string keyword = midText(line, 2, 3);
  return isTopKeyword(keyword) || isBottomKeyword(keyword);
}

void readHeader(const HeaderReader& reader) {
  ErrorTrap& trap = reader.trap;
  enterStep(trap, kStartHeaderCount);
  Single lineNumber = toSingle(1);
  for (;;) {
    enterStep(trap, kSetMissingCaretHandler);
    // Only the read runs under this handler, so a file that ends before a caret line gets the
    // missing-caret text, while a failing directive goes to the general handler.
    setHandler(trap, kMissingInitialCaretHandler);
    enterStep(trap, kReadHeaderLine);
    const std::string line = readLine(reader.files, kDataFile);
    if (reader.onRead) reader.onRead(lineNumber, line);
    enterStep(trap, kRestoreHandlerAfterRead);
    setHandler(trap, kGeneralHandler);
    enterStep(trap, kTestHeaderEnd);
    if (isCaretLine(line)) {
      // The caret line is counted too: after two directive lines HeaderEnd is 3.
      reader.state.HeaderEnd = lineNumber;
      tell(reader, lineNumber, line, {HeaderEffect::End, 0});
      return;
    }
    tell(reader, lineNumber, line, applyDirective(reader, line));
    enterStep(trap, kNextHeaderLine);
    lineNumber = lineNumber + toSingle(1);
    enterStep(trap, kLoopHeader);
  }
}

}  // namespace ridizudi
