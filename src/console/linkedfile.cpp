#include "console/linkedfile.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/filesystem.h"
#include "console/newfile.h"

namespace ridizudi {

namespace {

bool ownedByThisUser(const struct stat& st) {
  return st.st_uid == ::geteuid();
}

}  // namespace

std::string fileToWrite(FileSystem& fs, const std::string& path) {
  struct stat st {};
  if (fs.lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !ownedByThisUser(st)) {
    return path;
  }
  std::vector<char> bytes(PATH_MAX);
  const ssize_t length = fs.readLink(path.c_str(), bytes.data(), bytes.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= bytes.size()) return path;
  std::string target(bytes.data(), static_cast<std::size_t>(length));
  if (target.ends_with('/')) return path;  // names a directory, whatever is there
  if (!target.starts_with('/')) target = directoryOf(path) + "/" + target;
  if (fs.lstat(target.c_str(), &st) == 0) {
    return S_ISREG(st.st_mode) && ownedByThisUser(st) ? target : path;
  }
  if (errno != ENOENT) return path;
  // Not made yet: the directory it is to be made in decides who could have put it there.
  if (fs.stat(directoryOf(target).c_str(), &st) != 0) return path;
  return S_ISDIR(st.st_mode) && ownedByThisUser(st) ? target : path;
}

}  // namespace ridizudi
