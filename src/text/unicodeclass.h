// The classes of characters the forms and the page choice ask about, by the Unicode library's
// general category and grapheme break class.
#pragma once

#include <utf8proc.h>

namespace ridizudi {

// U+FEFF: at the start of a file the byte-order mark; anywhere else dropped as the mark is.
constexpr char32_t kByteOrderMark = 0xFEFF;

// A letter: category L (Lu, Ll, Lt, Lm, Lo), which the library numbers one after another.
inline bool isLetterCategory(utf8proc_category_t category) {
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}
inline bool isLetter(char32_t cp) {
  return isLetterCategory(utf8proc_category(static_cast<utf8proc_int32_t>(cp)));
}

// A mark: category M (Mn, Mc, Me).
inline bool isMarkCategory(utf8proc_category_t category) {
  return category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME;
}

// A code point of these classes is a character on its own beside ASCII and beside any other of
// them: the segmentation joins it to nothing without a mark, a joiner or a second regional
// indicator, which are of other classes.
inline bool standsAlone(char32_t cp) {
  const auto boundClass = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->boundclass;
  return boundClass == UTF8PROC_BOUNDCLASS_OTHER ||
         boundClass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

}  // namespace ridizudi
