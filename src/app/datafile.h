// The data file's format: caret lines, the header block and its directives, inline directive
// lines. It needs the file layer, the trap and the run state, and no screen, so that the checker
// (ridizudi-check) reads a user's file with exactly the rules the program uses.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/runstate.h"
#include "console/errortrap.h"
#include "files/seqfile.h"

namespace ridizudi {

constexpr int kDataFile = 1;
constexpr std::string_view kDataFileName = "RIDIZUDI.TXT";

// The largest line number the pointer can name: the largest whole number formatNumber writes with
// all its digits, so a saved pointer loses none.
constexpr double kLargestPointer = 9'999'999;

// The whole text of a caret line: it ends the header block and closes each muse.
inline constexpr std::string_view kCaretLine = "^";
bool isCaretLine(const std::string& line);
// "^BEEP", "^Beep" or "^beep", exactly.
bool isBeepDirective(const std::string& line);
// The three spellings of each keyword: all lower case, all upper case, capital first.
bool isTopKeyword(const std::string& keyword);     // "Thd", "THD", "thd"
bool isBottomKeyword(const std::string& keyword);  // "Bhd", "BHD", "bhd"
bool isCountKeyword(const std::string& keyword);   // "Cnt", "CNT", "cnt"
// Whether character 5 of a directive is a digit from `lowest` ("0" or "1") to "9"; raises 5 when
// the line has no fifth character.
bool hasDigitAt5(const std::string& line, char lowest);
// The value of that digit.
int digitAt5(const std::string& line);
// A muse line of four or more characters starting "^Thd", "^THD", "^thd", "^Bhd", "^BHD" or
// "^bhd"; of up to five characters it calls up a header text.
bool isInlineDirectivePrefix(const std::string& line);

// What the header reader did with one line.
enum class HeaderEffect {
  Comment,     // no directive: ignored
  Beep,        // BeepWanted set
  TopLine,     // TopLines[slot] set
  BottomLine,  // BottomLines[slot] set
  Count,       // ShowCount set to slot
  End,         // the caret line that ends the header
};

struct HeaderLine {
  Single number;  // counted from 1
  const std::string& text;
  HeaderEffect effect;
  int slot;  // the digit of a top, bottom or count directive; 0 otherwise
};

// What the header reader works on: file 1 open at its start, the trap, the run state with its
// defaults, and the line feed that starts every top and bottom line.
struct HeaderReader {
  FileTable& files;
  ErrorTrap& trap;
  RunState& state;
  const std::string& lineFeed;
  // Told of each line as it is read, and of what the reader did with it once that is done (a
  // directive that fails is not told). Either may be empty.
  std::function<void(Single number, const std::string& text)> onRead;
  std::function<void(const HeaderLine&)> onLine;
};

// Reads file 1 from its first line up to and including the first caret line, whose number
// becomes HeaderEnd; the directives on the way set the top and bottom lines, the count and the
// beep. Leaves the general handler active.
void readHeader(const HeaderReader& reader);

}  // namespace ridizudi
