// The DOS code pages a run may show its screen in: the glyph each character code shows in each,
// and its UTF-8 form. The one home of the glyph tables, kept with the primitives so that reading
// text uses them as the renderer does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ridizudi {

// The pages, in the order a choice between them prefers them.
enum class CodePage : std::uint8_t { k437, k850, k852, k857, k866, k737, k775 };
constexpr std::array<CodePage, 7> kCodePages = {CodePage::k437, CodePage::k850, CodePage::k852,
                                                CodePage::k857, CodePage::k866, CodePage::k737,
                                                CodePage::k775};

// The page's number, as DOS and the option name it: 437 for CodePage::k437.
int pageNumber(CodePage page);
// The page of that number, spelt in decimal digits; none for any other text.
std::optional<CodePage> pageNumbered(std::string_view number);

// The Unicode code point shown for each code 0-255. In every page codes 1-31 and 127 are the
// pictures of 437, 0 a blank and 255 a no-break space, so no code ever reaches the terminal as a
// control byte; a code the page leaves undefined shows the glyph it has in 437.
using GlyphTable = std::array<char32_t, 256>;
const GlyphTable& glyphsOf(CodePage page);

inline char32_t glyphOf(CodePage page, std::uint8_t code) {
  return glyphsOf(page)[code];
}

// Appends the UTF-8 bytes of a code point (any value up to U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 bytes of the glyph of one character code.
std::string glyphUtf8(CodePage page, std::uint8_t code);

}  // namespace ridizudi
