// The one line on which every reported failure appears.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/context.h"

namespace ridizudi {

constexpr int kErrorRow = 24;

// The context texts the error line ends with.
constexpr std::string_view kDataFileMissingText = "Data file 'RIDIZUDI.TXT' not present.";
constexpr std::string_view kMissingCaretText = "Missing initial ^.";
constexpr std::string_view kNoClosingCaretText = "No closing ^.";

// The six items of the error line, as printed: "ERROR #", the code as printNumber prints it,
// ": ", the location the same way, " occurred!  " and the context text.
using ErrorLineItems = std::array<std::string, 6>;
ErrorLineItems errorLineItems(int code, Single location, std::string_view context);

// The error line as it reads on the screen, with no blanks after its last character.
std::string errorLineText(int code, Single location, std::string_view context);

// At row 24, column 1: the items for the trap's last code and location and the context text, as
// six print items and no line end.
void showErrorLine(StepContext& ctx);

}  // namespace ridizudi
