#include "text/plainforms.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "text/codepage.h"
#include "text/rulebytes.h"
#include "text/unicodeclass.h"

namespace ridizudi {

namespace {

constexpr char kUnknown = '?';

struct GlyphCode {
  char32_t glyph;
  char code;
};

// Every code of a page but the acted-on ones, by its glyph, for a search by glyph. Where a page
// shows one glyph at two codes (a picture and a code from 128 up), the code from 128 up comes
// first: that is where the page's own text keeps the character.
std::vector<GlyphCode> codesByGlyphOf(CodePage page) {
  std::vector<GlyphCode> codes;
  for (int code = 1; code < 256; ++code) {
    if (std::find(kActedOnCodes.begin(), kActedOnCodes.end(), code) != kActedOnCodes.end()) {
      continue;
    }
    codes.push_back({glyphOf(page, static_cast<std::uint8_t>(code)), static_cast<char>(code)});
  }
  std::sort(codes.begin(), codes.end(), [](const GlyphCode& a, const GlyphCode& b) {
    if (a.glyph != b.glyph) return a.glyph < b.glyph;
    return static_cast<unsigned char>(a.code) > static_cast<unsigned char>(b.code);
  });
  return codes;
}

const std::vector<GlyphCode>& codesByGlyph(CodePage page) {
  static const auto tables = [] {
    std::array<std::vector<GlyphCode>, kCodePages.size()> all;
    for (CodePage each : kCodePages) all[static_cast<std::size_t>(each)] = codesByGlyphOf(each);
    return all;
  }();
  return tables[static_cast<std::size_t>(page)];
}

std::optional<char> codeOf(char32_t glyph, CodePage page) {
  const auto& codes = codesByGlyph(page);
  auto it = std::lower_bound(codes.begin(), codes.end(), glyph,
                             [](const GlyphCode& entry, char32_t g) { return entry.glyph < g; });
  if (it == codes.end() || it->glyph != glyph) return std::nullopt;
  return it->code;
}

struct PlainForm {
  char32_t character;
  std::string_view form;
};

// Plain forms of the characters a writer's editor or keyboard puts in for ASCII ones, and of the
// signs of Latin-1 that code page 437 has and other pages lack, each where an ASCII stand-in is
// honest; none longer than the character's own UTF-8 bytes, so that a line never grows by its
// transformation. The spaces of Unicode and its line and paragraph separators are blanks. Sorted.
constexpr PlainForm kPlainForms[] = {
    {0x00A0, " "},    // no-break space
    {0x00A1, "!"},    // inverted exclamation mark
    {0x00A2, "c"},    // cent sign
    {0x00AB, "\""},   // left-pointing double angle quotation mark
    {0x00B0, "o"},    // degree sign
    {0x00B1, "+-"},   // plus-minus sign
    {0x00B2, "^2"},   // superscript two
    {0x00B7, "."},    // middle dot
    {0x00BB, "\""},   // right-pointing double angle quotation mark
    {0x00BF, "?"},    // inverted question mark
    {0x00D7, "x"},    // multiplication sign
    {0x00F7, "/"},    // division sign
    {0x0152, "OE"},   // Latin capital ligature oe
    {0x0153, "oe"},   // Latin small ligature oe
    {0x2000, " "},    // en quad
    {0x2001, " "},    // em quad
    {0x2002, " "},    // en space
    {0x2003, " "},    // em space
    {0x2004, " "},    // three-per-em space
    {0x2005, " "},    // four-per-em space
    {0x2006, " "},    // six-per-em space
    {0x2007, " "},    // figure space
    {0x2008, " "},    // punctuation space
    {0x2009, " "},    // thin space
    {0x200A, " "},    // hair space
    {0x2010, "-"},    // hyphen
    {0x2011, "-"},    // non-breaking hyphen
    {0x2012, "-"},    // figure dash
    {0x2013, "-"},    // en dash
    {0x2014, "-"},    // em dash
    {0x2015, "-"},    // horizontal bar
    {0x2018, "'"},    // left single quotation mark
    {0x2019, "'"},    // right single quotation mark
    {0x201A, "'"},    // single low-9 quotation mark
    {0x201B, "'"},    // single high-reversed-9 quotation mark
    {0x201C, "\""},   // left double quotation mark
    {0x201D, "\""},   // right double quotation mark
    {0x201E, "\""},   // double low-9 quotation mark
    {0x201F, "\""},   // double high-reversed-9 quotation mark
    {0x2022, "*"},    // bullet (its glyph's code rings the bell)
    {0x2026, "..."},  // horizontal ellipsis
    {0x2028, " "},    // line separator
    {0x2029, " "},    // paragraph separator
    {0x202F, " "},    // narrow no-break space
    {0x2032, "'"},    // prime
    {0x2033, "\""},   // double prime
    {0x2039, "<"},    // single left-pointing angle quotation mark
    {0x203A, ">"},    // single right-pointing angle quotation mark
    {0x205F, " "},    // medium mathematical space
    {0x20AC, "EUR"},  // euro sign
    {0x2122, "TM"},   // trade mark sign
    {0x2192, "->"},   // rightwards arrow (its glyph's code ends the file)
    {0x2194, "<->"},  // left right arrow (its glyph's code moves the cursor)
    {0x2212, "-"},    // minus sign
    {0x25CB, "o"},    // white circle (its glyph's code is the tab)
    {0x3000, " "},    // ideographic space
};

// Emoji that stand for the picture of a code: what a phone's keyboard puts in for a smile, a
// heart or a sun. (The pictures themselves, such as the white smiling face, have their codes.)
// Sorted.
constexpr GlyphCode kPictureStandIns[] = {
    {0x2600, 15},   // black sun with rays
    {0x2764, 3},    // heavy black heart
    {0x1F31E, 15},  // sun with face
    {0x1F3B6, 14},  // multiple musical notes
    {0x1F495, 3},   // two hearts
    {0x1F496, 3},   // sparkling heart
    {0x1F600, 2},   // grinning face
    {0x1F603, 2},   // smiling face with open mouth
    {0x1F60A, 1},   // smiling face with smiling eyes
    {0x1F642, 1},   // slightly smiling face
};

std::optional<char> pictureStandInOf(char32_t character) {
  auto it = std::lower_bound(std::begin(kPictureStandIns), std::end(kPictureStandIns), character,
                             [](const GlyphCode& entry, char32_t c) { return entry.glyph < c; });
  if (it == std::end(kPictureStandIns) || it->glyph != character) return std::nullopt;
  return it->code;
}

// Characters that show as nothing: the byte-order mark, the zero-width space and word joiner,
// the soft hyphen, and the marks and isolates of writing direction. Sorted.
constexpr char32_t kDropped[] = {0x00AD, 0x200B, 0x200E, 0x200F, 0x2060,
                                 0x2066, 0x2067, 0x2068, 0x2069, 0xFEFF};

// The zero-width non-joiner and joiner.
bool isJoiner(char32_t cp) {
  return cp == 0x200C || cp == 0x200D;
}

// The joiners and the variation selectors for text and emoji style join or select nothing at the
// end of a character, and are dropped there.
bool endsWithoutEffect(char32_t cp) {
  return isJoiner(cp) || cp == 0xFE0E || cp == 0xFE0F;
}

std::size_t utf8LengthOf(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// The one code point of a text of exactly one; none for any other text.
std::optional<char32_t> onlyCodePoint(std::string_view utf8) {
  utf8proc_int32_t cp = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  const utf8proc_ssize_t length =
      utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(utf8.size()), &cp);
  if (length <= 0 || static_cast<std::size_t>(length) != utf8.size()) return std::nullopt;
  return static_cast<char32_t>(cp);
}

// The character's canonical composition (NFC), by the Unicode library.
std::string composed(std::string_view utf8) {
  utf8proc_uint8_t* result = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &result,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::string text;
  if (length >= 0)
    text.assign(reinterpret_cast<const char*>(result), static_cast<std::size_t>(length));
  std::free(result);
  return text;
}

// The first code point of the canonical decomposition (NFD) of `cp`: the letter without its marks.
char32_t baseOf(char32_t cp) {
  std::array<utf8proc_int32_t, 32> parts{};
  const utf8proc_ssize_t count = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(cp), parts.data(), static_cast<utf8proc_ssize_t>(parts.size()),
      UTF8PROC_DECOMPOSE, nullptr);
  return count > 0 ? static_cast<char32_t>(parts[0]) : cp;
}

}  // namespace

std::optional<std::string_view> plainFormOf(char32_t character) {
  auto it =
      std::lower_bound(std::begin(kPlainForms), std::end(kPlainForms), character,
                       [](const PlainForm& entry, char32_t c) { return entry.character < c; });
  if (it == std::end(kPlainForms) || it->character != character) return std::nullopt;
  return it->form;
}

CharacterCodes codesOf(const std::vector<char32_t>& points, std::string_view utf8, CodePage page) {
  // What joins or selects nothing at the end is dropped: an emoji with its variation selector is
  // the emoji, a letter before a joiner the letter.
  std::size_t count = points.size();
  while (count > 0 && endsWithoutEffect(points[count - 1])) {
    --count;
    utf8.remove_suffix(utf8LengthOf(points[count]));
  }
  if (count == 0) return {"", GlyphFate::Exact};
  const char32_t first = points[0];
  if (count == 1) {
    if (std::binary_search(std::begin(kDropped), std::end(kDropped), first)) {
      return {"", GlyphFate::Exact};
    }
    if (auto code = codeOf(first, page)) return {std::string(1, *code), GlyphFate::Exact};
  }
  // No code point decomposes to more than kLongestDecomposition, and a composition keeps the
  // decomposition, so a character of more never composes to one: it is not composed at all.
  std::optional<char32_t> single;
  if (count <= kLongestDecomposition) single = onlyCodePoint(composed(utf8));
  if (single) {
    if (auto code = codeOf(*single, page)) return {std::string(1, *code), GlyphFate::Exact};
    if (auto code = pictureStandInOf(*single)) return {std::string(1, *code), GlyphFate::Plain};
    if (auto plain = plainFormOf(*single)) return {std::string(*plain), GlyphFate::Plain};
  }
  // A letter shows without the marks the code page lacks; a sign with a mark or a stroke is
  // another sign, often its opposite (an arrow with a stroke), and shows as none.
  const char32_t base = baseOf(first);
  if (isLetter(base)) {
    if (auto code = codeOf(base, page)) return {std::string(1, *code), GlyphFate::Unmarked};
    if (auto plain = plainFormOf(base)) return {std::string(*plain), GlyphFate::Plain};
  }
  return {std::string(1, kUnknown), GlyphFate::Unknown};
}

std::vector<char32_t> charactersWithLongPlainForms() {
  std::vector<char32_t> characters;
  for (const PlainForm& entry : kPlainForms) {
    if (entry.form.size() > 1) characters.push_back(entry.character);
  }
  return characters;
}

std::size_t longestFormOf(char32_t cp) {
  // Alone it becomes its code or the plain form of its composition; with marks after it, at most
  // one code or the plain form of its letter (no character with a plain form is a composition of
  // others, so marks compose it into none).
  std::size_t longest = 1;
  const auto consider = [&longest](char32_t character) {
    if (auto plain = plainFormOf(character)) longest = std::max(longest, plain->size());
  };
  std::string alone;
  appendUtf8(alone, cp);
  consider(cp);
  if (auto single = onlyCodePoint(composed(alone))) consider(*single);
  const char32_t base = baseOf(cp);
  if (isLetter(base)) consider(base);
  return longest;
}

}  // namespace ridizudi
