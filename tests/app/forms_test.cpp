// Whole runs on a data file as a Linux user writes it (LF ends, UTF-8) show what the same file
// written as a PC file shows, run after run, and save the same pointer file; PC files whose
// box and block signs happen to pair into UTF-8 stay PC files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/linux_text.h"

namespace ridizudi::testing {
namespace {

// What one run left: every cell of the screen, the cursor, and the pointer file.
struct RunOutcome {
  Cells cells;
  int cursorRow;
  int cursorColumn;
  std::string pointerFile;
  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

std::vector<RunOutcome> runsOn(const std::string& data, int times) {
  AppRuns runs;
  runs.writeData(data);
  std::vector<RunOutcome> outcomes;
  for (int i = 0; i < times; ++i) {
    EXPECT_EQ(runs.run(), 0);
    outcomes.push_back({runs.screen().cells(), runs.screen().cursorRow(),
                        runs.screen().cursorColumn(), runs.pointerFile()});
  }
  return outcomes;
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

}  // namespace
}  // namespace ridizudi::testing
