// A linked pointer file whose name another user swaps while the run looks at it: the link is
// judged and read on one descriptor, so whatever the name holds later, the run acts on the file
// that link led to, or on the name itself, and never on the file another link leads to.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "seqfile_fixture.h"
#include "support/failing_file_system.h"

namespace ridizudi::testing {
namespace {

const std::string kOld = " 9 \r\n\x1A" + std::string(122, '\0');
const std::string kNew = " 57 \r\n\x1A" + std::string(121, '\0');
const std::string kVictim = "a file of the user's that another user chose\n";

mode_t permissionsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// What the run does with P.LOC, and what T.LOC, the file the user's link leads to, holds
// before (none: not there) and after (none: deleted).
struct SwapCase {
  const char* what;
  std::optional<std::string> before;
  std::function<void(FileTable&)> act;
  std::optional<std::string> after;
};

void PrintTo(const SwapCase& c, std::ostream* out) {
  *out << c.what;
}

void save(FileTable& files) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(57));
  closeFile(files, 2);
}

const SwapCase kSwapCases[] = {
    {"the save", kOld, save, kNew},
    {"the delete of an empty pointer file", "",
     [](FileTable& files) { deleteFile(files, "P.LOC"); }, std::nullopt},
    {"the create where there is none yet", std::nullopt, save, kNew},
};

class NameSwappedUnderTheRun : public ::testing::TestWithParam<SwapCase> {};

// The first look at P.LOC finds the user's link to T.LOC; from the next look on, the name holds
// the link X.LOC was, to VICTIM (both links the user's here: the test cannot own two users' files
// without root; with a link of another user the run must do the same).
TEST_P(NameSwappedUnderTheRun, ActsOnlyOnWhatTheLinkFirstSeenLeadsTo) {
  const SwapCase& c = GetParam();
  TempDir dir;
  if (c.before) dir.write("T.LOC", *c.before);
  dir.write("VICTIM", kVictim);
  ASSERT_EQ(::chmod(dir.pathOf("VICTIM").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("T.LOC", dir.pathOf("P.LOC").c_str()), 0);
  ASSERT_EQ(::symlink("VICTIM", dir.pathOf("X.LOC").c_str()), 0);
  FailingFileSystem fs;
  int looks = 0;
  bool swapped = false;
  fs.beforeCall = [&](FileCall, const std::string& path) {
    if (!path.ends_with("/P.LOC") || ++looks != 2) return;
    swapped = ::renameat2(AT_FDCWD, dir.pathOf("P.LOC").c_str(), AT_FDCWD,
                          dir.pathOf("X.LOC").c_str(), RENAME_EXCHANGE) == 0;
  };
  FileTable files(dir.path, fs);
  c.act(files);
  ASSERT_TRUE(swapped) << "the run looked at P.LOC only once";
  EXPECT_EQ(dir.read("VICTIM"), kVictim);
  EXPECT_EQ(permissionsOf(dir.pathOf("VICTIM")), 0600);
  if (c.after) {
    EXPECT_EQ(dir.read("T.LOC"), *c.after);
  } else {
    EXPECT_FALSE(dir.exists("T.LOC"));
  }
  // Both links are where the swap put them, and nothing else is left.
  EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("P.LOC")), "VICTIM");
  EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("X.LOC")), "T.LOC");
  std::vector<std::string> expected{"P.LOC", "VICTIM", "X.LOC"};
  if (c.after) expected.insert(expected.begin() + 1, "T.LOC");
  EXPECT_EQ(dir.names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Each, NameSwappedUnderTheRun, ::testing::ValuesIn(kSwapCases));

}  // namespace
}  // namespace ridizudi::testing
