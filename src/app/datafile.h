// The data file's format: caret lines, the header block and its directives.
#pragma once

#include <string>

#include "app/context.h"

namespace ridizudi {

// A line whose whole text is "^": it ends the header block and closes each muse.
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

// Reads file 1 from its first line up to and including the first caret line, whose number
// becomes HeaderEnd; the directives on the way set the top and bottom lines, the count and the
// beep. Leaves the general handler active.
void readHeader(StepContext& ctx);

}  // namespace ridizudi
