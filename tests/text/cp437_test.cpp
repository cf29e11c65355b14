#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridizudi {
namespace {

// The code page written out as its glyphs, sixteen codes a line, kept apart from the table in
// the code so that a slip in either one shows.
const char* const kGlyphLines[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",       // 0-15: 0 is a blank
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",       // 16-31
    " !\"#$%&'()*+,-./",      // 32-47
    "0123456789:;<=>?",       // 48-63
    "@ABCDEFGHIJKLMNO",       // 64-79
    "PQRSTUVWXYZ[\\]^_",      // 80-95
    "`abcdefghijklmno",       // 96-111
    "pqrstuvwxyz{|}~⌂",       // 112-127
    "ÇüéâäàåçêëèïîìÄÅ",       // 128-143
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",       // 144-159
    "áíóúñÑªº¿⌐¬½¼¡«»",       // 160-175
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",       // 176-191
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",       // 192-207
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",       // 208-223
    "αßΓπΣσµτΦΘΩδ∞φε∩",       // 224-239
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",  // 240-255: 255 is a no-break space
};

// Splits UTF-8 text into the byte sequences of its characters.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

TEST(Cp437, EveryCodeShowsItsGlyphInUtf8) {
  for (int line = 0; line < 16; ++line) {
    const std::vector<std::string> glyphs = characters(kGlyphLines[line]);
    ASSERT_EQ(glyphs.size(), 16u) << "line " << line;
    for (int i = 0; i < 16; ++i) {
      const int code = line * 16 + i;
      EXPECT_EQ(cp437Utf8(static_cast<std::uint8_t>(code)), glyphs[i]) << "code " << code;
    }
  }
}

TEST(Cp437, TableAgreesWithTheUtf8Form) {
  for (int code = 0; code < 256; ++code) {
    std::string encoded;
    appendUtf8(encoded, cp437Glyph(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(encoded, cp437Utf8(static_cast<std::uint8_t>(code))) << "code " << code;
  }
  EXPECT_EQ(cp437Glyph(0), U' ');
  EXPECT_EQ(cp437Glyph(27), U'\u2190');
  EXPECT_EQ(cp437Glyph(127), U'\u2302');
  EXPECT_EQ(cp437Glyph(255), U'\u00A0');
}

// No code may reach the terminal as a control: no C0 byte, no DEL, no C1 character.
TEST(Cp437, NoGlyphIsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = cp437Glyph(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph, U' ') << "code " << code;
    EXPECT_NE(glyph, U'\x7F') << "code " << code;
    EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << "code " << code;
    for (char byte : cp437Utf8(static_cast<std::uint8_t>(code))) {
      EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << "code " << code;
      EXPECT_NE(byte, '\x7F') << "code " << code;
    }
  }
}

TEST(Cp437, Utf8EncodingAtEachLengthBoundary) {
  const struct {
    char32_t codePoint;
    std::string bytes;
  } cases[] = {
      {U'\x41', "\x41"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out = "x";  // appends, keeping what was there
    appendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

}  // namespace
}  // namespace ridizudi
