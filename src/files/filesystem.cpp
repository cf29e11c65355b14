#include "files/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat

namespace ridizudi {

namespace {

struct SystemFileSystem final : FileSystem {
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  int openAt(int directoryFd, const char* name, int flags, mode_t mode) override {
    return ::openat(directoryFd, name, flags, mode);
  }
  ssize_t pread(int fd, void* bytes, std::size_t count, off_t offset) override {
    return ::pread(fd, bytes, count, offset);
  }
  ssize_t write(int fd, const void* bytes, std::size_t count) override {
    return ::write(fd, bytes, count);
  }
  int fsync(int fd) override { return ::fsync(fd); }
  int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int close(int fd) override { return ::close(fd); }
  int renameAt(int fromDirectoryFd, const char* from, int toDirectoryFd, const char* to) override {
    return ::renameat(fromDirectoryFd, from, toDirectoryFd, to);
  }
  int unlinkAt(int directoryFd, const char* name) override {
    return ::unlinkat(directoryFd, name, 0);
  }
  int flock(int fd, int operation) override { return ::flock(fd, operation); }
  int stat(const char* path, struct stat* st) override { return ::stat(path, st); }
  int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int fstatAt(int directoryFd, const char* name, struct stat* st, int flags) override {
    return ::fstatat(directoryFd, name, st, flags);
  }
  ssize_t readLinkAt(int directoryFd, const char* name, char* bytes, std::size_t size) override {
    return ::readlinkat(directoryFd, name, bytes, size);
  }
  int listDirectory(int directoryFd, std::vector<std::string>& names) override {
    // The listing reads through a copy, so closing it leaves the caller's descriptor open.
    const int copy = ::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return -1;
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
      const int error = errno;
      ::close(copy);
      errno = error;
      return -1;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    return 0;
  }
};

}  // namespace

FileSystem& realFileSystem() {
  static SystemFileSystem system;
  return system;
}

}  // namespace ridizudi
