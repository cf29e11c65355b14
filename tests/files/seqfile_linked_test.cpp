// A file written through a symbolic link. A link is followed only where no other user can steer the
// write (the link and what it leads to are the running user's); any other link is replaced by the
// file, and what it points at is left alone.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "seqfile_fixture.h"
#include "support/failing_file_system.h"

namespace ridizudi::testing {
namespace {

constexpr uid_t kOtherUser = 65534;
const std::string kOld = " 9 \r\n\x1A" + std::string(122, '\0');
const std::string kNew = " 57 \r\n\x1A" + std::string(121, '\0');

void save(FileTable& files) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(57));
  closeFile(files, 2);
}

// What is on disk around P.LOC, a link, before a save.
struct LinkCase {
  const char* what;
  std::function<void(const TempDir&)> make;
  std::string target;  // where the link leads, from the directory; read back after the save
  bool followed;       // the save wrote the target; otherwise it replaced the link
  bool needsRoot = false;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.what;
}

void link(const TempDir& dir, const std::string& target) {
  ASSERT_EQ(::symlink(target.c_str(), dir.pathOf("P.LOC").c_str()), 0);
}

void makeDirectory(const TempDir& dir, const std::string& name, uid_t owner) {
  std::filesystem::create_directory(dir.pathOf(name));
  ASSERT_EQ(::chown(dir.pathOf(name).c_str(), owner, ::getegid()), 0);
}

void makeFile(const TempDir& dir, const std::string& name, uid_t owner) {
  dir.write(name, kOld);
  ASSERT_EQ(::chown(dir.pathOf(name).c_str(), owner, ::getegid()), 0);
}

const LinkCase kLinkCases[] = {
    {"to a file of ours",
     [](const TempDir& dir) {
       makeFile(dir, "T.LOC", ::geteuid());
       link(dir, "T.LOC");
     },
     "T.LOC", true},
    {"to a file of ours elsewhere, by its full name",
     [](const TempDir& dir) {
       makeDirectory(dir, "sub", ::geteuid());
       makeFile(dir, "sub/T.LOC", ::geteuid());
       link(dir, dir.pathOf("sub/T.LOC"));
     },
     "sub/T.LOC", true},
    {"to a file not made yet in a directory of ours",
     [](const TempDir& dir) {
       makeDirectory(dir, "sub", ::geteuid());
       link(dir, "sub/NEW.LOC");
     },
     "sub/NEW.LOC", true},
    {"planted by another user",
     [](const TempDir& dir) {
       makeFile(dir, "T.LOC", ::geteuid());
       link(dir, "T.LOC");
       ASSERT_EQ(::lchown(dir.pathOf("P.LOC").c_str(), kOtherUser, ::getegid()), 0);
     },
     "T.LOC", false, true},
    {"to another user's file",
     [](const TempDir& dir) {
       makeFile(dir, "T.LOC", kOtherUser);
       link(dir, "T.LOC");
     },
     "T.LOC", false, true},
    {"to a file not made yet in another user's directory",
     [](const TempDir& dir) {
       makeDirectory(dir, "sub", kOtherUser);
       link(dir, "sub/NEW.LOC");
     },
     "sub/NEW.LOC", false, true},
    {"to a file not made yet, through a link of ours to a directory of ours",
     [](const TempDir& dir) {
       makeDirectory(dir, "sub", ::geteuid());
       ASSERT_EQ(::symlink("sub", dir.pathOf("via").c_str()), 0);
       link(dir, "via/NEW.LOC");
     },
     "sub/NEW.LOC", true},
    // The other user could point their link at any directory of ours, or change it meanwhile.
    {"to a file not made yet, through another user's link to a directory of ours",
     [](const TempDir& dir) {
       makeDirectory(dir, "sub", ::geteuid());
       ASSERT_EQ(::symlink("sub", dir.pathOf("via").c_str()), 0);
       ASSERT_EQ(::lchown(dir.pathOf("via").c_str(), kOtherUser, ::getegid()), 0);
       link(dir, "via/NEW.LOC");
     },
     "sub/NEW.LOC", false, true},
    {"to a file of ours, through another user's link to a directory of ours",
     [](const TempDir& dir) {
       makeDirectory(dir, "sub", ::geteuid());
       makeFile(dir, "sub/T.LOC", ::geteuid());
       ASSERT_EQ(::symlink("sub", dir.pathOf("via").c_str()), 0);
       ASSERT_EQ(::lchown(dir.pathOf("via").c_str(), kOtherUser, ::getegid()), 0);
       link(dir, "via/T.LOC");
     },
     "sub/T.LOC", false, true},
    {"to a file not made yet in a directory that is not there",
     [](const TempDir& dir) { link(dir, "gone/NEW.LOC"); }, "gone/NEW.LOC", false},
    {"to another link to a file of ours",
     [](const TempDir& dir) {
       makeFile(dir, "T.LOC", ::geteuid());
       ASSERT_EQ(::symlink("T.LOC", dir.pathOf("L.LOC").c_str()), 0);
       link(dir, "L.LOC");
     },
     "T.LOC", false},
    {"to itself", [](const TempDir& dir) { link(dir, "P.LOC"); }, "", false},
};

class LinkedPointerFile : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedPointerFile, IsWrittenThroughOnlyWhereNoOtherUserCanSteerIt) {
  const LinkCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  TempDir dir;
  c.make(dir);
  const std::filesystem::path link = std::filesystem::read_symlink(dir.pathOf("P.LOC"));
  const bool targetWas = !c.target.empty() && dir.exists(c.target);
  FileTable files(dir.path);
  openFile(files, 2, "P.LOC", FileMode::Output);
  if (c.followed) {
    // The new file is made beside the target, in the target's own directory.
    const std::filesystem::path target(dir.pathOf(c.target));
    bool besideTheTarget = false;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
      besideTheTarget |= entry.path().filename().string().ends_with(".new");
    }
    EXPECT_TRUE(besideTheTarget);
  }
  writeNumberLine(files, 2, makeSingle(57));
  closeFile(files, 2);
  if (c.followed) {
    EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("P.LOC")), link);
    EXPECT_EQ(dir.read(c.target), kNew);
  } else {
    EXPECT_FALSE(std::filesystem::is_symlink(dir.pathOf("P.LOC")));
    EXPECT_EQ(dir.read("P.LOC"), kNew);
    if (targetWas) {
      EXPECT_EQ(dir.read(c.target), kOld);
    } else if (!c.target.empty()) {
      EXPECT_FALSE(dir.exists(c.target));
    }
  }
  for (const std::string& name : dir.names()) EXPECT_FALSE(name.ends_with(".new")) << name;
}

INSTANTIATE_TEST_SUITE_P(Each, LinkedPointerFile, ::testing::ValuesIn(kLinkCases));

// Deleting a linked file deletes what a write would reach: the target behind a safe link (the
// link stays, for the file made anew), the link itself otherwise.
TEST(LinkedPointerFile, IsDeletedWhereItWouldBeWritten) {
  struct Case {
    const char* what;
    uid_t targetOwner;
    bool linkStays;
  };
  const Case cases[] = {
      {"to a file of ours", ::geteuid(), true},
      {"to another user's file", kOtherUser, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.targetOwner != ::geteuid() && ::geteuid() != 0) continue;  // cannot be made here
    TempDir dir;
    makeFile(dir, "T.LOC", c.targetOwner);
    link(dir, "T.LOC");
    FileTable files(dir.path);
    deleteFile(files, "P.LOC");
    EXPECT_EQ(std::filesystem::is_symlink(dir.pathOf("P.LOC")), c.linkStays);
    EXPECT_EQ(dir.exists("T.LOC"), !c.linkStays);
    save(files);
    EXPECT_EQ(dir.read(c.linkStays ? "T.LOC" : "P.LOC"), kNew);
    EXPECT_EQ(std::filesystem::is_symlink(dir.pathOf("P.LOC")), c.linkStays);
  }
}

// The file a followed link leads to is replaced in its own directory or not at all: where no new
// file can be made there, the save fails as in a directory that is not writable, and neither the
// link nor the file it leads to changes.
TEST(LinkedPointerFile, WhoseTargetsDirectoryTakesNoNewFileIsNotSaved) {
  TempDir dir;
  makeDirectory(dir, "sub", ::geteuid());
  makeFile(dir, "sub/T.LOC", ::geteuid());
  link(dir, "sub/T.LOC");
  FailingFileSystem fs({{FileCall::Open, ".new", EACCES, 0}});
  FileTable files(dir.path, fs);
  EXPECT_EQ(raisedCode([&] { openFile(files, 2, "P.LOC", FileMode::Output); }),
            code::kTooManyFiles);
  EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("P.LOC")), "sub/T.LOC");
  EXPECT_EQ(dir.read("sub/T.LOC"), kOld);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"P.LOC", "sub"}));
}

// A link to a directory is replaced no more than the directory itself would be.
TEST(LinkedPointerFile, ToADirectoryCannotBeCreated) {
  TempDir dir;
  makeDirectory(dir, "sub", ::geteuid());
  link(dir, "sub");
  FileTable files(dir.path);
  EXPECT_EQ(raisedCode([&] { openFile(files, 2, "P.LOC", FileMode::Output); }),
            code::kTooManyFiles);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.pathOf("P.LOC")));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"P.LOC", "sub"}));
}

}  // namespace
}  // namespace ridizudi::testing
