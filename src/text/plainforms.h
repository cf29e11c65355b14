// What a character of UTF-8 text becomes in a code page: the code whose glyph it is, a plain
// form, the letter without its marks, or '?'; or nothing, for a character that shows as nothing.
// A plain form is what "plain" means here and in the forms: the ASCII stand-in for a character
// that the code page lacks (' for a curly quote), or the code of the picture an emoji stands for.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepage.h"
#include "text/rulebytes.h"

namespace ridizudi {

// What became of one user-perceived character (a grapheme cluster) of UTF-8 text.
enum class GlyphFate {
  Exact,     // the code whose glyph it is
  Plain,     // its plain form, such as ' for a curly quote or ... for an ellipsis
  Unmarked,  // the letter it decomposes to, without the marks the code page lacks
  Unknown,   // one '?': the code page has nothing like it
};

// Codes that the line reader or the screen acts on (NUL, bell, tab, line feed, form feed, CR,
// the end mark, the cursor moves): no character of a UTF-8 file becomes one of them, so that a
// bullet never rings the bell and an arrow never ends the file.
constexpr std::array<int, 9> kActedOnCodes = {kNul, 7, 9, kLF, 12, kCR, kEndMark, 28, 29};

// The most code points the canonical decomposition of one code point holds.
constexpr std::size_t kLongestDecomposition = 4;

struct CharacterCodes {
  std::string codes;
  GlyphFate fate = GlyphFate::Exact;
};

// One character, of code points `points` and bytes `utf8`, in `page`: its code, else its plain
// form, else the code of the letter it decomposes to, else '?'. No character becomes a code that
// the reader or the screen acts on. A character that shows as nothing (a zero-width space, a soft
// hyphen, a byte-order mark, a mark of writing direction, a joiner that joins nothing) becomes no
// code, and joiners and variation selectors at the end of a character are dropped from it.
CharacterCodes codesOf(const std::vector<char32_t>& points, std::string_view utf8, CodePage page);

// The plain form of one code point, if it has one; codesOf takes it where the code page lacks
// the character.
std::optional<std::string_view> plainFormOf(char32_t character);

// The characters whose plain form is of more than one character, such as the ellipsis.
std::vector<char32_t> charactersWithLongPlainForms();

// The code points that may become more than one character, alone or with marks after them: those
// of two bytes in UTF-8 (U+0080 to U+07FF, such as the ligature oe) and those from U+2000 to
// U+2FFF (an ellipsis, an arrow). Every other character becomes one at most.
struct CodePointRange {
  char32_t from;
  char32_t to;
};
constexpr std::array<CodePointRange, 2> kLongFormRanges = {{{0x0080, 0x07FF}, {0x2000, 0x2FFF}}};

// How many characters `cp` becomes at most, alone or as the first of several, on any code page:
// the longest plain form of it, of its composition or of its letter, and at least one.
std::size_t longestFormOf(char32_t cp);

}  // namespace ridizudi
