// Characters named as Unicode names them: every name of the build's Unicode data comes back from
// the checker's packed table, and characters without a name of their own get their code point.
#include "check/character_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ridizudi::check {
namespace {

#ifdef RIDIZUDI_CHARACTER_NAMES
// Every line of UnicodeData.txt with a name of its own: its name comes back, whatever block of
// the table it stands in, and its neighbours' names.
TEST(CharacterNames, EveryNameOfTheDataComesBack) {
  std::ifstream in(RIDIZUDI_UNICODE_DATA_FILE);
  ASSERT_TRUE(in) << RIDIZUDI_UNICODE_DATA_FILE;
  int named = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t semicolon = line.find(';');
    const std::string hex = line.substr(0, semicolon);
    const std::string name =
        line.substr(semicolon + 1, line.find(';', semicolon + 1) - semicolon - 1);
    if (name.starts_with("<")) continue;
    const auto cp = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
    ASSERT_EQ(namedCodePoint(cp), "U+" + hex + " " + name);
    ++named;
  }
  EXPECT_GT(named, 30'000);
}
#endif

TEST(CharacterNames, CodePointsWithoutANameOfTheirOwn) {
  const struct {
    char32_t cp;
    std::string named;  // with the build's Unicode names
  } cases[] = {
      {0x0009, "U+0009"},      // a control
      {0x0378, "U+0378"},      // not assigned
      {0xE000, "U+E000"},      // private use
      {0xAC00, "U+AC00"},      // a Hangul syllable: its name is made, not stored
      {0x10FFFF, "U+10FFFF"},  // the last code point
      {0x4E00, "U+4E00 CJK UNIFIED IDEOGRAPH-4E00"},
      {0x20000, "U+20000 CJK UNIFIED IDEOGRAPH-20000"},
      {0x17000, "U+17000 TANGUT IDEOGRAPH-17000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
#ifdef RIDIZUDI_CHARACTER_NAMES
    EXPECT_EQ(namedCodePoint(c.cp), c.named);
#else
    EXPECT_EQ(namedCodePoint(c.cp), c.named.substr(0, c.named.find(' ')));
#endif
  }
}

// The invisible characters are named by the checker's own table, with or without the data, and
// as the data names them.
TEST(CharacterNames, InvisibleCharactersAreNamedAlways) {
  const struct {
    char32_t cp;
    std::string named;
  } cases[] = {
      {0x00A0, "U+00A0 NO-BREAK SPACE"},          {0x200B, "U+200B ZERO WIDTH SPACE"},
      {0x2066, "U+2066 LEFT-TO-RIGHT ISOLATE"},   {0xFE0F, "U+FE0F VARIATION SELECTOR-16"},
      {0xE0100, "U+E0100 VARIATION SELECTOR-17"}, {0xE01EF, "U+E01EF VARIATION SELECTOR-256"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(isInvisible(c.cp)) << c.named;
    EXPECT_EQ(namedCodePoint(c.cp), c.named);
  }
  for (char32_t visible : {char32_t{' '}, char32_t{'a'}, char32_t{0xE9}, char32_t{0x2010},
                           char32_t{0x1F331}, char32_t{0xFE10}}) {
    EXPECT_FALSE(isInvisible(visible)) << static_cast<unsigned>(visible);
  }
}

TEST(CharacterNames, TheCharactersOfAText) {
  EXPECT_EQ(namedCharacters("\xe2\x80\x8b"), "U+200B ZERO WIDTH SPACE");
  EXPECT_EQ(namedCharacters("e\xcc\x81\xcc\x81"),
            namedCodePoint('e') + " + " + namedCodePoint(0x301) + " + " + namedCodePoint(0x301));
  EXPECT_EQ(namedCharacters("\xe9"), "byte E9");
  EXPECT_EQ(namedCharacters("abcdef"), namedCodePoint('a') + " + " + namedCodePoint('b') + " + " +
                                           namedCodePoint('c') + " + " + namedCodePoint('d') +
                                           " and 2 more");
  EXPECT_EQ(firstCodePoint("\xf0\x9f\x8c\xb1!"), 0x1F331u);
  EXPECT_EQ(firstCodePoint("\xf0\x9f\x8c"), 0u);  // cut short
  EXPECT_EQ(firstCodePoint(""), 0u);
}

}  // namespace
}  // namespace ridizudi::check
