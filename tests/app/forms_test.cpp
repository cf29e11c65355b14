// Whole runs on a data file as a Linux user writes it (LF ends, UTF-8) show what the same file
// written as a PC file shows, run after run, and save the same pointer file; PC files whose
// box and block signs happen to pair into UTF-8 stay PC files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/linux_text.h"
#include "text/codepage.h"
#include "text/utf8sequence.h"

namespace ridizudi::testing {
namespace {

// What one run left: every cell of the screen, the code page it shows them in, the cursor, and
// the pointer file.
struct RunOutcome {
  Cells cells;
  CodePage page;
  int cursorRow;
  int cursorColumn;
  std::string pointerFile;
  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

std::vector<RunOutcome> runsOn(const std::string& data, int times,
                               std::optional<CodePage> named = std::nullopt,
                               std::string* lastScreen = nullptr) {
  AppRuns runs;
  runs.codePage = named;
  runs.writeData(data);
  std::vector<RunOutcome> outcomes;
  for (int i = 0; i < times; ++i) {
    EXPECT_EQ(runs.run(), 0);
    outcomes.push_back({runs.screen().cells(), runs.screen().codePage(), runs.screen().cursorRow(),
                        runs.screen().cursorColumn(), runs.pointerFile()});
  }
  if (lastScreen != nullptr) {
    // Every cell as its glyph in the screen's page, row by row.
    lastScreen->clear();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column)
        appendUtf8(*lastScreen,
                   glyphOf(runs.screen().codePage(), runs.screen().cell(row, column).code));
      *lastScreen += '\n';
    }
  }
  return outcomes;
}

// UTF-8 text as a PC file in `page` holds it: each character its code there, each LF a CR LF,
// and the end byte after the last line.
std::string inPage(const std::string& utf8, CodePage page) {
  std::string pc;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = sequenceStart(bytes[i]).length;
    const char32_t cp = codePointOf(bytes + i, length);
    i += length;
    if (cp == U'\n') {
      pc += "\r\n";
      continue;
    }
    int code = cp < 0x80 ? static_cast<int>(cp) : 0;
    for (int c = 0x80; c < 256 && code == 0; ++c) {
      if (glyphOf(page, static_cast<std::uint8_t>(c)) == cp) code = c;
    }
    EXPECT_NE(code, 0) << "U+" << std::hex << static_cast<std::uint32_t>(cp) << " in " << std::dec
                       << pageNumber(page);
    pc.push_back(static_cast<char>(code));
  }
  return pc + kEndOfFileMark;
}

// A PC file's text as a Linux editor saves it, without the end byte.
std::string asLinuxFile(const std::string& pc) {
  return asLinuxText(pc.substr(0, pc.find('\x1a')));
}

std::string sampleFile() {
  std::ifstream in(RIDIZUDI_SAMPLE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FilePair {
  const char* what;
  std::string pc;         // CR LF, code page 437, ended by 0x1A
  std::string linuxFile;  // LF, UTF-8, as written on Linux
};

TEST(DataFileForms, ALinuxFileRunsAsItsPcCopy) {
  const std::string pcLetters =
      dosText({"^Thd0 Gr\x81\xE1"
               "e aus K\x94ln",
               "^Cnt2", "^",
               "Caf\x82 cr\x8Ame, na\x8Bve fa\x87"
               "ade",
               "^", "\xC9\xCD\xBB \xE3 \xF6 3.14 \xF8", "^", "\xA8Qu\x82?", "^"});
  const std::string plainForms =
      dosText({"^", "\"Quoted\" - it's here...", "* a bullet -> on", "^", "o <-> o", "^"});
  const std::string longLine = dosText({"^", std::string(300, '\x82'), "^", "short", "^"});
  const FilePair pairs[] = {
      {"the sample", sampleFile(), asLinuxFile(sampleFile())},
      {"letters, boxes and signs", pcLetters, asLinuxFile(pcLetters)},
      {"curly quotes, dashes, a bullet, arrows", plainForms,
       "^\n\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 it\xE2\x80\x99s here\xE2\x80\xA6\n"
       "\xE2\x80\xA2 a bullet \xE2\x86\x92 on\n^\n\xE2\x97\x8B \xE2\x86\x94 o\n^\n"},
      {"decomposed accents and a byte-order mark", pcLetters,
       "\xEF\xBB\xBF^Thd0 Gru\xCC\x88\xC3\x9F"
       "e aus Ko\xCC\x88ln\n^Cnt2\n^\n"
       "Cafe\xCC\x81 cre\xCC\x80me, nai\xCC\x88ve fac\xCC\xA7"
       "ade\n^\n"
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xCF\x80 \xC3\xB7 3.14 \xC2\xB0\n^\n"
       "\xC2\xBFQue\xCC\x81?\n^"},
      {"a line longer than the cut", longLine, asLinuxFile(longLine)},
  };
  for (const FilePair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    ASSERT_NE(pair.pc, pair.linuxFile);
    const std::vector<RunOutcome> pc = runsOn(pair.pc, 6);
    // The runs walk through the file, so that every muse is shown and compared.
    EXPECT_NE(pc[0].pointerFile, pc[1].pointerFile);
    EXPECT_TRUE(pc == runsOn(pair.linuxFile, 6));
  }
}

// Two lines in the script of each page other than 437, every letter one that the page has and
// that chooses it.
struct ScriptLines {
  CodePage page;
  std::string firstLine;
  std::string secondLine;
};

std::vector<ScriptLines> linesOfEachOtherPage() {
  return {
      {CodePage::k850, "A manh\xC3\xA3 traz p\xC3\xA3o e can\xC3\xA7\xC3\xA3o.",
       "Irm\xC3\xA3o, a li\xC3\xA7\xC3\xA3o \xC3\xA9 n\xC3\xA3o ter pressa."},
      {CodePage::k852,
       "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88.",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84."},
      {CodePage::k857,
       "G\xC3\xBCne\xC5\x9Fli bir g\xC3\xBCn, \xC4\xB1l\xC4\xB1k r\xC3\xBCzg\xC3\xA2r.",
       "\xC4\xB0yi ak\xC5\x9F"
       "amlar, dostum."},
      {CodePage::k866,
       "\xD0\xA2\xD0\xB8\xD1\x85\xD0\xB8\xD0\xB9 \xD0\xB2\xD0\xB5\xD1\x87\xD0\xB5\xD1\x80, "
       "\xD1\x81\xD0\xBD\xD0\xB5\xD0\xB3 \xD0\xB8\xD0\xB4\xD1\x91\xD1\x82.",
       "\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE \xD0\xBC\xD1\x83\xD0\xB4\xD1\x80\xD0\xB5\xD0\xBD\xD0\xB5"
       "\xD0\xB5 \xD0\xB2\xD0\xB5\xD1\x87\xD0\xB5\xD1\x80\xD0\xB0."},
      {CodePage::k737,
       "\xCE\x97 \xCE\xB6\xCF\x89\xCE\xAE \xCE\xB5\xCE\xAF\xCE\xBD\xCE\xB1\xCE\xB9 "
       "\xCF\x89\xCF\x81\xCE\xB1\xCE\xAF\xCE\xB1.",
       "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1, \xCF\x86\xCE\xAF"
       "\xCE\xBB\xCE\xB5 \xCE\xBC\xCE\xBF\xCF\x85."},
      {CodePage::k775,
       "\xC5\xA0iandien \xC5\xA1ilta, \xC5\xBEvaig\xC5\xBE"
       "d\xC4\x97s \xC5\xA1vie\xC4\x8Dia.",
       "Labr\xC4\xABt, draugs! \xC4\xBBoti jauki."},
  };
}

// Muses in the script of each page other than 437: the PC file in the page's own bytes, read in
// that page as the user names it, and the same text in UTF-8 with LF ends, whose letters choose
// the page, show the same cells in the same page and save the same pointers, run after run.
TEST(DataFileForms, AUtf8FileRunsAsItsPcCopyInThePageItsLettersChoose) {
  for (const ScriptLines& c : linesOfEachOtherPage()) {
    SCOPED_TRACE(pageNumber(c.page));
    // Three muses: the run after the third shows the first, both lines, again.
    const std::string text = "^Thd0 " + c.firstLine + "\n^\n" + c.firstLine + "\n" + c.secondLine +
                             "\n^\n" + c.firstLine + "\n^\n" + c.secondLine + "\n^\n";
    const std::string pc = inPage(text, c.page);
    std::string shown;
    const std::vector<RunOutcome> pcRuns = runsOn(pc, 4, c.page, &shown);
    EXPECT_EQ(pcRuns[0].page, c.page);
    EXPECT_NE(pcRuns[0].pointerFile, pcRuns[1].pointerFile);
    EXPECT_TRUE(pcRuns == runsOn(text, 4));
    // The letters show as written.
    EXPECT_NE(shown.find(c.firstLine), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.secondLine), std::string::npos) << shown;
    // Read as a PC file of 437, the same bytes show other glyphs on the same cells.
    const std::vector<RunOutcome> in437 = runsOn(pc, 1);
    EXPECT_EQ(in437[0].page, CodePage::k437);
    EXPECT_EQ(in437[0].cells, pcRuns[0].cells);
  }
}

// Each character but a blank of a UTF-8 line overstruck as fortune files underline (`_`, a
// backspace, the character) or embolden (the character, a backspace, the character again).
std::string overstruck(const std::string& line, bool bold) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = sequenceStart(bytes[i]).length;
    const std::string character = line.substr(i, length);
    i += length;
    if (character == " ") {
      out += character;
    } else if (bold) {
      out += character + "\b" + character;
    } else {
      out += "_\b" + character;
    }
  }
  return out;
}

// Muses with an empty header in the script of 437 and of each other page: the PC file in the
// page's own bytes (a first line `^`, CR LF, the end byte), read in that page, and the same muses
// as a fortune collection (UTF-8, LF, `%` lines), whose letters choose the page, show the same
// cells in the same page and save the same pointers, run after run: with a final `%` or without,
// and with letters underlined and emboldened by overstriking, which show as the letters alone.
TEST(DataFileForms, AFortuneCollectionRunsAsItsPcCopyInThePageItsLettersChoose) {
  std::vector<ScriptLines> scripts = linesOfEachOtherPage();
  scripts.insert(scripts.begin(),
                 {CodePage::k437,
                  "Gr\xC3\xBC\xC3\x9F"
                  "e aus K\xC3\xB6ln, caf\xC3\xA9 cr\xC3\xA8me.",
                  "\xC2\xBFQu\xC3\xA9? \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xCF\x80 \xC3\xB7 "
                  "\xC2\xBD \xE2\x96\x88\xE2\x96\x91"});
  for (const ScriptLines& c : scripts) {
    SCOPED_TRACE(pageNumber(c.page));
    // Three muses: the run after the third shows the first again, as it was written.
    const std::string first = c.firstLine;
    const std::string both = c.firstLine + "\n" + c.secondLine;
    const std::string second = c.secondLine;
    const std::string pc =
        inPage("^\n" + first + "\n^\n" + both + "\n^\n" + second + "\n^\n", c.page);
    std::string pcShown;
    const std::vector<RunOutcome> pcRuns =
        runsOn(pc, 4, c.page == CodePage::k437 ? std::nullopt : std::optional(c.page), &pcShown);
    EXPECT_EQ(pcRuns[0].page, c.page);
    EXPECT_NE(pcRuns[0].pointerFile, pcRuns[1].pointerFile);
    EXPECT_NE(pcShown.find(c.firstLine), std::string::npos) << pcShown;
    const struct {
      const char* what;
      std::string fortunes;
    } collections[] = {
        {"a final %", first + "\n%\n" + both + "\n%\n" + second + "\n%\n"},
        {"no final %", first + "\n%\n" + both + "\n%\n" + second + "\n"},
        {"no final %, an editor's empty lines after the last fortune",
         first + "\n%\n" + both + "\n%\n" + second + "\n\n\n"},
        // The fortune between is plain: a letter between overstrikes stands in no word of
        // letters, so the overstruck lines alone hold no evidence of UTF-8 in a script 437 lacks.
        {"underlined and emboldened",
         overstruck(first, false) + "\n%\n" + both + "\n%\n" + overstruck(second, true) + "\n%\n"},
    };
    for (const auto& collection : collections) {
      SCOPED_TRACE(collection.what);
      std::string shown;
      EXPECT_TRUE(pcRuns == runsOn(collection.fortunes, 4, std::nullopt, &shown));
      EXPECT_EQ(shown, pcShown);  // where they differ, the last screens as glyphs
    }
  }
}

// Box and block signs in a PC file form well-formed UTF-8 pairs of characters that have no code,
// so the file stays a PC file, with CR LF ends and with LF ends alike.
TEST(DataFileForms, PcBoxAndBlockSignsStayAsTheyAre) {
  const std::string signs[] = {"\xDB\xB2", "\xCD\xBB", "\xC4\xBF", "\xDB\xDB\xB1\xB0",
                               "\xC9\xCD\xCD\xBB"};
  for (const std::string& sign : signs) {
    SCOPED_TRACE(asLinuxFile(sign));
    for (const char* end : {"\r\n", "\n"}) {
      AppRuns runs;
      runs.writeData("^" + std::string(end) + sign + end + "^" + end);
      EXPECT_EQ(runs.run(), 0);
      for (std::size_t i = 0; i < sign.size(); ++i) {
        EXPECT_EQ(runs.screen().cell(4, static_cast<int>(i) + 1).code,
                  static_cast<std::uint8_t>(sign[i]));
      }
      EXPECT_EQ(runs.screen().cell(4, static_cast<int>(sign.size()) + 1).code, ' ');
    }
  }
}

// A fortune collection without a final `%`, brought in as a link: every run shows the next
// fortune, each once a cycle, and the run after the last one shows the first one alone.
TEST(DataFileForms, AFortuneCollectionWalksEachFortuneOnceACycle) {
  const std::string fortunes[] = {"A first fortune, short.", "A second one\nin two lines.",
                                  "The last, with no % after it."};
  const std::string collection = fortunes[0] + "\n%\n" + fortunes[1] + "\n%\n" + fortunes[2] + "\n";
  AppRuns runs;
  runs.dir.write("collection", collection);
  std::filesystem::create_symlink("collection", runs.dir.pathOf(kDataName));
  std::vector<std::string> pointers;
  for (int run = 0; run < 7; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(runs.run(), 0);
    const std::string shown = runs.text();
    for (int i = 0; i < 3; ++i) {
      const std::string firstLine = fortunes[i].substr(0, fortunes[i].find('\n'));
      EXPECT_EQ(shown.find(firstLine) != std::string::npos, i == run % 3) << shown;
    }
    pointers.push_back(runs.pointerFile());
  }
  EXPECT_EQ(pointers[0], pointers[3]);
  EXPECT_NE(pointers[0], pointers[1]);
  EXPECT_EQ(runs.dir.read("collection"), collection);
}

}  // namespace
}  // namespace ridizudi::testing
