#include "files/linkedfile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "files/filesystem.h"
#include "files/newfile.h"

namespace ridizudi {

HeldDirectory::HeldDirectory(HeldDirectory&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}

HeldDirectory& HeldDirectory::operator=(HeldDirectory&& other) noexcept {
  if (this != &other) {
    reset();
    fs_ = other.fs_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void HeldDirectory::reset() {
  if (fd_ >= 0) fs_->close(fd_);
  fd_ = -1;
}

namespace {

// A look at a name that never follows it and never opens what it names for reading or writing,
// so that a FIFO or a device is not woken.
constexpr int kLook = O_PATH | O_NOFOLLOW | O_CLOEXEC;
constexpr int kDirectoryLook = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the system's own walk follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

bool ownedByThisUser(const struct stat& st) {
  return st.st_uid == ::geteuid();
}

// A link on the way to the target's directory that no other user can have put there or changed:
// the user's own, or the system's (root can write the user's files anyway).
bool trustedOnTheWay(const struct stat& st) {
  return ownedByThisUser(st) || st.st_uid == 0;
}

// The text of the link that `fd` holds; none when it cannot be read whole.
std::optional<std::string> linkText(FileSystem& fs, int fd) {
  std::vector<char> bytes(PATH_MAX);
  const ssize_t length = fs.readLinkAt(fd, "", bytes.data(), bytes.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= bytes.size()) return std::nullopt;
  return std::string(bytes.data(), static_cast<std::size_t>(length));
}

// The text of `leaf` in `directory` when it is a link of the user's: the owner and the text come
// from one descriptor of the link, so they are the same link's.
std::optional<std::string> textOfOwnLink(FileSystem& fs, int directory, const std::string& leaf) {
  const int fd = fs.openAt(directory, leaf.c_str(), kLook, 0);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (fs.fstat(fd, &st) == 0 && S_ISLNK(st.st_mode) && ownedByThisUser(st)) text = linkText(fs, fd);
  fs.close(fd);
  return text;
}

// The components of a path, to be walked from the back of the list; empty ones and "." left out.
void pushComponents(std::vector<std::string>& rest, std::string_view path) {
  std::vector<std::string> components;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (!component.empty() && component != ".") components.emplace_back(component);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  rest.insert(rest.end(), components.rbegin(), components.rend());
}

// The directory `path` names, from `from` when it is relative, opened component by component on
// descriptors; a link on the way is followed only when it is trusted. An invalid value when the
// walk meets anything else.
HeldDirectory walkTo(FileSystem& fs, int from, const std::string& path) {
  const bool absolute = path.starts_with('/');
  HeldDirectory current(
      fs, absolute ? fs.open("/", kDirectoryLook, 0) : fs.openAt(from, ".", kDirectoryLook, 0));
  std::vector<std::string> rest;
  pushComponents(rest, path);
  int links = 0;
  while (current.fd() >= 0 && !rest.empty()) {
    const std::string name = std::move(rest.back());
    rest.pop_back();
    HeldDirectory next(fs, fs.openAt(current.fd(), name.c_str(), kLook, 0));
    struct stat st {};
    if (next.fd() < 0 || fs.fstat(next.fd(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) {
      current = std::move(next);
      continue;
    }
    if (!S_ISLNK(st.st_mode) || !trustedOnTheWay(st) || ++links > kMostLinks) return {};
    const std::optional<std::string> text = linkText(fs, next.fd());
    if (!text) return {};
    pushComponents(rest, *text);
    if (text->starts_with('/')) current = HeldDirectory(fs, fs.open("/", kDirectoryLook, 0));
  }
  return current;
}

// A regular file of the user's, or nothing yet in a directory of the user's.
bool safeToFollow(FileSystem& fs, int directory, const std::string& leaf) {
  struct stat st {};
  if (fs.fstatAt(directory, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return S_ISREG(st.st_mode) && ownedByThisUser(st);
  }
  if (errno != ENOENT) return false;
  // Not made yet: the directory it is to be made in decides who could have put it there.
  return fs.fstat(directory, &st) == 0 && S_ISDIR(st.st_mode) && ownedByThisUser(st);
}

}  // namespace

std::optional<PlacedName> placeToWrite(FileSystem& fs, const std::string& path) {
  HeldDirectory here(fs, fs.open(directoryOf(path).c_str(), kDirectoryLook, 0));
  if (here.fd() < 0) return std::nullopt;
  const std::string leaf = leafOf(path);
  const std::optional<std::string> target = textOfOwnLink(fs, here.fd(), leaf);
  // A text that ends with a slash names a directory, whatever is there.
  if (target && !target->ends_with('/')) {
    const std::string targetLeaf = leafOf(*target);
    if (targetLeaf != "." && targetLeaf != "..") {
      HeldDirectory there = walkTo(fs, here.fd(), directoryOf(*target));
      if (there.fd() >= 0 && safeToFollow(fs, there.fd(), targetLeaf)) {
        return PlacedName{std::move(there), targetLeaf};
      }
    }
  }
  return PlacedName{std::move(here), leaf};
}

}  // namespace ridizudi
