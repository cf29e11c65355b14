// The permissions of a file written: a replaced file keeps the old one's, a new one gets what
// the umask leaves.
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "seqfile_fixture.h"
#include "support/failing_file_system.h"

namespace ridizudi::testing {
namespace {

const std::string kOld = " 9 \r\n\x1A" + std::string(122, '\0');
const std::string kNew = " 57 \r\n\x1A" + std::string(121, '\0');

mode_t permissionsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The umask for the length of a scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

std::string inOctal(const char* label, std::optional<mode_t> mode) {
  if (!mode) return std::string(label) + "none";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04o", static_cast<unsigned>(*mode));
  return label + std::string(digits);
}

// The new file is made with the old one's permissions (so it never has more, even for a moment)
// and keeps them whatever the umask; a file made where there was none gets what the umask leaves.
TEST(ReplacedFile, KeepsTheOldPermissionsFromItsCreateOn) {
  struct Case {
    std::optional<mode_t> old;  // none: no file yet
    mode_t umask;
    mode_t made;
  };
  const Case cases[] = {
      {0644, 022, 0644},         {0600, 022, 0600},         {0640, 022, 0640},
      {0666, 022, 0666},         {0604, 077, 0604},         {0400, 022, 0400},
      {0000, 022, 0000},         {04755, 022, 0755},        {02770, 0, 0770},
      {std::nullopt, 022, 0644}, {std::nullopt, 077, 0600}, {std::nullopt, 0, 0666},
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
    EXPECT_EQ(fs.createModes.back(), c.old ? *c.old & 0777 : 0666);
  }
}

}  // namespace
}  // namespace ridizudi::testing
