// Where writing to a name goes when the name is a symbolic link, decided on descriptors: the
// answer is a directory held open and a name in it, and every later look and change is made on
// that descriptor, so a name that another user swaps meanwhile cannot redirect any of them.
#pragma once

#include <optional>
#include <string>

namespace ridizudi {

struct FileSystem;

// A directory descriptor, closed with the value that holds it.
class HeldDirectory {
 public:
  HeldDirectory() = default;
  HeldDirectory(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  ~HeldDirectory() { reset(); }
  HeldDirectory(HeldDirectory&& other) noexcept;
  HeldDirectory& operator=(HeldDirectory&& other) noexcept;
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;

  int fd() const { return fd_; }
  void reset();

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

// A name in a directory that is held open.
struct PlacedName {
  HeldDirectory directory;
  std::string leaf;
};

// The name that writing to `path`, deleting it or making it anew acts on; none when the
// directory `path` lies in cannot be opened. A symbolic link is followed only where no other
// user can steer the write: the link is the running user's (its owner and its text read from one
// descriptor of it), and its target is a regular file of that user, or does not exist yet in a
// directory of that user, reached through no symbolic link but the user's own or the system's
// (root's); then the answer is the target's directory and name. Any other link (one planted by
// another user, one to another user's file, to another link or round in a loop) answers as
// `path` itself, replaced as a file is, so that what it points at is never written.
std::optional<PlacedName> placeToWrite(FileSystem& fs, const std::string& path);

}  // namespace ridizudi
