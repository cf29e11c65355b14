// The new files that killed runs left beside a file opened for writing: the next open for writing
// removes those of processes that are gone, and nothing else.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "seqfile_fixture.h"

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

}  // namespace
}  // namespace ridizudi::testing
