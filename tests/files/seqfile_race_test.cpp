// The race for real: in a shared directory that is not sticky, a process of another user swaps
// the user's linked pointer file with a link of its own to a file of the user's that it chose,
// over and over, while the user's runs save, delete and create the pointer file. No run may
// write, truncate, remove or chmod the chosen file, nor give the pointer the other user's mode.
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "seqfile_fixture.h"
#include "support/umask.h"

namespace ridizudi::testing {
namespace {

constexpr uid_t kOtherUser = 65534;
constexpr int kRuns = 500;  // of each kind
const std::string kOld = " 9 \r\n\x1A" + std::string(122, '\0');
const std::string kVictim = "a file of the user's that another user chose\n";

// What the two processes share: the swapper pauses while the names are laid out anew.
struct Shared {
  std::atomic<int> wanted{0};  // odd: pause
  std::atomic<int> paused{0};  // the pause the swapper has stopped for
  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
};

// Swaps `a` and `b` as fast as it can, as the other user, until told to stop.
[[noreturn]] void swapForEver(Shared& shared, const std::string& a, const std::string& b) {
  if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
  while (!shared.stop.load()) {
    const int wanted = shared.wanted.load();
    if (wanted % 2 == 1) {
      shared.paused.store(wanted);
      while (shared.wanted.load() == wanted && !shared.stop.load()) ::sched_yield();
      continue;
    }
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
      shared.swaps.fetch_add(1);
    }
  }
  ::_exit(0);
}

class Swapper {
 public:
  Swapper(const std::string& a, const std::string& b) {
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
    shared_ = new (memory) Shared;
    pause();
    pid_ = ::fork();
    if (pid_ == 0) swapForEver(*shared_, a, b);
  }
  ~Swapper() {
    shared_->stop.store(true);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::munmap(shared_, sizeof(Shared));
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;

  // Returns once the swapper has stopped between two swaps.
  void pause() {
    int wanted = shared_->wanted.load();
    if (wanted % 2 == 0) shared_->wanted.store(++wanted);
    if (pid_ > 0) {
      while (shared_->paused.load() != wanted) ::sched_yield();
    }
  }
  void resume() {
    if (shared_->wanted.load() % 2 == 1) shared_->wanted.fetch_add(1);
  }
  // Lets the swapper go on, and returns once it has swapped again (or a second has passed, should
  // it never), so that a run meets the race even on a machine too busy to schedule it soon.
  void resumeSwapping() {
    const long before = shared_->swaps.load();
    resume();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (shared_->swaps.load() == before && std::chrono::steady_clock::now() < giveUp) {
      ::sched_yield();
    }
  }
  long swaps() const { return shared_->swaps.load(); }

 private:
  Shared* shared_ = nullptr;
  pid_t pid_ = 0;
};

void save(FileTable& files) {
  openFile(files, 2, "P.LOC", FileMode::Output);
  writeNumberLine(files, 2, makeSingle(57));
  closeFile(files, 2);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) st.st_nlink = 0;
  return st;
}

void replaceWithLink(const std::string& path, const std::string& target, uid_t owner) {
  ::unlink(path.c_str());
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(::lchown(path.c_str(), owner, ::getegid()), 0) << path;
}

void replaceWithFile(const TempDir& dir, const std::string& name, const std::string& bytes,
                     uid_t owner, mode_t mode) {
  ::unlink(dir.pathOf(name).c_str());
  dir.write(name, bytes);
  ASSERT_EQ(::chown(dir.pathOf(name).c_str(), owner, ::getegid()), 0) << name;
  ASSERT_EQ(::chmod(dir.pathOf(name).c_str(), mode), 0) << name;
}

TEST(RaceWithAnotherUser, TouchesNoFileButThePointersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  const Umask mask(022);
  TempDir shared;  // the shared directory, writable by all, not sticky
  ASSERT_EQ(::chmod(shared.path.c_str(), 0777), 0);
  TempDir home;  // the user's own, where the chosen file lies
  home.write("VICTIM", kVictim);
  ASSERT_EQ(::chmod(home.pathOf("VICTIM").c_str(), 0600), 0);
  struct stat victim = statOf(home.pathOf("VICTIM"));
  std::filesystem::create_directory(shared.pathOf("mine"));  // the user's, where the link leads
  const std::string pointer = shared.pathOf("P.LOC");
  const std::string theirs = shared.pathOf("X.LOC");

  struct Kind {
    const char* what;
    std::function<void(const TempDir&)> layOut;
    std::function<void(FileTable&)> act;
  };
  const auto linked = [&](const std::optional<std::string>& target) {
    return [&, target](const TempDir& dir) {
      std::filesystem::remove(dir.pathOf("mine/T.LOC"));
      if (target) dir.write("mine/T.LOC", *target);
      replaceWithLink(pointer, "mine/T.LOC", ::geteuid());
      replaceWithLink(theirs, home.pathOf("VICTIM"), kOtherUser);
    };
  };
  const Kind kinds[] = {
      {"save through the link", linked(kOld), save},
      {"delete of an empty pointer file through the link", linked(""),
       [](FileTable& files) { deleteFile(files, "P.LOC"); }},
      {"create through the link", linked(std::nullopt), save},
      // A pointer file of mode 0600, swapped with another user's file of mode 0666.
      {"save of a plain pointer file",
       [&](const TempDir& dir) {
         replaceWithFile(dir, "P.LOC", kOld, ::geteuid(), 0600);
         replaceWithFile(dir, "X.LOC", kOld, kOtherUser, 0666);
       },
       save},
  };
  Swapper swapper(pointer, theirs);
  for (const Kind& kind : kinds) {
    int touched = 0;
    int givenTheirMode = 0;
    int errorLines = 0;
    const long swapsBefore = swapper.swaps();
    for (int run = 0; run < kRuns; ++run) {
      swapper.pause();
      kind.layOut(shared);
      if (::testing::Test::HasFatalFailure()) return;
      swapper.resumeSwapping();
      try {
        FileTable files(shared.path);
        kind.act(files);
      } catch (const RunError&) {
        ++errorLines;
      }
      swapper.pause();
      const struct stat now = statOf(home.pathOf("VICTIM"));
      if (now.st_nlink != 1 || now.st_ino != victim.st_ino || now.st_size != victim.st_size ||
          (now.st_mode & 07777) != 0600 || home.read("VICTIM") != kVictim) {
        ++touched;
        replaceWithFile(home, "VICTIM", kVictim, ::geteuid(), 0600);
        victim = statOf(home.pathOf("VICTIM"));
      }
      // The new pointer never has the other user's mode, wherever the swaps left it.
      for (const std::string& name : {pointer, theirs}) {
        const struct stat st = statOf(name);
        givenTheirMode += S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == 128 &&
                          (st.st_mode & 0777) == 0666;
      }
      swapper.resume();
    }
    std::cout << kind.what << ": " << kRuns << " runs, " << swapper.swaps() - swapsBefore
              << " swaps, " << touched << " files touched, " << givenTheirMode
              << " pointers given the other user's mode, " << errorLines << " error lines\n";
    EXPECT_EQ(touched, 0) << kind.what;
    EXPECT_EQ(givenTheirMode, 0) << kind.what;
    EXPECT_GT(swapper.swaps(), swapsBefore) << kind.what;
  }
}

}  // namespace
}  // namespace ridizudi::testing
