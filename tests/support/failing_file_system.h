// A file system that does what the real one does, except for the calls a test plans to fail: each
// planned fault makes one call (or every call) of a kind, on a path that ends a given way, answer
// with an errno of the test's choice, or cut short. A test may also act between calls (to change
// the names on disk as another user would), through `beforeCall`.
#pragma once

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "files/filesystem.h"

namespace ridizudi::testing {

enum class FileCall {
  Open,
  OpenAt,
  Pread,
  Write,
  Fsync,
  Fchmod,
  Close,
  Rename,
  UnlinkAt,
  Flock,
  Stat,
  Fstat,
  FstatAt,
  ReadLink,
  ListDirectory,
};

// In place of an errno: the call does part of its work. A write stores half of its bytes (one of
// a single byte), a read
// finds the end of the file, as it does when the file has shrunk.
constexpr int kCutShort = 0;
// In place of an errno: memory runs out during the call, which throws std::bad_alloc.
constexpr int kNoMemory = -1;

struct Fault {
  FileCall call;
  // The end of the path the call works on, "" for any; a directory's path ends with "/". A call
  // on a descriptor works on the path it was opened by, one on a name in a directory on the
  // directory's path and the name; a rename on the path it moves. An open that may create a
  // file is an Open, whether by path or in a directory.
  std::string_view on;
  int error;
  int occurrence = 1;  // which of the calls that match fails, from 1; 0 for every one
  int flags = 0;       // an open (or a lock) matches only when its flags (operation) hold these
};

class FailingFileSystem final : public FileSystem {
 public:
  explicit FailingFileSystem(std::vector<Fault> faults = {}) : faults_(std::move(faults)) {}

  void plan(Fault fault) { faults_.push_back(fault); }

  std::vector<mode_t> createModes;  // the mode each open that may create a file asked for
  // Called before each call with its kind and path, before any fault is looked for.
  std::function<void(FileCall, const std::string&)> beforeCall;

  int open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) != 0) createModes.push_back(mode);
    if (const Fault* fault = due(FileCall::Open, pathOf(path, flags), flags)) return fail(*fault);
    const int fd = real().open(path, flags, mode);
    if (fd >= 0) paths_[fd] = pathOf(path, flags);
    return fd;
  }
  int openAt(int directoryFd, const char* name, int flags, mode_t mode) override {
    const std::string path = pathOf(joined(directoryFd, name), flags);
    const bool creates = (flags & O_CREAT) != 0;
    if (creates) createModes.push_back(mode);
    if (const Fault* fault = due(creates ? FileCall::Open : FileCall::OpenAt, path, flags)) {
      return fail(*fault);
    }
    const int fd = real().openAt(directoryFd, name, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t pread(int fd, void* bytes, std::size_t count, off_t offset) override {
    if (const Fault* fault = due(FileCall::Pread, paths_[fd])) {
      if (fault->error == kCutShort) return 0;
      return fail(*fault);
    }
    return real().pread(fd, bytes, count, offset);
  }
  ssize_t write(int fd, const void* bytes, std::size_t count) override {
    if (const Fault* fault = due(FileCall::Write, paths_[fd])) {
      if (fault->error == kCutShort)
        return real().write(fd, bytes, std::max<std::size_t>(count / 2, 1));
      return fail(*fault);
    }
    return real().write(fd, bytes, count);
  }
  int fsync(int fd) override {
    if (const Fault* fault = due(FileCall::Fsync, paths_[fd])) return fail(*fault);
    return real().fsync(fd);
  }
  int fchmod(int fd, mode_t mode) override {
    if (const Fault* fault = due(FileCall::Fchmod, paths_[fd])) return fail(*fault);
    return real().fchmod(fd, mode);
  }
  // A failed close still releases the descriptor, as the system's does.
  int close(int fd) override {
    const std::string path = paths_[fd];
    paths_.erase(fd);
    const int result = real().close(fd);
    if (const Fault* fault = due(FileCall::Close, path)) return fail(*fault);
    return result;
  }
  int renameAt(int fromDirectoryFd, const char* from, int toDirectoryFd, const char* to) override {
    if (const Fault* fault = due(FileCall::Rename, joined(fromDirectoryFd, from))) {
      return fail(*fault);
    }
    return real().renameAt(fromDirectoryFd, from, toDirectoryFd, to);
  }
  int unlinkAt(int directoryFd, const char* name) override {
    if (const Fault* fault = due(FileCall::UnlinkAt, joined(directoryFd, name))) {
      return fail(*fault);
    }
    return real().unlinkAt(directoryFd, name);
  }
  int flock(int fd, int operation) override {
    if (const Fault* fault = due(FileCall::Flock, paths_[fd], operation)) return fail(*fault);
    return real().flock(fd, operation);
  }
  int stat(const char* path, struct stat* st) override {
    if (const Fault* fault = due(FileCall::Stat, path)) return fail(*fault);
    return real().stat(path, st);
  }
  int fstat(int fd, struct stat* st) override {
    if (const Fault* fault = due(FileCall::Fstat, paths_[fd])) return fail(*fault);
    return real().fstat(fd, st);
  }
  int fstatAt(int directoryFd, const char* name, struct stat* st, int flags) override {
    if (const Fault* fault = due(FileCall::FstatAt, joined(directoryFd, name))) {
      return fail(*fault);
    }
    return real().fstatAt(directoryFd, name, st, flags);
  }
  ssize_t readLinkAt(int directoryFd, const char* name, char* bytes, std::size_t size) override {
    if (const Fault* fault = due(FileCall::ReadLink, joined(directoryFd, name))) {
      return fail(*fault);
    }
    return real().readLinkAt(directoryFd, name, bytes, size);
  }
  int listDirectory(int directoryFd, std::vector<std::string>& names) override {
    if (const Fault* fault = due(FileCall::ListDirectory, paths_[directoryFd])) {
      return fail(*fault);
    }
    return real().listDirectory(directoryFd, names);
  }

 private:
  static FileSystem& real() { return realFileSystem(); }

  static std::string pathOf(std::string text, int flags) {
    if ((flags & O_DIRECTORY) != 0 && !text.ends_with('/')) text += '/';
    return text;
  }

  // The path of `name` in the directory `directoryFd` was opened by: the directory's own for ""
  // and ".".
  std::string joined(int directoryFd, const char* name) {
    std::string path = directoryFd == AT_FDCWD ? std::string() : paths_[directoryFd];
    const std::string_view leaf(name);
    if (leaf.empty() || leaf == ".") return path;
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path += leaf;
  }

  // The fault this call is to answer with, if any; counts the call for every fault it matches.
  const Fault* due(FileCall call, const std::string& path, int flags = 0) {
    if (beforeCall) beforeCall(call, path);
    const Fault* answer = nullptr;
    for (std::size_t i = 0; i < faults_.size(); ++i) {
      const Fault& fault = faults_[i];
      if (fault.call != call || !path.ends_with(fault.on)) continue;
      if ((flags & fault.flags) != fault.flags) continue;
      const int seen = ++seen_[i];
      if (answer == nullptr && (fault.occurrence == 0 || fault.occurrence == seen)) {
        answer = &fault;
      }
    }
    return answer;
  }

  static int fail(const Fault& fault) {
    if (fault.error == kNoMemory) throw std::bad_alloc();
    errno = fault.error;
    return -1;
  }

  std::vector<Fault> faults_;
  std::map<std::size_t, int> seen_;
  std::map<int, std::string> paths_;  // what each descriptor opened through here was opened by
};

}  // namespace ridizudi::testing
