#include "console/newfile.h"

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

#include "console/filesystem.h"
#include "console/runerror.h"

namespace ridizudi {

namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kSuffix = ".new";

// The new files of this process not yet in place, for the signal path. A name is copied in and
// then marked used, so a handler sees only whole names. The program has one file open for writing
// at a time; a few slots leave room. A name too long for a slot is not kept: a killed run's
// leftover is then still removed by the next create.
constexpr std::size_t kSlots = 4;
constexpr std::size_t kLongestName = 4096;
struct PendingSlot {
  std::array<char, kLongestName> name{};
  volatile sig_atomic_t used = 0;
  int holder = -1;  // keeps the new file's lock from its create over the rename (main path only)
};
std::array<PendingSlot, kSlots> gPending;

PendingSlot* keepPending(const std::string& name) {
  if (name.size() >= kLongestName) return nullptr;
  for (PendingSlot& slot : gPending) {
    if (slot.used) continue;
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
  if (slot->holder >= 0) ::close(slot->holder);
  slot->holder = -1;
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
bool mayStillBeWriting(pid_t maker, const std::string& path) {
  if (maker == ::getpid()) return findPending(path) != nullptr;
  return ::kill(maker, 0) == 0 || errno == EPERM;
}

// No save lasts a day: a leftover whose last change is older goes whatever its lock or its
// maker's id says, so that an id taken again by another process keeps nothing for ever.
constexpr time_t kOldestSave = time_t{24} * 60 * 60;

bool openRefused(int error) {
  return error == EACCES || error == EPERM;
}

// The lock tells of a run whose id this one cannot see: one on another host sharing the
// directory, in another pid namespace, or under the same id in another container. Each run holds
// a lock on its new file from the create to the rename; a shared lock tried on a descriptor open
// for reading fails exactly while it is held, and needs no right to write the file, so another
// user's file is tested as well as one's own (and over NFS, where an exclusive lock needs write
// access). A file that cannot be opened at all may be another user's, still being written: it is
// kept, and its owner's next run removes it. Where the file system has no locks, the maker's id
// alone decides (the caller has found it gone). The lock is only ever tried, never waited for,
// and is held over the unlink, so that a run that made the file and had not locked it yet finds
// it gone and takes another name.
void removeUnlessHeld(FileSystem& fs, int directoryFd, const char* name) {
  int fd = -1;
  struct stat st {};
  if (fs.fstatAt(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    fd = fs.openAt(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && openRefused(errno)) return;
  }
  if (fd >= 0 && fs.flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    fs.close(fd);
    return;
  }
  fs.unlinkAt(directoryFd, name);  // one that cannot go is tried next time
  if (fd >= 0) fs.close(fd);
}

// The last change of a leftover was more than a day ago.
bool olderThanAnySave(FileSystem& fs, int directoryFd, const char* name) {
  struct stat st {};
  if (fs.fstatAt(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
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
void removeStaleNewFiles(FileSystem& fs, const std::string& realPath) {
  const std::string directory = directoryOf(realPath);
  const int directoryFd =
      fs.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC, 0);
  std::vector<std::string> names;
  // The create that follows reports what is wrong.
  if (directoryFd < 0) return;
  if (fs.listDirectory(directoryFd, names) != 0) {
    fs.close(directoryFd);
    return;
  }
  // Appended in steps: g++ 12 takes "." + std::string&& for an overlapping copy (-Wrestrict).
  std::string stem = ".";
  stem += leafOf(realPath);
  stem += '.';
  for (const std::string& name : names) {
    const std::optional<pid_t> maker = makerOf(name, stem);
    if (!maker) continue;
    std::string path = directory;
    path += '/';
    path += name;
    if (*maker == ::getpid() && findPending(path) != nullptr) continue;  // being written now
    if (olderThanAnySave(fs, directoryFd, name.c_str())) {
      fs.unlinkAt(directoryFd, name.c_str());
      continue;
    }
    if (mayStillBeWriting(*maker, path)) continue;
    removeUnlessHeld(fs, directoryFd, name.c_str());
  }
  fs.close(directoryFd);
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

int createNewFile(FileSystem& fs, const std::string& realPath, std::string& newPath, mode_t mode,
                  bool keepMode) {
  static unsigned counter = 0;
  removeStaleNewFiles(fs, realPath);
  const std::string stem =
      directoryOf(realPath) + "/." + leafOf(realPath) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    newPath = stem + std::to_string(counter++) + std::string(kSuffix);
    PendingSlot* slot = keepPending(newPath);
    const int fd = fs.open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
    newPath.clear();
    if (error == EROFS) raiseError(code::kDiskWriteProtect);
    if (error == EIO) raiseError(code::kDiskMediaError);
    raiseError(code::kTooManyFiles);
  }
  newPath.clear();
  raiseError(code::kTooManyFiles);
}

void newFilePlaced(std::string& newPath) {
  dropPending(findPending(newPath));
  newPath.clear();
}

void removeNewFile(FileSystem& fs, std::string& newPath) {
  if (newPath.empty()) return;
  fs.unlink(newPath.c_str());
  newFilePlaced(newPath);
}

void removePendingNewFilesNow() {
  for (PendingSlot& slot : gPending) {
    if (slot.used) ::unlink(slot.name.data());
  }
}

}  // namespace ridizudi
