// The permissions of a file written: a replaced regular file of the user's with no other name
// keeps the old one's read and write bits, any other file is made as a new one is, with what the
// umask leaves.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "seqfile_fixture.h"
#include "support/failing_file_system.h"
#include "support/umask.h"

namespace ridizudi::testing {
namespace {

const std::string kOld = " 9 \r\n\x1A" + std::string(122, '\0');
const std::string kNew = " 57 \r\n\x1A" + std::string(121, '\0');

mode_t permissionsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string inOctal(const char* label, std::optional<mode_t> mode) {
  if (!mode) return std::string(label) + "none";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04o", static_cast<unsigned>(*mode));
  return label + std::string(digits);
}

// The new file is made with the old one's read and write bits (so it never has more, even for a
// moment) and keeps them whatever the umask; the pointer is data, so no execute, set-id or sticky
// bit is kept. A file made where there was none gets what the umask leaves.
TEST(ReplacedFile, KeepsTheOldPermissionsFromItsCreateOn) {
  struct Case {
    std::optional<mode_t> old;  // none: no file yet
    mode_t umask;
    mode_t made;
  };
  const Case cases[] = {
      {0644, 022, 0644},         {0600, 022, 0600},       {0640, 022, 0640},
      {0666, 022, 0666},         {0604, 077, 0604},       {0400, 022, 0400},
      {0000, 022, 0000},         {04755, 022, 0644},      {02770, 0, 0660},
      {0777, 077, 0666},         {01711, 022, 0600},      {std::nullopt, 022, 0644},
      {std::nullopt, 077, 0600}, {std::nullopt, 0, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(inOctal("old ", c.old) + inOctal(", umask ", c.umask));
    TempDir dir;
    if (c.old) {
      dir.write("P.LOC", kOld);
      ASSERT_EQ(::chmod(dir.pathOf("P.LOC").c_str(), *c.old), 0);
    }
    FailingFileSystem fs;
    {
      Umask mask(c.umask);
      FileTable files(dir.path, fs);
      openFile(files, 2, "P.LOC", FileMode::Output);
      writeNumberLine(files, 2, makeSingle(57));
      closeFile(files, 2);
    }
    EXPECT_EQ(dir.read("P.LOC"), kNew);
    EXPECT_EQ(permissionsOf(dir.pathOf("P.LOC")), c.made);
    ASSERT_FALSE(fs.createModes.empty());
    EXPECT_EQ(fs.createModes.back(), c.old ? *c.old & 0666 : 0666);
  }
}

// A name that is a second link to a file, or a file of another user, tells nothing of what the
// user wants the pointer's permissions to be: another user may have planted it (a hard link to
// their set-id file, say). The new file is made as a new one is, and the file behind the name
// keeps its own permissions and bytes.
TEST(ReplacedFile, KeepsNoPermissionsFromAHardLinkOrAnotherUsersFile) {
  constexpr uid_t kOtherUser = 65534;
  struct Case {
    const char* what;
    mode_t old;
    bool hardLink;  // P.LOC is a second name of OTHER
    uid_t owner;
  };
  const Case cases[] = {
      {"a hard link to a file of ours", 0600, true, ::geteuid()},
      {"a hard link to another user's set-id file", 04777, true, kOtherUser},
      {"another user's file", 0666, false, kOtherUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // cannot be made here
    TempDir dir;
    const std::string planted = c.hardLink ? "OTHER" : "P.LOC";
    dir.write(planted, kOld);
    ASSERT_EQ(::chown(dir.pathOf(planted).c_str(), c.owner, ::getegid()), 0);
    ASSERT_EQ(::chmod(dir.pathOf(planted).c_str(), c.old), 0);
    if (c.hardLink) {
      ASSERT_EQ(::link(dir.pathOf("OTHER").c_str(), dir.pathOf("P.LOC").c_str()), 0);
    }
    FailingFileSystem fs;
    {
      Umask mask(022);
      FileTable files(dir.path, fs);
      openFile(files, 2, "P.LOC", FileMode::Output);
      writeNumberLine(files, 2, makeSingle(57));
      closeFile(files, 2);
    }
    EXPECT_EQ(dir.read("P.LOC"), kNew);
    EXPECT_EQ(permissionsOf(dir.pathOf("P.LOC")), 0644);
    ASSERT_FALSE(fs.createModes.empty());
    EXPECT_EQ(fs.createModes.back(), 0666);
    if (c.hardLink) {
      EXPECT_EQ(dir.read("OTHER"), kOld);
      EXPECT_EQ(permissionsOf(dir.pathOf("OTHER")), c.old);
    }
  }
}

}  // namespace
}  // namespace ridizudi::testing
