// Where writing to a name goes when the name is a symbolic link.
#pragma once

#include <string>

namespace ridizudi {

struct FileSystem;

// The file that writing to `path`, deleting it or making it anew acts on. A symbolic link is
// followed only where no other user can steer the write: the link is the running user's, and its
// target is a regular file of that user, or does not exist yet in a directory of that user; then
// the answer is the target (read once, relative to the link's directory). Any other link, one
// planted by another user, one to another user's file, to another link or round in a loop, is
// `path` itself, replaced as a file is, so that what it points at is never written.
std::string fileToWrite(FileSystem& fs, const std::string& path);

}  // namespace ridizudi
