#include "files/newfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "console/runerror.h"
#include "files/filesystem.h"

namespace ridizudi {

namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kSuffix = ".new";

// The new files of this process not yet in place, for the signal path: each by its name in the
// directory it is made in, whose descriptor the slot holds (so the handler removes that name
// there and nowhere else, however the directory's path is renamed meanwhile). A name is copied in
// and then marked used, so a handler sees only whole names. The program has one file open for
// writing at a time; a few slots leave room. A name too long for a slot, or one whose directory
// cannot be held, is not kept: a killed run's leftover is then still removed by the next create.
// A name holds this process's id and a count of its own, so it alone tells a slot.
constexpr std::size_t kSlots = 4;
constexpr std::size_t kLongestName = 256;
struct PendingSlot {
  std::array<char, kLongestName> name{};
  int directory = -1;
  volatile sig_atomic_t used = 0;
  int holder = -1;  // keeps the new file's lock from its create over the rename (main path only)
};
std::array<PendingSlot, kSlots> gPending;

PendingSlot* keepPending(int directoryFd, const std::string& name) {
  if (name.size() >= kLongestName) return nullptr;
  for (PendingSlot& slot : gPending) {
    if (slot.used) continue;
    slot.directory = ::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
    if (slot.directory < 0) return nullptr;
    std::memcpy(slot.name.data(), name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it is used
    slot.used = 1;
    return &slot;
  }
  return nullptr;
}

PendingSlot* findPending(const std::string& name) {
  for (PendingSlot& slot : gPending) {
    if (slot.used && name == slot.name.data()) return &slot;
  }
  return nullptr;
}

void dropPending(PendingSlot* slot) {
  if (slot == nullptr) return;
  slot->used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);  // unused before its descriptor goes
  if (slot->holder >= 0) ::close(slot->holder);
  slot->holder = -1;
  if (slot->directory >= 0) ::close(slot->directory);
  slot->directory = -1;
}

// The id of the process that made `name`, when it is a new file of the real leaf `stem` names:
// stem, the id, ".", the count, ".new", all digits where digits stand.
std::optional<pid_t> makerOf(std::string_view name, std::string_view stem) {
  if (!name.starts_with(stem) || !name.ends_with(kSuffix)) return std::nullopt;
  name.remove_prefix(stem.size());
  name.remove_suffix(kSuffix.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  auto allDigits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view id = name.substr(0, dot);
  if (!allDigits(id) || !allDigits(name.substr(dot + 1))) return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), pid);
  if (error != std::errc{} || end != id.data() + id.size()) return std::nullopt;
  return pid;
}

// A process that exists, or one that we may not signal, may still be writing its new file. This
// process's own id counts only for the files it is writing now: under a fixed id (the entry
// point of a container) the others are those of earlier runs.
bool mayStillBeWriting(pid_t maker, const std::string& name) {
  if (maker == ::getpid()) return findPending(name) != nullptr;
  return ::kill(maker, 0) == 0 || errno == EPERM;
}

// No save lasts a day: a leftover whose last change is older goes whatever its lock or its
// maker's id says, so that an id taken again by another process keeps nothing for ever.
constexpr time_t kOldestSave = time_t{24} * 60 * 60;

// The lock tells of a run whose id this one cannot see: one on another host sharing the
// directory, in another pid namespace, or under the same id in another container. Each run holds
// a lock on its new file from the create to the rename; a shared lock tried on a descriptor open
// for reading fails exactly while it is held and needs no right to write the file (over NFS an
// exclusive lock needs write access). A file that cannot be opened is kept, and tried again by
// the next run. Where the file system has no locks, the maker's id alone decides (the caller has
// found it gone). The lock is only ever tried, never waited for, and is held over the unlink, so
// that a run that made the file and had not locked it yet finds it gone and takes another name.
void removeUnlessHeld(FileSystem& fs, int directoryFd, const char* name, const struct stat& seen) {
  const int fd =
      fs.openAt(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return;  // refused, or no longer there: one that should go is tried next time
  struct stat st {};
  // What was opened is the file looked at, not another put in its place since.
  const bool same = fs.fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino;
  if (same && !(fs.flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)) {
    fs.unlinkAt(directoryFd, name);  // one that cannot go is tried next time
  }
  fs.close(fd);
}

// Only a regular file of the running user can be a new file of one of its runs: any other name
// under the pattern (another user's file, a link, a FIFO, a socket, a device) is left alone.
bool oneOfOurs(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The last change of a leftover was more than a day ago.
bool olderThanAnySave(const struct stat& st) {
  return ::time(nullptr) - st.st_mtime > kOldestSave;
}

// A new file just made is held by this run; false when a sweep in another run took it for a
// leftover first (it holds the lock until its unlink, and the name is gone after), so that
// another name is tried.
bool holdNewFile(FileSystem& fs, int fd) {
  if (fs.flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat st {};
  return fs.fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// One new file per run under the run's own id, rather than one fixed name under a lock: runs
// never wait for each other, a stopped run holds up no other, and where locks do not work the
// makers' ids still decide. The cost is this look through the directory at each create;
// what is removed is only a name of the program's own pattern whose maker is gone.
void removeStaleNewFiles(FileSystem& fs, int directoryFd, const std::string& leaf) {
  const int listing = fs.openAt(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC, 0);
  std::vector<std::string> names;
  // The create that follows reports what is wrong.
  if (listing < 0) return;
  if (fs.listDirectory(listing, names) != 0) {
    fs.close(listing);
    return;
  }
  // Appended in steps: g++ 12 takes "." + std::string&& for an overlapping copy (-Wrestrict).
  std::string stem = ".";
  stem += leaf;
  stem += '.';
  for (const std::string& name : names) {
    const std::optional<pid_t> maker = makerOf(name, stem);
    if (!maker) continue;
    if (*maker == ::getpid() && findPending(name) != nullptr) continue;  // being written now
    struct stat st {};
    if (fs.fstatAt(listing, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !oneOfOurs(st)) {
      continue;
    }
    if (olderThanAnySave(st)) {
      fs.unlinkAt(listing, name.c_str());
      continue;
    }
    if (mayStillBeWriting(*maker, name)) continue;
    removeUnlessHeld(fs, listing, name.c_str(), st);
  }
  fs.close(listing);
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int createNewFile(FileSystem& fs, int directoryFd, const std::string& leaf, std::string& newLeaf,
                  mode_t mode, bool keepMode) {
  static unsigned counter = 0;
  removeStaleNewFiles(fs, directoryFd, leaf);
  const std::string stem = "." + leaf + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    newLeaf = stem + std::to_string(counter++) + std::string(kSuffix);
    PendingSlot* slot = keepPending(directoryFd, newLeaf);
    const int fd = fs.openAt(directoryFd, newLeaf.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 && holdNewFile(fs, fd)) {
      // Only what the umask took away is given back, so the file never has more than `mode`;
      // where that fails it has less, and is still written.
      if (keepMode) fs.fchmod(fd, mode);
      // The file's own descriptor is closed before the rename, its copy only once it is placed.
      if (slot != nullptr) slot->holder = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
      return fd;
    }
    const int error = fd >= 0 ? EEXIST : errno;
    if (fd >= 0) fs.close(fd);  // removed by another run's sweep: the name is no longer ours
    dropPending(slot);          // the name is another's, or nothing was made
    if (error == EEXIST) continue;
    newLeaf.clear();
    if (error == EROFS) raiseError(code::kDiskWriteProtect);
    if (error == EIO) raiseError(code::kDiskMediaError);
    raiseError(code::kTooManyFiles);
  }
  newLeaf.clear();
  raiseError(code::kTooManyFiles);
}

void newFilePlaced(std::string& newLeaf) {
  dropPending(findPending(newLeaf));
  newLeaf.clear();
}

void removeNewFile(FileSystem& fs, int directoryFd, std::string& newLeaf) {
  if (newLeaf.empty()) return;
  fs.unlinkAt(directoryFd, newLeaf.c_str());
  newFilePlaced(newLeaf);
}

void removePendingNewFilesNow() {
  for (PendingSlot& slot : gPending) {
    if (slot.used) ::unlinkat(slot.directory, slot.name.data(), 0);
  }
}

}  // namespace ridizudi
