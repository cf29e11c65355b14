#include "text/formdecision.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ridizudi {
namespace {

std::string formName(DataForm form) {
  if (form.isPc()) return "PC";
  std::string name;
  if (form.lfEnds) name += "LF ";
  if (form.utf8) name += "UTF-8 ";
  if (form.fortune) name += "fortune ";
  name.pop_back();
  return name;
}

std::string formFile(const std::string& name) {
  std::ifstream in(std::string(RIDIZUDI_FORM_FILES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of the decision table, as users write them: UTF-8 files with stray latin-1 bytes and
// of scripts the code page lacks are UTF-8, PC files of letters, boxes and blocks stay PC files.
TEST(FormDecision, TheDecisionTable) {
  struct Case {
    const char* file;
    const char* form;
    std::size_t strayBytes;
  };
  const Case cases[] = {
      {"utf8-one-stray.txt", "LF UTF-8", 1},
      {"utf8-few-stray.txt", "LF UTF-8", 2},
      {"emoji-only.txt", "LF UTF-8", 0},
      {"cjk.txt", "LF UTF-8", 0},
      {"cyrillic.txt", "LF UTF-8", 0},
      {"greek.txt", "LF UTF-8", 0},
      {"arabic.txt", "LF UTF-8", 0},
      {"bom-only.txt", "LF UTF-8", 0},
      {"pc-accented.txt", "PC", 10},
      {"pc-box.txt", "PC", 8},
      {"pc-blocks.txt", "PC", 4},
      {"pc-pairs.txt", "PC", 0},
      {"pc-header.txt", "PC", 0},
      {"lf-one-crlf.txt", "LF", 0},
      {"crlf-one-lf.txt", "PC", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FormEvidence evidence = weighDataForm(formFile(c.file));
    EXPECT_EQ(formName(evidence.form), c.form);
    EXPECT_EQ(evidence.strayBytes, c.strayBytes);
    if (!evidence.form.utf8) {
      EXPECT_LT(evidence.evidence, evidence.strayBytes + (evidence.strayBytes == 0 ? 1 : 0));
    }
  }
}

TEST(FormDecision, TheEvidenceNamesTheBytesThatDecided) {
  const std::string oneStray = formFile("utf8-one-stray.txt");
  const FormEvidence utf8 = weighDataForm(oneStray);
  ASSERT_EQ(utf8.strayAt.size(), 1u);
  EXPECT_EQ(utf8.strayAt[0], oneStray.find('\xE9'));
  EXPECT_EQ(utf8.evidenceAt.front(), oneStray.find("\xC3\xBC"));  // the first letter, ü
  EXPECT_EQ(utf8.lfAlone, 10u);
  EXPECT_EQ(utf8.crLf, 0u);

  // A PC file whose sign pairs are well-formed: the sequences are named, none is evidence.
  const std::string pairs = formFile("pc-pairs.txt");
  const FormEvidence pc = weighDataForm(pairs);
  EXPECT_EQ(pc.evidence, 0u);
  EXPECT_EQ(pc.sequences, 6u);
  ASSERT_EQ(pc.sequenceAt.size(), 6u);
  EXPECT_EQ(pc.sequenceAt[0], pairs.find('\xD0'));
  EXPECT_EQ(pc.crLf, 5u);
  EXPECT_EQ(pc.window, pairs.size() - 1);  // up to the end mark

  // Only the first few of each are kept, in the order of the file.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "\xE9 w\xC3\xB6rd\n";  // 8 bytes each
  const FormEvidence kept = weighDataForm(many);
  EXPECT_EQ(kept.strayBytes, 20u);
  EXPECT_EQ(kept.evidence, 20u);
  ASSERT_EQ(kept.strayAt.size(), kMostOffsetsKept);
  ASSERT_EQ(kept.evidenceAt.size(), kMostOffsetsKept);
  for (std::size_t i = 0; i < kMostOffsetsKept; ++i) {
    EXPECT_EQ(kept.strayAt[i], 8 * i);
    EXPECT_EQ(kept.evidenceAt[i], 8 * i + 3);
  }
}

// What counts as evidence, one rule at a time; each text is given its line end.
TEST(FormDecision, WhatIsEvidence) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t evidence;
  };
  const Case cases[] = {
      {"a letter with a code", "\xC3\xA9", 1},
      {"a sign with a plain form", "\xE2\x80\x94", 1},
      {"a no-break space, code 255", "\xC2\xA0", 1},
      {"a byte-order mark inside", "a\xEF\xBB\xBF", 1},
      {"an emoji", "\xF0\x9F\x8C\xB1", 1},
      {"two regional indicators", "\xF0\x9F\x87\xB3\xF0\x9F\x87\xB4", 2},
      {"a Han letter", "\xE6\x98\xA5", 1},
      {"a Hiragana letter", "\xE3\x81\xB2", 1},
      {"a Katakana letter", "\xE3\x82\xAB", 1},
      {"a Hangul syllable", "\xED\x95\x9C", 1},
      {"a Han letter past the Basic Multilingual Plane", "\xF0\xB0\xB0\xB0", 0},
      {"a Cyrillic letter beside an ASCII one", "x\xD0\xB6", 1},
      {"three Cyrillic letters", "\xD0\xB4\xD0\xB0\xD0\xBC", 3},
      {"two Cyrillic letters", "\xD0\xB4\xD0\xB0", 0},
      {"two Cyrillic letters and a mark", "\xD0\xB4\xCC\x81\xD0\xB0", 1},
      {"two words of two letters", "\xD0\xB4\xD0\xB0 \xD0\xB4\xD0\xB0", 0},
      {"a mark on an ASCII letter", "e\xCC\x81", 1},
      {"a letter cut off by a digit", "x1\xD0\xB6", 0},
      {"a letter only without its marks, alone", "\xC5\x91", 0},
      {"the same letter in a word", "t\xC5\x91", 1},
      {"box signs: U+037B alone", "\xCD\xBB", 0},
      {"block signs: U+06F0 twice", "\xDB\xB0\xDB\xB0", 0},
      {"a box corner after a word: U+013F", "Muses \xC4\xBF", 0},
      {"an Arabic word", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weighDataForm(c.text + "\n").evidence, c.evidence) << c.what;
  }
  // A sequence cut by the window's end is well-formed but no evidence.
  const std::string cut = std::string(kFormWindow - 1, 'x') + "\xC3\xA9";
  const FormEvidence atTheEnd = weighDataForm(cut);
  EXPECT_EQ(atTheEnd.evidence, 0u);
  EXPECT_EQ(atTheEnd.strayBytes, 0u);
  EXPECT_EQ(atTheEnd.sequences, 1u);
}

// A file's first bytes and the form they decide.
struct FormCase {
  const char* what;
  std::string head;
  const char* form;
};
void expectForms(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) EXPECT_EQ(formName(decideDataForm(c.head)), c.form) << c.what;
}

TEST(FormDecision, StrayBytesWeighAgainstTheEvidence) {
  expectForms({
      {"as many strays as evidence", "caf\xC3\xA9 caf\xE9\r\n", "UTF-8"},
      {"one stray more", "caf\xC3\xA9 caf\xE9\xE9\r\n", "PC"},
      {"a byte-order mark outweighs every stray", "\xEF\xBB\xBF\xE9\xE9\xE9\r\n", "UTF-8"},
      {"no evidence and no stray", "\xD0\xB0\xD0\xBA\r\n", "PC"},
      {"strays alone", "caf\x82\n", "LF"},
      {"what follows the end mark does not count", "caf\xC3\xA9\x1A\xE9\xE9\xE9", "UTF-8"},
  });
}

// A fortune collection: lone `%` lines, and no lone `^` line, with either line end.
TEST(FormDecision, AFortuneCollection) {
  expectForms({
      {"lone % lines", "one\n%\ntwo\n%\n", "LF fortune"},
      {"CR LF ends", "one\r\n%\r\ntwo\r\n", "fortune"},
      {"a last % without a line end", "one\n%", "LF fortune"},
      {"a first % after a byte-order mark", "\xEF\xBB\xBF%\none\n", "LF UTF-8 fortune"},
      {"a caret line as well", "^\none\n%\n^\n", "LF"},
      {"a caret line with CR LF", "%\r\n^\r\n", "PC"},
      {"% with a blank", "one\n% \ntwo\n", "LF"},
      {"%% is no lone %", "one\n%%\n", "LF"},
      {"% in a line", "100% sure\n", "LF"},
  });
  const FormEvidence counted = weighDataForm("^\n%\r\n%\n^\r\n^");
  EXPECT_EQ(counted.caretLines, 3u);
  EXPECT_EQ(counted.percentLines, 2u);
}

}  // namespace
}  // namespace ridizudi
