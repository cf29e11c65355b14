#include "text/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ridizudi {
namespace {

// Code page 437 written out as its glyphs, sixteen codes a line, kept apart from the table in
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

TEST(CodePages, EveryCodeShowsItsGlyphInUtf8) {
  for (int line = 0; line < 16; ++line) {
    const std::vector<std::string> glyphs = characters(kGlyphLines[line]);
    ASSERT_EQ(glyphs.size(), 16u) << "line " << line;
    for (int i = 0; i < 16; ++i) {
      const int code = line * 16 + i;
      EXPECT_EQ(glyphUtf8(CodePage::k437, static_cast<std::uint8_t>(code)), glyphs[i])
          << "code " << code;
    }
  }
}

TEST(CodePages, TableAgreesWithTheUtf8Form) {
  for (int code = 0; code < 256; ++code) {
    std::string encoded;
    appendUtf8(encoded, glyphOf(CodePage::k437, static_cast<std::uint8_t>(code)));
    EXPECT_EQ(encoded, glyphUtf8(CodePage::k437, static_cast<std::uint8_t>(code)))
        << "code " << code;
  }
  EXPECT_EQ(glyphOf(CodePage::k437, 0), U' ');
  EXPECT_EQ(glyphOf(CodePage::k437, 27), U'\u2190');
  EXPECT_EQ(glyphOf(CodePage::k437, 127), U'\u2302');
  EXPECT_EQ(glyphOf(CodePage::k437, 255), U'\u00A0');
}

// No code may reach the terminal as a control: no C0 byte, no DEL, no C1 character.
TEST(CodePages, NoGlyphIsAControlCharacter) {
  for (CodePage page : kCodePages) {
    for (int code = 0; code < 256; ++code) {
      const char32_t glyph = glyphOf(page, static_cast<std::uint8_t>(code));
      const std::string where = std::to_string(pageNumber(page)) + " code " + std::to_string(code);
      EXPECT_GE(glyph, U' ') << where;
      EXPECT_NE(glyph, U'\x7F') << where;
      EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << where;
      for (char byte : glyphUtf8(page, static_cast<std::uint8_t>(code))) {
        EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << where;
        EXPECT_NE(byte, '\x7F') << where;
      }
    }
  }
}

// The name glibc's iconv knows each page by.
const char* iconvName(CodePage page) {
  switch (page) {
    case CodePage::k437:
      return "IBM437";
    case CodePage::k850:
      return "IBM850";
    case CodePage::k852:
      return "IBM852";
    case CodePage::k857:
      return "IBM857";
    case CodePage::k866:
      return "IBM866";
    case CodePage::k737:
      return "CP737";
    case CodePage::k775:
      return "CP775";
  }
  return "";
}

// What iconv makes of one byte of `page`: its code point, or none for a byte the page leaves
// undefined.
std::optional<char32_t> iconvGlyph(iconv_t convert, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* from = in;
  auto* to = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &from, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
    EXPECT_EQ(errno, EILSEQ) << "byte " << static_cast<int>(byte);
    return std::nullopt;
  }
  EXPECT_EQ(outLeft, 0u) << "byte " << static_cast<int>(byte);
  return static_cast<char32_t>(out[0]) << 24 | static_cast<char32_t>(out[1]) << 16 |
         static_cast<char32_t>(out[2]) << 8 | static_cast<char32_t>(out[3]);
}

// Codes 128-255 of every page are glibc's, byte for byte; a byte glibc leaves undefined shows
// the glyph 437 gives it, and only 857 has such bytes.
TEST(CodePages, CodesFrom128AreGlibcIconvs) {
  for (CodePage page : kCodePages) {
    const iconv_t convert = iconv_open("UTF-32BE", iconvName(page));
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << iconvName(page);
    std::set<int> undefined;
    for (int code = 0x80; code <= 0xFF; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      const std::optional<char32_t> glyph = iconvGlyph(convert, byte);
      if (!glyph) undefined.insert(code);
      EXPECT_EQ(glyphOf(page, byte), glyph.value_or(glyphOf(CodePage::k437, byte)))
          << iconvName(page) << " byte " << std::hex << code;
    }
    iconv_close(convert);
    const std::set<int> expected =
        page == CodePage::k857 ? std::set<int>{0xD5, 0xE7, 0xF2} : std::set<int>{};
    EXPECT_EQ(undefined, expected) << iconvName(page);
  }
}

// Codes 0-127 are the same in every page: the pictures of 437, ASCII and the house.
TEST(CodePages, CodesBelow128AreThoseOf437InEveryPage) {
  for (CodePage page : kCodePages) {
    for (int code = 0; code < 0x80; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      EXPECT_EQ(glyphOf(page, byte), glyphOf(CodePage::k437, byte))
          << pageNumber(page) << " code " << code;
    }
  }
}

TEST(CodePages, APageIsNamedByItsNumberAlone) {
  for (CodePage page : kCodePages) {
    EXPECT_EQ(pageNumbered(std::to_string(pageNumber(page))), page) << pageNumber(page);
  }
  EXPECT_EQ(pageNumber(CodePage::k866), 866);
  for (const char* text : {"", "1252", "43", "4370", "-437", "+437", " 437", "437 ", "437x",
                           "0x1b5", "862", "99999999999999999999"}) {
    EXPECT_EQ(pageNumbered(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(CodePages, Utf8EncodingAtEachLengthBoundary) {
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
