#include "check/character_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "check/character_name_table.h"
#include "text/utf8sequence.h"

namespace ridizudi::check {

namespace {

// The invisible characters, named here so that they are named whatever data the build had.
struct Invisible {
  char32_t cp;
  std::string_view name;
};
constexpr std::array kInvisible = {
    Invisible{0x00A0, "NO-BREAK SPACE"},
    Invisible{0x00AD, "SOFT HYPHEN"},
    Invisible{0x034F, "COMBINING GRAPHEME JOINER"},
    Invisible{0x061C, "ARABIC LETTER MARK"},
    Invisible{0x115F, "HANGUL CHOSEONG FILLER"},
    Invisible{0x1160, "HANGUL JUNGSEONG FILLER"},
    Invisible{0x180E, "MONGOLIAN VOWEL SEPARATOR"},
    Invisible{0x2000, "EN QUAD"},
    Invisible{0x2001, "EM QUAD"},
    Invisible{0x2002, "EN SPACE"},
    Invisible{0x2003, "EM SPACE"},
    Invisible{0x2004, "THREE-PER-EM SPACE"},
    Invisible{0x2005, "FOUR-PER-EM SPACE"},
    Invisible{0x2006, "SIX-PER-EM SPACE"},
    Invisible{0x2007, "FIGURE SPACE"},
    Invisible{0x2008, "PUNCTUATION SPACE"},
    Invisible{0x2009, "THIN SPACE"},
    Invisible{0x200A, "HAIR SPACE"},
    Invisible{0x200B, "ZERO WIDTH SPACE"},
    Invisible{0x200C, "ZERO WIDTH NON-JOINER"},
    Invisible{0x200D, "ZERO WIDTH JOINER"},
    Invisible{0x200E, "LEFT-TO-RIGHT MARK"},
    Invisible{0x200F, "RIGHT-TO-LEFT MARK"},
    Invisible{0x2028, "LINE SEPARATOR"},
    Invisible{0x2029, "PARAGRAPH SEPARATOR"},
    Invisible{0x202A, "LEFT-TO-RIGHT EMBEDDING"},
    Invisible{0x202B, "RIGHT-TO-LEFT EMBEDDING"},
    Invisible{0x202C, "POP DIRECTIONAL FORMATTING"},
    Invisible{0x202D, "LEFT-TO-RIGHT OVERRIDE"},
    Invisible{0x202E, "RIGHT-TO-LEFT OVERRIDE"},
    Invisible{0x202F, "NARROW NO-BREAK SPACE"},
    Invisible{0x205F, "MEDIUM MATHEMATICAL SPACE"},
    Invisible{0x2060, "WORD JOINER"},
    Invisible{0x2061, "FUNCTION APPLICATION"},
    Invisible{0x2062, "INVISIBLE TIMES"},
    Invisible{0x2063, "INVISIBLE SEPARATOR"},
    Invisible{0x2064, "INVISIBLE PLUS"},
    Invisible{0x2066, "LEFT-TO-RIGHT ISOLATE"},
    Invisible{0x2067, "RIGHT-TO-LEFT ISOLATE"},
    Invisible{0x2068, "FIRST STRONG ISOLATE"},
    Invisible{0x2069, "POP DIRECTIONAL ISOLATE"},
    Invisible{0x3000, "IDEOGRAPHIC SPACE"},
    Invisible{0x3164, "HANGUL FILLER"},
    Invisible{0xFEFF, "ZERO WIDTH NO-BREAK SPACE"},
    Invisible{0xFFA0, "HALFWIDTH HANGUL FILLER"},
};
static_assert(std::is_sorted(kInvisible.begin(), kInvisible.end(),
                             [](const Invisible& a, const Invisible& b) { return a.cp < b.cp; }));

// Variation selectors choose a glyph and show none: VARIATION SELECTOR-1 to -256.
int variationSelector(char32_t cp) {
  if (cp >= 0xFE00 && cp <= 0xFE0F) return static_cast<int>(cp - 0xFE00) + 1;
  if (cp >= 0xE0100 && cp <= 0xE01EF) return static_cast<int>(cp - 0xE0100) + 17;
  return 0;
}

bool isTag(char32_t cp) {
  return cp == 0xE0001 || (cp >= 0xE0020 && cp <= 0xE007F);
}

std::string hex(char32_t cp) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const auto digit = (cp >> static_cast<unsigned>(shift)) & 0xFU;
    if (digit != 0 || !digits.empty() || shift < 16) digits += kHex[digit];
  }
  return digits;
}

// The name the build's Unicode data gives, or empty.
std::string nameFromTable(char32_t cp) {
  for (std::size_t r = 1; r <= names::kRangeCount; ++r) {
    if (cp >= names::kRanges[r].first && cp <= names::kRanges[r].last)
      return names::kRanges[r].prefix + hex(cp);
  }
  const char32_t* const first = names::kPoints + 1;
  const char32_t* const last = first + names::kCount;
  const char32_t* const found = std::lower_bound(first, last, cp);
  if (found == last || *found != cp) return {};
  const auto index = static_cast<std::size_t>(found - first);
  const char* p = names::kText + names::kBlockStarts[1 + index / names::kNamesABlock];
  std::string name;
  for (std::size_t k = index - index % names::kNamesABlock; k <= index; ++k) {
    name.resize(static_cast<unsigned char>(*p++));
    for (; *p != '\n'; ++p) name += *p;
    ++p;
  }
  return name;
}

}  // namespace

bool isInvisible(char32_t cp) {
  return variationSelector(cp) != 0 || isTag(cp) ||
         std::binary_search(kInvisible.begin(), kInvisible.end(), Invisible{cp, {}},
                            [](const Invisible& a, const Invisible& b) { return a.cp < b.cp; });
}

std::string namedCodePoint(char32_t cp) {
  std::string text = "U+" + hex(cp);
  const auto* invisible = std::find_if(kInvisible.begin(), kInvisible.end(),
                                       [cp](const Invisible& i) { return i.cp == cp; });
  std::string name;
  if (invisible != kInvisible.end()) {
    name = invisible->name;
  } else if (const int selector = variationSelector(cp); selector != 0) {
    name = "VARIATION SELECTOR-" + std::to_string(selector);
  } else {
    name = nameFromTable(cp);
  }
  return name.empty() ? text : text + " " + name;
}

char32_t firstCodePoint(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const SequenceStart start = sequenceStart(bytes[0]);
  if (start.length == 0 || start.length > utf8.size() || !isWholeSequence(bytes, start)) return 0;
  return codePointOf(bytes, start.length);
}

std::string namedCharacters(std::string_view utf8) {
  constexpr int kNamed = 4;  // a letter with marks, an emoji with its joiners: the first few
  std::string text;
  int count = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t at = 0; at < utf8.size();) {
    const SequenceStart start = sequenceStart(bytes[at]);
    std::string one;
    std::size_t length = 1;
    if (start.length >= 1 && start.length <= utf8.size() - at &&
        isWholeSequence(bytes + at, start)) {
      length = start.length;
      one = namedCodePoint(codePointOf(bytes + at, length));
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      one = std::string("byte ") + kHex[bytes[at] >> 4] + kHex[bytes[at] & 0xF];
    }
    if (count < kNamed) text += (count == 0 ? "" : " + ") + one;
    ++count;
    at += length;
  }
  if (count > kNamed) text += " and " + std::to_string(count - kNamed) + " more";
  return text;
}

}  // namespace ridizudi::check
