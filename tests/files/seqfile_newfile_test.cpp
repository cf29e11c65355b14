// The new files that killed runs left beside a file opened for writing: the next open for writing
// removes those of processes that are gone, and nothing else.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <utility>

#include "files/newfile.h"
#include "seqfile_fixture.h"
#include "support/failing_file_system.h"

namespace ridizudi::testing {
namespace {

// The id of a process that has ended and been waited for.
pid_t goneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string newFileName(const std::string& leaf, pid_t maker, int count) {
  return "." + leaf + "." + std::to_string(maker) + "." + std::to_string(count) + ".new";
}

TEST_F(SeqFileTest, AnOpenForWritingRemovesTheNewFilesOfRunsThatAreGoneAndNothingElse) {
  const pid_t gone = goneProcess();
  const pid_t living = ::getppid();  // the test's parent, alive while the test runs
  const std::vector<std::string> removed = {
      newFileName("P.LOC", gone, 0),
      newFileName("P.LOC", gone, 17),
  };
  const std::vector<std::string> kept = {
      newFileName("P.LOC", living, 3),            // a run still writing
      newFileName("OTHER.LOC", gone, 0),          // another file's
      ".P.LOC." + std::to_string(gone) + ".new",  // not the pattern: no count
      ".P.LOC.x" + std::to_string(gone) + ".1.new",
      ".P.LOC." + std::to_string(gone) + ".1.new.keep",
      "P.LOC." + std::to_string(gone) + ".1.new",  // not hidden
      "P.LOC",
  };
  for (const auto& names : {removed, kept}) {
    for (const std::string& name : names) dir.write(name, "left\r\n");
  }
  openFile(files, 2, "P.LOC", FileMode::Output);
  for (const std::string& name : removed) EXPECT_FALSE(dir.exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(dir.exists(name)) << name;
  closeFile(files, 2);
}

// Where every run has the same process id (a container's entry point), the leftovers carry this
// run's own id; once a hundred names were taken no new file could be made.
TEST_F(SeqFileTest, LeftoversUnderThisProcesssOwnIdDoNotStopASave) {
  for (int count = 0; count < 150; ++count) {
    dir.write(newFileName("P.LOC", ::getpid(), count), "left\r\n");
  }
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(5));
  closeFile(files, 2);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"P.LOC"});
  EXPECT_EQ(dir.read("P.LOC"), " 5 \r\n\x1A" + std::string(122, '\0'));
}

// A descriptor of `path` holding its lock, as the run writing it does; -1 if it cannot.
int holdAsARun(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether another descriptor holds the lock of `path`, which can itself be opened.
bool heldByARun(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// A maker's id tells nothing of a run on another host sharing the directory, or in another pid
// namespace, or under this process's own id in another container: whichever id its new file
// carries, one that a run holds while writing it stays.
TEST_F(SeqFileTest, ANewFileItsRunStillHoldsIsNotALeftoverWhateverItsId) {
  const std::vector<std::string> held = {
      newFileName("P.LOC", goneProcess(), 0),
      newFileName("P.LOC", ::getpid(), 40),
  };
  std::vector<int> holders;
  for (const std::string& name : held) {
    dir.write(name, " 3 \r\n");
    holders.push_back(holdAsARun(dir.path + "/" + name));
    ASSERT_GE(holders.back(), 0) << name;
  }
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(5));
  closeFile(files, 2);
  for (const std::string& name : held) EXPECT_TRUE(dir.exists(name)) << name;
  EXPECT_EQ(dir.read("P.LOC"), " 5 \r\n\x1A" + std::string(122, '\0'));
  for (const int fd : holders) ::close(fd);
  // Let go by the run that held them, they are leftovers like any other.
  openFile(files, 2, "P.LOC", FileMode::Output);
  closeFile(files, 2);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"P.LOC"});
}

// The new file is held from its create to its rename, so that such a run leaves it alone.
TEST_F(SeqFileTest, TheNewFileIsHeldWhileItIsWritten) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  const std::vector<std::string> names = namesInDirectory();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with(".P.LOC.")) << names[0];
  EXPECT_TRUE(heldByARun(dir.path + "/" + names[0])) << names[0];
  closeFile(files, 2);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"P.LOC"});
}

// Two files written at once in one process: the second open does not take the first one's new
// file for a leftover.
TEST_F(SeqFileTest, TheNewFileThisProcessIsWritingIsNotALeftover) {
  FileTable other(dir.path);
  openFile(other, 2, "P.LOC", FileMode::Output);
  writeNumberLine(other, 2, makeSingle(7));
  openFile(files, 3, "P.LOC", FileMode::Output);
  closeFile(files, 3);
  closeFile(other, 2);
  EXPECT_EQ(dir.read("P.LOC"), " 7 \r\n\x1A" + std::string(122, '\0'));
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"P.LOC"});
}

// The ending signals remove a new file by its name in the directory it was made in, held open
// for them: a directory renamed meanwhile, and another put under its old path, change nothing of
// that (a name there that looks like ours is not touched).
TEST_F(SeqFileTest, TheSignalPathRemovesTheNewFileInTheDirectoryItWasMadeIn) {
  std::filesystem::create_directory(dir.pathOf("sub"));
  FileTable table(dir.pathOf("sub"));
  openFile(table, 2, "P.LOC", FileMode::Output);
  const std::vector<std::string> made = dir.names("sub");
  ASSERT_EQ(made.size(), 1u);
  std::filesystem::rename(dir.pathOf("sub"), dir.pathOf("moved"));
  std::filesystem::create_directory(dir.pathOf("sub"));
  dir.write("sub/" + made[0], "another's\r\n");
  removePendingNewFilesNow();
  EXPECT_EQ(dir.names("moved"), std::vector<std::string>{});
  EXPECT_EQ(dir.read("sub/" + made[0]), "another's\r\n");
}

// Sets the last change of `path` to two days ago.
void ageByTwoDays(const std::string& path) {
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 2 * 24 * 60 * 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Opens and closes P.LOC for writing in `directory` through `fs`, which sweeps beside it.
void saveBeside(const std::string& directory, FileSystem& fs = realFileSystem()) {
  FileTable table(directory, fs);
  openFile(table, 2, "P.LOC", FileMode::Output);
  closeFile(table, 2);
}

// A leftover that may be another user's, one still held, one where locks do not work: what the
// sweep keeps, and that its owner's next run, which can open it and finds it let go, removes it.
TEST(Sweep, KeepsALeftoverItCannotTellIsOneAndItsOwnersNextRunRemovesIt) {
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    bool makerLiving;
    bool held;  // a run holds its lock
    bool dayOld;
    bool stays;
  };
  const Fault refused{FileCall::OpenAt, ".new", EACCES, 0};
  const Case cases[] = {
      {"let go", {}, false, false, false, false},
      {"held", {}, false, true, false, true},
      // Another user's file of mode 0644: it may be read, but not opened for writing.
      {"held, open for writing refused",
       {{FileCall::OpenAt, ".new", EACCES, 0, O_RDWR}},
       false,
       true,
       false,
       true},
      // As over NFS, where an exclusive lock needs a descriptor open for writing: the shared lock
      // still tells that a run holds the file.
      {"held, an exclusive lock refused on a descriptor open for reading",
       {{FileCall::Flock, ".new", EBADF, 0, LOCK_EX}},
       false,
       true,
       false,
       true},
      {"open refused", {refused}, false, false, false, true},
      {"open not permitted", {{FileCall::OpenAt, ".new", EPERM, 0}}, false, false, false, true},
      {"no locks (ENOLCK), maker gone",
       {{FileCall::Flock, ".new", ENOLCK, 0}},
       false,
       false,
       false,
       false},
      {"no locks (ENOSYS), maker gone",
       {{FileCall::Flock, ".new", ENOSYS, 0}},
       false,
       false,
       false,
       false},
      {"no locks (EOPNOTSUPP), maker living",
       {{FileCall::Flock, ".new", EOPNOTSUPP, 0}},
       true,
       false,
       false,
       true},
      {"held, a day old", {}, false, true, true, false},
      {"open refused, a day old", {refused}, false, false, true, false},
      {"maker living, a day old", {}, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here;
    const std::string leftover =
        newFileName("P.LOC", c.makerLiving ? ::getppid() : goneProcess(), 0);
    here.write(leftover, " 3 \r\n");
    if (c.dayOld) ageByTwoDays(here.pathOf(leftover));
    const int holder = c.held ? holdAsARun(here.pathOf(leftover)) : -1;
    if (c.held) {
      ASSERT_GE(holder, 0);
    }
    FailingFileSystem fs(c.faults);
    saveBeside(here.path, fs);
    EXPECT_EQ(here.exists(leftover), c.stays);
    if (holder >= 0) ::close(holder);
    if (c.makerLiving) continue;
    saveBeside(here.path);
    EXPECT_EQ(here.names(), std::vector<std::string>{"P.LOC"});
  }
}

// The same with real owners: a run of another user (in a shared directory that is not sticky,
// so that it may remove what it likes there) removes none of our leftovers, neither one that it
// may not open, nor one that our run still holds, nor one let go: they are no new files of its
// runs. Our next run removes all three once they are let go.
TEST(Sweep, ARunOfAnotherUserKeepsOurLeftoversThatItCannotTell) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  constexpr uid_t kOtherUser = 65534;
  TempDir shared;
  ASSERT_EQ(::chmod(shared.path.c_str(), 0777), 0);
  const std::string unreadable = newFileName("P.LOC", goneProcess(), 0);
  const std::string held = newFileName("P.LOC", goneProcess(), 1);
  const std::string free = newFileName("P.LOC", goneProcess(), 2);
  for (const std::string& name : {unreadable, held, free}) shared.write(name, " 3 \r\n");
  ASSERT_EQ(::chmod(shared.pathOf(unreadable).c_str(), 0600), 0);
  for (const std::string& name : {held, free}) {
    ASSERT_EQ(::chmod(shared.pathOf(name).c_str(), 0644), 0);
  }
  const int holder = holdAsARun(shared.pathOf(held));
  ASSERT_GE(holder, 0);

  const pid_t other = ::fork();
  if (other == 0) {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
    try {
      saveBeside(shared.path);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(shared.exists(unreadable));
  EXPECT_TRUE(shared.exists(held));
  EXPECT_TRUE(shared.exists(free));

  ::close(holder);
  saveBeside(shared.path);
  EXPECT_EQ(shared.names(), std::vector<std::string>{"P.LOC"});
}

// What may lie under the pattern of the new files' names besides a leftover of ours: the sweep
// removes only a regular file of the user who runs it (none other can be one of its runs' new
// files), and leaves every other name alone, whoever put it there, in a shared directory that is
// not sticky too.
TEST(Sweep, RemovesOnlyRegularFilesOfTheRunningUser) {
  constexpr uid_t kOtherUser = 65534;
  const bool root = ::geteuid() == 0;
  TempDir shared;
  ASSERT_EQ(::chmod(shared.path.c_str(), 0777), 0);
  shared.write("ELSEWHERE", "kept\r\n");
  struct Planted {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    uid_t owner;
    bool removed;
    bool dayOld = false;
  };
  auto regular = [&](const std::string& path) {
    shared.write(leafOf(path), " 3 \r\n");
    return true;
  };
  auto symlink = [&](const std::string& path) {
    return ::symlink(shared.pathOf("ELSEWHERE").c_str(), path.c_str()) == 0;
  };
  auto fifo = [](const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; };
  auto socket = [](const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
  };
  // A device like the null device: where devices cannot be made (a container), the case goes.
  auto device = [](const std::string& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  };
  const Planted planted[] = {
      {"a leftover of ours", regular, ::geteuid(), true},
      {"a link of ours", symlink, ::geteuid(), false},
      {"a FIFO of ours", fifo, ::geteuid(), false},
      {"a socket of ours", socket, ::geteuid(), false},
      {"another user's regular file", regular, kOtherUser, false},
      {"another user's link", symlink, kOtherUser, false},
      {"another user's FIFO", fifo, kOtherUser, false},
      {"another user's socket", socket, kOtherUser, false},
      {"another user's device", device, kOtherUser, false},
      {"another user's day-old regular file", regular, kOtherUser, false, true},
  };
  std::vector<std::pair<std::string, bool>> names;  // each planted name, and whether it goes
  int count = 0;
  for (const Planted& p : planted) {
    if (p.owner != ::geteuid() && !root) continue;  // cannot be given to another user here
    const std::string name = newFileName("P.LOC", goneProcess(), count++);
    const std::string path = shared.pathOf(name);
    if (!p.make(path)) {
      std::cerr << "not made here: " << p.what << "\n";
      continue;
    }
    ASSERT_EQ(::lchown(path.c_str(), p.owner, ::getegid()), 0) << p.what;
    if (p.dayOld) ageByTwoDays(path);
    names.emplace_back(name, p.removed);
  }
  saveBeside(shared.path);
  for (const auto& [name, removed] : names) {
    struct stat st {};
    EXPECT_EQ(::lstat(shared.pathOf(name).c_str(), &st) != 0, removed) << name;
  }
  EXPECT_EQ(shared.read("ELSEWHERE"), "kept\r\n");
}

}  // namespace
}  // namespace ridizudi::testing
