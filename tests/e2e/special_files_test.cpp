// The built program with a data or pointer file that is not a regular file: a named pipe left in
// the directory, a link to /dev/zero. The run neither waits on it nor reads it for ever, and
// leaves it as it was.
#include <sys/stat.h>
#include <unistd.h>

#include "e2e_support.h"

namespace ridizudi::testing {
namespace {

constexpr Milliseconds kWellUnderTheNoticeWait{4000};

enum class Kind { NamedPipe, LinkToDevZero };

struct SpecialCase {
  const char* label;
  const char* name;  // which of the two files it stands in for
  Kind kind;
  const char* errorLine;  // as it finally stands on row 23
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
  *out << c.label;
}

// The data file that is not a file is not there, as for a missing one. The pointer file's open
// for reading fails as for a missing one, so the run goes to create it: a name that is not a file
// cannot be created, and what is in the way is not removed.
const SpecialCase kCases[] = {
    {"DataFileANamedPipe", kDataFile, Kind::NamedPipe,
     "ERROR # 53 :  1290  occurred!  Data file 'RIDIZUDI.TXT' not present."},
    {"DataFileALinkToDevZero", kDataFile, Kind::LinkToDevZero,
     "ERROR # 53 :  1290  occurred!  Data file 'RIDIZUDI.TXT' not present."},
    {"PointerFileANamedPipe", kPointerFile, Kind::NamedPipe, "ERROR # 67 :  1490  occurred!"},
    {"PointerFileALinkToDevZero", kPointerFile, Kind::LinkToDevZero,
     "ERROR # 67 :  1490  occurred!"},
};

class NotAFile : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(NotAFile, EndsTheRunWithTheErrorOfAFileThatCannotBeOpened) {
  const SpecialCase& c = GetParam();
  TempDir directory;
  if (c.name != std::string(kDataFile)) directory.write(kDataFile, kOneMuse);
  const std::string path = directory.pathOf(c.name);
  if (c.kind == Kind::NamedPipe) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else {
    ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
  }
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  PtyOptions options = programIn(directory);
  options.typedAhead = "x";
  PtyRun run(options);
  ASSERT_TRUE(exitedWith(run.waitExit(kWellUnderTheNoticeWait), 0)) << run.screen().screenText();
  EXPECT_EQ(run.screen().rowText(23), c.errorLine) << run.screen().screenText();
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "left as it was";
  EXPECT_EQ(after.st_mode, before.st_mode);
  if (c.name == std::string(kDataFile)) {
    EXPECT_FALSE(directory.exists(kPointerFile)) << "the pointer file is not touched";
  }
  expectTerminalGivenBack(run);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace ridizudi::testing
