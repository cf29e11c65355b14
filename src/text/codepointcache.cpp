#include "text/codepointcache.h"

#include <algorithm>
#include <string>

#include "text/unicodeclass.h"

namespace ridizudi {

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
