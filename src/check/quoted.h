// A line of the data file as a remark shows it.
#pragma once

#include <string>

#include "text/codepage.h"

namespace ridizudi::check {

// In double quotes, each byte as the program shows it, in UTF-8 (its glyph in `page`), control
// bytes written out (\n, \r, \x1B), a long text cut short with "...".
std::string quoted(const std::string& text, CodePage page);

// A file name as a shell reads it: as it is when it holds only characters that a shell takes as
// they are, else in single quotes.
std::string shellWord(const std::string& name);

}  // namespace ridizudi::check
