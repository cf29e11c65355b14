// ridizudi-check tells which muse the next run shows, as the program's own steps find it, and
// reads the pointer file without ever making, changing or deleting it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "check/datafile_check.h"
#include "check_fixture.h"
#include "support/temp_dir.h"

namespace ridizudi::check {
namespace {

using ridizudi::testing::TempDir;

// Lines 1 Header, 2 ^, 3 one, 4 ^, 5 two a, 6 two b, 7 ^, 8 three, 9 ^.
const std::string kThreeMuses =
    dos({"Header", "^", "one", "^", "two a", "two b", "^", "three", "^"});
// A pointer file as the program writes it, holding 4.
const std::string kSavedFour = " 4 \r\n\x1a" + std::string(122, '\0');

// The remarks about the next run: notes that name it, and findings on the pointer file.
std::vector<Remark> nextRunRemarks(const CheckResult& result) {
  std::vector<Remark> told;
  for (const Remark& remark : result.remarks) {
    if (remark.text.find("next run") != std::string::npos ||
        remark.text.find("pointer file RIDIZUDI.LOC") != std::string::npos) {
      told.push_back(remark);
    }
  }
  return told;
}

TEST(CheckNextRun, TheMuseTheNextRunShowsAsThePointerFileLeadsTo) {
  struct Case {
    const char* name;
    std::string data;
    std::optional<std::string> pointer;  // none: no pointer file
    std::string told;                    // exactly; empty when nothing is told
    bool finding = false;
  };
  const Case cases[] = {
      {"fresh: no pointer file", kThreeMuses, std::nullopt,
       "there is no RIDIZUDI.LOC: the next run makes one and starts at line 2 (the first muse): "
       "\"one\""},
      {"a pointer the program saved", kThreeMuses, kSavedFour,
       "the next run starts at line 4: \"two a\""},
      {"a pointer typed by hand, rounded as the run rounds it", kThreeMuses, "3.6\r\n",
       "the next run starts at line 4: \"two a\""},
      {"a pointer inside a muse", kThreeMuses, "5",
       "RIDIZUDI.LOC names line 5: the next run starts at line 7: \"three\""},
      {"the last muse was shown", kThreeMuses, "9",
       "RIDIZUDI.LOC names line 9: the next run starts at line 2 (the first muse): \"one\""},
      {"past the end", kThreeMuses, "50",
       "RIDIZUDI.LOC names line 50, past the end of the file: the next run starts at line 2 (the "
       "first muse): \"one\""},
      {"damaged: no number", kThreeMuses, "hello\r\n",
       "RIDIZUDI.LOC names no line (it reads as 0): the next run starts at line 2 (the first "
       "muse): \"one\""},
      {"a negative number", kThreeMuses, "-4",
       "RIDIZUDI.LOC names no line (it reads as -4): the next run starts at line 2 (the first "
       "muse): \"one\""},
      {"empty", kThreeMuses, "",
       "RIDIZUDI.LOC is empty: the next run makes it anew and starts at line 2 (the first muse): "
       "\"one\""},
      {"too large to round", kThreeMuses, "99999999",
       "the pointer file RIDIZUDI.LOC holds 1E+08, more than a line the pointer can name: every "
       "run stops there with \"ERROR # 6 :  1430  occurred!\"; delete it, and the next run starts "
       "at the first muse: rm RIDIZUDI.LOC",
       true},
      {"blanks and the end byte, no number", kThreeMuses, "  \x1a",
       "the pointer file RIDIZUDI.LOC holds no number the program can read: every run stops there "
       "with \"ERROR # 62 :  1410  occurred!\"; delete it, and the next run starts at the first "
       "muse: rm RIDIZUDI.LOC",
       true},
      {"two muses a run, the second after the wrap",
       dos({"^Cnt2", "^", "one", "^", "two a", "two b", "^", "three", "^"}), "7",
       "the next run starts at line 7: \"three\", then at line 2 (the first muse): \"one\""},
      {"an empty muse", dos({"h", "^", "one", "^", "^", "three", "^"}), "4",
       "the next run starts at line 4: an empty muse"},
      {"an unclosed last muse shows first", dos({"h", "^", "one", "^", "tail"}), "4",
       "the next run starts at line 4: \"tail\""},
      {"the sample, as the user sees it", sampleBytes(), " 84 \r\n\x1a",
       "the next run starts at line 84: \"A borrowed lantern shows you the way home,\""},
      {"a pasted emoji shows as the picture it stands for", "h\n^\n\xF0\x9F\x99\x82 hi\n^\n",
       std::nullopt,
       "there is no RIDIZUDI.LOC: the next run makes one and starts at line 2 (the first muse): "
       "\"\xE2\x98\xBA hi\""},
      {"no muse: the run shows no muse", dos({"h", "^"}), std::nullopt, ""},
      {"a muse line that stops the run", dos({"h", "^", "^Thd", "^"}), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("RIDIZUDI.TXT", c.data);
    if (c.pointer) dir.write("RIDIZUDI.LOC", *c.pointer);
    const std::vector<std::string> names = dir.names();
    const CheckResult result = checkDataFile(dir.pathOf("RIDIZUDI.TXT"), "RIDIZUDI.TXT");
    ASSERT_TRUE(result.readable) << result.failure;
    const std::vector<Remark> told = nextRunRemarks(result);
    const std::string report = reportText(result, "RIDIZUDI.TXT");
    if (c.told.empty()) {
      EXPECT_TRUE(told.empty()) << report;
    } else {
      ASSERT_EQ(told.size(), 1u) << report;
      EXPECT_EQ(told[0].text, c.told);
      EXPECT_EQ(told[0].line, 0);
      EXPECT_EQ(told[0].finding, c.finding);
    }
    // The pointer file is only read: none is made, an empty one is not deleted, none changes.
    EXPECT_EQ(dir.names(), names);
    if (c.pointer) {
      EXPECT_EQ(dir.read("RIDIZUDI.LOC"), *c.pointer);
    }
  }
}

// Only the file a run in its directory reads gets the note: decided by the file itself, so a
// second name of it counts and another file of the directory does not.
TEST(CheckNextRun, OnlyTheFileARunInItsDirectoryReads) {
  TempDir dir;
  dir.write("RIDIZUDI.TXT", kThreeMuses);
  dir.write("RIDIZUDI.LOC", kSavedFour);
  dir.write("notes.txt", kThreeMuses);
  ASSERT_EQ(::link(dir.pathOf("RIDIZUDI.TXT").c_str(), dir.pathOf("muses.txt").c_str()), 0);
  const auto toldFor = [&](const std::string& name) {
    return nextRunRemarks(checkDataFile(dir.pathOf(name), name));
  };
  EXPECT_TRUE(toldFor("notes.txt").empty()) << "the same bytes, another file";
  const std::vector<Remark> linked = toldFor("muses.txt");
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0].text, "the next run starts at line 4: \"two a\"");
  EXPECT_EQ(dir.read("RIDIZUDI.LOC"), kSavedFour);
}

}  // namespace
}  // namespace ridizudi::check
