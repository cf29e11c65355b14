// A line of the data file as a remark shows it.
#pragma once

#include <string>

#include "text/codepage.h"

namespace ridizudi::check {

// In double quotes, each byte as the program shows it, in UTF-8 (its glyph in `page`, the pictures
// of codes below 32 included), the bytes the screen does not show as a glyph written out (\n, \r,
// \x09, \x00), a long text cut short with "...".
std::string quoted(const std::string& text, CodePage page);

// In double quotes, what a character of UTF-8 text became, each code as its glyph in `page`: no
// character becomes a code the program acts on, so a picture it stands for (the smiling face of
// code 1 for an emoji) shows as the screen shows it.
std::string quotedCodes(const std::string& codes, CodePage page);

// A file name as a shell reads it: as it is when it holds only characters that a shell takes as
// they are, else in single quotes.
std::string shellWord(const std::string& name);

}  // namespace ridizudi::check
