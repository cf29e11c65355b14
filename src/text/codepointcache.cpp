#include "text/codepointcache.h"

#include <utf8proc.h>

#include <algorithm>
#include <string>

namespace ridizudi {

namespace {
// A code point of these classes is a character on its own beside ASCII and beside any other of
// them: the segmentation joins it to nothing without a mark, a joiner or a second regional
// indicator, which are of other classes.
bool standsAlone(char32_t cp) {
  const auto boundClass = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->boundclass;
  return boundClass == UTF8PROC_BOUNDCLASS_OTHER ||
         boundClass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}
}  // namespace

CodePointCodes codePointCodes(char32_t cp, CodePage page) {
  std::string utf8;
  appendUtf8(utf8, cp);
  const CharacterCodes became = codesOf({cp}, utf8, page);
  CodePointCodes known;
  known.cp = cp;
  known.fate = became.fate;
  known.standsAlone = standsAlone(cp);
  known.length = static_cast<std::uint8_t>(std::min(became.codes.size(), known.codes.size()));
  std::copy_n(became.codes.begin(), known.length, known.codes.begin());
  return known;
}

}  // namespace ridizudi
