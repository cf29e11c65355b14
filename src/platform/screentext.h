// The final screen as text, for when standard output is not a terminal.
#pragma once

#include <string>

#include "console/screen.h"

namespace ridizudi {

// Rows 1 to 25 in order, each row's cells as their glyphs of `page` in UTF-8 and followed by
// "\n"; trailing blanks (code 32) of a row and trailing empty rows are left out.
std::string screenText(const Cells& cells, CodePage page = CodePage::k437);
// In the screen's own code page.
std::string screenText(const TextScreen& screen);

}  // namespace ridizudi
