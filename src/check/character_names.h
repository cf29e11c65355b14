// Characters told by their code points and names: the ones a terminal shows nothing of, and the
// ones the program cannot show, which quoting would not let the reader see.
#pragma once

#include <string>
#include <string_view>

namespace ridizudi::check {

// "U+200B ZERO WIDTH SPACE": the code point and its Unicode name; the code point alone where no
// name is known (no Unicode data at build time, or a character without a name of its own).
std::string namedCodePoint(char32_t cp);

// The characters of UTF-8 text, each told as namedCodePoint does, joined by " + "; after four, how
// many more. Bytes outside well-formed UTF-8 are told as "byte E9".
std::string namedCharacters(std::string_view utf8);

// The first code point of UTF-8 text; 0 for empty text or a byte outside well-formed UTF-8.
char32_t firstCodePoint(std::string_view utf8);

// A character that shows nothing of its own, or only a blank: a space other than the ASCII blank,
// a zero-width character, a joiner, a mark of direction, a variation selector, a soft hyphen.
// Around a caret, they make a line that looks like a caret line.
bool isInvisible(char32_t cp);

}  // namespace ridizudi::check
