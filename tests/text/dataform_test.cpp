#include "text/dataform.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/shown_as_nothing.h"
#include "support/transform_data.h"
#include "text/codepage.h"
#include "text/codepointcache.h"
#include "text/pagechoice.h"
#include "text/random_text.h"
#include "text/rawends.h"
#include "text/utf8sequence.h"

namespace ridizudi {
namespace {

std::string formName(DataForm form) {
  if (form.isPc()) return "PC";
  return std::string(form.lfEnds ? "LF" : "") + (form.lfEnds && form.utf8 ? "+" : "") +
         (form.utf8 ? "UTF-8" : "");
}

constexpr DataForm kPc{false, false};
constexpr DataForm kLf{true, false};
constexpr DataForm kUtf8{false, true};
constexpr DataForm kLfUtf8{true, true};

struct FormCase {
  const char* what;
  std::string head;
  DataForm form;
};

TEST(DataFormTest, TheWindowDecidesTheForm) {
  const std::string fill(kFormWindow - 2, 'x');
  // A PC file of block signs whose window ends between the two bytes of a pair.
  std::string blockPairsCutByTheWindow = "\r";
  while (blockPairsCutByTheWindow.size() < kFormWindow - 1) blockPairsCutByTheWindow += "\xDB\xB2";
  blockPairsCutByTheWindow += "\xDB\xB2\r\n";
  const FormCase cases[] = {
      {"PC lines", "A\r\nB\r\n", kPc},
      {"PC letters with CR LF", "Caf\x82\r\n", kPc},
      {"LF lines of ASCII", "A\nB\n", kLf},
      {"LF lines of PC letters", "Caf\x82\n", kLf},
      {"no line end at all", "just text", kPc},
      // More LFs alone than CR LF pairs: LF ends, the CR LF line read as a line.
      {"a CR LF among LFs", "A\nB\r\nC\n", kLf},
      {"an LF among CR LFs", "A\r\nB\nC\r\n", kPc},
      {"as many LFs alone as CR LF pairs", "A\r\nB\n", kPc},
      {"UTF-8 with CR LF", "Caf\xC3\xA9\r\n", kUtf8},
      {"UTF-8 with LF", "Caf\xC3\xA9\n", kLfUtf8},
      {"a decomposed accent on an ASCII letter", "Cafe\xCC\x81\n", kLfUtf8},
      {"curly quotes, a plain form", "\xE2\x80\x9CHi\xE2\x80\x9D\n", kLfUtf8},
      {"a byte-order mark alone", "\xEF\xBB\xBF^\r\n", kUtf8},
      {"block signs that pair into UTF-8", "\xDB\xB2\xDB\xB2\r\n", kPc},
      {"box signs that pair into UTF-8", "\xCD\xBB\xC4\xBF\r\n", kPc},
      {"PC signs that pair into a letter with a code", "\xC3\xB3\r\n", kUtf8},
      {"a letter only without its marks", "\xC5\x91\n", kLf},
      {"an emoji only", "\xF0\x9F\x98\x80\n", kLfUtf8},
      {"an overlong form", "\xC3\xA9\xC0\xAF\n", kLf},
      {"a surrogate", "\xC3\xA9\xED\xA0\x80\n", kLf},
      {"past U+10FFFF", "\xC3\xA9\xF4\x90\x80\x80\n", kLf},
      // One stray byte beside one letter that is evidence.
      {"a lone continuation byte", "\xC3\xA9\x82\n", kLfUtf8},
      {"two lone continuation bytes", "\xC3\xA9\x82\x82\n", kLf},
      {"a sequence cut by the end mark", "\xC3\xA9\n\xE2\x80\x1A\xFF", kLfUtf8},
      {"what follows the end mark", "A\n\x1A\r\n\xFF", kLf},
      {"an end mark first", std::string("\x1A\xC3\xA9\n"), kPc},
      {"a sequence cut by the window's end", "\xC3\xA9\n" + fill.substr(3) + "\xE2\x80\x9C",
       kLfUtf8},
      {"a bad byte after the window", "\xC3\xA9\n" + fill + "\xFF\xFF\r", kLfUtf8},
      {"a CR after the window", "A\n" + fill + "\r\n", kLf},
      {"block signs that pair, the last cut by the end mark", "\xDB\xB2\r\n\xDB\x1A", kPc},
      {"block signs that pair, the last cut by the window's end", blockPairsCutByTheWindow, kPc},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(formName(decideDataForm(c.head)), formName(c.form)) << c.what;
  }
}

struct ClusterCase {
  std::string text;
  std::string codes;
  GlyphFate fate;
};

std::string fateName(GlyphFate fate) {
  switch (fate) {
    case GlyphFate::Exact:
      return "exact";
    case GlyphFate::Plain:
      return "plain";
    case GlyphFate::Unmarked:
      return "unmarked";
    case GlyphFate::Unknown:
      return "unknown";
  }
  return "?";
}

// The code whose glyph `cp` is, as the glyph table says.
std::string codeWithGlyph(char32_t cp) {
  for (int code = 1; code < 256; ++code) {
    if (glyphsOf(CodePage::k437)[static_cast<std::size_t>(code)] == cp)
      return std::string(1, static_cast<char>(code));
  }
  return "none";
}

TEST(DataFormTest, EachCharacterBecomesItsCodeItsPlainFormItsLetterOrAQuestionMark) {
  const ClusterCase cases[] = {
      {"\xC3\xA9", codeWithGlyph(U'\u00E9'), GlyphFate::Exact},      // é precomposed
      {"e\xCC\x81", codeWithGlyph(U'\u00E9'), GlyphFate::Exact},     // e and a combining acute
      {"\xE2\x84\xAB", codeWithGlyph(U'\u00C5'), GlyphFate::Exact},  // the angstrom sign
      {"\xE2\x84\xA6", codeWithGlyph(U'\u03A9'), GlyphFate::Exact},  // the ohm sign
      {"\xC2\xA0", codeWithGlyph(U'\u00A0'), GlyphFate::Exact},      // no-break space
      {"\xE2\x8C\x82", "\x7F", GlyphFate::Exact},                    // ⌂ is 127
      {"\xE2\x86\x90", codeWithGlyph(U'\u2190'), GlyphFate::Exact},  // ← is not acted on
      {"\xE2\x98\xBA", codeWithGlyph(U'\u263A'), GlyphFate::Exact},  // ☺
      {"\xE2\x98\xBA\xEF\xB8\x8F", codeWithGlyph(U'\u263A'), GlyphFate::Exact},  // ☺ emoji style
      {"\xE2\x99\xA5\xEF\xB8\x8E", codeWithGlyph(U'\u2665'), GlyphFate::Exact},  // ♥ text style
      {"\xE2\x80\x98", "'", GlyphFate::Plain},
      {"\xE2\x80\x99", "'", GlyphFate::Plain},
      {"\xE2\x80\x9A", "'", GlyphFate::Plain},
      {"\xE2\x80\xB2", "'", GlyphFate::Plain},
      {"\xE2\x80\x9C", "\"", GlyphFate::Plain},
      {"\xE2\x80\x9D", "\"", GlyphFate::Plain},
      {"\xE2\x80\x9E", "\"", GlyphFate::Plain},
      {"\xE2\x80\xB3", "\"", GlyphFate::Plain},
      {"\xE2\x80\x93", "-", GlyphFate::Plain},
      {"\xE2\x80\x94", "-", GlyphFate::Plain},
      {"\xE2\x80\x95", "-", GlyphFate::Plain},
      {"\xE2\x80\xA6", "...", GlyphFate::Plain},
      {"\xE2\x80\xA2", "*", GlyphFate::Plain},   // the bullet never rings the bell
      {"\xE2\x86\x92", "->", GlyphFate::Plain},  // the arrow never ends the file
      {"\xE2\x86\x94", "<->", GlyphFate::Plain},
      {"\xE2\x97\x8B", "o", GlyphFate::Plain},
      {"\xC5\x91", "o", GlyphFate::Unmarked},        // ő
      {"o\xCC\x8B", "o", GlyphFate::Unmarked},       // o and a combining double acute
      {"q\xCC\x83", "q", GlyphFate::Unmarked},       // q with a tilde
      {"\xC5\x93", "oe", GlyphFate::Plain},          // œ
      {"\xC5\x92", "OE", GlyphFate::Plain},          // Œ
      {"\xC5\x93\xCC\x81", "oe", GlyphFate::Plain},  // œ with an acute
      {"a\xE2\x80\x8D", "a", GlyphFate::Exact},      // a joiner that joins nothing
      {"\xC3\xA9\xE2\x80\x8C", codeWithGlyph(U'\u00E9'), GlyphFate::Exact},  // and a non-joiner
      // Signs keep no base: a stroke or a mark makes another sign, often the opposite.
      {"\xE2\x86\xAE", "?", GlyphFate::Unknown},               // ↮, left right arrow with stroke
      {"\xE2\x86\x9B", "?", GlyphFate::Unknown},               // ↛, rightwards arrow with stroke
      {"\xE2\x89\xA0", "?", GlyphFate::Unknown},               // ≠, = with a stroke
      {"\xE2\x99\xA5\xCC\x81", "?", GlyphFate::Unknown},       // ♥ with an acute
      {"1\xEF\xB8\x8F\xE2\x83\xA3", "?", GlyphFate::Unknown},  // keycap 1, a sign on a digit
      {"\xE2\x97\x99", "?", GlyphFate::Unknown},               // ◙, the glyph of the line feed
      {"\xE2\x99\xAA", "?", GlyphFate::Unknown},               // ♪, the glyph of CR
      {"\xE2\x88\x9F", "?", GlyphFate::Unknown},               // ∟, the glyph of a cursor move
      {"\xE2\x99\x80", "?", GlyphFate::Unknown},               // ♀, the glyph of the form feed
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "?", GlyphFate::Unknown},  // thumbs up, skin tone
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "?",
       GlyphFate::Unknown},                                           // a family, joined
      {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "?", GlyphFate::Unknown},  // a flag
      {"\xE4\xB8\xAD", "?", GlyphFate::Unknown},
  };
  for (const ClusterCase& c : cases) {
    std::vector<DecodedCluster> told;
    std::vector<std::string> texts;
    const std::string out =
        decodeUtf8Text(c.text, CodePage::k437, [&](const DecodedCluster& cluster) {
          told.push_back(cluster);
          texts.emplace_back(cluster.text);
        });
    EXPECT_EQ(out, c.codes) << c.text;
    ASSERT_EQ(told.size(), 1u) << c.text;
    EXPECT_EQ(texts[0], c.text);
    EXPECT_EQ(fateName(told[0].fate), fateName(c.fate)) << c.text;
    EXPECT_TRUE(told[0].wellFormed);
  }
}

// What people paste from phones and web pages: emoji that stand for the pictures of codes, with
// and without their variation selectors; the spaces and separators of Unicode, which are blanks;
// and characters that show as nothing, which are dropped and not told.
TEST(DataFormTest, PastedCharactersShowAsThePictureABlankOrNothing) {
  const ClusterCase pictures[] = {
      {"\xE2\x98\xBA", "\x01", GlyphFate::Exact},                             // ☺
      {"\xF0\x9F\x99\x82", "\x01", GlyphFate::Plain},                         // 🙂
      {"\xF0\x9F\x99\x82\xEF\xB8\x8F", "\x01", GlyphFate::Plain},             // 🙂 emoji style
      {"\xF0\x9F\x98\x8A", "\x01", GlyphFate::Plain},                         // 😊
      {"\xE2\x98\xBB", "\x02", GlyphFate::Exact},                             // ☻
      {"\xF0\x9F\x98\x80", "\x02", GlyphFate::Plain},                         // 😀
      {"\xF0\x9F\x98\x83", "\x02", GlyphFate::Plain},                         // 😃
      {"\xE2\x99\xA5", "\x03", GlyphFate::Exact},                             // ♥
      {"\xE2\x9D\xA4", "\x03", GlyphFate::Plain},                             // ❤
      {"\xE2\x9D\xA4\xEF\xB8\x8F", "\x03", GlyphFate::Plain},                 // ❤ emoji style
      {"\xF0\x9F\x92\x95", "\x03", GlyphFate::Plain},                         // 💕
      {"\xF0\x9F\x92\x96", "\x03", GlyphFate::Plain},                         // 💖
      {"\xE2\x99\xA6\xEF\xB8\x8F", "\x04", GlyphFate::Exact},                 // ♦ emoji style
      {"\xE2\x99\xA3\xEF\xB8\x8F", "\x05", GlyphFate::Exact},                 // ♣ emoji style
      {"\xE2\x99\xA0\xEF\xB8\x8E", "\x06", GlyphFate::Exact},                 // ♠ text style
      {"\xE2\x98\xBC", "\x0F", GlyphFate::Exact},                             // ☼
      {"\xE2\x98\x80\xEF\xB8\x8F", "\x0F", GlyphFate::Plain},                 // ☀ emoji style
      {"\xF0\x9F\x8C\x9E", "\x0F", GlyphFate::Plain},                         // 🌞
      {"\xE2\x99\xAB", "\x0E", GlyphFate::Exact},                             // ♫
      {"\xF0\x9F\x8E\xB6", "\x0E", GlyphFate::Plain},                         // 🎶
      {"\xE2\x96\xB2", "\x1E", GlyphFate::Exact},                             // ▲
      {"\xE2\x96\xBC\xEF\xB8\x8F", "\x1F", GlyphFate::Exact},                 // ▼ emoji style
      {"\xE2\x9D\xA4\xE2\x80\x8D\xF0\x9F\x94\xA5", "?", GlyphFate::Unknown},  // a heart on fire
      {"\xF0\x9F\x99\x82\xF0\x9F\x8F\xBD", "?", GlyphFate::Unknown},          // with a skin tone
  };
  for (const ClusterCase& c : pictures) {
    std::vector<DecodedCluster> told;
    EXPECT_EQ(
        decodeUtf8Text(c.text, CodePage::k437, [&](const DecodedCluster& d) { told.push_back(d); }),
        c.codes)
        << c.text;
    ASSERT_EQ(told.size(), 1u) << c.text;
    EXPECT_EQ(fateName(told[0].fate), fateName(c.fate)) << c.text;
  }
  for (char32_t cp : testing::kBlankCharacters) {
    EXPECT_EQ(decodeUtf8Text("a" + utf8Of(cp) + "b", CodePage::k437), "a b")
        << std::hex << static_cast<std::uint32_t>(cp);
  }
  std::vector<char32_t> dropped(std::begin(testing::kDroppedCharacters),
                                std::end(testing::kDroppedCharacters));
  dropped.insert(dropped.end(), std::begin(testing::kJoiners), std::end(testing::kJoiners));
  for (char32_t cp : dropped) {
    SCOPED_TRACE(static_cast<std::uint32_t>(cp));
    // Between letters, at a line's start and at its end, and twice over.
    const std::string c = utf8Of(cp);
    std::vector<GlyphFate> fates;
    const std::string out =
        decodeUtf8Text(c + "x" + c + c + "y" + c + "\r\n" + c + "\xC3\xA9" + c + "\r\n" + c,
                       CodePage::k437, [&](const DecodedCluster& d) { fates.push_back(d.fate); });
    EXPECT_EQ(out, "xy\r\n" + codeWithGlyph(U'\u00E9') + "\r\n");
    // What is told of the letters they follow says they show as they are.
    for (GlyphFate fate : fates) EXPECT_EQ(fateName(fate), "exact");
  }
  // Letters, dashes and marks around them show as something.
  for (char32_t cp : {U'a', U'\u00E9', U'\u2013', U'\u0301', U'\u2010'}) {
    const std::string out = decodeUtf8Text("a" + utf8Of(cp) + "b", CodePage::k437);
    EXPECT_NE(out, "ab") << std::hex << static_cast<std::uint32_t>(cp);
    EXPECT_NE(out, "a b") << std::hex << static_cast<std::uint32_t>(cp);
  }
  // A selector or a joiner that has nothing before it selects and joins nothing either.
  EXPECT_EQ(decodeUtf8Text("\r\n\xEF\xB8\x8F\xE2\x80\x8D\r\n", CodePage::k437), "\r\n\r\n");
}

// The signs of Latin-1 that code page 437 has keep their codes there, for codes come first; the
// plain forms are for the pages that lack them. Every plain form is ASCII and no longer than its
// character's own bytes; the long ones stand where the line measure looks for them, and are no
// composition of other characters, so that marks never compose into one.
TEST(DataFormTest, PlainFormsAreAsciiNoLongerThanTheCharacterAndComeAfterCodes) {
  for (char32_t cp : {U'\u00AB', U'\u00BB', U'\u00B0', U'\u00B1', U'\u00B2', U'\u00B7', U'\u00F7',
                      U'\u00A1', U'\u00A2', U'\u00BF', U'\u00A0'}) {
    const std::string text = utf8Of(cp);
    EXPECT_EQ(decodeUtf8Text(text, CodePage::k437), codeWithGlyph(cp))
        << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_TRUE(plainFormOf(cp).has_value()) << std::hex << static_cast<std::uint32_t>(cp);
  }
  EXPECT_EQ(plainFormOf(U'\u00AB'), "\"");
  EXPECT_EQ(plainFormOf(U'\u00BB'), "\"");
  EXPECT_EQ(plainFormOf(U'\u00B0'), "o");
  // On every page a sign of Latin-1 that 437 has is the page's code where the page has it, else
  // its plain form, else '?'; the ligature oe likewise.
  for (CodePage page : kCodePages) {
    for (char32_t cp = 0xA0; cp <= 0x153; ++cp) {
      const bool sign = cp < 0xC0 || cp == 0xD7 || cp == 0xF7;
      if (!(sign && codeWithGlyph(cp) != "none") && cp != 0x152 && cp != 0x153) continue;
      std::string expected = std::string(plainFormOf(cp).value_or("?"));
      // The highest code of the glyph: one from 128 up before a picture.
      for (int code = 1; code < 256; ++code) {
        const bool actedOn =
            std::find(kActedOnCodes.begin(), kActedOnCodes.end(), code) != kActedOnCodes.end();
        if (!actedOn && glyphOf(page, static_cast<std::uint8_t>(code)) == cp) {
          expected = std::string(1, static_cast<char>(code));
        }
      }
      EXPECT_EQ(decodeUtf8Text(utf8Of(cp), page), expected)
          << pageNumber(page) << " " << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  std::array<utf8proc_int32_t, 8> parts{};
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const std::optional<std::string_view> plain = plainFormOf(cp);
    if (!plain) continue;
    SCOPED_TRACE(static_cast<std::uint32_t>(cp));
    EXPECT_FALSE(plain->empty());
    EXPECT_LE(plain->size(), utf8Of(cp).size());
    for (char c : *plain) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << c;
    if (plain->size() == 1) continue;
    EXPECT_TRUE(std::any_of(kLongFormRanges.begin(), kLongFormRanges.end(),
                            [cp](const CodePointRange& r) { return cp >= r.from && cp <= r.to; }));
    EXPECT_EQ(utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), parts.data(),
                                      static_cast<utf8proc_ssize_t>(parts.size()),
                                      UTF8PROC_DECOMPOSE, nullptr),
              1);
    EXPECT_EQ(static_cast<char32_t>(parts[0]), cp);
  }
}

// The same characters in each page: its own code where it has one (the code from 128 up where a
// picture shows the same glyph), else what the rules make of it there.
TEST(DataFormTest, EachPageGivesItsOwnCodes) {
  const struct {
    CodePage page;
    std::string text;
    std::string codes;
    GlyphFate fate;
  } cases[] = {
      {CodePage::k866, "\xD0\x96", "\x86", GlyphFate::Exact},          // Ж
      {CodePage::k866, "\xD1\x91", "\xF1", GlyphFate::Exact},          // ё
      {CodePage::k866, "\xD0\xB5\xCC\x88", "\xF1", GlyphFate::Exact},  // е and a diaeresis
      {CodePage::k437, "\xD0\x96", "?", GlyphFate::Unknown},
      {CodePage::k852, "\xC5\x99", "\xFD", GlyphFate::Exact},   // ř
      {CodePage::k852, "r\xCC\x8C", "\xFD", GlyphFate::Exact},  // r and a combining caron
      {CodePage::k437, "\xC5\x99", "r", GlyphFate::Unmarked},
      {CodePage::k852, "\xC4\x85", "\xA5", GlyphFate::Exact},  // ą
      {CodePage::k775, "\xC4\x85", "\xD0", GlyphFate::Exact},
      {CodePage::k850, "\xC3\xA3", "\xC6", GlyphFate::Exact},  // ã
      {CodePage::k437, "\xC3\xA3", "a", GlyphFate::Unmarked},
      {CodePage::k857, "\xC4\xB1", "\x8D", GlyphFate::Exact},  // dotless ı
      {CodePage::k857, "\xC5\x9F", "\x9F", GlyphFate::Exact},  // ş
      {CodePage::k737, "\xCE\xBB", "\xA2", GlyphFate::Exact},  // λ
      {CodePage::k737, "\xCE\xA9", "\x97", GlyphFate::Exact},  // Ω, at another code than 437's
      {CodePage::k850, "\xC2\xB6", "\xF4", GlyphFate::Exact},  // ¶: the code from 128 up
      {CodePage::k850, "\xC2\xA7", "\xF5", GlyphFate::Exact},  // §
      {CodePage::k852, "\xC2\xA7", "\xF5", GlyphFate::Exact},
      {CodePage::k852, "\xC2\xB6", "\x14", GlyphFate::Exact},  // 852 has ¶ only as a picture
      {CodePage::k857, "\xC2\xB6", "\xF4", GlyphFate::Exact},
      {CodePage::k775, "\xC2\xA7", "\xF5", GlyphFate::Exact},
      {CodePage::k437, "\xC2\xB6", "\x14", GlyphFate::Exact},
      {CodePage::k866, "\xE2\x98\xBA", "\x01", GlyphFate::Exact},  // ☺: the pictures everywhere
      {CodePage::k866, "\xE2\x97\x99", "?", GlyphFate::Unknown},   // ◙ is the line feed's
      {CodePage::k866, "\xE2\x80\x9C", "\"", GlyphFate::Plain},
      {CodePage::k866, "\xC2\xAB", "\"", GlyphFate::Plain},  // « is 437's, not 866's
      {CodePage::k437, "\xC2\xAB", "\xAE", GlyphFate::Exact},
      {CodePage::k852, "\xC3\xA0", "a", GlyphFate::Unmarked},  // à is not in 852
  };
  for (const auto& c : cases) {
    std::vector<DecodedCluster> told;
    const std::string out = decodeUtf8Text(
        c.text, c.page, [&](const DecodedCluster& cluster) { told.push_back(cluster); });
    const std::string where = std::to_string(pageNumber(c.page)) + " " + c.text;
    EXPECT_EQ(out, c.codes) << where;
    ASSERT_EQ(told.size(), 1u) << where;
    EXPECT_EQ(fateName(told[0].fate), fateName(c.fate)) << where;
  }
}

// A character ends at 31 code points, as long as Unicode's stream-safe text lets one be: what
// follows is taken as characters of their own, each as it would be alone, so that no character
// costs more than the bound, however many marks a hostile file piles on one letter.
TEST(DataFormTest, ACharacterEndsAtThirtyOneCodePointsAndWhatFollowsShowsAsItsPieces) {
  const auto marks = [](std::string_view mark, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += mark;
    return text;
  };
  const std::string acute = "\xCC\x81";
  const std::string acuteAndGrave = "\xCC\x81\xCC\x96";  // two marks that reorder
  struct LongCase {
    const char* what;
    std::string text;
    std::string codes;
    std::vector<bool> continued;  // for each character told
  };
  const LongCase cases[] = {
      {"a letter and 30 marks", "e" + marks(acute, 30), "e", {false}},
      {"a letter and 31 marks", "e" + marks(acute, 31), "e?", {false, true}},
      {"a letter and 61 marks", "e" + marks(acute, 61), "e?", {false, true}},
      {"a letter and 62 marks", "e" + marks(acute, 62), "e??", {false, true, true}},
      {"a letter and 30 marks, then a letter", "e" + marks(acute, 30) + "x", "ex", {false}},
      {"the next line starts anew",
       "e" + marks(acute, 20) + "\r\n" + marks(acute, 20),
       "e\r\n?",
       {false, false}},
      {"marks that reorder", "a" + marks(acuteAndGrave, 31), "a??", {false, true, true}},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> continued;
    std::size_t longest = 0;
    const std::string out =
        decodeUtf8Text(c.text, CodePage::k437, [&](const DecodedCluster& cluster) {
          continued.push_back(cluster.continued);
          longest = std::max(longest, cluster.text.size());
        });
    EXPECT_EQ(out, c.codes);
    EXPECT_EQ(continued, c.continued);
    EXPECT_LE(longest, kLongestCharacter * 4);
  }
  // A file of one letter and 128,000 marks: 4,130 characters, each told the rest of the last.
  const std::string file = "a" + marks(acuteAndGrave, 64'000);
  std::size_t told = 0;
  std::size_t rest = 0;
  const std::string out = decodeUtf8Text(file, CodePage::k437, [&](const DecodedCluster& cluster) {
    ++told;
    if (cluster.continued) ++rest;
  });
  EXPECT_EQ(out, "a" + std::string(4129, '?'));
  EXPECT_EQ(told, 4130u);
  EXPECT_EQ(rest, 4129u);
}

// A character of more code points than one decomposes to is never composed: it could not be one.
TEST(DataFormTest, NoCodePointDecomposesToMoreThanTheLongestDecomposition) {
  std::array<utf8proc_int32_t, 32> parts{};
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const utf8proc_ssize_t count = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(cp), parts.data(),
        static_cast<utf8proc_ssize_t>(parts.size()), UTF8PROC_DECOMPOSE, nullptr);
    ASSERT_LE(count, static_cast<utf8proc_ssize_t>(kLongestDecomposition))
        << std::hex << static_cast<std::uint32_t>(cp);
  }
}

struct TransformCase {
  const char* what;
  std::string bytes;
  DataForm form;
  std::string read;
};

TEST(DataFormTest, EachFormIsATransformationOfTheBytes) {
  const std::string e = codeWithGlyph(U'\u00E9');
  const TransformCase cases[] = {
      {"a PC file stays as it is", "A\r\n\x82\n\x1A", kPc, "A\r\n\x82\n\x1A"},
      {"a CR before each lone LF", "A\nB\r\n\nC\rD\n", kLf, "A\r\nB\r\n\r\nC\rD\r\n\x1A"},
      {"an LF after CR gets none", "\r\n\r\n", kLf, "\r\n\r\n\x1A"},
      {"an LF form of PC letters", "\x82\n", kLf, "\x82\r\n\x1A"},
      {"UTF-8 letters, CR LF kept", "Caf\xC3\xA9\r\n", kUtf8, "Caf" + e + "\r\n\x1A"},
      {"UTF-8 first, then LF", "Caf\xC3\xA9\n\xE2\x80\x9Cx\n", kLfUtf8,
       "Caf" + e + "\r\n\"x\r\n\x1A"},
      {"a byte-order mark dropped", "\xEF\xBB\xBFHi\n", kLfUtf8, "Hi\r\n\x1A"},
      {"U+FEFF dropped anywhere", "H\xEF\xBB\xBFi\xEF\xBB\xBF\n", kLfUtf8, "Hi\r\n\x1A"},
      {"bytes outside UTF-8 kept", "\x82\xFF\xC3(\xE2\x82x\n", kLfUtf8,
       "\x82\xFF\xC3(\xE2\x82x\r\n\x1A"},
      {"a sequence cut by the file's end kept", "\xC3\xA9\xE2\x80", kUtf8, e + "\xE2\x80\x1A"},
      {"tabs, NUL and the end mark stay", std::string("\t\0\x1A\n", 4), kLfUtf8,
       std::string("\t\0\x1A\r\n\x1A", 6)},
      {"a mark after a line end makes no letter of it", "\n\xCC\x81", kLfUtf8, "\r\n?\x1A"},
      {"an empty file", "", kLfUtf8, "\x1A"},
  };
  for (const TransformCase& c : cases) {
    EXPECT_EQ(transformData(c.bytes, c.form), c.read) << c.what;
  }
}

// Every character of the Basic Multilingual Plane and beyond, alone: it becomes no code that
// the reader or the screen acts on, and no more bytes than its own.
TEST(DataFormTest, NoCharacterBecomesAnActedOnCodeOrGrows) {
  const std::string actedOn("\x00\x07\x09\x0A\x0C\x0D\x1A\x1C\x1D", 9);
  for (char32_t cp = 0x80; cp < 0x20000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string text = utf8Of(cp);
    const std::string out = decodeUtf8Text(text, CodePage::k437);
    // Those that show as nothing, and selectors with nothing to select.
    if (out.empty()) {
      EXPECT_TRUE(testing::isShownAsNothing(cp) || cp == 0xFE0E || cp == 0xFE0F)
          << std::hex << static_cast<std::uint32_t>(cp);
      continue;
    }
    EXPECT_EQ(out == " ", testing::isShownAsABlank(cp))
        << std::hex << static_cast<std::uint32_t>(cp);
    EXPECT_LE(out.size(), text.size()) << std::hex << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(out.find_first_of(actedOn), std::string::npos)
        << std::hex << static_cast<std::uint32_t>(cp);
  }
}

// The characters as the library itself segments the whole text, pair by pair, with the bytes
// outside UTF-8 on their own.
std::vector<std::string> librarySegments(const std::string& text) {
  std::vector<std::string> clusters;
  std::int32_t state = 0;
  std::int32_t last = -1;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    utf8proc_int32_t cp = 0;
    const auto n = utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    if (n <= 0) {
      clusters.emplace_back(1, text[i]);
      last = -1;
      ++i;
      continue;
    }
    const std::string piece = text.substr(i, static_cast<std::size_t>(n));
    if (last < 0 || utf8proc_grapheme_break_stateful(last, cp, &state)) {
      if (last < 0) state = 0;
      clusters.push_back(piece);
    } else {
      clusters.back() += piece;
    }
    last = cp;
    i += static_cast<std::size_t>(n);
  }
  return clusters;
}

bool hasHighByte(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// A character of nothing but what shows as nothing: a byte-order mark, a zero-width space, a soft
// hyphen, a mark of direction, a joiner or a variation selector with nothing before it.
bool showsAsNothing(const std::string& cluster) {
  static const std::vector<char32_t> nothing = {0x00AD, 0x200B, 0x200C, 0x200D, 0x200E,
                                                0x200F, 0x2060, 0x2066, 0x2067, 0x2068,
                                                0x2069, 0xFE0E, 0xFE0F, 0xFEFF};
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(cluster.data());
  for (std::size_t at = 0; at < cluster.size();) {
    utf8proc_int32_t cp = 0;
    const auto n =
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(cluster.size() - at), &cp);
    if (n <= 0 ||
        std::find(nothing.begin(), nothing.end(), static_cast<char32_t>(cp)) == nothing.end()) {
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(DataFormTest, CharactersAreTheLibrarysGraphemeClusters) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 300; ++round) {
    const std::string text = randomText(random, 1 + random() % 40);
    std::vector<std::string> expected;
    for (const std::string& cluster : librarySegments(text)) {
      if (hasHighByte(cluster) && !showsAsNothing(cluster)) expected.push_back(cluster);
    }
    std::vector<std::string> told;
    decodeUtf8Text(text, CodePage::k437,
                   [&](const DecodedCluster& cluster) { told.emplace_back(cluster.text); });
    EXPECT_EQ(told, expected) << "round " << round;
  }
}

// Fed in pieces of any size, the decoder gives what it gives for the whole file; beside each
// byte it tells the file's bytes behind it, which at each line end are those up to its LF.
TEST(DataFormTest, PiecesGiveWhatTheWholeGives) {
  std::mt19937 random(1224);
  const DataForm forms[] = {kLf, kUtf8, kLfUtf8};
  for (int round = 0; round < 300; ++round) {
    const std::string file = randomText(random, random() % 60);
    const DataForm form = forms[round % 3];
    FormDecoder decoder(form, form.utf8 ? choosePage(file).page : CodePage::k437);
    std::string out;
    RawEnds behind;
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t piece = std::min<std::size_t>(file.size() - at, 1 + random() % 7);
      decoder.feed(std::string_view(file).substr(at, piece), out, &behind);
      at += piece;
    }
    decoder.finish(out, &behind);
    ASSERT_EQ(out, transformData(file, form)) << "round " << round;
    ASSERT_EQ(behind.size(), out.size());
    EXPECT_EQ(behind.back(), file.size());
    std::vector<std::uint64_t> lineFeedEnds;
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '\n') lineFeedEnds.push_back(i + 1);
    }
    std::vector<std::uint64_t> toldEnds;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i > 0) {
        EXPECT_LE(behind[i - 1], behind[i]);
      }
      if (out[i] == '\n') toldEnds.push_back(behind[i]);
    }
    EXPECT_EQ(toldEnds, lineFeedEnds) << "round " << round;
  }
}

// Every byte at every place of two words: the ASCII before it is counted, eight at a time.
TEST(DataFormTest, AsciiRunsEndAtTheFirstByteOutsideThem) {
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at < 16; ++at) {
      std::array<unsigned char, 16> bytes{};
      bytes.fill('a');
      bytes[at] = static_cast<unsigned char>(byte);
      const bool printable = byte >= 0x20 && byte < 0x7F;
      EXPECT_EQ(asciiLength(bytes.data(), bytes.size()), byte < 0x80 ? 16 : at) << byte;
      EXPECT_EQ(printableAsciiLength(bytes.data(), bytes.size()), printable ? 16 : at) << byte;
      EXPECT_EQ(printableAsciiLength(bytes.data(), at), at) << byte;
    }
  }
}

// Every lead byte with every second byte and the edges of the bytes after it, whole or cut short:
// the sequence told at once is the one told byte by byte.
TEST(DataFormTest, LongSequencesAreTheWholeSequencesTheirBytesMake) {
  const unsigned char laterBytes[] = {0x00, 0x3F, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (unsigned lead = 0; lead < 256; ++lead) {
    const SequenceStart start = sequenceStart(static_cast<unsigned char>(lead));
    for (unsigned second = 0; second < 256; ++second) {
      for (unsigned char third : laterBytes) {
        for (unsigned char fourth : laterBytes) {
          const std::array<unsigned char, 4> bytes = {
              static_cast<unsigned char>(lead), static_cast<unsigned char>(second), third, fourth};
          for (std::size_t left = 1; left <= 4; ++left) {
            const bool whole =
                start.length >= 2 && start.length <= left && isWholeSequence(bytes.data(), start);
            char32_t cp = 0;
            ASSERT_EQ(longSequenceAt(bytes.data(), left, cp), whole ? start.length : 0)
                << lead << " " << second << " " << int{third} << " " << int{fourth} << " " << left;
            if (whole) {
              ASSERT_EQ(cp, codePointOf(bytes.data(), start.length));
            }
          }
        }
      }
    }
  }
}

// What each code point becomes is what the rules make of it, however often others take its slot.
TEST(DataFormTest, TheCodePointsKeptAreWhatTheyBecomeAlone) {
  for (CodePage page : {CodePage::k437, CodePage::k866}) {
    CodePointCache cache(page);
    for (int pass = 0; pass < 2; ++pass) {
      for (char32_t cp = 0x80; cp < 0x3000; cp += pass == 0 ? 1 : 7) {
        SCOPED_TRACE(static_cast<std::uint32_t>(cp));
        const CodePointCodes& kept = cache.of(cp);
        const CharacterCodes codes = codesOf({cp}, utf8Of(cp), page);
        ASSERT_EQ(kept.cp, cp);
        ASSERT_EQ(kept.codesText(), codes.codes);
        ASSERT_EQ(fateName(kept.fate), fateName(codes.fate));
        const auto boundClass =
            utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->boundclass;
        ASSERT_EQ(kept.standsAlone, boundClass == UTF8PROC_BOUNDCLASS_OTHER ||
                                        boundClass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC);
      }
    }
  }
}

// What the decoder gives for a file fed in pieces: its output, the file's bytes behind each byte
// of it, all it told of each character, and its state after each piece.
struct Decoded {
  std::string out;
  std::vector<std::uint64_t> behind;
  std::vector<std::string> told;
  std::vector<std::string> states;
};

std::string toldOf(const DecodedCluster& c) {
  return std::string(c.text) + "|" + std::string(c.codes) + "|" + fateName(c.fate) +
         (c.wellFormed ? "" : " kept") + (c.continued ? " continued" : "") + " @" +
         std::to_string(c.end);
}

std::string stateOf(const FormDecoder& d) {
  return std::to_string(d.rawTaken()) + (d.atLineStart() ? " line start" : "") +
         (d.lastLineIsCaret() ? " caret" : "");
}

Decoded decodePieces(DataForm form, CodePage page, const std::vector<std::string_view>& pieces) {
  Decoded d;
  FormDecoder decoder(form, page, [&d](const DecodedCluster& c) { d.told.push_back(toldOf(c)); });
  RawEnds behind;
  for (std::string_view piece : pieces) {
    decoder.feed(piece, d.out, &behind);
    d.states.push_back(stateOf(decoder));
  }
  decoder.finish(d.out, &behind);
  for (std::size_t i = 0; i < behind.size(); ++i) d.behind.push_back(behind[i]);
  return d;
}

// The pieces of `file` a byte each: the byte-by-byte path, which no fast step takes.
std::vector<std::string_view> bytesOf(std::string_view file) {
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < file.size(); ++i) bytes.push_back(file.substr(i, 1));
  return bytes;
}

// Fed in the pieces given (none empty), a file gives what it gives a byte at a time: the same
// output, bytes behind, characters told, and the same state wherever a piece ends.
void expectAsByteByByte(DataForm form, CodePage page, const std::vector<std::string>& pieces) {
  const Decoded whole = decodePieces(form, page, {pieces.begin(), pieces.end()});
  std::string file;
  for (const std::string& piece : pieces) file += piece;
  const Decoded byByte = decodePieces(form, page, bytesOf(file));
  EXPECT_EQ(whole.out, byByte.out);
  EXPECT_EQ(whole.behind, byByte.behind);
  EXPECT_EQ(whole.told, byByte.told);
  std::vector<std::string> atPieceEnds;
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    at += piece.size();
    atPieceEnds.push_back(byByte.states[at - 1]);
  }
  EXPECT_EQ(whole.states, atPieceEnds);
}

// Lines at the edges of the step that puts whole runs of characters standing alone, each fed as
// the reader feeds lines, and cut between pieces at other places.
TEST(DataFormTest, LinesAtTheEdgesGiveWhatTheirBytesGive) {
  const std::string marks30 = [] {
    std::string m;
    for (int i = 0; i < 30; ++i) m += "\xCC\x81";
    return m;
  }();
  const struct {
    const char* what;
    std::vector<std::string> pieces;
  } cases[] = {
      {"plain lines",
       {"Caf\xC3\xA9 \xE2\x80\x9C"
        "au lait\xE2\x80\x9D\n",
        "\xF0\x9F\x98\x80 ok\n"}},
      {"a character split between pieces", {"ab\xE2\x80", "\x9C", "cd\n"}},
      {"a four-byte character split", {"x\xF0\x9F", "\x98", "\x80", "\n"}},
      {"a mark after ASCII", {"cafe\xCC\x81 noir\n"}},
      {"a mark after ASCII in the next piece", {"cafe", "\xCC\x81\n"}},
      {"a mark after a letter", {"\xC3\xA9\xCC\x81x\n"}},
      {"a joiner between emoji", {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 x\n"}},
      {"a flag", {"flag \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!\n"}},
      {"a byte-order mark first", {"\xEF\xBB\xBFHi\n", "\xEF\xBB\xBF\n"}},
      {"a letter and 30 marks, then 31", {"e" + marks30 + "x\n", "e" + marks30 + "\xCC\x81\n"}},
      {"bytes that are no UTF-8",
       {"a\x82"
        "b\xFF\xC3(\xE2\x82x\xED\xA0\x80\xF4\x90\x80\x80\n"}},
      {"a sequence cut by the piece's end", {"ab\xC3"}},
      {"plain forms of several bytes", {"wait\xE2\x80\xA6 \xE2\x86\x94 \xC5\x93uvre\n"}},
      {"a NUL and a tab", {std::string("a\0b\tc\n", 7)}},
      {"a lone CR", {"one\rtwo\n", "\r\n"}},
      // (A CR LF after two ASCII characters or more is left out: in a run of ASCII the CR is put
      // with its own end, byte by byte with the LF's.)
      {"CR LF", {"\r\n", "t\xC3\xA9\r\n", "\r", "\n"}},
      {"an LF alone and empty lines", {"\n", "\n", "x\n"}},
      {"a caret line", {"^\n", "\xE2\x80\x9C\n", "^"}},
      {"an end mark", {"ab\x1A\xC3\xA9\n"}},
      {"a short piece", {"\xC3\xA9", "a", "\xE2\x80\xA6"}},
      {"many lines in one piece",
       {"a\xC3\xA9\nb\xE2\x80\x9C\n\xCC\x81"
        "c\nd\n"}},
      {"a long line of ASCII",
       {"0123456789abcdefghij\xC3\xA9klmnopqrstuvwxyz0123456789\xE2\x80\x93.\n"}},
      {"a character that shows as nothing",
       {"a\xE2\x80\x8B"
        "b\xC2\xAD\n"}},
  };
  for (const auto& c : cases) {
    for (const DataForm form : {kUtf8, kLfUtf8, DataForm{true, true, true}}) {
      SCOPED_TRACE(c.what + (" in " + formName(form)) + (form.fortune ? " fortune" : ""));
      expectAsByteByByte(form, CodePage::k437, c.pieces);
    }
  }
  // A fortune collection's lines.
  expectAsByteByByte(DataForm{true, true, true}, CodePage::k437,
                     {"%\n", "\xE2\x80\x9CQuote\xE2\x80\x9D\n", "x\bY\n", "%\n"});
  // A page whose codes differ.
  expectAsByteByByte(kLfUtf8, CodePage::k866, {"\xD0\x96\xD1\x91 \xD0\xB5\xCC\x88\n"});
}

// A file fed a line at a time, as the reader feeds it (whole lines of single characters take a
// path of their own), gives what the same file fed a byte at a time gives.
TEST(DataFormTest, LinesFedWholeGiveWhatTheirBytesGive) {
  // Characters that stand alone, and a few that join or break what they meet. (A CR before an LF
  // is left out: in a run of ASCII it is put with its own end, byte by byte with the LF's.)
  static const std::vector<std::string> plain = {"a",
                                                 "Z",
                                                 " ",
                                                 "~",
                                                 "\xC3\xA9",
                                                 "\xE2\x80\x9C",
                                                 "\xE2\x80\xA6",
                                                 "\xE4\xB8\xAD",
                                                 "\xF0\x9F\x98\x80",
                                                 "\xE2\x98\xBA",
                                                 "\xC2\xA0",
                                                 "\xE2\x86\x94",
                                                 "\xC5\x93",
                                                 "\xE3\x80\x80",
                                                 "\xF0\x9F\x99\x82"};
  static const std::vector<std::string> other = {
      "\xCC\x81", "\xE2\x80\x8D", "\xEF\xBB\xBF", "\xF0\x9F\x87\xA9", "\xE1\x84\x80", "\t", "\x82",
      "\xE2\x82", "\x7F",         "\xE2\x80\x8B", "\xC2\xAD",         "\xEF\xB8\x8F"};
  std::mt19937 random(2027);
  const DataForm forms[] = {kUtf8, kLfUtf8};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> lines;
    for (std::size_t n = 1 + random() % 6; lines.size() < n;) {
      std::string line;
      for (std::size_t k = random() % 30; k > 0; --k) {
        line +=
            random() % 12 == 0 ? other[random() % other.size()] : plain[random() % plain.size()];
      }
      if (lines.size() + 1 < n || random() % 2 == 0) line += "\n";
      if (!line.empty()) lines.push_back(line);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    expectAsByteByByte(forms[round % 2], CodePage::k437, lines);
  }
}

}  // namespace
}  // namespace ridizudi
