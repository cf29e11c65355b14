// The characters of UTF-8 text that show as nothing or as a blank, written out from the rules
// rather than taken from the decoder, so that a test can hold what the decoder makes of every
// character against them.
#pragma once

#include <algorithm>
#include <iterator>

namespace ridizudi::testing {

// Dropped wherever they stand: the soft hyphen, the zero-width space, the marks of writing
// direction, the word joiner, the isolates and the byte-order mark.
inline constexpr char32_t kDroppedCharacters[] = {0x00AD, 0x200B, 0x200E, 0x200F, 0x2060,
                                                  0x2066, 0x2067, 0x2068, 0x2069, 0xFEFF};
// Dropped where they join nothing: the zero-width non-joiner and joiner.
inline constexpr char32_t kJoiners[] = {0x200C, 0x200D};
// One blank each: the separators of lines and paragraphs and the spaces other than the ASCII
// blank and the no-break space (which has a code of its own in every page).
inline constexpr char32_t kBlankCharacters[] = {0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                                0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                                0x2029, 0x202F, 0x205F, 0x3000};

namespace shown {
template <typename List>
bool among(const List& list, char32_t cp) {
  return std::find(std::begin(list), std::end(list), cp) != std::end(list);
}
}  // namespace shown

// A character that alone shows as nothing.
inline bool isShownAsNothing(char32_t cp) {
  return shown::among(kDroppedCharacters, cp) || shown::among(kJoiners, cp);
}

inline bool isShownAsABlank(char32_t cp) {
  return shown::among(kBlankCharacters, cp);
}

}  // namespace ridizudi::testing
