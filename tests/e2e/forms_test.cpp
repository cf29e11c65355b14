// The built program on a data file written on Linux (LF ends, UTF-8, no end byte) prints, run
// after run, the screens its PC copy (CR LF, code page 437, 0x1A) prints, and saves the same
// pointer file.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

constexpr Milliseconds kRunTime{10000};

struct Printed {
  std::string screen;   // the final screen as the program writes it out as text
  std::string pointer;  // the pointer file after the run
  friend bool operator==(const Printed&, const Printed&) = default;
};

void PrintTo(const Printed& p, std::ostream* out) {
  *out << p.screen;
}

std::vector<Printed> runsOn(const std::string& data, int times) {
  TempDir directory;
  directory.write(kDataFile, data);
  std::vector<Printed> printed;
  for (int i = 0; i < times; ++i) {
    PtyOptions options = programIn(directory);
    options.captureStandardOutput = true;
    PtyRun run(options);
    EXPECT_TRUE(exitedWith(run.waitExit(kRunTime), 0));
    // The status bar's date and time are the clock's; its title and pointer stay.
    std::string screen = run.standardOutput();
    const std::size_t barEnd = screen.find('\n');
    if (barEnd != std::string::npos && barEnd > 70)
      screen.replace(0, 32, 32, ' ').erase(70, barEnd - 70);
    printed.push_back({screen, directory.read(kPointerFile)});
  }
  return printed;
}

TEST(DataFileForms, ALinuxFilePrintsWhatItsPcCopyPrints) {
  struct Pair {
    const char* what;
    std::string pc;
    std::string linuxFile;
  };
  const Pair pairs[] = {
      {"letters",
       "^Thd0 Gr\x81\xE1"
       "e\r\n^\r\nCaf\x82 cr\x8Ame\r\n^\r\n\xA8Qu\x82?\r\n^\r\n\x1A",
       "^Thd0 Gr\xC3\xBC\xC3\x9F"
       "e\n^\nCaf\xC3\xA9 cr\xC3\xA8me\n^\n\xC2\xBFQu\xC3\xA9?\n^\n"},
      {"quotes, a bullet, an arrow, an emoji that stands for a picture",
       "^\r\n\"Hi\" * -> \x02\r\n^\r\nsecond\r\n^\r\n\x1A",
       "^\n\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\xA2 \xE2\x86\x92 \xF0\x9F\x98\x80\n^\nsecond\n^\n"},
      {"boxes and a missing last line end",
       "^\r\n\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n^\r\nlast\r\n^\r\n\x1A",
       "^\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\n^\nlast\n^"},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    const std::vector<Printed> pc = runsOn(pair.pc, 3);
    EXPECT_NE(pc[0].pointer, pc[1].pointer) << "the runs walk on";
    EXPECT_EQ(runsOn(pair.linuxFile, 3), pc);
  }
}

// Files as nano saves them (UTF-8, LF ends, a final Enter) in other scripts show their letters
// as written on the terminal on their first run: each in the code page its letters choose, an
// emoji-only one in the pictures its emoji stand for.
TEST(DataFileForms, OtherScriptsShowAsWrittenOnTheirFirstRun) {
  const struct {
    const char* what;
    std::string line;
    std::string shown;
  } cases[] = {
      {"Russian",
       "\xD0\xA2\xD0\xB8\xD1\x85\xD0\xB8\xD0\xB9 \xD0\xB2\xD0\xB5\xD1\x87\xD0\xB5\xD1\x80, "
       "\xD1\x81\xD0\xBD\xD0\xB5\xD0\xB3 \xD0\xB8\xD0\xB4\xD1\x91\xD1\x82.",
       ""},
      {"Polish",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84.", ""},
      {"Greek",
       "\xCE\x97 \xCE\xB6\xCF\x89\xCE\xAE \xCE\xB5\xCE\xAF\xCE\xBD\xCE\xB1\xCE\xB9 "
       "\xCF\x89\xCF\x81\xCE\xB1\xCE\xAF\xCE\xB1.",
       ""},
      {"emoji alone", "\xF0\x9F\x99\x82 \xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x98\xBA \xE2\x99\xA5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir directory;
    directory.write(kDataFile, "^\n" + c.line + "\n^\n");
    PtyOptions options = programIn(directory);
    options.typedAhead = "x";  // ends the notice wait at once
    PtyRun run(options);
    ASSERT_TRUE(exitedWith(run.waitExit(kRunTime), 0)) << run.screen().screenText();
    const std::string& shown = c.shown.empty() ? c.line : c.shown;
    EXPECT_NE(run.screen().screenText().find(shown), std::string::npos)
        << run.screen().screenText();
  }
}

}  // namespace
}  // namespace ridizudi::testing
