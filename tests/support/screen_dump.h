// Screens as text for golden tests.
#pragma once

#include <string>

#include "console/screen.h"

namespace ridizudi::testing {

// Rows 1 to 25, each followed by "\n", trailing blanks and trailing empty rows left out;
// printable ASCII as itself, code 0 as a blank, every other code as '?'.
std::string screenText(const TextScreen& screen);
// One row as its 80 characters, untrimmed, by the same rule.
std::string rowText(const TextScreen& screen, int row);
// One row's attributes, a character a cell: '.' for 7, '#' for 112, '?' for any other.
std::string attributeText(const TextScreen& screen, int row);

}  // namespace ridizudi::testing
