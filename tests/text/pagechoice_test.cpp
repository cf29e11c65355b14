#include "text/pagechoice.h"

#include <gtest/gtest.h>

#include <string>

#include "text/dataform.h"

namespace ridizudi {
namespace {

struct PageCase {
  std::string what;
  std::string text;
  CodePage page;
};

// Lines as their writers would save them, each in its own script.
const PageCase kPageCases[] = {
    {"German with low-9 quotes and a grave",
     "Gr\xC3\xBC\xC3\x9F"
     "e aus M\xC3\xBC"
     "nchen: \xE2\x80\x9ESch\xC3\xB6n\xE2\x80\x9C, \xC3\xA0 la "
     "carte. \xC3\x84pfel, \xC3\x96l, \xC3\x9C"
     "bermut.\n",
     CodePage::k437},
    {"French with an em dash",
     "D\xC3\xA9j\xC3\xA0 l'\xC3\xA9t\xC3\xA9 \xE2\x80\x94 o\xC3\xB9 est-il ? No\xC3\xABl, "
     "na\xC3\xAF"
     "f, gar\xC3\xA7on, h\xC3\xB4tel, for\xC3\xAAt.\n",
     CodePage::k437},
    {"Spanish",
     "Ma\xC3\xB1"
     "ana ser\xC3\xA1 otro d\xC3\xAD"
     "a, \xC2\xBFverdad?\n",
     CodePage::k437},
    {"Russian with angle quotes",
     "\xC2\xAB\xD0\x81\xD0\xBB\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB8\xC2\xBB \xD0\xB3\xD0\xBE\xD1\x80\xD1"
     "\x8F\xD1\x82: \xD1\x82\xD0\xB8\xD1\x85\xD0\xB8\xD0\xB9 "
     "\xD0\xB2\xD0\xB5\xD1\x87\xD0\xB5\xD1\x80."
     "\n",
     CodePage::k866},
    {"Bulgarian",
     "\xD0\xA9\xD0\xB0\xD1\x81\xD1\x82\xD0\xB8\xD0\xB5\xD1\x82\xD0\xBE \xD0\xB5 "
     "\xD0\xBF\xD1\x8A\xD1"
     "\x82, \xD0\xB0 \xD0\xBD\xD0\xB5 \xD0\xB3\xD0\xB0\xD1\x80\xD0\xB0.\n",
     CodePage::k866},
    {"Czech",
     "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xC3\xBA"
     "p\xC4\x9Bl \xC4\x8F\xC3\xA1"
     "belsk\xC3\xA9 \xC3\xB3"
     "dy.\n",
     CodePage::k852},
    {"Czech, its marks apart", "Pr\xCC\x8Ci\xCC\x81lis\xCC\x8C z\xCC\x8Clut\xCC\x8Cou\xCC\x8A\n",
     CodePage::k852},
    // 775 has every Polish letter too: the earlier page wins the tie.
    {"Polish",
     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84, "
     "pchn\xC4\x85"
     "\xC4\x87 w t\xC4\x99 \xC5\x82\xC3\xB3"
     "d\xC5\xBA.\n",
     CodePage::k852},
    {"Turkish",
     "G\xC3\xBCne\xC5\x9Fli bir g\xC3\xBCn, \xC4\xB1l\xC4\xB1k r\xC3\xBCzg\xC3\xA2r; "
     "\xC4\xB0stanbul'"
     "da \xC3\xA7"
     "ay ve \xC3\xB6\xC4\x9Fle.\n",
     CodePage::k857},
    // 857 has ã and õ too: the earlier page wins the tie.
    {"Portuguese",
     "A can\xC3\xA7\xC3\xA3o do cora\xC3\xA7\xC3\xA3o: n\xC3\xA3o h\xC3\xA1 p\xC3\xA3o, "
     "irm\xC3\xA3o, "
     "e as li\xC3\xA7\xC3\xB5"
     "es.\n",
     CodePage::k850},
    {"Greek",
     "\xCE\x97 \xCE\xB6\xCF\x89\xCE\xAE \xCE\xB5\xCE\xAF\xCE\xBD\xCE\xB1\xCE\xB9 "
     "\xCF\x89\xCF\x81\xCE"
     "\xB1\xCE\xAF\xCE\xB1, \xCF\x8C\xCF\x80\xCF\x89\xCF\x82 \xCE\xBF \xCE\xAE\xCE\xBB\xCE\xB9\xCE"
     "\xBF\xCF\x82.\n",
     CodePage::k737},
    {"Lithuanian",
     "\xC5\xA0iandien \xC5\xA1ilta, o ry\xC5\xA1kios \xC5\xBEvaig\xC5\xBE\xC4\x97s "
     "\xC5\xA1vie\xC4\x8D"
     "ia.\n",
     CodePage::k775},
    // ñ is 437's and 850's, ż neither's: no page shows both, so none is chosen over 437.
    {"Spanish beside Polish",
     "Ma\xC3\xB1"
     "ana, \xC5\xBC"
     "aba.\n",
     CodePage::k437},
    {"emoji and signs alone", "\xF0\x9F\x8C\xB1 \xE2\x80\x9E\xE2\x80\x9C \xC2\xAB\xC2\xBB\n",
     CodePage::k437},
    {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87\n", CodePage::k437},
    {"ASCII", "Plain words.\n", CodePage::k437},
};

TEST(PageChoice, TheLettersOfTheWindowChooseThePage) {
  for (const PageCase& c : kPageCases) {
    EXPECT_EQ(pageNumber(choosePage(c.text).page), pageNumber(c.page)) << c.what;
  }
}

// Quotes are signs, not letters: a pair of them added anywhere never changes the page.
TEST(PageChoice, APairOfQuotesNeverChangesThePage) {
  const std::string quotes[] = {"\xE2\x80\x9E\xE2\x80\x9C", "\xE2\x80\x9C\xE2\x80\x9D",
                                "\xC2\xAB\xC2\xBB", "\xE2\x80\x98\xE2\x80\x99"};
  for (const PageCase& c : kPageCases) {
    for (const std::string& pair : quotes) {
      for (std::size_t at : {std::size_t{0}, c.text.size() / 2, c.text.size()}) {
        while (at < c.text.size() && (static_cast<unsigned char>(c.text[at]) & 0xC0) == 0x80) ++at;
        std::string text = c.text;
        text.insert(at, pair);
        EXPECT_EQ(pageNumber(choosePage(text).page), pageNumber(c.page)) << c.what << " at " << at;
      }
    }
  }
}

TEST(PageChoice, CountsTheLettersEachPageShows) {
  // Ёлочки горят: eleven letters, « » two signs.
  const PageChoice russian = choosePage(kPageCases[3].text.substr(0, 28));
  EXPECT_EQ(russian.page, CodePage::k866);
  EXPECT_EQ(russian.letters, 11u);
  EXPECT_EQ(russian.exactIn(CodePage::k866), 11u);
  EXPECT_EQ(russian.exactIn(CodePage::k437), 0u);
  // Mañana zaba: ñ shows in 437 and 850, ż in 852 and 775.
  const PageChoice mixed = choosePage(
      "Ma\xC3\xB1"
      "ana, \xC5\xBC"
      "aba, \xC5\xBC\n");
  EXPECT_EQ(mixed.page, CodePage::k437);
  EXPECT_EQ(mixed.letters, 3u);
  EXPECT_EQ(mixed.exactIn(CodePage::k437), 1u);
  EXPECT_EQ(mixed.exactIn(CodePage::k850), 1u);
  EXPECT_EQ(mixed.exactIn(CodePage::k852), 2u);
  EXPECT_EQ(mixed.exactIn(CodePage::k775), 2u);
  EXPECT_EQ(mixed.exactIn(CodePage::k866), 0u);
}

// Only the window counts: the bytes before the first 0x1A, at most kFormWindow of them.
TEST(PageChoice, OnlyTheWindowCounts) {
  const std::string russian = kPageCases[3].text;
  EXPECT_EQ(choosePage("Plain\n\x1A" + russian).page, CodePage::k437);
  const std::string filler(kFormWindow - 2, 'a');
  EXPECT_EQ(choosePage(filler + "\n" + russian).page, CodePage::k437);
  const std::string fits(kFormWindow - 1 - russian.size(), 'a');
  EXPECT_EQ(choosePage(fits + "\n" + russian).page, CodePage::k866);
}

}  // namespace
}  // namespace ridizudi
