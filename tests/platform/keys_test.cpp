#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridizudi::testing {
namespace {

KeyPress ch(std::uint8_t code) {
  return {code, 0};
}
KeyPress scanned(std::uint8_t scanCode) {
  return {0, scanCode};
}

// Turns keys into text such as "(97,0)(0,72)" for 'a' and Up, so that one comparison covers
// number, order and both codes, and a failure prints them readably. A NUL byte and an unknown
// sequence both give "(0,0)".
std::string describe(const std::vector<KeyPress>& keys) {
  std::string text;
  for (KeyPress key : keys) {
    text += "(" + std::to_string(key.character) + "," + std::to_string(key.scanCode) + ")";
  }
  return text;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<KeyPress> keys;
};

class DecodeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeys, GivesTheKeysOfTheBytes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(describe(decodeKeys(c.bytes)), describe(c.keys)) << c.name;
}

// Each row holds a name, the input bytes and the keys expected in order. The row with a NUL byte
// passes its length, 4, because a string built from a plain literal would stop at the NUL. Bytes
// that break off a sequence are not swallowed: ESC [ 1 followed by 0x03 gives an unknown key and
// then character 3. Likewise 0xC3 followed by 'x' gives '?' and then 'x'.
const KeyCase kKeyCases[] = {
    {"letters and digits as themselves", "aZ5 ~", {ch('a'), ch('Z'), ch('5'), ch(' '), ch('~')}},
    {"Enter is 13", "\r", {ch(13)}},
    {"line feed stays 10", "\n", {ch(10)}},
    {"DEL is Backspace 8", "\x7f", {ch(8)}},
    {"Ctrl-H is Backspace too", "\b", {ch(8)}},
    {"Tab", "\t", {ch(9)}},
    {"control bytes as their codes",
     std::string("\x01\x03\x1a\0", 4),
     {ch(1), ch(3), ch(26), ch(0)}},
    {"lone ESC at the end of the input", "\x1b", {ch(27)}},
    {"ESC then a letter: Escape and the letter", "\x1bx", {ch(27), ch('x')}},
    {"two ESC", "\x1b\x1b", {ch(27), ch(27)}},
    {"arrows in CSI form",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {scanned(72), scanned(80), scanned(77), scanned(75)}},
    {"arrows in SS3 form",
     "\x1bOA\x1bOB\x1bOC\x1bOD",
     {scanned(72), scanned(80), scanned(77), scanned(75)}},
    {"Home and End: letter forms",
     "\x1b[H\x1b[F\x1bOH\x1bOF",
     {scanned(71), scanned(79), scanned(71), scanned(79)}},
    {"Home and End: tilde forms",
     "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {scanned(71), scanned(79), scanned(71), scanned(79)}},
    {"Ins Del PgUp PgDn",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {scanned(82), scanned(83), scanned(73), scanned(81)}},
    {"F1-F4 in SS3 form",
     "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {scanned(59), scanned(60), scanned(61), scanned(62)}},
    {"F1-F5 in tilde form",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {scanned(59), scanned(60), scanned(61), scanned(62), scanned(63)}},
    {"F6-F12 in tilde form",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {scanned(64), scanned(65), scanned(66), scanned(67), scanned(68), scanned(133), scanned(134)}},
    {"F1-F5 of the Linux console",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {scanned(59), scanned(60), scanned(61), scanned(62), scanned(63)}},
    {"modifiers do not change the key",
     "\x1b[1;5A\x1b[3;2~\x1b[1;2P",
     {scanned(72), scanned(83), scanned(59)}},
    {"unknown sequences are keys without a code",
     "\x1b[99~\x1b[Z\x1bOM",
     {scanned(0), scanned(0), scanned(0)}},
    {"a sequence broken off by a control byte", "\x1b[1\x03", {scanned(0), ch(3)}},
    {"a CSI cut short at the end of the input", "\x1b[12", {scanned(0)}},
    {"keys around a sequence", "a\x1b[Ab", {ch('a'), scanned(72), ch('b')}},
    {"UTF-8 with a code-page-437 glyph",
     "\xc3\xa9\xc3\xa4\xe2\x96\x91",
     {ch(130), ch(132), ch(176)}},
    {"UTF-8 with no code-page-437 glyph", "\xe2\x82\xac\xf0\x9f\x98\x80", {ch('?'), ch('?')}},
    {"a no-break space is 255", "\xc2\xa0", {ch(255)}},
    {"stray continuation and bytes UTF-8 never uses", "\x80\xc0\xff", {ch('?'), ch('?'), ch('?')}},
    {"UTF-8 broken off by an ASCII byte", "\xc3x", {ch('?'), ch('x')}},
};

// Makes each row a test of its own, so a failing row does not hide the others; a new case needs
// only a new row.
INSTANTIATE_TEST_SUITE_P(Table, DecodeKeys, ::testing::ValuesIn(kKeyCases));

// A character typed becomes its code in the screen's code page, as the data file's text does.
TEST(DecodeKeys, CharactersBecomeTheirCodesInThePage) {
  const std::string typed = "\xd0\x96\xc3\xa9\xc2\xa7";  // Ж é §
  EXPECT_EQ(describe(decodeKeys(typed)), describe({ch('?'), ch(0x82), ch('?')}));
  EXPECT_EQ(describe(decodeKeys(typed, CodePage::k866)), describe({ch(0x86), ch('?'), ch('?')}));
  EXPECT_EQ(describe(decodeKeys(typed, CodePage::k852)), describe({ch('?'), ch(0x82), ch(0xF5)}));
  KeyDecoder decoder;
  decoder.setCodePage(CodePage::k737);
  decoder.feed("\xce\xbb");  // λ
  EXPECT_EQ(describe({*decoder.next(true)}), describe({ch(0xA2)}));
}

// ESC, ESC [ and ESC [ 2 could each still grow, so next gives nothing and keeps the bytes. Only
// "4~" completes ESC [ 2 4 ~, which is F12.
TEST(KeyDecoder, WaitsForTheRestOfASequenceWhileInputIsComing) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("[");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("2");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("4~");
  std::optional<KeyPress> key = decoder.next(false);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 0);
  EXPECT_EQ(key->scanCode, scan::kF12);
  EXPECT_TRUE(decoder.empty());
}

TEST(KeyDecoder, TakesALoneEscapeOnceInputIsIdle) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  // The refused call must leave the ESC in place, as the idle call below still has to return it,
  // and only once.
  EXPECT_FALSE(decoder.next(false));
  std::optional<KeyPress> key = decoder.next(true);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 27);
  EXPECT_FALSE(decoder.next(true));
}

TEST(KeyDecoder, WaitsForTheRestOfAUtf8Character) {
  KeyDecoder decoder;
  // 0xE2 opens a three-byte character, so two bytes are held back and not turned into '?'. The
  // third completes U+2588.
  decoder.feed("\xe2\x96");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("\x88");
  std::optional<KeyPress> key = decoder.next(false);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 219);  // the full block
}

TEST(KeyDecoder, KeepsLaterKeysQueuedOneAtATime) {
  KeyDecoder decoder;
  decoder.feed("ab");
  EXPECT_EQ(decoder.next(false)->character, 'a');
  EXPECT_EQ(decoder.next(false)->character, 'b');
  EXPECT_FALSE(decoder.next(false));
}

TEST(KeyDecoder, EndsAnEndlessSequenceAsOneUnknownKey) {
  const std::string endless = "\x1b[" + std::string(100, '1') + "~";
  const std::vector<KeyPress> keys = decodeKeys(endless);
  // Stops the test here on an empty result, since front() below needs an element.
  ASSERT_FALSE(keys.empty());
  // Only the first key is fixed. The rest of the 100 digits may come out as further keys, as long
  // as none is an Escape.
  EXPECT_EQ(describe({keys.front()}), describe({scanned(0)}));
  for (KeyPress key : keys) EXPECT_NE(key.character, 27) << "no stray Escape keys from garbage";
}

}  // namespace
}  // namespace ridizudi::testing
