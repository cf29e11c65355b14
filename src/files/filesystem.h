// The file-system calls the file layer makes, behind one small interface, so that a test can fail
// any of them with any errno. Each call answers as the system call of its name does: -1 (or a
// null result) with errno set when it fails. The ending signals' removal of new files stays
// outside it: it runs in a signal handler and unlinks the new files directly, each in the
// directory it was made in.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ridizudi {

struct FileSystem {
  virtual ~FileSystem() = default;

  virtual int open(const char* path, int flags, mode_t mode) = 0;
  // `mode` counts only where the flags may create the file.
  virtual int openAt(int directoryFd, const char* name, int flags, mode_t mode) = 0;
  virtual ssize_t pread(int fd, void* bytes, std::size_t count, off_t offset) = 0;
  virtual ssize_t write(int fd, const void* bytes, std::size_t count) = 0;
  virtual int fsync(int fd) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual int renameAt(int fromDirectoryFd, const char* from, int toDirectoryFd,
                       const char* to) = 0;
  virtual int unlinkAt(int directoryFd, const char* name) = 0;
  virtual int flock(int fd, int operation) = 0;
  virtual int stat(const char* path, struct stat* st) = 0;
  virtual int fstat(int fd, struct stat* st) = 0;
  virtual int fstatAt(int directoryFd, const char* name, struct stat* st, int flags) = 0;
  // The bytes of a symbolic link's target, as readlinkat gives them ("" for the link that the
  // descriptor itself holds).
  virtual ssize_t readLinkAt(int directoryFd, const char* name, char* bytes, std::size_t size) = 0;
  // The names in an open directory, "." and ".." among them; the descriptor stays open.
  virtual int listDirectory(int directoryFd, std::vector<std::string>& names) = 0;
};

// The system's own calls: what every FileTable uses unless it is given another.
FileSystem& realFileSystem();

}  // namespace ridizudi
